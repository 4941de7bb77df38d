/*
 * Implements a combo box whose items come from script calls, a data file or bound fields. Two
 * parallel arrays hold the items, shown strings in m_arrDisplay and keys in m_arrKeys, and an
 * index must mean the same item in both arrays and in the window. LoadData rebuilds the three
 * together, and the script methods change them together. A user's choice, by mouse or typed key,
 * ends in HandleSelection, which records the index, writes the key to the Selected field and fires
 * OnSelchange. AfterLoad and Update restore a selection on their own, since filling the list
 * clears it.
 */
#include "StdComboCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ColorContrast.h"
#include "Field.h"
#include "IScript.h"
#include "MemDC.h"
#include "Memory/MemoryImpl.h"
#include "ParserIni.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/windowdc.h"

namespace {

const char kClassId[] = "{EDDC604E-48A3-4379-ADE7-92B92C5D45DE}";
const char kClassName[] = "Standard.ComboBoxCtrl.1";

// The type bits of ComboStyle 0 DropDownList, 1 DropDown, 2 Simple, 3 Dir.
constexpr DWORD kStyleBits[] = {CBS_DROPDOWNLIST, CBS_DROPDOWN, CBS_SIMPLE, 0};
constexpr char kDel = 0x7F;
// Data-file lines are read in pieces of at most this many bytes; each piece is a line.
constexpr std::size_t kLinePiece = 511;

bool EndsWithNoCase(const CString& text, const char* tail) {
  const int n = static_cast<int>(std::strlen(tail));
  return text.GetLength() >= n && text.Right(n).CompareNoCase(tail) == 0;
}

// Keeps a shown string and its key together while sorting, so that a swap cannot separate them.
struct SortEntry {
  std::string order;  // the shown string in code-page bytes: what the comparison reads
  CString shown;
  CString key;
};

// Hoare partition around a copy of the middle element; the smaller side recurses, the larger
// one loops, so a hostile file cannot run the stack out.
void SortStringPairsRange(std::vector<SortEntry>& v, int low, int high, bool ascending) {
  while (low < high) {
    // A copy, because the swaps below may move the middle element. For the order c, a, b the pivot
    // is a: c and a change places, leaving i at 1 and j at 0, and the loop goes on with c, b.
    const std::string pivot = v[static_cast<std::size_t>((low + high) / 2)].order;
    int i = low, j = high;
    while (i <= j) {
      if (ascending) {
        while (v[i].order < pivot) ++i;
        while (v[j].order > pivot) --j;
      } else {
        while (v[i].order > pivot) ++i;
        while (v[j].order < pivot) --j;
      }
      // Elements equal to the pivot are swapped too, and both indexes then move on, so the loop
      // ends even when all strings are equal.
      if (i <= j) {
        if (i != j) std::swap(v[i], v[j]);
        ++i;
        --j;
      }
    }
    // The recursive call gets at most half of the range, which keeps the depth near the base-two
    // logarithm of the count: about 20 levels for a million items.
    if (j - low < high - i) {
      SortStringPairsRange(v, low, j, ascending);
      low = i;
    } else {
      SortStringPairsRange(v, i, high, ascending);
      high = j;
    }
  }
}

}  // namespace

