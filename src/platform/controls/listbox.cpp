// The "ListBox" window class, and "ComboLBox", the same list working for a combo box: items,
// selection in three modes, type-ahead, scrolling, owner drawing and the dropped-down mouse.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "combobox_private.h"
#include "platform/combobox.h"
#include "platform/listbox.h"
#include "platform/systime.h"
#include "stdctl_classes.h"
#include "stdctl_support.h"

namespace orvex::controls {

namespace {

// Implements a list control whose items live in m_items and whose window messages are sent by
// Handle to one method each. User input ends in SelectSingle, MoveCaretTo or a direct toggle,
// which update the selection and then report through Changed. m_top, the first item shown, drives
// both drawing and hit testing, and changes to items, heights or size must be followed by
// UpdateScrollBar and a redraw. With m_combo set, the same object serves a combo box, reporting
// private events to it instead of notifying a parent. Messages to the owner can destroy the
// window, so m_dead is tested after many of them.
constexpr DWORD kTypeAheadMs = 1000;  // keys typed closer together than this extend the search
constexpr int kWheelItems = 3;

class ListBoxControl : public ControlBase {
 public:
  ListBoxControl(HWND hwnd, const CREATESTRUCT* cs);
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  // Which fields matter depends on the style. Without strings, data is the item's whole content;
  // selected is used in the multiple selection modes, where m_curSel is not; height is used with
  // variable owner drawing.
  struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;
  };
  using Handler = LRESULT (ListBoxControl::*)(WPARAM, LPARAM);

  // Kinds and owners
  DWORD Style() const { return StyleOf(m_hwnd); }
  bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
  // An owner-drawn list keeps strings only when LBS_HASSTRINGS asks for it. Otherwise the value
  // passed when adding an item is stored as data and must not be read as a text pointer.
  bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
  bool Multiple() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
  bool Extended() const { return (Style() & LBS_EXTENDEDSEL) != 0; }
  // A combo's list reports changes whatever its own style says, because the combo depends on them.
  bool NotifyStyle() const { return (Style() & LBS_NOTIFY) != 0 || m_combo; }
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  // Owner-draw messages go to the parent of the combo, not to the combo, so that the program's
  // window sees them. ItemWindow and ItemCtlType make them look as if the combo itself had sent
  // them.
  HWND ItemOwner() const { return ::GetParent(m_combo ? m_combo : m_hwnd); }
  HWND ItemWindow() const { return m_combo ? m_combo : m_hwnd; }
  UINT ItemCtlType() const { return m_combo ? ODT_COMBOBOX : ODT_LISTBOX; }
  UINT ItemCtlId() const { return static_cast<UINT>(ControlId(ItemWindow())); }

  // Items (with their owner-draw traffic)
  int InsertAt(int index, LPARAM value);
  int SortedPosition(const Item& item);
  int CompareByOwner(const Item& a, int indexA, const Item& b, int indexB);
  void Measure(int index);
  void DeleteNotice(int index);
  int Find(int startAfter, LPARAM value, bool exact) const;

  // Geometry
  int HeightOf(int index) const { return Variable() && Valid(index) ? m_items[index].height : m_itemHeight; }
  RECT ItemRect(int index) const;
  int ItemAt(POINT pt, bool* outside) const;
  int FullyVisibleFrom(int top) const;
  int LastTop() const;
  void SetTop(int top);
  void EnsureVisible(int index);
  void UpdateScrollBar();

  // Selection
  void SelectSingle(int index, bool notify);
  void SelectRange(int from, int to, bool clearOthers);
  void MoveCaretTo(int index, bool shift, bool ctrl, bool notify);
  void Changed(bool notify);
  void Tell(UINT code);
  void TellCombo(WPARAM event);
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }

