// The grid's script surface: properties, methods and events, and what each accessor and method
// does. Setters only store while the grid has no window; Create applies what they stored.
#include <algorithm>

#include "IScript.h"
#include "MirrowCell.h"
#include "MirrowCtrl.h"
#include "Quillon/Log.h"
#include "UGGrid.h"
#include "UtilFunc.h"

namespace {

// Upper bound for setDefRowHeight, inclusive: 1024 is accepted, while 1025 is refused and leaves
// the old height in place.
constexpr int kMaxRowHeight = 1024;

}  // namespace

// Each property entry ties a name and a type letter to the getter and setter that serve it, and
// each method entry ties a name to its handler. The numeric, text and colour properties all travel
// as text, so a setter's first step is to convert the string it receives.
void CMirrowCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CMirrowCtrl;
  const char* a = "Appearance";
  AddProperty("Border", a, "b", EDITOR_CHECK, "", "", &C::getBorder, &C::setBorder, "Border");
  AddProperty("Rows", a, "i", EDITOR_TEXT, "", "", &C::getRows, &C::setRows, "Row Count");
  AddProperty("Cols", a, "i", EDITOR_TEXT, "", "", &C::getCols, &C::setCols, "Column Count");
  AddProperty("FixedRows", a, "i", EDITOR_TEXT, "", "", &C::getFixedRows, &C::setFixedRows, "Fixed Row Count");
  AddProperty("FixedCols", a, "i", EDITOR_TEXT, "", "", &C::getFixedCols, &C::setFixedCols, "Fixed Column Count");
  AddProperty("HeadRows", a, "i", EDITOR_TEXT, "", "", &C::getHeadRows, &C::setHeadRows, "Head Row Count");
  AddProperty("HeadCols", a, "i", EDITOR_TEXT, "", "", &C::getHeadCols, &C::setHeadCols, "Head Column Count");
  AddProperty("TailRows", a, "i", EDITOR_TEXT, "", "", &C::getTailRows, &C::setTailRows, "Tail Row Count");
  AddProperty("RowsPerRecord", a, "i", EDITOR_TEXT, "", "", &C::getRowsPerRecord, &C::setRowsPerRecord,
              "row count per single record");
  AddProperty("UseOddColor", a, "b", EDITOR_CHECK, "", "", &C::getUseOddColor, &C::setUseOddColor, "");
  AddProperty("OddInterval", a, "i", EDITOR_TEXT, "", "", &C::getOddInterval, &C::setOddInterval, "");
  AddProperty("OddColor", a, "s", EDITOR_COLOR, "", "", &C::getOddColor, &C::setOddColor, "");
  AddProperty("ExcelBorder", a, "b", EDITOR_CHECK, "", "", &C::getExcelBorder, &C::setExcelBorder, "");
  AddProperty("DefRowHeight", a, "i", EDITOR_TEXT, "", "", &C::getDefRowHeight, &C::setDefRowHeight, "");
  AddProperty("FullRowSelect", a, "b", EDITOR_CHECK, "", "", &C::getFullRowSelect, &C::setFullRowSelect, "");
  AddProperty("HighlightBackColor", a, "s", EDITOR_COLOR, "", "", &C::getHBackColor, &C::setHBackColor, "");
  AddProperty("AllowSort", a, "b", EDITOR_CHECK, "", "", &C::getAllowSort, &C::setAllowSort,
              "sorting when head row clicked");
  AddProperty("AllowColSwap", a, "b", EDITOR_CHECK, "", "", &C::getAllowColSwap, &C::setAllowColSwap,
              "enable column swapping");
  AddProperty("CheckBoxColumn", a, "i", EDITOR_TEXT, "", "", &C::getCheckBoxColumn, &C::setCheckBoxColumn, "");
  AddProperty("PrintScale", a, "i", EDITOR_TEXT, "", "", &C::getPrintScale, &C::setPrintScale, "");
  AddProperty("UseLivetickColor", a, "b", EDITOR_CHECK, "", "", &C::getUseLivetickColor, &C::setUseLivetickColor, "");
  AddProperty("VirtualMode", a, "b", EDITOR_CHECK, "", "", &C::getVirtualMode, &C::setVirtualMode, "");
  AddProperty("TableMode", a, "b", EDITOR_CHECK, "", "", &C::getTableMode, &C::setTableMode, "");
  // The position in this list is the stored number: Both is 0, Horz 1, Vert 2 and None 3.
  // setScrollBar tests for these numbers, so reordering the list means changing that setter too.
  AddProperty("ScrollBar", a, "i", EDITOR_LIST, "Both\nHorz\nVert\nNone\n", "", &C::getScrollBar, &C::setScrollBar, "");

  // The letters of the format string stand in the same order as the variables the handler passes
  // to ParseArgs, and those after the bar may be left out of the call. Here "ii|bb" pairs with
  // col, row, colDefault and tail. When a format changes, the handler's ParseArgs list has to
  // change with it.
  AddMethod("GetCell", "(Col, Row, [bColDefault], [bTail])", "ii|bb", &C::fnGetCell, "Get Cell");
  AddMethod("Merge", "(nLeft, nTop, nRight, nBottom, [bTail])", "iiii|b", &C::fnMerge, "Merge Cells");
  AddMethod("UnMerge", "(nLeft, nTop, [bTail])", "ii|b", &C::fnUnMerge, "UnMergeCells");
  AddMethod("UnMergeAll", "()", "", &C::fnUnMergeAll, "UnMerge All Cells");
  AddMethod("ClearAll", "()", "", &C::fnClearAll, "Clear All Cells");
  AddMethod("EnableUpdate", "(bEnable)", "b", &C::fnEnableUpdate, "Enable Draw Operation");
  AddMethod("SetText", "(nCol, nRow, strText, [bTail])", "iis|b", &C::fnSetText, "Set Cell Text");
  AddMethod("GetText", "(nCol, nRow, [bTail])", "ii|b", &C::fnGetText, "Get Cell Text");
  AddMethod("SetRowHeight", "(nRow, nHeight)", "ii", &C::fnSetRowHeight, "Set Cell Height");
  AddMethod("GetRowHeight", "(nRow)", "i", &C::fnGetRowHeight, "Get Cell Height");
  AddMethod("SetColWidth", "(nCol, nWidth)", "ii", &C::fnSetColWidth, "Set Cell Width");
  AddMethod("GetColWidth", "(nCol)", "i", &C::fnGetColWidth, "Get Cell Width");
  AddMethod("SetCellType", "(nCol, nRow, nType[, bReadOnly])", "iii|b", &C::fnSetCellType, "Set Cell Type");
  AddMethod("SetCellMask", "(nCol, nRow, strMask)", "iis", &C::fnSetCellMask, "Set Cell Mask");
  AddMethod("BestFit", "(nStartCol, nEndCol)", "|ii", &C::fnBestFit, "BestFit");
  AddMethod("MergeIfSameValue", "(nCol, bCheckLeftValue)", "ib", &C::fnMergeIfSameValue,
            "Merge cells if values are same in the same colume");
  AddMethod("EnsureVisible", "(nCol, nRow)", "ii", &C::fnEnsureVisible, "Scroll to make cell visible");
  AddMethod("SetColWidthPrint", "(strCols)", "s", &C::fnSetColWidthPrint, "set column widths for print");
  AddMethod("GotoCell", "(nLeft, nTop)", "ii", &C::fnGotoCell, "Goto given cell");
  AddMethod("GetColTranslation", "()", "", &C::fnGetColTranslation, "Get Column Translation");
  AddMethod("SetColTranslation", "(strTrans)", "s", &C::fnSetColTranslation, "Set Column Translation");

  // The table holds pointers to string literals, which live as long as the program, so nothing has
  // to be copied or freed here.
  static const struct {
    const char* name;
    const char* args;
    const char* description;
  } kEvents[] = {
      {"OnCellEvent", "(self, nCol, nRow, strMsg, nParam)", "Invoked when cell event is occured"},
      {"OnKeyDown", "(self, nKey)", "Invoked when key down"},
      {"OnBodyDoubleClicked", "(self, nCol, nRow)", "Invoked when cell is double clicked"},
      {"OnHeadDoubleClicked", "(self, nCol, nRow)", "Invoked when head cell is double clicked"},
      {"OnTailDoubleClicked", "(self, nCol, nRow)", "Invoked when tail cell is double clicked"},
      {"OnFieldDoubleClicked", "(self, strFieldName, nIdx)", "Invoked when cell related field is double clicked"},
      {"OnFieldClicked", "(self, strFieldName, nIdx)", "Invoked when cell related field is double clicked"},
      {"OnBodyLButtonDown", "(self, nCol, nRow)", "Invoked when left button is down on cell"},
      {"OnHeadLButtonDown", "(self, nCol, nRow)", "Invoked when left button is down on head"},
      {"OnTailLButtonDown", "(self, nCol, nRow)", "Invoked when left button is down on tail"},
      {"OnBodyLButtonUp", "(self, nCol, nRow)", "Invoked when left button is up on cell"},
      {"OnHeadLButtonUp", "(self, nCol, nRow)", "Invoked when left button is up on head"},
      {"OnTailLButtonUp", "(self, nCol, nRow)", "Invoked when left button is up on tail"},
      {"OnBodyRButtonDown", "(self, nCol, nRow)", "Invoked when right button is down on cell"},
      {"OnHeadRButtonDown", "(self, nCol, nRow)", "Invoked when right button is down on head"},
      {"OnTailRButtonDown", "(self, nCol, nRow)", "Invoked when right button is down on tail"},
      {"OnBodyRButtonUp", "(self, nCol, nRow)", "Invoked when right button is up on cell"},
      {"OnHeadRButtonUp", "(self, nCol, nRow)", "Invoked when right button is up on head"},
      {"OnTailRButtonUp", "(self, nCol, nRow)", "Invoked when right button is up on tail"},
      {"OnReportPrint", "(self, nStartRow, nEndRow, nPage)", "Invoked when report printing"},
      {"OnSort", "(self, nCol, nRow)", "Invoked when before sorting. this event must return False or True"},
      {"OnTooltip", "(self, nCol, nRow, bTail)", "Invoked when need tooltip text"},
  };
  // Events have no handler of their own to bind, so a name, an argument list and a description are
  // enough to declare one.
  for (const auto& event : kEvents) AddEvent(event.name, event.args, event.description);
}

