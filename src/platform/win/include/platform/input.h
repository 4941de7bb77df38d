// Keyboard and mouse: virtual-key codes, key state, focus and activation, mouse capture and
// tracking, cursors, the caret, and the input-method composition a window can query.
#pragma once

#include "platform/geometry.h"
#include "platform/types.h"

// Virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_HANGUL 0x15
#define VK_HANJA 0x19
#define VK_ESCAPE 0x1B
#define VK_PROCESSKEY 0xE5
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// lParam bits of key messages
#define KF_EXTENDED 0x0100
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
#define KF_UP 0x8000

// TrackMouseEvent
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

// Standard cursors for LoadCursor(NULL, ...)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif

// Keyboard state. GetKeyState follows the messages the thread has taken from its queue;
// GetAsyncKeyState follows the input as it arrives.
SHORT GetKeyState(int virtKey);
SHORT GetAsyncKeyState(int virtKey);
BOOL GetKeyboardState(BYTE* keyState);
UINT MapVirtualKey(UINT code, UINT mapType);

// Focus and activation
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);

// Focus events: a process-wide hook called on the calling thread right after the keyboard focus
// moved to a window (EVENT_OBJECT_FOCUS, the window, OBJID_CLIENT, CHILDID_SELF). Scrolling
// windows use it to bring a focused child into view. Only EVENT_OBJECT_FOCUS is reported.
#define EVENT_OBJECT_FOCUS 0x8005
#define OBJID_CLIENT ((LONG)0xFFFFFFFC)
#define CHILDID_SELF 0
#define WINEVENT_OUTOFCONTEXT 0x0000
struct HWINEVENTHOOK__ {
  int unused;
};
using HWINEVENTHOOK = HWINEVENTHOOK__*;
using WINEVENTPROC = void (*)(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                              DWORD thread, DWORD time);
HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE module, WINEVENTPROC proc, DWORD process,
                              DWORD thread, DWORD flags);
BOOL UnhookWinEvent(HWINEVENTHOOK hook);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// Mouse
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();

// Cursors: the standard shapes map to the display's system cursors.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);

// Caret: one per thread, drawn by inverting its rectangle, blinking by timer.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* pt);
UINT GetCaretBlinkTime();
// INFINITE: the caret does not blink.
BOOL SetCaretBlinkTime(UINT ms);

// Input method. The display delivers composition as WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION
// (wParam the code point being composed or committed, lParam GCS_COMPSTR or GCS_RESULTSTR) and
// WM_IME_ENDCOMPOSITION; DefWindowProc turns a committed result into WM_IME_CHAR and WM_CHAR, one
// per code point. The texts are read with ImmGetCompositionString.
struct HIMC__ {
  int unused;
};
using HIMC = HIMC__*;
#define IME_CMODE_ALPHANUMERIC 0x0000
#define IME_CMODE_NATIVE 0x0001
#define IME_CMODE_HANGUL IME_CMODE_NATIVE
#define IME_CMODE_FULLSHAPE 0x0008
#define IME_SMODE_NONE 0x0000
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC imc);
// Bytes of UTF-16 text copied (or needed when bufferBytes is 0); index GCS_COMPSTR or GCS_RESULTSTR.
LONG ImmGetCompositionStringW(HIMC imc, DWORD index, void* buffer, DWORD bufferBytes);
// The same in UTF-8 (the process's 8-bit text).
LONG ImmGetCompositionString(HIMC imc, DWORD index, void* buffer, DWORD bufferBytes);
// A window given no context (a password edit) types without the input method; the old context is
// returned.
HIMC ImmAssociateContext(HWND hwnd, HIMC imc);
// NI_COMPOSITIONSTR with CPS_CANCEL ends the composition of the focused window's context
// without a result: the preedit is dropped. Other actions are not offered (FALSE).
#define NI_COMPOSITIONSTR 0x0015
#define CPS_CANCEL 0x0004
BOOL ImmNotifyIME(HIMC imc, DWORD action, DWORD index, DWORD value);
// Open status and the native (Hangul) conversion bit act on the desktop's input method when one
// runs (IBus or fcitx5); the conversion reported is the input method's own mode.
BOOL ImmGetOpenStatus(HIMC imc);
BOOL ImmSetOpenStatus(HIMC imc, BOOL open);
BOOL ImmGetConversionStatus(HIMC imc, DWORD* conversion, DWORD* sentence);
BOOL ImmSetConversionStatus(HIMC imc, DWORD conversion, DWORD sentence);
