/*
 * Holds one pane of a sheet: its graphs, the axes they use, its settings as named properties, and
 * the rectangles everything in it is drawn into. A GRAPH element read from a form goes through
 * CreateGraph, which finds or makes the axes, and then AppendGraph, which puts the graph and its
 * axes into the pane's lists. CalcRect turns the pane's rectangle, margins, axis switches and gaps
 * into the axis strips and graph areas that drawing and the mapping functions at the end rely on.
 * It needs the sheet, so the layout stays as it is until Create has set one.
 */
#include "SubFrame.h"

#include <algorithm>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "Quillon/Log.h"
#include "ShChart.h"
#include "Sheet.h"
#include "RawElement.h"
#include "graphs/GraphBase.h"
#include "graphs/GraphKinds.h"
#include "indicators/VantrelData.h"
#include "platform/messagebox.h"

using vantrel::ParseRect;
using vantrel::ToInt;

namespace {

// Serves real rectangles and sets of four edge switches alike; the matching setters read the text
// back with ParseRect.
CString Edges(const CRect& r) { return vantrel::FormatRect(r); }

}  // namespace

CSubFrame::CSubFrame() {
  m_nObjType = SHOBJ_SUBFRAME;
  // The theme's pane colour (white in the light themes): a pane whose chart names no colour of
  // its own darkens with the dark theme, as its axes and grid lines do.
  m_clrGraphBg.FromID(26);
  m_clrBorder.FromID(11);
  // A first value only. UpdateShadow replaces it with a blend toward the sheet's background once
  // the border colour is set or the pane is drawn.
  m_clrShadow = AdjustColor(80, m_clrBorder);
  SetName("SUBFRAME");
  InitProperty();
}

namespace {

// Destroys a graph through its kind, as the library that made it.
void DestroyGraph(CGraphBase* graph) {
  // The kind is looked up by the graph's type name, so the name has to stay the one the graph was
  // created under. A graph whose type is not found falls back to a plain delete.
  const vantrel::GraphKind* kind = vantrel::FindGraphKind(graph->GetGraphType());
  if (kind) kind->destroy(graph);
  else delete graph;
}

}  // namespace

// The pane owns its graphs. Both lists hold the same pointers, so the graphs are destroyed through
// one of them and the other is just emptied.
CSubFrame::~CSubFrame() {
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) DestroyGraph(m_arrGraph[i]);
  m_arrGraph.RemoveAll();
  m_arrGraphByInsert.RemoveAll();
}

// The names are the keys under which CopyProperty and the Set...Visiblity helpers reach these
// values, so a name changed here, odd spelling included, has to change there as well.
void CSubFrame::InitProperty() {
  AppendProperty(PROP_RECT, "RECT", &CSubFrame::GetPropRect, &CSubFrame::SetPropRect);
  AppendProperty(PROP_RECT, "MARGIN", &CSubFrame::GetPropMargin, &CSubFrame::SetPropMargin);
  AppendProperty(PROP_COLOR, "BORDERCOLOR", &CSubFrame::GetPropBorderColor, &CSubFrame::SetPropBorderColor);
  AppendProperty(PROP_COLOR, "GRAPHBGCOLOR", &CSubFrame::GetPropGraphBgColor, &CSubFrame::SetPropGraphBgColor);
  AppendProperty(PROP_EDGES, "AXISVISIBLITY", &CSubFrame::GetPropAxisVisiblity, &CSubFrame::SetPropAxisVisiblity);
  AppendProperty(PROP_SWITCH, "INVERTY", &CSubFrame::GetPropInvertY, &CSubFrame::SetPropInvertY);
  AppendProperty(PROP_SWITCH, "APPLYLOGY", &CSubFrame::GetPropApplyLogY, &CSubFrame::SetPropApplyLogY);
  AppendProperty(PROP_EDGES, "BORDER", &CSubFrame::GetPropDrawFrameBorder, &CSubFrame::SetPropDrawFrameBorder);
  AppendProperty(PROP_EDGES, "GRAPHBORDER", &CSubFrame::GetPropDrawGraphBorder, &CSubFrame::SetPropDrawGraphBorder);
  AppendProperty(PROP_SWITCH, "MINMAXLABEL", &CSubFrame::GetPropDrawMinMax, &CSubFrame::SetPropDrawMinMax);
  AppendProperty(PROP_INT, "TOPGAP", &CSubFrame::GetPropTopGap, &CSubFrame::SetPropTopGap);
  AppendProperty(PROP_INT, "BOTTOMGAP", &CSubFrame::GetPropBottomGap, &CSubFrame::SetPropBottomGap);
}

