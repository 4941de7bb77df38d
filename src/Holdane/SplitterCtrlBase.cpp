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

bool SplitterCtrlBase::AddColumn() {
  try {
    // Every row grows first into copies, so that a failure leaves the grid as it was.
    std::vector<std::vector<CELL>> cells = m_cells;
    for (int r = 0; r < m_nRows; ++r) {
      CELL cell;
      std::vector<CELL>& row = cells[r];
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

const SplitterCtrlBase::CELL* SplitterCtrlBase::GetCell(int row, int column) const {
  return Valid(row, column) ? &m_cells[row][column] : nullptr;
}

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

void SplitterCtrlBase::SetWidthForStatic(int column, int pixels) {
  if (column < 0 || column >= m_nColumns) return;
  for (std::vector<CELL>& row : m_cells) row[column].staticWidth = std::max(pixels, m_nMinWidth);
}

void SplitterCtrlBase::SetHeightForStatic(int row, int pixels) {
  if (row < 0 || row >= m_nRows) return;
  for (CELL& cell : m_cells[row]) cell.staticHeight = std::max(pixels, m_nMinHeight);
}

void SplitterCtrlBase::SetWidthForDynamic(int column, float percent) {
  if (column < 0 || column >= m_nColumns || m_nRows == 0) return;
  const double share = percent * 0.01;
  const int rest = m_nContentWidth - m_cells[0][column].staticWidth;
  for (int i = 0; i < m_nColumns; ++i) {
    const double value = i == column ? share : (rest != 0 ? m_cells[0][i].staticWidth * (1 - share) / rest : 0.0);
    for (std::vector<CELL>& row : m_cells) row[i].dynamicWidth = value;
  }
}

void SplitterCtrlBase::SetHeightForDynamic(int row, float percent) {
  if (row < 0 || row >= m_nRows || m_nColumns == 0) return;
  const double share = percent * 0.01;
  const int rest = m_nContentHeight - m_cells[row][0].staticHeight;
  for (int i = 0; i < m_nRows; ++i) {
    const double value = i == row ? share : (rest != 0 ? m_cells[i][0].staticHeight * (1 - share) / rest : 0.0);
    for (CELL& cell : m_cells[i]) cell.dynamicHeight = value;
  }
}

void SplitterCtrlBase::SetWidthsForDynamic(const int* percents) {
  if (!percents || m_nColumns == 0) return;
  int sum = 0;
  for (int i = 0; i < m_nColumns; ++i) sum += percents[i];
  if (sum != 100) return;
  int used = 0;
  for (int i = 0; i < m_nColumns; ++i) {
    const double share = percents[i] * 0.01;
    const int width = i + 1 < m_nColumns ? Round(m_nContentWidth * share) : m_nContentWidth - used;
    used += width;
    for (std::vector<CELL>& row : m_cells) {
      row[i].dynamicWidth = share;
      row[i].staticWidth = width;
    }
  }
}

void SplitterCtrlBase::SetHeightsForDynamic(const int* percents) {
  if (!percents || m_nRows == 0) return;
  int sum = 0;
  for (int i = 0; i < m_nRows; ++i) sum += percents[i];
  if (sum != 100) return;
  int used = 0;
  for (int i = 0; i < m_nRows; ++i) {
    const double share = percents[i] * 0.01;
    const int height = i + 1 < m_nRows ? Round(m_nContentHeight * share) : m_nContentHeight - used;
    used += height;
    for (CELL& cell : m_cells[i]) {
      cell.dynamicHeight = share;
      cell.staticHeight = height;
    }
  }
}

void SplitterCtrlBase::SetEqualWidthColumns() {
  if (m_nColumns == 0) return;
  const double share = 1.0 / m_nColumns;
  int used = 0;
  for (int i = 0; i < m_nColumns; ++i) {
    const int width = i + 1 < m_nColumns ? Round(share * m_nContentWidth) : m_nContentWidth - used;
    used += width;
    for (std::vector<CELL>& row : m_cells) {
      row[i].dynamicWidth = share;
      row[i].staticWidth = width;
    }
  }
}

void SplitterCtrlBase::SetEqualHeightRows() {
  if (m_nRows == 0) return;
  const double share = 1.0 / m_nRows;
  int used = 0;
  for (int i = 0; i < m_nRows; ++i) {
    const int height = i + 1 < m_nRows ? Round(share * m_nContentHeight) : m_nContentHeight - used;
    used += height;
    for (CELL& cell : m_cells[i]) {
      cell.dynamicHeight = share;
      cell.staticHeight = height;
    }
  }
}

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
  RecalcColumns(client.Width());
  RecalcRows(client.Height());
}

// Columns are laid out from the anchored edge: from the left each takes [x, x + size) and x
// moves right by size + bar; from the right each takes [x - size, x) and x moves left.
void SplitterCtrlBase::RecalcColumns(int width) {
  const int n = m_nColumns;
  const int bar = GetSplitterWidth();
  const int minimum = m_nMinWidth;
  const bool fromLeft = FromLeft();
  const int start = fromLeft ? 0 : width;
  auto far = [&](int x) { return fromLeft ? width - x : x; };
  auto advance = [&](int x, int size) { return fromLeft ? x + size + bar : x - size - bar; };
  auto place = [&](int column, int x, int size) {
    for (std::vector<CELL>& row : m_cells) {
      row[column].rc.left = fromLeft ? x : x - size;
      row[column].rc.right = fromLeft ? x + size : x;
    }
  };
  auto setShare = [&](int column, double share) {
    for (std::vector<CELL>& row : m_cells) row[column].dynamicWidth = share;
  };
  std::vector<CELL>& first = m_cells[0];
  int x = start;
  if (m_resize == SPLITTERCTRL_RESIZE_STATIC) {
    const int content = std::max(width - bar * (n - 1), n * minimum);
    m_nContentWidth = content;
    for (int i = 0; i < n; ++i) {
      const int room = std::max(0, far(x) - (n - 1 - i) * (bar + minimum));
      int size = (room < first[i].staticWidth || i == n - 1) ? room : first[i].staticWidth;
      size = std::max(size, minimum);
      setShare(i, Share(size, content));
      place(i, x, size);
      x = advance(x, size);
    }
  } else if (m_resize == SPLITTERCTRL_RESIZE_STATICFULL) {
    int sum = 0;
    for (int i = 0; i + 1 < n; ++i) sum += first[i].staticWidth;
    const int content = sum + std::max(width - bar * (n - 1) - sum, minimum);
    m_nContentWidth = content;
    for (int i = 0; i < n; ++i) {
      const int size = std::max(i + 1 < n ? first[i].staticWidth : far(x), minimum);
      setShare(i, Share(size, content));
      place(i, x, size);
      x = advance(x, size);
    }
  } else {
    const int content = std::max(width - bar * (n - 1), n * minimum);
    m_nContentWidth = content;
    long long excess = 0;
    long long deficit = 0;
    for (int i = 0; i < n; ++i) {
      const int size = i + 1 < n ? Round(content * first[i].dynamicWidth) : far(x);
      if (size > minimum) excess += size - minimum;
      else deficit += minimum - size;
      x = advance(x, size);
    }
    x = start;
    for (int i = 0; i < n; ++i) {
      int size = i + 1 < n ? Round(content * first[i].dynamicWidth) : far(x);
      // Columns above the minimum pay for those below it, each by its excess.
      if (i + 1 < n && size > minimum && excess > 0)
        size -= Round(static_cast<double>(deficit) * (size - minimum) / static_cast<double>(excess));
      size = std::max(size, minimum);
      for (std::vector<CELL>& row : m_cells) row[i].staticWidth = size;
      place(i, x, size);
      x = advance(x, size);
    }
  }
}

void SplitterCtrlBase::RecalcRows(int height) {
  const int n = m_nRows;
  const int bar = GetSplitterHeight();
  const int minimum = m_nMinHeight;
  const bool fromTop = FromTop();
  const int start = fromTop ? 0 : height;
  auto far = [&](int y) { return fromTop ? height - y : y; };
  auto advance = [&](int y, int size) { return fromTop ? y + size + bar : y - size - bar; };
  auto place = [&](int row, int y, int size, double share, bool setShare, bool setStatic) {
    for (CELL& cell : m_cells[row]) {
      cell.rc.top = fromTop ? y : y - size;
      cell.rc.bottom = fromTop ? y + size : y;
      if (setShare) cell.dynamicHeight = share;
      if (setStatic) cell.staticHeight = size;
    }
    for (const CELL& cell : m_cells[row]) MoveChangedWindow(cell);
  };
  auto heightOf = [&](int row) { return m_cells[row][0].staticHeight; };
  auto shareOf = [&](int row) { return m_cells[row][0].dynamicHeight; };
  int y = start;
  if (m_resize == SPLITTERCTRL_RESIZE_STATIC) {
    const int content = std::max(height - bar * (n - 1), n * minimum);
    m_nContentHeight = content;
    for (int i = 0; i < n; ++i) {
      const int room = std::max(0, far(y) - (n - 1 - i) * (bar + minimum));
      int size = (room < heightOf(i) || i == n - 1) ? room : heightOf(i);
      size = std::max(size, minimum);
      place(i, y, size, Share(size, content), true, false);
      y = advance(y, size);
    }
  } else if (m_resize == SPLITTERCTRL_RESIZE_STATICFULL) {
    int sum = 0;
    for (int i = 0; i + 1 < n; ++i) sum += heightOf(i);
    const int content = sum + std::max(height - bar * (n - 1) - sum, minimum);
    m_nContentHeight = content;
    for (int i = 0; i < n; ++i) {
      const int size = std::max(i + 1 < n ? heightOf(i) : far(y), minimum);
      place(i, y, size, Share(size, content), true, false);
      y = advance(y, size);
    }
  } else {
    const int content = std::max(height - bar * (n - 1), n * minimum);
    m_nContentHeight = content;
    long long excess = 0;
    long long deficit = 0;
    for (int i = 0; i < n; ++i) {
      const int size = i + 1 < n ? Round(content * shareOf(i)) : far(y);
      if (size > minimum) excess += size - minimum;
      else deficit += minimum - size;
      y = advance(y, size);
    }
    y = start;
    for (int i = 0; i < n; ++i) {
      int size = i + 1 < n ? Round(content * shareOf(i)) : far(y);
      if (i + 1 < n && size > minimum && excess > 0)
        size -= Round(static_cast<double>(deficit) * (size - minimum) / static_cast<double>(excess));
      size = std::max(size, minimum);
      place(i, y, size, 0, false, true);
      y = advance(y, size);
    }
  }
}

void SplitterCtrlBase::MoveChangedWindow(const CELL& cell) {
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
  RECT& r = params->rgrc[0];
  ::InflateRect(&r, -border, -border);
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

BOOL SplitterCtrlBase::OnEraseBkgnd(CDC*) { return TRUE; }

void SplitterCtrlBase::OnPaint() {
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
