// The grid engine's shape and cells: row and column counts and records, sizes, headings and
// tail rows, locked columns and rows, reading and writing cells through the data sources, joined
// blocks, geometry and hit testing, initial states, and the cell-type and data-source registries.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CellType.h"
#include "Field.h"
#include "UGArrowType.h"
#include "UGBottomHdg.h"
#include "UGButtonType.h"
#include "UGCTDateTimePicker.h"
#include "UGCheckBoxType.h"
#include "UGDropListType.h"
#include "UGSortArrowType.h"
#include "UGCellFormat.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"

namespace {

constexpr long kMaxRows = INT32_MAX;  // row numbers travel as 32-bit values in forms and scripts
constexpr int kMaxHeadingSize = 1024;
constexpr int kMaxRowHeight = 1024;
constexpr int kFeedwellGrowth = 16;

// Heights of heading or tail rows (widths of side columns) rescaled to a new total.
void Rescale(std::vector<int>& sizes, int total) {
  // All sizes zero gives no proportions to keep, so the list is left as it is, which also avoids a
  // division by zero.
  long sum = 0;
  for (int s : sizes) sum += s;
  if (sum <= 0 || sum == total) return;
  // Sizes are rounded one by one: 20 and 30 rescaled to 100 become 40 and 60, but three sizes of 1
  // rescaled to 10 become 3 each, so the sum can differ slightly from the total.
  for (int& s : sizes) s = static_cast<int>(static_cast<double>(total) / sum * s + 0.5);
}

// Entries that remain keep their value; the fill value goes to added entries alone.
void Resize(std::vector<int>& sizes, int count, int fill) { sizes.resize(static_cast<std::size_t>(count), fill); }

}  // namespace

// ---- counts --------------------------------------------------------------------------------------

int CUGCtrl::SetNumberRows(long rows, int redraw) {
  // A count out of range returns 1 before anything has changed.
  if (rows < 0 || rows > kMaxRows) return 1;
  CUGGridInfo* gi = m_GI;
  // The lock is reduced while the old count is still stored, because LockRows checks against it.
  // With 5 locked rows and a new count of 3, 2 rows stay locked, so one row can still scroll.
  if (gi->m_numLockRows >= rows && rows > 0) LockRows(static_cast<int>(rows - 1));
  // The switch comes before the new count is stored, so the list of single heights is dropped
  // instead of being grown to a very large size. Shrinking the grid later does not switch back.
  if (rows > UG_UNIFORM_ROWS_ABOVE && !gi->m_uniformRowHeightFlag) SetUniformRowHeight(1);
  gi->m_numberRows = rows;
  // The list must have one entry per row in this mode, since GetRowHeight indexes it directly.
  // Rows added get the default height, and rows cut off lose theirs.
  if (!gi->m_uniformRowHeightFlag) Resize(gi->m_rowHeights, static_cast<int>(rows), gi->m_defRowHeight);
  // The old top row is kept to tell whether CalcTopRow changes it; Moved is called just in that
  // case.
  const long oldTop = gi->m_topRow;
  CalcTopRow();
  if (gi->m_topRow != oldTop) Moved();
  // With no rows left this sets the current row to -1, the mark that the GotoRow test below looks
  // for when rows come back.
  if (gi->m_currentRow >= rows) gi->m_currentRow = gi->m_lastRow = gi->m_dragRow = rows - 1;
  if (gi->m_dragRow >= rows) gi->m_dragRow = rows - 1;
  RecalcLockedHeight();
  if (gi->m_currentRow < 0 && rows > 0) GotoRow(0);
  if (redraw && m_enableUpdate) RedrawAll();
  return 0;
}

// Keeps the list of column records and the count in step. Columns cut off lose their width,
// source, default cell and translation; growing again creates fresh records and does not bring the
// old ones back.
int CUGCtrl::SetNumberCols(int cols, int redraw) {
  if (cols < 0 || cols > UG_MAX_COLS) return 1;
  CUGGridInfo* gi = m_GI;
  // As with rows, the lock is cut while the old count still holds, and one column is left free to
  // scroll.
  if (gi->m_numLockCols >= cols && cols > 0) LockColumns(cols - 1);
  const int old = gi->m_numberCols;
  gi->m_colInfo.resize(static_cast<std::size_t>(cols));
  // Runs just when the grid grows. Each new record needs its own default cell, because
  // GetCellIndirect and the column default methods use it without a null test.
  for (int c = old; c < cols; ++c) {
    UGColInfo& info = gi->m_colInfo[c];
    info.width = gi->m_defColWidth;
    info.dataSource = gi->m_defDataSource;
    info.colDefault = std::make_unique<CUGCell>();
    info.colDefault->CopyInfoFrom(gi->m_gridDefaults.get());
    // A new column shows the data source column of the same number until it is moved or
    // translated.
    info.colTranslation = c;
  }
  gi->m_numberCols = cols;
  const int oldLeft = gi->m_leftCol;
  CalcLeftCol();
  if (gi->m_leftCol != oldLeft) Moved();
  // No columns gives a current column of -1, and the next growth then goes to column 0.
  if (gi->m_currentCol >= cols) gi->m_currentCol = gi->m_lastCol = gi->m_dragCol = cols - 1;
  if (gi->m_dragCol >= cols) gi->m_dragCol = cols - 1;
  RecalcLockedWidth();
  if (gi->m_currentCol < 0 && cols > 0) GotoCol(0);
  if (redraw && m_enableUpdate) RedrawAll();
  return 0;
}

// A column's own source wins; heading columns, columns past the end and columns without a source
// fall back to the sheet's default. The result can be null, so callers test it.
CUGFeedwell* CUGCtrl::SourceOf(int col) const {
  if (InBody(col) && m_GI->m_colInfo[col].dataSource) return m_GI->m_colInfo[col].dataSource;
  return m_GI->m_defDataSource;
}

// Maps a displayed column to the column number the data source knows. Heading columns lie outside
// the body and keep their negative number.
int CUGCtrl::TranslatedCol(int col) const { return InBody(col) ? m_GI->m_colInfo[col].colTranslation : col; }

// The data source is asked first, and the grid adds its own record only when the source returns 0,
// so a refusal leaves both sides as they were.
int CUGCtrl::InsertCol(int col) {
  CUGFeedwell* source = SourceOf(col);
  const int result = source ? source->InsertCol(TranslatedCol(col)) : 1;
  if (result != 0) return result;
  CUGGridInfo* gi = m_GI;
  // A column past the end is taken as an append, and a negative one as an insertion at the front.
  const int at = std::clamp(col, 0, gi->m_numberCols);
  UGColInfo info;
  info.width = gi->m_defColWidth;
  info.dataSource = gi->m_defDataSource;
  info.colDefault = std::make_unique<CUGCell>();
  info.colDefault->CopyInfoFrom(gi->m_gridDefaults.get());
  gi->m_colInfo.insert(gi->m_colInfo.begin() + at, std::move(info));
  ++gi->m_numberCols;
  // The source's columns have shifted, so translations are numbered afresh. This also drops any
  // order set earlier with MoveColPosition or SetColTranslation.
  for (int c = 0; c < gi->m_numberCols; ++c) gi->m_colInfo[c].colTranslation = c;
  CalcLeftCol();
  RecalcLockedWidth();
  if (m_enableUpdate) RedrawAll();
  return result;
}

// The sheet's default source grows first; SetNumberCols then makes the matching record and
// redraws.
int CUGCtrl::AppendCol() {
  CUGFeedwell* source = m_GI->m_defDataSource;
  const int result = source ? source->AppendCol() : 1;
  if (result == 0) SetNumberCols(m_GI->m_numberCols + 1, 1);
  return result;
}

// Mirrors InsertCol: the source deletes first, using the translated column, and the grid's record
// follows on success.
int CUGCtrl::DeleteCol(int col) {
  CUGGridInfo* gi = m_GI;
  if (gi->m_numberCols <= 0) return 1;
  CUGFeedwell* source = SourceOf(col);
  const int result = source ? source->DeleteCol(TranslatedCol(col)) : 1;
  if (result != 0) return result;
  // For a column outside the body the last record is removed, so that the list still matches the
  // lowered count.
  if (InBody(col)) {
    gi->m_colInfo.erase(gi->m_colInfo.begin() + col);
  } else {
    gi->m_colInfo.pop_back();
  }
  --gi->m_numberCols;
  for (int c = 0; c < gi->m_numberCols; ++c) gi->m_colInfo[c].colTranslation = c;
  // Deleting the last column moves the current cell one to the left, and to -1 when no column is
  // left.
  if (gi->m_currentCol >= gi->m_numberCols) gi->m_currentCol = gi->m_dragCol = gi->m_numberCols - 1;
  CalcLeftCol();
  RecalcLockedWidth();
  if (m_enableUpdate) RedrawAll();
  return result;
}

