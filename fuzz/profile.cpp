// The profile store (the registry's stand-in): any file reads; a value written reads back the
// same, also after the store is read again from its file.
#include "FuzzSupport.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("profile.ini", fuzz::Bytes(data, size));
  const CString value = "line one\nline two \\ end";
  {
    CProfileStore store("fuzz", path.c_str());
    store.GetProfileString("Settings", "Layout", "");
    store.GetProfileInt("Settings", "Count", 0);
    if (!store.WriteProfileString("Settings", "Written", value)) return 0;
  }
  CProfileStore again("fuzz", path.c_str());
  if (again.GetProfileString("Settings", "Written", "") != value) fuzz::Finding("a written value does not read back");
  return 0;
}
