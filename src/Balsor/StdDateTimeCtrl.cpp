/*
 * Date picker with a masked edit laid over its text area, so that a date can be typed or chosen
 * from the calendar. The edit hands its text to the picker by setting the picker's window text;
 * WindowProc catches that and passes it to Commit, which checks the date and gives it to TakeDate.
 * TakeDate stores m_strDate, writes the field, refreshes the edit if asked and raises OnChange.
 * While the calendar is open, m_bDropped is set and the chosen day waits in m_strPending until
 * OnCloseUp. Text that is too short is looked at later, through a posted kCheckLeave.
 */
#include "StdDateTimeCtrl.h"

#include <cstdlib>

#include "EditMenu.h"
#include "Field.h"
#include "IScript.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{5B628E5D-EC48-4acd-8CF0-A44E08073018}";
const char kProgId[] = "Standard.DateTimeCtrl.1";
const char kEditMask[] = "####-##-##";

// Null is taken as an empty text.
CString WithoutDashes(const char* text) {
  CString plain(text ? text : "");
  plain.Remove('-');
  return plain;
}

// The picker's display format as a mask of digit places.
CString MaskOf(CString format) {
  // The three-letter year goes first: yyy-MM-dd becomes ####-##-##, whereas replacing yy first
  // would leave a stray y.
  format.Replace("yyy", "####");
  for (const char* pair : {"MM", "dd", "yy"}) format.Replace(pair, "##");
  return format;
}

SYSTEMTIME Today() {
  SYSTEMTIME now{};
  COleDateTime::GetCurrentTime().GetAsSystemTime(now);
  return now;
}
}  // namespace

// ---- the date edit ----

CDateMaskEdit::CDateMaskEdit() : COXMaskedEdit("") {}

CDateMaskEdit::~CDateMaskEdit() {
  // Destroyed here, while the object is still a CDateMaskEdit, so that messages sent during
  // destruction find its own handlers.
  if (m_hWnd) DestroyWindow();
}

void CDateMaskEdit::SetFillColor(COLORREF color) {
  m_fillColor = color;
  // Until a colour has been set, LookState falls back to the system window colour.
  m_bFill = TRUE;
  if (m_hWnd) Invalidate();
}

void CDateMaskEdit::SetTextColor(COLORREF color) {
  m_textColor = color;
  if (m_hWnd) Invalidate();
}

int CDateMaskEdit::OnCreate(LPCREATESTRUCT cs) {
  const int result = COXMaskedEdit::OnCreate(cs);
  // Follows the base call, so that the mask is applied to a window the base has already set up.
  ApplyMask(kEditMask);
  return result;
}

// Setting the parent's text is the way into CStdDateTimeCtrl::Commit. Dashes go, but blanks at the
// end may stay, since Commit trims them itself.
void CDateMaskEdit::CommitToPicker(BOOL trimmed) {
  CString text;
  GetWindowText(text);
  text = WithoutDashes(text);
  if (trimmed) text.Trim(' ');
  if (CWnd* picker = GetParent()) picker->SetWindowText(text);
}

BOOL CDateMaskEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    // The eighth digit hands the date over at once.
    CString text;
    GetWindowText(text);
    text = WithoutDashes(text);
    text.Trim(' ');
    // 2024-05-17 leaves eight characters and is handed over; with the last place still blank,
    // seven remain and nothing happens yet.
    if (text.GetLength() == 8)
      if (CWnd* picker = GetParent()) picker->SetWindowText(text);
    // Handled here, so the notice does not go on to the parent.
    return TRUE;
  }
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    *result = reinterpret_cast<LRESULT>(m_Look.CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), LookState()));
    return TRUE;
  }
  return COXMaskedEdit::OnChildNotify(message, wParam, lParam, result);
}

void CDateMaskEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch != VK_RETURN) {
    COXMaskedEdit::OnKeyDown(ch, repeat, flags);
    return;
  }
  // The date is handed over before Enter is passed on, so an OnEnter handler in the picker already
  // sees the new date.
  CommitToPicker(FALSE);
  if (CWnd* picker = GetParent()) picker->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
}

void CDateMaskEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // Enter was dealt with in OnKeyDown; in this multi-line edit its character must not be taken as
  // input too.
  if (ch != '\r') COXMaskedEdit::OnChar(ch, repeat, flags);
}

void CDateMaskEdit::OnKillFocus(CWnd* newWnd) {
  COXMaskedEdit::OnKillFocus(newWnd);
  // Leaving the edit commits what is there; an incomplete date makes Commit post the later check.
  CommitToPicker(FALSE);
}

void CDateMaskEdit::OnSetFocus(CWnd* oldWnd) {
  COXMaskedEdit::OnSetFocus(oldWnd);
  // With everything selected, typing starts the date over.
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
}

BOOL CDateMaskEdit::PreTranslateMessage(MSG* msg) {
  // Key messages carry virtual key codes, which for letters equal the capitals, so Shift and Caps
  // Lock make no difference.
  if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0) {
    switch (msg->wParam) {
      case 'A':
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
        break;
      // The clipboard keys act once, here, not a second time as typed control characters.
      case 'C': SendMessage(WM_COPY); return TRUE;
      case 'V': SendMessage(WM_PASTE); return TRUE;
      default: break;
    }
  }
  return COXMaskedEdit::PreTranslateMessage(msg);
}

// The formatting rectangle works only in a multi-line edit, which is how Create makes it. It
// depends on size and font, so it has to be set again after either changes.
void CDateMaskEdit::CenterVertically() {
  if (!m_hWnd) return;
  const CRect line = CEditLook::CenteredLine(*this, nullptr);
  SetRectNP(&line);
}

void CDateMaskEdit::OnSize(UINT type, int cx, int cy) {
  COXMaskedEdit::OnSize(type, cx, cy);
  CenterVertically();
}

CEditLook::State CDateMaskEdit::LookState() const {
  CEditLook::State state;
  // The window is tested first because enabled state and style can only be asked of an existing
  // one.
  state.enabled = m_hWnd && IsWindowEnabled();
  state.readOnly = m_hWnd && (GetStyle() & ES_READONLY) != 0;
  state.back = m_bFill ? m_fillColor : ::GetSysColor(COLOR_WINDOW);
  state.fore = m_textColor;
  return state;
}

void CDateMaskEdit::OnPaint() { CEditLook::Paint(*this, CEditLook::FaceColor(LookState())); }

// ---- the control ----

CStdDateTimeCtrl::CStdDateTimeCtrl() {
  DefineClass(kClassId, kProgId);
  // The name must match the one FindBindables passes to GetBind.
  AddBindable("Text", 1);
  m_szDefault.cx = 90;
}

CStdDateTimeCtrl::~CStdDateTimeCtrl() {
  // The edit is a child of the picker and goes first, while its parent still exists.
  if (m_edit.m_hWnd) m_edit.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

void CStdDateTimeCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdDateTimeCtrl;
  const char* kCat = "Appearance";
  AddProperty("Text", kCat, "s", EDITOR_TEXT, "", "", &C::getText, &C::setText, "Text");
  AddProperty("WhenEnterMoveToNext", kCat, "b", EDITOR_CHECK, "", "", &C::getWhenEnterMoveToNext,
              &C::setWhenEnterMoveToNext, "if user press enter key, move to next tabstop control");
  AddProperty("WithDelimeter", kCat, "b", EDITOR_CHECK, "", "", &C::getWithDelimeter, &C::setWithDelimeter,
              "data with delimeter");
  // The argument lists must agree with the EventCall formats: OnEnter passes nothing, OnChange one
  // string.
  AddEvent("OnEnter", "(self)", "Invoked when enter key is pressed");
  AddEvent("OnChange", "(self, sText)", "Invoked when date is changed");
  AddMethod("NextDate", "(dayDelta)", "i", &C::fnNextDate, "Move To Next Data");
}