int CUGCtrl::InsertRow(long row) {
  // A row equal to the count is allowed and means inserting after the last row.
  if (row < 0 || row > m_GI->m_numberRows) return 1;
  // Rows are shared by all columns, yet just the sheet's default source is told; sources set for
  // single columns are not called here.
  CUGFeedwell* source = m_GI->m_defDataSource;
  const int result = source ? source->InsertRow(row) : 1;
  if (result == 0) SetNumberRows(m_GI->m_numberRows + 1, 1);
  return result;
}

int CUGCtrl::AppendRow() {
  CUGFeedwell* source = m_GI->m_defDataSource;
  const int result = source ? source->AppendRow() : 1;
  if (result == 0) SetNumberRows(m_GI->m_numberRows + 1, 1);
  return result;
}

int CUGCtrl::DeleteRow(long row) {
  // Unlike in InsertRow, the row must exist, so a row equal to the count is refused.
  if (row < 0 || row >= m_GI->m_numberRows) return 1;
  CUGFeedwell* source = m_GI->m_defDataSource;
  const int result = source ? source->DeleteRow(row) : 1;
  if (result == 0) SetNumberRows(m_GI->m_numberRows - 1, 1);
  return result;
}

// ---- column records ------------------------------------------------------------------------------

int CUGCtrl::GetColTranslation(int col) const { return TranslatedCol(col); }

// The translation is stored as given, without a check against the source's columns or against
// other columns using the same number.
int CUGCtrl::SetColTranslation(int col, int translation) {
  if (!InBody(col)) return 1;
  m_GI->m_colInfo[col].colTranslation = translation;
  return 0;
}

// Moves a whole column record, with its width, source, default cell and translation. The display
// order changes while the data source's columns stay where they are.
int CUGCtrl::MoveColPosition(int from, int to, int before) {
  CUGGridInfo* gi = m_GI;
  if (!InBody(from)) return 1;
  // The target is a gap between columns, from 0 before the first to the column count after the
  // last.
  const int insertion = before ? to : to + 1;
  if (insertion < 0 || insertion > gi->m_numberCols) return 1;
  // The gaps on both sides of the column are its present place, so there is nothing to move.
  if (insertion == from || insertion == from + 1) return 0;
  UGColInfo moving = std::move(gi->m_colInfo[from]);
  gi->m_colInfo.erase(gi->m_colInfo.begin() + from);
  // Removing the record shifts later gaps left by one. Moving column 0 behind column 2 in A B C D
  // gives gap 3; after the removal, B C D takes A at index 2, which makes B C A D.
  gi->m_colInfo.insert(gi->m_colInfo.begin() + (insertion > from ? insertion - 1 : insertion), std::move(moving));
  // Locking goes by position, so a move can bring a column of another width into the locked part.
  RecalcLockedWidth();
  return 0;
}

// The information goes into the column's own default cell; the caller's pointer is not kept here.
int CUGCtrl::SetColDefault(int col, CUGCell* cell) {
  if (!InBody(col) || !cell) return 1;
  m_GI->m_colInfo[col].colDefault->CopyInfoFrom(cell);
  return 0;
}

int CUGCtrl::GetColDefault(int col, CUGCell* cell) {
  if (!InBody(col) || !cell) return 1;
  cell->CopyInfoFrom(m_GI->m_colInfo[col].colDefault.get());
  return 0;
}

// Columns take their default cell from the grid default when they are created, so a later change
// here reaches columns made afterwards, not the default cells of existing ones. A null cell
// returns 1.
int CUGCtrl::SetGridDefault(CUGCell* cell) { return cell ? m_GI->m_gridDefaults->CopyInfoFrom(cell) : 1; }
int CUGCtrl::GetGridDefault(CUGCell* cell) { return cell ? cell->CopyInfoFrom(m_GI->m_gridDefaults.get()) : 1; }
int CUGCtrl::SetHeadingDefault(CUGCell* cell) { return cell ? m_GI->m_hdgDefaults->CopyInfoFrom(cell) : 1; }
int CUGCtrl::GetHeadingDefault(CUGCell* cell) { return cell ? cell->CopyInfoFrom(m_GI->m_hdgDefaults.get()) : 1; }
int CUGCtrl::SetTailDefault(CUGCell* cell) { return cell ? m_GI->m_tailDefaults->CopyInfoFrom(cell) : 1; }
int CUGCtrl::GetTailDefault(CUGCell* cell) { return cell ? cell->CopyInfoFrom(m_GI->m_tailDefaults.get()) : 1; }

// ---- sizes -----------------------------------------------------------------------------------------

int CUGCtrl::SetColWidth(int col, int width) {
  // Side heading columns have negative numbers, -1 being the first, and keep their widths in a
  // list of their own.
  if (col < 0 && col >= -m_GI->m_numberSideHdgCols) return SetSH_ColWidth(col, width);
  if (!InBody(col)) return 1;
  // The notifications get the address of the width and may change it, so they must run before it
  // is stored. They are skipped while the grid is hidden or painting is off.
  if (m_hWnd && IsWindowVisible() && m_GI->m_paintMode == 1) {
    for (long row = m_GI->m_topRow; row < m_GI->m_bottomRow; ++row) GetCellType(col, row, 0)->OnChangedCellWidth(col, row, &width);
    OnColSized(col, &width);
  }
  // The width is stored without zoom and without a lower limit; GetColWidth reports a negative one
  // as 0, while GetRealColWidth returns it as stored.
  m_GI->m_colInfo[col].width = width;
  if (col < m_GI->m_numLockCols) RecalcLockedWidth();
  return 0;
}

// Also serves side headings, unlike the form without a pointer, and returns 1 for a column that
// does not exist. A null pointer is accepted, which makes the call a plain test of the column
// number.
int CUGCtrl::GetColWidth(int col, int* width) {
  int value = 0;
  if (col < 0) {
    if (col < -m_GI->m_numberSideHdgCols) return 1;
    // Heading numbers count down from -1, so -1 is index 0 and -2 is index 1.
    value = m_GI->m_sideHdgWidths[-1 - col];
  } else {
    if (col >= m_GI->m_numberCols) return 1;
    value = std::max(0, m_GI->m_colInfo[col].width);
  }
  // Zoom is a percentage applied on reading: a stored 80 at zoom 150 gives 120, with fractions cut
  // off.
  if (width) *width = value * m_zoom / 100;
  return 0;
}

// Heading columns and columns out of range give 0 here, which lets geometry loops add the result
// without a test.
int CUGCtrl::GetColWidth(int col) {
  if (!InBody(col)) return 0;
  const int width = m_GI->m_colInfo[col].width;
  return width > 0 ? width * m_zoom / 100 : 0;
}

// The stored width without zoom, negative values included.
int CUGCtrl::GetRealColWidth(int col) { return InBody(col) ? m_GI->m_colInfo[col].width : 0; }

// Used for columns created later; existing columns keep their width.
int CUGCtrl::SetDefColWidth(int width) {
  if (width < 0) return 1;
  m_GI->m_defColWidth = width;
  return 0;
}

// In uniform mode this is the height of all body rows, so it takes effect on existing rows at
// once; otherwise it applies to rows added later.
int CUGCtrl::SetDefRowHeight(int height) {
  if (height < 1 || height > kMaxRowHeight) return 1;
  m_GI->m_defRowHeight = height;
  return 0;
}

// Uniform mode keeps a single height instead of one per row, which saves memory in large grids.
// Switching it on throws the single heights away for good.
int CUGCtrl::SetUniformRowHeight(int state) {
  CUGGridInfo* gi = m_GI;
  if (state) {
    gi->m_rowHeights.clear();
    gi->m_rowHeights.shrink_to_fit();
    gi->m_uniformRowHeightFlag = 1;
  } else {
    // The list is filled just when coming from uniform mode. If single heights are already in use,
    // they must not be overwritten with the default.
    if (gi->m_uniformRowHeightFlag && gi->m_numberRows > 0)
      gi->m_rowHeights.assign(static_cast<std::size_t>(gi->m_numberRows), gi->m_defRowHeight);
    gi->m_uniformRowHeightFlag = 0;
  }
  return 0;
}

int CUGCtrl::SetRowHeight(long row, int height) {
  CUGGridInfo* gi = m_GI;
  // Top heading rows have negative numbers, with -1 as index 0 of their list.
  if (row < 0 && row >= -gi->m_numberTopHdgRows) return SetTH_RowHeight(static_cast<int>(row), height);
  if (row < 0 || row >= gi->m_numberRows) return 1;
  // As in SetColWidth, the notifications may change the height through its address, so it is
  // stored after them.
  if (m_hWnd && IsWindowVisible() && gi->m_paintMode == 1) {
    for (int col = gi->m_leftCol; col < gi->m_rightCol; ++col) GetCellType(col, row, 0)->OnChangedCellHeight(col, row, &height);
    OnRowSized(row, &height);
  }
  // In uniform mode there is no entry for a single row, so setting one row's height sets it for
  // all of them.
  if (gi->m_uniformRowHeightFlag)
    gi->m_defRowHeight = height;
  else
    gi->m_rowHeights[row] = height;
  // The locked height is a stored sum and goes stale when a locked row changes.
  if (row < gi->m_numLockRows) RecalcLockedHeight();
  return 0;
}

