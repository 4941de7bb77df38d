// The list view window class: its items, columns, geometry and LVM_ messages.
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "commonctl_classes.h"
#include "imagelist_internal.h"
#include "listview_control.h"
#include "platform/imagelist.h"

namespace orvex::controls {

namespace {
constexpr int kTextBuffer = 260;  // what a parent may put into a display-info text
constexpr int kCellPad = 6;
constexpr UINT_PTR kHeaderId = 0;
}  // namespace

ListViewControl::ListViewControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}

ListViewControl::~ListViewControl() {
  if (m_ownChecks) ImageList_Destroy(m_ownChecks);
}

bool ListViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, &ListViewControl::OnCreate},
      {WM_DESTROY, &ListViewControl::OnDestroy},
      {WM_SIZE, &ListViewControl::OnSize},
      {WM_PAINT, &ListViewControl::OnPaint},
      {WM_PRINTCLIENT, &ListViewControl::OnPaint},
      {WM_ERASEBKGND, &ListViewControl::OnEraseBkgnd},
      {WM_SETFONT, &ListViewControl::OnSetFont},
      {WM_GETFONT, &ListViewControl::OnGetFont},
      {WM_STYLECHANGED, &ListViewControl::OnStyleChanged},
      {WM_SETREDRAW, &ListViewControl::OnSetRedraw},
      {WM_NOTIFY, &ListViewControl::OnNotify},
      {WM_SETFOCUS, &ListViewControl::OnSetFocus},
      {WM_KILLFOCUS, &ListViewControl::OnKillFocus},
      {WM_GETDLGCODE, &ListViewControl::OnGetDlgCode},
      {WM_LBUTTONDOWN, &ListViewControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &ListViewControl::OnLButtonDblClk},
      {WM_LBUTTONUP, &ListViewControl::OnLButtonUp},
      {WM_RBUTTONDOWN, &ListViewControl::OnRButtonDown},
      {WM_RBUTTONUP, &ListViewControl::OnRButtonUp},
      {WM_MOUSEMOVE, &ListViewControl::OnMouseMove},
      {WM_CAPTURECHANGED, &ListViewControl::OnCaptureChanged},
      {WM_TIMER, &ListViewControl::OnTimer},
      {WM_KEYDOWN, &ListViewControl::OnKeyDown},
      {WM_CHAR, &ListViewControl::OnChar},
      {WM_VSCROLL, &ListViewControl::OnVScroll},
      {WM_HSCROLL, &ListViewControl::OnHScroll},
      {WM_MOUSEWHEEL, &ListViewControl::OnMouseWheel},
      {LVM_GETBKCOLOR, &ListViewControl::OnGetBkColor},
      {LVM_SETBKCOLOR, &ListViewControl::OnSetBkColor},
      {LVM_GETIMAGELIST, &ListViewControl::OnGetImageList},
      {LVM_SETIMAGELIST, &ListViewControl::OnSetImageList},
      {LVM_GETITEMCOUNT, &ListViewControl::OnGetItemCount},
      {LVM_GETITEM, &ListViewControl::OnGetItem},
      {LVM_SETITEM, &ListViewControl::OnSetItem},
      {LVM_INSERTITEM, &ListViewControl::OnInsertItem},
      {LVM_DELETEITEM, &ListViewControl::OnDeleteItem},
      {LVM_DELETEALLITEMS, &ListViewControl::OnDeleteAllItems},
      {LVM_GETCALLBACKMASK, &ListViewControl::OnGetCallbackMask},
      {LVM_SETCALLBACKMASK, &ListViewControl::OnSetCallbackMask},
      {LVM_GETNEXTITEM, &ListViewControl::OnGetNextItem},
      {LVM_FINDITEM, &ListViewControl::OnFindItem},
      {LVM_GETITEMRECT, &ListViewControl::OnGetItemRect},
      {LVM_GETSTRINGWIDTH, &ListViewControl::OnGetStringWidth},
      {LVM_HITTEST, &ListViewControl::OnHitTest},
      {LVM_ENSUREVISIBLE, &ListViewControl::OnEnsureVisible},
      {LVM_SCROLL, &ListViewControl::OnScroll},
      {LVM_REDRAWITEMS, &ListViewControl::OnRedrawItems},
      {LVM_ARRANGE, &ListViewControl::OnArrange},
      {LVM_EDITLABEL, &ListViewControl::OnEditLabel},
      {LVM_GETEDITCONTROL, &ListViewControl::OnGetEditControl},
      {LVM_GETCOLUMN, &ListViewControl::OnGetColumn},
      {LVM_SETCOLUMN, &ListViewControl::OnSetColumn},
      {LVM_INSERTCOLUMN, &ListViewControl::OnInsertColumn},
      {LVM_DELETECOLUMN, &ListViewControl::OnDeleteColumn},
      {LVM_GETCOLUMNWIDTH, &ListViewControl::OnGetColumnWidth},
      {LVM_SETCOLUMNWIDTH, &ListViewControl::OnSetColumnWidth},
      {LVM_GETHEADER, &ListViewControl::OnGetHeader},
      {LVM_CREATEDRAGIMAGE, &ListViewControl::OnCreateDragImage},
      {LVM_GETVIEWRECT, &ListViewControl::OnGetViewRect},
      {LVM_GETTEXTCOLOR, &ListViewControl::OnGetTextColor},
      {LVM_SETTEXTCOLOR, &ListViewControl::OnSetTextColor},
      {LVM_GETTEXTBKCOLOR, &ListViewControl::OnGetTextBkColor},
      {LVM_SETTEXTBKCOLOR, &ListViewControl::OnSetTextBkColor},
      {LVM_GETTOPINDEX, &ListViewControl::OnGetTopIndex},
      {LVM_GETCOUNTPERPAGE, &ListViewControl::OnGetCountPerPage},
      {LVM_GETORIGIN, &ListViewControl::OnGetOrigin},
      {LVM_UPDATE, &ListViewControl::OnUpdate},
      {LVM_SETITEMSTATE, &ListViewControl::OnSetItemState},
      {LVM_GETITEMSTATE, &ListViewControl::OnGetItemState},
      {LVM_GETITEMTEXT, &ListViewControl::OnGetItemText},
      {LVM_SETITEMTEXT, &ListViewControl::OnSetItemText},
      {LVM_SETITEMCOUNT, &ListViewControl::OnSetItemCount},
      {LVM_SORTITEMS, &ListViewControl::OnSortItems},
      {LVM_SORTITEMSEX, &ListViewControl::OnSortItemsEx},
      {LVM_GETSELECTEDCOUNT, &ListViewControl::OnGetSelectedCount},
      {LVM_SETEXTENDEDLISTVIEWSTYLE, &ListViewControl::OnSetExtendedStyle},
      {LVM_GETEXTENDEDLISTVIEWSTYLE, &ListViewControl::OnGetExtendedStyle},
      {LVM_GETSUBITEMRECT, &ListViewControl::OnGetSubItemRect},
      {LVM_SUBITEMHITTEST, &ListViewControl::OnSubItemHitTest},
      {LVM_SETCOLUMNORDERARRAY, &ListViewControl::OnSetColumnOrderArray},
      {LVM_GETCOLUMNORDERARRAY, &ListViewControl::OnGetColumnOrderArray},
      {LVM_SETHOTITEM, &ListViewControl::OnSetHotItem},
      {LVM_GETHOTITEM, &ListViewControl::OnGetHotItem},
      {LVM_GETSELECTIONMARK, &ListViewControl::OnGetSelectionMark},
      {LVM_SETSELECTIONMARK, &ListViewControl::OnSetSelectionMark},
  };
  if (message == LabelEditDoneMessage()) {
    *result = OnLabelEditDone(wParam, lParam);
    return true;
  }
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Life -------------------------------------------------------------------------------------