// ---- the common colour and font properties ----

int CMirrowCtrl::setForeColor(const std::u16string& text) {
  m_ForeColor.FromPropertyString(CString(text));
  // Each column's default cell is read, given the new colour and written back, so the other
  // settings held in that default survive the change. This pass also runs without a window; only
  // the redraw depends on one.
  CUGCell cell;
  for (int col = 0; col < GetNumberCols(); ++col) {
    GetColDefault(col, &cell);
    cell.SetTextColor(m_ForeColor);
    SetColDefault(col, &cell);
  }
  if (m_hWnd) RedrawAll();
  return 1;
}

// Follows the same path as setForeColor: store the colour, rewrite it into the default cell of
// each column, then redraw if there is a window. Columns added later are not reached by this loop.
int CMirrowCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  CUGCell cell;
  for (int col = 0; col < GetNumberCols(); ++col) {
    GetColDefault(col, &cell);
    cell.SetBackColor(m_BackColor);
    SetColDefault(col, &cell);
  }
  if (m_hWnd) RedrawAll();
  return 1;
}

int CMirrowCtrl::setFont(const std::u16string& text) {
  m_Font.FromPropertyString(CString(text));
  if (!m_hWnd) return 1;
  // The grid draws with the zoomed font, not with m_Font itself. MakeZoomFont has to run first,
  // because SetDefFont would otherwise be handed the font made for the previous setting.
  MakeZoomFont();
  SetDefFont(m_ZoomFont.GetFont());
  RedrawAll();
  return 1;
}

