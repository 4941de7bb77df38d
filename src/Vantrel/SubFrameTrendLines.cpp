// A pane's drawing tools: the tool factory with the three-click tool in progress, placing a tool
// with a left press, reading tools from TRENDLINE elements, and the sheet's trend-line files
// (root TRENDLINES) with their dialogs and default names.
#include <cstdlib>

#include "ChartFiles.h"
#include "ChartMessages.h"
#include "Quillon/Log.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "ChartFunc.h"
#include "RawElement.h"
#include "tools/ToolPoints.h"
#include "data/FormInterface.h"
#include "platform/codepage.h"
#include "platform/savefile.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "tools/TrendLineBase.h"

namespace {

constexpr const char* kTrendLineFolder = "TrendLine";
constexpr const char* kXmlFilter = "xml (*.xml)|*.xml|All Files (*.*)|*.*||";

// Tools whose end starts 50 pixels right of and above the press.
bool EndsOffset(int type) { return type == 707 || type == 719 || type == 720 || type == 722; }

// The first anchor or channel distance of a TRENDLINE element that no chart can place (not a
// number, infinite, or far beyond any bar or price), or an empty text.
CString UnplaceablePart(orvex::XmlNode element) {
  for (orvex::XmlNode child = element.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    // Names are compared without regard to case, and children of other names are passed over.
    const CString name = child.GetNodeName(), text = child.GetText();
    const bool anchor = name.CompareNoCase("STARTPOSINFO") == 0 || name.CompareNoCase("ENDPOSINFO") == 0 ||
                        name.CompareNoCase("POSINFO") == 0;
    if (anchor && !vantrel::IsPlaceablePos(text)) return name + " " + text;
    if (name.CompareNoCase("DIFF") == 0) {
      const double diff = StrToDouble(text.c_str());
      // Negated so that NaN, for which both comparisons are false, is reported along with values
      // out of range.
      if (!(diff >= -vantrel::kMaxChartValue && diff <= vantrel::kMaxChartValue)) return name + " " + text;
    }
  }
  return CString();
}

}  // namespace

// ---- the factory and the tool in progress ----

CTrendLineBase* CSubFrame::GetToolInProgress() const {
  // Compares the noted pointer with the sheet's list and never dereferences it, so a tool that has
  // left the list reads as none instead of being used through a dead pointer.
  if (!m_pToolInProgress || !m_pSheet) return nullptr;
  for (int i = 0; i < m_pSheet->GetTrendLineCnt(); ++i)
    if (m_pSheet->GetTrendLine(i) == m_pToolInProgress) return m_pToolInProgress;
  return nullptr;
}

// Looks the tool up before clearing the member, since the lookup reads it. A tool found implies a
// sheet, so m_pSheet needs no test of its own.
void CSubFrame::DropToolInProgress() {
  CTrendLineBase* tool = GetToolInProgress();
  m_pToolInProgress = nullptr;
  if (tool) m_pSheet->ProcessDeleteTrendLine(tool);
}

// For a three-click kind this returns the unfinished tool of the same kind, so that later presses
// add to it; an unfinished one of another kind is deleted first. Other kinds get a new tool on
// each call and leave the one in progress alone.
CTrendLineBase* CSubFrame::GetTrendLine(int type) {
  if (vantrel::IsThreeClickTool(type)) {
    CTrendLineBase* current = GetToolInProgress();
    if (current && current->GetObjType() == type) return current;
    if (current) m_pSheet->ProcessDeleteTrendLine(current);
    m_pToolInProgress = vantrel::NewTrendLine(type);
    return m_pToolInProgress;
  }
  CTrendLineBase* tool = vantrel::NewTrendLine(type);
  if (!tool) ::MessageBox(nullptr, "Unknown trendline.", nullptr, MB_OK);
  return tool;
}

