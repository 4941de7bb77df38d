// The library's entry points: the nine dialog IDs it serves, compared exactly (case included).
#include <cstring>
#include <new>

#include "DialogRegistry.h"
#include "platform/dialogtemplate.h"

namespace {

struct DialogEntry {
  const char* id;
  pemberth::DialogFactory make;
};

// The order the IDs are tested in; each dialog's file fills in its factory.
DialogEntry* Entries() {
  // A local static is ready at the first call, so factories can register before this file's other
  // statics are set up.
  static DialogEntry entries[] = {
      {"Pemberth.SelectColor.1", nullptr},
      {"Pemberth.TemplateSelectDialog.1", nullptr},
      {"Pemberth.RequestGenDlg.1", nullptr},
      {"Pemberth.ListBoxSelDlg.1", nullptr},
      {"Pemberth.GridConfiguration.1", nullptr},
      {"Pemberth.RecordInform.1", nullptr},
      {"Pemberth.Binding.1", nullptr},
      {"Pemberth.MenuRightsManagementDlg.1", nullptr},
      {"Pemberth.StrFormat.1", nullptr},
  };
  return entries;
}
// Must match the number of rows in Entries(), since FindDialog reads exactly this many.
constexpr int kEntryCount = 9;

DialogEntry* FindDialog(const char* id) {
  if (!id) return nullptr;
  DialogEntry* entries = Entries();
  for (int i = 0; i < kEntryCount; ++i)
    if (std::strcmp(entries[i].id, id) == 0) return &entries[i];
  return nullptr;
}

void UseOurLayouts() {
  // The static's initializer adds the folder on the first call only; the comma expression just
  // gives it a value to hold.
  static const bool added = (orvex::res::AddModuleFolder("PemberthDialog"), true);
  (void)added;
}

}  // namespace

bool pemberth::RegisterDialog(const char* id, DialogFactory make) {
  DialogEntry* entry = FindDialog(id);
  if (!entry) return false;
  entry->make = make;
  return true;
}

extern "C" IComDialog* CreateComDialog(const char* id, CWnd* parent) {
  const DialogEntry* entry = FindDialog(id);
  // An ID without a registered factory gets null, like an unknown one.
  if (!entry || !entry->make) return nullptr;
  UseOurLayouts();
  try {
    return entry->make(parent);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" void DestroyComDialog(const char* id, IComDialog* dialog) {
  const DialogEntry* entry = FindDialog(id);
  if (!entry || !entry->make || !dialog) return;
  // The cast requires every registered factory to make a class derived from CComDialogBase; its
  // virtual destructor then destroys the whole dialog.
  delete static_cast<CComDialogBase*>(dialog->AsCDialog());
}