// ---- properties ----

int CMirrowCtrl::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }
int CMirrowCtrl::setBorder(const std::u16string& text) {
  m_bBorder = ToBool(text);
  // ModifyStyle takes the bits to remove first and the bits to add second, so the two branches
  // mirror each other. SWP_FRAMECHANGED makes the window work out its frame again, without which
  // the border change would not show, and SWP_NOSIZE keeps the current size.
  if (m_hWnd) {
    if (m_bBorder)
      ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED | SWP_NOSIZE);
    else
      ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED | SWP_NOSIZE);
  }
  return 1;
}

int CMirrowCtrl::getRows(std::u16string& out) { return ReturnInt(out, m_nRows); }
int CMirrowCtrl::setRows(const std::u16string& text) {
  const int rows = ToInt(text);
  // Zero is refused here although setCols accepts it, and a refusal returns 0 with both stored
  // counts unchanged.
  if (rows <= 0) return 0;
  // The live grid is resized only when the number really differs, so setting the same count again
  // costs nothing.
  if (m_hWnd && rows != GetNumberRows()) SetNumberRows(rows, 1);
  // Both fields take the new count, so a value set by script also replaces the one remembered in
  // m_nRowsAtLoad.
  m_nRows = m_nRowsAtLoad = rows;
  return 1;
}