LRESULT ListViewControl::OnCreate(WPARAM, LPARAM) {
  DWORD headerStyle = WS_CHILD | HDS_HORZ | ((Style() & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) | HDS_FULLDRAG;
  m_header = ::CreateWindowEx(0, WC_HEADER, nullptr, headerStyle, 0, 0, 0, 0, m_hwnd,
                              reinterpret_cast<HMENU>(kHeaderId), nullptr, nullptr);
  Layout();
  return 0;
}

LRESULT ListViewControl::OnDestroy(WPARAM, LPARAM) {
  if (m_edit) EndEdit(true);
  // The owner frees what the items' data point at.
  if (!m_items.empty() && !NotifyItem(LVN_DELETEALLITEMS, -1))
    for (int i = 0; i < Count() && !m_dead; ++i) NotifyItem(LVN_DELETEITEM, i);
  return 0;
}

LRESULT ListViewControl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  m_font = reinterpret_cast<HFONT>(wParam);
  if (m_header) ::SendMessage(m_header, WM_SETFONT, wParam, lParam);
  m_rowHeight = 0;
  Layout();
  if (lParam) Redraw();
  return 0;
}

LRESULT ListViewControl::OnSetRedraw(WPARAM wParam, LPARAM lParam) {
  LRESULT r = ::DefWindowProc(m_hwnd, WM_SETREDRAW, wParam, lParam);
  if (wParam) {
    Layout();
    Redraw();
  }
  return r;
}

// The header's notifications go on to the list's parent; a click on a title becomes
// LVN_COLUMNCLICK, a new width a new layout.
LRESULT ListViewControl::OnNotify(WPARAM wParam, LPARAM lParam) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr || hdr->hwndFrom != m_header) return 0;
  HWND parent = ::GetParent(m_hwnd);
  LRESULT answer = parent ? ::SendMessage(parent, WM_NOTIFY, wParam, lParam) : 0;
  if (m_dead) return answer;
  auto* nm = reinterpret_cast<NMHEADER*>(lParam);
  switch (hdr->code) {
    case HDN_ITEMCLICK:
      NotifyItem(LVN_COLUMNCLICK, -1, nm->iItem);
      break;
    case HDN_ITEMCHANGED:
      if (m_edit) EndEdit(false);
      Layout();
      Redraw();
      break;
    case HDN_DIVIDERDBLCLICK:
      OnSetColumnWidth(static_cast<WPARAM>(nm->iItem), MAKELPARAM(LVSCW_AUTOSIZE, 0));
      break;
  }
  return answer;
}

// ---- Model ------------------------------------------------------------------------------------

