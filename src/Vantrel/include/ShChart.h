// CShChart ("Diviri.Vantrel.1"): the stock chart control of a form. It owns one window in which
// every chart object draws itself: the sheets laid out by a layout manager, and a strip 20 pixels
// high along the bottom with the sheet pager, the first sheet's X-axis scroll bar and the
// toolbar. Painting goes through a memory bitmap. The control reads and writes its part of the
// form file (LAYOUTMGR, SHEET, SHEETPAGER, TOOLBAR), forwards bound-data and real-time updates to
// its sheets and offers the sheet list operations the chart dialogs and scripts use.
#pragma once

#include <atomic>
#include <memory>

#include "CtrlBindableBase.h"
#include "LayoutMgr.h"
#include "PropertyObject.h"
#include "analysis/SwitchedOffFormulas.h"
#include "platform/array.h"
#include "platform/map.h"
#include "platform/mfc.h"
#include "platform/tooltip.h"

class CChartPropData;
class CContextMenu;
class CFormInterface;
class CGraphBase;
class IComDialog;
class CShSheetPager;
class CShToolBar;
class CShTrendLineBtn;
class CSheet;
class CSubFrame;
class CXAxis;
class CXAxisScrollBarEx;
class CYAxis;

class CShChart : public CWnd, public CPropertyObject, public CCtrlBindableBase {
 public:
  static constexpr const char* kProgId = "Diviri.Vantrel.1";
  static constexpr const char* kClassId = "{AC3D6B47-01C8-4f39-8525-B918C082D36A}";
  // Height of the strip of pager, scroll bar and toolbar.
  static constexpr int kStripHeight = 20;

  CShChart();
  ~CShChart() override;

  // The control towards its form.
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void AfterLoad() override;
  int Update() override;
  int Livetick(int full) override;
  int CanHasDesignFocus() override { return 1; }
  // Up and Down move the selected drawing tool and step the cross by value: the form must not
  // take them to move the focus.
  int NeedUpDownKey() override { return 1; }
  void SetGrapRect(RECT* rect) override { CCtrlBindableBase::SetGrapRect(rect); }
  int LoadXMLChild(orvex::XmlNode node) override;
  int SaveXMLChild(CFile& file, int indent) override;
  void InitTypeLibrary() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Script surface.
  int getCurrentReqCode(std::u16string& out);
  int getCurrentSheetIndex(std::u16string& out);
  int getVisibleSheet(std::u16string& out);
  int setVisibleSheet(const std::u16string& text);
  int getToolBarType(std::u16string& out);
  int setToolBarType(const std::u16string& text);
  int getDisableFlag(std::u16string& out);
  int setDisableFlag(const std::u16string& text);
  int fnSetProp(void* args, const char* format, void*& result);
  int fnGetProp(void* args, const char* format, void*& result);
  int fnMakeLayout(void* args, const char* format, void*& result);
  int fnSaveTemplate(void* args, const char* format, void*& result);
  int fnLoadTemplate(void* args, const char* format, void*& result);
  int fnLoadDefTemplate(void* args, const char* format, void*& result);
  int fnAddIndicator(void* args, const char* format, void*& result);
  int fnRunSysReport1(void* args, const char* format, void*& result);
  int fnRunSysReport2(void* args, const char* format, void*& result);
  int fnSystemTrading(void* args, const char* format, void*& result);
  // A non-zero type adds the trend-lines button to the toolbar, 0 takes it away.
  void SetToolBarType(int type);
  int GetToolBarType() const { return m_nToolBarType; }
  CShTrendLineBtn* GetTrendLinesBtn() const { return m_pTrendLinesBtn; }
  // The value at a property path: 1 when the path names a property.
  int GetPropA(const CString& path, CString& value);
  using CPropertyObject::GetPropA;
  // The current sheet's property index as "%d"; empty without one.
  CString GetCurrentRequestIdx();
  // The colour the chart shows at a client point.
  COLORREF GetPixelAt(CPoint pt);

  // The chart's own operations.
  virtual void Redraw();
  virtual void UpdateColor();

  // Bindings: the items named by the form's binds become bindable; binding an item sets the
  // request property it names to the field's full name. A data source going away takes its
  // fields from the requests.
  void FindBindables() override;
  // The request variables of the visible sheet under a point of the control, comma-separated;
  // empty where no sheet is.
  CString FindBindablesByPoint(CPoint& point) override;
  int SetBind(const char* item, IField* field) override;
  using CCtrlBindableBase::SetBind;
  int DeleteBind(IFeedwell* source) override;
  using CCtrlBindableBase::DeleteBind;
  // The property path of a bindable item "SHEET[i].REQUEST[j].NAME", by list positions.
  static CString ItemPath(const CString& item);
  // Follows the data sources whose fields the requests name, so that their updates reach the
  // chart however the request was bound.
  void FollowRequestSources();

