// What the grid makes of the engine's notifications: script events for clicks, keys, cell-type
// messages and tooltips, sorting by a heading click, the masked in-cell editor, dragging cell
// values out and dropping text on cells, and keeping the look in step with zoom and theme.
#include <cstdlib>

#include "DragDrop.h"
#include "DrawHelpers.h"
#include "Feedwell.h"
#include "Field.h"
#include "IScript.h"
#include "MirrowCtrl.h"
#include "UGCTDateTimePicker.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
#include "UTMaskedEdit.h"
#include "api/FormCtrl.h"

namespace {

constexpr int kSortArrowUp = 16;
constexpr int kSortArrowDown = 32;
constexpr int kDropListType = 1;
constexpr int kCheckBoxType = 2;
constexpr int kButtonType = 5;
constexpr int kDateTimeType = 6;
constexpr long kCheckBoxChanged = 53;
constexpr long kListItemChosen = 102;
constexpr long kButtonClicked = 1;
constexpr long kDatePicked = 200;

}  // namespace

// In virtual mode the row picks the value, shifted by the cell's start index: row 3 with start
// index 2 gives value 5. Otherwise the cell carries its own index and the row plays no part.
int CMirrowCtrl::FieldIndex(const CUGCell& cell, long row) const {
  return m_virtualMode ? static_cast<int>(row) + cell.GetStartIndex() : cell.BoundIndex();
}

// A grid without a script counts as running; one with a script does so only once the script is
// initialized. Heading sorts and dragging values out both depend on this.
BOOL CMirrowCtrl::InRunMode() const { return !m_pScript || m_pScript->IsInitialized(); }

// ---- clicks in the cell area ----

void CMirrowCtrl::OnLClicked(int col, long row, int updn, RECT*, POINT*, int) {
  if (row < 0) return;
  EventCall(updn ? "OnBodyLButtonDown" : "OnBodyLButtonUp", nullptr, "ii", col, static_cast<int>(row));
  // The release reports only the cell event; the field event below belongs to the press, so one
  // click raises it once.
  if (!updn) return;
  // The field the cell shows, and which of its values.
  CUGCell cell;
  if (GetBoundCell(col, row, &cell) != 0) return;
  IField* field = cell.GetFieldText();
  const int index = FieldIndex(cell, row);
  // A row can lie beyond the field's values: with 5 values, index 5 is already past the end and
  // raises no field event.
  if (!field || index >= field->GetCount()) return;
  CString name = BoundFieldName(field);
  EventCall("OnFieldClicked", nullptr, "si", &name, index);
}

void CMirrowCtrl::OnDClicked(int col, long row, RECT*, POINT*, int) {
  if (row < 0) return;
  EventCall("OnBodyDoubleClicked", nullptr, "ii", col, static_cast<int>(row));
  CUGCell cell;
  if (GetBoundCell(col, row, &cell) != 0) return;
  IField* field = cell.GetFieldText();
  const int index = FieldIndex(cell, row);
  if (!field || index >= field->GetCount()) return;
  CString name = BoundFieldName(field);
  EventCall("OnFieldDoubleClicked", nullptr, "si", &name, index);
}

void CMirrowCtrl::OnRClicked(int col, long row, int updn, RECT*, POINT*, int) {
  if (row < 0) return;
  EventCall(updn ? "OnBodyRButtonDown" : "OnBodyRButtonUp", nullptr, "ii", col, static_cast<int>(row));
}

// ---- headings and tail rows ----