  // Messages
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  // Claims the background as erased, because Paint fills the entire client area itself. Erasing
  // here as well would cause flicker.
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnRedraw(WPARAM, LPARAM) {
    Redraw();
    return 0;
  }
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  // Without these flags a dialog would use the arrow keys to move between controls, and typed
  // characters as shortcuts.
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  LRESULT OnMouseActivate(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  LRESULT OnMouseWheel(WPARAM, LPARAM);
  LRESULT OnVScroll(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnDropMode(WPARAM, LPARAM);
  LRESULT OnAddString(WPARAM, LPARAM);
  LRESULT OnInsertString(WPARAM, LPARAM);
  LRESULT OnDeleteString(WPARAM, LPARAM);
  LRESULT OnResetContent(WPARAM, LPARAM);
  LRESULT OnGetCount(WPARAM, LPARAM) { return Count(); }
  LRESULT OnGetText(WPARAM, LPARAM);
  LRESULT OnGetTextLen(WPARAM, LPARAM);
  LRESULT OnGetItemData(WPARAM, LPARAM);
  LRESULT OnSetItemData(WPARAM, LPARAM);
  LRESULT OnSetCurSel(WPARAM, LPARAM);
  LRESULT OnGetCurSel(WPARAM, LPARAM);
  LRESULT OnSetSel(WPARAM, LPARAM);
  LRESULT OnGetSel(WPARAM, LPARAM);
  LRESULT OnGetSelCount(WPARAM, LPARAM);
  LRESULT OnGetSelItems(WPARAM, LPARAM);
  LRESULT OnSelItemRange(WPARAM, LPARAM);
  LRESULT OnSelItemRangeEx(WPARAM, LPARAM);
  LRESULT OnSetAnchor(WPARAM, LPARAM);
  LRESULT OnGetAnchor(WPARAM, LPARAM) { return m_anchor; }
  LRESULT OnSetCaret(WPARAM, LPARAM);
  LRESULT OnGetCaret(WPARAM, LPARAM) { return m_caret; }
  LRESULT OnFindString(WPARAM, LPARAM);
  LRESULT OnFindStringExact(WPARAM, LPARAM);
  LRESULT OnSelectString(WPARAM, LPARAM);
  LRESULT OnGetTopIndex(WPARAM, LPARAM) { return m_top; }
  LRESULT OnSetTopIndex(WPARAM, LPARAM);
  LRESULT OnGetItemRect(WPARAM, LPARAM);
  LRESULT OnItemFromPoint(WPARAM, LPARAM);
  LRESULT OnSetItemHeight(WPARAM, LPARAM);
  LRESULT OnGetItemHeight(WPARAM, LPARAM);
  LRESULT OnSetHorizontalExtent(WPARAM, LPARAM);
  LRESULT OnGetHorizontalExtent(WPARAM, LPARAM) { return m_horizontalExtent; }
  LRESULT OnSetTabStops(WPARAM, LPARAM) { return TRUE; }
  LRESULT OnInitStorage(WPARAM, LPARAM);
  // Answers messages this control does not carry out with LB_ERR, so the caller sees a failure and
  // not an empty success.
  LRESULT OnUnsupported(WPARAM, LPARAM) { return LB_ERR; }
  LRESULT OnSetLocale(WPARAM wParam, LPARAM) {
    LRESULT old = m_locale;
    m_locale = static_cast<LRESULT>(wParam);
    return old;
  }
  LRESULT OnGetLocale(WPARAM, LPARAM) { return m_locale; }

  void Paint(HDC dc);
  void PaintItem(HDC dc, int index, const RECT& r, UINT action);

  HWND m_hwnd;
  // Null for a plain list. When set, it decides who is told about events, who owns the drawing and
  // whether the list may take the focus.
  HWND m_combo = nullptr;
  // A deque: logs that add at one end and drop their oldest lines at the other (a program's
  // status list) pay for the line, not for every line behind it.
  std::deque<Item> m_items;
  HFONT m_font = nullptr;
  int m_itemHeight = 16;
  // Index of the first item drawn. SetTop keeps it between 0 and LastTop(), and code that removes
  // items or changes heights has to clamp it again.
  int m_top = 0;
  int m_curSel = -1;  // single selection
  int m_caret = -1;   // the item with the focus rectangle
  int m_anchor = -1;  // where extended selections start
  bool m_focused = false;
  bool m_tracking = false;
  // Read once from the creation style, so later style changes do not switch scroll bar handling on
  // or off.
  bool m_wantsScrollBar = false;
  bool m_updatingBar = false;
  int m_horizontalExtent = 0;
  LRESULT m_locale = 0;
  // What has been typed so far for type-ahead, in UTF-8. It is emptied by a pause or by a key that
  // moves the caret.
  std::string m_search;
  DWORD m_searchTime = 0;
  // Dropped-down mode of a combo's list.
  bool m_dropped = false;
  bool m_buttonDown = false;
  // Set while the dropped list's own scroll bar holds the mouse, so that losing the capture to it
  // is not taken as a cancel.
  bool m_trackingBar = false;
};

// A combo passes its own window handle as the creation parameter and marks this with LBS_COMBOBOX.
// Without that style the parameter is not looked at.
ListBoxControl::ListBoxControl(HWND hwnd, const CREATESTRUCT* cs) : m_hwnd(hwnd) {
  m_wantsScrollBar = (cs->style & WS_VSCROLL) != 0;
  if (cs->style & LBS_COMBOBOX) m_combo = reinterpret_cast<HWND>(cs->lpCreateParams);
  m_itemHeight = LineHeightOf(nullptr);
}

// The table is built on first use and shared by all list boxes, as it holds member pointers and no
// object state. A new message needs an entry here as well as a method. WM_PAINT and WM_PRINTCLIENT
// share a handler because both leave the choice of device context to PaintTarget.
bool ListBoxControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, &ListBoxControl::OnCreate},
      {WM_DESTROY, &ListBoxControl::OnDestroy},
      {WM_SETFONT, &ListBoxControl::OnSetFont},
      {WM_GETFONT, &ListBoxControl::OnGetFont},
      {WM_SIZE, &ListBoxControl::OnSize},
      {WM_PAINT, &ListBoxControl::OnPaint},
      {WM_PRINTCLIENT, &ListBoxControl::OnPaint},
      {WM_ERASEBKGND, &ListBoxControl::OnEraseBkgnd},
      {WM_ENABLE, &ListBoxControl::OnRedraw},
      {WM_STYLECHANGED, &ListBoxControl::OnRedraw},
      {WM_SETFOCUS, &ListBoxControl::OnSetFocus},
      {WM_KILLFOCUS, &ListBoxControl::OnKillFocus},
      {WM_GETDLGCODE, &ListBoxControl::OnGetDlgCode},
      {WM_MOUSEACTIVATE, &ListBoxControl::OnMouseActivate},
      {WM_LBUTTONDOWN, &ListBoxControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &ListBoxControl::OnLButtonDblClk},
      {WM_MOUSEMOVE, &ListBoxControl::OnMouseMove},
      {WM_LBUTTONUP, &ListBoxControl::OnLButtonUp},
      {WM_CAPTURECHANGED, &ListBoxControl::OnCaptureChanged},
      {WM_MOUSEWHEEL, &ListBoxControl::OnMouseWheel},
      {WM_VSCROLL, &ListBoxControl::OnVScroll},
      {WM_KEYDOWN, &ListBoxControl::OnKeyDown},
      {WM_CHAR, &ListBoxControl::OnChar},
      {kListDropMode, &ListBoxControl::OnDropMode},
      {LB_ADDSTRING, &ListBoxControl::OnAddString},
      {LB_INSERTSTRING, &ListBoxControl::OnInsertString},
      {LB_DELETESTRING, &ListBoxControl::OnDeleteString},
      {LB_RESETCONTENT, &ListBoxControl::OnResetContent},
      {LB_GETCOUNT, &ListBoxControl::OnGetCount},
      {LB_GETTEXT, &ListBoxControl::OnGetText},
      {LB_GETTEXTLEN, &ListBoxControl::OnGetTextLen},
      {LB_GETITEMDATA, &ListBoxControl::OnGetItemData},
      {LB_SETITEMDATA, &ListBoxControl::OnSetItemData},
      {LB_SETCURSEL, &ListBoxControl::OnSetCurSel},
      {LB_GETCURSEL, &ListBoxControl::OnGetCurSel},
      {LB_SETSEL, &ListBoxControl::OnSetSel},
      {LB_GETSEL, &ListBoxControl::OnGetSel},
      {LB_GETSELCOUNT, &ListBoxControl::OnGetSelCount},
      {LB_GETSELITEMS, &ListBoxControl::OnGetSelItems},
      {LB_SELITEMRANGE, &ListBoxControl::OnSelItemRange},
      {LB_SELITEMRANGEEX, &ListBoxControl::OnSelItemRangeEx},
      {LB_SETANCHORINDEX, &ListBoxControl::OnSetAnchor},
      {LB_GETANCHORINDEX, &ListBoxControl::OnGetAnchor},
      {LB_SETCARETINDEX, &ListBoxControl::OnSetCaret},
      {LB_GETCARETINDEX, &ListBoxControl::OnGetCaret},
      {LB_FINDSTRING, &ListBoxControl::OnFindString},
      {LB_FINDSTRINGEXACT, &ListBoxControl::OnFindStringExact},
      {LB_SELECTSTRING, &ListBoxControl::OnSelectString},
      {LB_GETTOPINDEX, &ListBoxControl::OnGetTopIndex},
      {LB_SETTOPINDEX, &ListBoxControl::OnSetTopIndex},
      {LB_GETITEMRECT, &ListBoxControl::OnGetItemRect},
      {LB_ITEMFROMPOINT, &ListBoxControl::OnItemFromPoint},
      {LB_SETITEMHEIGHT, &ListBoxControl::OnSetItemHeight},
      {LB_GETITEMHEIGHT, &ListBoxControl::OnGetItemHeight},
      {LB_SETHORIZONTALEXTENT, &ListBoxControl::OnSetHorizontalExtent},
      {LB_GETHORIZONTALEXTENT, &ListBoxControl::OnGetHorizontalExtent},
      {LB_SETTABSTOPS, &ListBoxControl::OnSetTabStops},
      {LB_SETCOLUMNWIDTH, &ListBoxControl::OnSetTabStops},
      {LB_INITSTORAGE, &ListBoxControl::OnInitStorage},
      {LB_SETCOUNT, &ListBoxControl::OnUnsupported},
      {LB_DIR, &ListBoxControl::OnUnsupported},
      {LB_ADDFILE, &ListBoxControl::OnUnsupported},
      {LB_SETLOCALE, &ListBoxControl::OnSetLocale},
      {LB_GETLOCALE, &ListBoxControl::OnGetLocale},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Items ---------------------------------------------------------------------------------

void ListBoxControl::Measure(int index) {
  // Offers the current height as the default, so an owner that leaves the structure alone keeps
  // it. The answer is held to 1 to 255: a zero height would break the divisions and walks in the
  // geometry code.
  MEASUREITEMSTRUCT mis{ItemCtlType(), ItemCtlId(), static_cast<UINT>(index), 0, static_cast<UINT>(m_itemHeight),
                        Valid(index) ? m_items[index].data : 0};
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  mis.itemWidth = static_cast<UINT>(client.right);
  if (HWND owner = ItemOwner()) ::SendMessage(owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  int height = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
  // With variable heights the result belongs to the item, otherwise to the whole list. OnCreate
  // relies on the second case when it measures index 0 of a list that is still empty.
  if (Variable() && Valid(index)) m_items[index].height = height;
  else m_itemHeight = height;
}

// Must run while the item is still in m_items, since the owner needs its data to free whatever
// hangs on it. Lists that are not owner-drawn send nothing.
void ListBoxControl::DeleteNotice(int index) {
  if (!OwnerDraw() || !Valid(index)) return;
  DELETEITEMSTRUCT dis{ItemCtlType(), ItemCtlId(), static_cast<UINT>(index), ItemWindow(), m_items[index].data};
  if (HWND owner = ItemOwner()) ::SendMessage(owner, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

int ListBoxControl::CompareByOwner(const Item& a, int indexA, const Item& b, int indexB) {
  // The new item is not in the list yet and has index -1, which the owner sees as the largest
  // UINT. With no owner everything compares equal, and items stay in the order they were added.
  COMPAREITEMSTRUCT cis{ItemCtlType(), ItemCtlId(), ItemWindow(), static_cast<UINT>(indexA), a.data,
                        static_cast<UINT>(indexB), b.data, 0};
  HWND owner = ItemOwner();
  return owner ? static_cast<int>(::SendMessage(owner, WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis))) : 0;
}

// After the items that compare equal, so equal strings keep the order they were added in.
int ListBoxControl::SortedPosition(const Item& item) {
  // Binary search for the first item greater than the new one. Moving lo past equal items is what
  // keeps their order: adding "b" to a, b, c returns 2, behind the existing "b". The list must
  // already be sorted for the result to mean anything.
  int lo = 0, hi = Count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int order = HasStrings() ? CompareNoCase(m_items[mid].text, item.text) : CompareByOwner(m_items[mid], mid, item, -1);
    if (order <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

int ListBoxControl::InsertAt(int index, LPARAM value) {
  Item item;
  if (HasStrings()) item.text = value ? reinterpret_cast<LPCSTR>(value) : "";
  else item.data = static_cast<ULONG_PTR>(value);
  // A negative index means the caller leaves the place open, and just then does LBS_SORT count.
  // OnInsertString resolves its -1 beforehand, so an insert does not sort.
  if (index < 0) index = (Style() & LBS_SORT) ? SortedPosition(item) : Count();
  // Sorting may have asked the owner to compare, and the owner can destroy the window or remove
  // items in that call. Hence this test and the new limit on index below.
  if (m_dead) return LB_ERR;
  index = std::min(index, Count());
  m_items.insert(m_items.begin() + index, std::move(item));
  // Keeps the three indexes on the same items: inserting at 2 moves a selection of 3 to 4. An
  // unset -1 is below every index and stays.
  for (int* i : {&m_curSel, &m_caret, &m_anchor})
    if (*i >= index) ++*i;
  if (Variable()) {
    // Gives the item a usable height before the owner is asked, in case the owner queries the list
    // from within that message.
    m_items[index].height = m_itemHeight;
    Measure(index);
  }
  UpdateScrollBar();
  Redraw();
  return index;
}

int ListBoxControl::Find(int startAfter, LPARAM value, bool exact) const {
  int count = Count();
  if (count == 0) return LB_ERR;
  std::string_view wanted = (HasStrings() && value) ? std::string_view(reinterpret_cast<LPCSTR>(value)) : std::string_view();
  // The search begins after the given item and wraps round, ending with the given item itself.
  // With 5 items and startAfter 3 the order is 4, 0, 1, 2, 3. Values out of range, -2 included,
  // start at 0.
  int first = (startAfter < -1 || startAfter >= count) ? 0 : startAfter + 1;
  for (int n = 0; n < count; ++n) {
    int i = (first + n) % count;
    const Item& item = m_items[i];
    // An item without strings is matched by its data value, and exact makes no difference there.
    bool match = HasStrings() ? (exact ? CompareNoCase(item.text, wanted) == 0 : StartsWithNoCase(item.text, wanted))
                              : item.data == static_cast<ULONG_PTR>(value);
    if (match) return i;
  }
  return LB_ERR;
}

// ---- Geometry ------------------------------------------------------------------------------

RECT ListBoxControl::ItemRect(int index) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int y = 0;
  // With one height the position is a multiplication. Otherwise heights are summed between m_top
  // and the item, downwards for items below and negatively for items scrolled off above. With
  // m_top 4 and a height of 16, item 6 starts at 32 and item 2 at -32.
  if (!Variable()) {
    y = (index - m_top) * m_itemHeight;
  } else if (index >= m_top) {
    for (int i = m_top; i < index; ++i) y += HeightOf(i);
  } else {
    for (int i = index; i < m_top; ++i) y -= HeightOf(i);
  }
  // A horizontal extent wider than the client makes the rectangle, and so the highlight, wider
  // too.
  int width = std::max<int>(client.right, m_horizontalExtent);
  return RECT{0, y, width, y + HeightOf(index)};
}

// Returns the nearest index even when the point misses, and tells a miss through outside. Dragging
// uses the index beyond the edges, while clicks have to check the flag. An empty list gives 0,
// which is not a valid item.
int ListBoxControl::ItemAt(POINT pt, bool* outside) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  *outside = !::PtInRect(&client, pt);
  if (Count() == 0) {
    *outside = true;
    return 0;
  }
  if (pt.y < 0) {
    *outside = true;
    // Naming the item just above the top is what makes a drag past the upper edge scroll by one.
    return std::max(0, m_top - 1);
  }
  int y = 0;
  for (int i = m_top; i < Count(); ++i) {
    y += HeightOf(i);
    if (pt.y < y) return i;
  }
  *outside = true;
  return Count() - 1;
}

// How many items from `top` fit wholly in the client area (at least one).
// Lines of one height need no walk over the items: a log that scrolls to its newest line with
// every line it takes would otherwise walk the page again for each line it scrolls by.
int ListBoxControl::FullyVisibleFrom(int top) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // Counts whole lines: a client 100 high with lines of 16 holds 6. The lower limit of 1 keeps
  // paging and scrolling going when not even one line fits.
  if (!Variable() && m_itemHeight > 0) return std::max(1, static_cast<int>(client.bottom / m_itemHeight));
  int y = 0, n = 0;
  for (int i = std::max(0, top); i < Count(); ++i) {
    y += HeightOf(i);
    if (y > client.bottom) break;
    ++n;
  }
  if (!Variable() && top + n >= Count()) n = std::max(n, client.bottom / std::max(1, m_itemHeight));
  return std::max(1, n);
}

// Largest useful m_top, the one that puts the last item at the bottom with no empty space after
// it. For 20 items of height 16 in 100 pixels, 6 are shown and the result is 14. If not even one
// fits, the last item may still become the top, hence the limit of Count() - 1.
int ListBoxControl::LastTop() const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  if (!Variable() && m_itemHeight > 0) {
    const int shown = std::min(Count(), static_cast<int>(client.bottom / m_itemHeight));
    return std::min(Count() - shown, std::max(0, Count() - 1));
  }
  // Variable heights are added from the end backwards until the next item would no longer fit.
  int y = 0, top = Count();
  while (top > 0 && y + HeightOf(top - 1) <= client.bottom) y += HeightOf(--top);
  return std::min(top, std::max(0, Count() - 1));
}

void ListBoxControl::SetTop(int top) {
  // Clamping here lets callers pass rough targets, such as a negative value from paging up or
  // Count() for the bottom.
  top = std::clamp(top, 0, LastTop());
  if (top == m_top) return;
  m_top = top;
  UpdateScrollBar();
  Redraw();
}

void ListBoxControl::EnsureVisible(int index) {
  if (!Valid(index)) return;
  if (index < m_top) {
    SetTop(index);
    return;
  }
  int top = m_top;
  // Jumps straight to the answer for equal heights: with 5 lines shown, item 10 needs a top of 10
  // - 5 + 1 = 6. Variable heights go through the loop below, which moves the top one item at a
  // time.
  if (!Variable()) top = std::max(top, index - FullyVisibleFrom(top) + 1);
  while (index >= top + FullyVisibleFrom(top) && top < index) ++top;
  SetTop(top);
}

void ListBoxControl::UpdateScrollBar() {
  // Setting the scroll information can show or hide the bar, which changes the client size and can
  // lead through OnSize back to this method. The flag stops that recursion.
  if (!m_wantsScrollBar || m_updatingBar) return;
  m_updatingBar = true;
  UINT mask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (Style() & LBS_DISABLENOSCROLL) mask |= SIF_DISABLENOSCROLL;
  int page = Count() ? FullyVisibleFrom(m_top) : 1;
  // The range is inclusive, so it ends at Count() - 1. A scroll bar's highest position is range
  // end - page + 1; with 20 items and a page of 6 that is 14, the same as LastTop().
  SCROLLINFO si{sizeof(si), mask, 0, std::max(0, Count() - 1), static_cast<UINT>(page), m_top, 0};
  ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
  m_updatingBar = false;
}

// ---- Selection -----------------------------------------------------------------------------

void ListBoxControl::Tell(UINT code) {
  if (m_combo) return;
  Notify(m_hwnd, code);
}

void ListBoxControl::TellCombo(WPARAM event) {
  if (m_combo) ::SendMessage(m_combo, kListEvent, event, reinterpret_cast<LPARAM>(m_hwnd));
}

// Redraws in either case, but reports only when notify is set. Handlers for program messages pass
// false, so a program that sets the selection does not receive its own change as a user action.
void ListBoxControl::Changed(bool notify) {
  Redraw();
  if (!notify) return;
  if (m_combo) TellCombo(kListSelChange);
  else if (NotifyStyle()) Tell(LBN_SELCHANGE);
}

void ListBoxControl::SelectSingle(int index, bool notify) {
  // An index out of range clears the selection, and the caret and anchor go with it. This is how
  // -1 from the program deselects.
  index = Valid(index) ? index : -1;
  bool changed = index != m_curSel;
  m_curSel = index;
  m_caret = index;
  m_anchor = index;
  // Scrolls even when the selection stays the same, so choosing the current item again brings it
  // back into view.
  EnsureVisible(index);
  if (changed) Changed(notify);
}

// Accepts the ends in either order, as a range can grow upwards from the anchor. It leaves
// redrawing and reporting to the caller.
void ListBoxControl::SelectRange(int from, int to, bool clearOthers) {
  if (from > to) std::swap(from, to);
  for (int i = 0; i < Count(); ++i) {
    bool inside = i >= from && i <= to;
    if (inside) m_items[i].selected = true;
    else if (clearOthers) m_items[i].selected = false;
  }
}

// The caret moved by the user to `index`: what that selects depends on the mode and modifiers.
void ListBoxControl::MoveCaretTo(int index, bool shift, bool ctrl, bool notify) {
  if (!Valid(index)) return;
  if (!Multiple()) {
    SelectSingle(index, notify);
    return;
  }
  m_caret = index;
  EnsureVisible(index);
  // A plain move restarts the range at the new item, while shift keeps the anchor: with the anchor
  // on 3, moving to 6 selects 3 to 6, and then to 2 selects 2 to 3. With ctrl, or in the toggling
  // mode, just the caret moves and the selection stays.
  if (Extended() && !ctrl) {
    if (!shift || !Valid(m_anchor)) m_anchor = index;
    SelectRange(m_anchor, index, true);
    Changed(notify);
    return;
  }
  Redraw();
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT ListBoxControl::OnCreate(WPARAM, LPARAM) {
  // The list is empty at this point, so the answer sets the common line height. Variable items are
  // measured one by one as they are added.
  if (Style() & LBS_OWNERDRAWFIXED) Measure(0);
  UpdateScrollBar();
  return 0;
}

LRESULT ListBoxControl::OnDestroy(WPARAM, LPARAM) {
  // Gives the owner the chance to free item data, and stops if a notice leaves the control dead.
  for (int i = 0; i < Count() && !m_dead; ++i) DeleteNotice(i);
  return 0;
}

LRESULT ListBoxControl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  m_font = reinterpret_cast<HFONT>(wParam);
  // An owner-drawn list keeps the height its owner chose, whatever the font.
  if (!OwnerDraw()) m_itemHeight = LineHeightOf(m_font);
  UpdateScrollBar();
  if (lParam) Redraw();
  return 0;
}

LRESULT ListBoxControl::OnSize(WPARAM, LPARAM) {
  // A taller window lowers LastTop(), so without this the old top could leave empty space under
  // the last item.
  m_top = std::clamp(m_top, 0, LastTop());
  UpdateScrollBar();
  Redraw();
  return 0;
}

LRESULT ListBoxControl::OnSetFocus(WPARAM, LPARAM) {
  m_focused = true;
  // Gives the focus rectangle a place to appear. With single selection the caret follows m_curSel,
  // which may be -1, so that gaining the focus selects nothing.
  if (!Valid(m_caret) && Count()) m_caret = Multiple() ? 0 : m_curSel;
  Redraw();
  Tell(LBN_SETFOCUS);
  return 0;
}

LRESULT ListBoxControl::OnKillFocus(WPARAM, LPARAM) {
  m_focused = false;
  Redraw();
  Tell(LBN_KILLFOCUS);
  return 0;
}

// A combo's list never takes the activation or the focus away from the combo.
LRESULT ListBoxControl::OnMouseActivate(WPARAM wParam, LPARAM lParam) {
  if (m_combo) return MA_NOACTIVATE;
  return ::DefWindowProc(m_hwnd, WM_MOUSEACTIVATE, wParam, lParam);
}

LRESULT ListBoxControl::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  bool outside = false;
  int index = ItemAt(pt, &outside);
  // While dropped down, the list holds the capture and also receives clicks made elsewhere on the
  // screen. They have to be sorted by position before being treated as a choice.
  if (m_dropped) {
    RECT window;
    ::GetWindowRect(m_hwnd, &window);
    POINT screen = pt;
    ::ClientToScreen(m_hwnd, &screen);
    if (!::PtInRect(&window, screen)) {
      RECT combo;
      ::GetWindowRect(m_combo, &combo);
      // A click on the combo itself is reported as a toggle and not as a cancel, so the combo can
      // tell its own button from a click elsewhere.
      TellCombo(::PtInRect(&combo, screen) ? kListToggle : kListCancel);
      return 0;
    }
    if (outside) {
      // On the list's own scroll bar: let it track, then take the mouse back.
      m_trackingBar = true;
      ::SendMessage(m_hwnd, WM_NCLBUTTONDOWN, ::SendMessage(m_hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)),
                    MAKELPARAM(screen.x, screen.y));
      m_trackingBar = false;
      // Tracking the bar took the capture away. Unless the list was closed or destroyed meanwhile,
      // it must be taken back, or clicks outside would no longer reach this code.
      if (!m_dead && m_dropped) ::SetCapture(m_hwnd);
      return 0;
    }
    m_buttonDown = true;
    // Highlights without reporting, because the choice is made when the button is released.
    SelectSingle(index, false);
    return 0;
  }
  if (!m_focused && !m_combo) ::SetFocus(m_hwnd);
  // Taking the focus notifies the parent, whose handler may have destroyed this window.
  if (m_dead) return 0;
  m_tracking = true;
  ::SetCapture(m_hwnd);
  // Tracking has already begun, so a press on empty space can still turn into a drag over the
  // items.
  if (outside || !Valid(index)) return 0;
  bool shift = (wParam & MK_SHIFT) != 0, ctrl = (wParam & MK_CONTROL) != 0;
  // In this mode a click toggles one item and leaves the others. In extended mode ctrl does the
  // same, while a plain or shift click goes through MoveCaretTo and replaces the selection.
  if (Style() & LBS_MULTIPLESEL) {
    m_items[index].selected = !m_items[index].selected;
    m_caret = m_anchor = index;
    Changed(true);
  } else if (Extended() && ctrl && !shift) {
    m_items[index].selected = !m_items[index].selected;
    m_caret = m_anchor = index;
    Changed(true);
  } else {
    MoveCaretTo(index, shift, false, true);
  }
  return 0;
}

