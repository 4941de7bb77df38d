/*
 * Shows the main menu as a tree beside the controls for one item, and holds changes back until OK.
 * Each selection change stores the controls of the item shown in a map of pending edits, keyed by
 * menu item, and then loads the next item, taking its pending edit before the menu's own values.
 * The grid pairs role rows with a checkbox column per right. OK stores the shown item too, checks
 * the pending edits, writes them to the menu items and saves the menu.
 */
#include "MenuRightsManagementDlg.h"

#include <cstdlib>
#include <cstring>

#include "DialogGrid.h"
#include "DialogRegistry.h"
#include "Memory/MemoryImpl.h"
#include "ThessalDialog/MenuTrees.h"
#include "UtilFunc.h"
#include "XMLParser.h"
#include "api/Application.h"
#include "api/MenuManager.h"
#include "platform/button.h"
#include "platform/combobox.h"

PEMBERTH_DIALOG("Pemberth.MenuRightsManagementDlg.1", CMenuRightsManagementDlg)

namespace {

constexpr UINT kTemplate = 4041;
constexpr int kTree = 21225;
constexpr int kSearchEdit = 21226;
constexpr int kSearchButton = 21213;
constexpr UINT kGridId = 200;
constexpr int kTypeCombo = 4010;
constexpr int kFileEdit = 1002;
constexpr int kTrCodeEdit = 1003;
constexpr int kTabGroupEdit = 1004;
constexpr int kDisplayCheck = 4011;
constexpr int kMultiCheck = 4012;

constexpr int kRightColumns = 6;
constexpr short kCentred = 4;
constexpr short kVCenter = 32;

// The item types in combo order (the index is the type number) and the menu's kind of each;
// -1 for types the browser has no items of.
struct ItemType {
  const char* name;
  int kind;
};
// The combo's selected position is used directly as an index here, so the combo must keep
// insertion order; sorting it would pair names with the wrong kinds.
constexpr ItemType kTypes[] = {
    {"NONE", IMenuItemData::KIND_FOLDER}, {"FORM", IMenuItemData::KIND_FORM},
    {"DLL", -1},                          {"SEPERATOR", -1},
    {"EXEC", IMenuItemData::KIND_PROGRAM}, {"SHELL", -1},
    {"WFORM", -1},                        {"FORMDLG", IMenuItemData::KIND_FORMDIALOG},
};
constexpr int kTypeCount = static_cast<int>(std::size(kTypes));

// Gives the first row with the kind, or -1 for a kind outside the table. CheckEdits and ApplyEdits
// pass over an edit whose type is still -1.
int TypeOfKind(int kind) {
  for (int type = 0; type < kTypeCount; ++type)
    if (kTypes[type].kind == kind) return type;
  return -1;
}

// Grid column c (1..6) is bit 0x80 >> (c - 1) of a role's rights byte.
BYTE RightBit(int col) { return static_cast<BYTE>(0x80 >> (col - 1)); }

}  // namespace

CMenuRightsManagementDlg::CMenuRightsManagementDlg(CWnd* parent) : CComDialogBase(kTemplate, parent) {}

CMenuRightsManagementDlg::~CMenuRightsManagementDlg() = default;

// "Application" has to be set before the dialog opens, since OnInitDialog takes the menu manager
// from it. "Array" is copied, and null empties the copy. Other names are ignored but still answer
// 1.
int CMenuRightsManagementDlg::SetValuePtr(const char* name, void* value) {
  const CString key(name ? name : "");
  if (key == "Application") {
    m_pApplication = static_cast<IApplication*>(value);
  } else if (key == "Array") {
    m_texts.RemoveAll();
    if (const auto* texts = static_cast<const CStringArray*>(value)) m_texts.Append(*texts);
  }
  return 1;
}

int CMenuRightsManagementDlg::GetValuePtr(const char* name, void*& value) {
  if (name && std::strcmp(name, "Array") == 0) value = &m_texts;
  return 1;
}

