#include "QvCodeComboCtrl.h"

#include <algorithm>
#include <cstring>

#include "Brushwright.h"
#include "CodeTables.h"
#include "ColorContrast.h"
#include "Field.h"
#include "IScript.h"
#include "MemDC.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "platform/input.h"
#include "platform/path.h"
#include "platform/windowdc.h"

namespace {

const char kClassId[] = "{CE64E42A-FDC4-4da8-B833-D7E5881375DF}";
const char kClassName[] = "QvControl.CodeComboCtrl.1";
const char kFormDialog[] = "Thessal.FormDialog.1";

bool EndsWithNoCase(const CString& text, const char* tail) {
  const int n = static_cast<int>(std::strlen(tail));
  return text.GetLength() >= n && text.Right(n).CompareNoCase(tail) == 0;
}

bool StartsWithNoCase(const CString& text, const CString& prefix) {
  return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

COLORREF Inverted(COLORREF color) { return ~color & 0xFFFFFF; }

}  // namespace

// ---- the edit child ----

void CQvCodeEdit::OnSize(UINT type, int cx, int cy) {
  CEdit::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  CClientDC dc(this);
  CFont* oldFont = dc.SelectObject(GetFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (oldFont) dc.SelectObject(oldFont);
  const int height = tm.tmHeight + tm.tmExternalLeading;
  CRect format = client;
  format.top = client.top + (client.Height() - height) / 2;
  format.bottom = format.top + height;
  format.right -= 20;
  SetRectNP(&format);
}

void CQvCodeEdit::OnPaint() {
  CEdit::OnPaint();
  // The control draws the text over the edit's own painting in its colours.
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  const bool enabled = IsWindowEnabled();
  const bool allSelected = enabled && !text.IsEmpty() && start == 0 && end >= text.GetLength() && GetFocus() == this;
  COLORREF back = enabled ? m_combo.EditBackColor() : ::GetSysColor(COLOR_BTNFACE);
  COLORREF fore = enabled ? m_combo.EditTextColor() : ::GetSysColor(COLOR_WINDOWTEXT);
  dc.FillSolidRect(&client, back);
  CFont* oldFont = dc.SelectObject(GetFont());
  CRect area = client;
  area.left += 2;
  if (allSelected) {
    CSize size = dc.GetTextExtent(text);
    CRect mark(area.left, client.top, std::min<int>(area.left + size.cx, client.right), client.bottom);
    dc.FillSolidRect(&mark, ::GetSysColor(COLOR_HIGHLIGHT));
    fore = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(fore);
  dc.DrawText(text, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (oldFont) dc.SelectObject(oldFont);
}

// ---- construction and script surface ----

CQvCodeComboCtrl::CQvCodeComboCtrl() {
  DefineClass(kClassId, kClassName);
  m_szDefault = CSize(180, 200);
  m_bDragDropEvent = 1;
  AddBindable("Code", 1);
  kettrin::LastCodes& last = kettrin::TheLastCodes();
  if (last.IsEmpty()) last.LoadOnce(kettrin::LastCodesPath());
}

CQvCodeComboCtrl::~CQvCodeComboCtrl() {
  // Only a combo that ran on a screen has chosen codes to keep; one made by the designer or a
  // lookup of the plug-in writes nothing into the user's folder. The form has let go of its
  // script by now, so what counts is how the combo was made.
  if (m_bLoadLastCode && m_bRunTime) kettrin::TheLastCodes().Save(kettrin::LastCodesPath());
  if (m_edit.GetSafeHwnd()) m_edit.UnsubclassWindow();
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CQvCodeComboCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  const CString iniFolder = CMemoryImpl::GetValue("Directory", "Ini");
  using C = CQvCodeComboCtrl;
  AddProperty("CodeFile", "Code", "i", EDITOR_FILE, iniFolder.c_str(),
              "Cmb Files (*.cmb)|*.cmb|INI Files (*.ini)|*.ini|All Files (*.*)|*.*||", &C::getCodeFile,
              &C::setCodeFile, "Code File");
  AddProperty("CodeSize", "Appearance", "i", EDITOR_TEXT, "", "", &C::getCodeSize, &C::setCodeSize, "Max Length");
  AddProperty("CurItem", "Combo", "i", EDITOR_TEXT, "", "", &C::getCurItem, &C::setCurItem, "Selected Item");
  AddProperty("LoadLastCode", "Appearance", "b", EDITOR_CHECK, "", "", &C::getLoadLastCode, &C::setLoadLastCode,
              "Load Last Code or not");
  AddProperty("ShowCodeName", "Appearance", "b", EDITOR_CHECK, "", "", &C::getShowCodeName, &C::setShowCodeName,
              "Show Codename or not");
  AddProperty("MaxLen", "Appearance", "i", EDITOR_TEXT, "", "", &C::getMaxLen, &C::setMaxLen, "Max Length");

  AddKeyListSurface(&C::fnFindKey, &C::fnGetKey, &C::fnGetValue, &C::fnGetCount);
  AddEvent("OnSearch", "(self, nIdx, strKey)", "Invoked when search button is clicked");
}

int CQvCodeComboCtrl::getCodeFile(std::u16string& out) { return ReturnStr(out, m_strCodeFile); }

int CQvCodeComboCtrl::setCodeFile(const std::u16string& text) {
  m_strCodeFile = CString(text);
  if (m_hWnd && m_pFormCtrl && IsRunTime()) {
    m_nCurItem = -1;
    LoadList();
  }
  return 1;
}

int CQvCodeComboCtrl::getCodeSize(std::u16string& out) { return ReturnInt(out, m_nCodeSize); }

int CQvCodeComboCtrl::setCodeSize(const std::u16string& text) {
  m_nCodeSize = ToInt(text);
  if (m_hWnd) ReposWindow(m_rcRect);
  return 1;
}

int CQvCodeComboCtrl::getCurItem(std::u16string& out) {
  return ReturnInt(out, IsRunTime() && m_hWnd ? GetCurSel() : m_nCurItem);
}

int CQvCodeComboCtrl::setCurItem(const std::u16string& text) {
  const int index = ToInt(text);
  if (IsRunTime() && m_hWnd) SetCurSel(index);
  m_nCurItem = index;
  ORVEX_LOG(CLog::Info, "setCurItem %d", index);
  return 1;
}

int CQvCodeComboCtrl::getLoadLastCode(std::u16string& out) { return ReturnBool(out, m_bLoadLastCode); }
int CQvCodeComboCtrl::setLoadLastCode(const std::u16string& text) {
  m_bLoadLastCode = ToInt(text);
  return 1;
}

int CQvCodeComboCtrl::getShowCodeName(std::u16string& out) { return ReturnBool(out, m_bShowCodeName); }
int CQvCodeComboCtrl::setShowCodeName(const std::u16string& text) {
  m_bShowCodeName = ToInt(text);
  Layout();
  return 1;
}

int CQvCodeComboCtrl::getMaxLen(std::u16string& out) { return ReturnInt(out, m_nMaxLen); }
int CQvCodeComboCtrl::setMaxLen(const std::u16string& text) {
  m_nMaxLen = ToInt(text);
  if (m_hWnd) LimitText(m_nMaxLen);
  return 1;
}

// ---- creation and form hooks ----

BOOL CQvCodeComboCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  m_bRunTime = IsRunTime();
  if (m_edit.GetSafeHwnd()) m_edit.UnsubclassWindow();
  if (m_hWnd) DestroyWindow();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS |
                CBS_NOINTEGRALHEIGHT | CBS_AUTOHSCROLL;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  const bool visible = m_bShow || IsDesignMode();
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, WC_COMBOBOX, "", style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(),
                parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create");
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), FALSE);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(&info) && info.hwndItem && info.hwndItem != m_hWnd) m_edit.SubclassWindow(info.hwndItem);
  SetItemHeight(-1, static_cast<UINT>(ZoomedItemHeight()));
  Layout();
  LimitText(m_nMaxLen);
  if (visible) ShowWindow(SW_SHOWNA);
  return TRUE;
}

void CQvCodeComboCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (IsRunTime()) m_pCodeField = GetBind("Code");
}

void CQvCodeComboCtrl::AfterLoad() {
  CCtrlBindableBase::AfterLoad();
  LoadList();
}

void CQvCodeComboCtrl::AfterCallOnLoad() {
  CCtrlBindableBase::AfterCallOnLoad();
  if (!m_bLoadLastCode || m_nCurItem >= 0 || !IsRunTime()) return;
  const CString last = kettrin::TheLastCodes().Get(m_strCodeFile);
  if (last.IsEmpty()) return;
  SelectAndCommit(FindCode(last));
}

// The combo never reads its field: it only writes the chosen code.
int CQvCodeComboCtrl::Update() { return 1; }

int CQvCodeComboCtrl::CallDragDrop(const char* text, CPoint& point) {
  const CString value(text ? text : "");
  if (CCtrlBindableBase::CallDragDrop(value, point)) return 1;
  const int index = FindCode(value);
  if (index < 0 || index == m_nCurItem) return 0;
  SelectAndCommit(index);
  if (m_hWnd) SetFocus();
  return 1;
}

void CQvCodeComboCtrl::ReposWindow(const CRealRect& rect) {
  CCtrlBindableBase::ReposWindow(rect);
  Layout();
}

