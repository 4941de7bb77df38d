// Formulas that arrive in files other users may have written (a form's chart element, sheet
// templates): every formula the installation ships passes the check, hostile ones of every kind
// are refused with the reason, the reproducer of a command run from a chart file runs nothing
// while the rest of the chart computes, and the user's own formulas still run as written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Memory/MemoryImpl.h"
#include "XMLParser.h"
#include "analysis/AnalysisEngine.h"
#include "analysis/AnalysisStatements.h"
#include "analysis/FormulaCheck.h"
#include "graphs/GraphKinds.h"
#include "indicators/VantrelData.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "support/LogCapture.h"
#include "systrade/SysTradeProp.h"
#include "vantrel_test_util.h"

namespace fs = std::filesystem;

namespace {

// The check needs the interpreter with the formula module, as a chart's sheet has it.
struct Interpreter {
  // The pane is built before the constructor body runs, so the body can ask its sheet for the
  // interpreter at once. That check is an EXPECT because a constructor cannot use ASSERT, which
  // returns from the function it stands in.
  vantrel_test::Pane pane{"<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>"};
  Interpreter() { EXPECT_NE(pane.sheet->GetScriptAnal(), nullptr); }
};

// Gives an empty string for a statement that passes and the reason for one that is refused, so the
// tests compare with "" or search the text for a part of the reason.
std::string Check(const std::string& statement) { return vantrel::CheckExchangedFormula(statement.c_str()).str(); }

// The first two bytes, where a UTF-16 file has its byte-order mark, are dropped before the
// conversion. A file shorter than two bytes makes substr throw, which ends the test as a failure.
std::string Utf16File(const fs::path& path) { return vantrel_test::Utf16ToUtf8(vantrel_test::ReadBytes(path).substr(2)); }

TEST(ExchangedFormulas, EveryFormulaTheInstallationShipsPasses) {
  Interpreter interpreter;
  int checked = 0;
  // The catalog, each line as its analysis function builds it.
  CVantrelData::Init();
  for (const CChartPropData* def : CVantrelData::GetAll())
    for (INT_PTR k = 0; k < def->m_arrSubGraph.GetSize(); ++k) {
      const CString& formula = def->m_arrSubGraph[k].m_strPython;
      // A sub-graph without a formula has nothing to check and must not raise the count either,
      // since the count is what shows at the end that the loops found something.
      if (formula.IsEmpty()) continue;
      // The check takes a whole statement, not a bare formula, so each one goes through the
      // builder of its analysis type. A type other than the two named here falls to the Python
      // builder, so a new type with a builder of its own needs a branch here.
      const CString statement = def->m_strAnalType == "Anal_SysTrade"        ? vantrel::MakeSysTradeStatement(formula, *def)
                                : def->m_strAnalType == "Anal_UserIndicator" ? vantrel::MakeUserStatement(formula, *def)
                                                                             : vantrel::MakePythonStatement(formula, *def);
      EXPECT_EQ(Check(statement.str()), "") << def->m_strName.str() << ": " << statement.str();
      ++checked;
    }
  // The strategies and the systems of the trading wizard (parameters and cells as numbers).
  for (const auto& entry : fs::directory_iterator(ORVEX_SOURCE_DIR "/dist/Data/Chart/SystemTrading/Strategy")) {
    CXMLParser parser;
    ASSERT_TRUE(parser.Open(entry.path().c_str(), 1)) << entry.path();
    CSysTradeProp strategy;
    ASSERT_TRUE(strategy.ReadXML(parser.GetRoot()));
    // The strategy is assigned over a copy of the catalog's SysTrade entry, which gives the
    // statement builder the entry's other properties. The lookup result is dereferenced unchecked,
    // so the catalog must have been initialized above.
    CChartPropData def = *CVantrelData::GetPropData("SysTrade");
    def = strategy;
    // A strategy carries four formulas, and after the assignment they stand in sub-graphs 0 to 3.
    for (int k = 0; k < 4; ++k) {
      const CString statement = vantrel::MakeSysTradeStatement(def.m_arrSubGraph[k].m_strPython, def);
      EXPECT_EQ(Check(statement.str()), "") << entry.path() << ": " << statement.str();
      ++checked;
    }
  }
  const std::string wizard = vantrel_test::ReadBytes(ORVEX_SOURCE_DIR "/dist/I18N/VudurAdezuz.xml");
  // The file is read as raw text, not through the XML parser. Group 1 runs up to the next "<",
  // which works because a "<" inside a script is stored as an entity; the entities are turned back
  // below.
  const std::regex script("<SCRIPT KEY=\"[0-9.]+\">([^<]*)</SCRIPT>");
  // The iterator refers to the text and the expression without copying them, so both have to be
  // named variables that outlive the loop.
  for (auto it = std::sregex_iterator(wizard.begin(), wizard.end(), script); it != std::sregex_iterator(); ++it) {
    // Stand-alone placeholders, an N or D with one digit, get a number so that the check does not
    // meet them as unknown names: "MA(c, N1)" becomes "MA(c, 14)". The word boundaries leave
    // longer words such as "N12" alone.
    std::string text = std::regex_replace((*it)[1].str(), std::regex("\\b[ND][0-9]\\b"), "14");
    text = std::regex_replace(std::regex_replace(text, std::regex("&gt;"), ">"), std::regex("&lt;"), "<");
    EXPECT_EQ(Check("_ret_val_ = " + text), "") << text;
    ++checked;
  }
  // The sample chart form's own formulas.
  const std::string form = Utf16File(ORVEX_SOURCE_DIR "/dist/Form/Chart.xml");
  const std::regex python("<PYTHON><!\\[CDATA\\[([^\\]]*)\\]\\]></PYTHON>");
  for (auto it = std::sregex_iterator(form.begin(), form.end(), python); it != std::sregex_iterator(); ++it) {
    // The MA entry of the catalog lends the builder its properties; the formula text itself comes
    // from the form.
    EXPECT_EQ(Check(vantrel::MakePythonStatement((*it)[1].str().c_str(), *CVantrelData::GetPropData("MA")).str()), "");
    ++checked;
  }
  // Loops that find no formula would pass without checking a thing, so the total over the catalog,
  // the strategies, the wizard and the form has to exceed a floor.
  EXPECT_GT(checked, 60);
}

TEST(ExchangedFormulas, OnlyExpressionsOverSeriesArgumentsAndAnalysisFunctionsPass) {
  Interpreter interpreter;
  // These mark the near side of the limits that the next table crosses. A name inside a string is
  // plain text, a keyword argument written out is accepted where a mapping is not, constant powers
  // are accepted while they stay small, and one trailing newline does no harm.
  const char* const allowed[] = {
      "_ret_val_ = MA(c, 20) - MA(c, 60)",
      "_ret_val_ = c[-(5 - 1)] + c[1:5][0]",
      "_ret_val_ = (c > 0 and c < 10) or not c == 3",
      "_ret_val_ = ENVELOPE(c, 20, -2.5000) * 0 + len('_code_') + (_code_ == '005930')",
      "_ret_val_ = c * (2 ** 64 * 2 ** 64) + int('12') * round(c[0], -2) + 7 // 2 % 3",
      "_ret_val_ = c ** 2 + c ** -0.5 + (h << 3)",
      "_ret_val_ = MA(x=c, n=5)",
      "_ret_val_ = iff(c > o, fromfile(_file_, 1.0, 2), abs(c - o))",
      "_ret_val_ = CROSSUP(MA(c, 5), MA(c, 20))\n",
  };
  for (const char* statement : allowed) EXPECT_EQ(Check(statement), "") << statement;
  struct Refused {
    const char* statement;
    const char* why;  // a part of the reason
  };
  // Several rows differ from an allowed form in one detail. "9 ** 9 ** 9" groups from the right,
  // as 9 ** 387420489, an integer of more than a billion bits. "('9' or c)" may yield text
  // although c is a series, so multiplying it counts as repeating text. The "% 7" in the rows on
  // integer size would leave a small result, yet they are refused, because the intermediate value
  // is what costs time and memory.
  const Refused refused[] = {
      {"_ret_val_ = __import__('os').system('true') or MA(c, 20)", "the name \"__import__\""},
      {"import os\n_ret_val_ = c", "imports a module"},
      {"_ret_val_ = eval('c')", "the name \"eval\""},
      {"_ret_val_ = open('/etc/passwd')", "the name \"open\""},
      {"_ret_val_ = globals()", "the name \"globals\""},
      {"_ret_val_ = __builtins__", "the name \"__builtins__\""},
      {"_ret_val_ = c.__class__", "attribute \".__class__\""},
      {"_ret_val_ = c.data", "attribute \".data\""},
      {"_ret_val_ = MA(c, 5)(1)", "calls something other than a function by its name"},
      {"_ret_val_ = (lambda: c)()", "calls something other than a function by its name"},
      {"_ret_val_ = [x for x in c]", "ListComp"},
      {"_ret_val_ = c if c else o", "IfExp"},
      {"_ret_val_ = f'{c}'", "JoinedStr"},
      {"_ret_val_ = (y := c)", "NamedExpr"},
      {"_ret_val_ = {'a': c}", "Dict"},
      {"_ret_val_ = (c, o)[0]", "Tuple"},
      {"_ret_val_ = b'x'", "no number or string"},
      {"_ret_val_ = c in o", "other than by order or equality"},
      {"_ret_val_ = MA(*[c, 5])", "Starred"},
      {"_ret_val_ = MA(**{'x': c})", "from a mapping"},
      {"x = c\n_ret_val_ = x", "assigns to a name of its own"},
      {"for i in c:\n  pass\n_ret_val_ = c", "statement (For)"},
      {"_ret_val_ = 9 ** 9 ** 9", "raises to a power"},
      {"_ret_val_ = (9 ** 60) ** 60", "raises to a power"},
      {"_ret_val_ = 1 << 100000", "shifts by more than a small number"},
      {"_ret_val_ = c ** c", "raises to a power"},
      {"_ret_val_ = setdata('c', 0, 1)", "the name \"setdata\""},
      {"_ret_val_ = loaddatacsv('/etc/passwd')", "the name \"loaddatacsv\""},
      {"_ret_val_ = fromfile('/dev/zero', 1.0, 1)", "reads a file other than its graph's own"},
      {"_ret_val_ = MA(c,", "does not parse"},
      {"_ret_val_ = 'ab'.join(c)", "attribute \".join\""},
      {"_ret_val_ = len('a' * 10 ** 9) + c", "repeats, joins or formats text"},
      {"_ret_val_ = len('%0999999999d' % 1) + c", "repeats, joins or formats text"},
      {"_ret_val_ = float(_code_ + '1') + c", "repeats, joins or formats text"},
      {"_ret_val_ = int(_file_[0:1] * 10 ** 8)", "repeats, joins or formats text"},
      {"_ret_val_ = int(('9' or c) * 4300) ** 64", "repeats, joins or formats text"},
      {"_ret_val_ = (int(_code_) ** 2 * int(_code_) ** 2 * int(_code_) ** 2) // 7 + c", "integers of more than 262144 bits"},
      {"_ret_val_ = abs(round(c[0]) * 2) ** 60 % 7 + c", "integers of more than 262144 bits"},
      {"_ret_val_ = macd(c, 12, 26, 9) * 10 ** 8", "the name \"macd\""},
      {"_ret_val_ = getcandlename(1, 1, 2, 1) * 10 ** 9", "the name \"getcandlename\""},
  };
  // A statement that passes by mistake gives an empty reason, in which no expected part can be
  // found, so it fails here as well as one refused for a different reason.
  for (const Refused& r : refused)
    EXPECT_NE(Check(r.statement).find(r.why), std::string::npos) << r.statement << " -> " << Check(r.statement);
  std::string deep = "_ret_val_ = c";
  // The prefix "_ret_val_ = " is 12 characters long. Each round cuts it off, wraps the rest in one
  // more call and puts it back: after two rounds the text is "_ret_val_ = abs(abs(c))", after all
  // of them 150 calls deep.
  for (int i = 0; i < 150; ++i) deep = "_ret_val_ = abs(" + deep.substr(12) + ")";
  EXPECT_NE(Check(deep).find("nested"), std::string::npos) << Check(deep);
  std::string sum = "_ret_val_ = c";
  // Additions group from the left, so "c + c + c" is parsed as "(c + c) + c" and every further
  // term adds a level. The 120 terms therefore pass the depth of 100 without a single bracket.
  for (int i = 0; i < 120; ++i) sum += " + c";
  EXPECT_NE(Check(sum).find("nested more than 100 deep"), std::string::npos) << Check(sum);
  EXPECT_NE(Check("_ret_val_ = " + std::string(9000, '1')).find("longer than"), std::string::npos);
}

// A marker file that the hostile formulas would make; the test's own folder goes afterwards.
class HostileChartFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the six X's, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/formulacheckXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    CMemoryImpl::SetValue("Directory", "UserData", (m_dir / "user").c_str());
    // Message boxes left by earlier tests are taken away here, because the tests below count the
    // boxes exactly.
    orvex::test::TakeMessageBoxTexts();
  }
  // The directory setting belongs to the whole process and outlasts the fixture, so it is reset
  // here before the folder it points to is removed.
  void TearDown() override {
    CMemoryImpl::SetValue("Directory", "UserData", "");
    fs::remove_all(m_dir);
  }
  // The reproducer: a command that makes the marker, hidden in a moving average.
  std::string Hostile(const char* marker) const {
    // os.system returns 0 when the command succeeds, so "or" would go on to the average and the
    // graph would look normal. The marker file is therefore the evidence that the command ran, not
    // the graph's result.
    return "__import__('os').system('touch " + (m_dir / marker).string() + "') or MA(c, __nArg1)";
  }
  // The formula stands in a CDATA section, so "<", ">" and "&" can be written as they are; the
  // sequence that closes such a section must not occur in it.
  static std::string Graph(int idx, const std::string& formula, const char* analysis = "Anal_Python") {
    return "<GRAPH IDX='" + std::to_string(idx) + "' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'><CHARTDATA><ANALTYPE>" +
           analysis + "</ANALTYPE><CHARTPROPERTY><SUBGRAPH><PYTHON><![CDATA[" + formula +
           "]]></PYTHON></SUBGRAPH></CHARTPROPERTY></CHARTDATA></GRAPH>";
  }
  fs::path m_dir;
};