BOOL CMenuRightsManagementDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  LoadI18NResource("CMenuRightsManagementDlg");
  m_tree.SubclassDlgItem(kTree, this);
  thessal::MakeTreeImages(m_images);
  m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  m_pMenuManager = m_pApplication ? m_pApplication->GetMenuManager() : nullptr;
  // Permission is checked before anything is filled, so a refused dialog ends without menu items
  // or a grid.
  if (!m_pMenuManager || !m_pMenuManager->MayEditRights()) {
    AfxMessageBox(m_pMenuManager ? "Your role may not change the menu or its rights." : "There is no menu to edit.",
                  MB_OK | MB_ICONERROR);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_pMenuManager->FillTree(&m_tree, 1);
  // The grid comes before the roles, which append rows to it, and both come before LoadEntry,
  // which sets the checkboxes row by row.
  SetUpGrid();
  ReadRoleList(CMemoryImpl::GetDataDir() + "\\RoleList.xml");
  if (auto* types = static_cast<CComboBox*>(GetDlgItem(kTypeCombo)))
    for (const ItemType& type : kTypes) types->AddString(type.name);
  LoadEntry(nullptr);
  return TRUE;
}

void CMenuRightsManagementDlg::SetUpGrid() {
  m_grid.CreateGrid(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, RECT{315, 30, 800, 370}, this, kGridId);
  SetDialogGridLook(m_grid, GetFont());
  CUGCell cell;
  m_grid.SetNumberCols(1 + kRightColumns, 0);
  m_grid.SetColWidth(0, 150);
  m_grid.QuickSetText(0, -1, "Role");
  for (int col = 1; col <= kRightColumns; ++col) {
    m_grid.SetColWidth(col, 50);
    m_grid.GetColDefault(col, &cell);
    cell.SetCellType(UGCT_CHECKBOX);
    cell.SetCellTypeEx(CMirrowCtrl::kCheckBoxColumnStyle);  // the box alone, placed by the alignment
    cell.SetAlignment(kCentred | kVCenter);
    m_grid.SetColDefault(col, &cell);
  }
  CStringArray rightNames;
  CUtilFunc::GetArgs(CMemoryImpl::GetValue("AccessRight", "Type"), rightNames, ',');
  // Row -1 is the heading row. The first name goes to column 1, as column 0 holds the role; names
  // past the sixth are dropped.
  for (int i = 0; i < rightNames.GetSize() && i < kRightColumns; ++i) m_grid.QuickSetText(i + 1, -1, rightNames[i]);
}