int ListViewControl::Columns() const {
  return m_header ? static_cast<int>(::SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int ListViewControl::SubItemOf(int column) const {
  return column >= 0 && column < static_cast<int>(m_columnSub.size()) ? m_columnSub[static_cast<size_t>(column)] : column;
}

ListViewControl::SubItem* ListViewControl::Sub(int item, int subItem) {
  if (!Valid(item) || subItem < 0 || subItem > 255) return nullptr;
  std::vector<SubItem>& subs = m_items[static_cast<size_t>(item)].subs;
  if (subItem >= static_cast<int>(subs.size())) subs.resize(static_cast<size_t>(subItem) + 1);
  return &subs[static_cast<size_t>(subItem)];
}

void ListViewControl::AskDisplay(int item, int subItem, UINT mask, std::string* text, int* image) {
  NMLVDISPINFO info{};
  char buffer[kTextBuffer] = {0};
  info.item.mask = mask;
  info.item.iItem = item;
  info.item.iSubItem = subItem;
  info.item.pszText = buffer;
  info.item.cchTextMax = kTextBuffer;
  info.item.lParam = Valid(item) ? m_items[static_cast<size_t>(item)].param : 0;
  SendNotify(m_hwnd, nullptr, LVN_GETDISPINFO, &info.hdr);
  if (m_dead || !Valid(item)) return;
  if ((mask & LVIF_TEXT) && text) {
    LPSTR given = info.item.pszText;
    *text = given && !IsCallbackText(given) && !IS_INTRESOURCE(given) ? std::string(given) : std::string();
  }
  if ((mask & LVIF_IMAGE) && image) *image = info.item.iImage;
  if (!(info.item.mask & LVIF_DI_SETITEM)) return;
  SubItem* sub = Sub(item, subItem);
  if ((mask & LVIF_TEXT) && text) *sub = SubItem{*text, false, sub->image};
  if ((mask & LVIF_IMAGE) && image) sub->image = *image;
}

std::string ListViewControl::TextOf(int item, int subItem) {
  SubItem* sub = Sub(item, subItem);
  if (!sub) return std::string();
  if (!sub->callback) return sub->text;
  std::string text;
  AskDisplay(item, subItem, LVIF_TEXT, &text, nullptr);
  return text;
}

int ListViewControl::ImageOf(int item, int subItem) {
  SubItem* sub = Sub(item, subItem);
  if (!sub) return -1;
  if (sub->image != I_IMAGECALLBACK) return sub->image;
  int image = -1;
  AskDisplay(item, subItem, LVIF_IMAGE, nullptr, &image);
  return image;
}

LRESULT ListViewControl::NotifyItem(UINT code, int item, int subItem, UINT newState, UINT oldState, UINT changed,
                                    POINT pt) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = pt;
  nm.lParam = Valid(item) ? m_items[static_cast<size_t>(item)].param : 0;
  return SendNotify(m_hwnd, nullptr, code, &nm.hdr);
}

bool ListViewControl::SetState(int item, UINT state, UINT mask) {
  if (!Valid(item)) return false;
  UINT old = m_items[static_cast<size_t>(item)].state;
  UINT next = (old & ~mask) | (state & mask);
  if (next == old) return true;
  if (NotifyItem(LVN_ITEMCHANGING, item, 0, next, old, LVIF_STATE) || m_dead || !Valid(item)) return false;
  // One item has the focus; one item is selected in a single-selection list.
  if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
    int focus = FocusItem();
    if (focus >= 0 && focus != item) SetState(focus, 0, LVIS_FOCUSED);
  }
  if ((next & LVIS_SELECTED) && !(old & LVIS_SELECTED) && !Multi()) {
    for (int i = 0; i < Count(); ++i)
      if (i != item && (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED)) SetState(i, 0, LVIS_SELECTED);
  }
  if (m_dead || !Valid(item)) return false;
  old = m_items[static_cast<size_t>(item)].state;
  next = (old & ~mask) | (state & mask);
  m_items[static_cast<size_t>(item)].state = next;
  RedrawItem(item);
  NotifyItem(LVN_ITEMCHANGED, item, 0, next, old, LVIF_STATE);
  return true;
}

