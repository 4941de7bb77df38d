// CBrevantApp: the channel manager program. It runs only when started by our own programs with
// "-main" and one more argument, loads the configuration, and runs the main dialog until it ends.
#pragma once

#include "platform/winapp.h"

class CBrevantApp : public CWinApp {
 public:
  CBrevantApp();
  BOOL InitInstance() override;

 private:
  static void LoadConfiguration(const char* configFile);
};
