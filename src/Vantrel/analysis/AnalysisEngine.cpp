// The sheet's analysis engine and the three analysis functions that evaluate Python expressions.
#include "analysis/AnalysisEngine.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quendle/ChartData.h"
#include "Quillon/Log.h"
#include "ScriptBudget.h"
#include "ShChart.h"
#include "Sheet.h"
#include "analysis/AnalysisStatements.h"
#include "analysis/FormulaCheck.h"
#include "analysis/SwitchedOffFormulas.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "data/DataSet.h"
#include "data/SeriesStore.h"
#include "graphs/GraphBase.h"
#include "graphs/GraphKinds.h"
#include "platform/messagebox.h"
#include "platform/path.h"

namespace vantrel {

namespace {

const char kSetup[] = "from Hexlow import *\n";

IApplication* ApplicationOf(CShChart* chart) {
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  return form ? form->GetApplication() : nullptr;
}

HWND WindowOf(CShChart* chart) { return chart ? chart->GetHwnd() : nullptr; }

}  // namespace

IScript* AcquireAnalysisEngine(CShChart* chart) {
  IApplication* application = ApplicationOf(chart);
  IScript* engine = application ? application->GetScript("Python") : nullptr;
  PrepareAnalysisEngine(engine, chart);
  return engine;
}

void PrepareAnalysisEngine(IScript* engine, CShChart* chart) {
  if (!engine) return;
  engine->LoadScript(kSetup);
  engine->Run(WindowOf(chart));
}

void ReleaseAnalysisEngine(IScript* engine, CShChart* chart) {
  if (!engine) return;
  if (IApplication* application = ApplicationOf(chart)) application->ReleaseScript(engine, "Python");
}

namespace {

// Holds the interpreter lock; it nests, and the engine's own calls take it as well.
class CPythonLock {
 public:
  CPythonLock() : m_state(PyGILState_Ensure()) {}
  ~CPythonLock() { PyGILState_Release(m_state); }
  CPythonLock(const CPythonLock&) = delete;
  CPythonLock& operator=(const CPythonLock&) = delete;

 private:
  PyGILState_STATE m_state;
};

}  // namespace

bool EvaluateText(CSheet* sheet, const CString& statement, const char* variable, CString& text) {
  IScript* engine = sheet ? sheet->GetScriptAnal() : nullptr;
  if (!engine || !Py_IsInitialized()) return false;
  engine->LoadScript(statement);
  if (!engine->Run(WindowOf(sheet->GetChart()))) return false;
  CPythonLock lock;
  PyObject* module = static_cast<PyObject*>(engine->GetScriptObject());
  PyObject* value = module ? PyDict_GetItemString(PyModule_GetDict(module), variable) : nullptr;  // borrowed
  const char* utf8 = value && PyUnicode_Check(value) ? PyUnicode_AsUTF8(value) : nullptr;
  if (utf8) text = utf8;
  Py_XDECREF(module);
  PyErr_Clear();
  return utf8 != nullptr;
}

void* PythonMainModule() {
  if (!Py_IsInitialized()) return nullptr;
  CPythonLock lock;
  return PyImport_AddModule("__main__");
}

namespace {

// The series type of the analysis module, taken from one of its series once it is imported. Only
// objects of exactly this type are read as series: a script's own class of the same name is not.
PyTypeObject* SeriesType() {
  static PyTypeObject* type = nullptr;
  if (type) return type;
  PyObject* name = PyUnicode_FromString("Quendle");
  PyObject* module = name ? PyImport_GetModule(name) : nullptr;
  PyObject* sample = module ? PyObject_GetAttrString(module, "c") : nullptr;
  if (sample && std::strcmp(Py_TYPE(sample)->tp_name, quendle::kTypeName) == 0 &&
      Py_TYPE(sample)->tp_basicsize == static_cast<Py_ssize_t>(sizeof(ChartDataObject)))
    type = Py_TYPE(sample);
  Py_XDECREF(sample);
  Py_XDECREF(module);
  Py_XDECREF(name);
  PyErr_Clear();
  return type;
}

const char* const kSeriesNames[] = {"o", "h", "l", "c", "v", "m", "d", "t"};

// Refused statements already told to the user: once each, not at every price update.
std::set<std::string>& ReportedRefusals() {
  static std::set<std::string> reported;
  return reported;
}

// Whether line k's statement needs the check of formulas from other users' files: its expression
// came from such a file, or the file's choice values go into it.
bool NeedsCheck(const CChartPropData& def, int k) {
  const CGraphLineProp& line = def.m_arrSubGraph[k];
  if (line.m_bExchanged) return true;
  return def.m_bExchanged && (line.m_strPython.Find("__matype") >= 0 || line.m_strPython.Find("__pricetype") >= 0);
}

// One run of an analysis function over a graph: the price series and the graph's code and file
// are bound into the sheet's engine for its length, each line's result is copied into the
// graph's result series, and the graph learns how many of the newest values changed.
class CAnalysisRun {
 public:
  enum Outcome { Failed, Missing, NotSeries, Stored };

