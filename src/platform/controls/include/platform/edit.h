// The "Edit" window class: single- and multi-line text boxes, password and read-only edits,
// selection, clipboard, undo and input-method composition, driven by the EM_* messages and
// reporting EN_* notifications to its parent. CEdit is the MFC-shaped wrapper.
// Character positions (EM_GETSEL, EM_SETSEL, EM_LINEINDEX, ...) are byte offsets into the UTF-8
// text, never inside a character; the text limit (EM_LIMITTEXT) counts bytes of the 8-bit code
// page, as field lengths do. A password edit never copies or cuts its text, and gives it by
// WM_GETTEXT only to code on its own thread: senders from other threads or processes get "".
#pragma once

#include <vector>

#include "platform/wnd.h"

#define WC_EDIT "Edit"

// Styles
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

// Messages
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SETRECTNP 0x00B4
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_FMTLINES 0x00C8
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETTABSTOPS 0x00CB
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7

// EM_SETMARGINS
#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
#define EC_USEFONTINFO 0xFFFF

// Notifications (WM_COMMAND, HIWORD(wParam))
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  CEdit() = default;

  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  BOOL CanUndo() const { return static_cast<BOOL>(Send(EM_CANUNDO)); }
  int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }
  BOOL GetModify() const { return static_cast<BOOL>(Send(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { Send(EM_SETMODIFY, modified); }
  void GetRect(RECT* rect) const { Send(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
  void SetRect(const RECT* rect) { Send(EM_SETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
  void SetRectNP(const RECT* rect) { Send(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(rect)); }
  DWORD GetSel() const { return static_cast<DWORD>(Send(EM_GETSEL)); }
  void GetSel(int& start, int& end) const;
  void SetSel(DWORD selection, BOOL noScroll = FALSE);
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { Send(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
  void Clear() { Send(WM_CLEAR); }
  void Copy() { Send(WM_COPY); }
  void Cut() { Send(WM_CUT); }
  void Paste() { Send(WM_PASTE); }
  BOOL Undo() { return static_cast<BOOL>(Send(EM_UNDO)); }
  void EmptyUndoBuffer() { Send(EM_EMPTYUNDOBUFFER); }
  void LimitText(int maxChars = 0) { Send(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
  void SetLimitText(UINT maxChars) { Send(EM_SETLIMITTEXT, maxChars); }
  UINT GetLimitText() const { return static_cast<UINT>(Send(EM_GETLIMITTEXT)); }
  int LineIndex(int line = -1) const { return static_cast<int>(Send(EM_LINEINDEX, static_cast<WPARAM>(line))); }
  int LineLength(int index = -1) const { return static_cast<int>(Send(EM_LINELENGTH, static_cast<WPARAM>(index))); }
  int LineFromChar(int index = -1) const { return static_cast<int>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(index))); }
  // Copies line `line` (no terminator) into `buffer` of `maxLength` bytes; returns the bytes copied.
  int GetLine(int line, LPSTR buffer, int maxLength) const;
  int GetFirstVisibleLine() const { return static_cast<int>(Send(EM_GETFIRSTVISIBLELINE)); }
  void LineScroll(int lines, int chars = 0) { Send(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(Send(EM_SETREADONLY, readOnly)); }
  void SetPasswordChar(char ch) { Send(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
  char GetPasswordChar() const { return static_cast<char>(Send(EM_GETPASSWORDCHAR)); }
  void SetMargins(UINT left, UINT right) { Send(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right)); }
  DWORD GetMargins() const { return static_cast<DWORD>(Send(EM_GETMARGINS)); }
  CPoint PosFromChar(UINT index) const;
  int CharFromPos(CPoint pt) const { return static_cast<int>(Send(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y))); }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessage(m_hWnd, message, wParam, lParam); }
};

namespace orvex {

// The right button's menu of an edit window as it stands now, for a host that shows the entries
// in a menu of its own: an entry's message does what its key does (EM_SETSEL selects all, 0 is a
// separator), and it is disabled where that key would do nothing. None for a window that is no
// edit of this thread.
struct EditMenuEntry {
  UINT message;
  const char* text;
  bool enabled;
};
std::vector<EditMenuEntry> GetEditMenuEntries(HWND edit);
// Does what the entry of that message does.
void RunEditMenuEntry(HWND edit, UINT message);

}  // namespace orvex
