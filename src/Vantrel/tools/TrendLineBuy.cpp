/*
 * Horizontal order lines that fire one script event when price crosses them. RTUpdate lets the
 * base update first, then CheckSignal compares two neighbouring closes with the line's value, and
 * FireSignal sends the order parameters to the chart's event handler. m_OrderInfo is the shared
 * state: the order form fills it, its volume arms the line, and the caption and the event read it.
 * The sell line reuses the buy line's behaviour, with its own labels and its own event argument.
 */
#include "tools/TrendLineBuy.h"

#include "ChartFunc.h"
#include "ColorContrast.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "ToolLabels.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "platform/dc.h"

namespace {

constexpr int kOrderOptionCmd = 1100;

}  // namespace

CTrendLineBuy::CTrendLineBuy() {
  m_nObjType = 733;
  m_strLabel = "BUY";
  m_strSide = "Buy";
  m_clrLine = SideColor();
}
CTrendLineBuy::~CTrendLineBuy() = default;

// Runs after the buy constructor, so these values replace the ones set there. ShowOrderOption
// later tells the two sides apart by the type number 734.
CTrendLineSell::CTrendLineSell() {
  m_nObjType = 734;
  m_strLabel = "SELL";
  m_strSide = "SELL";
  m_clrLine = SideColor();
}
CTrendLineSell::~CTrendLineSell() = default;

// ---- copies ----

void CTrendLineBuy::CopyOrderTo(CTrendLineBuy* copy) const {
  // Copies just what the order lines add; InitClone is left to deal with the rest. Both Clone
  // methods come through here, so a new order field needs copying in this one place.
  copy->m_OrderInfo = m_OrderInfo;
  copy->m_strSide = m_strSide;
}

CTrendLineBase* CTrendLineBuy::Clone() {
  auto* copy = new CTrendLineBuy;
  CopyOrderTo(copy);
  return InitClone(copy);
}

CTrendLineBase* CTrendLineSell::Clone() {
  auto* copy = new CTrendLineSell;
  CopyOrderTo(copy);
  return InitClone(copy);
}

// ---- signals ----

void CTrendLineBuy::RTUpdate(int full) {
  CTrendLineHori::RTUpdate(full);
  if (!m_bSignalled) CheckSignal();
}

// Looks for a close-to-close crossing in either direction. Index 0 is the latest bar, so k + 1 is
// the older of the two. With a value of 100, closes of 99 then 101 fire, as do 101 then 99; 100
// then 101 does not, because both comparisons are strict. A line being dragged is skipped, so
// pulling it across the price sends no order event.
void CTrendLineBuy::CheckSignal() {
  // A line without a volume of one share or more is not armed.
  if (m_bMoved || m_OrderInfo.m_nVolume < 1 || !m_pXAxis) return;
  CDataSet* data = m_pXAxis->GetDataSet();
  if (!data || data->m_arrClose.GetSize() < m_pXAxis->GetPendingNewBars()) return;
  // With kNextCandle the test moves back one bar: closes 2 and 1 are compared instead of 1 and 0,
  // which is why k + 2 closes must exist.
  const INT_PTR k = m_OrderInfo.m_nOrderTime == CChartOrderInfo::kNextCandle ? 1 : 0;
  const CSeries& close = data->m_arrClose;
  if (close.GetSize() < k + 2) return;
  const double v = m_dStartVal, before = close[k + 1], now = close[k];
  if (!((before < v && v < now) || (before > v && v > now))) return;
  // Set before the event goes out, so that an update arriving while the handler runs cannot fire
  // the line a second time.
  m_bSignalled = 1;
  FireSignal();
}

void CTrendLineBuy::FireSignal() {
  if (CShChart* chart = GetChart()) chart->CallEvent("On" + m_strSide + "Signal", MakeSignalArg(m_OrderInfo));
}

void CTrendLineSell::FireSignal() {
  // The account password stays in the order record: no script event carries it.
  const CString argument = CString::Formatted("%s,,%d,%d,%s", m_OrderInfo.GetAccount().c_str(),
                                              m_OrderInfo.m_nSellPriceType, m_OrderInfo.m_nVolume,
                                              m_OrderInfo.m_strOrderType.c_str());
  // The event name is spelled out because m_strSide holds "SELL" here and would not give
  // "OnSellSignal". The empty second field in the argument keeps the later values in their places.
  if (CShChart* chart = GetChart()) chart->CallEvent("OnSellSignal", argument);
}

