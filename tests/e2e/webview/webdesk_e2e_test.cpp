// The web control on the browser's desktop of overlapping screens, end to end under a window
// manager (run_under_xvfb.sh): the real browser in this process, screens of web pages cascaded
// with a screen opened over them, a menu and a drop list over a page, the first click and key
// after a click in a page, and the picture Capture Screen puts on the clipboard. The pages are
// single colours written into their addresses; what the user sees is read from the X screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "CtrlBase.h"
#include "MainFrm.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/combobox.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/surface.h"
#include "platform/testhook.h"
#include "platform/win.h"
#include "support/NoProcessLeftBehind.h"
#include "xscreen.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

constexpr char kChannelTitle[] = "Web desktop test channel manager";
constexpr int kWaitMs = 30000;
using Clock = std::chrono::steady_clock;

using castimer_test::ClipboardPicture;
using castimer_test::Pump;

bool Until(const std::function<bool()>& done, int ms = kWaitMs) {
  return orvex::display::PumpUntil([&] { Pump(); return done(); }, ms);
}

// The user's hand: xdotool on the X display, sending keys and clicks by XTEST.
void Hand(const std::string& actions) { ASSERT_EQ(std::system(("xdotool " + actions).c_str()), 0) << actions; }

void ClickAt(int x, int y, int button = 1) {
  Hand("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}

void ClickAt(const xscreen::Box& box) { ClickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2); }

// The screens: each a page of one colour over the form's width under a combo box, and a button
// and an edit below it. The button's script notes each click in its Tooltip.
struct PageScreen {
  const char* code;
  const char* file;
  std::uint32_t colour;  // 0xRRGGBB
};
constexpr PageScreen kScreens[] = {
    {"0811", "WebRed.xml", 0xFF0000},
    {"0812", "WebGreen.xml", 0x00FF00},
    {"0813", "WebBlue.xml", 0x0000FF},
};
constexpr char kPlainCode[] = "0820";

std::string PageForm(std::uint32_t colour) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06X", colour);
  const std::string url = "data:text/html,&lt;body style='margin:0;background:%23" + std::string(hex) +
                          "'&gt;&lt;input style='margin:4px 0 0 160px'&gt;&lt;/body&gt;";
  return "<Form Name=\"Page\" Width=\"420\" Height=\"290\" Title=\"Page\"><controls><self>"
         "<Combo Name=\"C\" Left=\"10\" Top=\"4\" Width=\"120\" Height=\"150\" DataFile=\"SampleMarket.cmb\" CurItem=\"0\" TabOrder=\"1\"/>"
         "<Web Name=\"W\" Left=\"0\" Top=\"30\" Width=\"420\" Height=\"200\" TabOrder=\"2\" URL=\"" + url + "\"/>"
         "<Button Name=\"B\" Left=\"10\" Top=\"240\" Width=\"80\" Height=\"24\" Text=\"B\" TabOrder=\"3\"/>"
         "<Edit Name=\"E\" Left=\"100\" Top=\"240\" Width=\"150\" Height=\"22\" TabOrder=\"4\"/>"
         "</self></controls><script><![CDATA[\n"
         "def B_OnClick(self):\n    self.Tooltip = (self.Tooltip or '') + 'click;'\n"
         "]]></script></Form>";
}

// The installation's forms and the main menu's items that open them, many at a time.
void AddScreens() {
  std::string items;
  for (const PageScreen& s : kScreens) {
    std::ofstream(fs::path("Form") / s.file) << PageForm(s.colour);
    items += std::string("<Item TrCode=\"") + s.code + "\" Title=\"" + s.file + "\" File=\"" + s.file + "\" Kind=\"1\" Multi=\"1\"/>";
  }
  std::ofstream(fs::path("Form") / "Plain.xml")
      << "<Form Name=\"Plain\" Width=\"420\" Height=\"290\" Title=\"Plain\"><controls><self>"
         "<Label Name=\"L\" Left=\"10\" Top=\"10\" Width=\"200\" Height=\"22\" Text=\"A screen of no page\"/>"
         "</self></controls></Form>";
  items += std::string("<Item TrCode=\"") + kPlainCode + "\" Title=\"Plain\" File=\"Plain.xml\" Kind=\"1\" Multi=\"1\"/>";
  std::ifstream in("Data/MainMenu.xml");
  std::string menu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  menu = std::regex_replace(menu, std::regex("</MainMenu>"), "<Folder Title=\"Web\">" + items + "</Folder></MainMenu>");
  std::ofstream("Data/MainMenu.xml", std::ios::trunc) << menu;
}

