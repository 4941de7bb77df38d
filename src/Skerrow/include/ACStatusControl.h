// CACStatusControl ("ZozUdira.ACStatus.1"): a Gantt chart of flights by aircraft. One row per
// aircraft, one bar per flight on a GMT time axis with a second KST axis line. A form script
// fills the bound data source and calls UpdateData; with Enable on the user selects bars and
// drags them to another time or aircraft, confirms, and the script hears OnPosChanged. A
// rights-gated context menu and a tooltip whose text the script supplies act on single bars.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CtrlBindableBase.h"
#include "FontRes.h"
#include "platform/imagelist.h"
#include "platform/oledatetime.h"
#include "platform/wnd.h"

class IField;
class CACStatusControl;

struct CAircraftItem {
  CString AcNo, AcType;
  int FCapacity = 0, CCapacity = 0, YCapacity = 0;
  // "AcNo\nAcType\n(F/C/Y)"
  CString Label() const;
};

class CFlightItem {
 public:
  virtual ~CFlightItem() = default;

  int selected = 0;
  int overlap = 0;
  int shortGround = 0;
  int airportMismatch = 0;
  int FlightDate = 0;
  CString FlightNo, Suffix, FlightAcNo, DepAirport, ArrAirport;
  int GmtStartDate = 0, GmtStart = 0, GmtEndDate = 0, GmtEnd = 0;
  COLORREF ColorBar = RGB(255, 255, 0), ColorDup = RGB(255, 255, 0), ColorArr = RGB(255, 255, 0),
           ColorGround = RGB(255, 255, 0);
  int STDDate = 0, STD = 0, ETDDate = 0, ETD = 0;
  int GmtRampOutDate = 0, GmtRampOut = 0, GmtEADate = 0, GmtEA = 0, GmtSTADate = 0, GmtSTA = 0, STA = 0;
  int GmtETADate = 0, GmtETA = 0, ETADate = 0, ETA = 0, GmtRampInDate = 0, GmtRampIn = 0;
  int DepSpotNo = -1, ArrSpotNo = -1;
  CString IrrInd;
  int MinGroundTime = 0;
  CString ArrFlag, SimulationFlag, MaintFlag, Remark;
  CRect barRect, labelRect, arrivalRect;
  CFlightItem* previous = nullptr;
  int newStartDate = 0, newStartTime = 0, newEndDate = 0, newEndTime = 0;
  int newEtdDate = 0, newEtd = 0;
  CString newAircraft;
  int delay = 0;
  int GmpDepDate = 0, GmpDepTime = 0, GmtEstDepDate = 0, GmtEstDepTime = 0;

  bool IsMaintenance() const { return MaintFlag == "Y"; }
  bool HasDeparted() const { return GmtRampOutDate != 0; }
};

// The flights the user picked, in the order picked, and the drag image that moves with them.
class CFlightSelection {
 public:
  CFlightSelection(CACStatusControl& owner, const CFontRes& font) : m_owner(owner), m_font(font) {}
  ~CFlightSelection();

  void Clear();
  void Add(CFlightItem* flight);
  void Remove(CFlightItem* flight);
  BOOL IsBeyondThreshold(int x, int y) const;
  void SetButtonDownPoint(CPoint point) { m_down = point; }
  void BeginDrag(CPoint point);
  void DragMove(int x, int y);
  void EndDrag();
  const std::vector<CFlightItem*>& Flights() const { return m_flights; }
  CPoint DragStart() const { return m_dragStart; }

 private:
  CACStatusControl& m_owner;
  CFontRes m_font;
  std::unique_ptr<CImageList> m_image;
  std::vector<CFlightItem*> m_flights;
  CPoint m_down, m_dragStart;
};

// The tooltip of a flight: shown when the mouse has rested on a bar, with the script's text.
class CFlightTipWnd : public CWnd {
 public:
  CFlightTipWnd(CWnd& parent, const CFontRes& font);

  void SetTarget(int x, int y, CFlightItem* flight);
  CFlightItem* GetTarget() const { return m_target; }
  void SetText(const CString& text) { m_text = text; }
  const CString& GetText() const { return m_text; }
  void HideTip();
  void ShowTip(int x, int y);
  BOOL IsShown() const { return m_shown; }

 protected:
  void OnPaint() override;

 private:
  CFontRes m_font;
  CFlightItem* m_target = nullptr;
  CPoint m_point{-1, -1};
  CString m_text;
  int m_shown = 0;
};

class CACStatusControl : public CWnd, public CCtrlBindableBase {
 public:
  static constexpr int kItems = 48;
  static constexpr UINT_PTR kTipTimer = 1;

  CACStatusControl();
  ~CACStatusControl() override;

