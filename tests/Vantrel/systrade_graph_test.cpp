// The system-trading graph: the series functions and the four stop rules as tables, the signal
// filter's position tracking, a strategy file named by a saved chart computed into arrows, order
// events raised once per new signal in real time, and a strategy whose formula fails showing
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChartFunc.h"
#include "ContextMenu.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "XAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphKinds.h"
#include "graphs/GraphSysTrade.h"
#include "platform/file.h"
#include "platform/messagebox.h"
#include "platform/dcrecord.h"
#include "support/LogCapture.h"
#include "vantrel_test_util.h"

namespace fs = std::filesystem;

namespace {

CSeries Series(const std::vector<double>& values) {
  CSeries series;
  vantrel_test::Fill(series, values);
  return series;
}

TEST(SysTradeSeries, HighLowAndDeltaFunctions) {
  const CSeries s = Series({10, 12, 9, 12, 8, 11});
  struct Case {
    int end, start, high, low;
    double rate, points;
  };
  const Case cases[] = {
      {6, 1, 1, 4, 4.0 / 12, 4},    // every bar from 1 on
      {3, 1, 1, 2, 3.0 / 12, 3},    // [1, 3): the step 1-0 counts for points, rates look at 2 only
      {9, 4, 5, 4, 3.0 / 8, 4},     // an end past the series stops at its length
      {1, 0, 0, 0, -1, -1},         // start 0: no delta
      {2, 2, -1, -1, -1, -1},       // start not below end
      {8, 6, -1, -1, -1, -1},       // start past the series
      {2, 1, 1, 1, 0.0, 2},         // one bar: no rate, one step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "end " << c.end << " start " << c.start);
    EXPECT_EQ(CGraphSysTrade::GetRecentHighIndex(s, c.end, c.start), c.high);
    EXPECT_EQ(CGraphSysTrade::GetRecentLowIndex(s, c.end, c.start), c.low);
    EXPECT_DOUBLE_EQ(CGraphSysTrade::GetRecentMaxDeltaRate(s, c.end, c.start), c.rate);
    EXPECT_DOUBLE_EQ(CGraphSysTrade::GetRecentMaxDeltaPt(s, c.end, c.start), c.points);
  }
  EXPECT_EQ(CGraphSysTrade::GetRecentHighIndex(Series({5, 7, 7}), 3, 0), 1) << "the first of equal highs";
  EXPECT_EQ(CGraphSysTrade::GetRecentMaxDeltaRate(Series({1, 0, 3}), 3, 1), -1.0) << "a close of 0 has no rate";
}

// One stop rule switched on over a row of closes (newest first), asked at one bar of a position
// entered at another.
struct StopCase {
  const char* what;
  int rule, unit;
  double value;
  int period;
  std::vector<double> close;
  int entry, current;
  int longCode, shortCode;
};

TEST(SysTradeStops, EachRuleFiresOnlyPastItsLimit) {
  const StopCase cases[] = {
      // Maximum loss: 10 % or 5 points against the entry close, strictly.
      {"loss 10% long", 1, 0, 10, 0, {89, 95, 100}, 2, 0, 32, 0},
      {"loss at the limit", 1, 1, 5, 0, {95, 100}, 1, 0, 0, 0},
      {"loss in points", 1, 1, 5, 0, {94.5, 100}, 1, 0, 32, 0},
      {"loss short", 1, 1, 5, 0, {105.5, 100}, 1, 0, 0, 512},
      // Profit target: above (long) or below (short) the entry by the amount.
      {"target long", 2, 1, 10, 0, {110.5, 100}, 1, 0, 64, 0},
      {"target at the limit", 2, 1, 10, 0, {110, 100}, 1, 0, 0, 0},
      {"target short", 2, 0, 10, 0, {89, 100}, 1, 0, 0, 1024},
      // Profit risk: back from the best close since the entry while still in profit.
      {"risk long", 3, 1, 5, 0, {106, 112, 104, 100}, 3, 0, 128, 0},
      {"risk long at a loss", 3, 1, 5, 0, {99, 112, 104, 100}, 3, 0, 0, 0},
      {"risk short", 3, 1, 5, 0, {96, 88, 95, 100}, 3, 0, 0, 2048},
      {"risk percent", 3, 0, 5, 0, {106, 112, 100}, 2, 0, 128, 0},
      // Minimum change: the closes of the period from the current bar moved less than the amount.
      {"flat 5%", 0, 0, 5, 3, {100, 101, 102, 101, 100, 103, 100}, 6, 1, 16, 256},
      {"moved 5%", 0, 0, 5, 3, {100, 101, 107, 101, 100, 103, 100}, 6, 1, 0, 0},
      {"flat in points", 0, 1, 2, 3, {100, 101, 102, 101, 100, 103, 100}, 6, 1, 16, 256},
      {"too young", 0, 0, 5, 6, {100, 101, 102, 101, 100, 103, 100}, 6, 1, 0, 0},
      {"never on the newest bar", 0, 0, 5, 3, {100, 100, 100, 100, 100}, 4, 0, 0, 0},
      // A unit that is neither percent nor points never fires; neither does a closed position.
      {"unknown unit", 1, 2, 5, 0, {50, 100}, 1, 0, 0, 0},
      {"no entry", 1, 0, 1, 0, {50, 100}, -1, 0, 0, 0},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    CGraphSysTrade graph;
    CSysTradeProp& strategy = graph.GetSysTradeProp();
    strategy.m_nStopLossUse[c.rule] = 1;
    strategy.m_nStopLossValueType[c.rule] = c.unit;
    strategy.m_dStopLossValue[c.rule] = c.value;
    strategy.m_nStopLossPeriod[c.rule] = c.period;
    CDataSet data;
    vantrel_test::Fill(data.m_arrClose, c.close);
    EXPECT_EQ(graph.GetStopLossB(&data, c.entry, c.current), c.longCode);
    EXPECT_EQ(graph.GetStopLossS(&data, c.entry, c.current), c.shortCode);
    strategy.m_nStopLossUse[c.rule] = 0;
    EXPECT_EQ(graph.GetStopLossB(&data, c.entry, c.current) | graph.GetStopLossS(&data, c.entry, c.current), 0)
        << "a rule switched off";
  }
}

TEST(SysTradeStops, TheFirstRuleInOrderWins) {
  CGraphSysTrade graph;
  CSysTradeProp& strategy = graph.GetSysTradeProp();
  for (int k : {1, 2}) {
    strategy.m_nStopLossUse[k] = 1;
    strategy.m_nStopLossValueType[k] = 1;
  }
  strategy.m_dStopLossValue[1] = -20;  // a "loss" limit above the entry
  strategy.m_dStopLossValue[2] = 5;
  CDataSet data;
  vantrel_test::Fill(data.m_arrClose, {110, 100});
  EXPECT_EQ(graph.GetStopLossB(&data, 1, 0), 32);
}

TEST(SysTradeDefinition, AStrategyFillsArgumentsAndTheFirstFourLines) {
  CSysTradeProp strategy;
  strategy.m_strArgName[2] = "period";
  strategy.m_nArgValue[2] = 14;
  strategy.m_strPythonBuy = "b";
  strategy.m_strPythonBuySett = "bx";
  strategy.m_strPythonSell = "s";
  strategy.m_strPythonSellSett = "sx";
  orvex::test::TakeMessageBoxTexts();
  CChartPropData three;
  three.m_arrSubGraph.SetSize(3);
  three.m_arrSubGraph[0].m_strPython = "kept";
  three = strategy;
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), (std::vector<CString>{"System Trading Require 4 lines"}));
  EXPECT_EQ(three.m_nArgCnt, 5);
  EXPECT_EQ(three.m_strArgText[2], "period");
  EXPECT_EQ(three.m_nArg[2], 14);
  EXPECT_EQ(three.m_arrSubGraph[0].m_strPython, "kept");
  CChartPropData six;
  six.m_arrSubGraph.SetSize(6);
  six.m_arrSubGraph[5].m_strPython = "colour only";
  six = strategy;
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
  const char* const want[] = {"b", "bx", "s", "sx", "", "colour only"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(six.m_arrSubGraph[k].m_strPython, want[k]) << "line " << k;
}


