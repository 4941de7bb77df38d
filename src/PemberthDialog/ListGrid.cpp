/*
 * Shows the input and output records of a data source as a tree of rows and writes edits back into
 * that source. Fill builds root, record and field nodes from the parse info; RecordOf and
 * FieldOfRow go the other way, from a node to its object, by position. Nodes and source arrays
 * therefore share one order, which inserting and deleting have to keep. Keys, double clicks and
 * the in-place drop-down arrive as messages, and a finished cell edit comes back as kCellChanged,
 * which ApplyCellEdit stores in the field.
 */
#include "ListGrid.h"

#include <algorithm>
#include <cstdlib>

#include "Feedwell.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "InPlaceCombo.h"
#include "ParseInfo.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "RecordRows.h"
#include "api/Application.h"
#include "api/ComDialog.h"

namespace {

// The index is the type number a field stores, so the order is fixed: 6 is "Float". New names go
// at the end, or stored numbers change meaning.
constexpr const char* kTypeNames[] = {"None",           "String",        "Long",        "Unsigned Long",
                                      "Short",          "Unsigned Short", "Float",       "Double",
                                      "Character",      "Unsigned Character", "Const String", "Const Long",
                                      "Const Short",    "Const Float",   "Const Double"};
constexpr int kTypeCount = static_cast<int>(std::size(kTypeNames));
constexpr const char* kLengthTypes[] = {"Don't Care", "Field", "Fixed", "Until End"};

struct Column {
  const char* title;
  int width;
};
// Column 0 shows the node's kind; column n shows m_texts[n - 1], so a record's four texts fill
// columns 1 to 4 and a field's seven fill 1 to 7.
constexpr Column kColumns[] = {{"Type", 100},  {"Text", 120},   {"FieldName", 120}, {"type", 120},
                               {"Len", 40},    {"Format", 100}, {"ValidRe", 100},   {"Const Value", 100}};
constexpr int kTypeColumn = 3;
constexpr int kLengthColumn = 4;
constexpr int kFormatColumn = 5;
constexpr UINT kDropDownId = 4661;
constexpr int kFieldImage = 2;

bool IsRoot(const CString& kind) { return kind == "input" || kind == "output"; }

// Leaves out "None" at index 0, so the drop-down offers 14 types and a position in it is one less
// than the type number.
std::vector<CString> TypeChoices() { return {std::begin(kTypeNames) + 1, std::end(kTypeNames)}; }

CRecordItemInfo* Info(const char* kind) {
  auto* info = new CRecordItemInfo;
  info->m_strLabel = kind;
  info->m_nImage = kFieldImage;
  return info;
}

}  // namespace

const char* CListGrid::TypeName(int type) { return type >= 0 && type < kTypeCount ? kTypeNames[type] : ""; }

// Matches the exact spelling. Null, an unknown name and "None" itself give 0, so a bad name
// becomes type 0 rather than an error.
int CListGrid::TypeOfName(const char* name) {
  for (int type = 1; type < kTypeCount; ++type)
    if (CString(name ? name : "") == kTypeNames[type]) return type;
  return 0;
}

CListGrid::CListGrid() = default;
CListGrid::~CListGrid() = default;

void CListGrid::InitColumns() {
  m_images.DeleteImageList();
  if (m_images.Create(pemberth::kImageStrip, 16, 1, RGB(255, 0, 255))) {
    SetImageList(&m_images, LVSIL_SMALL);
    IMAGEINFO image{};
    if (m_images.GetImageInfo(0, &image)) SetImageSize(image.rcImage.right - image.rcImage.left, image.rcImage.bottom - image.rcImage.top);
  }
  SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
    InsertColumn(i, kColumns[i].title, LVCFMT_LEFT, kColumns[i].width);
}

// ---- node texts ----

