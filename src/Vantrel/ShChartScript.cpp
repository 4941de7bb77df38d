// The chart as scripts see it: its properties (the current sheet, the visible sheet, the toolbar
// type and the disable flags), its methods (property paths, layouts, indicators), and the
// trend-lines button that the toolbar type adds.
#include "IScript.h"
#include "Quillon/Log.h"
#include "ShChart.h"
#include "ShSheetPager.h"
#include "ShToolBar.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "graphs/GraphBase.h"
#include "platform/codepage.h"

namespace {

CString FromScript(const std::u16string& text) { return CString::FromUtf16(text); }

}  // namespace

void CShChart::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  // The read-only entries pass a null setter beside EDITOR_READONLY, while the editable ones name
  // both accessors.
  AddProperty("CurrentReqCode", "Chart", "s", EDITOR_READONLY, "", "", &CShChart::getCurrentReqCode, nullptr,
              "CurrentReqCode");
  AddProperty("CurrentSheetIndex", "Chart", "s", EDITOR_READONLY, "", "", &CShChart::getCurrentSheetIndex, nullptr,
              "CurrentSheetIndex");
  AddProperty("VisibleSheet", "Chart", "i", EDITOR_TEXT, "", "", &CShChart::getVisibleSheet, &CShChart::setVisibleSheet,
              "Visible sheet");
  AddProperty("ToolBarType", "Chart", "i", EDITOR_TEXT, "", "", &CShChart::getToolBarType, &CShChart::setToolBarType,
              "Visible sheet");
  AddProperty("DisableFlag", "Chart", "i", EDITOR_TEXT, "", "", &CShChart::getDisableFlag, &CShChart::setDisableFlag,
              "Visible sheet");
  // The third argument holds one letter per script argument, matching what the handler parses:
  // "ss" for the two strings of fnSetProp, "i" for the one int of fnMakeLayout, and an empty
  // string for handlers that take none.
  AddMethod("SetProp", "(strProp, strValue)", "ss", &CShChart::fnSetProp, "Set Chart Detail Property");
  AddMethod("GetProp", "(strProp)", "s", &CShChart::fnGetProp, "Get Chart Detail Property");
  AddMethod("MakeLayOut", "(nLayout)", "i", &CShChart::fnMakeLayout, "Make Layout");
  AddMethod("SaveTemplate", "(strFileName)", "s", &CShChart::fnSaveTemplate, "Save as template file");
  AddMethod("LoadTemplate", "(strFileName)", "s", &CShChart::fnLoadTemplate, "Load a selected template file");
  AddMethod("LoadDefTemplate", "(strFileName)", "s", &CShChart::fnLoadDefTemplate, "Load a default template file");
  AddMethod("AddIndicator", "()", "", &CShChart::fnAddIndicator, "Add Indicator");
  AddMethod("RunSysReport1", "()", "", &CShChart::fnRunSysReport1, "Run SysReport1");
  AddMethod("RunSysReport2", "()", "", &CShChart::fnRunSysReport2, "Run SysReport2");
  AddMethod("SystemTrading", "()", "", &CShChart::fnSystemTrading, "Run SystemTrading Dialog");
  AddEvent("OnSelChangeSheet", "(self)", "Invoked when sheet selection is changed");
  AddEvent("OnBuySignal", "(self, sArg)", "Invoked when buy signal occured");
  AddEvent("OnSellSignal", "(self, sArg)", "Invoked when buy signal occured");
  AddEvent("OnGraphColorChange", "(self, sArg)", "invoke when graph color is changed");
  AddEvent("OnBeginReportPrice", "(self)", "invoke when beginning of price report");
  AddEvent("OnEndReportPrice", "(self)", "invoke when end of price report");
  AddEvent("OnReportPrice", "(self, sArg)", "invoke when price redrawing is required");
  AddEvent("OnSysReport1", "(self, sArg)", "");
  AddEvent("OnSysReport2", "(self, sArg)", "");
}

// ---- properties ----

int CShChart::getCurrentReqCode(std::u16string& out) {
  CSheet* sheet = GetSheet();
  return ReturnStr(out, sheet ? sheet->GetReqCode(0) : CString());
}

int CShChart::getCurrentSheetIndex(std::u16string& out) { return ReturnStr(out, GetCurrentRequestIdx()); }

// Without a current sheet the text is empty rather than "0", so a script can tell no sheet from a
// sheet whose index is 0.
CString CShChart::GetCurrentRequestIdx() {
  CSheet* sheet = GetSheet();
  return sheet ? CString::Formatted("%d", sheet->GetIdx()) : CString();
}

// Gives the list index of the first visible sheet: with sheets 1 and 2 of three visible the answer
// is "1". When none is visible it is "0", the same text as for the first sheet.
int CShChart::getVisibleSheet(std::u16string& out) {
  int first = 0;
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i)->IsVisible()) {
      first = i;
      break;
    }
  return ReturnStr(out, CString::Formatted("%d", first));
}

int CShChart::setVisibleSheet(const std::u16string& text) {
  // atoi turns text that does not start with a number into 0, which selects the first tab. An
  // index outside the sheet list changes nothing, yet the setter still returns 1.
  const int index = std::atoi(FromScript(text));
  if (m_pPager && index >= 0 && index < GetSheetCnt()) {
    m_pPager->SelectTab(index);
    Invalidate();
  }
  return 1;
}

int CShChart::getToolBarType(std::u16string& out) { return ReturnStr(out, CString::Formatted("%d", m_nToolBarType)); }

int CShChart::setToolBarType(const std::u16string& text) {
  SetToolBarType(std::atoi(FromScript(text)));
  return 1;
}

