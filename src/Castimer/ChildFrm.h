// CChildFrame: the frame of one screen on the MDI desktop. It lives on one of the four virtual
// screens, and its system menu zooms the form, moves the frame to another virtual screen, floats
// the form out into a dialog of its own and, with several monitors, fills the monitor it is on. Esc closes it at once; Ctrl with the mouse
// wheel zooms; "Capture Screen" and Ctrl+W copy its picture to the clipboard.
#pragma once

#include "platform/mdichildwnd.h"

class CCastimerView;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)

 public:
  enum : UINT {
    ID_FLOATING = 92050,
    ID_DUAL_SCREEN = 92060,
    ID_ZOOM_80 = 91080,
    ID_ZOOM_120 = 91120,
    ID_SCREEN_1 = 92010,
    ID_SCREEN_4 = 92040,
    ID_CAPTURE_SCREEN = 57654,
  };

  // The child frame that holds the window, or null.
  static CChildFrame* FromWindow(HWND window);

  CCastimerView* GetFormView() const;
  // The zoom items of the system menu: the one of `zoom` checked and disabled.
  void UpdateZoomMenu(int zoom);
  // Screen n (1..4): the frame stays visible only when n is the screen it was on.
  void MoveToScreen(int screen);
  // The system menu's screen items check the screen the frame is on.
  void UpdateScreenMenu();
  // The form goes into a modeless form dialog on the desktop and this frame closes.
  void FloatForm();
  // Over the part of the desktop on the monitor the frame is on, and back.
  void ToggleDualScreen();
  bool IsDualScreen() const { return m_bDualScreen; }
  // The frame's whole window as it shows (caption and border included), in a new bitmap the
  // caller owns; NULL when the frame has no size.
  HBITMAP CaptureImage();
  // The picture goes to the clipboard as a bitmap; a busy clipboard is reported in a box.
  void CopyImageToClipboard();

  int m_nVirtualScreen = 1;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnGetMinMaxInfo(MINMAXINFO* info) override;

 private:
  void BuildSystemMenu();

  bool m_bDualScreen = false;
  WINDOWPLACEMENT m_dualPlacement{};
};
