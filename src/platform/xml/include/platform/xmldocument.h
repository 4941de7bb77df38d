// XmlDocument: an XML document in memory, loaded from a file, a byte buffer or text, and
// saved as UTF-16LE with a byte-order mark (the form of every XML file this system writes)
// or as UTF-8. Input may be UTF-16 LE/BE or UTF-8, with or without a byte-order mark; 8-bit
// text is read as UTF-8 whatever its declaration says. Failures leave a readable error.
// Documents nested deeper than 512 levels are refused on load and save. A document never holds
// characters XML refuses (C0 controls but TAB, LF, CR; U+FFFE, U+FFFF): they are dropped when
// text comes in (character references, setters) and from what is saved.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/xmlnode.h"

namespace orvex {

enum class XmlEncoding { Utf16Le, Utf8 };

struct XmlError {
  CString source;   // file path, or "" for text and buffers
  CString message;  // what went wrong
  int line = 0;     // 1-based position of the fault in the text, 0 when it has none
  int column = 0;
  // "<source>: line L, column C: <message>" (parts without a value are left out)
  CString ToString() const;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Each load replaces the content; on failure the document is empty and GetError tells why.
  bool Load(const char* path);
  // Loads as Load does and keeps the file's text, for SaveAsLoaded.
  bool LoadKeepingSource(const char* path);
  bool LoadBytes(const void* data, std::size_t size);
  bool LoadXml(std::string_view text);
  bool LoadXml(std::u16string_view text);

  // Writes the document with an XML declaration naming the encoding; UTF-16LE gets a BOM.
  // A document too deep to save gives false (Save) or no bytes, and GetError tells why.
  bool Save(const char* path, XmlEncoding encoding = XmlEncoding::Utf16Le);
  std::string SaveToBytes(XmlEncoding encoding = XmlEncoding::Utf16Le);
  // Writes a document loaded by LoadKeepingSource back in the form of its file: the same
  // encoding and byte-order mark, and every node the code left as it was with its own bytes
  // (comments, blanks, line ends, quotes, references); what the code changed or added follows
  // the file's line ends and indentation. A file read back unchanged is written byte for byte.
  // Any other document is saved as Save saves it.
  bool SaveAsLoaded(const char* path);
  std::string SaveAsLoadedToBytes();
  // The document as UTF-8 text (with its declaration).
  CString GetXml();

  const XmlError& GetError() const { return m_error; }
  CString GetErrorText() const { return m_error.ToString(); }

  XmlNode GetDocumentNode() const;
  XmlNode GetDocumentElement() const;
  void Clear();

  // New nodes belong to this document but are detached until appended somewhere.
  XmlNode CreateElement(const char* name);
  XmlNode CreateTextNode(const char* text);
  XmlNode CreateCDATASection(const char* text);
  XmlNode CreateComment(const char* text);

 private:
  struct Impl;
  bool Fail(const char* source, CString message, int line = 0, int column = 0);
  bool Parse(std::string utf8);
  bool WriteFile(const char* name, const std::string& bytes);
  std::unique_ptr<Impl> m_impl;
  XmlError m_error;
  bool m_keepSource = false;  // set while LoadKeepingSource reads
};

}  // namespace orvex
