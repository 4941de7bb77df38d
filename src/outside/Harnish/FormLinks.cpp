#include "FormLinks.h"

#include <vector>

#include "ListFile.h"
#include "platform/xmldocument.h"

using orvex::XmlNode;

namespace {

bool IsElement(const XmlNode& node, const char* name) {
  return node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase(name) == 0;
}

CString ScreenCode(const XmlNode& screen) {
  CString code = screen.GetText();
  code.Trim();
  return code;
}

bool IsScreen(const XmlNode& node) { return IsElement(node, "Screen") && harnish::IsValidCode(ScreenCode(node)); }

// The codes of one <Link>; unusable ones are logged and left out.
void ReadScreens(const XmlNode& link, const CString& code, const CString& path, CStringArray& codes) {
  for (XmlNode child = link.GetFirstChild(); child; child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    if (IsScreen(child))
      codes.Add(ScreenCode(child));
    else
      harnish::LogBadEntry(path, "<Link> " + code + " <" + child.GetNodeName() + "> \"" + ScreenCode(child) + "\"",
                           "not a screen code");
  }
}

// The <Link> elements of a screen, in file order (a file may hold more than one).
std::vector<XmlNode> LinksOf(const XmlNode& root, const CString& trCode) {
  std::vector<XmlNode> links;
  for (XmlNode child = root.GetFirstChild(); child; child = child.GetNextSibling())
    if (IsElement(child, "Link") && child.GetAttribute("TrCode", true) == trCode) links.push_back(child);
  return links;
}

}  // namespace

CFormLinks::CFormLinks() = default;

CFormLinks::~CFormLinks() = default;

int CFormLinks::Load(const char* path) {
  m_strPath = path ? path : "";
  m_links.clear();
  const harnish::ReadResult result = harnish::ReadListFile(m_strPath, m_document);
  m_bUnreadable = result == harnish::ReadResult::Unreadable;
  if (result != harnish::ReadResult::Read) {
    m_document.Clear();
    return 0;
  }
  for (XmlNode child = m_document.GetDocumentElement().GetFirstChild(); child; child = child.GetNextSibling()) {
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
  StoreLinks(trCode);
  return Save();
}

void CFormLinks::StoreLinks(const CString& trCode) {
  XmlNode root = m_document.GetDocumentElement();
  if (!root) root = m_document.GetDocumentNode().AppendChild(m_document.CreateElement("FormLinks"));
  std::vector<XmlNode> links = LinksOf(root, trCode);
  const auto found = m_links.find(trCode);
  // The list lives in the screen's first <Link>; the others it was gathered from go.
  for (std::size_t i = found == m_links.end() ? 0 : 1; i < links.size(); ++i) root.RemoveChild(links[i]);
  if (found == m_links.end()) return;
  XmlNode link = links.empty() ? XmlNode() : links.front();
  if (!link) {
    link = root.AppendChild(m_document.CreateElement("Link"));
    link.SetAttribute("TrCode", trCode);
  }
  // Each screen entry takes the code at its place when it holds another; entries past the list
  // go, codes past the entries are added after the last.
  const CStringArray& codes = found->second;
  std::vector<XmlNode> screens;
  for (XmlNode child = link.GetFirstChild(); child; child = child.GetNextSibling())
    if (IsScreen(child)) screens.push_back(child);
  const std::size_t count = static_cast<std::size_t>(codes.GetSize());
  for (std::size_t i = 0; i < screens.size(); ++i) {
    if (i >= count) link.RemoveChild(screens[i]);
    else if (ScreenCode(screens[i]) != codes[static_cast<INT_PTR>(i)]) screens[i].SetText(codes[static_cast<INT_PTR>(i)]);
  }
  XmlNode after = screens.empty() ? XmlNode() : screens.back().GetNextSibling();
  for (std::size_t i = screens.size(); i < count; ++i)
    link.InsertBefore(m_document.CreateElement("Screen"), after).SetText(codes[static_cast<INT_PTR>(i)]);
}

int CFormLinks::Save() {
  if (m_strPath.IsEmpty()) return 0;
  if (!m_document.GetDocumentElement()) {
    for (const auto& [code, codes] : m_links) StoreLinks(code);
    if (!m_document.GetDocumentElement())
      m_document.GetDocumentNode().AppendChild(m_document.CreateElement("FormLinks"));
  }
  if (!harnish::WriteListFile(m_document, m_strPath, m_bUnreadable)) return 0;
  m_bUnreadable = false;
  return 1;
}