void CMirrowCtrl::OnTH_LClicked(int col, long row, int updn, RECT*, POINT*, int processed) {
  // Sorting happens on the release, on heading rows (which are negative), and not while the form
  // is being designed.
  if (!InRunMode() || row >= 0 || updn == 1) return;
  // A release over any column but m_swapStartCol is no sort click. The check box column is left
  // out because its heading may hold a check box that sets the whole column, handled in
  // OnCellTypeNotify.
  if (col != m_CUGTopHdg->m_swapStartCol || !m_bAllowSort || col == m_nCheckBoxColumn) return;
  CString result;
  const int handled = EventCall("OnSort", &result, "ii", col, static_cast<int>(row));
  // The script can take the sort over: a handled OnSort that returns anything but an empty text or
  // FALSE, in either case of letters, ends here, before the sort state, the arrow or the heading
  // event is touched. An empty result lets the grid sort.
  if (handled && !result.IsEmpty() && result.CompareNoCase("FALSE") != 0) return;

  // The old arrow has to go while m_nSortCol still names its column. The check box column is
  // passed over, since resetting its heading type to 0 would remove the check box.
  if (m_nSortCol != m_nCheckBoxColumn) {
    int startCol = m_nSortCol;
    long startRow = -1;
    GetJoinStartCell(&startCol, &startRow);
    QuickSetCellType(startCol, startRow, 0);
  }
  // A click on the current sort column turns the direction round; a click on another column starts
  // ascending.
  if (col == m_nSortCol) {
    m_bSortAscending = !m_bSortAscending;
  } else {
    m_nSortCol = col;
    m_bSortAscending = 1;
  }
  // A joined heading keeps its type in its start cell, so the sort column moves there too: with
  // columns 2 and 3 joined, a click on 3 sorts by 2 and puts the arrow on 2.
  int sortCol = m_nSortCol;
  long headRow = -1;
  GetJoinStartCell(&sortCol, &headRow);
  m_nSortCol = sortCol;
  // From here on KeepsUserSort can answer true, so this is set before the sort, during which a
  // data source may already update the grid.
  m_bUserSorted = true;
  SortBySortColumn();
  QuickSetCellType(m_nSortCol, headRow, m_nSortArrowType);
  QuickSetCellTypeEx(m_nSortCol, headRow, m_bSortAscending ? kSortArrowUp : kSortArrowDown);
  EventCall(processed ? "OnHeadLButtonDown" : "OnHeadLButtonUp", nullptr, "ii", col, static_cast<int>(row));
  RedrawAll();
}

// Sorts by m_nSortCol in the direction of m_bSortAscending. A virtual grid has the data source
// order its records by the field in the column default, and does nothing if there is no such field
// or source; otherwise the stored cells are sorted.
void CMirrowCtrl::SortBySortColumn() {
  if (m_virtualMode) {
    CUGCell cell;
    GetColDefault(m_nSortCol, &cell);
    IField* field = cell.GetFieldText();
    IFeedwell* source = field ? field->GetFeedwell() : nullptr;
    if (!source) return;
    // The data source updates its controls, this grid among them, from inside its sort.
    m_bResorting = true;
    source->SortRecord(field, m_bSortAscending ? 1 : 0);
    m_bResorting = false;
    return;
  }
  // m_nSortCol is a position on screen while the store counts data columns, so it is translated
  // first. If position 0 shows data column 2, the store sorts by 2.
  m_CellStore.SortBy(GetColTranslation(m_nSortCol), m_bSortAscending ? UG_SORT_ASCENDING : UG_SORT_DESCENDING);
}

// The range test matters because the number of columns can change after the click that chose the
// sort column; a position no longer in the grid must not be sorted by.
bool CMirrowCtrl::KeepsUserSort() const {
  return m_bUserSorted && m_bAllowSort && m_nSortCol >= 0 && m_nSortCol < m_GI->m_numberCols &&
         m_nSortCol != m_nCheckBoxColumn;
}

void CMirrowCtrl::OnTH_RClicked(int col, long row, int updn, RECT*, POINT*, int) {
  EventCall(updn ? "OnHeadRButtonDown" : "OnHeadRButtonUp", nullptr, "ii", col, static_cast<int>(row));
}

void CMirrowCtrl::OnTH_DClicked(int col, long row, RECT*, POINT*, int) {
  EventCall("OnHeadDoubleClicked", nullptr, "ii", col, static_cast<int>(row));
}

void CMirrowCtrl::OnBH_LClicked(int col, long row, int updn, RECT*, POINT*, int) {
  EventCall(updn ? "OnTailLButtonDown" : "OnTailLButtonUp", nullptr, "ii", col, static_cast<int>(row));
}

void CMirrowCtrl::OnBH_RClicked(int col, long row, int updn, RECT*, POINT*, int) {
  EventCall(updn ? "OnTailRButtonDown" : "OnTailRButtonUp", nullptr, "ii", col, static_cast<int>(row));
}

