// Menu records behind HMENU handles: items and their states, the item calls, resource menus and
// CMenu. Tracking and drawing are in menutrack.cpp and menubar.cpp.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "menu_internal.h"
#include "platform/dialogtemplate.h"
#include "resourcetext.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace orvex::menu {
namespace {

// Handles are keys into this map, not addresses, so a handle of a destroyed menu is simply not
// found. `next` only grows, which keeps an old handle from naming a newer menu.
struct Table {
  std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
  std::uintptr_t next = 0x00C10000;
};
// The table is never deleted, so menus can still be looked up and destroyed while static objects
// are torn down at exit.
Table& T() {
  static auto* table = new Table;
  return *table;
}

// These two masks split one flags word into an item's type and state. Bits in neither, such as
// MF_BYPOSITION and MF_POPUP, say how to read the call and are not stored there.
constexpr UINT kTypeBits = MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// The index an item reference names, or -1. By command the search goes into sub-menus too, as
// on Windows, and reports the menu that holds the item.
int Locate(HMENU menu, UINT item, UINT flags, Menu** owner) {
  // The caller must hold Lock(), and keep it for as long as it uses the owner and the index.
  Menu* m = Find(menu);
  if (!m) return -1;
  if (flags & MF_BYPOSITION) {
    *owner = m;
    // A position past the end gives -1, and so does position -1, which is a huge number as a UINT.
    return item < m->items.size() ? static_cast<int>(item) : -1;
  }
  // This level is searched in full before any sub-menu, so an id found here wins over the same id
  // in a sub-menu that comes earlier in the list.
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    // Separators are left out because they commonly have id 0, which would otherwise match a
    // search for command 0.
    if (!it.Popup() && !it.Separator() && it.id == item) {
      *owner = m;
      return static_cast<int>(i);
    }
  }
  for (const Item& it : m->items) {
    if (!it.Popup()) continue;
    int found = Locate(it.sub, item, flags, owner);
    if (found >= 0) return found;
  }
  return -1;
}

Item MakeItem(UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  Item it;
  it.type = flags & kTypeBits;
  it.state = flags & kStateBits;
  // The same argument is a sub-menu handle with MF_POPUP and a command id without it.
  if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(idOrSub);
  else it.id = idOrSub;
  // For an owner-drawn item the text argument is the application's own value. The pointer is
  // stored as it is and nothing is read from it.
  if (flags & MF_OWNERDRAW) it.data = reinterpret_cast<ULONG_PTR>(text);
  else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && text) it.text = text;
  // An item with neither a text nor another kind of content becomes a separator, so
  // AppendMenu(menu, 0, 0, nullptr) adds one.
  if (!(flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)) && !text) it.type |= MF_SEPARATOR;
  return it;
}

// The caller holds Lock(). An unknown handle is ignored, so an item whose sub-menu is already gone
// does no harm.
void DestroyTree(HMENU menu) {
  auto it = T().menus.find(reinterpret_cast<std::uintptr_t>(menu));
  if (it == T().menus.end()) return;
  // The menu leaves the table before its sub-menus are visited. If it is reached again through a
  // nested item, it is not found and the recursion ends.
  std::unique_ptr<Menu> gone = std::move(it->second);
  T().menus.erase(it);
  for (const Item& item : gone->items)
    if (item.sub) DestroyTree(item.sub);
}

// Callers come here after giving up the lock, and the lock taken here ends before DrawMenuBar. The
// drawing can run window code, which must not find the menu table locked by this thread while it
// waits for another. A menu that is no window's bar needs nothing.
void RedrawBar(HMENU menu) {
  HWND bar = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (Menu* m = Find(menu)) bar = m->barOwner;
  }
  if (bar) DrawMenuBar(bar);
}

}  // namespace

// Guards the menu table and the map of attached CMenu objects. It is recursive so that code
// holding it to keep a Menu pointer valid can still call functions here that lock it themselves.
// Like the table it is never deleted.
std::recursive_mutex& Lock() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

