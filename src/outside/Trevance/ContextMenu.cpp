#include "ContextMenu.h"

#include "platform/menu.h"

namespace {

CContextMenu::TrackHook& Hook() {
  static CContextMenu::TrackHook hook;
  return hook;
}

bool Shown(const CContextMenu::Entry& entry, BOOL run) {
  const int mode = entry.mode ? entry.mode : CContextMenu::kBoth;
  return (mode & (run ? CContextMenu::kRun : CContextMenu::kDesign)) != 0;
}

const CContextMenu::Item* FindCommand(const std::vector<CContextMenu::Item>& items, int command) {
  for (const CContextMenu::Item& item : items) {
    if (item.command == command) return &item;
    if (const CContextMenu::Item* found = FindCommand(item.children, command)) return found;
  }
  return nullptr;
}

// Builds the platform menu of the shown items; commands keep their numbers.
void AppendItems(HMENU menu, const CContextMenu& owner, const std::vector<CContextMenu::Item>& items) {
  for (const CContextMenu::Item& item : items) {
    const CContextMenu::Entry& entry = owner.GetEntry(item.entry);
    if (entry.IsSeparator()) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else if (!item.children.empty()) {
      HMENU sub = CreatePopupMenu();
      AppendItems(sub, owner, item.children);
      AppendMenu(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), entry.text);
    } else {
      UINT flags = MF_STRING;
      if (entry.flags & CContextMenu::kGrayed) flags |= MF_GRAYED;
      if (entry.flags & CContextMenu::kDisabled) flags |= MF_DISABLED;
      if (entry.flags & CContextMenu::kChecked) flags |= MF_CHECKED;
      AppendMenu(menu, flags, static_cast<UINT_PTR>(item.command), entry.text);
    }
  }
}

int ShowPopup(const CContextMenu& owner, const std::vector<CContextMenu::Item>& items, POINT at, HWND window) {
  HMENU menu = CreatePopupMenu();
  AppendItems(menu, owner, items);
  const int command = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                     at.y, 0, window, nullptr);
  DestroyMenu(menu);  // takes the sub-menus with it
  return command;
}

}  // namespace

void CContextMenu::Add(const char* text, INT_PTR id, int mode, CTypeImpl* owner, Handler handler, int flags) {
  CString caption(text ? text : "");
  int depth = 0;
  while (depth < caption.GetLength() && caption[depth] == '-') ++depth;
  caption = caption.Mid(depth);
  // Never deeper than one below the entry before.
  const int limit = m_entries.empty() ? 0 : m_entries.back().depth + (m_entries.back().IsHeading() ? 1 : 0);
  if (depth > limit) depth = limit;
  m_entries.push_back(Entry{caption, depth, id, mode, flags, owner, std::move(handler)});
}

int CContextMenu::GetSize(int mode) const {
  int count = 0;
  for (const Entry& entry : m_entries)
    if (mode < 0 || entry.mode == mode) ++count;
  return count;
}

std::vector<CContextMenu::Item> CContextMenu::GetShownItems(BOOL run) const {
  // Build the tree of every entry by depth, keeping only shown ones.
  std::vector<Item> root;
  std::vector<std::pair<int, std::vector<Item>*>> open{{-1, &root}};  // depth of the heading, its children
  std::vector<int> hiddenDepths;                                       // depths of hidden headings
  for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
    const Entry& entry = m_entries[i];
    while (open.size() > 1 && open.back().first >= entry.depth) open.pop_back();
    while (!hiddenDepths.empty() && hiddenDepths.back() >= entry.depth) hiddenDepths.pop_back();
    if (!hiddenDepths.empty()) continue;  // under a heading that is not shown
    if (!Shown(entry, run)) {
      if (entry.IsHeading()) hiddenDepths.push_back(entry.depth);
      continue;
    }
    std::vector<Item>& siblings = *open.back().second;
    siblings.push_back(Item{i, 0, {}});
    if (entry.IsHeading()) open.emplace_back(entry.depth, &siblings.back().children);
  }

  // Tidy each level: drop empty headings and needless separators, then number the commands.
  int next = 0;
  std::function<void(std::vector<Item>&)> tidy = [&](std::vector<Item>& items) {
    std::vector<Item> kept;
    for (Item& item : items) {
      const Entry& entry = m_entries[item.entry];
      if (entry.IsHeading()) {
        tidy(item.children);
        if (item.children.empty()) continue;
      } else if (entry.IsSeparator()) {
        if (kept.empty() || m_entries[kept.back().entry].IsSeparator()) continue;
      }
      kept.push_back(std::move(item));
    }
    while (!kept.empty() && m_entries[kept.back().entry].IsSeparator()) kept.pop_back();
    items = std::move(kept);
  };
  tidy(root);
  std::function<void(std::vector<Item>&)> number = [&](std::vector<Item>& items) {
    for (Item& item : items) {
      if (m_entries[item.entry].handler) item.command = ++next;
      number(item.children);
    }
  };
  number(root);
  return root;
}

int CContextMenu::Execute(const std::vector<Item>& items, int command, POINT screenPoint) {
  const Item* item = command > 0 ? FindCommand(items, command) : nullptr;
  if (!item) return 0;
  Entry& entry = m_entries[item->entry];
  if (!entry.handler || (entry.flags & (kGrayed | kDisabled))) return 0;
  CPoint point(screenPoint);
  // A copy: the handler may rebuild this menu.
  const Handler handler = entry.handler;
  const CString text = entry.text;
  handler(entry.id, text, point);
  return 1;
}

int CContextMenu::Track(POINT screenPoint, HWND owner, BOOL run) {
  const std::vector<Item> items = GetShownItems(run);
  if (items.empty()) return 0;
  const int command = Hook() ? Hook()(*this, items) : ShowPopup(*this, items, screenPoint, owner);
  return Execute(items, command, screenPoint);
}

void CContextMenu::SetTrackHook(TrackHook hook) { Hook() = std::move(hook); }