void CMirrowCtrl::OnBH_DClicked(int col, long row, RECT*, POINT*, int) {
  EventCall("OnTailDoubleClicked", nullptr, "ii", col, static_cast<int>(row));
}

void CMirrowCtrl::OnColSwapped(int fromCol, int toCol) {
  if (fromCol < 0 || toCol < 0) return;
  // The sort mark follows its column through a move. With the sort on 3, moving column 1 to 4
  // shifts it to 2, and moving column 4 to 1 shifts it to 4. Columns outside the moved range keep
  // their positions.
  if (m_nSortCol == fromCol)
    m_nSortCol = toCol;
  else if (fromCol < m_nSortCol && m_nSortCol <= toCol)
    --m_nSortCol;
  else if (toCol <= m_nSortCol && m_nSortCol < fromCol)
    ++m_nSortCol;
}

// ---- keys and editing ----

void CMirrowCtrl::OnKeyDown(UINT* key, int) {
  const int cols = GetNumberCols();
  if (*key == VK_TAB && cols > 0) {
    // From the cell that moves (with Shift held the current cell stays the selection's anchor).
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    const int col = m_GI->m_dragCol;
    // Tab wraps within the row: with 4 columns it goes from 3 to 0, and Shift+Tab from 0 to 3. The
    // key is not cleared, so the script still gets its OnKeyDown below.
    GotoCell(back ? (col <= 0 ? cols - 1 : col - 1) : (col >= cols - 1 ? 0 : col + 1), m_GI->m_dragRow);
  }
  // The clipboard keys do what the context menu's Copy Selected and Paste Into Grid do; a paste
  // writes only cells the user could have typed into.
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0;
  // Ctrl together with Alt does not count as Ctrl here, because AltGr arrives as that pair and is
  // used to type characters.
  if (ctrl && *key == 'C') CopySelected();
  if (ctrl && *key == 'V') PasteEditable();
  if (!m_pFormCtrl || !m_pScript) return;
  // While the form is being designed, Ctrl+Right and Ctrl+Left widen or narrow the columns of the
  // selection by 1 per key press.
  if (!m_pScript->IsInitialized() && (*key == VK_LEFT || *key == VK_RIGHT) && ::GetKeyState(VK_CONTROL) < 0) {
    const int delta = *key == VK_RIGHT ? 1 : -1;
    int startCol = 0, endCol = 0;
    long startRow = 0, endRow = 0;
    for (int more = EnumFirstBlock(&startCol, &startRow, &endCol, &endRow); more == 0;
         more = EnumNextBlock(&startCol, &startRow, &endCol, &endRow)) {
      // A selection block may reach outside the grid, so its columns are cut to 0 through cols -
      // 1.
      for (int col = std::max(0, startCol); col <= endCol && col < cols; ++col) {
        const int width = GetRealColWidth(col);
        // Columns reporting a negative width are left alone, and narrowing stops at 0.
        if (width >= 0) SetColWidth(col, std::max(0, width + delta));
      }
    }
    *key = 0;
    ReDraw();
    RedrawAll();
  }
  // A key used up by the width change above has been set to 0, so 0 is what gets passed on in that
  // case.
  EventCall("OnKeyDown", nullptr, "i", static_cast<int>(*key));
}

void CMirrowCtrl::OnCharDown(UINT* key, int) {
  // Control characters (Ctrl+C's 3, Tab, Enter, Escape) are keys, not text to start an edit with.
  if (*key < 0x20 || *key == 0x7F) return;
  CUGCell cell;
  if (GetCellIndirect(GetCurrentCol(), GetCurrentRow(), &cell) != 0) return;
  // A cell without a type of its own counts as -1, which matches neither of the types refused
  // below.
  const int type = cell.IsPropertySet(UGCELL_CELLTYPE_SET) ? cell.GetCellType() : -1;
  // Dates and list choices are picked, not typed, so a character starts no edit in them, nor in a
  // read-only cell.
  if (cell.GetReadOnly() || type == kDateTimeType || type == kDropListType) return;
  StartEdit(static_cast<int>(*key));
}