// Runs the filter over conditions given oldest bar first (easier to read); gives the codes the
// same way.
std::pair<std::vector<int>, std::vector<int>> Filter(CGraphSysTrade& graph, std::vector<std::vector<double>> oldestFirst) {
  for (auto& series : oldestFirst) std::reverse(series.begin(), series.end());
  vantrel_test::FixedConditionSeries() = oldestFirst;
  graph.GetPropData().m_arrSubGraph.SetSize(4);
  graph.SetAnalFunc("FixedConditions", &vantrel_test::FixedConditions);
  graph.Calc(-1);
  std::vector<int> buy, sell;
  for (INT_PTR i = graph.GetBuySig().GetSize() - 1; i >= 0; --i) {
    buy.push_back(static_cast<int>(graph.GetBuySig()[i]));
    sell.push_back(static_cast<int>(graph.GetSellSig()[i]));
  }
  return {buy, sell};
}

TEST(SysTradeFilter, PositionsOpenOnceAndCloseOnExitOrStop) {
  CGraphSysTrade graph;
  // Two buys in a row: only the older opens. An exit on an entry bar: the entry wins when flat,
  // the exit when long.
  auto codes = Filter(graph, {{1, 1, 0, 1, 1, 0}, {0, 0, 1, 1, 1, 0}, {}, {}});
  EXPECT_EQ(codes.first, (std::vector<int>{1, 0, 2, 1, 2, 0}));
  EXPECT_EQ(codes.second, (std::vector<int>{0, 0, 0, 0, 0, 0}));
  // The short side alone, with a sell exit while flat giving nothing.
  codes = Filter(graph, {{}, {}, {0, 1, 0, 0}, {1, 0, 0, 1}});
  EXPECT_EQ(codes.second, (std::vector<int>{0, 4, 0, 8}));
  EXPECT_EQ(codes.first, (std::vector<int>{0, 0, 0, 0}));
}

