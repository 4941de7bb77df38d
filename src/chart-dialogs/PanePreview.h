// CPanePreview: the preview of the pane dialogs (chart setting, X axis, Y axis). The dialog's
// preview chart holds a copy of one pane with its graphs, of its sheet's settings and data
// requests and of its X axis, and always shows its bottom axis, so that every choice can be
// tried there before OK writes it into the real chart.
#pragma once

#include "PreviewChart.h"

class CSubFrame;
class CXAxis;

class CPanePreview : public CPreviewChart {
 public:
  // Builds the preview (again) in the dialog's preview box for a copy of `source`; the disable
  // flag is written with `flagFormat`. FALSE when there is no pane or no chart could be made.
  BOOL BuildFor(CWnd* dialog, CSubFrame* source, const char* flagFormat);

  // The copy of the pane's X axis.
  CXAxis* GetXAxis() const;
  // Invalidates the whole preview, without erase.
  void Refresh() const;
};