// The form that also knows top heading rows; it returns 1 for a row that does not exist and
// accepts a null pointer.
int CUGCtrl::GetRowHeight(long row, int* height) {
  CUGGridInfo* gi = m_GI;
  int value = 0;
  if (row < 0) {
    if (row < -gi->m_numberTopHdgRows) return 1;
    value = gi->m_topHdgHeights[-1 - row];
  } else {
    if (row >= gi->m_numberRows) return 1;
    value = gi->m_uniformRowHeightFlag ? gi->m_defRowHeight : gi->m_rowHeights[row];
  }
  if (height) *height = std::max(0, value) * m_zoom / 100;
  return 0;
}

// Headings and rows out of range count as 0, so that geometry loops can add the result directly.
int CUGCtrl::GetRowHeight(long row) {
  CUGGridInfo* gi = m_GI;
  if (row < 0 || row >= gi->m_numberRows) return 0;
  const int value = gi->m_uniformRowHeightFlag ? gi->m_defRowHeight : gi->m_rowHeights[row];
  return value > 0 ? value * m_zoom / 100 : 0;
}

// Stores the zoomed width of the locked columns, which GetColumnSpan uses as the left edge of the
// scrolling part. It has to run after a change to a locked column's width, to the lock count, or
// to the column order.
void CUGCtrl::RecalcLockedWidth() {
  int width = 0;
  // The second bound keeps the sum within the columns when the lock count is larger than what is
  // left.
  for (int c = 0; c < m_GI->m_numLockCols && c < m_GI->m_numberCols; ++c) width += GetColWidth(c);
  m_GI->m_lockColWidth = width;
}

// The counterpart of RecalcLockedWidth for rows; GetRowSpan and GetRangeRect start the scrolling
// rows at this height.
void CUGCtrl::RecalcLockedHeight() {
  int height = 0;
  for (long r = 0; r < m_GI->m_numLockRows && r < m_GI->m_numberRows; ++r) height += GetRowHeight(r);
  m_GI->m_lockRowHeight = height;
}

// ---- headings and tail rows -------------------------------------------------------------------------

int CUGCtrl::SetTH_NumberRows(int rows) {
  // At least one heading row is required. Existing rows keep their height, and the total set
  // through SetTH_Height is not altered here.
  if (rows < 1 || rows > UG_MAX_HEADING_ROWS) return 1;
  Resize(m_GI->m_topHdgHeights, rows, m_GI->m_defRowHeight);
  m_GI->m_numberTopHdgRows = rows;
  return 0;
}

int CUGCtrl::SetTT_NumberRows(int rows) {
  if (rows < 1 || rows > UG_MAX_HEADING_ROWS) return 1;
  Resize(m_GI->m_bottomHdgHeights, rows, m_GI->m_defRowHeight);
  m_GI->m_numberBottomHdgRows = rows;
  return 0;
}

// Works like SetTH_NumberRows, with the default column width for added columns.
int CUGCtrl::SetSH_NumberCols(int cols) {
  if (cols < 1 || cols > UG_MAX_HEADING_ROWS) return 1;
  Resize(m_GI->m_sideHdgWidths, cols, m_GI->m_defColWidth);
  m_GI->m_numberSideHdgCols = cols;
  return 0;
}

// Returns 1 for a wrong row and 2 for a wrong height, so callers can tell them apart. Row -2 is
// stored at index 1.
int CUGCtrl::SetTH_RowHeight(int row, int height) {
  if (!(row <= -1 && row >= -m_GI->m_numberTopHdgRows)) return 1;
  if (height < 0 || height > kMaxHeadingSize) return 2;
  int& stored = m_GI->m_topHdgHeights[-1 - row];
  if (stored != height) {
    stored = height;
    // A single row is the whole heading, so the total follows it. With several rows the total
    // stays until SetTH_Height sets it.
    if (m_GI->m_numberTopHdgRows == 1) m_GI->m_topHdgHeight = height;
  }
  return 0;
}

// Tail rows are numbered upwards from 0, unlike top heading rows, so the index is used directly.
int CUGCtrl::SetTT_RowHeight(int index, int height) {
  if (index < 0 || index >= m_GI->m_numberBottomHdgRows) return 1;
  if (height < 0 || height > kMaxHeadingSize) return 2;
  int& stored = m_GI->m_bottomHdgHeights[index];
  if (stored != height) {
    stored = height;
    if (m_GI->m_numberBottomHdgRows == 1) m_GI->m_bottomHdgHeight = height;
  }
  return 0;
}

int CUGCtrl::SetSH_ColWidth(int col, int width) {
  if (!(col <= -1 && col >= -m_GI->m_numberSideHdgCols)) return 1;
  if (width < 0 || width > kMaxHeadingSize) return 2;
  int& stored = m_GI->m_sideHdgWidths[-1 - col];
  if (stored != width) {
    stored = width;
    // As for the top heading, just a single column carries its width over to the total; BestFit
    // calls SetSH_Width with the sum for that reason.
    if (m_GI->m_numberSideHdgCols == 1) m_GI->m_sideHdgWidth = width;
  }
  return 0;
}

// Sets the total and shares it among the rows in proportion: rows of 20 and 30 become 40 and 60
// for a height of 100.
int CUGCtrl::SetTH_Height(int height) {
  if (height < 0 || height > kMaxHeadingSize) return 1;
  m_GI->m_topHdgHeight = height;
  Rescale(m_GI->m_topHdgHeights, height);
  AdjustComponentSizes();
  return 0;
}

int CUGCtrl::SetTT_Height(int height) {
  if (height < 0 || height > kMaxHeadingSize) return 1;
  m_GI->m_bottomHdgHeight = height;
  Rescale(m_GI->m_bottomHdgHeights, height);
  AdjustComponentSizes();
  return 0;
}

int CUGCtrl::SetSH_Width(int width) {
  if (width < 0 || width > kMaxHeadingSize) return 1;
  m_GI->m_sideHdgWidth = width;
  Rescale(m_GI->m_sideHdgWidths, width);
  AdjustComponentSizes();
  return 0;
}

// A width of 0 also has a meaning beyond layout: OnCanViewMove then refuses vertical moves.
int CUGCtrl::SetVS_Width(int width) {
  if (width < 0 || width > kMaxHeadingSize) return 1;
  m_GI->m_vScrollWidth = width;
  AdjustComponentSizes();
  return 0;
}

// A height of 0 makes OnCanViewMove refuse horizontal moves.
int CUGCtrl::SetHS_Height(int height) {
  if (height < 0 || height > kMaxHeadingSize) return 1;
  m_GI->m_hScrollHeight = height;
  AdjustComponentSizes();
  return 0;
}

// Rows out of range give 0; others are returned with zoom applied.
int CUGCtrl::GetTH_RowHeight(int row) const {
  if (row > -1 || row < -m_GI->m_numberTopHdgRows) return 0;
  return m_GI->m_topHdgHeights[-1 - row] * m_zoom / 100;
}

int CUGCtrl::GetTT_RowHeight(int index) const {
  if (index < 0 || index >= m_GI->m_numberBottomHdgRows) return 0;
  return m_GI->m_bottomHdgHeights[index] * m_zoom / 100;
}

// Returned as stored, without zoom, unlike the row heights of the top heading and tail.
int CUGCtrl::GetSH_ColWidth(int col) const {
  if (col > -1 || col < -m_GI->m_numberSideHdgCols) return 0;
  return m_GI->m_sideHdgWidths[-1 - col];
}

int CUGCtrl::LockColumns(int count) {
  CUGGridInfo* gi = m_GI;
  if (count < 0 || count > gi->m_numberCols) return 1;
  // The same count is left alone, so that repeating the call does not scroll the view back.
  if (count == gi->m_numLockCols) return 0;
  gi->m_numLockCols = count;
  RecalcLockedWidth();
  // Scrolling starts right behind the locked columns, so a new lock also takes the view back to
  // the first free column.
  gi->m_leftCol = gi->m_lastLeftCol = count;
  CalcLeftCol();
  return 0;
}

int CUGCtrl::LockRows(int count) {
  CUGGridInfo* gi = m_GI;
  if (count < 0 || count > gi->m_numberRows) return 1;
  if (count == gi->m_numLockRows) return 0;
  gi->m_numLockRows = count;
  RecalcLockedHeight();
  // As in LockColumns, the first scrolling row becomes the one behind the locked rows.
  gi->m_topRow = gi->m_lastTopRow = count;
  CalcTopRow();
  return 0;
}

// ---- cells -----------------------------------------------------------------------------------------

