/*
 * Draws a bar chart into an off-screen bitmap, which painting then copies to the window. The bars
 * come from the bound Values and Labels fields at run time, or are three samples when no values
 * are bound. A change in the bars goes through PrepareBuffer, which sizes the bitmap and calls
 * Redraw to fill it; Redraw does nothing until both window and buffer exist. Drawing leaves the
 * left offset of the bars in the series, and the mouse code needs it to turn a point into a bar
 * and show that bar's text in a tip window.
 */
#include "StdBarChartCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Field.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"

namespace {
const char kClassId[] = "{8FBAFC4D-14E2-442e-82C2-728BD5150817}";
// The control manager's table knows this control as Standard.BarChartCtrl.1; this name goes to
// DefineClass and the error log.
const char kClassName[] = "Standard.BarChart.1";
const char kTipClass[] = "Orvex.BarChartTip.1";
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Bars from a field take these colours in turn, as the sample bars do.
constexpr COLORREF kBarColors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// One colour component of a, moved towards b: (a - b) * p / 100 + b.
int MixComponent(int a, int b, int percent) { return (a - b) * percent / 100 + b; }
}  // namespace

// The absolute difference keeps dark components from wrapping round: shifted by 100, 240 becomes
// 140 and 30 becomes 70.
COLORREF ShiftColor(COLORREF color, int n) {
  return RGB(std::abs(GetRValue(color) - n), std::abs(GetGValue(color) - n), std::abs(GetBValue(color) - n));
}

// The percentage is the share of a: 100 gives a, 0 gives b, and 40 between 200 and 100 gives 140.
COLORREF MixColor(COLORREF a, COLORREF b, int percent) {
  return RGB(MixComponent(GetRValue(a), GetRValue(b), percent), MixComponent(GetGValue(a), GetGValue(b), percent),
             MixComponent(GetBValue(a), GetBValue(b), percent));
}

// ---- series ----

CBarSeries::CBarSeries() { m_font.FromID(0); }

void CBarSeries::Add(double value, const char* label, COLORREF color) {
  m_bars.push_back(BarEntry{label ? label : "", value, color});
  if (value > m_dLargest) m_dLargest = value;
  // Every bar brings its own gap, the last one too: with a bar width of 30 and a gap of 10, three
  // bars take 120.
  m_nTotalWidth = GetCount() * (m_nGap + m_nBarWidth);
}

void CBarSeries::RemoveAll() {
  m_bars.clear();
  // Without this reset, new bars would be measured against the largest value of the old ones.
  m_dLargest = 0;
  m_nTotalWidth = 0;
}

BarEntry CBarSeries::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return BarEntry{"", -1, 0};
  return m_bars[static_cast<std::size_t>(index)];
}

void CBarSeries::Draw(CDC* dc, const CRect& area) {
  m_nChartHeight = area.Height() - 2;
  // Takes off 20 pixels for the title strip and 20 each for the value texts and the labels when
  // they are on. An area 202 high with both on leaves 200 - 60 = 140 for a bar whose value equals
  // the divisor.
  const int available = m_nChartHeight - 20 - (m_bValues ? 20 : 0) - (m_bLabels ? 20 : 0);
  if (m_bLabels) dc->FillSolidRect(area.left, area.bottom - 41, area.right, area.bottom - 20, m_bandColor);
  for (int i = 0; i < GetCount(); ++i) DrawBar(dc, area, i, available);
}