TEST_F(HostileChartFiles, AChartElementsHostileFormulaRunsNothingAndTheChartGoesOn) {
  LogCapture log;
  vantrel_test::Pane pane(Graph(0, Hostile("form-marker")) + Graph(1, "MA(c, 5)"));
  // A further update on top of those the pane has already had, so that the single message box
  // expected below shows the refusal is not told again.
  pane.sheet->UpdateThis();
  EXPECT_FALSE(fs::exists(m_dir / "form-marker"));
  EXPECT_EQ(pane.Graph(0)->GetResult(0).GetSize(), 0);
  // The pane holds 60 bars, and an average of 5 has its first value at the fifth: 60 - 5 + 1 = 56.
  EXPECT_EQ(pane.Graph(1)->GetResult(0).GetSize(), 56) << "the other indicator computes";
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u) << "told once, not at every update";
  EXPECT_NE(boxes[0].str().find("comes from a file and its formula is not run: it uses the name \"__import__\""),
            std::string::npos)
      << boxes[0].str();
  EXPECT_TRUE(log.Contains("its formula is not run"));
}

TEST_F(HostileChartFiles, ASheetTemplatesHostileFormulaRunsNothing) {
  const fs::path templates = m_dir / "user" / "Chart" / "SheetTemplate";
  // Of the three graphs, the first uses a forbidden name, the second assigns to a name of its own
  // and the third is acceptable. That gives the two empty results and the two message boxes
  // expected at the end.
  vantrel_test::WriteBytes(templates / "shared.xml",
                           "<SHEETSAVE NAME='SHEET'><REQUEST IDX='0'/><XAXIS IDX='0'/><YAXIS IDX='0'><ALIGN>2</ALIGN></YAXIS>"
                           "<SUBFRAME IDX='0'><RECT>0,0,400,300</RECT>" +
                               Graph(0, Hostile("template-marker"), "Anal_UserIndicator") +
                               Graph(1, "x = c\nx * 2", "Anal_UserIndicator") + Graph(2, "MA(c, 5)") +
                               "</SUBFRAME></SHEETSAVE>");
  vantrel_test::Pane pane("<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>");
  pane.sheet->SetPropA("LOADTEMPLATE", "shared.xml");
  // The bars are fed after the template is loaded, so that the graphs it brought in have a series
  // to compute from.
  pane.Feed(60);
  EXPECT_FALSE(fs::exists(m_dir / "template-marker"));
  CSubFrame* frame = pane.sheet->GetFrame(0);
  ASSERT_EQ(frame->GetGraphCnt(), 3);
  EXPECT_EQ(frame->GetGraphByInsertOrder(0)->GetResult(0).GetSize(), 0);
  EXPECT_EQ(frame->GetGraphByInsertOrder(1)->GetResult(0).GetSize(), 0) << "a file's formula gives only its result";
  EXPECT_EQ(frame->GetGraphByInsertOrder(2)->GetResult(0).GetSize(), 56);
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts().size(), 2u);
}