std::string TitleOf(HWND hwnd) {
  char text[256] = "";
  ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

// A window of the browser on the X screen: where the window manager shows its top-level, plus
// where the window lies inside it.
xscreen::Box OnScreen(HWND hwnd) {
  const HWND top = ::GetAncestor(hwnd, GA_ROOT);
  xscreen::Box shown;
  EXPECT_TRUE(Until([&] { return xscreen::Find(TitleOf(top), &shown); }, 10000)) << TitleOf(top);
  RECT window, topWindow;
  ::GetWindowRect(hwnd, &window);
  ::GetWindowRect(top, &topWindow);
  return xscreen::Box{shown.left + window.left - topWindow.left, shown.top + window.top - topWindow.top,
                      shown.left + window.right - topWindow.left, shown.top + window.bottom - topWindow.top};
}

// A window of its own on the display (a menu, a drop list): where the layer put it.
xscreen::Box OwnBox(HWND hwnd) {
  RECT r;
  ::GetWindowRect(hwnd, &r);
  return xscreen::Box{r.left, r.top, r.right, r.bottom};
}

xscreen::Box Inset(const xscreen::Box& b, int by) { return xscreen::Box{b.left + by, b.top + by, b.right - by, b.bottom - by}; }

// The share of the box's pixels of the colour.
double Share(const xscreen::Box& box, std::uint32_t colour) {
  const xscreen::Image image = xscreen::Grab(box);
  if (image.pixels.empty()) return 0;
  std::size_t same = 0;
  for (std::uint32_t p : image.pixels) same += (p & 0xFFFFFF) == colour;
  return static_cast<double>(same) / static_cast<double>(image.pixels.size());
}

// The share of the window's pixels on the X screen that are its own, as the layer drew them: the
// window shown at `at`, looked at inside its edge of `edge` pixels.
double OwnShare(HWND hwnd, const xscreen::Box& at, int edge) {
  const std::unique_ptr<CSurface> drawn = orvex::display::Capture(hwnd, false);
  const xscreen::Image image = xscreen::Grab(Inset(at, edge));
  if (!drawn || image.pixels.empty()) return 0;
  std::size_t same = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int dx = image.left + x - at.left, dy = image.top + y - at.top;
      same += dx < drawn->Width() && dy < drawn->Height() &&
              (drawn->Row(dy)[dx] & 0xFFFFFF) == (image.pixels[static_cast<std::size_t>(y * image.width + x)] & 0xFFFFFF);
    }
  return static_cast<double>(same) / static_cast<double>(image.pixels.size());
}

// The share of the box's pixels that are as they were in `before` (which holds the box).
double Unchanged(const xscreen::Image& before, const xscreen::Box& box) {
  const xscreen::Image now = xscreen::Grab(box);
  if (now.pixels.empty()) return 0;
  std::size_t same = 0;
  for (int y = now.top; y < now.top + now.height; ++y)
    for (int x = now.left; x < now.left + now.width; ++x)
      same += before.Contains(x, y) && (before.At(x, y) & 0xFFFFFF) == (now.At(x, y) & 0xFFFFFF);
  return static_cast<double>(same) / static_cast<double>(now.pixels.size());
}

