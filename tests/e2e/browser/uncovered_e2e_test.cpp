// What a move, a restack or a closing screen uncovers shows what a full repaint draws there,
// under a window manager (openbox on Xvfb, run_under_xvfb.sh): the real browser in this process,
// its screens moved by the user's hand on the X display (xdotool drags their captions, the
// window manager's or the desktop's own), and the screen read back from the X display itself.
// With the desktop (screens in child frames, and one floated out and restored from the layout
// at another size than its own) and without it (each screen a window of its own, the exit box
// above them). A floated screen is kept above the main window by the window manager, and one
// brought back by the layout at start leaves the browser idle and the exit box answering clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include <sys/resource.h>

#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "CtrlBase.h"
#include "FormLayoutFile.h"
#include "Harnish/StartScreen.h"
#include "MainFrm.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/display.h"
#include "platform/mdi.h"
#include "platform/messagebox.h"
#include "platform/surface.h"
#include "platform/testhook.h"
#include "platform/win.h"
#include "xscreen.h"

namespace {

using Clock = std::chrono::steady_clock;
using castimer_test::Children;
using castimer_test::Pump;
using xscreen::Box;
using xscreen::Image;

constexpr char kChannelTitle[] = "Uncovered test channel manager";

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  return orvex::display::PumpUntil([&] { Pump(); return done(); }, timeoutMs);
}

// The user's hand: xdotool presses, moves and releases on the X display, and types keys.
void Hand(const std::string& actions) { ASSERT_EQ(std::system(("xdotool " + actions).c_str()), 0) << actions; }

std::string Point(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// A drag the window system itself follows (a child frame's caption).
void Drag(POINT from, POINT to) {
  const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
  Hand("mousemove --sync " + Point(from) + " mousedown 1 mousemove --sync " + Point(middle) + " mousemove --sync " +
       Point(to) + " mouseup 1");
}

// A drag of the window manager's title bar. The window manager takes the pointer some time after
// the press: the hand moves at a human pace, and tries again while the window has not gone.
void DragTitleBar(POINT from, POINT to, const std::function<bool()>& moved) {
  const POINT start{from.x + 5, from.y + 3}, middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
  for (int attempt = 0; attempt < 3; ++attempt) {
    Hand("mousemove --sync " + Point(from) + " mousedown 1 sleep 0.1 mousemove --sync " + Point(start) +
         " sleep 0.1 mousemove --sync " + Point(middle) + " sleep 0.1 mousemove --sync " + Point(to) +
         " sleep 0.1 mouseup 1");
    if (PumpUntil(moved, 5000)) return;
  }
  ADD_FAILURE() << "the window manager did not move the window";
}

void ClickAt(POINT at) { Hand("mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1"); }

std::string TitleOf(HWND hwnd) {
  char text[128] = "";
  ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

// Where the window manager shows the top-level window (its client area, root coordinates).
Box Shown(HWND top) {
  Box box;
  EXPECT_TRUE(PumpUntil([&] { return xscreen::Find(TitleOf(top), &box); }, 10000)) << TitleOf(top) << " is not shown";
  return box;
}

// A window's rectangle on the X screen: inside its top-level as the window system has it, the
// top-level where the window manager put it.
RECT OnScreen(HWND hwnd) {
  const HWND top = ::GetAncestor(hwnd, GA_ROOT);
  const Box at = Shown(top);
  RECT window, topWindow;
  ::GetWindowRect(hwnd, &window);
  ::GetWindowRect(top, &topWindow);
  ::OffsetRect(&window, at.left - topWindow.left, at.top - topWindow.top);
  return window;
}

Box BoxOf(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }

// The pixels in `box` once neither the browser nor the window manager changes them any more.
Image Settled(const Box& box) {
  Image last = xscreen::Grab(box);
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    PumpUntil([] { return false; }, 60);
    Image now = xscreen::Grab(box);
    if (now.pixels == last.pixels) return now;
    last = std::move(now);
  }
  ADD_FAILURE() << "the screen kept changing";
  return last;
}

// Every window painted anew, whole.
Image Repainted(const Box& box) {
  ::RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return Settled(box);
}

struct Region {
  RECT bounds{};
  std::vector<RECT> holes;  // taken out of the bounds
  bool Has(int x, int y) const {
    const POINT p{x, y};
    if (!::PtInRect(&bounds, p)) return false;
    for (const RECT& hole : holes)
      if (::PtInRect(&hole, p)) return false;
    return true;
  }
  int Size() const {
    int n = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y)
      for (int x = bounds.left; x < bounds.right; ++x) n += Has(x, y);
    return n;
  }
};

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{};
  ::IntersectRect(&r, &a, &b);
  return r;
}

