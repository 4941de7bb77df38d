/*
 * Serves the loaded menu to the program: lookups, rights checks, native menus and saving. Load
 * builds a new tree and puts it in place only when the file could be read; the lookups then walk
 * that tree through ForEachItem. AddToMenu remembers the menus it fills, and Refresh uses them to
 * enable or grey items again. Right names and the user's role are read from the configuration
 * whenever they are needed, but menus already built show a change only after Refresh.
 */
#include "MenuManager.h"

#include "ListFile.h"
#include "Memory/MemoryImpl.h"
#include "MenuFile.h"
#include "Quillon/Log.h"
#include "platform/menu.h"
#include "platform/path.h"

namespace {

// The position is the number of the right: Open is 1, Confirm is 6. Reordering the list would
// change which bit a name in the menu file stands for.
const char kDefaultRightNames[] = "Open,Inquiry,Replace,Delete,Excute,Confirm";

// Menu texts take "&" as the mark of a mnemonic; names show it as it is.
CString MenuText(const CString& name) {
  CString text = name;
  text.Replace("&", "&&");
  return text;
}

}  // namespace

// An empty root from the start lets lookups before the first Load find nothing instead of meeting
// a null pointer.
CMenuManager::CMenuManager() : m_root(std::make_unique<CMenuItem>()) {}

CMenuManager::~CMenuManager() = default;

template <typename Visit>
bool CMenuManager::ForEachItem(CMenuItem& folder, Visit&& visit) {
  for (const auto& entry : folder.GetEntries()) {
    if (entry->IsSeparator()) continue;
    // A stop inside a nested folder comes back as false and ends the outer loops too.
    if (entry->IsFolder() ? !ForEachItem(*entry, visit) : !visit(*entry)) return false;
  }
  return true;
}

int CMenuManager::Load(const char* path) {
  CStringArray rightNames;
  ReadRightNames(rightNames);
  auto root = std::make_unique<CMenuItem>();
  orvex::XmlDocument document;
  if (CMenuFile::Read(path, *root, rightNames, document) != harnish::ReadResult::Read) return 0;
  // The old tree is kept alive, not freed, since callers may still hold pointers to its items.
  m_retired.push_back(std::move(m_root));
  m_root = std::move(root);
  m_strPath = path;
  // Replaced together with the tree, because the new entries refer to elements of this document.
  m_document = std::move(document);
  return 1;
}

int CMenuManager::Save(const char* path) {
  CString target = m_strPath;
  if (path && *path) {
    CString name(path);
    // Leading slashes are dropped, so "\menu.xml" means a file directly in the data folder.
    name.TrimLeft("\\/");
    if (!orvex::path::ConfinedJoin(CMemoryImpl::GetDataDir(), name, orvex::path::NameRule::RelativePath, target)) {
      ORVEX_LOG(CLog::Error, "Menu file outside the data folder refused : %s", path);
      return 0;
    }
  }
  // Empty when no path was given and nothing has been loaded yet.
  if (target.IsEmpty()) return 0;
  CStringArray rightNames;
  ReadRightNames(rightNames);
  // The menu is the installation's file, written by hand: a save changes only what was edited.
  return CMenuFile::Write(*m_root, target, rightNames, m_document) ? 1 : 0;
}

IMenuItemData* CMenuManager::FindItem(const char* trCode, int flag) {
  if (!trCode || !*trCode) return nullptr;
  IMenuItemData* found = nullptr;
  ForEachItem(*m_root, [&](CMenuItem& item) {
    if (item.GetTrCode() != trCode) return true;
    found = &item;
    return false;
  });
  // Flag 1 also demands that the item is enabled and that the user holds right 1; with other
  // values the item is returned whatever its state.
  if (found && flag == 1 && !CheckItem(found, 1)) return nullptr;
  return found;
}

IMenuItemData* CMenuManager::FindItemByFile(const char* path) {
  if (!path || !*path) return nullptr;
  CString wanted = orvex::path::Normalize(path);
  // The added slash keeps a neighbour such as "Form2" from passing as part of "Form".
  const CString formDir = orvex::path::Normalize(CMemoryImpl::GetFormDir()) + "/";
  if (wanted.Left(formDir.GetLength()) == formDir) wanted = wanted.Mid(formDir.GetLength());
  IMenuItemData* found = nullptr;
  ForEachItem(*m_root, [&](CMenuItem& item) {
    const bool opensForm = item.GetKind() == IMenuItemData::KIND_FORM || item.GetKind() == IMenuItemData::KIND_FORMDIALOG;
    if (!opensForm || orvex::path::Normalize(item.GetFormFile()) != wanted) return true;
    found = &item;
    return false;
  });
  return found;
}