int CSubFrame::Create(const CString&, CRect rect, CSheet* sheet) {
  // On a new pane this stores the rectangle without laying anything out, because CalcRect returns
  // at once while there is no sheet. A later CalcRect does the first real layout.
  SetRect(rect);
  m_pSheet = sheet;
  m_GapTracker1.Attach(this, 0);
  m_GapTracker2.Attach(this, 0);
  return 1;
}

CShChart* CSubFrame::GetChart() const { return m_pSheet ? m_pSheet->GetChart() : nullptr; }

int CSubFrame::GetChartBrush() const {
  CShChart* chart = GetChart();
  return chart ? chart->GetChartBrush() : 0;
}

// The base class gets the node first, and what it handles goes no further. The result is 0 in one
// case, a GRAPH element that could not be turned into a graph; otherwise it is 1, also for nodes
// that are ignored.
int CSubFrame::ReadDataHook(orvex::XmlNode node) {
  if (CShObject::ReadDataHook(node)) return 1;
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT) return 1;
  const CString name = node.GetNodeName();
  if (name.CompareNoCase("GRAPH") == 0) {
    CGraphBase* graph = CreateGraph(node);
    if (!graph) {
      // Kept as it was read, so that saving the form does not lose it.
      ORVEX_LOG(CLog::Warning, "SUBFRAME %d: a GRAPH element of kind \"%s\" / \"%s\" cannot be shown; it is kept",
                GetIdx(), node.GetAttribute("TYPE", true).GetString(), node.GetAttribute("DATATYPE", true).GetString());
      // m_arrRaw owns the element; the property list is given the plain pointer, so the element
      // must stay in m_arrRaw as long as the list refers to it.
      m_arrRaw.push_back(std::make_unique<CRawElement>(node));
      AppendProperty(m_arrRaw.back().get(), 0);
      return 0;
    }
    // The index and the child elements are read before AppendGraph, which looks at the z-order
    // once, while inserting. A z-order set afterwards would not move the graph.
    graph->ReadIdx(node);
    for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
      graph->ReadDataHook(child);
    AppendGraph(graph);
    AppendProperty(graph, 0);
    return 1;
  }
  if (name.CompareNoCase("TRENDLINE") == 0) NewTrendLineFromXML(node);
  return 1;
}

// Builds a graph that is ready for use but not yet in the pane's lists: the caller has to pass it
// to AppendGraph. Returns null when the kind is unknown or cannot create a graph.
CGraphBase* CSubFrame::CreateGraph(CDataSet* data, const CString& kindName, const CString& dataType,
                                   CChartPropData* prop, const CString& analFunc, const CString&, const CString&,
                                   const CString& xAxisText, const CString& yAxisText) {
  const vantrel::GraphKind* kind = vantrel::FindGraphKind(kindName);
  if (!kind) {
    ::MessageBox(nullptr, "Create" + kindName + " Load Fail.", nullptr, MB_OK);
    return nullptr;
  }
  CGraphBase* graph = kind->create();
  if (!graph) return nullptr;
  // DestroyGraph finds the kind again by this name, so it has to be the same one the graph was
  // just created with.
  graph->SetGraphType(kindName);
  graph->SetDataSet(data);
  graph->SetAnalFunc(analFunc, vantrel::FindAnalysis(analFunc));
  CShChart* chart = GetChart();
  CXAxis* xAxis = nullptr;
  CYAxis* yAxis = nullptr;
  if (m_pSheet) {
    // The search uses the upper-cased axis type, while a new axis is named with the type as
    // written: for a type "Abc" the property looked for is XAXISABC and the new axis is XAxisAbc.
    // Without a prop both end after the plain name.
    CString xName = "XAXIS";
    if (prop) xName += CString(prop->m_strXAxisType).MakeUpper();
    // An axis the sheet already has under this name and index is shared. If none is found, or the
    // property is not an X axis, a new one is made.
    if (CPropertyNode* node = m_pSheet->FindProperty(xName, std::atoi(xAxisText)))
      xAxis = dynamic_cast<CXAxis*>(node->m_pChild);
    if (!xAxis && chart) {
      // The new axis takes its scale settings from m_XPropSrc, which AppendXAxis fills from the X
      // axis last added to this pane.
      xAxis = chart->AppendEmptyXAxis(m_pSheet, "XAxis" + (prop ? prop->m_strXAxisType : CString()));
      if (xAxis) xAxis->CopyScaleProp(&m_XPropSrc);
    }
    // Works as for the X axis, but Y axes have one property name, so the index alone tells them
    // apart.
    if (CPropertyNode* node = m_pSheet->FindProperty("YAXIS", std::atoi(yAxisText)))
      yAxis = dynamic_cast<CYAxis*>(node->m_pChild);
    if (!yAxis) yAxis = NewYAxis();
  }
  graph->SetAxes(xAxis, yAxis);
  graph->SetDataType(dataType);
  graph->SetFrame(this);
  if (prop) graph->GetPropData() = *prop;
  // Comes last, when the data set, axes, data type, pane and settings are all in place for the
  // graph to build its defaults from.
  graph->InitDefault();
  return graph;
}

