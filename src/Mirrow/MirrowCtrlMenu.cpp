// The grid's context menu and the commands behind it: in the designer the layout editor (cell and
// column colours, alignment, cell types, masks, borders, fonts, field indexes, widths, joins,
// heading texts, rows and columns), at run time copying, export, printing and hiding columns.
#include <algorithm>
#include <functional>
#include <vector>

#include "ContextMenu.h"
#include "FontRes.h"
#include "MirrowCtrl.h"
#include "UGBottomHdg.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
#include "UtilFunc.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "platform/fontdialog.h"

namespace {

// Both ids reach AskDialog, which uses the same string to create the dialog and to destroy it.
constexpr char kColorDialog[] = "Pemberth.SelectColor.1";
constexpr char kPromptDialog[] = "Thessal.PromptDialog.1";
constexpr int kDesign = CContextMenu::kDesign;
constexpr int kBoth = CContextMenu::kBoth;
// Left, right and centre, each vertically centred.
constexpr short kAlignments[] = {33, 34, 36};
// Indexed by id - 130, so 131 gives 4 and 132 gives 8. The Both entry, 133, has no value here:
// OnCMBorder handles it apart.
constexpr short kBorders[] = {0, 4, 8};
// The order is the order of the cell kinds: the menu adds entry k under 120 + k or 220 + k, and
// the handlers turn the id back into k. A new kind needs its label at the same position, and
// kCellKinds must not run past this table.
constexpr const char* kCellTypeEntries[] = {"--Normal", "--Edit",        "--CheckBox",  "--DropDown", "--Button",
                                            "--DateTime", "--StockUpDown", "--StockHoga", "--Marquee"};
// The base tells a heading command which heading it was called for: ids from 400 up mean the tail,
// lower ones the top heading. The handlers get the command itself by subtracting the base.
constexpr int kTopHeadingBase = 300;
constexpr int kTailBase = 400;

// Calls f(startCol, startRow, endCol, endRow) for every selected block.
template <typename F>
void ForEachBlock(CUGCtrl& grid, F f) {
  // Both enumeration calls return 0 as long as they deliver a block, so with nothing selected f is
  // not called at all. Where blocks overlap, f sees the shared cells once per block.
  int startCol = 0, endCol = 0;
  long startRow = 0, endRow = 0;
  for (int more = grid.EnumFirstBlock(&startCol, &startRow, &endCol, &endRow); more == 0;
       more = grid.EnumNextBlock(&startCol, &startRow, &endCol, &endRow))
    f(startCol, startRow, endCol, endRow);
}

// Reads up to the first character that is no digit: "12px" gives 12, and text without a leading
// number gives 0. Callers that must tell a typed 0 from rubbish ask IsNumber first.
int Decimal(const CString& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// Accepts one optional sign and then digits alone, so "-5" passes while "+", an empty text and "1
// 000" do not. The size of the number is not checked.
bool IsNumber(const CString& text) {
  const char* p = text.c_str();
  if (*p == '-' || *p == '+') ++p;
  if (!*p) return false;
  for (; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// ---- dialogs -----------------------------------------------------------------------------------------

// Runs a dialog of the form's application; the answer is what it hands back under the empty
// name when the user confirmed it with something in it.
bool AskDialog(IFormCtrl* form, CWnd* parent, const char* id, const std::function<void(IComDialog&)>& prepare,
               CString* answer) {
  // A control without a form, or a form without an application, ends here like a dialog that
  // cannot be created: the caller sees the same false as for a cancelled one.
  IApplication* application = form ? form->GetApplication() : nullptr;
  IComDialog* dialog = application ? application->CreateComDialog(id, 0, parent) : nullptr;
  if (!dialog) return false;
  if (prepare) prepare(*dialog);
  // The order counts: the value is fetched after the user has confirmed, and while the dialog
  // still exists. On false, callers must not use the answer.
  const bool confirmed = dialog->DoModalDlg() == 1 && dialog->GetValueString("", *answer) && !answer->IsEmpty();
  // Reached after cancelling as well, so a dialog that was created is also given back.
  application->DestroyComDialog(id, dialog, 0);
  return confirmed;
}

// A null oldValue leaves the prompt without a preset text; label tells the user what is asked for.
bool AskText(IFormCtrl* form, CWnd* parent, const char* label, const char* oldValue, CString* answer) {
  return AskDialog(form, parent, kPromptDialog, [&](IComDialog& dialog) {
    if (oldValue) dialog.SetValueString("OLDVALUE", oldValue);
    dialog.SetValueString("LAVEL", label);
  }, answer);
}

// True needs a confirmed dialog and an answer that parses as a colour, so callers can apply the
// colour without further checks.
bool AskColor(IFormCtrl* form, CWnd* parent, CColorRes* color) {
  CString answer;
  return AskDialog(form, parent, kColorDialog, nullptr, &answer) && color->FromPropertyString(answer);
}

}  // namespace

// ---- the menu ------------------------------------------------------------------------------------------

void CMirrowCtrl::OnContextMenu(CContextMenu* menu, CPoint& point) {
  // An in-cell editor has the focus in a window of its own: the grid adds nothing then.
  const HWND focus = ::GetFocus();
  // The focus has to be in a direct child window of the control. An editor inside one of those
  // children is one level too deep, and with the focus on the control itself or nowhere the menu
  // stays untouched too, without even the base class entries.
  if (!menu || !m_hWnd || !focus || ::GetParent(focus) != m_hWnd) return;
  CCtrlBindableBase::OnContextMenu(menu, point);
  CTypeImpl* self = this;
  using C = CMirrowCtrl;
  // The separator is wanted just when the base class or the caller has already put designer
  // entries above.
  if (menu->GetSize(kDesign) > 0) menu->AddRMenu("", -1, kDesign, self);
  menu->AddRMenu("Make Simple Print Script", 10, kDesign, self, &C::fnMakeSimpleScript);
  menu->AddRMenu("", -1, kDesign, self);

  int col = 0;
  long row = 0;
  // The point is in screen coordinates. BodyCellAt works on a copy, so the same point can be
  // tested against the top heading below.
  if (BodyCellAt(point, &col, &row)) {
    AddCellEntries(menu, col, row);
    return;
  }
  CPoint inHeading = point;
  m_CUGTopHdg->ScreenToClient(&inHeading);
  CRect headingArea;
  m_CUGTopHdg->GetClientRect(&headingArea);
  // Whatever is neither a body cell nor over the top heading gets the tail ids, the empty area
  // below the last row included. HeadingCellAt tests the point again when a command runs, and the
  // command does nothing if no heading cell lies there.
  AddHeadingEntries(menu, headingArea.PtInRect(inHeading) ? kTopHeadingBase : kTailBase);
}

// Decides for the menu and for the commands that act on the clicked cell. The area is tested
// before the grid is asked for a cell; on false, col and row may hold anything and must not be
// used.
bool CMirrowCtrl::BodyCellAt(const CPoint& point, int* col, long* row) {
  CPoint inArea = point;
  m_CUGGrid->ScreenToClient(&inArea);
  CRect area;
  m_CUGGrid->GetClientRect(&area);
  return area.PtInRect(inArea) && GetCellFromPoint(inArea.x, inArea.y, col, row) == 0 && *col >= 0 && *row >= 0;
}

// The clicked cell matters here just for the FieldIndex entries; most cell commands work on the
// selection instead. Entries with id 0 have no handler and head the dashed labels that follow
// them. Ids from 100 belong to cells, those from 200 mostly to column defaults, and the handlers
// compute with them, so an id cannot be renumbered without its handler.
void CMirrowCtrl::AddCellEntries(CContextMenu* menu, int col, long row) {
  CTypeImpl* self = this;
  using C = CMirrowCtrl;
  menu->AddRMenu("Merge Cells", 10, kDesign, self, &C::fnCFMergeCell);
  menu->AddRMenu("UnMerge Cells", 11, kDesign, self, &C::fnCFUnMergeCell);
  menu->AddRMenu("", -1, kDesign, self);
  menu->AddRMenu("Cells", 0, kDesign, self);
  menu->AddRMenu("-Fore Color", 100, kDesign, self, &C::OnCMCellColor);
  menu->AddRMenu("-Back Color", 101, kDesign, self, &C::OnCMCellColor);
  menu->AddRMenu("-", -1, kDesign, self);
  menu->AddRMenu("-Align", 0, kDesign, self);
  menu->AddRMenu("--Left", 110, kDesign, self, &C::OnCMCellAlign);
  menu->AddRMenu("--Right", 111, kDesign, self, &C::OnCMCellAlign);
  menu->AddRMenu("--Center", 112, kDesign, self, &C::OnCMCellAlign);
  menu->AddRMenu("-Cell Type", 0, kDesign, self);
  for (int k = 0; k < kCellKinds; ++k) menu->AddRMenu(kCellTypeEntries[k], 120 + k, kDesign, self, &C::OnCMCellType);
  menu->AddRMenu("-Cell Param", 0, kDesign, self);
  menu->AddRMenu("--Mask", 170, kDesign, self, &C::OnCMCellParam);
  menu->AddRMenu("-Border", 0, kDesign, self);
  menu->AddRMenu("--None", 130, kDesign, self, &C::OnCMBorder);
  menu->AddRMenu("--RightOnly", 131, kDesign, self, &C::OnCMBorder);
  menu->AddRMenu("--BottomOnly", 132, kDesign, self, &C::OnCMBorder);
  menu->AddRMenu("--Both", 133, kDesign, self, &C::OnCMBorder);
  menu->AddRMenu("-Font", 0, kDesign, self);
  menu->AddRMenu("--Default", 150, kDesign, self, &C::OnCMFont);
  menu->AddRMenu("--Bold", 151, kDesign, self, &C::OnCMFont);
  menu->AddRMenu("--Big", 152, kDesign, self, &C::OnCMFont);
  menu->AddRMenu("--Small", 153, kDesign, self, &C::OnCMFont);
  menu->AddRMenu("--Other...", 154, kDesign, self, &C::OnCMFont);
  // Field indexes are offered where the cell's text is bound to a field, which the key
  // "col;row;Text" tells: cell 2 in row 5 is looked up as "2;5;Text".
  if (GetBind(CString::Formatted("%d;%ld;Text", col, row))) {
    menu->AddRMenu("-FieldIndex", 0, kDesign, self);
    menu->AddRMenu("--StartIndex...", 160, kDesign, self, &C::OnCMFieldIndex);
    menu->AddRMenu("--EndIndex...", 161, kDesign, self, &C::OnCMFieldIndex);
    menu->AddRMenu("--Skip..", 162, kDesign, self, &C::OnCMFieldIndex);
  }
  menu->AddRMenu("ColDefault", 0, kDesign, self);
  menu->AddRMenu("-Fore Color", 200, kDesign, self, &C::OnCMColColor);
  menu->AddRMenu("-Back Color", 201, kDesign, self, &C::OnCMColColor);
  menu->AddRMenu("-", -1, kDesign, self);
  menu->AddRMenu("-Align", 0, kDesign, self);
  menu->AddRMenu("--Left", 210, kDesign, self, &C::OnCMColAlign);
  menu->AddRMenu("--Right", 211, kDesign, self, &C::OnCMColAlign);
  menu->AddRMenu("--Center", 212, kDesign, self, &C::OnCMColAlign);
  menu->AddRMenu("-Cell Type", 0, kDesign, self);
  for (int k = 0; k < kCellKinds; ++k) menu->AddRMenu(kCellTypeEntries[k], 220 + k, kDesign, self, &C::OnCMColType);
  menu->AddRMenu("-Cell Param", 0, kDesign, self);
  menu->AddRMenu("--Mask", 240, kDesign, self, &C::OnCMColParam);
  menu->AddRMenu("-Width", 0, kDesign, self);
  menu->AddRMenu("--Make Same Width", 140, kDesign, self, &C::OnCMWidthSame);
  menu->AddRMenu("--Width for character length", 141, kDesign, self, &C::OnCMWidthChar);
  menu->AddRMenu("--Width by pixel", 142, kDesign, self, &C::OnCMWidthPixel);
  // Entries marked kBoth are there at run time as well; the ones marked kDesign change the layout
  // and belong to the designer.
  menu->AddRMenu("Export to Excel", 24, kBoth, self, &C::fnCFToExcel);
  menu->AddRMenu("Print Grid", 40, kBoth, self, &C::fnCFPrint);
  menu->AddRMenu("Grid Data", 0, kBoth, self);
  menu->AddRMenu("-Copy Selected", 20, kBoth, self, &C::fnCFCopySelected);
  menu->AddRMenu("-Paste Into Grid", 21, kDesign, self, &C::fnCFCopyPaste);
  menu->AddRMenu("-Select All", 22, kBoth, self, &C::fnCFSelectAll);
  menu->AddRMenu("-Copy All", 23, kBoth, self, &C::fnCFCopyAll);
  menu->AddRMenu("Insert Row", 250, kDesign, self, &C::OnInsRow);
  menu->AddRMenu("Delete Row", 260, kDesign, self, &C::OnDelRow);
}

void CMirrowCtrl::AddHeadingEntries(CContextMenu* menu, int base) {
  CTypeImpl* self = this;
  using C = CMirrowCtrl;
  menu->AddRMenu("Export to Excel", 24, kBoth, self, &C::fnCFToExcel);
  menu->AddRMenu("Print Grid", 40, kBoth, self, &C::fnCFPrint);
  // Ids repeat in this menu: base stands for Merge Cells and Fore Color, base + 10 for UnMerge
  // Cells and Align Left. An id therefore has a meaning only together with the handler registered
  // beside it.
  menu->AddRMenu("Merge Cells", base, kDesign, self, &C::fnHDMergeCell);
  menu->AddRMenu("UnMerge Cells", base + 10, kDesign, self, &C::fnHDUnMergeCell);
  menu->AddRMenu("", -1, kDesign, self);
  menu->AddRMenu("Text", base + 20, kDesign, self, &C::OnHDCellText);
  menu->AddRMenu("Hide Column", base + 21, kBoth, self, &C::OnHDCellHide);
  menu->AddRMenu("Show Column", base + 22, kBoth, self, &C::OnHDCellShow);
  menu->AddRMenu("Insert Colume", base + 23, kDesign, self, &C::OnHDInsColume);
  menu->AddRMenu("Delete Colume", base + 24, kDesign, self, &C::OnHDDelColume);
  menu->AddRMenu("", -1, kDesign, self);
  menu->AddRMenu("Fore Color", base, kDesign, self, &C::OnHDCellColor);
  menu->AddRMenu("Back Color", base + 1, kDesign, self, &C::OnHDCellColor);
  menu->AddRMenu("", -1, kDesign, self);
  menu->AddRMenu("Align Left", base + 10, kDesign, self, &C::OnHDCellAlign);
  menu->AddRMenu("Align Right", base + 11, kDesign, self, &C::OnHDCellAlign);
  menu->AddRMenu("Align Center", base + 12, kDesign, self, &C::OnHDCellAlign);
}

// A field dropped in the designer binds as the base binds it.
BOOL CMirrowCtrl::OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return CCtrlBindableBase::OnDrop(window, data, keyState, point);
}

// ---- selection-wide cell and column commands ------------------------------------------------------------

void CMirrowCtrl::ChangeSelectedCells(const std::function<void(CUGCell&)>& change, bool redraw) {
  // Each cell is read, changed and written back whole, so properties the change does not touch
  // survive.
  ForEachBlock(*this, [&](int startCol, long startRow, int endCol, long endRow) {
    for (long row = startRow; row <= endRow; ++row)
      for (int col = startCol; col <= endCol; ++col) {
        CUGCell cell;
        GetCell(col, row, &cell);
        change(cell);
        SetCell(col, row, &cell);
        if (redraw) RedrawCell(col, row);
      }
  });
}

void CMirrowCtrl::ChangeSelectedColumns(const std::function<void(CUGCell&)>& change, bool redraw) {
  // The rows of a block are ignored, as the column default is what changes. A column lying in two
  // blocks is changed twice, which does no harm as long as the change sets fixed values, as the
  // callers here do.
  ForEachBlock(*this, [&](int startCol, long, int endCol, long) {
    for (int col = startCol; col <= endCol; ++col) {
      CUGCell cell;
      GetColDefault(col, &cell);
      change(cell);
      SetColDefault(col, &cell);
      if (redraw) RedrawCol(col);
    }
  });
}

int CMirrowCtrl::OnCMCellColor(int id, const char*, CPoint&) {
  CColorRes color;
  // The colour is asked for once, before the first cell is touched; cancelling leaves the
  // selection as it was.
  if (!AskColor(m_pFormCtrl, this, &color)) return 0;
  ChangeSelectedCells([&](CUGCell& cell) { id == 100 ? cell.SetTextColor(color) : cell.SetBackColor(color); }, true);
  return 1;
}

int CMirrowCtrl::OnCMColColor(int id, const char*, CPoint&) {
  CColorRes color;
  if (!AskColor(m_pFormCtrl, this, &color)) return 0;
  ChangeSelectedColumns([&](CUGCell& cell) { id == 200 ? cell.SetTextColor(color) : cell.SetBackColor(color); }, true);
  return 1;
}

int CMirrowCtrl::OnCMCellAlign(int id, const char*, CPoint&) {
  // This range check is what keeps the index into kAlignments valid: 110 to 112 become 0 to 2, so
  // 111 picks 34, the right alignment.
  if (id < 110 || id > 112) return 0;
  ChangeSelectedCells([&](CUGCell& cell) { cell.SetAlignment(kAlignments[id - 110]); }, true);
  return 1;
}

int CMirrowCtrl::OnCMColAlign(int id, const char*, CPoint&) {
  if (id < 210 || id > 212) return 0;
  ChangeSelectedColumns([&](CUGCell& cell) { cell.SetAlignment(kAlignments[id - 210]); }, false);
  return 1;
}

// The kind must be below kCellKinds, since it indexes m_nCellTypes; both callers check their id
// range first. Normal and button cells become read-only, the other kinds editable. Mask and param
// are cleared because they were set for the previous type and would otherwise be carried into the
// new one.
void CMirrowCtrl::SetCellKind(CUGCell& cell, int kind) const {
  cell.SetCellType(m_nCellTypes[kind]);
  cell.SetReadOnly(kind == kNormal || kind == kButton);
  cell.ClearProperty(UGCELL_MASK_SET | UGCELL_PARAM_SET);
}

int CMirrowCtrl::OnCMCellType(int id, const char*, CPoint&) {
  if (id < 120 || id >= 120 + kCellKinds) return 0;
  // Id 123, for example, gives kind 3, the DropDown entry.
  ChangeSelectedCells([&](CUGCell& cell) { SetCellKind(cell, id - 120); }, true);
  return 1;
}

int CMirrowCtrl::OnCMColType(int id, const char*, CPoint&) {
  if (id < 220 || id >= 220 + kCellKinds) return 0;
  ChangeSelectedColumns([&](CUGCell& cell) { SetCellKind(cell, id - 220); }, true);
  return 1;
}

// One prompt per cell (or column): an answer that is cancelled or empty ends the command there.
bool CMirrowCtrl::AskMask(CUGCell& cell) {
  CString mask;
  if (!AskText(m_pFormCtrl, this, "Mask", nullptr, &mask)) return false;
  cell.SetMask(mask);
  // The param goes to cells whose own cell type is set and is the edit type; any other cell gets
  // the mask alone.
  if (cell.IsPropertySet(UGCELL_CELLTYPE_SET) && cell.GetCellType() == m_nCellTypes[kEdit]) cell.SetParam(kMaskedParam);
  return true;
}

int CMirrowCtrl::OnCMCellParam(int, const char*, CPoint&) {
  // Lives outside the block callback so that one cancelled prompt also silences the blocks still
  // to come: ForEachBlock goes on enumerating, but the loops no longer run.
  bool going = true;
  ForEachBlock(*this, [&](int startCol, long startRow, int endCol, long endRow) {
    for (long row = startRow; row <= endRow && going; ++row)
      for (int col = startCol; col <= endCol && going; ++col) {
        CUGCell cell;
        GetCell(col, row, &cell);
        // Leaves before SetCell, so the cell whose prompt was cancelled stays as it was. Cells
        // answered earlier keep their new masks.
        if (!(going = AskMask(cell))) break;
        SetCell(col, row, &cell);
        RedrawCell(col, row);
      }
  });
  return 1;
}

int CMirrowCtrl::OnCMColParam(int, const char*, CPoint&) {
  // Same scheme as for the cells, on column defaults: cancelling at the third of four columns
  // leaves the first two changed and the last two untouched.
  bool going = true;
  ForEachBlock(*this, [&](int startCol, long, int endCol, long) {
    for (int col = startCol; col <= endCol && going; ++col) {
      CUGCell cell;
      GetColDefault(col, &cell);
      if (!(going = AskMask(cell))) break;
      SetColDefault(col, &cell);
      RedrawCol(col);
    }
  });
  return 1;
}

int CMirrowCtrl::OnCMBorder(int id, const char*, CPoint&) {
  if (id < 130 || id > 133) return 0;
  ChangeSelectedCells([&](CUGCell& cell) {
    // Both removes the cell's own border setting instead of storing a value, so the cell has no
    // border property of its own any more.
    if (id == 133)
      cell.ClearProperty(UGCELL_BORDER_SET);
    else
      cell.SetBorder(kBorders[id - 130]);
  }, true);
  return 1;
}

int CMirrowCtrl::OnCMFont(int id, const char*, CPoint&) {
  if (id < 150 || id > 154) return 0;
  CFontRes font;
  // The font comes from one of three places: the dialog for 154, the predefined fonts 1 to 3 for
  // 151 to 153, and none for 150, which takes the cell's own font away.
  if (id == 154) {
    LOGFONT chosen{};
    CFontDialog dialog(&chosen, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    // Cancelling returns before any cell is changed.
    if (dialog.DoModal() != IDOK) return 0;
    dialog.GetCurrentFont(&chosen);
    font.FromLogFont(chosen);
  } else if (id > 150) {
    font.FromID(id - 150);
  }
  CFontRes zoomed;
  // Cells get the font scaled to the present zoom, so that it fits the rest of the grid as
  // displayed.
  font.GetZoomFont(zoomed, m_zoom);
  ChangeSelectedCells([&](CUGCell& cell) {
    if (id == 150) {
      cell.SetFont(static_cast<CFontRes*>(nullptr));
      // The two flags are cleared after SetFont, so that nothing this call marks as set stays
      // behind and the cell counts as having no font of its own.
      cell.ClearProperty(UGCELL_FONT_SET);
      cell.ClearPropertyEx(UGCELLEX_FONTRES_SET);
    } else {
      cell.SetFont(&zoomed);
    }
  }, true);
  return 1;
}

int CMirrowCtrl::OnCMFieldIndex(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  // Works on the cell under the mouse, not on the selection, and finds it again from the point the
  // menu hands over.
  if (id < 160 || id > 162 || !BodyCellAt(point, &col, &row)) return 0;
  CUGCell cell;
  GetCell(col, row, &cell);
  // The index in force is shown as the old value, so the user edits it rather than starting from
  // nothing.
  const int current = id == 160 ? cell.GetStartIndex() : id == 161 ? cell.GetEndIndex() : cell.GetIncIndex();
  CString answer;
  if (!AskText(m_pFormCtrl, this, "Index", CString::Formatted("%d", current), &answer) || !IsNumber(answer)) return 0;
  const int value = Decimal(answer);
  if (id == 160) cell.SetStartIndex(value);
  if (id == 161) cell.SetEndIndex(value);
  // A step below 1 would never leave its first field value.
  if (id == 162) {
    // Returns before SetCell, so a refused step leaves the stored cell unchanged. Start and end
    // index have no such limit and may be negative.
    if (value < 1) return 0;
    cell.SetIncIndex(value);
  }
  SetCell(col, row, &cell);
  return 1;
}

// ---- widths ---------------------------------------------------------------------------------------------

void CMirrowCtrl::SetVisibleWidths(int width) {
  // A negative width marks a hidden column and keeps its size for showing it again. Such columns
  // are skipped here; setting a width would make them visible and lose the old one.
  ForEachBlock(*this, [&](int startCol, long, int endCol, long) {
    for (int col = startCol; col <= endCol; ++col)
      if (m_GI->m_colInfo[col].width >= 0) SetColWidth(col, width);
    RedrawAll();
  });
}

// With no visible column in the selection there is no average: nothing changes.
int CMirrowCtrl::OnCMWidthSame(int, const char*, CPoint&) {
  // The average needs the widths of all blocks, hence a first pass that only adds up. Hidden
  // columns do not count: widths 60, -80 and 101 give 161 / 2, cut down to 80.
  long total = 0, count = 0;
  ForEachBlock(*this, [&](int startCol, long, int endCol, long) {
    for (int col = startCol; col <= endCol; ++col)
      if (const int width = m_GI->m_colInfo[col].width; width >= 0) total += width, ++count;
  });
  if (count == 0) return 0;
  const int average = static_cast<int>(total / count);
  ForEachBlock(*this, [&](int startCol, long, int endCol, long) {
    for (int col = startCol; col <= endCol; ++col) SetColWidth(col, average);
  });
  RedrawAll();
  return 1;
}

int CMirrowCtrl::OnCMWidthChar(int, const char*, CPoint&) {
  CString text;
  if (!AskText(m_pFormCtrl, this, "Text", "999,999,999", &text)) return 0;
  CClientDC dc(this);
  // The sample is measured in the grid's default font, or in the one the device context starts
  // with if there is none. The previous font is put back before the context goes away.
  CFont* previous = m_GI->m_defFont ? dc.SelectObject(m_GI->m_defFont) : nullptr;
  // The 8 pixels are room beside the text: a sample 70 pixels wide makes the columns 78 wide.
  const int width = dc.GetTextExtent(text).cx + 8;
  if (previous) dc.SelectObject(previous);
  SetVisibleWidths(width);
  return 1;
}

int CMirrowCtrl::OnCMWidthPixel(int, const char*, CPoint&) {
  CString text;
  // Zero and negative numbers are refused, as a negative width would hide the columns.
  if (!AskText(m_pFormCtrl, this, "Text", nullptr, &text) || !IsNumber(text) || Decimal(text) <= 0) return 0;
  SetVisibleWidths(Decimal(text));
  return 1;
}

// ---- joins, selection and clipboard ---------------------------------------------------------------------

int CMirrowCtrl::fnCFMergeCell(int, const char*, CPoint&) {
  int startCol = 0, endCol = 0;
  long startRow = 0, endRow = 0;
  // Joins the first selected block alone; further blocks are ignored. A single cell is nothing to
  // join and is refused below.
  if (EnumFirstBlock(&startCol, &startRow, &endCol, &endRow) != 0) return 0;
  if (startCol == endCol && startRow == endRow) return 0;
  JoinCells(startCol, startRow, endCol, endRow);
  RedrawCell(startCol, startRow);
  return 1;
}

int CMirrowCtrl::fnCFUnMergeCell(int, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!BodyCellAt(point, &col, &row)) return 0;
  UnJoinCells(col, row);
  // The whole grid is redrawn, since the join may have covered more cells than the clicked one.
  RedrawAll();
  return 1;
}

// The grid reports success as 0, the menu commands as 1, hence the comparison here and in the
// paste command.
int CMirrowCtrl::fnCFCopySelected(int, const char*, CPoint&) { return CopySelected() == 0; }

int CMirrowCtrl::fnCFCopyPaste(int, const char*, CPoint&) { return Paste() == 0; }

int CMirrowCtrl::fnCFSelectAll(int, const char*, CPoint&) {
  // In an empty grid the last column or row would come out as -1.
  if (GetNumberCols() <= 0 || GetNumberRows() <= 0) return 0;
  SelectRange(0, 0, GetNumberCols() - 1, GetNumberRows() - 1);
  return 1;
}

// ---- rows and columns, and the bindings that name them ---------------------------------------------------

int CMirrowCtrl::OnInsRow(int, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!BodyCellAt(point, &col, &row)) return 0;
  InsertRow(row);
  // m_nRows follows the grid's own count, here and after deleting. The bindings are moved last,
  // because MoveBindings compares them with the size the grid has by then.
  m_nRows = static_cast<int>(GetNumberRows());
  MoveBindings(kInsertRow, static_cast<int>(row));
  return 1;
}

int CMirrowCtrl::OnDelRow(int, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!BodyCellAt(point, &col, &row)) return 0;
  // Joins are undone in the clicked column before the row goes, while the row numbers still fit
  // the grid.
  for (long r = 0; r < GetNumberRows(); ++r) UnJoinCells(col, r);
  DeleteRow(row);
  m_nRows = static_cast<int>(GetNumberRows());
  MoveBindings(kDeleteRow, static_cast<int>(row));
  return 1;
}

