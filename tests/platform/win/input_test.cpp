// Input routed from injected display events: mouse targets, activation, focus, capture,
// double clicks, wheel, mouse leave, keys, text and input-method composition.
#include "win_fixture.h"

using namespace wintest;
namespace display = orvex::display;

namespace {

class Input : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    m_top = TopLevel(40, 30, 300, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    m_a = Child(m_top, 1, 10, 10, 100, 80);
    m_b = Child(m_top, 2, 150, 10, 100, 80);
    display::PumpUntilIdle();
    Log().clear();
  }
  std::vector<UINT> Mouse(HWND hwnd) {
    return MessagesOf(hwnd, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP});
  }
  HWND m_top = nullptr, m_a = nullptr, m_b = nullptr;
};

TEST_F(Input, ClickReachesChildUnderPointAndActivates) {
  SetActiveWindow(nullptr);
  Log().clear();
  ASSERT_TRUE(display::Click(m_top, 170, 40));
  display::PumpUntilIdle();
  EXPECT_EQ(Mouse(m_b), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_TRUE(Mouse(m_a).empty());
  const Entry* down = Last(m_b, WM_LBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(down->lp), 20);
  EXPECT_EQ(GET_Y_LPARAM(down->lp), 30);
  EXPECT_EQ(Count(m_b, WM_MOUSEACTIVATE), 1);
  EXPECT_EQ(Count(m_b, WM_NCHITTEST), 4);  // every mouse event is hit-tested
  EXPECT_EQ(GetActiveWindow(), m_top);
  const Entry* activate = Last(m_top, WM_ACTIVATE);
  ASSERT_TRUE(activate);
  EXPECT_EQ(LOWORD(activate->wp), WA_CLICKACTIVE);
  // Activation gives the focus to the window itself; a child takes it by asking.
  EXPECT_EQ(GetFocus(), m_top);
}

TEST_F(Input, ChildTakingFocusOnClickGetsKillAndSetFocusInOrder) {
  SetFocus(m_a);
  Hooks()[m_b] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN) SetFocus(h);
    return std::nullopt;
  };
  Log().clear();
  display::Click(m_top, 170, 40);
  display::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), m_b);
  std::vector<std::pair<HWND, UINT>> focus;
  for (const Entry& e : Log())
    if (e.msg == WM_KILLFOCUS || e.msg == WM_SETFOCUS) focus.emplace_back(e.hwnd, e.msg);
  EXPECT_EQ(focus, (std::vector<std::pair<HWND, UINT>>{{m_a, WM_KILLFOCUS}, {m_b, WM_SETFOCUS}}));
  EXPECT_EQ(reinterpret_cast<HWND>(Last(m_b, WM_SETFOCUS)->wp), m_a);
}

