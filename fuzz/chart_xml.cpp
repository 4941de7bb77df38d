// The chart element of a form: any bytes that parse as XML load into a chart control (sheets,
// panes, axes, requests, graphs with their saved definitions, scaling bars, pager), which then
// draws into a picture and saves; the saved element loads into a second chart that saves the same
// text again. Input fed through the element never reaches a file or a dialog.
#include <cstdio>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "VantrelPlugIn.h"
#include "XMLParser.h"
#include "platform/memfile.h"
#include "platform/messagebox.h"

namespace {

std::string Save(CShChart* chart) {
  CMemFile file;
  chart->SaveXML(file, 0);
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

std::string LoadAndSave(const char* xml) {
  CXMLParser parser;
  if (!parser.loadXML(xml)) return std::string();
  CShChart* chart = dynamic_cast<CShChart*>(CreateFormControl(CShChart::kProgId));
  if (!chart) fuzz::Finding("no chart control");
  chart->SetTag("Chart");
  chart->LoadXML(parser.GetRoot());
  chart->LoadXMLChild(parser.GetRoot());
  chart->AfterLoad();
  std::string saved = Save(chart);
  DestroyFormControl(CShChart::kProgId, static_cast<CCtrlBindableBase*>(chart));
  return saved;
}

// The UTF-16 file text of a saved element as UTF-8.
std::string Utf8(const std::string& utf16) {
  std::u16string text(utf16.size() / 2, u'\0');
  std::memcpy(text.data(), utf16.data(), text.size() * 2);
  return CString::FromUtf16(text).str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CMemoryImpl::NewNameSpace("Directory", FALSE);
  CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  CMemoryImpl::SetValue("Directory", "Data", fuzz::ScratchDir().c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(fuzz::Bytes(data, size));
  const std::string first = LoadAndSave(text.c_str());
  if (first.empty()) return 0;
  const std::string second = LoadAndSave(Utf8(first).c_str());
  if (second.empty()) fuzz::Finding("a saved chart element is not XML");
  if (second != first) fuzz::Finding("a saved chart element saves differently after loading");
  orvex::test::TakeMessageBoxTexts();
  return 0;
}
