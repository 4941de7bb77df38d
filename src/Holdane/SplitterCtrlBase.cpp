// The splitter's grid, layout, painting and saved state; the mouse side is SplitterCtrlDrag.cpp.
#include "SplitterCtrlBase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "platform/archive.h"

IMPLEMENT_DYNCREATE(SplitterCtrlBase, CWnd)

namespace {

// v + 0.5 truncated toward zero; shares read from a saved state may be anything, so values
// outside the int range are held at its ends.
int Round(double value) {
  const double shifted = value + 0.5;
  if (!std::isfinite(shifted)) return 0;
  return static_cast<int>(std::clamp(shifted, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

double Share(int size, int content) { return content > 0 ? static_cast<double>(size) / content : 0.0; }

LPCSTR SplitterClass() {
  static const LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  return name;
}

}  // namespace

SplitterCtrlBase::SplitterCtrlBase() = default;

// The cursors are shared system cursors: nothing to destroy. Cell windows are not owned.
SplitterCtrlBase::~SplitterCtrlBase() = default;

BOOL SplitterCtrlBase::Create(CWnd* parent, DWORD style, const RECT& rect, UINT id) {
  const LPCSTR className = SplitterClass();
  if (!className) return FALSE;
  // OnPaint copies a client-sized bitmap to the screen, so without WS_CLIPCHILDREN a repaint would
  // cover the cell windows.
  if (!CWnd::CreateEx(0, className, "", style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, parent, id)) return FALSE;
  SetCursors(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(IDC_SIZENS)),
             static_cast<UINT>(reinterpret_cast<ULONG_PTR>(IDC_SIZEWE)),
             static_cast<UINT>(reinterpret_cast<ULONG_PTR>(IDC_SIZEALL)));
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS);
  return TRUE;
}

BOOL SplitterCtrlBase::Create(LPCSTR, LPCSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return Create(parent, style, rect, id);
}

// ---- the grid ----

bool SplitterCtrlBase::AddRow() {
  try {
    // Room first: once the shares are split nothing may fail.
    m_cells.reserve(m_cells.size() + 1);
    std::vector<CELL> row(static_cast<std::size_t>(m_nColumns));
    // Columns can be added before there is a row; only their count is kept then, and their shares
    // are made up here by the same halving.
    if (m_nRows == 0) {
      for (int i = 0; i < m_nColumns; ++i) {
        row[i].dynamicHeight = 1.0;
        if (i == 0) {
          row[i].dynamicWidth = 1.0;
        } else {
          row[i - 1].dynamicWidth /= 2;
          row[i].dynamicWidth = row[i - 1].dynamicWidth;
        }
      }
    } else {
      std::vector<CELL>& above = m_cells.back();
      for (int i = 0; i < m_nColumns; ++i) {
        row[i].staticWidth = above[i].staticWidth;
        row[i].dynamicWidth = above[i].dynamicWidth;
        row[i].dynamicHeight = above[i].dynamicHeight / 2;
      }
      for (CELL& cell : above) cell.dynamicHeight /= 2;
    }
    m_cells.push_back(std::move(row));
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++m_nRows;
  return true;
}

// With no rows yet this only raises the column count. Otherwise each row gets one more cell, which
// takes over the row's height and half of the last column's width share.
bool SplitterCtrlBase::AddColumn() {
  try {
    // Every row grows first into copies, so that a failure leaves the grid as it was.
    std::vector<std::vector<CELL>> cells = m_cells;
    for (int r = 0; r < m_nRows; ++r) {
      CELL cell;
      std::vector<CELL>& row = cells[r];
      // The first column also has to set up the row heights, halving down the rows as AddRow does,
      // since rows added earlier had no cells to hold a share.
      if (m_nColumns == 0) {
        cell.dynamicWidth = 1.0;
        if (r == 0) {
          cell.dynamicHeight = 1.0;
        } else {
          cells[r - 1][0].dynamicHeight /= 2;
          cell.dynamicHeight = cells[r - 1][0].dynamicHeight;
        }
      } else {
        CELL& left = row.back();
        cell.staticHeight = left.staticHeight;
        cell.dynamicHeight = left.dynamicHeight;
        left.dynamicWidth /= 2;
        cell.dynamicWidth = left.dynamicWidth;
      }
      row.push_back(cell);
    }
    m_cells.swap(cells);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++m_nColumns;
  return true;
}

// Puts a row in front of an existing one; an index equal to the row count is refused, as appending
// is left to AddRow. The new row copies the column widths, while its static height stays at what a
// new CELL starts with.
bool SplitterCtrlBase::InsertRow(int index) {
  if (index < 0 || index >= m_nRows) return false;
  try {
    m_cells.reserve(m_cells.size() + 1);
    std::vector<CELL> row(static_cast<std::size_t>(m_nColumns));
    std::vector<CELL>& after = m_cells[index];
    for (int i = 0; i < m_nColumns; ++i) {
      row[i].staticWidth = after[i].staticWidth;
      row[i].dynamicWidth = after[i].dynamicWidth;
    }
    for (int i = 0; i < m_nColumns; ++i) {
      CELL& next = m_cells[index][i];
      if (index > 0) {
        CELL& before = m_cells[index - 1][i];
        // Both neighbours keep two thirds and the new row gets what is left: 0.5 and 0.5 become
        // three rows of about 0.333. Taking the rest by subtraction keeps the sum from drifting.
        const double sum = before.dynamicHeight + next.dynamicHeight;
        before.dynamicHeight *= 0.6666666666666666;
        next.dynamicHeight *= 0.6666666666666666;
        row[i].dynamicHeight = sum - before.dynamicHeight - next.dynamicHeight;
      } else {
        next.dynamicHeight /= 2;
        row[i].dynamicHeight = next.dynamicHeight;
      }
    }
    m_cells.insert(m_cells.begin() + index, std::move(row));
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++m_nRows;
  return true;
}

bool SplitterCtrlBase::InsertColumn(int index) {
  if (index < 0 || index >= m_nColumns) return false;
  try {
    std::vector<std::vector<CELL>> cells = m_cells;
    for (int r = 0; r < m_nRows; ++r) {
      std::vector<CELL>& row = cells[r];
      CELL cell;
      CELL& next = row[index];
      cell.staticHeight = next.staticHeight;
      cell.dynamicHeight = next.dynamicHeight;
      if (index > 0) {
        CELL& before = row[index - 1];
        const double sum = before.dynamicWidth + next.dynamicWidth;
        before.dynamicWidth *= 0.6666666666666666;
        next.dynamicWidth *= 0.6666666666666666;
        cell.dynamicWidth = sum - before.dynamicWidth - next.dynamicWidth;
      } else {
        next.dynamicWidth /= 2;
        cell.dynamicWidth = next.dynamicWidth;
      }
      row.insert(row.begin() + index, cell);
    }
    m_cells.swap(cells);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++m_nColumns;
  return true;
}

// The other rows keep their shares, which then add up to less than before; a dynamic layout gives
// the difference to the last row, whose size is whatever remains. The windows of the deleted cells
// are neither hidden nor destroyed.
void SplitterCtrlBase::DeleteRow(int index) {
  if (index < 0 || index >= m_nRows) return;
  m_cells.erase(m_cells.begin() + index);
  --m_nRows;
}

void SplitterCtrlBase::DeleteColumn(int index) {
  if (index < 0 || index >= m_nColumns) return;
  for (std::vector<CELL>& row : m_cells) row.erase(row.begin() + index);
  --m_nColumns;
}

void SplitterCtrlBase::DeleteAll() {
  m_cells.clear();
  m_nRows = 0;
  m_nColumns = 0;
}

// ---- cells ----

void SplitterCtrlBase::SetWindow(int row, int column, HWND window) {
  if (!Valid(row, column)) return;
  m_cells[row][column].wnd = window;
  if (window) ::SetWindowLongPtr(window, GWL_STYLE, ::GetWindowLongPtr(window, GWL_STYLE) | WS_CLIPSIBLINGS);
}

HWND SplitterCtrlBase::GetWindow(int row, int column) const {
  return Valid(row, column) ? m_cells[row][column].wnd : nullptr;
}

void SplitterCtrlBase::GetWindowRect(int row, int column, RECT* rect) const {
  if (rect) *rect = Valid(row, column) ? m_cells[row][column].rc : RECT{};
}

// The pointer leads into the grid's own storage, so adding, inserting or deleting a row or column
// can make it invalid.
const SplitterCtrlBase::CELL* SplitterCtrlBase::GetCell(int row, int column) const {
  return Valid(row, column) ? &m_cells[row][column] : nullptr;
}

// Bar i lies between lines i and i + 1, on the side of cell i away from the anchored edge, and
// runs across the whole client area. With top anchoring, a row ending at 40 and a thickness of 6
// give 40 to 46. An index out of range, or no window, gives an empty rectangle.
void SplitterCtrlBase::GetSplitterRect(bool rowBar, int index, RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!m_hWnd) return;
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  SplitterCtrlBase* self = const_cast<SplitterCtrlBase*>(this);
  if (rowBar) {
    if (index < 0 || index >= m_nRows || m_nColumns == 0) return;
    const RECT& cell = m_cells[index][0].rc;
    const int thickness = self->GetSplitterHeight();
    rect->left = 0;
    rect->right = client.right;
    rect->top = FromTop() ? cell.bottom : cell.top - thickness;
    rect->bottom = rect->top + thickness;
  } else {
    if (index < 0 || index >= m_nColumns || m_nRows == 0) return;
    const RECT& cell = m_cells[0][index].rc;
    const int thickness = self->GetSplitterWidth();
    rect->top = 0;
    rect->bottom = client.bottom;
    rect->left = FromLeft() ? cell.right : cell.left - thickness;
    rect->right = rect->left + thickness;
  }
}

// ---- sizes and shares ----

void SplitterCtrlBase::SetStaticSize(bool rows, int line, int pixels) {
  if (line < 0 || line >= LineCount(rows)) return;
  // Each cell across the line holds its own copy of the line's size. The layout reads only the
  // first one, so they must all be kept equal.
  for (int k = 0; k < LineCount(!rows); ++k) StaticSize(At(rows, line, k), rows) = std::max(pixels, Minimum(rows));
}

// Sets one line's share and splits the rest among the others in proportion to their static sizes.
// With a content of 300 and three lines of 100, giving one 50 percent leaves 100 * 0.5 / 200 =
// 0.25 for each of the others. Pixel sizes follow with the next dynamic layout.
void SplitterCtrlBase::SetShare(bool rows, int line, float percent) {
  if (line < 0 || line >= LineCount(rows) || LineCount(!rows) == 0) return;
  const double share = percent * 0.01;
  const int content = rows ? m_nContentHeight : m_nContentWidth;
  const int rest = content - StaticSize(At(rows, line, 0), rows);
  for (int i = 0; i < LineCount(rows); ++i) {
    const int size = StaticSize(At(rows, i, 0), rows);
    const double value = i == line ? share : (rest != 0 ? size * (1 - share) / rest : 0.0);
    for (int k = 0; k < LineCount(!rows); ++k) ShareOf(At(rows, i, k), rows) = value;
  }
}

void SplitterCtrlBase::SetShares(bool rows, const int* percents) {
  const int n = LineCount(rows);
  if (!percents || n == 0) return;
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += percents[i];
  if (sum != 100) return;
  const int content = rows ? m_nContentHeight : m_nContentWidth;
  int used = 0;
  for (int i = 0; i < n; ++i) {
    const double share = percents[i] * 0.01;
    // The last line takes what the others left, so rounding loses no pixel: a content of 101 at 50
    // and 50 percent gives 51 and 50.
    const int size = i + 1 < n ? Round(content * share) : content - used;
    used += size;
    for (int k = 0; k < LineCount(!rows); ++k) {
      ShareOf(At(rows, i, k), rows) = share;
      StaticSize(At(rows, i, k), rows) = size;
    }
  }
}

void SplitterCtrlBase::SetEqualShares(bool rows) {
  const int n = LineCount(rows);
  if (n == 0) return;
  const double share = 1.0 / n;
  const int content = rows ? m_nContentHeight : m_nContentWidth;
  int used = 0;
  for (int i = 0; i < n; ++i) {
    const int size = i + 1 < n ? Round(share * content) : content - used;
    used += size;
    for (int k = 0; k < LineCount(!rows); ++k) {
      ShareOf(At(rows, i, k), rows) = share;
      StaticSize(At(rows, i, k), rows) = size;
    }
  }
}

void SplitterCtrlBase::SetWidthForStatic(int column, int pixels) { SetStaticSize(false, column, pixels); }
void SplitterCtrlBase::SetHeightForStatic(int row, int pixels) { SetStaticSize(true, row, pixels); }
void SplitterCtrlBase::SetWidthForDynamic(int column, float percent) { SetShare(false, column, percent); }
void SplitterCtrlBase::SetHeightForDynamic(int row, float percent) { SetShare(true, row, percent); }
void SplitterCtrlBase::SetWidthsForDynamic(const int* percents) { SetShares(false, percents); }
void SplitterCtrlBase::SetHeightsForDynamic(const int* percents) { SetShares(true, percents); }
void SplitterCtrlBase::SetEqualWidthColumns() { SetEqualShares(false); }
void SplitterCtrlBase::SetEqualHeightRows() { SetEqualShares(true); }

int SplitterCtrlBase::GetSplitterWidth() { return m_pRecalcManager->GetSplitterWidth(&m_defaultRecalc); }
int SplitterCtrlBase::GetSplitterHeight() { return m_pRecalcManager->GetSplitterHeight(&m_defaultRecalc); }
int SplitterCtrlBase::GetBorderWidth() { return m_pRecalcManager->GetBorderWidth(&m_defaultRecalc); }

// ---- layout ----

void SplitterCtrlBase::Update() {
  Recalc();
  if (m_hWnd) Invalidate(FALSE);
}

void SplitterCtrlBase::Recalc() {
  if (m_nRows == 0 || m_nColumns == 0 || !m_hWnd) return;
  if (m_resize != SPLITTERCTRL_RESIZE_STATIC && m_resize != SPLITTERCTRL_RESIZE_STATICFULL &&
      m_resize != SPLITTERCTRL_RESIZE_DYNAMIC)
    return;
  CRect client;
  GetClientRect(&client);
  RecalcLines(false, client.Width());
  RecalcLines(true, client.Height());
  for (const std::vector<CELL>& row : m_cells)
    for (const CELL& cell : row) MoveChangedWindow(cell);
}

// Lines are laid out from the anchored edge: from the start each takes [x, x + size) and x moves
// on by size + bar; from the far edge each takes [x - size, x) and x moves back.
void SplitterCtrlBase::RecalcLines(bool rows, int length) {
  const int n = LineCount(rows);
  const int bar = BarSize(rows);
  const int minimum = Minimum(rows);
  const bool fromStart = FromStart(rows);
  const int start = fromStart ? 0 : length;
  const auto far = [&](int x) { return fromStart ? length - x : x; };
  const auto advance = [&](int x, int size) { return fromStart ? x + size + bar : x - size - bar; };
  const auto staticOf = [&](int line) { return StaticSize(At(rows, line, 0), rows); };
  const auto shareOf = [&](int line) { return ShareOf(At(rows, line, 0), rows); };
  const auto place = [&](int line, int x, int size) {
    for (int k = 0; k < LineCount(!rows); ++k) {
      RECT& r = At(rows, line, k).rc;
      Low(r, rows) = fromStart ? x : x - size;
      High(r, rows) = fromStart ? x + size : x;
    }
  };
  const auto setShare = [&](int line, double share) {
    for (int k = 0; k < LineCount(!rows); ++k) ShareOf(At(rows, line, k), rows) = share;
  };
  int& contentField = rows ? m_nContentHeight : m_nContentWidth;
  int x = start;
  if (m_resize == SPLITTERCTRL_RESIZE_STATIC) {
    // In a client area too small for all the minimums the content is larger than the space, and
    // the last lines run past the edge.
    const int content = std::max(length - bar * (n - 1), n * minimum);
    contentField = content;
    for (int i = 0; i < n; ++i) {
      // Earlier lines give way so that every later one keeps at least the minimum.
      const int room = std::max(0, far(x) - (n - 1 - i) * (bar + minimum));
      // Length 100, bar 6, minimum 10 and static sizes 80, 30 and 30: the first line gets 100 - 2
      // * 16 = 68, the others 10 each. The static sizes are not overwritten, so the lines grow
      // back when the window does.
      const int size = std::max((room < staticOf(i) || i == n - 1) ? room : staticOf(i), minimum);
      setShare(i, Share(size, content));
      place(i, x, size);
      x = advance(x, size);
    }
  } else if (m_resize == SPLITTERCTRL_RESIZE_STATICFULL) {
    // Here the lines before the last keep their static sizes even when the window is too short;
    // only the last one stretches or shrinks, down to the minimum.
    int sum = 0;
    for (int i = 0; i + 1 < n; ++i) sum += staticOf(i);
    const int content = sum + std::max(length - bar * (n - 1) - sum, minimum);
    contentField = content;
    for (int i = 0; i < n; ++i) {
      const int size = std::max(i + 1 < n ? staticOf(i) : far(x), minimum);
      setShare(i, Share(size, content));
      place(i, x, size);
      x = advance(x, size);
    }
  } else {
    const int content = std::max(length - bar * (n - 1), n * minimum);
    contentField = content;
    // The first pass adds up how far lines stand above the minimum and how much the short ones
    // lack. The sums are wide because single sizes may lie near the ends of int.
    long long excess = 0;
    long long deficit = 0;
    for (int i = 0; i < n; ++i) {
      const int size = i + 1 < n ? Round(content * shareOf(i)) : far(x);
      if (size > minimum) excess += size - minimum;
      else deficit += minimum - size;
      x = advance(x, size);
    }
    x = start;
    for (int i = 0; i < n; ++i) {
      // Length 112, bar 6, minimum 20 and shares 0.7, 0.1 and 0.2 give 70, 10 and 20, so an excess
      // of 50 and a deficit of 10. The first line pays 10 * 50 / 50 and becomes 60, the second
      // rises to 20, and the last takes the 20 that remain.
      int size = i + 1 < n ? Round(content * shareOf(i)) : far(x);
      // Lines above the minimum pay for those below it, each by its excess.
      if (i + 1 < n && size > minimum && excess > 0)
        size -= Round(static_cast<double>(deficit) * (size - minimum) / static_cast<double>(excess));
      size = std::max(size, minimum);
      // The static modes derive shares from sizes, this one sizes from shares, so either kind of
      // mode can take over the layout the other left.
      for (int k = 0; k < LineCount(!rows); ++k) StaticSize(At(rows, i, k), rows) = size;
      place(i, x, size);
      x = advance(x, size);
    }
  }
}

void SplitterCtrlBase::MoveChangedWindow(const CELL& cell) {
  // The splitter does not own the windows, so one may have been destroyed since it was set.
  if (!cell.wnd || !::IsWindow(cell.wnd)) return;
  CRect now;
  ::GetClientRect(cell.wnd, &now);
  ::MapWindowPoints(cell.wnd, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
  if (now == CRect(cell.rc)) return;
  ::MoveWindow(cell.wnd, cell.rc.left, cell.rc.top, cell.rc.right - cell.rc.left, cell.rc.bottom - cell.rc.top, TRUE);
}

// ---- painting ----

void SplitterCtrlBase::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  CWnd::OnNcCalcSize(calcValidRects, params);
  if (!m_bShowBorder || !params) return;
  const int border = GetBorderWidth();
  // On return this rectangle is the client area; taking the border off puts it in the non-client
  // part, where OnNcPaint draws.
  RECT& r = params->rgrc[0];
  ::InflateRect(&r, -border, -border);
  // A window smaller than its two borders gets an empty client area instead of a negative one.
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
}

void SplitterCtrlBase::OnNcPaint() {
  CWnd::OnNcPaint();
  if (!m_bShowBorder || !m_pDrawManager) return;
  CWindowDC dc(this);
  CRect window;
  CWnd::GetWindowRect(&window);
  window.OffsetRect(-window.left, -window.top);
  m_pDrawManager->DrawBorder(&dc, &window);
}

// Reports the background as erased, since OnPaint covers it in one copy; erasing first would
// flicker.
BOOL SplitterCtrlBase::OnEraseBkgnd(CDC*) { return TRUE; }

void SplitterCtrlBase::OnPaint() {
  // Has to exist before the early returns: it validates the update region, and without that
  // WM_PAINT would be sent again and again.
  CPaintDC paint(this);
  if (!m_pDrawManager) return;
  CRect client;
  GetClientRect(&client);
  CDC memory;
  CBitmap bitmap;
  if (client.IsRectEmpty() || !memory.CreateCompatibleDC(&paint) ||
      !bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height()))
    return;
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  memory.SetBkMode(TRANSPARENT);
  // Cells without a window show the face colour rather than whatever the bitmap held.
  memory.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  m_pDrawManager->DrawBegin(&memory);
  if (m_nRows > 0 && m_nColumns > 0) {
    CRect bar;
    // A grid of n rows has n - 1 bars. Columns are drawn after rows, so at a crossing the column
    // bar lies on top.
    for (int i = 0; i + 1 < m_nRows; ++i) {
      GetSplitterRect(true, i, &bar);
      m_pDrawManager->DrawSplitter(&memory, true, i, &bar);
    }
    for (int i = 0; i + 1 < m_nColumns; ++i) {
      GetSplitterRect(false, i, &bar);
      m_pDrawManager->DrawSplitter(&memory, false, i, &bar);
    }
  }
  m_pDrawManager->DrawEnd(&memory);
  paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  memory.SelectObject(oldBitmap);
}

void SplitterCtrlBase::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Recalc();
}

// ---- saved state ----

void SplitterCtrlBase::SaveState(CArchive* archive) const {
  if (!archive) return;
  *archive << m_nRows << m_nColumns;
  if (m_nRows <= 0 || m_nColumns <= 0) return;
  for (int i = 0; i < m_nColumns; ++i) *archive << m_cells[0][i].staticWidth << m_cells[0][i].dynamicWidth;
  for (int i = 0; i < m_nRows; ++i) *archive << m_cells[i][0].staticHeight << m_cells[i][0].dynamicHeight;
}

// Applies a saved state to the grid as it stands, without adding or removing lines. Returns false
// without an archive or on a read error, in which case lines already read keep their new values.
// The cells move only with the next layout.
bool SplitterCtrlBase::LoadState(CArchive* archive) {
  if (!archive) return false;
  int rows = 0;
  int columns = 0;
  *archive >> rows >> columns;
  if (archive->HasError()) return false;
  if (rows <= 0 || columns <= 0) return true;
  const int rowsToSet = std::min(rows, m_nRows);
  for (int i = 0; i < columns; ++i) {
    int width = 0;
    double share = 0;
    *archive >> width >> share;
    if (archive->HasError()) return false;
    // Values for lines the grid lacks are read and dropped, to keep the stream in step: of three
    // saved columns, a grid of two uses the first two.
    if (i >= m_nColumns) continue;
    for (int r = 0; r < rowsToSet; ++r) {
      m_cells[r][i].staticWidth = width;
      m_cells[r][i].dynamicWidth = share;
    }
  }
  const int columnsToSet = std::min(columns, m_nColumns);
  for (int i = 0; i < rows; ++i) {
    int height = 0;
    double share = 0;
    *archive >> height >> share;
    if (archive->HasError()) return false;
    if (i >= m_nRows) continue;
    for (int c = 0; c < columnsToSet; ++c) {
      m_cells[i][c].staticHeight = height;
      m_cells[i][c].dynamicHeight = share;
    }
  }
  return true;
}

bool SplitterCtrlBase::SaveState(CWinApp*, LPCSTR, LPCSTR) const { return true; }
bool SplitterCtrlBase::LoadState(CWinApp*, LPCSTR, LPCSTR) { return true; }
