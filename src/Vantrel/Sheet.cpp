/*
 * Holds one chart sheet together: it owns the data requests, panes, axes, trend lines and helper
 * objects, builds them from XML elements, and keeps them consistent when one is added, replaced or
 * removed. Data flows from the requests' data sets into the graphs inside the panes, from there
 * into the axis ranges, and last into the layout. Update and RTUpdate run that chain for a full
 * load and for a live change, and both end in UpdateAxis. Objects refer to each other by plain
 * pointers, so removal code must clear focus, capture, property entries and data set links before
 * it deletes.
 */
#include "Sheet.h"

#include <algorithm>

#include "ChartLimits.h"
#include "ChartMath.h"
#include "FrameTracker.h"
#include "Quillon/Log.h"
#include "ScriptBudget.h"
#include "ShChart.h"
#include "SubFrame.h"
#include "XAxisCandleVolume.h"
#include "XAxisPointAndFigure.h"
#include "XAxisReverseCurve.h"
#include "XAxisScrollBarEx.h"
#include "XAxisThreeLineBreak.h"
#include "analysis/AnalysisEngine.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "platform/messagebox.h"
#include "tools/TrendLineBase.h"

using vantrel::Cut;
using vantrel::ParseRect;
using vantrel::Ratio;
using vantrel::Unscale;
using vantrel::ToInt;

CSheet::CSheet() {
  m_nObjType = SHOBJ_SHEET;
  // A sheet starts hidden; Create applies the caller's visibility once the chart and the rectangle
  // are set.
  m_bVisible = 0;
  m_clrBorder.FromID(11);
  m_clrBack.FromID(0);
  SetName("SHEET");
  InitProperty();
}

CSheet::~CSheet() {
  DeleteContent();
  // Runs after DeleteContent, so the sheet's graphs, axes and requests are already gone when the
  // engine is given back.
  vantrel::ReleaseAnalysisEngine(m_pScriptAnal, m_pChart);
}

void CSheet::DeleteContent() {
  // Trend lines go first because RemoveAllTrendLine still calls RemoveProperty on each pane, which
  // has to be alive for that.
  RemoveAllTrendLine();
  for (INT_PTR i = 0; i < m_arrFrame.GetSize(); ++i) delete m_arrFrame[i];
  m_arrFrame.RemoveAll();
  for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i) delete m_arrXAxis[i];
  m_arrXAxis.RemoveAll();
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i) delete m_arrYAxis[i];
  m_arrYAxis.RemoveAll();
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) delete m_arrObj[i];
  m_arrObj.RemoveAll();
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i) delete m_arrRequest[i];
  m_arrRequest.RemoveAll();
}

int CSheet::Create(const CString& name, CShChart* chart, CRect rect, int visible) {
  m_strName = name;
  m_pChart = chart;
  SetRect(rect);
  SetVisible(visible);
  auto* request = new CFormInterface;
  request->Init(chart ? chart->GetForm() : nullptr, orvex::XmlNode(), chart);
  // The request made here gets number 0, so a later REQUEST element with that number fills this
  // one through FindRequest instead of adding a second.
  request->SetIdx(0);
  m_arrRequest.Add(request);
  AppendProperty(request, 1);
  // The layout manager receives the address of the pane array, not a copy, so panes appended later
  // are visible to it without another call.
  m_LayoutMgr.Create(chart, &m_arrFrame);
  AppendProperty(&m_LayoutMgr, 1);
  // The engine is acquired only while the pointer is null, which pairs it with the single release
  // in the destructor.
  if (!m_pScriptAnal) m_pScriptAnal = vantrel::AcquireAnalysisEngine(chart);
  return 1;
}

int CSheet::GetChartBrush() const { return m_pChart ? m_pChart->GetChartBrush() : 0; }

int CSheet::ChkDisable(int bits) { return m_pChart ? m_pChart->ChkDisable(bits) : 0; }

void CSheet::InvalidateChart() {
  if (m_pChart) m_pChart->Invalidate();
}

// ---- properties ----

void CSheet::InitProperty() {
  // Each entry ties a property name to its getter and setter, which is how ReadDataHook, SetPropA
  // and CopyProperty can reach a member by name. The PROP_COMMAND entries have a setter only:
  // assigning one performs an action, as UPDATETHIS does by running UpdateThis whatever the text
  // is.
  AppendProperty(PROP_INT, "FRAMEALIGN", &CSheet::GetPropFrameAlign, &CSheet::SetPropFrameAlign);
  AppendProperty(PROP_TEXT, "NAME", &CSheet::GetPropName, &CSheet::SetPropName);
  AppendProperty(PROP_RECT, "RECT", &CSheet::GetPropRect, &CSheet::SetPropRect);
  AppendProperty(PROP_COLOR, "BACKCOLOR", &CSheet::GetPropBgColor, &CSheet::SetPropBgColor);
  AppendProperty(PROP_EDGES, "BORDER", &CSheet::GetPropDrawBorder, &CSheet::SetPropDrawBorder);
  AppendProperty(PROP_COLOR, "BORDERCOLOR", &CSheet::GetPropBorderColor, &CSheet::SetPropBorderColor);
  AppendProperty(PROP_SWITCH, "DRAWGRAPHBORDERSHADOW", &CSheet::GetPropGraphBorderShadow,
                 &CSheet::SetPropGraphBorderShadow);
  AppendProperty(PROP_SWITCH, "USEFRAMEFUNCBTN", &CSheet::GetPropUseFrameFuncBtn, &CSheet::SetPropUseFrameFuncBtn);
  AppendProperty(PROP_COMMAND, "UPDATETHIS", "", &CSheet::SetPropUpdateThis);
  AppendProperty(PROP_COMMAND, "SHOWRANGE", "", &CSheet::SetPropShowRange);
  AppendProperty(PROP_COMMAND, "LOADTEMPLATE", "", &CSheet::SetPropLoadTemplate);
  AppendProperty(PROP_COMMAND, "SAVETEMPLATE", "", &CSheet::SetPropSaveTemplate);
  AppendProperty(PROP_COMMAND, "LOADDATAFROMDB", "", &CSheet::SetPropLoadDataFromDB);
  AppendProperty(PROP_COMMAND, "LOADTRENDLINE", "", &CSheet::SetPropLoadTrendLine);
  AppendProperty(PROP_COMMAND, "SAVETRENDLINE", "", &CSheet::SetPropSaveTrendLine);
}