int CMirrowCtrl::getCols(std::u16string& out) { return ReturnInt(out, m_nCols); }
int CMirrowCtrl::setCols(const std::u16string& text) {
  const int cols = ToInt(text);
  // A grid with no columns is allowed; only a negative count is refused.
  if (cols < 0) return 0;
  if (m_hWnd && cols != GetNumberCols()) SetNumberCols(cols, 1);
  m_nCols = cols;
  return 1;
}

int CMirrowCtrl::getFixedRows(std::u16string& out) { return ReturnInt(out, m_nFixedRows); }
int CMirrowCtrl::setFixedRows(const std::u16string& text) {
  m_nFixedRows = ToInt(text);
  if (m_hWnd) LockRows(m_nFixedRows);
  return 1;
}

int CMirrowCtrl::getFixedCols(std::u16string& out) { return ReturnInt(out, m_nFixedCols); }
int CMirrowCtrl::setFixedCols(const std::u16string& text) {
  m_nFixedCols = ToInt(text);
  if (m_hWnd) LockColumns(m_nFixedCols);
  return 1;
}

int CMirrowCtrl::getHeadRows(std::u16string& out) { return ReturnInt(out, m_nHeadRows); }
// A live grid needs three steps: the number of heading rows, the total height of the heading, then
// a new layout. The height is the default row height times the count, so 2 rows at a default of 20
// give a heading of 40.
int CMirrowCtrl::setHeadRows(const std::u16string& text) {
  const int rows = ToInt(text);
  if (rows < 0) return 0;
  m_nHeadRows = rows;
  if (m_hWnd) {
    SetTH_NumberRows(rows);
    SetTH_Height(m_GI->m_defRowHeight * rows);
    AdjustComponentSizes();
  }
  return 1;
}

int CMirrowCtrl::getHeadCols(std::u16string& out) { return ReturnInt(out, m_nHeadCols); }
int CMirrowCtrl::setHeadCols(const std::u16string& text) {
  m_nHeadCols = ToInt(text);
  return 1;
}

int CMirrowCtrl::getTailRows(std::u16string& out) { return ReturnInt(out, m_nTailRows); }
int CMirrowCtrl::setTailRows(const std::u16string& text) {
  const int rows = ToInt(text);
  if (rows < 0) return 0;
  m_nTailRows = rows;
  if (m_hWnd) {
    SetTT_NumberRows(rows);
    SetTT_Height(m_GI->m_defRowHeight * rows);
    // The individual heights have to add up to the total set just above. With 3 rows and a default
    // of 20, the tail is 60 high and each row gets 20.
    for (int row = 0; row < rows; ++row) SetTT_RowHeight(row, m_GI->m_defRowHeight);
    AdjustComponentSizes();
  }
  return 1;
}

int CMirrowCtrl::getRowsPerRecord(std::u16string& out) { return ReturnInt(out, m_nRowsPerRecord); }
int CMirrowCtrl::setRowsPerRecord(const std::u16string& text) {
  m_nRowsPerRecord = ToInt(text);
  return 1;
}

int CMirrowCtrl::getUseOddColor(std::u16string& out) { return ReturnBool(out, m_useOddColor); }
int CMirrowCtrl::setUseOddColor(const std::u16string& text) {
  m_useOddColor = ToBool(text);
  ReDraw();
  return 1;
}

int CMirrowCtrl::getOddInterval(std::u16string& out) { return ReturnInt(out, m_oddInterval); }
int CMirrowCtrl::setOddInterval(const std::u16string& text) {
  // The interval divides row numbers when rows are shaded.
  const int interval = ToInt(text);
  // An interval of 0 would make that division fail, so anything below 1 is refused and the old
  // interval stays in force.
  if (interval < 1) return 0;
  m_oddInterval = interval;
  ReDraw();
  return 1;
}

