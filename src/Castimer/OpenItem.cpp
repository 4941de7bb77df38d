// Opening screens: menu-bar and tool-bar commands, TR codes, and forms coming back from a
// floating dialog all end in a child frame made here.
#include <cstdlib>

#include "BrowserMessages.h"
#include "CastimerApp.h"
#include "CastimerDoc.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/doctemplate.h"
#include "platform/menu.h"
#include "platform/messagebox.h"
#include "platform/window.h"

namespace {

constexpr char kFormDialog[] = "Thessal.FormDialog.1";
constexpr DWORD kModalFormStyle = 0x80CC0800;     // popup, caption, system menu, centred
constexpr DWORD kFloatingFormStyle = 0x80CF0000;  // popup, caption, system menu, sizing, min/max
constexpr DWORD kFloatingFormExStyle = 0x40000;   // shown in the task bar
constexpr char kCannotRun[] = "The specified file can not run.";

IMenuManager* MenuManager() {
  IApplication* application = GetApplication();
  return application ? application->GetMenuManager() : nullptr;
}

CString FormPath(IMenuItemData* item) {
  CString path;
  path.Format("%s/%s", CMemoryImpl::GetFormDir().GetString(), item->GetFormFile().GetString());
  return path;
}

// The item of the code, or null after saying the code is unknown.
IMenuItemData* FindOrComplain(HWND owner, const char* trCode) {
  IMenuManager* manager = MenuManager();
  IMenuItemData* item = manager ? manager->FindItem(trCode, 0) : nullptr;
  if (!item) {
    CString text;
    text.Format("Invalid Trcode : %s", trCode);
    ::MessageBox(owner, text, AfxGetAppName(), MB_OK);
  }
  return item;
}

}  // namespace

CChildFrame* CMainFrame::OpenFormByTrCode(const char* trCode, const char* argument, int zoom) {
  IMenuItemData* item = FindOrComplain(m_hWnd, trCode);
  if (!item) return nullptr;
  IApplication* application = GetApplication();
  if (!MenuManager()->CheckItem(item, 1)) return nullptr;
  IFormCtrl* open = nullptr;
  if (!item->IsMultiCopy() && application->FindForm(item->GetTrCode(), open) && open) {
    RaiseOpenForm(open, argument);
    return nullptr;
  }
  CChildFrame* frame = CreateChildFrame(nullptr, item, FormPath(item), item->GetCaption(), argument);
  if (!frame) return nullptr;
  CCastimerView* view = frame->GetFormView();
  if (view && view->GetForm() && zoom != 100 && zoom != 0) view->SetZoom(zoom);
  return frame;
}