TEST(SysTradeFilter, TrailingStopsFollowTheBestCloseOfLongTrades) {
  // A random walk of closes, a position opened at the oldest bar of each side and held until
  // the price falls back 15 points from its best close since the entry while still in profit.
  std::mt19937 random(7);
  const int bars = 3000;
  std::vector<double> close(bars);
  double price = 1000;
  for (double& v : close) v = price += static_cast<int>(random() % 9) - 4;  // oldest first
  std::vector<double> once(bars, 0.0);
  once[0] = 1;
  CGraphSysTrade graph;
  CSysTradeProp& strategy = graph.GetSysTradeProp();
  strategy.m_nStopLossUse[3] = 1;
  strategy.m_nStopLossValueType[3] = 1;
  strategy.m_dStopLossValue[3] = 15;
  CDataSet data;
  vantrel_test::Fill(data.m_arrClose, std::vector<double>(close.rbegin(), close.rend()));
  graph.SetDataSet(&data);
  const auto codes = Filter(graph, {once, {}, once, {}});
  // Where each trade ends, searched the plain way: the best close over every bar of the trade.
  auto expectedExit = [&](bool isLong) {
    for (int t = 1; t < bars; ++t) {
      double best = close[1];
      for (int j = 1; j <= t; ++j) best = isLong ? std::max(best, close[j]) : std::min(best, close[j]);
      const bool fires = isLong ? close[t] < best - 15 && close[t] > close[0] : close[t] > best + 15 && close[t] < close[0];
      if (fires) return t;
    }
    return -1;
  };
  const int longExit = expectedExit(true), shortExit = expectedExit(false);
  ASSERT_TRUE(longExit > 0 || shortExit > 0) << "the walk ends no trade";
  for (int t = 1; t < bars; ++t) {
    ASSERT_EQ(codes.first[t], t == longExit ? 128 : 0) << "bar " << t;
    ASSERT_EQ(codes.second[t], t == shortExit ? 2048 : 0) << "bar " << t;
  }
}

