// Greyed windows: a window and everything inside it drawn in grey tones, the dark ones lifted,
// as a screen shows values that are no longer live. The windows keep working as before.
#pragma once

#include "platform/types.h"

namespace orvex {
// FALSE for a window that is not this process's. Everything inside is drawn again.
BOOL SetWindowGreyed(HWND hwnd, BOOL greyed);
// The window or one of its parents is greyed.
BOOL IsWindowGreyed(HWND hwnd);
}  // namespace orvex
