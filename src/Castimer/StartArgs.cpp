#include "StartArgs.h"

#include <cstring>

#include "Memory/MemoryImpl.h"

namespace castimer {

StartArgs ReadStartArgs(int argc, char** argv) {
  StartArgs args;
  if (argc != 3 || std::strcmp(argv[1], "-main") != 0) return args;
  args.accepted = true;
  const char* second = argv[2];
  if (std::strcmp(second, "-offline") == 0) {
    args.offline = true;
  } else if (*second) {
    // The first character is always the dash and is always dropped, even when nothing follows.
    args.hasServer = true;
    args.server = second + 1;
  }
  return args;
}

void StoreStartArgs(const StartArgs& args) {
  if (args.offline) {
    CMemoryImpl::SetValue("Application", "OffLine", "1");
    // The login values of an offline session live only as long as the process.
    CMemoryImpl::NewNameSpace("Login", FALSE);
    CMemoryImpl::SetValue("Login", "USERSYSTEM", "49");
  } else if (args.hasServer) {
    CMemoryImpl::SetValue("Application", "FTPServer", args.server);
  }
}

}  // namespace castimer
