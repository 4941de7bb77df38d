// The web control end to end under an X display with a window manager (run_under_xvfb.sh): a
// real form in this process with the control, its page host program and WebKit's processes, and
// pages of the test web server on 127.0.0.1. The page is read back from the X screen itself.
// Script handlers note each OnNavComplete's address in the control's Tooltip.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "StdWebCtrl.h"
#include "edit_form_fixture.h"
#include "test_servers.h"
#include "xscreen.h"

using namespace edit_test;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr int kWaitMs = 30000;

const char kPages[][2][400] = {
    {"green.html", "<html><body style='margin:0;background:#00ff00'></body></html>"},
    {"blue.html", "<html><body style='margin:0;background:#0000ff'></body></html>"},
    {"end.html", "<html><body>end</body></html>"},
    // Enter in the field goes to the green page with what was typed in its address.
    {"keys.html",
     "<html><body style='margin:0;background:#0000ff'><input id=a autofocus onkeydown=\"if(event.key=='Enter')"
     "location='green.html?typed='+this.value\"><input id=b></body></html>"},
    // A press on the page never returns.
    {"hang.html", "<html><body style='margin:0;background:#0000ff' onmousedown='for(;;){}'></body></html>"},
};

// Waits for `done` while the loop runs as the program's does (keys pre-translated, so the form
// sees Tab); a thread timer wakes the wait now and then when nothing else comes.
bool WaitFor(const std::function<bool()>& done, int ms = kWaitMs) {
  const UINT_PTR tick = ::SetTimer(nullptr, 0, 50, nullptr);
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  bool met = done();
  while (!met && Clock::now() < deadline) {
    Pump();
    met = done();
    if (!met) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
  ::KillTimer(nullptr, tick);
  return met;
}

// A script method called through the control's script surface.
void CallMethod(CTypeImpl& object, const char* name) {
  CTypeInfo* entry = object.GetTypeInfo(name);
  ASSERT_NE(entry, nullptr) << name;
  void* result = nullptr;
  entry->CallMethod(&object, nullptr, "", result);
}

void Hand(const std::string& actions) { ASSERT_EQ(std::system(("xdotool " + actions).c_str()), 0) << actions; }

// The process group's members that are still there, reaped as they end: the test is the
// subreaper of everything it starts, so what a host leaves behind comes back to it.
bool GroupEnds(pid_t group, int ms = kWaitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    siginfo_t info{};
    const int rc = waitid(P_PGID, static_cast<id_t>(group), &info, WEXITED | WNOHANG);
    if (rc != 0 && errno == ECHILD && kill(-group, 0) != 0) return true;
    if (Clock::now() > deadline) return false;
    if (rc == 0 && info.si_pid != 0) continue;
    // Nothing ended yet: wait for the next child's end (SIGCHLD), at most until the deadline.
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    const timespec slice{0, 100 * 1000 * 1000};
    sigtimedwait(&child, nullptr, &slice);
  }
}

// The page processes WebKit started for the host (children of the host named WebKitWebProces...).
std::vector<pid_t> PageProcesses(pid_t host) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos || line.find("(WebKitWebProces") == std::string::npos) continue;
    int parent = 0;
    char state = 0;
    std::sscanf(line.c_str() + close + 2, "%c %d", &state, &parent);
    if (parent == host) found.push_back(pid);
  }
  if (proc) closedir(proc);
  return found;
}