int ListViewControl::FocusItem() const {
  for (int i = 0; i < Count(); ++i)
    if (m_items[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

void ListViewControl::SetFocusItem(int item) {
  if (Valid(item)) SetState(item, LVIS_FOCUSED, LVIS_FOCUSED);
}

void ListViewControl::SelectOnly(int item) {
  for (int i = 0; i < Count() && !m_dead; ++i)
    if (i != item && (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED)) SetState(i, 0, LVIS_SELECTED);
  if (Valid(item)) SetState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ListViewControl::SelectRange(int from, int to) {
  if (from > to) std::swap(from, to);
  for (int i = 0; i < Count() && !m_dead; ++i) {
    bool inside = i >= from && i <= to;
    SetState(i, inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
}

int ListViewControl::IndexOfId(int id) const {
  for (int i = 0; i < Count(); ++i)
    if (m_items[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

void ListViewControl::AfterRemoval(int removed) {
  if (m_editItem == removed) EndEdit(true);
  if (m_editItem > removed) --m_editItem;
  if (m_downItem == removed) m_downItem = -1;
  if (m_downItem > removed) --m_downItem;
  if (m_hot == removed) m_hot = -1;
  if (m_hot > removed) --m_hot;
  Layout();
  Redraw();
}

// Check boxes are the state images 1 (clear) and 2 (checked) of a list the control makes itself.
void ListViewControl::ApplyExStyle(DWORD old) {
  bool checks = (m_exStyle & LVS_EX_CHECKBOXES) != 0;
  if (checks == ((old & LVS_EX_CHECKBOXES) != 0)) return;
  if (checks) {
    if (!m_ownChecks) m_ownChecks = CreateCheckBoxImages(16);
    m_images[LVSIL_STATE] = m_ownChecks;
    for (Item& item : m_items)
      if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
  } else {
    if (m_images[LVSIL_STATE] == m_ownChecks) m_images[LVSIL_STATE] = nullptr;
    for (Item& item : m_items) item.state &= ~static_cast<UINT>(LVIS_STATEIMAGEMASK);
  }
  m_rowHeight = 0;
}

// ---- Geometry ---------------------------------------------------------------------------------

int ListViewControl::HeaderHeight() const {
  if (!m_header || (Style() & LVS_NOCOLUMNHEADER)) return 0;
  RECT area{0, 0, 1000, 1000};
  WINDOWPOS pos{};
  HDLAYOUT layout{&area, &pos};
  ::SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  return pos.cy;
}

int ListViewControl::RowHeight() {
  if (m_rowHeight > 0) return m_rowHeight;
  int h = LineHeightOf(m_font) + 4;
  int cy = 0;
  if (SmallImages() && ImageList_GetIconSize(SmallImages(), nullptr, &cy)) h = std::max(h, cy + 1);
  if (StateImages() && ImageList_GetIconSize(StateImages(), nullptr, &cy)) h = std::max(h, cy + 1);
  if (m_exStyle & LVS_EX_GRIDLINES) ++h;
  m_rowHeight = h;
  if (Style() & LVS_OWNERDRAWFIXED) MeasureRows();
  return m_rowHeight;
}

int ListViewControl::VisibleRows() {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  return std::max(0, static_cast<int>(client.bottom - HeaderHeight()) / RowHeight());
}

int ListViewControl::TotalWidth() const {
  int total = 0;
  for (int c = 0; c < Columns(); ++c) {
    RECT r{};
    ::SendMessage(m_header, HDM_GETITEMRECT, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&r));
    total = std::max<int>(total, r.right);
  }
  return total;
}

RECT ListViewControl::ColumnRect(int column) const {
  RECT r{};
  if (!::SendMessage(m_header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r))) return RECT{};
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  return RECT{r.left - m_scrollX, 0, r.right - m_scrollX, client.bottom};
}

int ListViewControl::IndentUnit() const {
  int cx = 0;
  if (SmallImages() && ImageList_GetIconSize(SmallImages(), &cx, nullptr)) return cx;
  return 16;
}

RECT ListViewControl::RowBounds(int item) {
  int h = RowHeight();
  int top = HeaderHeight() + (item - m_top) * h;
  return RECT{-m_scrollX, top, TotalWidth() - m_scrollX, top + h};
}

// Within column 0: the indent, the state image, the small image, then the label.
ListViewControl::Column0 ListViewControl::Column0Parts(int item) {
  RECT row = RowBounds(item);
  RECT col = Columns() > 0 ? ColumnRect(0) : RECT{row.left, 0, row.right, 0};
  int x = col.left;
  if (Valid(item)) x += m_items[static_cast<size_t>(item)].indent * IndentUnit();
  Column0 parts{};
  int cx = 0;
  bool hasState = Valid(item) && (m_items[static_cast<size_t>(item)].state & LVIS_STATEIMAGEMASK);
  if (StateImages() && hasState && ImageList_GetIconSize(StateImages(), &cx, nullptr)) {
    parts.state = RECT{x, row.top, x + cx, row.bottom};
    x += cx;
  } else {
    parts.state = RECT{x, row.top, x, row.bottom};
  }
  cx = 0;
  if (SmallImages()) ImageList_GetIconSize(SmallImages(), &cx, nullptr);
  parts.icon = RECT{x, row.top, x + cx, row.bottom};
  x += cx;
  parts.label = RECT{std::min<LONG>(x, col.right), row.top, col.right, row.bottom};
  return parts;
}

RECT ListViewControl::ItemRect(int item, int code) {
  RECT row = RowBounds(item);
  Column0 parts = Column0Parts(item);
  switch (code) {
    case LVIR_ICON: return parts.icon;
    case LVIR_LABEL: return parts.label;
    case LVIR_SELECTBOUNDS:
      if (WholeRows()) return row;
      return RECT{parts.state.left, row.top, parts.label.right, row.bottom};
    default: return row;
  }
}

RECT ListViewControl::SubItemRect(int item, int subItem, int code) {
  if (subItem == 0) return ItemRect(item, code);
  RECT row = RowBounds(item);
  int column = -1;
  for (int c = 0; c < Columns(); ++c)
    if (SubItemOf(c) == subItem) column = c;
  if (column < 0) return RECT{};
  RECT col = ColumnRect(column);
  return RECT{col.left, row.top, col.right, row.bottom};
}

// The item under a point (-1 for none); in `subItem` the sub-item of the column there.
int ListViewControl::HitTest(POINT pt, UINT* flags, int* subItem) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  if (subItem) *subItem = -1;
  UINT f = 0;
  if (pt.y < HeaderHeight()) f |= LVHT_ABOVE;
  if (pt.y >= client.bottom) f |= LVHT_BELOW;
  if (pt.x < 0) f |= LVHT_TOLEFT;
  if (pt.x >= client.right) f |= LVHT_TORIGHT;
  if (f) {
    if (flags) *flags = f;
    return -1;
  }
  int item = m_top + (pt.y - HeaderHeight()) / RowHeight();
  int column = -1;
  for (int c = 0; c < Columns(); ++c) {
    RECT col = ColumnRect(c);
    if (pt.x >= col.left && pt.x < col.right) column = c;
  }
  if (!Valid(item) || column < 0) {
    if (flags) *flags = LVHT_NOWHERE;
    return -1;
  }
  if (subItem) *subItem = SubItemOf(column);
  Column0 parts = Column0Parts(item);
  UINT where = LVHT_NOWHERE;
  if (SubItemOf(column) != 0) {
    where = LVHT_ONITEMLABEL;
  } else if (pt.x >= parts.state.left && pt.x < parts.state.right) {
    where = LVHT_ONITEMSTATEICON;
  } else if (pt.x >= parts.icon.left && pt.x < parts.icon.right) {
    where = LVHT_ONITEMICON;
  } else if (pt.x >= parts.label.left) {
    where = LVHT_ONITEMLABEL;
  } else if (WholeRows()) {
    where = LVHT_ONITEM;  // the indentation left of the row's pictures is the row's too
  }
  if (flags) *flags = where;
  return where == LVHT_NOWHERE ? -1 : item;
}

void ListViewControl::Layout() {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  if (m_header) {
    bool show = !(Style() & LVS_NOCOLUMNHEADER);
    int h = show ? HeaderHeight() : 0;
    int width = std::max(static_cast<int>(client.right) + m_scrollX, TotalWidth());
    ::SetWindowPos(m_header, nullptr, -m_scrollX, 0, width, h,
                   SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  UpdateScrollBars();
}

void ListViewControl::UpdateScrollBars() {
  if (Style() & LVS_NOSCROLL) return;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int rows = VisibleRows();
  m_top = std::clamp(m_top, 0, std::max(0, Count() - std::max(rows, 1)));
  SCROLLINFO v{sizeof(v), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count() - 1), static_cast<UINT>(rows), m_top, 0};
  ::SetScrollInfo(m_hwnd, SB_VERT, &v, TRUE);
  int total = TotalWidth();
  m_scrollX = std::clamp(m_scrollX, 0, std::max(0, total - static_cast<int>(client.right)));
  SCROLLINFO h{sizeof(h), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, total - 1), static_cast<UINT>(client.right),
               m_scrollX, 0};
  ::SetScrollInfo(m_hwnd, SB_HORZ, &h, TRUE);
}

void ListViewControl::ScrollTo(int top, int x) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int rows = std::max(1, VisibleRows());
  top = std::clamp(top, 0, std::max(0, Count() - rows));
  x = std::clamp(x, 0, std::max(0, TotalWidth() - static_cast<int>(client.right)));
  if (top == m_top && x == m_scrollX) return;
  if (m_edit) EndEdit(false);
  bool moved = x != m_scrollX;
  m_top = top;
  m_scrollX = x;
  if (moved) Layout();
  UpdateScrollBars();
  Redraw();
}

bool ListViewControl::EnsureVisible(int item, bool partialOk) {
  if (!Valid(item)) return false;
  int rows = std::max(1, VisibleRows());
  if (partialOk && item == m_top + rows) return true;
  if (item < m_top)
    ScrollTo(item, m_scrollX);
  else if (item >= m_top + rows)
    ScrollTo(item - rows + 1, m_scrollX);
  return true;
}

void ListViewControl::RedrawItem(int item) {
  if (!Valid(item)) return;
  RECT r = RowBounds(item);
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  r.left = 0;
  r.right = client.right;
  ::InvalidateRect(m_hwnd, &r, TRUE);
}

// ---- Items ------------------------------------------------------------------------------------

LRESULT ListViewControl::OnGetImageList(WPARAM wParam, LPARAM) {
  return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(m_images[wParam]) : 0;
}

LRESULT ListViewControl::OnSetImageList(WPARAM wParam, LPARAM lParam) {
  if (wParam > LVSIL_STATE) return 0;
  HIMAGELIST old = std::exchange(m_images[wParam], reinterpret_cast<HIMAGELIST>(lParam));
  if (wParam == LVSIL_STATE && old == m_ownChecks) old = nullptr;
  m_rowHeight = 0;
  Layout();
  Redraw();
  return reinterpret_cast<LRESULT>(old);
}

LRESULT ListViewControl::OnGetItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<LVITEM*>(lParam);
  if (!item || !Valid(item->iItem)) return FALSE;
  // Callback texts and images ask the parent, which may change the items meanwhile.
  if (item->mask & LVIF_TEXT) CopyOut(TextOf(item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
  if ((item->mask & LVIF_IMAGE) && Valid(item->iItem)) item->iImage = ImageOf(item->iItem, item->iSubItem);
  if (m_dead || !Valid(item->iItem)) return FALSE;
  const Item& it = m_items[static_cast<size_t>(item->iItem)];
  if (item->mask & LVIF_PARAM) item->lParam = it.param;
  if (item->mask & LVIF_STATE) item->state = it.state & item->stateMask;
  if (item->mask & LVIF_INDENT) item->iIndent = it.indent;
  return TRUE;
}

LRESULT ListViewControl::OnSetItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<const LVITEM*>(lParam);
  if (!item) return FALSE;
  SubItem* sub = Sub(item->iItem, item->iSubItem);
  if (!sub) return FALSE;
  if (item->mask & LVIF_TEXT) *sub = SubItem{TextIn(item->pszText), IsCallbackText(item->pszText), sub->image};
  if (item->mask & LVIF_IMAGE) sub->image = item->iImage;
  Item& it = m_items[static_cast<size_t>(item->iItem)];
  if (item->iSubItem == 0) {
    if (item->mask & LVIF_PARAM) it.param = item->lParam;
    if (item->mask & LVIF_INDENT) it.indent = std::max(0, item->iIndent);
  }
  RedrawItem(item->iItem);
  if ((item->mask & LVIF_STATE) && item->iSubItem == 0) return SetState(item->iItem, item->state, item->stateMask);
  return TRUE;
}

LRESULT ListViewControl::OnInsertItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<const LVITEM*>(lParam);
  if (!item || item->iSubItem != 0 || item->iItem < 0) return -1;
  Item made;
  made.id = m_nextId++;
  if (item->mask & LVIF_TEXT) made.subs[0] = SubItem{TextIn(item->pszText), IsCallbackText(item->pszText), -1};
  if (item->mask & LVIF_IMAGE) made.subs[0].image = item->iImage;
  if (item->mask & LVIF_PARAM) made.param = item->lParam;
  if (item->mask & LVIF_INDENT) made.indent = std::max(0, item->iIndent);
  if (item->mask & LVIF_STATE) made.state = item->state & item->stateMask;
  if ((m_exStyle & LVS_EX_CHECKBOXES) && !(made.state & LVIS_STATEIMAGEMASK)) made.state |= INDEXTOSTATEIMAGEMASK(1);
  int at = std::min(item->iItem, Count());
  if (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool descending = (Style() & LVS_SORTDESCENDING) != 0;
    at = 0;
    while (at < Count()) {
      int c = CompareNoCase(m_items[static_cast<size_t>(at)].subs[0].text, made.subs[0].text);
      if (descending ? c < 0 : c > 0) break;
      ++at;
    }
  }
  if (made.state & LVIS_FOCUSED)
    for (Item& other : m_items) other.state &= ~static_cast<UINT>(LVIS_FOCUSED);
  m_items.insert(m_items.begin() + at, std::move(made));
  if (m_editItem >= at) ++m_editItem;
  if (m_downItem >= at) ++m_downItem;
  if (m_hot >= at) ++m_hot;
  Layout();
  Redraw();
  NotifyItem(LVN_INSERTITEM, at);
  return at;
}

LRESULT ListViewControl::OnDeleteItem(WPARAM wParam, LPARAM) {
  int i = static_cast<int>(wParam);
  if (!Valid(i)) return FALSE;
  NotifyItem(LVN_DELETEITEM, i);
  if (m_dead || !Valid(i)) return FALSE;
  m_items.erase(m_items.begin() + i);
  AfterRemoval(i);
  return TRUE;
}

LRESULT ListViewControl::OnDeleteAllItems(WPARAM, LPARAM) {
  if (m_edit) EndEdit(true);
  if (m_items.empty()) return TRUE;
  // A parent that answers TRUE does not want LVN_DELETEITEM for each item.
  if (!NotifyItem(LVN_DELETEALLITEMS, -1))
    for (int i = 0; i < Count() && !m_dead; ++i) NotifyItem(LVN_DELETEITEM, i);
  if (m_dead) return FALSE;
  m_items.clear();
  m_top = 0;
  m_downItem = m_hot = -1;
  Layout();
  Redraw();
  return TRUE;
}

LRESULT ListViewControl::OnGetNextItem(WPARAM wParam, LPARAM lParam) {
  int start = static_cast<int>(wParam);
  UINT flags = LOWORD(lParam);
  UINT states = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  auto matches = [&](int i) { return (m_items[static_cast<size_t>(i)].state & states) == states; };
  if (flags & (LVNI_ABOVE | LVNI_BELOW)) {
    int step = (flags & LVNI_ABOVE) ? -1 : 1;
    for (int i = start + step; Valid(i); i += step)
      if (matches(i)) return i;
    return -1;
  }
  for (int i = std::max(0, start + 1); i < Count(); ++i)
    if (matches(i)) return i;
  return -1;
}

LRESULT ListViewControl::OnFindItem(WPARAM wParam, LPARAM lParam) {
  auto* find = reinterpret_cast<const LVFINDINFO*>(lParam);
  if (!find || Count() == 0) return -1;
  int start = static_cast<int>(wParam) + 1;
  int n = Count();
  int span = (find->flags & LVFI_WRAP) ? n : n - std::max(0, start);
  for (int k = 0; k < span; ++k) {
    int i = (std::max(0, start) + k) % n;
    const Item& it = m_items[static_cast<size_t>(i)];
    if (find->flags & LVFI_PARAM) {
      if (it.param == find->lParam) return i;
      continue;
    }
    if (!(find->flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->psz) continue;
    std::string text = TextOf(i, 0);
    bool hit = (find->flags & LVFI_PARTIAL) ? StartsWithNoCase(text, find->psz) : CompareNoCase(text, find->psz) == 0;
    if (hit) return i;
  }
  return -1;
}

LRESULT ListViewControl::OnGetItemRect(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  int i = static_cast<int>(wParam);
  if (!r || !Valid(i)) return FALSE;
  *r = ItemRect(i, r->left);
  return TRUE;
}

LRESULT ListViewControl::OnGetSubItemRect(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  int i = static_cast<int>(wParam);
  if (!r || !Valid(i)) return FALSE;
  RECT out = SubItemRect(i, r->top, r->left);
  if (out.right == out.left && r->top != 0) return FALSE;
  *r = out;
  return TRUE;
}

LRESULT ListViewControl::OnGetStringWidth(WPARAM, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCSTR>(lParam);
  return text ? TextWidth(m_font, text) : 0;
}

LRESULT ListViewControl::OnHitTest(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
  if (!info) return -1;
  int sub = -1;
  int item = HitTest(info->pt, &info->flags, &sub);
  // Outside column 0 a row is hit only with full-row selection.
  if (item >= 0 && sub != 0 && !WholeRows()) {
    info->flags = LVHT_NOWHERE;
    item = -1;
  }
  info->iItem = item;
  return item;
}

LRESULT ListViewControl::OnSubItemHitTest(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
  if (!info) return -1;
  info->iItem = HitTest(info->pt, &info->flags, &info->iSubItem);
  if (info->iItem < 0) info->iSubItem = -1;
  return info->iItem;
}

LRESULT ListViewControl::OnScroll(WPARAM wParam, LPARAM lParam) {
  int dx = static_cast<int>(static_cast<LONG_PTR>(wParam));
  int dy = static_cast<int>(lParam);
  int rows = dy / RowHeight();
  if (dy % RowHeight()) rows += dy > 0 ? 1 : -1;
  ScrollTo(m_top + rows, m_scrollX + dx);
  return TRUE;
}

LRESULT ListViewControl::OnRedrawItems(WPARAM wParam, LPARAM lParam) {
  for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam); ++i) RedrawItem(i);
  return TRUE;
}

LRESULT ListViewControl::OnEditLabel(WPARAM wParam, LPARAM) {
  int i = static_cast<int>(wParam);
  if (m_edit) EndEdit(i < 0);
  return Valid(i) ? reinterpret_cast<LRESULT>(StartEdit(i)) : 0;
}

LRESULT ListViewControl::OnSetItemState(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<const LVITEM*>(lParam);
  if (!item) return FALSE;
  int i = static_cast<int>(static_cast<LONG_PTR>(wParam));
  if (i == -1) {
    for (int k = 0; k < Count() && !m_dead; ++k) SetState(k, item->state, item->stateMask);
    return TRUE;
  }
  return SetState(i, item->state, item->stateMask);
}

LRESULT ListViewControl::OnGetItemState(WPARAM wParam, LPARAM lParam) {
  int i = static_cast<int>(wParam);
  return Valid(i) ? m_items[static_cast<size_t>(i)].state & static_cast<UINT>(lParam) : 0;
}

LRESULT ListViewControl::OnGetItemText(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<LVITEM*>(lParam);
  int i = static_cast<int>(wParam);
  if (!item || !Valid(i)) return 0;
  return CopyOut(TextOf(i, item->iSubItem), item->pszText, item->cchTextMax);
}

LRESULT ListViewControl::OnSetItemText(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<const LVITEM*>(lParam);
  SubItem* sub = item ? Sub(static_cast<int>(wParam), item->iSubItem) : nullptr;
  if (!sub) return FALSE;
  *sub = SubItem{TextIn(item->pszText), IsCallbackText(item->pszText), sub->image};
  RedrawItem(static_cast<int>(wParam));
  return TRUE;
}

LRESULT ListViewControl::OnSetItemCount(WPARAM wParam, LPARAM) {
  m_items.reserve(std::min<size_t>(wParam, 1u << 20));
  return TRUE;
}

LRESULT ListViewControl::OnGetSelectedCount(WPARAM, LPARAM) {
  return std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return (it.state & LVIS_SELECTED) != 0; });
}

LRESULT ListViewControl::OnSetSelectionMark(WPARAM, LPARAM lParam) {
  int old = IndexOfId(m_markId);
  int i = static_cast<int>(lParam);
  m_markId = Valid(i) ? m_items[static_cast<size_t>(i)].id : 0;
  return old;
}

LRESULT ListViewControl::OnSetExtendedStyle(WPARAM wParam, LPARAM lParam) {
  DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
  DWORD old = m_exStyle;
  m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
  ApplyExStyle(old);
  Layout();
  Redraw();
  return old;
}

// ---- Sorting ----------------------------------------------------------------------------------

// Puts the items in `order` (old indexes), keeping states, focus and the selection mark.
void ListViewControl::Sort(const std::vector<int>& order) {
  std::vector<Item> sorted;
  sorted.reserve(m_items.size());
  for (int i : order) sorted.push_back(std::move(m_items[static_cast<size_t>(i)]));
  m_items = std::move(sorted);
  Redraw();
}

LRESULT ListViewControl::OnSortItems(WPARAM wParam, LPARAM lParam) {
  auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
  if (!compare) return FALSE;
  if (m_edit) EndEdit(false);
  std::vector<int> order(m_items.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<LPARAM> params;
  for (const Item& it : m_items) params.push_back(it.param);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return compare(params[static_cast<size_t>(a)], params[static_cast<size_t>(b)], static_cast<LPARAM>(wParam)) < 0;
  });
  Sort(order);
  return TRUE;
}