LRESULT ListBoxControl::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
  // The second press of a double click arrives as this message in place of a button-down, so it
  // first has to act as an ordinary click. In the toggling mode the two presses thus cancel out.
  LRESULT r = OnLButtonDown(wParam, lParam);
  if (m_dead || m_dropped) return r;
  bool outside = false;
  ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
  if (outside) return r;
  if (m_combo) TellCombo(kListDoubleClick);
  else if (NotifyStyle()) Tell(LBN_DBLCLK);
  return r;
}

LRESULT ListBoxControl::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  bool outside = false;
  int index = ItemAt(pt, &outside);
  if (m_dropped) {
    // The selection follows the pointer over a dropped-down list.
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    // Tests the client area itself, since ItemAt returns a nearby index even for points outside
    // and the highlight would follow the pointer across the screen.
    if (::PtInRect(&client, pt)) SelectSingle(index, false);
    return 0;
  }
  if (!m_tracking || Count() == 0) return 0;
  if (pt.y < 0 && m_top > 0) index = m_top - 1;
  if (Style() & LBS_MULTIPLESEL) {
    // Dragging in the toggling mode moves the caret alone; toggling while the pointer passes would
    // flip items by accident.
    m_caret = index;
    EnsureVisible(index);
    Redraw();
    return 0;
  }
  // Acts when the pointer reaches another item, so small movements do not repeat the notification.
  // Passing Extended() as shift makes the drag stretch the range from the anchor set by the press.
  if (index != m_caret || (!Multiple() && index != m_curSel)) MoveCaretTo(index, Extended(), false, true);
  return 0;
}

