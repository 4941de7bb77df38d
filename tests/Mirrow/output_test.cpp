// The form grid leaving the screen: Copy All text, the .xlsx workbook read back with Python's
// zipfile and XML parser, the generated print script run by Python, report paging and report
// pages printed to PDF (read back with pdftotext), and the Print Grid job.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Field.h"
#include "MirrowOutput.h"
#include "UGCell.h"
#include "UGFilterDS.h"
#include "grid_fixture.h"
#include "platform/printdc.h"
#include "platform/printinfo.h"
#include "platform/testhook.h"

namespace {

using gridtest::GridTest;

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class GridOutput : public GridTest {
 protected:
  void SetUp() override {
    // The base class comes first because the next line already uses m_grid.
    GridTest::SetUp();
    m_grid->SetDefFeedwell(m_grid->AddFeedwell(&m_store));
    // Answers queued for dialogs are cleared before and after each test, so one left over can't
    // reach the next test's dialog.
    orvex::test::ClearAnswers();
  }
  void TearDown() override {
    orvex::test::ClearAnswers();
    GridTest::TearDown();
  }
  // Two columns, one heading row: Code, Name / 100, A.
  void CodeAndName() {
    m_grid->SetNumberCols(2, 0);
    m_grid->SetNumberRows(1, 0);
    m_grid->SetTH_NumberRows(1);
    // Row -1 is the heading row that SetTH_NumberRows(1) provides; body rows count from 0.
    m_grid->QuickSetText(0, -1, "Code");
    m_grid->QuickSetText(1, -1, "Name");
    m_grid->QuickSetText(0, 0, "100");
    m_grid->QuickSetText(1, 0, "A");
  }
  std::string Path(const char* name) const { return m_dir.Path(name); }
  std::string Python(const std::string& script) {
    const std::string file = Path("check.py");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts. Error output is merged into the result, so a Python traceback shows up
    // in the text the test compares.
    std::ofstream(file) << script;
    return gridtest::CommandOutput("python3 '" + file + "' 2>&1");
  }

  // cols x rows of texts "c,r".
  void FillTexts(int cols, long rows) {
    m_grid->SetNumberCols(cols, 0);
    m_grid->SetNumberRows(rows, 0);
    // The text names its own cell, for example "1,88" for column 1, row 88, so a test can tell
    // from a page's text which rows were printed there.
    for (long r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) m_grid->QuickSetText(c, r, CString::Formatted("%d,%ld", c, r));
  }

  // The grid is given this object's address, so it has to live as long as the test uses the grid.
  CUGFilterDS m_store;  // the form grid's cell store, which keeps tail rows
  gridtest::OutputFolder m_dir{"gridoutput"};
};

TEST_F(GridOutput, CopyAllGivesTabbedRowsWithHeadingsAndTail) {
  CodeAndName();
  EXPECT_EQ(mirrow::CopyAllText(*m_grid, true), "Code\tName\n100\tA\n");
  EXPECT_EQ(mirrow::CopyAllText(*m_grid, false), "100\tA\n");

  m_grid->SetNumberRows(3, 0);
  // These are the two characters backslash and n, not a line break. The copy turns them into a
  // real line break and therefore puts the text in quotes; the cell beside it also has its inner
  // quotes doubled.
  m_grid->QuickSetText(0, 1, "a\\nb");
  m_grid->QuickSetText(1, 1, "say \"x\"\nnow");
  CUGCell cell;
  m_grid->GetCell(0, 2, &cell);
  cell.SetText("5");
  cell.SetSignMark("+");
  m_grid->SetCell(0, 2, &cell);
  m_grid->QuickSetText(1, 2, "hidden by the join");
  m_grid->SetNumberCols(3, 0);
  // The block covers (0,2) and (1,2). The start cell gives its sign and text, "+ 5", and the
  // covered cell an empty field, so the row keeps its two tabs for three columns.
  m_grid->JoinCells(0, 2, 1, 2);
  m_grid->SetTT_NumberRows(1);
  // The last argument sends the text to the tail row, which is copied after the body rows.
  m_grid->QuickSetText(2, 0, "sum", 1);
  EXPECT_EQ(mirrow::CopyAllText(*m_grid, true),
            "Code\tName\t\n100\tA\t\n\"a\nb\"\t\"say \"\"x\"\"\nnow\"\t\n+ 5\t\t\n\t\tsum\n");
}

TEST_F(GridOutput, CopyAllInVirtualModeReadsTheBoundFieldByRow) {
  CodeAndName();
  m_grid->SetNumberRows(3, 0);
  CField field;
  // The row number picks the value: row 0 gives AAA, row 2 gives CCC. The texts "100" and "A"
  // stored in the cells are not read in this mode.
  for (const char* value : {"AAA", "BBB", "CCC"}) field.Add(value);
  CUGCell column;
  m_grid->GetColDefault(1, &column);
  column.SetFieldText(&field);
  m_grid->SetColDefault(1, &column);
  m_grid->m_virtualMode = 1;
  EXPECT_EQ(mirrow::CopyAllText(*m_grid, false), "\tAAA\n\tBBB\n\tCCC\n")
      << "body cells come from the column defaults, so an unbound column is empty";
  m_grid->m_virtualMode = 0;
  // The field is a local of this test, while the grid is still in use in TearDown, so the column
  // default must let go of it first.
  column.SetFieldText(nullptr);
  m_grid->SetColDefault(1, &column);
}

TEST_F(GridOutput, ColumnLettersRunToZZ) {
  // There is no zero digit: after Z (25) comes AA (26), and 26 + 26 x 26 = 702 names make ZZ index
  // 701. Indexes outside that range give an empty string.
  const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, ""}, {-1, ""}};
  for (const auto& [index, letters] : cases) EXPECT_EQ(mirrow::ColumnLetters(index), letters) << index;
}

