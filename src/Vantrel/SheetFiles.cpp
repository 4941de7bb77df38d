// A sheet's files: its templates (the whole sheet saved and loaded again), the price CSV export,
// prices from the local database, the trend-line files of its first pane, and the command that
// puts back the default colours.
#include <cstdlib>

#include "ChartFiles.h"
#include "ChartMath.h"
#include "FrameTracker.h"
#include "ScriptBudget.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "XAxisScrollBarEx.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "YAxis.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "platform/file.h"
#include "platform/savefile.h"
#include "platform/fileapi.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "tools/TrendLineBase.h"

namespace {

constexpr const char* kTemplateFolder = "SheetTemplate";
constexpr const char* kXmlFilter = "xml (*.xml)|*.xml|All Files (*.*)|*.*||";

}  // namespace

// ---- templates ----

BOOL CSheet::WriteTemplate(CSaveFile& file, const CString& path) {
  if (!vantrel::CreateChartFile(file, path)) return FALSE;
  vantrel::StartXmlFile(file);
  CXMLData::WriteHeader(file, 0, 1, "SHEETSAVE", "NAME", GetName().c_str(), nullptr);
  WriteDataExtra(file, 0);
  CXMLData::WriteNodeEnd(file, 0, "SHEETSAVE", 0);
  return !file.Failed();
}

BOOL CSheet::SaveTemplate(const CString& path) {
  CSaveFile file;
  return WriteTemplate(file, path) && vantrel::FinishChartFile(file);
}

BOOL CSheet::LoadTemplate(const CString& path, bool ownName) {
  CXMLParser parser;
  if (!parser.Open(path, 0)) {
    vantrel::ReportBadFile("The sheet template", path, parser.GetErrorText());
    return FALSE;
  }
  const orvex::XmlNode root = parser.GetRoot();
  if (root.IsNull() || root.GetNodeName().CompareNoCase("SHEETSAVE") != 0) {
    vantrel::ReportBadFile("The sheet template", path, "it holds no SHEETSAVE element");
    return FALSE;
  }
  const CRect rect = GetRect(), org = GetOrgRect();
  const CScriptBudget::CPass pass(CScriptBudget::Load);
  ClearContent();
  InitProperty();
  for (orvex::XmlNode child = root.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    ReadDataHook(child);
  // The pager shows the sheet by the name it was saved with, not by its stock code or "...".
  const CString name = m_strName.IsEmpty() && ownName ? orvex::path::FileTitle(path) : m_strName;
  CompleteTemplate(rect, org, name);
  return TRUE;
}

void CSheet::ClearContent() {
  if (m_pChart) {
    m_pChart->SetFocusedObj(nullptr);
    for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i) m_pChart->ReleaseCapture(m_arrObj[i]);
    for (INT_PTR i = 0; i < m_arrFrame.GetSize(); ++i) m_pChart->ReleaseCapture(m_arrFrame[i]);
  }
  DeleteContent();
  ReomveAllProperty();
}

void CSheet::CompleteTemplate(const CRect& rect, const CRect& org, const CString& name) {
  if (m_pChart) m_pChart->Update();
  // Prices as a form's sheet gets them: its default file, and the sources its requests name.
  LoadDefData();
  if (m_pChart) m_pChart->FollowRequestSources();

  // As a new sheet: a request and the layout manager's node where the template had none. The
  // template's own requests are kept as they were, so that saving and loading a sheet again and
  // again does not grow its list of requests.
  m_strName = name;
  SetVisible(1);
  if (m_arrRequest.IsEmpty()) {
    auto* request = new CFormInterface;
    request->Init(m_pChart ? m_pChart->GetForm() : nullptr, orvex::XmlNode(), m_pChart);
    request->SetIdx(0);
    m_arrRequest.Add(request);
    InsertProperty(request, 0);
  }
  if (FindPos(&m_LayoutMgr) < 0) {
    m_LayoutMgr.Create(m_pChart, &m_arrFrame);
    int after = -1;
    for (int i = 0; i < GetPropertyCount(); ++i)
      if (GetPropertyAt(i)->m_nKind != PROP_OBJECT || GetPropertyAt(i)->m_strName == "REQUEST") after = i;
    InsertProperty(after + 1, &m_LayoutMgr, 0);
  }
  if (m_pChart) m_pChart->Update();

  // The panes come in where the template's sheet had them and move into this sheet's place.
  const CRect fromTemplate = GetRect();
  SetRect(rect);
  SetOrgRect(org.left, org.top, org.right, org.bottom);
  if (!fromTemplate.IsRectEmpty()) ChangeRect(fromTemplate, rect);
  if (m_pChart) {
    m_pChart->CalcRect();
    m_pChart->Invalidate();
  }
}

int CSheet::ProcessSaveTemplate() {
  CSubFrame* first = GetFrameCnt() > 0 ? GetFrame(0) : nullptr;
  const CString path = vantrel::AskFilePath({FALSE, "Save Template", vantrel::UserChartDir(kTemplateFolder),
                                             first ? first->GetFileName("TMPL") : CString("TMPL"), "xml", kXmlFilter},
                                            vantrel::FormWindow(m_pChart));
  if (path.IsEmpty()) return 0;
  SaveTemplate(path);
  return 1;
}

int CSheet::ProcessLoadTemplate() {
  const CString path = vantrel::AskFilePath(
      {TRUE, "Load Template", vantrel::UserChartDir(kTemplateFolder), "*.xml", "xml", kXmlFilter}, vantrel::FormWindow(m_pChart));
  if (path.IsEmpty()) return 0;
  LoadTemplate(path);
  return 1;
}