// A chart of one pane with candles and the system-trading graph, its strategy folder of its own.
class SysTradeChart : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/systradeXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_oldUserData = CMemoryImpl::GetUserDataDir();
    CMemoryImpl::SetValue("Directory", "UserData", (m_dir / "user").c_str());
    orvex::test::TakeMessageBoxTexts();
  }
  void TearDown() override {
    m_pane.reset();
    CMemoryImpl::SetValue("Directory", "UserData", m_oldUserData.c_str());
    orvex::test::TakeMessageBoxTexts();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  void SaveStrategy(CSysTradeProp strategy) { ASSERT_TRUE(vantrel::SaveStrategy(strategy)); }
  CGraphSysTrade* Open(const std::string& which, int bars = 60) {
    m_pane = std::make_unique<vantrel_test::Pane>(
        "<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>"
        "<GRAPH IDX='1' DATATYPE=\"SysTrade\" XAXIS='0' YAXIS='0'><CHARTDATA><WHICHDATA>" +
            which + "</WHICHDATA></CHARTDATA></GRAPH>",
        bars);
    return dynamic_cast<CGraphSysTrade*>(m_pane->Graph(1));
  }
  // The up and down arrows the graph draws (their tips), as "up x y" or "down x y".
  std::vector<std::string> Arrows(CGraphSysTrade* graph) {
    CRecordingDC dc(420, 320);
    graph->DefaultDraw(&dc);
    std::vector<std::string> out;
    for (const GdiRecord& r : dc.GetRecords()) {
      if (r.op != "Polygon" || r.coords.size() < 4) continue;
      out.push_back((r.coords[3] > r.coords[1] ? "up " : "down ") + std::to_string(r.coords[0]) + " " +
                    std::to_string(r.coords[1]));
    }
    return out;
  }

  fs::path m_dir;
  CString m_oldUserData;
  std::unique_ptr<vantrel_test::Pane> m_pane;
};

CSysTradeProp CrossStrategy() {
  CSysTradeProp strategy;
  strategy.m_strName = "Cross";
  strategy.m_strArgName[0] = "fast";
  strategy.m_nArgValue[0] = 3;
  strategy.m_strArgName[1] = "slow";
  strategy.m_nArgValue[1] = 10;
  strategy.m_strPythonBuy = "CROSSUP(MA(c, fast), MA(c, slow))";
  strategy.m_strPythonBuySett = "CROSSDOWN(MA(c, fast), MA(c, slow))";
  strategy.m_strPythonSell = "CROSSDOWN(MA(c, fast), MA(c, slow))";
  strategy.m_strPythonSellSett = "CROSSUP(MA(c, fast), MA(c, slow))";
  return strategy;
}

TEST_F(SysTradeChart, AStrategyFileNamedByTheChartDrawsItsArrows) {
  SaveStrategy(CrossStrategy());
  CGraphSysTrade* graph = Open("Cross");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetObjType(), GRAPH_SYSTRADE);
  EXPECT_EQ(graph->GetSysTradeProp().m_strName, "Cross");
  EXPECT_EQ(graph->GetPropData().m_arrSubGraph[0].m_strPython, "CROSSUP(MA(c, fast), MA(c, slow))");
  EXPECT_EQ(graph->GetPropData().m_strArgText[1], "slow");
  // The closes of the data set, and where the fast average crosses the slow one.
  const CSeries& close = m_pane->Data().m_arrClose;
  const int bars = static_cast<int>(close.GetSize());
  auto ma = [&](int bar, int n) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += close[bar + j];
    return sum / n;
  };
  int ups = 0, downs = 0;
  std::vector<int> want(bars, 0);
  bool open = false;
  for (int bar = bars - 11; bar >= 0; --bar) {
    const double before = ma(bar + 1, 3) - ma(bar + 1, 10), now = ma(bar, 3) - ma(bar, 10);
    if (before <= 0 && now > 0 && !open) want[bar] = 1, open = true, ++ups;
    else if (before >= 0 && now < 0 && open) want[bar] = 2, open = false, ++downs;
  }
  ASSERT_GT(ups, 0);
  ASSERT_GT(downs, 0);
  for (int bar = 0; bar < bars - 11; ++bar) EXPECT_EQ(graph->SignalCode(graph->GetBuySig()[bar]), want[bar]) << "bar " << bar;
  // Each signal in view is an arrow: up under the bar for a buy, down over it for an exit or a sell.
  const std::vector<std::string> arrows = Arrows(graph);
  int up = 0, down = 0;
  for (const std::string& arrow : arrows) (arrow.rfind("up", 0) == 0 ? up : down)++;
  EXPECT_GT(up, 0);
  EXPECT_GT(down, 0);
  // The chart saves the strategy's name, and the saved chart runs the strategy again.
  const std::string saved = m_pane->chart.Save();
  EXPECT_NE(saved.find("<WHICHDATA>Cross</WHICHDATA>"), std::string::npos) << saved;
  vantrel_test::Pane again(vantrel_test::Pane::WholeChart{saved.substr(saved.find('<'))}, 60);
  auto* reloaded = dynamic_cast<CGraphSysTrade*>(again.Graph(1));
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->GetSysTradeProp().m_strName, "Cross");
  ASSERT_EQ(reloaded->GetBuySig().GetSize(), graph->GetBuySig().GetSize());
  for (int bar = 0; bar < reloaded->GetBuySig().GetSize(); ++bar)
    ASSERT_EQ(reloaded->GetBuySig()[bar], graph->GetBuySig()[bar]) << "bar " << bar;
}

