// The find and replace dialogs: one small modeless window each, whose buttons write the texts and
// options into the caller's FINDREPLACE and send it to the owner.
#include <cstring>
#include <map>

#include "messagebox_internal.h"
#include "platform/dialogtemplate.h"
#include "platform/findreplace.h"
#include "platform/stdcontrols.h"

// Shows modeless windows that report to their owner through a FINDREPLACE supplied by the caller.
// FindText and ReplaceText check that structure, then CreateUi builds the controls and attaches a
// heap Session, which the window owns until WM_NCDESTROY. A button press goes through FindProc to
// Notify, which copies texts and options into the structure and sends the registered message. The
// structure and its buffers must therefore live as long as the window. CFindReplaceDialog embeds
// them, subclasses the window and deletes itself when the window is gone.
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

namespace {

// Sizes of the client area; CreateUi adds the frame. The buttons end at 274 + 82 = 356, which
// leaves a margin of 8.
constexpr int kWidth = 364;
constexpr int kButtonLeft = 274, kButtonWidth = 82, kButtonHeight = 24;

struct Session {
  LPFINDREPLACE fr = nullptr;
  bool replace = false;
  WNDPROC next = nullptr;
};

Session* SessionOf(HWND hwnd) { return reinterpret_cast<Session*>(GetWindowLongPtr(hwnd, DWLP_USER)); }

// Owners get the same number by registering FINDMSGSTRING themselves. It is looked up once and
// kept.
UINT NotifyMessage() {
  static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
  return message;
}

// The wrappers of the dialogs that are open, by the FINDREPLACE their notifications carry.
std::map<const FINDREPLACE*, CFindReplaceDialog*>& Wrappers() {
  // A function-local static, so the map is built at its first use. Create adds an entry and
  // PostNcDestroy removes it.
  static std::map<const FINDREPLACE*, CFindReplaceDialog*> wrappers;
  return wrappers;
}

using orvex::modal::Control;

// The control's text into a buffer of `size` bytes, cut at a character boundary when too long.
void CopyText(HWND control, LPSTR buffer, WORD size) {
  if (!buffer || size == 0) return;
  CString text;
  const int length = GetWindowTextLength(control);
  GetWindowText(control, text.GetBuffer(length + 1), length + 1);
  text.ReleaseBuffer();
  // One byte is reserved for the NUL. With size 3 and "a" followed by a three-byte character, n
  // starts at 2, inside that character, and steps back to 1, so "a" is stored.
  int n = std::min(text.GetLength(), static_cast<int>(size) - 1);
  while (n > 0 && n < text.GetLength() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
  buffer[n] = '\0';
}

void EnableButtons(HWND hwnd) {
  const BOOL any = GetWindowTextLength(GetDlgItem(hwnd, edt1)) > 0;
  // The Find window has no psh1 or psh2, hence the test for a missing button.
  for (int id : {IDOK, psh1, psh2})
    if (HWND button = GetDlgItem(hwnd, id)) EnableWindow(button, any);
}

// Brings the caller's structure up to date, then tells the owner synchronously. The owner may
// destroy the window while handling the message, so callers must not use the Session after this
// returns.
void Notify(HWND hwnd, Session& s, DWORD what) {
  LPFINDREPLACE fr = s.fr;
  CopyText(GetDlgItem(hwnd, edt1), fr->lpstrFindWhat, fr->wFindWhatLen);
  if (s.replace) CopyText(GetDlgItem(hwnd, edt2), fr->lpstrReplaceWith, fr->wReplaceWithLen);
  // Clears the action of the previous notification and the options about to be read again; other
  // bits, such as those that hide controls, are kept. Exactly one action is then added through
  // what.
  DWORD flags = fr->Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_DOWN | FR_MATCHCASE |
                              FR_WHOLEWORD);
  // Hidden or disabled options are read too. PlaceOptions has set them from the caller's flags, so
  // such a choice comes back as it was given.
  if (IsDlgButtonChecked(hwnd, rad2) == BST_CHECKED) flags |= FR_DOWN;
  if (IsDlgButtonChecked(hwnd, chx1) == BST_CHECKED) flags |= FR_WHOLEWORD;
  if (IsDlgButtonChecked(hwnd, chx2) == BST_CHECKED) flags |= FR_MATCHCASE;
  fr->Flags = flags | what;
  SendMessage(fr->hwndOwner, NotifyMessage(), 0, reinterpret_cast<LPARAM>(fr));
}

// The owner hears of the end while the window and its texts still exist. It may destroy the window
// itself in response, hence the test before DestroyWindow.
void Close(HWND hwnd, Session& s) {
  Notify(hwnd, s, FR_DIALOGTERM);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

LRESULT FindProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Session* s = SessionOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  // Taken out now because WM_NCDESTROY deletes the Session before the message is passed on at the
  // end.
  const WNDPROC next = s->next;
  switch (msg) {
    // Names Find Next as the default button for Enter, the button that EnableButtons turns off
    // while there is nothing to find.
    case DM_GETDEFID:
      return MAKELONG(IDOK, DC_HASDEFID);
    case WM_CLOSE:
      Close(hwnd, *s);
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (id == edt1 && code == EN_CHANGE) EnableButtons(hwnd);
      if (code != BN_CLICKED) return 0;
      // Enter on a disabled default button does nothing, as a click on it would.
      if (HWND button = GetDlgItem(hwnd, id); button && !IsWindowEnabled(button)) return 0;
      if (id == IDOK) Notify(hwnd, *s, FR_FINDNEXT);
      else if (id == psh1) Notify(hwnd, *s, FR_REPLACE);
      else if (id == psh2) Notify(hwnd, *s, FR_REPLACEALL);
      else if (id == IDCANCEL) Close(hwnd, *s);
      return 0;
    }
    // The pointer is cleared before the delete, so that any later message takes the DefWindowProc
    // path above instead of reaching freed memory.
    case WM_NCDESTROY:
      SetWindowLongPtr(hwnd, DWLP_USER, 0);
      delete s;
      break;
  }
  return CallWindowProc(next, hwnd, msg, wp, lp);
}