// Gives an axis that is not yet in m_arrYAxis; AppendGraph adds it with its graph. Null without a
// chart or sheet. With just the right column visible, an axis that starts out on the left is moved
// to the right, and the other way round; with both or neither visible it stays where it is.
CYAxis* CSubFrame::NewYAxis() {
  CShChart* chart = GetChart();
  CYAxis* axis = chart && m_pSheet ? chart->AppendEmptyYAxis(m_pSheet) : nullptr;
  if (!axis) return nullptr;
  axis->CopyScaleProp(&m_YPropSrc);
  // A scale in a column the pane hides cannot be read, nor moved by the axis commands.
  if (!m_rcAxisVisible.left && m_rcAxisVisible.right && axis->GetAlign() == YALIGN_LEFT) axis->SetPropA("ALIGN", "2");
  else if (!m_rcAxisVisible.right && m_rcAxisVisible.left && axis->GetAlign() == YALIGN_RIGHT) axis->SetPropA("ALIGN", "1");
  return axis;
}

// Attribute names are matched without regard to case, and unknown ones are passed over. A null
// result makes ReadDataHook keep the element as it was read.
CGraphBase* CSubFrame::CreateGraph(orvex::XmlNode node) {
  CString idx = "0", type, dataType, analFunc, whichData, whichYData, xAxis, yAxis;
  struct Attribute {
    const char* name;
    CString* value;
  };
  const Attribute attributes[] = {{"IDX", &idx},          {"TYPE", &type},        {"DATATYPE", &dataType},
                                  {"ANALFUNC", &analFunc}, {"WHICHDATA", &whichData}, {"WHICHYAXISDATA", &whichYData},
                                  {"XAXIS", &xAxis},      {"YAXIS", &yAxis}};
  for (const orvex::XmlNode& attr : node.GetAttributes())
    for (const Attribute& a : attributes)
      if (attr.GetNodeName().CompareNoCase(a.name) == 0) *a.value = attr.GetNodeValue();
  CChartPropData* prop = nullptr;
  // An element may name a data type and no graph kind. The kind then comes from the data type's
  // settings, or is GraphMultiLine if those name none. When TYPE is given, prop stays null and the
  // graph gets no settings from the data type.
  if (type.IsEmpty() && !dataType.IsEmpty()) {
    prop = CVantrelData::GetPropData(dataType);
    if (!prop) return nullptr;
    type = prop->m_strGrpType.IsEmpty() ? CString("GraphMultiLine") : prop->m_strGrpType;
  }
  // The graph starts on the sheet's first data set, or on none while the sheet has no form
  // interface.
  CDataSet* data = m_pSheet && m_pSheet->GetFormInterfaceCnt() > 0 ? m_pSheet->GetDataSet(0) : nullptr;
  CGraphBase* graph = CreateGraph(data, type, dataType, prop, analFunc, whichData, whichYData, xAxis, yAxis);
  if (graph) graph->SetIdx(std::atoi(idx));
  return graph;
}

