// Windows: registered classes, creation and destruction, the parent/child/owner tree, z-order,
// show/enable, positions and rectangles, coordinate mapping, window text and data, lookups.
// Handles are 32-bit values shaped as pointers (HWND); every call checks them, so a stale handle
// is refused, never dereferenced.
#pragma once

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/types.h"

// A struct of its own makes HMONITOR a distinct pointer type, so a pointer to another handle's
// struct does not turn into it without a cast.
struct HMONITOR__ {
  int unused;
};
using HMONITOR = HMONITOR__*;

// Window styles
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// This is two bits, WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000). Test for a caption with
// (style & WS_CAPTION) == WS_CAPTION, as a plain non-zero test also succeeds for a window that has
// only a border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP and WS_TABSTOP have the same values as WS_MINIMIZEBOX and WS_MAXIMIZEBOX below. The bit
// alone does not tell which is meant: 0x00020000 starts a group on a control in a dialog, but
// gives a minimize box to a window with a caption.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_CHILDWINDOW WS_CHILD
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
// Works out to 0x80880000. It holds only the border half of WS_CAPTION, so a title bar needs
// WS_CAPTION added.
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
// Zero, the absence of WS_EX_RIGHT, so it cannot be tested with &; check that WS_EX_RIGHT is clear
// instead.
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOACTIVATE 0x08000000L

// Dialog styles (they share bits with the control styles)
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_GLOBALCLASS 0x4000
#define CS_DROPSHADOW 0x00020000

// The smallest int, -2147483648, serves as a marker and not as a coordinate. Compare with it
// before doing arithmetic on a position or size, since subtracting from it overflows.
#define CW_USEDEFAULT ((int)0x80000000)

// ShowWindow
#define SW_HIDE 0
// These are consecutive numbers, not flags, and must not be combined with |. The ScrollWindowEx
// flags in paint.h share the SW_ prefix and some values: SW_INVALIDATE is 2, just like
// SW_SHOWMINIMIZED.
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos
#define SWP_NOSIZE 0x0001
// The SWP_NO... flags switch parts of the call off, so flags of 0 moves, sizes, reorders and
// activates at once. To change only the z-order, pass SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE
// (0x0013); the coordinates are then ignored.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

// The HWND_ names are markers for particular parameters, not windows. HWND_TOP and HWND_DESKTOP
// are both null: as insertAfter in SetWindowPos null means the top of the z-order, while in
// MapWindowPoints it means screen coordinates.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)
#define HWND_DESKTOP ((HWND)0)
#define HWND_BROADCAST ((HWND)0xffff)

// GetWindow
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6

// GetAncestor
#define GA_PARENT 1
#define GA_ROOT 2
// GA_ROOT climbs by parents only, while GA_ROOTOWNER goes on through owners. For a control in a
// dialog owned by the main window, the first gives the dialog and the second the main window.
#define GA_ROOTOWNER 3

// Get/SetWindowLong(Ptr)
#define GWL_WNDPROC (-4)
// Negative indexes name the window's built-in values; indexes from 0 up are byte offsets into the
// extra bytes asked for with cbWndExtra.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0
// The DWLP_ values are byte offsets into a dialog's extra bytes, spaced for 8-byte slots: result
// at 0, dialog procedure at 8, user data at 16. They mean nothing on a window that is not a
// dialog.
#define DWLP_DLGPROC 8
#define DWLP_USER 16

// Get/SetClassLong(Ptr)
#define GCL_STYLE (-26)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_WNDPROC (-24)
#define GCL_CBWNDEXTRA (-18)

// ChildWindowFromPointEx
#define CWP_ALL 0x0000
// The skip flags combine: CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT is 0x0005 and still finds
// disabled children.
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// MonitorFromPoint/Window
#define MONITOR_DEFAULTTONULL 0
#define MONITOR_DEFAULTTOPRIMARY 1
#define MONITOR_DEFAULTTONEAREST 2
#define MONITORINFOF_PRIMARY 1

// SystemParametersInfo
#define SPI_GETWORKAREA 0x0030
#define SPI_GETWHEELSCROLLLINES 0x0068