// Sorts the first count entries of both arrays by the shown string. The sort is not stable, so
// items with equal shown strings may change their order.
BOOL SortStringPairs(CStringArray& shown, CStringArray& keys, int count, BOOL ascending) {
  // Fewer than two items also give FALSE, with the arrays left as they are.
  if (count < 2 || shown.GetSize() < count || keys.GetSize() < count) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The work is done on copies and written back at the end, so a failure while copying or sorting
  // leaves both arrays unchanged.
  try {
    std::vector<SortEntry> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      entries[static_cast<std::size_t>(i)] = {orvex::Utf8ToCodePage(shown[i].str()), shown[i], keys[i]};
    SortStringPairsRange(entries, 0, count - 1, ascending != FALSE);
    for (int i = 0; i < count; ++i) {
      shown[i] = entries[static_cast<std::size_t>(i)].shown;
      keys[i] = entries[static_cast<std::size_t>(i)].key;
    }
  } catch (...) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

CStdComboCtrl::CStdComboCtrl() {
  DefineClass(kClassId, kClassName);
  m_szDefault = CSize(150, 150);
  AddBindable("Selected", 1);
  AddBindable("Texts", 0);
  AddBindable("Values", 0);
}

CStdComboCtrl::~CStdComboCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CStdComboCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  const CString iniFolder = CMemoryImpl::GetValue("Directory", "Ini");
  using C = CStdComboCtrl;
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &C::getText, &C::setText, "Text");
  AddProperty("ItemType", "Appearance", "i", EDITOR_LIST, "KeyIn\nFile\nField", "", &C::getItemType,
              &C::setItemType, "Combo Data Type");
  AddProperty("ComboStyle", "Appearance", "i", EDITOR_LIST, "DropDownList\nDropDown\nSimple\nDir", "",
              &C::getComboStyle, &C::setComboStyle, "ComboBox Style");
  AddProperty("CurItem", "Combo", "i", EDITOR_TEXT, "", "", &C::getCurItem, &C::setCurItem, "Selected Item");
  AddProperty("Sort", "Combo", "i", EDITOR_CHECK, "", "", &C::getSort, &C::setSort, "Sort Item");
  AddProperty("MaxLen", "Combo", "i", EDITOR_TEXT, "", "", &C::getMaxLen, &C::setMaxLen, "Max Length");
  AddProperty("AutoHScroll", "Combo", "b", EDITOR_CHECK, "", "", &C::getAutoHScroll, &C::setAutoHScroll,
              "Auto Scroll");
  AddProperty("Border", "Combo", "b", EDITOR_CHECK, "", "", &C::getBorder, &C::setBorder, "Border");
  AddProperty("ShowTextOnly", "Combo", "b", EDITOR_CHECK, "", "", &C::getShowTextOnly, &C::setShowTextOnly,
              "Show the text without its key");
  AddProperty("ItemHeight", "Combo", "i", EDITOR_TEXT, "", "", &C::getItemHeight, &C::setItemHeight, "Item Height");
  AddProperty("DataFile", "Data", "s", EDITOR_FILE, iniFolder.c_str(),
              "Cmb Files (*.cmb)|*.cmb|INI Files (*.ini)|*.ini|All Files (*.*)|*.*||", &C::getDataFile,
              &C::setDataFile, "Data File");
  AddProperty("WhenEnterMoveToNext", "Appearance", "b", EDITOR_CHECK, "", "", &C::getWhenEnterMoveToNext,
              &C::setWhenEnterMoveToNext, "if user press enter key, move to next tabstop control");

  // The letters give the argument types that the methods parse: s for a string, i for an integer.
  // They must match the variables passed to ParseArgs.
  AddMethod("Append", "(strKey, strValue)", "ss", &C::fnAppend, "Call this function to append an item");
  AddMethod("InsertAt", "(idx, strKeym, strValue)", "iss", &C::fnInsertAt, "Call this function to insert an item");
  AddMethod("RemoveAt", "(idx)", "i", &C::fnRemoveAt, "Call this function to delete an item");
  AddMethod("RemoveAll", "()", "", &C::fnRemoveAll, "Call this function to delete all items");
  AddKeyListSurface(&C::fnFindKey, &C::fnGetKey, &C::fnGetValue, &C::fnGetCount);
}

// ---- properties ----

int CStdComboCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CStdComboCtrl::setText(const std::u16string& text) {
  m_strText = CString(text);
  if (m_hWnd) SetWindowText(m_strText);
  return 1;
}

int CStdComboCtrl::getItemType(std::u16string& out) { return ReturnInt(out, m_nItemType); }

int CStdComboCtrl::setItemType(const std::u16string& text) {
  m_nItemType = ToInt(text);
  // The source of the items has changed, so the list is rebuilt from the new one.
  if (m_hWnd) LoadData();
  return 1;
}

int CStdComboCtrl::getComboStyle(std::u16string& out) { return ReturnInt(out, m_nComboStyle); }

