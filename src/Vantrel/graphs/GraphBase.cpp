// The graph base's model: creation defaults from the catalog, the analysis run and the value
// ranges, the named properties and the GRAPH element that keeps what differs from the catalog.
#include "graphs/GraphBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "data/SeriesStore.h"
#include "graphs/GraphKinds.h"
#include "indicators/VantrelData.h"
#include "platform/dc.h"
#include "platform/file.h"
#include "platform/messagebox.h"

CGraphBase::CGraphBase() {
  m_nObjType = SHOBJ_GRAPH;
  SetName("GRAPH");
  InitProperty();
}

// Leaves the axes' graph lists first, so that no axis keeps a pointer to a destroyed graph. The
// result arrays then go to the series store, where another series can take over those large enough
// to keep.
CGraphBase::~CGraphBase() {
  BreakAxisLink();
  for (CResultSeries& series : m_arrResult) series.Release();
}

// Binds each text name to a getter and setter, so that settings can be read and changed as
// strings.
void CGraphBase::InitProperty() {
  AppendProperty(PROP_SWITCH, "VISIBLE", &CGraphBase::GetPropVisible, &CGraphBase::SetPropVisible);
  AppendProperty(PROP_INT, "REQUESTIDX", &CGraphBase::GetPropRequestIdx, &CGraphBase::SetPropRequestIdx);
  AppendProperty(PROP_TEXT, "USERREMARK", &CGraphBase::GetPropUserRemark, &CGraphBase::SetPropUserRemark);
  AppendProperty(PROP_FIELD, "REMARKVAR", &CGraphBase::GetPropUserRemarkVar, &CGraphBase::SetPropUserRemarkVar);
  AppendProperty(PROP_COMMAND, "SETCOLOR", "", &CGraphBase::SetPropColor);
}

// ---- properties ----

CString CGraphBase::GetPropVisible() { return CString::Formatted("%d", m_bVisible); }
// atoi gives 0 for text that is not a number, which hides the graph.
void CGraphBase::SetPropVisible(const CString& text) { m_bVisible = std::atoi(text); }
CString CGraphBase::GetPropRequestIdx() { return CString::Formatted("%d", m_nRequestIdx); }

// The index is kept even without a sheet, but the data set is linked only when there is one.
// Nothing is computed again here; that is left to the caller.
void CGraphBase::SetPropRequestIdx(const CString& text) {
  m_nRequestIdx = std::atoi(text);
  CSheet* sheet = GetSheet();
  if (!sheet) return;
  // An index the sheet does not know falls back to its first request. A sheet without requests
  // leaves the present data set in place.
  if (CFormInterface* request = sheet->FindRequest(m_nRequestIdx)) m_pDataSet = request->GetDataSet();
  else if (sheet->GetFormInterfaceCnt() > 0) m_pDataSet = sheet->GetFormInterface(0)->GetDataSet();
}

CString CGraphBase::GetPropUserRemark() { return m_UserRemark.m_strText; }
void CGraphBase::SetPropUserRemark(const CString& text) { m_UserRemark.m_strText = text; }
CString CGraphBase::GetPropUserRemarkVar() { return m_strRemarkVar; }
void CGraphBase::SetPropUserRemarkVar(const CString& text) { m_strRemarkVar = text; }
void CGraphBase::SetPropDrawMinmaxLabel(const CString& text) { m_bDrawMinMaxLabel = std::atoi(text); }

// ---- links ----

void CGraphBase::SetAxes(CXAxis* xAxis, CYAxis* yAxis) {
  // The old axes are left before the pointers are replaced, or they would keep listing this graph.
  // Either new axis may be null.
  BreakAxisLink();
  m_pXAxis = xAxis;
  m_pYAxis = yAxis;
  if (m_pXAxis) m_pXAxis->AddGraph(this);
  if (m_pYAxis) m_pYAxis->AddGraph(this);
}

// The pointers themselves stay set: SetAxes overwrites them at once, and the destructor has no
// further use for them.
void CGraphBase::BreakAxisLink() {
  if (m_pYAxis) m_pYAxis->RemoveGraph(this);
  if (m_pXAxis) m_pXAxis->RemoveGraph(this);
}

// Null while the graph belongs to no frame, so callers must test the result; the same holds for
// GetChart.
CSheet* CGraphBase::GetSheet() const { return m_pFrame ? m_pFrame->GetSheet() : nullptr; }
CShChart* CGraphBase::GetChart() const { return m_pFrame ? m_pFrame->GetChart() : nullptr; }

// Searches by data set and not by m_nRequestIdx, so it also finds the request that
// SetPropRequestIdx fell back to.
CFormInterface* CGraphBase::GetRequest() {
  CSheet* sheet = GetSheet();
  if (!sheet || !m_pDataSet) return nullptr;
  return sheet->FindRequest(m_pDataSet);
}

CString CGraphBase::GetCode() {
  CFormInterface* request = GetRequest();
  return request ? request->GetCode() : CString();
}

CString CGraphBase::GetFileName() {
  if (!m_pXAxis) return GetCode();
  // Slots count from the newest side, with the right span's empty slots first. With 120 slots, a
  // left span of 5 and a right span of 10, the oldest bar is slot 114 and the newest slot 10, so
  // the name reads oldest to newest.
  return GetCode() + "(" + m_pXAxis->GetData(m_pXAxis->GetTotalCnt() - m_pXAxis->GetLeftSpan() - 1) + "-" +
         m_pXAxis->GetData(m_pXAxis->GetRightSpan()) + ")";
}

