/*
 * Edits a format text as rows of a grid and turns the rows back into text. SetValueString stores
 * the text, OnInitDialog creates both grids, fills the left one from the step templates and then
 * lets LoadFormat parse the text into the right one. Adding, removing and moving change just the
 * right grid; BuildFormat reads it whenever the text is needed, for a trial, for OK or for a
 * caller asking while the window exists. Text and grid therefore meet at two points, LoadFormat
 * and BuildFormat, which must agree on the syntax.
 */
#include "StrFormatDlg.h"

#include <cstring>

#include "DialogGrid.h"
#include "DialogRegistry.h"
#include "FieldFormat.h"
#include "UtilFunc.h"
#include "platform/codepage.h"

PEMBERTH_DIALOG("Pemberth.StrFormat.1", CStrFormatDlg)

namespace {

constexpr UINT kTemplate = 4024;
constexpr UINT kLeftGrid = 1023;
constexpr UINT kRightGrid = 1008;
constexpr int kSampleEdit = 1024;
constexpr int kResultEdit = 1025;
constexpr int kTryButton = 1020;
constexpr int kAddButton = 1015;
constexpr int kRemoveButton = 1016;
constexpr int kRemoveAllButton = 1017;
constexpr int kUpButton = 1018;
constexpr int kDownButton = 1019;

constexpr int kRowHeight = 18;

// The steps in the order of the left grid's rows: name (with a leading "T"), then one parameter
// marker: "E" an editable text with its default, "C" a choice "default(a;b;...)".
constexpr const char* kStepTemplates[] = {
    "TTRIM|CRIGHT(RIGHT;LEFT;ALL;WHOLE)|", "TABS|ET|",          "TCOMMA|E3|",          "TLEGO|E8-2|",
    "TLFMT|E%04d|",                        "TDFMT|E%.2f|",      "TMUL|E100|",          "TDIV|E100|",
    "TDATELONG|Eyyyy-MM-dd|",              "TDATESHORT|Eyy/MM/dd|", "TTIMELONG|EHH:mm:ss|", "TTIMESHORT|Ehh:mm:ss|",
    "TZERO|E|",                            "TCURRENCY|E|",      "TNUMBER|E|",
};

// Guards the current row of a grid before use, since an empty grid or a move past either end gives
// a row that does not exist.
bool HasRow(CUGCtrl& grid, long row) { return row >= 0 && row < grid.GetNumberRows(); }

CString CellText(CUGCtrl& grid, int col, long row) {
  CString text;
  grid.QuickGetText(col, row, &text);
  return text;
}

}  // namespace

void CFormatItemGrid::OnDClicked(int col, long row, RECT* rect, POINT* point, int processed) {
  CMirrowCtrl::OnDClicked(col, row, rect, point, processed);
  // Negative rows are not steps, so a double click there must not add or remove the current one.
  if (row < 0 || !m_pDialog) return;
  if (m_nID == kLeftGrid) m_pDialog->OnAdd();
  else if (m_nID == kRightGrid) m_pDialog->OnRemove();
}

CStrFormatDlg::CStrFormatDlg(CWnd* parent)
    : CComDialogBase(kTemplate, parent), m_leftGrid(this, kLeftGrid), m_rightGrid(this, kRightGrid) {
  // Template i becomes row i of the left grid. LoadFormat and OnAdd use a left row as an index
  // into m_templates, so the two must keep the same order.
  for (const char* stepTemplate : kStepTemplates) m_templates.Add(stepTemplate);
}

CStrFormatDlg::~CStrFormatDlg() = default;

int CStrFormatDlg::SetValueString(const char* name, const char* value) {
  // Any name but "fmt", null included, is refused with 0 and leaves the stored text alone.
  if (!name || std::strcmp(name, "fmt") != 0) return 0;
  m_strFormat = value ? value : "";
  return 1;
}