// The drop-down type of a combo box is fixed when its window is made, so a change on a live
// control builds a new window.
int CStdComboCtrl::setComboStyle(const std::u16string& text) {
  m_nComboStyle = ToInt(text);
  if (!m_hWnd) return 1;
  // Parent and id are read from the old window now, because Create destroys it.
  HWND parent = ::GetParent(m_hWnd);
  const UINT id = static_cast<UINT>(GetDlgCtrlID());
  if (!Create(parent, m_pFormCtrl, id)) return 1;
  // The new window starts empty: it takes the items the control holds, so that the list and
  // both arrays keep naming the same items.
  for (INT_PTR i = 0; i < m_arrDisplay.GetSize(); ++i) InsertString(static_cast<int>(i), m_arrDisplay[i]);
  // Selects directly and not through HandleSelection: the same item stays chosen, so no event is
  // due.
  if (m_nCurItem >= 0) SetCurSel(m_nCurItem);
  return 1;
}

int CStdComboCtrl::getCurItem(std::u16string& out) {
  // At run time the window knows the selection best; otherwise the stored index is what the
  // designer set.
  return ReturnInt(out, IsRunTime() && m_hWnd ? GetCurSel() : m_nCurItem);
}

int CStdComboCtrl::setCurItem(const std::u16string& text) {
  const int index = ToInt(text);
  if (IsRunTime() && m_hWnd) {
    // Selecting from code sends no notification, so HandleSelection is called by hand to write the
    // field and fire the event.
    SetCurSel(index);
    HandleSelection();
  }
  m_nCurItem = index;
  return 1;
}

int CStdComboCtrl::getSort(std::u16string& out) { return ReturnInt(out, m_bSort); }
int CStdComboCtrl::setSort(const std::u16string& text) {
  // Takes effect at the next LoadData or Create.
  m_bSort = ToInt(text);
  return 1;
}

int CStdComboCtrl::getMaxLen(std::u16string& out) { return ReturnInt(out, m_nMaxLen); }
int CStdComboCtrl::setMaxLen(const std::u16string& text) {
  m_nMaxLen = ToInt(text);
  return 1;
}

int CStdComboCtrl::getAutoHScroll(std::u16string& out) { return ReturnBool(out, m_bAutoHScroll); }
int CStdComboCtrl::setAutoHScroll(const std::u16string& text) {
  m_bAutoHScroll = ToBool(text);
  if (m_hWnd) ModifyStyle(m_bAutoHScroll ? 0 : CBS_AUTOHSCROLL, m_bAutoHScroll ? CBS_AUTOHSCROLL : 0);
  return 1;
}

int CStdComboCtrl::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }
int CStdComboCtrl::setBorder(const std::u16string& text) {
  m_bBorder = ToBool(text);
  return 1;
}

int CStdComboCtrl::getItemHeight(std::u16string& out) { return ReturnInt(out, m_nItemHeight); }
int CStdComboCtrl::setItemHeight(const std::u16string& text) {
  m_nItemHeight = ToInt(text);
  // The index -1 addresses the selection field and not the rows of the list.
  if (m_hWnd) SetItemHeight(-1, static_cast<UINT>(m_nItemHeight));
  return 1;
}

int CStdComboCtrl::getWhenEnterMoveToNext(std::u16string& out) { return ReturnBool(out, m_bWhenEnterMoveToNext); }
int CStdComboCtrl::setWhenEnterMoveToNext(const std::u16string& text) {
  m_bWhenEnterMoveToNext = ToBool(text);
  return 1;
}

int CStdComboCtrl::getDataFile(std::u16string& out) { return ReturnStr(out, m_strDataFile); }
int CStdComboCtrl::setDataFile(const std::u16string& text) {
  m_strDataFile = CString(text);
  if (IsRunTime() && m_hWnd && m_pFormCtrl) {
    // The old index belongs to the old list. With -1 stored, choosing the same position in the new
    // list counts as a change.
    m_nCurItem = -1;
    LoadData();
  }
  return 1;
}

