/*
 * Turns the grid's callbacks into a printed log and supplies the behaviour the engine leaves to
 * its owner. Handlers go through Print, which m_quiet silences, and then act or answer: a heading
 * click reaches Sort, Tab moves the current column, a typed character starts an edit. The set-up
 * methods fill the grid from fixed data, so its contents are the same on each run. SetUpShowcase
 * calls RegisterTradingTypes first, because its cells need the ids of the registered types. Sheet
 * numbers double as tab ids, which is how OnTabSelected finds its sheet.
 */
#include "HostGrid.h"

#include <cstdarg>
#include <cstdio>

#include "Brushwright.h"
#include "UGButtonType.h"
#include "UGCTDateTimePicker.h"
#include "UGTab.h"
#include "UGTopHdg.h"

namespace gridhost {

namespace {

void Print(bool quiet, const char* format, ...) ORVEX_PRINTF(2, 3);
void Print(bool quiet, const char* format, ...) {
  // The test comes before any formatting, so a quiet grid does no output work at all.
  if (quiet) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  // Callers pass no newline. It is added here, and the flush makes each line appear at once even
  // when stdout is a pipe or a file.
  std::putchar('\n');
  std::fflush(stdout);
}

// Extended type values that Sort gives the sort arrow cell in a heading.
constexpr long kAscending = 16, kDescending = 32;

struct ShowcaseColumn {
  const char* title;
  int width;
};

// The position in this table is the column number, and SetUpShowcase fills columns by literal
// number. Inserting an entry in the middle means renumbering its put calls.
constexpr ShowcaseColumn kShowcase[] = {{"Pick", 56},  {"Side", 90},  {"Order", 70},     {"Date", 110},
                                        {"Price", 96}, {"Name", 130}, {"Bid size", 120}, {"News", 170},
                                        {"Move", 56}};
// The names and sizes tables in SetUpShowcase hold ten entries and are indexed by row, so a larger
// count here needs longer tables there.
constexpr int kShowcaseRows = 10;

}  // namespace

CHostGrid::CHostGrid() = default;

// The window goes first, while this object and its painter still exist, because the button type
// was handed the painter and may use it as long as the window lives.
CHostGrid::~CHostGrid() {
  if (m_hWnd) DestroyWindow();
  if (m_painter) DestroyBrushwright(m_painter);
}

// Repeat calls return at the guard. Without it the types would be added again and a second painter
// would overwrite the pointer to the first, which the destructor could then no longer destroy.
void CHostGrid::RegisterTradingTypes() {
  if (m_typesRegistered) return;
  m_typesRegistered = 1;
  AddCellType(&m_stockArrow);
  AddCellType(&m_hoga);
  AddCellType(&m_marquee);
  m_painter = CreateBrushwright();
  // The cast gives null if the type under UGCT_BUTTON is of another class. The painter is then not
  // handed over, but the destructor still frees it.
  if (auto* button = dynamic_cast<CUGButtonType*>(GetCellType(UGCT_BUTTON))) button->SetBrushwright(m_painter);
}

void CHostGrid::SetUpShowcase() {
  RegisterTradingTypes();
  // Painting stays off while the cells are filled and is turned back on at the end.
  SetPaintMode(0);
  SetDefFont(AddFont("DejaVu Sans", -12, FW_NORMAL));
  SetDefRowHeight(24);
  SetTH_Height(24);
  SetSH_Width(30);
  const int cols = static_cast<int>(std::size(kShowcase));
  SetNumberCols(cols, 0);
  SetNumberRows(kShowcaseRows, 0);
  // Both lists are members because the cells below are given their addresses, so they have to
  // outlive this call.
  for (const char* code : {"1", "2", "3", "4", "5"}) m_signs.Add(code);
  m_fullSizes.Add("1000");
  static const char* names[] = {"삼성전자", "SK하이닉스", "Hyundai Motor", "NAVER", "카카오",
                                "LG Chem", "POSCO", "셀트리온", "KB Financial", "Kia"};
  static const char* sides[] = {"Buy", "Sell"};
  static const long moves[] = {16, 32, 64, 128};
  static const char* sizes[] = {"500", "1,000", "250", "750", "120", "980", "0", "430", "660", "1,250"};
  for (int c = 0; c < cols; ++c) {
    SetColWidth(c, kShowcase[c].width);
    QuickSetText(c, -1, kShowcase[c].title);
  }
  CUGCell cell;
  for (long r = 0; r < kShowcaseRows; ++r) {
    QuickSetText(-1, r, CString::Formatted("%ld", r + 1));
    // Reads the cell, sets type and text, lets `more` adjust it, and only then stores it. Since
    // `more` runs last, it can replace what was just set, as the price column does with a number
    // after an empty text.
    auto put = [&](int col, int type, const char* text, auto&& more) {
      GetCell(col, r, &cell);
      cell.SetCellType(type);
      cell.SetText(text);
      more(cell);
      SetCell(col, r, &cell);
    };
    // Rows 0, 3, 6 and 9 start with "1", the others with "0".
    put(0, UGCT_CHECKBOX, r % 3 == 0 ? "1" : "0", [](CUGCell& c) {
      c.SetCellTypeEx(2048);
      c.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
    });
    put(1, UGCT_DROPLIST, sides[r % 2], [](CUGCell& c) { c.SetLabelText("Buy,Sell,Modify,Cancel,"); });
    put(2, UGCT_BUTTON, "Send", [](CUGCell& c) { c.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER); });
    // Gives 20240110 in row 0 up to 20240119 in row 9, the same eight-digit form that
    // OnCellTypeNotify writes back.
    put(3, UGCT_DATETIME, CString::Formatted("202401%02ld", 10 + r), [](CUGCell&) {});
    // Prices run from 52000 to 116350 in steps of 7150. The index cycles through the five entries
    // of m_signs, so row 7 gets index 2.
    put(4, m_stockArrow.GetID(), "", [&](CUGCell& c) {
      c.SetNumber(52000.0 + r * 7150);
      c.SetFieldDrawInfo(&m_signs);
      c.SetCurIndex(static_cast<int>(r % 5));
      c.SetAlignment(UG_ALIGNRIGHT | UG_ALIGNVCENTER);
    });
    put(5, UGCT_NORMAL, names[r], [](CUGCell&) {});
    put(6, m_hoga.GetID(), sizes[r], [&](CUGCell& c) {
      c.SetFieldDrawInfo(&m_fullSizes);
      c.SetAlignment(UG_ALIGNRIGHT | UG_ALIGNVCENTER);
    });
    put(7, m_marquee.GetID(), r == 0 ? "KOSPI closes higher as chip makers rally" : "", [](CUGCell& c) {
      c.SetAlignment(UG_ALIGNVCENTER);
    });
    // The four values repeat down the rows: row 5 takes moves[1], which is 32.
    put(8, UGCT_ARROW, "", [&](CUGCell& c) { c.SetCellTypeEx(moves[r % 4]); });
  }
  SetPaintMode(1);
}