// Only the first result series counts, even when others hold values.
int CGraphBase::GetDataSize() { return static_cast<int>(m_arrResult[0].GetSize()); }

// ---- defaults from the catalog ----

void CGraphBase::FillEmptyProp(CChartPropData* target, const CChartPropData* source) {
  if (!target || !source) return;
  // These two type names count as unset, just as an empty text does for the fields below.
  if (target->m_strAnalType == "Anal_Python") target->m_strAnalType = source->m_strAnalType;
  if (target->m_strGrpType == "GraphMultiLine") target->m_strGrpType = source->m_strGrpType;
  for (CString CChartPropData::*text :
       {&CChartPropData::m_strXAxisType, &CChartPropData::m_strWhichData, &CChartPropData::m_strName,
        &CChartPropData::m_strFormularText, &CChartPropData::m_strChartPropText, &CChartPropData::m_strFillColorText,
        &CChartPropData::m_strBaseLinesText, &CChartPropData::m_strMaType, &CChartPropData::m_strMaTypeText,
        &CChartPropData::m_strPriceType, &CChartPropData::m_strPriceTypeText, &CChartPropData::m_strUpLimitText,
        &CChartPropData::m_strDnLimitText})
    if ((target->*text).IsEmpty()) target->*text = source->*text;
  // For numbers 0 means unset, so a 0 in the target takes the source's value here and in the
  // arguments below.
  if (target->m_nArgType == 0) target->m_nArgType = source->m_nArgType;
  if (target->m_nArgCnt == 0) target->m_nArgCnt = source->m_nArgCnt;
  if (target->m_nUpLimit == 0) target->m_nUpLimit = source->m_nUpLimit;
  if (target->m_nDnLimit == 0) target->m_nDnLimit = source->m_nDnLimit;
  // Arguments are filled one by one: integers 5, 0 in the target and 10, 20 in the source give 5,
  // 20.
  for (int i = 0; i < CChartPropData::kMaxArgs; ++i) {
    if (target->m_dArg[i] == 0.0) target->m_dArg[i] = source->m_dArg[i];
    if (target->m_nArg[i] == 0) target->m_nArg[i] = source->m_nArg[i];
    if (target->m_strArgText[i].IsEmpty()) target->m_strArgText[i] = source->m_strArgText[i];
  }
  // A list is taken whole or not at all; a target list with a single item is not topped up from
  // the source.
  for (CStringArray CChartPropData::*list : {&CChartPropData::m_arrMaTypeList, &CChartPropData::m_arrMaTypeValue,
                                             &CChartPropData::m_arrPriceTypeList, &CChartPropData::m_arrPriceTypeValue})
    if ((target->*list).IsEmpty()) (target->*list).Copy(source->*list);
  // The same holds for these lists. The writers below rely on it: once one sub graph differs, they
  // save them all.
  if (target->m_arrSubGraph.IsEmpty()) target->m_arrSubGraph.Copy(source->m_arrSubGraph);
  if (target->m_arrBaseLine.IsEmpty()) target->m_arrBaseLine.Copy(source->m_arrBaseLine);
  if (target->m_arrFillColor.IsEmpty()) target->m_arrFillColor.Copy(source->m_arrFillColor);
  if (target->m_arrRemark.IsEmpty()) target->m_arrRemark.Copy(source->m_arrRemark);
}

namespace {

// The bits of one which-data item: long names in WHICHDATA, letters in price-type values.
int MaskOf(const CString& item, bool shortNames) {
  struct Name {
    const char* longName;
    const char* shortName;
    int bits;
  };
  static constexpr Name kNames[] = {{"OPEN", "O", 1},  {"HIGH", "H", 2},  {"LOW", "L", 4},
                                    {"CLOSE", "C", 8}, {"VOL", "V", 16}, {"MONEY", "M", 32}};
  // The match is exact, so callers upper-case the item first. An unknown name gives 0.
  for (const Name& name : kNames)
    if (item == (shortNames ? name.shortName : name.longName)) return name.bits;
  return 0;
}

}  // namespace

// The result is a hexadecimal text that InitDefault reads back with strtol: "HIGH,LOW" gives 2 +
// 4, that is "0x6".
CString CGraphBase::GetWhichDataFromProp(const CChartPropData* def) {
  if (!def) return CString();
  int mask = 0;
  auto add = [&mask](const CString& raw, bool shortNames) {
    CString item = raw;
    item.MakeUpper();
    // Composite names stand for several series: OHLC is 1 + 2 + 4 + 8 = 15, and the three-price
    // average needs 1 + 2 + 4 = 7.
    if (item == "OHLC") mask |= 15;
    else if (item == (shortNames ? "(O+H+L)/3" : "(OPEN+HIGH+LOW)/3")) mask |= 7;
    else mask += MaskOf(item, shortNames);
  };
  if (!def->m_strWhichData.IsEmpty()) {
    // Split at commas; a comma in the first position leaves the text as one item.
    const CString& text = def->m_strWhichData;
    if (text[0] == ',') {
      add(text, false);
    } else {
      int start = 0;
      // Runs one step past the last character, so that the final item is closed without a trailing
      // comma. Empty items between two commas are dropped.
      for (int i = 0; i <= text.GetLength(); ++i) {
        if (i < text.GetLength() && text[i] != ',') continue;
        if (i > start) add(text.Mid(start, i - start), false);
        start = i + 1;
      }
    }
  } else if (def->m_arrPriceTypeValue.IsEmpty()) {
    // With neither a text nor price types to go by, all eight bits are set, the same 1 to 128 that
    // SeriesOfBit and LinkMinMaxCaches walk.
    return "0xff";
  } else {
    // Goes through every price type on offer and not just the selected one.
    for (INT_PTR i = 0; i < def->m_arrPriceTypeValue.GetSize(); ++i) add(def->m_arrPriceTypeValue[i], true);
  }
  return CString::Formatted("0x%x", mask);
}

