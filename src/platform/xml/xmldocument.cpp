#include "platform/xmldocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/path.h"
#include "platform/savefile.h"
#include "platform/xmllinewriter.h"
#include "xmlinternal.h"
#include "xmlsource.h"
#include "xmltext.h"

namespace orvex {

namespace {

using A = XmlNodeAccess;

// Fragment mode keeps text that stands beside the root, so CheckTopLevel can refuse it.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_pi |
                                 pugi::parse_comments | pugi::parse_fragment;

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// An element still open at the end of the text (the parser stops on the last character it
// read, so only blanks follow) means the text was cut off; say so rather than "tags mismatch".
CString DescribeParseError(const pugi::xml_parse_result& result, std::string_view text, std::size_t& offset) {
  offset = static_cast<std::size_t>(result.offset);
  const bool atEnd =
      offset + 1 >= text.size() || text.find_first_not_of(" \t\r\n", offset + 1) == std::string_view::npos;
  if (result.status == pugi::status_end_element_mismatch && atEnd) {
    offset = text.size();
    return "unexpected end of document (an element is not closed)";
  }
  return result.description();
}

// A document has exactly one root element and no text beside it.
const char* CheckTopLevel(pugi::xml_node document, std::size_t size, std::size_t& offset) {
  int elements = 0;
  for (pugi::xml_node c = document.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      offset = c.offset_debug() >= 0 ? static_cast<std::size_t>(c.offset_debug()) : 0;
      return "text outside the root element";
    }
    if (c.type() == pugi::node_element && ++elements == 2) {
      offset = c.offset_debug() >= 0 ? static_cast<std::size_t>(c.offset_debug()) : 0;
      return "more than one root element";
    }
  }
  offset = size;
  return elements == 0 ? "no root element" : nullptr;
}

// The first element nested more than `limit` levels deep (the holder of detached nodes not
// counted), or null.
pugi::xml_node FirstTooDeep(pugi::xml_node document, int limit) {
  int depth = 0;
  for (pugi::xml_node n = document.first_child(); n;) {
    if (IsDetachedHolder(n)) {
      n = n.next_sibling();
      continue;
    }
    if (depth + 1 > limit && n.type() == pugi::node_element) return n;
    n = NextInTree(n, document, depth);
  }
  return pugi::xml_node();
}

CString TooDeepMessage() { return CString::Formatted("elements nested deeper than %d levels", kMaxXmlDepth); }

// Values loaded from character references or set by code may hold what XML refuses. On load, text
// left with blanks only goes as the parser drops such text between tags, so that the document
// holds what a save of it reads back.
void DropRefusedCharacters(pugi::xml_node document, bool dropBlankText = false) {
  std::vector<pugi::xml_node> blank;
  int depth = 0;
  for (pugi::xml_node n = document.first_child(); n; n = NextInTree(n, document, depth)) {
    // A reference to character 0 ends the text where it stands; text it leaves empty goes.
    if (dropBlankText && n.type() == pugi::node_pcdata && !*n.value()) {
      blank.push_back(n);
      continue;
    }
    if (xmltext::HasRefusedCharacters(n.value())) {
      const std::string allowed = xmltext::DropRefusedCharacters(n.value());
      if (dropBlankText && n.type() == pugi::node_pcdata && allowed.find_first_not_of(" \t\r\n") == std::string::npos)
        blank.push_back(n);
      else
        n.set_value(allowed.c_str());
    }
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (xmltext::HasRefusedCharacters(a.value())) a.set_value(xmltext::DropRefusedCharacters(a.value()).c_str());
  }
  for (pugi::xml_node n : blank) n.parent().remove_child(n);
}

// The first node whose name, or the name of one of its attributes, holds a character XML refuses
// (U+FFFE, U+FFFF): a name cannot lose a character the way text can, so the document is refused.
pugi::xml_node FirstRefusedName(pugi::xml_node document) {
  int depth = 0;
  for (pugi::xml_node n = document.first_child(); n; n = NextInTree(n, document, depth)) {
    if (xmltext::HasRefusedCharacters(n.name())) return n;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (xmltext::HasRefusedCharacters(a.name())) return n;
  }
  return pugi::xml_node();
}

void SetDeclaration(pugi::xml_node document, const char* encoding) {
  pugi::xml_node decl = document.first_child();
  if (decl.type() != pugi::node_declaration) decl = document.prepend_child(pugi::node_declaration);
  if (!decl.attribute("version")) decl.prepend_attribute("version") = "1.0";
  pugi::xml_attribute enc = decl.attribute("encoding");
  if (!enc) enc = decl.insert_attribute_after("encoding", decl.attribute("version"));
  enc = encoding;
}

// In one read of the file's size where it has one (a form's file is read at every open), then to
// its end whatever that size said: a pipe or a file that grows is read as far as it goes.
bool ReadFile(const char* path, std::string& bytes, CString& error) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error.Format("cannot open the file (%s)", std::strerror(errno));
    return false;
  }
  const auto tooLarge = [&] {
    ::close(fd);
    bytes.clear();
    error.Format("the file is larger than %zu MiB", kMaxXmlFileBytes >> 20);
    return false;
  };
  struct stat info {};
  std::size_t want = 64 * 1024;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    if (static_cast<unsigned long long>(info.st_size) > kMaxXmlFileBytes) return tooLarge();
    want = static_cast<std::size_t>(info.st_size) + 1;  // one more, to see the end in the same read
  }
  bytes.clear();
  std::size_t have = 0;
  for (;;) {
    // A pipe, or a file that grew after its size was taken, is held to the same bound.
    if (have > kMaxXmlFileBytes) return tooLarge();
    if (have == bytes.size()) bytes.resize(std::min(have + want, kMaxXmlFileBytes + 1));
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      bytes.clear();
      error = "cannot read the file";
      return false;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(have);
  return true;
}

}  // namespace