  explicit CAnalysisRun(CGraphBase* graph)
      : m_graph(graph), m_chart(graph->GetChart()), m_pass(CScriptBudget::Load) {
    CSheet* sheet = graph->GetSheet();
    m_engine = sheet ? sheet->GetScriptAnal() : nullptr;
    m_window = WindowOf(sheet ? sheet->GetChart() : nullptr);
    if (!m_engine || !Py_IsInitialized()) return;
    m_module = static_cast<PyObject*>(m_engine->GetScriptObject());
    if (m_module) Bind();
  }

  ~CAnalysisRun() {
    if (m_module) {
      CPythonLock lock;
      Unbind();
      Py_CLEAR(m_module);
    }
    m_graph->SetResultChanged(m_whole ? -1 : m_changed);
    m_graph->SetFailedLines(m_failed);
  }

  CAnalysisRun(const CAnalysisRun&) = delete;
  CAnalysisRun& operator=(const CAnalysisRun&) = delete;

  bool Ready() const { return m_module != nullptr; }

  // With no bars there is nothing to compute: a line could hold no value. The lines are emptied
  // and no formula runs (a form's charts are read before their prices come).
  bool NothingToCompute(int lines) {
    if (m_bars > 0) return false;
    for (int k = 0; k < lines; ++k)
      if (!m_graph->GetResult(k).IsEmpty()) Empty(k);
    return true;
  }

  Outcome Evaluate(const CString& statement, int k) {
    const Outcome outcome = NeedsCheck(m_graph->GetPropData(), k) && !Allowed(statement, k) ? Failed : Run(statement, k);
    if (outcome == Failed) ++m_failed;
    return outcome;
  }

  // A push touches the newest bars only, and most formulas look back a bounded number of bars:
  // a line is first run over the newest kWindow bars, and its newest kTrusted values are taken
  // when the values just older than them agree bit for bit with the last run over every bar
  // (so nothing older than the window reached them). A formula that looks further back, or
  // carries the whole history along (a cumulative sum), disagrees and is run over every bar.
  static constexpr int kWindow = 4096;
  static constexpr int kTrusted = kWindow / 2;
  static constexpr int kChecked = 512;

  // Whether a push that touched the `touched` newest bars may be evaluated over the window.
  bool NewestOnly(int touched) const {
    return m_module && touched > 0 && touched < kTrusted - kChecked && m_bars >= 2 * kWindow;
  }

  // The line over the newest bars; Stored when it took its values that way, anything else when
  // the caller must run it over every bar.
  Outcome EvaluateNewest(const CString& statement, int k) {
    // A refused statement is left to Evaluate, which counts it as failed.
    if (NeedsCheck(m_graph->GetPropData(), k) && !Allowed(statement, k)) return Missing;
    SetWindow(kWindow);
    const Outcome outcome = Run(statement, k);
    SetWindow(0);
    return outcome;
  }

  void Empty(int k) {
    m_graph->GetResult(k).RemoveAll();
    m_whole = true;
  }

