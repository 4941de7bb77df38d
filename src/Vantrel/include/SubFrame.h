// CSubFrame (element SUBFRAME): one pane of a sheet. It owns the graphs drawn in it, refers to the
// sheet's X axis and Y axes those graphs use, keeps its margins, gaps and border switches, and
// computes from its rectangle the graph area and the four axis areas around it; every mapping
// between data and pixels inside the pane goes through the inner graph rectangle.
#pragma once

#include "ColorRes.h"
#include "ShObject.h"
#include "ShTracker.h"
#include "XAxis.h"
#include "YAxis.h"
#include "platform/array.h"

#include <memory>
#include <vector>

class CChartPropData;
class CContextMenu;
class CDataSet;
class CGraphBase;
class CRawElement;
class CSheet;
class CShChart;
class CTrendLineBase;

// Which part of a focused pane is highlighted.
enum : int { FOCUS_NONE = -1, FOCUS_GRAPH = 0, FOCUS_BOTTOMAXIS = 1, FOCUS_LEFTAXIS = 2, FOCUS_RIGHTAXIS = 3, FOCUS_PANE = 4 };

class CSubFrame : public CShObject {
 public:
  CSubFrame();
  ~CSubFrame() override;

  void InitProperty() override;
  int ReadDataHook(orvex::XmlNode node) override;
  void CalcRect() override;
  void SetRect(CRect rect) override;
  CSize GetMinSize() override;
  void UpdateColor(CDC* dc) override;
  int Update() override;
  void RTUpdate(int full) override;
  void UpdateAxis() override;
  void ReleaseFocus() override;
  void OnSize(int cx, int cy) override;
  void SetPropRect(const CString& text) override;
  virtual void UpdateAfter();

  // Takes the rectangle and the sheet; 1.
  int Create(const CString& name, CRect rect, CSheet* sheet);
  CSheet* GetSheet() const { return m_pSheet; }
  CShChart* GetChart() const;
  int GetChartBrush() const;

  // Axes the pane's graphs use (owned by the sheet).
  void AppendXAxis(CXAxis* axis);
  void AppendYAxis(CYAxis* axis);
  CXAxis* GetXAxis(int i) const { return m_arrXAxis[i]; }
  CYAxis* GetYAxis(int i) const { return m_arrYAxis[i]; }
  int GetXAxisCnt() const { return static_cast<int>(m_arrXAxis.GetSize()); }
  int GetYAxisCnt() const { return static_cast<int>(m_arrYAxis.GetSize()); }
  CXAxis* GetXAxis() const { return m_arrXAxis.IsEmpty() ? nullptr : m_arrXAxis[0]; }
  CYAxis* GetYAxis() const { return m_arrYAxis.IsEmpty() ? nullptr : m_arrYAxis[0]; }
  CYAxis* GetLeftAxis() const;
  CYAxis* GetRightAxis() const;
  // Drops the axes no graph of the pane uses any more.
  void AxisCleaning();

  // Graphs made by kind name: tied to their axes (found by index, else new) and completed from
  // the catalog; not yet in the pane's lists. Null when the kind is unknown.
  CGraphBase* CreateGraph(CDataSet* data, const CString& kind, const CString& dataType, CChartPropData* prop,
                          const CString& analFunc, const CString& whichData, const CString& whichYData,
                          const CString& xAxis, const CString& yAxis);
  // A graph from a GRAPH element; null when its kind or indicator is unknown.
  CGraphBase* CreateGraph(orvex::XmlNode node);

  // Graphs, in drawing order (larger layers first) and in the order they were added.
  void AppendGraph(CGraphBase* graph);
  void RemoveGraphAt(int position);
  int GetGraphCnt() const { return static_cast<int>(m_arrGraph.GetSize()); }
  CGraphBase* GetGraph(int i) const { return m_arrGraph[i]; }
  CGraphBase* GetGraphByInsertOrder(int i) const;
  int FindGraph(CGraphBase* graph) const;
  CString GetBaseDataType() const;
  void IncRightSpan(CXAxis* axis, int n);

  // Layout results.
  CRect GetGraphRect() const { return m_rcGraph; }
  CRect GetInnerGraphRect() const { return m_rcInnerGraph; }
  CRect GetLeftAxisRect() const { return m_rcLeftAxis; }
  CRect GetTopAxisRect() const { return m_rcTopAxis; }
  CRect GetRightAxisRect() const { return m_rcRightAxis; }
  CRect GetBottomAxisRect() const { return m_rcBottomAxis; }
  CRect GetCloseBtnRect() const { return m_rcCloseBtn; }
  // The three frame buttons together, where the pane shows them; empty where it does not.
  CRect GetFrameFuncBtnArea() const;
  CRect GetInvMargin();
  int GetMinWidth();
  int GetMinHeight();
  void Invalidate();