LRESULT ListViewControl::OnSortItemsEx(WPARAM wParam, LPARAM lParam) {
  auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
  if (!compare) return FALSE;
  if (m_edit) EndEdit(false);
  std::vector<int> order(m_items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(a, b, static_cast<LPARAM>(wParam)) < 0; });
  Sort(order);
  return TRUE;
}

// ---- Columns ----------------------------------------------------------------------------------

LRESULT ListViewControl::OnGetColumn(WPARAM wParam, LPARAM lParam) {
  auto* col = reinterpret_cast<LVCOLUMN*>(lParam);
  int c = static_cast<int>(wParam);
  if (!col || c < 0 || c >= Columns()) return FALSE;
  HDITEM h{};
  h.mask = HDI_WIDTH | HDI_FORMAT | HDI_ORDER | ((col->mask & LVCF_TEXT) ? HDI_TEXT : 0);
  h.pszText = col->pszText;
  h.cchTextMax = col->cchTextMax;
  ::SendMessage(m_header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&h));
  if (col->mask & LVCF_FMT) col->fmt = h.fmt & HDF_JUSTIFYMASK;
  if (col->mask & LVCF_WIDTH) col->cx = h.cxy;
  if (col->mask & LVCF_SUBITEM) col->iSubItem = SubItemOf(c);
  if (col->mask & LVCF_IMAGE) col->iImage = m_columnImage[static_cast<size_t>(c)];
  if (col->mask & LVCF_ORDER) col->iOrder = h.iOrder;
  return TRUE;
}

