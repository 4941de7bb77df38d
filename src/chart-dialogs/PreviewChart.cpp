/*
 * Owns one chart control and makes it anew on each Build: the old chart goes, the group box is
 * measured, the chart window is created inside it, and one sheet with one pane is laid over its
 * whole area. GetSheet and GetFrame look their objects up in the chart at every call, so they give
 * null again once Destroy has run.
 */
#include "PreviewChart.h"

#include <algorithm>

#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "data/FormInterface.h"
#include "platform/windowdc.h"

CPreviewChart::CPreviewChart() = default;

CPreviewChart::~CPreviewChart() { Destroy(); }

void CPreviewChart::Destroy() { m_pChart.reset(); }

CSheet* CPreviewChart::GetSheet() const { return m_pChart ? m_pChart->GetSheet(0) : nullptr; }

CSubFrame* CPreviewChart::GetFrame() const {
  CSheet* sheet = GetSheet();
  return sheet && sheet->GetFrameCnt() > 0 ? sheet->GetFrame(0) : nullptr;
}

BOOL CPreviewChart::Build(CWnd* dialog, CShChart* source, const char* flagFormat) {
  Destroy();
  CWnd* box = dialog ? dialog->GetDlgItem(kFrameId) : nullptr;
  if (!box) return FALSE;
  CRect area;
  box->GetClientRect(&area);
  area.OffsetRect(-area.left, -area.top);
  // The chart starts below the box's caption, whose height follows the dialog's font.
  int caption = 10;
  {
    CClientDC dc(box);
    // The box's own font is selected for measuring, and the old one is put back before the DC is
    // released. A text height of 16 gives a caption of 18; small fonts still get 10.
    CFont* old = dc.SelectObject(box->GetFont());
    caption = std::max(caption, static_cast<int>(dc.GetTextExtent("Preview").cy) + 2);
    dc.SelectObject(old);
  }
  area.DeflateRect(4, caption, 4, 4);

  m_pChart = std::make_unique<CShChart>();
  m_pChart->SetRect(&area);
  if (!m_pChart->Create(box->m_hWnd, source ? source->GetForm() : nullptr, 1000)) {
    Destroy();
    return FALSE;
  }
  CSheet* sheet = m_pChart->GetSheetCnt() > 0 ? m_pChart->GetSheet(0) : m_pChart->AppendEmptySheet();
  if (!sheet) return FALSE;
  // The real rectangle's sizes are rounded to whole pixels.
  const CRect whole(0, 0, m_pChart->GetRealRect().Width(), m_pChart->GetRealRect().Height());
  sheet->SetRect(whole);
  CString flag;
  flag.Format(flagFormat, kDisableFlag);
  // The chart keeps its disable flag as its own property.
  m_pChart->setDisableFlag(flag.ToUtf16());
  if (CSubFrame* frame = m_pChart->AppendEmptyFrame(sheet)) frame->SetRect(whole);

  CString font;
  if (source && source->GetPropA("FONT", font)) m_pChart->SetPropA("FONT", font);
  return TRUE;
}

void CPreviewChart::CopyData(CSheet* model, CDataSet* data) {
  CSheet* sheet = GetSheet();
  if (!sheet) return;
  if (data) sheet->CopyData(data);
  // The price unit is copied only when both sheets have a first request; otherwise the preview
  // keeps its own.
  if (model && model->GetFormInterfaceCnt() > 0 && sheet->GetFormInterfaceCnt() > 0)
    sheet->GetFormInterface(0)->SetPropA("PRICEUNIT", model->GetFormInterface(0)->GetPropA("PRICEUNIT"));
}