CString XmlError::ToString() const {
  CString out = source;
  if (line > 0) out.AppendFormat("%sline %d, column %d", out.IsEmpty() ? "" : ": ", line, column);
  out.AppendFormat("%s%s", out.IsEmpty() ? "" : ": ", message.GetString());
  return out;
}

struct XmlDocument::Impl {
  pugi::xml_document doc;
  // What LoadKeepingSource read: the text as UTF-8 and the form of its bytes. Empty otherwise.
  std::string source;
  xmltext::Detected form;
};

XmlDocument::XmlDocument() : m_impl(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Fail(const char* source, CString message, int line, int column) {
  m_impl->doc.reset();
  m_impl->source.clear();
  m_error.source = source ? source : "";
  m_error.message = std::move(message);
  m_error.line = line;
  m_error.column = column;
  return false;
}

bool XmlDocument::Load(const char* name) {
  if (!name || !*name) return Fail("", "no file name given");
  const CString normal = orvex::path::Normalize(name);
  const char* path = normal.GetString();
  std::string bytes;
  CString error;
  if (!ReadFile(path, bytes, error)) return Fail(path, error);
  if (bytes.empty()) return Fail(path, "the file is empty");
  if (!LoadBytes(bytes.data(), bytes.size())) {
    m_error.source = path;
    return false;
  }
  return true;
}

bool XmlDocument::LoadKeepingSource(const char* path) {
  m_keepSource = true;
  const bool loaded = Load(path);
  m_keepSource = false;
  return loaded;
}

bool XmlDocument::LoadBytes(const void* data, std::size_t size) {
  const std::string_view bytes(static_cast<const char*>(data), data ? size : 0);
  if (bytes.empty()) return Fail("", "no XML text");
  const xmltext::Detected detected = xmltext::Detect(bytes);
  m_impl->form = detected;
  const std::string_view body = bytes.substr(detected.bomLength);
  if (detected.encoding == xmltext::Encoding::Utf8) return Parse(std::string(body));
  std::string utf8;
  std::size_t bad = 0;
  if (!xmltext::Utf16ToUtf8(body, detected.encoding == xmltext::Encoding::Utf16Be, utf8, bad)) {
    return Fail("", CString::Formatted("invalid UTF-16 at byte %zu", bad + detected.bomLength));
  }
  return Parse(std::move(utf8));
}

bool XmlDocument::LoadXml(std::string_view text) { return LoadBytes(text.data(), text.size()); }

bool XmlDocument::LoadXml(std::u16string_view text) {
  std::string utf8;
  std::size_t bad = 0;
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  // char16_t text is in the machine's order, which is little-endian on every target we build.
  if (!xmltext::Utf16ToUtf8(bytes, false, utf8, bad)) {
    return Fail("", CString::Formatted("invalid UTF-16 at character %zu", bad / 2));
  }
  if (utf8.rfind("\xEF\xBB\xBF", 0) == 0) utf8.erase(0, 3);
  return Parse(std::move(utf8));
}

bool XmlDocument::Parse(std::string utf8) {
  if (utf8.find_first_not_of(" \t\r\n") == std::string::npos) return Fail("", "no XML text");
  std::size_t bad = 0;
  int line = 0;
  int column = 0;
  if (!xmltext::CheckUtf8(utf8, bad)) {
    xmltext::LineAndColumn(utf8, bad, line, column);
    return Fail("", "invalid UTF-8", line, column);
  }
  m_impl->doc.reset();
  m_impl->source.clear();
  const pugi::xml_parse_result result =
      m_impl->doc.load_buffer(utf8.data(), utf8.size(), kParseFlags, pugi::encoding_utf8);
  if (!result) {
    CString message = DescribeParseError(result, utf8, bad);
    xmltext::LineAndColumn(utf8, bad, line, column);
    return Fail("", message, line, column);
  }
  if (const char* problem = CheckTopLevel(m_impl->doc, utf8.size(), bad)) {
    xmltext::LineAndColumn(utf8, bad, line, column);
    return Fail("", problem, line, column);
  }
  if (const pugi::xml_node named = FirstRefusedName(m_impl->doc)) {
    const std::ptrdiff_t name = named.offset_debug();
    xmltext::LineAndColumn(utf8, name > 0 ? static_cast<std::size_t>(name - 1) : 0, line, column);
    return Fail("", "a name holds a character XML refuses", line, column);
  }
  // What a character reference brought in that XML refuses is gone at once, so that the
  // document holds what a save of it writes.
  DropRefusedCharacters(m_impl->doc, true);
  if (const pugi::xml_node deep = FirstTooDeep(m_impl->doc, kMaxXmlDepth)) {
    // The position of the element's "<" (pugixml knows where its name starts).
    const std::ptrdiff_t name = deep.offset_debug();
    xmltext::LineAndColumn(utf8, name > 0 ? static_cast<std::size_t>(name - 1) : 0, line, column);
    return Fail("", TooDeepMessage(), line, column);
  }
  if (m_keepSource) m_impl->source = std::move(utf8);
  m_error = XmlError();
  return true;
}

std::string XmlDocument::SaveToBytes(XmlEncoding encoding) {
  pugi::xml_node document = m_impl->doc;
  // Indenting a deeper document would take time and space that grow with the square of its depth.
  if (FirstTooDeep(document, kMaxXmlDepth)) {
    m_error = {"", TooDeepMessage()};
    return std::string();
  }
  DropRefusedCharacters(document);
  SetDeclaration(document, encoding == XmlEncoding::Utf16Le ? "UTF-16" : "UTF-8");
  StringWriter writer;
  for (pugi::xml_node c = document.first_child(); c; c = c.next_sibling()) {
    if (!IsDetachedHolder(c)) c.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, 0);
  }
  // The files were read and written by Windows programs: CR LF line ends throughout.
  const std::string text = xmltext::ToCrLf(writer.text);
  if (encoding == XmlEncoding::Utf8) return text;
  return std::string("\xFF\xFE", 2) + Utf8ToUtf16LeBytes(text);
}