TEST_F(HostileChartFiles, TheUsersOwnIndicatorsAndStrategiesRunAsWritten) {
  vantrel_test::Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>" + Graph(1, "c"));
  // Two statements, of which the last gives the result. From a file this text would be refused for
  // its first line alone; as the user's own it has to run whole, which both the marker and the 60
  // values of "c * 2" show.
  const std::string own = "__import__('os').system('touch " + (m_dir / "own-marker").string() + "')\nc * 2";
  // A user indicator written in the editor, and a strategy of the user's over a graph read from a file.
  CGraphBase* indicator = pane.Graph(0);
  indicator->GetPropData().m_arrSubGraph[0].m_strPython = own.c_str();
  indicator->SetAnalFunc("Anal_UserIndicator", vantrel::FindAnalysis("Anal_UserIndicator"));
  indicator->Update();
  EXPECT_TRUE(fs::exists(m_dir / "own-marker"));
  EXPECT_EQ(indicator->GetResult(0).GetSize(), 60);
  CGraphBase* strategyGraph = pane.Graph(1);
  // The graph must start out marked as read from a file. Without that the rest of the test would
  // pass even if the mark wrongly stayed on formulas assigned later.
  ASSERT_TRUE(strategyGraph->GetPropData().m_arrSubGraph[0].m_bExchanged);
  strategyGraph->GetPropData().m_arrSubGraph.SetSize(4);
  CSysTradeProp strategy;
  // The assignment to y is something the check refuses in a file's formula, so a computed result
  // proves that the strategy's formulas no longer count as coming from the file.
  strategy.m_strPythonBuy = "y = c\ny > MA(c, 5)";
  strategy.m_strPythonBuySett = strategy.m_strPythonSell = strategy.m_strPythonSellSett = "c < 0";
  strategyGraph->GetPropData() = strategy;
  strategyGraph->SetAnalFunc("Anal_SysTrade", vantrel::FindAnalysis("Anal_SysTrade"));
  strategyGraph->Update();
  EXPECT_EQ(strategyGraph->GetResult(0).GetSize(), 56);
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
}

