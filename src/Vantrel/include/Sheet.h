// CSheet (element SHEET): one page of a chart. It owns its panes (sub-frames), the X and Y axes
// they share, the drawing tools on them, the data requests that fill it with prices, its frame
// trackers and X-axis scroll bar, and a layout manager over its panes with the scaling bars
// between them. It runs the update cycle after new data and rescales its panes when resized.
#pragma once

#include "ColorRes.h"
#include "LayoutMgr.h"
#include "ShObject.h"
#include "platform/array.h"

#include <array>
#include <vector>

class CDataSet;
class CSaveFile;
class CFormInterface;
class CGraphBase;
class CShChart;
class CSubFrame;
class CTrendLineBase;
class CXAxis;
class CXAxisScrollBarEx;
class CYAxis;
class IScript;

// Frame alignment: panes stacked top to bottom, side by side, or placed freely.
enum : int { FRAMEALIGN_FREE = 0, FRAMEALIGN_STACKED = 1, FRAMEALIGN_SIDE = 2 };

class CSheet : public CShObject {
 public:
  CSheet();
  ~CSheet() override;

  // Name, chart, rectangle and visibility; the first request, the layout manager node; 1.
  int Create(const CString& name, CShChart* chart, CRect rect, int visible);

  // Properties and element.
  void InitProperty() override;
  int ReadDataHook(orvex::XmlNode node) override;

  // Update cycle and resizing.
  int Update() override;
  void UpdateThis();
  void RTUpdate(int full) override;
  void UpdateAxis(CShObject* except);
  void UpdateAxis() override { UpdateAxis(nullptr); }
  void UpdateAxisRange(int doX, int doY);
  // The X axis's bars from every graph drawn against it, in whichever pane: the smallest start,
  // the largest end and the largest count, so that adding, editing or deleting a graph in one
  // pane never cuts the bars the others show.
  void UpdateXAxisRange(CXAxis* axis);
  void CalcAxis();
  void InitAxis();
  void CalcGraphFrames();
  void CalcRect() override;
  void ChangeRect(CRect oldRect, CRect newRect) override;
  void OnSize(int cx, int cy) override;
  CSize GetMinSize() override;
  void ReleaseFocus() override;

  // Drawing, input and the context menu.
  void Draw(CDC* dc) override;
  void UpdateColor(CDC* dc) override;
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnLButtonDblClk(UINT flags, const CPoint& pt) override;
  int OnRButtonDown(UINT flags, const CPoint& pt) override;
  int OnRButtonUp(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  // Scrolls five bars, or zooms by five with Shift.
  int OnMouseWheel(UINT flags, short delta, CPoint pt) override;
  int OnKeyDown(int key) override;
  int OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int id, CPoint& pt) override;
  // bits AND the chart's disable flags; 0 in the form designer.
  int ChkDisable(int bits);
  // Adds one context-menu entry of any chart object under the disable flags: 1 when it is
  // enabled, 0 when it was grayed or not added. Flags 2048 add a separator ("-" inside a
  // sub-menu), flags 16 alone a sub-menu heading.
  int AppendMenuA(CContextMenu* menu, UINT flags, UINT command, const char* text);

  // Data files: the sample or default prices of every request (DEFDATA, inside the data folder's
  // Chart folder), and a CSV or DAT file into one request.
  void LoadDefData();
  BOOL LoadDataFromCSV(const CString& name, const CString& path, CFormInterface* request);
  BOOL LoadDataFromDAT(const CString& name, const CString& path, CFormInterface* request);

  // Sheet templates (root SHEETSAVE): the sheet's whole content written to a file, and read back
  // in place of what the sheet holds. SaveTemplate and LoadTemplate take a full path; a file
  // that is no readable sheet template is refused with a message and changes nothing.
  // SaveTemplate puts the new file in place only when it is whole, and says why it could not.
  BOOL SaveTemplate(const CString& path);
  // The template written beside `path` and left there for the caller to commit (a chart's
  // template set goes in place only when every sheet's is written); FALSE when a write failed.
  BOOL WriteTemplate(CSaveFile& file, const CString& path);
  // The sheet keeps the name the template holds; a sheet the user saved without one takes the
  // file's title, the name it was saved under, unless `ownName` is false (a chart's numbered set).
  BOOL LoadTemplate(const CString& path, bool ownName = true);
  // The "Save Sheet..." and "Load Saved Sheet..." commands: a dialog, then the file; 1 with a path.
  int ProcessSaveTemplate();
  int ProcessLoadTemplate();
  // "Save as CSV file...": the prices behind the pane at pt into a CSV file chosen in a dialog.
  void ProcessSaveCSV(CPoint pt);
  // "Set Default Color": the default colours and scales of the sheet and its request's period.
  void ProcessApplyDefColor();

