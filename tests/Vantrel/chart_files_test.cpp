// The chart's files: sheet templates saved and loaded into another sheet, chart templates of
// several sheets, the screen's default chart, the price CSV export read back by Python's csv,
// prices from a database made by the sqlite3 shell, and trend-line files written newest first
// and read back in file order. Damaged files and names outside the chart folders are refused
// with a message and change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ContextMenu.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "ShSheetPager.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "ChartMessages.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "support/FailingDisk.h"
#include "tools/TrendLineBase.h"
#include "vantrel_test_util.h"

namespace fs = std::filesystem;

namespace {

using vantrel_test::ReadBytes;
using vantrel_test::WriteBytes;

using vantrel_test::Chart;
using vantrel_test::Pane;

// A user-data folder (and, when asked, a data folder) of the test's own; both go afterwards.
class ChartFiles : public ::testing::Test {
 protected:
  // The user folder must be set before a test makes a chart, because the chart creates its
  // subfolders there. mkdtemp writes the final name into its argument, so the pattern is a local
  // array and not a pointer to a literal.
  void SetUp() override {
    char pattern[] = "/tmp/chartfilesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    // The data folder is remembered even when a test leaves it alone, so that TearDown can put it
    // back without knowing whether UseOwnDataFolder was called.
    m_oldData = CMemoryImpl::GetDataDir();
    CMemoryImpl::SetValue("Directory", "UserData", (m_dir / "user").c_str());
    fs::create_directories(m_dir / "user");
    // Taking the texts empties the list, so message boxes raised by an earlier test do not count
    // in this one.
    orvex::test::TakeMessageBoxTexts();
  }
  // The folder settings and the prepared dialog answers are shared by the whole process. They are
  // reset here so that the next test neither looks into the removed folder nor consumes an answer
  // this one left over.
  void TearDown() override {
    CMemoryImpl::SetValue("Directory", "UserData", "");
    CMemoryImpl::SetValue("Directory", "Data", m_oldData);
    orvex::test::ClearAnswers();
    fs::remove_all(m_dir);
  }
  fs::path UserChart(const char* sub) const { return m_dir / "user" / "Chart" / sub; }
  // For tests that need files in the data folder as well as the user folder. It creates the
  // template folder in it, because those tests write there directly without going through a chart.
  fs::path UseOwnDataFolder() {
    CMemoryImpl::SetValue("Directory", "Data", (m_dir / "data").c_str());
    fs::create_directories(m_dir / "data" / "Chart" / "SheetTemplate");
    return m_dir / "data";
  }
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator returns entries in no particular order, so they are sorted to be
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The texts of the message boxes raised since the last call.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const CString& text : orvex::test::TakeMessageBoxTexts()) texts.push_back(text.str());
    return texts;
  }

  fs::path m_dir;
  CString m_oldData;
};

// Counts the elements of a name in the element text.
int Count(const std::string& xml, const std::string& open) {
  int n = 0;
  for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) ++n;
  return n;
}

const char* kTwoPanes = "<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>";

TEST_F(ChartFiles, ChartCreatesTheUserChartFolders) {
  Chart chart;
  // Making a chart is enough to create all four folders; nothing has been saved yet. The tests
  // below write into them directly and depend on this.
  EXPECT_EQ(Names(m_dir / "user" / "Chart"), (std::vector<std::string>{"CSV", "SheetTemplate", "SystemTrading", "TrendLine"}));
}

TEST_F(ChartFiles, SavedSheetLoadsIntoAnotherSheetWithItsContent) {
  Pane pane(kTwoPanes);
  CSheet* source = pane.sheet;
  source->SetPropA("BACKCOLOR", "#123456");
  source->SetPropA("SUBFRAME[0].GRAPHBGCOLOR", "#654321");
  source->GetFormInterface(0)->SetPropA("TERMTYPE", "3");
  // The second sheet gets a name of its own, so the check after the load can tell that the name
  // was replaced.
  CSheet* target = pane.chart->AppendEmptySheetSet(source);
  target->SetPropA("NAME", "second");

  source->SetPropA("SAVETEMPLATE", "daily.xml");
  const std::string bytes = ReadBytes(UserChart("SheetTemplate") / "daily.xml");
  // The size is asserted first because substr(2) throws when the text is shorter than two bytes.
  // FF FE is the byte order mark of little-endian UTF-16.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::string text = vantrel_test::Utf16ToUtf8(bytes.substr(2));
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // begins with this header. The line ends and the tab are part of the expected bytes.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<SHEETSAVE NAME=\"SHEET\">\r\n\t<FRAMEALIGN>", 0), 0u)
      << text.substr(0, 200);
  EXPECT_NE(text.find("</SHEETSAVE>\r\n"), std::string::npos);
  EXPECT_EQ(text.find("SAVETEMPLATE"), std::string::npos) << "commands are never written";

  // A template carries content but not placement: the rectangle is noted before the load and must
  // be the same after it.
  const CRect placed = target->GetRect();
  target->SetPropA("LOADTEMPLATE", "daily.xml");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(source->GetPropA("NAME"), "");
  EXPECT_EQ(target->GetPropA("NAME"), "daily") << "a sheet saved without a name takes its file's";
  EXPECT_EQ(target->GetPropA("BACKCOLOR"), "#123456");
  EXPECT_EQ(target->GetPropA("SUBFRAME[0].GRAPHBGCOLOR"), "#654321");
  EXPECT_EQ(target->GetRect(), placed) << "the sheet stays where it was";
  ASSERT_EQ(target->GetFrameCnt(), source->GetFrameCnt());
  EXPECT_EQ(target->GetFrame(0)->GetGraphCnt(), 1);
  EXPECT_EQ(target->GetXAxisCnt(), source->GetXAxisCnt());
  EXPECT_EQ(target->GetYAxisCnt(), source->GetYAxisCnt());
  EXPECT_EQ(target->GetFormInterface(0)->GetTermType(), 3);
  const std::string loaded = vantrel_test::WriteObject(*target);
  EXPECT_EQ(Count(loaded, "<LAYOUTMGR "), 1);
  // The helper elements must be replaced by the load and not added to those the target already
  // had, so the loaded sheet has one layout manager and as many scroll bars as the source.
  EXPECT_EQ(Count(loaded, "<SCROLLBAREX "), Count(vantrel_test::WriteObject(*source), "<SCROLLBAREX "));
  // The order of writing is fixed as well: the request comes before the layout manager, and the
  // layout manager before the first X axis.
  EXPECT_LT(loaded.find("<REQUEST IDX='0'>"), loaded.find("<LAYOUTMGR IDX='0'>"));
  EXPECT_LT(loaded.find("<LAYOUTMGR IDX='0'>"), loaded.find("<XAXIS IDX='0'>"));

  // Saving and loading again and again keeps one request.
  for (int round = 0; round < 3; ++round) {
    // If loading added the file's request to the existing one, the number would grow with each
    // round. The sheet is already called "daily" by now, so the file name "again" does not replace
    // its name and the text stays identical.
    target->SetPropA("SAVETEMPLATE", "again.xml");
    target->SetPropA("LOADTEMPLATE", "again.xml");
  }
  EXPECT_EQ(target->GetFormInterfaceCnt(), 1);
  EXPECT_EQ(vantrel_test::WriteObject(*target), loaded);

  // A named sheet comes back under its own name, whatever the file is called.
  source->SetPropA("NAME", "Weekly");
  source->SetPropA("SAVETEMPLATE", "w.xml");
  target->SetPropA("LOADTEMPLATE", "w.xml");
  EXPECT_EQ(target->GetPropA("NAME"), "Weekly");
}