IMenuItemData* CMenuManager::FindItemById(UINT commandId) {
  IMenuItemData* found = nullptr;
  ForEachItem(*m_root, [&](CMenuItem& item) {
    if (item.GetCommandId() != commandId) return true;
    found = &item;
    return false;
  });
  return found;
}

// Looks at rights alone; CheckItem also asks whether the item is enabled.
int CMenuManager::HasRight(int right, const char* trCode) { return ItemHasRight(FindItem(trCode, 0), right); }

int CMenuManager::CheckItem(IMenuItemData* item, int right) {
  return item && item->IsEnabled() && ItemHasRight(item, right) ? 1 : 0;
}

int CMenuManager::ItemHasRight(IMenuItemData* item, int right) {
  if (!item || right < 1 || right > 8) return 0;
  // Asked before the role, so an item without role rights is open even to a user who has none.
  // Otherwise a missing role, or one the item does not list, gets nothing. Right 2 tests 0x80 >>
  // 1, which is 0x40.
  if (!item->HasRoleRights()) return 1;
  long role = 0;
  if (!GetCurrentRole(role)) return 0;
  return (item->GetRights(role) & (0x80 >> (right - 1))) ? 1 : 0;
}

int CMenuManager::GetGroupItems(int group, CMenuItemList& items) {
  items.RemoveAll();
  // Group 0 is what items have when none is set, so it does not count as a group.
  if (group == 0) return 0;
  ForEachItem(*m_root, [&](CMenuItem& item) {
    if (item.GetScreenGroup() == group) items.Add(&item);
    return true;
  });
  return static_cast<int>(items.GetSize());
}

int CMenuManager::AddToMenu(HMENU menu) {
  if (!menu || !IsMenu(menu)) return 0;
  const int before = GetMenuItemCount(menu);
  m_menus.push_back(menu);
  AddEntries(*m_root, menu);
  // Counts what was added at the top level, separators included; entries inside popups are not
  // counted.
  return GetMenuItemCount(menu) - before;
}

void CMenuManager::AddEntries(CMenuItem& folder, HMENU menu) {
  for (const auto& entry : folder.GetEntries()) {
    if (entry->IsSeparator()) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else if (!entry->IsDisplayed()) {
      // Hiding a folder hides its contents, since its entries are not visited.
      continue;
    } else if (entry->IsFolder()) {
      HMENU popup = CreatePopupMenu();
      m_menus.push_back(popup);
      AddEntries(*entry, popup);
      AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), MenuText(entry->GetName()));
    } else {
      const UINT state = CheckItem(entry.get(), 1) ? MF_ENABLED : MF_GRAYED;
      AppendMenu(menu, MF_STRING | state, entry->GetCommandId(), MenuText(entry->GetName()));
    }
  }
}

void CMenuManager::Refresh() {
  // Menus are destroyed elsewhere, so handles that are no longer menus are dropped first.
  std::erase_if(m_menus, [](HMENU menu) { return !IsMenu(menu); });
  ForEachItem(*m_root, [&](CMenuItem& item) {
    const UINT state = MF_BYCOMMAND | (CheckItem(&item, 1) ? MF_ENABLED : MF_GRAYED);
    // Trying each menu is harmless: EnableMenuItem changes nothing where the id is not found.
    for (HMENU menu : m_menus) EnableMenuItem(menu, item.GetCommandId(), state);
    return true;
  });
}

int CMenuManager::GetRightNames(CStringArray& names) {
  ReadRightNames(names);
  return static_cast<int>(names.GetSize());
}

int CMenuManager::RunProgram(IMenuItemData* item) {
  if (!item || item->GetKind() != IMenuItemData::KIND_PROGRAM) return 0;
  return harnish::RunBinProgram(item->GetFormFile());
}

void CMenuManager::ReadRightNames(CStringArray& names) {
  harnish::SplitList(CMemoryImpl::GetValue("AccessRight", "Type"), names);
  if (names.IsEmpty()) harnish::SplitList(kDefaultRightNames, names);
}

bool CMenuManager::GetCurrentRole(long& role) {
  return harnish::ParseNumber(CMemoryImpl::GetValue("Login", "ROLE"), role);
}

int CMenuManager::MayEditRights() {
  long role = 0;
  // Without a role, or with an empty list of admin roles, nobody may edit; list parts that are not
  // numbers are passed over.
  if (!GetCurrentRole(role)) return 0;
  CStringArray admins;
  harnish::SplitList(CMemoryImpl::GetValue("AccessRight", "AdminRoles"), admins);
  for (INT_PTR i = 0; i < admins.GetSize(); ++i) {
    long admin = 0;
    if (harnish::ParseNumber(admins[i], admin) && admin == role) return 1;
  }
  return 0;
}
