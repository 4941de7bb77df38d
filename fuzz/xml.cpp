// The XML layer: any bytes either load or fail with an error; a loaded document saves to text
// that loads again and saves the same, and one read keeping its file's text saves back to the
// same document; text put through the line writer's escaping always makes
// a document that loads.
#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>

#include "FuzzSupport.h"
#include "platform/xmldocument.h"
#include "platform/xmllinewriter.h"

namespace {

using orvex::XmlDocument;
using orvex::XmlEncoding;
using orvex::XmlNode;

// Every query a reader makes, on every node; bounded by the depth the loader accepts.
void Walk(const XmlNode& node, int depth) {
  node.GetNodeName();
  node.GetNodeValue();
  for (const XmlNode& attribute : node.GetAttributes()) attribute.GetNodeValue();
  if (depth > 10000) fuzz::Finding("a loaded document is nested deeper than the loader allows");
  for (XmlNode child = node.GetFirstChild(); child; child = child.GetNextSibling()) Walk(child, depth + 1);
}

// XML 1.0's Char production, for raw characters and character references alike.
bool IsXmlChar(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

void CheckOnlyXmlChars(const std::string& text) {
  for (const char32_t c : orvex::Utf8ToUtf32(text))
    if (!IsXmlChar(c)) fuzz::Finding("a saved document holds a character XML refuses");
  // References count in text and attribute values; comments, CDATA and processing instructions
  // hold "&#" as plain characters.
  static const std::pair<const char*, const char*> kLiteral[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
  for (std::size_t at = 0; at < text.size(); ++at) {
    bool skipped = false;
    for (const auto& [open, close] : kLiteral)
      if (text.compare(at, std::strlen(open), open) == 0) {
        const std::size_t end = text.find(close, at);
        at = end == std::string::npos ? text.size() : end;
        skipped = true;
        break;
      }
    if (skipped || text.compare(at, 2, "&#") != 0) continue;
    const bool hex = at + 2 < text.size() && text[at + 2] == 'x';
    char* end = nullptr;
    const unsigned long c = std::strtoul(text.c_str() + at + (hex ? 3 : 2), &end, hex ? 16 : 10);
    if (end && *end == ';' && !IsXmlChar(c)) fuzz::Finding("a saved document refers to a character XML refuses");
  }
}

void CheckRoundTrip(XmlDocument& document, XmlEncoding encoding) {
  const std::string saved = document.SaveToBytes(encoding);
  if (encoding == XmlEncoding::Utf8) CheckOnlyXmlChars(saved);
  XmlDocument again;
  if (!again.LoadBytes(saved.data(), saved.size())) fuzz::Finding("a saved document does not load again");
  if (again.SaveToBytes(encoding) != saved) fuzz::Finding("a reloaded document saves differently");
}

void CheckEscaping(std::string_view text) {
  const std::string xml = "<a v=\"" + orvex::XmlEscapeAttribute(text).str() + "\">" +
                          orvex::XmlEscapeText(text).str() + orvex::XmlCDataSection(text).str() + "</a>";
  XmlDocument document;
  if (!document.LoadXml(xml) && orvex::IsValidUtf8(text)) fuzz::Finding("escaped text makes a document that does not load");
}

// The file read keeping its text, saved back: the same document, and saved so once more, the
// same bytes.
void CheckKeptSource(std::string_view bytes, XmlDocument& loaded) {
  XmlDocument kept;
  if (!kept.LoadKeepingSource(fuzz::WriteScratch("kept.xml", bytes).c_str()))
    fuzz::Finding("bytes that load do not load from a file");
  const std::string saved = kept.SaveAsLoadedToBytes();
  XmlDocument again;
  if (!again.LoadBytes(saved.data(), saved.size())) fuzz::Finding("a document saved as loaded does not load again");
  if (again.SaveToBytes(XmlEncoding::Utf8) != loaded.SaveToBytes(XmlEncoding::Utf8))
    fuzz::Finding("a document saved as loaded reads as another document");
  XmlDocument twice;
  if (!twice.LoadKeepingSource(fuzz::WriteScratch("kept-again.xml", saved).c_str()) ||
      twice.SaveAsLoadedToBytes() != saved)
    fuzz::Finding("a document saved as loaded saves differently the second time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  CheckEscaping(bytes);
  XmlDocument document;
  if (!document.LoadBytes(bytes.data(), bytes.size())) {
    if (document.GetErrorText().IsEmpty()) fuzz::Finding("a load failed without saying why");
    return 0;
  }
  Walk(document.GetDocumentNode(), 0);
  document.GetDocumentElement().GetText();
  CheckRoundTrip(document, XmlEncoding::Utf8);
  CheckRoundTrip(document, XmlEncoding::Utf16Le);
  CheckKeptSource(bytes, document);
  return 0;
}