CString CGraphBase::GetWhichYDataFromProp(const CChartPropData* def) {
  if (!def) return CString();
  // Close is the starting value and stands unless GetPriceTypeValue puts another in its place.
  CString value = "c";
  def->GetPriceTypeValue(value);
  value.MakeUpper();
  int mask = MaskOf(value, true);
  if (value == "OHLC") mask = 15;
  else if (value == "(O+H+L)/3") mask = 7;
  // A value that names no series gives "0x0": InitDefault then takes the close, while UpdateProp
  // keeps the mask it has.
  return CString::Formatted("0x%x", mask);
}

CString CGraphBase::GetWhichData() const { return CString::Formatted("%x", m_nWhichData); }

// Result series are packed in bit order, so a bit's series number is the count of set bits below
// it. With mask 0x0A, bit 2 is series 0, bit 8 is series 1, and bit 4 gives -1 because it is not
// set.
int CGraphBase::SeriesOfBit(int bit) const {
  int n = 0;
  for (int b = 1; b <= 128; b <<= 1) {
    if (!(m_nWhichData & b)) continue;
    if (b == bit) return n;
    ++n;
  }
  return -1;
}

// List and values are paired by index: the position of the selected name picks the value. On
// false, value is left unchanged.
bool CGraphBase::GetMaTypeValue(CString& value) const {
  const CChartPropData& def = m_PropData;
  for (INT_PTR i = 0; i < def.m_arrMaTypeList.GetSize(); ++i) {
    if (def.m_arrMaTypeList[i] != def.m_strMaType) continue;
    if (i >= def.m_arrMaTypeValue.GetSize()) return false;
    value = def.m_arrMaTypeValue[i];
    return true;
  }
  return false;
}

// An empty text means that the y axis uses the same series as the graph itself.
CString CGraphBase::GetWhichYAxisData() const {
  return m_nWhichYData == m_nWhichData ? CString() : CString::Formatted("%x", m_nWhichYData);
}

CString CGraphBase::GetXAxisIdx() { return m_pFrame && m_pXAxis ? CString::Formatted("%d", m_pXAxis->GetIdx()) : CString(); }
CString CGraphBase::GetYAxisIdx() { return m_pFrame && m_pYAxis ? CString::Formatted("%d", m_pYAxis->GetIdx()) : CString(); }

// Gives the caches the numbering of SeriesOfBit: mask 0x0A links cache 0 to result 0 and cache 1
// to result 1. Caches without a series are passed over by GetMinMax, InitResultInfo and
// RefreshCaches.
void CGraphBase::LinkMinMaxCaches() {
  int j = 0;
  for (int bit = 1; bit <= 128 && j < kResults; bit <<= 1) {
    if (!(m_nWhichData & bit)) continue;
    m_MinMax[j].m_pSeries = &m_arrResult[j];
    ++j;
  }
}

// Without a data type, or with one the catalog does not know, the graph stays as it is and nothing
// is computed.
void CGraphBase::InitDefault() {
  const CChartPropData* catalog = m_strDataType.IsEmpty() ? nullptr : CVantrelData::GetPropData(m_strDataType);
  if (!catalog) return;
  // Only gaps are filled, so settings the graph already has win over the catalog.
  FillEmptyProp(&m_PropData, catalog);
  if (!m_pfnAnal) {
    m_pfnAnal = vantrel::FindAnalysis(m_PropData.m_strAnalType);
    // The missing function is reported, but the set-up goes on; Calc simply runs no analysis while
    // the pointer is null.
    if (!m_pfnAnal) ::MessageBox(nullptr, m_PropData.m_strAnalType + "Function Load Fail", nullptr, MB_OK);
  }
  // A mask already chosen is kept. Otherwise it comes from the properties, with the close when
  // they yield nothing; the y mask below follows the same pattern.
  if (m_nWhichData <= 0) {
    const CString text = GetWhichDataFromProp(&m_PropData);
    if (!text.IsEmpty()) m_nWhichData = static_cast<int>(std::strtol(text, nullptr, 16));
    if (m_nWhichData <= 0) m_nWhichData = SERIES_CLOSE;
  }
  if (m_nWhichYData <= 0) {
    const CString text = GetWhichYDataFromProp(&m_PropData);
    if (!text.IsEmpty()) m_nWhichYData = static_cast<int>(std::strtol(text, nullptr, 16));
    if (m_nWhichYData <= 0) m_nWhichYData = SERIES_CLOSE;
  }
  LinkMinMaxCaches();
  if (m_pYAxis) {
    // An axis that has both a scale type and an axis type is left alone. If only the axis type is
    // missing, the scale type already chosen is kept, while price unit and axis type are still
    // set.
    const bool scaleFree = m_pYAxis->GetPropScaleType() == "0";
    if (scaleFree || m_pYAxis->GetYAxisType() == 0) {
      CShChart* chart = GetChart();
      // Without a chart the group is 0, which keeps the defaults: scale 3, type 3 and a unit of
      // 0.01.
      const int group = chart ? std::atoi(chart->GetYAxisGrp(m_PropData.m_strName)) : 0;
      int scale = 3, type = 3;
      double unit = 0.01;
      // Group 1 takes its price unit from the request this graph is tied to; when no request has
      // that index the unit stays 0.01.
      if (group == 1) {
        type = 1;
        if (CSheet* sheet = GetSheet())
          for (int i = 0; i < sheet->GetFormInterfaceCnt(); ++i)
            if (sheet->GetFormInterface(i)->GetIdx() == m_nRequestIdx) unit = sheet->GetFormInterface(i)->GetPriceUnit();
      } else if (group == 2) {
        scale = 2;
        unit = 1.0;
        type = 2;
      }
      if (scaleFree) m_pYAxis->SetPropA("SCALETYPE", CString::Formatted("%d", scale));
      m_pYAxis->SetPriceUnit(unit);
      m_pYAxis->SetYAxisType(type);
    }
  }
  // Must come last: it runs the analysis, which needs the function, the masks and the linked
  // caches set up above.
  UpdateProp();
}

