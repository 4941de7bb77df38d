// A data source's definition, as a request file gives it to a form or the request generator: any
// bytes that parse as XML load into records and fields or are refused; a loaded definition is
// checked, saved, and reads back into a second source that saves the same text again.
#include <cstring>
#include <string>

#include "FeedwellImpl.h"
#include "FuzzSupport.h"
#include "Quillon/Log.h"
#include "XMLParser.h"
#include "platform/memfile.h"

namespace {

// The definition as the saved file's UTF-16 text turned into UTF-8.
std::string Save(CFeedwellImpl& ds) {
  CMemFile file;
  if (!ds.SaveDefinition(file, 0)) fuzz::Finding("a loaded definition does not save");
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return CString::FromUtf16(text).str();
}

// The <definition> element, at the root or under it, as the request files hold it.
bool Load(CFeedwellImpl& ds, CXMLParser& parser, const std::string& text) {
  if (!parser.loadXML(text.c_str())) return false;
  orvex::XmlNode root = parser.GetRoot();
  if (root.GetNodeName() != "definition") root = root.GetFirstChildElement("definition");
  return ds.LoadDefinition(root);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CLog::SetLogFile("/dev/null", false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(fuzz::Bytes(data, size));
  CFeedwellImpl ds;
  CXMLParser parser;
  if (!Load(ds, parser, text)) return 0;
  CString problem;
  ds.CheckFieldItem(&problem);
  const std::string first = Save(ds);
  CFeedwellImpl copy;
  CXMLParser again;
  if (!Load(copy, again, first)) fuzz::Finding("a saved definition does not load");
  if (Save(copy) != first) fuzz::Finding("a saved definition saves differently after loading");
  return 0;
}