TEST_F(ChartFiles, BadSheetTemplatesAndOutsideNamesAreRefusedWithAMessage) {
  Pane pane(kTwoPanes);
  pane.sheet->SetPropA("SAVETEMPLATE", "good.xml");
  const std::string good = ReadBytes(UserChart("SheetTemplate") / "good.xml");
  const std::string trendLines = std::string("\xFF\xFE") + std::string("<\0T\0R\0E\0N\0D\0L\0I\0N\0E\0S\0/\0>\0", 28);
  struct Case {
    const char* name;
    std::string bytes;  // written to the file "case.xml"; empty: `path` names no file of ours
    const char* path;
  };
  // The first three cases write their bytes to case.xml before loading it. The other three have no
  // bytes and test the path alone: a file that does not exist, one that climbs out of the folder
  // and an absolute path.
  const Case cases[] = {{"truncated", good.substr(0, good.size() / 2), "case.xml"},
                        {"malformed", "<SHEETSAVE><SUBFRAME IDX='0'></SHEETSAVE>", "case.xml"},
                        {"another root", trendLines, "case.xml"},
                        {"empty", std::string(), "missing.xml"},
                        {"climbs out", std::string(), "../../../outside.xml"},
                        {"absolute elsewhere", std::string(), "/etc/hostname"}};
  // The colour is changed after good.xml was saved, so the truncated copy differs from the sheet.
  // If part of it were applied before the damage was noticed, the comparison below could show it.
  pane.sheet->SetPropA("BACKCOLOR", "#0000FF");
  const std::string before = vantrel_test::WriteObject(*pane.sheet);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) WriteBytes(UserChart("SheetTemplate") / c.path, c.bytes);
    pane.sheet->SetPropA("LOADTEMPLATE", c.path);
    // Messages() empties the list on each call, so this counts the boxes of the current case only.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(vantrel_test::WriteObject(*pane.sheet), before);
  }
  // Saving has the same limit as loading. Three steps up from user/Chart/SheetTemplate is the
  // test's own folder, which is where the next check looks for the file.
  pane.sheet->SetPropA("SAVETEMPLATE", "../../../outside.xml");
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(fs::exists(m_dir / "outside.xml"));
}