int CMirrowCtrl::getOddColor(std::u16string& out) { return ReturnStr(out, m_oddRowColor.ToPropertyString()); }
int CMirrowCtrl::setOddColor(const std::u16string& text) {
  m_oddRowColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

// This setting has no field in the control. The getter reads the flag kept in m_GI, so it reports
// what the grid itself is using.
int CMirrowCtrl::getExcelBorder(std::u16string& out) { return ReturnBool(out, m_GI->m_enableExcelBorders); }
int CMirrowCtrl::setExcelBorder(const std::u16string& text) {
  EnableExcelBorders(ToBool(text));
  ReDraw();
  return 1;
}

int CMirrowCtrl::getDefRowHeight(std::u16string& out) { return ReturnInt(out, m_nDefRowHeight); }
int CMirrowCtrl::setDefRowHeight(const std::u16string& text) {
  const int height = ToInt(text);
  // The check comes before either copy of the height is written, so a refused value cannot leave
  // the two copies different.
  if (height < 1 || height > kMaxRowHeight) return 0;
  m_nDefRowHeight = height;
  // The height is kept twice: m_nDefRowHeight answers the getter, and the copy in m_GI is the one
  // setHeadRows and setTailRows multiply by. Both must be written together, with or without a
  // window.
  m_GI->m_defRowHeight = height;
  if (m_hWnd) {
    // The row heights come first, so that the layout that follows works from the new sizes.
    ApplyRowHeights();
    AdjustComponentSizes();
  }
  ReDraw();
  return 1;
}

int CMirrowCtrl::getFullRowSelect(std::u16string& out) { return ReturnBool(out, m_bFullRowSelect); }
int CMirrowCtrl::setFullRowSelect(const std::u16string& text) {
  m_bFullRowSelect = ToBool(text);
  // Row highlighting and multiple selection are switched in opposite directions: full row select
  // turns the first on and the second off, and clearing it does the reverse. The current cell mode
  // is 1 in both cases.
  if (m_hWnd) {
    SetHighlightRow(m_bFullRowSelect ? 1 : 0, 0);
    SetCurrentCellMode(1);
    SetMultiSelectMode(m_bFullRowSelect ? 0 : 1);
  }
  ReDraw();
  return 1;
}

int CMirrowCtrl::getHBackColor(std::u16string& out) { return ReturnStr(out, m_defBackColor.ToPropertyString()); }
// HighlightBackColor is kept in m_defBackColor. That field is separate from m_BackColor, which
// setBackColor writes, so the two colours can be set independently.
int CMirrowCtrl::setHBackColor(const std::u16string& text) {
  m_defBackColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CMirrowCtrl::getAllowSort(std::u16string& out) { return ReturnBool(out, m_bAllowSort); }
int CMirrowCtrl::setAllowSort(const std::u16string& text) {
  m_bAllowSort = ToBool(text);
  return 1;
}

int CMirrowCtrl::getAllowColSwap(std::u16string& out) { return ReturnBool(out, m_bAllowColSwap); }
int CMirrowCtrl::setAllowColSwap(const std::u16string& text) {
  m_bAllowColSwap = ToBool(text);
  // In design mode columns can be swapped whatever the property says. The field keeps the value
  // that was asked for, so the getter still reports that one and not the effective state.
  EnableColSwapping(m_bAllowColSwap || IsDesignMode());
  return 1;
}

int CMirrowCtrl::getCheckBoxColumn(std::u16string& out) { return ReturnInt(out, m_nCheckBoxColumn); }
int CMirrowCtrl::setCheckBoxColumn(const std::u16string& text) {
  // The old column is reset while m_nCheckBoxColumn still names it. If the field were overwritten
  // first, moving the check boxes from column 2 to column 5 would leave column 2 with its check
  // box type.
  SetCheckBoxColumnType(m_nCheckBoxColumn, 0, 1);
  m_nCheckBoxColumn = ToInt(text);
  SetCheckBoxColumnType(m_nCheckBoxColumn, 2, kCheckBoxColumnStyle);
  return 1;
}

int CMirrowCtrl::getPrintScale(std::u16string& out) { return ReturnInt(out, m_nPrintScale); }
int CMirrowCtrl::setPrintScale(const std::u16string& text) {
  m_nPrintScale = ToInt(text);
  return 1;
}

int CMirrowCtrl::getUseLivetickColor(std::u16string& out) { return ReturnBool(out, m_bUseLivetickColor); }
int CMirrowCtrl::setUseLivetickColor(const std::u16string& text) {
  m_bUseLivetickColor = ToBool(text);
  return 1;
}

int CMirrowCtrl::getVirtualMode(std::u16string& out) { return ReturnBool(out, m_virtualMode); }
int CMirrowCtrl::setVirtualMode(const std::u16string& text) {
  m_virtualMode = ToBool(text);
  return 1;
}

int CMirrowCtrl::getTableMode(std::u16string& out) { return ReturnBool(out, m_bTableMode); }
int CMirrowCtrl::setTableMode(const std::u16string& text) {
  m_bTableMode = ToBool(text);
  return 1;
}

int CMirrowCtrl::getScrollBar(std::u16string& out) { return ReturnInt(out, m_nScrollBar); }
int CMirrowCtrl::setScrollBar(const std::u16string& text) {
  const int choice = ToInt(text);
  if (choice < 0 || choice > 3) return 0;
  m_nScrollBar = choice;
  // The first argument is the horizontal bar and the second the vertical one. Choice 0 turns on
  // both, 1 only the first, 2 only the second, and 3 fails all the tests and turns both off.
  m_GI->EnableScrollBar(choice == 0 || choice == 1, choice == 0 || choice == 2);
  if (m_hWnd) Update();
  return 1;
}

// ---- methods ----

int CMirrowCtrl::fnGetCell(void* args, const char* format, void*& result) {
  int col = 0, row = 0, colDefault = 0, tail = 0;
  // The handlers that take arguments share this guard. The script pointer is tested first because
  // ParseArgs is called through it, and the locals start with usable values because an optional
  // argument that is left out does not supply one.
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &row, &colDefault, &tail)) return ArgumentError();
  // No cell is read at this point. The new object receives the grid, the coordinates and the flag,
  // and WrapObject turns it into the script value placed in result.
  return m_pScript->WrapObject(new CCellType(this, col, row, colDefault, m_pScript), 1, &result);
}