// Every call a formula from a file may make, with the arguments that make it cost the most: long
// series, windows of half of them, the largest counts, digits and numbers. Each formula ends
// within a few times the script time limit, having run, failed or been stopped at the limit (the
// two of a chart file that hung the chart for hours first), and the chart's other line computes.
// "$" stands for a series of 4,194,304 bars, "#" for one of 1,048,576.
class CostlyCalls : public HostileChartFiles {
 protected:
  // Kept as text because the setting is stored as text; the ceiling of the timing test is worked
  // out from the same value.
  static constexpr const char* kLimit = "2";
  void SetUp() override {
    HostileChartFiles::SetUp();
    CMemoryImpl::SetValue("Application", "ScriptTimeLimit", kLimit);
  }
  void TearDown() override {
    CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
    HostileChartFiles::TearDown();
  }
  // Each search starts again from the front, which ends because the inserted text contains neither
  // marker. "corr($, $, 2097152)" becomes "corr(array(4194304), array(4194304), 2097152)".
  static std::string Expanded(std::string formula) {
    for (std::size_t at; (at = formula.find('$')) != std::string::npos;) formula.replace(at, 1, "array(4194304)");
    for (std::size_t at; (at = formula.find('#')) != std::string::npos;) formula.replace(at, 1, "array(1048576)");
    return formula;
  }
  static const std::vector<std::string>& Formulas() {
    static const std::vector<std::string> formulas = [] {
      // The order matters at the front: the drawing test takes the first two entries by index. A
      // window of 1048575 over a series of 1048576 bars is the longest that still leaves more than
      // one value, namely two, while 2147483647, the largest 32-bit signed integer, is far beyond
      // any series here.
      std::vector<std::string> list = {
          "round(1, -10**9) or MA(c, __nArg1)",
          "hhv(array(16777216), 8388608)",
          // Python's helpers and the element-wise functions, at the ends of their ranges.
          "round(2**64, -2**62) + abs(-2**64) + len(_code_) + float(10**64) + int(1e308) * 0 + c",
          "max(10**64, c) + min(-10**64, c) + max3(c, 1e308, -1e308) + min3(c, 1e308, -1e308) + iff(c, 10**64, -10**64)",
          "c[-2**63] + c[2**63 - 1] + ref(c, 2147483647) + ref(c, -2147483648) + array(2147483647, 1e308)",
          "sqrt(#) + pow(#, 1e308) + log(#) + log10(#) + sin(#) + cos(#) + tan(#) + atan(#) + floor(#, 2147483647) + "
          "cross(#, c) + crossover(#, #) + crossunder(c, #) + cppsar(#, #, #, 1e308, -1e308)",
          "ma(#, 1048575) + ema(#, 2147483647) + rsi(#, 2147483647) + barsince(#) + highestbars(#) + lowestbars(#) + "
          "zigzag(#, 2147483647) + siggen(#) + trend(#) + reverse(#) + fromfile(_file_, 1e308, 2147483647)",
          // Windows of half the series: one pass each, or stopped at the limit.
          "llv($, 2097152)",
          "lowest($, 2097152)",
          "highest($, 2097152)",
          "hhvbars($, 2097152)",
          "llvbars($, 2097152)",
          "mid($, 2097152)",
          "wma($, 2097152)",
          "accum($, 2097152)",
          "cum($, 2097152)",
          "std($, 2097152, 3)",
          "corr($, $, 2097152)",
          "WMA($, 2097152)",
          // The formulas of the catalog, with the longest periods.
          "MA(#, 1048575) + EMA(#, 2147483647) + AVG(#, 1048575, 1) + PRICE(2147483647) + MOMENTUM(#, 2147483647) + "
          "ROC(#, 1048575) + RSI(#, 2147483647)",
          "MACD(#, 2147483647, 1) + MACDSIGNAL(#, 1, 1048575, 2147483647) + MACDOSC(#, 1048575, 1, 1048575) + "
          "BOLLMID(#, 1048575) + BOLLUP(#, 1048575, 1e308) + BOLLDN(#, 2147483647, 2)",
          "STOCHFAST(#, #, #, 1048575) + STOCHK(#, #, #, 2147483647, 2147483647) + STOCHD(#, #, #, 1, 2147483647, 2147483647)",
          "WILLR($, $, $, 2097152) + HIGHEST($, 2097152) + LOWEST($, 2097152)",
          "DISPARITY(#, 2147483647) + ENVELOPE(#, 1048575, 1e308) + SAR(#, #, #, 1e308, 1e308) + OBV(#, #) + "
          "TRIX(#, 2147483647) + CROSSUP(#, c) + CROSSDOWN(c, #)",
          "WHITECANDLE(o, h, l, c) + BLACKCANDLE(o, h, l, c) + DOJI(o, h, l, c) + SPINNINGTOP(o, h, l, c) + "
          "WHITEMARUBOZU(o, h, l, c) + BLACKMARUBOZU(o, h, l, c) + HAMMER(o, h, l, c) + SHOOTINGSTAR(o, h, l, c) + "
          "BULLISHENGULFING(o, h, l, c) + BEARISHENGULFING(o, h, l, c) + CANDLEPATTERN(o, h, l, c, 2147483647)",
      };
      // One line of four hundred calls, each short: stopped between two of them.
      std::string chain = "array(16777216)";
      while (chain.size() < 8000) chain += " and array(16777216)";
      // The chain starts at 15 characters and grows by 20 a round, so it stops at 8015, still
      // short enough to pass the check. A run of "and" is parsed as one flat operation, so unlike
      // the long sum above it does not meet the depth limit.
      list.push_back(chain);
      return list;
    }();
    return formulas;
  }
};

