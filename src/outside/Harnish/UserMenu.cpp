#include "UserMenu.h"

#include <algorithm>

#include "ListFile.h"
#include "Quillon/Log.h"
#include "platform/xmldocument.h"

using orvex::XmlNode;

namespace {

bool IsElement(const XmlNode& node, const char* name) {
  return node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase(name) == 0;
}

}  // namespace

CUserMenu::CUserMenu() : m_root(std::make_unique<CUserMenuItem>(true)) { m_root->SetTitle("User Menu"); }

CUserMenu::~CUserMenu() = default;

void CUserMenu::SetModified(int modified) {
  m_bModified = modified != 0;
  if (modified) m_bUnsaved = true;
}

int CUserMenu::Commit() {
  if (!m_bModified) return 0;
  if (m_bUnsaved) Save();
  m_bModified = false;
  return 1;
}

IUserMenuItem* CUserMenu::NewItem() {
  m_items.push_back(std::make_unique<CUserMenuItem>());
  return m_items.back().get();
}

bool CUserMenu::IsOwned(IUserMenuItem* item) const {
  return std::any_of(m_items.begin(), m_items.end(), [item](const auto& owned) { return owned.get() == item; });
}

void CUserMenu::CollectSubtree(IUserMenuItem* item, std::set<IUserMenuItem*>& subtree) {
  if (!item || item == m_root.get() || !subtree.insert(item).second) return;
  CUserMenuItemList& children = item->GetChildren();
  for (INT_PTR i = 0; i < children.GetSize(); ++i) CollectSubtree(children[i], subtree);
}

void CUserMenu::DeleteItem(IUserMenuItem* item) {
  if (!IsOwned(item)) return;
  if (IUserMenuItem* parent = item->GetParent()) {
    CUserMenuItemList& siblings = parent->GetChildren();
    for (INT_PTR i = siblings.GetSize() - 1; i >= 0; --i)
      if (siblings[i] == item) siblings.RemoveAt(i);
  }
  std::set<IUserMenuItem*> subtree;
  CollectSubtree(item, subtree);
  std::erase_if(m_items, [&](const auto& owned) { return subtree.count(owned.get()) != 0; });
}

int CUserMenu::Load(const char* path) {
  m_strPath = path ? path : "";
  m_root->GetChildren().RemoveAll();
  m_items.clear();
  m_bModified = m_bUnsaved = false;
  orvex::XmlDocument document;
  const harnish::ReadResult result = harnish::ReadListFile(m_strPath, document);
  m_bUnreadable = result == harnish::ReadResult::Unreadable;
  if (result != harnish::ReadResult::Read) return 0;
  ReadEntries(document.GetDocumentElement(), *m_root);
  return 1;
}

void CUserMenu::ReadEntries(const XmlNode& parent, IUserMenuItem& group) {
  for (XmlNode child = parent.GetFirstChild(); child; child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    const CString code = child.GetAttribute("TrCode", true);
    const CString title = child.GetAttribute("Title", true);
    const bool isItem = IsElement(child, "Item");
    const char* reason = !isItem && !IsElement(child, "Group")   ? "unknown element"
                         : isItem && !harnish::IsValidCode(code) ? "no usable TrCode"
                         : !isItem && title.IsEmpty()            ? "no title"
                                                                 : nullptr;
    if (reason) {
      harnish::LogBadEntry(m_strPath, "<" + child.GetNodeName() + "> \"" + title + "\"", reason);
      continue;
    }
    IUserMenuItem* entry = NewItem();
    entry->SetTitle(title);
    entry->SetParent(&group);
    group.GetChildren().Add(entry);
    if (!isItem) {
      ReadEntries(child, *entry);
      continue;
    }
    entry->SetTrCode(code);
    entry->SetMenuItem(m_pMenu ? m_pMenu->FindItem(code, 0) : nullptr);
    if (!entry->GetMenuItem()) ORVEX_LOG(CLog::Info, "%s: screen %s is not in the menu", m_strPath.c_str(), code.c_str());
  }
}

int CUserMenu::Save() {
  if (m_strPath.IsEmpty()) return 0;
  orvex::XmlDocument document;
  XmlNode root = document.GetDocumentNode().AppendChild(document.CreateElement("UserMenu"));
  std::set<IUserMenuItem*> written;
  WriteEntries(document, *m_root, root, written);
  if (!harnish::WriteListFile(document, m_strPath, m_bUnreadable)) return 0;
  m_bUnreadable = m_bUnsaved = false;
  return 1;
}

void CUserMenu::WriteEntries(orvex::XmlDocument& document, IUserMenuItem& group, XmlNode& parent,
                             std::set<IUserMenuItem*>& written) {
  CUserMenuItemList& children = group.GetChildren();
  for (INT_PTR i = 0; i < children.GetSize(); ++i) {
    IUserMenuItem* entry = children[i];
    // An entry placed twice, or inside itself, is written once.
    if (!entry || !written.insert(entry).second) continue;
    CString code = entry->GetTrCode();
    if (code.IsEmpty() && entry->GetMenuItem()) code = entry->GetMenuItem()->GetTrCode();
    const bool screen = !code.IsEmpty();
    XmlNode element = parent.AppendChild(document.CreateElement(screen ? "Item" : "Group"));
    if (screen) element.SetAttribute("TrCode", code);
    element.SetAttribute("Title", entry->GetTitle());
    if (!screen) WriteEntries(document, *entry, element, written);
  }
}