CString CSheet::GetPropFrameAlign() { return CString::Formatted("%d", m_nFrameAlign); }
void CSheet::SetPropFrameAlign(const CString& text) { m_nFrameAlign = ToInt(text); }
CString CSheet::GetPropDrawBorder() { return vantrel::FormatRect(m_rcBorder); }

void CSheet::SetPropDrawBorder(const CString& text) {
  RECT r;
  // Text that does not parse leaves the present border as it was, since r is taken over only on
  // success.
  if (ParseRect(text, r)) m_rcBorder = r;
}

CString CSheet::GetPropGraphBorderShadow() { return CString::Formatted("%d", m_bDrawGraphBorderShadow); }
void CSheet::SetPropGraphBorderShadow(const CString& text) { m_bDrawGraphBorderShadow = ToInt(text); }
CString CSheet::GetPropUseFrameFuncBtn() { return CString::Formatted("%d", m_bUseFrameFuncBtn); }
void CSheet::SetPropUseFrameFuncBtn(const CString& text) { m_bUseFrameFuncBtn = ToInt(text); }
void CSheet::SetPropUpdateThis(const CString&) { UpdateThis(); }

void CSheet::SetPropShowRange(const CString& text) {
  int range[2];
  // The time scale is taken from the first pane. Without a pane, without an axis on it, or with
  // fewer than two numbers in the text, the command does nothing.
  CXAxis* axis = GetFrameCnt() > 0 ? GetFrame(0)->GetXAxis() : nullptr;
  if (vantrel::ScanInts(text, range, 2) != 2 || !axis) return;
  const int start = range[0], end = range[1], total = axis->GetTotalCnt();
  // Fewer than five bars, or a range outside the data, shows everything.
  if (start < 0 || end < 0 || start > end - 4) {
    axis->SetShowStart(0);
    axis->SetShowEnd(total - 1);
  } else {
    axis->SetShowStart(start);
    axis->SetShowEnd(end < total ? end : total - 1);
  }
  // The visible bars have changed, so value ranges and rectangles are worked out again before the
  // chart is repainted.
  UpdateAxis(nullptr);
  InvalidateChart();
}

// ---- the element ----

int CSheet::ReadDataHook(orvex::XmlNode node) {
  // The base class gets the node first; an element it does not take is tried as a child object.
  // The result is 1 either way, so an unknown element does not stop the reading.
  if (CShObject::ReadDataHook(node)) return 1;
  if (node.GetNodeType() == orvex::XML_NODE_ELEMENT) ReadChild(node);
  return 1;
}

// Decides whether one more element of a kind may be read, where count is how many exist before it.
// With a limit of 4, counts 0 to 3 pass and a fifth element, arriving with count 4, is logged and
// refused. A kind that is not in the table has no limit.
bool CSheet::Accept(const char* kind, INT_PTR count) {
  struct Limit {
    const char* kind;
    int most;
  };
  static constexpr Limit kLimits[] = {{"REQUEST", vantrel::kMaxRequestsPerSheet},
                                      {"AXIS", vantrel::kMaxAxesPerSheet},
                                      {"SUBFRAME", vantrel::kMaxFramesPerSheet},
                                      {"SCROLLBAREX", vantrel::kMaxScrollBarsPerSheet}};
  for (const Limit& limit : kLimits)
    if (CString(kind) == limit.kind && count >= limit.most) {
      ORVEX_LOG(CLog::Warning, "Chart sheet %d: more than %d %s elements; the rest is skipped", GetIdx(), limit.most,
                kind);
      return false;
    }
  return true;
}

namespace {

// Reads an element into an object that already exists: its number first, then each child node in
// document order through the object's own ReadDataHook.
template <class Object>
void ReadInto(Object* object, orvex::XmlNode node) {
  object->ReadIdx(node);
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    object->ReadDataHook(child);
}

// Picks the axis class by element name, ignoring case. The caller owns the result; null means the
// element is no time scale, which lets ReadChild go on to its other tests.
CXAxis* NewXAxis(const CString& element) {
  if (element.CompareNoCase("XAXIS") == 0) return new CXAxis;
  if (element.CompareNoCase("XAXISPOINTANDFIGURE") == 0) return new CXAxisPointAndFigure;
  if (element.CompareNoCase("XAXISREVERSECURVE") == 0) return new CXAxisReverseCurve;
  if (element.CompareNoCase("XAXISCANDLEVOLUME") == 0) return new CXAxisCandleVolume;
  if (element.CompareNoCase("XAXISTHREELINEBREAK") == 0) return new CXAxisThreeLineBreak;
  return nullptr;
}

}  // namespace