// GetSystemMetrics
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_MOUSEWHEELPRESENT 75

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
// WNDCLASS with cbSize in front and hIconSm at the end. Copy between the two field by field, and
// set cbSize to sizeof(WNDCLASSEX) before use.
struct WNDCLASSEX {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
using LPWNDCLASS = WNDCLASS*;

// The creation arguments as WM_NCCREATE and WM_CREATE see them through lParam; lpCreateParams is
// the last argument of CreateWindowEx. Size and position stand in reverse order (cy, cx, y, x), so
// fill the fields by name: a positional list in the order x, y, width, height would swap them
// silently.
struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Describes a pending or finished SetWindowPos. A WM_WINDOWPOSCHANGING handler may edit it in
// place to alter the move; flags takes the SWP_ values, so x and y count only without SWP_NOMOVE.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

// For WM_NCCALCSIZE, rgrc[0] goes in as the proposed window rectangle and comes back as the client
// rectangle, so a handler shrinks it to make room for the frame.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

// A WM_GETMINMAXINFO handler changes only the limits it cares about, as the fields arrive filled
// with defaults.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// During WM_STYLECHANGING the handler may edit styleNew, and the edited value is the one applied.
struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// Classes. A class name given as MAKEINTATOM(atom) is looked up by its atom.
#define MAKEINTATOM(i) ((LPCSTR)((ULONG_PTR)((WORD)(i))))
// The WORD cast keeps the low 16 bits, so ids must fit in them: 0x12345 would become 0x2345. The
// result is a number in pointer form and must never be read as a string.
#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// True when nothing is set above the low 16 bits: 0xFFFF passes, 0x10000 does not. A null pointer
// passes too, so check for null first where it has its own meaning.
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
ATOM RegisterClass(const WNDCLASS* wc);
ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR className, WNDCLASSEX* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int maxCount);
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
// Changes the value for the whole class, so other windows of that class are affected too; use
// SetWindowLongPtr for a single window.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

// Creation and destruction
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
// As CreateWindowEx without the extended style. For a WS_CHILD window menuOrId carries the control
// id cast to HMENU, the id GetDlgItem later searches by.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Tree
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT cmd);
BOOL IsChild(HWND parent, HWND hwnd);
// The callback returns TRUE to go on and FALSE to stop; lParam is handed to it unchanged, usually
// as a pointer to the caller's results.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
HWND GetDesktopWindow();
HWND FindWindow(LPCSTR className, LPCSTR windowName);
// To walk through several matches, pass the previous result as childAfter; null starts at the
// first child.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// A returned 0 may be a real zero or text that is no number; only *ok tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
// Check boxes and radio buttons by id (BM_SETCHECK/BM_GETCHECK to the items).
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
int GetCheckedRadioButton(HWND dialog, int firstId, int lastId);

// State
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);

// Placement: the show state and the rectangle a window returns to when restored (screen
// coordinates for top-levels, the parent's client coordinates for children).
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002
#define WPF_ASYNCWINDOWPLACEMENT 0x0004
// The caller sets length to sizeof(WINDOWPLACEMENT) before handing the struct over.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
typedef WINDOWPLACEMENT* LPWINDOWPLACEMENT;
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Fails unless length is sizeof(WINDOWPLACEMENT).
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

// Position and size
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Goes from the wanted client rectangle to the window rectangle that encloses it, in place. left
// and top usually move outward, so take the size as right - left and bottom - top.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
// Converts in place. A RECT can be passed as two points with a count of 2.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT screenPt);
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);
HWND ChildWindowFromPointEx(HWND parent, POINT clientPt, UINT flags);
HWND RealChildWindowFromPoint(HWND parent, POINT clientPt);

// Text and data
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount);
// Leaves out the ending zero, so a buffer for GetWindowText needs one more than this.
int GetWindowTextLength(HWND hwnd);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Use the Ptr form for procedures and other pointers, as LONG may be too narrow for them. It
// returns the previous value, which a subclassing caller must keep to pass messages on.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);

// Screen
int GetSystemMetrics(int index);
// The type behind data depends on action: a RECT for SPI_GETWORKAREA, a UINT for
// SPI_GETWHEELSCROLLLINES.
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

namespace orvex {
// Called once, on the creating thread, with the new handle before WM_NCCREATE reaches the window
// procedure: the class layer uses it to bind its object to the window from the first message.
using CreateWindowHook = void (*)(HWND hwnd, void* context);
// The hook returns nothing, so it cannot refuse the window. The context is a bare pointer and must
// stay valid for as long as windows may be created with the hook set.
void SetCreateWindowHook(CreateWindowHook hook, void* context);
}  // namespace orvex
