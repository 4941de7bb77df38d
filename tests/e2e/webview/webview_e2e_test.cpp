// The web control end to end under an X display with a window manager (run_under_xvfb.sh): a
// real form in this process with the control, its page host program and WebKit's processes, and
// pages of the test web server on 127.0.0.1. The page is read back from the X screen itself.
// Script handlers note each OnNavComplete's address in the control's Tooltip.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Quillon/Log.h"
#include "StdWebCtrl.h"
#include "edit_form_fixture.h"
#include "support/ProcessTable.h"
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
    // Once shown, the page's script never returns: nothing is typed or clicked to find it out.
    // It loops only after its first frame was drawn (the second animation frame), so that on a
    // busy machine it is blue before it hangs, each time it is loaded.
    {"hang.html",
     "<html><body style='margin:0;background:#0000ff' onload='requestAnimationFrame(function(){"
     "requestAnimationFrame(function(){setTimeout(function(){for(;;){}},100)})})'></body></html>"},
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
  for (const ProcessEntry& p : Processes())
    if (p.parent == host && p.name.rfind("WebKitWebProces", 0) == 0) found.push_back(p.pid);
  return found;
}

// True while the process runs (ended and not reaped counts as gone).
bool Runs(pid_t pid) {
  for (const ProcessEntry& p : Processes())
    if (p.pid == pid) return p.state != 'Z';
  return false;
}

// The processor time of each of a process group's running members so far, and when it was read.
struct GroupCpu {
  std::map<pid_t, unsigned long long> ticks;
  double seconds = 0;
};

GroupCpu GroupCpuNow(pid_t group) {
  GroupCpu cpu;
  cpu.seconds = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  for (const ProcessEntry& p : Processes())
    if (p.group == group && p.state != 'Z') cpu.ticks[p.pid] = p.ticks;
  return cpu;
}