int CUGCtrl::GetCell(int col, long row, CUGCell* cell, int tail) {
  // Reads what the data source holds, without column or heading defaults. That suits reading,
  // changing and writing back, as QuickSet and JoinCells do, since defaults do not end up stored
  // in single cells; GetCellIndirect builds the cell to be shown.
  if (!cell) return 1;
  cell->DetachInitialState();
  if (col >= m_GI->m_numberCols) return 1;
  // Callers reuse one cell object for many reads, so properties marked as set by an earlier read
  // must be cleared first.
  cell->SetPropertyFlags(0);
  cell->SetPropertyFlagsEx(0);
  CUGFeedwell* source = SourceOf(col);
  if (!source) return 1;
  const int result = tail ? source->GetCellTail(TranslatedCol(col), row, cell) : source->GetCell(TranslatedCol(col), row, cell);
  // In virtual mode a cell bound to a field takes its value by row, so the field index is set to
  // the row just read.
  if (m_virtualMode && cell->IsPropertySetEx(UGCELLEX_FIELDTEXT_SET)) cell->_SetCurIndex(static_cast<int>(row));
  return result;
}

// Builds the cell as it is shown, in layers: defaults first, then the data source, then the
// owner's OnGetCell, then the display format and the cell style. The order matters, because each
// step works on what the earlier ones left.
int CUGCtrl::GetCellIndirect(int col, long row, CUGCell* cell, int tail) {
  if (!cell) return 1;
  CUGGridInfo* gi = m_GI;
  cell->SetPropertyFlags(0);
  cell->SetPropertyFlagsEx(0);
  // A column past the last one is also treated as heading, which keeps it from indexing the column
  // records.
  const bool heading = col < 0 || row < 0 || col >= gi->m_numberCols;
  if (tail) {
    cell->CopyInfoFrom(gi->m_tailDefaults.get());
  } else if (heading) {
    cell->CopyInfoFrom(gi->m_hdgDefaults.get());
    // The row farthest from the body is tested first, so the outermost corner cell gets the top
    // style and not the left one.
    if (row == -gi->m_numberTopHdgRows)
      cell->SetXPStyle(XPCellTypeTopCol);
    else if (col == -gi->m_numberSideHdgCols)
      cell->SetXPStyle(XPCellTypeLeftCol);
  } else {
    cell->CopyInfoFrom(gi->m_colInfo[col].colDefault.get());
  }
  // Rows past the end return with their defaults and count as success; neither the source nor
  // OnGetCell is asked about them.
  if (row >= (tail ? gi->m_numberBottomHdgRows : gi->m_numberRows)) return 0;
  if (CUGFeedwell* source = SourceOf(col)) {
    // Heading columns are read as they are; the top heading's cells of a body column follow its
    // translation, as SetCell writes them, so that titles move with their columns.
    const int dataCol = TranslatedCol(col);
    if (tail)
      source->GetCellTail(dataCol, row, cell);
    else
      source->GetCell(dataCol, row, cell);
  }
  // Called after the source has filled the cell, so the owner sees the stored data and can change
  // what is shown without changing the source.
  OnGetCell(col, row, cell, tail);
  if (CUGCellFormat* format = cell->GetFormatClass()) format->ApplyDisplayFormat(cell);
  if (CUGCell* style = cell->GetCellStyle()) style->AddInfoTo(cell);
  if (m_virtualMode && cell->IsPropertySetEx(UGCELLEX_FIELDTEXT_SET)) cell->_SetCurIndex(static_cast<int>(row));
  return 0;
}

// Writes a cell through the column's source. The source's own result is not passed on, and a
// column without a source still returns 0 after OnSetCell has run.
int CUGCtrl::SetCell(int col, long row, CUGCell* cell, int tail) {
  CUGGridInfo* gi = m_GI;
  if (!cell || col < -gi->m_numberSideHdgCols || col >= gi->m_numberCols) return 1;
  // A row equal to the count is let through, one past the last, for body and tail alike; the
  // source then decides what to do with it.
  if (tail ? (row < 0 || row > gi->m_numberBottomHdgRows) : (row < -gi->m_numberTopHdgRows || row > gi->m_numberRows))
    return 1;
  // Runs before the write, so changes the owner makes to the cell are stored too.
  OnSetCell(col, row, cell, tail);
  CUGFeedwell* source = SourceOf(col);
  if (!source) return 0;
  const int dataCol = TranslatedCol(col);
  if (tail)
    source->SetCellTail(dataCol, row, cell);
  else
    source->SetCell(dataCol, row, cell);
  return 0;
}

// The tail argument is ignored; the call goes to the source's body cells.
int CUGCtrl::DeleteCell(int col, long row, int) {
  CUGFeedwell* source = SourceOf(col);
  return source ? source->DeleteCell(TranslatedCol(col), row) : 1;
}

int CUGCtrl::DuplicateCell(int destCol, long destRow, int srcCol, long srcRow, int tail) {
  CUGCell cell;
  // Copies what the source holds, not the defaults, so the target still takes its own column's
  // defaults for the rest.
  if (GetCell(srcCol, srcRow, &cell, tail) != 0) return 1;
  return SetCell(destCol, destRow, &cell, tail) != 0 ? 1 : 0;
}

int CUGCtrl::QuickGetText(int col, long row, CString* text, int tail) {
  if (!text) return 1;
  // A missing text becomes an empty string, so the caller's string does not keep its old content.
  const char* value = QuickGetText(col, row, tail);
  *text = value ? value : "";
  return 0;
}

// The text comes from the shared scratch cell, which QuickSet, GetCellType by position and the
// next call here clear. Copy it before calling any of them.
const char* CUGCtrl::QuickGetText(int col, long row, int tail) {
  m_scratchCell->ClearAll();
  GetCellIndirect(col, row, m_scratchCell.get(), tail);
  return m_scratchCell->GetText();
}

// The common path of the QuickSet methods: read the cell, apply one setter, write it back. Reading
// first keeps the cell's other properties. The setter is a plain function pointer, so its value
// travels as an untyped pointer, and the results of reading and writing are not reported.
int CUGCtrl::QuickSet(int col, long row, int tail, void (*set)(CUGCell&, const void*), const void* value) {
  CUGCell* cell = m_scratchCell.get();
  cell->ClearAll();
  GetCell(col, row, cell, tail);
  set(*cell, value);
  SetCell(col, row, cell, tail);
  return 0;
}

int CUGCtrl::QuickSetText(int col, long row, const char* text, int tail) {
  // Text is passed as the pointer itself, while numbers, colors and other plain values are passed
  // by address; the cast in each setter has to match.
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetText(static_cast<const char*>(v)); }, text);
}

int CUGCtrl::QuickSetNumber(int col, long row, double number, int tail) {
  // The address of the parameter is enough, because QuickSet runs the setter before it returns.
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetNumber(*static_cast<const double*>(v)); }, &number);
}

int CUGCtrl::QuickSetMask(int col, long row, const char* mask, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetMask(static_cast<const char*>(v)); }, mask);
}

int CUGCtrl::QuickSetLabelText(int col, long row, const char* label, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetLabelText(static_cast<const char*>(v)); }, label);
}

int CUGCtrl::QuickSetTextColor(int col, long row, COLORREF color, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetTextColor(*static_cast<const COLORREF*>(v)); }, &color);
}

int CUGCtrl::QuickSetHTextColor(int col, long row, COLORREF color, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetHTextColor(*static_cast<const COLORREF*>(v)); }, &color);
}

int CUGCtrl::QuickSetBackColor(int col, long row, COLORREF color, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetBackColor(*static_cast<const COLORREF*>(v)); }, &color);
}

int CUGCtrl::QuickSetHBackColor(int col, long row, COLORREF color, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetHBackColor(*static_cast<const COLORREF*>(v)); }, &color);
}

int CUGCtrl::QuickSetBitmap(int col, long row, CBitmap* bitmap, int tail) {
  // The pointer loses its const on the way back because it had to pass through a const untyped
  // pointer; the object itself was not const.
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetBitmap(const_cast<CBitmap*>(static_cast<const CBitmap*>(v))); }, bitmap);
}

int CUGCtrl::QuickSetBitmap(int col, long row, int index, int tail) { return QuickSetBitmap(col, row, GetBitmap(index), tail); }

int CUGCtrl::QuickSetFont(int col, long row, CFont* font, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetFont(const_cast<CFont*>(static_cast<const CFont*>(v))); }, font);
}

int CUGCtrl::QuickSetFont(int col, long row, int index, int tail) { return QuickSetFont(col, row, GetFont(index), tail); }

int CUGCtrl::QuickSetAlignment(int col, long row, short alignment, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetAlignment(*static_cast<const short*>(v)); }, &alignment);
}

int CUGCtrl::QuickSetBorder(int col, long row, short border, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetBorder(*static_cast<const short*>(v)); }, &border);
}

int CUGCtrl::QuickSetBorderColor(int col, long row, CPen* pen, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetBorderColor(const_cast<CPen*>(static_cast<const CPen*>(v))); }, pen);
}