// The pixels as a picture, to look at.
void SavePng(const Image& image, const std::string& name) {
  CSurface picture(std::max(1, image.width), std::max(1, image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) picture.Row(y)[x] = 0xFF000000u | image.At(image.left + x, image.top + y);
  picture.SavePng(name.c_str());
}

// The uncovered part shows what the full repaint shows, and that is what `top` (the window
// uncovered there) holds: the display shows the window system's pixels, not stale ones or none.
// What the display showed goes to `png`.
void ExpectUncoveredRepainted(const Region& uncovered, HWND top, const char* what, const std::string& png) {
  SCOPED_TRACE(what);
  ASSERT_GT(uncovered.Size(), 400) << "the gesture uncovered nothing";
  ::HideCaret(nullptr);  // a blinking caret is not a repaint
  const Box box = BoxOf(uncovered.bounds);
  const Image shown = Settled(box);
  SavePng(shown, png);
  const Image repainted = Repainted(box);
  const Box at = Shown(top);
  const std::unique_ptr<CSurface> surface = orvex::display::Capture(top, false);
  ASSERT_TRUE(surface);
  int stale = 0, notTheWindows = 0;
  for (int y = shown.top; y < shown.top + shown.height; ++y)
    for (int x = shown.left; x < shown.left + shown.width; ++x) {
      if (!uncovered.Has(x, y)) continue;
      stale += shown.At(x, y) != repainted.At(x, y);
      const int sx = x - at.left, sy = y - at.top;
      if (sx >= 0 && sy >= 0 && sx < surface->Width() && sy < surface->Height())
        notTheWindows += (surface->Row(sy)[sx] & 0xFFFFFFu) != repainted.At(x, y);
    }
  EXPECT_EQ(stale, 0) << "pixels the gesture uncovered differ from a full repaint";
  EXPECT_EQ(notTheWindows, 0) << "pixels on the display differ from what " << TitleOf(top) << " painted";
}

void WriteFile(const char* path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

castimer::FormLayoutEntry Entry(const char* code, int screen, RECT normal) {
  castimer::FormLayoutEntry entry;
  entry.trCode = code;
  entry.screen = screen;
  entry.placement.normal = normal;
  entry.zoom = 100;
  return entry;
}

// The browser starts with the desktop (or without it) and reopens these screens from its last
// layout, its main window where the user left it.
BOOL StartWith(bool desktop, const std::vector<castimer::FormLayoutEntry>& screens) {
  harnish::StartScreen start;
  start.mode = harnish::START_LAST_SCREEN;
  if (!harnish::WriteStartScreen("UserData/StartScreen.xml", start)) return FALSE;
  WriteFile("UserData/LastFormLayout.xml", castimer::WriteFormLayout(screens));
  castimer::MainWindowPosition position;
  position.placement.normal = RECT{40, 40, 1040, 740};
  WriteFile("UserData/CastimerLayout.xml", castimer::WriteMainWindowPosition(position));
  std::ifstream in("config.xml");
  std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  config = std::regex_replace(config, std::regex(R"(    <Value Key="MDI">[^<]*</Value>\n)"), "");
  if (!desktop) {
    const std::string open = "<NameSpace Name=\"Application\">\n";
    config.insert(config.find(open) + open.size(), "    <Value Key=\"MDI\">NO</Value>\n");
  }
  std::ofstream("config.xml", std::ios::trunc) << config;
  return castimer_test::StartOffline();
}

CChildFrame* FrameOf(CMainFrame* main, const char* code) {
  for (CChildFrame* frame : Children(main)) {
    CCastimerView* view = frame->GetFormView();
    if (view && view->GetForm() && view->GetForm()->GetTrCode() == code) return frame;
  }
  return nullptr;
}

IFormCtrl* FormOf(const char* code) {
  CArray<IFormCtrl*, IFormCtrl*>* forms = GetApplication()->GetForms();
  for (INT_PTR i = 0; i < forms->GetSize(); ++i)
    if ((*forms)[i]->GetTrCode() == code) return (*forms)[i];
  return nullptr;
}

HWND DialogOf(const char* code) {
  IFormCtrl* form = FormOf(code);
  return form ? ::GetAncestor(form->GetFormHwnd(), GA_ROOT) : nullptr;
}

// A point on the caption of a child frame, which the desktop draws itself.
POINT OnChildCaption(HWND child) {
  const RECT r = OnScreen(child);
  return POINT{r.left + 60, r.top + orvex::mdi::CaptionHeight() / 2 + 2};
}

// A point on the window manager's title bar above a top-level's client area.
POINT OnTitleBar(HWND top) {
  const Box at = Shown(top);
  return POINT{at.left + 90, at.top - 8};
}

struct ExitBox {
  bool onTop = false;            // shown above every window
  bool answeredByClick = false;  // the click on No ended it
};

// Watches the open box for the click's effect: left open past the deadline, the box is answered
// No by the test (the run goes on) and the click counts as ignored.
void WatchBox(HWND box, Clock::time_point deadline, bool* ignored) {
  orvex::test::PushAnswer([=](HWND) {
    if (Clock::now() >= deadline) {
      *ignored = true;
      ::PostMessage(box, WM_COMMAND, IDNO, 0);
      return;
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    WatchBox(box, deadline, ignored);
  });
}

// The user picks File > Exit in the main window's menu and answers "Are you sure you want to
// exit ?" with a click on No on the X display.
ExitBox AskToExitAndClickNo(CMainFrame* main) {
  ExitBox result;
  bool ignored = false;
  HWND asked = nullptr;
  auto answer = [&](HWND box) {
    if (TitleOf(box) != "Confirm") return;
    asked = box;
    auto onTop = [] { return xscreen::Viewable("Confirm") && xscreen::Stacking().back() == "Confirm"; };
    result.onTop = onTop() || PumpUntil(onTop, 5000);
    HWND no = nullptr;
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
      if (TitleOf(c) == "&No") no = c;
    if (!result.onTop || !no) {
      ::PostMessage(box, WM_COMMAND, IDNO, 0);
      return;
    }
    const RECT button = OnScreen(no);
    ClickAt(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    WatchBox(box, Clock::now() + std::chrono::seconds(20), &ignored);
  };
  HMENU bar = ::GetMenu(main->m_hWnd);
  RECT file;
  EXPECT_TRUE(orvex::test::GetMenuItemRectInWindow(main->m_hWnd, 0, &file));
  orvex::test::PushAnswer([bar](HWND) {
    RECT exit;
    const HWND popup = orvex::test::OpenMenuWindow();
    const int last = ::GetMenuItemCount(::GetSubMenu(bar, 0)) - 1;
    if (popup && orvex::test::GetMenuItemRectInWindow(popup, last, &exit))
      orvex::display::Click(popup, (exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2);
  });
  orvex::test::PushAnswer(answer);
  orvex::display::Click(main->m_hWnd, (file.left + file.right) / 2, (file.top + file.bottom) / 2);
  PumpUntil([&] { return asked && !::IsWindowVisible(asked) && !xscreen::Viewable("Confirm"); }, 40000);
  orvex::test::ClearAnswers();  // the watch the box's end left behind
  result.answeredByClick = result.onTop && !ignored && ::IsWindow(main->m_hWnd);
  return result;
}

// The processor time this process has spent, in seconds.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Idle {
  double coreShare = 0;  // of one processor core
  int activations = 0;   // times another window became the active one
};

// The browser left alone for `seconds`, its messages served as its own loop serves them.
Idle LeftAlone(int seconds) {
  Idle idle;
  HWND active = ::GetActiveWindow();
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  PumpUntil(
      [&] {
        if (::GetActiveWindow() != active) ++idle.activations;
        active = ::GetActiveWindow();
        return false;
      },
      seconds * 1000);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  idle.coreShare = (CpuSeconds() - cpu) / wall;
  return idle;
}

// The display shows what the top-level window painted, all over it.
void ExpectShowsWhatItPainted(HWND top, const std::string& png) {
  ::HideCaret(nullptr);
  const Box at = Shown(top);
  const Image shown = Settled(at);
  SavePng(shown, png);
  const std::unique_ptr<CSurface> surface = orvex::display::Capture(top, false);
  ASSERT_TRUE(surface);
  int differ = 0;
  for (int y = 0; y < std::min(shown.height, surface->Height()); ++y)
    for (int x = 0; x < std::min(shown.width, surface->Width()); ++x)
      differ += (surface->Row(y)[x] & 0xFFFFFFu) != shown.At(shown.left + x, shown.top + y);
  EXPECT_EQ(differ, 0) << "pixels on the display differ from what " << TitleOf(top) << " painted";
}

class UncoveredTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("uncovered-install", kChannelTitle));
    s_channel = castimer_test::MakeLastingChannelWindow("UncoveredTestChannel", kChannelTitle);
    orvex::test::ClearAnswers();
  }
  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }
  void SetUp() override {
    ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
    ASSERT_TRUE(xscreen::Open());
  }
  void TearDown() override { castimer_test::CloseBrowser(); }

  static HWND s_channel;
};
HWND UncoveredTest::s_channel = nullptr;