int CStdComboCtrl::getShowTextOnly(std::u16string& out) { return ReturnBool(out, m_bShowTextOnly); }
int CStdComboCtrl::setShowTextOnly(const std::u16string& text) {
  m_bShowTextOnly = ToBool(text);
  // The shown strings are built when items are added, so they have to be made again.
  LoadData();
  return 1;
}

// ---- creation and form hooks ----

BOOL CStdComboCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  // With CBS_HASSTRINGS the owner-drawn box keeps its strings itself, which GetLBText and
  // FindString depend on.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  if (!m_bEnable) style |= WS_DISABLED;
  const bool visible = m_bShow || IsDesignMode();
  if (m_bTabStop) style |= WS_TABSTOP;
  if (m_bSort) style |= CBS_SORT;
  // A style number outside the table adds no type bits.
  if (m_nComboStyle >= 0 && m_nComboStyle < static_cast<int>(std::size(kStyleBits))) style |= kStyleBits[m_nComboStyle];
  if (m_bAutoHScroll) style |= CBS_AUTOHSCROLL;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, WC_COMBOBOX, "", style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(),
                parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create");
    return FALSE;
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), FALSE);
  SetItemHeight(-1, static_cast<UINT>(ZoomedItemHeight()));
  // Shown once its font and field height are set: each of them resizes the window, which
  // would repaint the form under it every time.
  if (visible) ShowWindow(SW_SHOWNA);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

void CStdComboCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pTextsField = GetBind("Texts");
  m_pValuesField = GetBind("Values");
  m_pSelectedField = GetBind("Selected");
  // The field starts empty and is filled once an item is selected.
  if (m_pSelectedField) m_pSelectedField->SetAt(0, "");
}

void CStdComboCtrl::AfterLoad() {
  CCtrlBindableBase::AfterLoad();
  // Without a window LoadData fails and there is nothing to select.
  if (!LoadData()) return;
  // With five items the last index is 4, so a stored 5 becomes no selection.
  if (m_nCurItem >= GetCount()) m_nCurItem = -1;
  SetCurSel(m_nCurItem);
  if (m_nCurItem < 0 || IsDesignMode()) return;
  WriteSelectedKey();
  // The field gets its key even while the form is loading, but the script event is held back.
  if (IsLoading()) return;
  CString key = m_arrKeys[m_nCurItem];
  EventCall("OnSelchange", nullptr, "is", m_nCurItem, &key);
}

int CStdComboCtrl::Update() {
  // Items from a file or from the script do not depend on the fields, so just the Field type
  // reloads.
  if (m_nItemType != COMBO_FIELD || !LoadData()) return 1;
  const int count = GetCount();
  // With nothing chosen yet the first item is taken. An index past the end of a shrunken list
  // becomes no selection instead.
  if (count > 0 && m_nCurItem == -1) m_nCurItem = 0;
  if (m_nCurItem >= count) m_nCurItem = -1;
  if (m_nCurItem < 0 || IsDesignMode()) return 1;
  SetCurSel(m_nCurItem);
  // Writes the key again because the selected position may now hold another item. No OnSelchange
  // is fired.
  WriteSelectedKey();
  return 1;
}

// Every item, the bound ones with their field: the designer then always asks which item a
// dropped field binds to.
CString CStdComboCtrl::FindBindablesByPoint(CPoint&) {
  // The point is ignored. With just Texts bound, to a field F, the result reads "Selected,Texts [
  // F ] ,Values".
  CString items;
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) {
    if (i) items += ",";
    items += m_arrItemNames[i];
    if (IField* field = GetBind(m_arrItemNames[i])) items += " [ " + field->GetFieldFullName() + " ] ";
  }
  return items;
}

// ---- items ----

CString CStdComboCtrl::Shown(const CString& key, const CString& text) const {
  // Key 01 with text Red gives "01:Red", or just "Red" when ShowTextOnly is on.
  return m_bShowTextOnly ? text : key + ":" + text;
}

// Fills the two arrays in step but not the window, which LoadData fills after sorting.
void CStdComboCtrl::AddItem(const CString& key, const CString& text) {
  m_arrDisplay.Add(Shown(key, text));
  m_arrKeys.Add(key);
}