LRESULT ListViewControl::OnSetColumn(WPARAM wParam, LPARAM lParam) {
  auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
  int c = static_cast<int>(wParam);
  if (!col || c < 0 || c >= Columns()) return FALSE;
  HDITEM h{};
  if (col->mask & LVCF_FMT) {
    h.mask |= HDI_FORMAT;
    h.fmt = HDF_STRING | (c == 0 ? HDF_LEFT : (col->fmt & LVCFMT_JUSTIFYMASK));  // column 0 stays left-aligned
  }
  if (col->mask & LVCF_WIDTH) {
    h.mask |= HDI_WIDTH;
    h.cxy = col->cx;
  }
  if (col->mask & LVCF_TEXT) {
    h.mask |= HDI_TEXT;
    h.pszText = col->pszText;
  }
  if (col->mask & LVCF_ORDER) {
    h.mask |= HDI_ORDER;
    h.iOrder = col->iOrder;
  }
  if (col->mask & LVCF_SUBITEM) m_columnSub[static_cast<size_t>(c)] = col->iSubItem;
  if (col->mask & LVCF_IMAGE) m_columnImage[static_cast<size_t>(c)] = col->iImage;
  if (h.mask) ::SendMessage(m_header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&h));
  Layout();
  Redraw();
  return TRUE;
}

