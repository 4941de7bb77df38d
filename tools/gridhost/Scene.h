// A picture of a window as a person at the screen sees it: its client area with the pop-ups of
// the program that lie over it (tips, drop-down lists, the month calendar) painted in.
#pragma once

#include "platform/types.h"

namespace gridhost {

bool CaptureScene(HWND window, const char* path);

}  // namespace gridhost