// ---- computation ----

void CGraphBase::InitResultInfo() {
  // Forgets the cached extremes of every linked series; the -1 below reports that all results
  // changed.
  for (CMinMaxCache& cache : m_MinMax)
    if (cache.m_pSeries) cache.Reset();
  ResultsChanged(-1);
}

// Passes on how much the analysis changed, as left in m_nResultChanged, so that the caches need
// not start afresh after each push.
void CGraphBase::RefreshCaches() {
  for (CMinMaxCache& cache : m_MinMax)
    if (cache.m_pSeries) cache.Touch(m_nResultChanged);
  ResultsChanged(m_nResultChanged);
}

// For graphs with one result per sub graph line, so the caches are linked by line number and not
// by the bits of m_nWhichData. Lines beyond kResults get no cache.
void CGraphBase::CalcLines(int from) {
  const INT_PTR lines = std::min<INT_PTR>(m_PropData.m_arrSubGraph.GetSize(), kResults);
  for (INT_PTR i = 0; i < lines; ++i) m_MinMax[i].m_pSeries = &m_arrResult[i];
  // The links must be in place first, because RefreshCaches touches only linked caches. The
  // qualified name calls this class's Calc even when a derived one overrides it.
  CGraphBase::Calc(from);
}

void CGraphBase::Calc(int from) {
  // Set before the run: an analysis that does not report what it changed then counts as having
  // changed everything.
  m_nResultChanged = -1;
  if (m_pfnAnal) m_pfnAnal(this, &from);
  RefreshCaches();
}

// Full recomputation: the caches are reset before the analysis fills the results again.
int CGraphBase::Update() {
  InitResultInfo();
  Calc(-1);
  // The remark is rebuilt only when the code differs from the one it was made for; otherwise just
  // its variable part is refreshed.
  if (GetCode() != m_strRemarkCode) UpdateRemark();
  else UpdateRemarkVar();
  return 1;
}

void CGraphBase::UpdateProp() {
  const CString text = GetWhichYDataFromProp(&m_PropData);
  char* end = nullptr;
  // A mask of 0, from a price type that names no series, leaves m_nWhichYData as it was.
  const long mask = std::strtol(text, &end, 16);
  if (end == text.GetString()) m_nWhichYData = SERIES_CLOSE;
  else if (mask != 0) m_nWhichYData = static_cast<int>(mask);
  Calc(-1);
  UpdateRemark();
}

void CGraphBase::RTUpdate(int) {
  // Taken before Calc, so that it can be compared with the slot count the new results ask for.
  const int before = m_pXAxis ? m_pXAxis->GetTotalCnt() : 0;
  // Only the bars the push touched are computed again; a reload recomputes everything.
  Calc(m_pDataSet ? m_pDataSet->GetChangedNewest() : -1);
  int first, last, count;
  // Without results there is no slot count to compare and no tip to refresh.
  if (!GetAxisInfo(first, last, count)) return;
  const int added = count - before;
  // If the axis had 500 slots and the results now need 501, one new bar is pending. Graphs sharing
  // the axis report the same bars, so the largest count is kept instead of a sum.
  if (added > 0 && m_pXAxis && m_pXAxis->GetPendingNewBars() < added) m_pXAxis->SetPendingNewBars(added);
  // The tip's text follows a push only while the tip shows (some kinds find the bar under the
  // mouse among every bar in view); a hidden tip takes its text when the mouse next moves.
  CShChart* chart = GetChart();
  if (chart && chart->m_hWnd && chart->GetToolTipCtrl().m_hWnd && ::IsWindowVisible(chart->GetToolTipCtrl().m_hWnd))
    UpdateToolTip();
}

void CGraphBase::UpdateAfter() {}

// The first series that is not empty decides. When all are empty it returns 0 and leaves the three
// outputs unset.
int CGraphBase::GetAxisInfo(int& first, int& last, int& count) {
  for (const CSeries& series : m_arrResult) {
    if (series.IsEmpty()) continue;
    const int spans = m_pXAxis ? m_pXAxis->GetRightSpan() + m_pXAxis->GetLeftSpan() : 0;
    first = 0;
    // 100 bars with spans of 5 and 10 slots give last = 114 and count = 115.
    last = std::max(first, static_cast<int>(series.GetSize()) + spans - 1);
    count = first + last + 1;
    return 1;
  }
  return 0;
}