  // Mapping between data positions and pixels of the inner graph rectangle.
  int GetXPos(CXAxis* axis, int slot);
  int GetXPos(CXAxis* axis, double dIdx);
  double GetDIdx(CXAxis* axis, int x);
  int GetIdx(CXAxis* axis, int x);
  using CPropertyObject::GetIdx;
  int GetYPos(CYAxis* axis, double value);
  double GetVal(CYAxis* axis, int y);

  // Switches as rectangles (left, top, right, bottom); the setters go through the properties.
  CRect GetAxisVisiblity() const { return m_rcAxisVisible; }
  CRect GetBorderVisiblity() const { return m_rcBorder; }
  CRect GetGraphBorderVisiblity() const { return m_rcGraphBorder; }
  void SetAxisVisiblity(CRect r);
  void SetBorderVisiblity(CRect r);
  void SetGraphBorderVisiblity(CRect r);
  void SetPropDrawGraphBorder(const CString& text);
  void SetMargin(CRect r) { m_rcMargin = r; }
  void SetDrawFrameBorder(CRect r) { m_rcBorder = r; }
  void SetDrawGraphBorder(CRect r) { m_rcGraphBorder = r; }
  void SetGraphBgColor(const CColorRes& color) { m_clrGraphBg = color; }
  COLORREF GetBorderColor() const { return m_clrBorder; }
  COLORREF GetGraphBg() const { return m_clrGraphBg; }
  COLORREF GetShadowColor() const { return m_clrShadow; }
  int GetFocusPart() const { return m_nFocusPart; }
  void SetFocusPart(int part) { m_nFocusPart = part; }
  void SetDrawRemark(int on) { m_bDrawRemark = on; }

  // Copying settings between panes.
  void CopyProperty(CSubFrame* from);
  void UnionProperty(CSubFrame* other);
  void SwapProperty(CSubFrame* other);
  CXAxis& GetXPropSrc() { return m_XPropSrc; }
  CYAxis& GetYPropSrc() { return m_YPropSrc; }

  // Drawing passes (the sheet interleaves them over its panes).
  void DrawFloor(CDC* dc);
  void DrawFocusedFrame(CDC* dc);
  void DrawAxis(CDC* dc, const CRect& clip);
  void DrawGraph(CDC* dc);
  // The boxes the graphs' value posts will cover in the Y-axis column of that side.
  std::vector<CRect> AxisPosts(CDC* dc, int align);
  void DrawFrameFuncBtn(CDC* dc);
  void DrawAxisBg(CDC* dc);
  void DrawGraphBorder(CDC* dc, CRect r);
  void DrawFrameBorder(CDC* dc, CRect r);
  void CalcFrameFuncBtnRect();
  void DrawRemark(CDC* dc);
  void DrawGapScaling(CDC* dc);
  // In the cross-indicator tool the legends follow the mouse at once.
  int OnMouseMoveCrossIndicator(CPoint pt);

  // Input: frame buttons, gap handles and gap drags, graphs, double clicks that open dialogs.
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnLButtonDblClk(UINT flags, const CPoint& pt) override;
  int OnRButtonDown(UINT flags, const CPoint& pt) override;
  int OnRButtonUp(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  int OnLBtnDownWhichGap(const CPoint& pt);
  int OnLBtnDownFrameFuncBtn(const CPoint& pt);
  int OnMouseMoveWhichGap(const CPoint& pt);
  int OnDragWhichGap(const CPoint& pt);
  int OnMouseMoveGraph(const CPoint& pt);
  int GetGapDragMode() const { return m_nGapDragMode; }
  // The pane's context menu (after its graphs') and its commands.
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int id, CPoint& pt) override;
  int ProcessYAxisProp();
  int ProcessXAxisProp();
  int ProcessColorAndBorder();
  // The system-trading dialog for this pane; the user indicator editor, whose indicator goes to a
  // new pane. 1 when the dialog was made.
  int ProcessSysTrade();
  int ProcessUserIndicator();
  // A new empty pane after this one, the room taken from this pane and those above; 1.
  int ProcessAppendEmptyFrame();
  // Panes from the first down to `pane` give up room in proportion to their heights so that
  // `pane` can give d pixels (g in original units) from its bottom.
  void ShrinkFrame(CSubFrame* first, CSubFrame* pane, int d, int g);

  // Graphs for indicator definitions; the add-indicator command and its three targets.
  CGraphBase* CreateGraphByProp(CChartPropData* prop, int yMode, int requestIdx);
  void GraphOrdering(int position);
  void CopyGraph(CSubFrame* from);
  int ProcessAppendGraph();
  int ProcessAppendGraphCurFrame(CChartPropData* prop, int yMode);
  int ProcessAppendGraphNewFrame(CChartPropData* prop);
  int ProcessAppendGraphNewSheet(CChartPropData* prop);

