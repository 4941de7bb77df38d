// The tab control window class.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commonctl_classes.h"
#include "commonctl_support.h"
#include "platform/imagelist.h"
#include "platform/tabctrl.h"

namespace orvex::controls {

namespace {

constexpr int kRowTop = 2;      // room for the selected tab, which stands 2 pixels taller
constexpr int kArrowWidth = 16;  // each scroll arrow
constexpr int kButtonGap = 3;

// Draws and runs one row of tabs or, with TCS_BUTTONS, of buttons. Messages reach the handlers
// through the table in Handle; those that change a tab or a size mark the cached geometry stale
// with Reshape or ReshapeAll, and the next question for a rectangle makes Measure sum it again.
// Painting and hit testing both start from ItemRect, so they work with the same positions. A
// notification may lead the parent to destroy the control, hence the checks of m_dead after such
// calls.
class TabControl : public ControlBase {
 public:
  TabControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (TabControl::*)(WPARAM, LPARAM);
  // The width is mutable so that the const Measure can fill it in when a rectangle is first asked
  // for. Code that changes what TabWidth depends on has to set it back to -1, or the old width
  // stays.
  struct Tab {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
    mutable int width = -1;  // measured once; -1 until then
  };

  DWORD Style() const { return StyleOf(m_hwnd); }
  bool Buttons() const { return (Style() & TCS_BUTTONS) != 0; }
  int Count() const { return static_cast<int>(m_tabs.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  int TabHeight() const;
  int TabWidth(int i) const;
  // The row's geometry: each tab's width is measured once, and the left edges are summed again
  // only from the first tab that changed, so a tab found or added at the end costs the same
  // whatever the number of tabs.
  void Measure() const;
  // From tab i on the row moved (a tab came, went or changed its text); repaint.
  void Reshape(int from) {
    // The smallest index since the last Measure wins: if tab 5 changes and then tab 2, the sums
    // restart at 2, and a later change at 7 leaves it at 2.
    m_dirtyFrom = std::min(m_dirtyFrom, std::max(from, 0));
    Redraw();
  }
  // Every tab changes its size (font, images, sizes, padding).
  void RemeasureAll() {
    for (const Tab& t : m_tabs) t.width = -1;
    m_height = -1;
    m_dirtyFrom = 0;
  }
  void ReshapeAll() {
    RemeasureAll();
    Redraw();
  }
  // The tab's rectangle before scrolling, from the left of the row.
  RECT Unscrolled(int i) const;
  RECT ItemRect(int i) const;
  int RowWidth() const;
  bool Scrolls() const;
  RECT ArrowRect(int which) const;  // 0 left, 1 right
  int HitTest(POINT pt, UINT* flags) const;
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, TRUE); }
  bool ChangeTo(int index);  // with TCN_SELCHANGING/TCN_SELCHANGE
  void ScrollIntoView(int index);
  HIMAGELIST Images() const { return m_images; }

