#include "support/FakeMenuManager.h"

FakeMenuItem* FakeMenuManager::AddItem(const char* trCode, const char* title, const char* name, const char* formFile) {
  m_items.push_back(std::make_unique<FakeMenuItem>(trCode, title, name, formFile));
  return m_items.back().get();
}

IMenuItemData* FakeMenuManager::FindItem(const char* trCode, int flag) {
  if (flag == 1 && trCode && m_closed.count(trCode)) return nullptr;
  for (const auto& item : m_items)
    if (trCode && item->GetTrCode() == trCode) return item.get();
  return nullptr;
}

IMenuItemData* FakeMenuManager::FindItemByFile(const char* path) {
  for (const auto& item : m_items)
    if (path && item->GetFormFile() == path) return item.get();
  return nullptr;
}

int FakeMenuManager::HasRight(int right, const char* trCode) {
  return trCode && m_rights.count({right, CString(trCode)}) ? 1 : 0;
}