 private:
  Outcome Run(const CString& statement, int k) {
    const std::string key = statement.str();
    CSwitchedOffFormulas* off = m_chart ? &m_chart->GetSwitchedOffFormulas() : nullptr;
    if (bool told = false; off && off->IsSwitchedOff(key, told)) {
      if (told) Tell("The indicator " + LineName(k) + " stays switched off on this chart: it ran past its time before.");
      if (!m_graph->GetResult(k).IsEmpty()) Empty(k);
      return Failed;
    }
    m_engine->LoadScript(statement);
    bool ran = false;
    CString why;
    {
      const CScriptBudget::CRun run;
      ran = m_engine->Run(m_window);
      if (!ran && run.Stopped()) why = run.Why();
    }
    if (!ran) {
      if (off && !why.IsEmpty()) SwitchOff(*off, key, k, why);
      return Failed;
    }
    CPythonLock lock;
    PyObject* value = PyDict_GetItemString(PyModule_GetDict(m_module), "_ret_val_");  // borrowed
    if (!value) return Missing;
    if (Py_TYPE(value) != SeriesType()) {
      ORVEX_LOG(CLog::Warning, "Indicator %s, line %d: the expression gives a %s, not a series",
                m_graph->GetPropData().m_strName.GetString(), k + 1, Py_TYPE(value)->tp_name);
      return NotSeries;
    }
    const auto* series = reinterpret_cast<const ChartDataObject*>(value);
    if (m_newest > 0) return StoreNewest(k, series->values, series->length) ? Stored : Missing;
    if (series->length > m_bars) {
      ORVEX_LOG(CLog::Error, "Indicator %s, line %d: the expression gives %d values for %d bars",
                m_graph->GetPropData().m_strName.GetString(), k + 1, series->length, m_bars);
      Empty(k);
      return NotSeries;
    }
    Store(k, series->values, series->length);
    return Stored;
  }

  void SwitchOff(CSwitchedOffFormulas& off, const std::string& key, int k, const CString& why) {
    off.SwitchOff(key);
    Tell("The indicator " + LineName(k) + " is switched off on this chart: its formula " + why + ".");
    Empty(k);
  }

  // The graph's name, the line and its title as the user set them: "MA" (line 2, "Slow").
  CString LineName(int k) const {
    const CChartPropData& def = m_graph->GetPropData();
    const CString& title = def.m_arrSubGraph[k].m_strTitle;
    return CString::Formatted("\"%s\" (line %d", def.m_strName.GetString(), k + 1) +
           (title.IsEmpty() ? CString(")") : ", \"" + title + "\")");
  }

  // On the chart's screen, where its user looks, and in the log.
  void Tell(const CString& text) {
    ORVEX_LOG(CLog::Error, "%s", text.GetString());
    IFormCtrl* form = m_chart ? m_chart->GetForm() : nullptr;
    if (form) form->AddLogMessage(text);
  }

  // A statement from another user's file runs only when the check lets it; a refusal is told
  // once, and the line stays empty while the rest of the chart goes on.
  bool Allowed(const CString& statement, int k) {
    const CString why = CheckExchangedFormula(statement);
    if (why.IsEmpty()) return true;
    if (ReportedRefusals().size() >= 1024) ReportedRefusals().clear();
    if (!ReportedRefusals().insert(statement.str()).second) return false;
    const CString text = CString::Formatted("The indicator \"%s\", line %d, comes from a file and its formula is not run: %s.",
                                            m_graph->GetPropData().m_strName.GetString(), k + 1, why.GetString());
    ORVEX_LOG(CLog::Error, "%s", text.GetString());
    ::MessageBox(m_window, text, nullptr, MB_OK | MB_ICONWARNING);
    return false;
  }

  void Bind() {
    CPythonLock lock;
    PyTypeObject* type = SeriesType();
    PyObject* dict = PyModule_GetDict(m_module);
    CDataSet* data = m_graph->GetDataSet();
    for (int i = 0; i < 8 && data && type; ++i) {
      CSeries* source = GetDataSeries(data, 1u << i);
      PyObject* object = PyDict_GetItemString(dict, kSeriesNames[i]);
      if (!source || !object || Py_TYPE(object) != type) continue;
      auto* series = reinterpret_cast<ChartDataObject*>(object);
      if (series->owns_values) std::free(series->values);
      series->values = source->GetData();
      series->length = static_cast<int>(source->GetSize());
      series->owns_values = 0;
      series->first_valid = 0;
      series->older = 0;
      m_bars = std::max(m_bars, series->length);
      m_bound.push_back(Py_NewRef(object));
    }
    SetText(dict, "_code_", m_graph->GetCode());
    // The graph's data file lies in the installation's chart folder; a name that would leave it is
    // given to no formula.
    const CString& file = m_graph->GetPropData().m_strFile;
    CString path;
    if (!file.IsEmpty() && orvex::path::ConfinedJoin(orvex::path::Join(CMemoryImpl::GetDataDir(), "Chart"), file,
                                                     orvex::path::NameRule::RelativePath, path))
      SetText(dict, "_file_", path);
    else if (PyDict_GetItemString(dict, "_file_") && PyDict_DelItemString(dict, "_file_") < 0)
      PyErr_Clear();
  }

