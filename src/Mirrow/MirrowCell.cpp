/*
 * Offers one grid cell, or the default cell of a column, to scripts as an object with properties
 * and combo list methods. The object holds only the grid pointer and the position: each access
 * reads a fresh copy through GetCell, and a setter changes that copy and writes it back with
 * SetCell, without which the grid would not see the change. The combo methods also need the script
 * to parse their arguments and a cell that is already a drop list; they store the full entries as
 * keys and the bare texts as labels.
 */
#include "MirrowCell.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "MirrowCtrl.h"
#include "Quillon/Log.h"
#include "UtilFunc.h"
#include "platform/codepage.h"
#include "platform/path.h"

namespace {

constexpr int kDropList = 1;
// Longest line of a combo data file that is read whole; the rest of a longer line is dropped.
constexpr std::size_t kComboLineLength = 511;
constexpr char kFieldSeparator = '\x7F';

// The cell's colour resource is preferred; a plain colour is wrapped in a CColorRes first, so that
// both come out in the same property text form.
CString ColorText(CColorRes* own, COLORREF plain) { return own ? own->ToPropertyString() : CColorRes(plain).ToPropertyString(); }

// The item text of a combo list entry: after its first "=", or the whole entry without one.
CString ItemText(const CString& item) {
  const int equals = item.Find('=');
  return equals < 0 ? item : item.Mid(equals + 1);
}

}  // namespace

// The position goes into the name: column 2, row 5 becomes "cell(2,5)". For a column default the
// row matters only there, as GetCell and SetCell pass it over.
CCellType::CCellType(CMirrowCtrl* grid, int col, int row, int colDefault, IScript* script)
    : m_pGrid(grid), m_nCol(col), m_nRow(row), m_bColDefault(colDefault) {
  DefineClass(kClassId, kProgId);
  SetTag("cell");
  CString name;
  name.Format("cell(%d,%d)", col, row);
  SetName(name);
  SetScript(script);
}

CCellType::~CCellType() = default;

void CCellType::InitTypeLibrary() {
  CTypeImpl::InitTypeLibrary();
  using C = CCellType;
  AddProperty("ForeColor", "Cell", "s", EDITOR_COLOR, "", "", &C::getForeColor, &C::setForeColor, "");
  AddProperty("BackColor", "Cell", "s", EDITOR_COLOR, "", "", &C::getBackColor, &C::setBackColor, "");
  // SignMark and Align are registered without a getter, FieldName and CurIndex further down
  // without a setter.
  AddProperty("SignMark", "Cell", "s", EDITOR_COLOR, "", "", nullptr, &C::setSignMark, "");
  AddProperty("Align", "Cell", "i", EDITOR_COLOR, "", "", nullptr, &C::setAlign, "");
  AddProperty("FieldName", "Cell", "s", EDITOR_COLOR, "", "", &C::getFieldName, nullptr, "");
  AddProperty("CurIndex", "Cell", "i", EDITOR_COLOR, "", "", &C::getCurIndex, nullptr, "");
  AddMethod("SetComboFile", "(strCmbFile)", "s", &C::fnSetComboFile, "Set Combobox data with cmb file");
  AddMethod("SetComboData", "(strCmbData)", "s", &C::fnSetComboData, "Set Combobox data with comma-string");
}

// Returns 0 only when there is no grid. What the grid's own read returns is dropped, so a 1 does
// not tell that a stored cell was found.
int CCellType::GetCell(CUGCell* cell) {
  if (!m_pGrid) return 0;
  if (m_bColDefault) m_pGrid->GetColDefault(m_nCol, cell);
  else m_pGrid->GetCell(m_nCol, m_nRow, cell);
  return 1;
}

// Takes the same branch as GetCell, so a changed copy goes back to where it was read; for a column
// default it changes the default, not one row's cell.
int CCellType::SetCell(CUGCell* cell) {
  if (!m_pGrid) return 0;
  if (m_bColDefault) m_pGrid->SetColDefault(m_nCol, cell);
  else m_pGrid->SetCell(m_nCol, m_nRow, cell);
  return 1;
}

int CCellType::getForeColor(std::u16string& out) {
  CUGCell cell;
  if (!GetCell(&cell)) return 0;
  return ReturnStr(out, ColorText(cell.GetTextColorRes(), cell._GetTextColor()));
}

int CCellType::setForeColor(const std::u16string& text) {
  CUGCell cell;
  if (!GetCell(&cell)) return 0;
  CColorRes color;
  color.FromPropertyString(CString(text));
  cell.SetTextColor(color);
  return SetCell(&cell);
}

int CCellType::getBackColor(std::u16string& out) {
  CUGCell cell;
  if (!GetCell(&cell)) return 0;
  return ReturnStr(out, ColorText(cell.GetBackColorRes(), cell._GetBackColor()));
}

// An empty text takes the cell's own back colour away, so that the column's shows again.
int CCellType::setBackColor(const std::u16string& text) {
  CUGCell cell;
  if (!GetCell(&cell)) return 0;
  if (text.empty()) {
    // The plain colour and the colour resource have a flag each; clearing just one would leave the
    // other still marked as set.
    cell.ClearProperty(UGCELL_BACKCOLOR_SET);
    cell.ClearPropertyEx(UGCELLEX_BACKCOLORRES_SET);
    return SetCell(&cell);
  }
  CColorRes color;
  color.FromPropertyString(CString(text));
  cell.SetBackColor(color);
  return SetCell(&cell);
}