LRESULT ListViewControl::OnInsertColumn(WPARAM wParam, LPARAM lParam) {
  auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
  if (!col || !m_header || static_cast<int>(wParam) < 0) return -1;
  int c = std::min(static_cast<int>(wParam), Columns());
  HDITEM h{};
  h.mask = HDI_FORMAT | HDI_WIDTH | HDI_TEXT;
  h.fmt = HDF_STRING | (c == 0 ? HDF_LEFT : ((col->mask & LVCF_FMT) ? col->fmt & LVCFMT_JUSTIFYMASK : HDF_LEFT));
  h.cxy = (col->mask & LVCF_WIDTH) ? std::max(0, col->cx) : 50;
  h.pszText = (col->mask & LVCF_TEXT) ? col->pszText : const_cast<LPSTR>("");
  if (col->mask & LVCF_ORDER) {
    h.mask |= HDI_ORDER;
    h.iOrder = col->iOrder;
  }
  int at = static_cast<int>(::SendMessage(m_header, HDM_INSERTITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&h)));
  if (at < 0) return -1;
  m_columnSub.insert(m_columnSub.begin() + at, (col->mask & LVCF_SUBITEM) ? col->iSubItem : at);
  m_columnImage.insert(m_columnImage.begin() + at, (col->mask & LVCF_IMAGE) ? col->iImage : -1);
  Layout();
  Redraw();
  return at;
}