// "key=text<DEL>ignored<DEL>": a line without "=" gives an empty key and text, one without a
// DEL after the "=" an empty text.
void CStdComboCtrl::AddDataLine(const CString& line) {
  // The line "01=Red", followed by a DEL and more, gives key 01 and text Red. The first equals
  // sign separates, so later ones belong to the text.
  const int equals = line.Find('=');
  if (equals < 0) {
    AddItem("", "");
    return;
  }
  const CString rest = line.Mid(equals + 1);
  const int del = rest.Find(kDel);
  AddItem(line.Left(equals), del >= 0 ? rest.Left(del) : CString());
}

BOOL CStdComboCtrl::LoadData() {
  if (!m_hWnd) return FALSE;
  // Starts from nothing, so items added by script are dropped as well. The selection goes too, and
  // callers that want it back must set it.
  ResetContent();
  m_arrDisplay.RemoveAll();
  m_arrKeys.RemoveAll();
  if (m_nItemType == COMBO_FILE && !m_strDataFile.IsEmpty()) {
    // The name comes from the form: it may only name a file inside the INI folder.
    CString path;
    const CString folder = CMemoryImpl::GetValue("Directory", "Ini");
    if (!orvex::path::ConfinedJoin(folder, orvex::path::Normalize(m_strDataFile), orvex::path::NameRule::RelativePath,
                                   path))
      ORVEX_LOG(CLog::Warning, "Data file %s is outside the INI folder", m_strDataFile.c_str());
    else if (EndsWithNoCase(m_strDataFile, "ini"))
      LoadIniFile(path);
    else if (EndsWithNoCase(m_strDataFile, "cmb"))
      LoadCmbFile(path);
  } else if (m_nItemType == COMBO_FIELD && m_pTextsField && m_pValuesField) {
    // The texts decide how many items there are. If there are five texts and three values, the
    // last two items get an empty key.
    const long keys = m_pValuesField->GetCount();
    for (long i = 0; i < m_pTextsField->GetCount(); ++i) {
      const char* text = m_pTextsField->GetAtStr(static_cast<int>(i));
      const char* key = i < keys ? m_pValuesField->GetAtStr(static_cast<int>(i)) : nullptr;
      AddItem(key ? key : "", text ? text : "");
    }
  }
  // Sorted before the window is filled, because the insertion below copies the order of the
  // arrays.
  if (m_bSort) SortStringPairs(m_arrDisplay, m_arrKeys, static_cast<int>(m_arrDisplay.GetSize()), TRUE);
  // At their index, not at the window's own sorted place: its order (without case) may differ
  // from the arrays' byte order.
  for (INT_PTR i = 0; i < m_arrDisplay.GetSize(); ++i) InsertString(static_cast<int>(i), m_arrDisplay[i]);
  return TRUE;
}

BOOL CStdComboCtrl::LoadCmbFile(const char* path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  // Cut to the number of bytes actually read, so no zero padding is taken for data.
  bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
  // Legacy files are in the code page; files written as UTF-8 are taken as they are.
  const bool utf8 = orvex::IsValidUtf8(bytes);
  int lineNumber = 0;
  // Each pass takes one piece, up to and including a newline or up to the size limit. A line of
  // 1200 bytes becomes pieces of 511, 511 and 178.
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t end = pos;
    while (end < bytes.size() && end - pos < kLinePiece)
      if (bytes[end++] == '\n') break;
    const std::string piece = bytes.substr(pos, end - pos);
    pos = end;
    ++lineNumber;
    // A piece starting with -1 is skipped. Text that does not start with a number converts to 0
    // and is kept.
    if (std::atoi(piece.c_str()) < 0) {
      ORVEX_LOG(CLog::Info, "%s: line %d skipped (negative key)", path, lineNumber);
      continue;
    }
    // The newline is still at the end of the piece but does not reach the item, as AddDataLine
    // drops what follows the DEL, or the whole rest if there is none.
    AddDataLine(utf8 ? CString(piece) : orvex::CodePageToUtf8(piece));
  }
  return TRUE;
}