  LRESULT OnPaint(WPARAM wParam, LPARAM);
  // Nonzero says the background is done. Paint fills the whole client area itself, so erasing here
  // as well would only add flicker.
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnRedraw(WPARAM, LPARAM) {
    Redraw();
    return 0;
  }
  LRESULT OnFocus(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_font = reinterpret_cast<HFONT>(wParam);
    RemeasureAll();
    if (lParam) Redraw();
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS; }
  LRESULT OnLButtonDown(WPARAM, LPARAM lParam);
  LRESULT OnLButtonUp(WPARAM, LPARAM) {
    SendNotify(m_hwnd, nullptr, NM_CLICK);
    return 0;
  }
  LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetImageList(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_images); }
  LRESULT OnSetImageList(WPARAM, LPARAM lParam);
  LRESULT OnGetItemCount(WPARAM, LPARAM) { return Count(); }
  LRESULT OnGetItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnDeleteItem(WPARAM wParam, LPARAM);
  LRESULT OnDeleteAllItems(WPARAM, LPARAM);
  LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetCurSel(WPARAM, LPARAM) { return m_cur; }
  LRESULT OnSetCurSel(WPARAM wParam, LPARAM);
  LRESULT OnHitTest(WPARAM, LPARAM lParam);
  LRESULT OnAdjustRect(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetItemSize(WPARAM, LPARAM lParam);
  LRESULT OnRemoveImage(WPARAM wParam, LPARAM);
  LRESULT OnSetPadding(WPARAM, LPARAM lParam);
  LRESULT OnGetRowCount(WPARAM, LPARAM) { return Count() ? 1 : 0; }
  LRESULT OnGetCurFocus(WPARAM, LPARAM) { return m_cur; }
  LRESULT OnSetCurFocus(WPARAM wParam, LPARAM);
  LRESULT OnSetMinTabWidth(WPARAM, LPARAM lParam) {
    const int old = std::exchange(m_minWidth, static_cast<int>(lParam));
    ReshapeAll();
    return old;
  }
  LRESULT OnHighlightItem(WPARAM wParam, LPARAM lParam);

  void Paint(HDC dc);
  void PaintFrame(HDC dc, const RECT& client);
  void PaintTab(HDC dc, int i, const RECT& clip);
  void PaintLabel(HDC dc, int i, RECT r);
  void PaintArrows(HDC dc);

  HWND m_hwnd;
  HFONT m_font = nullptr;
  HIMAGELIST m_images = nullptr;
  std::vector<Tab> m_tabs;
  // -1 while no tab is selected: in an empty control, and after the selected tab was deleted until
  // another is chosen.
  int m_cur = -1;
  int m_first = 0;  // the first tab shown when they scroll
  int m_itemCx = 96;
  int m_itemCy = 0;  // 0: from the font
  int m_padX = 6;
  int m_padY = 3;
  int m_minWidth = -1;
  // Measure leaves it at Count() + 1. Count() itself still means work to do: the tabs stand, but
  // the row's end is to be set again, as after deleting the last tab.
  mutable int m_dirtyFrom = 0;      // the left edges from this tab on are to be summed again
  // The style bits the widths and gaps were summed with. Measure compares them on each call, so a
  // style changed from outside is noticed without a message.
  mutable DWORD m_measuredStyle = 0;
  mutable int m_height = -1;
  mutable std::vector<int> m_lefts;  // each tab's left edge before scrolling, and the row's end
};

bool TabControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Built on the first call and shared by every tab control, so it holds member pointers and
  // nothing of a single window. A new message needs a row here and a member with Handler's
  // signature.
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_PAINT, &TabControl::OnPaint},
      {WM_PRINTCLIENT, &TabControl::OnPaint},
      {WM_ERASEBKGND, &TabControl::OnEraseBkgnd},
      {WM_ENABLE, &TabControl::OnRedraw},
      {WM_SIZE, &TabControl::OnRedraw},
      {WM_SETFOCUS, &TabControl::OnFocus},
      {WM_KILLFOCUS, &TabControl::OnFocus},
      {WM_SETFONT, &TabControl::OnSetFont},
      {WM_GETFONT, &TabControl::OnGetFont},
      {WM_GETDLGCODE, &TabControl::OnGetDlgCode},
      {WM_LBUTTONDOWN, &TabControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &TabControl::OnLButtonDown},
      {WM_LBUTTONUP, &TabControl::OnLButtonUp},
      {WM_RBUTTONUP, &TabControl::OnRButtonUp},
      {WM_KEYDOWN, &TabControl::OnKeyDown},
      {TCM_GETIMAGELIST, &TabControl::OnGetImageList},
      {TCM_SETIMAGELIST, &TabControl::OnSetImageList},
      {TCM_GETITEMCOUNT, &TabControl::OnGetItemCount},
      {TCM_GETITEM, &TabControl::OnGetItem},
      {TCM_SETITEM, &TabControl::OnSetItem},
      {TCM_INSERTITEM, &TabControl::OnInsertItem},
      {TCM_DELETEITEM, &TabControl::OnDeleteItem},
      {TCM_DELETEALLITEMS, &TabControl::OnDeleteAllItems},
      {TCM_GETITEMRECT, &TabControl::OnGetItemRect},
      {TCM_GETCURSEL, &TabControl::OnGetCurSel},
      {TCM_SETCURSEL, &TabControl::OnSetCurSel},
      {TCM_HITTEST, &TabControl::OnHitTest},
      {TCM_ADJUSTRECT, &TabControl::OnAdjustRect},
      {TCM_SETITEMSIZE, &TabControl::OnSetItemSize},
      {TCM_REMOVEIMAGE, &TabControl::OnRemoveImage},
      {TCM_SETPADDING, &TabControl::OnSetPadding},
      {TCM_GETROWCOUNT, &TabControl::OnGetRowCount},
      {TCM_GETCURFOCUS, &TabControl::OnGetCurFocus},
      {TCM_SETCURFOCUS, &TabControl::OnSetCurFocus},
      {TCM_SETMINTABWIDTH, &TabControl::OnSetMinTabWidth},
      {TCM_HIGHLIGHTITEM, &TabControl::OnHighlightItem},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Geometry ---------------------------------------------------------------------------------

int TabControl::TabHeight() const {
  // A height set through OnSetItemSize wins. Otherwise the taller of text line and image counts,
  // plus the padding twice and 2 pixels: a line of 13, an image of 16 and padding 3 give 16 + 6 +
  // 2 = 24.
  if (m_itemCy > 0) return m_itemCy;
  int image = 0;
  if (m_images) ImageList_GetIconSize(m_images, nullptr, &image);
  return std::max(LineHeightOf(m_font), image) + 2 * m_padY + 2;
}

int TabControl::TabWidth(int i) const {
  if (Style() & TCS_FIXEDWIDTH) return m_itemCx;
  const Tab& t = m_tabs[static_cast<size_t>(i)];
  int width = TextWidth(m_font, t.text) + 2 * m_padX;
  if (m_images && t.image >= 0) {
    int cx = 0;
    ImageList_GetIconSize(m_images, &cx, nullptr);
    width += cx + 3;
  }
  // With the initial padding of 6 the built-in minimum is 2 * 6 + 12 = 24, so a tab with an empty
  // text still has a width to click on.
  int minimum = m_minWidth >= 0 ? m_minWidth : 2 * m_padX + 12;
  return std::max(width, minimum);
}

void TabControl::Measure() const {
  const DWORD shape = Style() & (TCS_BUTTONS | TCS_FIXEDWIDTH);
  if (shape != m_measuredStyle) {
    m_measuredStyle = shape;
    m_dirtyFrom = 0;
    for (const Tab& t : m_tabs) t.width = -1;
  }
  if (m_height < 0) m_height = TabHeight();
  if (m_dirtyFrom > Count() && m_lefts.size() == m_tabs.size() + 1) return;
  const int gap = Buttons() ? kButtonGap : 0;
  // The left edge of the first changed tab is where the old tab at that place began.
  const size_t from = std::min<size_t>(static_cast<size_t>(m_dirtyFrom), std::min(m_lefts.size(), m_tabs.size()));
  // Tabs start at 2 because the selected one reaches 2 pixels further left. Widths of 50, 60 and
  // 40 give the edges 2, 52, 112 and 152; a tab 30 wide inserted at 1 restarts at 52 and gives 2,
  // 52, 82, 142 and 182.
  int x = from > 0 && from < m_lefts.size() ? m_lefts[from] : (Buttons() ? 0 : 2);
  m_lefts.resize(m_tabs.size() + 1);
  for (size_t i = from; i < m_tabs.size(); ++i) {
    m_lefts[i] = x;
    if (m_tabs[i].width < 0) m_tabs[i].width = TabWidth(static_cast<int>(i));
    x += m_tabs[i].width + gap;
  }
  // The closing entry is where an appended tab will begin, gap included, so appending needs a
  // single step.
  m_lefts.back() = x;
  m_dirtyFrom = Count() + 1;
}

RECT TabControl::Unscrolled(int i) const {
  Measure();
  const int left = m_lefts[static_cast<size_t>(i)];
  const int right = left + m_tabs[static_cast<size_t>(i)].width;
  int top = Buttons() ? 0 : kRowTop;
  return RECT{left, top, right, top + m_height};
}

int TabControl::RowWidth() const {
  if (m_tabs.empty()) return 0;
  return Unscrolled(Count() - 1).right + 2;
}

bool TabControl::Scrolls() const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  return RowWidth() > client.right;
}

