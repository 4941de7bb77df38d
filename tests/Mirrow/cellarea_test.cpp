// The cell area as a user drives it: wheel, page and arrow keys (held keys accelerate), clicks
// with Ctrl and Shift; and how it paints: joined blocks once, rows added at the bottom in the
// same pass, one hinted cell alone, scrolls that move pixels and draw only the uncovered strip,
// and double buffering that never shows a half-drawn pass.
#include <set>

#include "grid_fixture.h"

namespace {

using gridtest::CCountingType;
using gridtest::GridTest;
namespace display = orvex::display;

// A cell type that, right after drawing its cell, looks at what the screen shows there.
class CProbeType : public CUGCellType {
 public:
  // The window whose pixels are read back. A test sets it before the type is registered, so that
  // the first draw already finds it.
  HWND area = nullptr;
  // The colour to look for. It has to match the back colour the cells are about to be given, so a
  // test changes both together before each measured pass.
  COLORREF painted = RGB(200, 0, 0);
  // drawn counts the calls and sawFinished those whose cell was already visible on the screen.
  // Equal counts mean direct drawing; zero seen out of many drawn means the pass was held back.
  int sawFinished = 0, drawn = 0;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override {
    // The base draws first, because a look at the screen before that would report what the
    // previous pass left there.
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, current);
    // The dc handed in may belong to a buffer, so the pixel is read through a device context of
    // the window itself.
    HDC screen = ::GetDC(area);
    // Two pixels in from the corner keeps the reading off a line on the cell's left or top edge
    // and normally ahead of its text.
    if (::GetPixel(screen, rect->left + 2, rect->top + 2) == painted) ++sawFinished;
    ::ReleaseDC(area, screen);
    ++drawn;
  }
};

// Input goes through the simulated display and is followed by Pump, so the grid has handled it
// before a test looks at the result. Tests that need a key or button held down call the display
// directly instead.
class CellArea : public GridTest {
 protected:
  // Every body cell drawn by a counting type.
  void Count(CUGCellType* type) {
    // Cells refer to a type by the id it gets on registration, so the type has to be added before
    // the column defaults can name it.
    const long id = m_grid->AddCellType(type);
    // Covers the columns that exist now, so a test sets its number of columns before it calls
    // this.
    for (int c = 0; c < m_grid->GetNumberCols(); ++c) {
      CUGCell cell;
      // The default is read, changed and written back, so its other properties stay as they were.
      m_grid->GetColDefault(c, &cell);
      cell.SetCellType(static_cast<int>(id));
      m_grid->SetColDefault(c, &cell);
    }
  }
  // One complete press with its release, so the count of a held key does not build up from one
  // call to the next.
  void Key(unsigned vk, unsigned modifiers = 0) {
    display::KeyPress(vk, modifiers);
    Pump();
  }
  void ClickCell(int col, long row, unsigned modifiers = 0) {
    const POINT p = CellPoint(col, row);
    // Modifiers go down before the click and come up after it in reverse order, so none is still
    // held when the next call starts.
    if (modifiers & display::kCtrl) display::Key(VK_LCONTROL, true);
    if (modifiers & display::kShift) display::Key(VK_LSHIFT, true);
    display::Click(Area(), p.x, p.y);
    if (modifiers & display::kShift) display::Key(VK_LSHIFT, false);
    if (modifiers & display::kCtrl) display::Key(VK_LCONTROL, false);
    Pump();
  }
  // Column first, then row. The row is a long, hence the L in the expected pairs.
  std::pair<int, long> Current() const { return {m_grid->GetCurrentCol(), m_grid->GetCurrentRow()}; }
  // Collects the column and row of the cells it draws, in drawing order. A test clears the list
  // just before the step it wants to measure.
  CCountingType m_counter;
  CProbeType m_probe;  // registered types outlive the grid
};

TEST_F(CellArea, WheelScrollsThreeRowsANotchAndLessThanANotchNothing) {
  Fill(20, 10000);
  // Negative notches go down: one gives row 3, and two more add 6 rows to reach 9.
  display::Wheel(Area(), 50, 50, -1);
  Pump();
  EXPECT_EQ(m_grid->GetTopRow(), 3);
  display::Wheel(Area(), 50, 50, -2);
  Pump();
  EXPECT_EQ(m_grid->GetTopRow(), 9);
  // Five notches up would be 15 rows, but only 9 lie above, so the view stops at row 0.
  display::Wheel(Area(), 50, 50, 5);
  Pump();
  EXPECT_EQ(m_grid->GetTopRow(), 0);
  ::SendMessage(Area(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), MAKELPARAM(50, 50));
  Pump();
  // The message above carries -60, half of a notch's 120. It points down on purpose: upwards, the
  // stop at row 0 would hide a wrong move.
  EXPECT_EQ(m_grid->GetTopRow(), 0);
  EXPECT_EQ(Current(), std::make_pair(0, 0L)) << "the wheel moves the view, not the current cell";
}