  // Lists.
  CShChart* GetChart() const { return m_pChart; }
  int GetChartBrush() const;
  CString GetPropName() { return m_strName; }
  int GetFrameCnt() const { return static_cast<int>(m_arrFrame.GetSize()); }
  CSubFrame* GetFrame(int i) const;
  CSubFrame* GetFrame(CPoint pt);
  CArray<CShObject*, CShObject*>& GetFrameArr() { return m_arrFrame; }
  int GetFrameIdx(CSubFrame* frame) const;
  CSubFrame* GetFrameNext(int i) const;
  CSubFrame* GetFrameNext(CSubFrame* frame) const;
  int GetXAxisCnt() const { return static_cast<int>(m_arrXAxis.GetSize()); }
  CXAxis* GetXAxis(int i) const { return m_arrXAxis[i]; }
  int GetYAxisCnt() const { return static_cast<int>(m_arrYAxis.GetSize()); }
  CYAxis* GetYAxis(int i) const { return m_arrYAxis[i]; }
  int GetTrendLineCnt() const { return static_cast<int>(m_arrTrendLine.GetSize()); }
  CTrendLineBase* GetTrendLine(int i) const { return m_arrTrendLine[i]; }
  CArray<CTrendLineBase*, CTrendLineBase*>& GetTrendLineArr() { return m_arrTrendLine; }
  int GetObjCnt() const { return static_cast<int>(m_arrObj.GetSize()); }
  CShObject* GetShObj(int i) const { return m_arrObj[i]; }
  int GetFormInterfaceCnt() const { return static_cast<int>(m_arrRequest.GetSize()); }
  CFormInterface* GetFormInterface(int i) const { return m_arrRequest[i]; }
  CArray<CFormInterface*, CFormInterface*>& GetRequestArr() { return m_arrRequest; }
  CString GetReqCode(int i) const;
  CDataSet* GetDataSet(int i) const;
  void SetDataSet(CDataSet* data, int i);
  CXAxisScrollBarEx* GetScaleBar() const;
  CFormInterface* FindRequest(int idx) const;
  CFormInterface* FindRequest(CDataSet* data) const;
  CShObject* GetFocusedObj() const;
  CLayoutMgr& GetLayoutMgr() { return m_LayoutMgr; }
  CRect GetScaleBarRect() const;
  CRect GetGraphFramesRect() const { return m_rcGraphFrames; }

  int GetFrameAlign() const { return m_nFrameAlign; }
  int GetUseFrameFuncBtn() const { return m_bUseFrameFuncBtn; }
  int GetDrawGraphBorderShadow() const { return m_bDrawGraphBorderShadow; }
  int GetDataReady() const { return m_bDataReady; }
  int GetDisableFlag() const { return m_nDisableFlag; }
  void SetDisableFlag(int flag) { m_nDisableFlag = flag; }
  COLORREF GetBorderColor() const { return m_clrBorder; }
  COLORREF GetBgColor() const { return m_clrBack; }
  CString GetBgColorName() const { return m_clrBack.ToPropertyString(); }
  // The common axis sizes every pane lays its axis columns out with.
  int GetLeftAxisWidth() const { return m_nLeftAxisWidth; }
  int GetRightAxisWidth() const { return m_nRightAxisWidth; }
  int GetTopAxisHeight() const { return m_nTopAxisHeight; }
  int GetBottomAxisHeight() const { return m_nBottomAxisHeight; }
  // The sheet's analysis engine with the formulas imported again; null without one.
  IScript* GetScriptAnal();

  // Adding and removing.
  void AppendFrame(CSubFrame* frame);
  void AppendFrame(CSubFrame* after, CSubFrame* frame);
  void AppendXAxis(CXAxis* axis);
  void AppendYAxis(CYAxis* axis);
  void AppendTrendLine(CTrendLineBase* line, int withDefaults);
  void AppendObj(CShObject* object);
  CXAxisScrollBarEx* AppendEmptyScrollBar();
  CObjScalingBar* AppendEmptyScalingBar();
  CFormInterface* AppendEmptyInterface();
  void DeleteRequest(int idx);
  void RemoveAllInterface();
  // Before `gone` is deleted: graphs and time scales that read it take `instead` (null when no
  // request is left) and nothing keeps showing its series; with `recalc`, graphs that still have
  // a data set are computed again at once.
  void LetGoOfDataSet(const CDataSet* gone, CDataSet* instead, bool recalc);
  void DeleteScrollBar(int idx);
  // f must already be out of the pane list.
  void DeleteFrame(CSubFrame* frame);
  void ProcessDeleteTrendLine(CTrendLineBase* line);
  void RemoveAllTrendLine();
  void RemoveAllTrendLineInFrame(CSubFrame* frame);
  int ProcessCloneTrendLine(CTrendLineBase* line);
  void ProcessDeleteGraph(CGraphBase* graph);
  void AxisCleaning();
  void SetXAxisSpan(CXAxis* axis, int unused, int span);
  void CopyData(CDataSet* data);
  void CopyInterface(CSheet* other);
  void CopyInterfaceValue(int i, int j, CSheet* other);
  void CopyProperty(CSheet* other);