class WebView : public EditFormTest {
 protected:
  static void SetUpTestSuite() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // SIGCHLD stays pending for GroupEnds' wait instead of being dropped.
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &child, nullptr);
  }

  void SetUp() override {
    if (!xscreen::Open()) GTEST_SKIP() << "no X display (run under run_under_xvfb.sh)";
    EditFormTest::SetUp();
    // A title of its own: the window manager may still list the host window of the test before.
    m_title = std::string("webview ") + testing::UnitTest::GetInstance()->current_test_info()->name();
    ::SetWindowText(host, m_title.c_str());
    // A child browser (NothingIsLeftRunningWhenTheBrowserIsKilled) uses its parent's server.
    if (const char* port = std::getenv(kChildPort)) {
      m_port = std::atoi(port);
      return;
    }
    m_root = std::filesystem::path(env->dir) / "www";
    std::filesystem::create_directories(m_root);
    for (const auto& page : kPages) std::ofstream(m_root / page[0]) << page[1];
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root", m_root.string()}));
    m_port = m_server.Port();
  }

  std::string Url(const std::string& page) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + page; }

  // A form with the web control W at (10, 10), 300 x 200, and an edit E below it, before it in
  // the tab order (the form starts in E, and Tab from W comes round to E).
  CStdWebCtrl* OpenWeb(const std::string& page, const std::string& more = "") {
    const std::string controls = "<Web Name=\"W\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"200\" TabOrder=\"2\" URL=\"" +
                                 Url(page) + "\"/><Edit Name=\"E\" Left=\"10\" Top=\"230\" Width=\"200\" Height=\"22\" TabOrder=\"1\"/>" + more;
    const std::string script = "def W_OnNavComplete(self, url):\n    self.Tooltip = (self.Tooltip or '') + url + ';'\n";
    if (!Open(controls, script)) return nullptr;
    return Find<CStdWebCtrl>("W");
  }

  static CString Completed(CStdWebCtrl* web) { return GetProp(*web, "Tooltip"); }

  // The list of completed addresses reaches `expected`; then a last navigation shows nothing
  // else came in between and nothing twice.
  void ExpectCompletedExactly(CStdWebCtrl* web, const std::string& expected) {
    ASSERT_TRUE(WaitFor([&] { return std::string(Completed(web)) == expected; })) << Completed(web);
    SetProp(*web, "URL", Url("end.html").c_str());
    ASSERT_TRUE(WaitFor([&] { return std::string(Completed(web)).find("end.html") != std::string::npos; }));
    EXPECT_EQ(std::string(Completed(web)), expected + Url("end.html") + ";");
  }

  // The control's window on the X screen: where the window manager put the host window, plus
  // where the control lies inside it.
  xscreen::Box OnScreen(HWND window) {
    xscreen::Box top;
    EXPECT_TRUE(WaitFor([&] { return xscreen::Find(m_title, &top); }));
    RECT r, hostRect;
    ::GetWindowRect(window, &r);
    ::GetWindowRect(host, &hostRect);
    return xscreen::Box{top.left + r.left - hostRect.left, top.top + r.top - hostRect.top,
                        top.left + r.right - hostRect.left, top.top + r.bottom - hostRect.top};
  }

  // The share of the box's pixels (inset by 2) of that colour.
  static double Share(const xscreen::Box& box, std::uint32_t colour) {
    const xscreen::Box inner{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    const xscreen::Image image = xscreen::Grab(inner);
    if (image.pixels.empty()) return 0;
    std::size_t same = 0;
    for (std::uint32_t p : image.pixels) same += (p & 0xFFFFFF) == colour;
    return static_cast<double>(same) / static_cast<double>(image.pixels.size());
  }

  bool Shows(HWND window, std::uint32_t colour) {
    return WaitFor([&] { return Share(OnScreen(window), colour) > 0.98; });
  }

  static constexpr char kChildPort[] = "ORVEX_WEBVIEW_CHILD_PORT";
  std::filesystem::path m_root;
  web_test::ServerProcess m_server;
  int m_port = 0;
  std::string m_title;
};

