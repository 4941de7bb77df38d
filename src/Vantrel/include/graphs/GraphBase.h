// CGraphBase: one graph in a pane (candles, sticks, lines, indicators). It owns its indicator
// definition, reads the data set of one request of its sheet, holds up to twenty result series
// that its analysis function computes, and is drawn against one X and one Y axis. It tells its
// pane how many bars it has (GetAxisInfo) and which values are in view (GetMinMax), draws its
// base lines, legend and highest/lowest labels, answers the mouse on its legend, and saves in its
// GRAPH element only what differs from the catalog's definition.
#pragma once

#include <vector>

#include "ShObject.h"
#include "data/MinMaxCache.h"
#include "data/ResultSeries.h"
#include "indicators/ChartPropData.h"

class CDataSet;
class CFormInterface;
class CGraphBase;
class CSheet;
class CShChart;
class CSubFrame;
class CXAxis;
class CYAxis;

// An analysis function: fills the graph's result series; the int is Calc's argument.
using ANAL_FUNC = int (*)(CGraphBase* graph, int* from);

// Object type ids of the graph kinds.
enum : int {
  GRAPH_LINE = 501,
  GRAPH_STICK = 502,
  GRAPH_CANDLE = 503,
  GRAPH_POINTANDFIGURE = 505,
  GRAPH_REVERSECURVE = 506,
  GRAPH_CANDLEVOLUME = 507,
  GRAPH_THREELINEBREAK = 509,
  GRAPH_ICHIMOKU = 510,
  GRAPH_VOLUMEATPRICE = 511,
  GRAPH_SYSTRADE = 512,
  GRAPH_BASELINE = 513,
  GRAPH_CANDLEPATTERN = 514,
  GRAPH_INDUSTRYUPDOWN = 515,
  GRAPH_OFFLINEINDICATOR = 516,
  GRAPH_TOWER = 517,
  GRAPH_CURPRICE = 519,
  GRAPH_EVENTSIGNAL = 520,
};

// Context-menu commands of a graph.
enum : int { ID_GRAPH_CHARTSET = 1002, ID_GRAPH_DELETE = 1004, ID_GRAPH_OPTION = 1005, ID_GRAPH_TOCSV = 1090 };

class CGraphBase : public CShObject {
 public:
  static constexpr int kResults = 20;

  CGraphBase();
  ~CGraphBase() override;

  // ---- CShObject ----
  void SetColor(COLORREF color) override;
  void UpdateColor(CDC* dc) override;
  void Draw(CDC* dc) override;
  int Update() override;
  void RTUpdate(int unused) override;
  int HitTest(CPoint pt) override;
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnLButtonDblClk(UINT flags, const CPoint& pt) override;
  int OnRButtonDown(UINT flags, const CPoint& pt) override;
  int OnRButtonUp(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  int OnKeyDown(int key) override;
  void OnCaptureChanged(CWnd* wnd) override;
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int command, CPoint& pt) override;

  // ---- the graph's own operations ----
  virtual CString GetCode();
  virtual CString GetFileName();
  virtual int GetDataSize();
  // Non-zero when the graph has data for its X axis: the first and last slot and the count.
  virtual int GetAxisInfo(int& first, int& last, int& count);
  // Non-zero when it has values in the visible range.
  virtual int GetMinMax(double& minimum, double& maximum);
  virtual void DrawAxisPost(CDC* dc);
  virtual CString GetRemarkString(int index);
  virtual void DefaultDraw(CDC* dc);
  virtual void FocusedDraw(CDC* dc);
  virtual void DrawBaseLine(CDC* dc);
  // Lays the legend out with the pane's running values; non-zero when an entry moved.
  virtual int DrawRemark(CDC* dc, int& x, int& y, int& extent, int mode);
  virtual void Calc(int from);
  virtual void InitDefault();
  virtual void UpdateProp();
  virtual void UpdateAfter();
  virtual void WriteChartProperty(CFile& file, int indent);
  virtual void WritePropWhichData(CChartPropData* def, CChartPropData* own, CFile& file, int indent);
  virtual void WritePropFomular(CChartPropData* def, CChartPropData* own, CFile& file, int indent);
  virtual void WritePropChartProp(CChartPropData* def, CChartPropData* own, CFile& file, int indent);
  virtual void WritePropFillColor(CChartPropData* def, CChartPropData* own, CFile& file, int indent);
  virtual void WritePropBaseLine(CChartPropData* def, CChartPropData* own, CFile& file, int indent);
  virtual void WritePropRemark(CChartPropData* def, CChartPropData* own, CFile& file, int indent);
  virtual void UpdateRemark();
  virtual CString GetToolTipText();
  virtual CRect GetToolTipChkRect();
  // Adds the places this graph draws outside its bars that a real-time change can move: its
  // legend entries, and for price lines their rows.
  virtual void GetRepaintMarks(std::vector<CRect>& marks);
  // Whether what the graph paints moves with the X axis's layout, so that its pane is painted
  // again when the axis moves; a graph that gives its own marks for that says no.
  virtual bool FollowsXAxis(const CXAxis* axis) const { return axis == m_pXAxis; }
  // The side a trading strategy runs on (1 buy only, 2 sell only, else both); 0 for indicators.
  virtual int GetOrderPosition() { return 0; }
  // The width of the value post this graph puts on its Y axis (0 for none): the axis column is
  // made at least that wide.
  virtual int GetAxisPostWidth(CDC*) { return 0; }
  // Adds the boxes of the value posts it will draw on its Y axis, so that no label goes under them.
  virtual void GetAxisPostRects(CDC*, std::vector<CRect>&) {}