void CHostGrid::SetUpSheets(int count) {
  // With fewer than two sheets, or when the sheets cannot be made, the grid stays as it is and
  // gets no tabs.
  if (count < 2 || SetNumberSheets(count) != 0) return;
  const int tabWidth = 320;
  for (int sheet = 1; sheet < count; ++sheet) {
    // The calls that follow act on the current sheet, so it is selected before it is sized and
    // filled. Sheet 1 shows "S2 3,2" at row 3, column 2: the sheet counts from one in the text,
    // the row and column from zero.
    SetSheetNumber(sheet, 0);
    SetNumberCols(6, 0);
    SetNumberRows(40, 0);
    for (long r = 0; r < 40; ++r)
      for (int c = 0; c < 6; ++c) QuickSetText(c, r, CString::Formatted("S%d %ld,%d", sheet + 1, r, c));
  }
  // Back to the first sheet, whose contents the loop above did not touch.
  SetSheetNumber(0, 0);
  for (int sheet = 0; sheet < count; ++sheet) AddTab(CString::Formatted("Sheet %d", sheet + 1), sheet);
  SetTabWidth(tabWidth);
  AdjustComponentSizes();
}

// ---- what the form grid does for the engine's owner -------------------------------------------------------

void CHostGrid::Sort(int col) {
  CUGCell heading;
  // Only one heading carries an arrow, so the previous one becomes a normal cell again. m_sortCol
  // is -1 until the first sort, when there is nothing to clear.
  if (m_sortCol >= 0 && m_sortCol != col) {
    GetCell(m_sortCol, -1, &heading);
    heading.SetCellType(UGCT_NORMAL);
    SetCell(m_sortCol, -1, &heading);
  }
  // The same column again flips the direction, and another column starts ascending. Clicking 2, 2,
  // 4 sorts by 2 ascending, 2 descending, then 4 ascending.
  m_sortAscending = m_sortCol == col ? !m_sortAscending : 1;
  m_sortCol = col;
  GetCell(col, -1, &heading);
  heading.SetCellType(UGCT_SORTARROW);
  heading.SetCellTypeEx(m_sortAscending ? kAscending : kDescending);
  SetCell(col, -1, &heading);
  // The source knows columns by its own numbers, so the shown position is translated first.
  // Without a default source only the arrow changes.
  if (CUGFeedwell* source = m_GI->m_defDataSource)
    source->SortBy(GetColTranslation(col), m_sortAscending ? UG_SORT_ASCENDING : UG_SORT_DESCENDING);
  RedrawAll();
  Print(m_quiet, "Sorted %d %s", col, m_sortAscending ? "ascending" : "descending");
}

