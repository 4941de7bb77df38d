// The header window class: the column titles of a report list.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commonctl_classes.h"
#include "commonctl_support.h"
#include "platform/headerctrl.h"
#include "platform/imagelist.h"

namespace orvex::controls {

namespace {

// The test includes both ends: a divider at x = 100 is grabbed from 96 to 104.
constexpr int kDividerZone = 4;  // either side of a divider grabs it
constexpr int kTextPad = 6;

// Columns are stored by index in m_items, while m_order says where each one is shown. m_order has
// to hold each index from 0 to Count() - 1 exactly once, since its entries are used to index
// m_items without a check. The mouse is in one of three states: idle, dragging a divider
// (m_tracking) or holding a title down (m_pressed). OnLButtonDown starts the last two, and
// releasing the button or losing the capture ends them.
class HeaderControl : public ControlBase {
 public:
  HeaderControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (HeaderControl::*)(WPARAM, LPARAM);
  // These defaults are what a new column gets for the fields its inserter leaves out of the mask,
  // for example a width of 50 pixels.
  struct Item {
    std::string text;
    int width = 50;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = -1;
  };

  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  // With a line height of 13 the header is 20 pixels high. HDS_HIDDEN gives 0, so that OnLayout
  // leaves the whole area to the list.
  int Height() const { return (StyleOf(m_hwnd) & HDS_HIDDEN) ? 0 : LineHeightOf(m_font) + 7; }
  RECT ItemRect(int index) const;
  int HitTest(POINT pt, UINT* flags) const;
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, TRUE); }
  LRESULT Notify(UINT code, int item, HDITEM* pitem, int button = 0);
  bool ChangeWidth(int index, int width);
  void Fill(const Item& from, HDITEM* to) const;
  void Store(const HDITEM& from, Item* to);

  LRESULT OnPaint(WPARAM wParam, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  // The font stays the caller's, and nothing here deletes it. The window keeps its size: the new
  // font counts towards the height only at the next HDM_LAYOUT.
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_font = reinterpret_cast<HFONT>(wParam);
    if (lParam) Redraw();
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDown(WPARAM, LPARAM lParam);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM lParam);
  LRESULT OnMouseMove(WPARAM, LPARAM lParam);
  LRESULT OnLButtonUp(WPARAM, LPARAM lParam);
  LRESULT OnCaptureChanged(WPARAM, LPARAM lParam);
  LRESULT OnGetItemCount(WPARAM, LPARAM) { return Count(); }
  LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnDeleteItem(WPARAM wParam, LPARAM);
  LRESULT OnGetItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnLayout(WPARAM, LPARAM lParam);
  LRESULT OnHitTest(WPARAM, LPARAM lParam);
  LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
  // The previous list goes back to the caller, who can then destroy it; this class doesn't.
  LRESULT OnSetImageList(WPARAM, LPARAM lParam) {
    HIMAGELIST old = std::exchange(m_images, reinterpret_cast<HIMAGELIST>(lParam));
    Redraw();
    return reinterpret_cast<LRESULT>(old);
  }
  LRESULT OnGetImageList(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_images); }
  // With the order {2, 0, 1}, position 0 gives index 2. A position outside the order comes back
  // unchanged, and a negative one ends up there too, since it turns into a huge size_t.
  LRESULT OnOrderToIndex(WPARAM wParam, LPARAM) {
    size_t at = wParam;
    return at < m_order.size() ? m_order[at] : static_cast<int>(wParam);
  }
  LRESULT OnGetOrderArray(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetOrderArray(WPARAM wParam, LPARAM lParam);

  void Paint(HDC dc);
  void PaintItem(HDC dc, int index, const RECT& r);

  HWND m_hwnd;
  HFONT m_font = nullptr;
  HIMAGELIST m_images = nullptr;
  std::vector<Item> m_items;  // by index
  std::vector<int> m_order;   // display position -> index
  int m_pressed = -1;         // a title held down
  // Goes false when the pointer slides off the held title: the title is then drawn raised, and
  // letting go doesn't count as a click.
  bool m_pressedInside = false;
  int m_tracking = -1;        // the column whose divider is dragged
  // Distance from the divider to the pointer at the press, kept so that the divider doesn't jump
  // to the pointer when the drag starts.
  int m_grabOffset = 0;
};

