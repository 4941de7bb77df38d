// The grid on paper: a range cut into pages across and down, headings repeated on every page,
// joined blocks that a page break cuts printed on both sides and left as they were, the scale
// that fits the range's width, the stretch of a narrow grid and the title band; printed through
// the print job into a PDF file that pdfinfo and pdftotext read back. Pages read back as pixels
// (pdftoppm): the edges of a page cut from a wider grid, a cell of every type at 600 dpi, and what
// each type draws measured against its size on screen.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Field.h"
#include "UGAdvProgressType.h"
#include "UGArrowType.h"
#include "UGAutoFontType.h"
#include "UGButtonType.h"
#include "UGCTAutoSize.h"
#include "UGCTDateTimePicker.h"
#include "UGCTDropGrid.h"
#include "UGCTMail.h"
#include "UGCTMailSort.h"
#include "UGCTOutlookHeader.h"
#include "UGCheckBoxType.h"
#include "UGDropListType.h"
#include "UGEllipsisType.h"
#include "UGExpandType.h"
#include "UGLabeledType.h"
#include "UGMarqueeType.h"
#include "UGMultiFontType.h"
#include "UGNoteType.h"
#include "UGPieChartType.h"
#include "UGPrint.h"
#include "UGProgressType.h"
#include "UGRadioType.h"
#include "UGSliderType.h"
#include "UGSortArrowType.h"
#include "UGSpinButtonType.h"
#include "UGStockHogaType.h"
#include "UGStockUpDownType.h"
#include "grid_fixture.h"
#include "platform/printdc.h"
#include "platform/printpreview.h"
#include "platform/testhook.h"
#include "platform/windowdc.h"