void CBarSeries::DrawBar(CDC* dc, const CRect& area, int index, int available) {
  const BarEntry& bar = m_bars[static_cast<std::size_t>(index)];
  const COLORREF c = bar.color;
  const COLORREF body = ShiftColor(c, 100);
  const COLORREF start = ShiftColor(c, 86);
  const COLORREF edge = MixColor(body, m_bandColor, 40);
  const int w = m_nBarWidth;
  const double h = bar.value * available / Divisor();
  const int height = static_cast<int>(h);
  const int free = area.right - m_nTotalWidth - area.left;
  // Stored for HitTest, which has to find the bars where they were last drawn.
  m_dLeftOffset = free * 0.5;
  const int x = (w + m_nGap) * index + static_cast<int>(free * 0.5);
  // With a chart height of 200, labels on and a bar of 140, the top is 200 - 40 - 140 = 20, which
  // leaves rows 0 to 20 for the value text above it.
  const int y = m_nChartHeight - (m_bLabels + 1) * 20 - height;
  dc->FillSolidRect(x, y, w, height, body);
  // Columns shade from the start colour towards the bar's own; the left half is lit.
  for (int j = 1; j <= w - 2; ++j) {
    auto shade = [&](int s, int e) { return s + j * (e - s) / w; };
    COLORREF k = RGB(shade(GetRValue(start), GetRValue(c)), shade(GetGValue(start), GetGValue(c)),
                     shade(GetBValue(start), GetBValue(c)));
    // The first column keeps 37 percent of its colour and the rest is white; each further column
    // keeps 5 more. From column 14 on the sum passes 100, where an uncapped mix would overshoot
    // the colour itself.
    if (j < w / 2) k = MixColor(k, kWhite, std::min(37 + 5 * (j - 1), 100));
    dc->FillSolidRect(x + j, y + 1, 1, static_cast<int>(h - 2), k);
  }
  // The two top corners take the background colour and their neighbours a blend, which makes the
  // bar look rounded.
  dc->SetPixel(x, y, m_bandColor);
  dc->SetPixel(x + w - 1, y, m_bandColor);
  for (const CPoint& p : {CPoint(x + 1, y), CPoint(x, y + 1), CPoint(x + w - 2, y), CPoint(x + w - 1, y + 1)})
    dc->SetPixel(p, edge);
  dc->SetPixel(x + w - 2, y + 1, body);
  dc->SetPixel(x + 1, y + 1, body);
  if (!m_bValues && !m_bLabels) return;
  dc->SetBkMode(TRANSPARENT);
  CFont* oldFont = dc->SelectObject(m_font.GetFont());
  const UINT format = DT_VCENTER | DT_SINGLELINE;
  if (m_bValues) {
    CString text;
    // Mode 0 prints the share of the divisor, so 80 against 100 reads 80.0%; other modes print the
    // value itself.
    if (m_nValueMode == 0) text.Format("%0.01f%%", bar.value * 100 / Divisor());
    else text.Format("%0.02f", bar.value);
    CRect r(x, y - 20, x + m_nGap + w - 1, y);
    dc->DrawText(text, &r, format);
  }
  if (m_bLabels) {
    CRect r(x, y + height, x + m_nGap + w - 1, y + height + 20);
    dc->DrawText(bar.label, &r, format);
  }
  if (oldFont) dc->SelectObject(oldFont);
}

// ---- grid ----

void CBarGrid::SetColor(COLORREF back) {
  // The pen object must be empty before CreatePen attaches a new handle to it.
  pen.DeleteObject();
  pen.CreatePen(PS_SOLID, 1, ShiftColor(back, 50));
}

void CBarGrid::Draw(CDC* dc, const CRect& area) {
  // A set column count divides the width, otherwise the fixed step is used. The lower bound of 1
  // keeps the loops below moving: 50 columns in 30 pixels would give a step of 0 and never end.
  const int across = std::max(1, columns ? area.Width() / static_cast<int>(columns) : step);
  const int down = std::max(1, rows ? area.Height() / static_cast<int>(rows) : step);
  CPen* old = dc->SelectObject(&pen);
  for (int x = area.left; x < area.right; x += across) {
    dc->MoveTo(x, 0);
    dc->LineTo(x, area.Height());
  }
  // Runs from the bottom up, so the base always has a line and any uneven remainder falls at the
  // top.
  for (int y = area.bottom; y >= area.top; y -= down) {
    dc->MoveTo(0, y);
    dc->LineTo(area.Width(), y);
  }
  dc->SelectObject(old);
}

// ---- the tip window ----

CBarTip::CBarTip() {
  m_frameBrush.CreateSolidBrush(RGB(240, 210, 80));
  m_fillBrush.CreateSolidBrush(RGB(255, 255, 220));
  m_titleFont.FromID(1);
  m_lineFont.FromID(0);
}

CBarTip::~CBarTip() {
  if (m_hWnd) DestroyWindow();
}

BOOL CBarTip::CreateTip(CWnd* owner, const int* enabled) {
  // The pointer is kept and read at each Show, so the flag must outlive the tip; switching it off
  // takes effect at the next Show.
  m_pEnabled = enabled;
  WNDCLASS known{};
  if (!::GetClassInfo(nullptr, kTipClass, &known)) {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kTipClass;
    if (!AfxRegisterClass(&wc)) return FALSE;
  }
  if (!CreateEx(WS_EX_TOPMOST, kTipClass, "", WS_POPUP, 0, 0, 0, 0, owner->GetSafeHwnd(), nullptr)) return FALSE;
  CRgn shape;
  shape.CreateRoundRectRgn(0, 0, kWidth, kHeight, 10, 10);
  // SetWindowRgn hands the region to the system, so it is detached here or the CRgn destructor
  // would delete it. Painting needs a second region of its own for the same reason.
  SetWindowRgn(static_cast<HRGN>(shape.Detach()), FALSE);
  m_paintRegion.CreateRoundRectRgn(0, 0, kWidth, kHeight, 10, 10);
  return TRUE;
}

