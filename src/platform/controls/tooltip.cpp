// The tooltip window: its tools, the relayed mouse that arms the show delay, the popup that shows
// the text and hides again after a while or on a click, and CToolTipCtrl.
#include "platform/tooltip.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

// Shows small help popups for tools, which are whole windows or rectangles inside windows. Mouse
// messages arrive as TTM_RELAYEVENT, from callers or from the procedure put on tool windows; Relay
// arms the tool under the pointer, the show timer calls Show, and a timer, a click or leaving the
// tool calls Hide. One popup's state is a Tip, held in the window's extra bytes from WM_NCCREATE
// to WM_NCDESTROY. Owners get WM_NOTIFY synchronously, so they can change the tools while these
// functions run. CToolTipCtrl packs its arguments into structures and sends the matching messages.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// The pointer may leave a tool without a message the tooltip sees (into a window that is not a
// tool): while a tip is pending or shown, its place is looked at on this timer.
constexpr UINT_PTR kLeaveTimer = 3;
constexpr UINT kLeaveCheckMs = 100;
constexpr int kCursorHeight = 20;

// The caller's TOOLINFO with its own copy of the text: info.lpszText is kept null, because the
// caller's buffer may be gone by the time the tip shows. With callback set, text is empty and the
// owner is asked at each showing.
struct Tool {
  TOOLINFO info{};
  CString text;
  bool callback = false;
};

// The state of one tooltip window. armed and shown are indexes into tools, or -1, so code that
// removes a tool must also correct them, as DelTool does.
struct Tip {
  std::vector<Tool> tools;
  bool active = true;
  int initial = 0;  // 0: from the double-click time
  int autopop = 0;
  int reshow = 0;
  int maxWidth = -1;
  COLORREF back = GetSysColor(COLOR_INFOBK);
  COLORREF fore = GetSysColor(COLOR_INFOTEXT);
  RECT margin{2, 2, 2, 2};
  HFONT font = nullptr;
  int armed = -1;   // the tool under the mouse, waiting for the delay
  int shown = -1;   // the tool whose text is on screen
  CString text;     // the text on screen
  POINT cursor{};
  HWND over = nullptr;  // the window the last relayed move was over; null once the pointer left
  bool quick = false;   // a tip was on screen as the pointer left its tool: the next one waits less
};

// The delays in effect. Unset ones follow the initial delay: with a double-click time of 500 ms a
// tip waits 500 ms, stays 5000 ms, and the next one waits 100 ms. The floor of 1 in Reshow keeps
// an initial delay under 5 ms from giving 0.
int Initial(const Tip& t) { return t.initial > 0 ? t.initial : static_cast<int>(GetDoubleClickTime()); }
int AutoPop(const Tip& t) { return t.autopop > 0 ? t.autopop : 10 * Initial(t); }
int Reshow(const Tip& t) { return t.reshow > 0 ? t.reshow : std::max(1, Initial(t) / 5); }

Tip* TipOf(HWND hwnd) { return reinterpret_cast<Tip*>(GetWindowLongPtr(hwnd, 0)); }

int FindTool(const Tip& t, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < t.tools.size(); ++i)
    if (t.tools[i].info.hwnd == hwnd && t.tools[i].info.uId == id) return static_cast<int>(i);
  return -1;
}

// Callers' text buffers carry no size; Windows fills at most 80 characters, and so do we.
constexpr size_t kTextBuffer = 80;

void CopyText(LPSTR out, size_t capacity, const CString& text) {
  if (!out || out == LPSTR_TEXTCALLBACK) return;
  orvex::CopyTextToBuffer(text.view(), out, capacity);
}

void CopyOut(const Tool& tool, TOOLINFO* out) {
  // The assignment below overwrites the whole structure, so the caller's size and buffer pointer
  // are saved first and put back. A null buffer just means that no text is wanted.
  LPSTR keepText = out->lpszText;
  UINT size = out->cbSize;
  *out = tool.info;
  out->cbSize = size;
  out->lpszText = keepText;
  if (!tool.callback) CopyText(keepText, kTextBuffer, tool.text);
}