int CMirrowCtrl::OnHDInsColume(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!HeadingCellAt(id, point, &col, &row)) return 0;
  // The new column takes the number of the clicked one, so bindings from that column on move up by
  // one.
  InsertCol(col);
  m_nCols = GetNumberCols();
  MoveBindings(kInsertCol, col);
  return 1;
}

int CMirrowCtrl::OnHDDelColume(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!HeadingCellAt(id, point, &col, &row)) return 0;
  DeleteCol(col);
  m_nCols = GetNumberCols();
  MoveBindings(kDeleteCol, col);
  return 1;
}

// Bind keys "col;row;item" follow their cells. The keys keep their order, so the form file
// lists them as before.
void CMirrowCtrl::MoveBindings(BindingMove move, int at) {
  // The new keys are collected first and put back at the end. Renaming in place would collide:
  // with a column inserted at 2, "2;0;Text" becomes "3;0;Text", a key the next column's binding
  // may still hold.
  CStringArray keys;
  std::vector<void*> fields;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) {
    CStringArray parts;
    // A key that does not have exactly three parts is not carried over, because list and map are
    // rebuilt from what is collected here.
    if (CUtilFunc::GetArgs(m_arrItemNames[i], parts, ';') != 3) continue;
    int col = Decimal(parts[0]);
    int row = Decimal(parts[1]);
    // A reference to the one number that moves, so that rows and columns share the arithmetic
    // below.
    int& moved = (move == kInsertCol || move == kDeleteCol) ? col : row;
    if (move == kDeleteCol || move == kDeleteRow) {
      // A binding on the deleted row or column goes with it, and those behind close up: with row 2
      // deleted, "1;3;Text" becomes "1;2;Text" and "1;1;Text" stays.
      if (moved == at) continue;
      if (moved > at) --moved;
    } else if (moved >= at) {
      ++moved;
    }
    // Bindings that would point past the edge are dropped. The row is tested after deleting a row,
    // the column after the other moves, each against the count the grid has after the change.
    const bool stays = (move == kDeleteRow) ? row < GetNumberRows() : col < GetNumberCols();
    if (!stays) continue;
    // Stays null if the map has no entry for the key; the key is kept all the same.
    void* field = nullptr;
    m_mapItems.Lookup(m_arrItemNames[i], field);
    keys.Add(CString::Formatted("%d;%d;%s", col, row, parts[2].c_str()));
    fields.push_back(field);
  }
  // List and map are emptied and refilled together, so that each name in the list has its entry in
  // the map.
  m_mapItems.RemoveAll();
  m_arrItemNames.RemoveAll();
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    m_mapItems.SetAt(keys[i], fields[static_cast<std::size_t>(i)]);
    m_arrItemNames.Add(keys[i]);
  }
}