  // ---- CPropertyObject ----
  void InitProperty() override;
  CString GetPropertyOpenTag(int idx) override;
  CString GetPropertyCloseTag() override;
  void WriteDataExtra(CFile& file, int indent) override;
  int ReadDataHook(orvex::XmlNode node) override;

  // The extremes of the first `series` result series (all by default, but `skip`) over the
  // X-axis slots from..to.
  int GetMinMax(double& minimum, double& maximum, int from, int to, int series = kResults, int skip = -1);
  void InitResultInfo();
  // Fills the empty fields of target from source, as a saved definition is completed.
  static void FillEmptyProp(CChartPropData* target, const CChartPropData* source);
  // 0 when a section of the definitions is the same: 0 arguments, 1 MA type, 2 price type,
  // 3 lines, 4 fill colours.
  static int CmpDefProp(int section, const CChartPropData* def, const CChartPropData* own);
  static CString GetWhichDataFromProp(const CChartPropData* def);
  static CString GetWhichYDataFromProp(const CChartPropData* def);
  CString GetWhichData() const;
  // The result series that holds a which-data bit (series are filled one per set bit, in bit
  // order); -1 when the bit is not a single bit of the which-data mask.
  int SeriesOfBit(int bit) const;
  // The value of the MATYPE choice: the entry of the value list at the selected name's first
  // place in the name list; false when the name is not listed or that place has no value.
  bool GetMaTypeValue(CString& value) const;
  // The result series of the Y data.
  int GetYDataSeriesIdx() const { return SeriesOfBit(m_nWhichYData); }
  CString GetWhichYAxisData() const;
  CString GetXAxisIdx();
  CString GetYAxisIdx();

  // Legend, labels and tooltip.
  void DrawMinMaxLabel(CDC* dc);
  void DrawRect(CDC* dc, CRect& r);
  void DrawLine(CDC* dc, int x1, int y1, int x2, int y2);
  void UpdateToolTip();
  // The colour of the pane the graph is drawn on (white without one).
  COLORREF PaneBack() const;
  // Text of a colour of the graph's own (a legend, a label), shaded where it would not read on the pane.
  COLORREF ReadableOnPane(COLORREF wanted) const;
  // The pointer has moved along the graph (still on it) away from the bar its tip was made for.
  bool TipLeftBehind() const { return m_bHover && !m_rcTip.PtInRect(m_ptMouse); }
  int ProcessGraphPropDlg();
  int ProcessGraphToCSV();
  // Writes the result series as CSV to an open file (the export's body).
  void WriteResultsCSV(CFile& file);
  void SetPropColor(const CString& text);

  // Links the graph into the axes' lists (the previous ones are left).
  void SetAxes(CXAxis* xAxis, CYAxis* yAxis);
  // Leaves the graph lists of both axes.
  void BreakAxisLink();
  CFormInterface* GetRequest();
  CShChart* GetChart() const;
  CSheet* GetSheet() const;

