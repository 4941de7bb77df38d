/*
 * Keeps a whole tree in m_rows and mirrors just its visible part as list items. A row's
 * descendants are the rows that follow it with a higher level, so no parent or child links are
 * stored. Expanding inserts items for such a run and collapsing deletes them, while the rows
 * themselves stay. Mouse and keyboard start from a list position, go through RowOfItem to the row,
 * and end in Toggle, Expand or SelectItem. Row numbers must stay stable while items exist, since
 * the items carry them.
 */
#include "TreeListCtrl.h"

#include "platform/input.h"

namespace {

// Grid lines, full-row select and one-click activation.
constexpr DWORD kListStyles = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE;
constexpr int kIndentPixels = 16;

}  // namespace

void CTreeListCtrl::PreSubclassWindow() {
  SetExtendedStyle(kListStyles);
  CListCtrl::PreSubclassWindow();
}

BOOL CTreeListCtrl::SetImageStrip(UINT bitmapId) {
  // The old list is released first, so the method can be called again with another bitmap.
  m_imageList.DeleteImageList();
  if (!m_imageList.Create(bitmapId, kIndentPixels, 1, RGB(255, 0, 255))) return FALSE;
  SetImageList(&m_imageList, LVSIL_SMALL);
  return TRUE;
}

// ---- rows ----

int CTreeListCtrl::AddItem(const char* label, int image, int level) {
  CTreeListRow row;
  row.level = level;
  row.image = image;
  CHeaderCtrl* header = m_hWnd ? GetHeaderCtrl() : nullptr;
  const int columns = header ? header->GetItemCount() : 0;
  // Without a window or columns one text is still made, because the label is written to texts[0]
  // right after.
  row.texts.resize(static_cast<size_t>(columns > 0 ? columns : 1));
  row.texts[0] = label ? label : "";
  m_rows.push_back(std::move(row));
  const size_t number = m_rows.size() - 1;
  // Top-level rows go to the end of the list, which is their place in tree order as the row was
  // just appended. Deeper rows get an item when a parent is expanded.
  if (level == 0 && m_hWnd) InsertRowItem(GetItemCount(), number);
  return static_cast<int>(number);
}

BOOL CTreeListCtrl::SetItemText(int row, int column, const char* text) {
  if (row < 0 || row >= GetRowCount() || column < 0) return FALSE;
  std::vector<CString>& texts = m_rows[static_cast<size_t>(row)].texts;
  // Columns added after the row was created are beyond its texts, so the vector grows to reach
  // them.
  if (static_cast<size_t>(column) >= texts.size()) texts.resize(static_cast<size_t>(column) + 1);
  texts[static_cast<size_t>(column)] = text ? text : "";
  // A hidden row has no item; its text is kept in the row and shown when InsertRowItem builds the
  // item.
  const int item = ItemOfRow(row);
  if (item >= 0) CListCtrl::SetItemText(item, column, texts[static_cast<size_t>(column)]);
  return TRUE;
}

BOOL CTreeListCtrl::DeleteAllItems() {
  m_rows.clear();
  return m_hWnd ? CListCtrl::DeleteAllItems() : TRUE;
}