void CSheet::ReadChild(orvex::XmlNode node) {
  const CString name = node.GetNodeName();
  IFormCtrl* form = m_pChart ? m_pChart->GetForm() : nullptr;
  if (name.CompareNoCase("REQUEST") == 0) {
    if (!Accept("REQUEST", m_arrRequest.GetSize())) return;
    auto* request = new CFormInterface;
    request->Init(form, node, m_pChart);
    ReadInto(request, node);
    // A number that is already in use updates the existing request in place, so pointers held to
    // that request stay valid; the temporary one is deleted and never enters the list.
    if (CFormInterface* same = FindRequest(request->GetIdx())) {
      same->CopyFrom(request);
      delete request;
      return;
    }
    m_arrRequest.Add(request);
    InsertProperty(request, 0);
  } else if (CXAxis* axis = NewXAxis(name)) {
    // The axis was created by the test above, so a refusal has to delete it here; the other kinds
    // are checked before anything is allocated.
    if (!Accept("AXIS", m_arrXAxis.GetSize())) {
      delete axis;
      return;
    }
    ReadInto(axis, node);
    AppendXAxis(axis);
    InsertProperty(axis, 0);
  } else if (name.CompareNoCase("YAXIS") == 0) {
    // Value axes are counted in their own array, so time scales already read do not use up their
    // share of the AXIS limit.
    if (!Accept("AXIS", m_arrYAxis.GetSize())) return;
    auto* axis = new CYAxis;
    ReadInto(axis, node);
    AppendYAxis(axis);
    InsertProperty(axis, 0);
  } else if (name.CompareNoCase("SUBFRAME") == 0) {
    if (!Accept("SUBFRAME", m_arrFrame.GetSize())) return;
    auto* frame = new CSubFrame;
    frame->ReadIdx(node);
    // Create needs the pane's number to be read already and the sheet's rectangle as a start. A
    // pane that fails is deleted before any list has seen it.
    if (!frame->Create("", GetRect(), this)) {
      delete frame;
      return;
    }
    ReadInto(frame, node);
    // The pane joins the sheet only after its content is read, so while its children load it is
    // not yet found by GetFrame or GetFrameIdx.
    AppendFrame(frame);
    AppendProperty(frame, 0);
  } else if (name.CompareNoCase("SCROLLBAREX") == 0) {
    int bars = 0;
    // Scroll bars share m_arrObj with trackers and other objects, so they are counted by type; the
    // array size would count too many.
    for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) bars += m_arrObj[i]->GetObjType() == SHOBJ_XAXIS_SCROLLBAREX;
    if (!Accept("SCROLLBAREX", bars)) return;
    ReadInto(AppendEmptyScrollBar(), node);
  } else if (name.CompareNoCase("LAYOUTMGR") == 0) {
    // Create is called again so that the manager has this sheet's chart and pane array before its
    // own nodes are read.
    m_LayoutMgr.Create(m_pChart, &m_arrFrame);
    ReadInto(&m_LayoutMgr, node);
  }
}

// ---- lookups ----

CSubFrame* CSheet::GetFrame(int i) const { return static_cast<CSubFrame*>(m_arrFrame[i]); }

CSubFrame* CSheet::GetFrame(CPoint pt) {
  for (INT_PTR i = 0; i < m_arrFrame.GetSize(); ++i)
    if (m_arrFrame[i]->IsVisible() && m_arrFrame[i]->HitTest(pt)) return GetFrame(static_cast<int>(i));
  return nullptr;
}

int CSheet::GetFrameIdx(CSubFrame* frame) const {
  for (int i = 0; i < GetFrameCnt(); ++i)
    if (m_arrFrame[i] == frame) return i;
  return -1;
}

// Null for the last pane as well as for a negative or too large index, so a caller can walk the
// panes until it gets null.
CSubFrame* CSheet::GetFrameNext(int i) const { return i >= 0 && i < GetFrameCnt() - 1 ? GetFrame(i + 1) : nullptr; }

CSubFrame* CSheet::GetFrameNext(CSubFrame* frame) const {
  const int i = GetFrameIdx(frame);
  return i >= 0 ? GetFrameNext(i) : nullptr;
}

CString CSheet::GetReqCode(int i) const { return m_arrRequest[i]->GetReqCode(); }

CDataSet* CSheet::GetDataSet(int i) const { return m_arrRequest[i]->GetDataSet(); }

void CSheet::SetDataSet(CDataSet* data, int i) { m_arrRequest[i]->SetDataSet(data); }

CXAxisScrollBarEx* CSheet::GetScaleBar() const {
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i)
    if (m_arrObj[i]->GetObjType() == SHOBJ_XAXIS_SCROLLBAREX) return static_cast<CXAxisScrollBarEx*>(m_arrObj[i]);
  return nullptr;
}

CFormInterface* CSheet::FindRequest(int idx) const {
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i)
    if (m_arrRequest[i]->GetIdx() == idx) return m_arrRequest[i];
  return nullptr;
}

CFormInterface* CSheet::FindRequest(CDataSet* data) const {
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i)
    if (data && m_arrRequest[i]->GetDataSet() == data) return m_arrRequest[i];
  return nullptr;
}

// Looks through the trend lines before the graphs, so a focused line is returned even if a graph
// is marked as focused too.
CShObject* CSheet::GetFocusedObj() const {
  for (INT_PTR i = 0; i < m_arrTrendLine.GetSize(); ++i)
    if (m_arrTrendLine[i]->IsFocused()) return m_arrTrendLine[i];
  for (int f = 0; f < GetFrameCnt(); ++f) {
    CSubFrame* frame = GetFrame(f);
    for (int g = 0; g < frame->GetGraphCnt(); ++g)
      if (frame->GetGraph(g)->IsFocused()) return frame->GetGraph(g);
  }
  return nullptr;
}

CRect CSheet::GetScaleBarRect() const { return m_pChart ? m_pChart->GetScaleBarRect() : CRect(); }

// ---- adding and removing ----

void CSheet::AppendFrame(CSubFrame* frame) {
  if (!frame) return;
  m_arrFrame.Add(frame);
  // A new pane shares the sheet's first time scale, which keeps panes on the same bars. The scale
  // stays owned by the sheet.
  if (!m_arrXAxis.IsEmpty()) frame->AppendXAxis(m_arrXAxis[0]);
  auto* tracker = new CFrameTracker;
  tracker->Attach(frame);
  // The tracker lives in the general object list, where DeleteFrame later finds it by its type and
  // its pane.
  m_arrObj.Add(tracker);
}

void CSheet::AppendFrame(CSubFrame* after, CSubFrame* frame) {
  if (!frame) return;
  const int at = GetFrameIdx(after);
  // With the given pane at position 1, the new one goes in at 2 and the later panes move up by
  // one.
  if (at >= 0) m_arrFrame.InsertAt(at + 1, frame);
  if (!m_arrXAxis.IsEmpty()) frame->AppendXAxis(m_arrXAxis[0]);
  auto* tracker = new CFrameTracker;
  tracker->Attach(frame);
  m_arrObj.Add(tracker);
}