TEST_F(Input, CaptureKeepsMouseWithTheWindowUntilReleased) {
  Hooks()[m_b] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return std::nullopt;
  };
  display::MouseButton(m_top, 170, 40, 1, true);
  display::MouseMove(m_top, 50, 50);  // over A
  display::MouseButton(m_top, 50, 50, 1, false);
  display::PumpUntilIdle();
  EXPECT_EQ(Count(m_a, WM_MOUSEMOVE), 0);
  const Entry* move = Last(m_b, WM_MOUSEMOVE);
  ASSERT_TRUE(move);
  EXPECT_EQ(GET_X_LPARAM(move->lp), 50 - 150);  // relative to the capturing window
  EXPECT_EQ(Mouse(m_b), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(Count(m_b, WM_CAPTURECHANGED), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  display::MouseMove(m_top, 60, 50);
  display::PumpUntilIdle();
  EXPECT_EQ(Count(m_a, WM_MOUSEMOVE), 1);
}

// A window that looks at its queue for other messages while it handles a press (it paints at
// once, or looks for a quit or a message of its own) takes no input ahead of its turn: the click
// that follows on another window reaches that window once the press's release has freed the
// capture, however fast the person clicked.
TEST_F(Input, ALookForOtherMessagesDuringAPressRoutesNoLaterInput) {
  const UINT ranges[][2] = {{WM_PAINT, WM_PAINT}, {WM_QUIT, WM_QUIT}, {WM_USER, 0x7FFF}};
  for (const auto& range : ranges) {
    Hooks()[m_b] = [lo = range[0], hi = range[1]](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_LBUTTONDOWN) {
        SetCapture(h);
        MSG other;
        while (PeekMessage(&other, nullptr, lo, hi, PM_REMOVE)) DispatchMessage(&other);
      }
      if (m == WM_LBUTTONUP) ReleaseCapture();
      return std::nullopt;
    };
    Log().clear();
    display::Click(m_top, 170, 40);
    display::Click(m_top, 50, 50);
    display::PumpUntilIdle();
    EXPECT_EQ(Mouse(m_b), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP})) << range[0];
    EXPECT_EQ(Mouse(m_a), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP})) << range[0];
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(Input, DisabledAndTransparentChildrenPassClicksToTheParent) {
  EnableWindow(m_a, FALSE);
  display::Click(m_top, 50, 50);
  display::PumpUntilIdle();
  EXPECT_TRUE(Mouse(m_a).empty());
  EXPECT_EQ(Mouse(m_top), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  Log().clear();
  Hooks()[m_b] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  };
  display::Click(m_top, 170, 40);
  display::PumpUntilIdle();
  EXPECT_TRUE(Mouse(m_b).empty());
  EXPECT_EQ(Mouse(m_top), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // A disabled top-level (the owner of a modal loop) takes no mouse input at all.
  Log().clear();
  EnableWindow(m_top, FALSE);
  display::Click(m_top, 170, 40);
  display::PumpUntilIdle();
  EXPECT_TRUE(Mouse(m_top).empty());
  EnableWindow(m_top, TRUE);
}

TEST_F(Input, DoubleClickOnlyForClassesThatAskForIt) {
  HWND plain = Child(m_top, 3, 10, 100, 100, 80, WS_CHILD | WS_VISIBLE, 0, RecordClass(0));
  display::PumpUntilIdle();
  Log().clear();
  display::Click(m_top, 50, 50);
  display::Click(m_top, 51, 50);
  display::Click(m_top, 50, 150);
  display::Click(m_top, 50, 150);
  display::PumpUntilIdle();
  EXPECT_EQ(Mouse(m_a), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  EXPECT_EQ(Mouse(plain), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // Too far apart is two clicks.
  Log().clear();
  display::Click(m_top, 20, 20);
  display::Click(m_top, 60, 60);
  display::PumpUntilIdle();
  EXPECT_EQ(Count(m_a, WM_LBUTTONDBLCLK), 0);
}

TEST_F(Input, SetCursorCarriesHitCodeAndMouseMessage) {
  display::MouseMove(m_top, 50, 50);
  display::PumpUntilIdle();
  const Entry* set = Last(m_a, WM_SETCURSOR);
  ASSERT_TRUE(set);
  EXPECT_EQ(reinterpret_cast<HWND>(set->wp), m_a);
  EXPECT_EQ(LOWORD(set->lp), HTCLIENT);
  EXPECT_EQ(HIWORD(set->lp), WM_MOUSEMOVE);
  EXPECT_EQ(Count(m_top, WM_SETCURSOR), 1);  // DefWindowProc asked the parent first
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(Input, WheelGoesToFocusWithScreenCoordinatesAndBubblesUp) {
  SetFocus(m_a);
  Log().clear();
  display::Wheel(m_top, 170, 40, -2);
  display::PumpUntilIdle();
  const Entry* wheel = Last(m_a, WM_MOUSEWHEEL);
  ASSERT_TRUE(wheel);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel->wp), -240);
  EXPECT_EQ(GET_X_LPARAM(wheel->lp), 40 + 170);
  EXPECT_EQ(GET_Y_LPARAM(wheel->lp), 30 + 40);
  EXPECT_EQ(Count(m_top, WM_MOUSEWHEEL), 1);  // unhandled by A, so offered to its parent
  EXPECT_EQ(Count(m_b, WM_MOUSEWHEEL), 0);
}

TEST_F(Input, TrackMouseEventReportsLeaving) {
  display::MouseMove(m_top, 170, 40);
  display::PumpUntilIdle();
  TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, m_b, 0};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  display::MouseMove(m_top, 175, 45);
  display::PumpUntilIdle();
  EXPECT_EQ(Count(m_b, WM_MOUSELEAVE), 0);
  display::MouseMove(m_top, 50, 50);
  display::PumpUntilIdle();
  EXPECT_EQ(Count(m_b, WM_MOUSELEAVE), 1);
  display::MouseMove(m_top, 170, 40);
  display::MouseMove(m_top, 50, 40);
  display::PumpUntilIdle();
  EXPECT_EQ(Count(m_b, WM_MOUSELEAVE), 1);  // tracking ends with the first leave
}

TEST_F(Input, KeysReachFocusWithVirtualKeysScanCodesAndTranslatedChars) {
  SetFocus(m_a);
  SHORT ctrlDuringC = 0;
  Hooks()[m_a] = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_KEYDOWN && wp == 'C') ctrlDuringC = GetKeyState(VK_CONTROL);
    return std::nullopt;
  };
  Log().clear();
  display::KeyPress('A');
  display::KeyPress(VK_RETURN);
  display::KeyPress('C', display::kCtrl);
  display::KeyPress('F', display::kAlt);
  display::Text("a");
  display::PumpUntilIdle();
  const Entry* down = nullptr;
  for (const Entry& e : Log())
    if (e.hwnd == m_a && e.msg == WM_KEYDOWN && e.wp == 'A') down = &e;
  ASSERT_TRUE(down);
  EXPECT_EQ((down->lp >> 16) & 0xFF, 0x1E);  // PC scan code of A
  EXPECT_EQ(down->lp & 0xFFFF, 1);           // repeat count
  const Entry* up = Last(m_a, WM_KEYUP);
  EXPECT_TRUE(static_cast<DWORD>(up->lp) & 0x80000000u);
  std::vector<WPARAM> chars;
  for (const Entry& e : Log())
    if (e.hwnd == m_a && e.msg == WM_CHAR) chars.push_back(e.wp);
  EXPECT_EQ(chars, (std::vector<WPARAM>{'\r', 3, 'a'}));  // Enter, Ctrl+C, then the text event
  EXPECT_TRUE(ctrlDuringC & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  const Entry* sys = Last(m_a, WM_SYSKEYDOWN);
  ASSERT_TRUE(sys);
  EXPECT_EQ(sys->wp, static_cast<WPARAM>('F'));
  EXPECT_TRUE(sys->lp & (1 << 29));  // Alt held
}

