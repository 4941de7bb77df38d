// XmlLineWriter: writes an XML file line by line as UTF-16LE with a byte-order mark, for code
// that produces its XML as text (form files, chart settings), saved aside and put in place of
// the old file only when Close finds it whole. Lines end with CR LF. The
// escaping helpers below make text, attribute values and CDATA safe to put into such lines;
// characters XML refuses altogether (C0 controls but TAB, LF, CR; U+FFFE, U+FFFF) are dropped.
#pragma once

#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/savefile.h"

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
  ~XmlLineWriter() = default;
  XmlLineWriter(const XmlLineWriter&) = delete;
  XmlLineWriter& operator=(const XmlLineWriter&) = delete;

  // Starts the new file beside the old one and writes the byte-order mark.
  bool Open(const char* path);
  bool IsOpen() const { return m_file.m_hFile != CFile::hFileNull; }
  // <?xml version="1.0" encoding="UTF-16"?> and a line end.
  void WriteDeclaration();
  // `indent` TABs, the text, CR LF.
  void WriteLine(std::string_view text, int indent = 0);
  // The text as it is, no indent and no line end.
  void Write(std::string_view text);
  // Puts the new file in place of the old one; false, with the old file kept, when it could
  // not be written completely. A writer dropped without Close leaves the old file too.
  bool Close();
  // Why the last Open or Close failed ("No space left on device").
  CString GetErrorReason() const { return m_file.GetErrorReason(); }

 private:
  void Put(std::string_view utf8);
  CSaveFile m_file;
};

}  // namespace orvex