int CStrFormatDlg::GetValueString(const char* name, CString& value) {
  if (!name || std::strcmp(name, "fmt") != 0) return 0;
  // While the dialog is open the right grid is the format; afterwards what OK took from it.
  if (m_rightGrid.GetSafeHwnd()) m_strFormat = BuildFormat();
  value = m_strFormat;
  return 1;
}

BOOL CStrFormatDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  SetUpGrid(m_leftGrid, RECT{4, 4, 304, 360});
  SetUpGrid(m_rightGrid, RECT{350, 4, 650, 360});
  // The left grid must be filled before LoadFormat runs, because LoadFormat recognises a step by
  // comparing its name with the left rows.
  for (INT_PTR i = 0; i < m_templates.GetSize(); ++i) AppendStep(m_leftGrid, m_templates[i]);
  LoadFormat();
  return TRUE;
}

void CStrFormatDlg::SetUpGrid(CFormatItemGrid& grid, const RECT& rect) {
  grid.CreateGrid(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rect, this, grid.GetID());
  PrepareDialogGrid(grid, GetFont(), {{"Type", 140}, {"Value", 158}}, kRowHeight);
  grid.SetHighlightRow(0, 0);
  grid.SetCurrentCellMode(3);
  grid.SetMultiSelectMode(0);
}

void CStrFormatDlg::AppendStep(CFormatItemGrid& grid, const CString& stepTemplate) {
  grid.AppendRow();
  const long row = grid.GetNumberRows() - 1;
  CStringArray parts;
  // "TCOMMA|E3|" splits into "TCOMMA" for the name column and "E3" for the value column; whatever
  // follows the second part is not used.
  CUtilFunc::GetArgs(stepTemplate, parts, '|');
  for (int col = 0; col < 2 && col < parts.GetSize(); ++col) {
    CUGCell cell;
    grid.GetCell(col, row, &cell);
    FillTemplateCell(cell, parts[col]);
    grid.SetCell(col, row, &cell);
  }
  grid.RedrawAll();
}

// Rebuilds the right grid from the stored text. Each piece is matched by its upper-cased name,
// gets a full row from the template and then has the default value overwritten. Pieces without a
// pair of parentheses and unknown names add no row.
void CStrFormatDlg::LoadFormat() {
  CStringArray pieces;
  CUtilFunc::GetArgs(m_strFormat, pieces, ',');
  for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
    const CString& piece = pieces[i];
    const int open = piece.Find('(');
    const int close = piece.Find(')', open < 0 ? 0 : open);
    if (open < 0 || close < 0) continue;
    CString name = piece.Left(open);
    name.MakeUpper();
    for (long row = 0; row < m_leftGrid.GetNumberRows(); ++row) {
      if (CellText(m_leftGrid, 0, row) != name) continue;
      AppendStep(m_rightGrid, m_templates[row]);
      // For "COMMA(3)" open is 5 and close is 7, so Mid(6, 1) yields "3". Only the text changes,
      // so the cell keeps the kind of editor its template gave it.
      m_rightGrid.QuickSetText(1, m_rightGrid.GetNumberRows() - 1, piece.Mid(open + 1, close - open - 1));
      break;
    }
  }
  m_rightGrid.RedrawAll();
}

// Joins the rows as name(value) with commas between them, the form LoadFormat reads. Row order is
// the order of the steps, and an empty grid gives an empty text.
CString CStrFormatDlg::BuildFormat() {
  CString format;
  for (long row = 0; row < m_rightGrid.GetNumberRows(); ++row) {
    if (row > 0) format += ",";
    format += CellText(m_rightGrid, 0, row) + "(" + CellText(m_rightGrid, 1, row) + ")";
  }
  return format;
}