LRESULT ListBoxControl::OnLButtonUp(WPARAM, LPARAM lParam) {
  if (m_dropped) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    bool inside = ::PtInRect(&client, pt) && Count() > 0;
    m_buttonDown = false;
    if (inside) {
      bool outside = false;
      // Selects again under the release point, so the committed item is the one below the pointer
      // even if no move message came first. The selection must be in place before the combo is
      // told.
      SelectSingle(ItemAt(pt, &outside), false);
      TellCombo(kListCommit);
    }
    return 0;
  }
  if (m_tracking && ::GetCapture() == m_hwnd) ::ReleaseCapture();
  m_tracking = false;
  return 0;
}

LRESULT ListBoxControl::OnCaptureChanged(WPARAM, LPARAM) {
  m_tracking = false;
  // Losing the capture closes the dropped list, because it could no longer notice clicks outside.
  // Its own scroll bar is the exception.
  if (m_dropped && !m_trackingBar) TellCombo(kListCancel);
  return 0;
}

LRESULT ListBoxControl::OnMouseWheel(WPARAM wParam, LPARAM) {
  // Turning away from the user gives a positive delta and moves towards the start: 240 is two
  // notches and lowers the top by 6 items.
  int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  SetTop(m_top - notches * kWheelItems);
  return 0;
}

