#include "DesignFiles.h"

#include "Quillon/Log.h"
#include "XMLData.h"
#include "platform/fileapi.h"
#include "platform/savefile.h"
#include "platform/filedialog.h"
#include "platform/mfc.h"

namespace design_files {

namespace {
constexpr UINT kFileSaved = WM_USER + 4;
}

BOOL AskSavePath(const CString& folder, CWnd* parent, CString& path) {
  // The user's template folders may not be there yet (a new installation, or removed by hand):
  // the dialog opens in the folder, so it is made first. One that cannot be made is told by the
  // save itself.
  orvex::CreateFolders(folder);
  CFileDialog dialog(FALSE, "xml", "NoName", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                     "XML Files(*.xml)|*.xml|All Files(*.*)|*.*||", parent);
  dialog.m_ofn.lpstrTitle = "File Save As...";
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return FALSE;
  path = dialog.GetPathName();
  return !dialog.GetFileName().IsEmpty();
}

namespace {

void Refuse(const CString& text) {
  ORVEX_LOG(CLog::Error, "%s", text.c_str());
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

}  // namespace

BOOL Begin(CSaveFile& file, const CString& path) {
  if (!file.Open(path)) {
    Refuse("Cannot create " + path + ": " + file.GetErrorReason());
    return FALSE;
  }
  return CXMLData::StartUniCode(file) &&
         CXMLData::WriteString(file, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", 0);
}

BOOL Finish(CSaveFile& file) {
  if (file.Commit()) return TRUE;
  Refuse("Cannot write " + file.GetFilePath() + ": " + file.GetErrorReason() + "; the old file is kept");
  return FALSE;
}

void NotifySaved() {
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) ::SendMessage(main->GetSafeHwnd(), kFileSaved, 0, 0);
}

}  // namespace design_files