void CListGrid::SetRecordTexts(CRecordInfo* record, std::vector<CString>& texts) {
  // Starts from four empty texts, so a length type that has no detail leaves the last one blank.
  // Fixed with count 5 gives "5"; a length field "Count" in record "Head" gives "Head.Count".
  texts.assign(4, CString());
  texts[0] = record->GetName();
  texts[1] = record->GetArray() == 0 ? "Array" : "Single";
  const int lengthType = record->GetLengthType();
  if (lengthType >= 0 && lengthType < 4) texts[2] = kLengthTypes[lengthType];
  if (lengthType == CRecordInfo::LENGTH_FIXED) texts[3].Format("%d", record->GetFixedCount());
  if (lengthType == CRecordInfo::LENGTH_FIELD) {
    IField* field = record->GetLengthField();
    CRecordInfo* owner = field ? field->GetRecordInfo() : nullptr;
    if (field) texts[3] = (owner ? owner->GetName() : CString()) + "." + field->GetFieldName();
  }
}

CRecordItemInfo* CListGrid::RecordInfoTexts(CRecordInfo* record) {
  CRecordItemInfo* info = Info("record");
  SetRecordTexts(record, info->m_texts);
  return info;
}

// With typeAsNumber, type 0 reads "0" instead of "None". The seven texts follow the columns from 1
// on, and ApplyCellEdit uses the same numbering for writing back.
CRecordItemInfo* CListGrid::FieldInfo(IField* field, bool typeAsNumber) {
  CRecordItemInfo* info = Info("field");
  info->m_texts = {field->GetBindingName(),
                   field->GetFieldName(),
                   typeAsNumber ? CString::Formatted("%d", field->GetType()) : CString(TypeName(field->GetType())),
                   CString::Formatted("%ld", static_cast<long>(field->GetFieldLength())),
                   field->GetFieldFormat(),
                   field->GetValidRE(),
                   field->GetConstValue()};
  info->m_editorKinds[kTypeColumn - 1] = CRecordItemInfo::kDropDownEditor;
  info->m_choices[kTypeColumn - 1] = TypeChoices();
  return info;
}

// ---- building ----

void CListGrid::Fill(IFeedwell* source) {
  SetFeedwell(source);
  CParseInfo* parse = source ? source->GetParseInfo() : nullptr;
  if (!parse) return;
  // An empty side is left out when the other has records, but a source with no records gets both
  // roots, so there is something to insert under. Two inputs and no output give the input root
  // alone.
  const bool none = parse->GetInput().IsEmpty() && parse->GetOutput().IsEmpty();
  if (!parse->GetInput().IsEmpty() || none) FillRoot("input", parse->GetInput());
  if (!parse->GetOutput().IsEmpty() || parse->GetInput().IsEmpty()) FillRoot("output", parse->GetOutput());
}

void CListGrid::FillRoot(const char* kind, CArray<CRecordInfo*, CRecordInfo*>& records) {
  CRecordTreeItem* root = InsertRootNode(Info(kind));
  for (INT_PTR i = 0; i < records.GetSize(); ++i) {
    CRecordInfo* record = records[i];
    if (!record) continue;
    CRecordTreeItem* node = InsertNode(root, RecordInfoTexts(record), FALSE);
    // Position in the source's array, counting skipped null records too, as RecordOf looks the
    // record up by it.
    node->m_nRecordIndex = static_cast<int>(i);
    for (int f = 0; f < record->GetFieldCount(); ++f)
      if (IField* field = record->GetField(f)) InsertNode(node, FieldInfo(field, false), FALSE);
  }
  ExpandAllBelow(root);
}

// Takes the first root afresh in each round, because deleting a root shortens the vector being
// read; the loop ends once it is empty.
void CListGrid::RemoveAll() {
  while (!GetRootNodes().empty()) DeleteRootNode(GetRootNodes().front().get());
  DeleteAllItems();
}

// A row appears for the new node at once if the parent is open; under a collapsed parent it waits
// for the expansion.
CRecordTreeItem* CListGrid::InsertShown(CRecordTreeItem* parent, CRecordItemInfo* info) {
  return InsertNode(parent, info, !parent->m_nCollapsed);
}

