// CObjScalingBar (element SCALINGBAR): one draggable border between neighbouring areas of a
// layout. Its entries (CScalingInfo, element SCALINGINFO) name the objects that lie against it
// by their property index and the face of each that lies on it. Dragging shows an XOR line,
// refuses positions that would make an object too small, and moves the faces on release.
#pragma once

#include "PropertyObject.h"
#include "ShObject.h"
#include "platform/array.h"

class CLayoutMgr;

// Faces of an object that can lie on a bar.
enum : int { FACE_LEFT = 1, FACE_TOP = 2, FACE_RIGHT = 3, FACE_BOTTOM = 4 };
// Bar types: between objects side by side (dragged left and right), between stacked objects.
enum : int { BAR_VERT = 1, BAR_HORZ = 2 };

class CScalingInfo : public CPropertyObject {
 public:
  CScalingInfo();
  ~CScalingInfo() override;
  void InitProperty() override;

  int GetObjIdx() const { return m_nObjIdx; }
  int GetFace() const { return m_nFace; }
  CString GetPropObjIdx();
  void SetPropObjIdx(const CString& text);
  CString GetPropWhichFace();
  void SetPropWhichFace(const CString& text);

 private:
  int m_nObjIdx = 0;
  int m_nFace = 0;
};

class CObjScalingBar : public CShObject {
 public:
  CObjScalingBar();
  ~CObjScalingBar() override;

  void InitProperty() override;
  int ReadDataHook(orvex::XmlNode node) override;
  void CalcRect() override;
  void ReleaseFocus() override;
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;

  void Create(CLayoutMgr* mgr) { m_pMgr = mgr; }
  void SetMgr(CLayoutMgr* mgr) { m_pMgr = mgr; }
  CLayoutMgr* GetMgr() const { return m_pMgr; }
  int GetInfoCnt() const { return static_cast<int>(m_arrInfo.GetSize()); }
  CScalingInfo* GetInfo(int i) const { return m_arrInfo[i]; }
  int GetBarType() const { return m_nBarType; }
  int IsDragging() const { return m_bDragging; }
  CPoint GetLastPoint() const { return m_ptLast; }
  CShObject* GetObj(int idx);
  CScalingInfo* AppendEmptyInfo();
  CScalingInfo* AddInfo(int idx, int face);
  // Joins objects a and b by the faces that touch; nothing when they do not touch.
  void AddInfoByIdx(int a, int b);
  void SetBarInfo(int type, CRect& org, CRect& rect);
  CScalingInfo* FindInfo(int idx);
  void DeleteInfo(int idx);
  void RemoveAllInfo();
  void ChangeIdxInfo(CArray<int, int>& from, CArray<int, int>& to);
  CRect GetScalingRect(CScalingInfo* info, CPoint pt);
  // 1 when the bar at pt would leave one of its objects too small.
  int ChkMinScale(CPoint pt);
  // The XOR feedback line at pt; without a DC, on a client DC of the chart window.
  void DrawScaling(CDC* dc, CPoint pt);
  // Moves the faces of every entry's object to pt.
  void ProcessScaling(CPoint pt);

  CString GetPropBarType();
  void SetPropBarType(const CString& text);

 private:
  // The current rectangle grown by 2 pixels on every side.
  CRect HitArea();
  void SetBarCursor();

  int m_nBarType = BAR_HORZ;
  CArray<CScalingInfo*, CScalingInfo*> m_arrInfo;
  int m_bDragging = 0;
  CPoint m_ptLast;
  COLORREF m_clrLine = RGB(70, 70, 70);
  CLayoutMgr* m_pMgr = nullptr;
};