LRESULT ListBoxControl::OnVScroll(WPARAM wParam, LPARAM) {
  int page = FullyVisibleFrom(m_top);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: SetTop(m_top - 1); break;
    case SB_LINEDOWN: SetTop(m_top + 1); break;
    case SB_PAGEUP: SetTop(m_top - page); break;
    case SB_PAGEDOWN: SetTop(m_top + page); break;
    case SB_TOP: SetTop(0); break;
    // Count() lies past the end on purpose; SetTop brings it back to LastTop().
    case SB_BOTTOM: SetTop(Count()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(HIWORD(wParam)); break;
  }
  return 0;
}

LRESULT ListBoxControl::OnKeyDown(WPARAM wParam, LPARAM) {
  int target = m_caret;
  if ((Style() & LBS_WANTKEYBOARDINPUT) && !m_combo) {
    LRESULT r = ::SendMessage(ItemOwner(), WM_VKEYTOITEM, MAKEWPARAM(wParam, std::max(0, m_caret)), reinterpret_cast<LPARAM>(m_hwnd));
    // The owner answers -2 when it has dealt with the key itself, -1 to ask for the default
    // action, or an index to move to. The call may also have destroyed the window.
    if (m_dead || r == -2) return 0;
    if (r >= 0) {
      MoveCaretTo(static_cast<int>(r), false, false, true);
      return 0;
    }
  }
  bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0, ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  int page = FullyVisibleFrom(m_top);
  switch (wParam) {
    case VK_UP: target = Valid(target) ? target - 1 : 0; break;
    case VK_DOWN: target = Valid(target) ? target + 1 : 0; break;
    // Paging moves one item less than a page, so one line stays in view as a reference: with 6
    // lines shown the caret moves by 5. Without a caret, the movement keys start at item 0, apart
    // from End.
    case VK_PRIOR: target = Valid(target) ? target - (page - 1) : 0; break;
    case VK_NEXT: target = Valid(target) ? target + (page - 1) : 0; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count() - 1; break;
    case VK_SPACE:
      // Space toggles the caret's item in the toggling mode, or with ctrl in extended mode. It is
      // the keyboard partner of moving the caret without selecting.
      if (Multiple() && Valid(m_caret) && ((Style() & LBS_MULTIPLESEL) || ctrl)) {
        m_items[m_caret].selected = !m_items[m_caret].selected;
        m_anchor = m_caret;
        Changed(true);
      }
      return 0;
    default: return 0;
  }
  // Needed before the clamp below, whose upper limit would be -1 for an empty list.
  if (Count() == 0) return 0;
  m_search.clear();
  MoveCaretTo(std::clamp(target, 0, Count() - 1), shift, ctrl, true);
  return 0;
}