  // The series stop viewing the data set when the run ends: a formula that kept one must not read
  // the arrays after a later update has moved them.
  void Unbind() {
    CDataSet* data = m_graph->GetDataSet();
    for (std::size_t i = 0; i < m_bound.size(); ++i) {
      auto* series = reinterpret_cast<ChartDataObject*>(m_bound[i]);
      if (!series->owns_values && data) {
        series->values = nullptr;
        series->length = 0;
        series->owns_values = 1;
        series->older = 0;
      }
      Py_DECREF(m_bound[i]);
    }
    m_bound.clear();
  }

  static void SetText(PyObject* dict, const char* name, const CString& text) {
    PyObject* value = PyUnicode_DecodeUTF8(text.GetString(), static_cast<Py_ssize_t>(std::strlen(text.GetString())), "replace");
    if (!value || PyDict_SetItemString(dict, name, value) < 0) PyErr_Clear();
    Py_XDECREF(value);
  }

  // The bound series show only the newest `bars` values (0: all of them).
  void SetWindow(int bars) {
    CPythonLock lock;
    CDataSet* data = m_graph->GetDataSet();
    for (int i = 0, b = 0; i < 8 && data && b < static_cast<int>(m_bound.size()); ++i) {
      CSeries* source = GetDataSeries(data, 1u << i);
      PyObject* object = PyDict_GetItemString(PyModule_GetDict(m_module), kSeriesNames[i]);
      if (!source || object != m_bound[b]) continue;
      auto* series = reinterpret_cast<ChartDataObject*>(object);
      const int size = static_cast<int>(source->GetSize());
      series->values = source->GetData();
      series->length = bars > 0 ? std::min(bars, size) : size;
      // Formulas that restart a running sum now and then (the simple average) restart it at the
      // bars a run over every bar does, so that the window's values agree with that run's.
      series->older = size - series->length;
      ++b;
    }
    m_newest = bars;
  }

  // Takes the newest values of a run over the window when the run agrees with the line's last
  // values just older than them; false (nothing changed) when it does not.
  bool StoreNewest(int k, const double* values, int count) {
    CSeries& result = m_graph->GetResult(k);
    const int old = static_cast<int>(result.GetSize());
    // Over every bar the line would have as many more values as there are bars beyond the window.
    const long long full = static_cast<long long>(count) + (m_bars - std::min(m_bars, m_newest));
    const long long added = full - old;
    if (count < kTrusted || added < 0 || added >= kTrusted - kChecked || old < kTrusted) return false;
    const double* checked = values + kTrusted - kChecked;
    if (std::memcmp(checked, result.GetData() + (kTrusted - kChecked - added), kChecked * sizeof(double)) != 0) return false;
    if (added > 0) result.InsertAt(0, 0.0, static_cast<INT_PTR>(added));
    const int same = static_cast<int>(added);
    const int changed = same + NewestDifference(values + same, result.GetData() + same, kTrusted - kChecked - same);
    if (changed > 0) std::memcpy(result.GetData(), values, static_cast<std::size_t>(changed) * sizeof(double));
    m_changed = std::max(m_changed, changed);
    return true;
  }

  // Copies a line's values; only the newest values that differ from the last run count as changed
  // (a price update moves the newest values of most formulas), and only those are copied when the
  // series kept its length.
  void Store(int k, const double* values, int count) {
    CSeries& result = m_graph->GetResult(k);
    const int old = static_cast<int>(result.GetSize());
    int changed = -1;
    if (old > 0 && count >= old) changed = (count - old) + NewestDifference(values + (count - old), result.GetData(), old);
    vantrel::SizeForWrite(result, count);
    const int copy = changed >= 0 && count == old ? changed : count;
    if (copy > 0) std::memcpy(result.GetData(), values, static_cast<std::size_t>(copy) * sizeof(double));
    if (changed < 0) m_whole = true;
    else m_changed = std::max(m_changed, changed);
  }

