/*
 * Turns text into escaped XML pieces and writes XML to a file as UTF-16 little-endian with CR LF
 * line ends. The writer puts text out as given, so a value has to go through the escaping
 * functions before it is written. Open comes first, since it writes the byte order mark, and Close
 * commits the file.
 */
#include "platform/xmllinewriter.h"

#include "platform/path.h"
#include "xmltext.h"

namespace orvex {

namespace {

// In an attribute, tab and line feed become character references because an XML reader turns the
// raw characters into spaces. Carriage return is a reference in both modes, since a reader turns a
// raw one into a line feed.
CString Escape(std::string_view raw, bool attribute) {
  const std::string allowed = xmltext::DropRefusedCharacters(raw);
  std::string out;
  out.reserve(allowed.size() + 16);
  for (char c : allowed) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\'': out += attribute ? "&apos;" : "'"; break;
      case '\t': out += attribute ? "&#9;" : "\t"; break;
      case '\n': out += attribute ? "&#10;" : "\n"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return CString(std::move(out));
}

}  // namespace

CString XmlEscapeText(std::string_view text) { return Escape(text, false); }
CString XmlEscapeAttribute(std::string_view text) { return Escape(text, true); }

CString XmlCDataSection(std::string_view raw) {
  const std::string allowed = xmltext::DropRefusedCharacters(raw);
  const std::string_view text = allowed;
  std::string out = "<![CDATA[";
  std::size_t from = 0;
  // A section cannot hold its own end mark, so the mark is cut after its brackets: a]]>b becomes a
  // section holding a]] and a second one holding >b.
  for (std::size_t at = text.find("]]>"); at != std::string_view::npos; at = text.find("]]>", from)) {
    out.append(text.substr(from, at + 2 - from));
    out += "]]><![CDATA[";
    from = at + 2;
  }
  out.append(text.substr(from));
  out += "]]>";
  return CString(std::move(out));
}

std::string Utf8ToUtf16LeBytes(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  std::string out;
  out.reserve(units.size() * 2);
  // Shifting makes the result independent of the machine's byte order: U+20AC gives AC 20.
  for (char16_t u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

bool XmlLineWriter::Open(const char* path) {
  m_file.Abort();
  if (!path || !m_file.Open(path)) return false;
  return m_file.Write("\xFF\xFE", 2) != FALSE;
}

void XmlLineWriter::WriteDeclaration() { Put("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"); }

void XmlLineWriter::WriteLine(std::string_view text, int indent) {
  std::string line(indent > 0 ? indent : 0, '\t');
  line.append(text);
  line += "\r\n";
  Put(line);
}

void XmlLineWriter::Write(std::string_view text) { Put(text); }

void XmlLineWriter::Put(std::string_view utf8) {
  const std::string bytes = Utf8ToUtf16LeBytes(utf8);
  m_file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

bool XmlLineWriter::Close() { return m_file.Commit() != FALSE; }

}  // namespace orvex
