// Multiple-document windows at the window-procedure level: the MDICLIENT class that holds a
// frame's child windows (activation, maximize/minimize/restore inside the client, cascade and
// tile, the list of children in the frame's Window menu), the default procedures of the frame and
// of its children (captions and frames drawn by us, since the window manager frames only
// top-level windows; moving and sizing by mouse) and the MDI keys (Ctrl+Tab, Ctrl+F6, Ctrl+F4).
#pragma once

#include "platform/win.h"

#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_MDIREFRESHMENU 0x0234

// Sent by the client to its parent (the frame) after its children changed: one was created,
// destroyed, shown, hidden, renamed, activated, maximized or restored. wParam is the child.
#define WM_MDICHILDCHANGE 0x037E

#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001

#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050

#define MDICLIENT_CLASS "MDICLIENT"

struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;  // the popup that lists the children; may be NULL
  UINT idFirstChild;  // command id of the first child in that list
};
using LPCLIENTCREATESTRUCT = CLIENTCREATESTRUCT*;

struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;  // reaches the child as CREATESTRUCT::lpCreateParams
};
using LPMDICREATESTRUCT = MDICREATESTRUCT*;

// Registers MDICLIENT (done by the first call of any function below; callers creating the class
// by name call it first).
void RegisterMDIClientClass();
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child, Ctrl+Tab and Ctrl+F6 go to the next one (with Shift the
// previous one). TRUE when the message was such a key.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);

namespace orvex::mdi {
// The window rectangle a child has when restored (its current one when it is not maximized or
// minimized), in client coordinates.
BOOL GetNormalRect(HWND child, RECT* rect);
// Height of the caption we draw on children.
int CaptionHeight();
// The children of a client in the order they were created, visible or not.
int GetChildren(HWND client, HWND* out, int max);
}  // namespace orvex::mdi
