// Popup menus on screen: the "#32768" windows that show a level of items, and the loop that
// tracks the mouse and keys across the open levels (and the menu bar) until a command is chosen
// or the menu is dismissed.
#include <algorithm>
#include <cstring>

#include "menu_internal.h"
#include "platform/display.h"
#include "platform/testhook.h"
#include "platform/thread.h"
#include "resourcetext.h"

namespace orvex::menu {
namespace {

constexpr int kBorder = 3;
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 18;
constexpr int kAccelGap = 24;
constexpr int kSeparatorHeight = 8;
constexpr size_t kMaxDepth = 32;

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;  // the popup window; for the bar, the window that owns it
  std::vector<Item> items;
  std::vector<RECT> rects;  // popup: client coordinates; bar: window coordinates
  int selected = -1;
  bool bar = false;
};

class Tracker;
thread_local Tracker* t_tracker = nullptr;

int TextHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

int ItemHeight() { return std::max(18, TextHeight() + 6); }

SIZE TextSize(HDC dc, const CString& text, UINT format) {
  RECT r{0, 0, 0, 0};
  DrawText(dc, text, -1, &r, format | DT_CALCRECT | DT_SINGLELINE);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void DrawCheck(HDC dc, const RECT& r, COLORREF color, bool radio) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  if (radio) {
    Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
  } else {
    for (int i = 0; i < 3; ++i) {
      MoveToEx(dc, cx - 4, cy - 1 + i, nullptr);
      LineTo(dc, cx - 2, cy + 1 + i);
      LineTo(dc, cx + 4, cy - 5 + i);
    }
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawArrow(HDC dc, const RECT& r, COLORREF color) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  POINT pts[3] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Polygon(dc, pts, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawItemText(HDC dc, const Item& item, RECT r, bool selected) {
  CString label, accel;
  SplitLabel(item.text, &label, &accel);
  RECT text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
  auto draw = [&](COLORREF color, int dx) {
    SetTextColor(dc, color);
    RECT t = text;
    OffsetRect(&t, dx, dx);
    DrawText(dc, label, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!accel.IsEmpty()) DrawText(dc, accel, -1, &t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  if (!item.Enabled() && !selected) draw(GetSysColor(COLOR_BTNHIGHLIGHT), 1);
  COLORREF color = !item.Enabled() ? GetSysColor(COLOR_GRAYTEXT)
                   : selected      ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                   : GetSysColor(COLOR_MENUTEXT);
  draw(color, 0);
  RECT check{r.left, r.top, r.left + kCheckColumn, r.bottom};
  if (item.state & MF_CHECKED) DrawCheck(dc, check, color, item.radio);
  if (item.Popup()) DrawArrow(dc, RECT{r.right - kArrowColumn, r.top, r.right, r.bottom}, color);
}

void PaintPopup(HWND hwnd, const Level& level) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all;
  GetClientRect(hwnd, &all);
  FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
  RECT edge = all;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < level.items.size(); ++i) {
    const Item& item = level.items[i];
    RECT r = level.rects[i];
    if (item.Separator()) {
      RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    bool selected = static_cast<int>(i) == level.selected;
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    DrawItemText(dc, item, r, selected);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// Item rectangles of a popup level and the size of its window.
SIZE LayoutPopup(Level& level) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font());
  int labelWidth = 0, accelWidth = 0;
  for (const Item& item : level.items) {
    if (item.Separator()) continue;
    CString label, accel;
    SplitLabel(item.text, &label, &accel);
    labelWidth = std::max<int>(labelWidth, TextSize(dc, label, 0).cx);
    if (!accel.IsEmpty()) accelWidth = std::max<int>(accelWidth, TextSize(dc, accel, DT_NOPREFIX).cx);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int width = kCheckColumn + labelWidth + (accelWidth ? kAccelGap + accelWidth : 0) + kArrowColumn;
  width = std::max(width, 80);
  int y = kBorder, height = ItemHeight();
  level.rects.clear();
  for (const Item& item : level.items) {
    int h = item.Separator() ? kSeparatorHeight : height;
    level.rects.push_back(RECT{kBorder, y, kBorder + width, y + h});
    y += h;
  }
  return SIZE{width + 2 * kBorder, y + kBorder};
}

RECT WorkArea(POINT pt) {
  MONITORINFO info{sizeof(info), {}, {}, 0};
  if (GetMonitorInfo(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Where a popup of `size` goes for a TrackPopupMenu point and flags: aligned as asked, then
// flipped to the other side of the point where the screen ends.
POINT PlaceAtPoint(POINT pt, SIZE size, UINT flags, const RECT& exclude) {
  RECT work = WorkArea(pt);
  int x = pt.x, y = pt.y;
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  if (x + size.cx > work.right) x = pt.x - size.cx;
  if (y + size.cy > work.bottom) y = pt.y - size.cy;
  x = std::max<int>(work.left, std::min<int>(x, work.right - size.cx));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - size.cy));
  // The caller's excluded rectangle (a button the menu drops from) stays visible.
  RECT placed{x, y, x + size.cx, y + size.cy}, overlap;
  if (!IsRectEmpty(&exclude) && IntersectRect(&overlap, &placed, &exclude)) {
    if (flags & TPM_VERTICAL) y = exclude.bottom + size.cy <= work.bottom ? exclude.bottom : exclude.top - size.cy;
    else x = exclude.right + size.cx <= work.right ? exclude.right : exclude.left - size.cx;
  }
  return POINT{x, y};
}

// A sub-menu opens to the right of its item, or to the left where the screen ends.
POINT PlaceBesideItem(const RECT& itemOnScreen, SIZE size) {
  RECT work = WorkArea(POINT{itemOnScreen.right, itemOnScreen.top});
  int x = itemOnScreen.right, y = itemOnScreen.top - kBorder;
  if (x + size.cx > work.right) x = itemOnScreen.left - size.cx;
  if (y + size.cy > work.bottom) y = work.bottom - size.cy;
  return POINT{std::max<int>(work.left, x), std::max<int>(work.top, y)};
}

// A bar item's popup opens below it, or above where the screen ends.
POINT PlaceBelowItem(const RECT& itemOnScreen, SIZE size) {
  RECT work = WorkArea(POINT{itemOnScreen.left, itemOnScreen.bottom});
  int x = itemOnScreen.left, y = itemOnScreen.bottom;
  if (y + size.cy > work.bottom) y = itemOnScreen.top - size.cy;
  if (x + size.cx > work.right) x = work.right - size.cx;
  return POINT{std::max<int>(work.left, x), std::max<int>(work.top, y)};
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

void RegisterPopupClass() {
  static const bool done = [] {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS | CS_DROPSHADOW;
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_MENU;
    RegisterClass(&wc);
    return true;
  }();
  (void)done;
}

class Tracker {
 public:
  // Levels are reached by reference across calls that open more; the depth never gets near this.
  explicit Tracker(const TrackRequest& r) : m_req(r) { m_levels.reserve(kMaxDepth + 1); }
  UINT_PTR Run();
  const Level* LevelOf(HWND hwnd) const {
    for (const Level& l : m_levels)
      if (!l.bar && l.window == hwnd) return &l;
    return nullptr;
  }
  HWND Innermost() const {
    for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
      if (!it->bar && it->window) return it->window;
    return nullptr;
  }
  void Cancel() { m_done = true; }

 private:
  bool Notify() const { return !(m_req.flags & TPM_NONOTIFY); }
  bool OpenPopup(HMENU menu, int parentIndex, POINT at, bool atPoint, const RECT& anchor, bool belowAnchor,
                 bool notify = true);
  void OpenSub(size_t level, bool selectFirst);
  void OpenBarItem(int index, bool selectFirst);
  void CloseFrom(size_t level);
  void Select(size_t level, int index, bool byMouse);
  void Choose(const Item& item);
  int HitItem(const Level& level, POINT screen) const;
  int LevelAt(POINT screen) const;
  RECT ItemOnScreen(const Level& level, int index) const;
  void OnMouse(const MSG& msg);
  void OnKey(UINT vk);
  void OnChar(UINT ch);
  void Step(size_t level, int delta);
  bool Answered(UINT_PTR* chosen);
  bool Idle();
  void SetBarState();

  TrackRequest m_req;
  std::vector<Level> m_levels;
  bool m_done = false;
  bool m_buttonDown = false;
  UINT_PTR m_chosen = 0;
};

int Tracker::HitItem(const Level& level, POINT screen) const {
  POINT pt = screen;
  if (level.bar) {
    RECT w;
    GetWindowRect(level.window, &w);
    pt.x -= w.left;
    pt.y -= w.top;
  } else {
    ScreenToClient(level.window, &pt);
  }
  for (size_t i = 0; i < level.rects.size(); ++i)
    if (PtInRect(&level.rects[i], pt)) return static_cast<int>(i);
  return -1;
}

int Tracker::LevelAt(POINT screen) const {
  for (size_t i = m_levels.size(); i-- > 0;) {
    const Level& l = m_levels[i];
    RECT r;
    if (l.bar) {
      if (HitItem(l, screen) >= 0) return static_cast<int>(i);
      continue;
    }
    GetWindowRect(l.window, &r);
    if (PtInRect(&r, screen)) return static_cast<int>(i);
  }
  return -1;
}

RECT Tracker::ItemOnScreen(const Level& level, int index) const {
  RECT r = level.rects[index];
  if (level.bar) {
    RECT w;
    GetWindowRect(level.window, &w);
    OffsetRect(&r, w.left, w.top);
  } else {
    MapWindowPoints(level.window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

bool Tracker::OpenPopup(HMENU menu, int parentIndex, POINT at, bool atPoint, const RECT& anchor, bool belowAnchor,
                        bool notify) {
  if (m_levels.size() >= kMaxDepth) return false;
  if (notify && Notify()) SendMessage(m_req.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(parentIndex, 0));
  Level level;
  level.menu = menu;
  if (!Items(menu, &level.items) || level.items.empty()) return false;
  SIZE size = LayoutPopup(level);
  POINT pos = atPoint ? PlaceAtPoint(at, size, m_req.flags, m_req.exclude)
              : belowAnchor ? PlaceBelowItem(anchor, size)
                            : PlaceBesideItem(anchor, size);
  RegisterPopupClass();
  HWND owner = m_req.owner ? GetAncestor(m_req.owner, GA_ROOT) : nullptr;
  level.window = CreateWindowEx(WS_EX_TOOLWINDOW, WC_MENU, "", WS_POPUP, pos.x, pos.y, size.cx, size.cy, owner,
                                nullptr, nullptr, nullptr);
  if (!level.window) return false;
  m_levels.push_back(std::move(level));
  SetWindowPos(m_levels.back().window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(m_levels.back().window);
  return true;
}

void Tracker::CloseFrom(size_t level) {
  while (m_levels.size() > level) {
    Level& l = m_levels.back();
    if (l.bar) break;
    HWND window = l.window;
    m_levels.pop_back();
    DestroyWindow(window);
  }
  if (!m_levels.empty() && m_levels.back().bar) SetBarState();
}

void Tracker::OpenSub(size_t level, bool selectFirst) {
  Level& l = m_levels[level];
  if (l.selected < 0) return;
  const Item& item = l.items[l.selected];
  if (!item.Popup() || !item.Enabled()) return;
  CloseFrom(level + 1);
  RECT anchor = ItemOnScreen(l, l.selected);
  if (!OpenPopup(item.sub, l.selected, POINT{}, false, anchor, l.bar)) return;
  if (selectFirst) Step(m_levels.size() - 1, +1);
  if (l.bar) SetBarState();
}

void Tracker::OpenBarItem(int index, bool selectFirst) {
  CloseFrom(1);
  Select(0, index, false);
  OpenSub(0, selectFirst);
}

void Tracker::Select(size_t level, int index, bool byMouse) {
  Level& l = m_levels[level];
  if (l.selected == index) return;
  auto invalidate = [&](int i) {
    if (i < 0 || l.bar) return;
    InvalidateRect(l.window, &l.rects[i], FALSE);
  };
  invalidate(l.selected);
  l.selected = index;
  invalidate(index);
  if (l.bar) SetBarState();
  if (!Notify() || index < 0) return;
  const Item& item = l.items[index];
  UINT flags = item.type | item.state | (item.Popup() ? MF_POPUP : 0) | (byMouse ? MF_MOUSESELECT : 0) | MF_HILITE;
  UINT id = item.Popup() ? static_cast<UINT>(index) : static_cast<UINT>(item.id);
  SendMessage(m_req.owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(l.menu));
}

void Tracker::Choose(const Item& item) {
  if (item.Separator() || !item.Enabled()) return;
  if (item.Popup()) return;
  m_chosen = item.id;
  m_done = true;
}

void Tracker::Step(size_t level, int delta) {
  Level& l = m_levels[level];
  int n = static_cast<int>(l.items.size());
  if (n == 0) return;
  int i = l.selected;
  for (int tries = 0; tries < n; ++tries) {
    i = i < 0 ? (delta > 0 ? 0 : n - 1) : (i + delta + n) % n;
    if (!l.items[i].Separator()) {
      Select(level, i, false);
      return;
    }
  }
}

void Tracker::SetBarState() {
  if (m_levels.empty() || !m_levels[0].bar) return;
  PaintBar(m_levels[0].window, m_levels[0].selected, m_levels.size() > 1);
}

void Tracker::OnMouse(const MSG& msg) {
  POINT screen = msg.pt;
  int li = LevelAt(screen);
  bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN ||
              msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN ||
              msg.message == WM_LBUTTONDBLCLK || msg.message == WM_NCLBUTTONDBLCLK;
  bool up = msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_NCLBUTTONUP ||
            msg.message == WM_NCRBUTTONUP;
  bool rightUp = msg.message == WM_RBUTTONUP || msg.message == WM_NCRBUTTONUP;
  if (li < 0) {
    if (down) m_done = true;  // a click outside every level dismisses the menu
    return;
  }
  Level& l = m_levels[li];
  int index = HitItem(l, screen);
  if (l.bar) {
    if (index < 0) return;
    bool open = m_levels.size() > 1;
    if (down && open && l.selected == index) {  // a second click on the open bar item closes it
      CloseFrom(1);
      m_done = true;
      return;
    }
    if (down || (open && index != l.selected)) OpenBarItem(index, false);
    return;
  }
  if (down) m_buttonDown = true;
  if (index >= 0 && index != l.selected) {
    CloseFrom(static_cast<size_t>(li) + 1);
    Select(li, index, true);
    if (l.items[index].Popup()) OpenSub(li, false);
  } else if (index >= 0 && l.items[index].Popup() && static_cast<size_t>(li) + 1 == m_levels.size()) {
    OpenSub(li, false);
  }
  if (up && index >= 0 && (m_buttonDown || l.selected == index)) {
    if (rightUp && !(m_req.flags & TPM_RIGHTBUTTON) && !m_req.bar) return;
    Choose(l.items[index]);
  }
}

void Tracker::OnKey(UINT vk) {
  size_t deepest = m_levels.size() - 1;
  Level& l = m_levels[deepest];
  bool barOnly = l.bar;
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
      if (barOnly) OpenBarItem(std::max(0, l.selected), true);
      else Step(deepest, vk == VK_DOWN ? +1 : -1);
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      bool right = vk == VK_RIGHT;
      if (barOnly) {
        Step(0, right ? +1 : -1);
        return;
      }
      if (right && l.selected >= 0 && l.items[l.selected].Popup()) {
        OpenSub(deepest, true);
        return;
      }
      bool onBarPopup = deepest == 1 && m_levels[0].bar;
      if (!right && deepest > 0 && !onBarPopup) {
        CloseFrom(deepest);
        return;
      }
      if (m_levels[0].bar) {
        int n = static_cast<int>(m_levels[0].items.size());
        OpenBarItem((m_levels[0].selected + (right ? 1 : n - 1)) % n, true);
      }
      return;
    }
    case VK_RETURN:
      if (l.selected < 0) return;
      if (l.items[l.selected].Popup()) OpenSub(deepest, true);
      else Choose(l.items[l.selected]);
      return;
    case VK_ESCAPE:
      if (barOnly || (deepest == 0 && !m_levels[0].bar)) {
        m_done = true;
        return;
      }
      CloseFrom(deepest);
      return;
    case VK_MENU:
    case VK_F10:
      if (m_levels[0].bar) m_done = true;
      return;
  }
  // Letters and digits arrive as keys (with or without Alt); other characters as WM_CHAR.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) OnChar(vk);
}

// A character picks the item whose mnemonic it is: one match acts at once, several cycle.
void Tracker::OnChar(UINT ch) {
  if (ch < 32) return;
  char32_t want = ch < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(ch))) : ch;
  size_t deepest = m_levels.size() - 1;
  Level& l = m_levels[deepest];
  std::vector<int> matches;
  for (size_t i = 0; i < l.items.size(); ++i)
    if (!l.items[i].Separator() && Mnemonic(l.items[i].text) == want) matches.push_back(static_cast<int>(i));
  if (matches.empty()) return;
  if (matches.size() > 1) {
    auto next = std::upper_bound(matches.begin(), matches.end(), l.selected);
    Select(deepest, next == matches.end() ? matches.front() : *next, false);
    return;
  }
  int index = matches.front();
  if (l.bar) {
    OpenBarItem(index, true);
    return;
  }
  Select(deepest, index, false);
  if (l.items[index].Popup()) OpenSub(deepest, true);
  else Choose(l.items[index]);
}

// A text answer queued by a test picks the item at once: a command id, an item text (a path of
// texts joined by '>' reaches into sub-menus) or "cancel".
bool Tracker::Answered(UINT_PTR* chosen) {
  std::vector<Item> items;
  if (!Items(m_req.menu, &items)) return false;
  CString choices;
  for (const Item& it : items)
    if (!it.Separator()) choices += (choices.IsEmpty() ? "" : "|") + PlainText(it.text);
  ModalQuestion question{"Menu", "", "", choices, ""};
  CString answer;
  if (!TakeQueuedAnswer(question, &answer)) return false;
  *chosen = 0;
  if (AnswerToId(answer) == IDCANCEL && answer.CompareNoCase("2") != 0) return true;
  HMENU menu = m_req.menu;
  CString rest = answer;
  while (true) {
    int sep = rest.Find('>');
    CString part = sep < 0 ? rest : rest.Left(sep);
    if (!Items(menu, &items)) return true;
    auto byText = std::find_if(items.begin(), items.end(), [&](const Item& it) { return PlainText(it.text) == part; });
    long id = 0;
    auto byId = items.end();
    if (byText == items.end() && orvex::res::ToNumber(part, &id))
      byId = std::find_if(items.begin(), items.end(), [&](const Item& it) { return !it.Popup() && it.id == static_cast<UINT_PTR>(id); });
    auto found = byText != items.end() ? byText : byId;
    if (found == items.end()) {
      std::fprintf(stderr, "menu: the queued answer \"%s\" names no item\n", answer.GetString());
      return true;
    }
    if (!found->Enabled()) {
      std::fprintf(stderr, "menu: the queued answer \"%s\" names a disabled item\n", answer.GetString());
      return true;
    }
    if (sep < 0) {
      if (!found->Popup()) *chosen = found->id;
      return true;
    }
    if (!found->Popup()) return true;
    if (Notify())
      SendMessage(m_req.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(found->sub),
                  MAKELPARAM(static_cast<int>(found - items.begin()), 0));
    menu = found->sub;
    rest = rest.Mid(sep + 1);
  }
}

bool Tracker::Idle() {
  HWND window = Innermost();
  ModalQuestion question{"Menu", "", "", "", ""};
  switch (OnModalIdle(window ? window : m_req.owner, question)) {
    case ModalIdle::kActed: return true;
    case ModalIdle::kWait: return false;
    case ModalIdle::kGiveUp: m_done = true; return true;
  }
  return false;
}

UINT_PTR Tracker::Run() {
  HWND owner = m_req.owner;
  SendMessage(owner, WM_ENTERMENULOOP, m_req.bar ? FALSE : TRUE, 0);
  if (Notify()) SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(m_req.menu), 0);
  if (!m_req.bar && Notify()) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_req.menu), 0);
  UINT_PTR answered = 0;
  if (!m_req.bar && Answered(&answered)) {
    m_chosen = answered;
    m_done = true;
  } else if (m_req.bar) {
    Level bar;
    bar.bar = true;
    bar.menu = m_req.menu;
    bar.window = owner;
    Items(m_req.menu, &bar.items);
    bar.rects = BarItemRects(owner, m_req.menu);
    m_levels.push_back(std::move(bar));
    if (m_levels[0].items.empty()) m_done = true;
    else if (m_req.openBarPopup && m_req.barItem >= 0) OpenBarItem(m_req.barItem, !m_req.byMouse);
    else Select(0, std::max(0, m_req.barItem), false);
  } else if (!OpenPopup(m_req.menu, 0, m_req.pt, true, RECT{}, false, false)) {
    m_done = true;
  }
  MSG msg;
  // Another program taking the activation closes the menu: clicks on it never reach us.
  bool wasActive = GetActiveWindow() != nullptr;
  while (!m_done) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && Idle()) continue;
    if (m_done || (wasActive && !GetActiveWindow())) break;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsWindow(owner)) break;
    UINT m = msg.message;
    if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK)) {
      if (m != WM_MOUSEWHEEL && m != WM_MOUSEHWHEEL) OnMouse(msg);
      continue;
    }
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
      TranslateMessage(&msg);
      OnKey(static_cast<UINT>(msg.wParam));
      continue;
    }
    if (m == WM_CHAR || m == WM_SYSCHAR) {
      if (msg.wParam >= 128) OnChar(static_cast<UINT>(msg.wParam));
      continue;
    }
    if (m == WM_KEYUP || m == WM_SYSKEYUP) continue;
    DispatchMessage(&msg);
  }
  CloseFrom(m_req.bar ? 1 : 0);
  if (m_req.bar) PaintBar(owner, -1, false);
  if (IsWindow(owner)) {
    if (Notify()) SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(owner, WM_EXITMENULOOP, m_req.bar ? FALSE : TRUE, 0);
  }
  return m_chosen;
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      if (const Level* level = t_tracker ? t_tracker->LevelOf(hwnd) : nullptr) {
        PaintPopup(hwnd, *level);
        return 0;
      }
      break;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case MN_GETHMENU: {
      const Level* level = t_tracker ? t_tracker->LevelOf(hwnd) : nullptr;
      return reinterpret_cast<LRESULT>(level ? level->menu : nullptr);
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

HFONT Font() {
  static HFONT font = [] {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "Tahoma");
    return CreateFontIndirect(&lf);
  }();
  return font;
}