RECT TabControl::ItemRect(int i) const {
  RECT r = Unscrolled(i);
  // Scrolling moves the row so that m_first begins where tab 0 otherwise would. With the edges 2,
  // 52 and 112 and m_first at 1 the shift is 50: tab 1 lands at 2, tab 2 at 62 and tab 0 at -48,
  // out of sight.
  if (Scrolls() && Valid(m_first)) {
    int shift = Unscrolled(m_first).left - (Buttons() ? 0 : 2);
    ::OffsetRect(&r, -shift, 0);
  }
  return r;
}

RECT TabControl::ArrowRect(int which) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // The arrows stand side by side at the right end: in a client area 200 wide the left one covers
  // 168 to 184 and the right one 184 to 200. Tabs lower than 16 make them lower too.
  int h = std::min(TabHeight(), kArrowWidth);
  int top = (Buttons() ? 0 : kRowTop) + TabHeight() - h - 1;
  int right = client.right - (which == 0 ? kArrowWidth : 0);
  return RECT{right - kArrowWidth, top, right, top + h};
}

int TabControl::HitTest(POINT pt, UINT* flags) const {
  if (flags) *flags = TCHT_NOWHERE;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int limit = Scrolls() ? ArrowRect(0).left : client.right;
  if (pt.x >= limit || m_tabs.empty()) return -1;
  // Only the tab under the point and its neighbours (the selected one stands 2 pixels wider)
  // can be hit: the row is searched, not walked.
  const int shift = ItemRect(0).left - Unscrolled(0).left;
  // ItemRect has just measured, so m_lefts is current; its last entry is the row's end and is left
  // out. With the edges 2, 52 and 112 and x at 60 the first larger edge is 112, so under is 1 and
  // tabs 0 to 2 are tried. Left of the first tab under is -1 and only tab 0 is tried.
  const auto after = std::upper_bound(m_lefts.begin(), m_lefts.end() - 1, pt.x - shift);
  const int under = static_cast<int>(after - m_lefts.begin()) - 1;
  for (int i = std::max(0, under - 1); i <= std::min(Count() - 1, under + 1); ++i) {
    RECT r = ItemRect(i);
    if (i == m_cur && !Buttons()) ::InflateRect(&r, 2, 2);
    if (!::PtInRect(&r, pt)) continue;
    if (flags) *flags = TCHT_ONITEMLABEL;
    if (flags && m_images && m_tabs[static_cast<size_t>(i)].image >= 0) {
      int cx = 0;
      ImageList_GetIconSize(m_images, &cx, nullptr);
      if (pt.x < r.left + m_padX + cx) *flags = TCHT_ONITEMICON;
    }
    return i;
  }
  return -1;
}