  // Closing and reordering panes.
  int ProcessCloseFrame(CSubFrame* frame);
  void MoveFramePre(CSubFrame* frame);
  void MoveFrameNext(CSubFrame* frame);

  // Property accessors.
  CString GetPropFrameAlign();
  void SetPropFrameAlign(const CString& text);
  void SetPropName(const CString& text) { m_strName = text; }
  CString GetPropBgColor() { return m_clrBack.ToPropertyString(); }
  void SetPropBgColor(const CString& text) { m_clrBack.FromString(text); }
  CString GetPropDrawBorder();
  void SetPropDrawBorder(const CString& text);
  CString GetPropBorderColor() { return m_clrBorder.ToPropertyString(); }
  void SetPropBorderColor(const CString& text) { m_clrBorder.FromString(text); }
  CString GetPropGraphBorderShadow();
  void SetPropGraphBorderShadow(const CString& text);
  CString GetPropUseFrameFuncBtn();
  void SetPropUseFrameFuncBtn(const CString& text);
  void SetPropUpdateThis(const CString& text);
  // "start,end": the first pane's X axis shows those slots (everything for fewer than five).
  void SetPropShowRange(const CString& text);
  // A template file named by a script (inside the user's template folder), or asked for.
  void SetPropLoadTemplate(const CString& text);
  void SetPropSaveTemplate(const CString& text);
  // "table,any,lastDate,count,factor": prices of the local database into the first request.
  void SetPropLoadDataFromDB(const CString& text);
  void SetPropLoadTrendLine(const CString& text);
  void SetPropSaveTrendLine(const CString& text);

 private:
  void InvalidateChart();
  // What a real-time update may leave in place: the axes' windows and ranges. When they are as
  // before, only the newest bars, the axis columns and the price lines are painted again.
  struct AxesState {
    std::vector<std::array<int, 5>> x;     // show start, show end, total, left and right span
    std::vector<std::array<double, 2>> values;  // value X axes: their minimum and maximum
    std::vector<std::array<double, 4>> y;  // minimum, maximum, width, label divisor
    std::vector<CRect> marks;              // what price lines and labels cover now
  };
  void TakeAxesState(AxesState& state) const;
  void InvalidateTick(const AxesState& before, int changedNewest);
  // Presses go to the drawing tools, panes and objects in the order of the drawing tool.
  template <class F>
  bool OfferPress(F take);
  void AddOwnMenu(CContextMenu* menu);
  CXAxis* GetFirstFrameXAxis() const;
  // A child element the bag did not know (REQUEST, axes, SUBFRAME, SCROLLBAREX, LAYOUTMGR).
  void ReadChild(orvex::XmlNode node);
  // The pane trades places with the one before (up) or after it, the ends wrapping round.
  void MoveFrame(CSubFrame* frame, bool up);
  // Template loading: everything the sheet holds goes; what a template brought is made whole
  // and put back into the sheet's rectangles. DeleteContent only destroys the sheet's objects.
  void ClearContent();
  void DeleteContent();
  void CompleteTemplate(const CRect& rect, const CRect& org, const CString& name);
  // Takes one more child of a kind while the file stays within the chart's limits.
  bool Accept(const char* kind, INT_PTR count);

  CString m_strName;
  CShChart* m_pChart = nullptr;
  CArray<CXAxis*, CXAxis*> m_arrXAxis;
  CArray<CYAxis*, CYAxis*> m_arrYAxis;
  CArray<CTrendLineBase*, CTrendLineBase*> m_arrTrendLine;
  CArray<CShObject*, CShObject*> m_arrFrame;
  CArray<CShObject*, CShObject*> m_arrObj;
  CArray<CFormInterface*, CFormInterface*> m_arrRequest;
  int m_nFrameAlign = FRAMEALIGN_STACKED;
  int m_bUseFrameFuncBtn = 1;
  int m_bDataReady = 0;
  CColorRes m_clrBorder;
  CColorRes m_clrBack;
  CRect m_rcBorder{1, 1, 1, 1};
  CRect m_rcGraphFrames;
  int m_nDisableFlag = 0;
  int m_bDrawGraphBorderShadow = 1;
  IScript* m_pScriptAnal = nullptr;
  int m_nLeftAxisWidth = 0;
  int m_nRightAxisWidth = 0;
  int m_nTopAxisHeight = 0;
  int m_nBottomAxisHeight = 0;
  CLayoutMgr m_LayoutMgr;
};