TEST_F(CellArea, PageHomeEndAndArrowKeysMoveTheCurrentCell) {
  Fill(20, 10000);
  // Integer division counts the rows that fit whole; a row cut off at the bottom is not part of
  // the page. Row 0 stands for the height of the others.
  const long page = (m_grid->m_GI->m_gridHeight) / m_grid->GetRowHeight(0);
  Key(VK_NEXT);
  EXPECT_EQ(Current(), std::make_pair(0, page));
  Key(VK_NEXT);
  EXPECT_EQ(Current(), std::make_pair(0, 2 * page));
  Key(VK_PRIOR);
  EXPECT_EQ(Current(), std::make_pair(0, page));
  // With Ctrl, End changes the row and keeps column 0; without it, the next press keeps the row
  // and runs to column 19, which scrolls the view sideways.
  Key(VK_END, display::kCtrl);
  EXPECT_EQ(Current(), std::make_pair(0, 9999L));
  EXPECT_EQ(m_grid->GetTopRow(), m_grid->m_GI->m_maxTopRow);
  Key(VK_END);
  EXPECT_EQ(Current(), std::make_pair(19, 9999L));
  EXPECT_GT(m_grid->GetLeftCol(), 0);
  // Both presses are needed to come back from column 19 of row 9999: Ctrl with Home resets the
  // row, Home alone the column.
  Key(VK_HOME, display::kCtrl);
  Key(VK_HOME);
  EXPECT_EQ(Current(), std::make_pair(0, 0L));
  EXPECT_EQ(m_grid->GetTopRow(), 0);
  EXPECT_EQ(m_grid->GetLeftCol(), 0);
  Key(VK_RIGHT);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Current(), std::make_pair(1, 2L));
  // Left goes from column 1 to 0, Up from row 2 to 1, and the second Left finds no column further
  // left and stays.
  Key(VK_LEFT);
  Key(VK_UP);
  Key(VK_LEFT);
  EXPECT_EQ(Current(), std::make_pair(0, 1L));
}

TEST_F(CellArea, KeysPassOverHiddenRowsAndColumns) {
  Fill(6, 8);
  // Uniform height goes off first so that single rows can have their own. Size zero then hides
  // rows 2, 3 and 7 and columns 0 and 5, leaving rows 0, 1, 4, 5, 6 and columns 1 to 4.
  m_grid->SetUniformRowHeight(0);
  m_grid->SetRowHeight(2, 0);
  m_grid->SetRowHeight(3, 0);
  m_grid->SetRowHeight(7, 0);
  m_grid->SetColWidth(0, 0);
  m_grid->SetColWidth(5, 0);
  m_grid->GotoCell(1, 1);
  // Down from row 1 skips rows 2 and 3 in one press, and Up makes the same jump back.
  Key(VK_DOWN);
  EXPECT_EQ(Current(), std::make_pair(1, 4L));
  Key(VK_UP);
  EXPECT_EQ(Current(), std::make_pair(1, 1L));
  Key(VK_END, display::kCtrl);
  EXPECT_EQ(Current(), std::make_pair(1, 6L)) << "the last row that shows";
  // Column 5 is hidden, so End stops at 4, and the Right that follows has nowhere to go and must
  // not land on the hidden column.
  Key(VK_END);
  EXPECT_EQ(Current(), std::make_pair(4, 6L));
  Key(VK_RIGHT);
  EXPECT_EQ(Current(), std::make_pair(4, 6L));
  // Home stops at column 1 because column 0 is hidden. Row 0 still shows, so Ctrl with Home
  // reaches it.
  Key(VK_HOME);
  Key(VK_HOME, display::kCtrl);
  EXPECT_EQ(Current(), std::make_pair(1, 0L));
}

