// The graph base on the screen and under the mouse: base lines, highest and lowest labels, the
// legend, the tooltip, selection and the Delete key, the context commands, the property dialog,
// colour changes and the CSV export of the result series.
#include <algorithm>
#include <cmath>

#include "ChartFunc.h"
#include "ChartMessages.h"
#include "ColorContrast.h"
#include "CtrlBase.h"
#include "Feedwell.h"
#include "Field.h"
#include "IScript.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "platform/dc.h"
#include "platform/file.h"
#include "platform/filedialog.h"
#include "platform/gdi.h"
#include "platform/messagebox.h"
#include "platform/savefile.h"

namespace {

// Each flag is a single bit tested through CSheet::ChkDisable. DISABLE_DRAG stops a pressed graph
// from being dragged, DISABLE_DIALOG keeps the property dialog shut, and DISABLE_HOVER turns off
// both the tooltip on a press and the drag and hover handling in OnMouseMove.
enum : int { DISABLE_DRAG = 16, DISABLE_DIALOG = 32, DISABLE_HOVER = 256 };
enum : int { BRUSH_CROSS = 400 };
// The pointer lines are drawn in these colours as they stand; the label text passes through
// ReadableOnPane first and may come out in another shade.
constexpr COLORREF kMaxLabel = RGB(255, 80, 0);
constexpr COLORREF kMinLabel = RGB(0, 100, 50);

}  // namespace

// False as soon as the chart, form or script is absent, not only when the script is uninitialized.
// UpdateRemark then also lists remarks whose m_nVisible is 0.
bool CGraphBase::IsRunMode() const {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  IScript* script = form ? form->GetScript() : nullptr;
  return script && script->IsInitialized();
}

// ---- drawing ----

void CGraphBase::Draw(CDC* dc) {
  if (!dc) return;
  // Labels a kind writes in no colour of its own (a reverse curve's dates) read on the pane.
  const COLORREF oldText = dc->SetTextColor(ReadableOnPane(RGB(0, 0, 0)));
  // The graph is drawn first and the labels and base lines after it, so they lie on top of the
  // curves.
  if (IsFocused()) FocusedDraw(dc);
  else DefaultDraw(dc);
  dc->SetTextColor(oldText);
  if (m_bDrawMinMaxLabel) DrawMinMaxLabel(dc);
  DrawBaseLine(dc);
}

void CGraphBase::DefaultDraw(CDC*) {}
// With this body a focused graph takes the same drawing path as an unfocused one.
void CGraphBase::FocusedDraw(CDC* dc) { DefaultDraw(dc); }
void CGraphBase::DrawAxisPost(CDC*) {}

// Without a frame the pane counts as white, so the colour helpers still have a background to work
// against.
COLORREF CGraphBase::PaneBack() const { return m_pFrame ? m_pFrame->GetGraphBg() : RGB(255, 255, 255); }

COLORREF CGraphBase::ReadableOnPane(COLORREF wanted) const { return rastwick::ReadableShade(wanted, PaneBack()); }

