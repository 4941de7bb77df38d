// The configuration reader: any file either loads into the store or is refused with the
// store keeping its values; the values read back are what the store holds.
#include "FuzzSupport.h"
#include "Memory/MemoryImpl.h"
#include "QuietLog.h"

ORVEX_FUZZ_LOG_NOWHERE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("config.xml", fuzz::Bytes(data, size));
  CMemoryImpl memory;
  memory.Init(path.c_str());
  for (const CString& space : CMemoryImpl::GetNameSpaces())
    for (const auto& [key, value] : CMemoryImpl::GetNameSpaceValues(space))
      if (CMemoryImpl::GetValue(space, key) != value && !value.IsEmpty())
        fuzz::Finding("a value does not read back");
  CMemoryImpl::GetFormDir();
  CMemoryImpl::GetCodePage();
  return 0;
}
