// The grid's companions: scroll bars over thousands of rows with a thumb as long as the share of
// rows in view and a tip naming the row while the thumb is dragged, the sheet tabs, the tip
// window's placement, and text dropped onto the cells from another window.
#include "DragDrop.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGTab.h"
#include "UGVScroll.h"
#include "grid_fixture.h"

namespace {

using gridtest::GridTest;
namespace display = orvex::display;

// VBar is the window of the grid's vertical bar. Info asks it with SB_CTL, because the bar is a
// control of its own and not a window's built-in scroll bar.
class Scrolling : public GridTest {
 protected:
  HWND VBar() const { return m_grid->m_CUGVScroll->m_hWnd; }
  SCROLLINFO Info(HWND bar) const {
    // The size and the mask have to be in place before the call; SIF_ALL asks for the range, page
    // and position together.
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(bar, SB_CTL, &si);
    return si;
  }
};

TEST_F(Scrolling, PastAThousandRowsTheThumbStaysProportionalAndPositionsReachEveryRow) {
  Fill(6, 5000);
  const SCROLLINFO si = Info(VBar());
  // Rows in view, taking a row as 20 pixels high.
  const long shown = m_grid->m_GI->m_gridHeight / 20;
  const long highest = m_grid->m_GI->m_maxTopRow;
  EXPECT_EQ(si.nMin, 0);
  // With a page set, a bar cannot go past nMax - nPage + 1, so nMax must lie nPage - 1 above 1000.
  // A page of 3 needs nMax 1002.
  EXPECT_EQ(si.nMax - static_cast<int>(si.nPage) + 1, 1000) << "positions 0 to 1000 stay reachable";
  const double thumbShare = static_cast<double>(si.nPage) / (si.nMax - si.nMin + 1);
  // The highest top row plus the rows in view is the whole row count. The tolerance is there
  // because nPage is a whole number: near 1000 positions, one unit of page changes the share by
  // about 0.001.
  EXPECT_NEAR(thumbShare, static_cast<double>(shown) / (highest + shown), 0.002);
  ::SendMessage(m_grid->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);
  Pump();
  // A position counts thousandths of the highest top row, cut to a whole row: if that row were
  // 4985, position 500 would give 2492.
  EXPECT_EQ(m_grid->GetTopRow(), static_cast<long>(500 * (highest * 0.001)));
  ::SendMessage(m_grid->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000), 0);
  Pump();
  EXPECT_EQ(m_grid->GetTopRow(), highest);
}

TEST_F(Scrolling, DraggingTheThumbShowsTheRowInTheTipAndReleasingItMovesThere) {
  Fill(6, 5000);
  m_grid->UseVScrollHints(1);
  RECT bar;
  ::GetClientRect(VBar(), &bar);
  // The arrow button is taken to be as high as the bar is wide, so two pixels below it lies the
  // thumb while the grid stands at its top row.
  const int arrow = bar.right;
  display::MouseMove(VBar(), bar.right / 2, arrow + 2);
  display::MouseButton(VBar(), bar.right / 2, arrow + 2, 1, true);
  Pump();
  // The track is the bar less its two arrow buttons. Half a track of travel should name a row near
  // 2500, and the bounds below leave room for the thumb's length.
  display::MouseMove(VBar(), bar.right / 2, arrow + 2 + (bar.bottom - 2 * arrow) / 2);
  Pump();
  CUGHint* tip = m_grid->m_CUGHint;
  ASSERT_TRUE(::IsWindowVisible(tip->m_hWnd));
  EXPECT_EQ(m_grid->GetTopRow(), 0) << "without tracking the view waits for the release";
  const CString shown = tip->GetText();
  long row = 0;
  // The row is read from the tip's own words, as the last check compares the view with it. A text
  // of another form ends the test here.
  ASSERT_EQ(std::sscanf(shown, "Row %ld", &row), 1) << shown.GetString();
  EXPECT_GT(row, 1500);
  EXPECT_LT(row, 3500);
  RECT tipRect, barRect;
  ::GetWindowRect(tip->m_hWnd, &tipRect);
  ::GetWindowRect(VBar(), &barRect);
  EXPECT_EQ(tipRect.right, barRect.left - 1) << "the tip ends one pixel left of the bar";
  SaveShot("scroll-tip.png");
  // The release is at the very point of the last move, so the row cannot change between the tip
  // and the drop.
  display::MouseButton(VBar(), bar.right / 2, arrow + 2 + (bar.bottom - 2 * arrow) / 2, 1, false);
  Pump();
  EXPECT_FALSE(::IsWindowVisible(tip->m_hWnd));
  EXPECT_EQ(m_grid->GetTopRow(), row) << "the view moves to the row the tip named";
}

