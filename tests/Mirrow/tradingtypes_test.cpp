// The cell types of trading screens as a user meets them: sort arrows on headings, push
// buttons that report presses and clicks, date cells that open a month calendar, stock arrows
// by sign code, order-book bars by share of a full value, and marquee text on its timer.
#include "Field.h"
#include "UGCTDateTimePicker.h"
#include "UGMarqueeType.h"
#include "UGStockHogaType.h"
#include "UGStockUpDownType.h"
#include "UGTopHdg.h"
#include "grid_fixture.h"
#include "platform/messagebox.h"
#include "platform/monthcal.h"
#include "platform/printpreview.h"

namespace {

using gridtest::GridTest;
namespace display = orvex::display;

// Two colours count as the same when each channel differs by less than 8, so a grey of 210 matches
// 203 to 217. The channel values widen to int before the subtraction, so a negative difference is
// handled by abs.
bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 8 && std::abs(GetGValue(a) - GetGValue(b)) < 8 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 8;
}

class TradingTypes : public GridTest {
 protected:
  // The base SetUp makes the grid, so it has to run before the types are added. AddCellType
  // returns the number that cells then use to choose the type. The types are members, and TearDown
  // runs before members are destroyed, so they outlive the grid's use of them.
  void SetUp() override {
    GridTest::SetUp();
    Fill(5, 30);
    m_stockArrow = static_cast<int>(m_grid->AddCellType(&m_arrow));
    m_hoga = static_cast<int>(m_grid->AddCellType(&m_hogaType));
    m_marquee = static_cast<int>(m_grid->AddCellType(&m_marqueeType));
  }
  void TearDown() override {
    // Drops answers a test queued but did not use, so they cannot reach a dialog or calendar of
    // the next test.
    orvex::test::ClearAnswers();
    GridTest::TearDown();
  }
  // Reads the cell, changes it and writes it back, so its other properties stay as Fill left them.
  // A style of 0 means leaving the extended style alone, so this helper cannot set it to 0.
  void SetType(int col, long row, int type, const char* text, long style = 0) {
    CUGCell cell;
    m_grid->GetCell(col, row, &cell);
    cell.SetCellType(type);
    if (style) cell.SetCellTypeEx(style);
    cell.SetText(text);
    m_grid->SetCell(col, row, &cell);
  }
  void Click(POINT p) {
    display::Click(Area(), p.x, p.y, 2);  // never a double click with the press before
    display::Click(Area(), p.x, p.y);
    Pump();
  }
  RECT Cell(int col, long row) const {
    RECT r;
    m_grid->GetCellRect(col, row, &r);
    return r;
  }
  // Pixels of `color` in a rectangle of the cell area's picture.
  static int Count(const CSurface& shot, const RECT& area, COLORREF color) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (Near(shot.GetPixel(x, y), color)) ++n;
    return n;
  }

  CUGStockUpDownType m_arrow;
  CUGStockHogaType m_hogaType;
  CUGMarqueeType m_marqueeType;
  int m_stockArrow = 0, m_hoga = 0, m_marquee = 0;
  // Cells get its address through SetFieldDrawInfo. Tests fill it with sign codes, from which each
  // cell takes the one at its index, or with the single full value of an order-book bar.
  CField m_drawInfo;
};

