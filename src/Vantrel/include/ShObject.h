// CShObject: the base of every object that lives on a chart window (sheets, panes, axes, graphs,
// drawing tools, scroll bars, scaling bars, the layout manager, pager, toolbar, crosshair,
// trackers). It gives each an object type id, an original rectangle (where its layout put it, in
// the layout's reference units) and a current rectangle (chart client pixels), visible and focus
// flags, and one table of operations with harmless defaults that owners drive it through.
#pragma once

#include "PropertyObject.h"
#include "platform/geometry.h"
#include "platform/object.h"

class CDC;
class CWnd;
class CContextMenu;

// Object type ids.
enum : int {
  SHOBJ_NONE = 0,
  SHOBJ_SHEET = 100,
  SHOBJ_SUBFRAME = 200,
  SHOBJ_XAXIS = 300,
  SHOBJ_XAXIS_POINTANDFIGURE = 310,
  SHOBJ_XAXIS_REVERSECURVE = 320,
  SHOBJ_XAXIS_CANDLEVOLUME = 330,
  SHOBJ_XAXIS_THREELINEBREAK = 340,
  SHOBJ_GRAPH = 500,
  SHOBJ_SCROLLBAR = 600,
  SHOBJ_XAXIS_SCROLLBAR = 620,
  SHOBJ_XAXIS_SCROLLBAREX = 630,
  SHOBJ_TRENDLINE = 700,
  SHOBJ_TOOLBAR = 800,
  SHOBJ_THICKPOPUP = 801,
  SHOBJ_CROSSINDICATOR = 900,
  SHOBJ_FRAMETRACKER = 1000,
};

class CShObject : public CObject, public CPropertyObject {
 public:
  CShObject();
  ~CShObject() override;

  virtual void SetThick(int width);
  virtual void SetColor(COLORREF color);
  // Recomputes the rectangles of the object's children.
  virtual void CalcRect();
  // The object was moved or resized from one rectangle to another.
  virtual void ChangeRect(CRect oldRect, CRect newRect);
  virtual void SetOrgRect(int left, int top, int right, int bottom);
  virtual CRect GetOrgRect();
  virtual void SetRect(CRect rect);
  virtual CRect GetRect();
  virtual CSize GetMinSize();
  virtual void UpdateColor(CDC* dc);
  virtual void Draw(CDC* dc);
  // Bound data changed; non-zero asks for a repaint.
  virtual int Update();
  virtual void RTUpdate(int full);
  virtual void UpdateAxis();
  virtual int IsVisible();
  virtual void SetVisible(int visible);
  // Left and top edges inside, right and bottom outside.
  virtual int HitTest(CPoint pt);
  virtual int IsFocused();
  virtual void SetFocus();
  virtual void ReleaseFocus();
  // Input: non-zero when the object took the event.
  virtual int OnLButtonDown(UINT flags, const CPoint& pt);
  virtual int OnLButtonUp(UINT flags, const CPoint& pt);
  virtual int OnLButtonDblClk(UINT flags, const CPoint& pt);
  virtual int OnRButtonDown(UINT flags, const CPoint& pt);
  virtual int OnRButtonUp(UINT flags, const CPoint& pt);
  virtual int OnRButtonDblClk(UINT flags, const CPoint& pt);
  virtual int OnMouseMove(UINT flags, const CPoint& pt);
  virtual int OnMouseWheel(UINT flags, short delta, CPoint pt);
  virtual int OnKeyDown(int key);
  virtual void OnSize(int cx, int cy);
  virtual void OnSpare(void* unused);
  virtual void OnCaptureChanged(CWnd* wnd);
  virtual int OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  // The "RECT" property setter: four numbers set the current rectangle.
  virtual void SetPropRect(const CString& text);
  // Adds the object's entries to a context menu; runMode 1 at run time, 0 in the designer.
  virtual int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode);
  virtual int ExecuteRMenu(int command, CPoint& pt);

  // Reads RECT into both rectangles, then hands the element to the bag.
  int ReadDataHook(orvex::XmlNode node) override;

  CString GetPropRect();
  int GetObjType() const { return m_nObjType; }

 protected:
  int m_nObjType = SHOBJ_NONE;
  CRect m_rcOrg;
  CRect m_rcRect;
  int m_bVisible = 1;
  int m_bFocus = 0;
};
