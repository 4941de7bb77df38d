// CTrendLineBase: one drawing tool on a sheet (lines, channels, Fibonacci and Gann tools,
// shapes, text, pen strokes, order lines). It belongs to a pane, keeps two anchors as positions
// on that pane's X and Y axes (a fractional bar index and a value) and writes them as the date
// and time of their bars, so a saved tool finds its bars again after bars are added or reloaded.
// The base also carries the interaction every kind shares: press, drag with an XOR outline,
// release, arrow keys, the context menu, and the three drawing modes. Kinds give the geometry.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "ColorRes.h"
#include "ShObject.h"

class CBitmap;
class CDataSet;
class CSheet;
class CShChart;
class CSubFrame;
class CXAxis;
class CYAxis;
namespace vantrel {
struct PointList;
}

// A piece of the screen kept while a tool draws over it with solid colours during a drag.
class CSavedArea {
 public:
  CSavedArea();
  virtual ~CSavedArea();
  CSavedArea(const CSavedArea&) = delete;
  CSavedArea& operator=(const CSavedArea&) = delete;

  void Save(CDC* dc, const CRect* r);
  // Puts the kept pixels back and lets them go; nothing when none are kept.
  void Restore(CDC* dc);
  void Free();
  int IsSaved() const { return m_pBitmap != nullptr; }

  CRect m_rect;
  std::unique_ptr<CBitmap> m_pBitmap;
};

// Drawing modes.
enum : int { TL_DRAW_NORMAL = 0, TL_DRAW_SELECTED = 1, TL_DRAW_TRACKING = 2 };
// Hit parts: kinds use 4 to 7 for further handles.
enum : int { TL_HIT_NONE = 0, TL_HIT_START = 1, TL_HIT_END = 2, TL_HIT_BODY = 3 };
// Context-menu commands of a tool.
enum : int { TL_CMD_DELETE = 1022, TL_CMD_NONE = 1023, TL_CMD_CLONE = 1024 };

class CTrendLineBase : public CShObject {
 public:
  CTrendLineBase();
  ~CTrendLineBase() override;

  // Property bag: TERMINFO, STARTPOSINFO, ENDPOSINFO, LINEWIDTH, LINECOLOR.
  void InitProperty() override;
  // "<TRENDLINE IDX='n' LINETYPE='type'>": the reader makes the kind from LINETYPE.
  CString GetPropertyOpenTag(int idx) override;

  // The chart-object operations the base takes over.
  void SetThick(int width) override;
  void SetColor(COLORREF color) override;
  void Draw(CDC* dc) override;
  // Resolves position texts that were still waiting for their bars; 0.
  int Update() override;
  // Anchors follow the bars the real-time update inserted at the front.
  void RTUpdate(int full) override;
  using CShObject::HitTest;
  int HitTest(CPoint pt) override { return HitTest(pt.x, pt.y); }
  // Sets m_nHitPart; non-zero when the point grabs the tool.
  virtual int HitTest(int x, int y);
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  // A press that follows another quickly arrives as a double click; it grabs the tool all the same.
  int OnLButtonDblClk(UINT flags, const CPoint& pt) override { return OnLButtonDown(flags, pt); }
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnRButtonDown(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  int OnKeyDown(int key) override;
  void OnCaptureChanged(CWnd* wnd) override;
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int command, CPoint& pt) override;

