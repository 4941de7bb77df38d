/*
 * Implements a chart's toolbar and its buttons, including drop buttons that open a popup above the
 * bar. The toolbar passes input to its buttons and tracks the selected one; a button reports a
 * click by sending its message and parameter to the chart window. For drop buttons m_bHover is
 * also the open state: it decides whether the popup is drawn, hit and closed. Rectangles flow
 * downwards, from the bar to its buttons in CalcRect and from there to the popups in Recalc, so
 * the bar's rectangle has to be set first.
 */
#include "ShToolBar.h"

#include <algorithm>

#include "ChartMessages.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace {

const COLORREF kEdge = RGB(120, 120, 120);

// Nothing is put between directory and name, which is why the names in this code begin with a
// backslash.
CString ImagePath(const char* name) { return CMemoryImpl::GetImageDir() + name; }

void Frame(CDC* dc, const CRect& r, COLORREF color) {
  CBrush brush(color);
  dc->FrameRect(&r, &brush);
}

struct ThickItem {
  const char* label;
  const char* bitmap;
  int thickness;
};
// The order is the popup's order from top to bottom, and the CShThickBtn constructor picks its
// default by index, so moving a row changes that default.
const ThickItem kThickItems[] = {{"6 Point", "\\Chart\\Thick6Btn.bmp", 6}, {"5 Point", "\\Chart\\Thick5Btn.bmp", 5},
                                 {"4 Point", "\\Chart\\Thick4Btn.bmp", 4}, {"3 Point", "\\Chart\\Thick3Btn.bmp", 3},
                                 {"2 Point", "\\Chart\\Thick2Btn.bmp", 2}, {"1 Point", "\\Chart\\Thick1Btn.bmp", 1}};

struct TrendCell {
  const char* name;
  int type;
};
// The position in the table is the cell's place in the popup, five to a row: entry 24 is the blank
// cell at the end of the fifth row. A doubled "&" is drawn as one, because DrawText takes a single
// one as a prefix mark.
const TrendCell kTrendCells[CShTrendLineBtn::kCells] = {
    {"Fibo Fan", 707},       {"Fibo Arc", 708},        {"Fibo Retrace", 709},    {"Fibo Timezone", 713},
    {"Fibo Box", 714},       {"Gann Line", 719},       {"Gann Up Fan", 720},     {"Gann Grid", 722},
    {"Buy TrendLine", 733},  {"Sell TrendLine", 734},  {"LRL", 717},             {"Std Dev Channel", 718},
    {"Raff Channel", 727},   {"Std Err Channel", 726}, {"Equidistand", 728},     {"S&&R arc", 711},
    {"S&&R fan", 712},       {"S&&R Lines", 725},      {"Quadrant Lines", 724},  {"Trione Levels", 723},
    {"Up arrow", 715},       {"Down arrow", 716},      {"Cycle Lines", 710},     {"Andrew's PF", 730},
    {"", 0},                 {"Pen", 731},             {"Text", 732},            {"Ellipse", 705},
    {"Rectangle", 706},      {"Triangle", 729}};

}  // namespace

// ---- plain buttons ----

CShToolBtn::CShToolBtn(CShToolBar* owner, CShChart* chart, const char* bitmap, UINT message, LPARAM param)
    : m_pOwner(owner), m_pChart(chart), m_nMessage(message), m_nParam(param) {
  // A button may have no picture of its own, as CShThickBtn does; m_bLoaded then keeps the drawing
  // code from using m_Bitmap.
  if (bitmap && *bitmap) {
    m_Bitmap.Load(ImagePath(bitmap));
    m_bLoaded = m_Bitmap.GetWidth() > 0 && m_Bitmap.GetHeight() > 0;
  }
}

CShToolBtn::~CShToolBtn() = default;

void CShToolBtn::Recalc() {}

int CShToolBtn::HitTest(int x, int y) { return m_rcRect.PtInRect(CPoint(x, y)) ? 1 : 0; }

void CShToolBtn::InvalidateChart(const CRect& r) {
  if (m_pChart) m_pChart->InvalidateRect(r);
}