// Typed characters find the next item that starts with what was typed (within a short pause).
LRESULT ListBoxControl::OnChar(WPARAM wParam, LPARAM) {
  // Enter, Escape, Backspace and the other control characters are not part of a search.
  if (wParam < 0x20 || wParam == 0x7F) return 0;
  // With no texts to search, the owner may translate the character into an index. A negative
  // answer leaves the caret where it is.
  if (!HasStrings()) {
    if (!(Style() & LBS_WANTKEYBOARDINPUT)) return 0;
    LRESULT r = ::SendMessage(ItemOwner(), WM_CHARTOITEM, MAKEWPARAM(wParam, std::max(0, m_caret)), reinterpret_cast<LPARAM>(m_hwnd));
    if (!m_dead && r >= 0) MoveCaretTo(static_cast<int>(r), false, false, true);
    return 0;
  }
  DWORD now = ::GetTickCount();
  // Unsigned subtraction gives the right interval even when the tick counter has wrapped round to
  // 0.
  if (now - m_searchTime > kTypeAheadMs) m_search.clear();
  m_searchTime = now;
  std::string typed = orvex::Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(wParam)));
  // Typing the same character again does not extend the search but repeats it from after the
  // caret, so pressing b several times steps through the items that start with b. Typing b and
  // then a searches for "ba" instead, beginning with the item the b had found.
  bool repeatKey = m_search == typed;
  if (!repeatKey) m_search += typed;
  // A new search starts after the caret; a longer one may stay on the caret's item.
  int start = (m_search.size() == typed.size() || repeatKey) ? m_caret : m_caret - 1;
  int found = Find(start, reinterpret_cast<LPARAM>(m_search.c_str()), false);
  if (found != LB_ERR) MoveCaretTo(found, false, false, true);
  return 0;
}

LRESULT ListBoxControl::OnDropMode(WPARAM wParam, LPARAM) {
  // Has to change before the capture is released below: the release leads to OnCaptureChanged,
  // which would report a cancel if the list still counted as dropped.
  m_dropped = wParam != 0;
  m_buttonDown = m_dropped && (::GetKeyState(VK_LBUTTON) & 0x8000);
  if (m_dropped) {
    // Starts the highlight on the current selection and scrolls it into view, whatever the list
    // showed when it was last open.
    m_caret = m_curSel;
    EnsureVisible(m_curSel);
    ::SetCapture(m_hwnd);
  } else if (::GetCapture() == m_hwnd) {
    ::ReleaseCapture();
  }
  Redraw();
  return 0;
}

LRESULT ListBoxControl::OnAddString(WPARAM, LPARAM lParam) { return InsertAt(-1, lParam); }

