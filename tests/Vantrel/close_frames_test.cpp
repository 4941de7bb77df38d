// Closing a pane gives its space to its neighbours and rejoins the scaling bars; moving a pane
// trades places with its neighbour and renames the bars.
#include <gtest/gtest.h>

#include "Sheet.h"
#include "SubFrame.h"
#include "vantrel_test_util.h"

namespace {

using vantrel_test::Chart;

// A sheet with stacked panes of the given heights (width 300) and a bar between each pair; the
// panes below the first have graph areas 80 pixels high when they are 100 high.
struct Stack {
  Chart chart;
  CSheet* sheet;

  explicit Stack(std::initializer_list<int> heights, int align = FRAMEALIGN_STACKED) {
    sheet = chart->AppendEmptySheet();
    sheet->SetPropA("FRAMEALIGN", align);
    // Panes are laid end to end: heights {300, 100, 100} give tops 0, 300 and 400, and leave top
    // at 500, the height given to the sheet below.
    int top = 0;
    for (int h : heights) {
      CSubFrame* frame = chart->AppendEmptyFrame(sheet);
      frame->SetAxisVisiblity(CRect(0, 0, 0, 0));
      if (top > 0) frame->SetPropA("MARGIN", "0,9,0,9");
      // The original and the current rectangle start out equal, because the closing tests compare
      // both afterwards.
      frame->SetOrgRect(0, top, 300, top + h);
      frame->SetRect(CRect(0, top, 300, top + h));
      top += h;
    }
    sheet->SetOrgRect(0, 0, 300, top);
    sheet->SetRect(CRect(0, 0, 300, top));
    // Runs after all panes exist, since each bar names the indices of the pane above and the pane
    // below. Three panes get two bars, a single pane gets none.
    for (int i = 1; i < sheet->GetFrameCnt(); ++i)
      sheet->AppendEmptyScalingBar()->AddInfoByIdx(frame(i - 1)->GetIdx(), frame(i)->GetIdx());
  }
  CSubFrame* frame(int i) const { return sheet->GetFrame(i); }
  // Finds a bar by the indices of the two panes it joins, so a test can tell which pair a bar
  // names after a close or move.
  CObjScalingBar* Bar(CSubFrame* a, CSubFrame* b) const {
    return sheet->GetLayoutMgr().FindBar(a->GetIdx(), b->GetIdx());
  }
};

TEST(CloseFrame, TheOnlyPaneStays) {
  Stack stack({300});
  EXPECT_EQ(stack.sheet->ProcessCloseFrame(stack.frame(0)), 1);
  EXPECT_EQ(stack.sheet->GetFrameCnt(), 1);
  Stack other({300, 100});
  // The pane passed in belongs to the other sheet, yet the result is 1: with a single pane on the
  // sheet, the count decides before membership does. The next line has two panes, so there the
  // foreign pane gives 0.
  EXPECT_EQ(stack.sheet->ProcessCloseFrame(other.frame(1)), 1) << "fewer than two panes: nothing to close";
  EXPECT_EQ(other.sheet->ProcessCloseFrame(stack.frame(0)), 0) << "not a pane of that sheet";
}

TEST(CloseFrame, TheLastOfThreeGivesItsPlaceToThePanesAbove) {
  Stack stack({300, 100, 100});
  CSubFrame* first = stack.frame(0);
  CSubFrame* second = stack.frame(1);
  ASSERT_EQ(stack.frame(2)->GetGraphRect().Height(), 80);
  EXPECT_EQ(stack.sheet->ProcessCloseFrame(stack.frame(2)), 1);
  ASSERT_EQ(stack.sheet->GetFrameCnt(), 2);
  // The 100 pixels freed are not split by pane height, which would be 75 and 25. The first grows
  // by 80, equal to the closed pane's graph height asserted above, and the second by the other 20,
  // from 100 to 120.
  EXPECT_EQ(first->GetRect(), CRect(0, 0, 300, 380));
  EXPECT_EQ(second->GetRect(), CRect(0, 380, 300, 500));
  EXPECT_EQ(second->GetOrgRect(), CRect(0, 380, 300, 500));
  EXPECT_EQ(stack.sheet->GetLayoutMgr().GetBarCnt(), 1);
  CObjScalingBar* bar = stack.Bar(first, second);
  ASSERT_NE(bar, nullptr);
  // The bar has no height of its own here: top and bottom both lie on the shared edge at 380.
  EXPECT_EQ(bar->GetRect(), CRect(0, 380, 300, 380));
}

TEST(CloseFrame, TheFirstGivesItsPlaceToTheSecond) {
  Stack stack({300, 100, 100});
  // Pointers are taken before the close because positions shift: afterwards frame(0) is the pane
  // that was second.
  CSubFrame* second = stack.frame(1);
  CSubFrame* third = stack.frame(2);
  stack.frame(0)->SetPropA("BORDER", "1,0,0,1");
  stack.sheet->ProcessCloseFrame(stack.frame(0));
  ASSERT_EQ(stack.sheet->GetFrameCnt(), 2);
  // The second keeps its lower edge at 400 and moves its top from 300 to 0, taking all 300 pixels.
  EXPECT_EQ(second->GetRect(), CRect(0, 0, 300, 400));
  EXPECT_EQ(second->GetBorderVisiblity(), CRect(1, 0, 0, 1)) << "the switches of the closed pane are taken over";
  EXPECT_EQ(stack.sheet->GetLayoutMgr().GetBarCnt(), 1);
  EXPECT_NE(stack.Bar(second, third), nullptr);
}

TEST(CloseFrame, TheMiddleOfThreeIsTakenByTheFirst) {
  Stack stack({300, 100, 100});
  CSubFrame* first = stack.frame(0);
  CSubFrame* third = stack.frame(2);
  stack.sheet->ProcessCloseFrame(stack.frame(1));
  EXPECT_EQ(first->GetRect(), CRect(0, 0, 300, 400));
  ASSERT_EQ(stack.sheet->GetLayoutMgr().GetBarCnt(), 1);
  // No bar joined these two before the close. The one left must name both, with the first pane on
  // its upper side.
  CObjScalingBar* bar = stack.Bar(first, third);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->FindInfo(first->GetIdx())->GetFace(), FACE_BOTTOM);
}

