// Indicators computed by Python formulas in the sheet's analysis engine: the statements the
// expression functions build, the per-sheet engine, formulas computed into graphs on loads and
// pushes, formulas that are wrong in every way a user can make them, and the time a chart's
// formulas may take together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Memory/MemoryImpl.h"
#include "ScriptBudget.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "YAxis.h"
#include "analysis/AnalysisStatements.h"
#include "data/DataSet.h"
#include "graphs/GraphKinds.h"
#include "support/LogCapture.h"
#include "vantrel_test_util.h"

namespace {

CChartPropData Definition(int nArg1 = 14, double dArg1 = 2.5) {
  CChartPropData def;
  def.m_nArgCnt = 1;
  def.m_nArg[0] = nArg1;
  def.m_dArg[0] = dArg1;
  def.m_arrMaTypeList.Add("Simple");
  def.m_arrMaTypeList.Add("Exponential");
  def.m_arrMaTypeValue.Add("0");
  def.m_arrMaTypeValue.Add("1");
  def.m_strMaType = "Exponential";
  return def;
}

TEST(AnalysisStatements, MacrosResultVariableAndLines) {
  CChartPropData def = Definition();
  CChartPropData unlisted = def;
  unlisted.m_strMaType = "Weighted";
  CChartPropData withFile = def;
  withFile.m_strFile = "it's.dat";
  struct Case {
    const char* what;
    CString (*make)(const CString&, const CChartPropData&);
    const CChartPropData* def;
    const char* expression;
    const char* statement;
  };
  const Case cases[] = {
      {"arguments", vantrel::MakePythonStatement, &def, "MA(c, __nArg1) * __dArg1", "_ret_val_ = MA(c, 14) * 2.5000"},
      {"choice", vantrel::MakePythonStatement, &def, "AVG(c, 5, __matype)", "_ret_val_ = AVG(c, 5, 1)"},
      {"choice not listed", vantrel::MakePythonStatement, &unlisted, "AVG(c, 5, __matype)",
       "_ret_val_ = AVG(c, 5, __matype)"},
      {"blanks kept", vantrel::MakePythonStatement, &def, "   ", "_ret_val_ =    "},
      {"whole text assigned", vantrel::MakePythonStatement, &def, "a = 1\nc", "_ret_val_ = a = 1\nc"},
      {"code as a variable", vantrel::MakePythonStatement, &def, "ref(c, len(__code))", "_ret_val_ = ref(c, len(_code_))"},
      {"file only when named", vantrel::MakePythonStatement, &def, "__file", "_ret_val_ = __file"},
      {"file as a variable", vantrel::MakePythonStatement, &withFile, "fromfile(__file, 1.0, 1)",
       "_ret_val_ = fromfile(_file_, 1.0, 1)"},
      {"last line assigned", vantrel::MakeUserStatement, &def, "  a = c\nb = a * __nArg1\nb + 1\n",
       "a = c\nb = a * 14\n_ret_val_ = b + 1"},
      {"blank user line", vantrel::MakeUserStatement, &def, " \t\n ", ""},
      {"one user line", vantrel::MakeUserStatement, &def, "MA(c, __nArg1)", "_ret_val_ = MA(c, 14)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.make(c.expression, *c.def), c.statement) << c.what;
}

TEST(AnalysisStatements, StrategyLabelsReplaceWholeNamesOnly) {
  CChartPropData def = Definition();
  def.m_nArgCnt = 2;
  def.m_strArgText[0] = "n";
  def.m_nArg[0] = 5;
  def.m_strArgText[1] = "slow";
  def.m_nArg[1] = 20;
  EXPECT_EQ(vantrel::MakeSysTradeStatement("x = ma(c, n)\ncross(c, MA(c, slow)) & (n1 > n) & slower", def),
            "x = ma(c, 5)\n_ret_val_ = cross(c, MA(c, 20)) & (n1 > 5) & slower");
  EXPECT_EQ(vantrel::MakeSysTradeStatement("__code", def), "_ret_val_ = __code") << "no code variable here";
  EXPECT_EQ(vantrel::ReplaceIdentifier("n+n_n n2 (n)", "n", "7"), "7+n_n n2 (7)");
}

// A chart pane with one graph, whose prices a test gives newest first.
struct Pane : vantrel_test::Pane {
  explicit Pane(const std::string& graphs) : vantrel_test::Pane(graphs) {}
  CGraphBase* Graph(int i = 0) { return vantrel_test::Pane::Graph(i); }
  // Every price series becomes the closes; dates count back from 1 March 2024.
  void Load(const std::vector<double>& close) {
    std::vector<double> date(close.size());
    for (std::size_t i = 0; i < date.size(); ++i) date[i] = 20240301 - static_cast<double>(i);
    vantrel_test::Fill(Data().m_arrDate, date);
    for (CSeries* series : {&Data().m_arrOpen, &Data().m_arrHigh, &Data().m_arrLow, &Data().m_arrClose,
                                           &Data().m_arrVolume})
      vantrel_test::Fill(*series, close);
    Data().SetChangedNewest(-1);
    sheet->UpdateThis();
  }
  // A graph whose lines have these expressions, computed by the named function.
  CGraphBase* Lines(const char* analysis, const std::vector<const char*>& expressions) {
    CGraphBase* graph = Graph();
    CChartPropData& def = graph->GetPropData();
    def.m_arrSubGraph.SetSize(static_cast<INT_PTR>(expressions.size()));
    for (std::size_t k = 0; k < expressions.size(); ++k) def.m_arrSubGraph[k].m_strPython = expressions[k];
    graph->SetAnalFunc(analysis, vantrel::FindAnalysis(analysis));
    for (int k = 0; k < CGraphBase::kResults; ++k) graph->GetResult(k).RemoveAll();
    return graph;
  }
};

std::vector<double> Values(const CSeries& series) {
  return std::vector<double>(series.GetData(), series.GetData() + series.GetSize());
}

std::vector<double> MovingAverage(const std::vector<double>& x, int n) {
  std::vector<double> out;
  for (std::size_t i = 0; i + n <= x.size(); ++i) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += x[i + j];
    out.push_back(sum / n);
  }
  return out;
}

std::vector<double> Prices(int count, unsigned seed = 9) {
  std::mt19937 random(seed);
  std::vector<double> close;
  double price = 1000;
  for (int i = 0; i < count; ++i) close.push_back(price += static_cast<int>(random() % 21) - 10);
  return close;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << what << " at " << i;
}

TEST(AnalysisEngine, MovingAverageFormulaFillsTheGraphAndItsLegend) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  const std::vector<double> close = Prices(100);
  pane.Load(close);
  CGraphBase* ma = pane.Graph();
  ASSERT_EQ(ma->GetPropData().m_arrSubGraph[0].m_strPython, "MA(c, __nArg1)");
  const std::vector<double> want = MovingAverage(close, 20);
  ExpectNear(Values(ma->GetResult(0)), want, "MA(c, 20)");
  // The legend of a line shows the value under the mouse (bar 3 sits in slot 3 + the right span).
  ma->SetMouseOverIdx(3 + ma->GetXAxis()->GetRightSpan());
  EXPECT_EQ(ma->GetRemarkString(0), "MA(20)(" + ma->GetYAxis()->GetFormattedStr(want[3]) + ")");
  // A new argument recomputes it.
  ma->GetPropData().m_nArg[0] = 5;
  ma->Update();
  ExpectNear(Values(ma->GetResult(0)), MovingAverage(close, 5), "MA(c, 5)");
}

TEST(AnalysisEngine, PushesRecomputeAndReportOnlyTheNewestChanges) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  std::vector<double> close = Prices(300);
  pane.Load(close);
  CGraphBase* ma = pane.Graph();
  for (int push = 0; push < 20; ++push) {
    int changed = 1;
    if (push % 5 == 4) {
      close.insert(close.begin(), close.front());
      changed = 1;
    }
    close[0] += push % 2 ? 3 : -2;
    vantrel_test::Fill(pane.Data().m_arrClose, close);
    pane.Data().m_arrDate.SetSize(static_cast<INT_PTR>(close.size()));
    pane.Data().SetChangedNewest(changed);
    ma->RTUpdate(1);
    ASSERT_GE(ma->GetResultChanged(), 0) << "push " << push;
    EXPECT_LE(ma->GetResultChanged(), 1) << "push " << push;
    ExpectNear(Values(ma->GetResult(0)), MovingAverage(close, 20), "after a push");
  }
}