// Creates the options at the given height, sets them from the flags and then hides or disables
// them. The two are independent: a hidden option keeps its state and still counts in Notify.
void PlaceOptions(HWND hwnd, const Session& s, int top) {
  const DWORD flags = s.fr->Flags;
  auto option = [&](DWORD hide, DWORD disable, HWND control) {
    if (flags & hide) ShowWindow(control, SW_HIDE);
    if (flags & disable) EnableWindow(control, FALSE);
  };
  HWND whole = Control(hwnd, WC_BUTTON, "Match &whole word only", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, chx1, 8,
                       top, 176, 20);
  HWND matchCase = Control(hwnd, WC_BUTTON, "Match &case", WS_TABSTOP | BS_AUTOCHECKBOX, chx2, 8, top + 24, 176, 20);
  HWND group = Control(hwnd, WC_BUTTON, "Direction", BS_GROUPBOX, -1, 188, top - 10, 78, 58);
  HWND up = Control(hwnd, WC_BUTTON, "&Up", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, rad1, 196, top + 6, 64, 18);
  HWND down = Control(hwnd, WC_BUTTON, "&Down", BS_AUTORADIOBUTTON, rad2, 196, top + 26, 64, 18);
  CheckDlgButton(hwnd, chx1, (flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd, chx2, (flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(hwnd, rad1, rad2, (flags & FR_DOWN) ? rad2 : rad1);
  option(FR_HIDEWHOLEWORD, FR_NOWHOLEWORD, whole);
  option(FR_HIDEMATCHCASE, FR_NOMATCHCASE, matchCase);
  for (HWND direction : {group, up, down}) option(FR_HIDEUPDOWN, FR_NOUPDOWN, direction);
}

HWND CreateUi(LPFINDREPLACE fr, bool replace) {
  // On the heap because the window outlives this call. Until FindProc is attached nothing else
  // would free it, so the failure branch below deletes it.
  auto* s = new Session{fr, replace, nullptr};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const int height = replace ? 132 : 104;
  RECT frame{0, 0, kWidth, height};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  HWND owner = orvex::modal::OwnerFor(fr->hwndOwner);
  // The window is centred on its owner, or on the screen without one. For an owner spanning 100 to
  // 900 and a width of 400, the left edge is 100 + (800 - 400) / 2 = 300.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) GetWindowRect(owner, &area);
  HWND hwnd = CreateWindowEx(WS_EX_DLGMODALFRAME, WC_DIALOG, replace ? "Replace" : "Find", style,
                             area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
                             w, h, owner, nullptr, nullptr, nullptr);
  if (!hwnd) {
    delete s;
    return nullptr;
  }
  SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(orvex::modal::UiFont()), FALSE);
  // The pointer goes in before the procedure that reads it.
  SetWindowLongPtr(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
  s->next = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FindProc)));

  Control(hwnd, WC_STATIC, "Fi&nd what:", 0, -1, 8, 13, 84, 16);
  HWND what = Control(hwnd, WC_EDIT, fr->lpstrFindWhat, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, edt1, 94, 10, 172, 22);
  int top = 46;
  if (replace) {
    Control(hwnd, WC_STATIC, "Re&place with:", 0, -1, 8, 41, 84, 16);
    Control(hwnd, WC_EDIT, fr->lpstrReplaceWith ? fr->lpstrReplaceWith : "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
            edt2, 94, 38, 172, 22);
    top = 74;
  }
  PlaceOptions(hwnd, *s, top);
  int y = 9;
  Control(hwnd, WC_BUTTON, "&Find Next", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, kButtonLeft, y, kButtonWidth,
          kButtonHeight);
  if (replace) {
    // y moves down 28 for each added button, so Cancel lands at 37 in the Find window and at 93 in
    // the Replace window.
    Control(hwnd, WC_BUTTON, "&Replace", WS_TABSTOP, psh1, kButtonLeft, y += 28, kButtonWidth, kButtonHeight);
    Control(hwnd, WC_BUTTON, "Replace &All", WS_TABSTOP, psh2, kButtonLeft, y += 28, kButtonWidth, kButtonHeight);
  }
  Control(hwnd, WC_BUTTON, "Cancel", WS_TABSTOP, IDCANCEL, kButtonLeft, y + 28, kButtonWidth, kButtonHeight);
  // Must come after the buttons are made: text given to the edit at its creation could not enable
  // buttons that did not exist yet.
  EnableButtons(hwnd);
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(what);
  SendMessage(what, EM_SETSEL, 0, -1);
  return hwnd;
}