void CSheet::AppendXAxis(CXAxis* axis) {
  if (!axis) return;
  axis->SetSheet(this);
  // A time scale starts on the first request's data, or on none while there is no request.
  // CalcAxis then runs with the axis already listed, so its height is counted.
  axis->SetDataSet(m_arrRequest.IsEmpty() ? nullptr : m_arrRequest[0]->GetDataSet());
  m_arrXAxis.Add(axis);
  CalcAxis();
}

void CSheet::AppendYAxis(CYAxis* axis) {
  if (!axis) return;
  axis->SetSheet(this);
  m_arrYAxis.Add(axis);
  CalcAxis();
}

void CSheet::AppendTrendLine(CTrendLineBase* line, int withDefaults) {
  if (!line) return;
  // Defaults are the chart's current line colour and thickness. Without the flag or without a
  // chart, the line keeps the style it came with.
  if (withDefaults && m_pChart) {
    line->SetColor(m_pChart->GetLineFg());
    line->SetThick(m_pChart->GetLineThickness());
  }
  m_arrTrendLine.Add(line);
}

void CSheet::AppendObj(CShObject* object) {
  if (object) m_arrObj.Add(object);
}

CXAxisScrollBarEx* CSheet::AppendEmptyScrollBar() {
  auto* bar = new CXAxisScrollBarEx;
  // The place comes from the chart and not from the sheet, which is why OnSize asks for it again
  // instead of scaling the old rectangle.
  bar->Create(GetScaleBarRect(), this);
  m_arrObj.Add(bar);
  AppendProperty(bar, 1);
  return bar;
}

CObjScalingBar* CSheet::AppendEmptyScalingBar() { return m_LayoutMgr.AppendEmptyBar(); }

CFormInterface* CSheet::AppendEmptyInterface() {
  auto* request = new CFormInterface;
  request->Init(m_pChart ? m_pChart->GetForm() : nullptr, orvex::XmlNode(), m_pChart);
  m_arrRequest.Add(request);
  InsertProperty(request, 1);
  return request;
}

void CSheet::DeleteRequest(int idx) {
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i)
    if (m_arrRequest[i]->GetIdx() == idx) {
      CFormInterface* request = m_arrRequest[i];
      RemoveProperty(request);
      // Taken out of the list before the graphs are moved, so that entry 0 below is a request that
      // stays, even when the first one is deleted.
      m_arrRequest.RemoveAt(i);
      // Its graphs fall back to the first request left, as a graph whose request is not found does.
      LetGoOfDataSet(request->GetDataSet(), m_arrRequest.IsEmpty() ? nullptr : m_arrRequest[0]->GetDataSet(), true);
      // Only now does no graph or time scale of this sheet point at the request's data set, so the
      // request can go.
      delete request;
      UpdateAxis(nullptr);
      InvalidateChart();
      return;
    }
}

void CSheet::RemoveAllInterface() {
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i) {
    RemoveProperty(m_arrRequest[i]);
    // No replacement and no recalculation: the graphs are left without data until new requests are
    // linked, as CopyInterface does.
    LetGoOfDataSet(m_arrRequest[i]->GetDataSet(), nullptr, false);
    delete m_arrRequest[i];
  }
  m_arrRequest.RemoveAll();
}

// Moves everything that reads one data set to another, or to none, before the old one disappears.
// Graphs that read it are switched, every graph drops its shown results, and those with data are
// run again if recalc is set. Time scales are switched last. The pass object stays open for the
// whole method, so all these runs fall under one Load pass.
void CSheet::LetGoOfDataSet(const CDataSet* gone, CDataSet* instead, bool recalc) {
  if (!gone) return;
  const CScriptBudget::CPass pass(CScriptBudget::Load);
  for (int f = 0; f < GetFrameCnt(); ++f) {
    CSubFrame* frame = GetFrame(f);
    for (int g = 0; g < frame->GetGraphCnt(); ++g) {
      CGraphBase* graph = frame->GetGraph(g);
      const bool read = graph->GetDataSet() == gone;
      if (read) graph->SetDataSet(instead);
      // A graph moved to another request without a run since may still show the old one's
      // series, so every graph lets go of what it shows; the run below shows it again.
      graph->ReleaseShownResults();
      if (recalc && graph->GetDataSet()) graph->Calc(-1);
    }
  }
  for (INT_PTR a = 0; a < m_arrXAxis.GetSize(); ++a)
    if (m_arrXAxis[a]->GetDataSet() == gone) m_arrXAxis[a]->SetDataSet(instead);
}

void CSheet::DeleteScrollBar(int idx) {
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) {
    CShObject* object = m_arrObj[i];
    if (object->GetObjType() != SHOBJ_XAXIS_SCROLLBAREX || object->GetIdx() != idx) continue;
    RemoveProperty(object);
    m_arrObj.RemoveAt(i);
    delete object;
    // Returning at once matters as well as saving time: the array has just shifted, and the loop
    // must not go on with the deleted object.
    return;
  }
}

void CSheet::DeleteFrame(CSubFrame* frame) {
  if (!frame) return;
  // The pane's trend lines and its tracker hold its pointer, so they are removed while the pane is
  // still alive. Focus and the property entry follow for the same reason, and the pane itself is
  // deleted last.
  RemoveAllTrendLineInFrame(frame);
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) {
    CShObject* object = m_arrObj[i];
    if (object->GetObjType() == SHOBJ_FRAMETRACKER && static_cast<CFrameTracker*>(object)->GetSubFrame() == frame) {
      m_arrObj.RemoveAt(i);
      delete object;
      break;
    }
  }
  if (m_pChart && m_pChart->GetFocusedObj() == frame) m_pChart->SetFocusedObj(nullptr);
  RemoveProperty(frame);
  delete frame;
}