TEST_F(ChartFiles, ChartTemplateOfThreeSheetsThenOneLeavesOnlyItsFiles) {
  Pane pane(kTwoPanes);
  CShChart* chart = pane.chart.chart;
  chart->AppendEmptySheetSet(pane.sheet);
  chart->AppendEmptySheetSet(pane.sheet);
  ASSERT_EQ(chart->GetSheetCnt(), 3);
  // Tabs 1 and 2 get different colours so that the order of the sheets can be recognised after
  // loading.
  chart->GetPager()->GetTab(1)->m_pSheet->SetPropA("BACKCOLOR", "#010101");
  chart->GetPager()->GetTab(2)->m_pSheet->SetPropA("BACKCOLOR", "#020202");
  chart->GetPager()->GetTab(1)->m_pSheet->SetPropA("NAME", "Second");
  fs::create_directories(UserChart("SheetTemplate") / "mine");
  // A file that is not one of the numbered templates lies in the folder, to show that saving
  // removes only what belongs to the set.
  WriteBytes(UserChart("SheetTemplate") / "mine" / "notes.txt", "kept");
  // Each sheet goes to its own file, numbered from 0 in tab order, so three sheets give TMPL0 to
  // TMPL2.
  chart->SetPropSaveTemplate("mine");
  EXPECT_EQ(Names(UserChart("SheetTemplate") / "mine"),
            (std::vector<std::string>{"TMPL0.xml", "TMPL1.xml", "TMPL2.xml", "notes.txt"}));

  // Loaded into a chart of one sheet: three sheets in tab order, the old one gone.
  {
    Pane other(kTwoPanes);
    other.chart->SetPropLoadTemplate("mine");
    ASSERT_EQ(other.chart->GetSheetCnt(), 3);
    CShSheetPager* pager = other.chart->GetPager();
    ASSERT_EQ(pager->GetTabCount(), 3);
    EXPECT_EQ(pager->GetTab(1)->m_pSheet->GetPropA("BACKCOLOR"), "#010101");
    EXPECT_EQ(pager->GetTab(2)->m_pSheet->GetPropA("BACKCOLOR"), "#020202");
    // Each sheet keeps the name it was saved with; one saved without a name is not called by
    // its numbered file.
    EXPECT_EQ(pager->GetTab(1)->m_pSheet->GetPropA("NAME"), "Second");
    EXPECT_EQ(pager->GetTab(0)->m_pSheet->GetPropA("NAME"), "");
    EXPECT_EQ(pager->GetCurrentTab(), 0);
    EXPECT_TRUE(Messages().empty());
  }

  while (chart->GetSheetCnt() > 1) ASSERT_TRUE(chart->DeleteSheet(chart->GetSheet(chart->GetSheetCnt() - 1)));
  // With one sheet left, the save writes TMPL0 again and removes TMPL1 and TMPL2. Left in place,
  // they would bring the deleted sheets back at the next load. The foreign notes.txt stays.
  chart->SetPropSaveTemplate("mine");
  EXPECT_EQ(Names(UserChart("SheetTemplate") / "mine"), (std::vector<std::string>{"TMPL0.xml", "notes.txt"}));

  // A folder without templates, or outside the chart folders, leaves the chart as it was.
  fs::create_directories(UserChart("SheetTemplate") / "empty");
  const std::string before = pane.chart.Save();
  // The two refused loads raise one message between them, and the chart's saved text must be the
  // same as before both.
  chart->SetPropLoadTemplate("empty");
  chart->SetPropLoadTemplate("../..");
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(pane.chart.Save(), before);
}

// The disk fills while the third sheet's template is written: the set saved before stays whole
// (no file of it replaced or deleted), the user is told why, and the save answers failure.
TEST_F(ChartFiles, AChartTemplateSetIsReplacedOnlyOnceTheNewOneIsWritten) {
  Pane pane(kTwoPanes);
  CShChart* chart = pane.chart.chart;
  chart->AppendEmptySheetSet(pane.sheet);
  chart->AppendEmptySheetSet(pane.sheet);
  ASSERT_TRUE(chart->SetPropSaveTemplate("mine"));
  const fs::path folder = UserChart("SheetTemplate") / "mine";
  const std::vector<std::string> names = Names(folder);
  ASSERT_EQ(names, (std::vector<std::string>{"TMPL0.xml", "TMPL1.xml", "TMPL2.xml"}));
  std::vector<std::string> before;
  for (const std::string& name : names) before.push_back(ReadBytes(folder / name));

  // The first and third sheets are changed so that the new set differs from the saved one. If
  // TMPL0 were replaced before TMPL2 had been written, its bytes would no longer match the copy in
  // `before`.
  chart->GetPager()->GetTab(0)->m_pSheet->SetPropA("BACKCOLOR", "#0A0A0A");
  chart->GetPager()->GetTab(2)->m_pSheet->SetPropA("BACKCOLOR", "#0C0C0C");
  {
    // The failure applies to TMPL2.xml and only within this block, so the later save of one sheet
    // finds the disk working again.
    FailingDisk disk(100, "TMPL2.xml");
    // The answer is prepared beforehand because the message box opens inside the save.
    orvex::test::PushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(chart->SetPropSaveTemplate("mine"));
  }
  // Equal name lists also show that no temporary file is left behind by the failed save.
  EXPECT_EQ(Names(folder), names);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadBytes(folder / names[i]), before[i]) << names[i];
  const std::vector<std::string> told = Messages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("TMPL2.xml): No space left on device; the old file is kept"), std::string::npos) << told[0];

  // A set of fewer sheets goes in whole, and only then are the old set's extra files removed.
  while (chart->GetSheetCnt() > 1) ASSERT_TRUE(chart->DeleteSheet(chart->GetSheet(chart->GetSheetCnt() - 1)));
  ASSERT_TRUE(chart->SetPropSaveTemplate("mine"));
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"TMPL0.xml"}));
  // The remaining sheet is the first one, whose colour changed after the old set was written, so
  // its file must now have different contents.
  EXPECT_NE(ReadBytes(folder / "TMPL0.xml"), before[0]);
}