int CMirrowCtrl::fnMerge(void* args, const char* format, void*&) {
  int left = 0, top = 0, right = 0, bottom = 0, tail = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &left, &top, &right, &bottom, &tail)) return ArgumentError();
  // The caller may name any two opposite corners. The call (3, 5, 1, 2) becomes left 1, top 2,
  // right 3, bottom 5.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  JoinCells(left, top, right, bottom, tail);
  // RedrawRange is given no tail flag, so a block in the tail needs the full redraw. Heading rows
  // have negative numbers, and after the swap top is the smaller row, so testing top alone also
  // catches a block that starts in the heading and reaches into the body.
  if (tail || top < 0)
    ReDraw();
  else if (IsUpdateEnabled())
    RedrawRange(left, top, right, bottom);
  return 1;
}

int CMirrowCtrl::fnUnMerge(void* args, const char* format, void*&) {
  int col = 0, row = 0, tail = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &row, &tail)) return ArgumentError();
  UnJoinCells(col, row, tail);
  // The size of the block that was released is not known here, so the whole grid is redrawn and
  // not just one range.
  if (IsUpdateEnabled()) ReDraw();
  return 1;
}

int CMirrowCtrl::fnUnMergeAll(void*, const char*, void*&) {
  // Only body rows are visited: the loop starts at 0, above the negative heading rows, and the
  // last argument 0 selects the body and not the tail. Joins in the heading and in the tail stay.
  for (long row = 0; row < GetNumberRows(); ++row)
    for (int col = 0; col < GetNumberCols(); ++col) UnJoinCells(col, row, 0);
  if (IsUpdateEnabled()) ReDraw();
  return 1;
}

int CMirrowCtrl::fnClearAll(void*, const char*, void*&) {
  CUGCell empty;
  // With no property marked as set, the blank cell carries no settings of its own. Writing it over
  // each body cell therefore removes colours, types and masks along with the text. Heading and
  // tail cells are left as they are.
  empty.SetPropertyFlags(0);
  for (long row = 0; row < GetNumberRows(); ++row)
    for (int col = 0; col < GetNumberCols(); ++col) SetCell(col, row, &empty);
  if (IsUpdateEnabled()) ReDraw();
  return 1;
}

int CMirrowCtrl::fnEnableUpdate(void* args, const char* format, void*&) {
  int enable = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &enable)) return ArgumentError();
  // Drawing is switched on before Update is called, so that the update can show what changed in
  // the meantime. A script can turn updates off, call SetText many times without a redraw for each
  // cell, and turn them on again for a single one.
  EnableUpdate(enable ? 1 : 0);
  if (enable) CUGCtrl::Update();
  return 1;
}