  // Accessors.
  const CString& GetGraphType() const { return m_strGraphType; }
  void SetGraphType(const char* kind) { m_strGraphType = kind; }
  const CString& GetAnalFunc() const { return m_strAnalFunc; }
  void SetAnalFunc(const char* name, ANAL_FUNC function) {
    m_strAnalFunc = name;
    m_pfnAnal = function;
  }
  CDataSet* GetDataSet() const { return m_pDataSet; }
  void SetDataSet(CDataSet* data) { m_pDataSet = data; }
  CXAxis* GetXAxis() const { return m_pXAxis; }
  CYAxis* GetYAxis() const { return m_pYAxis; }
  CSubFrame* GetFrame() const { return m_pFrame; }
  void SetFrame(CSubFrame* frame) { m_pFrame = frame; }
  const CString& GetDataType() const { return m_strDataType; }
  void SetDataType(const char* type) { m_strDataType = type; }
  CChartPropData& GetPropData() { return m_PropData; }
  CRect GetGraphFrameRect() const { return m_rcGraphFrame; }
  void SetGraphFrameRect(const CRect& r) { m_rcGraphFrame = r; }
  int GetZOrder() const { return m_nZOrder; }
  void SetZOrder(int order) { m_nZOrder = order; }
  void SetMouseOverIdx(int idx) { m_nMouseOverIdx = idx; }
  int GetMouseOverIdx() const { return m_nMouseOverIdx; }
  double GetMinVal() const { return m_dMinVal; }
  double GetMaxVal() const { return m_dMaxVal; }
  int GetMinIdx() const { return m_nMinIdx; }
  int GetMaxIdx() const { return m_nMaxIdx; }
  int GetWhichDataMask() const { return m_nWhichData; }
  int GetWhichYDataMask() const { return m_nWhichYData; }
  // Result series i to write into (a series the graph shows becomes its own first), and to read.
  CSeries& GetResult(int i) { return m_arrResult[i].Own(); }
  const CSeries& Result(int i) const { return m_arrResult[i].Values(); }
  CResultSeries& ResultSeries(int i) { return m_arrResult[i]; }
  // Lets go of every result that shows a data set's series as it is: that data set is about to
  // be deleted, and a paint before the next run would read its freed values.
  void ReleaseShownResults() {
    for (CResultSeries& result : m_arrResult)
      if (result.Shows()) result.Release();
  }
  CMinMaxCache& GetMinMaxCache(int i) { return m_MinMax[i]; }
  const CArray<CRemarkItem, const CRemarkItem&>& GetRemarkItems() const { return m_arrRemarkItem; }
  int GetSelRemark() const { return m_nSelRemark; }
  CString GetPropDrawMinMaxLabel() { return CString::Formatted("%d", m_bDrawMinMaxLabel); }
  void SetPropDrawMinmaxLabel(const CString& text);
  CString GetPropVisible();
  void SetPropVisible(const CString& text);
  CString GetPropRequestIdx();
  void SetPropRequestIdx(const CString& text);
  CString GetPropUserRemark();
  void SetPropUserRemark(const CString& text);
  CString GetPropUserRemarkVar();
  void SetPropUserRemarkVar(const CString& text);

  // How many of the newest result values the last Calc rewrote (-1: all); the analysis
  // functions set it, the value-range caches rescan only that much.
  void SetResultChanged(int count) { m_nResultChanged = count; }
  int GetResultChanged() const { return m_nResultChanged; }
  // How many lines failed to run in the last run of the analysis function.
  void SetFailedLines(int count) { m_nFailedLines = count; }
  int GetFailedLines() const { return m_nFailedLines; }

 protected:
  // Refreshes the legend texts from the REMARKVAR field.
  void UpdateRemarkVar();
  CString ConvRemarkStringArg(const CString& text, const CChartPropData& def);
  // The run mode of the chart's form: its script engine is set up (not the form designer).
  bool IsRunMode() const;
  void OnDrag(CPoint pt);
  // Points the value-range caches at the result series of the which-data bits.
  void LinkMinMaxCaches();
  // The caches drop (or, after a real-time change of the newest bars, rescan) what changed.
  void RefreshCaches();
  // The result series changed: their `count` newest values (-1: any). A kind that keeps what it
  // found in its results between repaints drops what changed.
  virtual void ResultsChanged(int) {}
  // Calc of the kinds that draw one result series per line of the definition: the value-range
  // caches follow the lines' series.
  void CalcLines(int from);
  // The slot width and the bar geometry shared by the price kinds.
  double SlotWidth() const;
  // The slots of the view whose bars can reach the device context's clip box, newest first
  // (first <= last); false when none. Drawing walks only these. `reach`: how many pixels beyond
  // its slot a bar's drawing may go.
  bool VisibleSlots(CDC* dc, int& first, int& last, int reach = 4) const;

  int m_bPressed = 0;
  CPoint m_ptPress;
  CPoint m_ptMouse;
  int m_bDragging = 0;
  int m_bHover = 0;
  // Where the tip last made for this graph holds.
  CRect m_rcTip;
  CString m_strRemarkVar;
  CRemarkItem m_UserRemark;
  int m_nSelRemark = -1;
  int m_nZOrder = 1;
  int m_nMouseOverIdx = -1;
  CArray<CRemarkItem, const CRemarkItem&> m_arrRemarkItem;
  // The code the legend texts were made with: a reply for another code makes them again.
  CString m_strRemarkCode;
  CXAxis* m_pXAxis = nullptr;
  CYAxis* m_pYAxis = nullptr;
  CSubFrame* m_pFrame = nullptr;
  CRect m_rcGraphFrame;
  ANAL_FUNC m_pfnAnal = nullptr;
  CString m_strAnalFunc;
  CString m_strDataType;
  CChartPropData m_PropData;
  CString m_strGraphType;
  CResultSeries m_arrResult[kResults];
  CMinMaxCache m_MinMax[kResults];
  int m_nRequestIdx = 0;
  CDataSet* m_pDataSet = nullptr;
  int m_nWhichData = 0;
  int m_nWhichYData = 0;
  int m_nMaxIdx = 0;
  int m_nMinIdx = 0;
  double m_dMinVal = 0.0;
  double m_dMaxVal = 0.0;
  int m_bDrawMinMaxLabel = 0;
  int m_nResultChanged = -1;
  int m_nFailedLines = 0;
};