void CMainFrame::RaiseOpenForm(IFormCtrl* form, const char* argument) {
  form->SetArgument(argument ? argument : "");
  const HWND window = form->GetFormHwnd();
  if (CChildFrame* frame = CChildFrame::FromWindow(window)) {
    frame->MoveToScreen(m_nVirtualScreen);  // its system menu checks the screen it is on now
    frame->ShowWindow(SW_SHOW);
    if (frame->IsIconic()) MDIRestore(frame);
    MDIActivate(frame);
    // A frame dragged out of sight comes back, keeping its size.
    CRect rect;
    frame->GetWindowRect(&rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(m_hWndMDIClient, &corner);
    CRect client;
    ::GetClientRect(m_hWndMDIClient, &client);
    if (!client.PtInRect(corner) && !frame->IsZoomed())
      frame->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  } else if (window) {
    ::SetActiveWindow(::GetAncestor(window, GA_ROOT));
  }
  form->GoFirstTab();
  form->CallOnLoad();
}

HWND CMainFrame::OpenFormDialogByTrCode(const char* trCode, const char* argument) {
  IMenuItemData* item = FindOrComplain(m_hWnd, trCode);
  if (!item || !MenuManager()->CheckItem(item, 1)) return nullptr;
  IApplication* application = GetApplication();
  IFormCtrl* open = nullptr;
  if (!item->IsMultiCopy() && application->FindForm(item->GetTrCode(), open) && open) {
    RaiseOpenForm(open, argument);
    return nullptr;
  }
  IComDialog* dialog = application->RunFormDialogFile(FormPath(item), nullptr);
  if (!dialog) return nullptr;
  DWORD style = kFloatingFormStyle;
  DWORD exStyle = kFloatingFormExStyle;
  dialog->SetValueString("Title", item->GetCaption());
  dialog->SetValuePtr("STYLE", &style);
  dialog->SetValuePtr("EXSTYLE", &exStyle);
  // A screen without the MDI desktop has the message line it would have in a frame.
  dialog->SetValueLong("MessageLine", 1);
  // With the desktop this is a screen floated out of it (a layout brings it back so): owned by
  // the main window as it was. Without the desktop the screens stand on their own.
  dialog->DoModalessDlg(m_bMDIMode ? static_cast<CWnd*>(this) : CWnd::FromHandle(::GetDesktopWindow()));
  const HWND window = dialog->GetHwnd();
  // Without the desktop, "Attach To main" would move the screen into the hidden one, out of the
  // user's sight: the command and the separator under it go.
  if (!m_bMDIMode && window)
    if (const HMENU system = ::GetSystemMenu(window, FALSE)) {
      constexpr UINT kAttachToMain = 21403;  // the form dialog's system-menu command
      for (int at = 0; at < ::GetMenuItemCount(system); ++at) {
        if (::GetMenuItemID(system, at) != kAttachToMain) continue;
        if (::GetMenuItemID(system, at + 1) == 0) ::DeleteMenu(system, static_cast<UINT>(at + 1), MF_BYPOSITION);
        ::DeleteMenu(system, static_cast<UINT>(at), MF_BYPOSITION);
        break;
      }
    }
  return window;
}

CChildFrame* CMainFrame::AttachFormFrame(IFormCtrl* form, const char* title) {
  if (!form) return nullptr;
  IMenuItemData* item = form->GetMenuItem();
  const CString path = item ? FormPath(item) : CString();
  // The dialog the form comes from still holds it, and its message line.
  const HWND window = form->GetFormHwnd();
  const HWND dialog = ::IsWindow(window) ? ::GetAncestor(window, GA_ROOT) : nullptr;
  CChildFrame* frame = CreateChildFrame(form, item, path, title ? title : "", nullptr);
  CCastimerView* view = frame ? frame->GetFormView() : nullptr;
  if (view && dialog && dialog != m_hWnd)
    CMessageLineCombo::CopyLines(::GetDlgItem(dialog, ID_FORMDIALOG_MESSAGELINE), view->GetMessageLine().m_hWnd);
  return frame;
}

CChildFrame* CMainFrame::CreateChildFrame(IFormCtrl* form, IMenuItemData* item, const CString& path,
                                          const char* title, const char* argument) {
  CMultiDocTemplate* tmpl = GetCastimerApp()->m_pDocTemplate;
  auto* doc = new CCastimerDoc;
  doc->m_pForm = form;
  doc->m_pMenuItem = item;
  doc->m_strPath = path;
  doc->m_strArgument = argument ? argument : "";
  doc->SetTitle(title);
  if (tmpl) tmpl->AddDocument(doc);
  // The new screen's form takes the focus while it opens, before the screen now active hears
  // that it is no longer: that one notes where its user was first.
  if (auto* active = dynamic_cast<CChildFrame*>(MDIGetActive()))
    if (CCastimerView* view = active->GetFormView()) view->RememberFocus();
  auto* frame = new CChildFrame;
  frame->m_nVirtualScreen = m_nVirtualScreen;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CCastimerView);
  context.m_pCurrentDoc = doc;
  context.m_pNewDocTemplate = tmpl;
  context.m_pCurrentFrame = this;
  // A frame that fails to load has deleted itself; the document has no view to take it along.
  if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, this, &context)) {
    doc->OnCloseDocument();
    return nullptr;
  }
  frame->SetIcon(m_hMainIcon, FALSE);
  frame->InitialUpdateFrame(doc, TRUE);
  frame->SetWindowText(title);
  return frame;
}