// Type 0 takes the trend-lines button away and any other type makes sure there is one. Going from
// 1 to 2 therefore keeps the same button object and only stores the type and lays the window out
// again.
void CShChart::SetToolBarType(int type) {
  if (type == m_nToolBarType) return;
  m_nToolBarType = type;
  if (type == 0) {
    if (m_pTrendLinesBtn) {
      // The button leaves the toolbar and gives up the mouse capture before it is deleted. The
      // null pointer is what lets a later non-zero type build a new one.
      m_pToolBar->RemoveButton(m_pTrendLinesBtn);
      ReleaseCapture(m_pTrendLinesBtn);
      delete m_pTrendLinesBtn;
      m_pTrendLinesBtn = nullptr;
    }
  } else if (!m_pTrendLinesBtn) {
    m_pTrendLinesBtn = new CShTrendLineBtn(m_pToolBar, this);
    m_pToolBar->InsertButton(5, m_pTrendLinesBtn);
  }
  // The type can be set before the window exists, in which case there is nothing to lay out yet.
  // Otherwise the size handler runs with the unchanged client size, 0 being SIZE_RESTORED.
  if (m_hWnd) {
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
  }
}

int CShChart::getDisableFlag(std::u16string& out) { return ReturnStr(out, CString::Formatted("0x%x", m_nDisableFlag)); }

int CShChart::setDisableFlag(const std::u16string& text) {
  const CString value = FromScript(text);
  unsigned flag = 0;
  // The "0x" prefix is required, matching what getDisableFlag writes: "0x12" stores 18, while "18"
  // matches nothing and leaves the flag as it was.
  if (std::sscanf(value, "0x%x", &flag) == 1) {
    m_nDisableFlag = static_cast<int>(flag);
    // The mask remembers the last non-zero flag: "0x4" followed by "0x0" leaves the flag at 0 and
    // the mask at 4.
    if (m_nDisableFlag) m_nDisableMask = m_nDisableFlag;
  }
  return 1;
}

// ---- property paths ----

int CShChart::GetPropA(const CString& path, CString& value) {
  // An unknown path returns 0 with the caller's value untouched, so fnGetProp hands the script an
  // empty string.
  if (!FindPathQuiet(path)) return 0;
  value = CPropertyObject::GetPropA(path);
  return 1;
}

// ---- methods ----

bool CShChart::ReadArgs(int parsed) {
  if (parsed) return true;
  ORVEX_LOG(CLog::Error, "Argument Parsing Error");
  return false;
}

int CShChart::fnSetProp(void* args, const char* format, void*& result) {
  CString path, value;
  // The script pointer is tested first, because the arguments are parsed through it; a missing
  // script is not logged as a parsing error.
  if (!m_pScript || !ReadArgs(m_pScript->ParseArgs(args, format, &path, &value))) return 0;
  return Answer(SetPropA(path, value), result);
}

// The method's result, also as the script's value.
int CShChart::Answer(int code, void*& result) {
  if (m_pScript) m_pScript->IntToValue(code, &result);
  return code;
}

int CShChart::fnGetProp(void* args, const char* format, void*& result) {
  CString path, value;
  if (!m_pScript || !ReadArgs(m_pScript->ParseArgs(args, format, &path))) return 0;
  const int found = GetPropA(path, value);
  // Here the script's value is the property text, so Answer is not used; whether the path was
  // found goes back only as the return code.
  m_pScript->StringToValue(value, &result);
  return found;
}

int CShChart::fnMakeLayout(void* args, const char* format, void*& result) {
  int layout = 0;
  if (!m_pScript || !ReadArgs(m_pScript->ParseArgs(args, format, &layout))) return 0;
  // Numbers outside 2 to 4 fall back to layout 1, so 0 and 5 both give the single-sheet layout.
  MakeLayout(layout >= 2 && layout <= 4 ? layout : 1);
  Invalidate();
  return Answer(1, result);
}

int CShChart::fnAddIndicator(void*, const char*, void*& result) { return Answer(AddIndicator(), result); }

// The first pane of the chart (sheets in list order, panes in order) holding a graph of the kind.
CSubFrame* CShChart::FindFrameWithGraph(const char* kind, CGraphBase** found) {
  for (int i = 0; i < GetSheetCnt(); ++i)
    for (int f = 0; f < GetSheet(i)->GetFrameCnt(); ++f) {
      CSubFrame* frame = GetSheet(i)->GetFrame(f);
      for (int g = 0; g < frame->GetGraphCnt(); ++g)
        if (frame->GetGraph(g)->GetGraphType() == kind) {
          if (found) *found = frame->GetGraph(g);
          return frame;
        }
    }
  return nullptr;
}

// Returns 1 even when no graph of the kind exists, so a script cannot tell from the result whether
// the command ran.
int CShChart::RunGraphCommand(const char* kind, int command) {
  CGraphBase* graph = nullptr;
  if (!FindFrameWithGraph(kind, &graph) || !graph) return 1;
  // No mouse click lies behind a script call, so the menu command gets a point of (-1, -1).
  CPoint none(-1, -1);
  graph->ExecuteRMenu(command, none);
  return 1;
}

int CShChart::fnRunSysReport1(void*, const char*, void*& result) {
  return Answer(RunGraphCommand("GraphSysTrade", 1061), result);
}
int CShChart::fnRunSysReport2(void*, const char*, void*& result) {
  return Answer(RunGraphCommand("GraphSysTrade", 1062), result);
}

int CShChart::fnSystemTrading(void*, const char*, void*& result) {
  // The candle graph only serves to find the pane; the command goes to the pane itself, not to the
  // graph as in RunGraphCommand.
  if (CSubFrame* frame = FindFrameWithGraph("GraphCandle", nullptr)) {
    CPoint none(-1, -1);
    frame->ExecuteRMenu(1060, none);
  }
  return Answer(1, result);
}