LRESULT ListBoxControl::OnInsertString(WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (index > Count() || index < -1) return LB_ERR;
  // An index of -1 appends even in a sorted list, and Count() is accepted as the place behind the
  // last item.
  return InsertAt(index < 0 ? Count() : index, lParam);
}

LRESULT ListBoxControl::OnDeleteString(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (!Valid(index)) return LB_ERR;
  DeleteNotice(index);
  // The notice runs owner code that may have destroyed the window or shortened the list, so the
  // index is checked again before erasing.
  if (m_dead || !Valid(index)) return LB_ERR;
  m_items.erase(m_items.begin() + index);
  // Indexes behind the removed item move down by one. One that pointed at it becomes -1, so
  // deleting the selected item leaves nothing selected instead of choosing its neighbour.
  for (int* i : {&m_curSel, &m_caret, &m_anchor}) {
    if (*i == index) *i = -1;
    else if (*i > index) --*i;
  }
  m_top = std::clamp(m_top, 0, LastTop());
  UpdateScrollBar();
  Redraw();
  return Count();
}

LRESULT ListBoxControl::OnResetContent(WPARAM, LPARAM) {
  // The notices need the items' data, so they come before the clear.
  for (int i = 0; i < Count() && !m_dead; ++i) DeleteNotice(i);
  m_items.clear();
  m_curSel = m_caret = m_anchor = -1;
  m_top = 0;
  UpdateScrollBar();
  Redraw();
  return 0;
}

