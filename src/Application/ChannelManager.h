// CChannelManager: the channel-manager program as the application object sees it. It is found
// by the title of its window ("Application::Brevant", "Brevant" when unset) among the programs of
// the application's installation, started in that installation when the window is absent, and
// closed when the application ends only when this application started it, nobody else uses it
// and the designer program is not installed beside it (the designer then keeps using it).
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CChannelManager {
 public:
  static CString GetTitle();
  // Makes this process a program of the installation that holds `configFile` (found as the
  // configuration store finds it), whose channel manager it uses.
  static void JoinInstallation(const char* configFile);
  // Starts "Brevant -main -run" from the bin folder, in the installation's folder, when no window
  // has the title, and waits until the manager's window is up (it shows it once its channels are
  // loaded), so that the application's first request finds it; a failed start is shown in a
  // message box. Non-zero when the program runs or was started.
  static int Start();
  // Sends WM_CLOSE to the manager this process started and waits until it was handled, unless
  // another program uses it or the designer is installed.
  static void Close();
};
