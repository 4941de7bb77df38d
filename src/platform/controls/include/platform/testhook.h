// How tests answer the modal things of the controls layer. Every message box, file and colour
// dialog, dialog (CDialog::DoModal) and popup menu takes the next answer of one queue, in the order
// they ask (orvex::test::PushAnswer in platform/messagebox.h):
// - a text answers at once: a button ("IDYES", "cancel"), a file name, a colour "#RRGGBB", a menu
//   item's text (a path "More>Deeper" for sub-menus) or command id;
// - an action runs with the thing's window once its loop is idle, to drive it with real input; each
//   further action runs at the next idle moment;
// - with nothing queued on a headless display the thing ends unanswered (default button, cancel,
//   no command) and says so on stderr, instead of waiting forever.
// Below: what a test needs to aim the mouse at menus.
#pragma once

#include "platform/menu.h"
#include "platform/messagebox.h"

namespace orvex::test {
// The window of the innermost open popup menu (NULL when none is open).
HWND OpenMenuWindow();
// The rectangle of an item of an open popup menu window, or of a window's menu bar, in that
// window's client coordinates (menu bar items lie above the client area).
BOOL GetMenuItemRectInWindow(HWND menuWindow, int position, RECT* rect);
}  // namespace orvex::test