// ---- properties ----

CString CSubFrame::GetPropBorderColor() { return m_clrBorder.ToPropertyString(); }

void CSubFrame::SetPropBorderColor(const CString& text) {
  m_clrBorder.FromString(text);
  UpdateShadow();
}

// Has to run again whenever the border colour or the sheet's background may have changed, since
// the blend is stored. White stands in for the background while there is no sheet.
void CSubFrame::UpdateShadow() {
  const COLORREF back = m_pSheet ? m_pSheet->GetBgColor() : RGB(255, 255, 255);
  m_clrShadow = BlendColor(70, m_clrBorder, back);
}

CString CSubFrame::GetPropGraphBgColor() { return m_clrGraphBg.ToPropertyString(); }
void CSubFrame::SetPropGraphBgColor(const CString& text) { m_clrGraphBg.FromString(text); }
CString CSubFrame::GetPropMargin() { return Edges(m_rcMargin); }

// Text that does not parse leaves the old margin in place. A new margin shifts the strips and the
// graph area, hence the new layout.
void CSubFrame::SetPropMargin(const CString& text) {
  RECT r;
  if (!ParseRect(text, r)) return;
  m_rcMargin = r;
  CalcRect();
}

CString CSubFrame::GetPropAxisVisiblity() { return Edges(m_rcAxisVisible); }

// The four numbers are switches, not coordinates. CalcRect gives a hidden strip no axis width or
// height, so switching one moves the graph area.
void CSubFrame::SetPropAxisVisiblity(const CString& text) {
  RECT r;
  if (!ParseRect(text, r)) return;
  m_rcAxisVisible = r;
  CalcRect();
}

CString CSubFrame::GetPropInvertY() { return CString::Formatted("%d", m_bInvertY); }
void CSubFrame::SetPropInvertY(const CString& text) { m_bInvertY = ToInt(text); }
CString CSubFrame::GetPropApplyLogY() { return CString::Formatted("%d", m_bApplyLogY); }
void CSubFrame::SetPropApplyLogY(const CString& text) { m_bApplyLogY = ToInt(text); }
CString CSubFrame::GetPropDrawFrameBorder() { return Edges(m_rcBorder); }

// Border switches need no new layout, because CalcRect sets no room aside for border lines. The
// same goes for the graph border below.
void CSubFrame::SetPropDrawFrameBorder(const CString& text) {
  RECT r;
  if (ParseRect(text, r)) m_rcBorder = r;
}

CString CSubFrame::GetPropDrawGraphBorder() { return Edges(m_rcGraphBorder); }

void CSubFrame::SetPropDrawGraphBorder(const CString& text) {
  RECT r;
  if (ParseRect(text, r)) m_rcGraphBorder = r;
}

CString CSubFrame::GetPropDrawMinMax() { return CString::Formatted("%d", m_bMinMaxLabel); }
void CSubFrame::SetPropDrawMinMax(const CString& text) { m_bMinMaxLabel = ToInt(text); }
CString CSubFrame::GetPropTopGap() { return CString::Formatted("%d", m_nTopGap); }
void CSubFrame::SetPropTopGap(const CString& text) { m_nTopGap = ToInt(text); }
CString CSubFrame::GetPropBottomGap() { return CString::Formatted("%d", m_nBottomGap); }
void CSubFrame::SetPropBottomGap(const CString& text) { m_nBottomGap = ToInt(text); }

void CSubFrame::SetPropRect(const CString& text) {
  CShObject::SetPropRect(text);
  CalcRect();
}

// These three go through the named property instead of the field, so the value takes the same text
// form and the same parsing as one that was read.
void CSubFrame::SetAxisVisiblity(CRect r) { SetPropA("AXISVISIBLITY", Edges(r)); }
void CSubFrame::SetBorderVisiblity(CRect r) { SetPropA("BORDER", Edges(r)); }
void CSubFrame::SetGraphBorderVisiblity(CRect r) { SetPropA("GRAPHBORDER", Edges(r)); }

// ---- axes and graphs ----

