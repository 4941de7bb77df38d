// CUGTab: the sheet tabs of the grid engine, a strip beside the horizontal scroll bar with up to
// 64 named tabs found by their ids. Clicking a tab makes it current and tells the engine
// (OnTabSelected); a small scroll bar at the strip's left moves tabs that do not fit into view,
// and the strip's right edge can be dragged to give it more or less of the width.
#pragma once

#include <vector>

#include "platform/mfc.h"
#include "platform/scrollbar.h"

class CUGCtrl;
class CUGGridInfo;

class CUGTab : public CWnd {
  DECLARE_DYNAMIC(CUGTab)

 public:
  static constexpr int kMaxTabs = 64;

  CUGTab();
  ~CUGTab() override;

  int AddTab(const CString& label, long id);
  int InsertTab(int index, const CString& label, long id);
  int DeleteTab(long id);
  long GetTabID(int index) const;
  int GetTabIndex(long id) const;
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  int SetTabLabel(int id, const CString& label);
  int GetTabLabel(int id, CString& label) const;
  CString GetTabLabel(int index) const;
  int SetCurrentTab(long id);
  int GetCurrentTab() const { return m_current; }
  int SetTabBackColor(long id, COLORREF color);
  int SetTabTextColor(long id, COLORREF color);
  int SetTabHBackColor(long id, COLORREF color);
  int SetTabHTextColor(long id, COLORREF color);
  int SetTabFont(CFont* font);
  virtual void OnTabSizing(int width);
  virtual void Update();
  // The tab's span in the strip (left to right), scrolled as shown.
  int GetTabRect(int index, RECT* rect) const;
  int GetScrollOffset() const { return m_scrollOffset; }

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnMouseMove(UINT flags, CPoint pt) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

 private:
  struct Tab {
    CString label;
    long id;
    COLORREF back, text, hBack, hText;
    int width;
  };
  Tab Make(const CString& label, long id);
  int Measure(const CString& label);
  int TabAt(int x) const;
  void AdjustScrollBars();
  void Repaint();
  void DrawTab(CDC* dc, const Tab& tab, int left, int bottom, bool current);
  int SetColor(long id, COLORREF Tab::*field, COLORREF color);

  std::vector<Tab> m_tabs;
  CScrollBar m_scrollBar;
  CFont m_defFont;
  CFont* m_font = nullptr;
  int m_current = 0;
  int m_scrollOffset = 0;
  int m_maxScrollOffset = 0;
  int m_scrollWidth;
  int m_resizeReady = 0;
  int m_resizing = 0;
};