TEST_F(ChartFiles, ReturnToTheDefaultChartLoadsTheScreensTemplateAsTheOnlySheet) {
  const fs::path data = UseOwnDataFolder();
  Pane pane(kTwoPanes);
  CShChart* chart = pane.chart.chart;
  pane.sheet->SetPropA("BACKCOLOR", "#ABCDEF");
  pane.sheet->SetPropA("NAME", "Daily");
  // The template is written straight into the data folder under the screen's code. The default
  // chart is found by that name once the form has the code T0101.
  pane.sheet->SaveTemplate((data / "Chart" / "SheetTemplate" / "T0101.xml").c_str());
  // The live sheet moves away from the saved colour and a second sheet is added, so a successful
  // return shows in both the colour and the number of sheets.
  pane.sheet->SetPropA("BACKCOLOR", "#000000");
  chart->AppendEmptySheetSet(pane.sheet);
  chart->MakeLayout(2);
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  pane.chart.host.form.SetTrCode("T0101");

  CPoint nowhere(-1, -1);
  orvex::test::PushMessageBoxAnswer(IDNO);
  // The command asks before it discards the chart, and the answer is taken from the list filled
  // one line earlier.
  chart->ExecuteRMenu(1120, "", nowhere);
  EXPECT_EQ(chart->GetSheetCnt(), 2) << "No keeps the chart";

  orvex::test::PushMessageBoxAnswer(IDYES);
  chart->ExecuteRMenu(1120, "", nowhere);
  ASSERT_EQ(chart->GetSheetCnt(), 1);
  EXPECT_EQ(chart->GetSheet(0)->GetPropA("BACKCOLOR"), "#ABCDEF");
  EXPECT_EQ(chart->GetSheet(0)->GetPropA("NAME"), "Daily") << "the tab shows the template's name";
  EXPECT_EQ(chart->GetPager()->GetVisibleCnt(), 1);
  // The questions answered so far are thrown away, so the count at the end covers the last command
  // only.
  Messages();

  // A screen code that is no file name names no template.
  pane.chart.host.form.SetTrCode("../T0101");
  orvex::test::PushMessageBoxAnswer(IDYES);
  chart->ExecuteRMenu(1120, "", nowhere);
  // Even for a code that cannot name a file the question is asked first, which makes one box; the
  // second box is the refusal.
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(ChartFiles, PriceCsvReadsBackWithPythonsCsv) {
  Pane pane(kTwoPanes, 30);
  // A large value with three decimals shows how numbers are written: it must appear as 1234567.89,
  // rounded to two places and without a grouping comma, which would split the field in two.
  pane.Data().m_arrClose[0] = 1234567.891;
  pane.sheet->GetFormInterface(0)->SetPropA("TERMTYPE", "2");
  const CRect graph = pane.frame->GetGraphRect();
  orvex::test::PushAnswer("IDOK");  // the suggested name
  // The point only selects the pane whose prices are exported, so the middle of its graph serves.
  pane.sheet->ProcessSaveCSV(graph.CenterPoint());
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "DATA.csv Saved");
  const fs::path csv = UserChart("CSV") / "DATA.csv";
  ASSERT_TRUE(fs::exists(csv));
  const fs::path out = m_dir / "rows.txt";
  // The script joins the fields of each row with a bar. A comma that csv read as part of a value
  // would therefore still be visible in the comparison. newline='' leaves the line ends to the csv
  // module.
  const std::string script =
      "import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
      "open(sys.argv[2],'w').write('\\n'.join('|'.join(r) for r in rows))\n";
  WriteBytes(m_dir / "read.py", script);
  // Needs python3 on the path; a missing interpreter or a script error gives a nonzero status and
  // stops the test here.
  ASSERT_EQ(std::system(("python3 " + (m_dir / "read.py").string() + " " + csv.string() + " " + out.string()).c_str()), 0);
  std::istringstream rows(ReadBytes(out));
  std::string line;
  std::getline(rows, line);
  EXPECT_EQ(line, "DATE|TIME|OPEN|HIGH|LOW|CLOSE|VOLUME|MONEY");
  CDataSet& data = pane.Data();
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(std::getline(rows, line)) << i;
    char expected[400];
    // The date is printed without decimals and the prices and the volume with two, while TIME and
    // MONEY are expected to be 0. Rows follow the order of the data set.
    std::snprintf(expected, sizeof expected, "%.f|0|%.2f|%.2f|%.2f|%.2f|%.2f|0", data.m_arrDate[i], data.m_arrOpen[i],
                  data.m_arrHigh[i], data.m_arrLow[i], data.m_arrClose[i], data.m_arrVolume[i]);
    EXPECT_EQ(line, expected) << "row " << i;
  }
  // After the header and 30 rows nothing may follow, not even an empty line.
  EXPECT_FALSE(std::getline(rows, line));

  // A press beside the panes saves nothing and asks nothing.
  pane.sheet->ProcessSaveCSV(CPoint(-50, -50));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ChartFiles, DatabasePricesLoadThroughTheSheetCommand) {
  const fs::path data = UseOwnDataFolder();
  std::string sql =
      "CREATE TABLE A001 (nDate INTEGER, nOpen INTEGER, nHigh INTEGER, nLow INTEGER, nClose INTEGER, nVol INTEGER, "
      "nMoney INTEGER); BEGIN;";
  // The dates are plain integers counting up from 20230101, not calendar days, so row i has the
  // date 20230101 + i and the close 105 + i. One transaction around the inserts keeps them fast.
  for (int i = 0; i < 300; ++i)
    sql += "INSERT INTO A001 VALUES (" + std::to_string(20230101 + i) + "," + std::to_string(100 + i) + "," +
           std::to_string(110 + i) + "," + std::to_string(90 + i) + "," + std::to_string(105 + i) + ",1000,5);";
  sql += "COMMIT;";
  // The statement is passed to the shell in single quotes, which works because the SQL itself
  // contains none.
  ASSERT_EQ(std::system(("sqlite3 " + (data / "ChartData.db3").string() + " '" + sql + "'").c_str()), 0);
  Pane pane(kTwoPanes, 10);
  // This text has only three pieces, so the pane keeps the 10 prices it was made with.
  pane.sheet->SetPropA("LOADDATAFROMDB", "A001,any,20230101");
  EXPECT_EQ(pane.Data().m_arrDate.GetSize(), 10) << "four pieces or fewer load nothing";
  // Tabs, line feeds and commas all separate pieces, which makes five here: the table, a second
  // piece, the last date, the number of rows and a final piece.
  pane.sheet->SetPropA("LOADDATAFROMDB", "A001\tany\n20230350,200,1");
  ASSERT_EQ(pane.Data().m_arrDate.GetSize(), 200);
  // Prices are loaded newest first, starting at the requested date. 20230350 is row 249, so its
  // close is 105 + 249 = 354, and the 200th price is 199 rows earlier, at 20230151.
  EXPECT_EQ(pane.Data().m_arrDate[0], 20230350);
  EXPECT_EQ(pane.Data().m_arrClose[0], 105 + 249);
  EXPECT_EQ(pane.Data().m_arrDate[199], 20230151);
  // The axis must have followed the new data: without the free bars at its right it counts exactly
  // the loaded prices.
  EXPECT_EQ(pane.frame->GetXAxis()->GetTotalCnt() - pane.frame->GetXAxis()->GetRightSpan(), 200);
}