void CSheet::ProcessDeleteTrendLine(CTrendLineBase* line) {
  for (INT_PTR i = 0; i < m_arrTrendLine.GetSize(); ++i) {
    if (m_arrTrendLine[i] != line) continue;
    if (m_pChart) {
      // The chart may hold this line as its focus or capture target, so both links are cut before
      // the delete. A pointer that is not in the list is ignored and nothing is freed.
      if (m_pChart->GetFocusedObj() == line) m_pChart->SetFocusedObj(nullptr);
      m_pChart->ReleaseCapture(line);
    }
    if (CSubFrame* frame = line->GetSubFrame()) frame->RemoveProperty(line);
    m_arrTrendLine.RemoveAt(i);
    delete line;
    InvalidateChart();
    return;
  }
}

void CSheet::RemoveAllTrendLine() {
  for (INT_PTR i = m_arrTrendLine.GetSize() - 1; i >= 0; --i) {
    CTrendLineBase* line = m_arrTrendLine[i];
    // Each pane is asked to drop the line, whichever one it belongs to, so no property list keeps
    // a pointer to it.
    for (int f = 0; f < GetFrameCnt(); ++f) GetFrame(f)->RemoveProperty(line);
    delete line;
  }
  m_arrTrendLine.RemoveAll();
}

void CSheet::RemoveAllTrendLineInFrame(CSubFrame* frame) {
  // Walks backwards because RemoveAt shifts later entries down; going forwards would skip the line
  // after each removed one.
  for (INT_PTR i = m_arrTrendLine.GetSize() - 1; i >= 0; --i) {
    CTrendLineBase* line = m_arrTrendLine[i];
    if (line->GetSubFrame() != frame) continue;
    if (m_pChart) {
      if (m_pChart->GetFocusedObj() == line) m_pChart->SetFocusedObj(nullptr);
      m_pChart->ReleaseCapture(line);
    }
    frame->RemoveProperty(line);
    m_arrTrendLine.RemoveAt(i);
    delete line;
  }
}

int CSheet::ProcessCloneTrendLine(CTrendLineBase* line) {
  CTrendLineBase* copy = line ? line->Clone() : nullptr;
  // Covers both a missing selection and a line whose Clone gives nothing back.
  if (!copy) {
    ::MessageBox(nullptr, "no selected line.", nullptr, MB_OK);
    return 0;
  }
  m_arrTrendLine.Add(copy);
  // Listed in its pane as a placed tool is, so that the chart saves it.
  if (CSubFrame* frame = copy->GetSubFrame()) frame->AppendProperty(copy, 1);
  // ReleaseFocus clears every trend line, pane and object, the original line included, so the copy
  // ends up as the only one focused.
  ReleaseFocus();
  copy->SetFocus();
  InvalidateChart();
  return 1;
}

void CSheet::ProcessDeleteGraph(CGraphBase* graph) {
  if (!graph || ChkDisable(512)) return;
  if (m_pChart && graph->IsFocused() && m_pChart->GetFocusedObj() == graph) m_pChart->SetFocusedObj(nullptr);
  CSubFrame* frame = graph->GetFrame();
  const int position = frame ? frame->FindGraph(graph) : -1;
  // A graph without a pane, or one that its pane does not list, is left alone.
  if (position < 0) return;
  CDataSet* first = m_arrRequest.IsEmpty() ? nullptr : m_arrRequest[0]->GetDataSet();
  // If the graph reads something other than the first request's data, the first time scale is put
  // back on that data and the sheet is updated before the graph goes.
  if (graph->GetDataSet() != first && !m_arrXAxis.IsEmpty()) {
    m_arrXAxis[0]->SetDataSet(first);
    UpdateThis();
  }
  frame->RemoveGraphAt(position);
  frame->AxisCleaning();
  // The sheet drops axes by looking at the panes' own lists, so the pane has to clean its list
  // first.
  AxisCleaning();
  if (frame->GetGraphCnt() > 0) {
    // The deleted graph may have held the most bars.
    for (INT_PTR a = 0; a < m_arrXAxis.GetSize(); ++a) UpdateXAxisRange(m_arrXAxis[a]);
    UpdateAxis(nullptr);
    InvalidateChart();
  } else {
    // A pane that has lost its last graph is closed, so no empty pane stays on the sheet.
    ProcessCloseFrame(frame);
  }
}

// Deletes each axis that no pane lists any more. Both loops run backwards since they remove while
// walking, and the property entry goes before the object does.
void CSheet::AxisCleaning() {
  auto listed = [this](void* axis, bool x) {
    for (int f = 0; f < GetFrameCnt(); ++f) {
      CSubFrame* frame = GetFrame(f);
      const int count = x ? frame->GetXAxisCnt() : frame->GetYAxisCnt();
      for (int a = 0; a < count; ++a)
        if ((x ? static_cast<void*>(frame->GetXAxis(a)) : static_cast<void*>(frame->GetYAxis(a))) == axis) return true;
    }
    return false;
  };
  for (INT_PTR i = m_arrXAxis.GetSize() - 1; i >= 0; --i) {
    CXAxis* axis = m_arrXAxis[i];
    if (listed(axis, true)) continue;
    RemoveProperty(axis);
    m_arrXAxis.RemoveAt(i);
    delete axis;
  }
  for (INT_PTR i = m_arrYAxis.GetSize() - 1; i >= 0; --i) {
    CYAxis* axis = m_arrYAxis[i];
    if (listed(axis, false)) continue;
    RemoveProperty(axis);
    m_arrYAxis.RemoveAt(i);
    delete axis;
  }
}

void CSheet::SetXAxisSpan(CXAxis* axis, int, int span) {
  if (!axis) return;
  // Read before the property changes, because the total and the trend lines need the difference.
  // Going from a span of 5 to 8 on 100 slots gives 103, and each line is told of a shift of 3.
  const int old = axis->GetRightSpan();
  axis->SetPropA("RIGHTSPAN", span);
  axis->SetTotalCnt(axis->GetTotalCnt() + span - old);
  for (INT_PTR i = 0; i < m_arrTrendLine.GetSize(); ++i) m_arrTrendLine[i]->OnAxisShift(axis, span - old);
  UpdateAxis(nullptr);
}