namespace {

using gridtest::GridTest;

bool Has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

class Printing : public GridTest {
 protected:
  // 8 columns of 150 pixels and 120 rows of 20 with a side heading of 40 and a heading row of 20:
  // on A4 at 96 pixels to the inch with margins of 25, four columns and 52 rows fit a page.
  void SetUp() override {
    GridTest::SetUp();
    Fill(8, 120);
    for (int c = 0; c < 8; ++c) {
      m_grid->SetColWidth(c, 150);
      m_grid->QuickSetText(c, -1, CString::Formatted("Col %d", c));
    }
    m_grid->SetDefRowHeight(20);
    m_grid->SetTH_RowHeight(-1, 20);
    m_grid->SetSH_ColWidth(-1, 40);
    m_grid->PrintSetOption(UG_PRINT_TOPHEADING, 1);
    m_grid->PrintSetOption(UG_PRINT_SIDEHEADING, 1);
    orvex::test::ClearAnswers();
  }
  void TearDown() override {
    orvex::test::ClearAnswers();
    GridTest::TearDown();
  }
  // A printer DC on A4 at 300 dots per inch writing `name`.
  HDC Printer(const char* name) {
    PrintSettings settings;
    settings.dpi = 300;
    settings.outputFile = (m_dir / name).c_str();
    return CreatePrinterDC(settings);
  }
  // The whole grid printed through the print job as the user would: the dialog names the file.
  std::string PrintAll(const char* name) {
    const std::string pdf = (m_dir / name).string();
    CPrintHooks hooks;
    hooks.docName = "Grid";
    hooks.begin = [this](CDC* dc, CPrintInfo* info) {
      info->SetMaxPage(static_cast<UINT>(m_grid->PrintInit(dc, nullptr, 0, 0, m_grid->GetNumberCols() - 1,
                                                           m_grid->GetNumberRows() - 1)));
    };
    hooks.print = [this](CDC* dc, CPrintInfo* info) {
      int bottom = 0;
      EXPECT_EQ(m_grid->PrintPage(dc, static_cast<int>(info->m_nCurPage), bottom), 0);
      m_bottoms.push_back(bottom);
    };
    orvex::test::PushAnswer(("file=" + pdf + "; dpi=300; paper=A4").c_str());
    EXPECT_TRUE(orvex::print::PrintDocument(hooks, m_host));
    return pdf;
  }
  static int Pages(const std::string& pdf) {
    const std::string info = gridtest::CommandOutput("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
  static std::string PageText(const std::string& pdf, int page) {
    return gridtest::CommandOutput("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
  }

  gridtest::OutputFolder m_dir{"gridprint"};
  std::vector<int> m_bottoms;
};

TEST_F(Printing, TwoPagesAcrossAndThreeDownPrintAcrossFirstWithTheirHeadingsOnEveryPage) {
  m_grid->JoinCells(3, 50, 4, 53);
  m_grid->QuickSetText(3, 50, "JOINED");
  const std::string pdf = PrintAll("grid.pdf");
  ASSERT_EQ(Pages(pdf), 6);
  const auto& pages = m_grid->m_CUGPrint->GetPages();
  ASSERT_EQ(pages.size(), 6u);
  struct Expect {
    int startCol, endCol;
    long startRow, endRow;
  };
  const Expect expect[] = {{0, 3, 0, 51}, {4, 7, 0, 51}, {0, 3, 52, 103}, {4, 7, 52, 103}, {0, 3, 104, 119}, {4, 7, 104, 119}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pages[i].number, i + 1);
    EXPECT_EQ(pages[i].startCol, expect[i].startCol) << "page " << i + 1;
    EXPECT_EQ(pages[i].endCol, expect[i].endCol) << "page " << i + 1;
    EXPECT_EQ(pages[i].startRow, expect[i].startRow) << "page " << i + 1;
    EXPECT_EQ(pages[i].endRow, expect[i].endRow) << "page " << i + 1;
  }
  for (int page = 1; page <= 6; ++page) {
    const std::string text = PageText(pdf, page);
    const Expect& e = expect[page - 1];
    // The corners of the page, or their row neighbours where the block covers them.
    const int firstCol = page == 4 ? e.startCol + 1 : e.startCol;
    const int lastCol = page == 1 ? e.endCol - 1 : e.endCol;
    const std::string first = std::to_string(firstCol) + "," + std::to_string(e.startRow);
    const std::string last = std::to_string(lastCol) + "," + std::to_string(e.endRow);
    const std::string heading = "Col " + std::to_string(e.startCol);
    EXPECT_TRUE(Has(text, first.c_str())) << "page " << page << "\n" << text;
    EXPECT_TRUE(Has(text, last.c_str())) << "page " << page;
    EXPECT_TRUE(Has(text, heading.c_str())) << "the heading is repeated on page " << page;
    const std::string other = std::to_string(e.startCol == 0 ? 4 : 0) + "," + std::to_string(e.startRow + 1);
    EXPECT_FALSE(Has(text, other.c_str())) << "page " << page << " holds only its own columns";
    // The block (3,50)-(4,53) straddles both breaks: each of the first four pages shows its part.
    EXPECT_EQ(Has(text, "JOINED"), page <= 4) << "page " << page;
  }
  EXPECT_FALSE(Has(PageText(pdf, 1), "4,51"));
  // Printing left the block and its cells as they were.
  int col = 4, endCol = 0;
  long row = 53, endRow = 0;
  ASSERT_EQ(m_grid->GetJoinRange(&col, &row, &endCol, &endRow), 0);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 50);
  EXPECT_EQ(endCol, 4);
  EXPECT_EQ(endRow, 53);
  EXPECT_STREQ(m_grid->QuickGetText(3, 50), "JOINED");
  EXPECT_STREQ(m_grid->QuickGetText(4, 52), "4,52");
  ASSERT_EQ(m_bottoms.size(), 6u);
  EXPECT_EQ(m_bottoms[0], m_bottoms[1]) << "pages of one row of pages end alike";
  EXPECT_LT(m_bottoms[4], m_bottoms[0]) << "the last row of pages holds 16 rows";
}

TEST_F(Printing, FitToWidthPutsEveryColumnOnOnePageAndANarrowGridIsStretchedToThePaper) {
  m_grid->PrintSetScale(0);
  CDC dc;
  ASSERT_TRUE(dc.Attach(Printer("fit.pdf")));
  // 40 + 8 x 150 = 1240 pixels into the 743 the page leaves: everything shrinks by 743 / 1240.
  EXPECT_EQ(m_grid->PrintInit(&dc, nullptr, 0, 0, 7, 119), 2);
  const auto& pages = m_grid->m_CUGPrint->GetPages();
  EXPECT_EQ(pages[0].endCol, 7);
  EXPECT_EQ(pages[1].startRow, 88) << "the rows shrink with the columns";
  const int pageWidth = dc.GetDeviceCaps(HORZRES);
  const int margin = 25 * 300 / 96;
  int bottom = 0;
  ASSERT_GT(dc.StartDoc("fit"), 0);
  ASSERT_GT(dc.StartPage(), 0);
  ASSERT_EQ(m_grid->PrintPage(&dc, 1, bottom), 0);
  EXPECT_NEAR(m_grid->m_CUGPrint->m_colExtents.back().right, pageWidth - margin, 8);

  // A scale of 100 never shrinks, but a grid narrower than the paper is widened to fill it.
  m_grid->PrintSetScale(100);
  m_grid->SetNumberCols(2, 0);
  EXPECT_EQ(m_grid->PrintInit(&dc, nullptr, 0, 0, 1, 119), 3);
  ASSERT_EQ(m_grid->PrintPage(&dc, 1, bottom), 0);
  EXPECT_NEAR(m_grid->m_CUGPrint->m_colExtents.back().right, pageWidth - margin, 8);
  EXPECT_EQ(dc.EndPage() > 0 && dc.EndDoc() > 0, true);
}

TEST_F(Printing, TitleBandWideColumnsAndUnknownPagesAndOptions) {
  CDC dc;
  ASSERT_TRUE(dc.Attach(Printer("band.pdf")));
  ASSERT_GT(dc.StartDoc("band"), 0);
  ASSERT_GT(dc.StartPage(), 0);
  int plain[4] = {}, banded[4] = {};
  ASSERT_EQ(m_grid->PrintInit(&dc, nullptr, 0, 0, 7, 119), 6);
  m_grid->PrintPage(&dc, 1, plain[1]);
  m_grid->PrintPage(&dc, 3, plain[3]);
  m_grid->PrintSetOption(UG_PRINT_TITLEBAND, 30);
  m_grid->PrintInit(&dc, nullptr, 0, 0, 7, 119);
  m_grid->PrintPage(&dc, 1, banded[1]);
  m_grid->PrintPage(&dc, 3, banded[3]);
  // The first row of pages moves down by the band in printer dots (and gives a row to the
  // next), the others stay.
  EXPECT_EQ(m_grid->m_CUGPrint->GetPages()[0].endRow, 50);
  EXPECT_EQ(banded[1] - plain[1], 30 * 300 / 96 - 20 * 300 / 96);
  EXPECT_EQ(banded[3], plain[3]);

  int bottom = 7;
  EXPECT_EQ(m_grid->PrintPage(&dc, 7, bottom), 1);
  EXPECT_EQ(bottom, 0);

  // A column wider than the page gets a page of its own.
  m_grid->PrintSetOption(UG_PRINT_TITLEBAND, 0);
  m_grid->SetColWidth(2, 2000);
  ASSERT_EQ(m_grid->PrintInit(&dc, nullptr, 0, 0, 4, 10), 3);
  const auto& pages = m_grid->m_CUGPrint->GetPages();
  EXPECT_EQ(pages[0].endCol, 1);
  EXPECT_EQ(pages[1].startCol, 2);
  EXPECT_EQ(pages[1].endCol, 2);
  EXPECT_EQ(pages[2].startCol, 3);
  dc.EndPage();
  dc.EndDoc();

  long value = 5;
  EXPECT_EQ(m_grid->PrintGetOption(UG_PRINT_LEFTMARGIN, &value), 0);
  EXPECT_EQ(value, 25);
  m_grid->PrintSetOption(UG_PRINT_FRAME, 7);
  m_grid->PrintGetOption(UG_PRINT_FRAME, &value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(m_grid->PrintSetOption(99, 3), 0);
  EXPECT_EQ(m_grid->PrintGetOption(99, &value), 1);
  EXPECT_EQ(value, 0);
}

// Every page closes its own right and bottom edges: with the grid's lines on paper, the last
// column and row of a page cut from a wider and longer grid get the lines the grid's last get.
TEST_F(Printing, APageCutFromTheGridClosesItsRightAndBottomEdges) {
  m_grid->EnableExcelBorders(TRUE);
  const std::string pdf = (m_dir / "edges.pdf").string();
  int bottom = 0;
  CPrintHooks hooks;
  hooks.docName = "Grid";
  hooks.begin = [this](CDC* dc, CPrintInfo* info) {
    info->SetMaxPage(static_cast<UINT>(m_grid->PrintInit(dc, nullptr, 0, 0, 7, 119)));
  };
  hooks.print = [&](CDC* dc, CPrintInfo* info) {
    if (info->m_nCurPage == 1) m_grid->PrintPage(dc, 1, bottom);
  };
  orvex::test::PushAnswer(("file=" + pdf + "; dpi=300; paper=A4").c_str());
  ASSERT_TRUE(orvex::print::PrintDocument(hooks, m_host));
  ASSERT_EQ(m_grid->m_CUGPrint->GetPages()[0].endCol, 3) << "page 1 ends inside the grid, at column 3";
  const CUGPrint::ColExtent last = m_grid->m_CUGPrint->m_colExtents.back();
  const int left = m_grid->m_CUGPrint->m_colExtents.front().left, top = 25 * 300 / 96;
  gridtest::CommandOutput("pdftoppm -r 300 -f 1 -l 1 -singlefile -png '" + pdf + "' '" + m_dir.Path("edges") + "'");
  auto page = CSurface::LoadPng(m_dir.Path("edges.png").c_str());
  ASSERT_NE(page, nullptr) << "pdftoppm made no picture";
  const auto ink = [&](int x, int y) {
    const COLORREF p = page->GetPixel(x, y);
    return GetRValue(p) < 240 || GetGValue(p) < 240 || GetBValue(p) < 240;
  };
  // The best line near each edge: the share of the block's height (width) it covers.
  double right = 0, lower = 0;
  for (int x = last.right - 4; x <= last.right + 1; ++x) {
    int n = 0;
    for (int y = top; y < bottom; ++y) n += ink(x, y);
    right = std::max(right, static_cast<double>(n) / (bottom - top));
  }
  for (int y = bottom - 4; y <= bottom + 1; ++y) {
    int n = 0;
    for (int x = left; x < last.right; ++x) n += ink(x, y);
    lower = std::max(lower, static_cast<double>(n) / (last.right - left));
  }
  EXPECT_GT(right, 0.95) << "the right edge of the page's last column";
  EXPECT_GT(lower, 0.95) << "the bottom edge of the page's last row";
}

}  // namespace

namespace {

using gridtest::OnPaper;

// One of each cell type of the grid library, each on a row of its own with a text it shows.
struct PaperTypes {
  std::tuple<OnPaper<CUGCellType>, OnPaper<CUGDropListType>, OnPaper<CUGCheckBoxType>, OnPaper<CUGArrowType>,
             OnPaper<CUGSortArrowType>, OnPaper<CUGButtonType>, OnPaper<CUGCTDateTimePicker>,
             OnPaper<CUGStockUpDownType>, OnPaper<CUGStockHogaType>, OnPaper<CUGMarqueeType>, OnPaper<CUGAutoFontType>,
             OnPaper<CUGCTAutoSize>, OnPaper<CUGEllipsisType>, OnPaper<CUGExpandType>, OnPaper<CUGLabeledType>,
             OnPaper<CUGMultiFontType>, OnPaper<CUGNoteType>, OnPaper<CUGCTOutlookHeader>, OnPaper<CUGPieChartType>,
             OnPaper<CUGProgressType>, OnPaper<CUGAdvProgressType>, OnPaper<CUGRadioType>, OnPaper<CUGSliderType>,
             OnPaper<CUGSpinButtonType>, OnPaper<CUGCTDropGrid>, OnPaper<CUGCTMail>, OnPaper<CUGCTMailSort>>
      types;
  // In the order of the types above.
  std::vector<CString> texts = {
      "Normal 52,300", "Limit,", "1",  "Arrows", "Price", "Send",      "20240315",  "12,345",
      "500",           "Breaking: KOSPI closes higher", "Buy 1,000", "Auto size", "C:/orders/a.csv",
      "Open orders",   "52,300", "Buy <:C,200,0,0>now",  "Samsung",   "Inbox",
      "0\n19\n0\n22\n",  // the pie of the progress, radio and slider values below it
      "42",            "35",     "1",  "40",     "10",    "Limit",     MailText(),  ""};
  static CString MailText() {
    CUGCTMail::mailItem item;
    item.sender = "Kim Minji";
    item.received = 1700000000;
    item.subject = "Margin call on account 1002-33";
    return CUGCTMail::MakeText(item);
  }
  template <typename F>
  void ForEach(F f) {
    std::apply([&](auto&... type) { (f(static_cast<CUGCellType&>(type), type.cells), ...); }, types);
  }
};

class PrintedTypes : public gridtest::GridTest {
 protected:
  void TearDown() override {
    orvex::test::ClearAnswers();
    GridTest::TearDown();
  }
  PaperTypes m_types;
};

// Printed at 600 dots per inch, every cell type keeps its ink inside its cell and prints
// something there; the date cell's drop button keeps its screen width at the print scale and a
// marquee cell prints its text.
TEST_F(PrintedTypes, EveryCellTypePrintsInsideItsBoxAt600Dpi) {
  const long rows = static_cast<long>(m_types.texts.size());
  m_grid->SetNumberCols(1, 0);
  m_grid->SetNumberRows(rows, 0);
  m_grid->SetColWidth(0, 220);
  m_grid->SetDefRowHeight(26);
  CField full;
  full.Add("1000");
  long row = 0;
  int picker = -1, marquee = -1;
  m_types.ForEach([&](CUGCellType& type, std::vector<RECT>&) {
    const int id = static_cast<int>(m_grid->AddCellType(&type));
    if (dynamic_cast<CUGCTDateTimePicker*>(&type)) picker = static_cast<int>(row);
    if (dynamic_cast<CUGMarqueeType*>(&type)) marquee = static_cast<int>(row);
    CUGCell cell;
    m_grid->GetCell(0, row, &cell);
    cell.SetCellType(id);
    cell.SetText(m_types.texts[static_cast<std::size_t>(row)]);
    cell.SetLabelText(dynamic_cast<CUGRadioType*>(&type) ? "Market\nLimit\n" : "Label");
    cell.SetFieldDrawInfo(&full);
    m_grid->SetCell(0, row, &cell);
    m_grid->SetRowHeight(row, 26);
    ++row;
  });

  gridtest::OutputFolder folder("printed-types");
  const std::string pdf = folder.Path("types.pdf");
  CPrintHooks hooks;
  hooks.docName = "Grid";
  hooks.begin = [this, rows](CDC* dc, CPrintInfo* info) {
    info->SetMaxPage(static_cast<UINT>(m_grid->PrintInit(dc, nullptr, 0, 0, 0, rows - 1)));
  };
  hooks.print = [this](CDC* dc, CPrintInfo* info) {
    int bottom = 0;
    if (info->m_nCurPage == 1) m_grid->PrintPage(dc, 1, bottom);
  };
  orvex::test::PushAnswer(("file=" + pdf + "; dpi=600; paper=A4").c_str());
  ASSERT_TRUE(orvex::print::PrintDocument(hooks, m_host));
  std::vector<RECT> boxes;
  m_types.ForEach([&](CUGCellType& type, std::vector<RECT>& cells) {
    EXPECT_EQ(cells.size(), 1u) << type.GetName() << " printed once";
    boxes.push_back(cells.empty() ? RECT{} : cells.back());
  });
  ASSERT_EQ(boxes.size(), static_cast<std::size_t>(rows));

  RECT printed = boxes.front();
  for (const RECT& r : boxes) UnionRect(&printed, &printed, &r);
  gridtest::CommandOutput("pdftoppm -r 600 -f 1 -l 1 -singlefile -png -x 0 -y 0 -W " + std::to_string(printed.right + 600) +
                          " -H " + std::to_string(printed.bottom + 600) + " '" + pdf + "' '" + folder.Path("page") + "'");
  auto page = CSurface::LoadPng(folder.Path("page.png").c_str());
  ASSERT_NE(page, nullptr) << "pdftoppm made no picture";
  const auto ink = [&](int x, int y) {
    const COLORREF p = page->GetPixel(x, y);
    return GetRValue(p) < 235 || GetGValue(p) < 235 || GetBValue(p) < 235;
  };
  // A cell's box with the 2 dots a line's rounding may take either side.
  const auto inside = [&](const RECT& r, int x, int y) {
    return x >= r.left - 2 && x < r.right + 2 && y >= r.top - 2 && y < r.bottom + 2;
  };
  int stray = 0;
  std::vector<int> content(boxes.size(), 0);
  for (int y = 0; y < page->Height(); ++y)
    for (int x = 0; x < page->Width(); ++x) {
      if (!ink(x, y)) continue;
      bool any = false;
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!inside(boxes[i], x, y)) continue;
        any = true;
        // Ink clear of the cell's border lines: what the type itself printed.
        const RECT& b = boxes[i];
        if (x > b.left + 12 && x < b.right - 12 && y > b.top + 12 && y < b.bottom - 12) ++content[i];
      }
      stray += !any;
    }
  EXPECT_EQ(stray, 0) << "ink outside every cell";
  row = 0;
  m_types.ForEach([&](CUGCellType& type, std::vector<RECT>&) {
    EXPECT_GT(content[static_cast<std::size_t>(row)], 200) << type.GetName() << " (row " << row << ") printed nothing";
    ++row;
  });
  ASSERT_GE(marquee, 0);
  EXPECT_GT(content[static_cast<std::size_t>(marquee)], 2000) << "the marquee's whole text";