// Each key-down of a held key moves (count / mode) cubed plus one rows.
TEST_F(CellArea, AHeldArrowKeyAcceleratesBallistically) {
  Fill(20, 10000);
  struct Case {
    int mode;
    std::vector<long> steps;
  };
  // The division is a whole-number one. In mode 2 the counts 1 to 6 give 0, 1, 1, 2, 2, 3, so the
  // steps are 1, 2, 2, 9, 9, 28; in mode 1 the counts 1 to 3 give 2, 9, 28.
  for (const Case& c : {Case{2, {1, 2, 2, 9, 9, 28}}, Case{1, {2, 9, 28}}}) {
    m_grid->GotoCell(0, 0);
    ASSERT_EQ(m_grid->SetBallisticKeyMode(c.mode), 0);
    long row = 0;
    for (long step : c.steps) {
      // Repeated key-downs with no key-up between them are what a held key sends. The release
      // after the loop is what ends the count.
      display::Key(VK_DOWN, true);
      Pump();
      row += step;
      EXPECT_EQ(m_grid->GetCurrentRow(), row) << "mode " << c.mode;
    }
    display::Key(VK_DOWN, false);
    Pump();
    Key(VK_DOWN);
    // The count is back at 1: in mode 2 that is 1 / 2 = 0, so one row, and in mode 1 it is 1 cubed
    // plus one, so two.
    EXPECT_EQ(m_grid->GetCurrentRow(), row + (c.mode == 2 ? 1 : 2)) << "a new press starts slow again";
  }
}

TEST_F(CellArea, AClickMovesTheCurrentCellThenReportsTheClick) {
  Fill(5, 20);
  ClickCell(3, 4);
  // The whole log is compared, so the order matters: column, row and cell change are reported
  // first, then the press (1) and the release (0) on the new cell. The change lines name the old
  // value before the new one.
  EXPECT_EQ(m_grid->log, (std::vector<std::string>{"OnColChange 0 3", "OnRowChange 0 4", "OnCellChange 0 3 0 4",
                                                  "OnLClicked 3 4 1", "OnLClicked 3 4 0"}));
  m_grid->Clear();
  // A release on another cell than the press reports no release.
  POINT down = CellPoint(1, 1), up = CellPoint(2, 2);
  display::MouseButton(Area(), down.x, down.y, 1, true);
  display::MouseButton(Area(), up.x, up.y, 1, false);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnLClicked"), std::vector<std::string>{"OnLClicked 1 1 1"});
}

TEST_F(CellArea, MultipleSelectionByMouseWithCtrlAndShift) {
  Fill(8, 20);
  m_grid->SetMultiSelectMode(1);
  // The plain click sets the anchor at 1,1, Shift stretches that block to 2,3, and Ctrl adds 5,5
  // as a second block.
  ClickCell(1, 1);
  ClickCell(2, 3, display::kShift);
  ClickCell(5, 5, display::kCtrl);
  const POINT from = CellPoint(0, 8), to = CellPoint(1, 9);
  // Ctrl stays down from press to release, so the drag adds a third block instead of replacing the
  // first two.
  display::Key(VK_LCONTROL, true);
  display::MouseButton(Area(), from.x, from.y, 1, true);
  display::MouseMove(Area(), to.x, to.y);
  display::MouseButton(Area(), to.x, to.y, 1, false);
  display::Key(VK_LCONTROL, false);
  Pump();
  std::vector<std::pair<int, long>> cells;
  int col = 0;
  long row = 0;
  // The enumeration returns 0 as long as it delivers a cell, and anything else ends the loop.
  for (int more = m_grid->EnumFirstSelected(&col, &row); more == 0; more = m_grid->EnumNextSelected(&col, &row))
    cells.emplace_back(col, row);
  // Cells come block by block, and row by row from the left within a block: 6 from the first, 1
  // from the second and 4 from the dragged one.
  EXPECT_EQ(cells, (std::vector<std::pair<int, long>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {5, 5}, {0, 8},
                                                      {1, 8}, {0, 9}, {1, 9}}));
  EXPECT_EQ(Current(), std::make_pair(0, 8L)) << "the current cell is the last block's anchor";
  EXPECT_FALSE(m_grid->Lines("OnSelectionChanged").empty());
  SaveShot("multiselect.png");
  ClickCell(4, 4);
  EXPECT_EQ(m_grid->m_GI->m_multiSelect->GetNumberBlocks(), 1) << "a plain click starts over";
}

TEST_F(CellArea, AJoinedBlockIsDrawnOnceFromItsStartCell) {
  Fill(6, 6);
  m_grid->JoinCells(1, 1, 3, 2);
  m_grid->QuickSetText(1, 1, "joined");
  Count(&m_counter);
  m_grid->RedrawAll();
  Pump();
  int blockDraws = 0;
  for (auto [col, row] : m_counter.drawn) {
    // The block spans columns 1 to 3 and rows 1 to 2. Of these six cells only 1,1 may be reported,
    // and just once.
    const bool inBlock = col >= 1 && col <= 3 && row >= 1 && row <= 2;
    if (inBlock) {
      ++blockDraws;
      EXPECT_EQ(std::make_pair(col, row), std::make_pair(1, 1L));
    }
  }
  EXPECT_EQ(blockDraws, 1);
  SaveShot("joined.png");
}

