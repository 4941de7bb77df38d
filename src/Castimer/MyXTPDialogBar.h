// CMyXTPDialogBar: a bar along an edge of the frame that holds one window (the Ticker's form),
// with an optional caption showing its title and a close button. The held window always fills
// the bar below the caption; the bar is as high as the window wants and as wide as the frame.
#pragma once

#include "platform/controlbar.h"

class CFrameWnd;

class CMyXTPDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CMyXTPDialogBar)

 public:
  enum : UINT { ID_CLOSE = 9401 };
  static constexpr int kCaptionHeight = 16;

  // Docked at the bottom of the frame (CBRS_ALIGN_BOTTOM) unless `style` says otherwise.
  BOOL Create(CFrameWnd* frame, const char* title, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM);
  void SetChild(HWND child);
  HWND GetChild() const { return m_hWndChild; }
  void ShowCaption(BOOL show);
  BOOL IsCaptionShown() const { return m_bShowCaption; }
  // The height of the held window; the bar adds its caption.
  void SetChildHeight(int height);

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  int CaptionHeight() const { return m_bShowCaption ? kCaptionHeight : 0; }
  CRect CloseRect() const;
  void PlaceChild();

  CString m_strTitle;
  HWND m_hWndChild = nullptr;
  BOOL m_bShowCaption = TRUE;
  int m_nChildHeight = 0;
};