std::string XmlDocument::SaveAsLoadedToBytes() {
  const std::string& source = m_impl->source;
  const xmltext::Encoding encoding = m_impl->form.encoding;
  const XmlEncoding own = encoding == xmltext::Encoding::Utf8 ? XmlEncoding::Utf8 : XmlEncoding::Utf16Le;
  if (source.empty()) return SaveToBytes();
  pugi::xml_node document = m_impl->doc;
  if (FirstTooDeep(document, kMaxXmlDepth)) {
    m_error = {"", TooDeepMessage()};
    return std::string();
  }
  DropRefusedCharacters(document);
  std::string text;
  if (!xmlsource::Write(document, source, kParseFlags, text)) return SaveToBytes(own);
  const bool mark = m_impl->form.bomLength > 0;
  if (encoding == xmltext::Encoding::Utf8) return (mark ? "\xEF\xBB\xBF" : "") + text;
  std::string bytes = Utf8ToUtf16LeBytes(text);
  if (encoding == xmltext::Encoding::Utf16Be)
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  if (!mark) return bytes;
  return (encoding == xmltext::Encoding::Utf16Be ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2)) + bytes;
}

bool XmlDocument::Save(const char* name, XmlEncoding encoding) {
  if (!name || !*name) {
    m_error = {"", "no file name given"};
    return false;
  }
  return WriteFile(name, SaveToBytes(encoding));
}

