// For targets whose readers log every entry they leave out: the log goes nowhere, so a run
// neither fills the disk nor spends its time writing lines. Use once per target, at file scope.
#pragma once

#include "Quillon/Log.h"

#define ORVEX_FUZZ_LOG_NOWHERE                              \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {     \
    CLog::SetLogFile("/dev/null", false);                  \
    return 0;                                              \
  }