// ---- heading and tail cells -----------------------------------------------------------------------------

bool CMirrowCtrl::HeadingCellAt(int id, const CPoint& point, int* col, long* row) {
  // The id, not the point, chooses the heading: 423 asks the tail, 323 the top heading. A heading
  // without a window gives false.
  CUGTopHdg* heading = id >= kTailBase ? static_cast<CUGTopHdg*>(m_CUGBottomHdg) : m_CUGTopHdg;
  if (!heading || !heading->m_hWnd) return false;
  CPoint inHeading = point;
  heading->ScreenToClient(&inHeading);
  int cellRow = 0;
  // The column alone is tested for being below zero; the row is passed on as the heading numbers
  // it.
  if (heading->GetCellFromPoint(&inHeading, col, &cellRow, nullptr) != 0 || *col < 0) return false;
  *row = cellRow;
  return true;
}

int CMirrowCtrl::fnHDMergeCell(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!HeadingCellAt(id, point, &col, &row)) return 0;
  CString answer;
  if (!AskText(m_pFormCtrl, this, "Col,Row", nullptr, &answer)) return 0;
  CStringArray parts;
  CUtilFunc::GetArgs(answer, parts, ',');
  // The answer counts cells including the clicked one, so one is taken off: "3,2" extends the join
  // by 2 columns and 1 row, and "3" alone stays in one row. A missing, zero or unreadable column
  // count ends as -1 and is refused.
  const int cols = (parts.GetSize() > 0 ? Decimal(parts[0]) : 0) - 1;
  const int rows = parts.GetSize() > 1 ? Decimal(parts[1]) - 1 : 0;
  if (cols < 0 || rows < 0) return 0;
  const int tail = id >= kTailBase;
  JoinCells(col, row, col + cols, row + rows, tail);
  RedrawCell(col, row, tail);
  return 1;
}

