// Finding, replacing and sorting cells through the current data source: the system's find and
// replace dialog, the searches it asks for, and sorting by columns.
#include <string>

#include "UGCtrl.h"
#include "UGGrid.h"
#include "platform/findreplace.h"
#include "platform/messagebox.h"

namespace {

constexpr const char* kWholeWordText = "&whole word";
constexpr const char* kEntireCellText = "Match &entire cell text";

// Gives the first child window whose text holds the first text of the pair the second one.
BOOL CALLBACK ModifyDlgItemText(HWND child, LPARAM lParam) {
  const auto* texts = reinterpret_cast<const char* const*>(lParam);
  CString text;
  CWnd::FromHandle(child)->GetWindowText(text);
  if (text.Find(texts[0]) < 0) return TRUE;
  ::SetWindowText(child, texts[1]);
  return FALSE;
}

// Where the find text stands in the shown text (upper-cased both for a search without case),
// anywhere for a partial search, as the whole text otherwise; npos when it does not match.
std::size_t MatchAt(const CString& shown, const CString& find, int flags, std::size_t from = 0) {
  CString text = shown, wanted = find;
  if (flags & UG_FIND_CASEINSENSITIVE) {
    text.MakeUpper();
    wanted.MakeUpper();
  }
  if (!(flags & UG_FIND_PARTIAL)) return from == 0 && text == wanted ? 0 : std::string::npos;
  if (wanted.IsEmpty()) return std::string::npos;
  return text.str().find(wanted.str(), from);
}

// The text with the match replaced: the whole text for a whole-cell search, every occurrence of
// the find text for a partial one, so that the rest of the cell's text stays.
CString ReplacedText(const CString& shown, const CString& find, const CString& replacement, int flags) {
  if (!(flags & UG_FIND_PARTIAL)) return replacement;
  std::string out;
  const std::string& text = shown.str();
  std::size_t from = 0;
  for (std::size_t at = MatchAt(shown, find, flags); at != std::string::npos;
       at = MatchAt(shown, find, flags, from)) {
    out.append(text, from, at - from);
    out += replacement.str();
    from = at + static_cast<std::size_t>(find.GetLength());
  }
  out.append(text, from, std::string::npos);
  return CString(out);
}

}  // namespace

// ---- the find and replace dialog ----------------------------------------------------------------

int CUGCtrl::FindDialog() { return OpenFindDialog(true); }
int CUGCtrl::ReplaceDialog() { return OpenFindDialog(false); }

int CUGCtrl::OpenFindDialog(bool findOnly) {
  if (m_findDialogRunning && FindDialogWindow()) return 1;
  auto* dialog = new CFindReplaceDialog;
  if (!dialog->Create(findOnly ? TRUE : FALSE, "", "", FR_DOWN, this)) {
    delete dialog;
    return 1;
  }
  m_findReplaceDialog = dialog;
  m_findDialogWnd = dialog->m_hWnd;
  m_findDialogRunning = 1;
  const char* const texts[] = {kWholeWordText, kEntireCellText};
  ::EnumChildWindows(dialog->m_hWnd, ModifyDlgItemText, reinterpret_cast<LPARAM>(texts));
  return 0;
}

CFindReplaceDialog* CUGCtrl::FindDialogWindow() const {
  if (!m_findReplaceDialog || !::IsWindow(m_findDialogWnd)) return nullptr;
  return CWnd::FromHandlePermanent(m_findDialogWnd) == m_findReplaceDialog ? m_findReplaceDialog : nullptr;
}

void CUGCtrl::CloseFindDialog() {
  CFindReplaceDialog* dialog = FindDialogWindow();
  m_findReplaceDialog = nullptr;
  m_findDialogWnd = nullptr;
  m_findDialogRunning = 0;
  if (dialog) dialog->DestroyWindow();
}

int CUGCtrl::FindInAllCols(int state) {
  m_findInAllCols = state ? 1 : 0;
  return 0;
}

