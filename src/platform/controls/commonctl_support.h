// What the common controls of this library share: WM_NOTIFY to the window they report to, text
// copied into callers' buffers, theme colours behind CLR_DEFAULT, typing-ahead searches, and the
// in-place label editor of trees and lists.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/commonctrl.h"
#include "stdctl_support.h"

namespace orvex::controls {

// WM_NOTIFY with `hdr` (its header filled in here) to `to`; the answer.
LRESULT SendNotify(HWND from, HWND to, UINT code, NMHDR* hdr);
// A bare NMHDR notification.
LRESULT SendNotify(HWND from, HWND to, UINT code);

// Copies `text` into a caller's buffer of `capacity` bytes, whole characters only and always
// NUL-terminated; the bytes copied. A NULL, callback or zero-sized buffer copies nothing.
int CopyOut(std::string_view text, LPSTR out, int capacity);
inline bool IsCallbackText(LPCSTR text) { return text == LPSTR_TEXTCALLBACK; }
// A text a caller hands in, or "" for NULL and the callback marker.
inline std::string TextIn(LPCSTR text) { return text && !IsCallbackText(text) ? std::string(text) : std::string(); }

// A colour set by a message, or the theme colour `sysIndex` for CLR_DEFAULT/CLR_NONE.
inline COLORREF ColorOr(COLORREF color, int sysIndex) {
  return color == CLR_DEFAULT || color == CLR_NONE ? ::GetSysColor(sysIndex) : color;
}

// The height a status bar takes with `font`, at least `minHeight` inside its borders.
inline int StatusBarHeight(HFONT font, int minHeight) { return std::max(minHeight, LineHeightOf(font) + 3) + 4; }

// Where a WM_VSCROLL or WM_HSCROLL of `bar` moves a scrolled view from `pos`: by `line` or `page`,
// to the thumb's track position, to 0, or to end() (asked only then). False for a code that does
// not move it.
template <class End>
bool ScrollTarget(HWND hwnd, int bar, WPARAM wParam, int pos, int line, int page, End end, int& out) {
  SCROLLINFO si{sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
  ::GetScrollInfo(hwnd, bar, &si);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: out = pos - line; return true;
    case SB_LINEDOWN: out = pos + line; return true;
    case SB_PAGEUP: out = pos - page; return true;
    case SB_PAGEDOWN: out = pos + page; return true;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: out = si.nTrackPos; return true;
    case SB_TOP: out = 0; return true;
    case SB_BOTTOM: out = end(); return true;
    default: return false;
  }
}

// WM_VSCROLL (by rows), WM_HSCROLL (by pixels) and WM_MOUSEWHEEL of a list or a tree shown from
// row `top` and pixel `x`: where they move to, or false when the message moves nothing.
template <class Rows, class Width>
bool RowScrollTarget(HWND hwnd, UINT message, WPARAM wParam, int pageRows, Rows rows, Width width, int& top, int& x) {
  constexpr int kWheelRows = 3;
  constexpr int kLineWidth = 10;  // pixels of a horizontal line scroll
  if (message == WM_MOUSEWHEEL) {
    top -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelRows;
    return true;
  }
  if (message == WM_VSCROLL) return ScrollTarget(hwnd, SB_VERT, wParam, top, 1, std::max(1, pageRows), rows, top);
  RECT client;
  ::GetClientRect(hwnd, &client);
  return ScrollTarget(hwnd, SB_HORZ, wParam, x, kLineWidth, client.right, width, x);
}

// The key notification of a list or a tree (NMLVKEYDOWN, NMTVKEYDOWN) for WM_KEYDOWN.
template <class KeyNotify>
void NotifyKeyDown(HWND hwnd, UINT code, WPARAM wParam, LPARAM lParam) {
  KeyNotify key{};
  key.wVKey = static_cast<WORD>(wParam);
  key.flags = static_cast<UINT>(HIWORD(lParam));
  SendNotify(hwnd, nullptr, code, &key.hdr);
}

// What a list or a tree keeps between a mouse button going down and coming up: where it went
// down and which button, whether a drag may still begin, and whether the click is to start
// label editing once the double-click time has passed without a second click.
struct ButtonTrack {
  POINT downPt{};
  bool armed = false;
  bool rightDown = false;
  bool editOnUp = false;

  // The button went down at `pt`: the window takes the capture.
  void Press(HWND hwnd, POINT pt, bool right);
  // The button came up; true when it was a click of that button (no drag began).
  bool Release(HWND hwnd, bool right);
  // The pointer left the drag rectangle of an armed press: the drag begins, the click is off.
  bool DragBegins(HWND hwnd, POINT pt);
  void CaptureChanged(HWND hwnd, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != hwnd) armed = false;
  }
  void StartEditTimer(HWND hwnd) const;
  void CancelEdit(HWND hwnd);
  // WM_TIMER: true when it is the edit timer and the click is still to start editing.
  bool EditTimerFired(HWND hwnd, WPARAM id);
};

// The text typed so far for an incremental search; a pause of a second starts afresh.
class TypeAhead {
 public:
  const std::string& Add(UINT codePoint);
  void Reset() { m_text.clear(); }
  // Adds `codePoint` and finds the first of `count` rows, from `current` on, whose text starts
  // with what was typed; a fresh search starts after `current`, a longer one at it. -1: none.
  template <class TextOf>
  int Find(UINT codePoint, int current, int count, TextOf textOf) {
    const bool fresh = Add(codePoint).size() == orvex::Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(codePoint))).size();
    const int start = std::max(0, current) + (fresh ? 1 : 0);
    for (int k = 0; k < count; ++k) {
      const int i = (start + k) % count;
      if (StartsWithNoCase(textOf(i), m_text)) return i;
    }
    return -1;
  }

 private:
  std::string m_text;
  DWORD m_last = 0;
};

// The in-place label editor: an EDIT child of `owner` over `rect`, holding `text` all selected,
// with the focus. Enter, Escape and losing the focus send LabelEditDoneMessage() to the owner
// (wParam TRUE when cancelled); the owner ends the edit by destroying the editor.
HWND StartLabelEdit(HWND owner, const RECT& rect, LPCSTR text, HFONT font);
UINT LabelEditDoneMessage();
// The editor's text.
std::string WindowText(HWND hwnd);
// Ends the editor: its text, the editor destroyed, and the focus back on `owner` if it had it.
std::string CloseLabelEdit(HWND owner, HWND edit);

}  // namespace orvex::controls
