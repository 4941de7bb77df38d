// The menu file reader: any file loads what it can use and leaves out the rest with a log
// line; what was read writes back to a file that reads to the same menu.
#include "FuzzSupport.h"
#include "MenuFile.h"
#include "QuietLog.h"

namespace {

int Count(const CMenuItem& item) {
  int n = 1;
  for (const auto& entry : item.GetEntries()) n += Count(*entry);
  return n;
}

}  // namespace

ORVEX_FUZZ_LOG_NOWHERE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("MainMenu.xml", fuzz::Bytes(data, size));
  CStringArray rights;
  rights.Add("Open");
  rights.Add("Inquiry");
  CMenuItem root(nullptr);
  orvex::XmlDocument document;
  if (CMenuFile::Read(path.c_str(), root, rights, document) != harnish::ReadResult::Read) return 0;
  const std::string copy = fuzz::ScratchDir() + "/MainMenu-copy.xml";
  if (!CMenuFile::Write(root, copy.c_str(), rights, document)) fuzz::Finding("a menu that was read cannot be written");
  CMenuItem again(nullptr);
  orvex::XmlDocument reread;
  if (CMenuFile::Read(copy.c_str(), again, rights, reread) != harnish::ReadResult::Read || Count(again) != Count(root))
    fuzz::Finding("a written menu reads differently");
  return 0;
}