TEST_F(CellArea, DrawingTheLastRowAddsRowsInTheSamePass) {
  m_grid->SetNumberCols(3, 0);
  Count(&m_counter);
  // Set while there are no rows yet, because the first paint that reaches the last row already
  // asks for more.
  m_grid->hitBottomAdds = 2;
  m_counter.drawn.clear();
  m_grid->SetNumberRows(4, 0);  // the bottom comes into view with the first paint
  m_grid->RedrawAll();
  Pump();
  const long rows = m_grid->GetNumberRows();
  EXPECT_GT(rows, 4);
  EXPECT_GE(rows * m_grid->GetRowHeight(0), m_grid->m_GI->m_gridHeight) << "rows came until the view was full";
  // (The scroll bar that comes with the first row that does not fit lays the grid out again,
  // which repaints it; the rows are drawn by the pass that added them all the same.)
  std::set<long> drawn;
  for (auto [col, row] : m_counter.drawn) drawn.insert(row);
  // Starts at row 4, the first one added. Rows whose top lies below the view are left out, since
  // the last addition may overshoot and those need no drawing.
  for (long r = 4; r < rows && (r * m_grid->GetRowHeight(0)) < m_grid->m_GI->m_gridHeight; ++r)
    EXPECT_TRUE(drawn.count(r)) << "row " << r;
  // Only the first request is fixed, made when the grid had 4 rows; how many follow depends on the
  // height of the view.
  EXPECT_EQ(m_grid->Lines("OnHitBottom").front(), "OnHitBottom 4 1");
}

// Cells of the last row that repaint on their own (a marquee, pushed prices) ask for more rows
// once, when the bottom comes into view, not at every repaint; the bottom scrolled away and back
// asks again.
TEST_F(CellArea, TheBottomAsksForMoreRowsOnlyWhenItComesIntoView) {
  Fill(3, 4);  // its first paint asked, before the log was cleared
  for (int tick = 0; tick < 5; ++tick) {
    m_grid->RedrawCell(1, 3);
    Pump();
  }
  EXPECT_TRUE(m_grid->Lines("OnHitBottom").empty()) << "an idle bottom asks nothing however often it repaints";

  // With 60 rows the bottom starts out of view, unlike in the first half where the 4 rows all
  // show.
  Fill(3, 60);
  const long last = m_grid->GetNumberRows() - 1;
  m_grid->Clear();
  const int x = 20, y = m_grid->m_GI->m_gridHeight / 2;
  // 30 notches of 3 rows are 90, more than the grid has, so the view is sure to stop at the
  // bottom.
  display::Wheel(Area(), x, y, -30);
  Pump();
  // If all rows fitted, the top would stay at 0 and the bottom would never have come into view, so
  // the checks below would prove nothing.
  ASSERT_GT(m_grid->GetTopRow(), 0);
  EXPECT_EQ(m_grid->Lines("OnHitBottom"), (std::vector<std::string>{"OnHitBottom 60 1"})) << "scrolled to the bottom";
  for (int tick = 0; tick < 5; ++tick) {
    m_grid->RedrawCell(1, last);
    Pump();
  }
  EXPECT_EQ(m_grid->Lines("OnHitBottom").size(), 1u);
  display::Wheel(Area(), x, y, 30);
  Pump();
  display::Wheel(Area(), x, y, -30);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnHitBottom").size(), 2u) << "away and back to the bottom";
}

TEST_F(CellArea, AOneCellHintRepaintsThatCellAlone) {
  Fill(6, 30);
  // Counting starts before the first picture, so both pictures are drawn by the same cell type.
  Count(&m_counter);
  m_grid->RedrawAll();
  const auto before = Shot();
  CUGCell cell;
  cell.SetPropertyFlags(0);
  cell._SetText("changed");
  // The text goes straight to the data source, which leaves the hint below to bring about the
  // repaint.
  m_grid->GetFeedwell(0)->SetCell(3, 4, &cell);
  // With overlap on, text can run into neighbouring cells, and a change could then show outside
  // its own rectangle.
  m_grid->EnableCellOverLap(0);
  m_counter.drawn.clear();
  m_grid->m_CUGGrid->m_drawHint.AddHint(3, 4);
  m_grid->m_CUGGrid->PaintDrawHintsNow(nullptr);
  const auto after = Shot();
  EXPECT_EQ(m_counter.drawn, (std::vector<std::pair<int, long>>{{3, 4}}));
  RECT changed;
  m_grid->GetCellRect(3, 4, &changed);
  const RECT all{0, 0, before->Width(), before->Height()};
  const int inside = gridtest::CountDifferentPixels(*before, *after, changed);
  // A paint that did nothing would also leave the outside unchanged, so the cell itself has to
  // differ first.
  EXPECT_GT(inside, 0);
  EXPECT_EQ(gridtest::CountDifferentPixels(*before, *after, all), inside) << "no pixel outside the cell changed";
}