BOOL CStdComboCtrl::LoadIniFile(const char* path) {
  CParserIni ini(path);
  if (!ini.IsOpen()) return FALSE;
  CStringArray sections;
  ini.GetSectionNames(sections);
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    if (sections[i] == "MINOR") continue;
    CStringArray lines;
    ini.GetKeyLines(sections[i], lines);
    for (INT_PTR n = 0; n < lines.GetSize(); ++n) AddDataLine(lines[n]);
    // One section supplies the items: the first whose name is not MINOR. For MINOR, A, B that is
    // A.
    break;
  }
  return TRUE;
}

// ---- selection ----

void CStdComboCtrl::HandleSelection() {
  if (!m_hWnd) return;
  const int selected = GetCurSel();
  // One choice can arrive twice, on selection and again on close-up. The second call finds the
  // index already recorded and stops, so the event fires once.
  if (selected == m_nCurItem) return;
  m_nCurItem = selected;
  // Losing the selection is recorded, but it neither writes to the field nor fires the event.
  if (selected < 0 || selected >= m_arrKeys.GetSize() || IsDesignMode()) return;
  WriteSelectedKey();
  if (IsLoading()) return;
  // A copy, so the event's argument does not point into an array that the script handler may
  // change.
  CString key = m_arrKeys[selected];
  EventCall("OnSelchange", nullptr, "is", selected, &key);
}

void CStdComboCtrl::WriteSelectedKey() {
  if (m_pSelectedField && m_nCurItem >= 0 && m_nCurItem < m_arrKeys.GetSize())
    m_pSelectedField->SetAtValid(0, m_arrKeys[m_nCurItem]);
}

void CStdComboCtrl::OnSelendok() { HandleSelection(); }

void CStdComboCtrl::OnCloseup() {
  // The typed prefix ends with the list; otherwise the next key would be added to it.
  ClearSearch();
  HandleSelection();
}

void CStdComboCtrl::OnKillfocus() {
  if (!IsLoading()) EventCall("OnKillFocus", nullptr, "");
}

BOOL CStdComboCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case CBN_SELENDOK: OnSelendok(); break;
      case CBN_KILLFOCUS: OnKillfocus(); break;
      case CBN_CLOSEUP: OnCloseup(); break;
      // Other notifications keep the handling of CComboBox.
      default: return CComboBox::OnChildNotify(message, wParam, lParam, result);
    }
    if (result) *result = 0;
    return TRUE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

// ---- keys ----

void CStdComboCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_RETURN:
      // With the list open, Enter just ends the search here and goes on to close the list. OnEnter
      // and the move to the next control belong to a closed box.
      if (GetDroppedState()) {
        ClearSearch();
      } else {
        EventCall("OnEnter", nullptr, "");
        if (m_bWhenEnterMoveToNext && m_pFormCtrl) m_pFormCtrl->GoNextTab();
      }
      break;
    case VK_LEFT:
    case VK_UP:
      ClearSearch();
      // With the list closed, Left and Up are swallowed, so they do not change the selection.
      if (GetDroppedState()) CComboBox::OnKeyDown(ch, repeat, flags);
      return;
  }
  CComboBox::OnKeyDown(ch, repeat, flags);
}

BOOL CStdComboCtrl::PreTranslateMessage(MSG* msg) {
  // Characters beyond ASCII are typed text, never a search.
  if (msg->message == WM_CHAR && m_hWnd && msg->wParam < 0x80) {
    const char ch = static_cast<char>(msg->wParam);
    // The range covers digits and letters and also the signs between them in ASCII, such as the
    // colon and the underscore. Space and hyphen lie below it and stay ordinary input.
    if (ch >= '0' && ch <= 'z') return TypeAhead(ch);
    // The backspace character has the same code as VK_BACK, so the comparison holds for WM_CHAR.
    if (ch == VK_BACK && GetDroppedState()) return SearchBackspace();
  }
  return CComboBox::PreTranslateMessage(msg);
}