// SendMessage returns only after the chart has handled the message, so the parameter and any state
// the handler reads must be set beforehand. Without a message or a window nothing is sent.
void CShToolBtn::SendClick() {
  if (m_nMessage && m_pChart && m_pChart->GetSafeHwnd())
    ::SendMessage(m_pChart->GetSafeHwnd(), m_nMessage, 0, m_nParam);
}

void CShToolBtn::DrawPicture(CDC* dc, const CBitmapRes& picture, bool inverted) {
  // The picture fills a square with the button's height as its side, whatever the button's width.
  const int side = m_rcRect.Height();
  picture.Stretch(dc, m_rcRect.left, m_rcRect.top, side, side, inverted ? NOTSRCCOPY : 0);
}

void CShToolBtn::DrawCorners(CDC* dc, bool atCorners) {
  // The marks sit on the corner pixels or one pixel further in. Right and bottom are exclusive,
  // hence the extra 1 there.
  const int in = atCorners ? 0 : 1;
  const CRect& r = m_rcRect;
  dc->SetPixel(r.left + in, r.top + in, kEdge);
  dc->SetPixel(r.right - 1 - in, r.top + in, kEdge);
  dc->SetPixel(r.left + in, r.bottom - 1 - in, kEdge);
  dc->SetPixel(r.right - 1 - in, r.bottom - 1 - in, kEdge);
}

void CShToolBtn::Draw(CDC* dc) {
  dc->FillSolidRect(m_rcRect.left, m_rcRect.bottom - 1, m_rcRect.Width(), 1, kEdge);
  if (m_bLoaded) DrawPicture(dc, m_Bitmap, false);
  DrawCorners(dc, false);
}

void CShToolBtn::DrawSelected(CDC* dc) {
  dc->FillSolidRect(m_rcRect.left, m_rcRect.bottom - 1, m_rcRect.Width(), 1, kEdge);
  if (m_bLoaded) DrawPicture(dc, m_Bitmap, true);
  DrawCorners(dc, true);
}

int CShToolBtn::OnLButtonDown(UINT, const CPoint& pt) {
  if (!HitTest(pt.x, pt.y)) return 0;
  SendClick();
  return 1;
}

int CShToolBtn::OnLButtonUp(UINT, const CPoint&) { return 0; }

// Returns 1 when the pointer enters, stays inside or has just left, and repaints only when the
// hover state changes.
int CShToolBtn::OnMouseMove(UINT, const CPoint& pt) {
  const int inside = HitTest(pt.x, pt.y);
  if (inside != m_bHover) {
    m_bHover = inside;
    InvalidateChart(m_rcRect);
    return 1;
  }
  return inside;
}

void CShToolBtn::OnCaptureChanged() { m_bHover = 0; }

// ---- the toolbar ----

CShToolBar::CShToolBar(int type) {
  m_nObjType = type;
  SetName("TOOLBAR");
}

// The toolbar deletes the buttons still in its list; one taken out by RemoveButton is left to the
// caller.
CShToolBar::~CShToolBar() {
  for (INT_PTR i = 0; i < m_arrBtn.GetSize(); ++i) delete m_arrBtn[i];
}

void CShToolBar::AddButton(CShToolBtn* button) { m_arrBtn.Add(button); }

void CShToolBar::InsertButton(int index, CShToolBtn* button) {
  if (index >= GetButtonCnt()) m_arrBtn.Add(button);
  else m_arrBtn.InsertAt(std::max(index, 0), button);
  // Keeps the selection on the same button: with 2 selected, inserting at 1 makes it 3. When the
  // button goes to the end, the selected index is lower and stays.
  if (m_nSelected >= index) ++m_nSelected;
}

void CShToolBar::RemoveButton(CShToolBtn* button) {
  const int index = FindButton(button);
  if (index < 0) return;
  m_arrBtn.RemoveAt(index);
  // Removing the selected button leaves no selection, and no message about it is sent.
  if (m_nSelected == index) m_nSelected = -1;
  else if (m_nSelected > index) --m_nSelected;
}

int CShToolBar::FindButton(CShToolBtn* button) const {
  for (int i = 0; i < GetButtonCnt(); ++i)
    if (m_arrBtn[i] == button) return i;
  return -1;
}