bool HeaderControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Built once and shared by all header windows, which works because it holds only member function
  // pointers and no window state. A new handler has to be entered here to be reached.
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_PAINT, &HeaderControl::OnPaint},
      {WM_PRINTCLIENT, &HeaderControl::OnPaint},
      {WM_ERASEBKGND, &HeaderControl::OnEraseBkgnd},
      {WM_SETFONT, &HeaderControl::OnSetFont},
      {WM_GETFONT, &HeaderControl::OnGetFont},
      {WM_SETCURSOR, &HeaderControl::OnSetCursor},
      {WM_LBUTTONDOWN, &HeaderControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &HeaderControl::OnLButtonDblClk},
      {WM_MOUSEMOVE, &HeaderControl::OnMouseMove},
      {WM_LBUTTONUP, &HeaderControl::OnLButtonUp},
      {WM_CAPTURECHANGED, &HeaderControl::OnCaptureChanged},
      {HDM_GETITEMCOUNT, &HeaderControl::OnGetItemCount},
      {HDM_INSERTITEM, &HeaderControl::OnInsertItem},
      {HDM_DELETEITEM, &HeaderControl::OnDeleteItem},
      {HDM_GETITEM, &HeaderControl::OnGetItem},
      {HDM_SETITEM, &HeaderControl::OnSetItem},
      {HDM_LAYOUT, &HeaderControl::OnLayout},
      {HDM_HITTEST, &HeaderControl::OnHitTest},
      {HDM_GETITEMRECT, &HeaderControl::OnGetItemRect},
      {HDM_SETIMAGELIST, &HeaderControl::OnSetImageList},
      {HDM_GETIMAGELIST, &HeaderControl::OnGetImageList},
      {HDM_ORDERTOINDEX, &HeaderControl::OnOrderToIndex},
      {HDM_GETORDERARRAY, &HeaderControl::OnGetOrderArray},
      {HDM_SETORDERARRAY, &HeaderControl::OnSetOrderArray},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Geometry ---------------------------------------------------------------------------------

RECT HeaderControl::ItemRect(int index) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // Widths add up in display order, not index order. With widths 50 and 80 and the order {1, 0},
  // column 0 runs from 80 to 130. An index that isn't in the order gives an all-zero rectangle.
  int x = 0;
  for (int i : m_order) {
    int w = std::max(0, m_items[static_cast<size_t>(i)].width);
    if (i == index) return RECT{x, 0, x + w, client.bottom};
    x += w;
  }
  return RECT{};
}

// Dividers win over titles; at a divider the column on its left is the one taken.
int HeaderControl::HitTest(POINT pt, UINT* flags) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // The outside flags combine: a point above and to the left gets both. The right side isn't
  // tested here, because the last divider can still be grabbed a few pixels beyond its column.
  UINT f = 0;
  if (pt.y < 0) f |= HHT_ABOVE;
  if (pt.y >= client.bottom) f |= HHT_BELOW;
  if (pt.x < 0) f |= HHT_TOLEFT;
  if (f) {
    if (flags) *flags = f;
    return -1;
  }
  // Goes from right to left so that a column of width 0 can be reached. With widths 50 and 0 both
  // dividers are at 50; the hidden column is met first and reported as HHT_ONDIVOPEN, so a drag
  // opens it again.
  for (auto pos = m_order.rbegin(); pos != m_order.rend(); ++pos) {
    RECT r = ItemRect(*pos);
    if (std::abs(pt.x - r.right) <= kDividerZone) {
      if (flags) *flags = r.right == r.left ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
      return *pos;
    }
  }
  for (int i : m_order) {
    RECT r = ItemRect(i);
    if (pt.x >= r.left && pt.x < r.right) {
      if (flags) *flags = HHT_ONHEADER;
      return i;
    }
  }
  if (flags) *flags = pt.x >= 0 ? HHT_TORIGHT | HHT_NOWHERE : HHT_NOWHERE;
  return -1;
}