void CSheet::CopyData(CDataSet* data) {
  // Copies the content into the first request's existing data set, so graphs and axes that point
  // at that set need no new link.
  if (data && !m_arrRequest.IsEmpty() && m_arrRequest[0]->GetDataSet()) m_arrRequest[0]->GetDataSet()->Copy(*data);
}

void CSheet::CopyInterface(CSheet* other) {
  // Copying from itself has to stop here: RemoveAllInterface would delete the very requests that
  // are about to be read.
  if (!other || other == this) return;
  RemoveAllInterface();
  IFormCtrl* form = m_pChart ? m_pChart->GetForm() : nullptr;
  for (int i = 0; i < other->GetFormInterfaceCnt(); ++i) {
    auto* request = new CFormInterface;
    request->Init(form, orvex::XmlNode(), m_pChart);
    // Added before the copy, since CopyInterfaceValue turns an index beyond the list into 0 and
    // would then overwrite the first request.
    m_arrRequest.Add(request);
    CopyInterfaceValue(i, i, other);
    request->SetIdx(other->GetFormInterface(i)->GetIdx());
  }
  // Graphs and time scales that read the requests just replaced read the copies of theirs.
  const CScriptBudget::CPass pass(CScriptBudget::Load);
  for (int f = 0; f < GetFrameCnt(); ++f) {
    CSubFrame* frame = GetFrame(f);
    for (int g = 0; g < frame->GetGraphCnt(); ++g) {
      CGraphBase* graph = frame->GetGraph(g);
      if (graph->GetDataSet()) continue;
      // Setting the number to its own value looks the request up again, now among the copies. That
      // needs the numbers set in the loop above, and only graphs left without data are touched.
      graph->SetPropRequestIdx(graph->GetPropRequestIdx());
      if (graph->GetDataSet()) graph->Calc(-1);
    }
  }
  CDataSet* first = m_arrRequest.IsEmpty() ? nullptr : m_arrRequest[0]->GetDataSet();
  for (INT_PTR a = 0; a < m_arrXAxis.GetSize(); ++a)
    if (!m_arrXAxis[a]->GetDataSet()) m_arrXAxis[a]->SetDataSet(first);
}

void CSheet::CopyInterfaceValue(int i, int j, CSheet* other) {
  if (!other || j < 0 || j >= other->GetFormInterfaceCnt()) return;
  // An unknown target means the first request, and an empty list gets one made below, so index 0
  // exists by the time of the copy. An unknown source index has already ended the call.
  if (i < 0 || i >= GetFormInterfaceCnt()) i = 0;
  if (m_arrRequest.IsEmpty()) {
    auto* request = new CFormInterface;
    request->Init(m_pChart ? m_pChart->GetForm() : nullptr, orvex::XmlNode(), m_pChart);
    m_arrRequest.Add(request);
  }
  m_arrRequest[i]->CopyFrom(other->GetFormInterface(j));
  // A sheet made from another (a special chart's sheet, a dialog's preview) writes its prices as
  // that one does: the request's own default unit would show hundredths the chart never shows.
  m_arrRequest[i]->SetPropA("PRICEUNIT", other->GetFormInterface(j)->GetPropA("PRICEUNIT"));
}

void CSheet::CopyProperty(CSheet* other) {
  if (!other || other == this) return;
  // Values travel as property text, through the same setters that reading uses. The border and its
  // colour are not among the names, so the target keeps its own.
  for (const char* name : {"NAME", "BACKCOLOR", "FRAMEALIGN", "USEFRAMEFUNCBTN", "DRAWGRAPHBORDERSHADOW"})
    SetPropA(name, other->GetPropA(name));
}

// ---- update cycle ----

int CSheet::Update() {
  // The requests take their fields first, because the graphs updated by UpdateThis draw on that
  // data, and UpdateAxis in turn needs the graphs' new ranges.
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i) m_arrRequest[i]->UpdateFromFields();
  UpdateThis();
  UpdateAxis(nullptr);
  return 1;
}

// Runs a full update in a fixed order: panes and helper objects, then axes, then trend lines, and
// last the panes' UpdateAfter, which can count on all the others being done. The data flag is
// raised between objects and axes. The whole cycle shares one Load pass.
void CSheet::UpdateThis() {
  const CScriptBudget::CPass pass(CScriptBudget::Load);
  for (int f = 0; f < GetFrameCnt(); ++f) GetFrame(f)->Update();
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) m_arrObj[i]->Update();
  m_bDataReady = 1;
  for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i) m_arrXAxis[i]->Update();
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i) m_arrYAxis[i]->Update();
  for (INT_PTR i = 0; i < m_arrTrendLine.GetSize(); ++i) m_arrTrendLine[i]->Update();
  for (int f = 0; f < GetFrameCnt(); ++f) GetFrame(f)->UpdateAfter();
}

void CSheet::RTUpdate(int) {
  if (m_arrRequest.IsEmpty()) return;
  int can = 0;
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i) can = std::max(can, m_arrRequest[i]->CanUpdateRealTime());
  if (!can) return;
  AxesState before;
  // Taken before any data changes, so that InvalidateTick can be given the state from before this
  // update.
  TakeAxesState(before);
  int changed = 0, newest = 0;
  for (INT_PTR i = 0; i < m_arrRequest.GetSize(); ++i) {
    if (!m_arrRequest[i]->UpdateRealTime(0)) continue;
    changed = 1;
    const int touched = m_arrRequest[i]->GetDataSet()->GetChangedNewest();
    // Keeps the largest value the requests report, but a negative one sticks: 3, then 7 gives 7,
    // while 3, -1, 7 ends as -1.
    newest = touched < 0 || newest < 0 ? -1 : std::max(newest, touched);
  }
  // Stops before any graph is recalculated when no request took in something new.
  if (!changed) return;
  const CScriptBudget::CPass pass(CScriptBudget::Update);
  for (int f = 0; f < GetFrameCnt(); ++f) GetFrame(f)->RTUpdate(1);
  for (INT_PTR i = 0; i < m_arrTrendLine.GetSize(); ++i) m_arrTrendLine[i]->RTUpdate(1);
  for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i) m_arrXAxis[i]->RTUpdate(1);
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) m_arrObj[i]->RTUpdate(1);
  UpdateAxis(nullptr);
  InvalidateTick(before, newest);
}