TEST_F(WebView, ThePageShowsInsideTheControlAndFollowsResizeZoomAndHiding) {
  CStdWebCtrl* web = OpenWeb("green.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("green.html") >= 0; }));
  EXPECT_TRUE(Shows(web->GetHwnd(), kGreen));
  // Beside the control, inside the form: the form, not the page.
  const xscreen::Box box = OnScreen(web->GetHwnd());
  EXPECT_LT(Share(xscreen::Box{box.right + 4, box.top, box.right + 40, box.bottom}, kGreen), 0.01);

  SetProp(*web, "Width", "150");
  SetProp(*web, "Height", "100");
  ASSERT_TRUE(Shows(web->GetHwnd(), kGreen));
  const xscreen::Box smaller = OnScreen(web->GetHwnd());
  EXPECT_EQ(smaller.right - smaller.left, 150);
  EXPECT_TRUE(WaitFor([&] { return Share(xscreen::Box{smaller.right + 4, box.top, box.right, box.bottom}, kGreen) < 0.01; }));

  form->SetZoom(150);
  ASSERT_TRUE(Shows(web->GetHwnd(), kGreen));
  const xscreen::Box zoomed = OnScreen(web->GetHwnd());
  EXPECT_EQ(zoomed.right - zoomed.left, 225);
  // The page's window sizing itself after it was fitted, as GTK does when it works its size out
  // again late on a busy machine: it is brought back to the control's size.
  Hand("search --onlyvisible --class webview-host windowsize %@ 100 60");
  EXPECT_TRUE(Shows(web->GetHwnd(), kGreen));

  // A page of a tab hidden, the form minimised: the view goes with its window.
  ::ShowWindow(form->GetFormHwnd(), SW_HIDE);
  EXPECT_TRUE(WaitFor([&] { return Share(zoomed, kGreen) < 0.01; }));
  ::ShowWindow(form->GetFormHwnd(), SW_SHOW);
  EXPECT_TRUE(Shows(web->GetHwnd(), kGreen));
}

TEST_F(WebView, NavigationsCompleteOnceEachWithTheirAddressAndGoBackAndForward) {
  CStdWebCtrl* web = OpenWeb("green.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("green.html") >= 0; }));
  SetProp(*web, "URL", Url("blue.html").c_str());
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("blue.html") >= 0; }));
  EXPECT_TRUE(Shows(web->GetHwnd(), kBlue));
  CallMethod(*web, "GoBack");
  ASSERT_TRUE(Shows(web->GetHwnd(), kGreen));
  CallMethod(*web, "GoFoward");
  ASSERT_TRUE(Shows(web->GetHwnd(), kBlue));
  ExpectCompletedExactly(web, Url("green.html") + ";" + Url("blue.html") + ";" + Url("green.html") + ";" +
                                  Url("blue.html") + ";");
  EXPECT_EQ(GetProp(*web, "URL"), Url("end.html").c_str());
}

TEST_F(WebView, AFailedAddressFiresNothingAndTheControlSaysSo) {
  CStdWebCtrl* web = OpenWeb("green.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("green.html") >= 0; }));
  const std::string closed = "http://127.0.0.1:" + std::to_string(web_test::ClosedPort()) + "/nothing.html";
  SetProp(*web, "URL", closed.c_str());
  ASSERT_TRUE(WaitFor([&] { return web->GetPageState() == CHtmlView::PageState::Failed; }));
  EXPECT_FALSE(::IsWindowVisible(web->GetBrowserWindow().GetSafeHwnd()));
  // A good address shows the page again.
  ExpectCompletedExactly(web, Url("green.html") + ";");
  EXPECT_EQ(web->GetPageState(), CHtmlView::PageState::Shown);
}

TEST_F(WebView, AKilledOrHungPageLeavesTheBrowserAnsweringAndComesBackOnReload) {
  CStdWebCtrl* web = OpenWeb("hang.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("hang.html") >= 0; }));
  ASSERT_TRUE(Shows(web->GetHwnd(), kBlue));
  const pid_t host = web->GetHostProcessId();
  std::vector<pid_t> pages;
  ASSERT_TRUE(WaitFor([&] { return !(pages = PageProcesses(host)).empty(); }));
  for (pid_t page : pages) kill(page, SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return web->GetPageState() == CHtmlView::PageState::Crashed; }));
  // The browser answers: the edit takes what is typed.
  Focus(form->FindControl("E"));
  Type("ok");
  EXPECT_EQ(WindowText(form->FindControl("E")->GetHwnd()), "ok");
  CallMethod(*web, "Reload");
  ASSERT_TRUE(WaitFor([&] { return web->GetPageState() == CHtmlView::PageState::Shown; }));
  ASSERT_TRUE(Shows(web->GetHwnd(), kBlue));
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find(";", Completed(web).Find(";") + 1) >= 0; }));

  // A press runs a script that never ends: WebKit finds the page stuck when it does not take
  // the press's release; the form goes on answering.
  const xscreen::Box box = OnScreen(web->GetHwnd());
  Hand("mousemove --sync " + std::to_string((box.left + box.right) / 2) + " " + std::to_string((box.top + box.bottom) / 2) +
       " click 1");
  ASSERT_TRUE(WaitFor([&] { return web->GetPageState() == CHtmlView::PageState::Hung; }));
  Focus(form->FindControl("E"));
  Type("!");
  EXPECT_EQ(WindowText(form->FindControl("E")->GetHwnd()).Right(1), "!");
  CallMethod(*web, "Reload");
  ASSERT_TRUE(WaitFor([&] { return web->GetPageState() == CHtmlView::PageState::Shown; }));
  EXPECT_TRUE(Shows(web->GetHwnd(), kBlue));
}