int CBarTip::OnCreate(LPCREATESTRUCT cs) {
  const int result = CWnd::OnCreate(cs);
  m_bTimer = FALSE;
  return result;
}

CPoint CBarTip::PlaceAtCursor(CPoint cursor) const {
  CRect r(cursor.x + 10, cursor.y + 20, cursor.x + 10 + kWidth, cursor.y + 20 + kHeight);
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  // A tip that would end at 1950 on a screen 1920 wide moves left by 34 and ends at 1916; at the
  // bottom it is set flush with the screen edge.
  if (r.right >= screenWidth) r.OffsetRect(-(r.right - screenWidth + 4), 0);
  if (r.bottom >= screenHeight) r.OffsetRect(0, -(r.bottom - screenHeight));
  return r.TopLeft();
}

void CBarTip::Show(const CString& text) {
  if (!m_hWnd || (m_pEnabled && !*m_pEnabled)) return;
  // Moving within one bar leaves the running timer alone, so the tip still disappears on time.
  if (IsWindowVisible() && text == m_strText) return;
  m_strText = text;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  // Hide records the cursor position too, so a mouse message without real movement does not bring
  // a timed-out tip back.
  if (cursor == m_lastCursor) return;
  m_lastCursor = cursor;
  KillTimer(kHideTimer);
  const CPoint at = PlaceAtCursor(cursor);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, kWidth, kHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate(FALSE);
  m_bTimer = SetTimer(kHideTimer, kShowTime, nullptr) != 0;
}

void CBarTip::Hide() {
  ::GetCursorPos(&m_lastCursor);
  if (m_bTimer && m_hWnd) KillTimer(kHideTimer);
  m_bTimer = FALSE;
  if (m_hWnd) ShowWindow(SW_HIDE);
}

void CBarTip::OnTimer(UINT_PTR id) {
  if (id == kHideTimer) Hide();
}

void CBarTip::OnLButtonDown(UINT, CPoint) { Hide(); }

void CBarTip::OnMouseMove(UINT, CPoint) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  const CPoint at = PlaceAtCursor(cursor);
  SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBarTip::OnPaint() {
  CPaintDC dc(this);
  // The paint DC is made before this test, so the window is validated even when nothing is drawn.
  if (!IsWindowVisible()) return;
  dc.FillRgn(&m_paintRegion, &m_fillBrush);
  dc.FrameRgn(&m_paintRegion, &m_frameBrush, 2, 2);
  dc.SetBkMode(TRANSPARENT);
  const CRect r(0, 0, kWidth, kHeight);
  // Lines end in "\n": the first in the title font, the value, then the share.
  int line = 0;
  // Text after the last newline is not drawn, so the share needs the closing newline that HitTest
  // puts behind it.
  for (int at = 0, end; (end = m_strText.Find('\n', at)) >= 0; at = end + 1, ++line) {
    const CString text = m_strText.Mid(at, end - at);
    CRect box = line == 0 ? CRect(r.left + 6, r.top + 2, r.right - 6, r.top + 26)
                          : CRect(r.left + 6, r.top + 26 * line + 4, r.right - 6, r.top + 26 * line + 50);
    CFont* old = dc.SelectObject((line == 0 ? m_titleFont : m_lineFont).GetFont());
    dc.SetTextColor(line == 0 ? RGB(255, 100, 0) : line == 1 ? RGB(10, 100, 10) : RGB(150, 150, 150));
    dc.DrawText(text, &box, DT_VCENTER | DT_SINGLELINE);
    if (old) dc.SelectObject(old);
  }
}

// ---- the chart ----

CStdBarChartCtrl::CStdBarChartCtrl() {
  AddBindable("Values", 1);
  AddBindable("Labels", 0);
  // Also creates the frame brush and the grid pen, which Redraw uses.
  SetBackColor(RGB(240, 240, 240));
  ShowLabels(TRUE, FALSE);
  ShowGrid(TRUE, FALSE);
  ShowValues(1, TRUE, FALSE);
  SetStretch(FALSE);
  EnableTip(TRUE);
  DefineClass(kClassId, kClassName);
}

CStdBarChartCtrl::~CStdBarChartCtrl() {
  if (m_Tip.m_hWnd) m_Tip.DestroyWindow();
  ReleaseBuffer();
  if (m_hWnd) DestroyWindow();
}