void CHostGrid::OnTH_LClicked(int col, long row, int updn, RECT*, POINT*, int processed) {
  Print(m_quiet, "OnTH_LClicked %d %ld %d %d", col, row, updn, processed);
  // A click is a release on the column pressed, not the end of a column drag.
  if (!updn && col >= 0 && col == m_CUGTopHdg->m_swapStartCol) Sort(col);
}

void CHostGrid::OnKeyDown(UINT* key, int processed) {
  Print(m_quiet, "OnKeyDown %u %d", *key, processed);
  if (*key != VK_TAB || GetNumberCols() <= 0) return;
  // GetKeyState returns a negative value while the key is down.
  const bool back = ::GetKeyState(VK_SHIFT) < 0;
  const int col = GetCurrentCol();
  // Wraps at both ends and stays in the row: with nine columns Tab goes from 8 to 0, and Shift+Tab
  // from 0 to 8.
  GotoCol(back ? (col <= 0 ? GetNumberCols() - 1 : col - 1) : (col + 1 >= GetNumberCols() ? 0 : col + 1));
}

void CHostGrid::OnCharDown(UINT* key, int processed) {
  Print(m_quiet, "OnCharDown %u %d", *key, processed);
  // Codes below the space are control characters such as Backspace, Tab and Return, which must not
  // open an edit.
  if (processed || *key < ' ') return;
  CUGCell cell;
  GetCellIndirect(GetCurrentCol(), GetCurrentRow(), &cell);
  // A cell that sets no type of its own counts as normal. Date and drop list cells take no typed
  // edit, nor do read-only ones.
  const int type = cell.IsPropertySet(UGCELL_CELLTYPE_SET) ? cell.GetCellType() : UGCT_NORMAL;
  if (cell.GetReadOnly() || type == UGCT_DATETIME || type == UGCT_DROPLIST) return;
  StartEdit(static_cast<int>(*key));
}

// What `param` points to depends on both id and msg, so it is cast only in the branches that have
// checked them. m_typeAnswer is asked only in the last branch: chosen dates and drop list messages
// 101 and 103 return 1 whatever it would say.
int CHostGrid::OnCellTypeNotify(long id, int col, long row, long msg, long param) {
  if (id == UGCT_DATETIME && msg == 200) {
    auto* chosen = reinterpret_cast<UGCTCONVERTDATE*>(param);
    // Written through the pointer, so the sender gets the new text: 15 January 2024 becomes
    // "20240115".
    chosen->text = chosen->date.Format("%Y%m%d");
    Print(m_quiet, "OnCellTypeNotify %ld %d %ld %ld %s", id, col, row, msg, chosen->text.GetString());
  } else if ((id == UGCT_DROPLIST && (msg == 101 || msg == 103))) {
    Print(m_quiet, "OnCellTypeNotify %ld %d %ld %ld %s", id, col, row, msg,
          reinterpret_cast<CString*>(param)->GetString());
  } else {
    Print(m_quiet, "OnCellTypeNotify %ld %d %ld %ld", id, col, row, msg);
    if (m_typeAnswer) return m_typeAnswer(id, col, row, msg, param);
  }
  return 1;
}

void CHostGrid::OnTabSelected(int id) {
  Print(m_quiet, "OnTabSelected %d", id);
  // An id that matches no sheet is printed and otherwise ignored.
  if (id >= 0 && id < GetNumberSheets()) SetSheetNumber(id);
}

int CHostGrid::OnVScrollHint(long row, CString* text) {
  text->Format("Row %ld", row + 1);
  return 1;
}

int CHostGrid::OnHScrollHint(int col, CString* text) {
  // A column with an empty heading is named by its number counted from one, so column 2 gives
  // "Column 3".
  CString title = QuickGetText(col, -1);
  *text = title.IsEmpty() ? CString::Formatted("Column %d", col + 1) : title;
  return 1;
}

int CHostGrid::OnDragEnter(COleDataObject*) { return m_acceptDrops ? 1 : 0; }
int CHostGrid::OnDragOver(COleDataObject*, int, long) { return m_acceptDrops ? 1 : 0; }