// ---- dates ----

CString CStdDateTimeCtrl::DateText(const SYSTEMTIME& date) const {
  CString text;
  text.Format(m_bWithDelimeter ? "%04d-%02d-%02d" : "%04d%02d%02d", date.wYear, date.wMonth, date.wDay);
  return text;
}

// Reads the date with or without dashes: 2024-05-17 gives 2024, 5 and 17. Fewer than eight
// characters or a day that does not exist return FALSE and leave the caller's date as it was.
BOOL CStdDateTimeCtrl::ParseDateText(const CString& text, SYSTEMTIME& date) {
  const CString digits = WithoutDashes(text);
  if (digits.GetLength() < 8) return FALSE;
  auto number = [](const CString& part) { return static_cast<short>(std::atoi(part.GetString())); };
  const COleDateTime made(number(digits.Left(4)), number(digits.Mid(4, 2)), number(digits.Right(2)), 0, 0, 0);
  return made.GetStatus() == COleDateTime::valid && made.GetAsSystemTime(date);
}

void CStdDateTimeCtrl::WriteField(const CString& text) {
  if (m_pField) m_pField->SetAtValid(0, text);
}

void CStdDateTimeCtrl::ShowInEdit() {
  if (m_edit.m_hWnd) m_edit.SetWindowText(m_strDate);
}

// The event comes last, when the stored date, the field and the edit already agree. A typed date
// may be committed twice, at its eighth digit and again on Enter or on leaving; the second time
// the text is the same and no event is raised.
void CStdDateTimeCtrl::TakeDate(const SYSTEMTIME& date, BOOL showInEdit) {
  const CString old = m_strDate;
  m_strDate = DateText(date);
  WriteField(m_strDate);
  if (showInEdit) ShowInEdit();
  if (m_strDate != old && !IsLoading()) EventCall("OnChange", nullptr, "s", &m_strDate);
}

// ---- properties ----

int CStdDateTimeCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strDate); }

int CStdDateTimeCtrl::setText(const std::u16string& text) {
  const CString value = WithoutDashes(CString(text));
  // A text shorter than eight characters, the empty one included, sets the current day.
  SYSTEMTIME date = Today();
  // A complete date that does not exist leaves the date as it is.
  if (value.GetLength() >= 8 && !ParseDateText(value, date)) return 1;
  if (m_hWnd) SetTime(&date);
  TakeDate(date, m_hWnd != nullptr);
  return 1;
}

int CStdDateTimeCtrl::getWhenEnterMoveToNext(std::u16string& out) { return ReturnBool(out, m_bWhenEnterMoveToNext); }
int CStdDateTimeCtrl::setWhenEnterMoveToNext(const std::u16string& text) {
  m_bWhenEnterMoveToNext = ToBool(text);
  return 1;
}

int CStdDateTimeCtrl::getWithDelimeter(std::u16string& out) { return ReturnBool(out, m_bWithDelimeter); }
int CStdDateTimeCtrl::setWithDelimeter(const std::u16string& text) {
  // The held date keeps its form; the setting counts from the next date that DateText writes.
  m_bWithDelimeter = ToBool(text);
  return 1;
}

int CStdDateTimeCtrl::setEnable(const std::u16string& text) {
  CCtrlBindableBase::setEnable(text);
  // Read after the base call, so the edit follows the state that call leaves behind.
  if (m_edit.m_hWnd) m_edit.EnableWindow(m_bEnable);
  return 1;
}

int CStdDateTimeCtrl::setBackColor(const std::u16string& text) {
  CCtrlBindableBase::setBackColor(text);
  m_edit.SetFillColor(m_BackColor);
  return 1;
}

int CStdDateTimeCtrl::setForeColor(const std::u16string& text) {
  CCtrlBindableBase::setForeColor(text);
  m_edit.SetTextColor(m_ForeColor);
  return 1;
}