const CTreeListRow* CTreeListCtrl::GetRow(int row) const {
  return row >= 0 && row < GetRowCount() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

int CTreeListCtrl::RowOfItem(int item) const {
  if (!m_hWnd || item < 0 || item >= GetItemCount()) return -1;
  const int row = static_cast<int>(GetItemData(item));
  // A number beyond the rows counts as no row, so callers can index m_rows after testing for a
  // negative result.
  return row < GetRowCount() ? row : -1;
}

int CTreeListCtrl::ItemOfRow(int row) const {
  if (!m_hWnd || row < 0) return -1;
  LVFINDINFO find{};
  // Searches by item data instead of by text, so equal labels cannot be confused.
  find.flags = LVFI_PARAM;
  find.lParam = row;
  return FindItem(&find);
}

int CTreeListCtrl::GetSelectedRow() const {
  return m_hWnd ? RowOfItem(GetNextItem(-1, LVNI_SELECTED)) : -1;
}

void CTreeListCtrl::InsertRowItem(int item, size_t row) {
  const CTreeListRow& r = m_rows[row];
  LVITEM lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT;
  lv.iItem = item;
  lv.pszText = const_cast<LPSTR>(r.texts[0].c_str());
  lv.iImage = r.image;
  // The row number stored here is what RowOfItem and ItemOfRow depend on.
  lv.lParam = static_cast<LPARAM>(row);
  lv.iIndent = r.level;
  const int at = InsertItem(&lv);
  for (size_t c = 1; c < r.texts.size(); ++c) CListCtrl::SetItemText(at, static_cast<int>(c), r.texts[c]);
}

// Skips a hidden subtree. With levels 0, 1, 2, 1, 0 the call for row 1 passes row 2 and returns 3,
// its next sibling.
size_t CTreeListCtrl::EndOfDescendants(size_t row) const {
  size_t next = row + 1;
  while (next < m_rows.size() && m_rows[next].level > m_rows[row].level) ++next;
  return next;
}

// ---- expanding and collapsing ----

size_t CTreeListCtrl::ShowChildren(size_t row, int& item, bool all) {
  // Walks the direct children and recurses into open ones. Since item is a reference, nested calls
  // advance the same insert position and the items come out in tree order. For a closed child the
  // walk jumps over its subtree, leaving that hidden.
  size_t child = row + 1;
  while (child < m_rows.size() && m_rows[child].level > m_rows[row].level) {
    if (all) m_rows[child].collapsed = false;
    InsertRowItem(item++, child);
    child = all || !m_rows[child].collapsed ? ShowChildren(child, item, all) : EndOfDescendants(child);
  }
  return child;
}

// The row's descendants must be hidden beforehand, as ShowChildren inserts items without looking
// for existing ones. Callers test the collapsed flag for this.
void CTreeListCtrl::Expand(int row, int item, bool all) {
  m_rows[static_cast<size_t>(row)].collapsed = false;
  int next = item + 1;
  ShowChildren(static_cast<size_t>(row), next, all);
}

void CTreeListCtrl::Collapse(int row, int item) {
  m_rows[static_cast<size_t>(row)].collapsed = true;
  const int level = m_rows[static_cast<size_t>(row)].level;
  for (;;) {
    // Deleting an item moves the next one up to the same position, so item + 1 is looked at again
    // until a row of the same or a lower level, or the list's end, is met.
    const int below = RowOfItem(item + 1);
    if (below < 0 || m_rows[static_cast<size_t>(below)].level <= level) break;
    CListCtrl::DeleteItem(item + 1);
  }
}

void CTreeListCtrl::Toggle(int row, int item) {
  // Redrawing is held back so that many inserts or deletes appear as one change; Invalidate then
  // repaints the result.
  SetRedraw(FALSE);
  if (m_rows[static_cast<size_t>(row)].collapsed) Expand(row, item, false);
  else Collapse(row, item);
  SetRedraw(TRUE);
  Invalidate();
}

void CTreeListCtrl::ExpandTopLevel() {
  if (!m_hWnd) return;
  // Children are inserted right after their row; the walk meets them and passes (level not 0).
  // A row already expanded is left as it is, so its children are not shown twice.
  for (int item = 0; item < GetItemCount(); ++item) {
    const int row = RowOfItem(item);
    if (row >= 0 && m_rows[static_cast<size_t>(row)].level == 0 && m_rows[static_cast<size_t>(row)].collapsed)
      Expand(row, item, false);
  }
}

// ---- input ----

BOOL CTreeListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The list's own notifications arrive here from its parent, so clicks are handled inside the
  // control.
  const auto* header = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
  if (header && header->code == static_cast<UINT>(NM_CLICK)) {
    OnClick(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
    if (result) *result = 0;
    return TRUE;
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CTreeListCtrl::OnClick(const NMITEMACTIVATE& click) {
  const int row = RowOfItem(click.iItem);
  if (row < 0) return;
  CRect icon;
  GetItemRect(click.iItem, &icon, LVIR_ICON);
  const int x = click.ptAction.x;
  // The hit zone runs from the row's indent to the icon's right edge: a level 2 row reacts for x
  // above 32. Clicks on the label do not toggle.
  if (x < icon.right && x > m_rows[static_cast<size_t>(row)].level * kIndentPixels) Toggle(row, click.iItem);
}

void CTreeListCtrl::SelectItem(int item) {
  SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(item, FALSE);
}

void CTreeListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const int item = GetNextItem(-1, LVNI_SELECTED);
  const int row = RowOfItem(item);
  if (row < 0 || (key != VK_LEFT && key != VK_RIGHT && key != VK_ADD && key != VK_SUBTRACT)) {
    CListCtrl::OnKeyDown(key, repeat, flags);
    return;
  }
  const CTreeListRow& r = m_rows[static_cast<size_t>(row)];
  switch (key) {
    case VK_LEFT:
      if (!r.collapsed) {
        Toggle(row, item);
        return;
      }
      // The nearest earlier row with a lower level is the parent. A level 0 row finds none and
      // keeps the selection.
      for (int parent = row - 1; parent >= 0; --parent) {
        if (m_rows[static_cast<size_t>(parent)].level >= r.level) continue;
        if (const int at = ItemOfRow(parent); at >= 0) SelectItem(at);
        return;
      }
      return;
    case VK_RIGHT:
      // On an open row the first child is the next row and also the next list item, so item + 1
      // selects it.
      if (r.collapsed) Toggle(row, item);
      else if (row + 1 < GetRowCount() && m_rows[static_cast<size_t>(row) + 1].level > r.level) SelectItem(item + 1);
      return;
    case VK_ADD:
      if (r.collapsed) Toggle(row, item);
      return;
    default:  // VK_SUBTRACT
      if (!r.collapsed) Toggle(row, item);
      return;
  }
}

void CTreeListCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
  const int item = GetNextItem(-1, LVNI_SELECTED);
  const int row = RowOfItem(item);
  // The star opens the whole subtree, unlike the plus key, which keeps the flags of deeper rows.
  if (ch == '*' && row >= 0 && m_rows[static_cast<size_t>(row)].collapsed) {
    SetRedraw(FALSE);
    Expand(row, item, true);
    SetRedraw(TRUE);
    Invalidate();
  }
  CListCtrl::OnChar(ch, repeat, flags);
}

// ---- drops ----

DROPEFFECT CTreeListCtrl::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }

DROPEFFECT CTreeListCtrl::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }

void CTreeListCtrl::OnDragLeave(CWnd*) {}

BOOL CTreeListCtrl::OnDrop(CWnd*, COleDataObject* data, DWORD, CPoint point) {
  CString text;
  if (!data || !data->GetText(CF_DRAGTEXT, text)) text.Empty();
  // Drops are placed by the row under the pointer, not by the selection; a drop on empty space
  // changes no row.
  const int row = RowOfItem(HitTest(point));
  if (row >= 0) {
    SetItemText(row, 1, text);
    Invalidate();
  }
  return TRUE;
}