// The same close as in the stacked case, where the first pane would grow to 380; with free
// alignment the space stays empty.
TEST(CloseFrame, FreePanesKeepTheirPlaces) {
  Stack stack({300, 100, 100}, FRAMEALIGN_FREE);
  const CRect first = stack.frame(0)->GetRect(), second = stack.frame(1)->GetRect();
  stack.sheet->ProcessCloseFrame(stack.frame(2));
  EXPECT_EQ(stack.frame(0)->GetRect(), first);
  EXPECT_EQ(stack.frame(1)->GetRect(), second);
}

TEST(MoveFrame, TheFirstMovedUpTradesWithTheLast) {
  Stack stack({300, 100, 100});
  CSubFrame* first = stack.frame(0);
  CSubFrame* second = stack.frame(1);
  CSubFrame* third = stack.frame(2);
  stack.sheet->MoveFramePre(first);
  EXPECT_EQ(stack.frame(0), third);
  EXPECT_EQ(stack.frame(2), first);
  // Heights stay with the places, not the panes: the third grows from 100 to 300 and the first
  // shrinks from 300 to 100. The middle pane keeps its position in the order.
  EXPECT_EQ(third->GetRect(), CRect(0, 0, 300, 300));
  EXPECT_EQ(first->GetRect(), CRect(0, 400, 300, 500));
  EXPECT_NE(stack.Bar(second, first), nullptr) << "the bar below the second now names the moved pane";
  EXPECT_NE(stack.Bar(third, second), nullptr);
  EXPECT_LT(stack.sheet->FindPos(third), stack.sheet->FindPos(first)) << "the file follows the display order";
}

TEST(MoveFrame, TwiceOnTwoPanesComesBack) {
  Stack stack({300, 100});
  CSubFrame* first = stack.frame(0);
  CSubFrame* second = stack.frame(1);
  stack.sheet->MoveFrameNext(first);
  EXPECT_EQ(stack.frame(0), second);
  EXPECT_EQ(second->GetRect(), CRect(0, 0, 300, 300));
  // This pointer is kept through the later moves, so the checks below rely on the bar being
  // renamed in place, not replaced.
  CObjScalingBar* bar = stack.Bar(first, second);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->FindInfo(second->GetIdx())->GetFace(), FACE_BOTTOM) << "the upper face is now the second's";
  // The first is now the last pane, so moving it on wraps it to the top, and the 300 pixel place
  // comes back to it.
  stack.sheet->MoveFrameNext(first);
  EXPECT_EQ(stack.frame(0), first);
  EXPECT_EQ(first->GetRect(), CRect(0, 0, 300, 300));
  EXPECT_EQ(second->GetRect(), CRect(0, 300, 300, 400));
  EXPECT_EQ(bar->FindInfo(first->GetIdx())->GetFace(), FACE_BOTTOM);
  stack.sheet->MoveFramePre(first);
  EXPECT_EQ(bar->FindInfo(second->GetIdx())->GetFace(), FACE_BOTTOM) << "the first moved up wraps to the bottom";
}

}  // namespace