int CMirrowCtrl::OnEditStart(int col, long row, CWnd** editor) {
  CUGCell cell;
  GetCellIndirect(col, row, &cell);
  if (cell.IsPropertySet(UGCELL_PARAM_SET) && cell.GetParam() == kMaskedParam && editor) {
    // One masked editor serves all cells marked with kMaskedParam. It is made on first use and
    // kept; for other cells the caller's editor is left as it was.
    if (!m_pMaskedEdit) m_pMaskedEdit = std::make_unique<CUTMaskedEdit>();
    // The object can outlive its window, so the window is tested separately and created again when
    // it is gone.
    if (!m_pMaskedEdit->GetSafeHwnd()) {
      m_pMaskedEdit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kMaskedEditId);
      m_pMaskedEdit->m_ctrl = this;
    }
    *editor = m_pMaskedEdit.get();
  }
  return 1;
}

// ---- cell types ----

int CMirrowCtrl::OnCellTypeNotify(long cellTypeId, int col, long row, long message, long param) {
  // Stays null for messages the script is not told about; those return early below without an
  // event.
  const char* text = nullptr;
  long value = param;
  if (cellTypeId == kDropListType && message == kListItemChosen) {
    text = "ListBoxSelected";
  } else if (cellTypeId == kCheckBoxType && message == kCheckBoxChanged) {
    text = "CheckBoxClick";
    // A click on the check box in the heading copies its new state to each body row, as text: a
    // param of 1 writes "1". The script still gets one event, for the heading cell.
    if (col == m_nCheckBoxColumn && row < 0) {
      CUGCell heading;
      GetCell(col, row, &heading);
      if (heading.GetCellType() == kCheckBoxType) {
        CString state;
        state.Format("%ld", param);
        for (long body = 0; body < GetNumberRows(); ++body) QuickSetText(col, body, state);
        RedrawCol(col);
      }
    }
  } else if (cellTypeId == kButtonType && message == kButtonClicked) {
    text = "ButtonClick";
  } else if (cellTypeId == kDateTimeType && message == kDatePicked) {
    auto* picked = reinterpret_cast<UGCTCONVERTDATE*>(param);
    if (!picked) return 1;
    // The text is written back into the sender's structure, and the script gets the same digits as
    // a number: 5 March 2024 becomes "20240305" and then 20240305.
    picked->text = picked->date.Format("%Y%m%d");
    value = std::atol(picked->text.c_str());
    text = "DateTimeChanged";
  } else if (cellTypeId == -1 && message == 0) {
    text = "CellChanged";
  }
  if (!text) return 1;
  CString eventText = text;
  EventCall("OnCellEvent", nullptr, "iisi", col, static_cast<int>(row), &eventText, static_cast<int>(value));
  return 1;
}

int CMirrowCtrl::OnHint(int col, long row, int section, CString* text) {
  CString result;
  // The script supplies the tooltip; the last argument is 1 for tail rows, whose numbers overlap
  // those of the body. Without a handler or with an empty result there is no hint.
  if (!EventCall("OnTooltip", &result, "iib", col, static_cast<int>(row), section == UG_BOTTOMHEADING ? 1 : 0) ||
      result.IsEmpty())
    return 0;
  if (text) *text = result;
  return 1;
}

// ---- dragging values out and dropping text in ----

void CMirrowCtrl::OnMouseMove(int col, long row, POINT* point, UINT flags, int) {
  if (!(flags & MK_LBUTTON) || !InRunMode() || row < 0) return;
  // The drag starts only while the pointer is in the grid's current drag cell; moving with the
  // button down across other cells selects instead of dragging.
  if (col != m_GI->m_dragCol || row != m_GI->m_dragRow) return;
  CUGCell cell;
  if (GetCell(col, row, &cell) != 0) return;
  IField* field = cell.GetFieldDragDrop();
  const int index = cell.BoundIndex();
  if (!field || index >= field->GetCount()) return;
  CString text;
  // The dragged text is the cell's mask, an equals sign and the formatted value: mask "qty" and
  // value 12 give "qty=12".
  text.Format("%s=%s", cell.GetMask(), field->GetFmtAt(index));
  RECT rect{};
  GetCellRect(col, row, &rect);
  CDropSource source;
  source.SetFont(m_ZoomFont);
  source.DoDragDrop(text, &rect, point ? *point : POINT{0, 0});
}