int CHostGrid::OnDragDrop(COleDataObject*, int col, long row) {
  // Printed even when drops are not accepted; the answer alone tells the two cases apart.
  Print(m_quiet, "OnDragDrop %d %ld", col, row);
  return m_acceptDrops ? 1 : 0;
}

int CHostGrid::OnEditStart(int col, long row, CWnd**) {
  Print(m_quiet, "OnEditStart %d %ld", col, row);
  return 1;
}

int CHostGrid::OnEditFinish(int col, long row, CWnd*, const char* text, int cancelled) {
  Print(m_quiet, "OnEditFinish %d %ld \"%s\" %d", col, row, text ? text : "", cancelled);
  // Answers 0 only if the edit was not cancelled, m_refusedText is not empty and the text equals
  // it. A cancelled edit therefore gets out even with the refused text in it.
  return cancelled || m_refusedText.IsEmpty() || m_refusedText != text ? 1 : 0;
}

// ---- the notifications, as they come ---------------------------------------------------------------------

void CHostGrid::OnColChange(int oldCol, int newCol) { Print(m_quiet, "OnColChange %d %d", oldCol, newCol); }
void CHostGrid::OnRowChange(long oldRow, long newRow) { Print(m_quiet, "OnRowChange %ld %ld", oldRow, newRow); }
// Columns come first, then rows, each as old and new: "OnCellChange 0 1 0 5" is a move from column
// 0 to 1 and from row 0 to 5.
void CHostGrid::OnCellChange(int oldCol, int newCol, long oldRow, long newRow) {
  Print(m_quiet, "OnCellChange %d %d %ld %ld", oldCol, newCol, oldRow, newRow);
}
void CHostGrid::OnLeftColChange(int oldCol, int newCol) { Print(m_quiet, "OnLeftColChange %d %d", oldCol, newCol); }
void CHostGrid::OnTopRowChange(long oldRow, long newRow) { Print(m_quiet, "OnTopRowChange %ld %ld", oldRow, newRow); }
void CHostGrid::OnViewMoved(int section, long oldValue, long newValue) {
  Print(m_quiet, "OnViewMoved %d %ld %ld", section, oldValue, newValue);
}
void CHostGrid::OnSelectionChanged(int startCol, long startRow, int endCol, long endRow, int blocks) {
  Print(m_quiet, "OnSelectionChanged %d %ld %d %ld %d", startCol, startRow, endCol, endRow, blocks);
}
void CHostGrid::OnLClicked(int col, long row, int updn, RECT*, POINT*, int processed) {
  Print(m_quiet, "OnLClicked %d %ld %d %d", col, row, updn, processed);
}
void CHostGrid::OnRClicked(int col, long row, int updn, RECT*, POINT*, int processed) {
  Print(m_quiet, "OnRClicked %d %ld %d %d", col, row, updn, processed);
}
void CHostGrid::OnDClicked(int col, long row, RECT*, POINT*, int processed) {
  Print(m_quiet, "OnDClicked %d %ld %d", col, row, processed);
}
void CHostGrid::OnSH_LClicked(int col, long row, int updn, RECT*, POINT*, int processed) {
  Print(m_quiet, "OnSH_LClicked %d %ld %d %d", col, row, updn, processed);
}
void CHostGrid::OnCB_LClicked(int updn, RECT*, POINT*, int processed) { Print(m_quiet, "OnCB_LClicked %d %d", updn, processed); }
void CHostGrid::OnKeyUp(UINT* key, int processed) { Print(m_quiet, "OnKeyUp %u %d", *key, processed); }
void CHostGrid::OnHitBottom(long rows, long past, long found) { Print(m_quiet, "OnHitBottom %ld %ld %ld", rows, past, found); }
void CHostGrid::OnSetFocus(int section) { Print(m_quiet, "OnSetFocus %d", section); }
void CHostGrid::OnKillFocus(int section) { Print(m_quiet, "OnKillFocus %d", section); }
// The width comes by pointer and could be changed here. It is only read, as is the height in
// OnRowSized, so the user's size stands.
void CHostGrid::OnColSized(int col, int* width) { Print(m_quiet, "OnColSized %d %d", col, *width); }
void CHostGrid::OnRowSized(long row, int* height) { Print(m_quiet, "OnRowSized %ld %d", row, *height); }
void CHostGrid::OnColSwapped(int fromCol, int toCol) { Print(m_quiet, "OnColSwapped %d %d", fromCol, toCol); }

}  // namespace gridhost
