#include "FormLinks.h"

#include "ListFile.h"
#include "platform/xmldocument.h"

using orvex::XmlNode;

namespace {

bool IsElement(const XmlNode& node, const char* name) {
  return node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase(name) == 0;
}

// The codes of one <Link>; unusable ones are logged and left out.
void ReadScreens(const XmlNode& link, const CString& code, const CString& path, CStringArray& codes) {
  for (XmlNode child = link.GetFirstChild(); child; child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    CString screen = child.GetText();
    screen.Trim();
    if (IsElement(child, "Screen") && harnish::IsValidCode(screen))
      codes.Add(screen);
    else
      harnish::LogBadEntry(path, "<Link> " + code + " <" + child.GetNodeName() + "> \"" + screen + "\"",
                           "not a screen code");
  }
}

}  // namespace

CFormLinks::CFormLinks() = default;

CFormLinks::~CFormLinks() = default;

int CFormLinks::Load(const char* path) {
  m_strPath = path ? path : "";
  m_links.clear();
  orvex::XmlDocument document;
  const harnish::ReadResult result = harnish::ReadListFile(m_strPath, document);
  m_bUnreadable = result == harnish::ReadResult::Unreadable;
  if (result != harnish::ReadResult::Read) return 0;
  for (XmlNode child = document.GetDocumentElement().GetFirstChild(); child; child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    const CString code = child.GetAttribute("TrCode", true);
    if (!IsElement(child, "Link") || !harnish::IsValidCode(code)) {
      harnish::LogBadEntry(m_strPath, "<" + child.GetNodeName() + "> \"" + code + "\"", "not a link of a screen code");
      continue;
    }
    CStringArray codes;
    ReadScreens(child, code, m_strPath, codes);
    if (!codes.IsEmpty()) m_links[code].Append(codes);
  }
  return 1;
}

const CStringArray* CFormLinks::GetLinks(const char* trCode) {
  const auto found = trCode ? m_links.find(trCode) : m_links.end();
  return found == m_links.end() ? nullptr : &found->second;
}

int CFormLinks::SetLinks(const char* trCode, const CStringArray& codes) {
  if (!harnish::IsValidCode(trCode)) return 0;
  CStringArray kept;
  for (INT_PTR i = 0; i < codes.GetSize(); ++i)
    if (harnish::IsValidCode(codes[i])) kept.Add(codes[i]);
  if (kept.IsEmpty())
    m_links.erase(trCode);
  else
    m_links[trCode].Copy(kept);
  return Save();
}

int CFormLinks::Save() {
  if (m_strPath.IsEmpty()) return 0;
  orvex::XmlDocument document;
  XmlNode root = document.GetDocumentNode().AppendChild(document.CreateElement("FormLinks"));
  for (const auto& [code, codes] : m_links) {
    XmlNode link = root.AppendChild(document.CreateElement("Link"));
    link.SetAttribute("TrCode", code);
    for (INT_PTR i = 0; i < codes.GetSize(); ++i) link.AppendChild(document.CreateElement("Screen")).SetText(codes[i]);
  }
  if (!harnish::WriteListFile(document, m_strPath, m_bUnreadable)) return 0;
  m_bUnreadable = false;
  return 1;
}