BOOL CMainFrame::OnMenuItemCommand(UINT id, int code, void* extra) {
  IMenuManager* manager = MenuManager();
  IMenuItemData* item = manager ? manager->FindItemById(id) : nullptr;
  if (code == CN_UPDATE_COMMAND_UI) {
    if (item && extra) static_cast<CCmdUI*>(extra)->Enable(manager->CheckItem(item, 1) != 0);
    return item != nullptr;
  }
  if (code != CN_COMMAND) return FALSE;
  if (!item) return FALSE;
  if (!extra) OpenMenuItem(item);
  return TRUE;
}

void CMainFrame::OpenMenuItem(IMenuItemData* item) {
  IApplication* application = GetApplication();
  switch (item->GetKind()) {
    case IMenuItemData::KIND_FORM: {
      const CString code = item->GetTrCode();
      application->SendCommand(m_hWnd, reinterpret_cast<WPARAM>(code.GetString()), 0);
      break;
    }
    case IMenuItemData::KIND_PROGRAM:
      if (!MenuManager()->RunProgram(item)) ::MessageBox(m_hWnd, kCannotRun, AfxGetAppName(), MB_OK);
      break;
    case IMenuItemData::KIND_FORMDIALOG: {
      IComDialog* dialog = application->CreateComDialog(kFormDialog, 0, this);
      if (!dialog) break;
      DWORD style = kModalFormStyle;
      dialog->SetValuePtr("Application", application);
      dialog->SetValuePtr("STYLE", &style);
      dialog->SetValueString("Form", FormPath(item));
      dialog->SetValueString("Title", item->GetTitle());
      dialog->DoModalDlg();
      application->DestroyComDialog(kFormDialog, dialog, 0);
      break;
    }
    case IMenuItemData::KIND_VIEWCOMMAND: {
      CMDIChildWnd* active = MDIGetActive();
      CView* view = active ? active->GetActiveView() : nullptr;
      const UINT command = static_cast<UINT>(std::atoi(item->GetFormFile())) & 0xFFFF;
      if (view) view->SendMessage(WM_COMMAND, command, 0);
      break;
    }
    default: break;
  }
}

BOOL CMainFrame::OnToolItemCommand(UINT id, int code, void* extra) {
  IApplication* application = GetApplication();
  IToolBar* tools = application ? application->GetToolBar() : nullptr;
  IToolItem* tool = tools ? tools->FindItem(id) : nullptr;
  if (!tool) return FALSE;
  IMenuManager* manager = MenuManager();
  IMenuItemData* target =
      tool->GetKind() == IToolItem::KIND_MENUITEM && manager ? manager->FindItem(tool->GetTrCode(), 0) : nullptr;
  if (code == CN_UPDATE_COMMAND_UI) {
    if (tool->GetKind() != IToolItem::KIND_MENUITEM) return FALSE;
    if (extra) static_cast<CCmdUI*>(extra)->Enable(target && manager->CheckItem(target, 1));
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  if (extra) return TRUE;
  if (tool->GetKind() == IToolItem::KIND_MENUITEM) {
    if (target) {
      const CString trCode = target->GetTrCode();
      application->SendCommand(m_hWnd, reinterpret_cast<WPARAM>(trCode.GetString()), 0);
    }
  } else if (tool->GetKind() == IToolItem::KIND_PROGRAM) {
    if (!tools->RunProgram(tool)) ::MessageBox(m_hWnd, kCannotRun, AfxGetAppName(), MB_OK);
  }
  return TRUE;
}