TEST_F(TradingTypes, SortArrowsPointUpForAscendingAndDownOtherwise) {
  CUGCell heading;
  heading.SetCellType(UGCT_SORTARROW);
  // Style 16 is the ascending arrow of column 1, and the 32 set below is the descending one of
  // column 2.
  heading.SetCellTypeEx(16);
  heading.SetText("Price");
  m_grid->SetCell(1, -1, &heading);
  heading.SetCellTypeEx(32);
  heading.SetText("Volume");
  m_grid->SetCell(2, -1, &heading);
  m_grid->RedrawAll();
  SaveShot("sort-arrows.png");
  // The headings are a window of their own, so both the picture and the rectangles come from that
  // window and not from the cell area.
  auto shot = display::Capture(m_grid->m_CUGTopHdg->m_hWnd, true);
  const int w = ::GetSystemMetrics(SM_CXVSCROLL), k = w / 4;
  RECT up, down;
  m_grid->m_CUGTopHdg->GetCellRect(1, -1, &up);
  m_grid->m_CUGTopHdg->GetCellRect(2, -1, &down);
  auto blackInRow = [&](const RECT& cell, int y) {
    // One line of pixels at the right end of the heading, as wide as a scroll bar. The last column
    // of the cell is left out, so a border there is not counted as arrow.
    RECT line{cell.right - w, y, cell.right - 1, y + 1};
    return Count(*shot, line, RGB(0, 0, 0));
  };
  const int innerTop = up.top + 1, innerHeight = up.bottom - up.top - 2;
  // The top line of the arrow, k above the middle. With a scroll bar 16 wide and a heading from 0
  // to 20, k is 4, the inner part starts at 1 with height 18, and y0 is 1 + 9 - 4 = 6.
  const int y0 = innerTop + innerHeight / 2 - k;
  EXPECT_GE(blackInRow(down, y0), k) << "a downward triangle has a black top edge";
  EXPECT_LE(blackInRow(up, y0), 1) << "an upward triangle has only its point at the top";
  EXPECT_GE(blackInRow(up, y0 + k), 1);
}

TEST_F(TradingTypes, PushButtonsReportPressReleaseAndClick) {
  SetType(1, 2, UGCT_BUTTON, "Buy");
  SetType(1, 4, UGCT_BUTTON, "Sell");
  m_grid->RedrawAll();
  m_grid->Clear();
  const RECT buy = Cell(1, 2);
  Click(POINT{buy.left + 10, buy.top + 5});
  // After the 5 come the column, the row and a code: 2 for the press, 3 for the release and 1 for
  // the click, which is reported last.
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify 5"),
            (std::vector<std::string>{"OnCellTypeNotify 5 1 2 2 0", "OnCellTypeNotify 5 1 2 3 0",
                                      "OnCellTypeNotify 5 1 2 1 0"}));
  m_grid->Clear();
  const RECT sell = Cell(1, 4);
  display::Click(Area(), buy.left + 10, buy.top + 5, 2);
  display::MouseButton(Area(), buy.left + 10, buy.top + 5, 1, true);
  Pump();
  display::MouseMove(Area(), sell.left + 10, sell.top + 5);
  Pump();
  SaveShot("button-dragged-off.png");
  // Row 4 holds a button too, so its type gets the release and reports it for its own cell, while
  // no code 1 follows for either button.
  display::MouseButton(Area(), sell.left + 10, sell.top + 5, 1, false);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify 5"),
            (std::vector<std::string>{"OnCellTypeNotify 5 1 2 2 0", "OnCellTypeNotify 5 1 4 3 0"}))
      << "a release on another cell is no click";
  m_grid->Clear();
  display::Click(Area(), buy.left + 5, buy.top + 5, 2);
  // The pointer leaves with the button held and comes back before the release. The click depends
  // on where the release happens, not on the path between.
  display::MouseButton(Area(), buy.left + 10, buy.top + 5, 1, true);
  display::MouseMove(Area(), sell.left + 10, sell.top + 5);
  display::MouseMove(Area(), buy.left + 12, buy.top + 6);
  display::MouseButton(Area(), buy.left + 12, buy.top + 6, 1, false);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify 5 1 2 1").size(), 1u) << "back over the button the release clicks";
  m_grid->Clear();
  display::Click(Area(), buy.left + 30, buy.top + 5, 2);
  display::Click(Area(), buy.left + 10, buy.top + 5);
  display::Click(Area(), buy.left + 10, buy.top + 5);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify 5 1 2 1").size(), 1u) << "a double click is one click";
  m_grid->Clear();
  // The clicks left the button cell current, so Enter presses it without the mouse.
  display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify 5 1 2 1").size(), 1u);
  EXPECT_EQ(m_grid->Lines("OnKeyDown 13").size(), 1u) << "the grid still gets the Enter key";
}