// The callback marker and resource ids are not readable strings, so both are ruled out before the
// text is copied. A resource id leaves the text empty, and Show then displays nothing.
void StoreText(Tool& tool, LPSTR text) {
  tool.callback = text == LPSTR_TEXTCALLBACK;
  tool.text = (tool.callback || !text || IS_INTRESOURCE(text)) ? CString() : CString(text);
}

// The tool that covers a point given in screen coordinates, or -1.
int ToolAt(const Tip& t, HWND over, POINT screen) {
  // The first match wins, so of overlapping tools the one added earlier gets the tip.
  for (size_t i = 0; i < t.tools.size(); ++i) {
    const TOOLINFO& ti = t.tools[i].info;
    if (ti.uFlags & TTF_IDISHWND) {
      HWND tool = reinterpret_cast<HWND>(ti.uId);
      if (over == tool || IsChild(tool, over)) return static_cast<int>(i);
      continue;
    }
    POINT pt = screen;
    ScreenToClient(ti.hwnd, &pt);
    // Rectangles are in client coordinates of ti.hwnd. PtInRect leaves out the right and bottom
    // edges, so an empty rectangle is never hit.
    if ((over == ti.hwnd || IsChild(ti.hwnd, over)) && PtInRect(&ti.rect, pt)) return static_cast<int>(i);
  }
  return -1;
}

// Stops all timers even when nothing is on screen, which also cancels a pending tip's delay. It
// leaves armed as it is; callers that cancel the pending tool set it to -1 themselves.
void Hide(HWND hwnd, Tip& t) {
  KillTimer(hwnd, kShowTimer);
  KillTimer(hwnd, kPopTimer);
  KillTimer(hwnd, kLeaveTimer);
  if (t.shown < 0) return;
  // Copied, and shown cleared, before anything is sent: the owner may add or delete tools while it
  // handles TTN_POP, and a nested Hide must find nothing left to do.
  Tool tool = t.tools[t.shown];
  t.shown = -1;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  NMHDR hdr{hwnd, tool.info.uId, TTN_POP};
  SendMessage(tool.info.hwnd, WM_NOTIFY, tool.info.uId, reinterpret_cast<LPARAM>(&hdr));
}

// The text of a tool: stored, or asked of its window with TTN_GETDISPINFO.
CString TextOf(HWND hwnd, Tip& t, int index) {
  Tool& tool = t.tools[index];
  if (!tool.callback) return tool.text;
  NMTTDISPINFO info{};
  info.hdr = NMHDR{hwnd, tool.info.uId, TTN_GETDISPINFO};
  info.lpszText = info.szText;
  info.uFlags = tool.info.uFlags;
  info.lParam = tool.info.lParam;
  SendMessage(tool.info.hwnd, WM_NOTIFY, tool.info.uId, reinterpret_cast<LPARAM>(&info));
  CString text = (info.lpszText && !IS_INTRESOURCE(info.lpszText) && info.lpszText != LPSTR_TEXTCALLBACK)
                     ? CString(info.lpszText)
                     : CString();
  // With TTF_DI_SETITEM the owner is not asked again. The index is checked anew and the tool
  // looked up again, because the owner may have changed the list during the message and left the
  // reference above dangling.
  if ((info.uFlags & TTF_DI_SETITEM) && index < static_cast<int>(t.tools.size())) {
    t.tools[index].text = text;
    t.tools[index].callback = false;
  }
  return text;
}

UINT TextFormat(HWND hwnd, const Tip& t) {
  UINT format = DT_LEFT | DT_TOP | DT_EXPANDTABS;
  if (GetWindowLongPtr(hwnd, GWL_STYLE) & TTS_NOPREFIX) format |= DT_NOPREFIX;
  if (t.maxWidth >= 0) format |= DT_WORDBREAK;
  return format;
}