int BarHeight() { return std::max(19, TextHeight() + 7); }

UINT_PTR Track(const TrackRequest& request) {
  if (t_tracker || !IsMenu(request.menu)) return 0;
  Tracker tracker(request);
  t_tracker = &tracker;
  UINT_PTR chosen = tracker.Run();
  t_tracker = nullptr;
  return chosen;
}

}  // namespace orvex::menu

using namespace orvex::menu;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  TrackRequest request;
  request.menu = menu;
  request.owner = owner;
  request.flags = flags;
  request.pt = POINT{x, y};
  if (params) request.exclude = params->rcExclude;
  UINT_PTR chosen = Track(request);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (!chosen) return FALSE;
  PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!t_tracker) return FALSE;
  t_tracker->Cancel();
  PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  return TRUE;
}

namespace orvex::test {

HWND OpenMenuWindow() { return t_tracker ? t_tracker->Innermost() : nullptr; }

BOOL GetMenuItemRectInWindow(HWND menuWindow, int position, RECT* rect) {
  if (!rect || position < 0) return FALSE;
  if (const Level* level = t_tracker ? t_tracker->LevelOf(menuWindow) : nullptr) {
    if (static_cast<size_t>(position) >= level->rects.size()) return FALSE;
    *rect = level->rects[position];
    return TRUE;
  }
  HMENU bar = GetMenu(menuWindow);
  if (!bar) return FALSE;
  std::vector<RECT> rects = BarItemRects(menuWindow, bar);
  if (static_cast<size_t>(position) >= rects.size()) return FALSE;
  RECT window;
  GetWindowRect(menuWindow, &window);
  POINT client{0, 0};
  ClientToScreen(menuWindow, &client);
  *rect = rects[position];
  OffsetRect(rect, window.left - client.x, window.top - client.y);
  return TRUE;
}

}  // namespace orvex::test