TEST_F(ChartFiles, DefaultColoursSwitchTheScalesOfTheRequestsPeriod) {
  Pane pane(kTwoPanes);
  CSheet* sheet = pane.sheet;
  // All four scales are switched off first, so those found on afterwards were switched on by the
  // command.
  for (const char* scale : {"SCALEYEAR", "SCALEMONTH", "SCALEWEEK", "SCALETIME"})
    sheet->SetPropA(CString("XAXIS[0].SCALEPROP[0].") + scale, "0");
  // The period decides which scales are switched on: for term type 3 they are year, month and
  // week, while the time scale stays off.
  sheet->GetFormInterface(0)->SetPropA("TERMTYPE", "3");
  CPoint inside = pane.frame->GetGraphRect().CenterPoint();
  EXPECT_EQ(sheet->ExecuteRMenu(1110, inside), 1);
  EXPECT_EQ(sheet->GetPropA("BACKCOLOR"), "res:24");
  EXPECT_EQ(sheet->GetPropA("SUBFRAME[0].GRAPHBGCOLOR"), "res:26");
  EXPECT_EQ(sheet->GetPropA("YAXIS[0].TEXTCOLOR"), "res:30");
  EXPECT_EQ(sheet->GetPropA("YAXIS[0].GRID"), "1");
  EXPECT_EQ(sheet->GetPropA("USEFRAMEFUNCBTN"), "0");
  for (const char* scale : {"SCALEYEAR", "SCALEMONTH", "SCALEWEEK"})
    EXPECT_EQ(sheet->GetPropA(CString("XAXIS[0].SCALEPROP[0].") + scale), "1") << scale;
  EXPECT_EQ(sheet->GetPropA("XAXIS[0].SCALEPROP[0].SCALETIME"), "0");
}

TEST_F(ChartFiles, TheSheetsFileMenuSavesAndLoadsThroughItsDialogs) {
  Pane pane(kTwoPanes);
  pane.chart.host.engine->SetInitialized(0);  // the form designer: no entry is disabled
  CSheet* sheet = pane.sheet;
  CPoint inside = pane.frame->GetGraphRect().CenterPoint();
  CContextMenu menu;
  sheet->MakeupRMenu(&menu, inside, 0);
  // Only the file commands and the colour entry are collected, each as id and text. The list keeps
  // the order of the menu, so the comparison also fixes that loading comes before saving.
  std::vector<std::pair<int, std::string>> files;
  for (int i = 0; i < menu.GetCount(); ++i)
    if (menu.GetEntry(i).id >= 1034 && (menu.GetEntry(i).id < 1060 || menu.GetEntry(i).id == 1110))
      files.emplace_back(static_cast<int>(menu.GetEntry(i).id), menu.GetEntry(i).text.str());
  EXPECT_EQ(files, (std::vector<std::pair<int, std::string>>{{1034, "Save as CSV file..."},
                                                             {1051, "Load Saved TrendLines..."},
                                                             {1050, "Save TrendLines..."},
                                                             {1041, "Load Saved Sheet..."},
                                                             {1040, "Save Sheet..."},
                                                             {1110, "Set Default Color"}}));
  CContextMenu chartMenu;
  CPoint screen = inside;
  // The chart's menu handler takes a screen position, while the sheet's functions take one inside
  // the chart window, so the point is converted on a copy.
  pane.chart->ClientToScreen(&screen);
  pane.chart->OnContextMenu(&chartMenu, screen);
  EXPECT_EQ(chartMenu.GetEntry(chartMenu.GetCount() - 1).text, "Return to the default chart");

  // "Save Sheet..." with the suggested name, "Load Saved Sheet..." with that file.
  sheet->SetPropA("BACKCOLOR", "#224466");
  // "IDOK" accepts the name the dialog suggests. This request has no code, so the suggestion is
  // the plain TMPL.
  orvex::test::PushAnswer("IDOK");
  EXPECT_EQ(sheet->ExecuteRMenu(1040, inside), 1);
  EXPECT_TRUE(fs::exists(UserChart("SheetTemplate") / "TMPL.xml"));
  sheet->SetPropA("BACKCOLOR", "#000000");
  orvex::test::PushAnswer("TMPL.xml");
  EXPECT_EQ(sheet->ExecuteRMenu(1041, inside), 1);
  // The sheet is fetched from the chart again after the load, so the check does not depend on the
  // earlier pointer.
  EXPECT_EQ(pane.chart->GetSheet(0)->GetPropA("BACKCOLOR"), "#224466");
  // A cancelled dialog does nothing.
  orvex::test::PushAnswer("cancel");
  // A cancelled dialog still returns 1: the result says that the command was handled, not that
  // something was loaded.
  EXPECT_EQ(pane.chart->GetSheet(0)->ExecuteRMenu(1041, inside), 1);
  EXPECT_TRUE(Messages().empty());
}

// ---- trend lines ----