  // The tool's own operations.
  virtual BOOL CopyAttr(CTrendLineBase* src);
  // Sets up `copy` as this tool 15 pixels right of and below it; returns copy.
  virtual CTrendLineBase* InitClone(CTrendLineBase* copy);
  // A new copy of the tool, set off from this one, or null.
  virtual CTrendLineBase* Clone();
  // Binds sheet and axes; with all three given also the owner pane; 0 when one is missing.
  virtual BOOL Attach(CSheet* sheet, CXAxis* xAxis, CYAxis* yAxis, CSubFrame* frame);
  virtual BOOL IsInFrame(CSubFrame* frame);
  virtual BOOL IsOnXAxis(CSubFrame* frame);
  virtual BOOL IsOnYAxis(CSubFrame* frame);
  virtual void UpdateCursor(const CPoint& pt);
  virtual void EndHover(const CPoint& pt);
  // Applies the mouse movement to the anchors.
  virtual void DragTo(const CPoint& pt);
  virtual void BeginTrack(CDC* dc, const CPoint& pt);
  virtual void TrackTo(CDC* dc, const CPoint& pt);
  virtual void EndTrack(const CPoint& pt);
  virtual void DrawAll(CDC* dc, int mode);
  virtual void DrawInFrame(CDC* dc, CSubFrame* frame, int mode);
  virtual void DrawNormal(CDC* dc);
  virtual void DrawSelected(CDC* dc);
  // XOR outline: drawing it twice restores the screen.
  virtual void DrawTracking(CDC* dc);
  // A value box on an X-axis area at x.
  virtual void DrawPosLabel(CDC* dc, int x, const CRect& area, const CString& text);
  virtual void SetAnchor(CPoint pt);
  // Anchors: a fractional bar position on the X axis and a value on the Y axis. Tools drawn
  // through several points take each start they are given as their next point.
  virtual void SetStartPos(double idx, double val);
  virtual void SetEndPos(double idx, double val);
  // "date,time,offset,value" of the bar an anchor stands on.
  virtual CString FormatPos(double idx, double val);
  // The anchor of a position text; 0 (and nothing changed) when no bar carries its date and time.
  virtual BOOL ParsePos(double& idx, double& val, const CString& text);
  virtual void MakePosInfo();
  virtual void ApplyPosInfo();
  virtual void SetDragCursor();
  virtual void ShiftIdx(double d);
  virtual void RefreshPos();
  // The axis's right span changed by n slots.
  virtual void OnAxisShift(CXAxis* axis, int n);
  virtual BOOL MoveByKey(UINT key);
  virtual CYAxis* GetYAxis() { return m_pYAxis; }
  virtual CXAxis* GetXAxis() { return m_pXAxis; }

  CSheet* GetSheet() const { return m_pSheet; }
  CShChart* GetChart() const;
  void UpdateTermInfo();
  void SetLineColor(const CColorRes& color) { m_clrLine = color; }
  // Handle squares around an anchor pixel: outlined with the current pen and brush, or filled
  // with the line colour.
  void FrameHandle(CDC* dc, CPoint pt, int mode);
  void DrawHandle(CDC* dc, CPoint pt, int mode);

  // The kind number, which is also the tool's object type id.
  void SetObjType(int type) { m_nObjType = type; }
  // A position the arrow keys move: a bar index and a value of the tool.
  struct AnchorRef {
    double* idx;
    double* val;
  };
  // The arrow-key rules over any set of anchors; the first one leads the Up step.
  BOOL MoveAnchorsByKey(UINT key, std::span<const AnchorRef> anchors);
  CSubFrame* GetSubFrame() const { return m_pFrame; }
  void SetSubFrame(CSubFrame* frame) { m_pFrame = frame; }
  double GetStartIdx() const { return m_dStartIdx; }
  double GetStartVal() const { return m_dStartVal; }
  double GetEndIdx() const { return m_dEndIdx; }
  double GetEndVal() const { return m_dEndVal; }
  int GetHitPart() const { return m_nHitPart; }
  int IsPosValid() const { return m_bPosValid; }
  int IsDragging() const { return m_bDragging; }
  int IsMoved() const { return m_bMoved; }
  int GetLineWidth() const { return m_nLineWidth; }
  COLORREF GetLineColor() const { return m_clrLine; }
  int GetTermType() const { return m_nTermType; }
  int GetTermTick() const { return m_nTermTick; }
  int IsAllFrames() const { return m_bAllFrames; }
  void SetAllFrames(int on) { m_bAllFrames = on; }
  const CString& GetLabel() const { return m_strLabel; }
  int GetClickCnt() const { return m_nClickCnt; }
  int IsComplete() const { return m_bPlaced; }
  void SetComplete(int complete) { m_bPlaced = complete; }

  CString GetPropTermInfo();
  void SetPropTermInfo(const CString& text);
  CString GetPropStartPosInfo();
  void SetPropStartPosInfo(const CString& text);
  CString GetPropEndPosInfo();
  void SetPropEndPosInfo(const CString& text);
  CString GetPropLineWidth();
  void SetPropLineWidth(const CString& text);
  CString GetPropLineColor() { return m_clrLine.ToPropertyString(); }
  void SetPropLineColor(const CString& text) { m_clrLine.FromString(text); }