// Returns the parent's answer, which the callers take as a refusal for the changing and tracking
// codes when it is nonzero. The parent may delete columns or destroy the window during the call,
// so callers that go on check m_dead, and Valid where they use the index again.
LRESULT HeaderControl::Notify(UINT code, int item, HDITEM* pitem, int button) {
  NMHEADER nm{};
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = pitem;
  return SendNotify(m_hwnd, nullptr, code, &nm.hdr);
}

// The parent may refuse the change (HDN_ITEMCHANGING) and hears of it after (HDN_ITEMCHANGED).
bool HeaderControl::ChangeWidth(int index, int width) {
  if (!Valid(index)) return false;
  HDITEM item{};
  item.mask = HDI_WIDTH;
  item.cxy = std::max(0, width);
  if (Notify(HDN_ITEMCHANGING, index, &item) || m_dead || !Valid(index)) return false;
  // The width is read back from the structure the parent has just seen, so it can correct the
  // value, for example raising 10 to 40 as a minimum. It's clamped again because that correction
  // could be negative.
  m_items[static_cast<size_t>(index)].width = std::max(0, item.cxy);
  Redraw();
  Notify(HDN_ITEMCHANGED, index, &item);
  return true;
}

// ---- Mouse ------------------------------------------------------------------------------------

LRESULT HeaderControl::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  // WM_SETCURSOR carries no coordinates, so the pointer position has to be fetched and converted
  // to client coordinates.
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(m_hwnd, &pt);
  UINT flags = 0;
  HitTest(pt, &flags);
  if (m_tracking >= 0 || (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    // TRUE ends the handling here; DefWindowProc would put the class's arrow back.
    return TRUE;
  }
  return ::DefWindowProc(m_hwnd, WM_SETCURSOR, wParam, lParam);
}

LRESULT HeaderControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  int hit = HitTest(pt, &flags);
  // A press that arrives while a drag or a held title is under way is ignored, so the two states
  // can't overlap.
  if (!Valid(hit) || m_tracking >= 0 || m_pressed >= 0) return 0;
  if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = m_items[static_cast<size_t>(hit)].width;
    // The parent is asked before any state is set, so a refusal leaves nothing to undo and the
    // capture isn't taken.
    if (Notify(HDN_BEGINTRACK, hit, &item) || m_dead) return 0;
    m_tracking = hit;
    m_grabOffset = pt.x - ItemRect(hit).right;
    ::SetCapture(m_hwnd);
    return 0;
  }
  // Comes after the divider branch: without HDS_BUTTONS titles can't be pressed, but columns can
  // still be resized.
  if (!(StyleOf(m_hwnd) & HDS_BUTTONS)) return 0;
  m_pressed = hit;
  m_pressedInside = true;
  ::SetCapture(m_hwnd);
  Redraw();
  return 0;
}

LRESULT HeaderControl::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  int hit = HitTest(pt, &flags);
  if (!Valid(hit)) return 0;
  if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    Notify(HDN_DIVIDERDBLCLICK, hit, nullptr);
    return 0;
  }
  Notify(HDN_ITEMDBLCLICK, hit, nullptr);
  if (m_dead) return 0;
  // In a window class with CS_DBLCLKS, the second press of a quick pair comes as a double-click
  // instead of WM_LBUTTONDOWN. Passing it on as a press means that two quick clicks on a title
  // give two HDN_ITEMCLICKs.
  return OnLButtonDown(wParam, lParam);
}

