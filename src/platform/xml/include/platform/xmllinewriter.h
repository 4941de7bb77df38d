// XmlLineWriter: writes an XML file line by line as UTF-16LE with a byte-order mark, for code
// that produces its XML as text (form files, chart settings). Lines end with CR LF. The
// escaping helpers below make text, attribute values and CDATA safe to put into such lines;
// characters XML refuses altogether (C0 controls but TAB, LF, CR; U+FFFE, U+FFFF) are dropped.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace orvex {

// "&", "<", ">" in element text.
CString XmlEscapeText(std::string_view text);
// Also quotes, and TAB/CR/LF as character references so that they survive a reload.
CString XmlEscapeAttribute(std::string_view text);
// A whole CDATA section; every "]]>" inside is split over two sections so it survives.
CString XmlCDataSection(std::string_view text);
// UTF-8 text as UTF-16LE bytes (no BOM).
std::string Utf8ToUtf16LeBytes(std::string_view utf8);

class XmlLineWriter {
 public:
  XmlLineWriter() = default;
  ~XmlLineWriter() { Close(); }
  XmlLineWriter(const XmlLineWriter&) = delete;
  XmlLineWriter& operator=(const XmlLineWriter&) = delete;

  // Creates (or truncates) the file and writes the byte-order mark.
  bool Open(const char* path);
  bool IsOpen() const { return m_file != nullptr; }
  // <?xml version="1.0" encoding="UTF-16"?> and a line end.
  void WriteDeclaration();
  // `indent` TABs, the text, CR LF.
  void WriteLine(std::string_view text, int indent = 0);
  // The text as it is, no indent and no line end.
  void Write(std::string_view text);
  // False when the file could not be written completely.
  bool Close();

 private:
  void Put(std::string_view utf8);
  std::FILE* m_file = nullptr;
  bool m_ok = true;
};

}  // namespace orvex