int CUGCtrl::QuickSetCellType(int col, long row, long type, int tail) {
  // The type arrives as a long and is read back as one before being narrowed to int; reading the
  // address as an int would depend on the platform.
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetCellType(static_cast<int>(*static_cast<const long*>(v))); }, &type);
}

int CUGCtrl::QuickSetCellTypeEx(int col, long row, long style, int tail) {
  return QuickSet(col, row, tail, [](CUGCell& c, const void* v) { c.SetCellTypeEx(*static_cast<const long*>(v)); }, &style);
}

int CUGCtrl::QuickSetRange(int startCol, long startRow, int endCol, long endRow, CUGCell* cell, int tail) {
  // Failures are counted and do not stop the loop, so the remaining cells are still written. A
  // range with its end before its start writes nothing and returns 0.
  int failed = 0;
  for (long row = startRow; row <= endRow; ++row)
    for (int col = startCol; col <= endCol; ++col)
      if (SetCell(col, row, cell, tail) != 0) ++failed;
  return failed;
}

// ---- joins -------------------------------------------------------------------------------------------

int CUGCtrl::JoinCells(int startCol, long startRow, int endCol, long endRow, int tail) {
  // The whole range is checked before the first write, so a refused join leaves no cell changed.
  CUGGridInfo* gi = m_GI;
  if (endCol < startCol || (!tail && endRow < startRow)) return 1;
  if (endCol >= gi->m_numberCols || startCol < -gi->m_numberSideHdgCols || startRow < -gi->m_numberTopHdgRows) return 1;
  if (!tail && endRow >= gi->m_numberRows) return 1;
  if (tail && (startRow >= gi->m_numberBottomHdgRows || endRow >= gi->m_numberBottomHdgRows)) return 1;
  CUGCell cell;
  for (long row = startRow; row <= endRow; ++row)
    for (int col = startCol; col <= endCol; ++col) {
      GetCell(col, row, &cell, tail);
      // Each cell stores the way back to the start. In a join from column 2, row 3 to column 4,
      // row 5, the last cell stores offsets -2 and -2.
      cell.SetJoinInfo(0, startCol - col, startRow - row);
      SetCell(col, row, &cell, tail);
    }
  // The loop has marked the start cell as an ordinary member, so it is written again last, with
  // the start flag and the size of the join: 2 and 2 in the same example.
  GetCell(startCol, startRow, &cell, tail);
  cell.SetJoinInfo(1, endCol - startCol, endRow - startRow);
  SetCell(startCol, startRow, &cell, tail);
  return 0;
}

int CUGCtrl::UnJoinCells(int col, long row, int tail) {
  int endCol = 0;
  long endRow = 0;
  // GetJoinRange moves the local column and row to the join's start, so any cell of the join can
  // be given. A cell outside a join, or joins being switched off, counts as nothing to do.
  if (GetJoinRange(&col, &row, &endCol, &endRow, tail) != 0) return 0;
  CUGCell cell;
  for (long r = row; r <= endRow; ++r)
    for (int c = col; c <= endCol; ++c) {
      GetCell(c, r, &cell, tail);
      // Just the join property is cleared; the cells keep their contents and other properties.
      cell.ClearProperty(UGCELL_JOIN_SET);
      SetCell(c, r, &cell, tail);
    }
  return 0;
}

int CUGCtrl::GetJoinStartCell(int* col, long* row, int tail) {
  CUGCell cell;
  return GetJoinStartCell(col, row, &cell, tail);
}

// Returns 1 when joins are off and 2 when the cell is not part of a join or an argument is null;
// the position is changed just when the cell belongs to a join.
int CUGCtrl::GetJoinStartCell(int* col, long* row, CUGCell* cell, int tail) {
  if (!m_GI->m_enableJoins) return 1;
  if (!col || !row || !cell) return 2;
  int isStart = 0, colOffset = 0;
  long rowOffset = 0;
  if (GetCell(*col, *row, cell, tail) != 0 || cell->GetJoinInfo(&isStart, &colOffset, &rowOffset) != 0) return 2;
  // The stored offsets are zero or negative for other members: from column 4, row 5 with -2 and -2
  // the start is column 2, row 3.
  if (!isStart) {
    *col += colOffset;
    *row += rowOffset;
    // The start cell is read as well, because its join information holds the size, which
    // GetJoinRange needs.
    GetCell(*col, *row, cell, tail);
  }
  return 0;
}

int CUGCtrl::GetJoinRange(int* col, long* row, int* endCol, long* endRow, int tail) {
  if (!m_GI->m_enableJoins) return 1;
  CUGCell cell;
  if (GetJoinStartCell(col, row, &cell, tail) != 0) return 2;
  int isStart = 0, cols = 0;
  long rows = 0;
  cell.GetJoinInfo(&isStart, &cols, &rows);
  // If the cell reached is not marked as a start, its numbers are offsets and not a size, so the
  // range shrinks to that one cell.
  if (!isStart) cols = 0, rows = 0;
  if (endCol) *endCol = *col + cols;
  if (endRow) *endRow = *row + rows;
  return 0;
}

// ---- geometry ----------------------------------------------------------------------------------------

void CUGCtrl::GetColumnSpan(int startCol, int endCol, int* left, int* right) {
  CUGGridInfo* gi = m_GI;
  // A scrolling column is first placed at the edge of the locked part. If it is scrolled out to
  // the left, the loop does not meet it and this value stays, so a join that begins out of view is
  // cut at that edge.
  int l = startCol >= gi->m_numLockCols ? gi->m_lockColWidth : 0;
  int r = endCol >= gi->m_numLockCols ? gi->m_lockColWidth : 0;
  int x = 0;
  for (int c = 0; c < gi->m_numberCols && c <= endCol; ++c) {
    // Skips the columns scrolled out behind the locked ones: with 2 locked and column 10 leftmost,
    // the walk goes 0, 1, 10, 11.
    if (c == gi->m_numLockCols && gi->m_leftCol > c) c = gi->m_leftCol;
    if (c > endCol || c >= gi->m_numberCols) break;
    if (c == startCol) l = x;
    x += GetColWidth(c);
    if (c == endCol) r = x;
  }
  if (left) *left = l;
  // A span wholly scrolled out gets a width of zero and not a negative one.
  if (right) *right = std::max(l, r);
}

// The same walk as GetColumnSpan, for rows. It adds heights up to the last row asked for, so its
// cost grows with the distance from the top of the view.
void CUGCtrl::GetRowSpan(long startRow, long endRow, int* top, int* bottom) {
  CUGGridInfo* gi = m_GI;
  int t = startRow >= gi->m_numLockRows ? gi->m_lockRowHeight : 0;
  int b = endRow >= gi->m_numLockRows ? gi->m_lockRowHeight : 0;
  long y = 0;
  for (long r = 0; r < gi->m_numberRows && r <= endRow; ++r) {
    if (r == gi->m_numLockRows && gi->m_topRow > r) r = gi->m_topRow;
    if (r > endRow || r >= gi->m_numberRows) break;
    // The sum is kept in a long and capped, since rows far below the view can add up to more than
    // an int holds.
    if (r == startRow) t = static_cast<int>(std::min<long>(y, INT_MAX));
    y += GetRowHeight(r);
    if (r == endRow) b = static_cast<int>(std::min<long>(y, INT_MAX));
  }
  if (top) *top = t;
  if (bottom) *bottom = std::max(t, b);
}

// Works on copies of the position, so the caller does not learn that a join moved it to the start
// cell; the pointer form reports it.
int CUGCtrl::GetCellRect(int col, long row, RECT* rect, int tail) { return GetCellRect(&col, &row, rect, tail); }

int CUGCtrl::GetCellRect(int* col, long* row, RECT* rect, int tail) {
  if (!col || !row || !rect) return 1;
  // Tail and heading cells are measured by their own windows. The side heading is asked before the
  // top one, so a corner cell with both numbers negative goes to the side heading.
  if (tail) return m_CUGBottomHdg->GetCellRect(col, row, rect);
  if (*col < 0) return m_CUGSideHdg->GetCellRect(col, row, rect);
  if (*row < 0) return m_CUGTopHdg->GetCellRect(col, row, rect);
  *rect = RECT{0, 0, 0, 0};
  int endCol = *col;
  long endRow = *row;
  if (m_GI->m_enableJoins) {
    // For a joined cell the rectangle covers the whole join, and the caller's position becomes the
    // join's start.
    int c = *col, ec = 0;
    long r = *row, er = 0;
    if (GetJoinRange(&c, &r, &ec, &er) == 0) {
      *col = c;
      *row = r;
      endCol = ec;
      endRow = er;
    }
  }
  int left = 0, right = 0, top = 0, bottom = 0;
  GetColumnSpan(*col, endCol, &left, &right);
  GetRowSpan(*row, endRow, &top, &bottom);
  *rect = RECT{left, top, right, bottom};
  return 0;
}