// The fifth point repeats the first to close the outline. A polyline leaves the inside unfilled,
// so whatever is already drawn there stays visible.
void CGraphBase::DrawRect(CDC* dc, CRect& r) {
  const POINT points[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  dc->Polyline(points, 5);
}

void CGraphBase::DrawLine(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

void CGraphBase::DrawBaseLine(CDC* dc) {
  if (!m_pYAxis) return;
  const CRect r = GetRect();
  for (INT_PTR i = 0; i < m_PropData.m_arrBaseLine.GetSize(); ++i) {
    const CBaseLineProp& line = m_PropData.m_arrBaseLine[i];
    const int y = m_pYAxis->GetPos(r, line.m_dValue);
    // A value outside the plot area gets neither line nor label; one exactly on the top or bottom
    // edge is still drawn.
    if (y < r.top || y > r.bottom) continue;
    const CString label = "[" + line.m_strTitle + "]";
    CPen pen(line.m_nLineType, line.m_nLineWidth, line.m_clrColor);
    CPen* oldPen = dc->SelectObject(&pen);
    const CSize size = dc->GetTextExtent(label);
    const COLORREF oldText = dc->SetTextColor(ReadableOnPane(line.m_clrColor));
    // The label is centred on the line's height and the line starts where the label ends, so it
    // does not run through the text. With y = 100 and a text height of 12, the box spans 94 to
    // 106.
    TextOutCenter(dc, label, r.left, y - size.cy / 2, r.left + size.cx, y + size.cy / 2, size.cy);
    DrawLine(dc, r.left + size.cx, y, r.right, y);
    dc->SetTextColor(oldText);
    // The old pen has to go back before the local CPen is destroyed at the end of the loop body; a
    // pen still selected in a device context must not be deleted.
    dc->SelectObject(oldPen);
  }
}

// Marks the highest and lowest values with date and value, using the indexes and values already
// held in the members. Indexes refer to m_arrResult[0]; if either one is out of range, for
// instance with an empty series, neither label is drawn.
void CGraphBase::DrawMinMaxLabel(CDC* dc) {
  if (!dc || !m_pXAxis || !m_pYAxis) return;
  const int size = static_cast<int>(m_arrResult[0].GetSize());
  if (m_nMaxIdx < 0 || m_nMaxIdx >= size || m_nMinIdx < 0 || m_nMinIdx >= size) return;
  const CRect r = GetRect();
  const int span = m_pXAxis->GetRightSpan();
  auto label = [&](int idx, double value, COLORREF colour, bool high) {
    // Result indexes lie span positions before axis indexes, so the visible range is shifted back
    // by span here, and span is added again for the date and the x position. With a start of 20
    // and a span of 5, index 15 is the first one shown.
    if (idx < m_pXAxis->GetShowStart() - span || idx > m_pXAxis->GetShowEnd() - span) return;
    const CString text = m_pXAxis->GetData(idx + span) + "  " + m_pYAxis->GetFormattedStrShort(value);
    const CSize s = dc->GetTextExtent(text);
    const int x = m_pXAxis->GetPos(r, idx + span);
    CRect box(x + 10, 0, x + 10 + s.cx + 10, 0);
    int top = high ? r.top - s.cy - 3 : r.bottom + 3;
    // The high label sits above the plot area and the low one below it. Where the frame leaves too
    // little room, the label is pulled back to 3 pixels inside the frame edge.
    if (high && top < m_rcGraphFrame.top) top = m_rcGraphFrame.top + 3;
    if (!high && top + s.cy > m_rcGraphFrame.bottom) top = m_rcGraphFrame.bottom - s.cy - 3;
    box.top = top;
    box.bottom = top + s.cy + 2;
    // A label reaching the right edge flips to the left of its point and ends 10 pixels before it.
    // With r.right = 500, x = 480 and a text width of 60, the box 490 to 560 becomes 400 to 470.
    if (box.right >= r.right) box.OffsetRect(x - 10 - box.right, 0);
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    const COLORREF oldText = dc->SetTextColor(ReadableOnPane(colour));
    const int middle = (box.top + box.bottom) / 2;
    // The pointer runs to the box edge nearer the point: the left edge normally, the right edge
    // after a flip.
    DrawLine(dc, x, middle, box.left > x ? box.left : box.right, middle);
    TextOutCenter(dc, text, box.left, box.top, box.right, box.bottom, s.cy);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
  };
  label(m_nMaxIdx, m_dMaxVal, kMaxLabel, true);
  label(m_nMinIdx, m_dMinVal, kMinLabel, false);
}

// ---- legend ----

CString CGraphBase::ConvRemarkStringArg(const CString& text, const CChartPropData& def) {
  CString out = text;
  for (int i = 1; i <= CChartPropData::kMaxArgs; ++i) {
    // Bit i - 1 of m_nArgType says whether argument i is a double. With m_nArgType = 4, __dArg3 is
    // filled with two decimals while arguments 1 and 2 fill __nArg1 and __nArg2. A placeholder of
    // the wrong kind for its argument stays in the text.
    if ((def.m_nArgType >> (i - 1)) & 1)
      out.Replace(CString::Formatted("__dArg%d", i), CString::Formatted("%.2f", def.m_dArg[i - 1]));
    else
      out.Replace(CString::Formatted("__nArg%d", i), CString::Formatted("%d", def.m_nArg[i - 1]));
  }
  out.Replace("__matype", def.m_strMaType);
  out.Replace("__pricetype", def.m_strPriceType);
  out.Replace("__functext", def.m_strName);
  out.Replace("__file", def.m_strFile);
  out.Replace("__code", GetCode());
  // Titles count from 0, unlike the arguments, which count from 1. The loop ends early once no
  // __title is left in the text.
  for (INT_PTR j = 0; j < def.m_arrSubGraph.GetSize() && out.Find("__title") >= 0; ++j)
    out.Replace(CString::Formatted("__title%d", static_cast<int>(j)), def.m_arrSubGraph[j].m_strTitle);
  return out;
}

// Rebuilds the legend entries from the properties. The new items receive only colour and text
// here; their rectangles come from the next DrawRemark, and HitTest relies on those.
void CGraphBase::UpdateRemark() {
  m_arrRemarkItem.RemoveAll();
  m_strRemarkCode = GetCode();
  const bool run = IsRunMode();
  const bool lines = !m_PropData.m_arrSubGraph.IsEmpty();
  for (INT_PTR k = 0; k < m_PropData.m_arrRemark.GetSize(); ++k) {
    const CRemarkProp& remark = m_PropData.m_arrRemark[k];
    // Skipped remarks leave no gap in m_arrRemarkItem, so an item's index can be lower than its
    // remark's index k. The colour lookup below therefore goes by k.
    if (!remark.m_nVisible && run) continue;
    CRemarkItem item;
    if (lines) {
      // The line's own first colour wins if it is in use, then the remark's colour. A graph
      // without sub graphs takes the inverse of the pane colour.
      const bool own = k < m_PropData.m_arrSubGraph.GetSize() && m_PropData.m_arrSubGraph[k].m_bColor1Used;
      item.m_clrColor = own ? static_cast<COLORREF>(m_PropData.m_arrSubGraph[k].m_clrColor1) : remark.m_clrColor;
    } else {
      item.m_clrColor = InvertColor(PaneBack());
    }
    item.m_strText = ConvRemarkStringArg(remark.m_strText, m_PropData);
    m_arrRemarkItem.Add(item);
  }
  // Field texts have to be applied after the items are built, since they overwrite the texts taken
  // from the properties.
  UpdateRemarkVar();
  if (lines && m_arrRemarkItem.GetSize() == 1) m_UserRemark.m_clrColor = m_arrRemarkItem[0].m_clrColor;
}

void CGraphBase::UpdateRemarkVar() {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  const int dot = m_strRemarkVar.Find('.');
  // The variable must have the form control.field with at least one character before the dot. For
  // "src.close" the control looked up is "src", while GetField receives the whole string.
  if (!form || dot <= 0) return;
  CCtrlBase* control = form->FindControl(m_strRemarkVar.Left(dot));
  IFeedwell* source = control ? control->AsFeedwell() : nullptr;
  IField* field = source ? source->GetField(m_strRemarkVar) : nullptr;
  if (!field) return;
  // Value i of the field replaces entry i. Surplus values are ignored, and entries beyond the
  // field's count keep their property text.
  for (int i = 0; i < field->GetCount() && i < m_arrRemarkItem.GetSize(); ++i) m_arrRemarkItem[i].m_strText = field->GetFmtAt(i);
}

CString CGraphBase::GetRemarkString(int index) {
  return index >= 0 && index < m_arrRemarkItem.GetSize() ? m_arrRemarkItem[index].m_strText : CString();
}

// Lays out and draws the legend in one pass. x, y and extent are offsets from the frame corner
// that the caller holds, so a later call can go on where this one stopped. Mode 1 fills rows;
// other modes fill columns, and mode 2 also keeps the widest entry in extent. Returns 1 if an
// entry's rectangle changed, otherwise 0. A non-empty user text replaces the whole list.
int CGraphBase::DrawRemark(CDC* dc, int& x, int& y, int& extent, int mode) {
  if (!dc) return 0;
  const CRect& f = m_rcGraphFrame;
  const bool user = !m_UserRemark.m_strText.IsEmpty();
  const int count = user ? 1 : static_cast<int>(m_arrRemarkItem.GetSize());
  const bool cross = m_pFrame && m_pFrame->GetChartBrush() == BRUSH_CROSS;
  const bool focused = IsFocused() != 0;
  // The pane's frame buttons keep the corner they sit in: entries that would run under them go to
  // the next row, or below them in a column.
  CRect buttons = m_pFrame ? m_pFrame->GetFrameFuncBtnArea() : CRect();
  buttons.InflateRect(2, 0);
  auto underButtons = [&](int left, int top, int w, int h) {
    CRect both;
    const CRect r(f.left + left, f.top + top, f.left + left + w, f.top + top + h);
    return !buttons.IsRectEmpty() && both.IntersectRect(&r, &buttons);
  };
  int moved = 0;
  for (int i = 0; i < count; ++i) {
    CRemarkItem& item = user ? m_UserRemark : m_arrRemarkItem[i];
    const CString text = cross ? GetRemarkString(i) : item.m_strText;
    const CSize s = dc->GetTextExtent(text);
    const int w = s.cx + 10, h = s.cy;
    if (mode == 2) extent = std::max(extent, w);
    // Row layout: with a frame width of 200, an entry 60 wide at x = 150 would end at 210 and
    // moves to the next row. At x = 0 a new row is not tried for the buttons; the next check moves
    // the entry below them.
    if (mode == 1 && (x + w > f.Width() || (x > 0 && underButtons(x, y, w, h)))) {
      x = 0;
      y += h + 2;
    }
    // The button area is in frame-external coordinates while y is an offset, hence the subtraction
    // of f.top. With buttons ending at 30 and a frame top of 10, y becomes 22, two pixels below
    // them.
    if (underButtons(x, y, w, h)) y = buttons.bottom - f.top + 2;
    // A full column starts a new one at the top, to the right of the old column's extent. The
    // extent then begins again with this entry's width.
    if (mode != 1 && y + h > f.Height()) {
      y = 0;
      x += extent + 2;
      extent = w;
    }
    const CRect r(f.left + x, f.top + y, f.left + x + w, f.top + y + h);
    // The first entry that does not fit ends the legend, and the ones after it are not drawn. The
    // user text is exempt and is drawn even when it overruns the frame.
    if (!user && (r.right > f.right || r.bottom > f.bottom)) break;
    if (r != item.m_rcItem) {
      item.m_rcItem = r;
      moved = 1;
    }
    const COLORREF colour = focused ? DarkenColor(item.m_clrColor) : item.m_clrColor;
    const int oldMode = dc->SetBkMode(OPAQUE);
    const COLORREF oldBk = dc->SetBkColor(PaneBack());
    const COLORREF oldText = dc->SetTextColor(ReadableOnPane(colour));
    if (focused && !user && m_arrRemarkItem.GetSize() > 1) {
      CPen pen(PS_SOLID, 1, colour);
      CPen* oldPen = dc->SelectObject(&pen);
      DrawLine(dc, r.left + 4, r.bottom, r.right - 4, r.bottom);
      dc->SelectObject(oldPen);
    }
    TextOutCenter(dc, text, r.left, r.top, r.right, r.bottom, h);
    // The selected entry is made bold by writing the text again one pixel to the right. This needs
    // transparent mode, because an opaque second pass would paint over the first.
    if (focused && (user || count == 1 || i == m_nSelRemark)) {
      dc->SetBkMode(TRANSPARENT);
      TextOutCenter(dc, text, r.left + 1, r.top, r.right + 1, r.bottom, h);
    }
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    dc->SetBkMode(oldMode);
    if (mode == 1) x += w + 2;
    else y += h + 2;
  }
  return moved;
}

// Collects the rectangles whose content can change with the data or the mouse. The legend
// rectangles are those stored by the last DrawRemark.
void CGraphBase::GetRepaintMarks(std::vector<CRect>& marks) {
  // Legend texts follow the data only with the cross tool (values under the mouse) or when a
  // field gives them.
  if ((m_pFrame && m_pFrame->GetChartBrush() == BRUSH_CROSS) || !m_strRemarkVar.IsEmpty()) {
    if (!m_UserRemark.m_strText.IsEmpty()) marks.push_back(m_UserRemark.m_rcItem);
    for (INT_PTR i = 0; i < m_arrRemarkItem.GetSize(); ++i) marks.push_back(m_arrRemarkItem[i].m_rcItem);
  }
  // The labels move with the data and can sit outside the plot area, so the whole frame is marked.
  // The pane's own setting counts only for the graph at insert position 0.
  if (m_bDrawMinMaxLabel || (m_pFrame && m_pFrame->GetGraphByInsertOrder(0) == this && m_pFrame->GetPropDrawMinMax() != "0"))
    marks.push_back(m_rcGraphFrame);
}

// ---- tooltip ----

CString CGraphBase::GetToolTipText() {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  const int dot = m_strRemarkVar.Find('.');
  if (!form || dot <= 0 || !m_pXAxis) return CString();
  CCtrlBase* control = form->FindControl(m_strRemarkVar.Left(dot));
  IFeedwell* source = control ? control->AsFeedwell() : nullptr;
  const CString date = m_pXAxis->GetData(m_nMouseOverIdx);
  if (!source || date.IsEmpty()) return CString();
  IField* field = source->GetField(m_strRemarkVar);
  CString text = field && field->GetCount() > 0 ? CString(field->GetFmtAt(0)) : CString();
  if (text.IsEmpty()) text = GetRemarkString(0);
  return text + "\n[" + date + "]\n\n";
}

// A strip of full frame height around the data point under the mouse. It reaches at least 2 pixels
// to each side, so it stays usable when the points are packed closely.
CRect CGraphBase::GetToolTipChkRect() {
  if (!m_pXAxis) return CRect(0, 0, 0, 0);
  const CRect r = GetRect();
  const int x = m_pXAxis->GetPos(r, m_nMouseOverIdx);
  const int d = std::max(2, static_cast<int>(m_pXAxis->GetFact(r.Width())));
  return CRect(x - d, m_rcGraphFrame.top, x + d, m_rcGraphFrame.bottom);
}

void CGraphBase::UpdateToolTip() {
  CShChart* chart = GetChart();
  if (!chart || !chart->m_hWnd) return;
  m_rcTip = GetToolTipChkRect();
  const CString text = GetToolTipText();
  // An empty text leaves the tooltip control as it was, although m_rcTip has already been renewed.
  if (text.IsEmpty()) return;
  CToolTipCtrl& tip = chart->GetToolTipCtrl();
  if (!tip.m_hWnd) return;
  tip.UpdateTipText(text, chart, 1);
  tip.SetToolRect(chart, 1, &m_rcTip);
}

// ---- mouse and keys ----

int CGraphBase::HitTest(CPoint pt) {
  m_nSelRemark = -1;
  if (!m_UserRemark.m_strText.IsEmpty()) return m_UserRemark.m_rcItem.PtInRect(pt) ? 1 : 0;
  for (INT_PTR i = 0; i < m_arrRemarkItem.GetSize(); ++i) {
    CRect r = m_arrRemarkItem[i].m_rcItem;
    r.top += 2;
    if (r.PtInRect(pt)) {
      m_nSelRemark = static_cast<int>(i);
      return 1;
    }
  }
  return 0;
}

int CGraphBase::OnLButtonDown(UINT, const CPoint& pt) {
  if (!HitTest(pt)) return 0;
  if (m_nSelRemark < 0) m_nSelRemark = 0;
  SetFocus();
  CShChart* chart = GetChart();
  if (chart) chart->SetFocusedObj(this);
  // A press only arms the drag. Capture is taken in OnMouseMove once the mouse has travelled far
  // enough from m_ptPress.
  m_bPressed = 1;
  if (chart) chart->Invalidate();
  m_ptPress = pt;
  CSheet* sheet = GetSheet();
  if (chart && chart->m_hWnd && !(sheet && sheet->ChkDisable(DISABLE_HOVER))) {
    CToolTipCtrl& tip = chart->GetToolTipCtrl();
    if (tip.m_hWnd) {
      tip.Activate(TRUE);
      UpdateToolTip();
      tip.Update();
    }
  }
  return 1;
}

void CGraphBase::OnDrag(CPoint pt) {
  CShChart* chart = GetChart();
  if (!chart) return;
  // These are the same bounds that OnLButtonUp tests, so the cursor changes exactly where letting
  // go would post a delete request instead of a drop.
  const bool inside = pt.x >= 0 && pt.y >= 0 && pt.x < chart->GetWidth() && pt.y < chart->GetHeight();
  chart->SetCursor(inside ? 8014 : 8016);
}

int CGraphBase::OnMouseMove(UINT, const CPoint& pt) {
  if (!m_pXAxis) return 0;
  // The index and position are stored before the early return below, so they stay current even
  // while a chart tool is active or hovering is disabled.
  m_nMouseOverIdx = m_pXAxis->GetIdx(GetRect(), pt.x);
  m_ptMouse = pt;
  CShChart* chart = GetChart();
  CSheet* sheet = GetSheet();
  if ((chart && chart->GetChartBrush() != 0) || (sheet && sheet->ChkDisable(DISABLE_HOVER))) return 0;
  if (m_bPressed) {
    if (sheet && sheet->ChkDisable(DISABLE_DRAG)) return 1;
    if (m_bDragging) {
      OnDrag(pt);
      return 1;
    }
    // The root is taken of the sum of both offsets, so a drag starts once they add up to more than
    // 25 pixels: 15 across and 10 down is not enough, 16 and 10 is.
    if (std::sqrt(std::abs(m_ptPress.y - pt.y) + std::abs(m_ptPress.x - pt.x)) > 5.0) {
      if (chart) chart->SetCapture(this);
      OnDrag(pt);
      m_bDragging = 1;
      return 1;
    }
    return 0;
  }
  const int selected = m_nSelRemark;
  if (HitTest(pt)) {
    if (m_bHover) return 0;
    m_bHover = 1;
    if (chart) {
      // Capture while hovering lets the graph see the move that leaves the legend, where the hover
      // state is ended again.
      chart->SetCapture(this);
      chart->SetCursor(8022);
    }
    m_nSelRemark = selected;
    return 1;
  }
  if (m_bHover) {
    m_bHover = 0;
    if (chart) chart->ReleaseCapture(this);
  }
  m_nSelRemark = selected;
  return 0;
}

int CGraphBase::OnLButtonUp(UINT, const CPoint& pt) {
  if (!m_bPressed) return 0;
  m_bPressed = 0;
  CShChart* chart = GetChart();
  if (chart && (pt.x < 0 || pt.y < 0 || pt.x >= chart->GetWidth() || pt.y >= chart->GetHeight())) {
    chart->ReleaseCapture(this);
    // The request is posted, not carried out here, so this handler can return before the message
    // is processed. The graph pointer travels in the message.
    if (chart->m_hWnd)
      ::PostMessage(chart->m_hWnd, WM_CHART_DELETEGRAPH, reinterpret_cast<WPARAM>(GetSheet()), reinterpret_cast<LPARAM>(this));
    return 1;
  }
  if (chart && chart->GetFocusedObj() == this) chart->SetFocusedObj(nullptr);
  if (!m_bDragging) return 0;
  // The drag state and the capture are cleared before the drop, because afterwards the object may
  // no longer exist.
  m_bDragging = 0;
  if (!chart) return 0;
  chart->ReleaseCapture(this);
  // The move may delete this graph: nothing of it is touched afterwards.
  return chart->ProcessDragAndDrop(this, pt);
}

int CGraphBase::OnLButtonDblClk(UINT, const CPoint& pt) {
  if (!HitTest(pt)) return 0;
  if (m_nSelRemark < 0) m_nSelRemark = 0;
  SetFocus();
  if (m_pFrame) m_pFrame->Invalidate();
  CSheet* sheet = GetSheet();
  if (!(sheet && sheet->ChkDisable(DISABLE_DIALOG))) {
    // Capture is given up before the modal dialog opens, so mouse input can reach the dialog.
    if (CShChart* chart = GetChart()) chart->ReleaseCapture(this);
    ProcessGraphPropDlg();
  }
  return 1;
}

int CGraphBase::OnRButtonDown(UINT flags, const CPoint& pt) {
  // Selects and focuses like a left press; clearing m_bPressed right after keeps the right button
  // from starting a drag.
  const int taken = OnLButtonDown(flags, pt);
  m_bPressed = 0;
  return taken;
}

int CGraphBase::OnRButtonUp(UINT, const CPoint&) { return 0; }

// Losing the capture abandons a press or drag in progress; with both flags cleared, a later button
// release is ignored by OnLButtonUp.
void CGraphBase::OnCaptureChanged(CWnd*) {
  if (CShChart* chart = GetChart()) {
    chart->ReleaseCapture(this);
    chart->SetFocusedObj(nullptr);
  }
  m_bDragging = 0;
  m_bPressed = 0;
}

int CGraphBase::OnKeyDown(int key) {
  if (IsFocused() && key == 46)
    if (CSheet* sheet = GetSheet()) sheet->ProcessDeleteGraph(this);
  return 0;
}

// ---- context menu and commands ----

int CGraphBase::MakeupRMenu(CContextMenu* menu, CPoint& pt, int) {
  CSheet* sheet = GetSheet();
  if (!sheet || !HitTest(pt)) return 0;
  sheet->AppendMenuA(menu, 0, ID_GRAPH_TOCSV, "Save as CSV file...");
  sheet->AppendMenuA(menu, 0, ID_GRAPH_DELETE, "Delete a selected graph");
  sheet->AppendMenuA(menu, 0, ID_GRAPH_OPTION, "Graph Option...");
  return 1;
}

int CGraphBase::ExecuteRMenu(int command, CPoint& pt) {
  // The point is tested again, which also renews m_nSelRemark for the dialog; a command whose
  // point misses the legend is dropped.
  if (!HitTest(pt)) return 0;
  switch (command) {
    case ID_GRAPH_DELETE:
      if (CSheet* sheet = GetSheet()) sheet->ProcessDeleteGraph(this);
      return 1;
    case ID_GRAPH_OPTION: ProcessGraphPropDlg(); return 1;
    case ID_GRAPH_TOCSV: return ProcessGraphToCSV();
    default: return 0;
  }
}

int CGraphBase::ProcessGraphPropDlg() {
  CShChart* chart = GetChart();
  CSheet* sheet = GetSheet();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  if (!form || (sheet && sheet->ChkDisable(DISABLE_DIALOG))) return 0;
  IApplication* application = form->GetApplication();
  const char* id = "Vantrel.ChartProperty.1";
  IComDialog* dialog = application ? application->CreateComDialog(id, 0, CWnd::FromHandle(form->GetFormHwnd())) : nullptr;
  if (!dialog) return 0;
  // The dialog receives the address of the live properties. If it hands back another object, that
  // one is copied after OK; if it returns the same address, no copy is needed.
  dialog->SetValuePtr("CHARTPROPDATA", &m_PropData);
  dialog->SetValuePtr("DATASET", sheet && sheet->GetFormInterfaceCnt() ? sheet->GetDataSet(0) : nullptr);
  dialog->SetValuePtr("SHEET", sheet);
  dialog->SetValuePtr("APPLICATION", application);
  dialog->SetValueLong("SELECTEDREMARK", m_nSelRemark);
  // Cancelling also returns 1. The result is 0 when the dialog cannot be opened or when
  // GetAxisInfo fails after the edit.
  int result = 1;
  if (dialog->DoModalDlg() == 1) {
    void* edited = nullptr;
    if (dialog->GetValuePtr("CHARTPROPDATA", edited) && edited && edited != &m_PropData)
      m_PropData = *static_cast<CChartPropData*>(edited);
    UpdateProp();
    int first, last, count;
    if (GetAxisInfo(first, last, count)) {
      // With an unchanged point count, refreshing the axis and the frame is enough. A different
      // count makes the whole sheet update.
      if (m_pXAxis && count == m_pXAxis->GetTotalCnt()) {
        if (sheet) sheet->UpdateAxis(nullptr);
        if (m_pFrame) m_pFrame->UpdateAfter();
      } else if (sheet) {
        sheet->Update();
      }
      if (m_pFrame) m_pFrame->Invalidate();
    } else {
      result = 0;
    }
  }
  // This has to follow the copy above, since the edited data may belong to the dialog.
  application->DestroyComDialog(id, dialog, 0);
  return result;
}

void CGraphBase::WriteResultsCSV(CFile& file) {
  INT_PTR rows = 0;
  // The longest series sets the row count; shorter ones are padded with 0.
  for (const auto& series : m_arrResult) rows = std::max(rows, series.GetSize());
  std::string text =
      "DATE,TIME,DATA1,DATA2,DATA3,DATA4,DATA5,DATA6,DATA7,DATA8,DATA9,DATA10,DATA11,DATA12,DATA13,DATA14,DATA15,"
      "DATA16,DATA17,DATA18,DATA19,DATA20";
  const CSeries* dates = m_pDataSet ? &m_pDataSet->m_arrDate : nullptr;
  const CSeries* times = m_pDataSet ? &m_pDataSet->m_arrTime : nullptr;
  char cell[400];  // room for any double in full
  for (INT_PTR i = 0; i < rows; ++i) {
    // The line break is written ahead of each row, so the header and every row but the last end in
    // a comma, and the file has no final line break.
    text += ",\r\n";
    auto stamp = [&](const CSeries* series, const char* format) {
      // Dates and times are stored as doubles; adding 0.5 rounds these non-negative values before
      // the cast. A time of 93000 is written as 093000, and a missing stamp as a single 0.
      if (series && i < series->GetSize()) std::snprintf(cell, sizeof cell, format, static_cast<int>((*series)[i] + 0.5));
      else std::snprintf(cell, sizeof cell, "0");
      text += cell;
    };
    stamp(dates, "%08d");
    text += ",";
    stamp(times, "%06d");
    for (const auto& series : m_arrResult) {
      if (i < series.GetSize()) std::snprintf(cell, sizeof cell, ",%.2f", series[i]);
      else std::snprintf(cell, sizeof cell, ",0");
      text += cell;
    }
  }
  file.Write(text.data(), static_cast<UINT>(text.size()));
}

// Returns 0 on every path, so ExecuteRMenu passes on 0 for this command even after a save. Open
// and write failures are shown in message boxes.
int CGraphBase::ProcessGraphToCSV() {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  CFileDialog dialog(FALSE, "csv", m_PropData.m_strName + ".csv", OFN_OVERWRITEPROMPT,
                     "CSV (*.csv)|*.csv|All Files (*.*)|*.*||", form ? CWnd::FromHandle(form->GetFormHwnd()) : nullptr);
  dialog.m_ofn.lpstrTitle = "graphdata to csv";
  if (dialog.DoModal() != IDOK) return 0;
  const CString path = dialog.GetPathName();
  CSaveFile file;
  if (!file.Open(path)) {
    ::MessageBox(nullptr, "File Open Error (" + path + "): " + file.GetErrorReason(), nullptr, MB_OK);
    return 0;
  }
  WriteResultsCSV(file);
  // WriteResultsCSV reports no result of its own; the outcome of the save is taken from Commit.
  if (!file.Commit())
    ::MessageBox(nullptr, "File Write Error (" + path + "): " + file.GetErrorReason() + "; the old file is kept", nullptr,
                 MB_OK);
  return 0;
}

// ---- colour ----

void CGraphBase::SetColor(COLORREF color) {
  // The event text is the graph index and the colour in hexadecimal, with red in the lowest byte:
  // index 2 with RGB(255, 80, 0) gives "2,50ff". The legend is rebuilt after the event, so it
  // picks up property colours changed by a handler.
  if (CShChart* chart = GetChart()) chart->CallEvent("OnGraphColorChange", CString::Formatted("%d,%x", GetIdx(), color));
  UpdateRemark();
}

void CGraphBase::SetPropColor(const CString& text) {
  CColorRes color;
  color.FromString(text);
  SetColor(color);
}

void CGraphBase::UpdateColor(CDC*) { UpdateProp(); }