void CSheet::SetPropSaveTemplate(const CString& text) {
  if (text.IsEmpty()) {
    ProcessSaveTemplate();
    return;
  }
  CString path;
  if (!vantrel::ResolveChartPath(text, kTemplateFolder, vantrel::ChartAccess::Write, path)) return;
  orvex::CreateFolders(orvex::path::Folder(path));
  SaveTemplate(path);
}

void CSheet::SetPropLoadTemplate(const CString& text) {
  if (text.IsEmpty()) {
    ProcessLoadTemplate();
    return;
  }
  CString path;
  if (vantrel::ResolveChartPath(text, kTemplateFolder, vantrel::ChartAccess::Read, path)) LoadTemplate(path);
}

// ---- prices ----

void CSheet::ProcessSaveCSV(CPoint pt) {
  CSubFrame* frame = GetFrame(pt);
  if (!frame || frame->GetGraphCnt() == 0) return;
  CGraphBase* graph = frame->GetGraph(0);
  CFormInterface* request = graph ? FindRequest(vantrel::ToInt(graph->GetPropA("REQUESTIDX"))) : nullptr;
  if (!request) return;
  const CString path = vantrel::AskFilePath({FALSE, "Save as CSV", vantrel::UserChartDir("CSV"),
                                             frame->GetFileName("DATA"), "csv", "CSV (*.csv)|*.csv|All Files (*.*)|*.*||"},
                                            vantrel::FormWindow(m_pChart));
  if (path.IsEmpty() || !request->SaveDataToCSV(path)) return;
  // The file the user chose, which need not be the name the dialog suggested.
  ::MessageBox(nullptr, orvex::path::FileName(path) + " Saved", nullptr, MB_OK);
}

void CSheet::SetPropLoadDataFromDB(const CString& text) {
  if (m_arrRequest.IsEmpty()) return;
  CStringArray pieces;
  CString piece;
  for (int i = 0; i <= text.GetLength(); ++i) {
    const char c = i < text.GetLength() ? text[i] : ',';
    if (c != ',' && c != '\t' && c != '\n') {
      piece += c;
      continue;
    }
    if (!piece.IsEmpty()) pieces.Add(piece);
    piece.Empty();
  }
  if (pieces.GetSize() < 5) return;
  m_arrRequest[0]->LoadDataFromDB(pieces[0], pieces[1], std::atoi(pieces[2]), std::atoi(pieces[3]),
                                  std::strtod(pieces[4], nullptr));
  UpdateThis();
  UpdateAxis(nullptr);
  InvalidateChart();
}

// ---- trend-line files of the first pane ----

void CSheet::SetPropLoadTrendLine(const CString& text) {
  if (GetFrameCnt() > 0) GetFrame(0)->ProcessLoadTrendLine(text);
}

void CSheet::SetPropSaveTrendLine(const CString& text) {
  if (GetFrameCnt() > 0) GetFrame(0)->ProcessSaveTrendLine(text);
}

// ---- default colours ----

void CSheet::ProcessApplyDefColor() {
  struct Setting {
    const char* path;
    const char* value;
  };
  static constexpr Setting kColors[] = {
      {"BACKCOLOR", "res:24"},
      {"SUBFRAME[*].BORDERCOLOR", "res:25"},
      {"SUBFRAME[*].GRAPHBGCOLOR", "res:26"},
      {"XAXIS[*].SCALEPROP[0].LINECOLORYEAR", "res:27"},
      {"XAXIS[*].SCALEPROP[0].TEXTCOLORYEAR", "res:28"},
      {"XAXIS[*].SCALEPROP[0].LINECOLORMONTH", "res:27"},
      {"XAXIS[*].SCALEPROP[0].TEXTCOLORMONTH", "res:28"},
      {"XAXIS[*].SCALEPROP[0].LINECOLORWEEK", "res:27"},
      {"XAXIS[*].SCALEPROP[0].TEXTCOLORWEEK", "res:28"},
      {"XAXIS[*].SCALEPROP[0].LINECOLORTIME", "res:27"},
      {"XAXIS[*].SCALEPROP[0].TEXTCOLORTIME", "res:28"},
      {"YAXIS[*].LINECOLOR", "res:29"},
      {"YAXIS[*].TEXTCOLOR", "res:30"},
  };
  for (const Setting& s : kColors) SetPropA(s.path, s.value);
  if (CFormInterface* request = FindRequest(0)) {
    const int term = request->GetTermType();
    auto scales = [this](std::initializer_list<const char*> names) {
      for (const char* name : names) SetPropA(CString("XAXIS[*].SCALEPROP[0].") + name, "1");
    };
    if (term == 3) scales({"SCALEYEAR", "SCALEMONTH", "SCALEWEEK"});
    if (term == 5) scales({"SCALEYEAR", "SCALEMONTH", "SCALEWEEK", "SCALETIME"});
    if (term == 4 && request->GetTick() == 1) {
      scales({"SCALETIME"});
      CXAxis* axis = m_arrXAxis.IsEmpty() ? nullptr : m_arrXAxis[0];
      if (axis && vantrel::ToInt(axis->GetPropA("FIXEDSCALECNT")) != 0) {
        // No request names its market kind, so the count is that of stocks.
        axis->SetPropA("RIGHTSPAN", "0");
        axis->SetPropA("FIXEDSCALECNT", "273");
      }
    }
  }
  SetPropA("USEFRAMEFUNCBTN", "0");
  SetPropA("YAXIS[*].GRID", "1");
  InvalidateChart();
}