TEST_F(UncoveredTest, WithTheDesktopMovedRestackedAndClosedScreensAndAFloatedOne) {
  ASSERT_TRUE(StartWith(true, {Entry("0201", 1, RECT{10, 10, 410, 310}), Entry("0303", 1, RECT{150, 80, 700, 470}),
                               Entry("0302", -1, RECT{1000, 300, 1520, 730})}));
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const HWND order = FrameOf(main, "0201") ? FrameOf(main, "0201")->m_hWnd : nullptr;
  const HWND board = FrameOf(main, "0303") ? FrameOf(main, "0303")->m_hWnd : nullptr;
  const HWND floated = DialogOf("0302");
  ASSERT_TRUE(order && board && floated);
  const std::string mainTitle = TitleOf(main->m_hWnd), floatedTitle = TitleOf(floated);
  Settled(BoxOf(OnScreen(main->m_hWnd)));
  const RECT desk = OnScreen(main->m_hWnd);
  const RECT client = OnScreen(main->m_hWndMDIClient);
  const Box floatedAt = Shown(floated);
  const RECT floatedRect{floatedAt.left, floatedAt.top, floatedAt.right, floatedAt.bottom};

  // The floated screen is the main window's: kept above it, also once the user clicks the main
  // window, which comes to the front of everything else.
  EXPECT_EQ(xscreen::TransientFor(floatedTitle), mainTitle);

  // The board dragged by its caption off the order screen.
  const RECT boardBefore = OnScreen(board);
  Drag(OnChildCaption(board), POINT{OnChildCaption(board).x + 200, OnChildCaption(board).y + 120});
  ASSERT_TRUE(PumpUntil([&] { return OnScreen(board).left == boardBefore.left + 200; }, 10000)) << "the board did not move";
  ExpectUncoveredRepainted(Region{Intersection(boardBefore, client), {OnScreen(board), floatedRect}}, main->m_hWnd,
                           "a screen moved off another", "uncovered-moved.png");

  // The order screen clicked on its caption comes in front of the board.
  const RECT boardNow = OnScreen(board);
  ClickAt(OnChildCaption(order));
  ASSERT_TRUE(PumpUntil([&] { return ::GetWindow(main->m_hWndMDIClient, GW_CHILD) == order; }, 10000));
  ExpectUncoveredRepainted(Region{Intersection(OnScreen(order), boardNow), {floatedRect}}, main->m_hWnd,
                           "a screen brought to the front", "uncovered-restacked.png");

  // The floated screen dragged by the window manager's title bar, off the main window.
  DragTitleBar(OnTitleBar(floated), POINT{OnTitleBar(floated).x + 150, OnTitleBar(floated).y + 200},
               [&] { Box now; return xscreen::Find(floatedTitle, &now) && now.top >= floatedAt.top + 150; });
  const Box floatedNow = Shown(floated);
  ExpectUncoveredRepainted(
      Region{Intersection(floatedRect, desk), {RECT{floatedNow.left, floatedNow.top, floatedNow.right, floatedNow.bottom}}},
      main->m_hWnd, "a floated screen moved off the main window", "uncovered-floated-moved.png");
  ExpectUncoveredRepainted(Region{RECT{floatedNow.left, floatedNow.top, floatedNow.right, floatedNow.bottom}, {}}, floated,
                           "the floated screen where it went", "uncovered-floated-there.png");
  ClickAt(POINT{desk.left + 100, desk.bottom - 8});  // the main window's status bar
  ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == main->m_hWnd; }, 10000));
  PumpUntil([&] { return xscreen::Stacking().back() == floatedTitle; }, 5000);
  EXPECT_EQ(xscreen::Stacking().back(), floatedTitle) << "the main window came over its floated screen";

  // The board closed with Esc uncovers the desktop behind it.
  const RECT closing = Intersection(OnScreen(board), client);
  ClickAt(POINT{closing.right - 40, closing.bottom - 40});
  ASSERT_TRUE(PumpUntil([&] { return ::GetWindow(main->m_hWndMDIClient, GW_CHILD) == board; }, 10000));
  Hand("key Escape");
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(board); }, 10000)) << "Esc did not close the board";
  ExpectUncoveredRepainted(Region{closing, {floatedRect}}, main->m_hWnd, "a screen closed", "uncovered-closed.png");
}