  // How many of the newest elements of two series of one length differ, by bit pattern: the
  // position after the oldest differing one. Compared in blocks from the oldest end.
  static int NewestDifference(const double* a, const double* b, int length) {
    constexpr int kBlock = 512;
    int end = length;
    while (end > 0) {
      const int begin = std::max(0, end - kBlock);
      if (std::memcmp(a + begin, b + begin, static_cast<std::size_t>(end - begin) * sizeof(double)) != 0) {
        for (int i = end - 1; i >= begin; --i)
          if (std::memcmp(a + i, b + i, sizeof(double)) != 0) return i + 1;
      }
      end = begin;
    }
    return 0;
  }

  CGraphBase* m_graph;
  CShChart* m_chart;
  CScriptBudget::CPass m_pass;
  IScript* m_engine = nullptr;
  HWND m_window = nullptr;
  PyObject* m_module = nullptr;
  std::vector<PyObject*> m_bound;
  int m_bars = 0;
  int m_newest = 0;  // the bars the series show when the run looks at the newest ones only
  int m_changed = 0;
  int m_failed = 0;
  bool m_whole = false;
};

int LineCount(const CChartPropData& def) {
  return std::min(static_cast<int>(def.m_arrSubGraph.GetSize()), static_cast<int>(CGraphBase::kResults));
}

}  // namespace

}  // namespace vantrel

using vantrel::CAnalysisRun;

IScript* CSheet::GetScriptAnal() {
  vantrel::PrepareAnalysisEngine(m_pScriptAnal, m_pChart);
  return m_pScriptAnal;
}

// `from` is how many of the newest bars changed since the last run (negative: the history did).
extern "C" int Anal_Python(CGraphBase* graph, int* from) {
  if (!graph || graph->GetPropData().m_arrSubGraph.IsEmpty()) return 0;
  const CChartPropData& def = graph->GetPropData();
  CAnalysisRun run(graph);
  if (!run.Ready()) return 0;
  if (run.NothingToCompute(vantrel::LineCount(def))) return 1;
  const bool newest = from && run.NewestOnly(*from);
  for (int k = 0; k < vantrel::LineCount(def); ++k) {
    const CString& expression = def.m_arrSubGraph[k].m_strPython;
    if (expression.IsEmpty()) return 0;
    const CString statement = vantrel::MakePythonStatement(expression, def);
    if (newest && run.EvaluateNewest(statement, k) == CAnalysisRun::Stored) continue;
    if (run.Evaluate(statement, k) == CAnalysisRun::Missing) return 0;
  }
  return 1;
}

extern "C" int Anal_UserIndicator(CGraphBase* graph, int*) {
  if (!graph || graph->GetPropData().m_arrSubGraph.IsEmpty()) return 0;
  const CChartPropData& def = graph->GetPropData();
  CAnalysisRun run(graph);
  if (!run.Ready()) return 0;
  if (run.NothingToCompute(vantrel::LineCount(def))) return 1;
  for (int k = 0; k < vantrel::LineCount(def); ++k) {
    const CString statement = vantrel::MakeUserStatement(def.m_arrSubGraph[k].m_strPython, def);
    if (statement.IsEmpty()) {
      run.Empty(k);
      continue;
    }
    if (run.Evaluate(statement, k) == CAnalysisRun::Missing) return 0;
  }
  return 1;
}

// The order position of the strategy picks the side: 1 evaluates the buy lines only, 2 the sell
// lines only.
extern "C" int Anal_SysTrade(CGraphBase* graph, int*) {
  if (!graph || graph->GetPropData().m_arrSubGraph.IsEmpty()) return 0;
  const CChartPropData& def = graph->GetPropData();
  CAnalysisRun run(graph);
  if (!run.Ready()) return 0;
  if (run.NothingToCompute(vantrel::LineCount(def))) return 1;
  static const bool kSkip[3][6] = {{false, false, false, false, false, false},
                                   {false, false, true, true, false, true},
                                   {true, true, false, false, true, false}};
  const int position = graph->GetOrderPosition();
  const bool* skip = kSkip[position == 1 || position == 2 ? position : 0];
  for (int k = 0; k < vantrel::LineCount(def); ++k) {
    const CString statement = vantrel::MakeSysTradeStatement(def.m_arrSubGraph[k].m_strPython, def);
    if (statement.IsEmpty() || (k < 6 && skip[k])) {
      run.Empty(k);
      continue;
    }
    const CAnalysisRun::Outcome outcome = run.Evaluate(statement, k);
    if (outcome == CAnalysisRun::Missing || outcome == CAnalysisRun::NotSeries) return 0;
  }
  return 1;
}