bool XmlDocument::SaveAsLoaded(const char* name) {
  if (!name || !*name) {
    m_error = {"", "no file name given"};
    return false;
  }
  return WriteFile(name, SaveAsLoadedToBytes());
}

bool XmlDocument::WriteFile(const char* name, const std::string& bytes) {
  const CString normal = orvex::path::Normalize(name);
  const char* path = normal.GetString();
  if (bytes.empty()) {
    m_error.source = path;
    return false;
  }
  CString reason;
  if (!orvex::SaveFileReplacing(path, bytes, &reason)) {
    m_error = {path, CString::Formatted("cannot write the file (%s)", reason.GetString())};
    return false;
  }
  return true;
}

CString XmlDocument::GetXml() { return CString(SaveToBytes(XmlEncoding::Utf8)); }

XmlNode XmlDocument::GetDocumentNode() const { return A::Make(m_impl->doc); }

XmlNode XmlDocument::GetDocumentElement() const { return GetDocumentNode().GetFirstChildElement(); }

void XmlDocument::Clear() {
  m_impl->doc.reset();
  m_impl->source.clear();
  m_error = XmlError();
}

XmlNode XmlDocument::CreateElement(const char* name) {
  if (!IsXmlName(name)) return XmlNode();
  pugi::xml_node n = DetachedHolder(m_impl->doc).append_child(pugi::node_element);
  n.set_name(name);
  return A::Make(n);
}

XmlNode XmlDocument::CreateTextNode(const char* text) {
  pugi::xml_node n = DetachedHolder(m_impl->doc).append_child(pugi::node_pcdata);
  n.set_value(xmltext::DropRefusedCharacters(text ? text : "").c_str());
  return A::Make(n);
}

XmlNode XmlDocument::CreateCDATASection(const char* text) {
  pugi::xml_node n = DetachedHolder(m_impl->doc).append_child(pugi::node_cdata);
  n.set_value(xmltext::DropRefusedCharacters(text ? text : "").c_str());
  return A::Make(n);
}

XmlNode XmlDocument::CreateComment(const char* text) {
  // "--" may not appear in a comment; spread it so the saved file stays well-formed.
  CString value(xmltext::DropRefusedCharacters(text ? text : ""));
  while (value.Replace("--", "- -") > 0) {
  }
  if (value.Right(1) == "-") value += ' ';
  pugi::xml_node n = DetachedHolder(m_impl->doc).append_child(pugi::node_comment);
  n.set_value(value);
  return A::Make(n);
}

}  // namespace orvex
