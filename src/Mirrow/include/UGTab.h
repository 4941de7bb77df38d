// CUGTab: the sheet tabs of the grid engine, a strip beside the horizontal scroll bar. Each tab
// has a label, an id and its colours; choosing one tells the engine (OnTabSelected).
#pragma once

#include <vector>

#include "platform/mfc.h"

class CUGCtrl;
class CUGGridInfo;

class CUGTab : public CWnd {
  DECLARE_DYNAMIC(CUGTab)

 public:
  static constexpr int kMaxTabs = 64;

  int AddTab(const CString& label, long id);
  int InsertTab(int index, const CString& label, long id);
  int DeleteTab(long id);
  long GetTabID(int index) const;
  int GetTabIndex(long id) const;
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  int SetCurrentTab(long id);
  int GetCurrentTab() const { return m_current; }
  int SetTabBackColor(long id, COLORREF color);
  int SetTabTextColor(long id, COLORREF color);
  virtual void Update();

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint pt) override;

 private:
  struct Tab {
    CString label;
    long id;
    COLORREF back, text, hBack, hText;
    int width;
  };
  Tab Make(const CString& label, long id);
  void Repaint();

  std::vector<Tab> m_tabs;
  int m_current = 0;
};
