// The notification-area icon (the X desktop's system tray): an icon with a tip, whose mouse input
// is posted to its owner window as the callback message (wParam the icon's id, lParam the mouse
// message: WM_LBUTTONDBLCLK for a double click). An icon added while no tray runs docks as soon
// as one starts, and again in the next one when its tray quits.
#pragma once

#include "platform/types.h"

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

struct NOTIFYICONDATA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  char szTip[128 * 4];  // UTF-8: 127 characters of up to four bytes and the ending zero
};

// FALSE for an icon added twice, or changed or deleted without being added.
BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data);