TEST_F(UncoveredTest, WithoutTheDesktopScreensMovedAndRestackedAndTheExitBoxOnTop) {
  ASSERT_TRUE(StartWith(false, {Entry("0201", -1, RECT{100, 200, 500, 500}), Entry("0303", -1, RECT{300, 300, 850, 690})}));
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const HWND order = DialogOf("0201");
  const HWND board = DialogOf("0303");
  ASSERT_TRUE(order && board);
  Settled(Box{0, 0, 1600, 1000});

  // The order screen clicked on its title bar comes in front of the board.
  const Box boardAt = Shown(board), orderAt = Shown(order);
  ClickAt(OnTitleBar(order));
  ASSERT_TRUE(PumpUntil([&] { return xscreen::Stacking().back() == TitleOf(order); }, 10000));
  ExpectUncoveredRepainted(Region{Intersection(RECT{orderAt.left, orderAt.top, orderAt.right, orderAt.bottom},
                                               RECT{boardAt.left, boardAt.top, boardAt.right, boardAt.bottom}),
                                  {}},
                           order, "a screen brought to the front", "uncovered-nomdi-restacked.png");

  // The order screen dragged off the board.
  DragTitleBar(OnTitleBar(order), POINT{OnTitleBar(order).x + 500, OnTitleBar(order).y + 280},
               [&] { Box now; return xscreen::Find(TitleOf(order), &now) && now.left >= orderAt.left + 400; });
  const Box orderNow = Shown(order);
  ExpectUncoveredRepainted(Region{Intersection(RECT{orderAt.left, orderAt.top, orderAt.right, orderAt.bottom},
                                               RECT{boardAt.left, boardAt.top, boardAt.right, boardAt.bottom}),
                                  {RECT{orderNow.left, orderNow.top, orderNow.right, orderNow.bottom}}},
                           board, "a screen moved off another", "uncovered-nomdi-moved.png");
  ExpectUncoveredRepainted(Region{RECT{orderNow.left, orderNow.top, orderNow.right, orderNow.bottom}, {}}, order,
                           "the moved screen where it went", "uncovered-nomdi-there.png");

  // File > Exit asks above every window, also above the screen the user worked in last.
  ClickAt(POINT{boardAt.left + 200, boardAt.top + 100});
  ASSERT_TRUE(PumpUntil([&] { return xscreen::Stacking().back() == TitleOf(board); }, 10000));
  const ExitBox exit = AskToExitAndClickNo(main);
  EXPECT_TRUE(exit.onTop) << "the exit box opened under another window";
  EXPECT_TRUE(exit.answeredByClick) << "the exit box ignored the click on No";
  EXPECT_TRUE(::IsWindow(main->m_hWnd)) << "No keeps the browser";
}

