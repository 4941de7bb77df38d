#include "Harnish/StartScreen.h"

#include <cstdlib>
#include <string>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/savefile.h"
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
  CString reason;
  if (path && orvex::SaveFileReplacing(path, bytes, &reason)) return TRUE;
  ORVEX_LOG(CLog::Warning, "Cannot write the start screen to %s: %s; the old file is kept", path ? path : "",
            reason.c_str());
  return FALSE;
}

CString StartScreenFile() { return CMemoryImpl::GetUserDataDir() + "/StartScreen.xml"; }

}  // namespace harnish
