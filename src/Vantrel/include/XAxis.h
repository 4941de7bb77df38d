// CXAxis (element XAXIS): the horizontal axis of a sheet's panes. Positions along it are slots
// counted from the right edge: slot 0 is the rightmost, the empty right span comes first, then
// the bars newest first, then the empty left span. The axis keeps which slots are visible (show
// start at the right edge to show end at the left), the spans and the period of its data, and its
// scale properties (SCALEPROP).
#pragma once

#include <climits>
#include <vector>

#include "AxisBase.h"
#include "TextSizes.h"
#include "XScalePropNode.h"

class CDataSet;
class CLabelBoxes;

// Scale types.
enum : int { XSCALE_DATE = 0, XSCALE_TIME = 1, XSCALE_TICK = 2, XSCALE_VALUE = 3 };
// Where the axis draws its labels.
enum : int { XALIGN_TOP = 3, XALIGN_BOTTOM = 4 };

class CXAxis : public CAxisBase {
 public:
  CXAxis();
  ~CXAxis() override;

  void InitProperty() override;
  int Update() override;
  void RTUpdate(int full) override;

  // ---- slots, pixels and labels ----
  // The label of a slot: its bar's date or time in the axis format, "+n" after the newest bar.
  virtual CString GetData(double dIdx);
  virtual CString GetData(int slot);
  virtual void CopyProperty(CXAxis* other);
  // Zooms by n slots at the right edge (n > 0 narrower) and scrolls by n slots (n > 0 older).
  virtual void ShowScale(int n);
  virtual void ShowMove(int n);
  // The bar's yyyymmdd date of a slot; -1 outside the data.
  virtual int GetDate(double dIdx);
  virtual int GetDate(int slot);
  virtual double GetDIdxOffset(double dIdx);
  virtual int DIdxToIdx(double dIdx);
  virtual double IdxToDIdx(int slot);
  // Draws the marks and labels into the axis rectangle; grid lines cross `frame` (the sheet's
  // frame area); with `flag` 0 the date scale draws its grid lines only.
  virtual void Draw(CDC* dc, const CRect& axisRect, const CRect& frame, int flag);
  using CAxisBase::Draw;
  virtual void DrawDateAxis(CDC* dc, const CRect& axisRect, const CRect& frame, int flag);
  virtual void DrawTimeAxis(CDC* dc, const CRect& axisRect, const CRect& frame, int flag);
  virtual void DrawTickAxis(CDC* dc, const CRect& axisRect, const CRect& frame, int flag);
  virtual void DrawValAxis(CDC* dc, const CRect& axisRect, const CRect& frame, int flag);
  // Pixels per slot for a drawing width.
  virtual double GetFact(double width);
  // The slot (fractional) of a bar dated date and time; 0 when no bar qualifies.
  virtual int GetDIdx(int date, int time, double& result);
  virtual double GetDIdx(const CRect& r, int x);
  virtual int GetIdx(const CRect& r, int x);
  using CAxisBase::GetIdx;
  // Whether GetPos(right, fact, slot) is right - Cut((slot - GetShowStart() + 0.5) * fact), as here:
  // loops over every bar in view then work the positions out without a call per bar.
  virtual bool PlainSlots() const { return true; }
  // The centre of a slot, measured from the right edge.
  virtual int GetPos(int right, double fact, int slot);
  virtual int GetPos(int right, double fact, double dIdx);
  virtual int GetPos(const CRect& r, double dIdx);
  virtual int GetPos(const CRect& r, int slot);
  virtual double GetSpanChange(int n);
  virtual int CalcDIdxOffset(int, int, int date1, int time1, int, int, int date2, int time2, double& result);