TEST_F(WebView, TheKeyboardGoesIntoThePageOnAClickAndTabLeavesIt) {
  CStdWebCtrl* web = OpenWeb("keys.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("keys.html") >= 0; }));
  const xscreen::Box box = OnScreen(web->GetHwnd());
  const xscreen::Box edit = OnScreen(form->FindControl("E")->GetHwnd());
  // The edit has the keyboard while the pointer rests on the page: what is typed is the edit's.
  Focus(form->FindControl("E"));
  ASSERT_EQ(::GetFocus(), form->FindControl("E")->GetHwnd());
  Hand("mousemove --sync " + std::to_string(box.left + 150) + " " + std::to_string(box.top + 150) + " type ab");
  ASSERT_TRUE(WaitFor([&] { return WindowText(form->FindControl("E")->GetHwnd()) == "ab"; }));

  // A click in the page's field: the keys go there, Enter sends them.
  Hand("mousemove --sync " + std::to_string(box.left + 20) + " " + std::to_string(box.top + 8) + " click 1");
  ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == web->GetHwnd(); }));
  Hand("mousemove --sync " + std::to_string(edit.left + 5) + " " + std::to_string(edit.top + 5) + " type hello");
  Hand("key Return");
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("typed=hello") >= 0; }));
  EXPECT_EQ(WindowText(form->FindControl("E")->GetHwnd()), "ab");

  // Tab past the page's last element leaves it for the form's next control.
  SetProp(*web, "URL", Url("keys.html").c_str());
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("keys.html", Completed(web).Find("typed")) >= 0; }));
  Hand("mousemove --sync " + std::to_string(box.left + 20) + " " + std::to_string(box.top + 8) + " click 1");
  ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == web->GetHwnd(); }));
  Hand("key Tab");
  Hand("key Tab");
  ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->FindControl("E")->GetHwnd(); }));
  // The edit takes what is typed now (Tab into it selects its text, which the key replaces).
  Hand("type c");
  EXPECT_TRUE(WaitFor([&] { return WindowText(form->FindControl("E")->GetHwnd()).Right(1) == "c"; }));
}

TEST_F(WebView, EverythingStartedForTheViewEndsWithTheControl) {
  CStdWebCtrl* web = OpenWeb("green.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("green.html") >= 0; }));
  const pid_t host = web->GetHostProcessId();
  ASSERT_GT(host, 0);
  ASSERT_FALSE(PageProcesses(host).empty());
  DestroyMainForm(form);
  form = nullptr;
  EXPECT_TRUE(GroupEnds(host));
}

// The browser killed: its page host and the page's processes end with it. The browser here is
// this program again, running only BrowserToKill as a child of its own.
TEST_F(WebView, NothingIsLeftRunningWhenTheBrowserIsKilled) {
  if (std::getenv(kChildPort)) GTEST_SKIP();
  e2e::ChildProcess browser;
  setenv(kChildPort, std::to_string(m_port).c_str(), 1);
  const bool started = browser.Start({"/proc/self/exe", "--gtest_filter=WebView.BrowserToKill"});
  unsetenv(kChildPort);
  ASSERT_TRUE(started);
  const std::string line = browser.WaitLineWith("host ", kWaitMs);
  ASSERT_FALSE(line.empty());
  const pid_t host = std::atoi(line.c_str() + line.find("host ") + 5);
  ASSERT_GT(host, 0);
  ASSERT_FALSE(PageProcesses(host).empty());
  kill(browser.Pid(), SIGKILL);
  browser.Stop();
  EXPECT_TRUE(GroupEnds(host));
}

// Run by the test above in a program of its own: a page shown, its host's number told, then
// the loop until the program is killed.
TEST_F(WebView, BrowserToKill) {
  if (!std::getenv(kChildPort)) GTEST_SKIP() << "run by NothingIsLeftRunningWhenTheBrowserIsKilled";
  CStdWebCtrl* web = OpenWeb("green.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("green.html") >= 0; }));
  std::printf("host %d\n", web->GetHostProcessId());
  std::fflush(stdout);
  WaitFor([] { return false; }, 10 * 60 * 1000);
}

}  // namespace
