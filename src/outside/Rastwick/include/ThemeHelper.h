// CThemeHelper: the theme object of a frame or dialog. The window offers it every message
// first; it names the frame theme ("Theme" ... "Theme3") and the sizes a themed frame adds
// (caption and border), which follow the window layer's own frame so that windows sized
// from them come out right.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CThemeHelper {
 public:
  // Starts theming the window; FALSE for no window.
  BOOL Init(HWND window);
  void Stop() { m_hWnd = nullptr; }
  BOOL IsStarted() const { return m_hWnd != nullptr; }

  // "Theme", "Theme1", "Theme2" or "Theme3" (without case); the frame is repainted. FALSE,
  // and no change, for another name.
  BOOL DoThemeChange(const char* name);
  CString GetThemeName() const { return m_theme; }

  // TRUE when the message was handled (then *result is its result). The frame keeps the
  // window layer's look, so nothing is taken over yet.
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // Height of the caption picture: the caption bar plus a 2-pixel rim.
  int GetCaptionHeight() const;
  // What the frame adds to the window's width (and height): both sides together.
  int GetBorderWidth() const;

 private:
  HWND m_hWnd = nullptr;
  CString m_theme = "Theme";
};
