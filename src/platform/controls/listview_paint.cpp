// The list view's painting: rows with their cells, selection, focus, grid lines, owner-drawn
// rows and custom-drawn colours.
#include <algorithm>

#include "listview_control.h"
#include "platform/imagelist.h"

namespace orvex::controls {

namespace {
constexpr int kCellPad = 6;
constexpr int kLabelPad = 2;

// The mask drops the other format bits, such as those for images, before the comparison. Anything
// but right or centred counts as left.
UINT AlignOf(int fmt) {
  switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}
}  // namespace

LRESULT ListViewControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

// Asks the parent for the height of owner-drawn rows. The present height is sent along, so a
// parent that does not answer leaves it as it was, and replies outside 1 to 1999 are ignored.
void ListViewControl::MeasureRows() {
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_LISTVIEW;
  mis.CtlID = static_cast<UINT>(ControlId(m_hwnd));
  mis.itemHeight = static_cast<UINT>(m_rowHeight);
  if (HWND parent = ::GetParent(m_hwnd)) ::SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (mis.itemHeight > 0 && mis.itemHeight < 2000) m_rowHeight = static_cast<int>(mis.itemHeight);
}

// Painting goes from back to front: background, the parent's pre-paint stage, rows, grid lines,
// post-paint stage. Each notification can destroy the control, hence the m_dead tests in between.
void ListViewControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  Fill(dc, client, ColorOr(m_bk, COLOR_WINDOW));
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  ::SetBkMode(dc, TRANSPARENT);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  LRESULT notify = SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  if (m_dead) return;
  if (!(notify & CDRF_SKIPDEFAULT)) {
    RECT clip;
    ::GetClipBox(dc, &clip);
    // One row beyond the visible count is included to cover a partly shown row at the bottom. With
    // m_top 5 and 10 visible rows it paints 5 to 15, or 5 to 11 if there are 12 rows. An empty
    // list gives -1 and the loop does not run.
    int last = std::min(Count() - 1, m_top + VisibleRows());
    for (int i = m_top; i <= last && !m_dead; ++i) {
      RECT row = RowBounds(i);
      if (row.bottom <= clip.top || row.top >= clip.bottom) continue;
      // The saved state undoes both the clipping, which keeps rows off the header, and whatever
      // the parent changed in the device context while drawing this row.
      int saved = ::SaveDC(dc);
      ::IntersectClipRect(dc, 0, HeaderHeight(), client.right, client.bottom);
      PaintRow(dc, i, static_cast<DWORD>(notify));
      ::RestoreDC(dc, saved);
    }
    // The grid comes after the rows because their background fills would cover it.
    if (m_exStyle & LVS_EX_GRIDLINES) PaintGrid(dc, client);
  }
  if ((notify & CDRF_NOTIFYPOSTPAINT) && !m_dead) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  }
  ::SelectObject(dc, oldFont);
}