LRESULT ListBoxControl::OnGetText(WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (!Valid(index) || !lParam) return LB_ERR;
  // A list without strings copies the data value itself, so the caller's buffer needs room for a
  // ULONG_PTR.
  if (!HasStrings()) {
    std::memcpy(reinterpret_cast<void*>(lParam), &m_items[index].data, sizeof(ULONG_PTR));
    return sizeof(ULONG_PTR);
  }
  const std::string& text = m_items[index].text;
  // No buffer size is passed with this message. The caller must have room for the text plus its
  // terminator, which is one more than LB_GETTEXTLEN reports.
  std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT ListBoxControl::OnGetTextLen(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (!Valid(index)) return LB_ERR;
  return HasStrings() ? static_cast<LRESULT>(m_items[index].text.size()) : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

LRESULT ListBoxControl::OnGetItemData(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  return Valid(index) ? static_cast<LRESULT>(m_items[index].data) : LB_ERR;
}

LRESULT ListBoxControl::OnSetItemData(WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (!Valid(index)) return LB_ERR;
  m_items[index].data = static_cast<ULONG_PTR>(lParam);
  // Here the data is what the owner draws from, so the change has to be shown.
  if (!HasStrings()) Redraw();
  return 0;
}

LRESULT ListBoxControl::OnSetCurSel(WPARAM wParam, LPARAM) {
  if (Multiple()) return LB_ERR;
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  SelectSingle(index, false);
  // Passing -1 clears the selection and still returns LB_ERR, so that result does not show whether
  // the call had an effect.
  return Valid(index) ? index : LB_ERR;
}

LRESULT ListBoxControl::OnGetCurSel(WPARAM, LPARAM) {
  // With multiple selection there is no single current item, and the caret is reported in its
  // place.
  if (Multiple()) return Valid(m_caret) ? m_caret : LB_ERR;
  return Valid(m_curSel) ? m_curSel : LB_ERR;
}

LRESULT ListBoxControl::OnSetSel(WPARAM wParam, LPARAM lParam) {
  if (!Multiple()) return LB_ERR;
  int index = static_cast<int>(lParam);
  // Index -1 addresses all items and leaves caret and anchor alone. A single item also takes the
  // caret, but becomes the anchor just when it is being selected.
  if (index == -1) {
    for (Item& item : m_items) item.selected = wParam != 0;
  } else {
    if (!Valid(index)) return LB_ERR;
    m_items[index].selected = wParam != 0;
    m_caret = index;
    if (wParam) m_anchor = index;
  }
  Redraw();
  return 0;
}

LRESULT ListBoxControl::OnGetSel(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (!Valid(index)) return LB_ERR;
  return Multiple() ? m_items[index].selected : index == m_curSel;
}

LRESULT ListBoxControl::OnGetSelCount(WPARAM, LPARAM) {
  if (!Multiple()) return LB_ERR;
  return std::count_if(m_items.begin(), m_items.end(), [](const Item& item) { return item.selected; });
}

LRESULT ListBoxControl::OnGetSelItems(WPARAM wParam, LPARAM lParam) {
  if (!Multiple() || !lParam) return LB_ERR;
  int* out = reinterpret_cast<int*>(lParam);
  int room = static_cast<int>(wParam), n = 0;
  // Writes indexes in ascending order and stops when the caller's array is full. The result is the
  // number written, which may be less than the number selected.
  for (int i = 0; i < Count() && n < room; ++i)
    if (m_items[i].selected) out[n++] = i;
  return n;
}

LRESULT ListBoxControl::OnSelItemRange(WPARAM wParam, LPARAM lParam) {
  if (!Multiple()) return LB_ERR;
  // Both ends share one lParam at 16 bits each, so this form reaches no further than index 65535.
  // The Ex message carries full integers.
  int from = LOWORD(lParam), to = std::min<int>(HIWORD(lParam), Count() - 1);
  for (int i = from; i <= to; ++i) m_items[i].selected = wParam != 0;
  Redraw();
  return 0;
}

LRESULT ListBoxControl::OnSelItemRangeEx(WPARAM wParam, LPARAM lParam) {
  if (!Multiple()) return LB_ERR;
  int first = static_cast<int>(static_cast<LONG_PTR>(wParam)), last = static_cast<int>(lParam);
  // The order of the ends carries the meaning: 2 to 5 selects those four items, 5 to 2 deselects
  // them.
  bool select = first <= last;
  if (!select) std::swap(first, last);
  for (int i = std::max(0, first); i <= std::min(last, Count() - 1); ++i) m_items[i].selected = select;
  Redraw();
  return 0;
}

LRESULT ListBoxControl::OnSetAnchor(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (!Valid(index)) return LB_ERR;
  m_anchor = index;
  return 0;
}

LRESULT ListBoxControl::OnSetCaret(WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (!Valid(index)) return LB_ERR;
  m_caret = index;
  // A non-zero lParam leaves the scroll position alone.
  if (!lParam) EnsureVisible(index);
  Redraw();
  return 0;
}

LRESULT ListBoxControl::OnFindString(WPARAM wParam, LPARAM lParam) {
  return Find(static_cast<int>(static_cast<LONG_PTR>(wParam)), lParam, false);
}

LRESULT ListBoxControl::OnFindStringExact(WPARAM wParam, LPARAM lParam) {
  return Find(static_cast<int>(static_cast<LONG_PTR>(wParam)), lParam, true);
}

LRESULT ListBoxControl::OnSelectString(WPARAM wParam, LPARAM lParam) {
  int found = Find(static_cast<int>(static_cast<LONG_PTR>(wParam)), lParam, false);
  if (found == LB_ERR) return LB_ERR;
  // In the multiple modes a match moves the caret and leaves the selection unchanged. In either
  // case the owner gets no notification, as the program asked for this itself.
  if (Multiple()) {
    m_caret = found;
    EnsureVisible(found);
    Redraw();
  } else {
    SelectSingle(found, false);
  }
  return found;
}

LRESULT ListBoxControl::OnSetTopIndex(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  // Index 0 is accepted for an empty list too, so resetting the scroll position does not fail
  // there.
  if (!Valid(index) && !(index == 0 && Count() == 0)) return LB_ERR;
  SetTop(index);
  return 0;
}

LRESULT ListBoxControl::OnGetItemRect(WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (!lParam || (!Valid(index) && !(index == 0 && Count() == 0))) return LB_ERR;
  *reinterpret_cast<RECT*>(lParam) = ItemRect(index);
  return 0;
}

LRESULT ListBoxControl::OnItemFromPoint(WPARAM, LPARAM lParam) {
  bool outside = false;
  int index = ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
  // The index is in the low word. A high word of 1 says that the point missed and the index is
  // merely the nearest one.
  return MAKELONG(index, outside ? 1 : 0);
}

LRESULT ListBoxControl::OnSetItemHeight(WPARAM wParam, LPARAM lParam) {
  int height = LOWORD(lParam);
  // The same limits as in Measure, so a height set by message also stays above zero.
  if (height <= 0 || height > 255) return LB_ERR;
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (Variable()) {
    if (!Valid(index)) return LB_ERR;
    m_items[index].height = height;
  } else {
    m_itemHeight = height;
  }
  // Taller items lower the number that fit and shorter ones raise it, so the old top may now lie
  // past LastTop().
  m_top = std::clamp(m_top, 0, LastTop());
  UpdateScrollBar();
  Redraw();
  return 0;
}

LRESULT ListBoxControl::OnGetItemHeight(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (Variable() && !Valid(index)) return LB_ERR;
  return HeightOf(index);
}

LRESULT ListBoxControl::OnSetHorizontalExtent(WPARAM wParam, LPARAM) {
  m_horizontalExtent = static_cast<int>(wParam);
  Redraw();
  return 0;
}

// The items grow in blocks of their own: room for any count is there without a move.
LRESULT ListBoxControl::OnInitStorage(WPARAM wParam, LPARAM) {
  // Nothing is reserved. The reply is the current count plus the requested room, capped at 100000:
  // 5 items and a request for 200 give 205.
  return static_cast<LRESULT>(m_items.size() + std::min<WPARAM>(wParam, 100000));
}

// ---- Painting ------------------------------------------------------------------------------

LRESULT ListBoxControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void ListBoxControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  // Comes after the font is selected and before the items are drawn: it asks for the background
  // brush, and the text colour it leaves in the device context is what PaintItem reads.
  HBRUSH brush = AskColors(m_hwnd, dc, WM_CTLCOLORLISTBOX, m_combo ? m_combo : nullptr);
  ::FillRect(dc, &client, brush);
  for (int i = m_top; i < Count(); ++i) {
    RECT r = ItemRect(i);
    // Items run downwards from m_top, so the first one below the client area ends the loop.
    // Painting cost depends on what is visible, not on the length of the list.
    if (r.top >= client.bottom) break;
    PaintItem(dc, i, r, ODA_DRAWENTIRE);
  }
  // An empty owner-drawn list has no item to carry the focus, so the owner is asked to draw it
  // with item number -1 on the first line.
  if (Count() == 0 && m_focused && OwnerDraw()) {
    RECT r{0, 0, client.right, m_itemHeight};
    DRAWITEMSTRUCT dis{ItemCtlType(), ItemCtlId(), static_cast<UINT>(-1), ODA_FOCUS, ODS_FOCUS, ItemWindow(), dc, r, 0};
    if (HWND owner = ItemOwner()) ::SendMessage(owner, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
  ::SelectObject(dc, oldFont);
}

void ListBoxControl::PaintItem(HDC dc, int index, const RECT& r, UINT action) {
  bool selected = Multiple() ? m_items[index].selected : index == m_curSel;
  // The list of a combo shows no focus rectangle, as it does not take the focus.
  bool focus = m_focused && index == m_caret && !m_combo;
  bool enabled = ::IsWindowEnabled(m_hwnd) != FALSE;
  if (OwnerDraw()) {
    UINT state = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    DRAWITEMSTRUCT dis{ItemCtlType(), ItemCtlId(), static_cast<UINT>(index), action, state, ItemWindow(), dc, r,
                       m_items[index].data};
    // The owner may leave other colours, fonts or clipping behind; saving and restoring the
    // context keeps them from leaking into the next item.
    int saved = ::SaveDC(dc);
    if (HWND owner = ItemOwner()) ::SendMessage(owner, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    ::RestoreDC(dc, saved);
    return;
  }
  COLORREF text = ::GetTextColor(dc);
  // A disabled list shows no highlight, just grey text, even on its selected items.
  if (selected && enabled) {
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (!enabled) {
    text = ::GetSysColor(COLOR_GRAYTEXT);
  }
  int saved = ::SaveDC(dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, text);
  RECT area = r;
  area.left += 2;
  // DT_NOPREFIX makes an ampersand in a text appear as it is instead of underlining the next
  // letter.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((Style() & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
  ::DrawText(dc, m_items[index].text.c_str(), -1, &area, format);
  ::RestoreDC(dc, saved);
  // Drawn last, after the context is restored, so it lies over the highlight and the text.
  if (focus) ::DrawFocusRect(dc, &r);
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ListBoxControl>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterListBoxClass() {
  // CS_DBLCLKS is required for OnLButtonDblClk to be reached at all. The combo's class adds
  // CS_SAVEBITS, which suits a window shown briefly over others: what it covers can be put back
  // without repainting. Both classes share one procedure, and the LBS_COMBOBOX style tells the
  // object which role it plays.
  RegisterControlClass(WC_LISTBOX, ListBoxProc, CS_DBLCLKS, IDC_ARROW);
  RegisterControlClass(WC_COMBOLBOX, ListBoxProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
}

}  // namespace orvex::controls
