// The main frame's layouts: the start screen read at creation and applied at the first showing
// with the frame's own position, the layouts saved at every close, and the user's workspaces.
#include "BrowserMessages.h"
#include "FormLayoutMgr.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Application.h"
#include "platform/fileapi.h"
#include "platform/filedialog.h"

namespace {

constexpr char kPaneLayoutSection[] = "GlimmetLayout";

}  // namespace

void CMainFrame::ReadStartScreen() {
  harnish::ReadStartScreen(harnish::StartScreenFile(), m_startScreen);
  CString mode;
  mode.Format("%d", m_startScreen.mode);
  CMemoryImpl::SetValue("Application", "StartScreen", mode);
}

// The virtual screen of the last session is current before its screens open, so those of the
// other screens come back hidden.
void CMainFrame::OnFirstShow() {
  LoadMainWindowPosition();
  IApplication* application = GetApplication();
  switch (m_startScreen.mode) {
    case harnish::START_LAST_SCREEN: {
      // No last session yet (the first start) is nothing to reopen, and no fault to log.
      const CString last = castimer::UserDataFile("LastFormLayout.xml");
      if (::GetFileAttributes(last) != INVALID_FILE_ATTRIBUTES) LoadFormLayout(this, last, application);
      break;
    }
    case harnish::START_USER_FORM:
      if (application && !m_startScreen.trCode.IsEmpty())
        application->SendCommand(m_hWnd, reinterpret_cast<WPARAM>(m_startScreen.trCode.GetString()), 0);
      break;
    default: break;
  }
}

CString CMainFrame::PaneLayoutFile() const { return CMemoryImpl::GetUserDataDir() + "/CastimerPaneLayout.xml"; }

void CMainFrame::SaveLayouts() {
  CString reason;
  if (m_bPanesInstalled && !m_paneManager.SaveLayout(PaneLayoutFile(), kPaneLayoutSection, &reason))
    ORVEX_LOG(CLog::Warning, "Cannot save the panes' layout to %s: %s", PaneLayoutFile().c_str(), reason.c_str());
  SaveMainWindowPosition();
  SaveFormLayout(castimer::UserDataFile("LastFormLayout.xml"), GetApplication());
}

BOOL CMainFrame::LoadUserLayout(const char* name) {
  const CString path = castimer::UserLayoutFile(name);
  if (path.IsEmpty() || ::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
  return LoadFormLayout(this, path, GetApplication());
}

void CMainFrame::OnSaveWorkspace() {
  const CString folder = castimer::LayoutFolder();
  CFileDialog dialog(FALSE, "xml", "MyLayout.xml", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "xml (*.xml)|*.xml|All Files (*.*)|*.*||", this);
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_ofn.lpstrTitle = "Save Layout...";
  if (dialog.DoModal() != IDOK) return;
  CString reason;
  if (!SaveFormLayout(dialog.GetPathName(), GetApplication(), &reason)) {
    MessageBox("The layout could not be saved to " + dialog.GetPathName() + ": " + reason, nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  SendMessage(WM_BROWSER_REFRESHUSERMENU, 0, 0);
}

void CMainFrame::OnLoadWorkspace() {
  const CString folder = castimer::LayoutFolder();
  CFileDialog dialog(TRUE, "xml", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "XML Files (*.xml)|*.xml||", this);
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_ofn.lpstrTitle = "Load Layout...";
  if (dialog.DoModal() != IDOK) return;
  LoadFormLayout(this, dialog.GetPathName(), GetApplication());
}