// Adds what the calendar tests need. The calendar holds the program until it closes, so a test
// queues the user's actions first and only then opens it.
class DateCells : public TradingTypes {
 protected:
  // Stays null until a queued action runs, so a value here proves that the calendar came up.
  HWND m_calendar = nullptr;
  // Queues what the user does in the calendar once it is up.
  void WhenTheCalendarShows(std::function<void(HWND)> act) {
    // The action is copied into the queued answer, because it runs only after this function has
    // returned.
    orvex::test::PushAnswer([this, act](HWND calendar) {
      m_calendar = calendar;
      act(calendar);
    });
  }
  // The point of a day in the calendar's window.
  static POINT DayPoint(HWND calendar, int year, int month, int day) {
    RECT client;
    ::GetClientRect(calendar, &client);
    // Asks the calendar itself what lies under points 3 pixels apart until one is the wanted day,
    // so no layout is assumed here. A day that is not on show gives -1, -1.
    for (int y = 0; y < client.bottom; y += 3)
      for (int x = 0; x < client.right; x += 3) {
        MCHITTESTINFO hit{};
        hit.cbSize = sizeof(hit);
        hit.pt = POINT{x, y};
        if (::SendMessage(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == MCHT_CALENDARDATE &&
            hit.st.wYear == year && hit.st.wMonth == month && hit.st.wDay == day)
          return hit.pt;
      }
    return POINT{-1, -1};
  }
  POINT Button(int col, long row) const {
    const RECT r = Cell(col, row);
    // Five pixels in from the right edge at half height, where the cell's drop button is.
    return POINT{r.right - 5, (r.top + r.bottom) / 2};
  }
};

TEST_F(DateCells, ADayClickedInTheCalendarIsStoredAsEightDigits) {
  SetType(2, 3, UGCT_DATETIME, "20240115");
  m_grid->RedrawAll();
  m_grid->Clear();
  POINT clicked{-1, -1};
  WhenTheCalendarShows([&](HWND calendar) {
    // The 31st is far from the 15th the cell starts with, so a calendar that merely returned its
    // starting day would fail.
    clicked = DayPoint(calendar, 2024, 1, 31);
    display::CapturePng(calendar, "/dev/null");
    if (const char* folder = std::getenv("ORVEX_TEST_SHOTS"))
      display::CapturePng(calendar, (std::string(folder) + "/calendar.png").c_str());
    display::Click(calendar, clicked.x, clicked.y);
  });
  Click(Button(2, 3));
  ASSERT_TRUE(m_calendar) << "the button opens the calendar";
  EXPECT_GE(clicked.x, 0) << "the calendar shows January 2024, the cell's month";
  EXPECT_STREQ(m_grid->QuickGetText(2, 3), "20240131");
  // The 201 comes first and carries no day; the 200 follows with the eight digits that were
  // stored.
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify 6"),
            (std::vector<std::string>{"OnCellTypeNotify 6 2 3 201", "OnCellTypeNotify 6 2 3 200 20240131"}));
  EXPECT_FALSE(::IsWindow(m_calendar));
  EXPECT_EQ(::GetFocus(), Area());
}

TEST_F(DateCells, EnterTakesTheDayTheKeysMovedToAndEscapeTakesNothing) {
  SetType(2, 3, UGCT_DATETIME, "20240115");
  m_grid->GotoCell(2, 3);
  WhenTheCalendarShows([](HWND) {
    // Right goes one day on from the 15th, and the Enter after it belongs to the calendar. The
    // Enter that opens the calendar is sent below, once this action is queued.
    display::KeyPress(VK_RIGHT);
    display::KeyPress(VK_RETURN);
  });
  display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_STREQ(m_grid->QuickGetText(2, 3), "20240116");
  // Opened again, this time by Ctrl+Down, the calendar starts from the 16th; Escape must leave
  // that in the cell.
  WhenTheCalendarShows([](HWND) { display::KeyPress(VK_ESCAPE); });
  display::KeyPress(VK_DOWN, display::kCtrl);
  Pump();
  EXPECT_STREQ(m_grid->QuickGetText(2, 3), "20240116");
  EXPECT_EQ(m_grid->GetCurrentRow(), 3) << "Ctrl+Down is the date cell's, not the grid's";
}

