// The data manager's lists as the browser, forms, controls and dialogs use them: the menu (items
// found by TR code, form file or command id; the user's rights; menus and trees built from it),
// the user menu (favourites), the tool-bar list, the form links and the hot keys. The data
// manager (CHarnishImpl) owns every object here; callers only borrow them. Operations of the
// menu and its items that not every caller needs answer "nothing" by default, so that a
// stand-in implements only what it serves.
#pragma once

#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CTreeCtrl;
class IMenuItemData;
class IUserMenuItem;

using CMenuItemList = CArray<IMenuItemData*, IMenuItemData*>;
using CUserMenuItemList = CArray<IUserMenuItem*, IUserMenuItem*>;

// Images of the tree items that the lists insert (image list 0 of the theme resources).
enum { MENU_IMAGE_FOLDER = 0, MENU_IMAGE_SCREEN = 2 };

class IMenuItemData {
 public:
  // What choosing the item does (the browser's menu commands).
  enum Kind { KIND_FOLDER = 0, KIND_FORM = 1, KIND_VIEWCOMMAND = 5, KIND_PROGRAM = 6, KIND_FORMDIALOG = 8 };

  // Empty for a folder.
  virtual CString GetTrCode() = 0;
  virtual CString GetTitle() = 0;
  // The text shown for the item in menus and trees.
  virtual CString GetName() = 0;
  // Relative to the form folder. A program item keeps its program here (relative to the bin
  // folder), a view-command item its command number.
  virtual CString GetFormFile() = 0;

  // Frame titles, tab texts and the TR-code history: "[TR code] title" unless the menu says
  // otherwise, so that characters 2 to 5 are the code.
  virtual CString GetCaption() { return GetName(); }
  virtual int GetKind() { return KIND_FORM; }
  // Non-zero when several copies of the screen may be open at once.
  virtual int IsMultiCopy() { return 1; }
  // 0 for none; the browser shows the items of one group as tabs of one frame.
  virtual int GetScreenGroup() { return 0; }
  // 1000 to 2000; 0 for a folder.
  virtual UINT GetCommandId() { return 0; }
  // In menu order; empty for a screen.
  virtual const CMenuItemList& GetChildren() {
    static const CMenuItemList none;
    return none;
  }
  virtual IMenuItemData* GetParent() { return nullptr; }
  // Scripts switch items off and on at run time (not stored).
  virtual void SetEnable(int enable) {}
  virtual int IsEnabled() { return 1; }
  // Zero: the item stays out of the menu bar (still found and opened by its TR code).
  virtual int IsDisplayed() { return 1; }
  // The text a search looks in: the TR code and the name.
  virtual CString GetSearchText() { return GetTrCode() + " " + GetName(); }
  // The rights of a role (the "Login" "ROLE" value of a user) on the item, one bit per right:
  // right n (1-based) is bit 0x80 >> (n - 1).
  virtual BYTE GetRights(long role) { return 0; }
  // Whether the item limits its rights to roles at all; an item that does not grants every right.
  virtual int HasRoleRights() { return 0; }

  // Editing the menu (the menu rights dialog); IMenuManager::Save stores the result.
  virtual void SetTrCode(const char* trCode) {}
  virtual void SetTitle(const char* title) {}
  virtual void SetFormFile(const char* file) {}
  virtual void SetMultiCopy(int multi) {}
  virtual void SetDisplayed(int displayed) {}
  virtual void SetScreenGroup(int group) {}
  virtual void SetKind(int kind) {}
  virtual void SetRights(long role, BYTE rights) {}

 protected:
  ~IMenuItemData() = default;
};

class IMenuManager {
 public:
  // Null when no item has the code. Flag 0 finds any item; flag 1 only one the current user
  // may open now (CheckItem with right 1).
  virtual IMenuItemData* FindItem(const char* trCode, int flag) = 0;
  // The item whose form file is the path, given relative to the form folder or inside it;
  // null when none.
  virtual IMenuItemData* FindItemByFile(const char* path) = 0;
  // Non-zero when the current user holds right number `right` (1-based) on the screen code.
  virtual int HasRight(int right, const char* trCode) = 0;

  // Replaces the menu with the file's (MainMenu.xml); entries that cannot be used are logged
  // and left out. Non-zero when the file was read.
  virtual int Load(const char* path) { return 0; }
  // Writes the menu to the path, or to a name inside the data folder ("\\MainMenu.xml").
  virtual int Save(const char* path) { return 0; }
  virtual IMenuItemData* FindItemById(UINT commandId) { return nullptr; }
  // The access check: non-zero when the item is enabled and the user holds the right on it.
  virtual int CheckItem(IMenuItemData* item, int right) { return 0; }
  // The top-level items in menu order.
  virtual const CMenuItemList& GetItems() {
    static const CMenuItemList none;
    return none;
  }
  // The items of a screen group, in menu order; the count.
  virtual int GetGroupItems(int group, CMenuItemList& items) { return 0; }
  // Appends one popup per top-level folder (and a command per top-level screen) to the menu,
  // commands numbered as the items; the number of entries added.
  virtual int AddToMenu(HMENU menu) { return 0; }
  // Greys or enables the commands of the menus built by AddToMenu by each item's access check.
  virtual void Refresh() {}
  // Appends the folders and screens to the tree's top level: item data the IMenuItemData*,
  // image MENU_IMAGE_FOLDER or MENU_IMAGE_SCREEN. Flag 1 takes every item, flag 0 only those
  // shown in the menu bar. The number of tree items inserted.
  virtual int FillTree(CTreeCtrl* tree, int flag) { return 0; }
  // The names of the rights in right order ("AccessRight" "Type").
  virtual int GetRightNames(CStringArray& names) { return 0; }
  // Starts the program of a program item: only a program inside the bin folder, never through
  // a shell. Zero when it cannot run ("The specified file can not run.").
  virtual int RunProgram(IMenuItemData* item) { return 0; }
  // Non-zero when the signed-in user's role may change the menu and its rights (the menu rights
  // dialog); no role may by default.
  virtual int MayEditRights() { return 0; }