void CShToolBar::CalcRect() {
  const CRect r = GetRect();
  for (INT_PTR i = 0; i < m_arrBtn.GetSize(); ++i) {
    const int left = r.left + static_cast<int>(i) * m_nBtnWidth;
    m_arrBtn[i]->m_rcRect = CRect(left, r.top, left + m_nBtnWidth, r.top + m_nBtnHeight);
    // Recalc places popups relative to the button's rectangle, so it has to come after the
    // assignment above.
    m_arrBtn[i]->Recalc();
  }
}

// Selecting the same button again sends nothing. The index is stored before the message goes out,
// so a handler that asks for the selection gets the new one.
void CShToolBar::Select(int index) {
  if (index < 0 || index >= GetButtonCnt() || index == m_nSelected) return;
  m_nSelected = index;
  CShChart* chart = m_arrBtn[index]->m_pChart;
  if (chart && chart->GetSafeHwnd()) ::SendMessage(chart->GetSafeHwnd(), WM_CHART_TOOLCHANGED, 0, 0);
}

void CShToolBar::Draw(CDC* dc) {
  if (!dc) return;
  const CRect r = GetRect();
  if (m_bBorder) Frame(dc, CRect(r.left, r.top, r.right + 1, r.bottom + 1), RGB(0, 0, 0));
  // Popups draw over the sheets: the buttons with popups go last.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < GetButtonCnt(); ++i) {
      CShToolBtn* button = m_arrBtn[i];
      const bool open = dynamic_cast<CShDropBtn*>(button) && button->m_bHover;
      // The first pass draws the buttons without an open popup, the second those with one.
      if (open != (pass == 1)) continue;
      if (i == m_nSelected) button->DrawSelected(dc);
      else button->Draw(dc);
      if (button->m_bHover) Frame(dc, button->m_rcRect, kEdge);
    }
}

int CShToolBar::OnLButtonDown(UINT flags, const CPoint& pt) {
  for (int i = 0; i < GetButtonCnt(); ++i) {
    // The first button to take the press ends the search. Its own message has been sent by then,
    // so the chart receives that before the WM_CHART_TOOLCHANGED from Select.
    if (!m_arrBtn[i]->OnLButtonDown(flags, pt)) continue;
    if (m_arrBtn[i]->m_bSelectable) Select(i);
    if (CShChart* chart = m_arrBtn[i]->m_pChart) chart->InvalidateRect(GetRect());
    return 1;
  }
  return 0;
}

int CShToolBar::OnLButtonUp(UINT flags, const CPoint& pt) {
  for (int i = 0; i < GetButtonCnt(); ++i)
    if (m_arrBtn[i]->OnLButtonUp(flags, pt)) return 1;
  return 0;
}

int CShToolBar::OnMouseMove(UINT flags, const CPoint& pt) {
  int result = 0;
  // There is no early exit: the button the pointer has left needs the move too, or it would keep
  // its hover state.
  for (int i = 0; i < GetButtonCnt(); ++i) result |= m_arrBtn[i]->OnMouseMove(flags, pt);
  return result;
}

void CShToolBar::OnCaptureChanged(CWnd*) {
  for (int i = 0; i < GetButtonCnt(); ++i) m_arrBtn[i]->OnCaptureChanged();
}

// Opens the settings dialog for the toolbar itself; the button under the pointer only supplies the
// chart.
int CShToolBar::ExecuteRMenu(int command, CPoint& pt) {
  if (command != 1002 || !HitTest(pt)) return 0;
  for (int i = 0; i < GetButtonCnt(); ++i)
    if (m_arrBtn[i]->HitTest(pt.x, pt.y) && m_arrBtn[i]->m_pChart) {
      m_arrBtn[i]->m_pChart->ModalChartSetDlg(this);
      return 1;
    }
  return 0;
}

// ---- buttons with popups ----

int CShDropBtn::HitTest(int x, int y) {
  const CPoint pt(x, y);
  // An open popup counts as part of the button, so moving from the button into the popup does not
  // close it.
  return m_rcRect.PtInRect(pt) || (m_bHover && m_rcPopup.PtInRect(pt)) ? 1 : 0;
}

void CShDropBtn::Close() {
  m_bHover = 0;
  if (m_pChart) {
    m_pChart->ReleaseCapture(this);
    // The whole chart is repainted because the popup lay over areas outside the button.
    m_pChart->Invalidate();
  }
}

