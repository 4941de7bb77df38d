// The browser's command line: the updater starts it with "-main" and then "-offline" or a dash
// and the server name. Reading it and storing what it says are kept apart from the application
// class so that both can be checked without a window.
#pragma once

#include "platform/cstring.h"

namespace castimer {

struct StartArgs {
  bool accepted = false;  // false: the program refuses to run
  bool offline = false;
  bool hasServer = false;
  CString server;         // the second argument without its first character
};

StartArgs ReadStartArgs(int argc, char** argv);
// "Application" "OffLine" and "Login" "USERSYSTEM" offline, else "Application" "FTPServer".
void StoreStartArgs(const StartArgs& args);

}  // namespace castimer
