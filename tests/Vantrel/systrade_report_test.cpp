// The system-trading report: trades taken from the long and short code arrays inside the date
// window, exits paired with the entry before them, fees and tax charged on both legs, the open
// position valued at the last close, both texts compared line for line with an independent
// Python recomputation (fixtures/systrade_report_oracle.py) over a table of cases, and the
// chart's script methods raising them for its system-trading graph.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "IScript.h"
#include "YAxis.h"
#include "graphs/GraphSysTrade.h"
#include "systrade/SysTradeReport.h"
#include "vantrel_test_util.h"

namespace fs = std::filesystem;

namespace {

using Series = CSeries;

// A code array of `bars` bars with the given codes at the given bar indexes.
std::vector<double> Codes(int bars, const std::map<int, int>& codes) {
  // Index 0 is the newest bar, as in Dates. The index is not checked, so a key must lie from 0 to
  // bars - 1. Bars not named keep 0, which makes no trade.
  std::vector<double> v(static_cast<std::size_t>(bars), 0.0);
  for (auto [bar, code] : codes) v[static_cast<std::size_t>(bar)] = code;
  return v;
}

// Keeps the order of the values, so the first one given belongs to bar 0.
Series Make(const std::vector<double>& values) {
  Series s;
  vantrel_test::Fill(s, values);
  return s;
}

// Daily dates ending 2024-03-29 at bar 0.
std::vector<double> Dates(int bars) {
  // Plain subtraction on a yyyymmdd number, good while it stays inside March: 12 bars run from
  // 20240329 down to 20240318, and more than 29 would leave the calendar.
  std::vector<double> v;
  for (int i = 0; i < bars; ++i) v.push_back(20240329 - i);
  return v;
}

// Five-minute bars from 00:05 on, the newest at bar 0: the first dozen are below 10000.
std::vector<double> Times(int bars) {
  std::vector<double> v(static_cast<std::size_t>(bars));
  for (int k = 0; k < bars; ++k) {
    // k counts from the oldest bar while the array is newest first, hence the index bars - 1 - k.
    // With 12 bars, bar 9 has k = 2, so 15 minutes and the value 1500; bar 0 has k = 11, so 60
    // minutes and the value 10000.
    const int minutes = 5 * (k + 1);
    v[static_cast<std::size_t>(bars - 1 - k)] = (minutes / 60) * 10000 + (minutes % 60) * 100;
  }
  return v;
}

// One row of the table. The rows use designated initializers, which must name the fields in the
// order declared here, so moving a field means reordering the rows as well.
struct ReportCase {
  const char* name;
  std::vector<double> longCodes;
  std::vector<double> shortCodes;
  std::vector<double> close;
  int quantity = 1;
  // Fractions of the traded amount, not percentages: 0.0015 takes 1.5 from an amount of 1000.
  double entryFee = 0, exitFee = 0, tax = 0;
  // The default window takes in every eight-digit date, so a case that sets neither end is not
  // cut.
  int startDate = 0, endDate = 99999999;
  int termType = 2;  // 0-2 dates, 3-5 times
  int tick = 1;
  int scaleType = 3;  // 3: amounts with the price unit's decimals; 2: whole numbers
  double priceUnit = 0.01;
};

// Must stay above kCases, which copies it during initialization, and that runs in order of
// definition. The hand-worked expectations below rest on these values: bars 9 and 5 both close at
// 100, bar 3 at 101.25 and bar 1 at 104.
const std::vector<double> kClose12 = {108.5, 104, 103, 101.25, 99, 100, 102, 97.5, 98, 100, 96, 95};

// The tests below pick rows 0 (LongOnly) and 6 (NoTrades) by position, so new rows belong at the
// end. In the long array 1 enters and 2 or 64 leaves; in the short array 4 enters and 8 leaves.
const ReportCase kCases[] = {
    {.name = "LongOnly",
     .longCodes = Codes(12, {{9, 1}, {5, 2}, {3, 1}, {1, 64}}),
     .shortCodes = Codes(12, {}),
     .close = kClose12},
    {.name = "ShortOnlyOpenAtEnd",
     .longCodes = Codes(12, {}),
     .shortCodes = Codes(12, {{10, 4}, {7, 8}, {6, 4}, {4, 512}, {2, 4}}),
     .close = kClose12,
     .quantity = 3},
    {.name = "BothSidesWithZeroResultAndEarlyExits",
     .longCodes = Codes(12, {{11, 2}, {10, 1}, {9, 2}, {8, 1}, {7, 2}, {5, 1}, {3, 128}, {1, 1}}),
     .shortCodes = Codes(12, {{11, 8}, {9, 4}, {6, 256}, {4, 4}, {2, 1024}, {1, 4}}),
     .close = {108.5, 104, 103, 101.25, 99, 100, 102, 97.5, 97.5, 100, 96, 95}},
    {.name = "OpenLongWithFees",
     .longCodes = Codes(12, {{11, 1}, {8, 32}, {4, 1}}),
     .shortCodes = Codes(12, {}),
     .close = kClose12,
     .quantity = 10,
     .entryFee = 0.0015,
     .exitFee = 0.0025,
     .tax = 0.003},
    {.name = "DateWindowCutsTrades",
     .longCodes = Codes(12, {{10, 1}, {7, 2}, {5, 1}, {3, 2}, {1, 1}, {0, 2}}),
     .shortCodes = Codes(12, {{9, 4}, {4, 8}}),
     .close = kClose12,
     .startDate = 20240321,
     .endDate = 20240328},
    {.name = "FeesAndTaxOnBothSides",
     .longCodes = Codes(12, {{11, 1}, {9, 2}, {7, 1}, {6, 16}, {3, 1}, {0, 2}}),
     .shortCodes = Codes(12, {{10, 4}, {8, 2048}, {5, 4}, {2, 8}}),
     .close = {1234567.5, 1250000, 1198000, 1201500.25, 1187000, 1215000, 1220000, 1199999.5, 1180000, 1175500, 1190000, 1200000},
     .quantity = 250,
     .entryFee = 0.00015,
     .exitFee = 0.00025,
     .tax = 0.0023,
     .scaleType = 3,
     .priceUnit = 0.5},
    {.name = "NoTrades", .longCodes = Codes(12, {{6, 2}}), .shortCodes = Codes(12, {{5, 8}}), .close = kClose12},
    {.name = "IntradayTimesAndWholeNumbers",
     .longCodes = Codes(12, {{11, 1}, {6, 2}, {4, 1}}),
     .shortCodes = Codes(12, {{9, 4}, {2, 1024}}),
     .close = kClose12,
     .termType = 4,
     .tick = 5,
     .scaleType = 2},
    {.name = "BarsWithoutValuesAreNotTraded",
     .longCodes = {0, CHART_NODATA, 2, 0, 1, 0, 2, 0, 1, 0, 0, 0},
     .shortCodes = {4, 0, 0, CHART_NODATA, 0, 0, 0, 0, 0},
     .close = {108.5, 104, 103, 101.25, 99, 100, 102, CHART_NODATA, 98, 100, 96, 95}},
};

// A chart of one pane with a candle graph on request 0, fed the case's closes with dates and
// times; the request carries the case's period and price unit, the value axis its scale type.
struct ReportPane {
  // The chart text is put together before the pane exists, since period, price unit and scale type
  // come from the XML. std::to_string writes the price unit with six decimals (0.01 becomes
  // 0.010000), so a unit finer than a millionth would be lost here while PythonReport would still
  // send it in full.
  explicit ReportPane(const ReportCase& c)
      : pane(vantrel_test::Pane::WholeChart{
                 "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"300\"><SHEET IDX='0'>"
                 "<RECT>0,0,400,300</RECT><REQUEST IDX='0'><TERMTYPE>" +
                 std::to_string(c.termType) + "</TERMTYPE><TICK>" + std::to_string(c.tick) + "</TICK><PRICEUNIT>" +
                 std::to_string(c.priceUnit) +
                 "</PRICEUNIT></REQUEST><XAXIS IDX='0'/><YAXIS IDX='0'><ALIGN>2</ALIGN><SCALETYPE>" +
                 std::to_string(c.scaleType) +
                 "</SCALETYPE></YAXIS><SUBFRAME IDX='0'><RECT>0,0,400,300</RECT>"
                 "<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/></SUBFRAME></SHEET></Chart>"},
             static_cast<int>(c.close.size())) {
    CDataSet& data = pane.Data();
    const int bars = static_cast<int>(c.close.size());
    vantrel_test::Fill(data.m_arrClose, c.close);
    // Open, high and low repeat the close to give the candle graph whole bars; the report itself
    // is handed the closes, dates and times.
    for (auto* s : {&data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow}) vantrel_test::Fill(*s, c.close);
    vantrel_test::Fill(data.m_arrDate, Dates(bars));
    vantrel_test::Fill(data.m_arrTime, Times(bars));
    // The change is announced once the series are filled, and the sheet and axis are updated after
    // that, so they work on the case's values.
    data.SetChangedNewest(-1);
    pane.sheet->UpdateThis();
    pane.sheet->UpdateAxis(nullptr);
  }
  // The report's text methods take this graph, and its instrument code goes to the Python side
  // too.
  CGraphBase* Graph() { return pane.Graph(0); }
  vantrel_test::Pane pane;
};

struct Texts {
  std::string history, performance;
};

Texts BuildReport(const ReportCase& c, ReportPane& pane) {
  // The report receives the addresses of these series and reads them in Build, so they have to
  // live at least that long; as locals of this function they outlast the report's use of them.
  Series longCodes = Make(c.longCodes), shortCodes = Make(c.shortCodes);
  CDataSet& data = pane.pane.Data();
  CSysTradeReport report;
  report.SetSeries(&longCodes, &shortCodes, &data.m_arrClose, &data.m_arrDate, &data.m_arrTime);
  // Quantity, fees, tax and window are set before Build, which works out the trades and totals
  // from them.
  report.m_nQuantity = c.quantity;
  report.m_dEntryFee = c.entryFee;
  report.m_dExitFee = c.exitFee;
  report.m_dTax = c.tax;
  report.m_nStartDate = c.startDate;
  report.m_nEndDate = c.endDate;
  report.Build();
  return {report.GetHistoryText(pane.Graph()).str(), report.GetPerformanceText(pane.Graph()).str()};
}

std::string JsonArray(const std::vector<double>& v) {
  std::string s = "[";
  // Seventeen significant digits bring a double back bit for bit, so Python computes on exactly
  // the same inputs and a difference in the texts cannot come from the transfer. An empty vector
  // gives "[]".
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::string(CString::Formatted("%.17g", v[i]));
  return s + "]";
}

std::string JsonString(const std::string& text) {
  std::string s = "\"";
  for (char ch : text) {
    // Quotes and backslashes are the characters escaped here, so the text must hold no control
    // characters, which JSON does not allow raw inside a string.
    if (ch == '"' || ch == '\\') s += '\\';
    s += ch;
  }
  return s + "\"";
}

// The Python recomputation of the case; `code` is the chart's instrument code, the rest is the
// case itself.
Texts PythonReport(const ReportCase& c, const std::string& code) {
  const int bars = static_cast<int>(c.close.size());
  // Dates and times come from the same helpers that filled the pane. The unit is the price unit
  // for scale type 3 and 1 otherwise: the intraday case has scale type 2, so it sends 1 although
  // its price unit is 0.01.
  const std::string json =
      "{\"long\":" + JsonArray(c.longCodes) + ",\"short\":" + JsonArray(c.shortCodes) + ",\"close\":" +
      JsonArray(c.close) + ",\"date\":" + JsonArray(Dates(bars)) + ",\"time\":" + JsonArray(Times(bars)) +
      ",\"quantity\":" + std::to_string(c.quantity) + ",\"entry_fee\":" + CString::Formatted("%.17g", c.entryFee).str() +
      ",\"exit_fee\":" + CString::Formatted("%.17g", c.exitFee).str() + ",\"tax\":" +
      CString::Formatted("%.17g", c.tax).str() + ",\"start\":" + std::to_string(c.startDate) + ",\"end\":" +
      std::to_string(c.endDate) + ",\"unit\":" + CString::Formatted("%.17g", c.scaleType == 3 ? c.priceUnit : 1.0).str() +
      ",\"code\":" + JsonString(code) + ",\"term_type\":" + std::to_string(c.termType) + ",\"tick\":" +
      std::to_string(c.tick) + "}";
  // The process id keeps test processes running side by side from overwriting each other's case;
  // within one process the cases run in turn and can share the name.
  const fs::path file = fs::temp_directory_path() / ("systrade_case_" + std::to_string(getpid()) + ".json");
  vantrel_test::WriteBytes(file, json);
  const std::string command =
      "/usr/bin/python3 '" + std::string(ORVEX_TEST_DIR) + "/fixtures/systrade_report_oracle.py' '" + file.string() + "'";
  std::string out;
  // If the pipe cannot be opened, out stays empty and the missing separator below reports it.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // pclose waits for the script to end, so the file may be removed only after it. EXPECT rather
    // than ASSERT lets the function go on to that removal.
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  fs::remove(file);
  // The script prints the history, a form feed and then the performance text; the first form feed
  // is the split.
  const std::size_t split = out.find('\f');
  if (split == std::string::npos) {
    // ASSERT macros return without a value and cannot be used in a function returning Texts. The
    // explicit failure also matters because an empty history is a valid result for a case without
    // trades.
    ADD_FAILURE() << "no output from " << command;
    return {};
  }
  return {out.substr(0, split), out.substr(split + 1)};
}

class SysTradeReportOracle : public testing::TestWithParam<ReportCase> {};

TEST_P(SysTradeReportOracle, TextsEqualPythonRecomputation) {
  const ReportCase& c = GetParam();
  ReportPane pane(c);
  const Texts ours = BuildReport(c, pane);
  // The code is read from the chart instead of being written into the case, so both sides print
  // the same one.
  const Texts python = PythonReport(c, pane.Graph()->GetCode().str());
  EXPECT_EQ(ours.history, python.history);
  EXPECT_EQ(ours.performance, python.performance);
  int lines = 0;
  for (char ch : ours.performance) lines += ch == '\n';
  // The performance text has 31 lines whether or not there were trades. Counting them catches a
  // text cut short on both sides alike, which the comparison would let pass.
  EXPECT_EQ(lines, 31);
}

// GoogleTest builds the test names from these, so a case name must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SysTradeReportOracle, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// Lines of a text by their label (the part before " : ").
std::map<std::string, std::string> Lines(const std::string& text) {
  std::map<std::string, std::string> lines;
  std::size_t start = 0;
  // Only lines ended by a newline are taken; a remainder after the last one is dropped. A label
  // that comes twice keeps its later value.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    // The first " : " divides the line and the 3 skips it, so a value may hold a colon of its own:
    // "Position : 0:No Position" gives "0:No Position". A line without it becomes a key with an
    // empty value.
    const std::size_t colon = line.find(" : ");
    if (colon == std::string::npos)
      lines[line] = "";
    else
      lines[line.substr(0, colon)] = line.substr(colon + 3);
  }
  return lines;
}