// Entering opens the popup and takes the chart's capture; leaving both the button and the popup
// closes it, which gives the capture back.
int CShDropBtn::OnMouseMove(UINT, const CPoint& pt) {
  const int inside = HitTest(pt.x, pt.y);
  if (inside && !m_bHover) {
    m_bHover = 1;
    if (m_pChart) {
      m_pChart->SetCapture(this);
      m_pChart->Invalidate();
    }
    return 1;
  }
  if (!inside && m_bHover) {
    Close();
    return 1;
  }
  return inside;
}

// ---- thickness ----

CShThickBtn::CShThickBtn(CShToolBar* owner, CShChart* chart)
    : CShDropBtn(owner, chart, nullptr, WM_CHART_SETTHICK, 2) {
  m_bSelectable = 0;
  for (const ThickItem& item : kThickItems) {
    // Each popup item carries its thickness as the message parameter. m_Popup owns the items and
    // deletes them.
    auto* button = new CShToolBtn(&m_Popup, chart, item.bitmap, WM_CHART_SETTHICK, item.thickness);
    button->m_strLabel = item.label;
    m_Popup.AddButton(button);
  }
  // Index 4 is "2 Point", which agrees with the parameter 2 passed to the base class.
  SelectItem(4);
}

// Copies the item's message and parameter into the button, so that a press on the closed button
// sends the last chosen thickness again.
void CShThickBtn::SelectItem(int index) {
  if (index < 0 || index >= m_Popup.GetButtonCnt()) return;
  m_Popup.SetSelectedQuiet(index);
  CShToolBtn* item = m_Popup.GetButton(index);
  m_nMessage = item->m_nMessage;
  m_nParam = item->m_nParam;
  m_strLabel = item->m_strLabel;
}

// Stacks the items upwards from the button with a margin of 2 above and below. Six items of height
// 20 over a button at top 300 give a popup from 176 to 300, with the first item at 178 and the
// last ending at 298. The items are placed here directly because CShToolBar::CalcRect would set
// them side by side.
void CShThickBtn::Recalc() {
  const int n = m_Popup.GetButtonCnt();
  const int h = m_rcRect.Height();
  m_Popup.SetRect(CRect(m_rcRect.left, m_rcRect.top - n * h - 4, m_rcRect.right, m_rcRect.top));
  for (int i = 0; i < n; ++i) {
    const int top = m_rcRect.top - 2 - (n - i) * h;
    m_Popup.GetButton(i)->m_rcRect = CRect(m_rcRect.left, top, m_rcRect.right, top + h);
  }
  m_rcPopup = m_Popup.GetRect();
}

void CShThickBtn::Draw(CDC* dc) {
  dc->FillSolidRect(m_rcRect.left, m_rcRect.bottom - 1, m_rcRect.Width(), 1, kEdge);
  const int selected = m_Popup.GetSelected();
  if (selected >= 0) {
    CShToolBtn* item = m_Popup.GetButton(selected);
    if (item->m_bLoaded) DrawPicture(dc, item->m_Bitmap, true);
  }
  Frame(dc, m_rcRect, RGB(0, 0, 0));
  CRect inner = m_rcRect;
  inner.DeflateRect(1, 1);
  dc->InvertRect(&inner);
  inner.DeflateRect(1, 1);
  // The second inversion undoes the first except in the one-pixel ring between the two rectangles,
  // which stays inverted.
  dc->InvertRect(&inner);
  DrawCorners(dc, true);
  if (!m_bHover) return;
  dc->FillSolidRect(&m_rcPopup, RGB(255, 255, 255));
  Frame(dc, m_rcPopup, RGB(0, 0, 0));
  m_Popup.Draw(dc);
}

int CShThickBtn::OnLButtonDown(UINT flags, const CPoint& pt) {
  if (!HitTest(pt.x, pt.y)) return 0;
  if (!m_bHover) {
    SendClick();
    return 1;
  }
  for (int i = 0; i < m_Popup.GetButtonCnt(); ++i) {
    // The item sends its own message when it takes the press; SelectItem then only records the
    // choice. A press that meets no item closes the popup without sending anything.
    if (!m_Popup.GetButton(i)->OnLButtonDown(flags, pt)) continue;
    SelectItem(i);
    break;
  }
  Close();
  return 1;
}