BOOL CStrFormatDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED) return CComDialogBase::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case kTryButton: OnTry(); return TRUE;
    case kAddButton: OnAdd(); return TRUE;
    case kRemoveButton: OnRemove(); return TRUE;
    case kRemoveAllButton: OnRemoveAll(); return TRUE;
    case kUpButton: OnMove(-1); return TRUE;
    case kDownButton: OnMove(1); return TRUE;
    // Buttons without a case here, such as OK and Cancel, must still reach the base class.
    default: return CComDialogBase::OnCommand(wParam, lParam);
  }
}

BOOL CStrFormatDlg::PreTranslateMessage(MSG* msg) {
  // Enter neither closes the dialog nor reaches the grids as a dialog key.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  return CComDialogBase::PreTranslateMessage(msg);
}

void CStrFormatDlg::OnOK() {
  const CString format = BuildFormat();
  // The limit counts bytes in the code page, so a character that takes two bytes counts twice. A
  // refused format leaves both m_strFormat and the open dialog as they were.
  if (orvex::CodePageLength(format.view()) > kMaxFormatBytes) {
    // The field library cannot hold it: refuse rather than hand back a format that gets cut.
    AfxMessageBox("The format is longer than 63 bytes. Remove a step or shorten a parameter.", MB_OK | MB_ICONERROR);
    return;
  }
  m_strFormat = format;
  CComDialogBase::OnOK();
}

void CStrFormatDlg::OnAdd() {
  const long row = m_leftGrid.GetCurrentRow();
  if (!HasRow(m_leftGrid, row) || row >= m_templates.GetSize()) return;
  const CString name = CellText(m_leftGrid, 0, row);
  // A step can be added once: a second row of the same name is refused before the template is
  // appended.
  for (long r = 0; r < m_rightGrid.GetNumberRows(); ++r)
    if (CellText(m_rightGrid, 0, r) == name) return;
  AppendStep(m_rightGrid, m_templates[row]);
  OnTry();
}

void CStrFormatDlg::OnRemove() {
  const long row = m_rightGrid.GetCurrentRow();
  if (!HasRow(m_rightGrid, row)) return;
  m_rightGrid.DeleteRow(row);
  m_rightGrid.RedrawAll();
  OnTry();
}

void CStrFormatDlg::OnRemoveAll() {
  m_rightGrid.SetNumberRows(0, 1);
  m_rightGrid.RedrawAll();
}

// Swaps the current step with its neighbour, delta being -1 for up and 1 for down. On the first
// row, up gives -1 and nothing happens; the last row behaves likewise for down.
void CStrFormatDlg::OnMove(int delta) {
  const long row = m_rightGrid.GetCurrentRow();
  const long other = row + delta;
  if (!HasRow(m_rightGrid, row) || !HasRow(m_rightGrid, other)) return;
  for (int col = 0; col < 2; ++col) {
    // Both cells are read before either is written, otherwise one would be lost. Whole cells are
    // exchanged because the value's editor type must travel with its text.
    CUGCell here, there;
    m_rightGrid.GetCell(col, row, &here);
    m_rightGrid.GetCell(col, other, &there);
    m_rightGrid.SetCell(col, row, &there);
    m_rightGrid.SetCell(col, other, &here);
  }
  // The cursor follows the moved step, so pressing the button again moves the same step further.
  m_rightGrid.GotoCell(m_rightGrid.GetCurrentCol(), other);
  m_rightGrid.RedrawAll();
}

void CStrFormatDlg::OnTry() {
  const CString format = BuildFormat();
  // Same limit as in OnOK, tested before the field library sees the text: 63 bytes are tried, 64
  // show the message instead.
  if (orvex::CodePageLength(format.view()) > kMaxFormatBytes) {
    SetDlgItemText(kResultEdit, "(format longer than 63 bytes)");
    return;
  }
  CString sample;
  GetDlgItemText(kSampleEdit, sample);
  CFieldFormat fieldFormat;
  fieldFormat.SetFormat(format);
  SetDlgItemText(kResultEdit, fieldFormat.Format(sample));
}
