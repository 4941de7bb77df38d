// Dialog layouts and the dialog manager. A layout is a resource text file "<name>.dlg" (caption,
// font, styles, size and controls in dialog units) that CDialog loads by template id or name;
// dialog units come from the average character size of the dialog's font. The dialog manager
// moves the focus with Tab and the arrows, presses the default button on Enter and Cancel on
// Escape, and follows mnemonics (IsDialogMessage).
// Where layouts are found: platform/resource.h.
#pragma once

#include <vector>

#include "platform/mfc.h"
#include "platform/resource.h"

#define WM_NEXTDLGCTL 0x0028
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x400L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)


struct DialogControl {
  CString className;
  int id = 0;
  CString text;
  RECT rect{};  // left, top, right, bottom in dialog units
  DWORD style = 0;
  DWORD exStyle = 0;
};

struct DialogTemplate {
  CString caption;
  CString fontFace;  // empty: the system font
  int pointSize = 0;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD exStyle = 0;
  RECT rect{};  // position and size in dialog units
  CString menu;
  std::vector<DialogControl> controls;
};

// The layout text; a false return puts "line N: why" into *error.
bool ParseDialogTemplate(const CString& text, DialogTemplate* out, CString* error);
bool LoadDialogTemplate(LPCSTR name, DialogTemplate* out);
// The dialog window with its controls, laid out in the font's dialog units; the caller sends
// WM_INITDIALOG. A control whose class is not registered fails the dialog unless DS_NOFAILCREATE.
HWND CreateDialogFromTemplate(const DialogTemplate& layout, HWND owner);

// Dialog units: base units of the system font (low word width, high word height), and the
// conversion of a rectangle in a dialog's units to pixels.
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, RECT* rect);

// The dialog manager.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
