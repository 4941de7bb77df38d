// The form loader on plain form files: any file opens or fails cleanly, and one that opens
// saves without losing a control.
#include "FormHost.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::OpenSaveReopen(fuzz::Bytes(data, size));
  return 0;
}
