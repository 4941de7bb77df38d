#include "Harnish/StartScreen.h"

#include <cstdlib>
#include <string>

#include "Memory/MemoryImpl.h"
#include "platform/file.h"
#include "platform/xmldocument.h"
#include "platform/xmllinewriter.h"

namespace harnish {

BOOL ParseStartScreen(const char* text, StartScreen& out) {
  out = StartScreen();
  CString whole(text ? text : "");
  whole.Trim();
  const int comma = whole.Find(',');
  if (comma <= 0) return FALSE;
  out.mode = std::atoi(whole.Left(comma));
  out.trCode = whole.Mid(comma + 1);
  out.trCode.Trim();
  return TRUE;
}

BOOL ReadStartScreen(const char* path, StartScreen& out) {
  out = StartScreen();
  orvex::XmlDocument document;
  if (!path || !document.Load(path)) return FALSE;
  return ParseStartScreen(document.GetDocumentElement().GetText(), out);
}

BOOL WriteStartScreen(const char* path, const StartScreen& screen) {
  CString node;
  node.Format("\t<NODE>%d,%s</NODE>\n", screen.mode, orvex::XmlEscapeText(screen.trCode.GetString()).GetString());
  const std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<STARTSCREEN>\n") +
                           node.GetString() + "</STARTSCREEN>\n";
  const std::string bytes = "\xFF\xFE" + orvex::Utf8ToUtf16LeBytes(text);
  CFile file;
  if (!path || !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return FALSE;
  return file.Write(bytes.data(), static_cast<UINT>(bytes.size())) && file.Close();
}

CString StartScreenFile() { return CMemoryImpl::GetUserDataDir() + "/StartScreen.xml"; }

}  // namespace harnish
