// Forms of the application: opening run-time and design forms, the forms array, form dialogs and
// the login. Run-time forms come from the forms library Holdane; design forms from the
// design-forms library of the bin folder, loaded at the first design form.
#include "Application/Application.h"
#include "ApplicationImpl.h"
#include "CtrlBase.h"
#include "Quillon/Log.h"
#include "StdContainerManager.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/framewnd.h"
#include "platform/paint.h"
#include "platform/path.h"
#include "platform/wnd.h"

namespace {

const char kFormDialog[] = "Thessal.FormDialog.1";
const char kDownloadDialog[] = "Thessal.DlgFormDownload.1";
const char kDesignFormsLibrary[] = "Dravenel.dll";
// WS_POPUP | WS_BORDER | DS_CENTER: a pop-up with a thin border and no caption.
const DWORD kLoginStyle = 0x80800800u;

CWnd* WndOf(HWND window) { return window ? CWnd::FromHandle(window) : nullptr; }

}  // namespace

BOOL CApplicationImpl::LoadDesignForms() {
  if (m_designForms.library.IsLoaded()) return TRUE;
  if (!m_designForms.library.Load(kDesignFormsLibrary)) return FALSE;
  m_designForms.create = reinterpret_cast<IFormCtrl* (*)()>(m_designForms.library.Find("CreateDesignForm"));
  m_designForms.destroy = reinterpret_cast<void (*)(IFormCtrl*)>(m_designForms.library.Find("DestroyDesignForm"));
  return m_designForms.create != nullptr;
}

IFormCtrl* CApplicationImpl::MakeForm(int runTime) {
  IFormCtrl* form = nullptr;
  if (runTime) {
    form = CreateMainForm();
  } else if (LoadDesignForms()) {
    form = m_designForms.create();
  }
  if (form) m_formMakers[form] = runTime ? 1 : 0;
  return form;
}

void CApplicationImpl::DestroyForm(IFormCtrl* form, int runTime) {
  m_formMakers.erase(form);
  if (runTime) {
    DestroyMainForm(form);
  } else if (m_designForms.destroy) {
    m_designForms.destroy(form);
  }
}

// The form download dialog fetches a newer copy of the file before it opens. It belongs to a
// later part of the dialog library; while it is not there forms open as they are.
void CApplicationImpl::DownloadForm(HWND parent, const char* path) {
  IComDialog* dialog = CreateComDialog(kDownloadDialog, 1, WndOf(parent));
  if (!dialog) {
    if (!m_bNoDownloadLogged) ORVEX_LOG(CLog::Warning, "No form download dialog: forms open without a download");
    m_bNoDownloadLogged = true;
    return;
  }
  HWND parentWindow = parent;
  dialog->SetValuePtr("Parent", &parentWindow);
  dialog->SetValueString("UpdateForm", path);
  DestroyComDialog(kDownloadDialog, dialog, 1);
}

IFormCtrl* CApplicationImpl::OpenForm(HWND parent, const char* path, int runTime, const char* argument,
                                      const char* trCode, CCtrlBase* parentControl) {
  if (!path) return nullptr;
  DownloadForm(parent, path);
  IFormCtrl* form = MakeForm(runTime);
  if (!form) return nullptr;
  form->SetApplication(this);
  if (argument) form->SetArgument(argument);
  if (trCode) {
    form->SetTrCode(trCode);
  } else if (IMenuItemData* item = GetMenuManager() ? GetMenuManager()->FindItemByFile(path) : nullptr) {
    form->SetTrCode(item->GetTrCode());
    form->SetMenuItem(item);
  }
  if (parentControl) {
    if (CCtrlBase* own = form->FindControl(nullptr)) own->SetParentControl(parentControl);
  }
  // A form that did not open is never handed out, so nobody else could free it.
  if (!form->Open(parent, path)) {
    DestroyForm(form, runTime);
    return nullptr;
  }
  if (!parentControl) m_forms.Add(form);
  return form;
}

IFormCtrl* CApplicationImpl::OpenFormFromXML(HWND parent, orvex::XmlNode root, int runTime) {
  IFormCtrl* form = MakeForm(runTime);
  if (!form) return nullptr;
  form->SetApplication(this);
  form->OpenFromXML(parent, root);
  return form;
}