void CStdBarChartCtrl::InitTypeLibrary() { CCtrlBindableBase::InitTypeLibrary(); }

void CStdBarChartCtrl::SetBackColor(COLORREF color) {
  m_backColor = color;
  m_frameBrush.DeleteObject();
  m_frameBrush.CreateSolidBrush(ShiftColor(color, 100));
  m_Grid.SetColor(color);
  if (m_hWnd) Invalidate(FALSE);
}

void CStdBarChartCtrl::AddBar(double value, const char* label, COLORREF color, BOOL redraw) {
  m_Series.Add(value, label, color);
  if (!redraw || !m_hWnd) return;
  CClientDC dc(this);
  // A further bar can make the chart wider than the bitmap, so the buffer is sized anew and not
  // just redrawn.
  PrepareBuffer(&dc);
  Invalidate(FALSE);
}

void CStdBarChartCtrl::ShowLabels(BOOL show, BOOL redraw) {
  // Must be exactly 0 or 1, because the layout multiplies it by 20 pixels.
  m_Series.m_bLabels = show ? 1 : 0;
  if (redraw) Redraw();
}

void CStdBarChartCtrl::ShowGrid(BOOL show, BOOL redraw) {
  m_bGrid = show ? 1 : 0;
  if (redraw) Redraw();
}

void CStdBarChartCtrl::ShowValues(int mode, BOOL show, BOOL redraw) {
  m_Series.m_nValueMode = mode;
  m_Series.m_bValues = show ? 1 : 0;
  if (redraw) Redraw();
}

void CStdBarChartCtrl::AddSampleBars() {
  m_Series.RemoveAll();
  AddBar(100.0, "영어", RGB(255, 0, 0), FALSE);
  AddBar(80.0, "국어", RGB(0, 255, 0), FALSE);
  AddBar(90.0, "수학", RGB(0, 0, 255), FALSE);
}

BOOL CStdBarChartCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_Tip.m_hWnd) m_Tip.DestroyWindow();
  // OnPaint builds a buffer only when there is none, so dropping it here makes the new window draw
  // its bars at the first paint.
  ReleaseBuffer();
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  const CRect& r = m_rcRect;
  m_rcClient.SetRect(r.left, r.top, r.right, r.bottom);
  if (!CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), m_strTitle, WS_CHILD | WS_VISIBLE, r.left, r.top, r.Width(),
                r.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", kClassName);
    return FALSE;
  }
  // The result can be ignored: without a tip window, Show returns at once and the chart works as
  // before.
  m_Tip.CreateTip(this, &m_bTip);
  m_hCtrlWnd = m_hWnd;
  // A window made again starts from the same bars, not from twice as many.
  if (!m_pValues) AddSampleBars();
  return TRUE;
}

void CStdBarChartCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  // Outside run time no fields are looked up, and the sample bars stay.
  if (!IsRunTime()) return;
  m_pValues = GetBind("Values");
  m_pLabels = GetBind("Labels");
  Update();
}

int CStdBarChartCtrl::Update() {
  if (!m_pValues) return 1;
  m_Series.RemoveAll();
  for (int i = 0; i < m_pValues->GetCount(); ++i) {
    // Values beyond the end of the label list get an empty label.
    const CString label = m_pLabels && i < m_pLabels->GetCount() ? CString(m_pLabels->GetFmtAt(i)) : CString();
    m_Series.Add(std::atof(m_pValues->GetAtStr(i)), label, kBarColors[i % std::size(kBarColors)]);
  }
  if (m_hWnd) {
    CClientDC dc(this);
    PrepareBuffer(&dc);
    Invalidate(FALSE);
  }
  return 1;
}

void CStdBarChartCtrl::ReleaseBuffer() {
  // GDI does not delete a bitmap that is still selected, so the DC gets its first one back before
  // the deletion.
  if (m_pMemDC && m_pOldBitmap) m_pMemDC->SelectObject(m_pOldBitmap);
  m_pOldBitmap = nullptr;
  m_bitmap.DeleteObject();
  m_pMemDC.reset();
}

void CStdBarChartCtrl::PrepareBuffer(CDC* dc) {
  if (!m_pMemDC) {
    m_pMemDC = std::make_unique<CDC>();
    m_pMemDC->CreateCompatibleDC(dc);
  }
  if (m_pOldBitmap) m_pMemDC->SelectObject(m_pOldBitmap);
  m_bitmap.DeleteObject();
  // Never smaller than the client area, but wider if the bars need it: 500 pixels of bars in a
  // client area of 300 give a bitmap 500 wide.
  m_rcDrawing.SetRect(0, 0, std::max(m_Series.m_nTotalWidth, m_rcClient.Width()),
                      std::max(m_Series.m_nChartHeight, m_rcClient.Height()));
  m_bitmap.CreateCompatibleBitmap(dc, m_rcDrawing.Width(), m_rcDrawing.Height());
  m_pOldBitmap = m_pMemDC->SelectObject(&m_bitmap);
  Redraw();
}

