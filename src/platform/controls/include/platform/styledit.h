// The styled text edit ("RICHEDIT", as dialog layouts name a rich edit): multi-line text whose
// owner colours character ranges after each change, with selection, undo, clipboard, scroll bars,
// tab stops and line numbers. The parent hears of a change to protected text before it happens
// (EN_PROTECTED; a non-zero answer refuses it) and of every change after (EN_CHANGE), as the event
// mask asks. CRichEditCtrl wraps it.
#pragma once

#include "platform/edit.h"

// Positions are byte offsets into the UTF-8 text, never inside a character; a line ends with
// CR LF, which counts two. One face, size, background and set of tab stops serve the whole text.
#define WC_STYLEDEDIT "RICHEDIT"
#define RICHEDIT_CLASS10A WC_STYLEDEDIT

// Messages beyond those of "Edit" (EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_LINEINDEX, EM_UNDO ...,
// which it answers as "Edit" does).
#define EM_CANPASTE (WM_USER + 50)
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_FINDTEXT (WM_USER + 56)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define EM_GETTEXTRANGE (WM_USER + 75)
// wParam TRUE shows line numbers in a margin at the left.
#define EM_SHOWLINENUMBERS (WM_USER + 0x3A0)

// Event mask
#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_UPDATE 0x00000002
#define ENM_SCROLL 0x00000004
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000
#define ENM_SELCHANGE 0x00080000
#define ENM_PROTECTED 0x00200000

// Notifications of WM_NOTIFY (EN_CHANGE, EN_UPDATE, EN_SETFOCUS ... come by WM_COMMAND)
#define EN_SELCHANGE 0x0702
#define EN_PROTECTED 0x0704

// EM_SETCHARFORMAT scope
#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
#define SCF_WORD 0x0002
#define SCF_ALL 0x0004

// CHARFORMAT: which fields count (dwMask) and the effects
#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_STRIKEOUT 0x00000008
#define CFM_PROTECTED 0x00000010
#define CFM_CHARSET 0x08000000
#define CFM_OFFSET 0x10000000
#define CFM_FACE 0x20000000
#define CFM_COLOR 0x40000000
#define CFM_SIZE 0x80000000
#define CFM_EFFECTS (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED)
#define CFE_BOLD 0x0001
#define CFE_ITALIC 0x0002
#define CFE_UNDERLINE 0x0004
#define CFE_STRIKEOUT 0x0008
#define CFE_PROTECTED 0x0010
#define CFE_AUTOCOLOR 0x40000000

struct CHARFORMAT {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;  // twips
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  char szFaceName[32];
};
using CHARFORMATA = CHARFORMAT;

// PARAFORMAT: only the tab stops are taken.
#define PFM_TABSTOPS 0x00000010
#define MAX_TAB_STOPS 32

struct PARAFORMAT {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wReserved;
  LONG dxStartIndent;
  LONG dxRightIndent;
  LONG dxOffset;
  WORD wAlignment;
  SHORT cTabCount;
  LONG rgxTabs[MAX_TAB_STOPS];  // twips from the left edge
};

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;  // -1: the end of the text
};

struct TEXTRANGE {
  CHARRANGE chrg;
  LPSTR lpstrText;  // room for the range and a terminating zero
};
using TEXTRANGEA = TEXTRANGE;

#define SEL_EMPTY 0x0000
#define SEL_TEXT 0x0001

struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
};

// The message that tries to change protected text, as it came, and the range it touches.
struct ENPROTECTED {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};

class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)

 public:
  CRichEditCtrl() = default;

  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void GetSel(CHARRANGE& range) const { Send(EM_EXGETSEL, 0, Ptr(&range)); }
  void GetSel(long& start, long& end) const;
  void SetSel(CHARRANGE& range) { Send(EM_EXSETSEL, 0, Ptr(&range)); }
  void SetSel(long start, long end);
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { Send(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
  CString GetSelText() const;
  CString GetTextRange(long first, long last) const;
  long GetTextLength() const { return static_cast<long>(Send(WM_GETTEXTLENGTH)); }
  void HideSelection(BOOL hide, BOOL permanent) { Send(EM_HIDESELECTION, hide, permanent); }

  DWORD GetDefaultCharFormat(CHARFORMAT& cf) const { return Format(EM_GETCHARFORMAT, SCF_DEFAULT, cf); }
  DWORD GetSelectionCharFormat(CHARFORMAT& cf) const { return Format(EM_GETCHARFORMAT, SCF_SELECTION, cf); }
  BOOL SetDefaultCharFormat(CHARFORMAT& cf) { return static_cast<BOOL>(Format(EM_SETCHARFORMAT, SCF_DEFAULT, cf)); }
  BOOL SetSelectionCharFormat(CHARFORMAT& cf) { return static_cast<BOOL>(Format(EM_SETCHARFORMAT, SCF_SELECTION, cf)); }
  BOOL SetWordCharFormat(CHARFORMAT& cf) { return static_cast<BOOL>(Format(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, cf)); }
  DWORD GetParaFormat(PARAFORMAT& pf) const;
  BOOL SetParaFormat(PARAFORMAT& pf);
  DWORD GetEventMask() const { return static_cast<DWORD>(Send(EM_GETEVENTMASK)); }
  DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(Send(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }
  COLORREF SetBackgroundColor(BOOL systemColor, COLORREF color) {
    return static_cast<COLORREF>(Send(EM_SETBKGNDCOLOR, systemColor, static_cast<LPARAM>(color)));
  }
  void ShowLineNumbers(BOOL show = TRUE) { Send(EM_SHOWLINENUMBERS, show); }

  void LimitText(long maxBytes = 0) { Send(EM_EXLIMITTEXT, 0, maxBytes); }
  long GetLimitText() const { return static_cast<long>(Send(EM_GETLIMITTEXT)); }
  long LineFromChar(long index) const { return static_cast<long>(Send(EM_EXLINEFROMCHAR, 0, index)); }
  int LineIndex(int line = -1) const { return static_cast<int>(Send(EM_LINEINDEX, static_cast<WPARAM>(line))); }
  int LineLength(int index = -1) const { return static_cast<int>(Send(EM_LINELENGTH, static_cast<WPARAM>(index))); }
  int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }
  int GetFirstVisibleLine() const { return static_cast<int>(Send(EM_GETFIRSTVISIBLELINE)); }
  void LineScroll(int lines, int chars = 0) { Send(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
  // The client point of a position (its line's top).
  CPoint PosFromChar(UINT index) const;

  BOOL CanUndo() const { return static_cast<BOOL>(Send(EM_CANUNDO)); }
  BOOL Undo() { return static_cast<BOOL>(Send(EM_UNDO)); }
  void EmptyUndoBuffer() { Send(EM_EMPTYUNDOBUFFER); }
  BOOL GetModify() const { return static_cast<BOOL>(Send(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { Send(EM_SETMODIFY, modified); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(Send(EM_SETREADONLY, readOnly)); }
  BOOL CanPaste() const { return static_cast<BOOL>(Send(EM_CANPASTE)); }
  void Copy() { Send(WM_COPY); }
  void Cut() { Send(WM_CUT); }
  void Paste() { Send(WM_PASTE); }
  void Clear() { Send(WM_CLEAR); }

 private:
  template <class T>
  static LPARAM Ptr(T* p) { return reinterpret_cast<LPARAM>(p); }
  DWORD Format(UINT message, WPARAM scope, CHARFORMAT& cf) const;
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessage(m_hWnd, message, wParam, lParam); }
};

namespace orvex::controls {
void RegisterStyledEditClass();
}  // namespace orvex::controls