  // The chart's context menu: the control's entries, the pager's or the first sheet's, and
  // "Property...". Every entry runs ExecuteRMenu with the point the menu was asked at (screen
  // coordinates; (-1, -1) for a command from a script).
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;
  int ExecuteRMenu(int id, const char* text, CPoint& point);
  int OnContextCommand(int command, const char* text, CPoint& point);
  // The chart settings dialog, showing `initial` first.
  void ModalChartSetDlg(CPropertyObject* initial);
  // The drawing tools of a pane (its bag), of a sheet, or of every sheet (any other bag); 1.
  int DeleteAllTrendLine(CPropertyObject* bag);
  // Chart templates: a folder of sheet templates TMPL0.xml, TMPL1.xml ... one per pager tab.
  // Folders and files named by scripts stay inside the chart folders.
  // FALSE (told to the user) when the new set could not be written; the old set then stays.
  BOOL SetPropSaveTemplate(const CString& folder);
  void SetPropLoadTemplate(const CString& folder);
  // One sheet, layout 1, and the sheet template file in it (a dialog when the name is empty).
  void SetPropLoadDefTemplate(const CString& file);
  // "Return to the default chart": the screen's own template, once the user agrees.
  void ReturnToDefaultChart();
  // The chart folders under the user-data folder, made when missing.
  static void InitDir();
  // Moves a dropped graph into the pane under the point; 1 when it moved.
  int ProcessDragAndDrop(CGraphBase* graph, CPoint point);
  // A chart dialog made through the form's application, and given back.
  IComDialog* CreateChartDialog(const char* id, HWND parent);
  void DestroyChartDialog(const char* id, IComDialog* dialog);

  // Adding an indicator: the add-indicator dialog (and the indicator property dialog when it
  // asks for it) chooses a definition, which goes where it belongs: a sheet whose X axis suits
  // it, then the pane of its Y-axis group or a new pane. AddIndicator answers 0 when adding is
  // refused, nothing was chosen or the property dialog was cancelled, else 1.
  int AddIndicator();
  void ProcessAppendIndex(CChartPropData* definition);

  // Raises the script event with one text argument.
  void CallEvent(const CString& name, const CString& argument);
  // The Y-axis group of an indicator name (from ChartYAxisGrp.xml); empty for none.
  CString GetYAxisGrp(const CString& name);
  void ReadYAxisGrp();

  // Window.
  void RegisterWindowClass();
  void CalcRect();
  CRect GetSheetArea();
  CRect GetScaleBarRect();
  // (0, 0, width, height) of the control in pixels.
  CRect GetRect();
  using CCtrlBindableBase::GetRect;
  void Invalidate();
  void InvalidateRect(CRect rect);
  void SetPropInvalidate(const CString& text);
  void ShowPager();
  void HidePager();
  void ShowToolBar();
  void HideToolBar();
  int GetToolBarAreaHeight() const { return kStripHeight; }

  // Sheet list and layouts.
  int GetSheetCnt() const { return static_cast<int>(m_arrSheet.GetSize()); }
  CSheet* GetSheet(int index);
  CSheet* GetSheet();
  CSheet* GetSheet(CPoint pt);
  int GetSheetIdx(CPoint pt);
  int GetSheetIdx(CSheet* sheet);
  void AppendSheet(CSheet* sheet, CSheet* after);
  CSheet* AppendEmptySheet();
  CSheet* AppendEmptySheetNext(CSheet* after);
  CSheet* AppendEmptySheetSet(CSheet* model);
  CSubFrame* AppendEmptyFrame(CPropertyObject* sheetBag);
  CSubFrame* AppendEmptyFrame(CSubFrame* after, CPropertyObject* sheetBag);
  CXAxis* AppendEmptyXAxis(CPropertyObject* sheetBag, const CString& kind);
  CYAxis* AppendEmptyYAxis(CPropertyObject* sheetBag);
  CXAxisScrollBarEx* AppendEmptyScrollBar(CPropertyObject* sheetBag);
  int DeleteSheet(CSheet* sheet);
  void SelectSheet(int index);
  void SelectSheet(CSheet* sheet);
  void MakeVisibleSheet(int count);
  // Layout 1 to 4: the sheets it shows, laid out by the layout manager.
  void MakeLayout(int type);
  void ReleaseFocus();

  // Input: capture owners, cursors, the drawing tool.
  int SetCapture(void* owner);
  int ReleaseCapture(void* owner);
  void SetCursor(UINT id);
  void SetDefCursor();
  void InitCursor();
  int SetChartBrush(int brush);
  // bits AND the disable flags in force; 0 in the form designer.
  int ChkDisable(int bits);

