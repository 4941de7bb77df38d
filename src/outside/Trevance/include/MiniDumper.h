// CMiniDumper: the crash-dump writer. Process dumps of the kind the program wrote on its
// original platform do not exist here; a crash leaves the system's own core dump instead,
// so installing does nothing and says so.
#pragma once

#include "platform/types.h"

class CMiniDumper {
 public:
  // FALSE: no dump writer was installed.
  static BOOL Install(const char* appName, const char* dumpFolder) { return FALSE; }
};
