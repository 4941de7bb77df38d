// CStdTabCtrl ("Standard.TabCtrl.1"): a container that shows one page of controls at a time under
// a row of tabs. Tab i is the pane "Tab<i>" with its own page window (CStdTabItem), whose caption
// the tab shows. The user switches pages by clicking a tab or with Ctrl+Tab (Ctrl+Shift+Tab
// backwards); scripts read and set TabCount and CurItem and hear "OnSelchange". The tabs are
// drawn by the painter; in the designer a tab is renamed through its context menu.
#pragma once

#include <string>

#include "ColorRes.h"
#include "CtrlContainerBase.h"
#include "platform/tabctrl.h"

class CStdTabItem;

class CStdTabCtrl : public CTabCtrl, public CCtrlContainerBase {
 public:
  CStdTabCtrl();
  ~CStdTabCtrl() override;

  // The tab's face and caption, through the painter.
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  // Added on the window side, in their slot order.
  virtual int getTabCount(std::u16string& out);
  virtual int setTabCount(const std::u16string& text);
  virtual int getCurItem(std::u16string& out);
  // 0, and no change, for an index outside the tabs while the window exists; fires nothing.
  virtual int setCurItem(const std::u16string& text);
  virtual int getTabSelForeColor(std::u16string& out);
  virtual int setTabSelForeColor(const std::u16string& text);
  virtual int getTabSelBackColor(std::u16string& out);
  virtual int setTabSelBackColor(const std::u16string& text);
  virtual int getBorder(std::u16string& out);
  virtual int setBorder(const std::u16string& text);
  virtual int getBorderColor(std::u16string& out);
  virtual int setBorderColor(const std::u16string& text);
  // Context-menu handler: asks for a new caption of the tab under the point.
  virtual int fnCFSetTabName(int id, const char* text, CPoint& point);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  int CanHasDesignFocus() override;
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;
  using CTabCtrl::OnContextMenu;
  CContainerPane* GetCurrentPane() override;
  CWnd* CreatePaneWindow(const char* name) override;
  void DestroyPaneWindow(CWnd* window) override;
  void ProcessPaneArrtibute(CContainerPane* pane, orvex::XmlNode paneElement) override;
  CString GetPaneArrtibute(CContainerPane* pane) override;
  void GetControlsPtInRect(CPoint point, CCtrlBaseArray& hits) override;
  void GetControlsInRect(CRect rect, CCtrlBaseArray& hits) override;
  CCtrlContainerBase* GetContainer(CPoint point) override;
  CString GetPaneNameFromPoint(POINT* point) override;
  void RedrawWindowLessChild(CDC* dc, RECT* clip) override;
  // The windowless children's mouse input and Ctrl+Tab.
  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int GetTabItemCount() const { return m_nTabCount; }
  // The page window of tab i, or null.
  CStdTabItem* GetPage(int index);

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;

 private:
  static CString TabName(int index);
  CContainerPane* TabPane(int index);
  // The index of the tab whose pane this is; -1 for a pane of no tab.
  int TabIndexOf(CContainerPane* pane);
  CRect PageArea();
  void FitPages();
  void AddTab(int index);
  void RemoveTab(int index);
  void OnSelChange();
  // Ctrl+Tab: the next (or previous) page, as if its tab were clicked.
  void StepPage(int step);

  int m_nTabCount = 3;
  int m_nCurItem = 0;
  int m_bBorder = 1;
  CColorRes m_TabSelForeColor;
  CColorRes m_TabSelBackColor;
  CColorRes m_BorderColor;
};
