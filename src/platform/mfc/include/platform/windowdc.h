// The device contexts of a window as MFC shapes them: CPaintDC for WM_PAINT (BeginPaint/EndPaint),
// CClientDC for the client area and CWindowDC for the whole window, each released on destruction.
#pragma once

#include "platform/gdi.h"
#include "platform/win.h"

class CWnd;

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
