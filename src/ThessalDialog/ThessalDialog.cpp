// The library's entry points: the dialogs it serves by dialog ID (compared exactly).
#include <cstring>
#include <new>

#include "EnvOptionDlg.h"
#include "FormDialog.h"
#include "FormDownloadDlg.h"
#include "LinkFormDlg.h"
#include "PromptDialog.h"
#include "platform/dialogtemplate.h"

namespace {

// Each instantiation returns the base pointer, so the table can hold one function pointer type for
// different dialog classes.
template <class Dialog>
CComDialogBase* Make(CWnd* parent) {
  // With nothrow, a failed allocation gives null, which CreateComDialog passes on just as it does
  // for an unknown ID.
  return new (std::nothrow) Dialog(parent);
}

struct DialogEntry {
  const char* id;
  CComDialogBase* (*make)(CWnd* parent);
};

const DialogEntry kDialogs[] = {
    {"Thessal.FormDialog.1", &Make<CFormDialog>},
    {"Thessal.PromptDialog.1", &Make<CPromptDialog>},
    {"Thessal.LinkFormDlg.1", &Make<CLinkFormDlg>},
    {"Thessal.DlgEnvOption.1", &Make<CEnvOptionDlg>},
    {"Thessal.DlgFormDownload.1", &Make<CFormDownloadDlg>},
};

const DialogEntry* FindDialog(const char* id) {
  if (id)
    for (const DialogEntry& dialog : kDialogs)
      if (std::strcmp(dialog.id, id) == 0) return &dialog;
  return nullptr;
}

void UseOurLayouts() {
  // The static's initialiser runs on the first call alone, so the folder is added once however
  // many dialogs are made; the comma expression supplies the bool.
  static const bool added = (orvex::res::AddModuleFolder("ThessalDialog"), true);
  (void)added;
}

}  // namespace

extern "C" IComDialog* CreateComDialog(const char* id, CWnd* parent) {
  const DialogEntry* dialog = FindDialog(id);
  if (!dialog) return nullptr;
  // Comes before the dialog is made, so the folder is already added when the constructor runs.
  UseOurLayouts();
  return dialog->make(parent);
}

extern "C" void DestroyComDialog(const char* id, IComDialog* dialog) {
  const DialogEntry* entry = FindDialog(id);
  if (!entry || !dialog) return;
  // The ID merely gates the call; the virtual destructor picks the class to destroy.
  delete static_cast<CComDialogBase*>(dialog->AsCDialog());
}
