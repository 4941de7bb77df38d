/*
 * Runs a masked edit whose text lives in three places: the edit window, m_strText and a bound
 * field. A script write goes through setText and a field change through Update, and both fill the
 * window. Typing comes back as EN_CHANGE, where OnChange stores the cased and trimmed text, writes
 * it to the field and then calls the script. Properties may be set before Create, so m_strText
 * carries the text until there is a window. Update has nothing to read until FindBindables has
 * found the field.
 */
#include "StdMaskEditCtrl.h"

#include <algorithm>

#include "EditMenu.h"
#include "Field.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/codepage.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{18D41D7D-4D98-4e8e-8426-92E9DCD25845}";
const char kProgId[] = "Standard.MaskEditCtrl.1";

int Bytes(const CString& text) { return orvex::CodePageLength(std::string_view(text.GetString(), text.GetLength())); }
}  // namespace

CStdMaskEditCtrl::CStdMaskEditCtrl() : CStdEditBase(kClassId, kProgId) {}

CStdMaskEditCtrl::~CStdMaskEditCtrl() {
  // Done here, while the overrides of this class still receive the messages of the closing window;
  // in a base destructor they would no longer be reached.
  if (m_hWnd) DestroyWindow();
}

void CStdMaskEditCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdMaskEditCtrl;
  const char* kCat = "Appearance";
  AddProperty("Text", kCat, "s", EDITOR_TEXT, "", "", &C::getText, &C::setText, "Text");
  AddProperty("Mask", kCat, "s", EDITOR_TEXT, "", "", &C::getMask, &C::setMask,
              "#:0-9\nA:0-9 and a-Z\n?:a-Z\n>:A-Z\n<:a-z\n\\:Escape");
  AddShapeProperties("Letter case the input is turned into");
  AddProperty("ReadOnly", kCat, "b", EDITOR_CHECK, "", "", &C::getReadOnly, &C::setReadOnly, "ReadOnly");
  AddProperty("SpaceTrim", kCat, "b", EDITOR_CHECK, "", "", &C::getSpaceTrim, &C::setSpaceTrim, "trim space");
  AddProperty("IMEMode", kCat, "i", EDITOR_LIST, "Don't care\nEnglish\nKorean", "", &C::getIMEMode, &C::setIMEMode,
              "IME when focused");
  AddEntryPropertiesAndEvents();
}

// ---- properties ----

CString CStdMaskEditCtrl::Trimmed(const CString& text) const {
  CString trimmed = text;
  if (m_bSpaceTrim) trimmed.Trim(' ');
  return trimmed;
}

int CStdMaskEditCtrl::getText(std::u16string& out) {
  // A live window is the source, so a read also brings m_strText up to date with what it shows.
  if (m_hWnd) GetWindowText(m_strText);
  m_strText = Trimmed(m_strText);
  return ReturnStr(out, m_strText);
}

int CStdMaskEditCtrl::setText(const std::u16string& text) {
  m_strText = Trimmed(CString(text));
  // Filling the window can raise EN_CHANGE, and OnChange assigns m_strText; the copy keeps the
  // argument of FillText steady meanwhile.
  const CString value = m_strText;
  if (m_hWnd) FillText(value);
  WriteField(m_strText);
  return 1;
}

int CStdMaskEditCtrl::getMask(std::u16string& out) { return ReturnStr(out, MaskText()); }
int CStdMaskEditCtrl::setMask(const std::u16string& text) {
  ApplyMask(CString(text));
  return 1;
}

int CStdMaskEditCtrl::getSpaceTrim(std::u16string& out) { return ReturnBool(out, m_bSpaceTrim); }
// Only the flag changes here. The stored text is trimmed when it is next read, set or changed.
int CStdMaskEditCtrl::setSpaceTrim(const std::u16string& text) {
  m_bSpaceTrim = ToBool(text);
  return 1;
}

int CStdMaskEditCtrl::getIMEMode(std::u16string& out) { return ReturnInt(out, m_nIMEMode); }
// Takes effect when the control next gets the focus, in OnSetfocus.
int CStdMaskEditCtrl::setIMEMode(const std::u16string& text) {
  m_nIMEMode = ToInt(text);
  return 1;
}

// ---- window ----

BOOL CStdMaskEditCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;

  const DWORD style = EditStyle() | ES_AUTOHSCROLL;

  // Taken first: the new window reports its empty mask as a change.
  const CString stored = Trimmed(m_strText);
  const CRect& r = m_rcRect;  // refreshes the rounded copy
  if (!CreateEx(0, WC_EDIT, "", style, r.left, r.top, r.Width(), r.Height(), parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "StdMaskEditCtrl: cannot create the edit window of %s", m_strName.c_str());
    return FALSE;
  }
  if (m_bBorder) ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  FinishCreate();
  // Creation may have run OnChange and emptied m_strText, so the saved text is put back before it
  // is shown.
  m_strText = stored;
  FillText(stored);
  return TRUE;
}