SIZE Measure(HWND hwnd, const Tip& t, const CString& text) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, t.font ? t.font : GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, t.maxWidth >= 0 ? t.maxWidth : 10000, 0};
  DrawText(dc, text, -1, &r, TextFormat(hwnd, t) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // The extra 4 and 2 pixels make room for the insets Paint uses. A text of 50 by 13 with the
  // default margins gives 50+2+2+4 = 58 by 13+2+2+2 = 19, and Paint's rectangle is again 50 wide.
  return SIZE{r.right - r.left + t.margin.left + t.margin.right + 4,
              r.bottom - r.top + t.margin.top + t.margin.bottom + 2};
}

void Show(HWND hwnd, Tip& t, int index) {
  // armed can be -1 by the time the show timer fires, and the list may have shrunk while
  // TTM_UPDATE sent TTN_POP, so the range is checked here.
  if (index < 0 || index >= static_cast<int>(t.tools.size())) return;
  CString text = TextOf(hwnd, t, index);
  if (text.IsEmpty()) return;  // a tool without text shows nothing
  // shown is set before TTN_SHOW goes out, so an owner that asks for the current tool or the
  // window text in its handler gets this tip.
  t.shown = index;
  t.text = text;
  const TOOLINFO ti = t.tools[index].info;
  NMHDR hdr{hwnd, ti.uId, TTN_SHOW};
  if (SendMessage(ti.hwnd, WM_NOTIFY, ti.uId, reinterpret_cast<LPARAM>(&hdr))) return;  // the owner placed it
  SIZE size = Measure(hwnd, t, text);
  POINT pt{t.cursor.x, t.cursor.y + kCursorHeight};
  if (ti.uFlags & TTF_CENTERTIP) {
    RECT r = ti.rect;
    if (ti.uFlags & TTF_IDISHWND) GetClientRect(reinterpret_cast<HWND>(ti.uId), &r);
    HWND owner = (ti.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti.uId) : ti.hwnd;
    // Two points map the rectangle's corners to screen coordinates. A tool from x 100 to 200 with
    // a tip 58 wide puts the tip at (300 - 58) / 2 = 121, 2 pixels below the tool.
    MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&r), 2);
    pt = POINT{(r.left + r.right - size.cx) / 2, r.bottom + 2};
  }
  MONITORINFO mi{sizeof(mi), {}, {}, 0};
  GetMonitorInfo(MonitorFromPoint(t.cursor, MONITOR_DEFAULTTONEAREST), &mi);
  if (pt.x + size.cx > mi.rcWork.right) pt.x = mi.rcWork.right - size.cx;
  // A tip that would cross the bottom goes above the pointer: with the pointer at 1030, a height
  // of 19 and a work area ending at 1040, 1050 + 19 is too low and the top becomes 1030 - 19 - 2 =
  // 1009.
  if (pt.y + size.cy > mi.rcWork.bottom) pt.y = t.cursor.y - size.cy - 2;
  pt.x = std::max<int>(pt.x, mi.rcWork.left);
  pt.y = std::max<int>(pt.y, mi.rcWork.top);
  SetWindowPos(hwnd, HWND_TOPMOST, pt.x, pt.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  SetTimer(hwnd, kPopTimer, static_cast<UINT>(AutoPop(t)), nullptr);
  SetTimer(hwnd, kLeaveTimer, kLeaveCheckMs, nullptr);
}

// Tips show only while the tool's window is active, unless TTS_ALWAYSTIP.
bool MayShow(HWND hwnd, const Tip& t, HWND over) {
  if (!t.active) return false;
  if (GetWindowLongPtr(hwnd, GWL_STYLE) & TTS_ALWAYSTIP) return true;
  // GetActiveWindow sees only windows of the calling thread, so it is null while another program
  // is in front, and no tip shows then.
  HWND active = GetActiveWindow();
  return active && active == GetAncestor(over, GA_ROOT);
}

// Waits the delay for a tool's tip: the shorter one when a tip was on screen just before.
void Arm(HWND hwnd, Tip& t, int index) {
  t.armed = index;
  SetTimer(hwnd, kShowTimer, static_cast<UINT>(t.quick ? Reshow(t) : Initial(t)), nullptr);
  SetTimer(hwnd, kLeaveTimer, kLeaveCheckMs, nullptr);
  t.quick = false;
}

