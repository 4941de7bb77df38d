// CTrendLineBase: one drawing tool on a sheet (lines, channels, Fibonacci and Gann tools,
// shapes). It belongs to a pane, keeps its anchors as positions on that pane's axes and moves them
// when the X axis's right span changes. Its object type id is its kind number (701 to 734).
#pragma once

#include "ColorRes.h"
#include "ShObject.h"

class CSheet;
class CSubFrame;
class CXAxis;
class CYAxis;

class CTrendLineBase : public CShObject {
 public:
  CTrendLineBase();
  ~CTrendLineBase() override;

  void InitProperty() override;
  // "<TRENDLINE IDX='n' LINETYPE='type'>": the reader makes the kind from LINETYPE.
  CString GetPropertyOpenTag(int idx) override;
  void SetThick(int width) override;
  void SetColor(COLORREF color) override;

  void Attach(CSheet* sheet, CXAxis* xAxis, CYAxis* yAxis, CSubFrame* frame);
  // A new copy of the tool, set off from this one, or null.
  virtual CTrendLineBase* Clone();
  // The axis's right span changed by n slots.
  virtual void OnAxisShift(CXAxis* axis, int n);
  // Anchors: a fractional bar position on the X axis and a value on the Y axis. Three-click
  // tools count each start they are given as one more click.
  virtual void SetStartPos(double idx, double val);
  virtual void SetEndPos(double idx, double val);

  // The kind number, which is also the tool's object type id.
  void SetObjType(int type) { m_nObjType = type; }
  CSubFrame* GetSubFrame() const { return m_pSubFrame; }
  void SetSubFrame(CSubFrame* frame) { m_pSubFrame = frame; }
  CXAxis* GetXAxis() const { return m_pXAxis; }
  CYAxis* GetYAxis() const { return m_pYAxis; }
  double GetStartIdx() const { return m_dStartIdx; }
  double GetStartVal() const { return m_dStartVal; }
  double GetEndIdx() const { return m_dEndIdx; }
  double GetEndVal() const { return m_dEndVal; }
  int GetClickCnt() const { return m_nClickCnt; }
  int IsComplete() const { return m_bComplete; }
  void SetComplete(int complete) { m_bComplete = complete; }

  CString GetPropLineWidth();
  void SetPropLineWidth(const CString& text);
  CString GetPropLineColor() { return m_clrLine.ToPropertyString(); }
  void SetPropLineColor(const CString& text) { m_clrLine.FromString(text); }

 protected:
  CSheet* m_pSheet = nullptr;
  CXAxis* m_pXAxis = nullptr;
  CYAxis* m_pYAxis = nullptr;
  CSubFrame* m_pSubFrame = nullptr;
  double m_dStartIdx = 0.0;
  double m_dStartVal = 0.0;
  double m_dEndIdx = 0.0;
  double m_dEndVal = 0.0;
  int m_nLineWidth = 2;
  CColorRes m_clrLine;
  int m_nClickCnt = 0;
  int m_bComplete = 0;
};

namespace vantrel {
// A new tool of a kind number (701 to 734 without 721, and 900 for the cross line); null for
// any other number.
CTrendLineBase* NewTrendLine(int type);
// The tools that take three clicks (triangle, Andrews' pitchfork).
inline bool IsThreeClickTool(int type) { return type == 729 || type == 730; }
}  // namespace vantrel
