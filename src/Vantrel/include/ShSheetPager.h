// CShSheetPager (element SHEETPAGER): the strip of sheet tabs in the lower left corner of the
// chart window. It keeps which sheets are shown (VISIBLESTART, VISIBLECNT), marks sheets visible
// or hidden, and hands the chart the property indexes and rectangles of the shown sheets so that
// newly shown sheets take the places of those shown before.
#pragma once

#include "ShObject.h"
#include "platform/array.h"

class CSheet;
class CShChart;

// One tab: a sheet (not owned) and whether it is selected.
class CShSheetTab {
 public:
  explicit CShSheetTab(CSheet* sheet = nullptr) : m_pSheet(sheet) {}
  virtual ~CShSheetTab() = default;
  CSheet* m_pSheet;
  int m_bSelected = 0;
};

class CShSheetPager : public CShObject {
 public:
  CShSheetPager();
  ~CShSheetPager() override;

  void InitProperty() override;
  void CalcRect() override;
  void SetRect(CRect rect) override;
  CRect GetRect() override;
  void Draw(CDC* dc) override;
  int HitTest(CPoint pt) override;
  void OnSize(int cx, int cy) override;
  // A press on an arrow moves the selection one tab; a press on a tab selects it. Double clicks
  // and right presses act the same (a right press picks the tab its menu is for).
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnLButtonDblClk(UINT flags, const CPoint& pt) override;
  int OnRButtonDown(UINT flags, const CPoint& pt) override;
  int OnRButtonUp(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  // "Delete Sheet" on a tab while more sheets exist than are shown.
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int command, CPoint& pt) override;
  int GetFirstShown() const { return m_nFirstShown; }
  int GetPressedPart() const { return m_nPressedPart; }

  // Ties the pager to the chart with one tab for each sheet it holds; 1.
  int Create(CShChart* chart);
  // A tab for the sheet, right after the tab of `after` (at the end without one).
  CShSheetTab* AppendSheet(CSheet* sheet, CSheet* after);
  void DeleteSheet(CSheet* sheet);
  void RemoveTab(int index);
  // 0 when the sheet's tab was selected, the tab count when the sheet has none.
  int SelectSheet(CSheet* sheet);
  void SelectTab(int index);
  int TabAt(CPoint pt);
  CRect TabRect(int index);
  // The property indexes of the shown sheets, in tab order; the chart lays them out.
  void GetVisibleSheetIdx(CArray<int, int>& out);
  // The same for the sheets shown before the last update of the visible window.
  void GetPrevVisibleSheetIdx(CArray<int, int>& out);
  void GetPrevVisibleOrgRect(CArray<CRect, CRect&>& out);
  void GetPrevVisibleRect(CArray<CRect, CRect&>& out);

  int GetTabCount() const { return static_cast<int>(m_arrTab.GetSize()); }
  CShSheetTab* GetTab(int i) const { return m_arrTab[i]; }
  int GetCurrentTab() const { return m_nCurrent; }
  // The sheet of the current tab, or null.
  CSheet* GetCurrentSheet() const;
  int FindTab(CSheet* sheet) const;
  int GetVisibleStart() const { return m_nVisibleStart; }
  int GetVisibleCnt() const { return m_nVisibleCnt; }
  int GetWidth() const { return m_nWidth; }
  // Marks the shown sheets visible and every other sheet hidden.
  void UpdateVisibleSheet();

  CString GetPropTabSize();
  void SetPropTabSize(const CString& text);
  CString GetPropTabCount();
  void SetPropTabCount(const CString& text);
  CString GetPropVisibleStart();
  void SetPropVisibleStart(const CString& text);
  CString GetPropVisibleCnt();
  void SetPropVisibleCnt(const CString& text);

 private:
  void UpdateArrows();
  // How many tabs the strip draws side by side, and the scroll that keeps the current one of them.
  int ShownTabCount() const;
  void ShowCurrentTab();
  CString TabLabel(CSheet* sheet);
  void DrawTab(CDC* dc, int index);
  void DrawArrow(CDC* dc, const CRect& r, bool enabled, bool next);

  CShChart* m_pChart = nullptr;
  CRect m_rcPager;
  CRect m_rcPrev;
  CRect m_rcNext;
  CRect m_rcTabs;
  int m_nCurrent = 0;
  int m_nTabSize = 66;
  int m_nTabCount = 1;
  CArray<CShSheetTab*, CShSheetTab*> m_arrTab;
  int m_nFirstShown = 0;
  int m_bPressed = 0;
  int m_bPrevEnabled = 0;
  int m_bNextEnabled = 0;
  int m_nVisibleStart = 0;
  int m_nPrevVisibleStart = 0;
  int m_nVisibleCnt = 1;
  int m_nWidth = 106;
  int m_nPressedPart = 0;
};