TEST_F(CellArea, AScrollMovesThePixelsAndDrawsOnlyTheUncoveredRows) {
  Fill(6, 200);
  Count(&m_counter);
  // The current cell may be drawn again during a scroll, which is why row 5 is excused in the
  // check below.
  m_grid->GotoCell(2, 5);
  m_grid->RedrawAll();
  Pump();
  const long oldBottom = m_grid->GetBottomRow();
  m_counter.drawn.clear();
  // This paints before it returns, so the counter is read without a Pump and holds the cells of
  // the scroll alone.
  ASSERT_EQ(m_grid->SetTopRow(3), 0);
  std::set<long> rows;
  for (auto [col, row] : m_counter.drawn) rows.insert(row);
  // The old bottom row may have been cut off, so it may be drawn again. With an old bottom of 20,
  // rows from 20 on are allowed and row 22 is required.
  for (long row : rows) EXPECT_TRUE(row >= oldBottom || row == 5) << "row " << row << " was already on the screen";
  EXPECT_TRUE(rows.count(oldBottom + 2)) << "the rows that came into view are drawn";
  // Taken before the full repaint, so pixels moved to the wrong place or left stale show up as
  // differences.
  const auto scrolled = Shot();
  m_grid->RedrawAll();
  const auto fresh = Shot();
  const RECT all{0, 0, fresh->Width(), fresh->Height()};
  EXPECT_EQ(gridtest::CountDifferentPixels(*scrolled, *fresh, all), 0) << "the moved pixels are what a full paint draws";
}

TEST_F(CellArea, DoubleBufferingNeverShowsAHalfDrawnPass) {
  Fill(4, 5);
  CProbeType& probe = m_probe;
  probe.area = Area();
  Count(&probe);
  // The unbuffered round comes first and shows that the probe can see a cell on the screen;
  // without that, seeing none in the buffered round would mean little.
  for (int buffered : {0, 1}) {
    ASSERT_EQ(m_grid->SetDoubleBufferMode(buffered), 0);
    m_grid->RedrawAll();
    Pump();
    for (int c = 0; c < 4; ++c) {
      CUGCell cell;
      m_grid->GetColDefault(c, &cell);
      // Each round has its own colour. With the same one in both, the buffered round would find it
      // on the screen from the round before.
      cell.SetBackColor(buffered ? RGB(200, 0, 0) : RGB(0, 200, 0));
      m_grid->SetColDefault(c, &cell);
    }
    probe.painted = buffered ? RGB(200, 0, 0) : RGB(0, 200, 0);
    // Reset after the ordinary repaint above, so the counts belong to the measured pass alone.
    probe.sawFinished = probe.drawn = 0;
    m_grid->RedrawAll();
    ASSERT_GT(probe.drawn, 0);
    if (buffered)
      EXPECT_EQ(probe.sawFinished, 0) << "the screen changes once, after the whole pass";
    else
      EXPECT_EQ(probe.sawFinished, probe.drawn) << "without a buffer each cell shows as it is drawn";
    // Seeing nothing during the pass would also fit a buffer that is never copied, so the finished
    // colour has to be on the screen afterwards.
    const auto shot = Shot();
    RECT cell;
    m_grid->GetCellRect(2, 3, &cell);
    EXPECT_EQ(shot->GetPixel(cell.left + 2, cell.top + 2), probe.painted);
  }
}

TEST_F(CellArea, AnEmptyGridTakesInputWithoutHarm) {
  Key(VK_DOWN);
  Key(VK_END, display::kCtrl);
  display::Wheel(Area(), 10, 10, -3);
  display::Click(Area(), 30, 30);
  Pump();
  // No column and no row exist yet, and -1 stands for having no current cell.
  EXPECT_EQ(Current(), std::make_pair(-1, -1L));
  // Columns without rows are a case of their own: the row has to stay at -1 after a page down.
  Fill(3, 0);
  Key(VK_NEXT);
  EXPECT_EQ(m_grid->GetCurrentRow(), -1);
}

}  // namespace