// The workbook's sheet as Python reads it: column text formats, cell values and merges.
TEST_F(GridOutput, WorkbookKeepsTextColumnsNumbersAndMerges) {
  // 28 columns reach past Z, so index 27 tests the two-letter name AB.
  m_grid->SetNumberCols(28, 0);
  m_grid->SetNumberRows(2, 0);
  m_grid->SetTH_NumberRows(1);
  for (int c = 0; c < 28; ++c) m_grid->QuickSetText(c, -1, CString::Formatted("H%d", c));
  CUGCell right;
  m_grid->GetColDefault(1, &right);
  // Right alignment in the column default is what makes a column numeric: "1,234.5" is then stored
  // as the number 1234.5, while "n/a" can't be converted and stays text.
  right.SetAlignment(UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  m_grid->SetColDefault(1, &right);
  m_grid->QuickSetText(0, 0, "007");
  m_grid->QuickSetText(1, 0, "1,234.5");
  m_grid->QuickSetText(1, 1, "n/a");
  m_grid->QuickSetText(27, 1, "\xed\x95\x9c\xea\xb8\x80 & <tag>");  // Korean text and XML's reserved characters
  // The heading takes sheet row 1, so grid row r becomes sheet row r + 2: this join turns into
  // C1:D1, and the next one, rows 0 to 1 of column 4, into E2:E3.
  m_grid->JoinCells(2, -1, 3, -1);
  m_grid->JoinCells(4, 0, 4, 1);
  const std::string xlsx = Path("grid.xlsx");
  CString error;
  ASSERT_EQ(mirrow::WriteWorkbook(*m_grid, xlsx.c_str(), &error), 0) << error.c_str();
  // The script prints one line for each column format, filled cell and merge, with shared strings
  // already looked up. Format 49 is added by hand because it is built into the file format and
  // needs no entry in the styles part.
  const std::string report = Python(R"(
import zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(')" + xlsx + R"(')
strings = [''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])) for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns)]
styles = ET.fromstring(z.read('xl/styles.xml'))
fmts = {int(f.get('numFmtId')): f.get('formatCode') for f in styles.iter('{%s}numFmt' % ns['m'])}
fmts[49] = '@'
xfs = [int(x.get('numFmtId', 0)) for x in styles.find('m:cellXfs', ns).findall('m:xf', ns)]
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for col in sheet.iter('{%s}col' % ns['m']):
    fmt = fmts.get(xfs[int(col.get('style', 0))], 'General')
    print('col', col.get('min'), col.get('max'), fmt)
for c in sheet.iter('{%s}c' % ns['m']):
    v = c.find('m:v', ns)
    if v is None: continue
    value = strings[int(v.text)] if c.get('t') == 's' else v.text
    print('cell', c.get('r'), c.get('t') or 'n', value)
for m in sheet.iter('{%s}mergeCell' % ns['m']):
    print('merge', m.get('ref'))
)");
  // Any failed check below also prints the whole report.
  SCOPED_TRACE(report);
  EXPECT_TRUE(Has(report, "col 1 1 @"));
  EXPECT_TRUE(Has(report, "col 2 2 General")) << "the right-aligned column takes numbers";
  EXPECT_TRUE(Has(report, "col 28 28 @")) << "text format up to column AB";
  EXPECT_TRUE(Has(report, "cell A1 s H0"));
  EXPECT_TRUE(Has(report, "cell A2 s 007")) << "a text column keeps leading zeros";
  EXPECT_TRUE(Has(report, "cell B2 n 1234.5"));
  EXPECT_TRUE(Has(report, "cell B3 s n/a"));
  EXPECT_TRUE(Has(report, "cell AB3 s \xed\x95\x9c\xea\xb8\x80 & <tag>"));
  EXPECT_TRUE(Has(report, "merge C1:D1"));
  EXPECT_TRUE(Has(report, "merge E2:E3"));
  EXPECT_TRUE(Has(report, "cell C1 s H2")) << "the merged block keeps its start cell's text";
}

