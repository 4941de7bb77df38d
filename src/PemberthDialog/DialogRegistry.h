// The dialogs the library serves by ID. A dialog's source file registers its class with one
// line, PEMBERTH_DIALOG("Pemberth.X.1", CXDlg); IDs with no registered class give null.
#pragma once

#include "ThessalDialog/ComDialogBase.h"

namespace pemberth {

using DialogFactory = CComDialogBase* (*)(CWnd* parent);

// Records the factory of one of the library's dialog IDs; false for an ID the library does not serve.
bool RegisterDialog(const char* id, DialogFactory make);

template <class Dialog>
CComDialogBase* MakeDialog(CWnd* parent) {
  return new Dialog(parent);
}

}  // namespace pemberth

#define PEMBERTH_DIALOG_CAT2(a, b) a##b
#define PEMBERTH_DIALOG_CAT(a, b) PEMBERTH_DIALOG_CAT2(a, b)
#define PEMBERTH_DIALOG(id, Class)                                                         \
  namespace {                                                                              \
  const bool PEMBERTH_DIALOG_CAT(registered_, __LINE__) =                                  \
      pemberth::RegisterDialog(id, &pemberth::MakeDialog<Class>);                          \
  }