  // The date cell's drop button: the button face across the middle of the cell, as wide on
  // paper as on screen at the print scale.
  const RECT& date = boxes[static_cast<std::size_t>(picker)];
  const double scale = (date.bottom - date.top) / 26.0;
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  int faceRun = 0;
  for (int x = date.left; x < date.right; ++x) {
    const COLORREF p = page->GetPixel(x, (date.top + date.bottom) / 2 - static_cast<int>(6 * scale));
    faceRun += std::abs(GetRValue(p) - GetRValue(face)) < 6 && std::abs(GetGValue(p) - GetGValue(face)) < 6 &&
               std::abs(GetBValue(p) - GetBValue(face)) < 6;
  }
  const int screenWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_GT(faceRun, static_cast<int>(screenWidth * scale * 0.7)) << "the button at the print scale";
  EXPECT_LT(faceRun, static_cast<int>(screenWidth * scale * 1.1));
}


// What a cell type draws inside its cell, clear of the cell's lines: the box around the pixels that
// stand out from the cell's commonest colour, in the part of the cell from `fromRight` pixels
// before its right edge on (0: all of it). Empty when nothing stands out.
RECT Ink(const CSurface& picture, RECT cell, int inset, int fromRight) {
  InflateRect(&cell, -inset, -inset);
  if (fromRight > 0) cell.left = std::max(cell.left, cell.right - fromRight);
  std::map<COLORREF, int> counts;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) ++counts[picture.GetPixel(x, y)];
  COLORREF back = 0;
  int most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, back = colour;
  RECT ink{cell.right, cell.bottom, cell.left, cell.top};
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) {
      const COLORREF p = picture.GetPixel(x, y);
      const int distance = std::abs(GetRValue(p) - GetRValue(back)) + std::abs(GetGValue(p) - GetGValue(back)) +
                           std::abs(GetBValue(p) - GetBValue(back));
      if (distance < 90) continue;
      ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                 std::max<LONG>(ink.bottom, y + 1)};
    }
  return ink.left < ink.right ? RECT{ink.left - cell.left, ink.top - cell.top, ink.right - cell.left, ink.bottom - cell.top}
                              : RECT{};
}