// ---- list ----

void CQvCodeComboCtrl::LoadList() {
  if (!m_hWnd) return;
  ResetContent();
  m_codes.clear();
  m_names.clear();
  if (EndsWithNoCase(m_strCodeFile, "cmb")) {
    // The name comes from the form: it may only name a file inside the INI folder.
    CString path;
    const CString folder = CMemoryImpl::GetValue("Directory", "Ini");
    if (orvex::path::ConfinedJoin(folder, orvex::path::Normalize(m_strCodeFile), orvex::path::NameRule::RelativePath,
                                  path)) {
      const kettrin::CodeTable& table = kettrin::CodeTableFor(path);
      m_codes = table.codes;
      m_names = table.names;
    } else {
      ORVEX_LOG(CLog::Warning, "Code file %s is outside the INI folder", m_strCodeFile.c_str());
    }
  }
  for (std::size_t i = 0; i < m_codes.size(); ++i) InsertString(static_cast<int>(i), m_codes[i]);
  if (m_nCurItem >= static_cast<int>(m_codes.size())) m_nCurItem = -1;
  if (m_nCurItem >= 0 && IsRunTime()) {
    SetCurSel(m_nCurItem);
    Commit(true);
  }
}

int CQvCodeComboCtrl::FindCode(const CString& text) const {
  for (std::size_t i = 0; i < m_codes.size(); ++i)
    if (m_codes[i].CompareNoCase(text) == 0) return static_cast<int>(i);
  return -1;
}

int CQvCodeComboCtrl::FindPrefix(const CString& text) const {
  for (std::size_t i = 0; i < m_codes.size(); ++i)
    if (StartsWithNoCase(m_codes[i], text)) return static_cast<int>(i);
  return -1;
}

void CQvCodeComboCtrl::Commit(bool always) {
  if (!m_hWnd) return;
  const int selected = GetCurSel();
  if (!always && selected == m_nCurItem) return;
  ORVEX_LOG(CLog::Info, "OnSelendok %d", selected);
  Invalidate();
  m_nCurItem = selected;
  if (selected < 0 || selected >= static_cast<int>(m_codes.size()) || !IsRunTime()) return;
  CString code = m_codes[static_cast<std::size_t>(selected)];
  if (m_pCodeField) m_pCodeField->SetAtValid(0, code);
  kettrin::TheLastCodes().Set(m_strCodeFile, code);
  if (!IsLoading()) EventCall("OnSelchange", nullptr, "is", selected, &code);
}

// A code the file does not list is no item to commit, yet the user meant it: it goes into the code
// field as typed and the form hears Enter, so that the server says what it makes of it instead of
// the text vanishing unheard.
void CQvCodeComboCtrl::EnterUnlisted(const CString& text) {
  ShowDropDown(FALSE);
  SetCurSel(-1);
  Commit();
  SetWindowText(text);
  SetEditSel(text.GetLength(), text.GetLength());
  if (!IsRunTime()) return;
  if (m_pCodeField) m_pCodeField->SetAtValid(0, text);
  EventCall("OnEnter", nullptr, "");
}

void CQvCodeComboCtrl::SelectAndCommit(int index) {
  if (index < 0 || !m_hWnd) return;
  SetCurSel(index);
  Commit();
}

BOOL CQvCodeComboCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case CBN_SELENDOK:
        Commit();
        break;
      case CBN_KILLFOCUS: {
        // An uncommitted text is dropped: the field shows the committed code again.
        CString text;
        GetWindowText(text);
        SetCurSel(text.IsEmpty() ? -1 : m_nCurItem);
        break;
      }
      default:
        return CComboBox::OnChildNotify(message, wParam, lParam, result);
    }
    if (result) *result = 0;
    return TRUE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

// ---- keyboard ----

