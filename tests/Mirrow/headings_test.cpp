// The headings as a user drives them: a column edge dragged to size the column (past its left
// edge it hides the column, and the same edge opens it again), a double click on an edge that
// fits the width, sizing at 150 % zoom, columns dragged to new places with the view scrolling
// at the edge, rows sized in the side heading, locked columns that stay while the rest scrolls.
#include "UGBottomHdg.h"
#include "UGCnrBtn.h"
#include "UGSideHdg.h"
#include "UGTips.h"
#include "UGTopHdg.h"
#include "grid_fixture.h"

namespace {

using gridtest::GridTest;
namespace display = orvex::display;

// Every test starts from 12 columns and 40 rows with an empty log. Columns begin 75 wide, so at
// 100 % the right edges lie at 75, 150, 225 and so on, which the pixel sums in the tests build on.
class Headings : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Fill(12, 40);
  }
  HWND Top() const { return m_grid->m_CUGTopHdg->m_hWnd; }
  HWND Side() const { return m_grid->m_CUGSideHdg->m_hWnd; }
  // The right edge of a column in top heading coordinates.
  int RightEdge(int col) const {
    int left = 0, right = 0;
    m_grid->GetColumnSpan(col, col, &left, &right);
    return right;
  }
  // A press, moves and a release with the left button, as a drag of the mouse.
  void Drag(HWND window, POINT from, POINT to, int steps = 4) {
    display::Click(window, from.x, from.y, 2);  // the press is never a double click with the one before
    display::MouseMove(window, from.x, from.y);
    Pump();
    display::MouseButton(window, from.x, from.y, 1, true);
    Pump();
    for (int i = 1; i <= steps; ++i) {
      // Multiplying before dividing makes the last step land exactly on `to`: from 150 to 110 in
      // four steps the pointer goes to 140, 130, 120 and 110. The Pump after each move lets the
      // heading handle it before the next one is sent.
      display::MouseMove(window, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      Pump();
    }
    display::MouseButton(window, to.x, to.y, 1, false);
    Pump();
  }
};

TEST_F(Headings, AnEdgeDraggedPastTheColumnsLeftEdgeHidesItAndTheSameEdgeOpensItAgain) {
  const int edge = RightEdge(1);
  // The edge moves from 150 to 110, which takes 40 off the width of 75. The next drag ends at 10,
  // well left of the column's own left edge at 75, where a plain subtraction would give -65.
  Drag(Top(), {edge, 10}, {edge - 40, 10});
  EXPECT_EQ(m_grid->GetColWidth(1), 35);
  Drag(Top(), {edge - 40, 10}, {10, 10});
  EXPECT_EQ(m_grid->GetColWidth(1), 0) << "past the left edge the width stops at 0";
  EXPECT_EQ(m_grid->GetColWidth(0), 75);
  EXPECT_EQ(m_grid->Lines("OnColSized 1").back(), "OnColSized 1 0");
  SaveShot("heading-hidden-column.png");
  // With column 1 at width 0 its right edge coincides with that of column 0, both at 75. The drag
  // has to act on the hidden column, so column 0 must keep its width.
  const int shared = RightEdge(0);
  Drag(Top(), {shared, 10}, {shared + 50, 10});
  EXPECT_EQ(m_grid->GetColWidth(1), 50) << "the edge pulls the hidden column open";
  EXPECT_EQ(m_grid->GetColWidth(0), 75);
  SaveShot("heading-reopened-column.png");
}

TEST_F(Headings, ADoubleClickOnAnEdgeFitsTheColumnToItsText) {
  m_grid->QuickSetText(2, 3, "a text much longer than the column is wide");
  m_grid->RedrawAll();
  const int edge = RightEdge(2);
  display::MouseMove(Top(), edge, 10);
  display::Click(Top(), edge, 10);
  // The second click at the same point makes the double click; the move before them puts the
  // pointer on the edge first.
  display::Click(Top(), edge, 10);
  Pump();
  CDC* dc = CDC::FromHandle(::GetDC(Area()));
  const int text = dc->GetTextExtent("a text much longer than the column is wide").cx;
  ::ReleaseDC(Area(), dc->GetSafeHdc());
  EXPECT_GE(m_grid->GetColWidth(2), text);
  // The fitted width may exceed the measured text by up to 39 pixels, which leaves room for the
  // cell's margins.
  EXPECT_LT(m_grid->GetColWidth(2), text + 40);
}

