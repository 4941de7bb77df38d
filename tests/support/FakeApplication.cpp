#include "support/FakeApplication.h"

#include <algorithm>
#include <cstring>

#include "IScript.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/dynlib.h"
#include "platform/win.h"

int FakeApplication::s_tick = 0;

namespace {

const char* const kDialogs[] = {
    "Thessal.FormDialog.1",   "Thessal.LinkFormDlg.1",    "Thessal.PromptDialog.1",
    "Thessal.DlgEnvOption.1", "Pemberth.ListBoxSelDlg.1", "Pemberth.GridConfiguration.1",
};

struct PythonLibrary {
  PFN_CreateScript create = nullptr;
  PFN_DestroyScript destroy = nullptr;
};

// Loaded once and kept: the engine library stays loaded for the life of the process anyway.
const PythonLibrary& Python() {
  static const PythonLibrary library = [] {
    PythonLibrary l;
    HMODULE module = LoadLibrary("Nellwort.dll");
    if (!module) {
      ORVEX_LOG(CLog::Error, "Can not Load Dll : %s", "Nellwort.dll");
      return l;
    }
    l.create = reinterpret_cast<PFN_CreateScript>(GetProcAddress(module, "CreateScript"));
    l.destroy = reinterpret_cast<PFN_DestroyScript>(GetProcAddress(module, "DestroyScript"));
    return l;
  }();
  return library;
}

bool IsPython(const char* language) { return language && std::strcmp(language, "Python") == 0; }

}  // namespace

FakeApplication::~FakeApplication() {
  for (IScript* engine : m_engines) Python().destroy(engine);
}

BOOL FakeApplication::IsKnownDialog(const char* id) {
  return id && std::any_of(std::begin(kDialogs), std::end(kDialogs),
                           [id](const char* known) { return std::strcmp(known, id) == 0; });
}

int FakeApplication::SendCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  ::SendMessage(window, WM_USER + 1, wParam, lParam);
  return 0;
}

IFormCtrl* FakeApplication::OpenForm(HWND parent, const char* path, int runTime, const char* argument,
                                     const char* trCode, CCtrlBase* parentControl) {
  IFormCtrl* form = m_openForm ? m_openForm(parent, path, runTime, argument, trCode, parentControl) : nullptr;
  if (form && !parentControl) m_forms.Add(form);
  return form;
}

void FakeApplication::CloseForm(IFormCtrl* form) {
  for (INT_PTR i = 0; i < m_forms.GetSize(); ++i) {
    if (m_forms[i] != form) continue;
    m_forms.RemoveAt(i);
    break;
  }
  if (m_closeForm) m_closeForm(form);
}

IComDialog* FakeApplication::CreateComDialog(const char* id, int, CWnd*) {
  // A dialog the test plays (a handler for its ID) stands in for any dialog library.
  if (!IsKnownDialog(id) && !(id && m_handlers.count(id))) return nullptr;
  auto it = m_handlers.find(id);
  m_createdDialogs.emplace_back(id);
  ++m_nLiveDialogs;
  return new FakeComDialog(id, it == m_handlers.end() ? FakeComDialog::Handler() : it->second);
}

void FakeApplication::DestroyComDialog(const char* id, IComDialog* dialog, int) {
  if (!dialog || !(IsKnownDialog(id) || (id && m_handlers.count(id)))) return;
  delete static_cast<FakeComDialog*>(dialog);
  --m_nLiveDialogs;
}

IScript* FakeApplication::GetScript(const char* language) {
  if (!IsPython(language) || !Python().create) return nullptr;
  IScript* engine = Python().create(language);
  if (engine) m_engines.push_back(engine);
  return engine;
}

int FakeApplication::ReleaseScript(IScript* engine, const char* language) {
  if (!IsPython(language) || !Python().destroy) return 0;
  auto it = std::find(m_engines.begin(), m_engines.end(), engine);
  if (it == m_engines.end()) return 1;
  m_engines.erase(it);
  Python().destroy(engine);
  return 1;
}

int FakeApplication::FindForm(CString trCode, IFormCtrl*& form) {
  for (INT_PTR i = 0; i < m_forms.GetSize(); ++i) {
    if (m_forms[i]->GetTrCode() != trCode) continue;
    form = m_forms[i];
    return 1;
  }
  return 0;
}

IComDialog* FakeApplication::RunFormDialogFile(const char* path, CWnd* parent) {
  IComDialog* dialog = CreateComDialog("Thessal.FormDialog.1", 1, parent);
  if (!dialog) return nullptr;
  dialog->SetValuePtr("Application", this);
  dialog->SetValueString("Form", path);
  return dialog;
}
