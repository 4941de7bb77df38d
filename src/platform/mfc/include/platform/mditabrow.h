// CMDITabRow: the row of tabs above the MDI client, one tab per visible child frame in the order
// they were made, the active one raised; it stands in for the children's captions while they are
// maximized. A click activates the tab's child; a right press activates it and lets the frame show
// its popup. At the right end: a close button for the active child, and while it is maximized its
// system menu and a restore button.
#pragma once

#include <vector>

#include "platform/wnd.h"

class CMDIFrameWnd;

class CMDITabRow : public CWnd {
  DECLARE_DYNAMIC(CMDITabRow)

 public:
  static constexpr int kHeight = 24;

  BOOL Create(CMDIFrameWnd* frame, UINT id);
  // Reads the children, titles and the active one again and repaints.
  void Refresh();
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  HWND GetTabChild(int index) const;
  CRect GetTabRect(int index) const;
  int HitTest(CPoint pt) const;  // tab index at a client point, or -1
  // The colour behind the tabs; CLR_INVALID for the button face.
  void SetBackColor(COLORREF color);

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;

 private:
  struct Tab {
    HWND child = nullptr;
    CString title;
    CRect rect;
  };
  enum Button { kNoButton, kSystemMenu, kRestore, kClose };
  void Layout();
  Button ButtonAt(CPoint pt) const;
  void DrawTab(CDC& dc, const Tab& tab, bool active);

  CMDIFrameWnd* m_pFrame = nullptr;
  std::vector<Tab> m_tabs;
  HWND m_active = nullptr;
  bool m_activeMaximized = false;
  CRect m_systemRect, m_restoreRect, m_closeRect;
  COLORREF m_back = CLR_INVALID;
};
