// The user's copy of the indicator index tree: any bytes in that file are read over the
// installation's tree for the remembered selection and open groups, or ignored; the installation's
// tree always opens, and what is then saved as the user's copy opens again.
#include <filesystem>

#include "ChartFiles.h"
#include "FuzzSupport.h"
#include "IndexTreeFile.h"
#include "Memory/MemoryImpl.h"
#include "XMLParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CMemoryImpl::NewNameSpace("Directory", FALSE);
  CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  CMemoryImpl::SetValue("Directory", "UserData", fuzz::ScratchDir().c_str());
  std::filesystem::create_directories(vantrel::UserChartDir().str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string user = vantrel::UserIndexTreePath(true).str();
  fuzz::WriteScratch("in.xml", fuzz::Bytes(data, size));
  std::filesystem::rename(fuzz::ScratchDir() + "/in.xml", user);
  CXMLParser parser;
  if (!vantrel::OpenIndexTree(parser, true)) fuzz::Finding("the installation's tree does not open under a user's copy");
  if (!vantrel::SaveIndexTree(parser, true)) fuzz::Finding("the tree cannot be saved as the user's copy");
  CXMLParser again;
  if (!vantrel::OpenIndexTree(again, true)) fuzz::Finding("the saved user's copy does not open");
  return 0;
}