// Does not lock. The pointer is good only while the caller holds Lock(), since another thread
// could destroy the menu; an unknown handle gives null.
Menu* Find(HMENU menu) {
  auto it = T().menus.find(reinterpret_cast<std::uintptr_t>(menu));
  return it == T().menus.end() ? nullptr : it->second.get();
}

// Hands out a copy, so that the caller can go through the items without the lock. Later changes to
// the menu do not show in it, and `out` is left alone if the handle is unknown.
bool Items(HMENU menu, std::vector<Item>* out) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Menu* m = Find(menu);
  if (!m) return false;
  *out = m->items;
  return true;
}

HMENU Register(bool popup) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  std::uintptr_t key = T().next++;
  T().menus[key] = std::move(m);
  return reinterpret_cast<HMENU>(key);
}

// Splits at the first tab: "&Open\tCtrl+O" gives "&Open" and "Ctrl+O". Without a tab the whole
// text is the label and the accelerator is empty.
void SplitLabel(const CString& text, CString* label, CString* accel) {
  int tab = text.Find('\t');
  *label = tab < 0 ? text : text.Left(tab);
  *accel = tab < 0 ? CString() : text.Mid(tab + 1);
}

// Finds the letter after the first single "&", or 0. In "Save && E&xit" the doubled sign is passed
// over and the result is 'x'. The search stops at the tab, and an "&" at the very end has no
// letter to mark.
char32_t Mnemonic(const CString& text) {
  const std::string& s = text.str();
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '\t') break;
    if (s[i] != '&') continue;
    if (s[i + 1] == '&') {
      ++i;
      continue;
    }
    // The rest is decoded from UTF-8, as a letter outside ASCII takes several bytes and one of
    // them alone would be no character.
    std::u32string cps = Utf8ToUtf32(s.substr(i + 1));
    if (cps.empty()) return 0;
    char32_t c = cps[0];
    // Only ASCII letters are folded to lower case, so a caller comparing other letters must match
    // their case itself.
    return c < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c;
  }
  return 0;
}

CString PlainText(const CString& text) {
  CString label, accel;
  SplitLabel(text, &label, &accel);
  std::string out;
  const std::string& s = label.str();
  for (size_t i = 0; i < s.size(); ++i) {
    // The sign is skipped and the character after it copied without a look, which turns "&&" into
    // one "&". So "&Save && Exit\tCtrl+S" becomes "Save & Exit". A lone "&" at the end is kept.
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return CString(out);
}

}  // namespace orvex::menu

using namespace orvex::menu;

HMENU CreateMenu() { return Register(false); }
HMENU CreatePopupMenu() { return Register(true); }

// Sub-menus are destroyed along with the menu. An item elsewhere that still names one of these
// handles stays in place, and lookups through it find nothing.
BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  if (!Find(menu)) return FALSE;
  DestroyTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  return Find(menu) != nullptr;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Menu* m = Find(menu);
    if (!m) return FALSE;
    // A sub-menu has to exist before it can be inserted, so menus are built by creating the popup
    // first.
    if ((flags & MF_POPUP) && !Find(reinterpret_cast<HMENU>(idOrSub))) return FALSE;
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
      // Position -1 means the end, and so does any position past it: 9 in a menu of 4 items gives
      // 4.
      if (position != static_cast<UINT>(-1)) at = std::min<size_t>(position, m->items.size());
      m->items.insert(m->items.begin() + static_cast<long>(at), MakeItem(flags, idOrSub, text));
    } else {
      // By command the new item goes before the one with that id, which may lie in a sub-menu;
      // `owner` then is that sub-menu. If no item has the id, the new one is appended to `menu`
      // itself.
      Menu* owner = nullptr;
      int index = Locate(menu, position, flags, &owner);
      if (index < 0) owner = m, index = static_cast<int>(m->items.size());
      owner->items.insert(owner->items.begin() + index, MakeItem(flags, idOrSub, text));
    }
  }
  RedrawBar(menu);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  // Position -1 is read as the end only together with MF_BYPOSITION; without it InsertMenu would
  // look for a command with that number.
  return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSub, text);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Menu* owner = nullptr;
    int index = Locate(menu, position, flags, &owner);
    if (index < 0) return FALSE;
    if ((flags & MF_POPUP) && !Find(reinterpret_cast<HMENU>(idOrSub))) return FALSE;
    Item& it = owner->items[index];
    // Both values are saved before the assignment below replaces the whole item.
    HMENU oldSub = it.sub;
    ULONG_PTR keepData = it.data;
    it = MakeItem(flags, idOrSub, text);
    // The application's value outlives a change of text or id. For an owner-drawn item MakeItem
    // has already stored the new one.
    if (!(flags & MF_OWNERDRAW)) it.data = keepData;
    // The replaced sub-menu goes away unless the new item keeps it.
    if (oldSub && oldSub != it.sub) DestroyTree(oldSub);
  }
  RedrawBar(menu);
  return TRUE;
}