int CUGCtrl::GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* rect) {
  if (!rect) return 1;
  CUGGridInfo* gi = m_GI;
  // Edges that are not found in view stay 10 pixels outside the grid, so a rectangle drawn for a
  // partly visible range does not show a border there.
  RECT r{-10, -10, gi->m_gridWidth + 10, gi->m_gridHeight + 10};
  // A start column scrolled out of view is cut at the locked part, which must not be covered; the
  // loop replaces this when it meets the column.
  if (startCol >= gi->m_numLockCols && gi->m_numLockCols > 0) r.left = gi->m_lockColWidth;
  int x = 0;
  for (int c = 0; c < gi->m_numberCols; ++c) {
    if (c == gi->m_numLockCols && gi->m_leftCol > c) c = gi->m_leftCol;
    if (c >= gi->m_numberCols) break;
    if (c == startCol) r.left = x;
    x += GetColWidth(c);
    if (c == endCol) {
      r.right = x;
      break;
    }
    // Columns beyond the right border need no exact position; the outer default serves for them.
    if (x > gi->m_gridWidth) break;
  }
  if (startRow >= gi->m_numLockRows && gi->m_numLockRows > 0) r.top = gi->m_lockRowHeight;
  long y = 0;
  for (long row = 0; row < gi->m_numberRows; ++row) {
    if (row == gi->m_numLockRows && gi->m_topRow > row) row = gi->m_topRow;
    if (row >= gi->m_numberRows) break;
    if (row == startRow) r.top = static_cast<LONG>(y);
    y += GetRowHeight(row);
    if (row == endRow) {
      r.bottom = static_cast<LONG>(y);
      break;
    }
    if (y > gi->m_gridHeight) break;
  }
  *rect = r;
  return 0;
}

int CUGCtrl::GetCellFromPoint(int x, int y, int* col, long* row) { return GetCellFromPoint(x, y, col, row, nullptr); }

int CUGCtrl::GetAbsoluteCellFromPoint(int x, int y, int* col, long* row) {
  // With joins switched off, the lookup reports the cell under the point itself instead of the
  // join's start. The setting is restored before returning.
  const int joins = m_GI->m_enableJoins;
  m_GI->m_enableJoins = 0;
  const int result = GetCellFromPoint(x, y, col, row, nullptr);
  m_GI->m_enableJoins = joins;
  return result;
}

int CUGCtrl::GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect) {
  CUGGridInfo* gi = m_GI;
  // A point outside the grid returns 1 and leaves the caller's column and row as they were.
  if (!col || !row || x < 0 || x > gi->m_gridWidth || y < 0 || y > gi->m_gridHeight) return 1;
  int foundCol = -1, left = 0, right = 0;
  for (int c = 0, sum = 0; c < gi->m_numberCols; ++c) {
    if (c == gi->m_numLockCols && gi->m_leftCol > c) c = gi->m_leftCol;
    if (c >= gi->m_numberCols) break;
    const int w = GetColWidth(c);
    // The first column whose right edge lies beyond the point wins. With widths 50, 0 and 30, x =
    // 50 gives the third column, so hidden columns cannot be hit.
    if (sum + w > x) {
      foundCol = c;
      left = sum;
      right = sum + w;
      break;
    }
    sum += w;
    if (sum > gi->m_gridWidth) break;
  }
  long foundRow = -1;
  int top = 0, bottom = 0;
  for (long r = 0, sum = 0; r < gi->m_numberRows; ++r) {
    if (r == gi->m_numLockRows && gi->m_topRow > r) r = gi->m_topRow;
    if (r >= gi->m_numberRows) break;
    const int h = GetRowHeight(r);
    // The same rule as for columns: a row begins at its top edge, and rows of height 0 are passed
    // over.
    if (sum + h > y) {
      foundRow = r;
      top = static_cast<int>(sum);
      bottom = static_cast<int>(sum + h);
      break;
    }
    sum += h;
    if (sum > gi->m_gridHeight) break;
  }
  // The empty area right of the last column or below the last row is inside the grid but has no
  // cell.
  if (foundCol < 0 || foundRow < 0) return 1;
  *col = foundCol;
  *row = foundRow;
  RECT cell{left, top, right, bottom};
  if (gi->m_enableJoins) {
    int c = foundCol;
    long r = foundRow;
    int ec = 0;
    long er = 0;
    // Inside a join the start cell is reported, and the rectangle grows to the whole join.
    if (GetJoinRange(&c, &r, &ec, &er) == 0) {
      *col = c;
      *row = r;
      GetCellRect(c, r, &cell);
    }
  }
  if (rect) *rect = cell;
  return 0;
}

// ---- fitting ------------------------------------------------------------------------------------------

int CUGCtrl::BestFit(int startCol, int endCol, int rowCount, int flags) {
  // Works in three steps: measure the wanted width of each column over the chosen rows, limit it
  // to the window, then set the widths with the usual notifications. Errors in the column range
  // return 1, 2 or 3.
  CUGGridInfo* gi = m_GI;
  if (startCol < -gi->m_numberSideHdgCols) return 1;
  if (endCol >= gi->m_numberCols) return 2;
  if (endCol < startCol) return 3;
  const int count = endCol - startCol + 1;
  // The starting value of 3 is the smallest result of measuring, so an empty column stays visible.
  std::vector<int> widths(static_cast<std::size_t>(count), 3);
  // Before the grid window exists, the control's own device context has to do for measuring text.
  CClientDC dc(m_CUGGrid->m_hWnd ? static_cast<CWnd*>(m_CUGGrid) : this);
  if (gi->m_defFont) dc.SelectObject(gi->m_defFont);
  CUGCell cell;
  auto measure = [&](long row, int tail) {
    for (int i = 0; i < count; ++i) {
      const int col = startCol + i;
      int real = 0;
      if (col >= 0) real = GetRealColWidth(col);
      // A negative stored width is taken over without measuring the column's cells.
      if (real < 0) {
        widths[i] = real;
        continue;
      }
      cell.ClearAll();
      GetCellIndirect(col, row, &cell, tail);
      // Joined cells are left out, because their content may spread over several columns and would
      // widen one of them too much.
      if (cell.IsPropertySet(UGCELL_JOIN_SET)) continue;
      CUGCellType* type = GetCellType(cell.IsPropertySet(UGCELL_CELLTYPE_SET) ? cell.GetCellType() : -1);
      int current = 0;
      // The pointer form is used because it also answers for side heading columns.
      GetColWidth(col, &current);
      CSize size(current, GetRowHeight(row));
      type->GetBestSize(&dc, &size, &cell);
      widths[i] = std::max(widths[i], static_cast<int>(size.cx));
    }
  };
  long examined = 0;
  // Bit 1 of the flags includes the top heading rows. They then count towards the row limit like
  // body rows.
  const long firstRow = (flags & 1) ? -gi->m_numberTopHdgRows : 0;
  for (long row = firstRow; row < gi->m_numberRows; ++row) {
    if (row == gi->m_numLockRows && gi->m_topRow > row) row = gi->m_topRow;
    if (row >= gi->m_numberRows) break;
    // A row count of 0 or less means no limit, and then all rows not scrolled out behind the
    // locked ones are measured.
    if (rowCount > 0 && examined >= rowCount) break;
    measure(row, 0);
    ++examined;
  }
  // Tail rows are measured in any case and do not count towards the row limit.
  for (long row = 0; row < gi->m_numberBottomHdgRows; ++row) measure(row, 1);
  CRect client;
  if (m_CUGGrid->m_hWnd) m_CUGGrid->GetClientRect(&client);
  // One column should not fill more than the visible width without the scroll bar; 300 stands in
  // while there is no client area.
  const int limit = client.Width() > 0 ? client.Width() - gi->m_vScrollWidth : 300;
  int sideTotal = 0;
  for (int i = 0; i < count; ++i) {
    const int col = startCol + i;
    // Two pixels of room are added unless the limit applies: with a limit of 300, a width of 120
    // becomes 122 and 350 becomes 300.
    int width = widths[i] > limit ? limit : widths[i] + 2;
    if (col < 0) {
      // Side columns are set one by one, and their sum is applied once after the loop, because the
      // heading's total does not follow single columns when there are several.
      sideTotal += width;
      SetSH_ColWidth(col, width);
      continue;
    }
    for (long row = gi->m_topRow; row < gi->m_bottomRow; ++row) GetCellType(col, row, 0)->OnChangedCellWidth(col, row, &width);
    OnColSized(col, &width);
    SetColWidth(col, width);
  }
  if (sideTotal > 0) SetSH_Width(sideTotal);
  AdjustComponentSizes();
  return 0;
}