TEST_F(Scrolling, TheTipWindowWidensForItsTextAndStaysInsideItsOwner) {
  Fill(2, 10);
  CUGHint* tip = m_grid->m_CUGHint;
  tip->SetWindowAlign(UG_ALIGNLEFT | UG_ALIGNTOP);
  tip->SetText("a tip text far wider than twenty pixels", 1);
  // The point is 10 pixels from the right edge and 5 from the bottom, with a width of only 20
  // asked for, so the tip must both grow and move back to fit.
  tip->MoveHintWindow(kWidth - 10, kHeight - 5, 20);
  RECT r, owner;
  ::GetWindowRect(tip->m_hWnd, &r);
  ::GetWindowRect(m_grid->m_hWnd, &owner);
  EXPECT_GT(r.right - r.left, 100);
  EXPECT_LE(r.right, owner.right);
  EXPECT_LE(r.bottom, owner.bottom);
  tip->Hide();
}

TEST_F(Scrolling, SheetTabsAreAddedChosenByClickAndTheCurrentOneDeleted) {
  Fill(4, 20);
  m_grid->SetTabWidth(300);
  // The ids 10 to 12 differ from the positions 0 to 2, so the 11 logged below shows that the grid
  // is told the id, while GetCurrentTab gives the position.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(m_grid->AddTab(CString::Formatted("Sheet %d", i + 1), 10 + i), 0);
  m_grid->AdjustComponentSizes();
  Pump();
  CUGTab* tabs = m_grid->m_CUGTab;
  ASSERT_TRUE(::IsWindowVisible(tabs->m_hWnd));
  RECT second;
  ASSERT_EQ(tabs->GetTabRect(1, &second), 0);
  display::Click(tabs->m_hWnd, (second.left + second.right) / 2, 5);
  Pump();
  EXPECT_EQ(tabs->GetCurrentTab(), 1);
  EXPECT_EQ(m_grid->Lines("OnTabSelected"), (std::vector<std::string>{"OnTabSelected 11"}));
  SaveShot("tabs.png");
  m_grid->Clear();
  EXPECT_EQ(m_grid->DeleteTab(11), 0);
  EXPECT_EQ(tabs->GetTabCount(), 2);
  EXPECT_EQ(tabs->GetCurrentTab(), 0) << "deleting the current tab makes the first one current";
  EXPECT_TRUE(m_grid->Lines("OnTabSelected").empty()) << "and tells the grid nothing";
  // Tab 11 went with the first call, so the same id now finds nothing and the result is 1.
  EXPECT_EQ(m_grid->DeleteTab(11), 1);
  // Two tabs are left, so counting from 2 fills the set exactly to kMaxTabs. After that both
  // adding and inserting return 1.
  for (int i = 2; i < CUGTab::kMaxTabs; ++i) ASSERT_EQ(tabs->AddTab("more", 100 + i), 0);
  EXPECT_EQ(tabs->AddTab("one too many", 999), 1);
  EXPECT_EQ(tabs->InsertTab(70, "far", 998), 1);
}

TEST_F(Scrolling, TextDroppedFromAnotherWindowLandsInTheCellsUnderTheDrop) {
  Fill(4, 10);
  m_grid->DragDropTarget(1);
  static const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  HWND source = ::CreateWindowEx(0, cls, "source", WS_POPUP | WS_VISIBLE, 700, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
  ASSERT_TRUE(source);
  // DoDragDrop returns only when the drag has ended, so the move and the release are queued
  // beforehand and not pumped. Only the press is handled early, by the source window.
  auto dropAt = [&](int col, long row, const char* text) {
    const POINT target = CellPoint(col, row);
    display::MouseButton(source, 20, 20, 1, true);
    Pump();
    display::MouseMove(Area(), target.x, target.y);
    display::MouseButton(Area(), target.x, target.y, 1, false);
    // The same point as the press, in screen coordinates: the source stands at 700, 0 and was
    // pressed at 20, 20.
    POINT start{720, 20};
    CDropSource drag;
    COleDataObject data;
    data.SetText(text, CF_TEXT);
    return drag.DoDragDrop(data, nullptr, start);
  };
  EXPECT_EQ(dropAt(1, 2, "dropped\tnext\nbelow"), static_cast<DROPEFFECT>(DROPEFFECT_NONE))
      << "a grid that does not want the drop changes nothing";
  EXPECT_STREQ(m_grid->QuickGetText(1, 2), "1,2");
  m_grid->acceptDrops = true;
  EXPECT_NE(dropAt(1, 2, "dropped\tnext\nbelow"), static_cast<DROPEFFECT>(DROPEFFECT_NONE));
  Pump();
  // A tab goes one column right; a line break goes one row down and back to the column of the
  // drop.
  EXPECT_STREQ(m_grid->QuickGetText(1, 2), "dropped");
  EXPECT_STREQ(m_grid->QuickGetText(2, 2), "next");
  EXPECT_STREQ(m_grid->QuickGetText(1, 3), "below");
  EXPECT_EQ(m_grid->GetCurrentCol(), 1);
  EXPECT_EQ(m_grid->GetCurrentRow(), 2);
  SaveShot("dropped-text.png");
  ::DestroyWindow(source);
  m_grid->DragDropTarget(0);
}

}  // namespace