TEST(SysTradeReport, ExitsPairWithTheEntryBeforeThemAndCountTheirBars) {
  ReportPane pane(kCases[0]);
  Series longCodes = Make(kCases[0].longCodes), shortCodes = Make(kCases[0].shortCodes);
  CDataSet& data = pane.pane.Data();
  CSysTradeReport report;
  report.SetSeries(&longCodes, &shortCodes, &data.m_arrClose, &data.m_arrDate, &data.m_arrTime);
  report.Build();
  ASSERT_EQ(report.GetRecordCount(), 4);
  // FindEntry takes an exit code and a record index and looks at the records before that index.
  // Code 64 at record 3 finds the second buy, not the first; code 8 finds nothing because no short
  // was entered, and index 0 has no records before it.
  EXPECT_EQ(report.FindEntry(2, 1), &report.GetRecord(0));
  EXPECT_EQ(report.FindEntry(64, 3), &report.GetRecord(2));
  EXPECT_EQ(report.FindEntry(8, 3), nullptr);
  EXPECT_EQ(report.FindEntry(2, 0), nullptr);
  // Bought at 100 (bar 9), sold at 100 (bar 5): no result; bought at 101.25, sold at 104.
  EXPECT_EQ(report.GetRecord(1).m_dProfit, 0.0);
  EXPECT_DOUBLE_EQ(report.GetRecord(3).m_dProfit, 2.75);
  // A trade that ends at exactly zero counts as a trade but as neither win nor loss, so wins and
  // losses need not add up to the trades: 2 trades, 1 win, 0 losses, hence 50.00 percent.
  EXPECT_EQ(report.m_nTradeCount, 2);
  EXPECT_EQ(report.m_nWinCount, 1);
  EXPECT_EQ(report.m_nLossCount, 0);
  // Bars held are the difference of the indexes: 9 - 5 = 4 and 3 - 1 = 2. The winning trade alone
  // gives the 2 below.
  EXPECT_EQ(report.m_nTradeBars, 4 + 2);
  EXPECT_EQ(report.m_nWinBars, 2);
  const auto lines = Lines(report.GetPerformanceText(pane.Graph()).str());
  EXPECT_EQ(lines.at("Total numbers of trade"), "2");
  EXPECT_EQ(lines.at("Percent profitable"), "50.00");
  // The labels are matched as the report spells them; correcting one here alone makes at() throw.
  EXPECT_EQ(lines.at("Avegage lose trade value"), "0");
  EXPECT_EQ(lines.at("Max draw down"), "0.00");
  EXPECT_EQ(lines.at("Position"), "0:No Position");
  // The dates are those of the oldest and newest bar, not of the trades, the first of which is on
  // 20240320. The candle count of 6 matches the bars held, 4 + 2, and not the 12 on the chart.
  EXPECT_EQ(lines.at("Start Date"), "20240318");
  EXPECT_EQ(lines.at("End Date"), "20240329");
  EXPECT_EQ(lines.at("Total Candle Count"), "6");
  // Times are padded with blanks to six places. In the last row 2.75 is the profit and 2.72 the
  // same as a percentage of the entry price, 2.75 / 101.25.
  EXPECT_EQ(report.GetHistoryText(pane.Graph()).str(),
            "1\tBUY\t20240320\t  1500\t100.00\t0.00\t0.00\t0.00\t0.00\t0.00\n"
            "2\tBUY EXIT\t20240324\t  3500\t100.00\t0.00\t0.00\t0.00\t0.00\t0.00\n"
            "3\tBUY\t20240326\t  4500\t101.25\t0.00\t0.00\t0.00\t0.00\t0.00\n"
            "4\tProfit target(BUY)\t20240328\t  5500\t104.00\t2.75\t2.72\t2.75\t2.75\t0.00\n");
}