// The owner must be a live window, as it is the target of the notifications. The search buffer
// needs room for at least the NUL, and the replacement buffer is demanded for the Replace window
// alone.
bool Usable(LPFINDREPLACE fr, bool replace) {
  if (!fr || fr->lStructSize < sizeof(FINDREPLACE) || !IsWindow(fr->hwndOwner)) return false;
  if (!fr->lpstrFindWhat || fr->wFindWhatLen == 0) return false;
  return !replace || (fr->lpstrReplaceWith && fr->wReplaceWithLen > 0);
}

}  // namespace

HWND FindText(LPFINDREPLACE fr) { return Usable(fr, false) ? CreateUi(fr, false) : nullptr; }
HWND ReplaceText(LPFINDREPLACE fr) { return Usable(fr, true) ? CreateUi(fr, true) : nullptr; }

CFindReplaceDialog::CFindReplaceDialog() {
  m_fr.lStructSize = sizeof(m_fr);
  m_fr.lpstrFindWhat = m_szFindWhat;
  m_fr.wFindWhatLen = sizeof(m_szFindWhat);
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wReplaceWithLen = sizeof(m_szReplaceWith);
}

// Falls back to the main window as owner and fails if there is none, since Usable refuses a null
// owner. The texts are copied into the object's buffers, null counting as empty and long ones cut
// at a character boundary.
BOOL CFindReplaceDialog::Create(BOOL findOnly, LPCSTR findWhat, LPCSTR replaceWith, DWORD flags, CWnd* parent) {
  m_pParentWnd = parent;
  if (!parent) parent = AfxGetMainWnd();
  m_fr.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_fr.Flags = flags;
  auto put = [](char* buffer, size_t size, LPCSTR text) {
    size_t n = text ? std::min(std::strlen(text), size - 1) : 0;
    while (n > 0 && n < std::strlen(text) && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    if (n) std::memcpy(buffer, text, n);
    buffer[n] = '\0';
  };
  put(m_szFindWhat, sizeof(m_szFindWhat), findWhat);
  put(m_szReplaceWith, sizeof(m_szReplaceWith), replaceWith);
  HWND hwnd = findOnly ? ::FindText(&m_fr) : ::ReplaceText(&m_fr);
  if (!hwnd || !SubclassWindow(hwnd)) return FALSE;
  // Registered after window and subclassing have succeeded, so GetNotifier never returns an object
  // whose Create failed at those steps.
  Wrappers()[&m_fr] = this;
  return TRUE;
}

// Uses the lParam of a notification purely as a key, without reading through it. The result is
// null for a window opened directly with FindText or ReplaceText.
CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  auto found = Wrappers().find(reinterpret_cast<const FINDREPLACE*>(lParam));
  return found == Wrappers().end() ? nullptr : found->second;
}

// Commands and closing skip CDialog's handling and go to the procedure that was subclassed,
// FindProc, which sends the notifications.
LRESULT CFindReplaceDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_CLOSE) return DefWindowProc(message, wParam, lParam);
  return CDialog::WindowProc(message, wParam, lParam);
}

// The object must come from new and must not be used after its window is destroyed. The map entry
// goes first, so no lookup can find a deleted object.
void CFindReplaceDialog::PostNcDestroy() {
  Wrappers().erase(&m_fr);
  delete this;
}