  // Property accessors, in their slot order.
  virtual int getRowHeight(std::u16string& out);
  virtual int setRowHeight(const std::u16string& text);
  virtual int getACNameWidth(std::u16string& out);
  virtual int setACNameWidth(const std::u16string& text);
  virtual int getScaleFactor(std::u16string& out);
  virtual int setScaleFactor(const std::u16string& text);
  virtual int getGmtStartDate(std::u16string& out);
  virtual int setGmtStartDate(const std::u16string& text);
  virtual int getGmtStartTime(std::u16string& out);
  virtual int setGmtStartTime(const std::u16string& text);
  virtual int getDuration(std::u16string& out);
  virtual int setDuration(const std::u16string& text);
  virtual int getAcessRight(std::u16string& out);
  virtual int setAcessRight(const std::u16string& text);

  // Control side
  void InitTypeLibrary() override;
  int getEnable(std::u16string& out) override;
  int setEnable(const std::u16string& text) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override { return 1; }
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;
  void Print(CDC* dc, CPrintInfo* info) override;
  void BeginPrinting(CDC*, CPrintInfo*) override {}
  void EndPrinting(CDC* dc, CPrintInfo* info) override;

  // Date and time of day as integers (yyyymmdd, hhmm) to and from a date-time.
  static COleDateTime ToDateTime(int date, int time);
  static void FromDateTime(const COleDateTime& value, int& date, int& time);

  // Reads for the selection, the tooltip and the tests.
  const std::vector<std::unique_ptr<CAircraftItem>>& Rows() const { return m_rows; }
  const std::vector<std::unique_ptr<CFlightItem>>& Flights() const { return m_flights; }
  const CStringArray& CancelList() const { return m_cancels; }
  CFlightSelection* Selection() const { return m_selection.get(); }
  CFlightTipWnd* Tip() const { return m_tip.get(); }
  CFlightItem* HitFlight(CPoint point) const;
  // The status text of the last provisional positions.
  const CString& DragStatus() const { return m_dragStatus; }
  // The X pixel of a GMT date and time in content coordinates.
  int TimeToX(int date, int time) const;
  int DayIndex(int date) const;
  void SetCurrentTime(const COleDateTime& now) { m_now = now; }
  int LoadData();

  int fnSetTooptip(void* args, const char* format, void*& result);
  int fnUpdateData(void* args, const char* format, void*& result);

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnMouseMove(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  friend class CFlightSelection;
  // What every layer of one drawing shares.
  struct Drawing {
    CDC* dc = nullptr;
    CRect area;  // client or page rectangle; its bottom moves down by the vertical scroll
    int scrollX = 0, scrollY = 0;
    int column = 0, row = 0, header = 0;
  };

  void InsertFlight(std::unique_ptr<CFlightItem> flight);
  void AddCancel(const CFlightItem& flight);
  void UpdateScales();
  void UpdateScrollBars();
  void Scroll(int bar, UINT code);
  void DrawAll(CDC& dc, const CRect& area);
  void LayoutFlights(const Drawing& d);
  void DrawGrid(Drawing& d);
  void DrawBars(const Drawing& d);
  void DrawBar(const Drawing& d, CFlightItem& flight);
  void DrawText(const Drawing& d, const CString& text, CRect rect, UINT format) const;
  void DrawAircraftColumn(const Drawing& d);
  void DrawTimeHeader(const Drawing& d);
  void DrawCancelBox(const Drawing& d);
  void ComputeProvisional(CPoint point);
  void Drop(CPoint point);
  int OnMenuSingle(INT_PTR id, const char* text, CPoint& point);
  int OnMenuMulti(INT_PTR id, const char* text, CPoint& point);
  void Hover(CPoint point);
  void AfterPropertyChange();

  COleDateTime m_now;
  std::vector<std::unique_ptr<CAircraftItem>> m_rows;
  std::vector<std::unique_ptr<CFlightItem>> m_flights;
  CStringArray m_cancels;
  int m_nHeaderHeight = 45;
  int m_nRowHeight = 80;
  int m_nACNameWidth = 85;
  double m_dScaleFactor = 1.0;
  int m_nGmtStartDate = 0;
  int m_nGmtStartTime = 15;
  int m_nDuration = 18;
  int m_nAcessRight = 0;
  int m_bButtonDown = 0;
  int m_bDragOrigin = 0;
  int m_bDragging = 0;
  std::unique_ptr<CFlightSelection> m_selection;
  float m_fPrintScaleX = 1.0f;
  float m_fPrintScaleY = 1.0f;
  int m_bPrinting = 0;
  std::unique_ptr<CFlightTipWnd> m_tip;
  double m_dPixelsPerHour = 60.0;
  double m_dMinuteScale = 1.0;
  int m_nEndHour = 33;
  IField* m_fields[kItems] = {};
  CString m_dragStatus;
};
