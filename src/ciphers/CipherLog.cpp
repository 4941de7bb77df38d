#include "CipherLog.h"

#include "Quillon/Log.h"

void LogCipherError(const char* operation, const char* text) {
  ORVEX_LOG(CLog::Error, "Cipherhold %s: %s", operation, text);
}
