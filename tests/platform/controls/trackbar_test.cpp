// The track bar and the progress bar: dragging the thumb, keys and clicks on the channel with the
// TB_* codes they report, range, position and ticks; the progress bar's range, steps and colours.
#include "commonctl_fixture.h"

using namespace cctest;
namespace display = orvex::display;

namespace {

// Each test drives a real control through messages, pointer events and keys, then checks two
// things: the position read back with Pos, and the (code, position) pairs that Scrolls returns for
// what the parent was sent. ClearLog marks where such a check begins.
class TrackBar : public CommonTest {
 protected:
  // The style argument replaces the default rather than adding to it, so a caller that names its
  // own styles loses TBS_AUTOTICKS. The range is set here to 0..100, so positions read as
  // percentages in the tests.
  HWND MakeBar(DWORD style = TBS_AUTOTICKS, int w = 220, int h = 32) {
    HWND bar = Make(TRACKBAR_CLASS, "", style | WS_TABSTOP, 10, 10, w, h, 600);
    ::SendMessage(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
    return bar;
  }
  static int Pos(HWND bar) { return static_cast<int>(::SendMessage(bar, TBM_GETPOS, 0, 0)); }
  // The rectangle is in the bar's client coordinates, so its centre can go straight to the mouse
  // helpers.
  static RECT Thumb(HWND bar) {
    RECT r{};
    ::SendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(TrackBar, DraggingTheThumbTracksThenReportsItsPosition) {
  HWND bar = MakeBar();
  ::SendMessage(bar, TBM_SETPOS, TRUE, 10);
  RECT thumb = Thumb(bar);
  int x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
  // Cleared after TBM_SETPOS, so that the log holds nothing but the drag.
  ClearLog();
  display::MouseButton(bar, x, y, 1, true);
  display::MouseMove(bar, x + 400, y);  // far past the end: the maximum
  Pump();
  EXPECT_EQ(Pos(bar), 100);
  EXPECT_EQ(Scrolls(bar).back(), std::make_pair(TB_THUMBTRACK, 100));
  RECT channel{};
  ::SendMessage(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  // The centre of the channel stands for the middle of 0..100, so about 50 is expected. The
  // tolerance of 2 absorbs the rounding between pixels and positions.
  int middle = (channel.left + channel.right) / 2;
  display::MouseMove(bar, middle, y);
  display::MouseButton(bar, middle, y, 1, false);
  Pump();
  EXPECT_NEAR(Pos(bar), 50, 2);
  auto scrolls = Scrolls(bar);
  // Must stop the test when it fails, because the next check indexes size() - 2. Releasing the
  // button reports the final position first and TB_ENDTRACK last.
  ASSERT_GE(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[scrolls.size() - 2], std::make_pair(TB_THUMBPOSITION, Pos(bar)));
  EXPECT_EQ(scrolls.back().first, TB_ENDTRACK);
  EXPECT_EQ(::GetCapture(), nullptr);
  // The thumb is drawn where the position is.
  RECT moved = Thumb(bar);
  EXPECT_NEAR((moved.left + moved.right) / 2, middle, 2);
}

TEST_F(TrackBar, KeysAndChannelClicksMoveByLinesAndPages) {
  HWND bar = MakeBar();
  EXPECT_EQ(::SendMessage(bar, TBM_GETPAGESIZE, 0, 0), 20) << "a fifth of the range";
  ClearLog();
  Key(bar, VK_RIGHT);
  EXPECT_EQ(Pos(bar), 1);
  // Keys report 0 as the position: only the thumb codes carry one, so a parent has to ask the bar
  // for it.
  EXPECT_EQ(Scrolls(bar), (std::vector<std::pair<int, int>>{{TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}}));
  // One page on from 1 is 1 + 20 = 21.
  Key(bar, VK_NEXT);
  EXPECT_EQ(Pos(bar), 21);
  Key(bar, VK_END);
  EXPECT_EQ(Pos(bar), 100);
  Key(bar, VK_LEFT);
  EXPECT_EQ(Pos(bar), 99);
  Key(bar, VK_HOME);
  EXPECT_EQ(Pos(bar), 0);
  // The log was last cleared before the first key, so all five keys are in it. Dropping
  // TB_ENDTRACK leaves one code for each key.
  std::vector<int> codes;
  for (auto [code, pos] : Scrolls(bar))
    if (code != TB_ENDTRACK) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<int>{TB_LINEDOWN, TB_PAGEDOWN, TB_BOTTOM, TB_LINEUP, TB_TOP}));
  // Sizes come back as the old value when changed.
  EXPECT_EQ(::SendMessage(bar, TBM_SETLINESIZE, 0, 5), 1);
  EXPECT_EQ(::SendMessage(bar, TBM_SETPAGESIZE, 0, 30), 20);
  // VK_HOME left the bar at 0, so one line of the new size gives 5.
  Key(bar, VK_RIGHT);
  EXPECT_EQ(Pos(bar), 5);
  // A click on the channel pages towards the click.
  ::SendMessage(bar, TBM_SETPOS, TRUE, 50);
  ClearLog();
  RECT thumb = Thumb(bar);
  // 30 pixels left of the thumb is still on the channel. The page is now 30, so 50 goes to 20, and
  // TB_PAGEUP means towards the minimum.
  display::Click(bar, thumb.left - 30, (thumb.top + thumb.bottom) / 2);
  Pump();
  EXPECT_EQ(Pos(bar), 20);
  EXPECT_EQ(Scrolls(bar).front().first, TB_PAGEUP);
  EXPECT_EQ(Scrolls(bar).back().first, TB_ENDTRACK);
}

TEST_F(TrackBar, RangeClampsAndTicksFollowTheFrequency) {
  HWND bar = MakeBar(TBS_AUTOTICKS);
  ::SendMessage(bar, TBM_SETPOS, FALSE, 500);
  EXPECT_EQ(Pos(bar), 100);
  ::SendMessage(bar, TBM_SETRANGEMAX, TRUE, 40);
  // Lowering the maximum pulls the position along: it was 100 and becomes 40.
  EXPECT_EQ(Pos(bar), 40);
  ::SendMessage(bar, TBM_SETTICFREQ, 10, 0);
  EXPECT_EQ(::SendMessage(bar, TBM_GETNUMTICS, 0, 0), 5) << "0, 10, 20, 30 and 40";
  EXPECT_TRUE(::SendMessage(bar, TBM_SETTIC, 0, 25));
  EXPECT_FALSE(::SendMessage(bar, TBM_SETTIC, 0, 99));
  // Index 0 is the tick set by hand at 25, not the frequency's tick at 10. The refused 99 lies
  // outside 0..40 and adds nothing to the count below.
  EXPECT_EQ(::SendMessage(bar, TBM_GETTIC, 0, 0), 25);
  EXPECT_EQ(::SendMessage(bar, TBM_GETNUMTICS, 0, 0), 6);
  // A minimum above the maximum is kept as given.
  ::SendMessage(bar, TBM_SETRANGEMIN, FALSE, 60);
  EXPECT_EQ(::SendMessage(bar, TBM_GETRANGEMIN, 0, 0), 60);
  EXPECT_EQ(::SendMessage(bar, TBM_GETRANGEMAX, 0, 0), 40);
  // The MFC wrapper keeps 32-bit ranges.
  CSliderCtrl* slider = static_cast<CSliderCtrl*>(CWnd::FromHandle(bar));
  // These limits do not fit the 16-bit halves of TBM_SETRANGE. Cut to 16 bits, -70000 would read
  // back as -4464.
  slider->SetRange(-100000, 100000, TRUE);
  slider->SetPos(-70000);
  EXPECT_EQ(slider->GetPos(), -70000);
  EXPECT_EQ(slider->GetRangeMin(), -100000);
}

TEST_F(TrackBar, VerticalBarsReportVScrollAndTheParentPaintsTheBackground) {
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  // The parent answers with the brush for the bar's background; nullopt leaves other messages
  // unanswered.
  m_onMessage = [red](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(red);
    return std::nullopt;
  };
  HWND bar = MakeBar(TBS_VERT | TBS_BOTH, 40, 200);
  ClearLog();
  Key(bar, VK_DOWN);
  ASSERT_FALSE(m_log.empty());
  bool vertical = false;
  // Searches the whole log, since a key press may leave other messages there too.
  for (const ctltest::HostMessage& m : m_log) vertical = vertical || (m.msg == WM_VSCROLL && m.from == bar);
  EXPECT_TRUE(vertical);
  // Close to the left edge at half height, away from the channel, so the parent's brush shows.
  EXPECT_EQ(PixelAt(bar, 2, 100), RGB(255, 0, 0));
  // The hook goes before the brush is deleted, or a later paint would be handed a dead handle.
  m_onMessage = nullptr;
  ::DeleteObject(red);
}

TEST_F(TrackBar, ProgressStepsWrapAndShowTheBarColour) {
  HWND bar = Make(PROGRESS_CLASS, "", PBS_SMOOTH, 10, 60, 202, 20, 601);
  EXPECT_EQ(::SendMessage(bar, PBM_SETRANGE32, 0, 200), MAKELRESULT(0, 100)) << "the old range";
  // PBM_SETPOS returns the old position, and 250 is cut to the maximum of 200.
  EXPECT_EQ(::SendMessage(bar, PBM_SETPOS, 250, 0), 0);
  EXPECT_EQ(::SendMessage(bar, PBM_GETPOS, 0, 0), 200);
  // Returns the position before the step as well: 200 - 150 leaves 50.
  EXPECT_EQ(::SendMessage(bar, PBM_DELTAPOS, static_cast<WPARAM>(-150), 0), 200);
  EXPECT_EQ(::SendMessage(bar, PBM_GETPOS, 0, 0), 50);
  EXPECT_EQ(::SendMessage(bar, PBM_SETSTEP, 100, 0), 10);
  ::SendMessage(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(::SendMessage(bar, PBM_GETPOS, 0, 0), 150);
  ::SendMessage(bar, PBM_STEPIT, 0, 0);  // past the end: starts over
  // 150 + 100 = 250 passes 200 by 50, and that excess is the new position.
  EXPECT_EQ(::SendMessage(bar, PBM_GETPOS, 0, 0), 50);
  PBRANGE range{};
  // TRUE asks for the low limit as the result; the structure receives both limits.
  EXPECT_EQ(::SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_EQ(range.iHigh, 200);
  ::SendMessage(bar, PBM_SETPOS, 100, 0);
  ::SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(0, 128, 0));
  ::SendMessage(bar, PBM_SETBKCOLOR, 0, RGB(255, 255, 255));
  // At 100 of 200 the bar is filled to about x = 101, so x = 50 is in the bar colour and x = 150
  // in the background.
  EXPECT_EQ(PixelAt(bar, 50, 10), RGB(0, 128, 0));
  EXPECT_EQ(PixelAt(bar, 150, 10), RGB(255, 255, 255));
  CProgressCtrl* wrapper = static_cast<CProgressCtrl*>(CWnd::FromHandle(bar));
  int lo = 0, hi = 0;
  wrapper->GetRange(lo, hi);
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 200));
  EXPECT_EQ(wrapper->GetBarColor(), RGB(0, 128, 0));
}

}  // namespace