void CSubFrame::AppendXAxis(CXAxis* axis) {
  // Graphs commonly share an axis, so one that is already listed is left alone: it neither appears
  // twice nor becomes the source of scale settings again.
  if (!axis) return;
  for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i)
    if (m_arrXAxis[i] == axis) return;
  m_arrXAxis.Add(axis);
  if (m_pSheet) m_pSheet->UpdateAxis(nullptr);
  // Kept for CreateGraph: the next X axis made for this pane starts with the scale settings of the
  // one added last.
  m_XPropSrc.CopyScaleProp(axis);
}

// The Y counterpart of AppendXAxis; the settings saved at its end are the ones NewYAxis copies.
void CSubFrame::AppendYAxis(CYAxis* axis) {
  if (!axis) return;
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i)
    if (m_arrYAxis[i] == axis) return;
  m_arrYAxis.Add(axis);
  if (m_pSheet) m_pSheet->UpdateAxis(nullptr);
  m_YPropSrc.CopyScaleProp(axis);
}

// The first left-aligned axis in list order, the same one DrawAxis paints in that column. Null
// when the column is hidden, even if such an axis is in the list.
CYAxis* CSubFrame::GetLeftAxis() const {
  if (!m_rcAxisVisible.left) return nullptr;
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i)
    if (m_arrYAxis[i]->GetAlign() == YALIGN_LEFT) return m_arrYAxis[i];
  return nullptr;
}

CYAxis* CSubFrame::GetRightAxis() const {
  if (!m_rcAxisVisible.right) return nullptr;
  for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i)
    if (m_arrYAxis[i]->GetAlign() == YALIGN_RIGHT) return m_arrYAxis[i];
  return nullptr;
}

// Takes axes that no graph of this pane uses any more off the pane's lists. The axes are not
// destroyed here.
void CSubFrame::AxisCleaning() {
  auto used = [this](auto* axis, bool x) {
    for (INT_PTR g = 0; g < m_arrGraph.GetSize(); ++g) {
      const CGraphBase* graph = m_arrGraph[g];
      if (x ? static_cast<void*>(graph->GetXAxis()) == axis : static_cast<void*>(graph->GetYAxis()) == axis)
        return true;
    }
    return false;
  };
  // Both lists are walked from the end, so that removing an entry does not shift one that is still
  // to be checked.
  for (INT_PTR i = m_arrXAxis.GetSize() - 1; i >= 0; --i)
    if (!used(m_arrXAxis[i], true)) m_arrXAxis.RemoveAt(i);
  for (INT_PTR i = m_arrYAxis.GetSize() - 1; i >= 0; --i)
    if (!used(m_arrYAxis[i], false)) m_arrYAxis.RemoveAt(i);
}

// Keeps m_arrGraph in falling z-order, with equal graphs in the order they came. With 5, 3, 3 in
// the list, a new 4 stops at the first 3 and goes to position 1, while a new 3 finds nothing lower
// and goes to the end. DrawGraph walks the list from the front, so a lower z-order is painted
// later, over the others.
void CSubFrame::AppendGraph(CGraphBase* graph) {
  if (!graph) return;
  INT_PTR at = m_arrGraph.GetSize();
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i)
    if (m_arrGraph[i]->GetZOrder() < graph->GetZOrder()) {
      at = i;
      break;
    }
  m_arrGraph.InsertAt(at, graph);
  m_arrGraphByInsert.Add(graph);
  graph->SetFrame(this);
  // Axes are added after the graph is listed: adding one makes the sheet update its axes, and
  // AxisCleaning would drop an axis that no listed graph uses.
  AppendXAxis(graph->GetXAxis());
  AppendYAxis(graph->GetYAxis());
  CalcRect();
}

// The position counts in z-order, as FindGraph returns it, not in order of insertion; one out of
// range is ignored. The graph is taken out of the lists, the properties and the chart's focus and
// capture before it is destroyed, so that none of them keeps a dead pointer. Its axes stay listed
// until AxisCleaning runs.
void CSubFrame::RemoveGraphAt(int position) {
  if (position < 0 || position >= GetGraphCnt()) return;
  CGraphBase* graph = m_arrGraph[position];
  graph->BreakAxisLink();
  m_arrGraph.RemoveAt(position);
  RemoveProperty(graph);
  for (INT_PTR i = 0; i < m_arrGraphByInsert.GetSize(); ++i)
    if (m_arrGraphByInsert[i] == graph) {
      m_arrGraphByInsert.RemoveAt(i);
      break;
    }
  if (CShChart* chart = GetChart()) {
    if (chart->GetFocusedObj() == graph) chart->SetFocusedObj(nullptr);
    chart->ReleaseCapture(graph);
  }
  DestroyGraph(graph);
}