TEST(SysTradeReport, NoClosedTradeGivesTheShortForms) {
  ReportPane pane(kCases[6]);
  Series longCodes = Make(kCases[6].longCodes), shortCodes = Make(kCases[6].shortCodes);
  CSysTradeReport report;
  // This case has exits without any entry, and they leave no record. The time series is optional
  // and left out here.
  report.SetSeries(&longCodes, &shortCodes, &pane.pane.Data().m_arrClose, &pane.pane.Data().m_arrDate, nullptr);
  report.Build();
  EXPECT_EQ(report.GetRecordCount(), 0);
  EXPECT_EQ(report.GetHistoryText(pane.Graph()), "");
  const auto lines = Lines(report.GetPerformanceText(pane.Graph()).str());
  // With no closed trade this line has no " : ", so Lines keeps the whole of it, comma and 0
  // included, as the key.
  EXPECT_TRUE(lines.count("Percent profitable,0"));
  for (const char* label : {"Avegage winning trade value", "Winning ratio", "Average gain", "Profit ratio"})
    EXPECT_EQ(lines.at(label), "0") << label;
  EXPECT_EQ(lines.at("Max profit"), "0.00");
  EXPECT_EQ(lines.at("Max draw down"), "0.00");
}

// Fees and tax make a round trip at one price lose exactly what it paid, on either side, and an
// open position is worth what closing it at the last close would bring.
TEST(SysTradeReport, FeesAlwaysCostTheTrader) {
  const Series close = Make({100, 100, 100, 100});
  // Codes are newest first: entry at bar 3, exit at bar 2, and in the last two rows a new entry at
  // bar 0 that stays open.
  struct {
    std::vector<double> longCodes, shortCodes;
    int position;
  } sides[] = {{{0, 0, 2, 1}, {0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, {0, 0, 8, 4}, 0}, {{1, 0, 2, 1}, {0, 0, 0, 0}, 1},
               {{0, 0, 0, 0}, {4, 0, 8, 4}, -1}};
  for (auto& side : sides) {
    Series longCodes = Make(side.longCodes), shortCodes = Make(side.shortCodes);
    CSysTradeReport report;
    report.SetSeries(&longCodes, &shortCodes, &close, nullptr, nullptr);
    report.m_nQuantity = 10;
    report.m_dEntryFee = 0.001;
    report.m_dExitFee = 0.002;
    report.m_dTax = 0.003;
    report.Build();
    EXPECT_EQ(report.m_nTradeCount, 1);
    // The amount is 10 * 100 = 1000. Entering costs 1 fee + 3 tax = 4 and leaving 2 + 3 = 5, so a
    // round trip pays 9 and a further open entry brings it to 13.
    EXPECT_NEAR(report.m_dTotalFee, side.position ? 13 : 9, 1e-9);
    // The open position stays out of the gross loss and the loss count, which cover the closed
    // trade.
    EXPECT_NEAR(report.m_dGrossLoss, -9, 1e-9);
    EXPECT_EQ(report.m_nLossCount, 1);
    EXPECT_EQ(report.m_nPosition, side.position);
    // The open position already bears its entry cost of 4 and the 5 that closing it would cost.
    EXPECT_NEAR(report.m_dOpenProfit, side.position ? -9 : 0, 1e-9);
  }
}

// Bars without a close or with no-data codes are not traded; shorter date and time series read 0.
TEST(SysTradeReport, MissingValuesAreNotTraded) {
  const double none = CHART_NODATA;
  // From the oldest bar: bar 3 buys at 98, bar 2 has a buy code but no close, bar 1 has a close
  // but no code, and bar 0 sells at 101 and opens a short. That leaves three records and a profit
  // of 3.
  Series longCodes = Make({2, none, 1, 1});
  Series shortCodes = Make({4});
  Series close = Make({101, 99, none, 98});
  Series date = Make({20240105, 20240104});
  Series time = Make({93000});
  CSysTradeReport report;
  report.SetSeries(&longCodes, &shortCodes, &close, &date, &time);
  report.Build();
  ASSERT_EQ(report.GetRecordCount(), 3);
  EXPECT_EQ(report.GetRecord(0).m_nBar, 3);
  // The date series holds two bars, so bar 3 lies past its end and reads 0 instead of failing.
  EXPECT_EQ(report.GetRecord(0).m_nDate, 0);
  EXPECT_EQ(report.GetRecord(1).m_nCode, 2);
  EXPECT_EQ(report.GetRecord(1).m_nTime, 93000);
  EXPECT_DOUBLE_EQ(report.GetRecord(1).m_dProfit, 3);
  // At one bar the long side is recorded before the short side.
  EXPECT_EQ(report.GetRecord(2).m_nCode, 4);
  EXPECT_EQ(report.m_nPosition, -1);
  EXPECT_EQ(report.m_dFirstClose, 98);
  // A report that was given no series can still be built, and its performance text is empty even
  // without a graph.
  CSysTradeReport empty;
  empty.Build();
  EXPECT_EQ(empty.GetRecordCount(), 0);
  EXPECT_EQ(empty.GetPerformanceText(nullptr), "");
}


// The text a script function returns; "<no call>" when it cannot be called.
std::string CallText(IScript* engine, const std::string& function) {
  // The caller owns the returned value: its text is copied out first, then the engine frees it.
  void* value = nullptr;
  if (!engine->CallFunction(function.c_str(), nullptr, &value, "")) return "<no call>";
  const std::string text = engine->ValueToString(value).str();
  engine->DeleteValue(value);
  return text;
}

// The text a form script's handler kept for report n; "<none>" when the event never came.
std::string KeptReport(IScript* engine, int n) { return CallText(engine, "_report" + std::to_string(n) + "_"); }

TEST(SysTradeReport, TheChartsScriptMethodsRaiseBothReportsForItsSystemTradingGraph) {
  vantrel_test::Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>"
                          "<GRAPH IDX='1' DATATYPE=\"SysTrade\" XAXIS='0' YAXIS='0'/>",
                          30);
  auto* graph = dynamic_cast<CGraphSysTrade*>(pane.Graph(1));
  ASSERT_NE(graph, nullptr);
  std::vector<double> buy(30), buyExit(30), sell(30), sellExit(30);
  // Again newest first, so the buy at 25 leaves at 20 and the buy at 14 at 9, while the one at 6
  // stays open; the sell at 22 leaves at 17 and the one at 11 stays open.
  for (int bar : {25, 14, 6}) buy[bar] = 1;
  for (int bar : {20, 9}) buyExit[bar] = 1;
  for (int bar : {22, 11}) sell[bar] = 1;
  for (int bar : {17}) sellExit[bar] = 1;
  // The condition function takes its results from this shared list, so it is filled before Calc,
  // in the order buy, buy exit, sell, sell exit, and the graph gets four subgraphs to match.
  vantrel_test::FixedConditionSeries() = {buy, buyExit, sell, sellExit};
  graph->GetPropData().m_arrSubGraph.SetSize(4);
  graph->SetAnalFunc("FixedConditions", &vantrel_test::FixedConditions);
  graph->Calc(-1);
  ASSERT_EQ(graph->GetBuySig().GetSize(), 30);

  IScript* engine = pane.chart.host.engine;
  ASSERT_NE(engine, nullptr);
  // The handlers are found by name, chart name plus event, and keep their argument for the
  // _reportN_ functions to return. The _runN_ functions use repr, so an answer of None would show
  // as "None" and fail the comparison with "1".
  engine->LoadScript(
      "_kept_ = {}\n"
      "def Chart1_OnSysReport1(self, sArg):\n    _kept_[1] = sArg\n"
      "def Chart1_OnSysReport2(self, sArg):\n    _kept_[2] = sArg\n"
      "def _report1_():\n    return _kept_.get(1, '<none>')\n"
      "def _report2_():\n    return _kept_.get(2, '<none>')\n"
      "def _run1_():\n    return repr(Chart1.RunSysReport1())\n"
      "def _run2_():\n    return repr(Chart1.RunSysReport2())\n"
      "def _run3_():\n    return repr(Chart1.SystemTrading())\n");
  ASSERT_TRUE(engine->Run(nullptr));
  // The script gets the methods' answer 1, not None.
  EXPECT_EQ(CallText(engine, "_run1_"), "1");
  // Checked between the two calls to show that the first method raises the first report alone.
  EXPECT_EQ(KeptReport(engine, 2), "<none>");
  EXPECT_EQ(CallText(engine, "_run2_"), "1");
  EXPECT_EQ(CallText(engine, "_run3_"), "1") << "no chart dialogs here: the dialog does not open";

  CDataSet& data = pane.Data();
  CSysTradeReport report;
  // An independent report over the graph's own signals, left at its default quantity, fees and
  // dates, gives the texts the handlers should have received.
  report.SetSeries(&graph->GetBuySig(), &graph->GetSellSig(), &data.m_arrClose, &data.m_arrDate, &data.m_arrTime);
  report.Build();
  ASSERT_EQ(report.GetRecordCount(), 8);  // three buys, two exits, two sells, one exit
  EXPECT_EQ(report.m_nPosition, 0);       // long and short both open at the end
  EXPECT_EQ(KeptReport(engine, 1), report.GetHistoryText(graph).str());
  EXPECT_EQ(KeptReport(engine, 2), report.GetPerformanceText(graph).str());
}

}  // namespace