// Posts the message, so the chart handles it after the current press. GetKeyState is negative
// while the key is down.
void CSubFrame::UpdateTrendLineInsertMode() {
  CShChart* chart = GetChart();
  // With Ctrl held the chosen tool stays for the next press.
  if (chart && chart->m_hWnd && ::GetKeyState(VK_CONTROL) >= 0)
    ::PostMessage(chart->m_hWnd, WM_CHART_RESTOREDEFAULTBRUSH, 0, 0);
}

// ---- placing ----

int CSubFrame::PlaceTrendLine(const CPoint& pt) {
  CShChart* chart = GetChart();
  CXAxis* xAxis = GetXAxis();
  CYAxis* yAxis = GetYAxis();
  // Without a graph, chart or sheet the press is ignored and a tool in progress stays, whereas a
  // press outside the plot cancels it.
  if (GetGraphCnt() == 0 || !chart || !m_pSheet) return 0;
  if (!m_rcGraph.PtInRect(pt) || !xAxis || !yAxis) {
    DropToolInProgress();
    return 0;
  }
  const bool cross = GetChartBrush() == 400;
  const int type = cross ? 703 : chart->GetTrendLineBrush();
  // One tool is placed at a time: a three-click tool left unfinished in another pane goes.
  for (int f = 0; f < m_pSheet->GetFrameCnt(); ++f)
    if (m_pSheet->GetFrame(f) != this) m_pSheet->GetFrame(f)->DropToolInProgress();
  CTrendLineBase* tool = cross ? vantrel::NewTrendLine(703) : GetTrendLine(type);
  if (!tool) return 0;
  tool->Attach(m_pSheet, xAxis, yAxis, this);
  const double idx = GetDIdx(xAxis, pt.x), val = GetVal(yAxis, pt.y);
  tool->SetStartPos(idx, val);
  if (!cross && vantrel::IsThreeClickTool(type)) {
    if (tool->GetClickCnt() >= 3) {
      tool->SetComplete(1);
      // Only the note is cleared: the sheet keeps the finished tool, and the next press of this
      // kind starts a new one.
      m_pToolInProgress = nullptr;
      UpdateTrendLineInsertMode();
    } else if (tool->GetClickCnt() == 1) {
      tool->SetSubFrame(this);
      // The first press must put the tool in the sheet's list, because GetToolInProgress finds it
      // only there; otherwise the second press would start another tool. The second press matches
      // neither branch and only redraws.
      m_pSheet->AppendTrendLine(tool, 1);
      AppendProperty(tool, 1);
    }
    chart->Invalidate();
    return 0;
  }
  // Pixel y grows downward, so a press at (200, 300) puts the end at (250, 250). Other tools start
  // with both ends on the press.
  if (!cross && EndsOffset(type)) tool->SetEndPos(GetDIdx(xAxis, pt.x + 50), GetVal(yAxis, pt.y - 50));
  else tool->SetEndPos(idx, val);
  tool->SetSubFrame(this);
  m_pSheet->AppendTrendLine(tool, 1);
  AppendProperty(tool, 1);
  UpdateTrendLineInsertMode();
  // The loop above spares this pane, so a three-click tool left unfinished here goes now. The tool
  // just appended was never noted as in progress and is not touched.
  DropToolInProgress();
  chart->Invalidate();
  return 0;
}

// ---- reading a tool ----