// Finds the record by the node's index in the input or output array, chosen by its root's kind.
// Gives null for a node of another kind, a missing source or an index out of range, so callers can
// pass a node unchecked.
CRecordInfo* CListGrid::RecordOf(const CRecordTreeItem* node) const {
  if (!node || node->GetKind() != "record" || !node->m_pParent || !GetFeedwell()) return nullptr;
  CParseInfo* parse = GetFeedwell()->GetParseInfo();
  const CString& root = node->m_pParent->GetKind();
  if (!parse || !IsRoot(root)) return nullptr;
  auto& list = root == "input" ? parse->GetInput() : parse->GetOutput();
  return node->m_nRecordIndex >= 0 && node->m_nRecordIndex < list.GetSize() ? list[node->m_nRecordIndex] : nullptr;
}

// Fields carry no index of their own: the node's place among its siblings is its place in the
// record. Nodes and fields therefore have to be added and removed together.
IField* CListGrid::FieldOfRow(int row) const {
  const CRecordTreeItem* node = GetNode(row);
  if (!node || node->GetKind() != "field") return nullptr;
  CRecordInfo* record = RecordOf(node->m_pParent);
  if (!record) return nullptr;
  const auto& siblings = node->m_pParent->m_children;
  const auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == node; });
  return record->GetField(static_cast<int>(at - siblings.begin()));
}

// On a record it adds an unnamed field, whatever kindText says. On a top-level root, "input" or
// "output" adds another root and other text adds an unnamed record to the source.
void CListGrid::InsertByKind(int row, const char* kindText) {
  CRecordTreeItem* node = GetNode(row);
  IFeedwell* source = GetFeedwell();
  CParseInfo* parse = source ? source->GetParseInfo() : nullptr;
  if (!node || !parse) return;
  const CString kind(kindText ? kindText : "");
  // No return may come between here and SetRedraw(TRUE), or the list stays frozen.
  SetRedraw(FALSE);
  if (node->GetKind() == "record") {
    if (CRecordInfo* record = RecordOf(node)) {
      // The source owns the new field; it goes with the source.
      if (IField* field = source->AddField(record, "", 0)) InsertShown(node, FieldInfo(field, true));
    }
  } else if (IsRoot(node->GetKind())) {
    const bool output = node->GetKind() == "output";
    if (kind != "output" && (node->m_pParent || kind != "input")) {
      auto& list = output ? parse->GetOutput() : parse->GetInput();
      // Read before AddRecord, since the old size is the index the appended record gets: with two
      // records the new one is 2.
      const int index = static_cast<int>(list.GetSize());
      auto* impl = dynamic_cast<CFeedwellImpl*>(source);
      if (impl && impl->AddRecord("", 0, output)) {
        CRecordTreeItem* made = InsertShown(node, RecordInfoTexts(list[index]));
        made->m_nRecordIndex = index;
      }
    } else {
      InsertRootNode(Info(kind));
    }
  }
  SetRedraw(TRUE);
  Invalidate();
}

void CListGrid::AddFieldByName(int row, const char* name, const char* typeName) {
  CRecordTreeItem* node = GetNode(row);
  CRecordInfo* record = RecordOf(node);
  if (!record) return;
  IField* field = GetFeedwell()->AddField(record, name, TypeOfName(typeName));
  if (!field) return;
  SetRedraw(FALSE);
  InsertShown(node, FieldInfo(field, false));
  SetRedraw(TRUE);
  Invalidate();
}

