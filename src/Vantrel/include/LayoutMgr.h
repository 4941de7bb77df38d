// CLayoutMgr (element LAYOUTMGR): arranges one list of chart objects (the chart's sheets, or a
// sheet's panes) by their property indexes: the layouts 1 to 4, rescaling when the area changes
// size, and the scaling bars between neighbours. It owns the bars, never the objects.
#pragma once

#include "ObjScalingBar.h"
#include "ShObject.h"
#include "platform/array.h"

class CShChart;

// Layouts: one object, two side by side, two stacked, two by two.
enum : int { LAYOUT_BASIC = 1, LAYOUT_VERT = 2, LAYOUT_HORZ = 3, LAYOUT_CROSS = 4 };

class CLayoutMgr : public CShObject {
 public:
  CLayoutMgr();
  ~CLayoutMgr() override;

  void InitProperty() override;
  int ReadDataHook(orvex::XmlNode node) override;
  void CalcRect() override;
  void ChangeRect(CRect oldRect, CRect newRect) override;
  void ReleaseFocus() override;
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  // Rescales every object from its original rectangle by the ratio of the manager's current
  // to its original size.
  void OnSize(int cx, int cy) override;

  void Create(CShChart* chart, CArray<CShObject*, CShObject*>* objects);
  CShChart* GetChart() const { return m_pChart; }
  CArray<CShObject*, CShObject*>* GetArr() const { return m_pArr; }
  void SetCursor(UINT id);
  CShObject* FindObj(int idx);
  CObjScalingBar* NewScalingBar();
  CObjScalingBar* AppendEmptyBar();
  void RemoveAllScalingBar();
  int GetBarCnt() const { return static_cast<int>(m_arrBar.GetSize()); }
  CObjScalingBar* GetBar(int i) const { return m_arrBar[i]; }
  CObjScalingBar* FindBar(int a, int b);
  void DeleteBar(int a, int b);
  void DeleteBar(int idx);
  void ChangeIdxInfo(CArray<int, int>& from, CArray<int, int>& to);
  void MakeLayout(int type, CArray<int, int>& idx);
  int GetLayoutType() const { return m_nLayoutType; }

  CString GetPropLayoutType();
  void SetPropLayoutType(const CString& text);

 private:
  void DestroyBar(CObjScalingBar* bar);
  // Gives the object its original and current rectangle and tells it it moved.
  static void Place(CShObject* object, const CRect& org, const CRect& rect);
  void InvalidateChart();

  CShChart* m_pChart = nullptr;
  CArray<CShObject*, CShObject*>* m_pArr = nullptr;
  CArray<CObjScalingBar*, CObjScalingBar*> m_arrBar;
  int m_nLayoutType = LAYOUT_BASIC;
};
