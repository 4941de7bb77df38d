#include "UserMenuItem.h"

CString CUserMenuItem::GetName() {
  if (m_pMenuItem) return m_pMenuItem->GetName();
  return m_strTitle.IsEmpty() ? m_strTrCode : m_strTitle;
}