// ---- input ----

int CTrendLineBuy::OnLButtonDblClk(UINT, const CPoint& pt) { return HitTest(pt.x, pt.y) ? ShowOrderOption() : 0; }

int CTrendLineBuy::MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) {
  if (!CTrendLineHori::MakeupRMenu(menu, pt, runMode)) return 0;
  m_pSheet->AppendMenuA(menu, 0, kOrderOptionCmd, "TrendLine Option...");
  return 1;
}

// The order parameters in the installation's order form; what the user confirms there arms the
// line (a volume above 0) and shows in its caption.
int CTrendLineBuy::ShowOrderOption() {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  IApplication* application = form ? form->GetApplication() : nullptr;
  if (!application) return 1;
  const CString title = CString(m_nObjType == 734 ? "Sell" : "Buy") + " TrendLine Option";
  // A result of 0 or less leaves the chart as it is; the return value is 1 either way, so the
  // double click or command counts as used.
  if (m_OrderInfo.RunOrderForm(application, CWnd::FromHandle(form->GetFormHwnd()), title) > 0) chart->Invalidate();
  return 1;
}

int CTrendLineBuy::ExecuteRMenu(int command, CPoint& pt) {
  if (command == kOrderOptionCmd) return IsFocused() ? ShowOrderOption() : 0;
  return CTrendLineHori::ExecuteRMenu(command, pt);
}

void CTrendLineBuy::EndTrack(const CPoint& pt) {
  DragTo(pt);
  // The saved pixels are dropped, not put back: the release that calls this goes on to repaint the
  // chart.
  m_areaLabelBox.Free();
}

// ---- drawing ----

void CTrendLineBuy::DrawAll(CDC* dc, int mode) {
  const int width = m_nLineWidth + (IsFocused() ? 1 : 0);
  COLORREF color = SideColor();
  if (m_bSignalled) color = GetGrayColor(color);
  if (IsFocused()) color = DarkenColor(color);
  // Stored because DrawInFrame derives the caption colour from m_clrLine. The solid pen below also
  // replaces the one the base drawing modes selected.
  m_clrLine = color;
  CPen pen(PS_SOLID, width, color);
  CPen* oldPen = dc->SelectObject(&pen);
  CTrendLineHori::DrawAll(dc, mode);
  dc->SelectObject(oldPen);
}

void CTrendLineBuy::DrawInFrame(CDC* dc, CSubFrame* frame, int mode) {
  if (!DrawLineWithLabel(dc, frame, mode, m_areaLabelBox, m_nLineWidth)) return;
  if (!m_pFrame || !m_pYAxis) return;
  const COLORREF oldBk = dc->SetBkColor(m_pFrame->GetGraphBg());
  const COLORREF oldText = dc->SetTextColor(rastwick::ReadableShade(m_clrLine, m_pFrame->GetGraphBg()));
  // The caption is opaque text, which drawing a second time would not remove as it does an XOR
  // outline, so it is left out during a drag.
  if (mode != TL_DRAW_TRACKING) {
    const CString caption = CString::Formatted("%s P[%s] V[%d]", m_strLabel.c_str(),
                                               m_pYAxis->GetFormattedStr(m_dStartVal).c_str(), m_OrderInfo.m_nVolume);
    const CSize size = dc->GetTextExtent(caption);
    const CRect g = frame->GetGraphRect();
    const int y = frame->GetYPos(frame->GetYAxis(), m_dStartVal);
    const CRect box(g.left + 2, y + 2, g.left + 2 + size.cx, y + 2 + size.cy);
    const int oldMode = dc->SetBkMode(OPAQUE);
    TextOutCenter(dc, caption, box.left, box.top, box.right, box.bottom, size.cy);
    dc->SetBkMode(oldMode);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
}

void CTrendLineBuy::DrawValueLabel(CDC* dc, int y, CRect) {
  if (m_pFrame) vantrel::tools::DrawValueBox(dc, this, m_pFrame, m_dStartVal, y, TL_DRAW_NORMAL, m_areaLabelBox, 0);
}