// Runs a probe in the sheet's engine and gives its integer result.
int Probe(IScript* engine, const char* expression) {
  engine->LoadScript((std::string("def _probe_():\n    return ") + expression + "\n").c_str());
  EXPECT_TRUE(engine->Run(nullptr));
  void* value = nullptr;
  if (!engine->CallFunction("_probe_", nullptr, &value, "")) return -1;
  const int result = engine->ValueToInt(value);
  engine->DeleteValue(value);
  return result;
}

// A push runs an average over the newest bars only and gets, bit for bit, what a run over every
// bar gives, also for prices whose sums round: the average's running sum is summed afresh at the
// same bars either way. A period whose fresh sums lie too far apart for the newest bars is run
// over every bar. The formula notes how many bars its last run saw.
TEST(AnalysisEngine, PushesAverageTheNewestBarsAsARunOverEveryBarDoes) {
  struct Case {
    int period;
    bool newestOnly;
  };
  const Case cases[] = {{5, true}, {25, true}, {200, true}, {1000, false}};
  for (const Case& c : cases) {
    Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
    std::mt19937 random(c.period);
    std::vector<double> close;
    double price = 1000;
    for (int i = 0; i < 10000; ++i) close.push_back(price += static_cast<int>(random() % 2001 - 1000) / 100.0);
    pane.Load(close);
    const std::string formula = "MA(c, " + std::to_string(c.period) + ") if (_seen_ := len(c)) else c";
    CGraphBase* ma = pane.Lines("Anal_Python", {formula.c_str()});
    ma->Update();
    IScript* engine = pane.sheet->GetScriptAnal();
    ASSERT_EQ(Probe(engine, "_seen_"), 10000);
    for (int push = 0; push < 8; ++push) {
      const std::string what = "period " + std::to_string(c.period) + ", push " + std::to_string(push);
      if (push % 2) close.insert(close.begin(), close.front());
      close[0] += push % 3 ? 0.37 : -0.11;
      vantrel_test::Fill(pane.Data().m_arrClose, close);
      pane.Data().m_arrDate.SetSize(static_cast<INT_PTR>(close.size()));
      pane.Data().SetChangedNewest(1);
      ma->RTUpdate(1);
      EXPECT_EQ(Probe(engine, "_seen_"), c.newestOnly ? 4096 : static_cast<int>(close.size())) << what;
      const std::vector<double> pushed = Values(ma->GetResult(0));
      ExpectNear(pushed, MovingAverage(close, c.period), what.c_str());
      pane.Data().SetChangedNewest(-1);
      ma->Update();
      const std::vector<double> whole = Values(ma->GetResult(0));
      ASSERT_EQ(pushed.size(), whole.size()) << what;
      EXPECT_EQ(std::memcmp(pushed.data(), whole.data(), whole.size() * sizeof(double)), 0) << what;
    }
  }
}