  // Drawing tools: a new tool of a kind (the three-click tool in progress for 729 and 730), the
  // left press that places one with the drawing-tool or cross brush, reading one from a
  // TRENDLINE element, and the sheet's trend-line files (a name inside the user's trend-line
  // folder, or a dialog without one); 1 when a file was written or read.
  CTrendLineBase* GetTrendLine(int type);
  int PlaceTrendLine(const CPoint& pt);
  void UpdateTrendLineInsertMode();
  // False when the element's anchors cannot be placed: it is not shown, and kept as read (written
  // back on save) when `keepUnplaceable`.
  bool NewTrendLineFromXML(orvex::XmlNode node, bool keepUnplaceable = true);
  int ProcessSaveTrendLine(const char* name);
  int ProcessLoadTrendLine(const char* name);
  CString ModalTrendLineSaveDlg();
  CString ModalTrendLineOpenDlg();
  // base + "(" + period prefix + code + ")", or base when the sheet's code is empty.
  CString GetFileName(const CString& base);
  // The unfinished three-click tool, while the sheet still holds it.
  CTrendLineBase* GetToolInProgress() const;
  // Deletes an unfinished three-click tool when another press ends its placing.
  void DropToolInProgress();

  CString GetPropBorderColor();
  void SetPropBorderColor(const CString& text);
  CString GetPropGraphBgColor();
  void SetPropGraphBgColor(const CString& text);
  CString GetPropMargin();
  void SetPropMargin(const CString& text);
  CString GetPropAxisVisiblity();
  void SetPropAxisVisiblity(const CString& text);
  CString GetPropInvertY();
  void SetPropInvertY(const CString& text);
  CString GetPropApplyLogY();
  void SetPropApplyLogY(const CString& text);
  CString GetPropDrawFrameBorder();
  void SetPropDrawFrameBorder(const CString& text);
  CString GetPropDrawGraphBorder();
  CString GetPropDrawMinMax();
  void SetPropDrawMinMax(const CString& text);
  CString GetPropTopGap();
  void SetPropTopGap(const CString& text);
  CString GetPropBottomGap();
  void SetPropBottomGap(const CString& text);

 private:
  void UpdateShadow();
  // A new Y axis of the sheet with the pane's Y-axis settings, in a column the pane shows.
  CYAxis* NewYAxis();
  // The gap handle under the point: 1 top gap, 2 bottom gap, 3 right span, 0 none.
  int WhichGap(const CPoint& pt, bool hover);
  int PressFrameButton(const CPoint& pt);
  int RunPaneDialog(const char* id);
  template <class F>
  int WithFocus(F run);
  bool EditDefinition(CChartPropData& definition);
  void AddIndicatorTo(int target, CChartPropData& definition, int yType);

  CRect m_rcMargin;
  CRect m_rcInnerGraph;
  CRect m_rcGraph;
  int m_nTopGap = 13;
  int m_nBottomGap = 6;
  CRect m_rcLeftAxis, m_rcTopAxis, m_rcRightAxis, m_rcBottomAxis;
  CRect m_rcCloseBtn, m_rcPrevBtn, m_rcNextBtn;
  // The frame buttons' height from the graph's top: the least top gap while they are shown.
  static constexpr int kFrameButtonRoom = 13;
  bool m_bFrameButtonRoom = true;
  int m_bDrawRemark = 1;
  int m_nRemarkMode = 1;
  CRect m_rcAxisVisible{1, 0, 1, 1};
  CRect m_rcBorder{0, 0, 0, 0};
  CRect m_rcGraphBorder{1, 1, 1, 1};
  CTrendLineBase* m_pToolInProgress = nullptr;
  CSheet* m_pSheet = nullptr;
  CArray<CXAxis*, CXAxis*> m_arrXAxis;
  CArray<CYAxis*, CYAxis*> m_arrYAxis;
  CArray<CGraphBase*, CGraphBase*> m_arrGraph;
  CArray<CGraphBase*, CGraphBase*> m_arrGraphByInsert;
  CColorRes m_clrGraphBg;
  CColorRes m_clrBorder;
  COLORREF m_clrShadow = RGB(255, 255, 255);
  CPoint m_ptPress;
  int m_bPressed = 0;
  int m_nGapDragMode = 0;
  int m_bDragLineShown = 0;
  int m_nDragLineX = 0, m_nDragLineY = 0;
  CXAxis m_XPropSrc;
  CYAxis m_YPropSrc;
  int m_bInvertY = 0;
  int m_bApplyLogY = 0;
  int m_nFocusPart = FOCUS_NONE;
  int m_bMinMaxLabel = 0;
  CGapTracker m_GapTracker1{this};
  CGapTracker m_GapTracker2{this};
  // GRAPH elements this build cannot show, kept to be written back.
  std::vector<std::unique_ptr<CRawElement>> m_arrRaw;
};