TEST_F(SysTradeChart, ArrowsSelectTheirGroupAndGrowWithTheFocus) {
  SaveStrategy(CrossStrategy());
  CGraphSysTrade* graph = Open("Cross");
  ASSERT_NE(graph, nullptr);
  // The first buy in view: its up arrow's tip, 10 pixels under the bar's low.
  std::string buyTip;
  for (const std::string& arrow : Arrows(graph))
    if (arrow.rfind("up", 0) == 0) buyTip = arrow;
  ASSERT_FALSE(buyTip.empty());
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(buyTip.c_str(), "up %d %d", &x, &y), 2);
  EXPECT_FALSE(graph->HitTest(CPoint(x, y - 3)));
  EXPECT_EQ(graph->GetSelSig(), -1);
  ASSERT_TRUE(graph->HitTest(CPoint(x + 2, y + 4)));
  EXPECT_EQ(graph->GetSelSig(), 0);
  EXPECT_EQ(graph->GetSelRemark(), 0);
  // Moving the mouse keeps the selection; over the selected arrow's bar the tooltip names it.
  graph->OnMouseMove(0, CPoint(x, y + 4));
  EXPECT_EQ(graph->GetSelSig(), 0);
  EXPECT_EQ(graph->GetSelRemark(), 0);
  const CString tip = graph->GetToolTipText();
  EXPECT_EQ(tip.Left(5), "Buy\n[") << tip.str();
  graph->SetMouseOverIdx(graph->GetXAxis()->GetRightSpan());  // the newest bar: no buy there
  EXPECT_EQ(graph->GetToolTipText(), "");
  // Focused, every arrow is one size larger and the selected group's colour darker.
  CRecordingDC dc(420, 320);
  graph->FocusedDraw(&dc);
  const COLORREF buyColour = graph->GetPropData().m_arrSubGraph[0].m_clrColor1;
  int buys = 0;
  for (const GdiRecord& r : dc.GetRecords()) {
    if (r.op != "Polygon") continue;
    EXPECT_EQ(std::abs(r.coords[7] - r.coords[1]), 10) << "2 s with s = 5";
    EXPECT_NE(r.brushColor, buyColour);
    if (r.brushColor == DarkenColor(buyColour)) ++buys;
  }
  EXPECT_GT(buys, 0);
  // The context menu of an arrow: the strategy's commands, a separator, then the graph's own.
  m_pane->chart.host.engine->SetInitialized(0);  // the form designer: no entry is disabled
  CContextMenu menu;
  CPoint at(x + 2, y + 4);
  ASSERT_TRUE(graph->MakeupRMenu(&menu, at, 0));
  std::vector<std::string> texts;
  for (int i = 0; i < menu.GetCount(); ++i) texts.push_back(menu.GetEntry(i).text.str());
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
            (std::vector<std::string>{"System Trading...", "Trade History...", "Performance Report...", "",
                                      "Save as CSV file..."}));
}