LRESULT ListViewControl::OnDeleteColumn(WPARAM wParam, LPARAM) {
  int c = static_cast<int>(wParam);
  if (c < 0 || c >= Columns()) return FALSE;
  ::SendMessage(m_header, HDM_DELETEITEM, wParam, 0);
  m_columnSub.erase(m_columnSub.begin() + c);
  m_columnImage.erase(m_columnImage.begin() + c);
  Layout();
  Redraw();
  return TRUE;
}

LRESULT ListViewControl::OnGetColumnWidth(WPARAM wParam, LPARAM) {
  HDITEM h{};
  h.mask = HDI_WIDTH;
  if (!::SendMessage(m_header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&h))) return 0;
  return h.cxy;
}

// LVSCW_AUTOSIZE fits the widest text of the column, LVSCW_AUTOSIZE_USEHEADER its title too
// (and the last column then fills the rest of the list).
LRESULT ListViewControl::OnSetColumnWidth(WPARAM wParam, LPARAM lParam) {
  int c = static_cast<int>(wParam);
  if (c < 0 || c >= Columns()) return FALSE;
  int cx = static_cast<short>(LOWORD(lParam));
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
    int sub = SubItemOf(c);
    int widest = 0;
    for (int i = 0; i < Count(); ++i) widest = std::max(widest, TextWidth(m_font, TextOf(i, sub)));
    widest += 2 * kCellPad;
    if (sub == 0) {
      Column0 parts = Column0Parts(-1);
      widest += parts.label.left - parts.state.left;
    }
    if (cx == LVSCW_AUTOSIZE_USEHEADER) {
      char title[kTextBuffer] = {0};
      HDITEM h{};
      h.mask = HDI_TEXT;
      h.pszText = title;
      h.cchTextMax = kTextBuffer;
      ::SendMessage(m_header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&h));
      widest = std::max(widest, TextWidth(m_font, title) + 2 * kCellPad + 6);
      if (c == Columns() - 1) {
        RECT client;
        ::GetClientRect(m_hwnd, &client);
        RECT col = ColumnRect(c);
        widest = std::max(widest, static_cast<int>(client.right - col.left));
      }
    }
    cx = widest;
  }
  HDITEM h{};
  h.mask = HDI_WIDTH;
  h.cxy = std::max(0, cx);
  ::SendMessage(m_header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&h));
  Layout();
  Redraw();
  return TRUE;
}

LRESULT ListViewControl::OnSetColumnOrderArray(WPARAM wParam, LPARAM lParam) {
  LRESULT ok = ::SendMessage(m_header, HDM_SETORDERARRAY, wParam, lParam);
  Redraw();
  return ok;
}

LRESULT ListViewControl::OnGetColumnOrderArray(WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_header, HDM_GETORDERARRAY, wParam, lParam);
}

LRESULT ListViewControl::OnGetViewRect(WPARAM, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return FALSE;
  *r = RECT{-m_scrollX, HeaderHeight() - m_top * RowHeight(), TotalWidth() - m_scrollX,
            HeaderHeight() + (Count() - m_top) * RowHeight()};
  return TRUE;
}

// The report view has no origin of its own, as on the classic control.
LRESULT ListViewControl::OnGetOrigin(WPARAM, LPARAM lParam) {
  if (auto* pt = reinterpret_cast<POINT*>(lParam)) *pt = POINT{0, 0};
  return FALSE;
}

// An image of the item's icon and label, for dragging it.
LRESULT ListViewControl::OnCreateDragImage(WPARAM wParam, LPARAM lParam) {
  int i = static_cast<int>(wParam);
  if (!Valid(i)) return 0;
  RECT bounds = ItemRect(i, LVIR_SELECTBOUNDS);
  Column0 parts = Column0Parts(i);
  std::string text = TextOf(i, 0);
  int width = std::max<int>(1, std::min<int>(bounds.right - bounds.left, parts.icon.right - bounds.left + TextWidth(m_font, text) + 6));
  int height = std::max<int>(1, bounds.bottom - bounds.top);
  if (auto* pt = reinterpret_cast<POINT*>(lParam)) *pt = POINT{bounds.left, bounds.top};
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_WINDOW));
  int image = ImageOf(i, 0);
  if (SmallImages() && image >= 0) {
    int cy = 0;
    ImageList_GetIconSize(SmallImages(), nullptr, &cy);
    ImageList_Draw(SmallImages(), image, dc, parts.icon.left - bounds.left, (height - cy) / 2, ILD_TRANSPARENT);
  }
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  RECT label{parts.icon.right - bounds.left + 2, 0, width, height};
  ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1);
  ImageList_Add(list, bitmap, nullptr);
  ::DeleteObject(bitmap);
  return reinterpret_cast<LRESULT>(list);
}

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ListViewControl>(hwnd, message, wParam, lParam);
}

void RegisterListViewClass() { RegisterControlClass(WC_LISTVIEW, ListViewProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