void TabControl::ScrollIntoView(int index) {
  // When the whole row fits, the scroll position goes back to 0, so that an old one does not
  // return when the row grows again.
  if (!Valid(index) || !Scrolls()) {
    m_first = 0;
    return;
  }
  if (index < m_first) {
    m_first = index;
  } else {
    // Scroll on by one tab at a time until the right edge clears the arrows. The loop stops at
    // index itself, so a tab wider than the visible part is shown from its left edge.
    int limit = ArrowRect(0).left;
    while (m_first < index && ItemRect(index).right > limit) ++m_first;
  }
}

// ---- Selection --------------------------------------------------------------------------------

bool TabControl::ChangeTo(int index) {
  if (!Valid(index) || index == m_cur) return false;
  if (SendNotify(m_hwnd, nullptr, TCN_SELCHANGING) || m_dead) return false;
  m_cur = index;
  ScrollIntoView(index);
  Redraw();
  SendNotify(m_hwnd, nullptr, TCN_SELCHANGE);
  return true;
}

LRESULT TabControl::OnFocus(WPARAM, LPARAM) {
  Redraw();
  return 0;
}

LRESULT TabControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (Scrolls()) {
    for (int which = 0; which < 2; ++which) {
      RECT r = ArrowRect(which);
      if (!::PtInRect(&r, pt)) continue;
      m_first = std::clamp(m_first + (which == 0 ? -1 : 1), 0, std::max(0, Count() - 1));
      Redraw();
      return 0;
    }
  }
  int hit = HitTest(pt, nullptr);
  if (hit < 0) return 0;
  bool takeFocus = !(Style() & TCS_FOCUSNEVER) && (!Buttons() || (Style() & TCS_FOCUSONBUTTONDOWN));
  if (takeFocus && ::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  // SetFocus runs the focus handlers of this window and of the one losing the focus before it
  // returns, and one of them may have destroyed the control.
  if (m_dead) return 0;
  ChangeTo(hit);
  return 0;
}