BOOL CStdComboCtrl::TypeAhead(char ch) {
  // Folded to upper case for the comparison with the key, which respects case; FindString itself
  // does not.
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  m_strSearch += ch;
  // Searches the shown strings from the top by prefix. With "A1:Red" and "A2:Blue", typing A
  // highlights the first; adding 2 finds the second, whose key equals A2, so it is chosen.
  const int found = FindString(-1, m_strSearch);
  if (found >= 0 && found < m_arrKeys.GetSize() && m_arrKeys[found] == m_strSearch) {
    // A whole key typed: that item is the choice. It is selected before the list closes, so
    // the close-up sees the chosen item and not the one the prefix found before.
    ClearSearch();
    SetCurSel(found);
    if (GetDroppedState()) ShowDropDown(FALSE);
    // Selecting from code sends no notification. If the close-up has already handled the choice,
    // this call finds nothing new.
    HandleSelection();
    Invalidate();
    return TRUE;
  }
  // A mere prefix moves the highlight without recording a choice; that waits for the list to
  // close. Without a match the highlight stays where it was.
  if (found >= 0) {
    SetTopIndex(found);
    SetCurSel(found);
  }
  if (!GetDroppedState()) ShowDropDown(TRUE);
  Invalidate();
  // TRUE consumes the character, so the box does not also enter it.
  return TRUE;
}

BOOL CStdComboCtrl::SearchBackspace() {
  if (!m_strSearch.IsEmpty()) m_strSearch = m_strSearch.Left(m_strSearch.GetLength() - 1);
  const int found = FindString(-1, m_strSearch);
  if (found >= 0) {
    SetTopIndex(found);
    SetCurSel(found);
    // The lower bound of 0 covers an emptied search.
    const int at = std::max(0, m_strSearch.GetLength() - 1);
    SetEditSel(at, at);
  }
  Invalidate();
  return TRUE;
}

// ---- painting ----

void CStdComboCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CFont* oldFont = dc->SelectObject(m_ZoomFont.GetFont());
  COLORREF fore = m_ForeColor, back = m_BackColor;
  // Selection is tested before the disabled state and so wins over it. Black text inverts to
  // white, 0xFFFFFF; the mask keeps the top byte of the colour clear.
  if (dis->itemState & ODS_SELECTED) {
    back = ::GetSysColor(COLOR_HIGHLIGHT);
    // The inverse of a theme's light text is dark and would not read on the highlight.
    fore = rastwick::ReadableOn(~static_cast<COLORREF>(m_ForeColor) & 0xFFFFFF, back);
  } else if (!IsWindowEnabled()) {
    fore = ::GetSysColor(COLOR_WINDOWTEXT);
    back = ::GetSysColor(COLOR_BTNFACE);
  }
  CRect rect(dis->rcItem);
  dc->FillSolidRect(&rect, back);
  // The item number is -1 when there is no item to draw, as in an empty box; then just the
  // background is filled.
  if (static_cast<int>(dis->itemID) >= 0) {
    CString text;
    GetLBText(static_cast<int>(dis->itemID), text);
    rect.DeflateRect(2, 0);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(fore);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    dc->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  if (oldFont) dc->SelectObject(oldFont);
}

void CStdComboCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  // Lets the platform draw the ordinary box into the buffer first, so the red echo goes on top and
  // both appear together.
  DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  if (m_strSearch.IsEmpty()) return;
  // The typed prefix is echoed over the field while it still matches the shown item.
  CString text;
  GetWindowText(text);
  if (std::strncmp(text.c_str(), m_strSearch.c_str(), static_cast<std::size_t>(m_strSearch.GetLength())) != 0) return;
  CFont* oldFont = dc.SelectObject(m_ZoomFont.GetFont());
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(m_BackColor);
  dc.SetTextColor(RGB(255, 0, 0));
  CRect area(client.left + 5, client.top, client.right, client.top + FieldHeight() + 6);
  // Keeps the echo inside the client area when the box is lower than the computed field.
  area.bottom = std::min(area.bottom, client.bottom);
  dc.DrawText(m_strSearch, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (oldFont) dc.SelectObject(oldFont);
}

// ---- script methods ----