// ---- colour ----

CShColorBtn::CShColorBtn(CShToolBar* owner, CShChart* chart, const char* bitmap, const char* palette)
    : CShDropBtn(owner, chart, bitmap, WM_CHART_SETCOLOR, RGB(255, 0, 0)) {
  m_bSelectable = 0;
  m_Palette.Load(ImagePath(palette));
}

// The popup stands above the bar, near its right end, wherever the button itself is. Without an
// owner the button's own rectangle serves as the bar.
void CShColorBtn::Recalc() {
  const CRect bar = m_pOwner ? m_pOwner->GetRect() : m_rcRect;
  const int w = m_Palette.GetWidth() + 2, h = m_Palette.GetHeight() + 5;
  CRect r(bar.right - 4 - w, bar.top - h, bar.right - 4, bar.top);
  r.DeflateRect(1, 1);
  m_rcPopup = r;
}

void CShColorBtn::Draw(CDC* dc) {
  CRect face = m_rcRect;
  face.DeflateRect(1, 1);
  dc->FillSolidRect(&face, m_clrCurrent);
  Frame(dc, face, RGB(0, 0, 0));
  dc->FillSolidRect(m_rcRect.left, m_rcRect.bottom - 1, m_rcRect.Width(), 1, kEdge);
  // The picture's black shows white and its white the colour.
  if (m_bLoaded) m_Bitmap.Stretch(dc, m_rcRect.left, m_rcRect.top, m_rcRect.Height(), m_rcRect.Height(), MERGEPAINT);
  CRect inner = face;
  inner.DeflateRect(1, 1);
  Frame(dc, inner, RGB(255, 255, 255));
  if (!m_bHover) return;
  Frame(dc, m_rcPopup, RGB(0, 0, 0));
  m_Palette.Draw(dc, m_rcPopup.left + 1, m_rcPopup.top + 1);
}

int CShColorBtn::OnLButtonDown(UINT, const CPoint& pt) {
  if (!HitTest(pt.x, pt.y)) return 0;
  if (!m_bHover) {
    SendClick();
    return 1;
  }
  CRect palette = m_rcPopup;
  // Leaves out the border, so that the frame's colour cannot be picked.
  palette.DeflateRect(1, 1);
  if (palette.PtInRect(pt) && m_pChart && m_pChart->GetMemDC()) {
    // The colour as the chart shows it under the pointer.
    m_clrCurrent = m_pChart->GetPixelAt(pt) & 0xFFFFFF;
  }
  // Sent whether or not a new colour was picked, so a press outside the palette repeats the
  // current one and closes the popup.
  m_nParam = static_cast<LPARAM>(m_clrCurrent);
  SendClick();
  Close();
  return 1;
}

// ---- trend-line tools ----

CShTrendLineBtn::CShTrendLineBtn(CShToolBar* owner, CShChart* chart)
    : CShDropBtn(owner, chart, "\\Chart\\TrendLinesBtn.bmp", WM_CHART_SETTRENDLINEBRUSH, 0) {
  SelectCell(0);
}

// An index outside the table gives an empty name and, in CellType, the type 0.
const char* CShTrendLineBtn::CellName(int index) { return index >= 0 && index < kCells ? kTrendCells[index].name : ""; }
int CShTrendLineBtn::CellType(int index) { return index >= 0 && index < kCells ? kTrendCells[index].type : 0; }

// Only prepares the message; the caller follows with SendClick when the chart should hear of it.
void CShTrendLineBtn::SelectCell(int index) {
  m_nSelectedCell = index;
  m_nMessage = WM_CHART_SETTRENDLINEBRUSH;
  m_nParam = CellType(index);
}

void CShTrendLineBtn::Recalc() {
  const CRect bar = m_pOwner ? m_pOwner->GetRect() : m_rcRect;
  const int w = m_Bitmap.GetWidth(), h = m_Bitmap.GetHeight();
  // The popup takes the size of the bitmap, which holds the pictures of all cells.
  m_rcPopup = CRect(bar.right - w - 3, bar.top - h - 3, bar.right - 3, bar.top);
  const int cw = m_rcRect.Width(), ch = m_rcRect.Height();
  for (int i = 0; i < kCells; ++i) {
    // Five cells to a row, below the 20 pixels that Draw uses for the caption. With buttons 20 by
    // 20, cell 7 is in column 2 of row 1, at left + 41 and top + 40 of the popup.
    const int left = m_rcPopup.left + 1 + (i % 5) * cw, top = m_rcPopup.top + 20 + (i / 5) * ch;
    m_rcCell[i] = CRect(left, top, left + cw, top + ch);
  }
}