LRESULT TabControl::OnRButtonUp(WPARAM wParam, LPARAM lParam) {
  if (SendNotify(m_hwnd, nullptr, NM_RCLICK) || m_dead) return 0;
  return ::DefWindowProc(m_hwnd, WM_RBUTTONUP, wParam, lParam);
}

LRESULT TabControl::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  // The parent hears of the key before the selection moves and may delete tabs in its handler, so
  // m_cur and Count() are read only after the notification.
  NMTCKEYDOWN key{};
  key.wVKey = static_cast<WORD>(wParam);
  key.flags = static_cast<UINT>(HIWORD(lParam));
  SendNotify(m_hwnd, nullptr, TCN_KEYDOWN, &key.hdr);
  if (m_dead || m_tabs.empty()) return 0;
  int target = m_cur;
  switch (wParam) {
    // The ends do not wrap: on the first tab the target stays 0, which ChangeTo ignores. With
    // nothing selected m_cur is -1, and an arrow in either direction leads to tab 0.
    case VK_LEFT: case VK_UP: target = std::max(0, m_cur - 1); break;
    case VK_RIGHT: case VK_DOWN: target = std::min(Count() - 1, m_cur + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count() - 1; break;
    default: return 0;
  }
  ChangeTo(target);
  return 0;
}

// ---- TCM_ messages ----------------------------------------------------------------------------

LRESULT TabControl::OnSetImageList(WPARAM, LPARAM lParam) {
  HIMAGELIST old = m_images;
  m_images = reinterpret_cast<HIMAGELIST>(lParam);
  ReshapeAll();
  return reinterpret_cast<LRESULT>(old);
}

LRESULT TabControl::OnGetItem(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<TCITEM*>(lParam);
  int i = static_cast<int>(wParam);
  if (!item || !Valid(i)) return FALSE;
  const Tab& t = m_tabs[static_cast<size_t>(i)];
  if (item->mask & TCIF_TEXT) CopyOut(t.text, item->pszText, item->cchTextMax);
  if (item->mask & TCIF_IMAGE) item->iImage = t.image;
  if (item->mask & TCIF_PARAM) item->lParam = t.param;
  if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
  return TRUE;
}

LRESULT TabControl::OnSetItem(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<const TCITEM*>(lParam);
  int i = static_cast<int>(wParam);
  if (!item || !Valid(i)) return FALSE;
  Tab& t = m_tabs[static_cast<size_t>(i)];
  if (item->mask & TCIF_TEXT) t.text = TextIn(item->pszText);
  if (item->mask & TCIF_IMAGE) t.image = item->iImage;
  if (item->mask & TCIF_PARAM) t.param = item->lParam;
  // Bits outside dwStateMask keep their value: state 3 with mask 2 and new value 0 gives 1.
  if (item->mask & TCIF_STATE) t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
  if (item->mask & (TCIF_TEXT | TCIF_IMAGE)) t.width = -1;
  Reshape(i);
  return TRUE;
}

