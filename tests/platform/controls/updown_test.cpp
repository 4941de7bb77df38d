// The up-down control: each step offered as UDN_DELTAPOS (which may refuse) and reported as
// WM_VSCROLL, the buddy's text following the position (and read back from it), the buddy's arrow
// keys, wrapping, the classic default range, and number formats.
#include "commonctl_fixture.h"

using namespace cctest;
namespace display = orvex::display;

namespace {

class UpDown : public CommonTest {
 protected:
  // The buddy is attached first, so setting the position afterwards also writes "5" into the edit.
  // Starting halfway through 0..10 leaves room to step in both directions.
  void MakePair(DWORD style = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS) {
    edit = Make(WC_EDIT, "", ES_RIGHT, 10, 10, 100, 24, 700, WS_EX_CLIENTEDGE);
    spin = Make(UPDOWN_CLASS, "", style, 0, 0, 18, 24, 701);
    ::SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    ::SendMessage(spin, UDM_SETRANGE32, 0, 10);
    ::SendMessage(spin, UDM_SETPOS32, 0, 5);
  }
  // With UDS_SETBUDDYINT the control takes the answer from the buddy's text, so a test that sets
  // the text by hand sees it here.
  int Pos() const { return static_cast<int>(::SendMessage(spin, UDM_GETPOS32, 0, 0)); }
  void ClickArrow(bool up) {
    RECT r;
    ::GetClientRect(spin, &r);
    // Three pixels from the top or bottom edge falls well inside the matching arrow half.
    display::Click(spin, r.right / 2, up ? 3 : r.bottom - 3);
    Pump();
  }
  HWND edit = nullptr;
  HWND spin = nullptr;
};

TEST_F(UpDown, ArrowsStepThePositionAndTheBuddyTextFollows) {
  MakePair();
  EXPECT_EQ(TextOf(edit), "5");
  // The spin sits at the buddy's right edge, taking its width from the buddy.
  RECT e, s;
  ::GetWindowRect(edit, &e);
  ::GetWindowRect(spin, &s);
  EXPECT_EQ(e.right, s.left);
  // The 100 pixel edit gives up the 18 pixels of the spin: 100 - 18 = 82.
  EXPECT_EQ(e.right - e.left, 82);
  // Both logs are emptied so that the counts below cover the click alone, not the messages sent
  // while the pair was set up.
  ClearLog();
  m_notes.clear();
  ClickArrow(true);
  EXPECT_EQ(Pos(), 6);
  EXPECT_EQ(TextOf(edit), "6");
  auto deltas = Notes(spin, UDN_DELTAPOS);
  ASSERT_EQ(deltas.size(), 1u);
  // The notification goes out before the move, so it carries the old position 5 and the proposed
  // step 1.
  EXPECT_EQ(std::make_pair(deltas[0].pos, deltas[0].delta), std::make_pair(5, 1));
  EXPECT_EQ(Scrolls(spin), (std::vector<std::pair<int, int>>{{SB_THUMBPOSITION, 6}, {SB_ENDSCROLL, 6}}));
  ClickArrow(false);
  ClickArrow(false);
  EXPECT_EQ(TextOf(edit), "4");
  // The parent can refuse a step.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    // A non-zero answer to UDN_DELTAPOS cancels the step, so the click below leaves the position
    // at 4.
    return h->code == UDN_DELTAPOS ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  ClickArrow(true);
  EXPECT_EQ(Pos(), 4);
  // The handler has to go before the key presses, or it would refuse those steps as well.
  m_onNotify = nullptr;
  // The buddy's arrow keys step it too.
  Key(edit, VK_UP);
  Key(edit, VK_UP);
  EXPECT_EQ(TextOf(edit), "6");
  Key(edit, VK_DOWN);
  EXPECT_EQ(Pos(), 5);
}

TEST_F(UpDown, PositionIsReadBackFromTheBuddyAndClampedOrWrapped) {
  MakePair();
  ::SetWindowText(edit, "9");
  // The text wins over the stored 5. UDM_GETPOS packs the position in the low word, and a high
  // word of 0 means it was read successfully.
  EXPECT_EQ(::SendMessage(spin, UDM_GETPOS, 0, 0), MAKELRESULT(9, 0));
  ClickArrow(true);
  ClickArrow(true);  // the maximum holds
  EXPECT_EQ(TextOf(edit), "10");
  ::SetWindowText(edit, "lots");
  BOOL failed = FALSE;
  // Text that is no number yields the last good position, 10, and raises the flag.
  EXPECT_EQ(::SendMessage(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 10);
  EXPECT_TRUE(failed);
  EXPECT_NE(HIWORD(::SendMessage(spin, UDM_GETPOS, 0, 0)), 0);
  ::SetWindowLongPtr(spin, GWL_STYLE, ::GetWindowLongPtr(spin, GWL_STYLE) | UDS_WRAP);
  ::SendMessage(spin, UDM_SETPOS32, 0, 10);
  // Stepping up from the maximum 10 now comes round to the minimum 0.
  ClickArrow(true);
  EXPECT_EQ(Pos(), 0);
}

TEST_F(UpDown, TheClassicDefaultRangeRunsUpwardsToZero) {
  HWND plain = Make(UPDOWN_CLASS, "", 0, 200, 10, 18, 30, 702);
  // The low word is the upper end, 0, and the high word the lower end, 100, so the range runs
  // backwards.
  EXPECT_EQ(::SendMessage(plain, UDM_GETRANGE, 0, 0), MAKELRESULT(0, 100));
  RECT r;
  ::GetClientRect(plain, &r);
  display::Click(plain, r.right / 2, r.bottom - 3);  // down: away from the upper end, 0
  Pump();
  EXPECT_EQ(::SendMessage(plain, UDM_GETPOS32, 0, 0), 1);
  auto deltas = Notes(plain, UDN_DELTAPOS);
  ASSERT_EQ(deltas.size(), 1u);
  // The delta is +1 although the down arrow was clicked, because down leads towards 100.
  EXPECT_EQ(deltas[0].delta, 1);
}

TEST_F(UpDown, NumbersAreGroupedOrHex) {
  MakePair();
  ::SendMessage(spin, UDM_SETRANGE32, 0, 1000000);
  ::SendMessage(spin, UDM_SETPOS32, 0, 1234567);
  // 1234567 is beyond the range and is cut to the maximum before it is formatted.
  EXPECT_EQ(TextOf(edit), "1,000,000");
  ::SetWindowText(edit, "12,345");
  EXPECT_EQ(Pos(), 12345);
  // UDM_SETBASE returns the previous base and rewrites the buddy at once: 12345 = 0x3039.
  EXPECT_EQ(::SendMessage(spin, UDM_SETBASE, 16, 0), 10);
  EXPECT_EQ(TextOf(edit), "0x3039");
  EXPECT_EQ(::SendMessage(spin, UDM_SETBASE, 7, 0), 0) << "only 10 and 16";
  UDACCEL accel[] = {{0, 1}, {1, 10}};
  EXPECT_TRUE(::SendMessage(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
  UDACCEL out[4] = {};
  // The result is the number of entries set, 2, not the 4 slots offered.
  EXPECT_EQ(::SendMessage(spin, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(out)), 2);
  EXPECT_EQ(out[1].nInc, 10u);
  CSpinButtonCtrl* wrapper = static_cast<CSpinButtonCtrl*>(CWnd::FromHandle(spin));
  EXPECT_EQ(wrapper->GetBuddy()->m_hWnd, edit);
  int lower = 0, upper = 0;
  wrapper->GetRange32(lower, upper);
  EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(0, 1000000));
}

}  // namespace