struct ToolPane : Pane {
  // The Y axis gets type 1, which is the YAXISTYPE the saved files show, and chart brush 1 makes a
  // click place a tool instead of selecting.
  ToolPane() : Pane(kTwoPanes) {
    frame->GetYAxis()->SetYAxisType(1);
    chart->SetChartBrush(1);
  }
  // Places a tool as a mouse press on the pane would and returns it only if the sheet now has more
  // tools than before. The result is null when the press is refused, when it is a further click on
  // an unfinished tool, and when the new tool takes the place of an abandoned one.
  CTrendLineBase* Place(int type, CPoint pt) {
    chart->SetTrendLineBrush(type);
    const int before = sheet->GetTrendLineCnt();
    frame->OnLButtonDown(0, pt);
    return sheet->GetTrendLineCnt() > before ? sheet->GetTrendLine(sheet->GetTrendLineCnt() - 1) : nullptr;
  }
  std::vector<int> Types() const {
    std::vector<int> types;
    for (int i = 0; i < sheet->GetTrendLineCnt(); ++i) types.push_back(sheet->GetTrendLine(i)->GetObjType());
    return types;
  }
};

TEST_F(ChartFiles, ToolsArePlacedByKindAndThreeClickToolsWaitForTheirClicks) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  const CPoint at(g.left + 100, g.top + 80);
  CTrendLineBase* fan = pane.Place(720, at);
  ASSERT_NE(fan, nullptr);
  // One click is enough for this tool: its end is set 50 pixels to the right of the click and 50
  // above it. The line of kind 704 below starts with its end on its start instead.
  EXPECT_EQ(fan->GetEndIdx(), pane.frame->GetDIdx(pane.frame->GetXAxis(), at.x + 50));
  EXPECT_EQ(fan->GetEndVal(), pane.frame->GetVal(pane.frame->GetYAxis(), at.y - 50));
  CTrendLineBase* line = pane.Place(704, at);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetEndIdx(), line->GetStartIdx());
  EXPECT_EQ(line->GetPropA("LINECOLOR"), "#FF0000") << "a new tool takes the chart's line colour";

  // A pitchfork left after one click goes when a triangle starts; three clicks finish it.
  ASSERT_NE(pane.Place(730, at), nullptr);
  EXPECT_EQ(pane.Types(), (std::vector<int>{720, 704, 730}));
  // The result is not used because it is null here: the unfinished 730 is removed as the 729 is
  // added, so the count stays at three. The new tool is fetched from the pane as the one in
  // progress.
  pane.Place(729, at);
  EXPECT_EQ(pane.Types(), (std::vector<int>{720, 704, 729}));
  CTrendLineBase* triangle = pane.frame->GetToolInProgress();
  ASSERT_NE(triangle, nullptr);
  // The second and third clicks go to the same triangle. After the third it is complete and the
  // pane no longer has a tool in progress, so the next press starts a new one.
  pane.Place(729, at + CPoint(20, 0));
  pane.Place(729, at + CPoint(20, 20));
  EXPECT_EQ(triangle->GetClickCnt(), 3);
  EXPECT_TRUE(triangle->IsComplete());
  EXPECT_EQ(pane.frame->GetToolInProgress(), nullptr);

  // Outside the graph nothing is placed; an unknown kind says so.
  EXPECT_EQ(pane.Place(704, CPoint(g.right + 5, g.top)), nullptr);
  EXPECT_EQ(pane.Place(721, at), nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Unknown trendline."});
  EXPECT_NE(pane.frame->GetTrendLine(900), nullptr);
  delete pane.frame->GetTrendLine(900);
}

TEST_F(ChartFiles, ClicksPlaceToolsAndCtrlKeepsTheToolForTheNextClick) {
  ToolPane pane;
  HWND window = pane.chart->m_hWnd;
  ASSERT_NE(window, nullptr);
  ::SendMessage(window, WM_CHART_SETTRENDLINEBRUSH, 0, 704);
  const CPoint at = pane.frame->GetGraphRect().CenterPoint();
  orvex::display::Key(VK_CONTROL, true);
  orvex::display::Click(window, at.x, at.y);
  // The click must be handled while Ctrl is still down, so the queue is emptied before the key is
  // released.
  orvex::display::PumpUntilIdle();
  orvex::display::Key(VK_CONTROL, false);
  EXPECT_EQ(pane.chart->GetChartBrush(), 1) << "Ctrl keeps the tool";
  // The tool is still selected from before, so this click places a second one. Without Ctrl it
  // also puts the brush back to 0, and the third click below adds nothing.
  orvex::display::Click(window, at.x + 30, at.y);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(pane.Types(), (std::vector<int>{704, 704}));
  EXPECT_EQ(pane.chart->GetChartBrush(), 0) << "without Ctrl the chart selects again";
  orvex::display::Click(window, at.x, at.y + 20);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(pane.sheet->GetTrendLineCnt(), 2);
}