void CStdDateTimeCtrl::OnThemeChanged() {
  // The edit holds its own copies of the colours, so they have to be handed over again.
  m_edit.SetFillColor(m_BackColor);
  m_edit.SetTextColor(m_ForeColor);
  ReDraw();
}

// The date edit's own entries at run time; none while the calendar is open.
void CStdDateTimeCtrl::OnContextMenu(CContextMenu* menu, CPoint& point) {
  CCtrlBindableBase::OnContextMenu(menu, point);
  if (IsRunTime() && !m_bDropped) AddEditMenuEntries(menu, m_edit.m_hWnd, this);
}

// A negative count goes back. Calendar arithmetic carries over month ends: 2024-02-28 plus 2 gives
// 2024-03-01. Arguments that cannot be read return 0; a held date that cannot be read returns 1
// and changes nothing.
int CStdDateTimeCtrl::fnNextDate(void* args, const char* format, void*&) {
  int days = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &days)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  SYSTEMTIME date{};
  if (!ParseDateText(m_strDate, date)) return 1;
  SYSTEMTIME next{};
  (COleDateTime(date) + COleDateTimeSpan(days, 0, 0, 0)).GetAsSystemTime(next);
  if (m_hWnd) SetTime(&next);
  TakeDate(next, TRUE);
  return 1;
}

// ---- window ----

int CStdDateTimeCtrl::ButtonWidth() const {
  DATETIMEPICKERINFO info{};
  info.cbSize = sizeof info;
  GetDateTimePickerInfo(&info);
  const int width = info.rcButton.right - info.rcButton.left;
  // An empty button rectangle, as when the picker gives no answer, falls back to a system width.
  return width > 0 ? width : ::GetSystemMetrics(SM_CXHTHUMB);
}

// Lays the edit over the picker but leaves the drop-down button free. With a client width of 120,
// a button of 17 and no left inset it reaches from 0 to 101. Callers centre the text afterwards,
// as the size may have changed.
void CStdDateTimeCtrl::PlaceEdit(int leftInset) {
  CRect area;
  GetClientRect(&area);
  area.right -= ButtonWidth();
  area.DeflateRect(leftInset, 2, 2, 2);
  m_edit.MoveWindow(&area, FALSE);
}

BOOL CStdDateTimeCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  // Create may run again on the same object, so windows from an earlier run go first, the edit
  // before its parent.
  if (m_edit.m_hWnd) m_edit.DestroyWindow();
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;

  // Clipping the children keeps the picker's painting off the edit that lies on it.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (!m_bEnable) style |= WS_DISABLED;
  // A hidden control still has to be seen in the designer.
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  // Adjusts the rectangle in place, so it must come before the window is made from it.
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, DATETIMEPICK_CLASS, "", style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(),
                m_rcRect.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", kProgId);
    return FALSE;
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), FALSE);
  SetFormat(m_strFormat);
  m_edit.ApplyMask(MaskOf(m_strFormat));
  m_edit.SetFillColor(m_BackColor);
  m_edit.SetTextColor(m_ForeColor);
  SYSTEMTIME date{};
  // A new picker stands at the current day, and m_strDate takes that over; the edit shows it at
  // the end.
  GetTime(&date);
  m_strDate = DateText(date);
  m_hCtrlWnd = m_hWnd;

  CRect area;
  GetClientRect(&area);
  area.right -= ButtonWidth();
  area.DeflateRect(3, 2, 2, 2);
  // A multi-line window, so that the engine alone reports its changes, once the caret is placed.
  const DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_MULTILINE | (m_bEnable ? 0 : WS_DISABLED);
  if (!m_edit.CreateEx(0, WC_EDIT, "", editStyle, area.left, area.top, area.Width(), area.Height(), m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", kProgId);
    return FALSE;
  }
  m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), FALSE);
  m_edit.CenterVertically();
  ShowInEdit();
  return TRUE;
}