TEST(AnalysisEngine, EachSheetHasItsOwnEngineAndSeriesAreReleasedAfterARun) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  pane.Load(Prices(50));
  IScript* first = pane.sheet->GetScriptAnal();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pane.sheet->GetScriptAnal(), first);
  CSheet other;
  other.Create("Other", pane.chart.chart, CRect(0, 0, 10, 10), 0);
  IScript* second = other.GetScriptAnal();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  first->LoadScript("only_here = 1\n");
  ASSERT_TRUE(first->Run(nullptr));
  EXPECT_EQ(Probe(first, "only_here"), 1);
  EXPECT_EQ(Probe(second, "int('only_here' in globals())"), 0);
  // The price series view the data set only while a formula runs.
  EXPECT_EQ(Probe(first, "len(c)"), 0);
}

TEST(AnalysisEngine, SheetWithoutApplicationHasNoEngine) {
  CSheet sheet;
  sheet.Create("Alone", nullptr, CRect(0, 0, 10, 10), 0);
  EXPECT_EQ(sheet.GetScriptAnal(), nullptr);
}

TEST(AnalysisFunctions, EmptyLinesStopPythonButNotUserIndicators) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  const std::vector<double> close = Prices(40);
  pane.Load(close);
  CGraphBase* graph = pane.Lines("Anal_Python", {"c * 2", "", "c + 1"});
  int from = -1;
  EXPECT_EQ(Anal_Python(graph, &from), 0);
  EXPECT_EQ(graph->GetResult(0).GetSize(), 40);
  EXPECT_EQ(graph->GetResult(2).GetSize(), 0);
  graph = pane.Lines("Anal_UserIndicator", {"c * 2", "  ", "x = c\nx + 1"});
  graph->GetResult(1).Add(5.0);
  EXPECT_EQ(Anal_UserIndicator(graph, &from), 1);
  EXPECT_EQ(graph->GetResult(0)[0], close[0] * 2);
  EXPECT_EQ(graph->GetResult(1).GetSize(), 0) << "a blank line empties its series";
  EXPECT_EQ(graph->GetResult(2)[0], close[0] + 1);
}