LRESULT HeaderControl::OnMouseMove(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (m_tracking >= 0) {
    RECT r = ItemRect(m_tracking);
    HDITEM item{};
    item.mask = HDI_WIDTH;
    // For a column starting at 60 with a grab offset of 3, a pointer at 143 gives a width of 80. A
    // pointer at 50 would give -13, which becomes 0, so a column can be dragged shut but not past
    // its left edge.
    item.cxy = std::max(0, static_cast<int>(pt.x - m_grabOffset - r.left));
    if (item.cxy == m_items[static_cast<size_t>(m_tracking)].width) return 0;
    // Copied because the parent can cause the capture to be lost during the notification, and
    // OnCaptureChanged then sets m_tracking to -1.
    int tracked = m_tracking;
    if (Notify(HDN_TRACK, tracked, &item) || m_dead) {
      // Releasing the capture brings WM_CAPTURECHANGED, whose handler clears m_tracking and sends
      // HDN_ENDTRACK, so a refused drag ends in the same way as one that is cut short.
      if (!m_dead && ::GetCapture() == m_hwnd) ::ReleaseCapture();
      return 0;
    }
    ChangeWidth(tracked, item.cxy);
    return 0;
  }
  if (m_pressed >= 0) {
    // The capture keeps the moves coming even outside the window, where HitTest gives -1. The
    // title is repainted only when the pointer crosses its border, not at each move.
    bool inside = HitTest(pt, nullptr) == m_pressed;
    if (inside != m_pressedInside) {
      m_pressedInside = inside;
      Redraw();
    }
  }
  return 0;
}

LRESULT HeaderControl::OnLButtonUp(WPARAM, LPARAM) {
  // Both states are cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once.
  // OnCaptureChanged would otherwise find the drag still active and send HDN_ENDTRACK a second
  // time.
  int tracked = std::exchange(m_tracking, -1);
  int pressed = std::exchange(m_pressed, -1);
  if (::GetCapture() == m_hwnd) ::ReleaseCapture();
  if (Valid(tracked)) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = m_items[static_cast<size_t>(tracked)].width;
    Notify(HDN_ENDTRACK, tracked, &item);
    return 0;
  }
  if (!Valid(pressed)) return 0;
  Redraw();
  // OnCaptureChanged leaves m_pressedInside alone, so it still holds what the last move found.
  if (m_pressedInside) Notify(HDN_ITEMCLICK, pressed, nullptr);
  return 0;
}

LRESULT HeaderControl::OnCaptureChanged(WPARAM, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) == m_hwnd) return 0;
  // The capture went elsewhere in the middle of a drag. The column keeps the width it has reached,
  // and the parent is still told that tracking ended.
  if (m_tracking >= 0) {
    int tracked = std::exchange(m_tracking, -1);
    if (Valid(tracked)) {
      HDITEM item{};
      item.mask = HDI_WIDTH;
      item.cxy = m_items[static_cast<size_t>(tracked)].width;
      Notify(HDN_ENDTRACK, tracked, &item);
    }
  }
  // A title held down is let go without HDN_ITEMCLICK, since the button wasn't released over it.
  if (m_pressed >= 0) {
    m_pressed = -1;
    Redraw();
  }
  return 0;
}

// ---- HDM_ messages ----------------------------------------------------------------------------

void HeaderControl::Fill(const Item& from, HDITEM* to) const {
  // Fills in only what the mask asks for and leaves the caller's other fields untouched. The
  // position isn't known to an Item, so OnGetItem adds it.
  if (to->mask & HDI_WIDTH) to->cxy = from.width;
  if (to->mask & HDI_TEXT) CopyOut(from.text, to->pszText, to->cchTextMax);
  if (to->mask & HDI_FORMAT) to->fmt = from.fmt;
  if (to->mask & HDI_LPARAM) to->lParam = from.param;
  if (to->mask & HDI_IMAGE) to->iImage = from.image;
}

// Fields outside the mask keep their values, which serves both a new column with its defaults and
// a partial change. HDI_ORDER is left to the callers, as they own the change to m_order.
void HeaderControl::Store(const HDITEM& from, Item* to) {
  if (from.mask & HDI_WIDTH) to->width = std::max(0, from.cxy);
  if (from.mask & HDI_TEXT) to->text = TextIn(from.pszText);
  if (from.mask & HDI_FORMAT) to->fmt = from.fmt;
  if (from.mask & HDI_LPARAM) to->param = from.lParam;
  if (from.mask & HDI_IMAGE) to->image = from.iImage;
}

