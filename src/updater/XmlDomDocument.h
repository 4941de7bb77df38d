// CXmlDomDocument: one XML document of the updater, loaded from a file; the server list and the
// version table are read through it. A file that exists but does not parse is reported in a
// message box that names the place and the reason; a missing file fails without a word.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/xmlnode.h"

namespace orvex {
class XmlDocument;
}

class CXmlDomDocument {
 public:
  CXmlDomDocument();
  ~CXmlDomDocument();
  CXmlDomDocument(const CXmlDomDocument&) = delete;
  CXmlDomDocument& operator=(const CXmlDomDocument&) = delete;

  BOOL Create();
  BOOL Load(const char* path);
  // Null until a load succeeds.
  const orvex::XmlNode& GetDocumentElement() const { return m_root; }
  BOOL Close();
  // The text of the parse-error box of the last load ("" when it showed none).
  const CString& GetParseError() const { return m_strParseError; }

  // The box's text for a file that did not parse.
  static CString FormatParseError(const char* path, int line, int column, const char* reason);

 private:
  CString m_strPath;
  CString m_strParseError;
  orvex::XmlNode m_root;
  std::unique_ptr<orvex::XmlDocument> m_document;
};
