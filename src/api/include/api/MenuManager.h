// The menu manager of the application's data manager, as forms, controls and the application
// use it: menu items found by screen code (TR code) or form file, and the user's rights on a
// screen. The data manager owns the manager and its items; callers only borrow them.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class IMenuItemData {
 public:
  // Empty for a folder.
  virtual CString GetTrCode() = 0;
  virtual CString GetTitle() = 0;
  // The text shown for the item.
  virtual CString GetName() = 0;
  // Relative to the form folder.
  virtual CString GetFormFile() = 0;

 protected:
  ~IMenuItemData() = default;
};

class IMenuManager {
 public:
  // Null when no item has the code. The flag asks for the lookup variant the form's linked
  // screens use (1); 0 is the plain lookup.
  virtual IMenuItemData* FindItem(const char* trCode, int flag) = 0;
  // The item whose form file is the path exactly as given; null when none.
  virtual IMenuItemData* FindItemByFile(const char* path) = 0;
  // Non-zero when the current user holds right number `right` (1-based) on the screen code.
  virtual int HasRight(int right, const char* trCode) = 0;

 protected:
  ~IMenuManager() = default;
};