namespace {
// RemoveMenu and DeleteMenu differ only in `destroySub`. A removed sub-menu stays alive and is
// then the caller's to reuse or destroy.
BOOL Take(HMENU menu, UINT position, UINT flags, bool destroySub) {
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Menu* owner = nullptr;
    int index = Locate(menu, position, flags, &owner);
    if (index < 0) return FALSE;
    // Read before the erase, which destroys the item.
    HMENU sub = owner->items[index].sub;
    owner->items.erase(owner->items.begin() + index);
    if (destroySub && sub) DestroyTree(sub);
  }
  RedrawBar(menu);
  return TRUE;
}

// Sets the bits of `mask` in an item's state to `value`; returns the previous bits or -1.
DWORD ChangeState(HMENU menu, UINT item, UINT flags, UINT mask, UINT value) {
  DWORD previous;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Menu* owner = nullptr;
    int index = Locate(menu, item, flags, &owner);
    // -1 tells a missing item apart from 0, which means that none of the bits were set.
    if (index < 0) return static_cast<DWORD>(-1);
    Item& it = owner->items[index];
    previous = it.state & mask;
    // Bits outside the mask stay: unchecking a grayed and checked item with mask MF_CHECKED leaves
    // it grayed.
    it.state = (it.state & ~mask) | (value & mask);
  }
  RedrawBar(menu);
  return previous;
}
}  // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, true); }

// `check` carries both the new state and the way to find the item. The mask keeps MF_BYPOSITION
// out of the stored state.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  return ChangeState(menu, item, check, MF_CHECKED, check);
}