// Sets a time scale to the union of what its graphs report. Graphs with bars 10 to 50 of 100 and 0
// to 40 of 120 give 0 to 50 of 120. Graphs now on another axis, or without axis data, are skipped,
// and if none is left the axis stays unchanged.
void CSheet::UpdateXAxisRange(CXAxis* axis) {
  bool any = false;
  int start = 0, end = 0, total = 0;
  for (int g = 0; g < axis->GetGraphCnt(); ++g) {
    CGraphBase* graph = axis->GetGraph(g);
    int s, e, t;
    if (graph->GetXAxis() != axis || !graph->GetAxisInfo(s, e, t)) continue;
    start = any ? std::min(start, s) : s;
    end = any ? std::max(end, e) : e;
    total = any ? std::max(total, t) : t;
    any = true;
  }
  if (any) axis->UpdateAxisEx(start, end, total, 2);
}

void CSheet::UpdateAxisRange(int doX, int doY) {
  if (doX) {
    for (INT_PTR a = 0; a < m_arrXAxis.GetSize(); ++a) {
      CXAxis* axis = m_arrXAxis[a];
      CDataSet* data = nullptr;
      int bars = -1;
      for (int g = 0; g < axis->GetGraphCnt(); ++g) {
        CGraphBase* graph = axis->GetGraph(g);
        int start, end, total;
        if (graph->GetXAxis() != axis || !graph->GetAxisInfo(start, end, total)) continue;
        // Here the graph with the fewest bars decides, unlike in UpdateXAxisRange, and its data
        // set becomes the axis's own. On a tie the first graph stays.
        if (bars < 0 || total < bars) {
          bars = total;
          data = graph->GetDataSet();
        }
      }
      if (bars < 0) continue;
      // When the visible span is wider than the data, all bars are shown: with 120 bars and 0 to
      // 199 visible, the range becomes 0 to 119.
      if (bars < axis->GetShowEnd() - axis->GetShowStart()) {
        axis->SetShowStart(0);
        axis->SetShowEnd(bars - 1);
      }
      axis->SetDataSet(data);
      axis->UpdateAxisEx(axis->GetShowStart(), axis->GetShowEnd(), bars, 0);
    }
  }
  if (doY) {
    for (INT_PTR a = 0; a < m_arrYAxis.GetSize(); ++a) {
      CYAxis* axis = m_arrYAxis[a];
      bool any = false;
      double low = 0, high = 0;
      for (int g = 0; g < axis->GetGraphCnt(); ++g) {
        CGraphBase* graph = axis->GetGraph(g);
        double mn, mx;
        if (graph->GetYAxis() != axis || !graph->GetMinMax(mn, mx)) continue;
        // The first graph sets both limits and the others widen them, so 10 to 20 and 5 to 15 give
        // 5 to 20. Starting from the zeros above would pull 0 into every range.
        low = any ? std::min(low, mn) : mn;
        high = any ? std::max(high, mx) : mx;
        any = true;
      }
      if (any) axis->UpdateAxis(low, high);
    }
  }
}

// Brings ranges and layout up to date after data or the visible range has changed. Value ranges
// come first, then the strip sizes from CalcAxis, then the rectangles of panes and objects, and
// last the area around all graphs, which reads the finished pane rectangles. An object that
// triggers this itself can pass its own pointer as except, to be left out.
void CSheet::UpdateAxis(CShObject* except) {
  UpdateAxisRange(0, 1);
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i)
    if (m_arrObj[i] != except) m_arrObj[i]->UpdateAxis();
  CalcAxis();
  for (INT_PTR i = 0; i < m_arrFrame.GetSize(); ++i)
    if (m_arrFrame[i] != except) m_arrFrame[i]->CalcRect();
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i)
    if (m_arrObj[i] != except) m_arrObj[i]->CalcRect();
  CalcGraphFrames();
}

// Finds how much room the axes need on each side: the widest or tallest visible axis sets the size
// for all on that side, so left axes of 40 and 55 reserve 55. Hidden axes reserve nothing.
void CSheet::CalcAxis() {
  int left = 0, right = 0, top = 0, bottom = 0;
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i) {
    CYAxis* axis = m_arrYAxis[i];
    if (!axis->IsVisible()) continue;
    axis->CalcRect();
    if (axis->GetAlign() == YALIGN_LEFT) left = std::max(left, axis->GetWidth());
    else right = std::max(right, axis->GetWidth());
  }
  for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i) {
    CXAxis* axis = m_arrXAxis[i];
    if (!axis->IsVisible()) continue;
    axis->CalcRect();
    if (axis->GetAlign() == XALIGN_TOP) top = std::max(top, axis->GetHeight());
    else bottom = std::max(bottom, axis->GetHeight());
  }
  m_nLeftAxisWidth = left;
  m_nRightAxisWidth = right;
  m_nTopAxisHeight = top;
  m_nBottomAxisHeight = bottom;
  // Each time scale gets the common height of its side, hidden ones too, so scales on the same
  // side line up across panes.
  for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i)
    m_arrXAxis[i]->SetHeight(m_arrXAxis[i]->GetAlign() == XALIGN_TOP ? top : bottom);
}

void CSheet::InitAxis() {
  for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i) m_arrXAxis[i]->Init();
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i) m_arrYAxis[i]->Init();
}

void CSheet::CalcGraphFrames() {
  CRect all;
  bool any = false;
  for (int f = 0; f < GetFrameCnt(); ++f) {
    const CRect g = GetFrame(f)->GetGraphRect();
    // The first pane replaces the rectangle instead of widening it; otherwise the initial value
    // would count as if it were a pane.
    if (!any) {
      all = g;
      any = true;
      continue;
    }
    all.left = std::min(all.left, g.left);
    all.top = std::min(all.top, g.top);
    all.right = std::max(all.right, g.right);
    all.bottom = std::max(all.bottom, g.bottom);
  }
  m_rcGraphFrames = all;
}