TEST_F(ChartFiles, TrendLinesAreWrittenNewestFirstAndReadBackInFileOrder) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  // Each line gets a property of its own, so the three can be told apart after they have been
  // written and read back.
  pane.Place(701, CPoint(g.left + 10, g.top + 10))->SetPropA("LINEWIDTH", "1");
  pane.Place(702, CPoint(g.left + 20, g.top + 20))->SetPropA("LINEWIDTH", "3");
  pane.Place(704, CPoint(g.left + 30, g.top + 30))->SetPropA("LINECOLOR", "#00FF00");
  ASSERT_EQ(pane.sheet->GetTrendLineCnt(), 3);
  pane.sheet->SetPropA("SAVETRENDLINE", "lines.xml");
  const std::string bytes = ReadBytes(UserChart("TrendLine") / "lines.xml");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::string text = vantrel_test::Utf16ToUtf8(bytes.substr(2));
  const std::string code = pane.sheet->GetFormInterface(0)->GetCode().str();
  // CODELEN is the length of the code and is written even when the code is empty. The newest line,
  // kind 704, has to be the first element.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<TRENDLINES CODE=\"" + code + "\" CODELEN=\"" +
                           std::to_string(code.size()) + "\">\r\n"
                           "\t<TRENDLINE LINETYPE='704' YAXISTYPE='1'>\n\t\t<TERMINFO>",
                       0),
            0u)
      << text;
  // The expected text mixes line ends: a bare line feed after the TRENDLINE tags and a carriage
  // return with line feed after the values. Width 2 is what a line has when none was set.
  EXPECT_NE(text.find("\t\t<LINEWIDTH>2</LINEWIDTH>\r\n\t\t<LINECOLOR>#00FF00</LINECOLOR>\r\n\t</TRENDLINE>\n"
                      "\t<TRENDLINE LINETYPE='702' YAXISTYPE='1'>\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\t</TRENDLINE>\n</TRENDLINES>\r\n"), std::string::npos);

  // Loaded beside the lines there are: file order, newest first as written.
  pane.sheet->SetPropA("LOADTRENDLINE", "lines.xml");
  // Loading adds to the lines already there. The first three are the originals, oldest first,
  // followed by the file's 704, 702 and 701, so the reloaded 702 with width 3 is at index 4.
  EXPECT_EQ(pane.Types(), (std::vector<int>{701, 702, 704, 704, 702, 701}));
  EXPECT_EQ(pane.sheet->GetTrendLine(4)->GetPropA("LINEWIDTH"), "3");
  EXPECT_EQ(pane.sheet->GetTrendLine(3)->GetPropA("LINECOLOR"), "#00FF00");
  EXPECT_EQ(pane.sheet->GetTrendLine(3)->GetSubFrame(), pane.frame);
  // The pane writes them into the chart's element with their kind, and reads them back.
  const std::string saved = pane.chart.Save();
  EXPECT_NE(saved.find("<TRENDLINE IDX='5' LINETYPE='701'>"), std::string::npos);
  EXPECT_TRUE(Messages().empty());

  // No tools: nothing written.
  pane.chart->DeleteAllTrendLine(pane.sheet);
  // The earlier file is removed, so a file found afterwards could only come from the call below,
  // which returns 0 when there are no tools.
  fs::remove(UserChart("TrendLine") / "lines.xml");
  EXPECT_EQ(pane.frame->ProcessSaveTrendLine("lines.xml"), 0);
  EXPECT_FALSE(fs::exists(UserChart("TrendLine") / "lines.xml"));
}

TEST_F(ChartFiles, ToolsSavedInTheFormComeBackOnThePriceAxis) {
  Pane pane("<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>"
            "<TRENDLINE IDX='3' LINETYPE='704'><LINEWIDTH>4</LINEWIDTH><LINECOLOR>#00FF00</LINECOLOR></TRENDLINE>"
            "<TRENDLINE IDX='4' LINETYPE='721'/>");
  // Of the two elements only the known kind becomes a tool; 721 is reported and left out. On
  // saving, the index starts again at 0 whatever it was in the form.
  ASSERT_EQ(pane.sheet->GetTrendLineCnt(), 1);
  CTrendLineBase* tool = pane.sheet->GetTrendLine(0);
  EXPECT_EQ(tool->GetObjType(), 704);
  EXPECT_EQ(tool->GetPropA("LINEWIDTH"), "4");
  EXPECT_EQ(tool->GetSubFrame(), pane.frame);
  // The element names no axis, so the tool is attached to the pane's own Y axis.
  EXPECT_EQ(tool->GetYAxis(), pane.frame->GetYAxis());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Unknown trendline."});
  const std::string saved = pane.chart.Save();
  EXPECT_NE(saved.find("<TRENDLINE IDX='0' LINETYPE='704'>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<LINEWIDTH>4</LINEWIDTH>"), std::string::npos);
}