// A screen floated out of the desktop and brought back by the layout at every start: the main
// window and the floated screen do not take the activation from each other, the browser idles
// at under a tenth of a core, the floated screen shows what it painted and the exit box answers
// the user's click. Five starts, as a user starts the browser day after day.
TEST_F(UncoveredTest, WithAFloatedScreenRestoredAtStartTheBrowserIdles) {
  for (int start = 1; start <= 5; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ASSERT_TRUE(StartWith(true, {Entry("0201", 1, RECT{10, 10, 410, 310}), Entry("0302", -1, RECT{700, 200, 1220, 630})}));
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    const HWND floated = DialogOf("0302");
    ASSERT_TRUE(floated);
    Shown(main->m_hWnd);
    Shown(floated);
    const Idle idle = LeftAlone(10);
    std::printf("start %d: %.1f %% of a core over 10 s, %d changes of the active window\n", start,
                100 * idle.coreShare, idle.activations);
    EXPECT_LT(idle.coreShare, 0.10);
    EXPECT_LE(idle.activations, 1) << "the windows took the activation from each other";
    ExpectShowsWhatItPainted(floated, "floated-start-" + std::to_string(start) + ".png");
    const ExitBox exit = AskToExitAndClickNo(main);
    EXPECT_TRUE(exit.onTop) << "the exit box opened under another window";
    EXPECT_TRUE(exit.answeredByClick) << "the exit box ignored the click on No";
    castimer_test::CloseBrowser();
  }
}

