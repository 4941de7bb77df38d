// What the menu files share: the menu records behind HMENU handles, the look of items, and the
// tracking loop that popup menus and the menu bar both run.
#pragma once

#include <mutex>
#include <vector>

#include "platform/menu.h"

namespace orvex::menu {

struct Item {
  UINT type = MF_STRING;  // MF_SEPARATOR, MF_POPUP, MF_OWNERDRAW, MF_BITMAP, break and justify bits
  UINT state = 0;         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
  UINT_PTR id = 0;
  HMENU sub = nullptr;
  CString text;
  ULONG_PTR data = 0;
  bool radio = false;

  bool Separator() const { return (type & MF_SEPARATOR) != 0; }
  bool Popup() const { return sub != nullptr; }
  bool Enabled() const { return !(state & (MF_GRAYED | MF_DISABLED)); }
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
  HWND barOwner = nullptr;  // the window whose menu bar this is
};

// The records are guarded by one lock that is never held while a message is sent.
std::recursive_mutex& Lock();
Menu* Find(HMENU menu);  // lock held
// A copy of the items, or false for a stale handle.
bool Items(HMENU menu, std::vector<Item>* out);
HMENU Register(bool popup);

// The text of an item split at its tab into label and accelerator.
void SplitLabel(const CString& text, CString* label, CString* accel);
// The mnemonic (the character after a single '&'), lower-cased; 0 when none.
char32_t Mnemonic(const CString& text);
// The label without '&' marks and accelerator, for matching by text.
CString PlainText(const CString& text);
HFONT Font();
int BarHeight();

// Runs a popup or menu bar until a command is chosen or the menu is dismissed; 0 when none.
struct TrackRequest {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  UINT flags = 0;
  POINT pt{};
  RECT exclude{};
  bool bar = false;
  int barItem = -1;        // the bar item to open first (-1: highlight the first item only)
  bool openBarPopup = false;
  bool byMouse = false;
};
UINT_PTR Track(const TrackRequest& request);

// Menu bar geometry of a window, in window coordinates.
RECT BarRect(HWND hwnd);
std::vector<RECT> BarItemRects(HWND hwnd, HMENU menu);
void PaintBar(HWND hwnd, int hot, bool open);

}  // namespace orvex::menu