// Entry 0 is the pane's base graph, which gives the base data type and the min/max labels. When it
// is removed, the next oldest graph takes over that part.
CGraphBase* CSubFrame::GetGraphByInsertOrder(int i) const {
  return i >= 0 && i < m_arrGraphByInsert.GetSize() ? m_arrGraphByInsert[i] : nullptr;
}

int CSubFrame::FindGraph(CGraphBase* graph) const {
  for (int i = 0; i < GetGraphCnt(); ++i)
    if (m_arrGraph[i] == graph) return i;
  return -1;
}

CString CSubFrame::GetBaseDataType() const {
  const CGraphBase* base = GetGraphByInsertOrder(0);
  return base ? base->GetDataType() : CString();
}

// A step that would take the span below zero is dropped whole, not cut short: a span of 3 with n =
// -5 gives -2, and the span stays 3.
void CSubFrame::IncRightSpan(CXAxis* axis, int n) {
  if (!axis || !m_pSheet) return;
  const int span = axis->GetRightSpan() + n;
  if (span >= 0) m_pSheet->SetXAxisSpan(axis, 0, span);
}

// ---- updates ----

int CSubFrame::Update() {
  int changed = 0;
  // The results are gathered with |=, which does not stop early, so every graph is updated even
  // after one has reported a change.
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) changed |= m_arrGraph[i]->Update();
  if (changed) {
    UpdateAxis();
    CalcRect();
  }
  return changed;
}

void CSubFrame::RTUpdate(int full) {
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) m_arrGraph[i]->RTUpdate(full);
}

void CSubFrame::UpdateAfter() {
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) m_arrGraph[i]->UpdateAfter();
}

// A Y axis covers the joint range of this pane's graphs on it: graphs reporting 10 to 20 and 5 to
// 15 give 5 to 20.
void CSubFrame::UpdateAxis() {
  // The X axis is shared with the sheet's other panes: its bars come from all their graphs.
  for (INT_PTR a = 0; a < m_arrXAxis.GetSize(); ++a)
    if (m_pSheet) m_pSheet->UpdateXAxisRange(m_arrXAxis[a]);
  for (INT_PTR a = 0; a < m_arrYAxis.GetSize(); ++a) {
    CYAxis* axis = m_arrYAxis[a];
    // Until a graph has reported a range, low and high are just placeholders. The first range
    // replaces them, so the zeros never widen the scale, and an axis without any range keeps the
    // one it had.
    bool any = false;
    double low = 0, high = 0;
    for (INT_PTR g = 0; g < m_arrGraph.GetSize(); ++g) {
      double mn, mx;
      if (m_arrGraph[g]->GetYAxis() != axis || !m_arrGraph[g]->GetMinMax(mn, mx)) continue;
      low = any ? std::min(low, mn) : mn;
      high = any ? std::max(high, mx) : mx;
      any = true;
    }
    if (any) axis->UpdateAxis(low, high);
  }
}

void CSubFrame::OnSize(int cx, int cy) {
  CalcRect();
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) m_arrGraph[i]->OnSize(cx, cy);
}

void CSubFrame::UpdateColor(CDC* dc) {
  UpdateShadow();
  for (INT_PTR i = m_arrGraph.GetSize() - 1; i >= 0; --i) m_arrGraph[i]->UpdateColor(dc);
}

void CSubFrame::ReleaseFocus() {
  m_bPressed = 0;
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) m_arrGraph[i]->ReleaseFocus();
  CShObject::ReleaseFocus();
}

// ---- layout ----

void CSubFrame::SetRect(CRect rect) {
  CShObject::SetRect(rect);
  CalcRect();
}