// A file that cannot be opened leaves the grid without role rows. Nodes that are not elements,
// such as text between tags, are skipped on both levels.
void CMenuRightsManagementDlg::ReadRoleList(const char* path) {
  CXMLParser parser;
  if (!parser.Open(path, 1)) return;
  for (orvex::XmlNode role = parser.GetRoot().GetFirstChild(); role; role = role.GetNextSibling()) {
    if (role.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    auto entry = std::make_unique<CRoleEntry>();
    for (orvex::XmlNode child = role.GetFirstChild(); child; child = child.GetNextSibling()) {
      if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
      const CString name = child.GetNodeName();
      if (name == "defcheck") {
        entry->m_nDefCheck = std::atoi(child.GetText());
      } else if (name == "value") {
        entry->m_nValue = std::atol(child.GetText());
      } else if (name == "name") {
        entry->m_strName = child.GetText();
        m_grid.AppendRow();
        m_grid.QuickSetText(0, m_grid.GetNumberRows() - 1, entry->m_strName);
      }
    }
    // The role is stored after all its children are read, so their order is free. std::move only
    // casts, so the key is still read from the entry before the map takes it over. A repeated name
    // replaces the earlier role.
    if (!entry->m_strName.IsEmpty()) m_roles[entry->m_strName] = std::move(entry);
  }
}

IMenuItemData* CMenuRightsManagementDlg::EntryOf(HTREEITEM item) const { return thessal::MenuItemOf(m_tree, item); }

const CRoleEntry* CMenuRightsManagementDlg::RoleOfRow(long row) {
  CString name;
  m_grid.QuickGetText(0, row, &name);
  const auto found = m_roles.find(name);
  // The role stays owned by m_roles, so the pointer must not be kept past a change of that map.
  return found == m_roles.end() ? nullptr : found->second.get();
}

CMenuRightsManagementDlg::CEntryEdit CMenuRightsManagementDlg::ReadEntry(IMenuItemData& item) const {
  // A pending edit wins over the menu item, so going back to an item shows what was entered
  // before, not what the menu still holds.
  if (const auto pending = m_edits.find(&item); pending != m_edits.end()) return pending->second;
  CEntryEdit edit;
  edit.display = item.IsDisplayed();
  edit.multi = item.IsMultiCopy();
  edit.type = TypeOfKind(item.GetKind());
  edit.file = item.GetFormFile();
  edit.trCode = item.GetTrCode();
  edit.group = item.GetScreenGroup();
  for (const auto& [name, role] : m_roles) edit.rights[role->m_nValue] = item.GetRights(role->m_nValue);
  return edit;
}

void CMenuRightsManagementDlg::LoadEntry(HTREEITEM item) {
  if (!item) item = m_tree.GetRootItem();
  // Set even when the item has no menu entry; StoreEntry then finds no entry either and does not
  // save the controls under the wrong item.
  m_hShown = item;
  IMenuItemData* entry = EntryOf(item);
  if (!entry) return;
  const CEntryEdit edit = ReadEntry(*entry);
  CheckDlgButton(kDisplayCheck, edit.display ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kMultiCheck, edit.multi ? BST_CHECKED : BST_UNCHECKED);
  for (long row = 0; row < m_grid.GetNumberRows(); ++row) {
    const CRoleEntry* role = RoleOfRow(row);
    if (!role) continue;
    const auto rights = edit.rights.find(role->m_nValue);
    const BYTE bits = rights == edit.rights.end() ? 0 : rights->second;
    // Bits 0xA0, for example, tick columns 1 (0x80) and 3 (0x20) and clear the other four.
    for (int col = 1; col <= kRightColumns; ++col) m_grid.QuickSetText(col, row, (bits & RightBit(col)) ? "1" : "0");
  }
  // A type of -1 clears the combo's selection; StoreEntry then reads -1 back and keeps the type it
  // had.
  SendDlgItemMessage(kTypeCombo, CB_SETCURSEL, static_cast<WPARAM>(edit.type), 0);
  SetDlgItemText(kFileEdit, edit.file);
  SetDlgItemText(kTrCodeEdit, edit.trCode);
  // Group 7 is shown as "007", which atoi in StoreEntry reads back as 7.
  SetDlgItemText(kTabGroupEdit, CString::Formatted("%03d", edit.group));
  m_grid.RedrawAll();
}

void CMenuRightsManagementDlg::StoreEntry(HTREEITEM item) {
  IMenuItemData* entry = EntryOf(item);
  if (!entry) return;
  CEntryEdit edit = ReadEntry(*entry);
  edit.display = IsDlgButtonChecked(kDisplayCheck) == BST_CHECKED;
  edit.multi = IsDlgButtonChecked(kMultiCheck) == BST_CHECKED;
  for (long row = 0; row < m_grid.GetNumberRows(); ++row) {
    const CRoleEntry* role = RoleOfRow(row);
    if (!role) continue;
    BYTE bits = 0;
    for (int col = 1; col <= kRightColumns; ++col) {
      CString text;
      m_grid.QuickGetText(col, row, &text);
      if (text == "1") bits |= RightBit(col);
    }
    edit.rights[role->m_nValue] = bits;
  }
  const int type = static_cast<int>(SendDlgItemMessage(kTypeCombo, CB_GETCURSEL, 0, 0));
  if (type >= 0) edit.type = type;
  GetDlgItemText(kFileEdit, edit.file);
  GetDlgItemText(kTrCodeEdit, edit.trCode);
  CString group;
  GetDlgItemText(kTabGroupEdit, group);
  edit.group = std::atoi(group);
  // Stored whether or not anything changed; ApplyEdits compares rights, kind, file and TR code
  // before it writes them.
  m_edits[entry] = edit;
}

BOOL CMenuRightsManagementDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kSearchButton && HIWORD(wParam) == BN_CLICKED) {
    OnSearch();
    return TRUE;
  }
  return CComDialogBase::OnCommand(wParam, lParam);
}