TEST_F(GridOutput, WorkbookThatCannotBeWrittenSaysWhy) {
  CodeAndName();
  CString error;
  // The parent folders don't exist, so the file can't be created: the call returns 1 and fills in
  // the error text.
  EXPECT_EQ(mirrow::WriteWorkbook(*m_grid, Path("no/such/folder/grid.xlsx").c_str(), &error), 1);
  EXPECT_FALSE(error.IsEmpty());
}

// The script is run by Python with a stand-in print sheet: the heading texts arrive exactly as
// the grid holds them, quotes and backslashes included, and nothing in them runs as code.
TEST_F(GridOutput, PrintScriptRunsAndCarriesHeadingsVerbatim) {
  CodeAndName();
  m_grid->SetColWidth(0, 60);
  m_grid->SetColWidth(1, 90);
  m_grid->SetNumberCols(3, 0);
  // A column with a negative width is left out of the tab list, which stays "60,90", but its
  // heading item is still written, with an empty text.
  m_grid->SetColWidth(2, -50);
  // Copied without escaping, the quote and bracket would end the call early and the rest would be
  // read as code.
  const char* tricky = "He said \"x\")\\n; import os #";
  m_grid->QuickSetText(1, -1, tricky);
  m_grid->QuickSetAlignment(1, -1, UG_ALIGNRIGHT);
  m_grid->QuickSetAlignment(0, -1, UG_ALIGNCENTER);
  CField field;
  field.SetFieldName("price");
  field.Add("1");
  CUGCell cell;
  m_grid->GetCell(0, 0, &cell);
  // A cell bound to a field is written as ".." and the field's name, not as its data. The body
  // cell "A", which has no field, gives no item. The alignments come out as -1 for left, 0 for
  // centre and 1 for right.
  cell.SetFieldText(&field);
  cell.SetAlignment(UG_ALIGNLEFT);
  m_grid->SetCell(0, 0, &cell);
  const CString script = mirrow::SimplePrintScript(*m_grid, "grid1");
  // Find has to return 0, which means the script begins with this text.
  ASSERT_TRUE(script.Find("def Printgrid1() : \n\tsp1.BeginPaint()\n\tsp1.SetTab(0, 0,\"60,90\")\n") == 0) << script.c_str();
  std::ofstream(Path("script.py")) << script.c_str();
  // Whatever method the script calls on sp1 is printed with its arguments, so the output is the
  // list of calls in order. Arguments are shown in Python's quoted form, which is why the single
  // backslash of the heading appears doubled.
  const std::string run = Python(R"(
class Sheet:
    def __getattr__(self, name):
        return lambda *args: print(name, repr(args))
sp1 = Sheet()
exec(open(')" + Path("script.py") + R"(').read())
Printgrid1()
)");
  EXPECT_EQ(run,
            "BeginPaint ()\n"
            "SetTab (0, 0, '60,90')\n"
            "TabItem ('HTB', 0, 0, 'Code', 0, 0, 0, 0, 'res:12')\n"
            "TabItem ('HTB', 1, 0, 'He said \"x\")\\\\n; import os #', 1, 0, 0, 0, 'res:12')\n"
            "TabItem ('HTB', 2, 0, '', 0, 0, 0, 0, 'res:12')\n"
            "TabItem ('BFB', 0, 0, '..price', -1, 0, 0, 0, 'res:0')\n"
            "Redraw ()\n");
  // Without columns there is nothing to print, and the script is empty.
  m_grid->SetNumberCols(0, 0);
  EXPECT_TRUE(mirrow::SimplePrintScript(*m_grid, "grid1").IsEmpty());
}

