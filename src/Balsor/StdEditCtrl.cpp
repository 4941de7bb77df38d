/*
 * Runs a Windows edit control as a form control whose properties and events a script can use. The
 * text is held in the window, in m_strText and in a bound field: setText passes a script's value
 * to all of them, and a user's change comes back through OnChildNotify to OnChange, which cuts it
 * to the limit, stores it and raises the events. PreTranslateMessage filters keys before the
 * window sees them. Properties may be set before Create, which builds the window from them, so
 * window calls are guarded by m_hWnd.
 */
#include "StdEditCtrl.h"

#include <algorithm>

#include "EditMenu.h"
#include "Field.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/codepage.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{1C339A9C-1EB2-4158-9F72-6CA822C52A6C}";
const char kProgId[] = "Standard.EditCtrl.1";
}  // namespace

CStdEditCtrl::CStdEditCtrl() : CStdEditBase(kClassId, kProgId) {}

CStdEditCtrl::~CStdEditCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CStdEditCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdEditCtrl;
  const char* kCat = "Appearance";
  AddProperty("Text", kCat, "s", EDITOR_TEXT, "", "", &C::getText, &C::setText, "Text");
  AddShapeProperties("Letter case the edit turns typed text into");
  AddProperty("Password", kCat, "b", EDITOR_CHECK, "", "", &C::getPassword, &C::setPassword, "Password");
  AddProperty("ReadOnly", kCat, "b", EDITOR_CHECK, "", "", &C::getReadOnly, &C::setReadOnly, "ReadOnly");
  AddProperty("MultiLine", kCat, "b", EDITOR_CHECK, "", "", &C::getMultiLine, &C::setMultiLine, "MultiLine");
  AddProperty("AutoHScroll", kCat, "b", EDITOR_CHECK, "", "", &C::getAutoHScroll, &C::setAutoHScroll, "AutoHScroll");
  AddEntryPropertiesAndEvents();
  // Comes after AddProperty, since the flag goes on the entry named Text.
  if (m_bPassword) SetPropertySecret("Text", TRUE);
}

// ---- properties ----

int CStdEditCtrl::getText(std::u16string& out) {
  // A live window is the better source, so m_strText is refreshed from it; without a window the
  // last stored text is returned.
  if (m_hWnd) GetWindowText(m_strText);
  return ReturnStr(out, m_strText);
}

int CStdEditCtrl::setText(const std::u16string& text) {
  m_strText = CString(text);
  if (m_hWnd) SetWindowText(m_strText);
  // Written here as well as in OnChange, so the field is given the text even while there is no
  // window to report a change.
  WriteField(m_strText);
  return 1;
}

int CStdEditCtrl::setPassword(const std::u16string& text) {
  // The base setter comes first, because MarkSecret reads m_bPassword.
  CStdEditBase::setPassword(text);
  MarkSecret();
  return 1;
}

int CStdEditCtrl::getAutoHScroll(std::u16string& out) { return ReturnBool(out, m_bAutoHScroll); }
int CStdEditCtrl::setAutoHScroll(const std::u16string& text) {
  // Only the flag is stored. Create turns it into a window style, so an existing window keeps its
  // scrolling until it is created again.
  m_bAutoHScroll = ToBool(text);
  return 1;
}

// Returns 0 only when there is no window; an unknown command does nothing and still returns 1.
int CStdEditCtrl::fnCopyCut(int command, const char*, CPoint&) {
  if (!m_hWnd) return 0;
  switch (command) {
    case kCmdCopy: SendMessage(WM_COPY); break;
    case kCmdCut: SendMessage(WM_CUT); break;
    case kCmdPaste: SendMessage(WM_PASTE); break;
    default: break;
  }
  return 1;
}

// No design entries for an edit; at run time its own Cut, Copy, Paste and Select All.
void CStdEditCtrl::OnContextMenu(CContextMenu* menu, CPoint&) {
  if (IsRunTime()) AddEditMenuEntries(menu, m_hWnd, this);
}

