// UGXPThemes: the grid's visual-style service. This desktop has no visual-style artwork, so
// themes are never active and every drawing call answers false: the cell types then draw their
// own flat look, which is the behaviour with themes switched off.
#pragma once

#include "UGDefs.h"
#include "platform/gdi.h"

class CWnd;

class UGXPThemes {
 public:
  static bool IsThemed() { return false; }
  static int GetState(bool selected, bool current) { return current ? 3 : (selected ? 2 : 1); }
  static bool DrawBackground(HWND window, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
    return false;
  }
  static bool DrawEdge(HWND window, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT sides,
                       RECT* inner) {
    return false;
  }
  static bool WriteText(HWND window, HDC dc, int part, int state, const char* text, int length, DWORD format,
                        const RECT* rect) {
    return false;
  }
  static bool drawEdgeBorder;
};