// What the user saw, kept to look at when ORVEX_TEST_SHOTS names a folder.
void Shot(const xscreen::Box& box, const std::string& name) {
  const char* keep = std::getenv("ORVEX_TEST_SHOTS");
  if (!keep) return;
  const xscreen::Image image = xscreen::Grab(box);
  CSurface picture(std::max(1, image.width), std::max(1, image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) picture.Row(y)[x] = image.pixels[static_cast<std::size_t>(y * image.width + x)];
  picture.SavePng((fs::path(keep) / name).c_str());
}

// A script property of a control, as a script reads it.
std::string GetTextOf(CCtrlBase& control, const char* property) {
  CTypeInfo* entry = control.GetTypeInfo(property);
  return entry ? std::string(entry->GetPropText(&control).GetString()) : "";
}

IFormCtrl* FormOf(CChildFrame* frame) {
  CCastimerView* view = frame ? frame->GetFormView() : nullptr;
  return view ? view->GetForm() : nullptr;
}

CCtrlBase* ControlOf(CChildFrame* frame, const char* name) {
  IFormCtrl* form = FormOf(frame);
  return form ? form->FindControl(name) : nullptr;
}

HWND WindowOf(CChildFrame* frame, const char* name) {
  CCtrlBase* control = ControlOf(frame, name);
  return control ? control->GetHwnd() : nullptr;
}

// What two boxes share, 2 pixels in from its edges.
xscreen::Box Overlap(const xscreen::Box& a, const xscreen::Box& b) {
  return xscreen::Box{std::max(a.left, b.left) + 2, std::max(a.top, b.top) + 2, std::min(a.right, b.right) - 2,
                      std::min(a.bottom, b.bottom) - 2};
}

// The window of a modal thing (a popup menu, a box), watched from inside its loop: once it shows
// its own pixels on the X screen, or 30 s have gone, a picture of `around` is kept and `key` ends
// it. `find` names the window from the loop's; `first` is done to it once, as the user would.
struct ModalWatch {
  HWND window = nullptr;
  xscreen::Box at;
  double own = 0;

  void Start(std::function<HWND(HWND)> find, std::function<void(HWND)> first, xscreen::Box around, std::string shot,
             std::string key) {
    m_find = std::move(find);
    m_first = std::move(first);
    m_around = around;
    m_shot = std::move(shot);
    m_key = std::move(key);
    m_deadline = Clock::now() + std::chrono::seconds(30);
    Queue();
  }

 private:
  void Queue() {
    orvex::test::PushAnswer([this](HWND modal) {
      const HWND found = m_find(modal);
      if (found && !window && m_first) m_first(found);
      window = found;
      if (window) {
        at = OwnBox(window);
        own = OwnShare(window, at, 0);
      }
      if ((window && own > 0.99) || Clock::now() > m_deadline) {
        Shot(m_around, m_shot);
        Hand("key " + m_key);
        return;
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      Queue();
    });
  }

  std::function<HWND(HWND)> m_find;
  std::function<void(HWND)> m_first;
  xscreen::Box m_around;
  std::string m_shot, m_key;
  Clock::time_point m_deadline;
};

class WebDesk : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xscreen::Open()) << "run under run_under_xvfb.sh";
    ASSERT_STREQ(orvex::display::DriverName(), "x11");
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(castimer_test::UseFreshInstallation(("webdesk-" + name).c_str(), kChannelTitle));
    AddScreens();
    m_channel = castimer_test::MakeChannelWindow("WebDeskTestChannel", kChannelTitle);
    orvex::test::ClearAnswers();
    orvex::test::TakeMessageBoxTexts();
    ASSERT_TRUE(castimer_test::StartOffline());
    m_main = GetMainFrame();
    ASSERT_NE(m_main, nullptr);
    Pump();
  }

  void TearDown() override {
    castimer_test::CloseBrowser();
    if (::IsWindow(m_channel)) ::DestroyWindow(m_channel);
  }

  // Opens the screen and waits until its page shows its colour on the X screen.
  CChildFrame* OpenPage(const PageScreen& screen) {
    CChildFrame* frame = m_main->OpenFormByTrCode(screen.code, nullptr, 100);
    EXPECT_NE(frame, nullptr) << screen.code;
    if (!frame) return nullptr;
    const HWND page = WindowOf(frame, "W");
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(Until([&] { return Share(Inset(OnScreen(page), 2), screen.colour) > 0.9; })) << screen.file;
    return frame;
  }

  xscreen::Box Desk() { return OnScreen(m_main->m_hWndMDIClient); }

  CMainFrame* m_main = nullptr;
  HWND m_channel = nullptr;
};