void CSheet::CalcRect() { CalcGraphFrames(); }

CSize CSheet::GetMinSize() {
  const CRect r = GetRect();
  // What remains when the graph area is taken away, which is the room for axes and edges: a sheet
  // of 800 by 600 with graphs over 700 by 500 gives 100 by 100. It relies on CalcGraphFrames
  // having run for the present layout.
  return CSize(r.Width() - m_rcGraphFrames.Width(), r.Height() - m_rcGraphFrames.Height());
}

void CSheet::ReleaseFocus() {
  CShObject::ReleaseFocus();
  for (INT_PTR i = 0; i < m_arrTrendLine.GetSize(); ++i) m_arrTrendLine[i]->ReleaseFocus();
  for (INT_PTR i = 0; i < m_arrFrame.GetSize(); ++i) m_arrFrame[i]->ReleaseFocus();
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) m_arrObj[i]->ReleaseFocus();
  m_LayoutMgr.ReleaseFocus();
}

// ---- resizing ----

void CSheet::OnSize(int, int) {
  const CRect cur = GetRect(), org = GetOrgRect();
  const double xs = Ratio(cur.Width(), org.Width()), ys = Ratio(cur.Height(), org.Height());
  // The manager's original rectangle is worked back from the current one by the sheet's own
  // ratios, so both describe the same place at the two scales.
  m_LayoutMgr.SetOrgRect(Unscale(cur.left, xs), Unscale(cur.top, ys), Unscale(cur.right, xs), Unscale(cur.bottom, ys));
  m_LayoutMgr.SetPropA("RECT", cur);
  m_LayoutMgr.OnSize(cur.Width(), cur.Height());
  CalcRect();
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) {
    CShObject* object = m_arrObj[i];
    if (object->GetObjType() == SHOBJ_XAXIS_SCROLLBAREX) {
      object->SetRect(GetScaleBarRect());
      object->CalcRect();
      continue;
    }
    const CRect o = object->GetOrgRect();
    // Scaled from the original rectangle and not from the current one, so rounding does not add up
    // over many resizes.
    object->SetRect(CRect(vantrel::Px(o.left, xs), vantrel::Px(o.top, ys), vantrel::Px(o.right, xs),
                          vantrel::Px(o.bottom, ys)));
  }
}

// Refits the panes when the sheet's area changes from oldRect to newRect. P and Q are the previous
// pane's rectangle in current and in original units, and each pane is laid against them, so array
// order is screen order for stacked and side-by-side panes. Freely placed panes are scaled on
// their own coordinates.
void CSheet::ChangeRect(CRect oldRect, CRect newRect) {
  CalcAxis();
  const CRect S = GetRect(), O = GetOrgRect();
  const double rx = Ratio(S.Width(), O.Width()), ry = Ratio(S.Height(), O.Height());
  const double fx = Ratio(newRect.Width(), oldRect.Width()), fy = Ratio(newRect.Height(), oldRect.Height());
  const bool stacked = m_nFrameAlign == FRAMEALIGN_STACKED;
  // An empty strip at the sheet's top or left edge stands in for the pane before the first, so the
  // loop needs no special case for it.
  CRect P = stacked ? CRect(S.left, S.top, S.right, S.top) : CRect(S.left, S.top, S.left, S.bottom);
  CRect Q = stacked ? CRect(O.left, O.top, O.right, O.top) : CRect(O.left, O.top, O.left, O.bottom);
  for (int f = 0; f < GetFrameCnt(); ++f) {
    CSubFrame* frame = GetFrame(f);
    const CRect r = frame->GetRect(), o = frame->GetOrgRect();
    CRect cur, org;
    if (m_nFrameAlign == FRAMEALIGN_STACKED) {
      const int h = Cut(r.Height() * fy);
      cur = CRect(P.left, P.bottom, P.right, P.bottom + h);
      // The original height follows from the new one by the sheet's ratio: a pane 100 high with fy
      // 2 becomes 200, and with ry 4 its original height is 50.
      org = CRect(Q.left, Q.bottom, Q.right, Q.bottom + Cut(h / ry));
    } else if (m_nFrameAlign == FRAMEALIGN_SIDE) {
      // Widths go back to original units by the sheet's own ratio, as heights do when stacked.
      const int w = Cut(r.Width() * fx);
      cur = CRect(P.right, P.top, P.right + w, P.bottom);
      org = CRect(Q.right, Q.top, Q.right + Cut(w / rx), Q.bottom);
    } else {
      cur = CRect(Cut(r.left * fx), Cut(r.top * fy), Cut(r.right * fx), Cut(r.bottom * fy));
      org = CRect(Cut(o.left * fx), Cut(o.top * fy), Cut(o.right * fx), Cut(o.bottom * fy));
    }
    // The last pane is stretched to the sheet's right and bottom edges, which takes up what the
    // rounding of the earlier panes left over. Free panes keep their own edges.
    if (f == GetFrameCnt() - 1 && m_nFrameAlign != FRAMEALIGN_FREE) {
      cur.right = S.right;
      cur.bottom = S.bottom;
      org.right = O.right;
      org.bottom = O.bottom;
    }
    // Both rectangles are set together, so a later resize that starts from the original one
    // arrives at the same proportions.
    frame->SetOrgRect(org.left, org.top, org.right, org.bottom);
    frame->SetRect(cur);
    P = cur;
    Q = org;
  }
  m_LayoutMgr.SetOrgRect(O.left, O.top, O.right, O.bottom);
  m_LayoutMgr.SetPropA("RECT", S);
  // Called after the panes have their new rectangles, which the manager can reach through the
  // shared array.
  m_LayoutMgr.ChangeRect(oldRect, newRect);
  CalcRect();
}