// Works inward from the pane's rectangle. Has to be called again after a change to the rectangle,
// margins, axis switches, gaps or list of graphs.
void CSubFrame::CalcRect() {
  if (!m_pSheet) return;
  const CRect r = GetRect();
  const CRect& m = m_rcMargin;
  // Strip sizes come from the sheet, not from the pane's own scales, so panes with equal edges,
  // margins and switches have their graph areas lined up.
  const int wL = m_rcAxisVisible.left ? m_pSheet->GetLeftAxisWidth() : 0;
  const int wR = m_rcAxisVisible.right ? m_pSheet->GetRightAxisWidth() : 0;
  const int hT = m_rcAxisVisible.top ? m_pSheet->GetTopAxisHeight() : 0;
  const int hB = m_rcAxisVisible.bottom ? m_pSheet->GetBottomAxisHeight() : 0;
  // For a pane from 0 to 600 with margins of 5 and axis widths of 50, gx0 is 0 + 5 + 50 + 1 = 56
  // and gx1 is 600 - 5 - 50 - 1 = 544.
  const int gx0 = r.left + m.left + wL + 1, gx1 = r.right - m.right - wR - 1;
  const int gy0 = r.top + m.top + hT + 1, gy1 = r.bottom - m.bottom - hB - 1;
  // The frame buttons sit in the top gap, above the plotted values; a pane too short for its
  // gaps plots edge to edge and shows no buttons.
  const bool buttons = m_pSheet->GetUseFrameFuncBtn() && m_pSheet->GetFrameCnt() >= 2;
  const int topGap = buttons ? std::max(m_nTopGap, kFrameButtonRoom) : m_nTopGap;
  // The two gaps go together. With gaps of 20 and 18 the graph area must be more than 40 high: at
  // 40 both are dropped, at 41 both are kept. The sums are made in long long because the gap
  // properties may hold large values that would overflow an int.
  const bool gaps = static_cast<long long>(gy1) - gy0 > static_cast<long long>(topGap) + m_nBottomGap + 2;
  const int g1 = gaps ? topGap : 0, g2 = gaps ? m_nBottomGap : 0;
  // Must be set before CalcFrameFuncBtnRect runs further down, which reads it to decide whether
  // there are buttons.
  m_bFrameButtonRoom = gaps;
  // The side strips start at the pane's edge and so include the margin: in the example above the
  // left one runs from 1 to 56. They leave out the gaps and thus match the height of the inner
  // graph area, over which values are mapped.
  m_rcLeftAxis = CRect(r.left + 1, gy0 + g1, gx0, gy1 - g2);
  m_rcTopAxis = CRect(gx0, r.top, gx1, gy0);
  m_rcRightAxis = CRect(gx1 + 1, gy0 + g1, r.right - 1, gy1 - g2);
  m_rcBottomAxis = CRect(gx0, gy1, gx1, r.bottom - 1);
  // Values are mapped over the inner area; m_rcGraph is the same area with the gaps, to which the
  // drawing is clipped.
  m_rcInnerGraph = CRect(gx0, gy0 + g1, gx1, gy1 - g2);
  m_rcGraph = CRect(gx0, gy0, gx1, gy1);
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) {
    m_arrGraph[i]->SetRect(m_rcInnerGraph);
    m_arrGraph[i]->SetGraphFrameRect(m_rcGraph);
  }
  CalcFrameFuncBtnRect();
  // The trackers cover the side columns over nearly the full graph height, gaps included, unlike
  // the axis strips themselves.
  m_GapTracker1.SetRect(CRect(m_rcLeftAxis.left, m_rcGraph.top + 1, m_rcLeftAxis.right, m_rcGraph.bottom - 1));
  m_GapTracker2.SetRect(CRect(m_rcRightAxis.left, m_rcGraph.top + 1, m_rcRightAxis.right, m_rcGraph.bottom - 1));
}

// Measured from the strips of the last CalcRect, so it follows the axis switches and margins in
// force then.
CSize CSubFrame::GetMinSize() {
  return CSize(m_rcLeftAxis.Width() + m_rcRightAxis.Width(), m_rcTopAxis.Height() + m_rcBottomAxis.Height());
}

