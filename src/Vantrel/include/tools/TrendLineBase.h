// CTrendLineBase: one drawing tool on a sheet (lines, channels, Fibonacci and Gann tools,
// shapes). It belongs to a pane, keeps its anchors as positions on that pane's axes and moves them
// when the X axis's right span changes. Its object type id is its kind number (701 to 734).
#pragma once

#include "ShObject.h"

class CSheet;
class CSubFrame;
class CXAxis;
class CYAxis;

class CTrendLineBase : public CShObject {
 public:
  CTrendLineBase();
  ~CTrendLineBase() override;

  void Attach(CSheet* sheet, CXAxis* xAxis, CYAxis* yAxis, CSubFrame* frame);
  // A new copy of the tool, set off from this one, or null.
  virtual CTrendLineBase* Clone();
  // The axis's right span changed by n slots.
  virtual void OnAxisShift(CXAxis* axis, int n);

  CSubFrame* GetSubFrame() const { return m_pSubFrame; }
  void SetSubFrame(CSubFrame* frame) { m_pSubFrame = frame; }
  CYAxis* GetYAxis() const { return m_pYAxis; }

 protected:
  CSheet* m_pSheet = nullptr;
  CXAxis* m_pXAxis = nullptr;
  CYAxis* m_pYAxis = nullptr;
  CSubFrame* m_pSubFrame = nullptr;
};