TEST(ReportPaging, SplitsTheGridAcrossPages) {
  // (1000 - 100) / 20 = 45 rows fit a page. 100 rows and one heading row make 101, so three pages
  // are needed.
  const mirrow::ReportPaging paging(100, 1000, 20);
  EXPECT_EQ(paging.rowsPerPage, 45);
  EXPECT_EQ(paging.MaxPage(100, 1), 3);
  struct Page {
    int page;
    bool head;
    long start, end;
  } const pages[] = {{1, false, -1, 43}, {2, false, 44, 88}, {3, false, 89, 99}, {2, true, -1, 88}};
  // Rows count from -1, the heading: page 1 holds -1 to 43, page 2 holds 44 to 88 and page 3 the
  // last 11. With the heading asked for, page 2 reports -1 as its start and still ends at 88.
  for (const Page& p : pages) {
    long start = 0, end = 0;
    ASSERT_TRUE(paging.PageRows(p.page, 100, 1, p.head, &start, &end));
    EXPECT_EQ(start, p.start) << p.page;
    EXPECT_EQ(end, p.end) << p.page;
  }
  // A top of 2300 on pages 1000 high skips two whole pages. firstPage counts from 0 and page
  // numbers from 1, so page 2 has no rows yet.
  const mirrow::ReportPaging lower(2300, 1000, 20);
  long start = 0, end = 0;
  EXPECT_EQ(lower.firstPage, 2);
  EXPECT_FALSE(lower.PageRows(2, 100, 1, false, &start, &end)) << "the grid starts on page 3";
  EXPECT_EQ(mirrow::ReportPaging(990, 1000, 20).rowsPerPage, 1) << "a row higher than the room left";
  // With no page height each page takes one row: 10 rows and the heading make 11 pages.
  EXPECT_EQ(mirrow::ReportPaging(0, 0, 20).MaxPage(10, 1), 11) << "no page height: no division by zero";
}

TEST_F(GridOutput, ReportPagesPrintTheirRowsToPdf) {
  FillTexts(2, 100);
  m_grid->SetTH_NumberRows(1);
  m_grid->QuickSetText(0, -1, "HEAD");
  m_grid->SetDefRowHeight(20);
  const std::string pdf = Path("report.pdf");
  CDC dc;
  ASSERT_TRUE(gridtest::StartPdf(dc, pdf, 96));
  // Same numbers as in the paging test, so the page breaks fall after rows 43 and 88.
  const mirrow::ReportPaging paging(100, 1000, 20);
  for (int page = 1; page <= paging.MaxPage(100, 1); ++page) {
    long start = 0, end = 0;
    ASSERT_TRUE(paging.PageRows(page, 100, 1, false, &start, &end));
    dc.StartPage();
    mirrow::PrintReportRows(*m_grid, &dc, POINT{40, 40}, 600, start, end, 1.0);
    dc.EndPage();
  }
  // The document has to be ended before pdftotext reads the file below.
  ASSERT_GT(dc.EndDoc(), 0);
  dc.DeleteDC();
  // Extracts the text of page n alone; the final "-" sends it to standard output.
  auto page = [&](int n) { return gridtest::CommandOutput("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + pdf + "' -"); };
  const std::string first = page(1), second = page(2), third = page(3);
  EXPECT_TRUE(Has(first, "HEAD"));
  // The rows on both sides of each break are checked, so a row that is lost or printed twice at
  // the break would show. The heading appears on page 1 alone because PageRows was called without
  // it.
  EXPECT_TRUE(Has(first, "0,43"));
  EXPECT_FALSE(Has(first, "0,44"));
  EXPECT_TRUE(Has(second, "0,44"));
  EXPECT_TRUE(Has(second, "1,88"));
  EXPECT_FALSE(Has(second, "HEAD"));
  EXPECT_TRUE(Has(third, "0,99"));
  EXPECT_FALSE(Has(third, "0,88"));
}

TEST_F(GridOutput, PrintGridWritesEveryPageOfTheGrid) {
  FillTexts(3, 150);
  m_grid->SetTH_NumberRows(1);
  m_grid->QuickSetText(1, -1, "Price");
  const std::string pdf = Path("grid.pdf");
  // The print dialog takes this queued answer in place of a user's input, so it must be pushed
  // before PrintGrid is called.
  orvex::test::PushAnswer(("file=" + pdf + "; dpi=150; paper=A4").c_str());
  ASSERT_TRUE(mirrow::PrintGrid(*m_grid));
  const std::string info = gridtest::CommandOutput("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos);
  // The 6 skips the length of "Pages:", and atoi passes over the spaces before the number.
  const int pages = std::atoi(info.c_str() + at + 6);
  EXPECT_GE(pages, 2);
  const std::string last = gridtest::CommandOutput("pdftotext -layout -f " + std::to_string(pages) + " -l " + std::to_string(pages) + " '" + pdf + "' -");
  EXPECT_TRUE(Has(last, "2,149"));
  EXPECT_TRUE(Has(last, "Price")) << "the heading on every page";
  // A cancelled dialog makes PrintGrid return false.
  orvex::test::PushAnswer("cancel");
  EXPECT_FALSE(mirrow::PrintGrid(*m_grid));
}

}  // namespace