LRESULT TabControl::OnInsertItem(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<const TCITEM*>(lParam);
  if (!item || static_cast<int>(wParam) < 0) return -1;
  int i = std::min(static_cast<int>(wParam), Count());
  Tab t;
  if (item->mask & TCIF_TEXT) t.text = TextIn(item->pszText);
  if (item->mask & TCIF_IMAGE) t.image = item->iImage;
  if (item->mask & TCIF_PARAM) t.param = item->lParam;
  if (item->mask & TCIF_STATE) t.state = item->dwState & item->dwStateMask;
  m_tabs.insert(m_tabs.begin() + i, std::move(t));
  // A tab inserted at or before the selected one pushes it right, so the index moves along and the
  // same tab stays selected. The parent is not notified of this.
  if (m_cur < 0)
    m_cur = 0;  // the first tab is selected as soon as there is one
  else if (i <= m_cur)
    ++m_cur;
  Reshape(i);
  return i;
}

LRESULT TabControl::OnDeleteItem(WPARAM wParam, LPARAM) {
  int i = static_cast<int>(wParam);
  if (!Valid(i)) return FALSE;
  m_tabs.erase(m_tabs.begin() + i);
  if (i == m_cur)
    m_cur = -1;  // the owner chooses the next page
  else if (i < m_cur)
    --m_cur;
  // When the last tab was also the first one shown, m_first would point past the end; with no tabs
  // left it becomes 0.
  m_first = std::clamp(m_first, 0, std::max(0, Count() - 1));
  Reshape(i);
  return TRUE;
}

LRESULT TabControl::OnDeleteAllItems(WPARAM, LPARAM) {
  m_tabs.clear();
  m_cur = -1;
  m_first = 0;
  Reshape(0);
  return TRUE;
}

LRESULT TabControl::OnGetItemRect(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  int i = static_cast<int>(wParam);
  if (!r || !Valid(i)) return FALSE;
  *r = ItemRect(i);
  return TRUE;
}

// Unlike ChangeTo this sends no notification, so a parent can set the selection from its own TCN_
// handler without being called again. The answer is the tab selected before; -1 means there was
// none or the index is not valid.
LRESULT TabControl::OnSetCurSel(WPARAM wParam, LPARAM) {
  int i = static_cast<int>(wParam);
  if (!Valid(i)) return -1;
  int old = m_cur;
  m_cur = i;
  ScrollIntoView(i);
  Redraw();
  return old;
}

LRESULT TabControl::OnSetCurFocus(WPARAM wParam, LPARAM) {
  ChangeTo(static_cast<int>(wParam));
  return 0;
}

LRESULT TabControl::OnHitTest(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
  if (!info) return -1;
  return HitTest(info->pt, &info->flags);
}

// Between the whole window and the page area below the tabs.
LRESULT TabControl::OnAdjustRect(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return 0;
  int top = Buttons() ? TabHeight() + kButtonGap : kRowTop + TabHeight() + 2;
  int side = Buttons() ? 0 : 2;
  // Nonzero wParam grows a page area into the window around it, zero shrinks a window to its page
  // area. With tabs 20 high, zero turns 0, 0, 200, 100 into 2, 24, 198, 98, and nonzero turns that
  // back.
  int sign = wParam ? -1 : 1;
  r->left += sign * side;
  r->right -= sign * side;
  r->bottom -= sign * side;
  r->top += sign * top;
  return 0;
}

// The width counts only for fixed-width tabs; a height of 0 keeps the font's.
LRESULT TabControl::OnSetItemSize(WPARAM, LPARAM lParam) {
  LRESULT old = MAKELRESULT(m_itemCx, TabHeight());
  if (LOWORD(lParam)) m_itemCx = LOWORD(lParam);
  m_itemCy = HIWORD(lParam);
  ReshapeAll();
  return old;
}

LRESULT TabControl::OnRemoveImage(WPARAM wParam, LPARAM) {
  int image = static_cast<int>(wParam);
  if (!m_images || !ImageList_Remove(m_images, image)) return 0;
  // Images behind the removed one move down by one, and the tabs have to follow: once image 3 is
  // gone, a tab that had 3 shows none and a tab that had 5 has 4.
  for (Tab& t : m_tabs) {
    if (t.image == image)
      t.image = -1;
    else if (t.image > image)
      --t.image;
  }
  ReshapeAll();
  return 0;
}