// The parent draws the whole row and gets the item's own value in itemData. The focus is reported
// only while the control has it, as in the rows drawn here.
void ListViewControl::PaintOwnerDrawn(HDC dc, int item) {
  const Item& it = m_items[static_cast<size_t>(item)];
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTVIEW;
  dis.CtlID = static_cast<UINT>(ControlId(m_hwnd));
  dis.itemID = static_cast<UINT>(item);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ((it.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                  ((it.state & LVIS_FOCUSED) && m_hasFocus ? ODS_FOCUS : 0);
  dis.hwndItem = m_hwnd;
  dis.hDC = dc;
  dis.rcItem = RowBounds(item);
  dis.itemData = static_cast<ULONG_PTR>(it.param);
  if (HWND parent = ::GetParent(m_hwnd)) ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void ListViewControl::PaintRow(HDC dc, int item, DWORD notify) {
  // Owner-drawn rows leave before the item stage of custom drawing, so the parent gets WM_DRAWITEM
  // instead of those notifications.
  if (Style() & LVS_OWNERDRAWFIXED) {
    PaintOwnerDrawn(dc, item);
    return;
  }
  // A copy taken before the parent is asked, so that the whole row is drawn from one state even if
  // a notification changes it.
  UINT state = m_items[static_cast<size_t>(item)].state;
  bool selected = (state & LVIS_SELECTED) != 0;
  bool drop = (state & LVIS_DROPHILITED) != 0;
  // A drop target is always highlighted, while a selection without the focus needs
  // LVS_SHOWSELALWAYS to show.
  bool highlighted = drop || (selected && (m_hasFocus || (Style() & LVS_SHOWSELALWAYS)));
  bool active = m_hasFocus || drop;  // an unfocused selection shows in the face colour
  COLORREF bk = ColorOr(m_bk, COLOR_WINDOW);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = RowBounds(item);
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
  cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) && m_hasFocus ? CDIS_FOCUS : 0);
  cd.nmcd.lItemlParam = m_items[static_cast<size_t>(item)].param;
  cd.clrText = ColorOr(m_text, COLOR_WINDOWTEXT);
  // Both special values stand for the control's own background, which makes the later comparisons
  // with bk skip a needless fill.
  cd.clrTextBk = m_textBk == CLR_DEFAULT || m_textBk == CLR_NONE ? bk : m_textBk;
  LRESULT itemNotify = 0;
  // Sent only if the parent asked for it in its pre-paint answer. It may change the two colours in
  // cd, so they are read back after this call.
  if (notify & CDRF_NOTIFYITEMDRAW) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    itemNotify = SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    if (m_dead || !Valid(item) || (itemNotify & CDRF_SKIPDEFAULT)) return;
  }
  COLORREF text = cd.clrText, back = cd.clrTextBk;
  COLORREF hiText = ::GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  COLORREF hiBack = ::GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
  RECT row = cd.nmcd.rc;
  // The parent's row colour goes down first and the full-row highlight on top of it.
  if (back != bk) Fill(dc, row, back);
  if (highlighted && fullRow) Fill(dc, row, hiBack);

  Column0 parts = Column0Parts(item);
  if (StateImages() && parts.state.right > parts.state.left) {
    int cy = 0;
    // Only the height is needed, to centre the image: 16 pixels in a row of 20 start 2 pixels
    // below its top.
    ImageList_GetIconSize(StateImages(), nullptr, &cy);
    ImageList_Draw(StateImages(), static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12), dc, parts.state.left,
                   row.top + (row.bottom - row.top - cy) / 2, ILD_TRANSPARENT);
  }
  int image = ImageOf(item, 0);
  // Looking up the image may have ended the control or removed the row, so both are checked before
  // anything more is drawn.
  if (m_dead || !Valid(item)) return;
  if (SmallImages() && image >= 0) {
    int cy = 0;
    ImageList_GetIconSize(SmallImages(), nullptr, &cy);
    UINT style = ILD_TRANSPARENT | (highlighted && active ? ILD_SELECTED : 0);
    ImageList_Draw(SmallImages(), image, dc, parts.icon.left, row.top + (row.bottom - row.top - cy) / 2, style);
  }
  for (int c = 0; c < Columns() && !m_dead; ++c) {
    int sub = SubItemOf(c);
    // Without full-row selection only the label gets the highlight colour, as the other cells keep
    // their normal background.
    COLORREF cellText = highlighted && (fullRow || sub == 0) ? hiText : text;
    COLORREF cellBack = back;
    if (sub != 0 && (itemNotify & CDRF_NOTIFYSUBITEMDRAW)) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
      cd.iSubItem = sub;
      // The colours are reset for each cell, so that what the parent chose for one does not carry
      // over to the next.
      cd.clrText = text;
      cd.clrTextBk = back;
      LRESULT r = SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
      if (m_dead || !Valid(item)) return;
      if (r & CDRF_SKIPDEFAULT) continue;
      // On a row highlighted in full the parent's text colour is ignored, which keeps the text
      // readable against the highlight.
      if (!(highlighted && fullRow)) cellText = cd.clrText;
      cellBack = cd.clrTextBk;
    }
    PaintCell(dc, item, c, cellText, cellBack, highlighted && !fullRow && sub == 0);
  }
  if (m_dead || !Valid(item)) return;
  if (m_hasFocus && (state & LVIS_FOCUSED)) {
    RECT focus = fullRow ? row : parts.label;
    if (!fullRow) {
      // The same width as the label highlight in PaintCell, so that frame and highlight coincide:
      // 50 pixels of text give 50 + 4 + 2 = 56, cut at the end of the column.
      int width = TextWidth(m_font, TextOf(item, 0)) + 2 * kLabelPad + 2;
      focus.right = std::min<LONG>(focus.right, focus.left + width);
    }
    ::DrawFocusRect(dc, &focus);
  }
  if ((itemNotify & CDRF_NOTIFYPOSTPAINT) && Valid(item)) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    SendNotify(m_hwnd, nullptr, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  }
}