// Three screens of pages cascaded: each page shows only where its screen is not covered by one
// in front, and a screen opened over them shows at once, with no page over it.
TEST_F(WebDesk, ScreensInFrontOfPagesShowTheirOwnPixels) {
  std::vector<CChildFrame*> frames;
  for (const PageScreen& s : kScreens) frames.push_back(OpenPage(s));
  ASSERT_EQ(frames.size(), 3u);
  m_main->MDICascade();
  // The front screen is the last opened: the pages behind it do not show through it, and each
  // page behind shows on the strip its screen has to itself.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(kScreens[i].file);
    const xscreen::Box page = OnScreen(WindowOf(frames[i], "W"));
    if (i + 1 < frames.size()) {
      const xscreen::Box next = OnScreen(frames[i + 1]->m_hWnd);
      const xscreen::Box left{page.left + 2, std::max(page.top, next.top) + 2, next.left - 2, page.bottom - 2};
      if (left.right > left.left) EXPECT_TRUE(Until([&] { return Share(left, kScreens[i].colour) > 0.95; })) << Share(left, kScreens[i].colour);
    }
    for (std::size_t j = i + 1; j < frames.size(); ++j)
      EXPECT_TRUE(Until([&] { return Share(Inset(OnScreen(frames[j]->m_hWnd), 1), kScreens[i].colour) < 0.001; }))
          << "shows over " << kScreens[j].file;
  }
  Shot(Desk(), "cascaded-pages.png");

  // A screen of no page opened over them shows at once, all of it its own.
  CChildFrame* plain = m_main->OpenFormByTrCode(kPlainCode, nullptr, 100);
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(Until([&] { return OwnShare(plain->m_hWnd, OnScreen(plain->m_hWnd), 1) > 0.99; }));
  // Moved into the middle of the front page, it leaves the page a corner around it to show in.
  const HWND front = WindowOf(frames.back(), "W");
  RECT inDesk;
  ::GetWindowRect(front, &inDesk);
  ::MapWindowPoints(nullptr, m_main->m_hWndMDIClient, reinterpret_cast<POINT*>(&inDesk), 2);
  ::SetWindowPos(plain->m_hWnd, nullptr, inDesk.left + 100, inDesk.top + 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(Until([&] { return OwnShare(plain->m_hWnd, OnScreen(plain->m_hWnd), 1) > 0.99; }))
      << OwnShare(plain->m_hWnd, OnScreen(plain->m_hWnd), 1);
  // The page's own process paints what the screen left of it once the page's shape has grown,
  // some time after the screen showed at its new place.
  const xscreen::Box page = OnScreen(front), over = OnScreen(plain->m_hWnd);
  const xscreen::Box beside{page.left + 2, page.top + 40, over.left - 2, page.bottom - 2};
  const xscreen::Box above{page.left + 2, page.top + 40, page.right - 2, over.top - 2};
  EXPECT_TRUE(Until([&] { return Share(beside, kScreens[2].colour) > 0.99; }))
      << "the page beside the screen over it: " << Share(beside, kScreens[2].colour);
  EXPECT_TRUE(Until([&] { return Share(above, kScreens[2].colour) > 0.99; }))
      << "the page above the screen over it: " << Share(above, kScreens[2].colour);
  const xscreen::Box box = Inset(over, 1);
  for (const PageScreen& s : kScreens) EXPECT_LT(Share(box, s.colour), 0.001) << s.file;
  Shot(Desk(), "plain-over-pages.png");

  // A click on what shows of the page furthest behind brings its screen forward, whole.
  const HWND back = WindowOf(frames.front(), "W");
  const xscreen::Box strip = OnScreen(back);
  ClickAt(strip.left + 8, strip.bottom - 20);
  EXPECT_TRUE(Until([&] { return m_main->MDIGetActive() == frames.front(); }));
  EXPECT_TRUE(Until([&] {
    const xscreen::Box now = OnScreen(back);
    return Share(xscreen::Box{now.left + 2, now.top + 40, now.right - 2, now.bottom - 2}, kScreens[0].colour) > 0.99;
  })) << "the page of the screen brought forward";
  Shot(Desk(), "back-page-clicked.png");
}