// from and to are axis slots. The right span's slots come before the newest bar, so they are
// subtracted to get series indices: with a right span of 10, slot 10 is index 0.
int CGraphBase::GetMinMax(double& minimum, double& maximum, int from, int to, int series, int skip) {
  const int span = m_pXAxis ? m_pXAxis->GetRightSpan() : 0;
  bool any = false;
  // series limits how many results are looked at, and skip leaves one of them out.
  for (int i = 0; i < std::min(series, kResults); ++i) {
    CMinMaxCache& cache = m_MinMax[i];
    if (!cache.m_pSeries || i == skip) continue;
    double low, high;
    int lowIdx = 0, highIdx = 0;
    // A series without extremes in the range has no say in the result.
    if (!cache.GetMinMax(from - span, to - span, low, high, lowIdx, highIdx, TRUE)) continue;
    // The first series found sets both bounds, whatever the caller's variables held. When none is
    // found they keep their old values and the result is 0.
    if (!any || low < minimum) {
      minimum = m_dMinVal = low;
      m_nMinIdx = lowIdx;
    }
    if (!any || high > maximum) {
      maximum = m_dMaxVal = high;
      m_nMaxIdx = highIdx;
    }
    any = true;
  }
  return any ? 1 : 0;
}

int CGraphBase::GetMinMax(double& minimum, double& maximum) {
  // A negative start or end means that the axis shows no range yet.
  if (!m_pXAxis || m_pXAxis->GetShowStart() < 0 || m_pXAxis->GetShowEnd() < 0) return 0;
  return GetMinMax(minimum, maximum, m_pXAxis->GetShowStart(), m_pXAxis->GetShowEnd());
}

// The width in pixels of one slot across the graph's rectangle, or 1.0 without an x axis.
double CGraphBase::SlotWidth() const {
  if (!m_pXAxis) return 1.0;
  return m_pXAxis->GetFact(m_rcRect.Width());
}

// Narrows the axis' view to the slots the clip box can touch, so that a partial repaint need not
// draw every bar. Returns false when there is nothing to draw.
bool CGraphBase::VisibleSlots(CDC* dc, int& first, int& last, int reach) const {
  if (!m_pXAxis) return false;
  const int S = m_pXAxis->GetShowStart(), E = m_pXAxis->GetShowEnd();
  if (E < S || S < 0) return false;
  first = S;
  last = E;
  const double f = m_pXAxis->GetFact(m_rcRect.Width());
  CRect clip;
  // Without a usable clip box the whole view is returned, so the caller draws everything.
  if (!dc || f <= 0 || dc->GetClipBox(&clip) == NULLREGION || clip.IsRectEmpty()) return true;
  // A bar reaches at most one slot width and a few pixels of pen to either side of its centre.
  const double margin = f + reach;
  // Slot S lies at the right edge and higher slots run to the left, so distances are measured from
  // the right. With the right edge at 1000, a slot width of 10, a reach of 2 and a clip from 900
  // to 950, the margin is 12, nearest is 3.3 and farthest 11.7: slots S + 3 to S + 12.
  const double nearest = (m_rcRect.right - clip.right - margin) / f - 0.5;
  const double farthest = (m_rcRect.right - clip.left + margin) / f + 0.5;
  // Limited to E + 1 before the cast, so that a huge distance still fits an int. E + 1 lies past
  // last and makes the result false.
  if (nearest > 0) first = static_cast<int>(std::min<double>(E + 1, S + std::floor(nearest)));
  // last is only ever pulled in from E, and not below S.
  if (farthest < E - S) last = S + static_cast<int>(std::max(0.0, std::ceil(farthest)));
  return first <= last;
}

// ---- the element ----

namespace {

// Attribute and element text made safe for the file: a saved form must always read back.
CString Escaped(const CString& text) {
  CString out;
  // Each source character is replaced once, so the ampersands of the replacements are not escaped
  // again. Both kinds of quotes are covered because the writers below use both around attributes.
  for (int i = 0; i < text.GetLength(); ++i) {
    switch (text[i]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += text[i];
    }
  }
  return out;
}

// A CDATA section holding any text: "]]>" is split across two sections.
CString CData(const CString& text) {
  CString body = text;
  // The first section ends after the two brackets and the second begins with the angle sign, so
  // the end mark does not stand whole inside either.
  body.Replace("]]>", "]]]]><![CDATA[>");
  return "<![CDATA[" + body + "]]>";
}

// Items are escaped one at a time and joined by bare commas; an empty list gives an empty text.
CString Joined(const CStringArray& list) {
  CString text;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) text += (i ? "," : "") + Escaped(list[i]);
  return text;
}

