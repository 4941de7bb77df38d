// The dialog library cache: the library of a dialog ID is the ID's first part followed by
// "Dialog" ("ThessalDialog.dll" for "Thessal.FormDialog.1"), loaded once per ID from the bin
// folder; a library that fails to load is tried again on the next request.
#include "ApplicationImpl.h"
#include "Quillon/Log.h"

namespace {

CString LibraryOf(const CString& id) {
  const int dot = id.Find('.');
  return (dot < 0 ? CString() : id.Left(dot)) + "Dialog.dll";
}

}  // namespace

CApplicationImpl::DialogLibrary* CApplicationImpl::FindDialogLibrary(const char* id) {
  if (!id) return nullptr;
  for (auto& entry : m_dialogs)
    if (entry->id == id) return entry.get();
  const CString file = LibraryOf(id);
  auto entry = std::make_unique<DialogLibrary>();
  if (!entry->library.Load(file)) {
    ORVEX_LOG(CLog::Error, "Can not Load Dll : %s", file.GetString());
    return nullptr;
  }
  entry->id = id;
  entry->create = reinterpret_cast<PFN_CreateComDialog>(entry->library.Find("CreateComDialog"));
  entry->destroy = reinterpret_cast<PFN_DestroyComDialog>(entry->library.Find("DestroyComDialog"));
  m_dialogs.push_back(std::move(entry));
  return m_dialogs.back().get();
}

IComDialog* CApplicationImpl::CreateComDialog(const char* id, int, CWnd* parent) {
  DialogLibrary* entry = FindDialogLibrary(id);
  return entry && entry->create ? entry->create(id, parent) : nullptr;
}

void CApplicationImpl::DestroyComDialog(const char* id, IComDialog* dialog, int) {
  DialogLibrary* entry = FindDialogLibrary(id);
  if (entry && entry->destroy && dialog) entry->destroy(id, dialog);
}