  // Accessors.
  CFont* GetFont();
  IFormCtrl* GetForm() const { return m_pFormCtrl; }
  int GetChartBrush() const { return m_nChartBrush; }
  int GetOldBrush() const { return m_nOldBrush; }
  int GetTrendLineBrush() const { return m_nTrendLineBrush; }
  int SetTrendLineBrush(int brush);
  COLORREF GetLineFg() const { return m_clrLine; }
  int GetLineThickness() const { return m_nLineThickness; }
  CDC* GetMemDC() const { return m_pMemDC.get(); }
  // Drawing outside a paint on the back buffer (the XOR outline of a dragged tool): Begin gives
  // the back buffer's DC, null without one; End shows the rectangle of it on the window.
  CDC* BeginOverlay();
  void EndOverlay(const CRect& changed);
  CToolTipCtrl& GetToolTipCtrl() { return m_ToolTip; }
  CShSheetPager* GetPager() const { return m_pPager; }
  CShToolBar* GetToolBar() const { return m_pToolBar; }
  CShObject* GetFocusedObj() const { return m_pFocusedObj; }
  void SetFocusedObj(CShObject* object) { m_pFocusedObj = object; }
  CLayoutMgr& GetLayoutMgr() { return m_LayoutMgr; }
  int GetWndObjCnt() const { return static_cast<int>(m_arrWndObj.GetSize()); }
  CShObject* GetWndObj(int i) const { return m_arrWndObj[i]; }
  UINT GetCurrentCursor() const { return m_nCurrentCursor; }
  int GetCaptureOwnerCnt() const { return static_cast<int>(m_arrCapture.GetSize()); }
  // 1 while the left button is down: real-time data holds the X axes still.
  int IsXLocked() const { return m_bLButtonDown ? 1 : 0; }
  int GetDisableFlag() const { return m_nDisableFlag; }
  int GetDisableMask() const { return m_nDisableMask; }
  std::atomic<int>& AutoScrollFlag() { return m_nAutoScroll; }
  // Control size in pixels, as the form unit rectangle rounds it.
  int GetWidth() const;
  int GetHeight() const;
  // The time its formulas take together, and which of them are switched off.
  vantrel::CSwitchedOffFormulas& GetSwitchedOffFormulas() { return m_SwitchedOffFormulas; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnRButtonUp(UINT flags, CPoint pt) override;
  void OnMouseMove(UINT flags, CPoint pt) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnCaptureChanged(CWnd* wnd) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CShSheetPager* CreatePager();
  CShToolBar* CreateToolBar();
  // The form designer: the form's script engine is missing or not set up for running.
  bool IsDesigner();
  // Below 30 pixels a side the chart takes no presses.
  bool IsTooSmall() const;
  // The private messages of the drawing-tool protocol (ChartMessages.h).
  LRESULT OnChartMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void ActivateToolTip(BOOL on);
  void RemoveCrossIndicator();
  // "Argument Parsing Error" in the log when a method's arguments did not convert.
  bool ReadArgs(int parsed);
  int Answer(int code, void*& result);
  CSubFrame* FindFrameWithGraph(const char* kind, CGraphBase** found);
  // The property dialog on a copy of a chosen definition; false when it was cancelled.
  bool EditChosenDefinition(CChartPropData& definition, CSheet* sheet);
  // The sheet an indicator needing the X axis element `wanted` goes to; `lastPane` the last pane
  // looked at.
  CSheet* FindIndexSheet(const CString& wanted, CSubFrame*& lastPane);
  // Within a sheet: the pane holding the indicator's Y-axis group, or a pane of its own.
  void PlaceInSheet(CSheet* sheet, CChartPropData* definition, const CString& wanted);
  int RunGraphCommand(const char* kind, int command);
  void MakeMemoryDC(int cx, int cy);
  // The sheets and window objects over the clip region the memory DC has.
  void DrawObjects(CDC* dc);
  CSheet* NewSheet();
  // A sheet bag handed in by a chart dialog, as the sheet it belongs to.
  CSheet* SheetOfBag(CPropertyObject* sheetBag);
  void InsertAxisBag(CSheet* sheet, CPropertyObject* axis);

  CArray<void*, void*> m_arrCapture;
  CArray<CShObject*, CShObject*> m_arrSheet;
  CArray<CShObject*, CShObject*> m_arrWndObj;
  int m_nChartBrush = 0;
  int m_nTrendLineBrush = 0;
  int m_nOldBrush = 0;
  int m_nLineThickness = 2;
  COLORREF m_clrLine = RGB(255, 0, 0);
  std::unique_ptr<CDC> m_pMemDC;
  std::unique_ptr<CBitmap> m_pMemBitmap;
  CSize m_memSize;  // the back buffer's size
  CBitmap* m_pOverlayOld = nullptr;
  int m_bOverlay = 0;
  int m_bLButtonDown = 0;
  CShSheetPager* m_pPager = nullptr;
  CShToolBar* m_pToolBar = nullptr;
  CShTrendLineBtn* m_pTrendLinesBtn = nullptr;
  CShObject* m_pFocusedObj = nullptr;
  CToolTipCtrl m_ToolTip;
  CMap<UINT, UINT, HCURSOR, HCURSOR> m_mapCursor;
  int m_nToolBarType = 0;
  UINT m_nCurrentCursor = 0;
  int m_nDisableFlag = 0;
  int m_nDisableMask = 0xBA32;
  CLayoutMgr m_LayoutMgr;
  std::atomic<int> m_nAutoScroll{-1};
  CMapStringToString m_mapYAxisGrp;
  vantrel::CSwitchedOffFormulas m_SwitchedOffFormulas;
};
