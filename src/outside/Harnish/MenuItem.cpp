/*
 * Holds one menu entry: display texts that fall back to the title, rights by role, and the entries
 * it owns.
 */
#include "MenuItem.h"

CMenuItem::CMenuItem(CMenuItem* parent, bool separator) : m_pParent(parent), m_bSeparator(separator) {}

CMenuItem::~CMenuItem() = default;

CString CMenuItem::GetName() { return m_strName.IsEmpty() ? m_strTitle : m_strName; }

CString CMenuItem::GetCaption() {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  if (m_strTrCode.IsEmpty()) return m_strTitle;
  return "[" + m_strTrCode + "] " + m_strTitle;
}

BYTE CMenuItem::GetRights(long role) {
  const auto found = m_rights.find(role);
  return found == m_rights.end() ? 0 : found->second;
}

CMenuItem* CMenuItem::AddEntry(std::unique_ptr<CMenuItem> entry) {
  // Taken before the move empties `entry`; m_children holds plain pointers to what m_entries owns.
  CMenuItem* added = entry.get();
  m_entries.push_back(std::move(entry));
  if (!added->IsSeparator()) m_children.Add(added);
  return added;
}