int CCellType::setSignMark(const std::u16string& text) {
  CUGCell cell;
  if (!GetCell(&cell)) return 0;
  cell.SetSignMark(CString(text));
  return SetCell(&cell);
}

int CCellType::setAlign(const std::u16string& text) {
  static const short kAlignments[] = {33, 36, 34};
  CUGCell cell;
  if (!GetCell(&cell)) return 0;
  const int choice = ToInt(text);
  // The choices 0, 1 and 2 stand for the alignments 33, 36 and 34. Another number leaves the cell
  // as it is and still returns 1.
  if (choice < 0 || choice >= static_cast<int>(std::size(kAlignments))) return 1;
  cell.SetAlignment(kAlignments[choice]);
  return SetCell(&cell);
}

int CCellType::getFieldName(std::u16string& out) {
  CUGCell cell;
  if (!GetCell(&cell)) return 0;
  // The result is "record.field", or an empty text when the field pointer is null.
  return ReturnStr(out, CMirrowCtrl::BoundFieldName(cell.GetFieldText()));
}

int CCellType::getCurIndex(std::u16string& out) {
  CUGCell cell;
  if (!GetCell(&cell)) return 0;
  return ReturnInt(out, cell.GetCurIndex());
}

// Fills the caller's cell and lets only a drop list through, so that keys and labels are not put
// on another cell type. A missing grid fails here too, with the same log message.
bool CCellType::ReadDropList(CUGCell* cell) {
  if (GetCell(cell) && cell->GetCellType() == kDropList) return true;
  ORVEX_LOG(CLog::Error, "cell type mismatch");
  return false;
}

// Appends to `keys` and `labels` for each line it accepts. A line with the code 01, "=", the text
// Buy and then the field separator adds "01=Buy," to the keys and "Buy," to the labels.
void CCellType::ParseComboFile(const std::string& bytes, CString& keys, CString& labels) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, std::min(end - start, kComboLineLength));
    // Moved on before the checks below, so that `continue` cannot stay on the same line. After a
    // last line without '\n' it lies one past the size, which ends the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // atol reads only the leading number: a line starting with "-1" is skipped, while one that
    // starts with letters counts as 0 and is kept.
    if (std::atol(line.c_str()) < 0) continue;
    const std::size_t equals = line.find('=');
    const std::string code = equals == std::string::npos ? std::string() : line.substr(0, equals);
    const std::size_t textStart = equals == std::string::npos ? 0 : equals + 1;
    // The search starts behind the "=", so a separator inside the code does not end the text and
    // the length taken below cannot be negative.
    const std::size_t separator = line.find(kFieldSeparator, textStart);
    // A line without the field separator has no text.
    const std::string text = separator == std::string::npos ? std::string() : line.substr(textStart, separator - textStart);
    const CString shown = orvex::CodePageToUtf8(text);
    keys += orvex::CodePageToUtf8(code) + "=" + shown + ",";
    labels += shown + ",";
  }
}

// "1=Buy,2=Sell" becomes "Buy,Sell,"; an entry without "=" is its own label.
CString CCellType::ComboLabels(const CString& data) {
  CStringArray items;
  CUtilFunc::GetArgs(data, items, ',');
  CString labels;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) labels += ItemText(items[i]) + ",";
  return labels;
}

// Every failure returns 0 before SetCell is reached, so the cell keeps the list it had.
int CCellType::fnSetComboFile(void* args, const char* format, void*&) {
  CString name;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &name)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  CUGCell cell;
  if (!ReadDropList(&cell)) return 0;
  const CString folder = orvex::path::Join(CMemoryImpl::GetUserDataDir(), "ini");
  CString path;
  // The name comes from a form's script: it may only reach files of the combo folder.
  const bool confined = orvex::path::ConfinedJoin(folder, name, orvex::path::NameRule::RelativePath, path);
  std::ifstream file;
  // Without a confined path the file stays closed and ends in the same error as one that cannot be
  // opened. Binary mode leaves '\r' in the bytes, which ParseComboFile takes off.
  if (confined) file.open(path.c_str(), std::ios::binary);
  if (!file.is_open()) {
    ORVEX_LOG(CLog::Error, "File Open Error(%s)", confined ? path.c_str() : orvex::path::Join(folder, name).c_str());
    return 0;
  }
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  CString keys, labels;
  ParseComboFile(bytes, keys, labels);
  cell.SetComboKeys(keys);
  cell.SetLabelText(labels);
  SetCell(&cell);
  return 1;
}

int CCellType::fnSetComboData(void* args, const char* format, void*&) {
  CString data;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &data)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  CUGCell cell;
  if (!ReadDropList(&cell)) return 0;
  // The keys keep the entries just as the script gave them; only the labels are cut down to the
  // texts.
  cell.SetComboKeys(data);
  cell.SetLabelText(ComboLabels(data));
  SetCell(&cell);
  return 1;
}