// Order matters: the rows go while the node still exists to test its subtree, then the data, then
// the node itself. With three shown rows below it, DeleteItem(row) runs four times, as the next
// row moves up into the same place. Callers must not use the node afterwards.
void CListGrid::DeleteWithData(CRecordTreeItem* node, int row) {
  if (!node || row < 0) return;
  SetRedraw(FALSE);
  // The node's row and the rows of its shown subtree, which follow it.
  int rows = 1;
  while (row + rows < GetItemCount() && IsInSubtree(node, GetNode(row + rows))) ++rows;
  while (rows-- > 0) DeleteItem(row);
  CParseInfo* parse = GetFeedwell() ? GetFeedwell()->GetParseInfo() : nullptr;
  const CString kind = node->GetKind();
  if (parse && kind == "record") {
    // Kept because the node is gone after DeleteNode, and the remaining records still need new
    // numbers.
    CRecordTreeItem* root = node->m_pParent;
    auto& list = root->GetKind() == "output" ? parse->GetOutput() : parse->GetInput();
    if (node->m_nRecordIndex >= 0 && node->m_nRecordIndex < list.GetSize()) list.RemoveAt(node->m_nRecordIndex);
    DeleteNode(node, TRUE);
    int index = 0;
    // Records behind the removed one moved down by one: after deleting 1 of 0, 1, 2 the last
    // becomes 1.
    for (const auto& sibling : root->m_children) sibling->m_nRecordIndex = index++;
  } else if (parse && kind == "field") {
    if (CRecordInfo* record = RecordOf(node->m_pParent)) {
      const auto& siblings = node->m_pParent->m_children;
      // The position has to be taken before DeleteNode removes the node from its siblings.
      const auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == node; });
      const INT_PTR position = at - siblings.begin();
      if (position < record->GetFieldCount()) record->GetFields().RemoveAt(position);
    }
    DeleteNode(node, TRUE);
  } else if (parse && IsRoot(kind) && !node->m_pParent) {
    (kind == "output" ? parse->GetOutput() : parse->GetInput()).RemoveAll();
    DeleteRootNode(node);
  }
  // Rows below have moved up, so the row numbers stored in the nodes are set again.
  for (int r = 0; r < GetItemCount(); ++r)
    if (CRecordTreeItem* shown = GetNode(r)) shown->m_nRow = r;
  if (row > 0) {
    // Selects the row that moved into the gap, or the last one: deleting row 5 of 0 to 5 leaves
    // five rows and selects 4.
    const int select = std::min(row, GetItemCount() - 1);
    SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  SetRedraw(TRUE);
  Invalidate();
}

// Runs after the editor has ended and reads the new text from the cell itself, then stores it by
// column. Rows that are no field, and column 0, are ignored.
void CListGrid::ApplyCellEdit(int row, int column) {
  IField* field = FieldOfRow(row);
  if (!field || column < 1) return;
  const CString text = GetItemText(row, column);
  switch (column) {
    case 1: field->SetBindingName(text); break;
    case 2: field->SetFieldName(text); break;
    case 3: field->SetType(TypeOfName(text)); break;
    case 4: field->SetFieldLength(std::atoi(text)); break;
    case 5: field->SetFieldFormat(text); break;
    case 6: field->SetValidRE(text); break;
    case 7: field->SetConstValue(text); break;
    default: break;
  }
  // The type and the length are kept as numbers: the cell shows what was kept ("8" for a typed
  // "8x"), not what was typed.
  CString kept = text;
  if (column == kTypeColumn) kept = TypeName(field->GetType());
  if (column == kLengthColumn) kept.Format("%ld", static_cast<long>(field->GetFieldLength()));
  if (kept == text) return;
  SetItemText(row, column, kept);
  if (CRecordTreeItem* node = GetNode(row); node && column - 1 < static_cast<int>(node->m_pInfo->m_texts.size()))
    node->m_pInfo->m_texts[column - 1] = kept;
}

// ---- hooks ----

CRecordItemInfo* CListGrid::CopyItemInfo(CRecordItemInfo* info) {
  if (!info) return nullptr;
  auto* copy = new CRecordItemInfo(*info);
  return copy;
}