LRESULT TabControl::OnSetPadding(WPARAM, LPARAM lParam) {
  m_padX = LOWORD(lParam);
  m_padY = HIWORD(lParam);
  ReshapeAll();
  return 0;
}

LRESULT TabControl::OnHighlightItem(WPARAM wParam, LPARAM lParam) {
  int i = static_cast<int>(wParam);
  if (!Valid(i)) return FALSE;
  DWORD& state = m_tabs[static_cast<size_t>(i)].state;
  state = LOWORD(lParam) ? (state | TCIS_HIGHLIGHTED) : (state & ~static_cast<DWORD>(TCIS_HIGHLIGHTED));
  Redraw();
  return TRUE;
}

// ---- Painting ---------------------------------------------------------------------------------

LRESULT TabControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void TabControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  ::SetBkMode(dc, TRANSPARENT);
  // The frame goes first, so that the selected tab, one pixel longer at the bottom, covers the
  // frame's top line and looks joined to the page.
  if (!Buttons()) PaintFrame(dc, client);
  RECT row = client;
  if (Scrolls()) row.right = ArrowRect(0).left;
  for (int i = 0; i < Count(); ++i)
    if (i != m_cur) PaintTab(dc, i, row);
  if (Valid(m_cur)) PaintTab(dc, m_cur, row);  // last, as it overlaps its neighbours
  if (Scrolls()) PaintArrows(dc);
  ::SelectObject(dc, oldFont);
}

// The raised frame of the page area.
void TabControl::PaintFrame(HDC dc, const RECT& client) {
  RECT page{0, kRowTop + TabHeight(), client.right, client.bottom};
  ::DrawEdge(dc, &page, EDGE_RAISED, BF_LEFT | BF_RIGHT | BF_BOTTOM);
  HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = ::SelectObject(dc, light);
  ::MoveToEx(dc, page.left, page.top, nullptr);
  ::LineTo(dc, page.right - 1, page.top);
  ::SelectObject(dc, old);
  ::DeleteObject(light);
}

void TabControl::PaintTab(HDC dc, int i, const RECT& clip) {
  bool selected = i == m_cur;
  RECT r = ItemRect(i);
  if (r.left >= clip.right || r.right + 2 <= clip.left) return;  // out of sight (scrolled away)
  // RestoreDC undoes the clipping and whatever the label's drawing left selected in the DC. Both
  // ways out below call it; a new one must do so too, or these changes carry over to the next tab.
  int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  const Tab& t = m_tabs[static_cast<size_t>(i)];
  if (Buttons()) {
    bool down = selected || (t.state & TCIS_BUTTONPRESSED);
    if (down) ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_3DLIGHT));
    RECT edge = r;
    if (!(Style() & TCS_FLATBUTTONS) || down) ::DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT label = r;
    if (down) ::OffsetRect(&label, 1, 1);
    PaintLabel(dc, i, label);
    ::RestoreDC(dc, saved);
    return;
  }
  // The selected tab grows by 2 pixels at the left, top and right and by 1 at the bottom: 52, 2,
  // 112, 22 becomes 50, 0, 114, 23. kRowTop is the room this needs above.
  if (selected) r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 1};
  RECT face{r.left + 1, r.top + 1, r.right - 1, r.bottom};
  ::FillRect(dc, &face, ::GetSysColorBrush((t.state & TCIS_HIGHLIGHTED) ? COLOR_3DLIGHT : COLOR_BTNFACE));
  HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HPEN dark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
  HGDIOBJ old = ::SelectObject(dc, light);
  int bottom = selected ? r.bottom : r.bottom - 1;
  ::MoveToEx(dc, r.left, bottom, nullptr);  // left side, a cut corner, the top
  ::LineTo(dc, r.left, r.top + 2);
  ::LineTo(dc, r.left + 2, r.top);
  ::LineTo(dc, r.right - 2, r.top);
  ::SelectObject(dc, dark);
  ::MoveToEx(dc, r.right - 2, r.top + 1, nullptr);
  ::LineTo(dc, r.right - 1, r.top + 2);
  ::LineTo(dc, r.right - 1, bottom);
  ::SelectObject(dc, shadow);
  ::MoveToEx(dc, r.right - 2, r.top + 2, nullptr);
  ::LineTo(dc, r.right - 2, bottom);
  ::SelectObject(dc, old);
  ::DeleteObject(light);
  ::DeleteObject(shadow);
  ::DeleteObject(dark);
  RECT label{r.left + 2, r.top + 2, r.right - 2, r.bottom};
  PaintLabel(dc, i, label);
  ::RestoreDC(dc, saved);
}