void CStdDateTimeCtrl::ReposWindow(const CRealRect& rect) {
  CCtrlBindableBase::ReposWindow(rect);
  // The base may be called before Create, when there is nothing to place yet.
  if (!m_hWnd || !m_edit.m_hWnd) return;
  m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), FALSE);
  PlaceEdit(0);
  m_edit.CenterVertically();
}

void CStdDateTimeCtrl::OnSize(UINT type, int cx, int cy) {
  CDateTimeCtrl::OnSize(type, cx, cy);
  // Sizes also arrive while the picker is being created, before its edit exists.
  if (!m_edit.m_hWnd) return;
  m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), FALSE);
  PlaceEdit(0);
  m_edit.CenterVertically();
}

void CStdDateTimeCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pField = GetBind("Text");
  // The control's date goes into the field here; the other direction is Update's.
  WriteField(m_strDate);
  ShowInEdit();
  if (!IsLoading()) EventCall("OnChange", nullptr, "s", &m_strDate);
}

int CStdDateTimeCtrl::Update() {
  if (!m_hWnd) return 1;
  // Stands when there is no bound field or it has no rows.
  SYSTEMTIME date = Today();
  if (m_pField && m_pField->GetCount() > 0) {
    // A value that is no date leaves the date as it is.
    if (!ParseDateText(m_pField->GetAtStr(0), date)) return 1;
  }
  SetTime(&date);
  TakeDate(date, TRUE);
  return 1;
}

// ---- typing and the calendar ----

LRESULT CStdDateTimeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Text set on the picker is not passed to its own handling: it is a date handed over, mostly by
  // the edit.
  if (message == WM_SETTEXT) return Commit(reinterpret_cast<const char*>(lParam));
  if (message == kCheckLeave) {
    CheckLeave();
    return 0;
  }
  return CDateTimeCtrl::WindowProc(message, wParam, lParam);
}

// Returns 1 only when the date was taken. Eight characters are the least that can make a full
// date, so anything shorter is left for CheckLeave.
LRESULT CStdDateTimeCtrl::Commit(const char* typed) {
  CString text(typed ? typed : "");
  text.TrimRight(' ');
  if (text.GetLength() < 8) {
    // Looked at once the focus has settled; a form that closes meanwhile asks nothing.
    ::PostMessage(m_hWnd, kCheckLeave, 0, 0);
    return 0;
  }
  SYSTEMTIME date{};
  if (!ParseDateText(text, date)) {
    // An impossible date (month 13, day 32): the previous one comes back, selected.
    const CString old = m_strDate;
    m_edit.FillInput(old, 0, TRUE);
    m_edit.SetSel(0, -1);
    m_edit.SendMessage(EM_SCROLLCARET);
    return 0;
  }
  SetTime(&date);
  // The edit is not refreshed, since what was typed there is already the date.
  TakeDate(date, FALSE);
  return 1;
}

void CStdDateTimeCtrl::CheckLeave() {
  if (!m_edit.m_hWnd) return;
  CString typed;
  // Read again here, because the text may have been completed since the message was posted.
  m_edit.GetWindowText(typed);
  typed = WithoutDashes(typed);
  typed.TrimRight(' ');
  if (typed.GetLength() >= 8) return;
  // With the calendar open the date is still being chosen; its close gives the edit the focus.
  if (m_bDropped) return;
  // Read before the message box, which moves the focus itself. If the focus is still inside the
  // control, as after Enter on an incomplete date, the edit just gets it back without a message.
  const HWND focus = ::GetFocus();
  if (focus != m_hWnd && focus != m_edit.m_hWnd) AfxMessageBox(kInvalidDate, MB_OK);
  m_edit.SetFocus();
}