LRESULT HeaderControl::OnInsertItem(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<const HDITEM*>(lParam);
  if (!item || static_cast<int>(wParam) < 0) return -1;
  int index = std::min(static_cast<int>(wParam), Count());
  Item made;
  Store(*item, &made);
  m_items.insert(m_items.begin() + index, std::move(made));
  // Indexes from the new one on move up to make room. Inserting index 1 into the order {1, 0}
  // first gives {2, 0}; without HDI_ORDER the new column then goes to position 1, giving {2, 1,
  // 0}.
  for (int& i : m_order)
    if (i >= index) ++i;
  int position = (item->mask & HDI_ORDER) ? std::clamp(item->iOrder, 0, static_cast<int>(m_order.size()))
                                          : std::min(index, static_cast<int>(m_order.size()));
  m_order.insert(m_order.begin() + position, index);
  Redraw();
  return index;
}

LRESULT HeaderControl::OnDeleteItem(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(wParam);
  if (!Valid(index)) return FALSE;
  m_items.erase(m_items.begin() + index);
  // The order loses the index first, and the higher ones then close the gap. Deleting index 0 from
  // {2, 0, 1} gives {2, 1} and then {1, 0}; without the second step, 2 would point past the end of
  // m_items.
  m_order.erase(std::remove(m_order.begin(), m_order.end(), index), m_order.end());
  for (int& i : m_order)
    if (i > index) --i;
  Redraw();
  return TRUE;
}

LRESULT HeaderControl::OnGetItem(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<HDITEM*>(lParam);
  int index = static_cast<int>(wParam);
  if (!item || !Valid(index)) return FALSE;
  Fill(m_items[static_cast<size_t>(index)], item);
  if (item->mask & HDI_ORDER)
    item->iOrder = static_cast<int>(std::find(m_order.begin(), m_order.end(), index) - m_order.begin());
  return TRUE;
}

LRESULT HeaderControl::OnSetItem(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<const HDITEM*>(lParam);
  int index = static_cast<int>(wParam);
  if (!item || !Valid(index)) return FALSE;
  // The parent gets a copy, and the values stored below come from the caller's structure. It can
  // refuse the change here but not adjust it, unlike in ChangeWidth.
  HDITEM copy = *item;
  if (Notify(HDN_ITEMCHANGING, index, &copy) || m_dead || !Valid(index)) return FALSE;
  Store(*item, &m_items[static_cast<size_t>(index)]);
  // The column is taken out before it's put back, so the position counts among the others. Moving
  // index 0 to position 2 in {0, 1, 2} gives {1, 2} and then {1, 2, 0}.
  if (item->mask & HDI_ORDER) {
    m_order.erase(std::remove(m_order.begin(), m_order.end(), index), m_order.end());
    m_order.insert(m_order.begin() + std::clamp(item->iOrder, 0, static_cast<int>(m_order.size())), index);
  }
  Redraw();
  Notify(HDN_ITEMCHANGED, index, &copy);
  return TRUE;
}

LRESULT HeaderControl::OnLayout(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
  if (!layout || !layout->prc || !layout->pwpos) return FALSE;
  RECT& area = *layout->prc;
  // Only works out the placement; moving the window is up to the caller. The position uses the old
  // top, and the area's top then goes down by the header's height, leaving the space for the rows.
  int h = Height();
  *layout->pwpos = WINDOWPOS{m_hwnd, nullptr, area.left, area.top, area.right - area.left, h, SWP_NOZORDER | SWP_NOACTIVATE};
  area.top += h;
  return TRUE;
}

LRESULT HeaderControl::OnHitTest(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
  if (!info) return -1;
  info->iItem = HitTest(info->pt, &info->flags);
  return info->iItem;
}

LRESULT HeaderControl::OnGetItemRect(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  int index = static_cast<int>(wParam);
  if (!r || !Valid(index)) return FALSE;
  *r = ItemRect(index);
  return TRUE;
}