TEST(AnalysisFunctions, StrategySideSkipsTheOtherSidesLines) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  pane.Load(Prices(40));
  struct Strategy : CGraphBase {
    int GetOrderPosition() override { return 2; }
  };
  CGraphBase* source = pane.Lines("Anal_SysTrade", {"c", "c", "c > MA(c, 5)", "c < MA(c, 5)"});
  Strategy strategy;
  strategy.SetDataSet(source->GetDataSet());
  strategy.SetFrame(pane.frame);
  strategy.GetPropData() = source->GetPropData();
  strategy.GetResult(0).Add(1.0);
  int from = -1;
  EXPECT_EQ(Anal_SysTrade(&strategy, &from), 1);
  EXPECT_EQ(strategy.GetResult(0).GetSize(), 0);
  EXPECT_EQ(strategy.GetResult(1).GetSize(), 0);
  EXPECT_EQ(strategy.GetResult(2).GetSize(), 36);
  EXPECT_EQ(strategy.GetResult(3).GetSize(), 36);
}

TEST(AnalysisFunctions, BadFormulasAreLoggedAndTheChartGoesOn) {
  LogCapture log;
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "0.3");
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  const std::vector<double> close = Prices(30);
  pane.Load(close);
  CGraphBase* graph = pane.Lines("Anal_Python", {"MA(c,", "1 / 0", "array(31)", "'text'", "c + 0",
                                                "MA(c, 1) if [0 for _ in iter(int, 1)] else c", "c +"});
  graph->Update();
  for (int k : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(graph->GetResult(k).GetSize(), 0) << "line " << k;
  ExpectNear(Values(graph->GetResult(4)), close, "the good line");
  const std::string text = log.Text();
  EXPECT_NE(text.find("SyntaxError"), std::string::npos) << text;
  EXPECT_NE(text.find("ZeroDivisionError"), std::string::npos) << text;
  EXPECT_NE(text.find("gives 31 values for 30 bars"), std::string::npos) << text;
  EXPECT_NE(text.find("gives a str, not a series"), std::string::npos) << text;
  EXPECT_NE(text.find("ScriptTimeLimitExceeded"), std::string::npos) << text;
  const std::vector<CString>& shown = pane.chart.host.form.m_logMessages;
  ASSERT_EQ(shown.size(), 1u) << "the screen names the graph switched off";
  EXPECT_EQ(shown[0].Find("The indicator \"MA\" (line 6) is switched off on this chart: its formula ran past "), 0)
      << shown[0].str();
  // The endless line is not run again: the next update meets no time limit.
  const auto count = [&log](const char* what) {
    const std::string all = log.Text();
    int n = 0;
    for (std::size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
    return n;
  };
  const int stops = count("ScriptTimeLimitExceeded");
  graph->Update();
  EXPECT_EQ(count("ScriptTimeLimitExceeded"), stops);
  EXPECT_EQ(count("SyntaxError"), 4) << "the other bad lines are reported again, the one after the stop too";
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "The indicator \"MA\" (line 6) stays switched off on this chart: it ran past its time before.");
  ExpectNear(Values(graph->GetResult(4)), close, "the good line again");
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

// A graph of one line as a chart file holds it: its formula is checked before it runs.
std::string FileGraph(int idx, const std::string& title, const std::string& formula) {
  return "<GRAPH IDX='" + std::to_string(idx) +
         "' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'><CHARTDATA><CHARTPROPERTY><SUBGRAPH><PYTHON><![CDATA[" + formula +
         "]]></PYTHON><TITLE>" + title + "</TITLE></SUBGRAPH></CHARTPROPERTY></CHARTDATA></GRAPH>";
}

int Count(const std::vector<CString>& lines, const std::string& what) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const CString& l) { return l.str().find(what) != std::string::npos; }));
}