void CApplicationImpl::CloseForm(IFormCtrl* form) {
  if (!form) return;
  IScript* engine = form->GetScript();
  const auto maker = m_formMakers.find(form);
  // Without an engine the engine cannot tell which library made the form; a form this object
  // made is still freed by its maker, one it did not make is left alone.
  if (!engine && maker == m_formMakers.end()) return;
  for (INT_PTR i = m_forms.GetSize() - 1; i >= 0; --i) {
    if (m_forms[i] != form) continue;
    m_forms.RemoveAt(i);
    break;
  }
  const int runTime = engine ? (engine->IsInitialized() ? 1 : 0) : maker->second;
  DestroyForm(form, runTime);
}

int CApplicationImpl::FindForm(CString trCode, IFormCtrl*& form) {
  form = nullptr;
  for (INT_PTR i = 0; i < m_forms.GetSize(); ++i) {
    if (m_forms[i]->GetTrCode() != trCode) continue;
    form = m_forms[i];
    return 1;
  }
  return 0;
}

int CApplicationImpl::RedrawForms() {
  for (INT_PTR i = 0; i < m_forms.GetSize(); ++i) {
    IFormCtrl* form = m_forms[i];
    form->ThemeChanged();
    const HWND window = form->GetFormHwnd();
    if (!window) continue;
    CFrameWnd* frame = CWnd::FromHandle(window)->GetParentFrame();
    const HWND target = frame ? frame->GetSafeHwnd() : ::GetParent(window);
    if (target) ::RedrawWindow(target, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
  return static_cast<int>(m_forms.GetSize());
}

CArray<IFormCtrl*, IFormCtrl*>* CApplicationImpl::GetForms() { return &m_forms; }

IComDialog* CApplicationImpl::RunFormDialogFile(const char* path, CWnd* parent) {
  IComDialog* dialog = CreateComDialog(kFormDialog, 1, parent);
  if (!dialog) return nullptr;
  dialog->SetValuePtr("Application", static_cast<IApplication*>(this));
  dialog->SetValueString("Form", path);
  return dialog;
}

IComDialog* CApplicationImpl::RunFormDialog(IFormCtrl* form) {
  if (!form) return nullptr;
  IComDialog* dialog = CreateComDialog(kFormDialog, 1, WndOf(form->GetFormHwnd()));
  if (!dialog) return nullptr;
  dialog->SetValuePtr("Application", static_cast<IApplication*>(this));
  dialog->SetValuePtr("Form", form);
  return dialog;
}

int CApplicationImpl::RunLoginForm(const char* file) {
  const CString path = orvex::path::Join(CMemoryImpl::GetFormDir(), file);
  IComDialog* dialog = RunFormDialogFile(path, nullptr);
  if (!dialog) return -1;
  DWORD style = kLoginStyle;
  dialog->SetValuePtr("STYLE", &style);
  const int result = dialog->DoModalDlg();
  DestroyComDialog(kFormDialog, dialog, 1);
  return result;
}

// The forms themselves put what the user typed into the store; nothing of it passes through here.
int CApplicationImpl::Login(HWND) {
  if (CMemoryImpl::GetValue("Application", "OffLine") == "1") return 1;
  for (const char* file : {"login.xml", "CodeDown.xml"}) {
    const int result = RunLoginForm(file);
    if (result == -1) {
      ORVEX_LOG(CLog::Error, "Login : the form dialog for %s can not be made", file);
      return 0;
    }
    if (result == IDCANCEL) return 0;
  }
  return 1;
}

extern "C" IFormCtrl* OpenFormEx(IApplication* application, HWND parent, const char* file) {
  if (!application || !file) return nullptr;
  const CString path = orvex::path::Join(CMemoryImpl::GetFormDir(), file);
  IFormCtrl* form = application->OpenForm(parent, path, 1, nullptr, nullptr, nullptr);
  IMenuManager* menu = application->GetMenuManager();
  IMenuItemData* item = menu ? menu->FindItemByFile(file) : nullptr;
  if (form && item) form->SetTrCode(item->GetTrCode());
  return form;
}