 protected:
  // The colour of the tool's texts for a line colour: shaded where it would not read on the pane.
  COLORREF TextColour(COLORREF line) const;
  // The pane whose graph area holds the point, first in sheet order; null for none.
  CSubFrame* FrameAt(const CPoint& pt) const;
  // The grab tolerance: the line width, 3 more while the program holds the keyboard focus.
  int GrabTolerance() const;
  static int ProgramHasFocus();
  // The opening of the hit tests of kinds drawn in their owner pane: clears m_nHitPart and tells
  // whether the point can hit at all (both axes and the owner pane there, the point in its graph
  // area).
  bool InReach(const CPoint& pt);
  // InReach, then the anchor pixels into p1 and p2 and their handles, the end's first: true when
  // the test is decided here, out of reach or on a handle (its part in m_nHitPart).
  bool HitPrefix(const CPoint& pt, CPoint& p1, CPoint& p2);
  // Anchor pixels in a pane, on the tool's axes.
  CPoint StartPt(CSubFrame* frame);
  CPoint EndPt(CSubFrame* frame);
  // Runs draw on the chart's back buffer outside a paint and shows the result.
  template <class F>
  void WithTrackDC(F draw);
  void InvalidateChart();
  void DeleteSelf();
  CDataSet* GetDataSet() const;
  // Both anchors moved by the index and value difference between two pixels of a pane.
  void MoveBy(CSubFrame* frame, const CPoint& from, const CPoint& to);
  // Runs f over the two anchors as a point list (start 0, end 1) that carries the texts of
  // anchors still waiting for their bars, and keeps what it changed. A waiting anchor is written
  // back as it was read and moves with the tool through its text.
  void WithAnchors(const std::function<void(vantrel::PointList)>& f);
  // Anchor i's position text, and reading one into it.
  CString AnchorText(int i);
  void ReadAnchor(int i, const CString& text);
  bool AnchorWaits() const { return !m_strStartPos.IsEmpty() || !m_strEndPos.IsEmpty(); }

  int m_bPosValid = 0;
  CString m_strLabel;
  CSheet* m_pSheet = nullptr;
  CSubFrame* m_pFrame = nullptr;
  CSubFrame* m_pDownFrame = nullptr;
  CXAxis* m_pXAxis = nullptr;
  CYAxis* m_pYAxis = nullptr;
  double m_dStartIdx = 0.0;
  double m_dStartVal = 0.0;
  double m_dEndIdx = 0.0;
  double m_dEndVal = 0.0;
  int m_nHitPart = TL_HIT_NONE;
  CPoint m_ptDown;
  CPoint m_ptLast;
  int m_bDragging = 0;
  int m_bMoved = 0;
  int m_bPlaced = 1;
  int m_bHover = 0;
  int m_nPenStyle = 0;
  int m_nLineWidth = 2;
  CColorRes m_clrLine;
  CColorRes m_clrFill;
  CWnd* m_pChartWnd = nullptr;
  int m_nTermType = -1;
  int m_nTermTick = 0;
  // The position texts of anchors whose bars are not loaded; empty for an anchor on its bar.
  CString m_strStartPos;
  CString m_strEndPos;
  int m_bAllFrames = 0;
  int m_nClickCnt = 0;
};

// Geometry shared by the kinds' hit tests and rays.
// p on the segment a-b within a 3-pixel band.
BOOL PtOnSegment(const POINT* a, const POINT* b, const POINT* p);
// p near the outline of the ellipse inscribed in the rectangle with corners c1 and c2.
BOOL PtOnEllipse(const POINT* c1, const POINT* c2, const POINT* p);
// Where the ray from o with the slope meets the border of r, toward the right or the left;
// non-zero when that point lies on the asked side of o. out is unchanged when no border point
// qualifies.
BOOL ExtendToRect(const POINT* o, double slope, POINT* out, BOOL toRight, const RECT* r);

namespace vantrel {
// A new tool of a kind number (701 to 734 without 721, and 900 for the cross line); null for
// any other number.
CTrendLineBase* NewTrendLine(int type);
// The tools that take three clicks (triangle, Andrews' pitchfork).
inline bool IsThreeClickTool(int type) { return type == 729 || type == 730; }
}  // namespace vantrel