// Each type's cell as the user sees it and as it prints at 600 dots per inch: what the type draws
// (note corners, icons, boxes, thumbs, buttons and their arrows, marks, text) has on paper the
// place and the size it has on screen, times the print scale. A scrolling marquee has no fixed
// picture on screen to measure; its paper is tested above.
TEST_F(PrintedTypes, EveryTypesGlyphsPrintAtTheScaleOfTheirScreenSize) {
  struct Glyph {
    const char* text;
    const char* label;
    long style;
    int fromRight;  // where only the end of the cell holds the glyph (the rest is a fixed heading)
    int inset = 3;  // what of the cell's edges is left out (its lines); the note's corner lies there
  };
  // In the order of the types, laid out down three columns of nine rows below a first row.
  const Glyph glyphs[] = {
      {"Ag", "", 0, 0},      {"", "", 0, 0},        {"1", "", 2048, 0},     {"", "", 0, 0},
      {"", "", 0, 0},        {"OK", "", 0, 0},      {"20240315", "", 0, 0}, {"12,345", "", 0, 0},
      {"500", "", 0, 0},     {nullptr, "", 0, 0},   {"Ag", "", 0, 0},       {"Ag", "", 0, 0},
      {"", "", 0, 0},        {"", "", 0, 0},        {"52", "Label", 0, 0},  {"Ag", "", 0, 0},
      {"", "Note", 0, 0, 1},    {"Inbox", "", 0, 0},   {"2\n2\n2\n5\n", "", 0, 0}, {"42", "", 0, 0},
      {"35", "", 0, 0},      {"0", "Market\n", 0, 0}, {"40", "", 0, 0},     {"", "", 0, 0},
      {"", "", 0, 0},        {"0\v\v\v\v0\v1", "", 0, 0}, {"", "", 0, 16}};
  constexpr int kColumns = 3, kDown = 9, kRowHeight = 26;
  ASSERT_EQ(std::size(glyphs), static_cast<std::size_t>(kColumns * kDown));
  m_grid->SetDefRowHeight(kRowHeight);
  m_grid->SetNumberCols(kColumns, 0);
  m_grid->SetNumberRows(1 + kDown, 0);
  for (long r = 0; r <= kDown; ++r) m_grid->SetRowHeight(r, kRowHeight);
  for (int c = 0; c < kColumns; ++c) m_grid->SetColWidth(c, 200);
  // The mail icons: a red square framed in black, one in each of the type's lists.
  CBitmap icon;
  {
    CWindowDC screen(nullptr);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    icon.CreateCompatibleBitmap(&screen, 17, 15);
    CBitmap* old = memory.SelectObject(&icon);
    memory.FillSolidRect(0, 0, 17, 15, RGB(0, 0, 0));
    memory.FillSolidRect(2, 2, 13, 11, RGB(220, 0, 0));
    memory.SelectObject(old);
  }
  std::vector<std::pair<int, long>> places;
  std::size_t index = 0;
  m_types.ForEach([&](CUGCellType& type, std::vector<RECT>&) {
    if (auto* mail = dynamic_cast<CUGCTMail*>(&type)) {
      mail->AddImage(&icon, 0, RGB(255, 0, 255));
      mail->AddImage(&icon, 1, RGB(255, 0, 255));
    }
    const Glyph& g = glyphs[index];
    const int col = static_cast<int>(index / kDown);
    const long row = 1 + static_cast<long>(index % kDown);
    const int id = static_cast<int>(m_grid->AddCellType(&type));
    CUGCell cell;
    m_grid->GetCell(col, row, &cell);
    cell.SetCellType(id);
    cell.SetText(g.text ? g.text : "");
    if (*g.label) cell.SetLabelText(g.label);
    if (g.style) cell.SetCellTypeEx(g.style);
    m_grid->SetCell(col, row, &cell);
    places.emplace_back(col, row);
    ++index;
  });
  m_grid->GotoCell(0, 0);
  m_grid->RedrawAll();
  auto screen = Shot();
  ASSERT_TRUE(screen);

  // Margins that leave the paper as wide as the grid (A4 is 793 screen pixels across at 600 dots
  // per inch): the page is not widened, and one scale holds across and down.
  m_grid->PrintSetOption(UG_PRINT_LEFTMARGIN, 25);
  m_grid->PrintSetOption(UG_PRINT_RIGHTMARGIN, 793 - 25 - kColumns * 200);
  gridtest::OutputFolder folder("printed-glyphs");
  const std::string pdf = folder.Path("glyphs.pdf");
  CPrintHooks hooks;
  hooks.docName = "Grid";
  hooks.begin = [this](CDC* dc, CPrintInfo* info) {
    info->SetMaxPage(static_cast<UINT>(m_grid->PrintInit(dc, nullptr, 0, 0, kColumns - 1, kDown)));
  };
  hooks.print = [this](CDC* dc, CPrintInfo* info) {
    int bottom = 0;
    if (info->m_nCurPage == 1) m_grid->PrintPage(dc, 1, bottom);
  };
  orvex::test::PushAnswer(("file=" + pdf + "; dpi=600; paper=A4").c_str());
  ASSERT_TRUE(orvex::print::PrintDocument(hooks, m_host));
  RECT printed{};
  std::vector<RECT> boxes;
  m_types.ForEach([&](CUGCellType&, std::vector<RECT>& cells) {
    boxes.push_back(cells.empty() ? RECT{} : cells.back());
    UnionRect(&printed, &printed, &boxes.back());
  });
  gridtest::CommandOutput("pdftoppm -r 600 -f 1 -l 1 -singlefile -png -x 0 -y 0 -W " + std::to_string(printed.right + 60) +
                          " -H " + std::to_string(printed.bottom + 60) + " '" + pdf + "' '" + folder.Path("page") + "'");
  auto page = CSurface::LoadPng(folder.Path("page.png").c_str());
  ASSERT_NE(page, nullptr) << "pdftoppm made no picture";
  if (const char* shots = std::getenv("ORVEX_TEST_SHOTS")) {
    std::filesystem::copy_file(folder.Path("page.png"), std::string(shots) + "/printed-glyphs.png",
                               std::filesystem::copy_options::overwrite_existing);
    SaveShot("screen-glyphs.png");
  }

  index = 0;
  m_types.ForEach([&](CUGCellType& type, std::vector<RECT>&) {
    const Glyph& g = glyphs[index];
    const RECT paper = boxes[index];
    const auto [col, row] = places[index];
    const std::string name = "type " + std::to_string(index++) + " (" + type.GetName() + ")";
    if (!g.text) return;
    ASSERT_GT(paper.bottom, paper.top) << name << " not printed";
    const double scale = static_cast<double>(paper.bottom - paper.top) / kRowHeight;
    RECT cell;
    m_grid->GetCellRect(col, row, &cell);
    const RECT seen = Ink(*screen, cell, g.inset, g.fromRight);
    const RECT inked = Ink(*page, paper, static_cast<int>(g.inset * scale), static_cast<int>(g.fromRight * scale));
    ASSERT_LT(seen.left, seen.right) << name << ": nothing to measure on screen";
    ASSERT_LT(inked.left, inked.right) << name << ": nothing printed";
    // A screen pixel of rounding either way, and a sixth of the size for the fonts' own.
    const auto near = [&](LONG screenAt, LONG paperAt, LONG size) {
      return std::abs(paperAt - screenAt * scale) <= 1.5 * scale + size * scale / 6;
    };
    const LONG width = seen.right - seen.left, height = seen.bottom - seen.top;
    EXPECT_TRUE(near(width, inked.right - inked.left, width) && near(height, inked.bottom - inked.top, height) &&
                near(seen.left, inked.left, width) && near(seen.top, inked.top, height))
        << name << ": on screen " << width << " x " << height << " at " << seen.left << "," << seen.top
        << "; on paper " << inked.right - inked.left << " x " << inked.bottom - inked.top << " at " << inked.left << ","
        << inked.top << ", the screen's times " << scale;
  });
}
}  // namespace