int CMirrowCtrl::fnSetText(void* args, const char* format, void*&) {
  int col = 0, row = 0, tail = 0;
  CString text;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &row, &text, &tail)) return ArgumentError();
  const long rows = tail ? m_nTailRows : GetNumberRows();
  // A position past the last column or row is ignored and still counts as success. With 10 body
  // rows, row 10 does nothing, while row -1 passes the test and addresses the heading row next to
  // the body. With the tail flag, the limit is m_nTailRows instead.
  if (col >= GetNumberCols() || row >= rows) return 1;
  QuickSetText(col, row, text, tail ? 1 : 0);
  if (IsUpdateEnabled()) RedrawCell(col, row, tail ? 1 : 0);
  return 1;
}

int CMirrowCtrl::fnGetText(void* args, const char* format, void*& result) {
  int col = 0, row = 0, tail = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &row, &tail)) return ArgumentError();
  const long rows = tail ? m_nTailRows : GetNumberRows();
  // The limits match those in fnSetText, but result is left as the caller passed it, so an
  // out-of-range read yields no text from here.
  if (col >= GetNumberCols() || row >= rows) return 1;
  CString text;
  QuickGetText(col, row, &text, tail ? 1 : 0);
  return m_pScript->StringToValue(text, &result);
}

int CMirrowCtrl::fnSetRowHeight(void* args, const char* format, void*&) {
  int row = 0, height = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &row, &height)) return ArgumentError();
  // Uniform height gives all rows one size, so it has to be off before a single row can differ. It
  // stays off afterwards.
  SetUniformRowHeight(0);
  SetRowHeight(row, height);
  return 1;
}

int CMirrowCtrl::fnGetRowHeight(void* args, const char* format, void*& result) {
  int row = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &row)) return ArgumentError();
  return m_pScript->IntToValue(GetRowHeight(row), &result);
}

int CMirrowCtrl::fnSetColWidth(void* args, const char* format, void*&) {
  int col = 0, width = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &width)) return ArgumentError();
  SetColWidth(col, width);
  return 1;
}

int CMirrowCtrl::fnGetColWidth(void* args, const char* format, void*& result) {
  int col = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col)) return ArgumentError();
  return m_pScript->IntToValue(GetRealColWidth(col), &result);
}

int CMirrowCtrl::fnSetCellType(void* args, const char* format, void*&) {
  int col = 0, row = 0, type = 0, readOnly = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &row, &type, &readOnly)) return ArgumentError();
  CUGCell cell;
  // The cell is read first and written back whole, so its text and other settings survive the
  // change of type.
  GetCell(col, row, &cell);
  cell.SetCellType(type);
  // An omitted bReadOnly arrives as 0, so setting only the type also makes a read-only cell
  // writable again.
  cell.SetReadOnly(readOnly ? 1 : 0);
  // A parameter or mask left from the former type would otherwise act on the new one. It follows
  // that a script must call SetCellType before SetCellMask, since the reverse order drops the
  // mask.
  cell.ClearProperty(UGCELL_PARAM_SET | UGCELL_MASK_SET);
  SetCell(col, row, &cell);
  RedrawCell(col, row);
  return 1;
}

int CMirrowCtrl::fnSetCellMask(void* args, const char* format, void*&) {
  int col = 0, row = 0;
  CString mask;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &row, &mask)) return ArgumentError();
  CUGCell cell;
  GetCell(col, row, &cell);
  // Mask and parameter are handled as a pair: an empty mask clears both, and any other mask sets
  // both. Leaving one behind would give a cell that is only half masked.
  if (mask.IsEmpty()) {
    cell.ClearProperty(UGCELL_PARAM_SET | UGCELL_MASK_SET);
  } else {
    cell.SetMask(mask);
    cell.SetParam(kMaskedParam);
  }
  SetCell(col, row, &cell);
  RedrawCell(col, row);
  return 1;
}

int CMirrowCtrl::fnBestFit(void* args, const char* format, void*&) {
  // Both arguments are optional, and their starting values cover the whole grid. With 5 columns, a
  // call without arguments fits columns 0 to 4, and a call with only a start column fits from
  // there to the last one.
  int start = 0, end = GetNumberCols() - 1;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &start, &end)) return ArgumentError();
  BestFit(start, end, 0, 1);
  return 1;
}

