#include "XMLParser.h"

#include "platform/path.h"

BOOL CXMLParser::Open(const char* path, int) {
  Close();
  m_path = orvex::path::Normalize(path ? path : "");
  m_open = m_document.Load(m_path);
  return m_open ? TRUE : FALSE;
}

BOOL CXMLParser::loadXML(const char* text) {
  Close();
  m_open = m_document.LoadXml(std::string_view(text ? text : ""));
  return m_open ? TRUE : FALSE;
}

void CXMLParser::Close() {
  m_document.Clear();
  m_path.Empty();
  m_open = false;
}

orvex::XmlNode CXMLParser::GetRoot() const {
  return m_open ? m_document.GetDocumentElement() : orvex::XmlNode();
}

BOOL CXMLParser::Save(const char* path) {
  if (!m_open) return FALSE;
  const CString target = path && *path ? orvex::path::Normalize(path) : m_path;
  if (target.IsEmpty()) return FALSE;
  return m_document.Save(target) ? TRUE : FALSE;
}