// The share of a core the members there at both readings used between them.
double ShareOfACore(const GroupCpu& before, const GroupCpu& after) {
  unsigned long long used = 0;
  for (const auto& [pid, ticks] : after.ticks)
    if (auto was = before.ticks.find(pid); was != before.ticks.end()) used += ticks - was->second;
  return static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK)) / (after.seconds - before.seconds);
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
    CLog::SetLogFile((std::filesystem::path(env->dir) / "web.log").c_str(), FALSE);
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

  void ExpectTroubleToldAndReloaded(CStdWebCtrl* web, CHtmlView::PageState state);

  std::string LogText() const {
    std::ifstream in(CLog::GetLogFile().GetString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // A form with the web control W at (10, 10), 300 x 200, and an edit E below it, before it in
  // the tab order (the form starts in E, and Tab from W comes round to E).
  CStdWebCtrl* OpenWeb(const std::string& page, const std::string& more = "", const std::string& moreScript = "") {
    const std::string controls = "<Web Name=\"W\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"200\" TabOrder=\"2\" URL=\"" +
                                 Url(page) + "\"/><Edit Name=\"E\" Left=\"10\" Top=\"230\" Width=\"200\" Height=\"22\" TabOrder=\"1\"/>" + more;
    const std::string script = "def W_OnNavComplete(self, url):\n    self.Tooltip = (self.Tooltip or '') + url + ';'\n" + moreScript;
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

// A page in trouble: the control shows which trouble in its place, the log and the screen's
// message line say the same, the browser answers throughout, and Reload brings the page back.
void WebView::ExpectTroubleToldAndReloaded(CStdWebCtrl* web, CHtmlView::PageState state) {
  const CString said = CString("Web control W: ") + CHtmlView::StateText(state);
  EXPECT_EQ(CLog::GetStatusBar().Left(said.GetLength()), said) << CLog::GetStatusBar();
  EXPECT_NE(LogText().find(said.GetString()), std::string::npos) << LogText();
  EXPECT_FALSE(::IsWindowVisible(web->GetBrowserWindow().GetSafeHwnd()));
  // The browser answers: the edit takes what is typed.
  Focus(form->FindControl("E"));
  Type("ok");
  EXPECT_EQ(WindowText(form->FindControl("E")->GetHwnd()).Right(2), "ok");
  const int completed = Completed(web).GetLength();
  CallMethod(*web, "Reload");
  ASSERT_TRUE(WaitFor([&] { return web->GetPageState() == CHtmlView::PageState::Shown; }));
  EXPECT_TRUE(Shows(web->GetHwnd(), kBlue));
  EXPECT_TRUE(WaitFor([&] { return Completed(web).GetLength() > completed; }));
}

TEST_F(WebView, AKilledPageIsSaidToHaveStoppedAndComesBackOnReload) {
  CStdWebCtrl* web = OpenWeb("blue.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("blue.html") >= 0; }));
  ASSERT_TRUE(Shows(web->GetHwnd(), kBlue));
  std::vector<pid_t> pages;
  ASSERT_TRUE(WaitFor([&] { return !(pages = PageProcesses(web->GetHostProcessId())).empty(); }));
  for (pid_t page : pages) kill(page, SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return web->GetPageState() == CHtmlView::PageState::Crashed; }));
  ExpectTroubleToldAndReloaded(web, CHtmlView::PageState::Crashed);
}

// A page whose script never ends is found without input within 10 s of showing, and its process
// is ended: what is left of the page's processes idles. The browser answers all the while.
TEST_F(WebView, AHungPageIsFoundWithoutInputAndStoppedAndComesBackOnReload) {
  CStdWebCtrl* web = OpenWeb("hang.html");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("hang.html") >= 0; }));
  const pid_t host = web->GetHostProcessId();
  std::vector<pid_t> pages;
  ASSERT_TRUE(WaitFor([&] { return !(pages = PageProcesses(host)).empty(); }));
  const HWND edit = form->FindControl("E")->GetHwnd();
  Focus(form->FindControl("E"));
  int typed = 0;
  const auto shown = Clock::now();
  // While the page is found out, the edit takes a key now and then.
  EXPECT_TRUE(WaitFor(
      [&] {
        if (++typed % 20 == 0) Type("a");
        return web->GetPageState() == CHtmlView::PageState::Hung;
      },
      10000))
      << "not found out within 10 s";
  const auto found = Clock::now();
  ::testing::Test::RecordProperty("found_after_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(found - shown).count()));
  EXPECT_EQ(WindowText(edit), CString(std::string(static_cast<std::size_t>(typed / 20), 'a').c_str()));
  ASSERT_EQ(web->GetPageState(), CHtmlView::PageState::Hung);
  // The looping process ends; what is left of the host's group is measured while the form is used.
  EXPECT_TRUE(WaitFor([&] { return std::none_of(pages.begin(), pages.end(), Runs); }));
  // A share of a core is measured over a span: two seconds of the browser's loop, from 10 s after
  // the hang was found, when what the stop itself set going has ended on a busy machine too.
  WaitFor([&] { return Clock::now() - found >= std::chrono::seconds(10); }, 11000);
  const GroupCpu before = GroupCpuNow(host);
  WaitFor([&] { return GroupCpuNow(host).seconds - before.seconds >= 2.0; }, 3000);
  const GroupCpu after = GroupCpuNow(host);
  const double share = ShareOfACore(before, after);
  EXPECT_LT(share, 0.05) << "of a core";
  ::testing::Test::RecordProperty("group_share_of_a_core", std::to_string(share));
  ExpectTroubleToldAndReloaded(web, CHtmlView::PageState::Hung);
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

// The page has had the keyboard: the first click on a control of the form does what it does.
TEST_F(WebView, AfterAClickInThePageTheFormsControlsTakeTheirFirstClick) {
  CStdWebCtrl* web = OpenWeb("keys.html", "<Button Name=\"B\" Left=\"230\" Top=\"230\" Width=\"80\" Height=\"24\" Text=\"B\"/>",
                             "def B_OnClick(self):\n    self.Tooltip = (self.Tooltip or '') + 'click;'\n");
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Completed(web).Find("keys.html") >= 0; }));
  CCtrlBase* button = form->FindControl("B");
  const HWND edit = form->FindControl("E")->GetHwnd();
  const xscreen::Box page = OnScreen(web->GetHwnd());
  auto clickAt = [&](HWND window) {
    const xscreen::Box box = OnScreen(window);
    Hand("mousemove --sync " + std::to_string((box.left + box.right) / 2) + " " + std::to_string((box.top + box.bottom) / 2) +
         " click 1");
  };
  auto clickPageField = [&] {
    Hand("mousemove --sync " + std::to_string(page.left + 20) + " " + std::to_string(page.top + 8) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == web->GetHwnd(); }));
    Hand("type page");
  };
  clickPageField();
  clickAt(button->GetHwnd());
  EXPECT_TRUE(WaitFor([&] { return GetProp(*button, "Tooltip") == "click;"; })) << GetProp(*button, "Tooltip");
  clickPageField();
  clickAt(edit);
  Hand("type xy");
  EXPECT_TRUE(WaitFor([&] { return WindowText(edit) == "xy"; })) << WindowText(edit);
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
  // What the killed browser leaves (its scratch folder, its session's files) is left inside this
  // test's scratch folder, which goes when this program ends.
  const std::filesystem::path left = std::filesystem::path(env->dir) / "killed";
  std::filesystem::create_directories(left / "session");
  const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  const std::string session = std::getenv("ORVEX_SESSION_DIR") ? std::getenv("ORVEX_SESSION_DIR") : "";
  setenv(kChildPort, std::to_string(m_port).c_str(), 1);
  setenv("TMPDIR", left.c_str(), 1);
  setenv("ORVEX_SESSION_DIR", (left / "session").c_str(), 1);
  const bool started = browser.Start({"/proc/self/exe", "--gtest_filter=WebView.BrowserToKill"});
  unsetenv(kChildPort);
  for (const auto& [name, value] : {std::pair{"TMPDIR", tmp}, std::pair{"ORVEX_SESSION_DIR", session}}) {
    if (value.empty()) unsetenv(name);
    else setenv(name, value.c_str(), 1);
  }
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
