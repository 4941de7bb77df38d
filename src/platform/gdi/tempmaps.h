// Hooks from the flat interface to the MFC wrappers' temporary maps: a deleted handle must not
// keep a temporary wrapper that a new object with the same handle would inherit.
#pragma once

#include "platform/types.h"

namespace gdi {
void ForgetTempDC(HDC hdc);
void ForgetTempObject(HGDIOBJ obj);
}  // namespace gdi