TEST_F(SysTradeChart, TheSystemTradingDialogGetsTheStrategyAndItsOrderRecord) {
  SaveStrategy(CrossStrategy());
  CGraphSysTrade* graph = Open("Cross");
  ASSERT_NE(graph, nullptr);
  CPoint none(-1, -1);
  EXPECT_EQ(graph->ExecuteRMenu(CGraphSysTrade::ID_SYSTRADE_SET, none), 0) << "no dialog library";
  const int signals = static_cast<int>(graph->GetBuySig().GetSize());
  ASSERT_GT(signals, 0);
  void* frame = nullptr;
  void* order = nullptr;
  m_pane->chart.host.app.SetDialogHandler("Vantrel.SysTradeSetDlg.1", [&](FakeComDialog& dialog) {
    frame = dialog.Ptr("SUBFRAME");
    order = dialog.Ptr("ORDERINFO");
    CSysTradeProp edited = *static_cast<CSysTradeProp*>(dialog.Ptr("SYSTRADEPROP"));
    edited.m_strPythonBuy = "c > 1000000";
    edited.m_strPythonSell = "c > 1000000";
    graph->LoadSystem(&edited);
    return 1;
  });
  EXPECT_EQ(graph->ExecuteRMenu(CGraphSysTrade::ID_SYSTRADE_SET, none), 1);
  EXPECT_EQ(frame, m_pane->frame);
  EXPECT_EQ(order, &graph->GetOrderInfo());
  EXPECT_TRUE(Arrows(graph).empty()) << "the graph runs the edited strategy";
}

TEST_F(SysTradeChart, NamesOutsideTheStrategyFolderAreNotRead) {
  SaveStrategy(CrossStrategy());
  fs::copy_file(m_dir / "user" / "Chart" / "SystemTrading" / "Strategy" / "Cross.xml", m_dir / "user" / "Chart" / "Evil.xml");
  LogCapture log;
  CGraphSysTrade* graph = Open("../Evil");
  ASSERT_NE(graph, nullptr);
  EXPECT_NE(graph->GetPropData().m_arrSubGraph[0].m_strPython, "CROSSUP(MA(c, fast), MA(c, slow))");
  EXPECT_NE(log.Text().find("not a name in the strategy folder"), std::string::npos) << log.Text();
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty()) << "a missing or refused name asks nobody";
  EXPECT_FALSE(graph->LoadSystem(CString("Nowhere.xml")));
}

TEST_F(SysTradeChart, AFormulaErrorIsReportedAndDrawsNothing) {
  CSysTradeProp strategy = CrossStrategy();
  strategy.m_strPythonSell = "MA(c, fast";  // a syntax error
  SaveStrategy(strategy);
  LogCapture log;
  CGraphSysTrade* graph = Open("Cross");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetBuySig().GetSize(), 0);
  EXPECT_TRUE(Arrows(graph).empty());
  EXPECT_NE(log.Text().find("SyntaxError"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("Strategy \"Cross\": a condition did not give a series"), std::string::npos) << log.Text();
  // Mended, the same graph shows its signals again.
  strategy.m_strPythonSell = "CROSSDOWN(MA(c, fast), MA(c, slow))";
  graph->LoadSystem(&strategy);
  graph->Update();
  EXPECT_GT(graph->GetBuySig().GetSize(), 0);
  EXPECT_FALSE(Arrows(graph).empty());
}

TEST_F(SysTradeChart, ArgumentNamesAreReplacedAsWholeIdentifiers) {
  CSysTradeProp strategy;
  strategy.m_strName = "Names";
  strategy.m_strArgName[0] = "n";
  strategy.m_nArgValue[0] = 1000000;
  // "n" inside "nn" stays; a bare n becomes the argument.
  strategy.m_strPythonBuy = "nn = c * 0\nnn + (c < n)";
  SaveStrategy(strategy);
  CGraphSysTrade* graph = Open("Names");
  ASSERT_NE(graph, nullptr);
  ASSERT_GT(graph->GetResult(0).GetSize(), 0);
  EXPECT_EQ(graph->GetResult(0)[0], 1.0);
  EXPECT_EQ(graph->SignalCode(graph->GetBuySig()[graph->GetBuySig().GetSize() - 1]), 1) << "the oldest bar opens";
}