int CListGrid::GetNodeImage(CRecordTreeItem* node) {
  if (!node) return 0;
  return node->m_pInfo->m_nImage >= 0 ? node->m_pInfo->m_nImage : kFieldImage;
}

void CListGrid::BeginCellEdit(UINT, CPoint, LVHITTESTINFO* hit) {
  if (!hit || hit->iItem < 0 || hit->iSubItem < 1) return;
  CRecordTreeItem* node = GetNode(hit->iItem);
  if (!node || node->m_pInfo->GetEditorKind(hit->iSubItem) != CRecordItemInfo::kDropDownEditor) return;
  OpenDropDown(hit->iItem, hit->iSubItem, node->m_pInfo->m_choices[hit->iSubItem - 1]);
}

int CListGrid::OnEnterKey() {
  const int row = GetSelectedRow();
  CRecordTreeItem* node = GetNode(row);
  if (!node) return 0;
  CHeaderCtrl* header = GetHeaderCtrl();
  int order[16] = {};
  const int count = header ? std::min(header->GetItemCount(), 16) : 0;
  if (count) GetColumnOrderArray(order, count);
  // The focus column is a place on screen, which differs from the column number once headers are
  // dragged. With order 0, 3, 1, 2 focus place 1 means column 3.
  const int column = GetFocusColumn() < count ? order[GetFocusColumn()] : GetFocusColumn();
  if (node->m_pInfo->GetEditorKind(column) != CRecordItemInfo::kDropDownEditor) return 0;
  OpenDropDown(row, column, node->m_pInfo->m_choices[column - 1]);
  return 1;
}

void CListGrid::OpenDropDown(int row, int column, const std::vector<CString>& choices) {
  CRect cell;
  if (!ShowCell(row, column, cell)) return;
  // A combo box is created with the height of its open list included: the cell and ten more rows.
  // Top 40 and height 18 give bottom 238.
  cell.bottom = cell.top + 11 * cell.Height();
  auto* combo = new CInPlaceCombo(row, column, choices);
  if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST | CBS_DISABLENOSCROLL, cell, this,
                     kDropDownId))
    return;
  combo->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  combo->ShowDropDown(TRUE);
  const CString current = GetItemText(row, column);
  for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
    // Compares as many characters as the cell has, ignoring case. An empty cell therefore selects
    // the first choice, while "None" matches nothing and leaves the combo without a selection, in
    // which case it reports no text on closing.
    if (choices[i].Left(current.GetLength()).CompareNoCase(current) != 0) continue;
    combo->SetCurSel(i);
    break;
  }
}

// ---- messages ----

LRESULT CListGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Posted by the editor after it has sent its text, so the edit is reported before it is applied
  // here; row in wParam, column in lParam.
  if (message == kCellChanged) {
    ApplyCellEdit(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
  }
  return CRecordTreeCtrl::WindowProc(message, wParam, lParam);
}

