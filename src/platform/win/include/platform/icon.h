// Icons: a small picture with a transparency mask, made from a colour and a mask bitmap (or from
// an image list), drawn into any DC. Windows keep a small and a big icon (WM_SETICON): the caption
// we draw shows the small one, and a top-level window with its own display window hands its icon
// to the display. Icons made here end with DestroyIcon; the shared icons of LoadIcon never end.
#pragma once

#include "platform/types.h"

// WM_SETICON / WM_GETICON
#define ICON_SMALL 0
#define ICON_BIG 1
#define ICON_SMALL2 2  // WM_GETICON only: the small icon, else the big one

// DrawIconEx
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // monochrome, white where transparent; NULL: opaque everywhere
  HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

// The icon keeps copies of the bitmaps; the caller still owns them. NULL without a colour bitmap.
HICON CreateIconIndirect(const ICONINFO* info);
// FALSE for a handle that is no icon made here.
BOOL DestroyIcon(HICON icon);
// cx/cy 0: the icon's own size. `step` and `background` are accepted and not used.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