// Anchors no chart can place (not a number, infinite, or millions of bars or a price far beyond
// any) are not shown and are written back as they were read, not under another date; read from a
// trend-line file they are reported.
TEST_F(ChartFiles, ToolsWhoseAnchorsCannotBePlacedAreKeptAsReadAndNotShown) {
  // Builds one line element whose end anchor is valid, so only the start passed in decides whether
  // it can be placed. An anchor has four fields separated by commas, with the date first and the
  // price last.
  auto line = [](int idx, const char* start, const char* extra = "") {
    return CString::Formatted("<TRENDLINE IDX='%d' LINETYPE='704'><STARTPOSINFO>%s</STARTPOSINFO>"
                              "<ENDPOSINFO>20240120,     0,0.0000000000,105.0000000000</ENDPOSINFO>%s</TRENDLINE>",
                              idx, start, extra)
        .str();
  };
  Pane pane("<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>" +
            line(1, "20240110,     0,0.0000000000,100.0000000000") + line(2, "20240110,     0,nan,100.0000000000") +
            line(3, "20240110,     0,1e300,100.0000000000") + line(4, "20240110,     0,0.0000000000,1e308") +
            line(5, "20240110,     0,0.0000000000,-inf"));
  ASSERT_EQ(pane.sheet->GetTrendLineCnt(), 1) << "only the placeable line";
  const std::string saved = pane.chart.Save();
  for (const char* kept : {"0,nan,100", "0,1e300,100", ",1e308<", ",-inf<"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;
  vantrel_test::Chart again(saved);
  // A second chart is made from the saved text and saved again, which shows that the hidden lines
  // also survive another round without being moved or rewritten.
  EXPECT_EQ(again.Save(), saved) << "read and written again unchanged";

  // From a trend-line file, through the sheet's command: the placeable line loads, the others are
  // named in a message.
  vantrel_test::WriteBytes(UserChart("TrendLine") / "odd.xml",
                           "<TRENDLINES>" + line(0, "20240110,     0,0.0000000000,101.0000000000") +
                               line(0, "20240110,     0,nan,100.0000000000") + "</TRENDLINES>");
  pane.sheet->SetPropA("LOADTRENDLINE", "odd.xml");
  // The file adds its one good line to the one already shown.
  EXPECT_EQ(pane.sheet->GetTrendLineCnt(), 2);
  const std::vector<std::string> messages = Messages();
  // Messages have not been taken since the test began, so a count of one also shows that reading
  // such lines from a form raises none.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("1 trend line(s) of "), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("hold a position no chart can place"), std::string::npos) << messages[0];
}

TEST_F(ChartFiles, BadTrendLineFilesAndOutsideNamesAreRefusedWithAMessage) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  pane.Place(704, CPoint(g.left + 30, g.top + 30));
  pane.sheet->SetPropA("SAVETRENDLINE", "good.xml");
  const std::string good = ReadBytes(UserChart("TrendLine") / "good.xml");
  struct Case {
    const char* name;
    std::string bytes;
    const char* path;
  };
  // The cut of 30 bytes is 15 UTF-16 characters, the length of the closing TRENDLINES tag with its
  // line end. The lines before it stay complete, and the file must still be refused as a whole.
  const Case cases[] = {{"truncated", good.substr(0, good.size() - 30), "case.xml"},
                        {"malformed", "<TRENDLINES><TRENDLINE LINETYPE='704'></TRENDLINES>", "case.xml"},
                        {"another root", "<SHEETSAVE NAME=\"SHEET\"/>", "case.xml"},
                        {"missing", std::string(), "missing.xml"},
                        {"climbs out", std::string(), "../../x.xml"},
                        {"absolute elsewhere", std::string(), "/etc/hostname"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) WriteBytes(UserChart("TrendLine") / c.path, c.bytes);
    // A refused load returns 0, raises one message and leaves the one line already there alone.
    EXPECT_EQ(pane.frame->ProcessLoadTrendLine(c.path), 0);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(pane.sheet->GetTrendLineCnt(), 1);
  }
  // Two steps up from user/Chart/TrendLine is the user folder, where the file would appear if the
  // name were accepted.
  EXPECT_EQ(pane.frame->ProcessSaveTrendLine("../../x.xml"), 0);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(fs::exists(m_dir / "user" / "x.xml"));

  // Elements of unknown kinds or Y-axis types are skipped; the rest still load.
  WriteBytes(UserChart("TrendLine") / "mixed.xml",
             "<TRENDLINES CODE='' CODELEN='0'><TRENDLINE LINETYPE='704' YAXISTYPE='3'/><TRENDLINE LINETYPE='999'/>"
             "<OTHER/><TRENDLINE LINETYPE='702'><LINEWIDTH>9</LINEWIDTH></TRENDLINE></TRENDLINES>");
  // Axis type 3 and the foreign element are passed over silently, kind 999 is reported, and the
  // 702 behind them still loads, so the call returns 1.
  EXPECT_EQ(pane.frame->ProcessLoadTrendLine("mixed.xml"), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Unknown trendline."});
  EXPECT_EQ(pane.Types(), (std::vector<int>{704, 702}));
  EXPECT_EQ(pane.sheet->GetTrendLine(1)->GetPropA("LINEWIDTH"), "2") << "a width beyond 6 is not taken";
}

TEST_F(ChartFiles, DefaultFileNamesCarryThePeriodAndCode) {
  Pane pane(kTwoPanes);
  CFormInterface* request = pane.sheet->GetFormInterface(0);
  // With no code bound, the name stays bare, without brackets or a period.
  EXPECT_EQ(pane.frame->GetFileName("TRENDLINE"), "TRENDLINE") << "no code";
  CFeedwellImpl source;
  source.SetName("Prices");
  source.AddField(source.AddRecord("OutRec", 0, TRUE), "Code", FIELD_STRING);
  pane.chart.host.form.Place(&source, 1001);
  request->SetPropA("CODEVAR", "Prices.OutRec.Code");
  // The field value ends in a space, which must not appear in the file name.
  source.GetField("Prices.OutRec.Code")->Add("ABC ");
  struct Case {
    const char* term;
    const char* tick;
    const char* expected;
  };
  // The term type chooses the letters for the period, and types 4 and 5 put the tick in front of
  // them, as in 5MI and 30T. For an unknown type such as 9 the code stands alone in the brackets.
  const Case cases[] = {{"2", "1", "TRENDLINE(D_ABC)"}, {"4", "5", "TRENDLINE(5MI_ABC)"}, {"5", "30", "TRENDLINE(30T_ABC)"},
                        {"0", "1", "TRENDLINE(M_ABC)"}, {"3", "1", "TRENDLINE(H_ABC)"},   {"9", "1", "TRENDLINE(ABC)"}};
  for (const Case& c : cases) {
    request->SetPropA("TERMTYPE", c.term);
    request->SetPropA("TICK", c.tick);
    EXPECT_EQ(pane.frame->GetFileName("TRENDLINE"), c.expected);
  }
  // The source is declared after the pane and so is destroyed before it. It is taken off the form
  // first, so that the form does not keep a pointer to a destroyed control.
  pane.chart.host.form.RemoveControl(&source);
}

}  // namespace