TEST_F(Headings, SizingAtOneHundredFiftyPercentStoresTheUnzoomedWidth) {
  // Setting the field alone lays nothing out; AdjustComponentSizes applies the zoom to the
  // headings and columns.
  m_grid->m_zoom = 150;
  m_grid->AdjustComponentSizes();
  Pump();
  EXPECT_EQ(m_grid->GetTH_RowHeight(-1), 30) << "heading rows show half again as high";
  RECT heading;
  ::GetClientRect(Top(), &heading);
  EXPECT_EQ(heading.bottom, 30);
  for (int mode : {1, 2}) {
    m_grid->SetUserSizingMode(mode);
    const int edge = RightEdge(0);
    Drag(Top(), {edge, 10}, {edge + 30, 10});
    // The release point is a zoomed width, as column 0 starts at 0, and the stored width is that
    // divided by the zoom: an edge at 112 dragged to 142 stores 142 * 100 / 150 = 94. The width
    // then goes back to 75 so that both modes start from the same edge.
    EXPECT_EQ(m_grid->GetRealColWidth(0), (edge + 30) * 100 / 150) << "mode " << mode;
    m_grid->SetColWidth(0, 75);
    m_grid->AdjustComponentSizes();
    Pump();
  }
  SaveShot("heading-zoom-150.png");
}

TEST_F(Headings, AColumnDraggedOntoAnotherMovesThereWithItsCells) {
  m_grid->EnableColSwapping(1);
  for (int c = 0; c < 4; ++c) m_grid->QuickSetText(c, -1, CString::Formatted("Title %d", c));
  // Column 1 is grabbed at 95 and released at 282, in the right half of column 3 (225 to 300,
  // middle 262), so it lands at position 3 and columns 2 and 3 move one place left. Fill wrote
  // each cell's first column number into its text, which shows where a column came from.
  const int left = RightEdge(0), middle = (RightEdge(2) + RightEdge(3)) / 2;
  Drag(Top(), {left + 20, 10}, {middle + 20, 10});
  EXPECT_EQ(m_grid->Lines("OnColSwapped"), (std::vector<std::string>{"OnColSwapped 1 3"}));
  EXPECT_STREQ(m_grid->QuickGetText(3, 0), "1,0") << "the cells follow their column";
  EXPECT_STREQ(m_grid->QuickGetText(1, 0), "2,0");
  CUGCell title;
  m_grid->GetCellIndirect(3, -1, &title);
  EXPECT_STREQ(title.GetText(), "Title 1") << "the title moves with its column";
  m_grid->Clear();
  Drag(Top(), {left + 20, 10}, {left + 25, 10});
  EXPECT_EQ(m_grid->Lines("OnCanColSwap"), (std::vector<std::string>{"OnCanColSwap 1 -1"}))
      << "a release on the start column still asks, with no new place";
  EXPECT_EQ(m_grid->Lines("OnColSwapped"), (std::vector<std::string>{"OnColSwapped 1 -1"}));
  EXPECT_STREQ(m_grid->QuickGetText(1, 0), "2,0");
  m_grid->EnableColSwapping(0);
  m_grid->Clear();
  Drag(Top(), {left + 20, 10}, {middle + 20, 10});
  EXPECT_TRUE(m_grid->Lines("OnColSwapped").empty()) << "without column swapping a drag moves nothing";
}

TEST_F(Headings, ADraggedColumnHeldPastTheEdgeScrollsTheView) {
  m_grid->EnableColSwapping(1);
  display::MouseMove(Top(), 20, 10);
  display::MouseButton(Top(), 20, 10, 1, true);
  Pump();
  RECT top;
  ::GetClientRect(Top(), &top);
  display::MouseMove(Top(), top.right + 5, 10);
  Pump();
  // No more mouse moves are sent while waiting, so the scrolling has to continue by itself with
  // the pointer held outside. The wait gives up after 3000 milliseconds.
  EXPECT_TRUE(display::PumpUntil([&] { return m_grid->GetLeftCol() >= 2; }, 3000));
  const int left = m_grid->GetLeftCol();
  display::MouseMove(Top(), top.right - 5, 10);
  Pump();
  CPoint drop(top.right - 5, 10);
  int under = -1, headingRow = 0;
  RECT cell{};
  ASSERT_EQ(m_grid->m_CUGTopHdg->GetCellFromPoint(&drop, &under, &headingRow, &cell), 0);
  // Worked out before the release, which rearranges the columns. Taking column 0 away shifts the
  // others one place left, so a drop on the right half of column 9 lands at 9 and one on its left
  // half at 8.
  const int landing = drop.x > (cell.left + cell.right) / 2 ? under : under - 1;
  display::MouseButton(Top(), top.right - 5, 10, 1, false);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnColSwapped").size(), 1u);
  EXPECT_GE(landing, left) << "the drop point lies in the scrolled-to part";
  EXPECT_STREQ(m_grid->QuickGetText(landing, 0), "0,0") << "dropped at the far right of the view";
}