std::u32string CharsOf(HWND hwnd) {
  std::u32string out;
  for (const Entry& e : Log())
    if (e.hwnd == hwnd && e.msg == WM_CHAR) out += static_cast<char32_t>(e.wp);
  return out;
}

TEST_F(Input, TextTypedWithAKeyFollowsThatKeyAndDiesWithIt) {
  SetFocus(m_a);
  Log().clear();
  // As the display sends them: the key, its text, the release.
  for (auto [vk, text] : {std::pair{'A', "a"}, std::pair{'B', "b"}, std::pair{'C', "c"}}) {
    display::Key(vk, true);
    display::Text(text);
    display::Key(vk, false);
  }
  // A program that takes B before translation (a hot key, a grid's own keys) must not type "b".
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_KEYDOWN && msg.wParam == 'B') continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(CharsOf(m_a), U"ac");
  std::vector<UINT> order;
  for (const Entry& e : Log())
    if (e.hwnd == m_a && (e.msg == WM_KEYDOWN || e.msg == WM_CHAR)) order.push_back(e.msg);
  EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR}));
}

TEST_F(Input, KoreanTextAndCompositionReachTheFocusWindow) {
  SetFocus(m_a);
  std::string seenComposition;
  Hooks()[m_a] = [&](HWND h, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_IME_COMPOSITION && (lp & GCS_COMPSTR)) {
      char buffer[32] = {};
      ImmGetCompositionString(ImmGetContext(h), GCS_COMPSTR, buffer, sizeof(buffer) - 1);
      seenComposition = buffer;
    }
    return std::nullopt;
  };
  Log().clear();
  display::Text("한");
  display::PumpUntilIdle();
  EXPECT_EQ(CharsOf(m_a), U"한");
  EXPECT_EQ(Count(m_a, WM_IME_STARTCOMPOSITION), 0);
  Log().clear();
  display::Text("한글 입력 그리고 더 긴 글자");  // more than one display event holds
  display::PumpUntilIdle();
  EXPECT_EQ(CharsOf(m_a), U"한글 입력 그리고 더 긴 글자");

  Log().clear();
  display::Composition("ㅎ");
  display::Composition("하");
  display::PumpUntilIdle();
  EXPECT_EQ(seenComposition, "하");
  EXPECT_EQ(Count(m_a, WM_IME_STARTCOMPOSITION), 1);
  EXPECT_TRUE(CharsOf(m_a).empty());
  display::Text("한");
  display::PumpUntilIdle();
  EXPECT_EQ(MessagesOf(m_a, {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR, WM_CHAR}),
            (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                               WM_IME_CHAR, WM_CHAR, WM_IME_ENDCOMPOSITION}));
  EXPECT_EQ(CharsOf(m_a), U"한");
}

TEST_F(Input, KeyThatEndsCompositionDoesNotOvertakeTheCommittedSyllable) {
  SetFocus(m_a);
  Log().clear();
  // Some input methods send the key that ends a composition, and its text, before the commit.
  display::Composition("한");
  display::Key(VK_SPACE, true);
  display::Text(" ");
  display::Text("한");
  display::Key(VK_SPACE, false);
  display::Composition("글");
  display::Key(VK_RETURN, true);
  display::Text("글");
  display::Key(VK_RETURN, false);
  display::PumpUntilIdle();
  EXPECT_EQ(CharsOf(m_a), U"한 글\r");
  // The space key itself arrives after the committed syllable.
  std::vector<UINT> order;
  for (const Entry& e : Log())
    if (e.hwnd == m_a && ((e.msg == WM_KEYDOWN && e.wp == VK_SPACE) || e.msg == WM_CHAR)) order.push_back(e.msg);
  EXPECT_EQ(order.front(), static_cast<UINT>(WM_CHAR));
  // An input method that commits first is not affected.
  Log().clear();
  display::Composition("가");
  display::Text("가");
  display::Key(VK_SPACE, true);
  display::Text(" ");
  display::Key(VK_SPACE, false);
  display::Text("가");
  display::PumpUntilIdle();
  EXPECT_EQ(CharsOf(m_a), U"가 가");
}

}  // namespace