int CMirrowCtrl::fnMergeIfSameValue(void* args, const char* format, void*&) {
  int col = 0, checkLeft = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &checkLeft)) return ArgumentError();
  MergeIfSameValue(col, checkLeft);
  return 1;
}

// Walks down one column and joins each run of two or more neighbouring rows whose keys are equal.
// Blank cells count as equal too, so a run of empty rows is joined as well.
void CMirrowCtrl::MergeIfSameValue(int col, int checkLeft) {
  const long rows = GetNumberRows();
  if (rows <= 0 || col < 0 || col >= GetNumberCols()) return;
  // Old joins are released first, so that blocks from an earlier call do not remain where the
  // values have since changed.
  for (long row = 0; row < rows; ++row) UnJoinCells(col, row, 0);
  // With checkLeft the key is made of the texts from column 0 up to col, so a run also ends where
  // a column to the left changes. If column 0 holds A, B and column 1 holds X, X, the keys are AX
  // and BX and nothing is joined; without checkLeft both keys are X and the rows are joined.
  const auto key = [&](long row) {
    CString text;
    for (int c = checkLeft ? 0 : col; c <= col; ++c) text += QuickGetText(c, row);
    return text;
  };
  long start = 0;
  CString current = key(0);
  // The loop goes one step past the last row so that the final run is closed by the same code. For
  // A, A, B, row 2 closes rows 0 to 1 and joins them, and step 3 closes row 2, which is a single
  // row and is left alone.
  for (long row = 1; row <= rows; ++row) {
    const CString next = row < rows ? key(row) : CString();
    // The row test is needed beside the comparison. The extra step uses an empty key, which would
    // equal the key of a run of blank rows at the end and leave that run unjoined.
    if (row < rows && next == current) continue;
    if (row - start >= 2) JoinCells(col, start, col, row - 1);
    start = row;
    current = next;
  }
  RedrawCol(col);
}

int CMirrowCtrl::fnEnsureVisible(void* args, const char* format, void*&) {
  int col = 0, row = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &row)) return ArgumentError();
  // The cell is brought to the left and top edge even if it was already in view. A negative column
  // or row leaves that direction where it is.
  if (col >= 0) SetLeftCol(col);
  if (row >= 0) SetTopRow(row);
  return 1;
}

int CMirrowCtrl::fnSetColWidthPrint(void* args, const char* format, void*&) {
  CString text;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &text)) return ArgumentError();
  // The old widths are dropped before the new list is checked, so a list of the wrong length
  // leaves no print widths at all. With 3 columns, "80,120,60" is stored, while "80,120" is logged
  // and returns 0.
  m_arrPrintColWidths.clear();
  CStringArray parts;
  CUtilFunc::GetArgs(text, parts, ',');
  if (parts.GetSize() != m_nCols) {
    ORVEX_LOG(CLog::Error, "SetColWidthPrint : Column Colunt is not same");
    return 0;
  }
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) m_arrPrintColWidths.push_back(std::atoi(parts[i].c_str()));
  return 1;
}

int CMirrowCtrl::fnGotoCell(void* args, const char* format, void*&) {
  int col = 0, row = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &col, &row)) return ArgumentError();
  GotoCell(col, row);
  return 1;
}

int CMirrowCtrl::fnGetColTranslation(void*, const char*, void*& result) {
  // This method takes no arguments, so a missing script is the only thing tested, and it returns a
  // plain 0 and not an argument error.
  if (!m_pScript) return 0;
  CStringArray parts;
  for (int col = 0; col < GetNumberCols(); ++col) {
    CString part;
    // The position in the list is the column and the entry is its translation, which is the form
    // fnSetColTranslation reads. A script can save the string and pass it back later.
    part.Format("%d", GetColTranslation(col));
    parts.Add(part);
  }
  return m_pScript->StringToValue(CUtilFunc::JoinStr(parts, ','), &result);
}

int CMirrowCtrl::fnSetColTranslation(void* args, const char* format, void*&) {
  CString text;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &text)) return ArgumentError();
  CStringArray parts;
  CUtilFunc::GetArgs(text, parts, ',');
  // Entries are applied from column 0 on, and a short list leaves the remaining columns unchanged:
  // "2,0" on a grid of three columns sets columns 0 and 1 only.
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) SetColTranslation(static_cast<int>(i), std::atoi(parts[i].c_str()));
  RedrawAll();
  return 1;
}
