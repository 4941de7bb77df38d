// While a modal box of the browser runs (the exit question, File > Config..., a box opened from
// a box), the user's clicks on a screen floated out of the desktop, on a screen shown without
// the desktop, on the main window or on the box below do not take the box's place: the window
// manager shows the box on top with the keyboard, and what is typed next answers the box. The
// user's hand is xdotool on the X display (XTEST); the box's pixels are read back off the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desk_rig.h"
#include "platform/messagebox.h"
#include "platform/modality.h"
#include "platform/surface.h"

namespace {

using namespace placement_test;

constexpr UINT kConfigCommand = 32772;
constexpr UINT kFloatCommand = 92050;

bool Hand(const std::string& actions) { return std::system(("xdotool " + actions + " >/dev/null").c_str()) == 0; }

bool Within(HWND window, HWND top) { return window && ::GetAncestor(window, GA_ROOT) == top; }

class DeskModality : public DeskRig {
 protected:
  // A screen on its own on the screen: one floated out of the desktop, else the first screen.
  // The screen floated out keeps its place: the window manager's frame stands where the
  // screen's frame stood in the desktop, not higher over the screen tabs.
  HWND ScreenOnItsOwn(CMainFrame* main) {
    CRect docked;
    if (GetParam()) {
      const auto frames = castimer_test::Children(main);
      if (frames.empty()) return nullptr;
      frames.front()->GetWindowRect(&docked);
      frames.front()->SendMessage(WM_SYSCOMMAND, kFloatCommand);
      orvex::display::PumpUntil([&] { castimer_test::Pump(); return ScreenDialogs(main).size() == 1; }, 30000);
    }
    const std::vector<HWND> dialogs = ScreenDialogs(main);
    const auto frame = dialogs.empty() ? std::nullopt : SettledFrame(dialogs.front());
    if (!frame) return nullptr;
    if (GetParam())
      EXPECT_TRUE(frame->left == docked.left && frame->top == docked.top)
          << "floated to " << *frame << " from " << BoxOf(docked);
    return dialogs.front();
  }

  // A point of `window`'s client area where it is the uppermost window on the screen.
  std::optional<POINT> Uncovered(HWND window) {
    const unsigned long x = m_frames.Find(TitleOf(window).str());
    CRect client;
    ::GetClientRect(window, &client);
    ::ClientToScreen(window, reinterpret_cast<POINT*>(&client.left));
    ::ClientToScreen(window, reinterpret_cast<POINT*>(&client.right));
    for (int row = 1; row < 8; ++row)
      for (int column = 1; column < 8; ++column) {
        const POINT at{client.left + client.Width() * column / 8, client.top + client.Height() * row / 8};
        if (x && m_frames.TopAt(at.x, at.y) == x) return at;
      }
    return std::nullopt;
  }

  // How many sampled points of the box's client area the screen shows as the box drew them.
  int BoxPixelsShown(HWND box) {
    std::vector<std::uint32_t> screen;
    int width = 0, height = 0;
    const auto drawn = orvex::display::Capture(box, true);
    if (!drawn || !m_frames.Screen(screen, width, height)) return 0;
    POINT origin{0, 0};
    ::ClientToScreen(box, &origin);
    int shown = 0;
    for (int row = 1; row < 8; ++row)
      for (int column = 1; column < 8; ++column) {
        const int x = drawn->Width() * column / 8, y = drawn->Height() * row / 8;
        const long sx = origin.x + x, sy = origin.y + y;
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        if ((drawn->Row(y)[x] & 0xFFFFFF) == screen[static_cast<std::size_t>(sy) * width + sx]) ++shown;
      }
    return shown;
  }

  void KeepScreen(const std::string& what) {
    const char* keep = std::getenv("ORVEX_TEST_SHOTS");
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!keep || !m_frames.Screen(pixels, width, height)) return;
    const std::string name = std::string(keep) + "/modal-" + what + (GetParam() ? "-mdi.png" : "-strip.png");
    CSurface(pixels.data(), width, height, width * 4).SavePng(name.c_str());
  }