int CUGCtrl::FitToWindow(int startCol, int endCol) {
  CUGGridInfo* gi = m_GI;
  // Painting is switched on for a moment so that the window sizes are current when measured; the
  // old mode is put back on both ways out.
  const int paintMode = gi->m_paintMode;
  if (!paintMode) {
    gi->m_paintMode = 1;
    AdjustComponentSizes();
  }
  if (startCol < 0 || endCol < startCol || endCol >= gi->m_numberCols) {
    gi->m_paintMode = paintMode;
    return 1;
  }
  int sum = 0;
  for (int c = startCol; c <= endCol; ++c) sum += GetColWidth(c);
  CRect client;
  if (m_CUGGrid->m_hWnd) m_CUGGrid->GetClientRect(&client);
  const int width = client.Width();
  // If all the columns are hidden there is nothing to scale, and the division is avoided.
  if (sum > 0) {
    const float factor = static_cast<float>(width) / static_cast<float>(sum);
    int used = 0;
    for (int c = startCol; c < endCol; ++c) {
      const int w = static_cast<int>(factor * GetColWidth(c));
      // Widths are worked out in screen pixels and stored without zoom: 100 pixels at zoom 200 are
      // stored as 50. The lower bound of 1 prevents a division by zero.
      gi->m_colInfo[c].width = w * 100 / std::max(1, m_zoom);
      used += w;
    }
    // The last column takes what rounding down left over. Three columns of 50 in a width of 200
    // become 66, 66 and 68.
    gi->m_colInfo[endCol].width = (width - used) * 100 / std::max(1, m_zoom);
  }
  RecalcLockedWidth();
  gi->m_paintMode = paintMode;
  AdjustComponentSizes();
  return 0;
}

// ---- initial states ----------------------------------------------------------------------------------

int CUGCtrl::SetInitialSizes() {
  const int current = m_sheetNumber;
  for (int s = 0; s < GetNumberSheets(); ++s) {
    // The methods called here work on the current sheet through m_GI, so the pointers must be
    // switched before a sheet's sizes are read.
    ResetSheetPointers(m_sheets[s].get());
    CUGGridInfo* gi = m_GI;
    gi->m_savedColWidths.resize(static_cast<std::size_t>(gi->m_numberCols));
    for (int c = 0; c < gi->m_numberCols; ++c) gi->m_savedColWidths[c] = GetColWidth(c);
    // Saved heights stop at the limit above which SetNumberRows goes over to uniform height.
    gi->m_savedRowHeights.resize(static_cast<std::size_t>(std::min<long>(gi->m_numberRows, UG_UNIFORM_ROWS_ABOVE)));
    for (std::size_t r = 0; r < gi->m_savedRowHeights.size(); ++r) gi->m_savedRowHeights[r] = GetRowHeight(static_cast<long>(r));
  }
  (void)current;
  // Leaves the first sheet current, whichever one was current before.
  m_sheetNumber = 0;
  ResetSheetPointers(m_sheets.front().get());
  return 0;
}

int CUGCtrl::SetInitialCellStates() {
  // Each cell is read, marked and written back, so that the source holds the state ResetCells
  // later loads. The cost grows with rows times columns on each sheet.
  CUGCell cell;
  for (int s = 0; s < GetNumberSheets(); ++s) {
    ResetSheetPointers(m_sheets[s].get());
    for (int col = 0; col < m_GI->m_numberCols; ++col)
      for (long row = 0; row < m_GI->m_numberRows; ++row) {
        GetCell(col, row, &cell);
        cell.SetInitialState();
        SetCell(col, row, &cell);
      }
  }
  m_sheetNumber = 0;
  ResetSheetPointers(m_sheets.front().get());
  return 0;
}

// Puts cells back to the state recorded by SetInitialCellStates. The range is inclusive at both
// ends, and the redraw comes once after all the writes.
int CUGCtrl::ResetCells(int startRow, int endRow, int startCol, int endCol) {
  CUGCell cell;
  for (int col = startCol; col <= endCol; ++col)
    for (long row = startRow; row <= endRow; ++row) {
      GetCell(col, row, &cell);
      cell.LoadInitialState();
      SetCell(col, row, &cell);
    }
  RedrawAll();
  return 0;
}

// The range arguments are ignored; the whole current sheet is reset.
int CUGCtrl::ResetSizes(int, int, int, int) {
  CUGGridInfo* gi = m_GI;
  // Columns added since the sizes were saved have no entry and get the default width.
  for (int c = 0; c < gi->m_numberCols; ++c)
    gi->m_colInfo[c].width = c < static_cast<int>(gi->m_savedColWidths.size()) ? gi->m_savedColWidths[c] : gi->m_defColWidth;
  // In uniform mode the list of heights is empty and must not be indexed.
  if (!gi->m_uniformRowHeightFlag)
    for (long r = 0; r < gi->m_numberRows; ++r)
      gi->m_rowHeights[r] = r < static_cast<long>(gi->m_savedRowHeights.size()) ? gi->m_savedRowHeights[r] : gi->m_defRowHeight;
  RecalcLockedWidth();
  // Both locked sums depend on the sizes just replaced, so they are brought up to date before the
  // layout is adjusted.
  RecalcLockedHeight();
  AdjustComponentSizes();
  return 0;
}

int CUGCtrl::ResetAll(bool allSheets) {
  const long rows = m_GI->m_numberRows;
  const int cols = m_GI->m_numberCols;
  if (!allSheets) {
    ResetCells(0, static_cast<int>(rows - 1), 0, cols - 1);
    return ResetSizes(0, 0, 0, 0);
  }
  // ResetCells and ResetSizes work on the current sheet, so each sheet is made current in turn,
  // and the one shown before is selected again at the end.
  const int current = m_sheetNumber;
  for (int s = 0; s < GetNumberSheets(); ++s) {
    SetSheetNumber(s, 0);
    ResetCells(0, static_cast<int>(rows - 1), 0, cols - 1);
    ResetSizes(0, 0, 0, 0);
  }
  SetSheetNumber(current, 1);
  return 0;
}

// ---- cell types ------------------------------------------------------------------------------------------

long CUGCtrl::AddCellType(CUGCellType* type) {
  // The list hands out the id, and the type is then tied to this grid. A type added here is
  // deleted by RemoveCellType, so it must come from new and must not be used after its removal.
  if (!type) return -1;
  const int id = m_cellTypeList.AddPointer(type);
  if (id < 0) return -1;
  type->SetGridCtrl(this);
  type->SetID(id);
  return id;
}

int CUGCtrl::RemoveCellType(int id) {
  // The pointer is fetched before the entry is deleted, since it is needed afterwards. An unknown
  // id is not an error.
  auto* type = static_cast<CUGCellType*>(m_cellTypeList.GetPointer(id));
  if (!type) return 0;
  m_cellTypeList.DeletePointer(id);
  // Built-in types are members of the grid or held by its smart pointers, so deleting them here
  // would free them twice.
  const CUGCellType* builtIn[] = {&m_normalCellType, m_dropListType.get(), m_checkBoxType.get(), m_arrowType.get(),
                                  m_sortArrowType.get(), m_buttonType.get(), m_dateTimeType.get()};
  if (std::find(std::begin(builtIn), std::end(builtIn), type) == std::end(builtIn)) delete type;
  return 0;
}

CUGCellType* CUGCtrl::GetCellType(int id) {
  // Zero, negative and unknown ids fall back to the normal type, so callers can use the result
  // without a null test; BestFit passes -1 for that purpose.
  if (id > 0)
    if (auto* type = static_cast<CUGCellType*>(m_cellTypeList.GetPointer(id))) return type;
  return &m_normalCellType;
}

int CUGCtrl::GetCellType(CUGCellType* type) { return m_cellTypeList.GetPointerIndex(type); }

// Finds the type through GetCellIndirect, so column defaults and the owner's OnGetCell count as
// well. It overwrites the scratch cell, and with it a text returned by QuickGetText.
CUGCellType* CUGCtrl::GetCellType(int col, long row, int tail) {
  m_scratchCell->ClearAll();
  if (GetCellIndirect(col, row, m_scratchCell.get(), tail) != 0) return &m_normalCellType;
  return m_scratchCell->IsPropertySet(UGCELL_CELLTYPE_SET) ? GetCellType(m_scratchCell->GetCellType()) : &m_normalCellType;
}

// ---- data sources ------------------------------------------------------------------------------------------

int CUGCtrl::AddFeedwell(CUGFeedwell* source) {
  // Registers a source and returns its id, or -1 when it is null or no id is left. The list stores
  // the bare pointer, and RemoveFeedwell does not delete it.
  if (!source) return -1;
  source->SetGridCtrl(this);
  if (m_maxDataSourceId >= UG_MAX_FEEDWELLS) return -1;
  if (m_maxDataSourceId >= static_cast<int>(m_dataSources.size()))
    m_dataSources.resize(m_dataSources.size() + kFeedwellGrowth, nullptr);
  // The first empty slot is used, so ids of removed sources are given out again. The id is the
  // index plus one, because 0 stands for the sheet's built-in source.
  for (std::size_t i = 0; i < m_dataSources.size() && static_cast<int>(i) < UG_MAX_FEEDWELLS; ++i) {
    if (m_dataSources[i]) continue;
    m_dataSources[i] = source;
    const int id = static_cast<int>(i) + 1;
    m_maxDataSourceId = std::max(m_maxDataSourceId, id);
    source->SetID(id);
    return id;
  }
  return -1;
}

