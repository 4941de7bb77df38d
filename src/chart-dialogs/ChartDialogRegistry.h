// How a dialog class joins the library: its source file registers a maker for its dialog ID, and
// CreateComDialog finds it there. IDs are those of the library's table (VantrelDialog.cpp);
// registering any other ID fails.
#pragma once

#include <new>

#include "ThessalDialog/ComDialogBase.h"

using ChartDialogMaker = CComDialogBase* (*)(CWnd* parent);

bool RegisterChartDialog(const char* id, ChartDialogMaker make);

// In the dialog's source: `const bool registered = RegisterChartDialog<CAppendGraphDlg>("Vantrel.AppendGraph.1");`
template <class Dialog>
bool RegisterChartDialog(const char* id) {
  return RegisterChartDialog(id, [](CWnd* parent) -> CComDialogBase* { return new (std::nothrow) Dialog(parent); });
}