// The mask covers both bits, so MF_ENABLED, which is 0, clears either one. The result is the
// previous state and not a success flag; a missing item gives -1, which is nonzero too.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  return static_cast<BOOL>(ChangeState(menu, item, enable, MF_GRAYED | MF_DISABLED, enable));
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite) {
  // ChangeState returns the old bits, so only the comparison with -1 tells whether the item was
  // found.
  BOOL ok = ChangeState(menu, item, hilite, MF_HILITE, hilite) != static_cast<DWORD>(-1);
  if (ok && hwnd) DrawMenuBar(hwnd);
  return ok;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Menu* owner = nullptr;
    // All three items must lie in the same menu, since the loop below goes through one item list
    // by index. By command each could be found in a different sub-menu, so the owners are
    // compared.
    int a = Locate(menu, first, flags, &owner);
    Menu* owner2 = nullptr;
    int b = Locate(menu, last, flags, &owner2);
    Menu* owner3 = nullptr;
    int c = Locate(menu, check, flags, &owner3);
    if (a < 0 || b < 0 || c < 0 || owner != owner2 || owner != owner3) return FALSE;
    // The ends may be given in either order.
    if (a > b) std::swap(a, b);
    for (int i = a; i <= b; ++i) {
      Item& it = owner->items[i];
      if (it.Separator()) continue;
      it.radio = true;
      // Every other item in the range loses its check mark: for 2 to 4 with 3 chosen, only 3 keeps
      // one. If the chosen item lies outside the range, the whole range ends up unchecked.
      it.state = (i == c) ? (it.state | MF_CHECKED) : (it.state & ~MF_CHECKED);
    }
  }
  RedrawBar(menu);
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Menu* m = Find(menu);
  if (!m) return FALSE;
  // All defaults are cleared first, so that a menu has at most one. The old one is therefore gone
  // even if the new item is then not found.
  for (Item& it : m->items) it.state &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1)) return TRUE;
  Menu* owner = nullptr;
  int index = Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner);
  // A command found in a sub-menu is refused, because the default belongs to this menu's own
  // level.
  if (index < 0 || owner != m) return FALSE;
  m->items[index].state |= MF_DEFAULT;
  return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Menu* owner = nullptr;
  int index = Locate(menu, item, flags, &owner);
  if (index < 0) return static_cast<UINT>(-1);
  const Item& it = owner->items[index];
  UINT state = it.type | it.state;
  if (it.Popup()) {
    Menu* sub = Find(it.sub);
    // For a popup the number of its items goes into the bits from 8 up: three items add 0x300 to
    // the flags. A sub-menu that no longer exists counts as empty.
    state |= MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Menu* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// Gives 0 for a separator and -1 for a popup, as neither has a command to send; a bad menu or
// position also gives -1.
UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Menu* m = Find(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const Item& it = m->items[position];
  if (it.Popup()) return static_cast<UINT>(-1);
  return it.Separator() ? 0 : static_cast<UINT>(it.id);
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Menu* owner = nullptr;
  int index = Locate(menu, item, flags, &owner);
  if (index < 0) return 0;
  const CString& text = owner->items[index].text;
  // Without a buffer the length alone is returned, not counting the terminating zero.
  // CMenu::GetMenuString sizes its buffer this way.
  if (!buffer || maxCount <= 0) return text.GetLength();
  return static_cast<int>(orvex::CopyTextToBuffer(text.view(), buffer, static_cast<size_t>(maxCount)));
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Menu* m = Find(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[position].sub;
}

// Only the fields named in fMask are written; the others keep what the caller had in them.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
  if (!info) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Menu* owner = nullptr;
  int index = Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner);
  if (index < 0) return FALSE;
  const Item& it = owner->items[index];
  // The radio mark is a flag of its own in the item, because kTypeBits has no bit for it, and is
  // put back into the type here.
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it.type | (it.radio ? MFT_RADIOCHECK : 0);
  if (info->fMask & MIIM_STATE) info->fState = it.state;
  if (info->fMask & MIIM_ID) info->wID = static_cast<UINT>(it.id);
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = it.data;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData && info->cch > 0) {
      // One place is kept for the terminating zero: "Options" into a cch of 5 copies "Opti" and
      // sets cch to 4.
      UINT n = std::min<UINT>(static_cast<UINT>(it.text.GetLength()), info->cch - 1);
      std::memcpy(info->dwTypeData, it.text.GetString(), n);
      info->dwTypeData[n] = 0;
      info->cch = n;
    } else {
      // With no buffer cch receives the full length. The caller adds 1 for the zero and asks
      // again.
      info->cch = static_cast<UINT>(it.text.GetLength());
    }
  }
  return TRUE;
}

namespace {
// Shared by setting and inserting. Fields that the mask does not name keep their value, which for
// a new item is the default. The caller holds the lock, as Find needs it.
void ApplyInfo(Item& it, LPCMENUITEMINFO info) {
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) {
    it.type = info->fType & kTypeBits;
    it.radio = (info->fType & MFT_RADIOCHECK) != 0;
  }
  if (info->fMask & MIIM_STATE) it.state = info->fState & kStateBits;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  // A handle that names no menu is stored as no sub-menu at all.
  if (info->fMask & MIIM_SUBMENU) it.sub = Find(info->hSubMenu) ? info->hSubMenu : nullptr;
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  // The type was updated above, so this tests the new one: an item that becomes a separator in the
  // same call keeps its old text.
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && !(it.type & MF_SEPARATOR))
    it.text = info->dwTypeData ? info->dwTypeData : "";
}
}  // namespace

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
  if (!info) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Menu* owner = nullptr;
    int index = Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner);
    if (index < 0) return FALSE;
    ApplyInfo(owner->items[index], info);
  }
  RedrawBar(menu);
  return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
  if (!info) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Menu* m = Find(menu);
    if (!m) return FALSE;
    Item it;
    ApplyInfo(it, info);
    Menu* owner = m;
    // By position an index past the end is cut to the end; by command Locate may move `owner` to a
    // sub-menu, and the next line falls back to appending here.
    int index = byPosition ? static_cast<int>(std::min<size_t>(item, m->items.size()))
                           : Locate(menu, item, MF_BYCOMMAND, &owner);
    if (index < 0) owner = m, index = static_cast<int>(m->items.size());
    owner->items.insert(owner->items.begin() + index, it);
  }
  RedrawBar(menu);
  return TRUE;
}