long CUGCtrl::ProcessFindDialog(WPARAM, LPARAM) {
  CFindReplaceDialog* dialog = FindDialogWindow();
  if (!dialog) return 1;
  if (dialog->IsTerminating()) {
    m_findReplaceDialog = nullptr;
    m_findDialogWnd = nullptr;
    m_findDialogRunning = 0;
    if (m_CUGGrid && m_CUGGrid->m_hWnd) m_CUGGrid->Invalidate();
    return 1;
  }
  CString find = dialog->GetFindString();
  const CString replacement = dialog->GetReplaceString();
  int flags = 0;
  if (!dialog->MatchCase()) flags |= UG_FIND_CASEINSENSITIVE;
  if (!dialog->MatchWholeWord()) flags |= UG_FIND_PARTIAL;
  if (!dialog->SearchDown()) flags |= UG_FIND_UP;
  if (m_findInAllCols) flags |= UG_FIND_ALLCOLUMNS;
  const bool replaceAll = dialog->ReplaceAll() != 0;
  int col = m_GI->m_currentCol;
  long row = m_GI->m_currentRow;

  if (dialog->ReplaceCurrent() && col >= 0 && row >= 0) ReplaceInCell(col, row, find, replacement, flags);

  const HWND dialogWnd = dialog->m_hWnd;
  if (FindNext(&find, &col, &row, flags) != 0) {
    ::MessageBox(dialogWnd, "Item not found", "Not Found", MB_OK);
    if (::IsWindow(dialogWnd)) ::SetFocus(dialogWnd);
    return 0;
  }
  col = GridColOf(col);
  GotoCell(col, row);
  if (!replaceAll) return 0;
  const int firstCol = col;
  const long firstRow = row;
  // Every cell holds at most one visit's worth of matches, so the walk ends even when the
  // replacement brings the find text back.
  for (long visits = 0; visits <= static_cast<long>(m_GI->m_numberCols) * m_GI->m_numberRows; ++visits) {
    ReplaceInCell(col, row, find, replacement, flags);
    if (FindNext(&find, &col, &row, flags) != 0) break;
    col = GridColOf(col);
    if (col == firstCol && row == firstRow) break;
    GotoCell(col, row);
  }
  return 0;
}

bool CUGCtrl::ReplaceInCell(int col, long row, const CString& find, const CString& replacement, int flags) {
  CUGCell shown;
  GetCellIndirect(col, row, &shown);
  const CString text = shown.GetText();
  if (shown.GetReadOnly() || MatchAt(text, find, flags) == std::string::npos) return false;
  CUGCell stored;
  GetCell(col, row, &stored);
  stored.SetText(ReplacedText(text, find, replacement, flags));
  SetCell(col, row, &stored);
  RedrawCell(col, row);
  return true;
}

int CUGCtrl::GridColOf(int sourceCol) const {
  for (int c = 0; c < m_GI->m_numberCols; ++c)
    if (GetColTranslation(c) == sourceCol) return c;
  return sourceCol;
}

int CUGCtrl::FindFirst(CString* text, int* col, long* row, long flags) {
  CUGFeedwell* source = m_GI->m_defDataSource;
  if (!source || !col) return 1;
  if (InBody(*col)) *col = GetColTranslation(*col);
  return source->FindFirst(text, col, row, flags);
}

int CUGCtrl::FindNext(CString* text, int* col, long* row, int flags) {
  CUGFeedwell* source = m_GI->m_defDataSource;
  if (!source || !col) return 1;
  if (InBody(*col)) *col = GetColTranslation(*col);
  return source->FindNext(text, col, row, flags);
}

// ---- sorting ----------------------------------------------------------------------------------------

int CUGCtrl::SortBy(int col, int flags) { return SortBy(&col, 1, flags); }

int CUGCtrl::SortBy(int* cols, int count, int flags) {
  CUGFeedwell* source = m_GI->m_defDataSource;
  if (!source || !cols || count <= 0) return 1;
  for (int i = 0; i < count; ++i)
    if (InBody(cols[i])) cols[i] = GetColTranslation(cols[i]);
  return source->SortBy(cols, count, flags);
}