// A chart file of five graphs whose formulas each run far past the script time limit, before a
// cheap one: the load takes one budget for them all instead of a limit each, the cheap one is
// drawn, and the screen names each graph switched off. Loaded again, the chart runs none of them
// and says once that they stay off.
TEST(FormulaBudget, ALoadTakesOneBudgetForEveryFormulaAndSwitchesOffWhatOverran) {
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "2");
  std::string graphs;
  for (int i = 1; i <= 5; ++i)
    graphs += FileGraph(i, "Heavy " + std::to_string(i),
                        "MA(c, 5) + 0 * len(std(array(" + std::to_string(400000 + i) + "), 200000))");
  graphs += FileGraph(6, "Quick", "MA(c, 5)");
  LogCapture log;
  Pane pane(graphs);
  const std::vector<CString>& shown = pane.chart.host.form.m_logMessages;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(pane.Graph(i - 1)->GetResult(0).GetSize(), 0) << i;
    EXPECT_EQ(Count(shown, "\"MA\" (line 1, \"Heavy " + std::to_string(i) + "\") is switched off on this chart: "), 1)
        << i;
  }
  EXPECT_EQ(Count(shown, "its formula ran past the 0.2 s that the scripts of all screens may take together for a load"), 1);
  EXPECT_EQ(Count(shown, " s share of the 0.2 s that the scripts of all screens may take together for a load"), 4)
      << "the first used up the budget";
  EXPECT_EQ(pane.Graph(5)->GetResult(0).GetSize(), 56) << "the cheap graph after them is drawn";

  const int told = Count(shown, "stays switched off on this chart");
  const std::size_t stops = log.Text().size();
  pane.Feed(60);
  EXPECT_EQ(log.Text().find("ScriptTimeLimitExceeded", stops), std::string::npos) << "nothing switched off runs again";
  EXPECT_EQ(Count(shown, "stays switched off on this chart"), told + 5) << "once each in a load";
  EXPECT_EQ(pane.Graph(5)->GetResult(0).GetSize(), 56);
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