// The bitmap is drawn from the popup's top left corner, so a cell's offset within the popup is
// also its place in the bitmap.
CRect CShTrendLineBtn::CellSource(int index) const {
  const CRect& cell = m_rcCell[index];
  return CRect(cell.left - m_rcPopup.left, cell.top - m_rcPopup.top, cell.right - m_rcPopup.left,
               cell.bottom - m_rcPopup.top);
}

int CShTrendLineBtn::CellAt(const CPoint& pt) const {
  for (int i = 0; i < kCells; ++i)
    if (m_rcCell[i].PtInRect(pt)) return i;
  return -1;
}

void CShTrendLineBtn::Draw(CDC* dc) {
  const bool selected = m_pOwner && m_pOwner->GetSelected() == m_pOwner->FindButton(this);
  dc->FillSolidRect(m_rcRect.left, m_rcRect.bottom - 1, m_rcRect.Width(), 1, kEdge);
  // The button's face is the selected cell cut out of the popup's bitmap, inverted while this tool
  // is the toolbar's selected one.
  if (m_bLoaded) m_Bitmap.DrawPart(dc, m_rcRect, CellSource(m_nSelectedCell), selected ? NOTSRCCOPY : 0);
  DrawCorners(dc, selected);
  if (!m_bHover || !m_bLoaded) return;
  m_Bitmap.Draw(dc, m_rcPopup.left, m_rcPopup.top);
  if (m_nSelectedCell >= 0) {
    // Drawing white with XOR inverts the selected cell. Without a pen, Rectangle fills one pixel
    // less on the right and at the bottom, which the + 1 makes up for.
    const int oldRop = dc->SetROP2(R2_XORPEN);
    CBrush white(RGB(255, 255, 255));
    CBrush* oldBrush = dc->SelectObject(&white);
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    const CRect& c = m_rcCell[m_nSelectedCell];
    dc->Rectangle(c.left, c.top, c.right + 1, c.bottom + 1);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetROP2(oldRop);
  }
  if (m_nHoverCell >= 0) {
    CRect c = m_rcCell[m_nHoverCell];
    // The frame moves in by one pixel unless the hovered cell is also the selected one.
    if (m_nHoverCell != m_nSelectedCell) c.DeflateRect(1, 1);
    Frame(dc, c, RGB(128, 128, 128));
  }
  const int shown = m_nHoverCell >= 0 ? m_nHoverCell : m_nSelectedCell;
  CRect caption(m_rcPopup.left, m_rcPopup.top, m_rcPopup.right, m_rcPopup.top + 20);
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  // DrawText expects left and top alignment, so it is set here and put back afterwards.
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  dc->DrawText(CellName(shown), &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldText);
}

int CShTrendLineBtn::OnMouseMove(UINT flags, const CPoint& pt) {
  // The base class runs first because it opens or closes the popup, and the cell is looked up only
  // while it is open.
  const int result = CShDropBtn::OnMouseMove(flags, pt);
  const int hover = m_bHover ? CellAt(pt) : -1;
  if (hover != m_nHoverCell) {
    m_nHoverCell = hover;
    if (m_pChart) m_pChart->InvalidateRect(m_rcPopup);
  }
  return result;
}

int CShTrendLineBtn::OnLButtonDown(UINT, const CPoint& pt) {
  if (!HitTest(pt.x, pt.y)) return 0;
  const int cell = m_bHover ? CellAt(pt) : -1;
  if (cell >= 0) {
    // The cell has to be selected before SendClick, which sends the parameter stored by
    // SelectCell.
    SelectCell(cell);
    SendClick();
    m_nHoverCell = -1;
    Close();
    return 1;
  }
  // A press on the button or between the cells sends the current tool again and leaves the popup
  // as it is.
  SendClick();
  return 1;
}