// The secret flag follows the password flag on the Text property and on the bound field, so that
// neither dumps nor field logs ever show what was typed.
void CStdEditCtrl::MarkSecret() {
  SetPropertySecret("Text", m_bPassword);
  // The field is only ever switched to secret here; clearing the password flag leaves a field that
  // was already marked as it is.
  if (m_pField && m_bPassword) m_pField->SetSecret(1);
}

// ---- window ----

BOOL CStdEditCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  // Create may be called again: the old window goes first, and m_hCtrlWnd is cleared so that a
  // failed creation does not leave the old handle in it.
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;

  DWORD style = EditStyle();
  if (m_bAutoHScroll) style |= ES_AUTOHSCROLL;
  if (m_bMultiLine && !m_bPassword) style |= WS_VSCROLL;
  const DWORD exStyle = m_bBorder ? WS_EX_CLIENTEDGE : 0;

  // The zoom must be applied before CreateEx reads the rectangle below.
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(exStyle, WC_EDIT, m_strText, style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(),
                m_rcRect.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "StdEditCtrl: cannot create the edit window of %s", m_strName.c_str());
    return FALSE;
  }
  FinishCreate();
  return TRUE;
}

// Windows honours a formatting rectangle only in a multi-line edit window, which is what a
// one-line edit is here too. SetRectNP sets it without repainting.
void CStdEditCtrl::VerticalAlign() {
  if (m_bMultiLine || !m_hWnd) return;
  const CRect line = CEditLook::CenteredLine(*this, m_ZoomFont);
  SetRectNP(&line);
}

void CStdEditCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pField = GetBind("TextField");
  if (!m_pField) return;
  // The field is marked before the control's text is put into it, so a password never enters a
  // field that is not yet secret.
  MarkSecret();
  m_pField->SetAtValid(0, m_strText);
}

// Carries the field's first value to the window, the opposite direction to OnChange. An empty
// field leaves the shown text alone.
int CStdEditCtrl::Update() {
  if (!m_hWnd || !m_pField || m_pField->GetCount() <= 0) return 1;
  SetWindowText(m_pField->GetFmtAt(0));
  return 1;
}

void CStdEditCtrl::SetWindowTextQuiet(const CString& text) {
  // An EN_CHANGE caused by SetWindowText arrives before that call returns, so OnChildNotify still
  // sees the raised count and drops it. A counter, unlike a flag, also survives nested calls.
  ++m_nQuiet;
  SetWindowText(text);
  --m_nQuiet;
}

// The top bit of GetKeyState means the key is down, which makes the returned short negative.
BOOL CStdEditCtrl::IsCtrlDown() const { return ::GetKeyState(VK_CONTROL) < 0; }

int CStdEditCtrl::LimitLength() {
  CString shown;
  if (m_hWnd) GetWindowText(shown);
  // The same measure OnChange applies to the limit, so both agree on when the edit is full.
  return orvex::CodePageLength(std::string_view(shown.GetString(), shown.GetLength()));
}

// ---- keys ----