// A chart runs each formula once per load: a chart read before its prices runs none (no line
// could hold a value), its prices run each once, and so does a graph read from its element while
// the prices are there. Each run of the failing formula is logged once.
TEST(FormulaBudget, AChartRunsEachFormulaOncePerLoad) {
  LogCapture log;
  const auto runs = [&log] { return log.Count("ZeroDivisionError: division by zero"); };
  vantrel_test::Pane pane(FileGraph(1, "Broken", "1 / 0"), 0);
  EXPECT_EQ(runs(), 0) << "read before its prices";
  pane.Feed(60);
  EXPECT_EQ(runs(), 1) << "its prices";
  pane.Feed(60);
  EXPECT_EQ(runs(), 2) << "the prices again";
  vantrel_test::ReadObject(*pane.frame, "<SUBFRAME>" + FileGraph(2, "Again", "1 / 0") + "</SUBFRAME>");
  EXPECT_EQ(runs(), 3) << "a graph read with the prices there";
}

// Three chart screens loaded one after another, each with a formula far past the script time
// limit beside a cheap one: the first takes the budget of loads, the two after it a share of what
// it left, so that the three together take about one budget, and each draws its cheap graph.
TEST(FormulaBudget, TheChartsOfEveryScreenShareOneBudgetForTheirLoads) {
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "3");
  const std::string graphs =
      FileGraph(1, "Heavy", "MA(c, 5) + 0 * len(std(array(400001), 200000))") + FileGraph(2, "Quick", "MA(c, 5)");
  std::vector<std::unique_ptr<Pane>> panes;
  for (int i = 0; i < 3; ++i) panes.push_back(std::make_unique<Pane>(graphs));
  const std::string shared = " s share of the 0.3 s that the scripts of all screens may take together for a load";
  const std::string why[] = {"ran past the 0.3 s that the scripts of all screens may take together for a load", shared,
                             shared};
  for (int i = 0; i < 3; ++i) {
    const std::vector<CString>& shown = panes[i]->chart.host.form.m_logMessages;
    EXPECT_EQ(Count(shown, "\"MA\" (line 1, \"Heavy\") is switched off on this chart: its formula "), 1) << "chart " << i;
    EXPECT_EQ(Count(shown, why[i]), 1)
        << "chart " << i << ": " << (shown.empty() ? "" : shown.back().str());
    EXPECT_EQ(panes[i]->Graph(1)->GetResult(0).GetSize(), 56) << "chart " << i;
  }
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

// A formula of the user's own that is cheap at the load and runs without end from the first push
// on: the push stops it at what an update may take, far below the script time limit, switches it
// off, and the next push runs it no more.
TEST(FormulaBudget, APushTakesAnUpdatesBudgetAndSwitchesOffWhatOverran) {
  LogCapture log;
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "4");
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  std::vector<double> close = Prices(60);
  pane.Load(close);
  CGraphBase* graph = pane.Lines("Anal_UserIndicator", {"_runs_ = globals().get('_runs_', 0) + 1\n"
                                                        "c if _runs_ < 2 else c + sum(1 for _ in iter(int, 1))"});
  graph->Update();
  ASSERT_EQ(graph->GetResult(0).GetSize(), 60);
  const auto push = [&] {
    close[0] += 1;
    vantrel_test::Fill(pane.Data().m_arrClose, close);
    pane.Data().SetChangedNewest(1);
    const CScriptBudget::CPass update(CScriptBudget::Update);
    graph->RTUpdate(1);
  };
  push();
  EXPECT_EQ(graph->GetResult(0).GetSize(), 0);
  const std::vector<CString>& shown = pane.chart.host.form.m_logMessages;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].str().find("ran past the 0.2 s that the scripts of all screens may take together for an update (a "
                                "push or a timer)"),
            std::string::npos)
      << shown[0].str();
  const std::string stops = log.Text();
  push();
  EXPECT_EQ(log.Text().size() - stops.size(), 0u) << log.Text().substr(stops.size());
  EXPECT_EQ(shown.size(), 1u);
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
}

}  // namespace
