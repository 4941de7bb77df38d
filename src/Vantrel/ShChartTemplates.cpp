// Chart templates: every sheet of the chart saved as a sheet template into one folder (TMPL0.xml,
// TMPL1.xml ... by pager tab) and loaded back as new sheets; the screen's default template; the
// chart folders under the user-data folder; and the script methods over them.
#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ChartFiles.h"
#include "IScript.h"
#include "ShChart.h"
#include "ShSheetPager.h"
#include "Sheet.h"
#include "api/FormCtrl.h"
#include "platform/fileapi.h"
#include "platform/filefind.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "platform/savefile.h"

namespace {

constexpr const char* kTemplateFolder = "SheetTemplate";

// The number of a template file name "TMPL<digits>.xml" (case as the file system gives it), or -1.
long TemplateNumber(const CString& name) {
  if (name.GetLength() < 9 || name.Left(4).CompareNoCase("TMPL") != 0 ||
      name.Right(4).CompareNoCase(".xml") != 0)
    return -1;
  const CString digits = name.Mid(4, name.GetLength() - 8);
  if (digits.GetLength() > 6) return -1;
  for (int i = 0; i < digits.GetLength(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(digits[i]))) return -1;
  return std::atol(digits);
}

// The template files of a folder, by their numbers (a listing gives TMPL10 before TMPL2).
std::vector<std::pair<long, CString>> TemplateFiles(const CString& folder) {
  std::vector<std::pair<long, CString>> files;
  CFileFind find;
  BOOL more = find.FindFile(orvex::path::Join(folder, "*.*"));
  while (more) {
    more = find.FindNextFile();
    if (find.IsDots() || find.IsDirectory()) continue;
    const long number = TemplateNumber(find.GetFileName());
    if (number >= 0) files.emplace_back(number, find.GetFilePath());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

void CShChart::InitDir() {
  if (vantrel::UserChartDir().IsEmpty()) return;
  for (const char* sub : {"", "SheetTemplate", "TrendLine", "CSV", "SystemTrading"})
    ::CreateDirectory(vantrel::UserChartDir(sub), nullptr);
}

BOOL CShChart::SetPropSaveTemplate(const CString& folder) {
  CString path;
  if (!vantrel::ResolveChartPath(folder, kTemplateFolder, vantrel::ChartAccess::Write, path)) return FALSE;
  orvex::CreateFolders(path);
  // Every sheet's template is written whole beside the old set before any old file is touched,
  // so a full disk or a failed write leaves the last saved set as it was.
  std::vector<std::unique_ptr<CSaveFile>> files;
  std::set<CString> names;
  for (int i = 0; m_pPager && i < m_pPager->GetTabCount(); ++i) {
    CSheet* sheet = m_pPager->GetTab(i)->m_pSheet;
    if (!sheet) continue;
    const CString name = CString::Formatted("TMPL%d.xml", i);
    files.push_back(std::make_unique<CSaveFile>());
    if (!sheet->WriteTemplate(*files.back(), orvex::path::Join(path, name))) {
      // A file that could not even be made was reported when it was refused.
      if (files.back()->m_hFile != CFile::hFileNull) vantrel::FinishChartFile(*files.back());
      return FALSE;
    }
    names.insert(name);
  }
  for (const auto& file : files)
    if (!vantrel::FinishChartFile(*file)) return FALSE;
  // A chart of fewer sheets leaves no template of an older, longer one behind.
  for (const auto& file : TemplateFiles(path))
    if (!names.count(orvex::path::FileName(file.second))) ::DeleteFile(file.second);
  return TRUE;
}

void CShChart::SetPropLoadTemplate(const CString& folder) {
  CString path;
  if (!vantrel::ResolveChartPath(folder, kTemplateFolder, vantrel::ChartAccess::Read, path)) return;
  const auto files = TemplateFiles(path);
  if (files.empty()) return;
  std::vector<CSheet*> old;
  for (int i = 0; i < GetSheetCnt(); ++i) old.push_back(GetSheet(i));
  // Each file arrives in a sheet of its own, appended in file order; a file that is no sheet
  // template takes its sheet away again.
  int loaded = 0;
  for (const auto& file : files) {
    CSheet* sheet = AppendEmptySheet();
    if (sheet->LoadTemplate(file.second, false)) {
      ++loaded;
      continue;
    }
    if (m_pPager) m_pPager->DeleteSheet(sheet);
    RemoveProperty(sheet);
    m_arrSheet.RemoveAt(GetSheetIdx(sheet));
    delete sheet;
  }
  if (!loaded) return;
  for (auto it = old.rbegin(); it != old.rend(); ++it) DeleteSheet(*it);
  if (m_pPager) m_pPager->SelectTab(0);
  CalcRect();
  Invalidate();
}

void CShChart::SetPropLoadDefTemplate(const CString& file) {
  MakeLayout(1);
  while (GetSheetCnt() > 1)
    if (!DeleteSheet(GetSheet(GetSheetCnt() - 1))) break;
  CSheet* first = GetSheet(0);
  if (!first) return;
  if (file.IsEmpty()) {
    first->ProcessLoadTemplate();
    return;
  }
  CString path;
  if (vantrel::ResolveChartPath(file, kTemplateFolder, vantrel::ChartAccess::Read, path)) first->LoadTemplate(path);
  CalcRect();
  Invalidate();
}

void CShChart::ReturnToDefaultChart() {
  if (::MessageBox(m_hWnd, "Return to the default chart ?", nullptr, MB_YESNO) == IDNO) return;
  const CString trCode = m_pFormCtrl ? m_pFormCtrl->GetTrCode() : CString();
  // The screen's code names a file of the installation's template folder and nothing else.
  CString path;
  if (!orvex::path::ConfinedJoin(vantrel::DataChartDir(kTemplateFolder), trCode + ".xml",
                                 orvex::path::NameRule::BareFileName, path)) {
    ::MessageBox(m_hWnd, "The screen code \"" + trCode + "\" names no default chart.", nullptr, MB_OK);
    return;
  }
  SetPropLoadDefTemplate(path);
}

// ---- script methods ----

int CShChart::fnSaveTemplate(void* args, const char* format, void*& result) {
  CString folder;
  if (!m_pScript || !ReadArgs(m_pScript->ParseArgs(args, format, &folder))) return 0;
  return Answer(SetPropSaveTemplate(folder) ? 1 : 0, result);
}

int CShChart::fnLoadTemplate(void* args, const char* format, void*& result) {
  CString folder;
  if (!m_pScript || !ReadArgs(m_pScript->ParseArgs(args, format, &folder))) return 0;
  SetPropLoadTemplate(folder);
  return Answer(1, result);
}

int CShChart::fnLoadDefTemplate(void* args, const char* format, void*& result) {
  CString file;
  if (!m_pScript || !ReadArgs(m_pScript->ParseArgs(args, format, &file))) return 0;
  SetPropLoadDefTemplate(file);
  return Answer(1, result);
}