CUGFeedwell* CUGCtrl::GetFeedwell(int id) {
  // The highest id is the bound for the list index below. A slot emptied by RemoveFeedwell gives
  // null.
  if (id < 0 || id > m_maxDataSourceId) return nullptr;
  // The built-in source belongs to the sheet, so id 0 means a different object on each sheet.
  if (id == 0) return m_GI->m_CUGMem.get();
  return m_dataSources[id - 1];
}

int CUGCtrl::SetDefFeedwell(int id) {
  if (id < 0 || id > m_maxDataSourceId) return 1;
  CUGFeedwell* source = GetFeedwell(id);
  if (!source) return 1;
  m_GI->m_defDataSourceIndex = id;
  m_GI->m_defDataSource = source;
  // All columns of the current sheet are switched, including those that had a source set by
  // SetColFeedwell. Columns created later take the new default as well.
  for (UGColInfo& info : m_GI->m_colInfo) info.dataSource = source;
  return 0;
}

// Just the registration ends here. Columns and the sheet's default may still point to the source,
// so give them another one before destroying it.
int CUGCtrl::RemoveFeedwell(int id) {
  if (id < 1 || id > m_maxDataSourceId || !m_dataSources[id - 1]) return 1;
  m_dataSources[id - 1] = nullptr;
  // The bound drops by one when the highest id goes; empty slots below it stay and are reused by
  // AddFeedwell.
  if (id == m_maxDataSourceId) --m_maxDataSourceId;
  return 0;
}

// Takes over the source's column and row counts. It does not make it the columns' source;
// SetDefFeedwell does that.
int CUGCtrl::SetGridUsingFeedwell(int id) {
  CUGFeedwell* source = GetFeedwell(id);
  if (!source) return 1;
  const int cols = source->GetNumCols();
  if (cols <= 0) return 2;
  SetNumberCols(cols, 0);
  const long rows = source->GetNumRows();
  // A negative row count leaves the present rows as they are.
  if (rows >= 0) SetNumberRows(rows, 0);
  AdjustComponentSizes();
  return 0;
}

int CUGCtrl::SetColFeedwell(int col, int id) {
  if (id < 0 || id > m_maxDataSourceId) return 1;
  // The id of a removed source gives null here, which the other form refuses.
  return SetColFeedwell(col, GetFeedwell(id));
}

int CUGCtrl::SetColFeedwell(int col, CUGFeedwell* source) {
  if (!InBody(col) || !source) return 1;
  m_GI->m_colInfo[col].dataSource = source;
  return 0;
}

// ---- notifications with a default of their own ----------------------------------------------------

int CUGCtrl::OnCanViewMove(int oldLeftCol, long oldTopRow, int newLeftCol, long newTopRow) {
  // Default answer: the view may not move along an axis whose scroll bar has no size. A move along
  // both axes needs both bars.
  if (oldLeftCol != newLeftCol && m_GI->m_hScrollHeight == 0) return 0;
  if (oldTopRow != newTopRow && m_GI->m_vScrollWidth == 0) return 0;
  return 1;
}

namespace {

// A cell bound to a field whose index lies past the field's values sorts last.
bool PastValues(CUGCell* cell) {
  // A cell without a bound field gives null and so counts as not past. For a field with 3 values,
  // index 3 is the first one past them.
  IField* field = cell->IsPropertySetEx(UGCELLEX_FIELDTEXT_SET) ? cell->GetFieldText() : nullptr;
  return field && cell->GetCurIndex() >= field->GetCount();
}

}  // namespace

// Takes from a cell what CompareSortKeys needs, so a sort can read each cell once instead of at
// each comparison.
void CUGCtrl::ReadSortKey(CUGCell* cell, SortKey* key, bool withText) {
  key->past = PastValues(cell);
  const short type = cell->GetDataType();
  key->numeric = type == UGCELLDATA_NUMBER || type == UGCELLDATA_BOOL || type == UGCELLDATA_CURRENCY;
  key->number = cell->GetNumber();
  // Text of numeric cells is read just on request. It is needed when a column mixes types, because
  // a text key compares its text even with a numeric one.
  key->hasText = withText || !key->numeric;
  if (key->hasText) {
    const char* text = cell->GetText();
    // Null becomes empty, and CompareSortKeys treats empty text as CompareCells treats both.
    key->text = text ? text : "";
  }
}

// The same steps as CompareCells, on values read beforehand.
int CUGCtrl::CompareSortKeys(const SortKey& key1, const SortKey& key2, int flags) {
  // Tested before the descending swap, so cells past their values stay last in both directions.
  if (key1.past) return 1;
  if (key2.past) return -1;
  const SortKey* a = &key1;
  const SortKey* b = &key2;
  if (flags & UG_SORT_DESCENDING) std::swap(a, b);
  // After the swap the first key alone decides between number and text, and the other is read the
  // same way.
  if (a->numeric) return a->number < b->number ? -1 : (a->number > b->number ? 1 : 0);
  // This test comes after the swap: a filled text against an empty one puts the empty last in
  // ascending order and first in descending order.
  if (a->text.empty()) return 1;
  if (b->text.empty()) return -1;
  // Compares byte by byte, so case matters and the text "10" comes before "9".
  const int result = std::strcmp(a->text.c_str(), b->text.c_str());
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

namespace {

// The code OnSortEvaluate runs for a grid of the engine's own class, taken while a grid's
// engine part is being made (its own class then). Comparing a grid's OnSortEvaluate with it
// tells whether an owner overrides the notification. A pointer to a virtual member is read as
// the C++ ABI of GCC and clang lays it out (the slot's offset in the class's table, plus one,
// and the adjustment of the object's address); elsewhere the code is unknown, and sorts then
// always call the notification.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
using EvaluateCode = const void*;
EvaluateCode g_engineEvaluate = nullptr;
EvaluateCode EvaluateOf(CUGCtrl* grid) {
  int (CUGCtrl::*member)(CUGCell*, CUGCell*, int) = &CUGCtrl::OnSortEvaluate;
  // Mirrors the two words of a member pointer; the assertion below stops the build if the sizes
  // differ.
  struct {
    std::uintptr_t code;
    std::ptrdiff_t adjust;
  } raw;
  static_assert(sizeof(member) == sizeof(raw));
  // The bytes are copied because a member pointer cannot be cast to a struct or an address.
  std::memcpy(&raw, &member, sizeof raw);
  const char* object = reinterpret_cast<const char*>(grid) + raw.adjust;
  // A clear lowest bit means the word is the function's address itself, so no table is needed.
  if (!(raw.code & 1)) return reinterpret_cast<EvaluateCode>(raw.code);
  // The table's address is the first word of the object, and it is the table of the class the
  // object has at this moment.
  const char* table = *reinterpret_cast<const char* const*>(object);
  // Taking one off gives the slot's offset in bytes: a code of 17 means offset 16, the third slot
  // with 8-byte pointers.
  return *reinterpret_cast<const EvaluateCode*>(table + raw.code - 1);
}
#else
using EvaluateCode = void*;
EvaluateCode g_engineEvaluate = nullptr;
EvaluateCode EvaluateOf(CUGCtrl*) { return nullptr; }
#endif

}  // namespace

void CUGCtrl::NoteEngineSortEvaluate() {
  // The first known result is kept for all grids. The call belongs in the construction of the
  // engine part; once a derived class is complete, its own override would be recorded instead.
  if (!g_engineEvaluate) g_engineEvaluate = EvaluateOf(this);
}

// An unknown code gives false, so two null values do not pass for a match and the notification is
// called.
bool CUGCtrl::SortsWithCompareCells() { return g_engineEvaluate && EvaluateOf(this) == g_engineEvaluate; }

// The direct form of the sort order; changes here must be made in CompareSortKeys too, or sorts
// would depend on which one runs. A missing cell goes last, and two missing cells are equal.
int CUGCtrl::CompareCells(CUGCell* cell1, CUGCell* cell2, int flags) {
  if (!cell1) return cell2 ? 1 : 0;
  if (!cell2) return -1;
  // As with the keys, this precedes the swap and is therefore independent of the sort direction.
  if (PastValues(cell1)) return 1;
  if (PastValues(cell2)) return -1;
  if (flags & UG_SORT_DESCENDING) std::swap(cell1, cell2);
  const short type = cell1->GetDataType();
  // The type of the first cell after the swap chooses the comparison for both cells.
  if (type == UGCELLDATA_NUMBER || type == UGCELLDATA_BOOL || type == UGCELLDATA_CURRENCY) {
    const double a = cell1->GetNumber(), b = cell2->GetNumber();
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  const char* a = cell1->GetText();
  const char* b = cell2->GetText();
  if (!a || !*a) return 1;
  if (!b || !*b) return -1;
  const int result = std::strcmp(a, b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