// The order events the chart raises, as the form's script receives them.
CSysTradeProp LevelStrategy() {
  CSysTradeProp strategy;
  strategy.m_strName = "Levels";
  strategy.m_strArgName[0] = "high";
  strategy.m_nArgValue[0] = 500;
  strategy.m_strArgName[1] = "low";
  strategy.m_nArgValue[1] = 10;
  strategy.m_strPythonBuy = "c > high";
  strategy.m_strPythonBuySett = "c < 0";
  strategy.m_strPythonSell = "c < low";
  strategy.m_strPythonSellSett = "c < 0";
  return strategy;
}

TEST_F(SysTradeChart, APushThatMakesTheNewestBarABuyRaisesOnBuySignalOnce) {
  SaveStrategy(LevelStrategy());
  CGraphSysTrade* graph = Open("Levels");
  ASSERT_NE(graph, nullptr);
  vantrel_test::SignalLog log(m_pane->chart.host.engine);
  CChartOrderInfo& order = graph->GetOrderInfo();
  order.m_strAccount = "123-45";
  order.m_strPassword = "secret";
  order.m_nVolume = 10;
  order.m_nBuyPriceType = 1;
  order.m_nSellPriceType = 2;
  order.m_nApply = 1;
  vantrel_test::Push(*m_pane, 100, false);
  EXPECT_EQ(log.Take(), "") << "no signal yet";
  vantrel_test::Push(*m_pane, 600, false);
  EXPECT_EQ(log.Take(), "buy 123-45,,10,1,2,0,0,1") << "the password stays out of the event";
  vantrel_test::Push(*m_pane, 610, false);
  EXPECT_EQ(log.Take(), "") << "the same bar signals once";
  EXPECT_EQ(graph->GetLastBuySigIdx(), 0);
  vantrel_test::Push(*m_pane, 620, true);
  EXPECT_EQ(graph->GetLastBuySigIdx(), 1) << "the signalled bar keeps its index as bars come in front";
  EXPECT_EQ(log.Take(), "") << "still long: a new buy condition opens nothing";
  vantrel_test::Push(*m_pane, 5, false);
  EXPECT_EQ(log.Take(), "sell 123-45,,10,1,2,0,0,1");
}

TEST_F(SysTradeChart, OrderTimeAndPositionChooseWhichBarSignals) {
  SaveStrategy(LevelStrategy());
  struct Case {
    const char* what;
    int time, position;
    std::vector<std::pair<double, bool>> pushes;
    const char* events;
  };
  const Case cases[] = {
      {"on time, sell side only", 0, 2, {{5, false}}, ""},
      {"next candle, buy side only", 1, 1, {{600, false}, {100, true}}, ""},
      {"next candle waits for the bar to close", 1, 0, {{600, false}}, ""},
      {"next candle signals the closed bar once", 1, 0, {{600, false}, {100, true}, {101, false}}, "buy ,,0,0,0,0,1,0"},
      {"on time, both sides", 0, 0, {{5, false}}, "sell ,,0,0,0,0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGraphSysTrade* graph = Open("Levels");
    ASSERT_NE(graph, nullptr);
    vantrel_test::SignalLog log(m_pane->chart.host.engine);
    graph->GetOrderInfo().m_nOrderTime = c.time;
    graph->GetOrderInfo().m_nOrderPosition = c.position;
    graph->Update();
    std::string events;
    for (const auto& [close, newBar] : c.pushes) {
      vantrel_test::Push(*m_pane, close, newBar);
      const std::string taken = log.Take();
      if (!taken.empty()) events += (events.empty() ? "" : "|") + taken;
    }
    EXPECT_EQ(events, c.events);
  }
}

}  // namespace