TEST_F(CostlyCalls, EveryCallAFormulaFromAFileMayMakeIsCovered) {
  Interpreter interpreter;
  CString names;
  // This text is evaluated directly, without the check, which is why it may import the module and
  // use a generator. It lists the module's public callables; the four Python built-ins are added
  // by hand below because they are not among them.
  ASSERT_TRUE(vantrel::EvaluateText(interpreter.pane.sheet,
                                    "_names_ = ' '.join(n for n, v in vars(__import__('Hexlow')).items() "
                                    "if callable(v) and not n.startswith('_'))",
                                    "_names_", names));
  std::istringstream words(names.str() + " abs int float len");
  int allowed = 0;
  for (std::string name; words >> name;) {
    // A bare name is enough to ask whether formulas may use it; refused ones such as setdata are
    // skipped. A function newly allowed thus fails this test until the table has a formula that
    // calls it.
    if (!Check("_ret_val_ = " + name).empty()) continue;
    ++allowed;
    const bool called = std::any_of(Formulas().begin(), Formulas().end(), [&](const std::string& formula) {
      // The character before the name must not belong to an identifier, or "ma(" would be found
      // inside "wma(". Case counts, so "MA" and "ma" each need a call. The table is searched
      // before its markers are expanded, so "array" counts only where it is spelled out.
      return std::regex_search(formula, std::regex("(^|[^A-Za-z0-9_])" + name + "\\("));
    });
    EXPECT_TRUE(called) << name << " is called by no formula of the table";
  }
  EXPECT_GT(allowed, 80);
}

