// CChannelManager: the channel-manager program as the application object sees it. It is found
// by the title of its window ("Application::Brevant", "Brevant" when unset), started from the
// bin folder when that window is absent, and closed when the application ends unless the
// designer program is installed beside it (the designer then keeps using it).
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CChannelManager {
 public:
  static CString GetTitle();
  // Starts "Brevant -main -run" from the bin folder when no window has the title; a failed
  // start is shown in a message box. Non-zero when the program runs or was started.
  static int Start();
  // Sends WM_CLOSE to the window and waits until it was handled.
  static void Close();
};