void TabControl::PaintLabel(HDC dc, int i, RECT r) {
  const Tab& t = m_tabs[static_cast<size_t>(i)];
  bool selected = i == m_cur;
  // The parent draws the label and any focus mark; fill and edges are already there. It recognizes
  // the tab by itemID or by the param stored with it.
  if (Style() & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_TAB;
    dis.CtlID = static_cast<UINT>(ControlId(m_hwnd));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = selected ? ODS_SELECTED : 0;
    dis.hwndItem = m_hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = static_cast<ULONG_PTR>(t.param);
    ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // A tab's rectangle arrives 2 pixels narrower on each side, which the 2 here makes up for. A tab
  // from 100 to 162 with padding 6 comes in as 102 to 160 and leaves 106 to 156, just enough for a
  // text 50 wide.
  RECT inner{r.left + m_padX - 2, r.top, r.right - m_padX + 2, r.bottom};
  int textLeft = inner.left;
  if (m_images && t.image >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(m_images, &cx, &cy);
    int textWidth = TextWidth(m_font, t.text);
    int total = cx + (t.text.empty() ? 0 : 3 + textWidth);
    // Image, gap of 3 and text are centred as one block: with 100 pixels of room, an image of 16
    // and a text of 41 make 60, so the image starts at 20 and the text at 39. When the block is
    // too wide, max holds the image at the left edge.
    int x = (Style() & TCS_FORCEICONLEFT) ? inner.left : inner.left + std::max(0, (inner.right - inner.left - total) / 2);
    ImageList_Draw(m_images, t.image, dc, x, r.top + (r.bottom - r.top - cy) / 2, ILD_TRANSPARENT);
    textLeft = x + cx + 3;
  }
  RECT text{textLeft, r.top, inner.right, r.bottom};
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  format |= (Style() & TCS_FORCELABELLEFT) || (m_images && t.image >= 0) ? DT_LEFT : DT_CENTER;
  if (!::IsWindowEnabled(m_hwnd)) {
    DrawDisabledText(dc, t.text.c_str(), static_cast<int>(t.text.size()), &text, format);
  } else {
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawText(dc, t.text.c_str(), static_cast<int>(t.text.size()), &text, format);
  }
  if (selected && ::GetFocus() == m_hwnd) {
    RECT focus{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    ::DrawFocusRect(dc, &focus);
  }
}

void TabControl::PaintArrows(HDC dc) {
  RECT left = ArrowRect(0), right = ArrowRect(1);
  int last = Count() - 1;
  // Paint calls this only for a row that scrolls, so there is a tab and last is a valid index. An
  // arrow is greyed when nothing is hidden on its side.
  bool more = ItemRect(last).right > left.left;
  ::DrawFrameControl(dc, &left, DFC_SCROLL, DFCS_SCROLLLEFT | (m_first > 0 ? 0 : DFCS_INACTIVE));
  ::DrawFrameControl(dc, &right, DFC_SCROLL, DFCS_SCROLLRIGHT | (more ? 0 : DFCS_INACTIVE));
}

LRESULT TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<TabControl>(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS makes the second of two quick presses arrive as WM_LBUTTONDBLCLK. Handle sends that
// to OnLButtonDown too, so quick presses on a scroll arrow each move the row.
void RegisterTabClass() { RegisterControlClass(WC_TABCONTROL, TabProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