void CStdBarChartCtrl::Redraw() {
  if (!m_hWnd || !m_pMemDC) return;
  CDC& dc = *m_pMemDC;
  const CRect& area = m_rcDrawing;
  dc.FillSolidRect(&area, m_backColor);
  if (m_bGrid) {
    CRect grid = area;
    // Puts the lowest grid line on the last row of the bars: at a height of 202 with labels, the
    // bars end above row 160 and the grid bottom is 202 - 43 = 159.
    grid.bottom -= m_Series.m_bLabels * 20 + 23;
    m_Grid.Draw(&dc, grid);
  }
  m_Series.m_bandColor = m_backColor;
  m_Series.Draw(&dc, area);
  dc.SetBkColor(m_backColor);
  dc.FillSolidRect(area.left, area.bottom - 20, area.Width(), 20, m_backColor);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // The grey copy is drawn first, two pixels off, so that the black title lies over it as over a
  // shadow.
  CRect shadow(area.left + 2, area.bottom - 18, area.right, area.bottom);
  dc.SetTextColor(RGB(200, 200, 200));
  dc.DrawText(m_strTitle, &shadow, format);
  CRect title(area.left, area.bottom - 20, area.right, area.bottom);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.DrawText(m_strTitle, &title, format);
  dc.FrameRect(&area, &m_frameBrush);
  Invalidate(FALSE);
}

void CStdBarChartCtrl::OnPaint() {
  CPaintDC paint(this);
  GetClientRect(&m_rcClient);
  if (!m_pMemDC) PrepareBuffer(&paint);
  // Stretching fits the whole drawing into the window; otherwise it is copied at its own size, and
  // what is wider than the window is cut off.
  if (m_bStretch)
    paint.StretchBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), m_pMemDC.get(), 0, 0, m_rcDrawing.Width(),
                     m_rcDrawing.Height(), SRCCOPY);
  else
    paint.BitBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), m_pMemDC.get(), 0, 0, SRCCOPY);
}

void CStdBarChartCtrl::ReposWindow(const CRealRect& rect) {
  CCtrlBindableBase::ReposWindow(rect);
  if (!m_hWnd) return;
  GetClientRect(&m_rcClient);
  CClientDC dc(this);
  PrepareBuffer(&dc);
  Invalidate(FALSE);
}

CString CStdBarChartCtrl::HitTest(CPoint point) {
  const int width = m_bStretch ? m_rcClient.Width() : m_rcDrawing.Width();
  // Bars plus both margins make up the drawing width, so the scale is 1 unless the chart is
  // stretched. With bars of 30, gaps of 10 and an offset of 90, x = 135 gives 45 / 40, which is
  // bar 1; x = 125, in the gap, still counts as bar 0.
  const double scale = width / (m_Series.m_nTotalWidth + 2 * m_Series.m_dLeftOffset);
  // Rounded down: a point left of the first bar is no bar.
  const double index = std::floor((point.x - m_Series.m_dLeftOffset * scale) /
                                  (scale * m_Series.m_nGap + scale * m_Series.m_nBarWidth));
  m_Series.m_dHitScale = scale;
  m_Series.m_dHitIndex = index;
  // Written as a negation so that NaN is turned away as well, before the cast to int.
  if (!(index >= 0 && index < m_Series.GetCount())) return CString();
  const BarEntry bar = m_Series.GetAt(static_cast<int>(index));
  CString text;
  text.Format("%s\n%0.04f\n%0.02f%%\n", bar.label.c_str(), bar.value, bar.value * 100 / m_Series.Divisor());
  return text;
}

void CStdBarChartCtrl::OnMouseMove(UINT flags, CPoint pt) {
  CWnd::OnMouseMove(flags, pt);
  const CRect& area = m_bStretch ? m_rcClient : m_rcDrawing;
  if (area.PtInRect(pt)) {
    // With the capture held, the chart still hears of moves outside its window, which is how it
    // learns to hide the tip and let the capture go.
    if (::GetCapture() != m_hWnd) SetCapture();
    m_strTip = HitTest(pt);
    if (m_strTip.IsEmpty()) m_Tip.Hide();
    else m_Tip.Show(m_strTip);
    return;
  }
  m_Tip.Hide();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}