 protected:
  ~IMenuManager() = default;
};

// An entry of the user menu: a screen (standing for a menu item) or a group of entries.
class IUserMenuItem {
 public:
  virtual CString GetTrCode() = 0;
  virtual CString GetTitle() = 0;
  // The menu item's name for a screen, the title for a group.
  virtual CString GetName() = 0;
  virtual void SetTrCode(const char* trCode) = 0;
  virtual void SetTitle(const char* title) = 0;
  virtual void SetParent(IUserMenuItem* parent) = 0;
  virtual IUserMenuItem* GetParent() = 0;
  // The ordered children; callers insert and remove entries in place.
  virtual CUserMenuItemList& GetChildren() = 0;
  // Non-zero when the title may not be changed (the root and the screens).
  virtual int IsFixed() = 0;
  // The menu item the entry stands for; null for a group.
  virtual void SetMenuItem(IMenuItemData* item) = 0;
  virtual IMenuItemData* GetMenuItem() = 0;

 protected:
  ~IUserMenuItem() = default;
};

// The user's favourites (UserMenu.xml in the user-data folder).
class IUserMenu {
 public:
  // Inserts the root (item data the root entry) with the entries below it; the number of
  // tree items inserted.
  virtual int FillTree(CTreeCtrl* tree) = 0;
  virtual void SetModified(int modified) = 0;
  virtual int IsModified() = 0;
  // Takes a change made elsewhere (the options dialog): writes it when not yet written and
  // clears the modified mark. Non-zero when there was a change.
  virtual int Commit() = 0;
  // A new entry owned by the user menu and attached nowhere.
  virtual IUserMenuItem* NewItem() = 0;
  // Frees the entry with everything below it; it is also taken out of its parent.
  virtual void DeleteItem(IUserMenuItem* item) = 0;
  // Writes the file it was loaded from; non-zero on success.
  virtual int Save() = 0;
  // Entries are tied to the menu's items by their TR codes.
  virtual void SetMenuManager(IMenuManager* menu) = 0;
  virtual int Load(const char* path) = 0;
  virtual IUserMenuItem* GetRoot() = 0;

 protected:
  ~IUserMenu() = default;
};

// A button of the tool bar.
class IToolItem {
 public:
  enum Kind { KIND_MENUITEM = 0, KIND_PROGRAM = 2 };
  enum Style { STYLE_CAPTION = 1, STYLE_ICON_CAPTION = 2 };

  // 3000 to 4000.
  virtual UINT GetId() = 0;
  virtual CString GetCaption() = 0;
  // Relative to the image folder.
  virtual CString GetIconFile() = 0;
  virtual int GetStyle() = 0;
  virtual int GetKind() = 0;
  // The TR code of the menu item a kind-0 button opens.
  virtual CString GetTrCode() = 0;
  // The program a kind-2 button runs, relative to the bin folder.
  virtual CString GetProgram() = 0;

 protected:
  ~IToolItem() = default;
};

// The tool-bar list (ToolBar.xml in the data folder): buttons in groups.
class IToolBar {
 public:
  virtual int Load(const char* path) = 0;
  virtual int GetGroupCount() = 0;
  virtual CString GetGroupName(int group) = 0;
  virtual int GetItemCount(int group) = 0;
  virtual IToolItem* GetItem(int group, int index) = 0;
  virtual IToolItem* FindItem(UINT id) = 0;
  // As IMenuManager::RunProgram, for a kind-2 button.
  virtual int RunProgram(IToolItem* item) = 0;

 protected:
  ~IToolBar() = default;
};

// The screens a user linked to a screen (UserFormLink.xml in the user-data folder).
class IFormLinks {
 public:
  virtual int Load(const char* path) = 0;
  // The TR codes linked to the code, in order; null when there are none.
  virtual const CStringArray* GetLinks(const char* trCode) = 0;
  // Replaces the codes linked to the code (an empty list removes them) and writes the file;
  // non-zero when it was written.
  virtual int SetLinks(const char* trCode, const CStringArray& codes) = 0;
  virtual int Save() = 0;

 protected:
  ~IFormLinks() = default;
};

// Keys that open screens: "A" to "Z" (with Ctrl) and "F2" to "F10". The defaults come from
// the data folder's UserHotKey.xml, the user's own from the user-data folder's (loaded last,
// saved there).
class IHotKeys {
 public:
  virtual void SetMenuManager(IMenuManager* menu) = 0;
  // Each file loaded overrides the keys it names.
  virtual int Load(const char* path) = 0;
  // A root item, then one item per key labelled "Ctrl + A : name" or "F2 : name", item data
  // the key's virtual-key code ('A'..'Z', 0x71..0x79).
  virtual int FillTree(CTreeCtrl* tree) = 0;
  virtual void SetModified(int modified) = 0;
  virtual int IsModified() = 0;
  // As IUserMenu::Commit.
  virtual int Commit() = 0;
  // Null clears the key; zero for a key text that is not a hot key.
  virtual int SetHotKey(const char* key, IMenuItemData* item) = 0;
  // The menu item of the key; null when none is set or the menu no longer has it.
  virtual IMenuItemData* FindHotKey(const char* key) = 0;
  // Writes the keys to the last file loaded; non-zero on success.
  virtual int Save() = 0;

 protected:
  ~IHotKeys() = default;
};