// A mask is one line whatever MultiLine says: it is always centred (the edit leaves a multi-line
// text at the top).
void CStdMaskEditCtrl::VerticalAlign() {
  if (!m_hWnd) return;
  const CRect line = CEditLook::CenteredLine(*this, m_ZoomFont);
  SetRectNP(&line);
}

// The text as the field and the script see it: case first, then trimming. With m_nCase 1 and
// SpaceTrim on, an input of " ab " gives "AB".
CString CStdMaskEditCtrl::FieldText() const {
  CString text = InputText();
  if (m_nCase == 1) text.MakeUpper();
  if (m_nCase == 2) text.MakeLower();
  return Trimmed(text);
}

void CStdMaskEditCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pField = GetBind("TextField");
  // The field starts with the text the control already holds, without waiting for a first change.
  WriteField(FieldText());
}

int CStdMaskEditCtrl::Update() {
  if (!m_hWnd || !m_pField) return 1;
  // A field without rows empties the window; otherwise only row 0 is shown.
  if (m_pField->GetCount() <= 0) {
    SetWindowText("");
    return 1;
  }
  FillText(m_pField->GetAtStr(0));
  return 1;
}

// ---- keys ----

BOOL CStdMaskEditCtrl::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || msg->hwnd != m_hWnd || msg->message != WM_KEYDOWN) return COXMaskedEdit::PreTranslateMessage(msg);
  if (ClipboardKey(msg->wParam)) return TRUE;
  const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
  switch (msg->wParam) {
    case VK_RETURN:
      // Ctrl+Enter in a single-line control is swallowed without an event. Any other Enter raises
      // OnEnter before the focus moves on, and the edit itself gets neither.
      if (ctrl && !m_bMultiLine) return TRUE;
      EventCall("OnEnter", nullptr, "");
      if (m_bWhenEnterMoveToNext && m_pFormCtrl) m_pFormCtrl->GoNextTab();
      return TRUE;
    default: break;
  }
  return COXMaskedEdit::PreTranslateMessage(msg);
}

void CStdMaskEditCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
  COXMaskedEdit::OnChar(ch, repeat, flags);
  // Without a mask the edit reports a full text itself through EN_MAXTEXT, so only masked input is
  // measured here. The base has already handled the key, so the new character counts. With
  // SpaceTrim on, outer blanks do not.
  if (!HasMask() || IsLoading()) return;
  if (Bytes(Trimmed(InputText())) >= m_nMaxLen) EventCall("OnMaxLen", nullptr, "");
}

// ---- notifications ----

void CStdMaskEditCtrl::OnContextMenu(CContextMenu* menu, CPoint& point) {
  CCtrlBindableBase::OnContextMenu(menu, point);
  if (IsRunTime()) AddEditMenuEntries(menu, m_hWnd, this);
}

BOOL CStdMaskEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case EN_CHANGE: OnChange(); return TRUE;
      case EN_KILLFOCUS: EventCall("OnKillFocus", nullptr, ""); return TRUE;
      case EN_MAXTEXT:
        if (!IsLoading()) EventCall("OnMaxLen", nullptr, "");
        return TRUE;
      case EN_SETFOCUS: OnSetfocus(); return TRUE;
      default: break;
    }
  } else if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    *result = reinterpret_cast<LRESULT>(CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam))));
    // A read-only or disabled edit asks for its colours with WM_CTLCOLORSTATIC, so both messages
    // get the same brush.
    return TRUE;
  }
  return COXMaskedEdit::OnChildNotify(message, wParam, lParam, result);
}

void CStdMaskEditCtrl::OnChange() {
  m_strText = FieldText();
  // In design mode the text is only stored. At run time the field is written before the event, so
  // a handler that reads the field finds the new text.
  if (IsDesignMode()) return;
  WriteField(m_strText);
  EventCall("OnChange", nullptr, "s", &m_strText);
}

void CStdMaskEditCtrl::OnSetfocus() {
  if (HIMC imc = ::ImmGetContext(m_hWnd)) {
    ::ImmSetOpenStatus(imc, TRUE);
    DWORD conversion = 0, sentence = 0;
    ::ImmGetConversionStatus(imc, &conversion, &sentence);
    // Only the native bit is switched, and only when it differs; the other conversion bits and the
    // sentence mode stay as the user had them. Any other IMEMode leaves the conversion alone.
    if (m_nIMEMode == IME_ENGLISH && (conversion & IME_CMODE_NATIVE))
      ::ImmSetConversionStatus(imc, conversion & ~IME_CMODE_NATIVE, sentence);
    if (m_nIMEMode == IME_KOREAN && !(conversion & IME_CMODE_NATIVE))
      ::ImmSetConversionStatus(imc, conversion | IME_CMODE_NATIVE, sentence);
    ::ImmReleaseContext(m_hWnd, imc);
  }
  // Everything is selected on focus, so typing replaces the old text. This happens during loading
  // too, when the event is held back.
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  if (!IsLoading()) EventCall("OnSetFocus", nullptr, "");
}

// ---- painting ----

void CStdMaskEditCtrl::OnPaint() { CEditLook::Paint(*this, FaceColor()); }