TEST_F(DateCells, AClickElsewhereClosesTheCalendarAndStillLandsThere) {
  SetType(2, 3, UGCT_DATETIME, "20240115");
  const POINT elsewhere = CellPoint(0, 8);
  // The click goes to the cell area while the calendar is up. It has to do two things: close the
  // calendar without storing a day, and still select the cell it hit.
  WhenTheCalendarShows([&](HWND) { display::Click(Area(), elsewhere.x, elsewhere.y); });
  Click(Button(2, 3));
  EXPECT_STREQ(m_grid->QuickGetText(2, 3), "20240115");
  EXPECT_EQ(m_grid->GetCurrentCol(), 0) << "the click that closed the calendar reached its cell";
  EXPECT_EQ(m_grid->GetCurrentRow(), 8);
}

TEST_F(TradingTypes, StockArrowsFollowTheSignCodeAndColourTheText) {
  // Row n takes the code at index n, so row 0 has code 1 and row 2 has code 3.
  for (const char* code : {"1", "2", "3", "4", "5"}) m_drawInfo.Add(code);
  for (long row = 0; row < 5; ++row) {
    CUGCell cell;
    m_grid->GetCell(1, row, &cell);
    cell.SetCellType(m_stockArrow);
    cell.SetText("12,345");
    cell.SetFieldDrawInfo(&m_drawInfo);
    cell.SetCurIndex(static_cast<int>(row));
    m_grid->SetCell(1, row, &cell);
  }
  m_grid->SetRowHeight(0, 30);
  m_grid->RedrawAll();
  SaveShot("stock-arrows.png");
  auto shot = Shot();
  CColorRes upColor, downColor;
  // Ids 19 and 20 are the rising and falling colours, taken from the colour resources so that the
  // test holds no numbers of its own.
  const COLORREF up = upColor.FromID(19).GetColor(), down = downColor.FromID(20).GetColor();
  const int area = ::GetSystemMetrics(SM_CXVSCROLL);
  auto arrowPixels = [&](long row, COLORREF color) {
    RECT r = Cell(1, row);
    // The arrow has the left strip of the cell, as wide as a scroll bar, and the text has the
    // rest. Counting them apart keeps coloured text from passing as an arrow.
    r.right = r.left + area;
    return Count(*shot, r, color);
  };
  // Text is smoothed: its pixels lean toward the colour rather than hit it.
  auto textPixels = [&](long row, COLORREF color) {
    RECT r = Cell(1, row);
    r.left += area;
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF p = shot->GetPixel(x, y);
        // A strong red with little green and blue passes as rising, and the mirror case as
        // falling. The limits are wide because smoothing mixes the text colour with the
        // background.
        const bool reddish = GetRValue(p) > 150 && GetGValue(p) < 110 && GetBValue(p) < 110;
        const bool bluish = GetBValue(p) > 150 && GetRValue(p) < 110 && GetGValue(p) < 150;
        if (color == up ? reddish : bluish) ++n;
      }
    return n;
  };
  EXPECT_GT(arrowPixels(0, up), 20);
  EXPECT_GT(arrowPixels(1, up), 20);
  EXPECT_EQ(arrowPixels(2, up) + arrowPixels(2, down), 0) << "code 3 shows no shape";
  EXPECT_GT(arrowPixels(3, down), 20);
  EXPECT_GT(arrowPixels(4, down), 20);
  EXPECT_GT(textPixels(1, up), 5);
  EXPECT_GT(textPixels(3, down), 5);
  EXPECT_EQ(textPixels(2, up) + textPixels(2, down), 0) << "code 3 keeps the text's own colour";
  EXPECT_GT(arrowPixels(0, up), arrowPixels(1, up) * 3 / 4) << "the arrow follows the cell's height";
}