bool CSubFrame::NewTrendLineFromXML(orvex::XmlNode node, bool keepUnplaceable) {
  // The result is false only for a tool whose position cannot be placed. Foreign nodes, unknown
  // axes and unknown types give true, so that a caller can count the unplaceable ones alone.
  if (!m_pSheet || node.GetNodeType() != orvex::XML_NODE_ELEMENT || node.GetNodeName().CompareNoCase("TRENDLINE") != 0)
    return true;
  const CString unplaceable = UnplaceablePart(node);
  if (!unplaceable.IsEmpty()) {
    ORVEX_LOG(CLog::Warning, "SUBFRAME %d: a trend line with %s cannot be placed", GetIdx(), unplaceable.c_str());
    if (!keepUnplaceable) return false;
    // Kept as it was read, so that saving writes it back unchanged rather than at another date.
    m_arrRaw.push_back(std::make_unique<CRawElement>(node));
    // m_arrRaw owns the element and the property list gets the bare pointer, so the element must
    // stay in m_arrRaw as long as it is listed.
    AppendProperty(m_arrRaw.back().get(), 0);
    return false;
  }
  CString typeText;
  // Without a YAXISTYPE attribute type 1 is looked for; text that is no number gives 0.
  long yAxisType = 1;
  for (const orvex::XmlNode& attr : node.GetAttributes()) {
    if (attr.GetNodeName().CompareNoCase("LINETYPE") == 0) typeText = attr.GetNodeValue();
    else if (attr.GetNodeName().CompareNoCase("YAXISTYPE") == 0) yAxisType = std::atol(attr.GetNodeValue());
  }
  if (yAxisType < 0) return true;
  // The first Y axis of that type in the sheet's panes; a pane still being read counts last.
  CSubFrame* holder = nullptr;
  CYAxis* axis = nullptr;
  auto search = [&](CSubFrame* frame) {
    for (int a = 0; !axis && a < frame->GetYAxisCnt(); ++a)
      if (frame->GetYAxis(a)->GetYAxisType() == yAxisType) {
        axis = frame->GetYAxis(a);
        holder = frame;
      }
  };
  for (int f = 0; !axis && f < m_pSheet->GetFrameCnt(); ++f) search(m_pSheet->GetFrame(f));
  // A negative index means that this pane is not in the sheet's list yet, so the loop above has
  // not seen it.
  if (!axis && m_pSheet->GetFrameIdx(this) < 0) search(this);
  if (!axis) {
    ORVEX_LOG(CLog::Warning, "A trend line of kind %s names Y-axis type %ld, which no pane has; it is skipped",
              typeText.c_str(), yAxisType);
    return true;
  }
  CTrendLineBase* tool = GetTrendLine(std::atoi(typeText));
  if (!tool) return true;
  // The X axis comes from this pane, but the pane given is the one that holds the Y axis, which
  // may be another; the tool joins that pane's properties below.
  tool->Attach(m_pSheet, GetXAxis(), axis, holder);
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    tool->ReadDataHook(child);
  tool->SetComplete(1);
  m_pSheet->AppendTrendLine(tool, 0);
  holder->AppendProperty(tool, 1);
  // The factory notes a three-click tool as in progress. One read from XML is complete, so the
  // next press must not go on with it.
  m_pToolInProgress = nullptr;
  return true;
}

// ---- files ----

CString CSubFrame::GetFileName(const CString& base) {
  // With code ABC, term type 4 and tick 5, base TRENDLINE becomes TRENDLINE(5MI_ABC). No request
  // or a blank code leaves the base as it is, and a pane without an X axis leaves out the prefix.
  CFormInterface* request = m_pSheet && m_pSheet->GetFormInterfaceCnt() > 0 ? m_pSheet->GetFormInterface(0) : nullptr;
  CString code = request ? request->GetCode() : CString();
  code.TrimRight();
  if (code.IsEmpty()) return base;
  CString prefix;
  if (GetXAxis()) {
    const int tick = request->GetTick();
    switch (request->GetTermType()) {
      case 0: prefix = "M_"; break;
      case 1: prefix = "W_"; break;
      case 2: prefix = "D_"; break;
      case 3: prefix = "H_"; break;
      case 4: prefix.Format("%dMI_", tick); break;
      case 5: prefix.Format("%dT_", tick); break;
      default: break;
    }
  }
  return base + "(" + prefix + code + ")";
}

CString CSubFrame::ModalTrendLineSaveDlg() {
  return vantrel::AskFilePath({FALSE, "save line study", vantrel::UserChartDir(kTrendLineFolder),
                               GetFileName("TRENDLINE"), "xml", kXmlFilter},
                              vantrel::FormWindow(GetChart()));
}