CRect CSubFrame::GetInvMargin() {
  const CRect r = GetRect();
  return CRect(r.left + m_rcMargin.left, r.top + m_rcMargin.top, r.right - m_rcMargin.right,
               r.bottom - m_rcMargin.bottom);
}

// The axis strips reach out to the pane's edges, so they already hold the margins.
int CSubFrame::GetMinWidth() { return m_rcLeftAxis.Width() + m_rcRightAxis.Width() + 30; }

int CSubFrame::GetMinHeight() { return m_rcTopAxis.Height() + m_rcBottomAxis.Height() + 30; }

void CSubFrame::Invalidate() {
  if (CShChart* chart = GetChart()) chart->Invalidate();
}

// ---- copying settings ----

void CSubFrame::CopyProperty(CSubFrame* from) {
  // RECT, INVERTY, APPLYLOGY and MINMAXLABEL are not in the list: the pane keeps its own place,
  // scale switches and labels.
  if (!from || from == this) return;
  for (const char* name :
       {"BORDERCOLOR", "GRAPHBGCOLOR", "MARGIN", "AXISVISIBLITY", "BORDER", "GRAPHBORDER", "TOPGAP", "BOTTOMGAP"})
    SetPropA(name, from->GetPropA(name));
  // The saved scale settings come along too, so an axis made here later looks like those of the
  // other pane.
  m_XPropSrc.CopyScaleProp(&from->m_XPropSrc);
  m_YPropSrc.CopyScaleProp(&from->m_YPropSrc);
}

namespace {

// The result holds just 0 and 1, whatever nonzero numbers the switches had: 0 and 3 give 1.
CRect OrEdges(const CRect& a, const CRect& b) {
  return CRect(a.left || b.left, a.top || b.top, a.right || b.right, a.bottom || b.bottom);
}

}  // namespace

// Used when a pane closes and this one takes its graphs' space: an edge is on afterwards if it was
// on in either pane. The other pane is not changed.
void CSubFrame::UnionProperty(CSubFrame* other) {
  if (!other) return;
  SetAxisVisiblity(OrEdges(m_rcAxisVisible, other->m_rcAxisVisible));
  SetBorderVisiblity(OrEdges(m_rcBorder, other->m_rcBorder));
  SetGraphBorderVisiblity(OrEdges(m_rcGraphBorder, other->m_rcGraphBorder));
}

// Exchanges the switches that belong to a pane's place in the sheet, such as which axis strips
// show, when two panes trade places. Colours, margins and gaps stay with their pane. This pane's
// values are copied first, because the setters overwrite them before the other pane gets them.
void CSubFrame::SwapProperty(CSubFrame* other) {
  if (!other || other == this) return;
  const CRect axis = m_rcAxisVisible, border = m_rcBorder, graphBorder = m_rcGraphBorder;
  SetAxisVisiblity(other->m_rcAxisVisible);
  SetBorderVisiblity(other->m_rcBorder);
  SetGraphBorderVisiblity(other->m_rcGraphBorder);
  other->SetAxisVisiblity(axis);
  other->SetBorderVisiblity(border);
  other->SetGraphBorderVisiblity(graphBorder);
}

// ---- mapping ----

int CSubFrame::GetXPos(CXAxis* axis, int slot) { return axis ? axis->GetPos(m_rcInnerGraph, slot) : 0; }
int CSubFrame::GetXPos(CXAxis* axis, double dIdx) { return axis ? axis->GetPos(m_rcInnerGraph, dIdx) : 0; }
double CSubFrame::GetDIdx(CXAxis* axis, int x) { return axis ? axis->GetDIdx(m_rcInnerGraph, x) : 0; }
int CSubFrame::GetIdx(CXAxis* axis, int x) { return axis ? axis->GetIdx(m_rcInnerGraph, x) : 0; }
// Like the other mapping functions it works over the inner graph area, which keeps plotted values
// out of the gaps. Without an axis the answer is 0, which cannot be told from a real position, so
// callers that care have to check the axis first.
int CSubFrame::GetYPos(CYAxis* axis, double value) { return axis ? axis->GetPos(m_rcInnerGraph, value) : 0; }
double CSubFrame::GetVal(CYAxis* axis, int y) { return axis ? axis->GetVal(m_rcInnerGraph, y) : 0; }