TEST_F(TradingTypes, AHogaBarOfFiveHundredOfAThousandFillsHalfTheCell) {
  // The value a full bar stands for. The cell's own text, 500, is half of it.
  m_drawInfo.Add("1000");
  CUGCell cell;
  m_grid->GetCell(2, 2, &cell);
  cell.SetCellType(m_hoga);
  cell.SetText("500");
  cell.SetAlignment(UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  cell.SetFieldDrawInfo(&m_drawInfo);
  m_grid->SetCell(2, 2, &cell);
  m_grid->SetColWidth(2, 200);
  m_grid->AdjustComponentSizes();
  // Moves the current cell elsewhere, so that the bar is not drawn in the current cell's look.
  m_grid->GotoCell(0, 0);
  m_grid->RedrawAll();
  SaveShot("hoga-bar.png");
  auto shot = Shot();
  const RECT r = Cell(2, 2);
  // At half height the line crosses the digits, but they are aligned right, clear of the bar's
  // left half. In a rectangle 200 wide, 199 pixels are looked at and 97 to 101 of them must be
  // bar.
  const int y = (r.top + r.bottom) / 2;
  const COLORREF bar = RGB(210, 210, 210);
  int filled = 0;
  for (int x = r.left; x < r.right - 1; ++x)
    if (Near(shot->GetPixel(x, y), bar)) ++filled;
  EXPECT_NEAR(filled, (r.right - r.left - 1) / 2, 2);
  EXPECT_TRUE(Near(shot->GetPixel(r.left + 5, r.top + 4), bar)) << "the bar starts 3 pixels below the top";
  EXPECT_FALSE(Near(shot->GetPixel(r.left + 5, r.top + 2), bar));
}

namespace {

using gridtest::OnPaper;

// Allows two pixels around each cell, so that rounding between the printed page and its picture
// does not count as overflow.
bool Inside(const std::vector<RECT>& cells, int x, int y) {
  for (const RECT& r : cells)
    if (x >= r.left - 2 && x < r.right + 2 && y >= r.top - 2 && y < r.bottom + 2) return true;
  return false;
}

}  // namespace

// Printed at 600 dots per inch, every arrow and order-book bar keeps to its cell as on screen:
// no pixel of their colours outside the cells, an arrow in each arrow cell, and a bar of more
// than the full value as wide as its cell.
TEST_F(TradingTypes, PrintedArrowsAndOrderBookBarsStayInTheirCells) {
  // The grid keeps drawing with its types until the fixture takes it down: they outlive the test.
  static OnPaper<CUGStockUpDownType> arrows;
  static OnPaper<CUGStockHogaType> bars;
  // The types are static, so cells noted by an earlier run of this test in the same process would
  // still be in the lists and spoil the counts of four.
  arrows.cells.clear();
  bars.cells.clear();
  const int arrowType = static_cast<int>(m_grid->AddCellType(&arrows));
  const int barType = static_cast<int>(m_grid->AddCellType(&bars));
  // Code 3 is left out because it has no shape, and each arrow cell here must show one.
  for (const char* code : {"1", "2", "4", "5"}) m_drawInfo.Add(code);
  CField full;
  full.Add("1000");
  const COLORREF back = RGB(255, 255, 200);
  // Half, exactly full, over full and a sliver of the 1000. Two are written with a comma, which
  // the bar must read as part of the number.
  const char* const volumes[] = {"500", "1,000", "2,500", "30"};
  // The arrows in the last rows and the bars in the last column: no cell printed after them
  // would cover what overflows.
  m_grid->SetNumberRows(4, 0);
  for (long row = 0; row < 4; ++row) {
    CUGCell cell;
    m_grid->GetCell(1, row, &cell);
    cell.SetCellType(arrowType);
    cell.SetText("12,345");
    cell.SetFieldDrawInfo(&m_drawInfo);
    cell.SetCurIndex(static_cast<int>(row));
    m_grid->SetCell(1, row, &cell);
    m_grid->GetCell(4, row, &cell);
    cell.SetCellType(barType);
    cell.SetText(volumes[row]);
    cell.SetBackColor(back);
    cell.SetFieldDrawInfo(&full);
    m_grid->SetCell(4, row, &cell);
  }
  m_grid->SetRowHeight(1, 34);

  gridtest::OutputFolder folder("gridprint600");
  const std::string pdf = folder.Path("arrows.pdf");
  CPrintHooks hooks;
  hooks.docName = "Grid";
  hooks.begin = [this](CDC* dc, CPrintInfo* info) {
    // PrintInit lays out the whole grid and returns the number of pages, which has to be known
    // before the pages are printed.
    info->SetMaxPage(static_cast<UINT>(
        m_grid->PrintInit(dc, nullptr, 0, 0, m_grid->GetNumberCols() - 1, m_grid->GetNumberRows() - 1)));
  };
  hooks.print = [this](CDC* dc, CPrintInfo* info) {
    int bottom = 0;
    if (info->m_nCurPage == 1) m_grid->PrintPage(dc, 1, bottom);
  };
  // The answer for the print dialog is queued before printing starts, as the dialog takes it from
  // there: a file, 600 dots per inch and A4.
  orvex::test::PushAnswer(("file=" + pdf + "; dpi=600; paper=A4").c_str());
  ASSERT_TRUE(orvex::print::PrintDocument(hooks, m_host));
  // The checks below index four rectangles of each kind, so the test stops here unless each type
  // noted exactly four cells.
  ASSERT_EQ(arrows.cells.size(), 4u);
  ASSERT_EQ(bars.cells.size(), 4u);

  // The page at the printer's own resolution, cut to the printed cells and far around them.
  RECT printed = arrows.cells[0];
  for (const auto* list : {&arrows.cells, &bars.cells})
    for (const RECT& r : *list) UnionRect(&printed, &printed, &r);
  // At 600 dots per inch, 1200 pixels are two inches, so ink running past the last column or row
  // is in the picture.
  const int width = printed.right + 1200, height = printed.bottom + 1200;
  // Rendering at the print resolution makes one pixel one printer dot, so the noted rectangles
  // apply to the picture without scaling. With -singlefile the name gets no page number and is
  // just page.png.
  gridtest::CommandOutput("pdftoppm -r 600 -f 1 -l 1 -singlefile -png -x 0 -y 0 -W " + std::to_string(width) + " -H " +
                          std::to_string(height) + " '" + pdf + "' '" + folder.Path("page") + "'");
  auto page = CSurface::LoadPng(folder.Path("page.png").c_str());
  ASSERT_NE(page, nullptr) << "pdftoppm made no picture";

  CColorRes upColor, downColor;
  const COLORREF up = upColor.FromID(19).GetColor(), down = downColor.FromID(20).GetColor();
  // On a coloured cell the bar is not plain grey but a mix with the background, so the expected
  // colour is worked out with the same function of the cell type base.
  const COLORREF bar = CUGCellType::MakeOddColor(back, RGB(210, 210, 210));
  int strayArrow = 0, strayBar = 0;
  std::vector<int> arrowInk(4, 0), barRight(4, 0);
  for (int y = 0; y < page->Height(); ++y)
    for (int x = 0; x < page->Width(); ++x) {
      const COLORREF p = page->GetPixel(x, y);
      if (Near(p, up) || Near(p, down)) {
        if (!Inside(arrows.cells, x, y)) ++strayArrow;
        for (std::size_t i = 0; i < 4; ++i)
          if (Inside({arrows.cells[i]}, x, y)) ++arrowInk[i];
      }
      if (Near(p, bar)) {
        if (!Inside(bars.cells, x, y)) ++strayBar;
        // The bar is measured on the middle line of its cell: the farthest pixel of its colour
        // from the left edge. Taking the farthest lets digits interrupt the bar without shortening
        // it.
        for (std::size_t i = 0; i < 4; ++i)
          if (Inside({bars.cells[i]}, x, y) && y == (bars.cells[i].top + bars.cells[i].bottom) / 2)
            barRight[i] = std::max(barRight[i], static_cast<int>(x - bars.cells[i].left));
      }
    }
  EXPECT_EQ(strayArrow, 0) << "arrow pixels outside the arrow cells";
  EXPECT_EQ(strayBar, 0) << "bar pixels outside the order-book cells";
  for (std::size_t i = 0; i < 4; ++i) {
    const RECT& cell = arrows.cells[i];
    const int height = cell.bottom - cell.top;
    // For a cell 160 dots high the limit is 160 * 160 / 8 = 3200 pixels, so an outline or a shape
    // at screen size would fall short.
    EXPECT_GT(arrowInk[i], height * height / 8) << "the arrow of row " << i;  // a filled shape, text besides
  }
  const int cellWidth = bars.cells[0].right - bars.cells[0].left;
  // The tolerance is a twentieth of the cell: in one 1000 dots wide, half full means 450 to 550.
  EXPECT_NEAR(barRight[0], cellWidth / 2, cellWidth / 20) << "500 of 1,000";
  EXPECT_NEAR(barRight[1], cellWidth, cellWidth / 20) << "1,000 of 1,000";
  EXPECT_NEAR(barRight[2], cellWidth, cellWidth / 20) << "2,500 of 1,000 fills its cell, no more";
}

TEST_F(TradingTypes, MarqueeTextScrollsOnItsTimerWhileInViewAndLeavesOtherCellsAlone) {
  SetType(1, 2, m_marquee, "Breaking: KOSPI closes higher");
  CUGCell masked;
  m_grid->GetCell(3, 2, &masked);
  // The marquee type keeps its scroll offset in the cell's param. This ordinary cell uses its
  // param for something else, and the timer must not touch it.
  masked.SetParam(1008);
  m_grid->SetCell(3, 2, &masked);
  m_grid->RedrawAll();
  Pump();
  ASSERT_TRUE(m_marqueeType.IsRunning()) << "drawing a marquee cell starts its timer";
  auto param = [&](int col, long row) {
    CUGCell cell;
    m_grid->GetCell(col, row, &cell);
    return cell.GetParam();
  };
  EXPECT_TRUE(display::PumpUntil([&] { return param(1, 2) >= 10; }, 3000));
  SaveShot("marquee.png");
  EXPECT_EQ(param(3, 2), 1008) << "only marquee cells move";
  // An interval of 0 is refused with 1. The 10 is accepted and makes the waits below short.
  EXPECT_EQ(m_marqueeType.SetScrollInterval(0), 1);
  EXPECT_EQ(m_marqueeType.SetScrollInterval(10), 0);

  const RECT r = Cell(1, 2);
  CDC* dc = CDC::FromHandle(::GetDC(Area()));
  const int text = dc->GetTextExtent("Breaking: KOSPI closes higher").cx;
  ::ReleaseDC(Area(), dc->GetSafeHdc());
  CUGCell cell;
  m_grid->GetCell(1, 2, &cell);
  // A pass ends when the text has crossed the cell and gone, at text width plus cell width. With
  // 180 and 100 this sets 279, one short of the end, so the next steps must bring the offset back
  // near 0.
  cell.SetParam(text + (r.right - r.left) - 1);
  m_grid->SetCell(1, 2, &cell);
  EXPECT_TRUE(display::PumpUntil([&] { return param(1, 2) < 5; }, 3000)) << "gone at the left, it starts again";

  m_grid->SetTopRow(20);
  Pump();
  // The timer may need another tick to find that no marquee cell is drawn any more, so this waits
  // instead of checking at once.
  EXPECT_TRUE(display::PumpUntil([&] { return !m_marqueeType.IsRunning(); }, 3000))
      << "with no marquee cell in view the timer stops";
  // The offset stays in the cell while it is out of view, so the scrolling goes on from here and
  // does not start again.
  const long still = param(1, 2);
  m_grid->SetTopRow(0);
  Pump();
  EXPECT_TRUE(m_marqueeType.IsRunning()) << "back in view it runs again";
  EXPECT_TRUE(display::PumpUntil([&] { return param(1, 2) > still + 2; }, 3000));
}

}  // namespace
