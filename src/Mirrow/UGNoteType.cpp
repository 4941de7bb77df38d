/*
 * Marks cells that carry a label with a red corner and shows the label in a small window while the
 * pointer is over the cell. The cell type owns one such window, created as a child of the grid on
 * the first draw that finds the grid's window. OnMouseMove positions and shows it, and a timer in
 * the note window hides it once the pointer has left the watched cell. Loss of focus and scrolling
 * hide it as well.
 */
#include "UGNoteType.h"

#include <algorithm>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "platform/windowdc.h"

namespace {

constexpr UGID kNoteId = {0x5B379535, 0xDCBF, 0x11D5, {0x9B, 0x39, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr UINT kNoteWindowId = 300;
constexpr UINT_PTR kTimerId = 100;
// In milliseconds, so a note may outlast the pointer's leaving by about this long.
constexpr UINT kTimerPeriod = 200;
constexpr COLORREF kNoteBack = RGB(250, 255, 220);

}  // namespace

// ---- the note window -------------------------------------------------------------------------------

CUGNoteTypeEWnd::CUGNoteTypeEWnd() {
  m_brush.CreateSolidBrush(kNoteBack);
  m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

// The window starts without WS_VISIBLE and with no size, so nothing appears before ShowNote. The
// window class is registered once and shared by later notes.
BOOL CUGNoteTypeEWnd::CreateNote(CWnd* parent, UINT id) {
  static const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  return Create(cls, "", WS_CHILD | WS_BORDER, RECT{0, 0, 0, 0}, parent, id);
}

// Takes the present client width, less 4, as the wrapping width and resizes the window to the
// text. Text measured at 80 by 14 gives a window of 92 by 26, which leaves room for the insets
// OnPaint uses.
void CUGNoteTypeEWnd::FitToText() {
  CRect client;
  GetClientRect(&client);
  CString text;
  GetWindowText(text);
  text += " ";
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_font);
  RECT measured{0, 0, std::max(1, client.Width() - 4), 0};
  dc.DrawText(text, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  dc.SelectObject(old);
  CRect window;
  GetWindowRect(&window);
  // GetWindowRect answers in screen coordinates, while a child window is placed in those of its
  // parent.
  GetParent()->ScreenToClient(&window);
  SetWindowPos(nullptr, window.left, window.top, measured.right + 12, measured.bottom + 12, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rectangle at is in the parent's client coordinates, but screenRect is in screen coordinates
// because OnTimer compares it with GetCursorPos.
void CUGNoteTypeEWnd::ShowNote(const CString& text, const RECT& at, const RECT& screenRect) {
  m_watched = screenRect;
  SetWindowText(text);
  ::SetWindowPos(m_hWnd, HWND_TOP, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOACTIVATE);
  // Needs the text and the width set above, as it reads both back from the window.
  FitToText();
  ShowWindow(SW_SHOWNA);
  SetTimer(kTimerId, kTimerPeriod);
  m_timerRunning = true;
}

void CUGNoteTypeEWnd::HideNote() {
  if (m_timerRunning) KillTimer(kTimerId);
  m_timerRunning = false;
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

// Covers a pointer that leaves the grid altogether, where no mouse move over a cell would hide the
// note.
void CUGNoteTypeEWnd::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return CWnd::OnTimer(id);
  POINT pointer;
  ::GetCursorPos(&pointer);
  if (!PtInRect(&m_watched, pointer)) HideNote();
}

void CUGNoteTypeEWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillRect(&client, &m_brush);
  CString text;
  GetWindowText(text);
  CFont* old = dc.SelectObject(&m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  RECT area{4, 6, client.right, client.bottom};
  dc.DrawText(text, &area, DT_WORDBREAK | DT_NOPREFIX);
  dc.SelectObject(old);
}

void CUGNoteTypeEWnd::OnDestroy() {
  if (m_timerRunning) KillTimer(kTimerId);
  m_timerRunning = false;
  CWnd::OnDestroy();
}

// ---- the cell type ---------------------------------------------------------------------------------

CUGNoteType::CUGNoteType() { m_canOverLap = 0; }

CUGNoteType::~CUGNoteType() {
  // The handle is already null if the window was destroyed along with its parent.
  if (m_note && m_note->m_hWnd) m_note->DestroyWindow();
}

const UGID* CUGNoteType::GetUGID() { return &kNoteId; }

// The width limits where lines wrap; the height gives way to the measured one in FitToText. Sizes
// of zero or less return 1 and change nothing.
int CUGNoteType::SetNoteSize(int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  m_noteWidth = width;
  m_noteHeight = height;
  return 0;
}

void CUGNoteType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_note && m_ctrl && m_ctrl->m_CUGGrid && m_ctrl->m_CUGGrid->m_hWnd) {
    m_note = std::make_unique<CUGNoteTypeEWnd>();
    // A failed creation clears the pointer, so the next draw tries again.
    if (!m_note->CreateNote(m_ctrl->m_CUGGrid, kNoteWindowId)) m_note.reset();
  }
  CUGCellType::OnDraw(dc, rect, col, row, cell, selected, current);
  const char* label = cell->GetLabelText();
  if (!cell->IsPropertySet(UGCELL_LABEL_SET) || !label || !*label) return;
  const int size = mirrow::Scaled(6, dc->IsPrinting() ? m_printScale : 1.0);
  // For an unscaled size of 6 with right 100 and top 20, the corners are 100,20 then 100,26 then
  // 94,20.
  POINT corner[3] = {{rect->right, rect->top}, {rect->right, rect->top + size}, {rect->right - size, rect->top}};
  CBrush red(RGB(255, 0, 0));
  CPen redPen(PS_SOLID, 1, RGB(255, 0, 0));
  CBrush* oldBrush = dc->SelectObject(&red);
  CPen* oldPen = dc->SelectObject(&redPen);
  dc->Polygon(corner, 3);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

int CUGNoteType::OnMouseMove(int col, long row, POINT* point, UINT flags) {
  if (!m_note) return 0;
  RECT cell;
  m_ctrl->GetCellRect(col, row, &cell);
  const bool inside = point->x > cell.left && point->x < cell.right && point->y > cell.top && point->y < cell.bottom;
  if (!inside) {
    m_note->HideNote();
    return 0;
  }
  // A visible note is not moved to another cell: it goes first, and a later mouse move shows the
  // new one.
  if (m_note->IsWindowVisible()) {
    if (!m_note->TimerRunning()) m_note->HideNote();
    return 0;
  }
  CUGCell data;
  m_ctrl->GetCellIndirect(col, row, &data);
  // The note starts 15 pixels above the cell if there is room: top 40 gives 25, while top 10 stays
  // 10.
  const int top = cell.top > 15 ? cell.top - 15 : cell.top;
  const RECT at{cell.right + 5, top, cell.right + 5 + m_noteWidth, top + m_noteHeight};
  RECT screen = cell;
  ::MapWindowPoints(m_ctrl->m_CUGGrid->m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
  m_note->ShowNote(data.GetLabelText() ? data.GetLabelText() : "", at, screen);
  return 0;
}

void CUGNoteType::OnKillFocus(int col, long row, CUGCell*) {
  if (!m_note) return;
  m_note->HideNote();
  m_ctrl->RedrawCell(col, row);
}

void CUGNoteType::OnScrolled(int, long, CUGCell*) {
  if (!m_note || !m_note->IsWindowVisible()) return;
  // The watched rectangle no longer matches the cell once the grid has scrolled.
  m_note->HideNote();
  m_ctrl->m_CUGGrid->Invalidate();
}