// Resource menus: "popup <text>" opens a level closed by "end"; "item <text> <id> [flags]" and
// "separator" add items. Flags are GRAYED, DISABLED, CHECKED, DEFAULT, RADIO and HELP.
namespace {

// Reads the flags from token `from` on, after the text and any id. RADIO has no bits in the table
// and sets the item's own flag instead. An unknown word gives false with the earlier flags already
// applied, so callers must drop the item.
bool ParseItemFlags(const std::vector<orvex::res::Token>& tokens, size_t from, Item* item) {
  static const struct {
    const char* name;
    UINT state;
    UINT type;
  } kFlags[] = {{"GRAYED", MF_GRAYED, 0},   {"DISABLED", MF_DISABLED, 0}, {"CHECKED", MF_CHECKED, 0},
                {"DEFAULT", MF_DEFAULT, 0}, {"HELP", 0, MF_HELP},         {"MENUBREAK", 0, MF_MENUBREAK},
                {"RADIO", 0, 0}};
  for (size_t i = from; i < tokens.size(); ++i) {
    auto flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                             [&](const auto& f) { return tokens[i].text.CompareNoCase(f.name) == 0; });
    if (flag == std::end(kFlags)) return false;
    item->state |= flag->state;
    item->type |= flag->type;
    if (tokens[i].text.CompareNoCase("RADIO") == 0) item->radio = true;
  }
  return true;
}

HMENU ParseMenu(const CString& source, const CString& origin) {
  orvex::res::Lines lines(source);
  // Holds the levels that are still open, with the root at the bottom; new items go to the menu at
  // the back.
  std::vector<HMENU> stack;
  HMENU root = nullptr;
  std::vector<orvex::res::Token> tokens;
  while (lines.Next(&tokens)) {
    const CString& word = tokens[0].text;
    // Reports the place and destroys the root, which takes every sub-menu already appended with
    // it.
    auto fail = [&](const char* why) {
      std::fprintf(stderr, "%s:%d: %s\n", origin.GetString(), lines.Line(), why);
      if (root) DestroyMenu(root);
      return nullptr;
    };
    if (word.CompareNoCase("menu") == 0) {
      if (root) return fail("a second menu in one file");
      root = CreateMenu();
      stack.push_back(root);
    } else if (stack.empty()) {
      return fail("items before \"menu\"");
    } else if (word.CompareNoCase("popup") == 0) {
      if (tokens.size() < 2) return fail("popup without text");
      HMENU sub = CreatePopupMenu();
      Item flags;
      if (!ParseItemFlags(tokens, 2, &flags)) return fail("unknown popup flag");
      // The popup joins its parent before its own items are read, so an error further down still
      // finds it through the root.
      AppendMenu(stack.back(), MF_POPUP | flags.state | flags.type, reinterpret_cast<UINT_PTR>(sub), tokens[1].text);
      stack.push_back(sub);
    } else if (word.CompareNoCase("end") == 0) {
      // The root is not closed by "end", so there must be a popup above it on the stack.
      if (stack.size() < 2) return fail("\"end\" without popup");
      stack.pop_back();
    } else if (word.CompareNoCase("separator") == 0) {
      AppendMenu(stack.back(), MF_SEPARATOR, 0, nullptr);
    } else if (word.CompareNoCase("item") == 0) {
      long id = 0;
      if (tokens.size() < 3 || !orvex::res::ToNumber(tokens[2].text, &id)) return fail("item needs a text and an id");
      Item flags;
      if (!ParseItemFlags(tokens, 3, &flags)) return fail("unknown item flag");
      AppendMenu(stack.back(), MF_STRING | flags.state | flags.type, static_cast<UINT_PTR>(id), tokens[1].text);
      if (flags.radio) CheckMenuRadioItem(stack.back(), static_cast<UINT>(id), static_cast<UINT>(id),
                                          (flags.state & MF_CHECKED) ? static_cast<UINT>(id) : 0, MF_BYCOMMAND);
    } else {
      return fail("unknown line");
    }
  }
  // More than the root is left when a popup was never closed. A source without any line skips this
  // and returns null with no message.
  if (stack.size() > 1) {
    std::fprintf(stderr, "%s: popup not closed by \"end\"\n", origin.GetString());
    if (root) DestroyMenu(root);
    return nullptr;
  }
  return root;
}

}  // namespace

