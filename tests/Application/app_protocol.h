// What the stand-in channel manager and the test's inbox window tell each other.
#pragma once

#include "platform/win.h"

namespace apptest {
inline constexpr char kInboxTitle[] = "AppTestInbox";
inline constexpr char kManagerTitle[] = "Brevant";
// wParam 1 when the program got exactly "-main -run"; lParam its process id.
inline constexpr UINT kManagerStarted = WM_USER + 300;
// lParam the process id.
inline constexpr UINT kManagerClosed = WM_USER + 301;
}  // namespace apptest