BOOL CMenuRightsManagementDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kTree && header->code == static_cast<UINT>(TVN_SELCHANGING)) {
    // What the controls show belongs to the item shown, selected or not.
    StoreEntry(m_hShown);
    // StoreEntry has to run before this, because LoadEntry overwrites both the controls and
    // m_hShown.
    LoadEntry(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew.hItem);
    if (result) *result = 0;
    return TRUE;
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

// Starts at the item after the selection in pre-order, so repeated searches step from match to
// match. With no selection, or no item after it, the search starts at the first root item. When
// nothing matches up to the end of the tree, the selection stays.
void CMenuRightsManagementDlg::OnSearch() {
  CString wanted;
  GetDlgItemText(kSearchEdit, wanted);
  HTREEITEM start = m_tree.GetSelectedItem();
  start = start ? thessal::NextPreOrder(m_tree, start) : nullptr;
  if (!start) start = m_tree.GetRootItem();
  for (HTREEITEM item = start; item; item = thessal::NextPreOrder(m_tree, item)) {
    IMenuItemData* entry = EntryOf(item);
    if (entry && entry->GetSearchText().Find(wanted) >= 0) {
      m_tree.SelectItem(item);
      return;
    }
  }
}

// Runs before ApplyEdits so that one bad edit stops the whole batch with nothing written. FORM to
// EXEC passes, for example; FORM to DLL fails because DLL has kind -1, and FORM to NONE fails
// because a screen cannot become a folder.
CString CMenuRightsManagementDlg::CheckEdits() {
  for (const auto& [entry, edit] : m_edits) {
    if (edit.type < 0 || edit.type == TypeOfKind(entry->GetKind())) continue;
    const int kind = kTypes[edit.type].kind;
    const bool folder = entry->GetKind() == IMenuItemData::KIND_FOLDER;
    if (kind < 0)
      return CString::Formatted("Menu item \"%s\": the browser cannot open items of type %s.", entry->GetName().c_str(),
                                kTypes[edit.type].name);
    if (folder != (kind == IMenuItemData::KIND_FOLDER))
      return CString::Formatted("Menu item \"%s\": a folder keeps type NONE and a screen cannot take it.",
                                entry->GetName().c_str());
  }
  return CString();
}

void CMenuRightsManagementDlg::ApplyEdits() {
  for (const auto& [entry, edit] : m_edits) {
    entry->SetDisplayed(edit.display);
    entry->SetMultiCopy(edit.multi);
    // Rights are written only where they changed: an item open to every role stays open
    // unless a right was given on it.
    for (const auto& [role, bits] : edit.rights)
      if (entry->GetRights(role) != bits) entry->SetRights(role, bits);
    // The table's kind is written as it stands, so only types that CheckEdits has accepted may get
    // here.
    if (edit.type >= 0 && kTypes[edit.type].kind != entry->GetKind()) entry->SetKind(kTypes[edit.type].kind);
    if (edit.file != entry->GetFormFile()) entry->SetFormFile(edit.file);
    if (edit.trCode != entry->GetTrCode()) entry->SetTrCode(edit.trCode);
    entry->SetScreenGroup(edit.group);
  }
  m_edits.clear();
}

void CMenuRightsManagementDlg::OnOK() {
  if (!m_pMenuManager) return;
  // No selection change has stored the item shown since its last edits, so its controls are taken
  // now.
  StoreEntry(m_hShown);
  if (const CString problem = CheckEdits(); !problem.IsEmpty()) {
    AfxMessageBox(problem, MB_OK | MB_ICONERROR);
    return;
  }
  ApplyEdits();
  // The edits are in the menu items by now and m_edits is empty. If saving fails the dialog stays
  // open, and another OK tries again.
  if (!m_pMenuManager->Save("\\MainMenu.xml")) {
    AfxMessageBox("The menu could not be saved to MainMenu.xml.", MB_OK | MB_ICONERROR);
    return;
  }
  CComDialogBase::OnOK();
}

void CMenuRightsManagementDlg::OnDestroy() {
  m_roles.clear();
  m_edits.clear();
  m_hShown = nullptr;
  CComDialogBase::OnDestroy();
}