// An owner that moves a tool's rectangle as it follows the pointer (a chart over the bar under
// it) does so while it handles the very move the tool was relayed before: the pointer, resting
// now, would never be relayed inside the new rectangle. So a tool that comes under the pointer
// where it rests waits its delay as if the pointer had moved into it.
void ArmUnderPointer(HWND hwnd, Tip& t, int index) {
  // over is null after CheckLeft found the pointer gone, and then the stored cursor is out of
  // date. Tools already armed or shown are left alone, so repeated rectangle changes do not
  // restart the delay.
  if (!t.active || !t.over || index == t.shown || index == t.armed || !IsWindow(t.over)) return;
  if (!MayShow(hwnd, t, t.over) || ToolAt(t, t.over, t.cursor) != index) return;
  if (t.shown >= 0) {
    Hide(hwnd, t);
    t.quick = true;
  }
  Arm(hwnd, t, index);
}

void Relay(HWND hwnd, Tip& t, const MSG& msg) {
  switch (msg.message) {
    case WM_MOUSEMOVE: break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN:
      Hide(hwnd, t);
      t.armed = -1;
      t.quick = false;
      return;
    default: return;
  }
  POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  ClientToScreen(msg.hwnd, &screen);
  t.over = msg.hwnd;
  // Windows can send WM_MOUSEMOVE although the pointer has not moved; such a message must not
  // disturb a tip that is pending or shown.
  if (screen.x == t.cursor.x && screen.y == t.cursor.y && (t.armed >= 0 || t.shown >= 0)) return;
  t.cursor = screen;
  int index = MayShow(hwnd, t, msg.hwnd) ? ToolAt(t, msg.hwnd, screen) : -1;
  if (index >= 0 && (index == t.shown || index == t.armed)) return;
  // A tip the pointer just left is followed by the next one without the whole delay, be it
  // armed here or by its owner as it handles this move.
  t.quick = t.shown >= 0;
  // quick has to be read from shown before this call, which clears shown.
  Hide(hwnd, t);
  t.armed = -1;
  if (index >= 0) Arm(hwnd, t, index);
}

void CheckLeft(HWND hwnd, Tip& t) {
  int current = t.shown >= 0 ? t.shown : t.armed;
  if (current < 0) {
    KillTimer(hwnd, kLeaveTimer);
    return;
  }
  POINT pt;
  if (!GetCursorPos(&pt)) return;
  HWND over = WindowFromPoint(pt);
  if (over && ToolAt(t, over, pt) == current) return;
  Hide(hwnd, t);
  t.armed = -1;
  t.quick = false;
  t.over = nullptr;
}

void Paint(HWND hwnd, Tip& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH back = CreateSolidBrush(t.back);
  FillRect(dc, &r, back);
  DeleteObject(back);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ old = SelectObject(dc, t.font ? t.font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, t.fore);
  RECT text{r.left + t.margin.left + 2, r.top + t.margin.top + 1, r.right - t.margin.right - 2,
            r.bottom - t.margin.bottom};
  DrawText(dc, t.text, -1, &text, TextFormat(hwnd, t));
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// Tools with TTF_SUBCLASS: their windows' mouse messages reach the tooltips that hold them.
struct Subclass {
  WNDPROC next = nullptr;
  std::vector<HWND> tips;
};
std::map<HWND, Subclass>& Subclasses() {
  static auto* map = new std::map<HWND, Subclass>;
  return *map;
}

LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = Subclasses().find(hwnd);
  if (it == Subclasses().end()) return DefWindowProc(hwnd, msg, wp, lp);
  // Copied out, because at WM_NCDESTROY the entry is erased before the call that needs it.
  WNDPROC next = it->second.next;
  if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_NCMOUSEMOVE) {
    MSG relay{hwnd, msg, wp, lp, GetMessageTime(), {}};
    // Iterates over a copy: a relayed message can hide a tip, notify its owner and so change the
    // list. The relay comes before the window's own handling, the order that ArmUnderPointer makes
    // up for.
    for (HWND tip : std::vector<HWND>(it->second.tips))
      if (IsWindow(tip)) SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
  }
  if (msg == WM_NCDESTROY) Subclasses().erase(it);
  return CallWindowProc(next, hwnd, msg, wp, lp);
}

