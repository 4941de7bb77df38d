#include "tools/CrossIndicator.h"

#include <utility>

#include "ChartFunc.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "data/FormInterface.h"
#include "platform/dc.h"
#include "platform/gdi.h"

CCrossIndicator::CCrossIndicator() {
  m_nObjType = SHOBJ_CROSSINDICATOR;
  SetName("CROSSINDICATOR");
}

CCrossIndicator::~CCrossIndicator() = default;

int CCrossIndicator::OnMouseMove(UINT, const CPoint& pt) {
  if (!m_pChart) return 0;
  const CRect area = m_pChart->GetSheetArea();
  const bool shown = area.PtInRect(pt) != 0;
  if (!shown && !m_bShown) return 0;
  // Only the two old lines and the two new ones are painted again.
  auto lines = [&area](CPoint p) {
    return std::pair<CRect, CRect>(CRect(area.left, p.y - 1, area.right, p.y + 2),
                                   CRect(p.x - 1, area.top, p.x + 2, area.bottom));
  };
  if (m_bShown) {
    const auto old = lines(m_ptMouse);
    m_pChart->InvalidateRect(old.first);
    m_pChart->InvalidateRect(old.second);
  }
  if (shown != (m_bShown != 0)) m_pChart->CallEvent(shown ? "OnBeginReportPrice" : "OnEndReportPrice", "");
  m_bShown = shown ? 1 : 0;
  m_ptMouse = pt;
  if (shown) ReportPrice(pt);
  if (shown) {
    const auto now = lines(pt);
    m_pChart->InvalidateRect(now.first);
    m_pChart->InvalidateRect(now.second);
    m_pChart->SetCursor(8018);
  }
  return 0;
}

// The prices of the bar under the mouse, once for each bar the crosshair reaches.
void CCrossIndicator::ReportPrice(CPoint pt) {
  CSheet* sheet = m_pChart->GetSheet(pt);
  CSubFrame* frame = sheet ? sheet->GetFrame(pt) : nullptr;
  CXAxis* axis = frame ? frame->GetXAxis() : nullptr;
  if (!axis || sheet->GetFormInterfaceCnt() == 0) return;
  const int index = frame->GetIdx(axis, pt.x) - axis->GetRightSpan();
  CDataSet* data = sheet->GetDataSet(0);
  if (!data || index < 0 || index >= data->m_arrDate.GetSize() || (index == m_nReported && data == m_pReported)) return;
  m_nReported = index;
  m_pReported = data;
  m_pChart->CallEvent("OnReportPrice", MakeReportPriceArg(data, sheet->GetFormInterface(0)->GetPriceMultiplier(), index));
}

void CCrossIndicator::Draw(CDC* dc) {
  if (!dc || !m_pChart || !m_bShown) return;
  const CRect area = m_pChart->GetSheetArea();
  CPen pen(PS_DOT, 1, RGB(64, 64, 64));
  CPen* oldPen = dc->SelectObject(&pen);
  dc->MoveTo(area.left, m_ptMouse.y);
  dc->LineTo(area.right, m_ptMouse.y);
  dc->MoveTo(m_ptMouse.x, area.top);
  dc->LineTo(m_ptMouse.x, area.bottom);
  dc->SelectObject(oldPen);
}