// Over a page, a popup menu, a drop list and a message box show their own pixels, and the page is back where
// they were as soon as they go.
TEST_F(WebDesk, AMenuADropListAndABoxOverAPageShowTheirOwnPixels) {
  CChildFrame* frame = OpenPage(kScreens[1]);
  ASSERT_NE(frame, nullptr);
  const std::uint32_t colour = kScreens[1].colour;
  const xscreen::Box page = OnScreen(WindowOf(frame, "W"));
  const xscreen::Image shown = xscreen::Grab(page);

  // The form's own menu, from a right click beside the combo box: it drops over the page.
  ModalWatch menu;
  menu.Start([](HWND) { return orvex::test::OpenMenuWindow(); }, {}, Inset(page, -60), "menu-over-page.png", "Escape");
  ClickAt(page.left + 300, page.top - 16, 3);
  ASSERT_TRUE(Until([&] { return menu.window && !::IsWindowVisible(menu.window); })) << "no menu came and went";
  orvex::test::ClearAnswers();
  EXPECT_GT(menu.own, 0.99) << "the menu's own pixels";
  const xscreen::Box under = Overlap(menu.at, page);
  ASSERT_GT(under.right, under.left + 20) << "the menu is not over the page";
  ASSERT_GT(under.bottom, under.top + 20) << "the menu is not over the page";
  EXPECT_TRUE(Until([&] { return Unchanged(shown, under) > 0.99; }, 10000)) << "the page is not back where the menu was";

  // The combo box's list drops over the page.
  CCtrlBase* combo = ControlOf(frame, "C");
  ASSERT_NE(combo, nullptr);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(::GetComboBoxInfo(combo->GetHwnd(), &info));
  const xscreen::Box comboBox = OnScreen(combo->GetHwnd());
  ClickAt(comboBox.right - 6, (comboBox.top + comboBox.bottom) / 2);
  ASSERT_TRUE(Until([&] { return ::IsWindowVisible(info.hwndList) != FALSE; }));
  const xscreen::Box listBox = OwnBox(info.hwndList);
  EXPECT_TRUE(Until([&] { return OwnShare(info.hwndList, listBox, 0) > 0.99; })) << OwnShare(info.hwndList, listBox, 0);
  EXPECT_LT(Share(listBox, colour), 0.001);
  Shot(Inset(page, -60), "list-over-page.png");
  Hand("key Escape");
  ASSERT_TRUE(Until([&] { return !::IsWindowVisible(info.hwndList); }));
  const xscreen::Box listUnder = Overlap(listBox, page);
  ASSERT_GT(listUnder.bottom, listUnder.top + 20) << "the list is not over the page";
  EXPECT_TRUE(Until([&] { return Unchanged(shown, listUnder) > 0.99; }, 10000)) << "the page is not back where the list was";

  // A box of the screen's, raised over the page: it comes in the middle of the program's window,
  // and the user drags it over the page.
  ModalWatch box;
  box.Start([](HWND modal) { return modal; },
            [&](HWND modal) {
              ::SetWindowPos(modal, nullptr, page.left + 60, page.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            },
            Inset(page, -60), "box-over-page.png", "Return");
  ::MessageBox(frame->m_hWnd, "A box over the page", "Web desk box", MB_OK);
  orvex::test::ClearAnswers();
  ASSERT_NE(box.window, nullptr) << "no box came";
  EXPECT_GT(box.own, 0.99) << "the box's own pixels";
  const xscreen::Box boxUnder = Overlap(box.at, page);
  ASSERT_GT(boxUnder.right, boxUnder.left + 20) << "the box is not over the page";
  ASSERT_GT(boxUnder.bottom, boxUnder.top + 20) << "the box is not over the page";
  EXPECT_TRUE(Until([&] { return Unchanged(shown, boxUnder) > 0.99; }, 10000)) << "the page is not back where the box was";
}

// After a click in a page's field, the first click on a control of the program does what it does
// and the keys go where the focus then is: a form's button runs its script, a form's edit takes
// what is typed, and the main window's TR-code box takes a code and its Enter.
TEST_F(WebDesk, AfterAClickInAPageTheFirstClickAndTheKeysGoWhereTheyAreAimed) {
  CChildFrame* frame = OpenPage(kScreens[1]);
  ASSERT_NE(frame, nullptr);
  const HWND page = WindowOf(frame, "W");
  CCtrlBase* button = ControlOf(frame, "B");
  const HWND edit = WindowOf(frame, "E");
  const HWND codeBox = m_main->GetTrCodeBox().m_hWnd;
  ASSERT_TRUE(button && edit && codeBox);
  struct Case {
    const char* what;
    HWND clicked;
    const char* typed;  // then Enter when it ends in '\n'
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"the form's button", button->GetHwnd(), "", [&] { return GetTextOf(*button, "Tooltip") == "click;"; }},
      {"the form's edit", edit, "xy", [&] { return TitleOf(edit) == "xy"; }},
      {"the TR-code box", codeBox, "0820\n",
       [&] {
         CMDIChildWnd* active = m_main->MDIGetActive();
         return active && TitleOf(active->m_hWnd).find("[0820]") != std::string::npos;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::SetActiveWindow(m_main->m_hWnd);
    m_main->MDIActivate(frame);
    const xscreen::Box field = OnScreen(page);
    ClickAt(field.left + 180, field.top + 14);
    ASSERT_TRUE(Until([&] { return ::GetFocus() == page; }));
    Hand("type page");
    ClickAt(OnScreen(c.clicked));
    std::string typed = c.typed;
    const bool enter = !typed.empty() && typed.back() == '\n';
    if (enter) typed.pop_back();
    if (!typed.empty()) Hand("type " + typed);
    if (enter) Hand("key Return");
    EXPECT_TRUE(Until(c.done));
  }
  Shot(Desk(), "after-page-click.png");
}

// Capture Screen (Ctrl+W) of a screen of a page: the picture on the clipboard holds the page.
TEST_F(WebDesk, CaptureScreenPutsThePagesPixelsInThePicture) {
  OpenPage(kScreens[0]);
  CChildFrame* frame = OpenPage(kScreens[2]);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  ClickAt(OnScreen(WindowOf(frame, "E")));
  Hand("key ctrl+w");
  std::unique_ptr<CSurface> picture;
  ASSERT_TRUE(Until([&] { return (picture = ClipboardPicture()) != nullptr; })) << "nothing on the clipboard";
  const xscreen::Box at = OnScreen(frame->m_hWnd), page = OnScreen(WindowOf(frame, "W"));
  // The page's left part, beside its field.
  const RECT inPicture{page.left - at.left + 2, page.top - at.top + 2, page.left - at.left + 150, page.bottom - at.top - 2};
  ASSERT_EQ(picture->Width(), at.right - at.left);
  int blue = 0, all = 0;
  for (int y = inPicture.top; y < inPicture.bottom; ++y)
    for (int x = inPicture.left; x < inPicture.right; ++x, ++all) blue += (picture->Row(y)[x] & 0xFFFFFF) == kScreens[2].colour;
  EXPECT_GT(blue, all * 99 / 100) << blue << " of " << all;
  if (const char* keep = std::getenv("ORVEX_TEST_SHOTS")) picture->SavePng((fs::path(keep) / "captured.png").c_str());
}

}  // namespace