TEST_F(Headings, ARowEdgeInTheSideHeadingSizesEveryRowOfAUniformGrid) {
  RECT row;
  m_grid->GetCellRect(0, 2, &row);
  // The bottom of row 2 is the third row edge, at 60 for rows of 20. Dragged to 75 it gives 25 for
  // each of the three rows above it, and row 7, which was not touched, must follow.
  Drag(Side(), {10, row.bottom}, {10, row.bottom + 15});
  EXPECT_EQ(m_grid->GetRowHeight(7), 25) << "uniform rows follow the third edge: 75 / 3";
  const int side = m_grid->GetSH_Width();
  // The grab is one pixel inside the heading, whose last pixel is at side - 1; the width grows by
  // the 30 pixels travelled.
  Drag(Side(), {side - 1, 50}, {side + 29, 50});
  EXPECT_EQ(m_grid->GetSH_Width(), side + 30);
  SaveShot("side-heading-sized.png");
}

TEST_F(Headings, ThreeLockedColumnsStayWhileTheRestScrolls) {
  m_grid->LockColumns(3);
  m_grid->SetLeftCol(6);
  Pump();
  EXPECT_EQ(m_grid->GetLeftCol(), 6);
  int col = -1;
  long row = -1;
  // The two probes lie 5 pixels either side of the last locked column's right edge, where column 2
  // must be followed directly by column 6.
  ASSERT_EQ(m_grid->GetCellFromPoint(RightEdge(2) - 5, 5, &col, &row), 0);
  EXPECT_EQ(col, 2);
  ASSERT_EQ(m_grid->GetCellFromPoint(RightEdge(2) + 5, 5, &col, &row), 0);
  EXPECT_EQ(col, 6) << "the scrolled part starts right after the locked ones";
  ::SendMessage(m_grid->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  Pump();
  EXPECT_EQ(m_grid->GetLeftCol(), 3) << "the thumb at 0 shows the first column after the locked ones";
  SaveShot("locked-columns.png");
}

TEST_F(Headings, TailRowsShowUnderTheBodyAtTheZoomAndSizeColumnsToo) {
  m_grid->SetTT_NumberRows(1);
  m_grid->SetTT_RowHeight(0, 20);
  m_grid->SetTT_Height(20);
  m_grid->m_zoom = 150;
  m_grid->AdjustComponentSizes();
  Pump();
  HWND tail = m_grid->m_CUGBottomHdg->m_hWnd;
  RECT area;
  ::GetClientRect(tail, &area);
  EXPECT_EQ(area.bottom, 30) << "a tail row of 20 shows 30 high at 150 %";
  SaveShot("tail-row.png");
  const int edge = RightEdge(1);
  Drag(tail, {edge, 10}, {edge + 45, 10});
  // Subtracting the right edge of column 0 leaves the shown width of column 1, which the zoom then
  // reduces to the stored one. Sizing column 1 does not move that edge, so it can be read after
  // the drag.
  EXPECT_EQ(m_grid->GetRealColWidth(1), (edge + 45 - RightEdge(0)) * 100 / 150);
}

TEST_F(Headings, TheCornerButtonSizesTheSideAndTopHeadings) {
  HWND corner = m_grid->m_CUGCnrBtn->m_hWnd;
  RECT button;
  ::GetClientRect(corner, &button);
  Drag(corner, {button.right - 2, 5}, {button.right + 38, 5});
  EXPECT_EQ(m_grid->GetSH_Width(), button.right + 38);
  ::GetClientRect(corner, &button);
  Drag(corner, {5, button.bottom - 2}, {5, button.bottom + 18});
  EXPECT_EQ(m_grid->GetTH_Height(), button.bottom + 18);
}

TEST_F(Headings, ACellTipShowsOnceThePointerRestsOnACellAndGoesWhenItMoves) {
  m_grid->UseHints(1);
  const POINT cell = CellPoint(2, 3);
  display::MouseMove(Area(), cell.x, cell.y);
  display::MouseMove(Area(), cell.x + 1, cell.y);
  Pump();
  HWND tip = m_grid->m_CUGGrid->GetTipWindow();
  ASSERT_TRUE(tip);
  // The tip window already exists while hidden, and it shows only after the pointer has rested for
  // a while, so the test waits for visibility instead of checking once.
  ASSERT_TRUE(display::PumpUntil([&] { return ::IsWindowVisible(tip) != FALSE; }, 3000));
  char text[64] = {};
  ::GetWindowText(tip, text, sizeof text);
  EXPECT_STREQ(text, "Col:2 Row:3") << "the grid's default tip names the cell";
  const POINT other = CellPoint(4, 3);  // along the row: the tip lies below the pointer
  display::MouseMove(Area(), other.x, other.y);
  Pump();
  EXPECT_FALSE(::IsWindowVisible(tip)) << "a move to another cell takes the tip away";
}

}  // namespace