void Subscribe(HWND tool, HWND tip) {
  if (!IsWindow(tool)) return;
  auto it = Subclasses().find(tool);
  // The procedure is replaced once per window; further tooltips only join the list. Installing it
  // twice would store SubclassProc as its own next and recurse without end.
  if (it == Subclasses().end()) {
    Subclass& s = Subclasses()[tool];
    s.next = reinterpret_cast<WNDPROC>(SetWindowLongPtr(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    it = Subclasses().find(tool);
  }
  auto& tips = it->second.tips;
  if (std::find(tips.begin(), tips.end(), tip) == tips.end()) tips.push_back(tip);
}

// SubclassProc stays installed even when the list is empty, since putting next back could cut out
// a procedure installed later by other code. It then just passes messages on until the window is
// destroyed.
void Unsubscribe(HWND tool, HWND tip) {
  auto it = Subclasses().find(tool);
  if (it == Subclasses().end()) return;
  auto& tips = it->second.tips;
  tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
}

HWND SubclassTarget(const TOOLINFO& ti) { return (ti.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti.uId) : ti.hwnd; }

LRESULT AddTool(HWND hwnd, Tip& t, const TOOLINFO* ti) {
  if (!ti || !IsWindow(ti->hwnd)) return FALSE;
  // A tool with the same window and id is replaced in place, so armed and shown keep pointing at
  // it.
  int existing = FindTool(t, ti->hwnd, ti->uId);
  Tool tool;
  tool.info = *ti;
  tool.info.lpszText = nullptr;
  StoreText(tool, ti->lpszText);
  if (existing >= 0) t.tools[existing] = tool;
  else t.tools.push_back(tool);
  if (ti->uFlags & TTF_SUBCLASS) Subscribe(SubclassTarget(*ti), hwnd);
  return TRUE;
}

LRESULT DelTool(HWND hwnd, Tip& t, const TOOLINFO* ti) {
  if (!ti) return 0;
  int index = FindTool(t, ti->hwnd, ti->uId);
  if (index < 0) return 0;
  if (index == t.shown) Hide(hwnd, t);
  if (t.tools[index].info.uFlags & TTF_SUBCLASS) Unsubscribe(SubclassTarget(t.tools[index].info), hwnd);
  t.tools.erase(t.tools.begin() + index);
  // Indexes after the removed tool move down by one.
  auto fix = [&](int& i) { i = i == index ? -1 : (i > index ? i - 1 : i); };
  // Removing tool 1 turns an index of 2 into 1, leaves 0 alone and turns 1 into -1. If the armed
  // tool goes, its timer still fires, but Show ignores -1.
  fix(t.armed);
  fix(t.shown);
  return 0;
}

LRESULT SetDelay(Tip& t, WPARAM which, LPARAM lp) {
  // The low word is signed: values over 32767 come out negative and count as 0, which brings back
  // the derived delay. 40000 becomes -25536.
  int ms = static_cast<short>(LOWORD(lp));
  switch (which) {
    case TTDT_AUTOMATIC: t.initial = ms < 0 ? 0 : ms; t.autopop = 0; t.reshow = 0; break;
    case TTDT_INITIAL: t.initial = std::max(0, ms); break;
    case TTDT_AUTOPOP: t.autopop = std::max(0, ms); break;
    case TTDT_RESHOW: t.reshow = std::max(0, ms); break;
  }
  return 0;
}

LRESULT ToolMessage(HWND hwnd, Tip& t, UINT msg, WPARAM wp, LPARAM lp) {
  auto* ti = reinterpret_cast<TOOLINFO*>(lp);
  switch (msg) {
    case TTM_ACTIVATE:
      t.active = wp != 0;
      if (!t.active) {
        Hide(hwnd, t);
        t.armed = -1;
      }
      return 0;
    case TTM_ADDTOOL: return AddTool(hwnd, t, ti);
    case TTM_DELTOOL: return DelTool(hwnd, t, ti);
    case TTM_NEWTOOLRECT:
      if (ti) {
        int i = FindTool(t, ti->hwnd, ti->uId);
        if (i >= 0) {
          t.tools[i].info.rect = ti->rect;
          ArmUnderPointer(hwnd, t, i);
        }
      }
      return 0;
    case TTM_UPDATETIPTEXT:
    case TTM_SETTOOLINFO: {
      if (!ti) return 0;
      int i = FindTool(t, ti->hwnd, ti->uId);
      if (i < 0) return 0;
      if (msg == TTM_SETTOOLINFO) {
        t.tools[i].info = *ti;
        t.tools[i].info.lpszText = nullptr;
      }
      StoreText(t.tools[i], ti->lpszText);
      if (i == t.shown) {  // the text on screen follows
        t.text = TextOf(hwnd, t, i);
        SIZE size = Measure(hwnd, t, t.text);
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_GETTOOLINFO: {
      if (!ti) return FALSE;
      int i = FindTool(t, ti->hwnd, ti->uId);
      if (i < 0) return FALSE;
      CopyOut(t.tools[i], ti);
      return TRUE;
    }
    case TTM_GETTEXT: {
      if (!ti || !ti->lpszText) return 0;
      int i = FindTool(t, ti->hwnd, ti->uId);
      size_t capacity = wp ? static_cast<size_t>(wp) : kTextBuffer;
      CopyText(ti->lpszText, capacity, (i >= 0 && !t.tools[i].callback) ? t.tools[i].text : CString());
      return 0;
    }
    case TTM_HITTEST: {
      auto* hit = reinterpret_cast<TTHITTESTINFO*>(lp);
      if (!hit) return FALSE;
      POINT screen = hit->pt;
      ClientToScreen(hit->hwnd, &screen);
      int i = ToolAt(t, hit->hwnd, screen);
      if (i < 0) return FALSE;
      CopyOut(t.tools[i], &hit->ti);
      return TRUE;
    }
    case TTM_GETCURRENTTOOL:
      if (t.shown < 0) return FALSE;
      if (ti) CopyOut(t.tools[t.shown], ti);
      return TRUE;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(t.tools.size());
    case TTM_SETDELAYTIME: return SetDelay(t, wp, lp);
    case TTM_GETDELAYTIME:
      return wp == TTDT_AUTOPOP ? AutoPop(t) : wp == TTDT_RESHOW ? Reshow(t) : Initial(t);
    case TTM_SETMAXTIPWIDTH: {
      int old = t.maxWidth;
      t.maxWidth = static_cast<int>(lp);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return t.maxWidth;
    case TTM_SETTIPBKCOLOR: t.back = static_cast<COLORREF>(wp); return 0;
    case TTM_SETTIPTEXTCOLOR: t.fore = static_cast<COLORREF>(wp); return 0;
    case TTM_GETTIPBKCOLOR: return t.back;
    case TTM_GETTIPTEXTCOLOR: return t.fore;
    case TTM_SETMARGIN: if (lp) t.margin = *reinterpret_cast<RECT*>(lp); return 0;
    case TTM_GETMARGIN: if (lp) *reinterpret_cast<RECT*>(lp) = t.margin; return 0;
    case TTM_POP: Hide(hwnd, t); t.armed = -1; return 0;
    case TTM_UPDATE:
      if (t.shown >= 0) {
        int i = t.shown;
        Hide(hwnd, t);
        Show(hwnd, t, i);
      }
      return 0;
    case TTM_RELAYEVENT:
      if (lp) Relay(hwnd, t, *reinterpret_cast<MSG*>(lp));
      return 0;
  }
  return 0;
}

LRESULT TipProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Tip* t = TipOf(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new Tip));
      return TRUE;
    case WM_NCDESTROY:
      if (t) {
        for (const Tool& tool : t->tools)
          if (tool.info.uFlags & TTF_SUBCLASS) Unsubscribe(SubclassTarget(tool.info), hwnd);
        delete t;
        SetWindowLongPtr(hwnd, 0, 0);
      }
      return 0;
  }
  if (!t) return DefWindowProc(hwnd, msg, wp, lp);
  if (msg >= TTM_ACTIVATE && msg <= TTM_UPDATE) return ToolMessage(hwnd, *t, msg, wp, lp);
  switch (msg) {
    case WM_TIMER:
      if (wp == kShowTimer) {
        // Windows timers repeat, so the show timer is stopped by hand; armed is cleared first
        // because Show may call out to the owner.
        KillTimer(hwnd, kShowTimer);
        int armed = t->armed;
        t->armed = -1;
        Show(hwnd, *t, armed);
      } else if (wp == kPopTimer) {
        Hide(hwnd, *t);
      } else if (wp == kLeaveTimer) {
        CheckLeft(hwnd, *t);
      }
      return 0;
    case WM_PAINT: Paint(hwnd, *t); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      t->font = reinterpret_cast<HFONT>(wp);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t->font);
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Lets the mouse through to the window below on the same thread, so a tip lying over its tool
    // does not take the pointer from it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_LBUTTONDOWN: Hide(hwnd, *t); return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (msg == WM_GETTEXTLENGTH) return t->shown >= 0 ? t->text.GetLength() : 0;
      char* out = reinterpret_cast<char*>(lp);
      if (!out || wp == 0) return 0;
      CString text = t->shown >= 0 ? t->text : CString();
      return static_cast<LRESULT>(orvex::CopyTextToBuffer(text.view(), out, static_cast<size_t>(wp)));
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The initializer runs as the program loads, so the class is registered by the time windows are
// created. cbWndExtra reserves the slot TipOf reads.
const bool g_registered = [] {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS | CS_DROPSHADOW | CS_GLOBALCLASS;
  wc.lpfnWndProc = TipProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = TOOLTIPS_CLASS;
  RegisterClass(&wc);
  return true;
}();

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  HWND owner = parent ? parent->m_hWnd : nullptr;
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0, owner,
                  nullptr);
}

// Builds the key by which the tooltip finds a tool, so adding, changing and removing must pass the
// same window and id. With id 0 the window itself is the tool and its parent gets the
// notifications, or the window itself if it has no parent; the parent is read on each call, so a
// window moved to another parent is no longer found.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& info, CWnd* wnd, UINT_PTR id) const {
  std::memset(&info, 0, sizeof(info));
  info.cbSize = sizeof(info);
  HWND hwnd = wnd ? wnd->m_hWnd : nullptr;
  if (id == 0) {
    info.hwnd = ::GetParent(hwnd) ? ::GetParent(hwnd) : hwnd;
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(hwnd);
  } else {
    info.hwnd = hwnd;
    info.uId = id;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT_PTR id) {
  TOOLINFO info;
  FillInToolInfo(info, wnd, id);
  // Without a rectangle, a tool with an id stays empty and is not hit until SetToolRect gives it
  // one.
  if (rect) info.rect = *rect;
  info.uFlags |= TTF_SUBCLASS;
  info.lpszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
  TOOLINFO info;
  FillInToolInfo(info, wnd, id);
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR id) {
  TOOLINFO info;
  FillInToolInfo(info, wnd, id);
  info.lpszText = const_cast<LPSTR>(text);
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect) {
  TOOLINFO info;
  FillInToolInfo(info, wnd, id);
  if (rect) info.rect = *rect;
  SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& info, CWnd* wnd, UINT_PTR id) const {
  // Wipes info, so a text buffer set by the caller beforehand is lost and the text is not
  // returned; GetText fetches it.
  FillInToolInfo(info, wnd, id);
  return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR id) const {
  TOOLINFO info;
  FillInToolInfo(info, wnd, id);
  char buffer[1024] = {0};
  info.lpszText = buffer;
  SendMessage(TTM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(&info));
  text = buffer;
}

BOOL CToolTipCtrl::HitTest(CWnd* wnd, CPoint pt, LPTOOLINFO info) const {
  TTHITTESTINFO hit{};
  hit.hwnd = wnd ? wnd->m_hWnd : nullptr;
  hit.pt = pt;
  hit.ti.cbSize = sizeof(TOOLINFO);
  if (!SendMessage(TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))) return FALSE;
  if (info) *info = hit.ti;
  return TRUE;
}