int CMirrowCtrl::CallDragDrop(const char* text, CPoint& point) {
  if (!m_hWnd || !m_CUGGrid->GetSafeHwnd()) return 0;
  // The point comes in the control's coordinates, but cells are looked up in those of the child
  // window that draws them. A copy is mapped so that the caller's point stays unchanged.
  CPoint inGrid = point;
  ::MapWindowPoints(m_hWnd, m_CUGGrid->GetSafeHwnd(), &inGrid, 1);
  int col = 0;
  long row = 0;
  if (GetCellFromPoint(inGrid.x, inGrid.y, &col, &row) != 0) return 0;
  CString dropped = text ? text : "";
  return EventCall("DragDrop", nullptr, "sii", &dropped, col, static_cast<int>(row));
}

// ---- look ----

void CMirrowCtrl::OnDrawFocusRect(CDC* dc, RECT* rect) {
  if (!m_bFullRowSelect) CUGCtrl::OnDrawFocusRect(dc, rect);
}

COLORREF CMirrowCtrl::OnGetDefBackColor(int) { return m_defBackColor; }

void CMirrowCtrl::OnParentZoom(double factor) {
  CCtrlBindableBase::OnParentZoom(factor);
  const int zoom = m_pFormCtrl ? m_pFormCtrl->GetZoom() : 100;
  MakeZoomFont();
  if (m_ZoomFont.GetFont()) SetDefFont(m_ZoomFont.GetFont());
  CUGCell cell;
  // Tells whether the cell had a font of its own that could be scaled. Only then is it written
  // back, so cells that inherit their font are not stored again on each zoom.
  const auto rezoom = [&](CUGCell& target) {
    CFontRes* own = target.GetFontRes();
    if (!own) return false;
    CFontRes zoomed;
    if (!own->GetZoomFont(zoomed, zoom)) return false;
    target.SetFont(&zoomed);
    return true;
  };
  for (int col = 0; col < GetNumberCols(); ++col) {
    GetColDefault(col, &cell);
    if (rezoom(cell)) SetColDefault(col, &cell);
    // Heading rows run from -m_nHeadRows to -1, so one loop covers headings and body; tail rows
    // count from 0 again and need the extra flag.
    for (long row = -m_nHeadRows; row < GetNumberRows(); ++row) {
      GetCell(col, row, &cell);
      if (rezoom(cell)) SetCell(col, row, &cell);
    }
    for (long row = 0; row < m_nTailRows; ++row) {
      GetCell(col, row, &cell, 1);
      if (rezoom(cell)) SetCell(col, row, &cell, 1);
    }
  }
  // LoadXMLChild scales the fonts it reads by this value, so it must match the zoom just applied.
  m_zoom = zoom;
  AdjustComponentSizes();
}

void CMirrowCtrl::OnThemeChanged() {
  if (m_GI->m_defBorderPen.GetSafeHandle()) {
    // A pen object must give up its old GDI handle before CreatePen can attach a new one; the same
    // goes for the two pens below.
    m_GI->m_defBorderPen.DeleteObject();
    m_GI->m_defBorderPen.CreatePen(PS_SOLID, 1, CColorRes().FromID(11));
  }
  m_defBackColor.FromID(12);
  const COLORREF back = m_BackColor;
  m_threeDLightPen.DeleteObject();
  // The light and dark edges are worked out from the background color, so a new theme needs both
  // pens rebuilt.
  m_threeDLightPen.CreatePen(PS_SOLID, 1, CDrawHelpers::LightColor(back, 20));
  m_threeDDarkPen.DeleteObject();
  m_threeDDarkPen.CreatePen(PS_SOLID, 1, CDrawHelpers::DarkColor(back, 20));
  ReDraw();
}

// The cells, headings and scroll bars are child windows of the control, which invalidating the
// control's own window leaves as they were: a script's Redraw must reach them too.
int CMirrowCtrl::ReDraw() {
  CCtrlBindableBase::ReDraw();
  if (m_hWnd) RedrawAll();
  return 1;
}