// An asterisk as the base turns the default name into a pattern that matches the names the save
// dialog proposes for the same code and period.
CString CSubFrame::ModalTrendLineOpenDlg() {
  return vantrel::AskFilePath({TRUE, "Load line study", vantrel::UserChartDir(kTrendLineFolder),
                               GetFileName("*") + ".xml", "xml", kXmlFilter},
                              vantrel::FormWindow(GetChart()));
}

int CSubFrame::ProcessSaveTrendLine(const char* name) {
  if (!m_pSheet) return 0;
  const CString path = name && *name
                           ? vantrel::ResolveChartPath(name, kTrendLineFolder, vantrel::ChartAccess::Write)
                           : ModalTrendLineSaveDlg();
  // Tested before the file is created, so that a sheet without tools does not replace an existing
  // file with an empty one.
  if (path.IsEmpty() || m_pSheet->GetTrendLineCnt() == 0) return 0;
  orvex::CreateFolders(orvex::path::Folder(path));
  CSaveFile file;
  if (!vantrel::CreateChartFile(file, path)) return 0;
  CFormInterface* request = m_pSheet->GetFormInterfaceCnt() > 0 ? m_pSheet->GetFormInterface(0) : nullptr;
  const CString code = request ? request->GetCode() : CString();
  vantrel::StartXmlFile(file);
  CXMLData::WriteHeader(file, 0, 1, "TRENDLINES", "CODE", code.c_str(), "CODELEN",
                        CString::Formatted("%d", orvex::CodePageLength(code.str())).c_str(), nullptr);
  for (int i = m_pSheet->GetTrendLineCnt() - 1; i >= 0; --i) {
    CTrendLineBase* tool = m_pSheet->GetTrendLine(i);
    // A tool without a Y axis is written with type 0, which loading looks up like any other type.
    const int yAxisType = tool->GetYAxis() ? tool->GetYAxis()->GetYAxisType() : 0;
    CXMLData::WriteString(
        file, CString::Formatted("\t<TRENDLINE LINETYPE='%d' YAXISTYPE='%d'>\n", tool->GetObjType(), yAxisType), 0);
    tool->WriteDataExtra(file, 1);
    CXMLData::WriteString(file, "\t</TRENDLINE>\n", 0);
  }
  CXMLData::WriteNodeEnd(file, 0, "TRENDLINES", 0);
  return vantrel::FinishChartFile(file) ? 1 : 0;
}

int CSubFrame::ProcessLoadTrendLine(const char* name) {
  if (!m_pSheet) return 0;
  const CString path = name && *name
                           ? vantrel::ResolveChartPath(name, kTrendLineFolder, vantrel::ChartAccess::Read)
                           : ModalTrendLineOpenDlg();
  if (path.IsEmpty()) return 0;
  CXMLParser parser;
  if (!parser.Open(path, 0)) {
    vantrel::ReportBadFile("The trend-line file", path, parser.GetErrorText());
    return 0;
  }
  const orvex::XmlNode root = parser.GetRoot();
  if (root.IsNull() || root.GetNodeName().CompareNoCase("TRENDLINES") != 0) {
    vantrel::ReportBadFile("The trend-line file", path, "it holds no TRENDLINES element");
    return 0;
  }
  // CODE and CODELEN name the instrument the lines were drawn on; they load on any.
  int unplaceable = 0;
  // Children that are not TRENDLINE elements return true and so do not enter the count. Passing
  // false keeps unplaceable tools out of the pane, since the user is told of them below.
  for (orvex::XmlNode child = root.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    if (!NewTrendLineFromXML(child, false)) ++unplaceable;
  if (CShChart* chart = GetChart()) chart->Invalidate();
  if (unplaceable)
    ::MessageBox(nullptr,
                 CString::Formatted("%d trend line(s) of %s hold a position no chart can place; they are not shown",
                                    unplaceable, path.c_str()),
                 nullptr, MB_OK);
  // 1 means that the file was read, even when some of its lines were left out.
  return 1;
}
