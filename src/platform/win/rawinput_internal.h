// Raw input inside the window system: default handling of WM_INPUT ends its report.
#pragma once

#include "platform/types.h"

namespace orvex::win {
void RawInputHandled(LPARAM input);
}  // namespace orvex::win