int CStdComboCtrl::fnAppend(void* args, const char* format, void*&) {
  CString key, text;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &key, &text)) return ParseFailed();
  const CString shown = Shown(key, text);
  const INT_PTR count = m_arrDisplay.GetSize();
  // A sorted window puts the item at its own place; the arrays follow it there.
  int at = m_hWnd ? AddString(shown) : static_cast<int>(count);
  // A failed AddString returns a negative number; the item then goes to the end of the arrays. In
  // a sorted window holding A and C, B is placed at 1 and enters the arrays there too.
  if (at < 0 || at > count) at = static_cast<int>(count);
  m_arrDisplay.InsertAt(at, shown);
  m_arrKeys.InsertAt(at, key);
  return TRUE;
}

int CStdComboCtrl::fnInsertAt(void* args, const char* format, void*&) {
  int index = 0;
  CString key, text;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &index, &key, &text)) return ParseFailed();
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > m_arrDisplay.GetSize()) {
    ORVEX_LOG(CLog::Error, "combobox fnInsertAt index error [%d]", index);
    return FALSE;
  }
  const CString shown = Shown(key, text);
  m_arrDisplay.InsertAt(index, shown);
  m_arrKeys.InsertAt(index, key);
  // InsertString uses the given index even in a sorted window, which keeps the window in line with
  // the arrays.
  if (m_hWnd) InsertString(index, shown);
  return TRUE;
}

int CStdComboCtrl::fnRemoveAt(void* args, const char* format, void*&) {
  int index = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &index)) return ParseFailed();
  // Unlike insertion, the index has to name an existing item, so the count itself is refused.
  if (index < 0 || index >= m_arrDisplay.GetSize()) {
    ORVEX_LOG(CLog::Error, "combobox fnRemoveAt index error [%d]", index);
    return FALSE;
  }
  m_arrDisplay.RemoveAt(index);
  m_arrKeys.RemoveAt(index);
  if (m_hWnd) DeleteString(static_cast<UINT>(index));
  return TRUE;
}

int CStdComboCtrl::fnRemoveAll(void*, const char*, void*&) {
  m_arrDisplay.RemoveAll();
  m_arrKeys.RemoveAll();
  if (m_hWnd) ResetContent();
  return TRUE;
}

int CStdComboCtrl::fnFindKey(void* args, const char* format, void*& result) {
  CString key;
  int noSelection = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &key, &noSelection)) {
    // A call with bad arguments still hands the script a number, the same -1 that means not found.
    if (m_pScript) m_pScript->IntToValue(-1, &result);
    return ParseFailed();
  }
  int found = -1;
  for (INT_PTR i = 0; i < m_arrKeys.GetSize(); ++i) {
    // The scan runs to the end: with duplicate keys each match is selected in turn, and the last
    // one stays selected and is returned.
    if (m_arrKeys[i] != key) continue;
    found = static_cast<int>(i);
    if (m_hWnd) SetCurSel(found);
    HandleSelection();
  }
  // The second argument decides what a miss does: nonzero clears the selection, zero leaves it
  // alone.
  if (found < 0 && noSelection && m_hWnd) SetCurSel(-1);
  m_pScript->IntToValue(found, &result);
  return TRUE;
}

int CStdComboCtrl::fnGetKey(void* args, const char* format, void*& result) {
  return ReturnItemText(args, format, result,
                        {"fnGetText", static_cast<int>(m_arrKeys.GetSize()), [this](int i) { return m_arrKeys[i]; }});
}

// Returns the string as shown, so the key is part of it, as in "01:Red", unless ShowTextOnly is
// on.
int CStdComboCtrl::fnGetValue(void* args, const char* format, void*& result) {
  return ReturnItemText(args, format, result,
                        {"fnGetValue", static_cast<int>(m_arrDisplay.GetSize()), [this](int i) { return m_arrDisplay[i]; }});
}

int CStdComboCtrl::fnGetCount(void*, const char*, void*& result) {
  if (!m_pScript) return FALSE;
  // Counts the rows of the window, so the result is 0 before creation even if the arrays already
  // hold items.
  m_pScript->IntToValue(m_hWnd ? GetCount() : 0, &result);
  return TRUE;
}
