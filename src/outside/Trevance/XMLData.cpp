#include "XMLData.h"

#include <cstdarg>
#include <string>

#include "platform/file.h"
#include "platform/xmllinewriter.h"

namespace {

BOOL Put(CFile& file, std::string_view utf8) {
  if (utf8.empty()) return TRUE;
  const std::string bytes = orvex::Utf8ToUtf16LeBytes(utf8);
  return file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL WriteStartTag(CFile& file, int indent, int withChildren, const char* element, va_list pairs) {
  CString line = CString("<") + (element ? element : "");
  for (;;) {
    const char* name = va_arg(pairs, const char*);
    if (!name) break;
    const char* value = va_arg(pairs, const char*);
    line += CString(" ") + name + "=\"" + orvex::XmlEscapeAttribute(value ? value : "") + "\"";
  }
  line += withChildren ? ">\r\n" : " />\r\n";
  return CXMLData::WriteString(file, line, indent);
}

}  // namespace

BOOL CXMLData::StartUniCode(CFile& file) {
  static const unsigned char kBom[2] = {0xFF, 0xFE};
  return file.Write(kBom, 2);
}

BOOL CXMLData::WriteString(CFile& file, const char* text, int indent) {
  BOOL ok = TRUE;
  if (indent > 0) ok = Put(file, std::string(static_cast<std::size_t>(indent), '\t'));
  return Put(file, text ? text : "") && ok;
}

BOOL CXMLData::WriteHeader(CFile& file, int indent, int withChildren, const char* element, ...) {
  va_list pairs;
  va_start(pairs, element);
  const BOOL ok = WriteStartTag(file, indent, withChildren, element, pairs);
  va_end(pairs);
  return ok;
}

BOOL CXMLData::WriteNodeStart(CFile& file, int indent, int withChildren, const char* element, ...) {
  va_list pairs;
  va_start(pairs, element);
  const BOOL ok = WriteStartTag(file, indent, withChildren, element, pairs);
  va_end(pairs);
  return ok;
}

BOOL CXMLData::WriteNodeEnd(CFile& file, int indent, const char* element, int) {
  return WriteString(file, CString("</") + (element ? element : "") + ">\r\n", indent);
}

CString CXMLData::EscapeText(const char* text) { return orvex::XmlEscapeText(text ? text : ""); }
CString CXMLData::EscapeAttribute(const char* text) { return orvex::XmlEscapeAttribute(text ? text : ""); }
CString CXMLData::CDataSection(const char* text) { return orvex::XmlCDataSection(text ? text : ""); }