int CMirrowCtrl::fnHDUnMergeCell(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!HeadingCellAt(id, point, &col, &row)) return 0;
  const int tail = id >= kTailBase;
  UnJoinCells(col, row, tail);
  RedrawCell(col, row, tail);
  return 1;
}

int CMirrowCtrl::OnHDCellText(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!HeadingCellAt(id, point, &col, &row)) return 0;
  CString answer;
  if (!AskText(m_pFormCtrl, this, "Text", nullptr, &answer)) return 0;
  CStringArray texts;
  CUtilFunc::GetArgs(answer, texts, ',');
  const int tail = id >= kTailBase;
  // The row is made high enough before the texts go in, so the cells are drawn at their final
  // height.
  FitHeadingRow(texts, row, tail);
  // The texts fill the clicked column and those to its right; what runs past the last column is
  // dropped. "A,B,C" entered at column 4 of a grid with 6 columns sets 4 and 5.
  for (INT_PTR k = 0; k < texts.GetSize() && col + k < GetNumberCols(); ++k) {
    const int target = col + static_cast<int>(k);
    QuickSetText(target, row, texts[k], tail);
    RedrawCell(target, row, tail);
  }
  return 1;
}

// A heading row grows to the most lines of the texts (backslash-n breaks a line); tail rows keep
// their height.
void CMirrowCtrl::FitHeadingRow(const CStringArray& texts, long row, int tail) {
  CClientDC dc(m_CUGGrid);
  CFont* previous = m_GI->m_defFont ? dc.SelectObject(m_GI->m_defFont) : nullptr;
  int lines = 1, lineHeight = 0;
  for (INT_PTR k = 0; k < texts.GetSize(); ++k) {
    const CString& text = texts[k];
    int count = 1;
    // The break is two characters in the text, a backslash and an n, so the search goes on two
    // places further. A text with one break between two words counts as 2 lines.
    for (int at = text.Find("\\n", 1); at >= 0; at = text.Find("\\n", at + 2)) ++count;
    lines = std::max(lines, count);
    // An empty text is measured as an X, so that it still stands for the height of one line.
    lineHeight = std::max(lineHeight, static_cast<int>(dc.GetTextExtent(text.IsEmpty() ? CString("X") : text).cy));
  }
  if (previous) dc.SelectObject(previous);
  const int needed = lines * lineHeight;
  // Grows and never shrinks: with 2 lines of 16 pixels, 32 are needed, and a row of 40 stays at
  // 40.
  if (tail || GetTH_RowHeight(static_cast<int>(row)) >= needed) return;
  SetTH_RowHeight(static_cast<int>(row), needed);
  // The taller heading takes room from the other parts of the grid, so they are laid out anew
  // before the redraw.
  AdjustComponentSizes();
  RedrawAll();
}

