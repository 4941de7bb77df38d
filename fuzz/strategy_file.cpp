// Strategy files: any bytes are read as a strategy. A refused file leaves the strategy as it
// was; a read one saves, and the saved file reads back into a strategy that saves the same bytes.
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "Memory/MemoryImpl.h"
#include "platform/fileapi.h"
#include "platform/messagebox.h"
#include "systrade/SysTradeProp.h"

namespace {

// Every member but the name, as the file would hold it.
std::string Saved(CSysTradeProp prop, const char* name) {
  prop.m_strName = name;
  if (!vantrel::SaveStrategy(prop)) fuzz::Finding("a strategy does not save");
  return fuzz::ReadFile(vantrel::StrategyPath(name).str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CMemoryImpl::NewNameSpace("Directory", FALSE);
  CMemoryImpl::SetValue("Directory", "UserData", fuzz::ScratchDir().c_str());
  orvex::CreateFolders(vantrel::StrategyDir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  std::FILE* f = std::fopen(vantrel::StrategyPath("in").c_str(), "wb");
  if (!f) fuzz::Finding("the scratch strategy folder is missing");
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CSysTradeProp prop;
  prop.m_strPythonBuy = "kept";
  prop.m_nArgValue[2] = 7;
  const std::string before = Saved(prop, "before");
  if (!vantrel::LoadStrategy("in", prop)) {
    if (Saved(prop, "before") != before) fuzz::Finding("a refused strategy file changed the strategy");
    orvex::test::TakeMessageBoxTexts();
    return 0;
  }
  const std::string first = Saved(prop, "first");
  CSysTradeProp again;
  if (!vantrel::LoadStrategy("first", again)) fuzz::Finding("a saved strategy does not load");
  if (Saved(again, "second") != first) fuzz::Finding("a saved strategy saves differently after loading");
  if (!orvex::test::TakeMessageBoxTexts().empty()) fuzz::Finding("a read strategy gave a message");
  return 0;
}
