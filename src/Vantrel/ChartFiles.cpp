/*
 * Decides which paths chart files may use, asks the user for paths, and reports file failures.
 * Relative names are joined below the user's chart folder, while absolute ones must already lie in
 * a permitted folder. A writer calls CreateChartFile, writes its content, starting with
 * StartXmlFile for XML, and ends with FinishChartFile, which commits. Refused paths and failed
 * creates, commits and reads are logged and shown in a message box here, so callers just need to
 * stop.
 */
#include "ChartFiles.h"

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "ShChart.h"
#include "api/FormCtrl.h"
#include "XMLData.h"
#include "platform/file.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "platform/savefile.h"

namespace vantrel {

namespace {

CString ChartDir(const CString& base, const char* sub) {
  // Without the folder in the configuration nothing is made or read relative to the current one.
  if (base.IsEmpty()) return CString();
  const CString chart = orvex::path::Join(base, "Chart");
  // A null or empty `sub` means the Chart folder itself.
  return sub && *sub ? orvex::path::Join(chart, sub) : chart;
}

// True when `path` (normalised) is `folder` itself or lies below it, with no ".." on the way.
bool IsInside(const CString& path, const CString& folder) {
  const CString root = orvex::path::Normalize(folder);
  // The path must be longer than the folder, which also keeps the index in the next test inside
  // the text.
  if (root.IsEmpty() || path.GetLength() <= root.GetLength()) return false;
  // The slash test turns away neighbours that merely share the prefix: "/u/Chart2/a" begins with
  // "/u/Chart", but the next character is "2".
  if (path.Left(root.GetLength()) != root || path[root.GetLength()] != '/') return false;
  return orvex::path::IsConfinedName(path.Mid(root.GetLength() + 1), orvex::path::NameRule::RelativePath);
}

}  // namespace

CString UserChartDir(const char* sub) { return ChartDir(CMemoryImpl::GetUserDataDir(), sub); }
CString DataChartDir(const char* sub) { return ChartDir(CMemoryImpl::GetDataDir(), sub); }

bool ResolveChartPath(const CString& given, const char* sub, ChartAccess access, CString& full) {
  // Emptied first, so a refusal never leaves an old path in `full`. An empty name is refused
  // without a message.
  full.Empty();
  if (given.IsEmpty()) return false;
  if (!orvex::path::IsAbsolute(given)) {
    // The base is tested first because an unconfigured user folder gives an empty text, and
    // nothing may be joined to that.
    if (!UserChartDir().IsEmpty() && orvex::path::ConfinedJoin(UserChartDir(sub), given, orvex::path::NameRule::RelativePath, full)) return true;
  } else {
    const CString path = orvex::path::Normalize(given);
    // The data folder is open to reading alone. `sub` plays no part for absolute paths: the whole
    // Chart folder counts.
    if (IsInside(path, UserChartDir()) || (access == ChartAccess::Read && IsInside(path, DataChartDir()))) {
      full = path;
      return true;
    }
  }
  const CString text = "The file \"" + given + "\" lies outside the chart folders and is not used.";
  ORVEX_LOG(CLog::Warning, "%s", text.c_str());
  ::MessageBox(nullptr, text, nullptr, MB_OK);
  return false;
}

CString ResolveChartPath(const CString& given, const char* sub, ChartAccess access) {
  CString full;
  ResolveChartPath(given, sub, access, full);
  // Still empty after a refusal, which is how callers of this overload recognise one.
  return full;
}

CWnd* FormWindow(CShChart* chart) {
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  return form ? CWnd::FromHandle(form->GetFormHwnd()) : nullptr;
}

CString AskFilePath(const FileDialogRequest& request, CWnd* parent) {
  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  if (request.open) flags |= OFN_FILEMUSTEXIST;
  CFileDialog dialog(request.open, request.defaultExt, request.defaultName, flags, request.filter, parent);
  dialog.m_ofn.lpstrTitle = request.title;
  dialog.m_ofn.lpstrInitialDir = request.folder;
  // Cancelling gives an empty path. Callers should stop on it, since CreateChartFile reports an
  // empty path as an error.
  if (dialog.DoModal() != IDOK) return CString();
  return dialog.GetPathName();
}

BOOL CreateChartFile(CSaveFile& file, const CString& path) {
  if (!path.IsEmpty() && file.Open(path)) return TRUE;
  const CString text = "File Create Error(" + path + "): " + file.GetErrorReason();
  ORVEX_LOG(CLog::Warning, "%s", text.c_str());
  ::MessageBox(nullptr, text, nullptr, MB_OK);
  return FALSE;
}

BOOL FinishChartFile(CSaveFile& file) {
  if (file.Commit()) return TRUE;
  const CString text = "File Write Error(" + file.GetFilePath() + "): " + file.GetErrorReason() + "; the old file is kept";
  ORVEX_LOG(CLog::Warning, "%s", text.c_str());
  ::MessageBox(nullptr, text, nullptr, MB_OK);
  return FALSE;
}

BOOL StartXmlFile(CFile& file) {
  // The order matters: StartUniCode begins the file, and the declaration is written only if that
  // succeeded.
  return CXMLData::StartUniCode(file) &&
         CXMLData::WriteString(file, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", 0);
}

void ReportBadFile(const char* what, const CString& path, const CString& reason) {
  const CString text = CString(what) + " \"" + path + "\" cannot be read: " + reason;
  ORVEX_LOG(CLog::Warning, "%s", text.c_str());
  ::MessageBox(nullptr, text, nullptr, MB_OK);
}

}  // namespace vantrel
