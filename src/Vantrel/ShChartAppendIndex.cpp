// Adding an indicator to the chart: the add-indicator and indicator property dialogs, and the
// placement of the chosen definition: the sheet whose X axis suits it (a new sheet when none
// does), one candle graph and one graph of each special kind at most, then the pane of its Y-axis
// group (ChartYAxisGrp.xml) or a new pane.
#include "IScript.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "graphs/GraphBase.h"
#include "indicators/ChartPropData.h"
#include "indicators/VantrelData.h"

namespace {

enum : int { DISABLE_ADDINDICATOR = 0x2, DISABLE_DIALOGS = 0x20 };
constexpr const char* kAppendGraphDlg = "Vantrel.AppendGraph.1";
constexpr const char* kPropertyDlg = "Vantrel.ChartProperty.1";

CDataSet* FirstDataSet(CSheet* sheet) { return sheet && sheet->GetFormInterfaceCnt() > 0 ? sheet->GetDataSet(0) : nullptr; }

// The name of the first graph a pane was given; empty for an empty pane.
CString FirstGraphName(const CSubFrame* frame) {
  const CGraphBase* first = frame->GetGraphByInsertOrder(0);
  return first ? first->GetDataType() : CString();
}

}  // namespace

int CShChart::AddIndicator() {
  CSheet* first = GetSheetCnt() > 0 ? GetSheet(0) : nullptr;
  if (!first || ChkDisable(DISABLE_DIALOGS) || ChkDisable(DISABLE_ADDINDICATOR) || !m_pFormCtrl) return 0;
  CVantrelData::Init();
  IComDialog* dialog = CreateChartDialog(kAppendGraphDlg, m_pFormCtrl->GetFormHwnd());
  if (!dialog) {
    ReleaseFocus();
    return 0;
  }
  dialog->SetValuePtr("DATASET", FirstDataSet(first));
  dialog->SetValuePtr("APPPLICATION", m_pFormCtrl->GetApplication());
  dialog->SetValuePtr("SHEET", first);
  if (dialog->DoModalDlg() == 1) {
    void* selected = nullptr;
    long modalProp = 0, target = 0, yType = 0;
    dialog->GetValuePtr("SELECTEDPROP", selected);
    dialog->GetValueLong("MODALPROPDLG", modalProp);
    // Read as the dialog offers them; the placement decides the pane itself.
    dialog->GetValueLong("ADDTARGET", target);
    dialog->GetValueLong("YTYPE", yType);
    if (!selected) {
      ReleaseFocus();
      DestroyChartDialog(kAppendGraphDlg, dialog);
      return 0;
    }
    CChartPropData definition = *static_cast<CChartPropData*>(selected);
    if (modalProp && !EditChosenDefinition(definition, GetSheet())) {
      ReleaseFocus();
      DestroyChartDialog(kAppendGraphDlg, dialog);
      return 0;
    }
    ProcessAppendIndex(&definition);
  }
  if (CSheet* current = GetSheet()) current->UpdateAxis(nullptr);
  DestroyChartDialog(kAppendGraphDlg, dialog);
  ReleaseFocus();
  Invalidate();
  return 1;
}

bool CShChart::EditChosenDefinition(CChartPropData& definition, CSheet* sheet) {
  IComDialog* dialog = CreateChartDialog(kPropertyDlg, m_pFormCtrl->GetFormHwnd());
  if (!dialog) return true;
  dialog->SetValuePtr("CHARTPROPDATA", &definition);
  dialog->SetValuePtr("DATASET", FirstDataSet(sheet));
  dialog->SetValuePtr("APPLICATION", m_pFormCtrl->GetApplication());
  dialog->SetValuePtr("SHEET", sheet);
  if (dialog->DoModalDlg() == 2) {
    DestroyChartDialog(kPropertyDlg, dialog);
    return false;
  }
  void* edited = nullptr;
  if (dialog->GetValuePtr("CHARTPROPDATA", edited) && edited && edited != &definition)
    definition = *static_cast<CChartPropData*>(edited);
  // At run time the next addition of this indicator starts from these settings.
  IScript* script = m_pFormCtrl->GetScript();
  if (script && script->IsInitialized()) CVantrelData::SetPropData(&definition);
  DestroyChartDialog(kPropertyDlg, dialog);
  return true;
}