  static void DateSubdivision(int v, int& first, int& second, int& third);
  static void TimeSubdivision(int v, int& first, int& second, int& third) { DateSubdivision(v, first, second, third); }
  static int TimeToVal(int hhmmss);
  static int ValToTime(int seconds);
  static bool ChkSpecialTime(int time) { return time == 999999; }
  static CSize GetTextExtent(const CString& text, CSize charSize);
  // The yyyymmdd date of the last day of the calendar week (Monday to Sunday) that holds the day.
  static int GetNextFriday(int yyyymmdd);
  // The box of a label post at x, and the post itself (a notched box filled with the colour).
  static CRect GetPostRect(const CRect& axisRect, CSize textSize, int x, int align);
  static void DrawScalePost(CDC* dc, int x, const CString& text, const CRect& axisRect, int align, COLORREF fill);
  // Moves a label box inside left..right (right edge first).
  static void AdjustScaleTextRect(CRect& r, int left, int right);

  // The window: show start and end, the total slot count and the spans.
  int GetShowStart() const { return m_nShowStart; }
  void SetShowStart(int v) { m_nShowStart = v; }
  int GetShowEnd() const { return m_nShowEnd; }
  void SetShowEnd(int v) { m_nShowEnd = v; }
  int GetTotalCnt() const { return m_nTotalCnt; }
  void SetTotalCnt(int v) { m_nTotalCnt = v; }
  int GetLeftSpan() const { return m_nLeftSpan; }
  void SetLeftSpan(int v) { m_nLeftSpan = v; }
  int GetRightSpan() const { return m_nRightSpan; }
  void SetRightSpan(int v) { m_nRightSpan = v; }
  int GetAlign() const { return m_nAlign; }
  void SetAlign(int v) { m_nAlign = v; }
  int GetScaleType() const { return m_nScaleType; }
  int GetFixedScaleCnt() const { return m_nFixedScaleCnt; }
  int GetTermType() const { return m_nTermType; }
  void SetTermType(int termType) { m_nTermType = termType; }
  int GetTickUnit() const { return m_nTickUnit; }
  CDataSet* GetDataSet() const { return m_pDataSet; }
  void SetDataSet(CDataSet* data) { m_pDataSet = data; }
  int GetIndexing() const { return m_bIndexing; }
  CXScalePropNode& GetScaleProp() { return m_ScaleProp; }
  int GetShowWidth() const { return m_nShowEnd - m_nShowStart + 1; }
  int GetPendingNewBars() const { return m_nPendingNewBars; }
  void SetPendingNewBars(int n) { m_nPendingNewBars = n; }
  // Show start, show end and total count back to 0.
  void Init();

  // The data range changed; mode 0 takes it, 1 widens to it, 2 clips to it.
  void UpdateAxisEx(int start, int end, int total, int mode);
  void UpdateAxis(int start, int end, int total);
  // The larger of the axis rectangle's height and the minimum height.
  int GetHeight();
  // Moves the edge next to the graph area; heights not above the minimum are ignored.
  void SetHeight(int h);
  int GetMinHeight() const { return m_nMinHeight; }
  // Sets every SCALEPROP property to the other axis's value.
  void CopyScaleProp(CXAxis* other);

  // Whether any level draws grid lines across the sheet.
  bool HasGridLines() const {
    for (int l = 0; l < CXScalePropNode::kLevelCount; ++l)
      if (m_ScaleProp.GetLevel(l).grid) return true;
    return false;
  }
  // The axis's week-end list entry of a bar (the scale drawing tracks weeks with it).
  int GetWeekEnd(int bar) const { return bar >= 0 && bar < m_arrWeekEnd.GetSize() ? m_arrWeekEnd[bar] : 0; }

  CString GetPropScaleType();
  void SetPropScaleType(const CString& text);
  CString GetPropAlign();
  void SetPropAlign(const CString& text);
  CString GetPropLeftSpan();
  void SetPropLeftSpan(const CString& text);
  CString GetPropRightSpan();
  void SetPropRightSpan(const CString& text);
  CString GetPropFixedScaleCnt();
  void SetPropFixedScaleCnt(const CString& text);
  void SetShowCount(const CString& text);