BOOL CStdEditCtrl::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || msg->hwnd != m_hWnd) return CEdit::PreTranslateMessage(msg);
  if (msg->message == WM_KEYDOWN) {
    if (ClipboardKey(msg->wParam)) return TRUE;
    const BOOL ctrl = IsCtrlDown();
    switch (msg->wParam) {
      case VK_RETURN:
        // FALSE lets the key go on to the window, TRUE swallows it. A multi-line edit keeps Enter
        // for its line breaks; a one-line edit swallows Ctrl+Enter without an event.
        if (ctrl) return m_bMultiLine ? FALSE : TRUE;
        if (m_bMultiLine) return FALSE;
        // The script hears of Enter before the focus moves, so its handler runs while this edit is
        // still the current one.
        EventCall("OnEnter", nullptr, "");
        if (m_bWhenEnterMoveToNext && m_pFormCtrl) m_pFormCtrl->GoNextTab();
        return TRUE;
      default: break;
    }
  } else if (msg->message == WM_CHAR && msg->wParam != VK_BACK && !m_bReadOnly && !IsCtrlDown()) {
    // Typing into a full edit is refused before the window sees it, also where a selection
    // would have been replaced; the refusal is reported like the window's own.
    if (LimitLength() >= m_nMaxLen) {
      // With a limit of 10, the tenth character passes because the length before it is 9, and the
      // eleventh is stopped here. Backspace is exempt, or a full edit could not be shortened by
      // it.
      EventCall("OnMaxLen", nullptr, "");
      return TRUE;
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

// Every one-line edit is a multi-line window, only so that its text can be centred: it has no
// lines to scroll, and the wheel belongs to what it sits in.
BOOL CStdEditCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  if (m_bMultiLine || !parent) return CEdit::OnMouseWheel(flags, delta, point);
  // Both OnMouseWheel and WM_MOUSEWHEEL use screen coordinates, so the point is passed on
  // unconverted.
  return static_cast<BOOL>(::SendMessage(parent, WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)),
                                         MAKELPARAM(point.x, point.y)));
}

// ---- notifications ----

BOOL CStdEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case EN_CHANGE:
        // A quiet change still returns TRUE: it counts as handled and goes no further.
        if (!m_nQuiet) OnChange();
        return TRUE;
      case EN_KILLFOCUS: OnKillfocus(); return TRUE;
      case EN_MAXTEXT: OnMaxtext(); return TRUE;
      case EN_SETFOCUS: OnSetfocus(); return TRUE;
      default: break;
    }
  } else if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    // Read-only and disabled edits ask for their colours with WM_CTLCOLORSTATIC, so both messages
    // end here. The brush is handed back through result.
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    *result = reinterpret_cast<LRESULT>(CtlColor(dc));
    return TRUE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}

void CStdEditCtrl::OnChange() {
  GetWindowText(m_strText);
  if (IsDesignMode()) return;
  // A negative limit counts as 0, which empties the edit.
  const int limit = std::max(0, m_nMaxLen);
  if (orvex::CodePageLength(std::string_view(m_strText.GetString(), m_strText.GetLength())) > limit) {
    // Pasted text never passes the WM_CHAR check, so it is cut here. The rewrite is quiet to keep
    // OnChange from running inside itself, and the caret is put back at the end because setting
    // the text moves it to the start.
    m_strText = orvex::TruncateToCodePageBytes(std::string_view(m_strText.GetString(), m_strText.GetLength()), limit);
    SetWindowTextQuiet(m_strText);
    SetSel(m_strText.GetLength(), m_strText.GetLength());
    SendMessage(EM_SCROLLCARET);
  }
  WriteField(m_strText);
  // While the form loads, the field still receives the text but the script gets no events.
  if (IsLoading()) return;
  EventCall("OnChange", nullptr, "s", &m_strText);
  // Reports an edit that has just become full: with a limit of 5, a paste of 8 single-byte letters
  // is cut to 5 and raises OnChange, then OnMaxLen.
  if (orvex::CodePageLength(std::string_view(m_strText.GetString(), m_strText.GetLength())) == m_nMaxLen)
    EventCall("OnMaxLen", nullptr, "");
}

void CStdEditCtrl::OnSetfocus() {
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  EventCall("OnSetFocus", nullptr, "");
}

void CStdEditCtrl::OnKillfocus() { EventCall("OnKillFocus", nullptr, ""); }

void CStdEditCtrl::OnMaxtext() { EventCall("OnMaxLen", nullptr, ""); }

// ---- colours and painting ----

void CStdEditCtrl::OnPaint() { CEditLook::Paint(*this, FaceColor()); }

// Claims the background as done, so that no separate erase flashes before OnPaint draws.
BOOL CStdEditCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
