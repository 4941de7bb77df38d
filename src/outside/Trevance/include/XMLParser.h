// CXMLParser: reads one XML document from a file or a text and hands out its root element.
// Files may be UTF-16 (either order, with or without byte-order mark) or UTF-8; a text is
// taken as UTF-8 even when its declaration names UTF-16 (callers prepend such declarations
// to text they already converted). Nodes stay valid while the parser lives and until the next
// Open, loadXML or Close.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/xmldocument.h"
#include "platform/xmlnode.h"

class CXMLParser {
 public:
  CXMLParser() = default;
  ~CXMLParser() = default;
  CXMLParser(const CXMLParser&) = delete;
  CXMLParser& operator=(const CXMLParser&) = delete;

  // Non-zero when the file was read and parsed. The mode argument is accepted for callers
  // and changes nothing. "\\" and "/" may be mixed in the path.
  BOOL Open(const char* path, int mode = 1);
  BOOL loadXML(const char* text);
  void Close();
  BOOL IsOpen() const { return m_open; }

  // The document element; a null node when nothing is loaded.
  orvex::XmlNode GetRoot() const;
  orvex::XmlDocument& GetDocument() { return m_document; }
  // Writes the document back (UTF-16LE with byte-order mark) to the path given, or to the
  // file it was opened from when the path is null or empty.
  BOOL Save(const char* path = nullptr);

  const CString& GetPath() const { return m_path; }
  // Why the last Open or loadXML failed.
  CString GetErrorText() const { return m_document.GetErrorText(); }

 private:
  orvex::XmlDocument m_document;
  CString m_path;
  bool m_open = false;
};