BOOL CQvCodeComboCtrl::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd) return FALSE;
  switch (msg->message) {
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      // Rapid clicks on the buttons act as separate clicks.
      if (msg->hwnd == m_hWnd && !m_rcEdit.PtInRect(CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam))))
        msg->message = msg->message == WM_LBUTTONDBLCLK   ? WM_LBUTTONDOWN
                       : msg->message == WM_MBUTTONDBLCLK ? WM_MBUTTONDOWN
                                                          : WM_RBUTTONDOWN;
      return FALSE;
    case WM_KEYDOWN:
      return OnKey(static_cast<UINT>(msg->wParam & 0xFF), false);
    case WM_CHAR:
      // A character beyond ASCII (a syllable the input method composed) is typed into the field
      // as every edit types it: only letters and digits steer the list.
      if (msg->wParam >= 0x80) return FALSE;
      return OnKey(static_cast<UINT>(msg->wParam), true);
    default:
      return FALSE;
  }
}

// Control keys arrive as key-downs, typed letters and digits as characters, so that function and
// keypad keys never type letters.
BOOL CQvCodeComboCtrl::OnKey(UINT key, bool character) {
  CString text;
  GetWindowText(text);
  const DWORD selection = GetEditSel();
  const int selStart = std::min<int>(LOWORD(selection), text.GetLength());
  const int selEnd = std::clamp<int>(HIWORD(selection), selStart, text.GetLength());
  const bool dropped = GetDroppedState();
  if (character) {
    if (key < 48 || key > 122) return FALSE;
    char ch = static_cast<char>(key);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return TypeCharacter(ch, text, selStart, selEnd);
  }
  switch (key) {
    case VK_TAB:
      if (::GetKeyState(VK_SHIFT) < 0) return FALSE;
      [[fallthrough]];
    case VK_RETURN:
      // A text no listed code starts with (typed, or composed by the input method into the field).
      if (!text.IsEmpty() && (dropped ? FindPrefix(text) : FindCode(text)) < 0) {
        EnterUnlisted(text);
        return TRUE;
      }
      if (!dropped) {
        EventCall("OnEnter", nullptr, "");
        return TRUE;
      }
      SetCurSel(FindPrefix(text));
      ShowDropDown(FALSE);
      Commit();
      return TRUE;
    case VK_BACK: {
      if (!dropped) return FALSE;
      if (selStart == 0) {
        PrefixSearch(text, 0, false);
        return TRUE;
      }
      const CString shorter = text.Left(selStart - 1) + text.Mid(selStart);
      PrefixSearch(shorter, selStart - 1, false);
      return TRUE;
    }
    case VK_DELETE: {
      if (!dropped) return FALSE;
      const CString rest = text.Left(selStart) + text.Mid(selEnd);
      PrefixSearch(rest, selStart, false);
      return TRUE;
    }
    case VK_ESCAPE:
      ShowDropDown(FALSE);
      SetCurSel(m_nCurItem);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CQvCodeComboCtrl::TypeCharacter(char ch, const CString& text, int selStart, int selEnd) {
  const CString typed = text.Left(selStart) + ch + text.Mid(selEnd);
  if (typed.GetLength() > m_nMaxLen) return TRUE;
  const int equal = FindCode(typed);
  const std::size_t next = static_cast<std::size_t>(equal) + 1;
  // Unambiguous unless the following code is longer and starts with exactly what was typed.
  const bool longerFollows = equal >= 0 && next < m_codes.size() &&
                             m_codes[next].GetLength() > typed.GetLength() &&
                             m_codes[next].Left(typed.GetLength()) == typed;
  if (equal >= 0 && !longerFollows) {
    ShowDropDown(FALSE);
    SetCurSel(equal);
    Commit();
    return TRUE;
  }
  PrefixSearch(typed, selStart + 1, true);
  return TRUE;
}

void CQvCodeComboCtrl::PrefixSearch(const CString& text, int caret, bool openList) {
  const int found = FindPrefix(text);
  if (found >= 0) SetTopIndex(found);
  SetCurSel(found);
  Invalidate();
  if (openList && !GetDroppedState()) ShowDropDown(TRUE);
  SetWindowText(text);
  SetEditSel(caret, caret);
}

// ---- mouse and search ----

void CQvCodeComboCtrl::OnLButtonDown(UINT flags, CPoint pt) {
  if (m_rcSearch.PtInRect(pt)) {
    SetCapture();
    m_bCaptured = 1;
    m_nButtonState = 2;
    Invalidate();
    // The combo's own handling would open the list under the search form.
    return;
  }
  CComboBox::OnLButtonDown(flags, pt);
}

void CQvCodeComboCtrl::OnLButtonUp(UINT flags, CPoint pt) {
  if (!m_bCaptured) {
    CComboBox::OnLButtonUp(flags, pt);
    return;
  }
  m_bCaptured = 0;
  ReleaseCapture();
  const bool search = m_nButtonState == 2 && m_rcSearch.PtInRect(pt);
  m_nButtonState = 0;
  Invalidate();
  if (search) Search();
}

BOOL CQvCodeComboCtrl::OnMouseWheel(UINT flags, short delta, CPoint pt) {
  if (!GetDroppedState()) {
    ShowDropDown(TRUE);
    return TRUE;
  }
  return CComboBox::OnMouseWheel(flags, delta, pt);
}

void CQvCodeComboCtrl::Search() {
  CString code = m_nCurItem >= 0 && m_nCurItem < static_cast<int>(m_codes.size())
                     ? m_codes[static_cast<std::size_t>(m_nCurItem)]
                     : CString();
  CString wanted;
  if (!EventCall("OnSearch", &wanted, "is", m_nCurItem, &code)) {
    IApplication* application = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
    if (!application) return;
    CString path, args;
    path.Format("%s/%s", CMemoryImpl::GetFormDir().c_str(), "CodeSearch.xml");
    args.Format("%s,%d,%s", m_strCodeFile.c_str(), m_nCurItem, code.c_str());
    IComDialog* dialog = application->RunFormDialogFile(path, CWnd::FromHandle(m_pFormCtrl->GetFormHwnd()));
    if (!dialog) {
      ORVEX_LOG(CLog::Error, "no form dialog for %s", path.c_str());
      return;
    }
    dialog->SetValueString("Args", args);
    const int answer = dialog->DoModalDlg();
    if (answer == IDOK) dialog->GetValueString("ReturnValue", wanted);
    application->DestroyComDialog(kFormDialog, dialog, 1);
    if (answer != IDOK) return;
  }
  if (!wanted.IsEmpty()) SelectAndCommit(FindCode(wanted));
}

// ---- layout and painting ----

void CQvCodeComboCtrl::Layout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int thumb = ::GetSystemMetrics(SM_CXHTHUMB);
  int zoomedThumb = thumb, codeWidth = m_nCodeSize;
  if (m_pFormCtrl) {
    m_pFormCtrl->AdjustZoom(zoomedThumb);
    m_pFormCtrl->AdjustZoom(codeWidth);
  }
  const int height = FieldHeight() + 6;
  const int buttonLeft = client.Width() - zoomedThumb - thumb;
  m_rcSearch = CRect(buttonLeft - 1, 0, buttonLeft + zoomedThumb, height);
  if (m_bShowCodeName) {
    m_rcEdit = CRect(0, 0, codeWidth, height);
    m_rcName = CRect(codeWidth, 0, buttonLeft, height);
  } else {
    m_rcEdit = CRect(0, 0, buttonLeft - 2, height);
    m_rcName = CRect();
  }
  m_rcEdit.left += 2;
  if (!m_edit.GetSafeHwnd()) return;
  CRect edit;
  m_edit.GetWindowRect(&edit);
  ScreenToClient(&edit);
  m_rcEdit.top = edit.top;
  m_rcEdit.bottom = edit.bottom;
  m_edit.MoveWindow(&m_rcEdit);
}

void CQvCodeComboCtrl::OnSize(UINT type, int cx, int cy) {
  CComboBox::OnSize(type, cx, cy);
  Layout();
}

void CQvCodeComboCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* target = CDC::FromHandle(dis->hDC);
  CRect rect(dis->rcItem);
  CMemDC dc(target, &rect);
  COLORREF fore = m_ForeColor, back = m_BackColor;
  if (dis->itemState & ODS_SELECTED) {
    back = ::GetSysColor(COLOR_HIGHLIGHT);
    // The inverse of a theme's light text is dark and would not read on the highlight.
    fore = rastwick::ReadableOn(Inverted(m_ForeColor), back);
  } else if (!IsWindowEnabled()) {
    fore = ::GetSysColor(COLOR_GRAYTEXT);
    back = ::GetSysColor(COLOR_BTNFACE);
  }
  dc.FillSolidRect(&rect, back);
  const int index = static_cast<int>(dis->itemID);
  if (index < 0) {
    ORVEX_LOG(CLog::Error, "Item is -1");
    return;
  }
  if (index >= static_cast<int>(m_codes.size())) return;
  const std::size_t at = static_cast<std::size_t>(index);
  const CString text = m_codes[at] + " : " + m_names[at];
  CFont* oldFont = dc.SelectObject(m_ZoomFont.GetFont());
  rect.DeflateRect(2, 0);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(fore);
  dc.DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (oldFont) dc.SelectObject(oldFont);
}

void CQvCodeComboCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  client.bottom = std::min<int>(client.bottom, client.top + FieldHeight() + 6);
  CMemDC dc(&paint, &client);
  DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  if (::GetKeyState(VK_LBUTTON) >= 0) m_nButtonState = 0;
  if (m_pBrushwright) {
    CRect button = m_rcSearch;
    button.top += 3;
    button.bottom -= 3;
    button.right -= 2;
    CColorRes face, mark;
    face.FromID(3);
    mark.FromID(4);
    m_pBrushwright->DrawButton(&dc, &button, face, RGB(0, 0, 0), m_BackColor,
                               m_nButtonState == 2 ? BWS_PRESSED : BWS_NORMAL);
    const COLORREF oldColor = dc.SetTextColor(mark);
    m_pBrushwright->DrawTextTransparent(&dc, &button, "?", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0);
    button.OffsetRect(-1, 0);
    m_pBrushwright->DrawTextTransparent(&dc, &button, "?", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0);
    dc.SetTextColor(oldColor);
  }
  int codeWidth = m_nCodeSize;
  if (m_pFormCtrl) m_pFormCtrl->AdjustZoom(codeWidth);
  if (m_bShowCodeName && client.Width() - codeWidth > 2) {
    const bool enabled = IsWindowEnabled();
    CRect fill(m_rcEdit.left, m_rcName.top + 2, m_rcName.right - 2, m_rcName.bottom - 2);
    dc.FillSolidRect(&fill, enabled ? static_cast<COLORREF>(m_BackColor) : ::GetSysColor(COLOR_BTNFACE));
    CPen pen(PS_SOLID, 1, m_ForeColor);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(m_rcName.left + 1, m_rcName.top + 3);
    dc.LineTo(m_rcName.left + 1, m_rcName.bottom - 3);
    dc.SelectObject(oldPen);
    if (m_nCurItem >= 0 && m_nCurItem < static_cast<int>(m_names.size())) {
      CFont* oldFont = dc.SelectObject(m_ZoomFont.GetFont());
      CRect text(m_rcName.left + 3, m_rcName.top, m_rcName.right, m_rcName.bottom);
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(enabled ? static_cast<COLORREF>(m_ForeColor) : ::GetSysColor(COLOR_WINDOWTEXT));
      dc.DrawText(m_names[static_cast<std::size_t>(m_nCurItem)], &text,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
      if (oldFont) dc.SelectObject(oldFont);
    }
  }
  if (m_edit.GetSafeHwnd()) m_edit.Invalidate();
}