int CMirrowCtrl::OnHDCellHide(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!HeadingCellAt(id, point, &col, &row)) return 0;
  const int width = m_GI->m_colInfo[col].width;
  // Hiding turns the sign and so keeps the size: 80 becomes -80. A column already hidden is left
  // alone, as turning its sign again would show it.
  if (width > 0) SetColWidth(col, -width);
  RedrawAll();
  return 1;
}

int CMirrowCtrl::OnHDCellShow(int, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!HeadingCellAt(kTopHeadingBase, point, &col, &row)) return 0;
  // A hidden column cannot be clicked itself, so the command looks at the direct neighbours on
  // both sides. With 3 and 4 hidden, a click on 5 shows 4, and a further click on 4 shows 3.
  for (int neighbour : {col + 1, col - 1})
    if (neighbour >= 0 && neighbour < GetNumberCols() && m_GI->m_colInfo[neighbour].width < 0)
      SetColWidth(neighbour, -m_GI->m_colInfo[neighbour].width);
  RedrawAll();
  return 1;
}

int CMirrowCtrl::OnHDCellColor(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  if (!HeadingCellAt(id, point, &col, &row)) return 0;
  CColorRes color;
  if (!AskColor(m_pFormCtrl, this, &color)) return 0;
  const int tail = id >= kTailBase;
  // The base itself is Fore Color and base + 1 Back Color, so 300 and 400 set the text colour and
  // 301 and 401 the background.
  const int base = tail ? kTailBase : kTopHeadingBase;
  CUGCell cell;
  GetCell(col, row, &cell, tail);
  id == base ? cell.SetTextColor(color) : cell.SetBackColor(color);
  SetCell(col, row, &cell, tail);
  RedrawCell(col, row, tail);
  return 1;
}

int CMirrowCtrl::OnHDCellAlign(int id, const char*, CPoint& point) {
  int col = 0;
  long row = 0;
  const int tail = id >= kTailBase;
  // Takes off the heading's base and the offset of the align entries: 311 gives 1, right, and 412
  // gives 2, centre. The range is checked before it indexes kAlignments.
  const int which = id - (tail ? kTailBase : kTopHeadingBase) - 10;
  if (which < 0 || which > 2 || !HeadingCellAt(id, point, &col, &row)) return 0;
  QuickSetAlignment(col, row, kAlignments[which], tail);
  RedrawCell(col, row, tail);
  return 1;
}