// The caption-less note a screen opens belongs to the main window: the window manager keeps it
// above the main window, also when the user clicks the main window behind it.
TEST_F(UncoveredTest, TheCaptionlessNoteStaysAboveTheMainWindow) {
  ASSERT_TRUE(StartWith(true, {Entry("0903", 1, RECT{10, 10, 410, 260})}));
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  IFormCtrl* screen = FormOf("0903");
  CCtrlBase* button = screen ? screen->FindControl("ShowNote") : nullptr;
  ASSERT_NE(button, nullptr);
  const std::string mainTitle = TitleOf(main->m_hWnd);
  const RECT desk = OnScreen(main->m_hWnd), show = OnScreen(button->GetHwnd());
  std::string note, owner;
  bool onTop = false;
  orvex::test::PushAnswer([&](HWND dialog) {
    note = TitleOf(dialog);
    if (PumpUntil([&] { return xscreen::Viewable(note); }, 10000)) {
      owner = xscreen::TransientFor(note);
      ClickAt(POINT{desk.left + 100, desk.bottom - 8});  // the main window's status bar
      PumpUntil([&] { return xscreen::Stacking().back() == mainTitle; }, 3000);
      onTop = xscreen::Stacking().back() == note;
      SavePng(xscreen::Grab(BoxOf(desk)), "note-above-main.png");
    }
    ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  ClickAt(POINT{(show.left + show.right) / 2, (show.top + show.bottom) / 2});
  ASSERT_TRUE(PumpUntil([&] { return !note.empty() && !xscreen::Viewable(note); }, 20000)) << "the note did not come and go";
  EXPECT_EQ(owner, mainTitle) << "the note is not the main window's";
  EXPECT_TRUE(onTop) << "a click on the main window hid the note";
}

}  // namespace