COLORREF CQvCodeComboCtrl::EditTextColor() const { return m_ForeColor; }
COLORREF CQvCodeComboCtrl::EditBackColor() const { return m_BackColor; }

// ---- script methods ----

int CQvCodeComboCtrl::fnFindKey(void* args, const char* format, void*& result) {
  CString key;
  int noSelection = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &key, &noSelection)) {
    if (m_pScript) m_pScript->IntToValue(-1, &result);
    return ParseFailed();
  }
  ORVEX_LOG(CLog::Info, "fnFindKey %s", key.c_str());
  int found = -1;
  for (std::size_t i = 0; i < m_codes.size(); ++i) {
    if (m_codes[i] != key) continue;
    found = static_cast<int>(i);
    SelectAndCommit(found);
  }
  if (found < 0 && noSelection && m_hWnd) SetCurSel(-1);
  m_pScript->IntToValue(found, &result);
  return TRUE;
}

int CQvCodeComboCtrl::fnGetKey(void* args, const char* format, void*& result) {
  return ReturnItemText(args, format, result,
                        {"fnGetText", static_cast<int>(m_codes.size()),
                         [this](int i) { return m_codes[static_cast<std::size_t>(i)]; }, nullptr, "fnGetKey"});
}

int CQvCodeComboCtrl::fnGetValue(void* args, const char* format, void*& result) {
  return ReturnItemText(args, format, result,
                        {"fnGetValue", static_cast<int>(m_names.size()),
                         [this](int i) { return m_names[static_cast<std::size_t>(i)]; }, "fnGetValue"});
}

int CQvCodeComboCtrl::fnGetCount(void*, const char*, void*& result) {
  if (!m_pScript) return FALSE;
  m_pScript->IntToValue(static_cast<int>(m_codes.size()), &result);
  return TRUE;
}