BOOL CStdDateTimeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY || !lParam) return CDateTimeCtrl::OnChildNotify(message, wParam, lParam, result);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->hwndFrom != m_hWnd) return CDateTimeCtrl::OnChildNotify(message, wParam, lParam, result);
  switch (header->code) {
    case DTN_DROPDOWN:
      // Set before SetFocus below: the focus notice that follows would otherwise send the focus
      // straight back to the edit.
      m_bDropped = TRUE;
      // Starting from the held date, a calendar closed without a choice counts as no change.
      m_strPending = m_strDate;
      // The picker takes the focus before its edit is disabled, so that the keys reach the
      // calendar through it instead of going nowhere.
      SetFocus();
      m_edit.EnableWindow(FALSE);
      break;
    case DTN_DATETIMECHANGE: OnDateChange(reinterpret_cast<const NMDATETIMECHANGE*>(lParam)); break;
    case DTN_CLOSEUP: OnCloseUp(); break;
    case NM_SETFOCUS:
      // The picker passes the focus on to its edit, with the held date shown afresh, unless the
      // calendar is open and needs the keys.
      if (m_bEnable && !m_bDropped && m_edit.m_hWnd) {
        ShowInEdit();
        m_edit.SetFocus();
      }
      break;
    case NM_KILLFOCUS: break;
    default: return CDateTimeCtrl::OnChildNotify(message, wParam, lParam, result);
  }
  if (result) *result = 0;
  return TRUE;
}

void CStdDateTimeCtrl::OnDateChange(const NMDATETIMECHANGE* change) {
  // While the calendar is open the chosen day only waits; it counts when the calendar closes.
  if (m_bDropped) {
    m_strPending = DateText(change->st);
    return;
  }
  TakeDate(change->st, TRUE);
}

void CStdDateTimeCtrl::OnCloseUp() {
  // Cleared first, so that an OnChange handler and the focus change below meet a closed calendar.
  m_bDropped = FALSE;
  if (m_strPending != m_strDate) {
    m_strDate = m_strPending;
    WriteField(m_strDate);
    m_edit.FillInput(m_strDate, 0, TRUE);
    if (!IsLoading()) EventCall("OnChange", nullptr, "s", &m_strDate);
  }
  // Must come before SetFocus, as a disabled window cannot take the focus.
  m_edit.EnableWindow(TRUE);
  // Closed from the calendar or by its keys the edit takes the focus back; closed because the
  // focus went elsewhere, the focus stays there.
  if (::GetFocus() == m_hWnd) m_edit.SetFocus();
}

namespace {
// The keys a dropped calendar answers: moving the day, the month and the year, choosing, closing.
bool IsCalendarKey(WPARAM key) {
  switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
    case VK_HOME: case VK_END: case VK_RETURN: case VK_ESCAPE: case VK_SPACE: case VK_F4:
      return true;
    default:
      return false;
  }
}
}  // namespace

// While the calendar is open its keys go straight to it: the form would move the focus on Up and
// Down, and a screen closes on Esc.
BOOL CStdDateTimeCtrl::PreTranslateMessage(MSG* msg) {
  if (m_bDropped && msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && IsCalendarKey(msg->wParam)) {
    ::DispatchMessage(msg);
    // Returning TRUE ends the message here, so no typed character follows from the key.
    return TRUE;
  }
  return CDateTimeCtrl::PreTranslateMessage(msg);
}

void CStdDateTimeCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // Enter in the open calendar chooses its day; only Enter on the date itself is the form's.
  if (ch == VK_RETURN && !m_bDropped) {
    // The scripts hear of Enter before the focus moves on to the next control.
    EventCall("OnEnter", nullptr, "");
    if (m_bWhenEnterMoveToNext && m_pFormCtrl) m_pFormCtrl->GoNextTab();
  }
  CDateTimeCtrl::OnKeyDown(ch, repeat, flags);
}

void CStdDateTimeCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // Drawn in memory and copied at once, which avoids flicker.
  CMemDC mem(&paint, &client);
  // The face colour marks a picker that is disabled or has its calendar open, when the edit takes
  // no input.
  mem.FillSolidRect(&client, !m_bEnable || m_bDropped ? ::GetSysColor(COLOR_BTNFACE) : m_BackColor.GetColor());
  // The picker's own painting is sent into the memory context, which it takes from wParam.
  DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 0);
}