  // Clicks each window in turn while `box` runs: every click is refused, and the window manager
  // then shows the box on top of every window, with the keyboard, its pixels on the screen.
  void ClickOutside(HWND box, const std::vector<HWND>& windows, const std::string& what) {
    unsigned long boxX = 0;
    orvex::display::PumpUntil([&] { return (boxX = m_frames.Find(TitleOf(box).str())) && m_frames.Frame(boxX); }, 20000);
    ASSERT_NE(boxX, 0u) << "the box " << TitleOf(box).str() << " is not on the screen";
    for (HWND window : windows) {
      const std::string title = TitleOf(window).str();
      std::optional<POINT> at;
      orvex::display::PumpUntil([&] { return (at = Uncovered(window)).has_value(); }, 20000);
      ASSERT_TRUE(at) << title << " shows nowhere beside the box";
      const int refused = orvex::test::ModalRefusals();
      ASSERT_TRUE(Hand("mousemove " + std::to_string(at->x) + " " + std::to_string(at->y) + " click 1"));
      const bool forward = orvex::display::PumpUntil(
          [&] {
            const auto stack = m_frames.Stacking();
            return orvex::test::ModalRefusals() > refused && !stack.empty() && stack.back() == boxX &&
                   m_frames.Active() == boxX;
          },
          30000);
      EXPECT_TRUE(forward) << "after a click on " << title << " the box is not on top with the keyboard ("
                           << orvex::test::ModalRefusals() - refused << " refusals)";
      EXPECT_TRUE(Within(::GetFocus(), box)) << "a click on " << title << " took the focus out of the box";
    }
    orvex::display::PumpUntilIdle();
    EXPECT_GE(BoxPixelsShown(box), 45) << "the screen does not show the box where it lies";
    KeepScreen(what);
  }

  // Types `key` and waits until it reaches the program's queue, leaving it there for the box's
  // own loop: true when it is for the box. A key that went elsewhere leaves the box to be
  // answered with `fallback`.
  static bool TypeInto(HWND box, const char* key, int fallback) {
    MSG msg{};
    bool arrived = false;
    if (Hand(std::string("key ") + key)) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!arrived && std::chrono::steady_clock::now() < deadline) {
        arrived = ::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) != FALSE;
        if (!arrived) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      }
    }
    if (arrived && Within(msg.hwnd, box)) return true;
    ::PostMessage(box, WM_COMMAND, MAKEWPARAM(fallback, BN_CLICKED), 0);
    return false;
  }
};

// "n" answers the exit question No: the browser stays.
TEST_P(DeskModality, TheExitQuestionStaysOnTopWithTheKeyboard) {
  CMainFrame* main = StartDesk();
  ASSERT_NE(main, nullptr) << "the browser did not start with every screen of the desk";
  const HWND screen = ScreenOnItsOwn(main);
  ASSERT_NE(screen, nullptr) << "no screen stands on its own";
  bool typed = false;
  orvex::test::PushAnswer([&](HWND box) {
    ClickOutside(box, {screen, main->m_hWnd}, "exit");
    typed = TypeInto(box, "n", IDNO);
  });
  main->PostMessage(WM_CLOSE);
  orvex::display::PumpUntil([&] { castimer_test::Pump(); return !orvex::ActionQueued(); }, 30000);
  orvex::display::PumpUntilIdle();
  EXPECT_TRUE(typed) << "the key typed while the box was on top went elsewhere";
  EXPECT_TRUE(::IsWindow(main->m_hWnd)) << "the browser closed: the box took Yes";
}

// Escape closes the option dialog; a box it opens takes the keys over it, and "n" answers it.
TEST_P(DeskModality, TheOptionDialogAndABoxOverItStayOnTopWithTheKeyboard) {
  CMainFrame* main = StartDesk();
  ASSERT_NE(main, nullptr) << "the browser did not start with every screen of the desk";
  const HWND screen = ScreenOnItsOwn(main);
  ASSERT_NE(screen, nullptr) << "no screen stands on its own";
  bool typedInDialog = false, typedInBox = false;
  int answer = 0;
  orvex::test::PushAnswer([&](HWND dialog) {
    ClickOutside(dialog, {screen}, "config");
    orvex::test::PushAnswer([&](HWND box) {
      ClickOutside(box, {dialog, screen, main->m_hWnd}, "nested");
      typedInBox = TypeInto(box, "n", IDNO);
    });
    answer = ::MessageBox(dialog, "Keep the options?", "Nested", MB_YESNO | MB_ICONQUESTION);
    // Back to the dialog: the box below comes forward again when the one over it goes.
    ClickOutside(dialog, {screen}, "config-after");
    typedInDialog = TypeInto(dialog, "Escape", IDCANCEL);
  });
  main->SendMessage(WM_COMMAND, kConfigCommand);
  EXPECT_EQ(answer, IDNO);
  EXPECT_TRUE(typedInBox) << "the key typed while the box over the dialog was on top went elsewhere";
  EXPECT_TRUE(typedInDialog) << "the key typed while the dialog was on top went elsewhere";
  EXPECT_EQ(orvex::ModalBox(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Desk, DeskModality, ::testing::Values(true, false), DeskName);

}  // namespace