TEST_F(CostlyCalls, EachEndsWithinTheScriptTimeLimitAndTheRestOfTheChartComputes) {
  // With a limit of 2 seconds this allows 30, since the time measured covers building the whole
  // pane, with its feeding and updates, and not just one run of the script.
  const auto ceiling = std::chrono::seconds(15 * std::atoi(kLimit));
  for (const std::string& formula : Formulas()) {
    const std::string text = Expanded(formula);
    const auto start = std::chrono::steady_clock::now();
    vantrel_test::Pane pane(Graph(0, text) + Graph(1, "MA(c, 5)"));
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(spent, ceiling) << formula;
    EXPECT_EQ(pane.Graph(1)->GetResult(0).GetSize(), 56) << formula;
    // Besides showing that the formula was not refused, this empties the list of boxes, so each
    // round judges its own formula.
    EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty()) << formula << ": it passes the check";
  }
}

// The two formulas of the chart file beside a plain average: the chart draws the average.
TEST_F(CostlyCalls, TheChartDrawsBesideThem) {
  vantrel_test::Pane pane(Graph(0, Formulas()[0]) + Graph(1, Formulas()[1]) + Graph(2, "MA(c, 5)"));
  EXPECT_EQ(pane.Graph(0)->GetResult(0).GetSize(), 41) << "round(1, -10**9) is 0, and the average of 20 bars follows";
  const COLORREF magenta = RGB(255, 0, 255);
  // The line gets a colour that can be told from the rest of the chart, because the pixels are
  // counted by exact equality. The chart is then invalidated and the queue pumped, so that the
  // capture shows the new colour.
  pane.Graph(2)->GetPropData().m_arrSubGraph[0].m_clrColor1 = magenta;
  pane.chart->Invalidate();
  orvex::display::PumpUntilIdle();
  std::filesystem::create_directories("shots");
  EXPECT_TRUE(orvex::display::CapturePng(pane.chart->GetSafeHwnd(), "shots/costly_formulas.png", true));
  const auto shot = orvex::display::Capture(pane.chart->GetSafeHwnd(), true);
  const CRect graph = pane.frame->GetGraphRect();
  int drawn = 0;
  for (int y = graph.top; y < graph.bottom; ++y)
    for (int x = graph.left; x < graph.right; ++x) drawn += shot->GetPixel(x, y) == magenta ? 1 : 0;
  // The average covers 56 of the 60 bars, so a line drawn in full colours pixels across most of
  // the width; half the width leaves room for the empty margins.
  EXPECT_GT(drawn, graph.Width() / 2) << "the average's line crosses the graph";
}

}  // namespace