// The caller owns the returned menu. Both a missing resource and a parse error give null, and the
// reason goes to stderr.
HMENU LoadMenu(HINSTANCE, LPCSTR name) {
  CString path = orvex::res::Find(name, "menu");
  CString text;
  if (path.IsEmpty() || !orvex::res::ReadText(path, &text)) {
    std::fprintf(stderr, "LoadMenu: no menu resource %s\n", orvex::res::NameOf(name).GetString());
    return nullptr;
  }
  return ParseMenu(text, path);
}

// CMenu
namespace {
// Holds the objects that own their menu, by handle, and is used under Lock(). It is never deleted,
// as CMenu destructors may still need it at exit.
std::map<HMENU, CMenu*>& Attached() {
  static auto* map = new std::map<HMENU, CMenu*>;
  return *map;
}
// Wrappers made by FromHandle belong to the thread that asked, so they need no lock.
thread_local std::map<HMENU, std::unique_ptr<CMenu>> t_tempMenus;
}  // namespace

CMenu::~CMenu() {
  // A temporary object merely refers to a menu that belongs to someone else, so it must not
  // destroy it.
  if (m_hMenu && !m_bTemporary) DestroyMenu();
}

// An attached object is preferred, so callers get back the one that was attached. Otherwise a
// temporary one is made and reused until DeleteTempMap, after which the pointer is dead and must
// not have been kept.
CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    auto it = Attached().find(menu);
    if (it != Attached().end()) return it->second;
  }
  auto& slot = t_tempMenus[menu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = menu;
    slot->m_bTemporary = true;
  }
  return slot.get();
}

void CMenu::DeleteTempMap() {
  // The handles are cleared before the objects are deleted, so that the destructors have no menu
  // left to act on.
  for (auto& [h, m] : t_tempMenus) m->m_hMenu = nullptr;
  t_tempMenus.clear();
}

BOOL CMenu::Attach(HMENU menu) {
  // An object holds one menu at a time; it has to be detached before it can take another.
  if (!menu || m_hMenu) return FALSE;
  m_hMenu = menu;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Attached()[menu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  auto it = Attached().find(menu);
  // The entry is removed only if it is this object's, as another CMenu may have attached the same
  // handle since.
  if (it != Attached().end() && it->second == this) Attached().erase(it);
  return menu;
}

BOOL CMenu::DestroyMenu() {
  // Detaching first takes the handle out of the map, so FromHandle cannot return this object for a
  // menu that is gone.
  HMENU menu = Detach();
  return menu ? ::DestroyMenu(menu) : FALSE;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // The first call gets the length and the second copies, with one place more for the zero. A
  // missing item gives 0 and leaves `text` empty.
  int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
  char* buffer = text.GetBuffer(n + 1);
  ::GetMenuString(m_hMenu, item, buffer, n + 1, flags);
  text.ReleaseBuffer(n);
  return n;
}