BOOL CListGrid::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == LVN_KEYDOWN) {
      OnKeyDown(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
      if (result) *result = 0;
      return TRUE;
    }
    if (header->code == NM_DBLCLK) {
      OnDoubleClick(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
      if (result) *result = 0;
      return TRUE;
    }
  }
  return CRecordTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CListGrid::OnLButtonUp(UINT flags, CPoint point) {
  SetFeedwell(GetFeedwell());
  CRecordTreeCtrl::OnLButtonUp(flags, point);
}

// Insert adds the kind below the selected one: a record under a root, a field under a record,
// nothing under a field.
void CListGrid::OnKeyDown(WORD key) {
  const int row = GetSelectedRow();
  CRecordTreeItem* node = GetNode(row);
  if (!node) return;
  const CString kind = node->GetKind();
  switch (key) {
    case VK_INSERT:
      if (kind == "record") InsertByKind(row, "field");
      else if (IsRoot(kind)) InsertByKind(row, "record");
      break;
    case VK_DELETE:
      if (CanDeleteByKey(node, row)) DeleteWithData(node, row);
      break;
    case VK_MULTIPLY:
      if (!CanExpandAllByKey(node, row)) break;
      SetRedraw(FALSE);
      ExpandAllBelow(node);
      SetRedraw(TRUE);
      Invalidate();
      EnsureVisible(GetItemCount() - 1, FALSE);
      break;
    case VK_ADD:
      if (CanExpandByKey(node, row)) EnsureVisible(ExpandNode(node, row), FALSE);
      Invalidate();
      break;
    case VK_SUBTRACT:
      if (CanCollapseByKey(node, row)) CollapseNode(node);
      Invalidate();
      break;
    default:
      break;
  }
}

void CListGrid::OnDoubleClick(const NMITEMACTIVATE& click) {
  if (::GetFocus() != m_hWnd) SetFocus();
  LVHITTESTINFO hit{};
  hit.pt = click.ptAction;
  hit.iItem = click.iItem;
  hit.iSubItem = click.iSubItem;
  CRecordTreeItem* node = GetNode(hit.iItem);
  if (!node) return;
  const CString text = GetItemText(hit.iItem, hit.iSubItem);
  // The first click of the pair already toggled a node whose box it hit.
  if (CanClickLeft(&hit) && text != "record" && !IsOnBox(hit.iItem, hit.pt)) {
    if (CRecordTreeItem* selected = GetNode(GetSelectedRow()); selected && selected->HasChildren()) {
      SetRedraw(FALSE);
      if (selected->m_nCollapsed) ExpandNode(selected, selected->m_nRow);
      else CollapseNode(selected);
      SetRedraw(TRUE);
      Invalidate();
    }
  }
  if (text == "record") EditRecordInformation(node, hit.iItem);
  else if (node->GetKind() == "field" && hit.iSubItem == kFormatColumn) EditFormat(node, hit.iItem);
}

void CListGrid::EditRecordInformation(CRecordTreeItem* node, int row) {
  CRecordInfo* record = RecordOf(node);
  if (!record || !m_pApplication) return;
  IComDialog* dialog = m_pApplication->CreateComDialog("Pemberth.RecordInform.1", 0, nullptr);
  if (!dialog) return;
  // The dialog gets the record itself, so after OK the texts are built again from it and put into
  // columns 1 to 4.
  dialog->SetValuePtr("record", record);
  if (dialog->DoModalDlg() == IDOK) {
    SetRecordTexts(record, node->m_pInfo->m_texts);
    for (int column = 1; column <= 4; ++column) SetItemText(row, column, node->m_pInfo->m_texts[column - 1]);
  }
  // Runs after Cancel as well: the application made the dialog and has to release it.
  m_pApplication->DestroyComDialog("Pemberth.RecordInform.1", dialog, 0);
}

void CListGrid::EditFormat(CRecordTreeItem* node, int row) {
  IField* field = FieldOfRow(row);
  if (!field || !m_pApplication) return;
  IComDialog* dialog = m_pApplication->CreateComDialog("Pemberth.StrFormat.1", 0, nullptr);
  if (!dialog) {
    ORVEX_LOG(CLog::Error, "Dialog Create Fail");
    return;
  }
  // This dialog works on a text copy, so the field changes only after OK, and the answer must be
  // read before the dialog is destroyed.
  dialog->SetValueString("fmt", GetItemText(row, kFormatColumn));
  if (dialog->DoModalDlg() == IDOK) {
    CString format;
    dialog->GetValueString("fmt", format);
    field->SetFieldFormat(format);
    // Makes room up to index 4, the format text, without cutting longer lists: 7 stay 7, 3 become
    // 5.
    node->m_pInfo->m_texts.resize(std::max<std::size_t>(node->m_pInfo->m_texts.size(), kFormatColumn));
    node->m_pInfo->m_texts[kFormatColumn - 1] = format;
    SetItemText(row, kFormatColumn, format);
  }
  m_pApplication->DestroyComDialog("Pemberth.StrFormat.1", dialog, 0);
}
