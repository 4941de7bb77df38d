/*
 * Fills a freshly built preview chart with a copy of one pane. The sheet's settings come first,
 * then the pane with its graphs, and the X axis settings only after UpdateThis, followed by a last
 * UpdateAxis.
 */
#include "PanePreview.h"

#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"

BOOL CPanePreview::BuildFor(CWnd* dialog, CSubFrame* source, const char* flagFormat) {
  CSheet* sourceSheet = source ? source->GetSheet() : nullptr;
  if (!sourceSheet || !Build(dialog, source->GetChart(), flagFormat)) return FALSE;
  CSheet* sheet = GetSheet();
  sheet->CopyProperty(sourceSheet);
  sheet->CopyInterface(sourceSheet);
  if (CSubFrame* frame = GetFrame()) {
    frame->CopyProperty(source);
    frame->CopyGraph(source);
    // Set after CopyProperty, so that these fixed margins win over the ones it may bring from the
    // source.
    frame->SetPropA("TOPGAP", 15);
    frame->SetPropA("BOTTOMGAP", 5);
    CRect visible = frame->GetAxisVisiblity();
    visible.bottom = 1;
    frame->SetAxisVisiblity(visible);
  }
  sheet->UpdateThis();
  CXAxis* axis = GetXAxis();
  if (axis && source->GetXAxis()) axis->CopyProperty(source->GetXAxis());
  sheet->UpdateAxis(nullptr);
  return TRUE;
}

CXAxis* CPanePreview::GetXAxis() const {
  CSubFrame* frame = GetFrame();
  return frame ? frame->GetXAxis() : nullptr;
}

void CPanePreview::Refresh() const {
  if (CShChart* chart = GetChart()) chart->InvalidateRect(chart->GetRect());
}