LRESULT HeaderControl::OnGetOrderArray(WPARAM wParam, LPARAM lParam) {
  auto* out = reinterpret_cast<int*>(lParam);
  // wParam is the room in the caller's array: more than needed is fine, but too little writes
  // nothing.
  if (!out || wParam < m_order.size()) return FALSE;
  std::copy(m_order.begin(), m_order.end(), out);
  return TRUE;
}

LRESULT HeaderControl::OnSetOrderArray(WPARAM wParam, LPARAM lParam) {
  auto* in = reinterpret_cast<const int*>(lParam);
  if (!in || wParam != m_order.size()) return FALSE;
  std::vector<int> order(in, in + wParam);
  // The check sorts a copy, because the order itself has to survive. {0, 2, 2} fails at the second
  // place, where 1 is expected, and m_order is left as it was.
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i] != static_cast<int>(i)) return FALSE;  // not a permutation of the items
  m_order = std::move(order);
  Redraw();
  return TRUE;
}

// ---- Painting ---------------------------------------------------------------------------------

LRESULT HeaderControl::OnPaint(WPARAM wParam, LPARAM) {
  // WM_PRINTCLIENT passes its device context in wParam, so wParam is handed on for one handler to
  // serve both messages.
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void HeaderControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  int right = 0;
  for (int i : m_order) {
    RECT r = ItemRect(i);
    right = r.right;
    if (r.right > r.left) PaintItem(dc, i, r);
  }
  // The space right of the last column is drawn like an empty title, so the bar looks unbroken.
  RECT rest{right, 0, client.right, client.bottom};
  if (rest.right > rest.left) ::DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
  ::SelectObject(dc, oldFont);
}

void HeaderControl::PaintItem(HDC dc, int index, const RECT& r) {
  const Item& item = m_items[static_cast<size_t>(index)];
  bool pressed = index == m_pressed && m_pressedInside;
  RECT edge = r;
  if (pressed)
    ::DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
  else
    ::DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_SOFT);
  // A pressed title moves its content one pixel right and down, to look pushed in.
  RECT inner{r.left + kTextPad + (pressed ? 1 : 0), r.top + (pressed ? 1 : 0), r.right - kTextPad, r.bottom};
  // The edge is already drawn at this point, and the parent gets the full rectangle to draw over.
  // Image, text and sort mark are then left to the parent.
  if (item.fmt & HDF_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_HEADER;
    dis.CtlID = static_cast<UINT>(ControlId(m_hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = pressed ? ODS_SELECTED : 0;
    dis.hwndItem = m_hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = static_cast<ULONG_PTR>(item.param);
    ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (m_images && item.image >= 0 && (item.fmt & HDF_IMAGE)) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(m_images, &cx, &cy);
    ImageList_Draw(m_images, item.image, dc, inner.left, r.top + (r.bottom - r.top - cy) / 2, ILD_TRANSPARENT);
    inner.left += cx + 3;
  }
  bool sorted = (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
  // Keeps 12 pixels free for the triangle, so that a long title is cut with an ellipsis before it
  // reaches the mark.
  if (sorted) inner.right -= 12;
  // Indexed by the two justification bits: left is 0, right 1 and centre 2. The fourth entry keeps
  // the remaining value, 3, inside the array.
  static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER, DT_LEFT};
  UINT format = kAlign[item.fmt & HDF_JUSTIFYMASK] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  ::DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &inner, format);
  if (!sorted) return;
  // A small triangle, point up for ascending.
  int cx = inner.right + 6, cy = (r.top + r.bottom) / 2;
  bool up = (item.fmt & HDF_SORTUP) != 0;
  // With cy = 10, ascending has its base at y = 12 and its tip at 8; descending swaps the two.
  POINT tri[3] = {{cx - 4, up ? cy + 2 : cy - 2}, {cx + 4, up ? cy + 2 : cy - 2}, {cx, up ? cy - 2 : cy + 2}};
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetSysColorBrush(COLOR_BTNSHADOW));
  ::Polygon(dc, tri, 3);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
}

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<HeaderControl>(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS is needed for OnLButtonDblClk: without it Windows sends a second plain press instead.
void RegisterHeaderClass() { RegisterControlClass(WC_HEADER, HeaderProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