 protected:
  int m_nScaleType = XSCALE_DATE;
  int m_nAlign = XALIGN_BOTTOM;
  CDataSet* m_pDataSet = nullptr;
  int m_bIndexing = 1;
  CXScalePropNode m_ScaleProp;
  CArray<int, int> m_arrWeekEnd;
  int m_nFixedScaleCnt = 0;
  int m_nTermType = -1;
  int m_nTickUnit = 1;
  int m_nMinHeight = 25;
  int m_nPendingNewBars = 0;
  int m_nShowStart = 0;
  int m_nShowEnd = 0;
  int m_nLeftSpan = 0;
  int m_nRightSpan = 20;
  int m_nTotalCnt = 0;
  // A SHOWCOUNT read before any data (from a form) waits for the first data; 0 none.
  int m_nPendingShowCount = 0;

  // An end label: the text of a slot at the axis's left or right end, its tick at x and its box
  // (boxed: framed and filled over a shadow; else written plainly).
  struct CEndLabel {
    CString text;
    int x = 0;
    CRect box;
    bool left = false;
    bool boxed = false;
  };
  // Makes the end label of a slot at x and takes its box (with the shadow) into the pass's labels;
  // nothing for an empty label or one that does not fit. End labels are taken before the scale
  // labels, so a scale label never covers them, and drawn after them.
  void TakeEndLabel(CDC* dc, const CRect& a, int x, int slot, bool left, bool boxed, CLabelBoxes& labels,
                    std::vector<CEndLabel>& out);
  // The left one at the slot of the left edge is always boxed, the right one when BOXRIGHT;
  // nothing for a slot of the right span.
  void TakeLeftEndPost(CDC* dc, const CRect& a, double fact, int slot, CLabelBoxes& labels,
                       std::vector<CEndLabel>& out);
  void TakeRightEndPost(CDC* dc, const CRect& a, double fact, int slot, CLabelBoxes& labels,
                        std::vector<CEndLabel>& out);
  void DrawEndLabels(CDC* dc, const CRect& a, const std::vector<CEndLabel>& labels);
  // A mark of one scale level at x: its grid line across the frame and, when labels are drawn, a
  // tick from the axis top and the text in its box (twice, a pixel apart, when bold) unless the
  // text is empty or the box does not fit among the pass's labels. Text goes out left-aligned at
  // the top.
  static void DrawLevelMark(CDC* dc, const CXScalePropNode::CLevel& level, int x, const CRect& a, const CRect& frame,
                            int flag, int tick, const CString& text, const CRect& box, bool bold, CLabelBoxes& labels);

 private:
  // The drawable slots of a pass: e (rightmost slot with a bar) and s (leftmost); false when
  // fewer than two bars exist.
  bool DrawableSlots(int& e, int& s) const;
  // The end labels of the date, time and tick scales; `valueAxis` boxes the right one only when
  // BOXRIGHT and otherwise writes it plainly.
  void TakeEndLabels(CDC* dc, const CRect& a, double fact, int s, int e, bool valueAxis, CLabelBoxes& labels,
                     std::vector<CEndLabel>& out);
  // A label box of the text's size, centred on x at top, kept inside left..right.
  CRect LabelBox(CDC* dc, const CString& text, int x, int top, int left, int right);

  // Sizes of the scale's label texts in the font they were measured in.
  vantrel::CTextSizes m_labelSizes;

  // The time scale's walk of the bars in view, kept for the strip it was made for: a push that
  // changes only the newest bars and moves no slot walks again only from the newest bar whose
  // values stayed.
  struct CTimeMark {
    int x, value, slot;
  };
  struct CTimeWalk {
    CRect a;
    const CDataSet* data = nullptr;
    int s = 0, e = 0, rightSpan = 0, showStart = 0, showEnd = 0, hourSkip = 0, minuteSkip = 0;
    bool days = false;
    INT_PTR times = 0, dates = 0;
    int stale = -1;          // newest bars changed since it was made; -1: any, or none made
    int brokeAt = INT_MIN;   // the slot without a time it stopped at
    std::vector<CTimeMark> dayMarks, hourMarks, minuteMarks;
  };
  // Takes in the data set's changes since the last look: their counts of newest bars, or any.
  void NoteDataChanges();
  CTimeWalk m_timeWalks[4];  // a chart shows a scale under a few panes at most
  int m_nNextTimeWalk = 0;
  const CDataSet* m_pSeenData = nullptr;
  unsigned m_nSeenChanges = 0;
};