// One cell's text; `labelHighlight` marks the label of a selected row without full-row selection,
// whose text alone is highlighted.
void ListViewControl::PaintCell(HDC dc, int item, int column, COLORREF text, COLORREF back, bool labelHighlight) {
  // `column` counts the header's columns and `sub` is the item text shown there. The header is
  // asked by the first and TextOf by the second.
  int sub = SubItemOf(column);
  RECT col = ColumnRect(column);
  RECT row = RowBounds(item);
  RECT cell{col.left, row.top, col.right, row.bottom};
  // The label starts after the state image and the icon, which share its column.
  if (sub == 0) cell.left = Column0Parts(item).label.left;
  if (cell.right <= cell.left) return;
  COLORREF bk = ColorOr(m_bk, COLOR_WINDOW);
  // The label's own background was already filled with the row in PaintRow.
  if (back != bk && sub != 0) Fill(dc, cell, back);
  std::string s = TextOf(item, sub);
  if (m_dead) return;
  if (labelHighlight) {
    RECT hi = cell;
    hi.right = std::min<LONG>(cell.right, cell.left + TextWidth(m_font, s) + 2 * kLabelPad + 2);
    Fill(dc, hi, ::GetSysColor(m_hasFocus || (m_items[static_cast<size_t>(item)].state & LVIS_DROPHILITED)
                                   ? COLOR_HIGHLIGHT
                                   : COLOR_BTNFACE));
  }
  // This return comes after the highlight, so that a selected row with an empty label still shows
  // a strip 6 pixels wide.
  if (s.empty()) return;
  HDITEM h{};
  // Alignment is not stored with the item but read from the header column. The label is drawn to
  // the left whatever the header says.
  h.mask = HDI_FORMAT;
  ::SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&h));
  int pad = sub == 0 ? kLabelPad : kCellPad;
  RECT r{cell.left + pad, cell.top, cell.right - pad, cell.bottom};
  ::SetTextColor(dc, text);
  ::DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r,
             AlignOf(sub == 0 ? LVCFMT_LEFT : h.fmt) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void ListViewControl::PaintGrid(HDC dc, const RECT& client) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  // The old pen is kept to be selected back before the new one is deleted, since a pen must not be
  // deleted while a device context uses it.
  HGDIOBJ old = ::SelectObject(dc, pen);
  // Horizontal lines end with the last column, or at the window's edge if the columns go on beyond
  // it.
  int right = std::min<int>(client.right, TotalWidth() - m_scrollX);
  int h = RowHeight();
  // Each line lies on the last pixel of its row: a header of 20 and rows of 18 give 37, 55 and so
  // on. The lines go on below the last item to the bottom of the window.
  for (int y = HeaderHeight() + h - 1; y < client.bottom; y += h) {
    ::MoveToEx(dc, 0, y, nullptr);
    ::LineTo(dc, right, y);
  }
  for (int c = 0; c < Columns(); ++c) {
    RECT col = ColumnRect(c);
    ::MoveToEx(dc, col.right - 1, HeaderHeight(), nullptr);
    ::LineTo(dc, col.right - 1, client.bottom);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

}  // namespace orvex::controls