// Order counts: the same items in another order are a difference.
bool SameList(const CStringArray& a, const CStringArray& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (INT_PTR i = 0; i < a.GetSize(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The real value of an argument is saved so that it reads back the same.
CString RealText(double v) {
  CString text = CString::Formatted("%f", v);
  // 0.5 is written as 0.500000 and reads back equal. 1E-7 would become 0.000000, so it is written
  // with 17 significant digits, which are enough to restore any finite double.
  if (std::strtod(text, nullptr) != v) text = CString::Formatted("%.17g", v);
  return text;
}

}  // namespace

// The data type must be in the tag: WriteChartProperty saves only departures from that type's
// catalog entry. The axis numbers are empty while the graph has no frame or axis.
CString CGraphBase::GetPropertyOpenTag(int idx) {
  return CString::Formatted("<GRAPH IDX='%d'", idx) + " DATATYPE=\"" + Escaped(m_strDataType) + "\" XAXIS='" +
         GetXAxisIdx() + "' YAXIS='" + GetYAxisIdx() + "'>";
}

CString CGraphBase::GetPropertyCloseTag() { return "</GRAPH>"; }

void CGraphBase::WriteDataExtra(CFile& file, int indent) {
  CPropertyObject::WriteDataExtra(file, indent);
  WriteChartProperty(file, indent);
}

// Returns 1 when the node was taken. The base class is asked first, and anything but a CHARTDATA
// element is left to the caller with 0.
int CGraphBase::ReadDataHook(orvex::XmlNode node) {
  if (CShObject::ReadDataHook(node)) return 1;
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT || node.GetNodeName().CompareNoCase("CHARTDATA") != 0) return 0;
  // Read into a blank set of properties, so that what the element leaves out can be told from what
  // it sets.
  CChartPropData fresh;
  CVantrelData::ProcessProp(node, &fresh);
  // Forms, sheet templates and chart templates travel between users: what their files say
  // is checked before it runs. The lines taken from the catalog below are the installation's.
  fresh.m_bExchanged = 1;
  // Done before the fill below, so that only lines from the element get the mark; lines copied in
  // from m_PropData keep the one they have.
  for (INT_PTR k = 0; k < fresh.m_arrSubGraph.GetSize(); ++k) fresh.m_arrSubGraph[k].m_bExchanged = 1;
  // Supplies what the element omits, which the writer does for settings equal to the catalog's.
  FillEmptyProp(&fresh, &m_PropData);
  m_PropData = fresh;
  // Recomputes the results and the remark with the new settings.
  UpdateProp();
  return 1;
}

// Without a catalog entry there is nothing to compare with, and no CHARTDATA is written at all.
void CGraphBase::WriteChartProperty(CFile& file, int indent) {
  CChartPropData* def = CVantrelData::GetPropData(m_strDataType);
  if (!def) return;
  CChartPropData* own = &m_PropData;
  WriteString(file, "<CHARTDATA>\r\n", indent + 1);
  // A type equal to the catalog's is left out; on reading, FillEmptyProp puts it back.
  if (own->m_strAnalType != def->m_strAnalType)
    WriteString(file, "<ANALTYPE>" + Escaped(own->m_strAnalType) + "</ANALTYPE>\r\n", indent + 2);
  if (own->m_strGrpType != def->m_strGrpType)
    WriteString(file, "<GRPTYPE>" + Escaped(own->m_strGrpType) + "</GRPTYPE>\r\n", indent + 2);
  WritePropWhichData(def, own, file, indent + 2);
  WritePropFomular(def, own, file, indent + 2);
  WritePropChartProp(def, own, file, indent + 2);
  WritePropFillColor(def, own, file, indent + 2);
  WritePropBaseLine(def, own, file, indent + 2);
  WritePropRemark(def, own, file, indent + 2);
  WriteString(file, "</CHARTDATA>\r\n", indent + 1);
}

void CGraphBase::WritePropWhichData(CChartPropData* def, CChartPropData* own, CFile& file, int indent) {
  if (own->m_strWhichData != def->m_strWhichData)
    WriteString(file, "<WHICHDATA>" + Escaped(own->m_strWhichData) + "</WHICHDATA>\r\n", indent);
}

// Returns 1 when a section differs from the catalog and must be saved: 0 arguments, 1 average
// types, 2 price types, 3 sub graph lines, 4 fill colours.
int CGraphBase::CmpDefProp(int section, const CChartPropData* def, const CChartPropData* own) {
  switch (section) {
    case 0: {
      // Arguments of another kind (real for integer) are written, or a reader would lose them.
      if (def->m_nArgCnt != own->m_nArgCnt || def->m_nArgType != own->m_nArgType) return 1;
      for (int i = 0; i < std::min(def->m_nArgCnt, CChartPropData::kMaxArgs); ++i) {
        if (def->m_strArgText[i] != own->m_strArgText[i]) return 1;
        // Bit i of the argument type says whether argument i is real: with 0x2, argument 0 is
        // compared as an integer and argument 1 as a real. The unused counterpart is ignored.
        const bool real = (def->m_nArgType >> i) & 1;
        if (real ? def->m_dArg[i] != own->m_dArg[i] : def->m_nArg[i] != own->m_nArg[i]) return 1;
      }
      return 0;
    }
    case 1: {
      if (def->m_strMaTypeText != own->m_strMaTypeText || !SameList(def->m_arrMaTypeList, own->m_arrMaTypeList)) return 1;
      for (INT_PTR i = 0; i < own->m_arrMaTypeList.GetSize(); ++i) {
        // A name without a value in either list counts as a difference.
        if (i >= def->m_arrMaTypeValue.GetSize() || i >= own->m_arrMaTypeValue.GetSize()) return 1;
        if (def->m_arrMaTypeValue[i] != own->m_arrMaTypeValue[i]) return 1;
      }
      return def->m_strMaType != own->m_strMaType;
    }
    case 2:
      return def->m_strPriceTypeText != own->m_strPriceTypeText ||
             !SameList(def->m_arrPriceTypeList, own->m_arrPriceTypeList) ||
             !SameList(def->m_arrPriceTypeValue, own->m_arrPriceTypeValue) || def->m_strPriceType != own->m_strPriceType;
    case 3: {
      if (def->m_arrSubGraph.GetSize() != own->m_arrSubGraph.GetSize()) return 1;
      for (INT_PTR i = 0; i < def->m_arrSubGraph.GetSize(); ++i) {
        const CGraphLineProp& a = def->m_arrSubGraph[i];
        const CGraphLineProp& b = own->m_arrSubGraph[i];
        // A field missing from this test would not be saved when it is the only one changed, so a
        // new line setting has to be added here as well as to the writer. Colours are compared in
        // the text form in which they are saved.
        if (a.m_bVisible != b.m_bVisible || a.m_strPython != b.m_strPython || a.m_strTitle != b.m_strTitle ||
            a.m_strTitleText != b.m_strTitleText || a.m_nLineType != b.m_nLineType ||
            a.m_strLineTypeText != b.m_strLineTypeText || a.m_nLineWidth != b.m_nLineWidth ||
            a.m_strLineWidthText != b.m_strLineWidthText || a.m_nDrawType != b.m_nDrawType ||
            a.m_strDrawTypeText != b.m_strDrawTypeText ||
            a.m_clrColor1.ToPropertyString() != b.m_clrColor1.ToPropertyString() ||
            a.m_bColor1Used != b.m_bColor1Used || a.m_strColor1Text != b.m_strColor1Text ||
            a.m_clrColor2.ToPropertyString() != b.m_clrColor2.ToPropertyString() ||
            a.m_bColor2Used != b.m_bColor2Used || a.m_strColor2Text != b.m_strColor2Text)
          return 1;
      }
      return 0;
    }
    case 4: {
      if (def->m_arrFillColor.GetSize() != own->m_arrFillColor.GetSize()) return 1;
      for (INT_PTR i = 0; i < def->m_arrFillColor.GetSize(); ++i) {
        const CFillColor& a = def->m_arrFillColor[i];
        const CFillColor& b = own->m_arrFillColor[i];
        if (a.m_strText != b.m_strText || a.m_nFill != b.m_nFill ||
            a.m_clrColor.ToPropertyString() != b.m_clrColor.ToPropertyString())
          return 1;
      }
      return 0;
    }
    // An unknown section counts as different, so it would be written rather than lost.
    default: return 1;
  }
}

// The element and its label are written even when nothing in it differs; the parts inside depend
// on the comparisons.
void CGraphBase::WritePropFomular(CChartPropData* def, CChartPropData* own, CFile& file, int indent) {
  WriteString(file, "<FORMULAR TEXT='" + Escaped(own->m_strFormularText) + "'>\r\n", indent);
  if (own->m_nArgType != def->m_nArgType)
    WriteString(file, CString::Formatted("<ARGTYPE>0x%x</ARGTYPE>\r\n", own->m_nArgType), indent + 1);
  // The arguments carry no index in the file, only their order, so one difference writes them all.
  if (CmpDefProp(0, def, own))
    for (int i = 0; i < std::min(own->m_nArgCnt, CChartPropData::kMaxArgs); ++i) {
      const bool real = (own->m_nArgType >> i) & 1;
      const CString value = real ? RealText(own->m_dArg[i]) : CString::Formatted("%d", own->m_nArg[i]);
      WriteString(file, "<ARG TEXT='" + Escaped(own->m_strArgText[i]) + "'>" + value + "</ARG>\r\n", indent + 1);
    }
  // Names and values go out as two parallel lists, the same pairing by index that GetMaTypeValue
  // uses.
  auto choice = [&](const char* tag, const CString& label, const CStringArray& list, const CStringArray& values,
                    const CString& selected) {
    WriteString(file,
                CString("<") + tag + " TEXT='" + Escaped(label) + "' LIST='" + Joined(list) + "' VALUE='" +
                    Joined(values) + "'>" + Escaped(selected) + "</" + tag + ">\r\n",
                indent + 1);
  };
  // An empty list is not written, since there would be nothing to choose from.
  if (!own->m_arrMaTypeList.IsEmpty() && CmpDefProp(1, def, own))
    choice("MATYPE", own->m_strMaTypeText, own->m_arrMaTypeList, own->m_arrMaTypeValue, own->m_strMaType);
  if (!own->m_arrPriceTypeList.IsEmpty() && CmpDefProp(2, def, own))
    choice("PRICETYPE", own->m_strPriceTypeText, own->m_arrPriceTypeList, own->m_arrPriceTypeValue,
           own->m_strPriceType);
  WriteString(file, "</FORMULAR>\r\n", indent);
}

void CGraphBase::WritePropChartProp(CChartPropData* def, CChartPropData* own, CFile& file, int indent) {
  WriteString(file, "<CHARTPROPERTY TEXT='" + Escaped(own->m_strChartPropText) + "'>\r\n", indent);
  // One changed line saves the whole set, because FillEmptyProp takes the catalog's lines only
  // when the list read is empty.
  if (CmpDefProp(3, def, own)) {
    for (INT_PTR i = 0; i < own->m_arrSubGraph.GetSize(); ++i) {
      const CGraphLineProp& line = own->m_arrSubGraph[i];
      const int n = indent + 2;
      // value goes out as it is, so callers escape any free text they pass; the label is escaped
      // here.
      auto labelled = [&](const char* tag, const CString& label, const CString& value) {
        WriteString(file, CString("<") + tag + " TEXT='" + Escaped(label) + "'>" + value + "</" + tag + ">\r\n", n);
      };
      auto colour = [&](const char* tag, int used, const CString& label, const CColorRes& c) {
        WriteString(file,
                    CString("<") + tag + CString::Formatted(" VISIBLE='%d'", used) + " TEXT='" + Escaped(label) +
                        "'>" + Escaped(c.ToPropertyString()) + "</" + tag + ">\r\n",
                    n);
      };
      WriteString(file, "<SUBGRAPH>\r\n", indent + 1);
      WriteString(file, CString("<VISIBLE>") + (line.m_bVisible ? "TRUE" : "FALSE") + "</VISIBLE>\r\n", n);
      // The program text goes into a CDATA section, which keeps its comparison signs and
      // ampersands as typed.
      WriteString(file, "<PYTHON>" + CData(line.m_strPython) + "</PYTHON>\r\n", n);
      labelled("TITLE", line.m_strTitleText, Escaped(line.m_strTitle));
      labelled("LINETYPE", line.m_strLineTypeText, CString::Formatted("%d", line.m_nLineType));
      labelled("LINEWIDTH", line.m_strLineWidthText, CString::Formatted("%d", line.m_nLineWidth));
      labelled("DRAWTYPE", line.m_strDrawTypeText, CString::Formatted("%d", line.m_nDrawType));
      colour("COLOR1", line.m_bColor1Used, line.m_strColor1Text, line.m_clrColor1);
      colour("COLOR2", line.m_bColor2Used, line.m_strColor2Text, line.m_clrColor2);
      WriteString(file, "</SUBGRAPH>\r\n", indent + 1);
    }
  }
  WriteString(file, "</CHARTPROPERTY>\r\n", indent);
}

void CGraphBase::WritePropFillColor(CChartPropData* def, CChartPropData* own, CFile& file, int indent) {
  WriteString(file, "<FILLCOLOR TEXT='" + Escaped(own->m_strFillColorText) + "'>\r\n", indent);
  // All or nothing, as with the sub graph lines.
  if (CmpDefProp(4, def, own))
    for (INT_PTR i = 0; i < own->m_arrFillColor.GetSize(); ++i) {
      const CFillColor& band = own->m_arrFillColor[i];
      WriteString(file,
                  "<SUBCOLOR TEXT='" + Escaped(band.m_strText) + CString::Formatted("' FILL='%d'>", band.m_nFill) +
                      Escaped(band.m_clrColor.ToPropertyString()) + "</SUBCOLOR>\r\n",
                  indent + 1);
    }
  WriteString(file, "</FILLCOLOR>\r\n", indent);
}

// Base lines are written without a comparison with the catalog, so every save carries the complete
// set.
void CGraphBase::WritePropBaseLine(CChartPropData*, CChartPropData* own, CFile& file, int indent) {
  WriteString(file, "<BASELINES TEXT='" + Escaped(own->m_strBaseLinesText) + "'>\r\n", indent);
  for (INT_PTR i = 0; i < own->m_arrBaseLine.GetSize(); ++i) {
    const CBaseLineProp& line = own->m_arrBaseLine[i];
    const int n = indent + 2;
    auto labelled = [&](const char* tag, const CString& label, const CString& value) {
      WriteString(file, CString("<") + tag + " TEXT='" + Escaped(label) + "'>" + value + "</" + tag + ">\r\n", n);
    };
    WriteString(file, "<SUBLINE>\r\n", indent + 1);
    labelled("TITLE", line.m_strTitleText, Escaped(line.m_strTitle));
    // Uses RealText, so that a level with many decimals comes back unchanged.
    labelled("VALUE", line.m_strValueText, RealText(line.m_dValue));
    labelled("LINETYPE", line.m_strLineTypeText, CString::Formatted("%d", line.m_nLineType));
    labelled("LINEWIDTH", line.m_strLineWidthText, CString::Formatted("%d", line.m_nLineWidth));
    labelled("COLOR", line.m_strColorText, Escaped(line.m_clrColor.ToPropertyString()));
    WriteString(file, "</SUBLINE>\r\n", indent + 1);
  }
  WriteString(file, "</BASELINES>\r\n", indent);
}

void CGraphBase::WritePropRemark(CChartPropData*, CChartPropData* own, CFile& file, int indent) {
  // Remarks are saved only for graphs that have a user indicator file; for the others no element
  // is written.
  if (own->m_strUserIndicatorFile.IsEmpty()) return;
  WriteString(file, "<REMARK>\n", indent);
  for (INT_PTR i = 0; i < own->m_arrRemark.GetSize(); ++i) {
    const CRemarkProp& remark = own->m_arrRemark[i];
    // The colour is wrapped in a CColorRes to get the same text form as the other saved colours.
    WriteString(file,
                "<SUB COLOR='" + Escaped(CColorRes(remark.m_clrColor).ToPropertyString()) + "'>" +
                    Escaped(remark.m_strText) + "</SUB>\n",
                indent + 1);
  }
  WriteString(file, "</REMARK>\n", indent);
}