CSheet* CShChart::FindIndexSheet(const CString& wanted, CSubFrame*& lastPane) {
  auto suits = [&](CSheet* sheet) {
    if (sheet->GetFrameCnt() == 0) return false;
    lastPane = sheet->GetFrame(sheet->GetFrameCnt() - 1);
    CXAxis* axis = lastPane->GetXAxis();
    return !axis || axis->GetName() == wanted;
  };
  // The sheet in front comes first: the other sheets are the user's and stay as they are.
  CSheet* current = GetSheet();
  if (current && suits(current)) return current;
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i) != current && suits(GetSheet(i))) return GetSheet(i);
  return nullptr;
}

void CShChart::ProcessAppendIndex(CChartPropData* definition) {
  if (!m_pFormCtrl || !definition) return;
  CString wanted = "XAxis" + definition->m_strXAxisType;
  wanted.MakeUpper();
  CSubFrame* lastPane = nullptr;
  CSheet* sheet = FindIndexSheet(wanted, lastPane);
  if (!sheet && lastPane) {
    lastPane->ProcessAppendGraphNewSheet(definition);
    Invalidate();
    return;
  }
  if (!sheet) {
    // No sheet has a pane: the first sheet (made when there is none) gets one.
    sheet = GetSheetCnt() > 0 ? GetSheet(0) : AppendEmptySheet();
    if (!sheet || !AppendEmptyFrame(sheet)) return;
  }
  SelectSheet(GetSheetIdx(sheet));
  PlaceInSheet(sheet, definition, wanted);
  Invalidate();
}

void CShChart::PlaceInSheet(CSheet* sheet, CChartPropData* definition, const CString& wanted) {
  CSubFrame* last = sheet->GetFrame(sheet->GetFrameCnt() - 1);
  if (!last->GetXAxis()) {
    last->ProcessAppendGraphCurFrame(definition, 0);
    return;
  }
  if (wanted == "XAXIS") {
    // A chart has one candle graph.
    if (definition->m_strName == "Candle")
      for (int f = 0; f < sheet->GetFrameCnt(); ++f)
        for (int g = 0; g < sheet->GetFrame(f)->GetGraphCnt(); ++g)
          if (sheet->GetFrame(f)->GetGraph(g)->GetGraphType() == "GraphCandle") return;
  } else {
    // A special axis shows its indicator once; an empty pane takes it.
    for (int f = 0; f < sheet->GetFrameCnt(); ++f) {
      CSubFrame* frame = sheet->GetFrame(f);
      const CGraphBase* first = frame->GetGraphByInsertOrder(0);
      if (!first) {
        frame->ProcessAppendGraphCurFrame(definition, 0);
        return;
      }
      if (first->GetGraphType() == "Graph" + definition->m_strName) return;
    }
  }
  const CString group = GetYAxisGrp(definition->m_strName);
  if (group.IsEmpty()) {
    last->ProcessAppendGraphNewFrame(definition);
    return;
  }
  CSubFrame* empty = nullptr;
  for (int f = 0; f < sheet->GetFrameCnt(); ++f) {
    CSubFrame* frame = sheet->GetFrame(f);
    if (frame->GetGraphCnt() == 0) {
      empty = frame;
      continue;
    }
    if (GetYAxisGrp(FirstGraphName(frame)) == group) {
      frame->ProcessAppendGraphCurFrame(definition, 0);
      return;
    }
  }
  if (empty) empty->ProcessAppendGraphCurFrame(definition, 0);
  else last->ProcessAppendGraphNewFrame(definition);
}
