// The real browser in this process, on a copy of the bundled installation, offline, driven
// through the display's input injection: refusal of a wrong command line, the main frame and its
// bars, screens opened from the menu bar, by typed TR codes and by hot keys, single-copy screens
// raised, and the close when the channel manager's window goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <signal.h>
#include <unistd.h>
#include <vector>

#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "api/Application.h"
#include "CtrlBase.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "support/NoProcessLeftBehind.h"
#include "child_process.h"
#include "manager_setup.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/session.h"
#include "platform/testhook.h"
#include "platform/win.h"

namespace fs = std::filesystem;

namespace {

// The online test starts the test trading server and the channel manager.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

constexpr char kChannelTitle[] = "Castimer test channel manager";

CCastimerApp& App() {
  static CCastimerApp app;
  return app;
}

BOOL Start(std::vector<const char*> args) {
  static std::vector<char*> argv;
  argv.clear();
  argv.push_back(const_cast<char*>("Castimer"));
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  App().m_argc = static_cast<int>(argv.size());
  App().m_argv = argv.data();
  return App().InitInstance();
}

std::vector<CString> Boxes() { return orvex::test::TakeMessageBoxTexts(); }

using castimer_test::Children;
using castimer_test::LogText;
using castimer_test::MenuBarPosition;

CString TrCodeOf(CChildFrame* frame) {
  CCastimerView* view = frame ? frame->GetFormView() : nullptr;
  IFormCtrl* form = view ? view->GetForm() : nullptr;
  return form ? form->GetTrCode() : CString();
}

// The program's own loop: the frames see keys before the windows do.
bool Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (App().PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (!Pump() || done()) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 50)), QS_ALLINPUT);
  }
  return done();
}

// The TR-code box by keys only: F12 selects its text, and the code typed over it opens at its
// fourth character.
void TypeTrCode(const char* code) {
  orvex::display::KeyPress(VK_F12);
  Pump();
  orvex::display::Text(code);
  Pump();
}

std::string MenuBarTexts(HWND frame) {
  std::string all;
  HMENU bar = ::GetMenu(frame);
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    char text[64] = "";
    ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    all += std::string(text) + "|";
  }
  return all;
}

void ClickCenter(HWND window, const RECT& r) {
  orvex::display::Click(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class BrowserTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("install", kChannelTitle));
    s_channel = castimer_test::MakeChannelWindow("CastimerTestChannel", kChannelTitle);
    orvex::test::ClearAnswers();
    Boxes();
  }

  static HWND s_channel;
};
HWND BrowserTest::s_channel = nullptr;

TEST_F(BrowserTest, RefusesAnyOtherCommandLine) {
  const std::vector<std::vector<const char*>> refused = {{}, {"-main"}, {"-MAIN", "-offline"}, {"-main", "-offline", "x"}};
  for (const auto& args : refused) {
    orvex::test::PushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(Start(args));
    const std::vector<CString> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0], castimer::kRefusal);
    EXPECT_EQ(App().m_pMainWnd, nullptr);
  }
}

TEST_F(BrowserTest, OpensScreensAndClosesWhenTheChannelManagerGoes) {
  ASSERT_TRUE(Start({"-main", "-offline"}));
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(GetApplication(), nullptr);
  const HWND frame = main->m_hWnd;
  EXPECT_EQ(::FindWindow(castimer::kWindowClass, nullptr), frame);
  CString title;
  main->GetWindowText(title);
  EXPECT_STREQ(title, "Orvex");  // no server: the name alone
  // No empty screen from the start-up's new-document command.
  EXPECT_TRUE(Children(main).empty());
  EXPECT_GE(MenuBarPosition(frame, "Screens"), 0) << MenuBarTexts(frame);
  EXPECT_LT(MenuBarPosition(frame, "Screens"), MenuBarPosition(frame, "Window"));
  EXPECT_EQ(main->GetStatusBar().GetCount(), 8);
  Pump();
  EXPECT_NE(main->GetTimerId(), 0u);
  EXPECT_NE(LogText().find("Application started"), std::string::npos);  // the start hook ran

  // From the menu bar: "Screens", then its first item, by mouse.
  RECT barItem;
  ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(frame, MenuBarPosition(frame, "Screens"), &barItem));
  orvex::test::PushAnswer([](HWND) {
    RECT item;
    HWND popup = orvex::test::OpenMenuWindow();
    if (popup && orvex::test::GetMenuItemRectInWindow(popup, 0, &item)) ClickCenter(popup, item);
  });
  ClickCenter(frame, barItem);
  ASSERT_TRUE(PumpUntil([&] { return Children(main).size() == 1; }, 10000));
  CChildFrame* sample = Children(main)[0];
  EXPECT_STREQ(TrCodeOf(sample), "0101");
  ASSERT_NE(sample->GetFormView(), nullptr);
  // Sized to the form: the view holds the form plus the tab row of its group and the message line.
  CRect viewRect;
  sample->GetFormView()->GetClientRect(&viewRect);
  RECT formRect;
  ::GetWindowRect(sample->GetFormView()->GetForm()->GetFormHwnd(), &formRect);
  EXPECT_EQ(viewRect.Height(), formRect.bottom - formRect.top + CCastimerView::kTabHeight + CCastimerView::kMessageStrip);

  // Its group has two screens: a tab row above the form. Ctrl + wheel zooms by 5 up to 200, and
  // zooming out stops at a frame smaller than 200 x 200.
  CCastimerView* view = sample->GetFormView();
  EXPECT_NE(view->GetGroupTabs().m_hWnd, nullptr);
  EXPECT_TRUE(view->OnCtrlWheel(-120));
  EXPECT_EQ(view->GetZoom(), 95);
  view->SetZoom(195);
  EXPECT_TRUE(view->OnCtrlWheel(120));
  EXPECT_FALSE(view->OnCtrlWheel(120));
  EXPECT_EQ(view->GetZoom(), 200);
  view->SetZoom(15);
  EXPECT_FALSE(view->OnCtrlWheel(-120));
  EXPECT_EQ(view->GetZoom(), 15);
  view->SetZoom(100);

  // A screen that allows several copies opens twice; a code that is neither a screen nor a saved
  // layout says so and opens nothing.
  TypeTrCode("0103");
  TypeTrCode("0103");
  EXPECT_EQ(Children(main).size(), 3u);
  EXPECT_TRUE(Boxes().empty());
  // A screen outside any group has no tab row.
  for (CChildFrame* child : Children(main)) {
    if (TrCodeOf(child) != "0103") continue;
    EXPECT_EQ(child->GetFormView()->GetGroupTabs().m_hWnd, nullptr);
  }
  // It is said once the typing pauses, or at once by the Enter that ends it: one box either way.
  std::vector<CString> boxes;
  const auto said = [&] {
    for (const CString& box : Boxes()) boxes.push_back(box);
    return !boxes.empty();
  };
  TypeTrCode("9999");
  ASSERT_TRUE(PumpUntil(said));
  EXPECT_EQ(boxes, std::vector<CString>{"Unknown TR code"});
  boxes.clear();
  TypeTrCode("9998");
  orvex::display::KeyPress(VK_RETURN);
  Pump();
  ASSERT_TRUE(said());
  EXPECT_EQ(boxes, std::vector<CString>{"Unknown TR code"});
  EXPECT_EQ(Children(main).size(), 3u);

  // The single-copy screen is raised, not opened again: by code and by its hot key Ctrl+S.
  TypeTrCode("0101");
  EXPECT_EQ(Children(main).size(), 3u);
  EXPECT_EQ(main->MDIGetActive(), sample);
  main->MDIActivate(Children(main).back() == sample ? Children(main).front() : Children(main).back());
  orvex::display::KeyPress('S', orvex::display::kCtrl);
  Pump();
  EXPECT_EQ(Children(main).size(), 3u);
  EXPECT_EQ(main->MDIGetActive(), sample);

  // Form messages land on the message line, newest first.
  sample->SendMessage(WM_USER + 2, reinterpret_cast<WPARAM>("order sent"), 0);
  CString line;
  sample->GetFormView()->GetMessageLine().GetLBText(0, line);
  EXPECT_NE(line.Find("] order sent"), -1);
  EXPECT_EQ(line[0], '[');

  // While running, closing asks first; "No" keeps the browser.
  orvex::test::PushMessageBoxAnswer(IDNO);
  main->SendMessage(WM_CLOSE);
  ASSERT_TRUE(::IsWindow(frame));
  const std::vector<CString> asked = Boxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_STREQ(asked[0], "Are you sure you want to exit ?");

  // The channel manager's window goes: the message, then the browser closes without asking.
  ::DestroyWindow(s_channel);
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(frame); }, 5000));
  const std::vector<CString> closing = Boxes();
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_STREQ(closing[0], "Network connection is closed, please re-start this program");
  // It closed the usual way, keeping the panes' layout.
  EXPECT_TRUE(fs::exists("UserData/CastimerPaneLayout.xml"));
  castimer::ReleaseApplication();
}

// File > Print... as the menu shows it when opened by mouse: greyed with no screen, greyed for a
// screen whose form names no print control, enabled once it names one.
TEST_F(BrowserTest, PrintIsOfferedOnlyForAScreenThatPrints) {
  if (!::IsWindow(s_channel)) s_channel = castimer_test::MakeChannelWindow("CastimerTestChannel", kChannelTitle);
  // The quit of a browser closed before is kept by the pump; this browser starts afresh.
  MSG quit;
  while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  ASSERT_TRUE(Start({"-main", "-offline"}));
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const HWND frame = main->m_hWnd;
  const int file = MenuBarPosition(frame, "File");
  ASSERT_GE(file, 0) << MenuBarTexts(frame);
  auto printEnabled = [&] {
    RECT barItem;
    EXPECT_TRUE(orvex::test::GetMenuItemRectInWindow(frame, file, &barItem));
    UINT state = static_cast<UINT>(-1);
    orvex::test::PushAnswer([&](HWND) {
      if (orvex::test::OpenMenuWindow())
        state = ::GetMenuState(::GetSubMenu(::GetMenu(frame), file), ID_FILE_PRINT, MF_BYCOMMAND);
      // Escape folds the menu back into the bar, which then ends unanswered.
      orvex::display::KeyPress(VK_ESCAPE);
    });
    ClickCenter(frame, barItem);
    Pump();
    EXPECT_NE(state, static_cast<UINT>(-1)) << "the File menu did not open";
    return state != static_cast<UINT>(-1) && !(state & MF_GRAYED);
  };
  EXPECT_FALSE(printEnabled()) << "no screen";
  TypeTrCode("0101");
  ASSERT_EQ(Children(main).size(), 1u);
  EXPECT_FALSE(printEnabled()) << "a form without a print control";
  IFormCtrl* form = Children(main)[0]->GetFormView()->GetForm();
  CCtrlBase* own = form->FindControl(nullptr);
  own->GetTypeInfo("PrintControl")->setPropAsString(own, u"Header");
  EXPECT_TRUE(printEnabled()) << "a form that prints its header";
  castimer_test::CloseBrowser();
}

// The browser on a server: the application starts the real channel manager, which speaks to the
// test trading server; the sign-in form asks the server for the user, the code download for the
// code list. Killing the channel manager closes the browser with the network message.
class OnlineBrowserTest : public BrowserTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                "--port", "0", "--key", e2e::Hex(kKey), "--exit-on-eof", "-q"}));
    const std::string port = m_server.WaitLine([](const std::string&) { return true; });
    ASSERT_FALSE(port.empty()) << "the trading server did not start";
    m_title = "Castimer test channel manager " + std::to_string(getpid());
    // The channel manager reads the installation's configuration from its working folder.
    std::ifstream in("config.xml");
    std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    config = std::regex_replace(config, std::regex(R"(<Value Key="Brevant">[^<]*<)"), "<Value Key=\"Brevant\">" + m_title + "<");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Port">[0-9]*<)"), "<Value Key=\"Port\">" + port + "<");
    config = std::regex_replace(config, std::regex(R"(<Value Key="KeyNumbers">[^<]*<)"),
                                "<Value Key=\"KeyNumbers\">" + e2e::KeyNumbers(kKey) + "<");
    std::ofstream("config.xml", std::ios::trunc) << config;
    CMemoryImpl::SetValue("Application", "Brevant", m_title.c_str());
    CMemoryImpl::SetValue("Application", "OffLine", "");
    // The quit of the browser closed before is kept by the pump; this browser starts afresh.
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  void TearDown() override {
    // A channel manager left by a failed test is ended: it shares this program's output.
    if (HWND manager = ::FindWindow(nullptr, m_title.c_str())) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(manager, &pid);
      ::PostMessage(manager, WM_CLOSE, 0, 0);
      if (!PumpUntil([&] { return !::FindWindow(nullptr, m_title.c_str()); }, 5000) && pid) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
  }

  // The open form whose window lies inside `window` (the window itself included).
  static IFormCtrl* FormIn(HWND window) {
    CArray<IFormCtrl*, IFormCtrl*>* forms = GetApplication() ? GetApplication()->GetForms() : nullptr;
    for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i) {
      const HWND form = (*forms)[i]->GetFormHwnd();
      if (form == window || ::IsChild(window, form)) return (*forms)[i];
    }
    return nullptr;
  }

  // A property of a control of the form inside `window`, as the form's scripts read it.
  static CString Property(HWND window, const char* control, const char* property) {
    IFormCtrl* form = FormIn(window);
    CCtrlBase* target = form ? form->FindControl(control) : nullptr;
    CTypeInfo* info = target ? target->GetTypeInfo(property) : nullptr;
    return info ? info->GetPropText(target) : CString();
  }

  // The sign-in and the code download are modal: one action drives whichever of them waits,
  // a step at a time, and queues itself again so that their own loops handle the input and the
  // replies in between. It gives up after 30 s, which ends the dialog unanswered.
  void DriveStartDialogs(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                                          std::chrono::seconds(30)) {
    orvex::test::PushAnswer([this, deadline](HWND dialog) {
      if (GetMainFrame() || std::chrono::steady_clock::now() > deadline) return;
      CString caption;
      CWnd::FromHandle(dialog)->GetWindowText(caption);
      const CString status = Property(dialog, "Status", "Text");
      // Input goes to the window that has the focus when the loop takes it, one event at a time.
      const auto type = [](const char* text, unsigned key) {
        orvex::display::Text(text);
        orvex::display::KeyPress(key);
      };
      // The user starts typing once the channel manager the application started is up.
      if (caption == "Login" && m_signIn == 0 && ::FindWindow(nullptr, m_title.c_str())) {
        type("demo", VK_TAB);
        type("wrong", VK_RETURN);
        m_signIn = 1;
      } else if (caption == "Login" && m_signIn == 1 && status.Find("Invalid user ID") == 0) {
        orvex::display::CapturePng(dialog, "login-refused.png");  // to look at
        m_refusal = status;
        m_passwordCleared = Property(dialog, "Password", "Text").IsEmpty();
        type("demo1234", VK_RETURN);
        m_signIn = 2;
      } else {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      }
      DriveStartDialogs(deadline);
    });
  }

  // Opens the quote screen by its TR code and asks for a code's quote by clicks and keys; the
  // server's answer shows on the screen.
  // The quote screen (opened, or raised when open: one copy at a time) asks for a code.
  ::testing::AssertionResult QuoteArrives(CMainFrame* main) {
    TypeTrCode("0301");
    IFormCtrl* quote = nullptr;
    for (CChildFrame* frame : Children(main))
      if (IFormCtrl* form = frame->GetFormView()->GetForm(); form && form->GetTrCode() == "0301") quote = form;
    if (!quote) return ::testing::AssertionFailure() << "the quote screen did not open";
    const HWND form = quote->GetFormHwnd();
    for (const char* name : {"Code", "Send"}) {
      const HWND window = quote->FindControl(name) ? quote->FindControl(name)->GetHwnd() : nullptr;
      if (!window) return ::testing::AssertionFailure() << "no control " << name;
      RECT rect;
      ::GetClientRect(window, &rect);
      ClickCenter(window, rect);
      Pump();
      if (std::string(name) != "Code") continue;
      orvex::display::KeyPress(VK_END);
      for (int i = 0; i < 6; ++i) orvex::display::KeyPress(VK_BACK);
      orvex::display::Text("005930");
      Pump();
    }
    if (!PumpUntil([&] { return Property(form, "Status", "Text") == "005930 삼성전자"; }, 20000))
      return ::testing::AssertionFailure() << "status " << Property(form, "Status", "Text").GetString();
    return ::testing::AssertionSuccess();
  }

  // The key the channel makes from KeyNumbers: fifteen bytes and a zero (the installation
  // enciphers every request, the sign-in included).
  static inline const std::string kKey = std::string("castimer-keys-1") + '\0';
  e2e::ChildProcess m_server;
  std::string m_title;
  int m_signIn = 0;
  CString m_refusal;
  bool m_passwordCleared = false;
};

TEST_F(OnlineBrowserTest, SignsInFetchesCodesAndClosesWhenTheChannelManagerIsKilled) {
  // The sign-in, by keys: a wrong password is refused and cleared, the right one signs in; the
  // code download then closes by itself.
  DriveStartDialogs();
  // Should it not start, the sign-in's steps, the boxes raised and the log say where it stopped.
  ASSERT_TRUE(Start({"-main", "-local"})) << "sign-in step " << m_signIn << ", refusal \"" << m_refusal.GetString()
                                          << "\", boxes " << Boxes().size() << "\n" << LogText();
  orvex::test::ClearAnswers();
  EXPECT_STREQ(m_refusal, "Invalid user ID or password.");
  EXPECT_TRUE(m_passwordCleared);
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const HWND frame = main->m_hWnd;
  EXPECT_STREQ(CMemoryImpl::GetValue("Application", "FTPServer"), "local");
  EXPECT_STREQ(CMemoryImpl::GetValue("Login", "USERID"), "demo");
  EXPECT_STREQ(CMemoryImpl::GetValue("Login", "ROLE"), "1");
  EXPECT_STREQ(CMemoryImpl::GetValue("Codes", "005930"), "삼성전자");
  // The status bar shows who signed in, from where.
  EXPECT_STREQ(main->GetStatusBar().GetPaneText(1), "D100");
  EXPECT_STREQ(main->GetStatusBar().GetPaneText(2), "Demo Trader(demo)");
  EXPECT_STREQ(main->GetStatusBar().GetPaneText(3), "127.0.0.1");
  // Neither password reached the log, which holds the refusal.
  const std::string log = LogText();
  EXPECT_NE(log.find("Invalid user ID or password."), std::string::npos);
  EXPECT_EQ(log.find("demo1234"), std::string::npos);
  EXPECT_EQ(log.find("wrong"), std::string::npos);

  // A screen of the server's data: the quote for a typed code.
  EXPECT_TRUE(QuoteArrives(main));

  // The channel manager dies: the message, then the browser closes without asking.
  DWORD managerPid = 0;
  ::GetWindowThreadProcessId(::FindWindow(nullptr, m_title.c_str()), &managerPid);
  ASSERT_NE(managerPid, 0u);
  Boxes();
  orvex::test::PushMessageBoxAnswer(IDOK);
  ASSERT_EQ(::kill(static_cast<pid_t>(managerPid), SIGKILL), 0);
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(frame); }, 10000));
  const std::vector<CString> closing = Boxes();
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_STREQ(closing[0], "Network connection is closed, please re-start this program");
  castimer::ReleaseApplication();
}

// What an installation's log folder holds.
std::string LogOf(const fs::path& installation) {
  std::string all;
  for (const auto& entry : fs::directory_iterator(installation / "UserData" / "Log")) {
    std::ifstream in(entry.path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

// A second program (the form host, which makes the application object as the browser does)
// opens a screen beside the signed-in browser and ends, once from the browser's installation and
// once from another installation of the same user beside it: the first uses the browser's
// channel manager and leaves it, the second starts and closes one of its own installation; the
// browser goes on getting its data.
TEST_F(OnlineBrowserTest, ASecondProgramEndingLeavesTheBrowsersChannelManager) {
  DriveStartDialogs();
  ASSERT_TRUE(Start({"-main", "-local"})) << "sign-in step " << m_signIn << "\n" << LogText();
  orvex::test::ClearAnswers();
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const HWND frame = main->m_hWnd;
  const HWND manager = ::FindWindow(nullptr, m_title.c_str());
  ASSERT_NE(manager, nullptr);
  Boxes();

  // The other installation: a copy of this one, with the same manager's title and a log of its own.
  const fs::path here = fs::current_path();
  const fs::path other = here.parent_path() / "install-beside";
  fs::remove_all(other);
  fs::copy(here, other, fs::copy_options::recursive);
  fs::remove_all(other / "UserData" / "Log");
  fs::create_directories(other / "UserData" / "Log");
  const struct {
    const char* what;
    fs::path installation;
    bool ownManager;
  } cases[] = {{"of the browser's installation", here, false}, {"of another installation", other, true}};
  for (const auto& c : cases) {
    e2e::ChildProcess second;
    ASSERT_TRUE(second.Start({ORVEX_BIN_DIR "/formhost", (c.installation / "Form" / "Quote.xml").string(), "--config",
                              (c.installation / "config.xml").string(), "--png",
                              (c.installation / "UserData" / "second.png").string()}));
    const pid_t pid = second.Pid();
    ASSERT_TRUE(PumpUntil([&] { return !second.Running(); }, 60000)) << "the program " << c.what << " did not end";
    EXPECT_EQ(second.WaitExit(1000), 0) << "the program " << c.what << " failed";
    EXPECT_TRUE(::IsWindow(manager)) << "the program " << c.what << " closed the browser's channel manager";
    // Only a program that started a manager asks it, at its end, who else uses it.
    const std::string asked = "program " + std::to_string(pid) + " asks who else uses the manager";
    EXPECT_EQ(LogOf(other).find(asked) != std::string::npos, c.ownManager) << c.what << "\n" << LogOf(other);
    EXPECT_EQ(LogOf(here).find(asked), std::string::npos) << c.what;

    // Two ticks of the browser's watch go by without the network message.
    const int tick = GetApplication()->GetTick();
    ASSERT_TRUE(PumpUntil([&] { return GetApplication()->GetTick() >= tick + 2; }, 10000));
    EXPECT_TRUE(Boxes().empty()) << c.what;
    ASSERT_TRUE(::IsWindow(frame)) << "the browser closed after the program " << c.what;
    EXPECT_TRUE(QuoteArrives(main)) << c.what;
  }
  fs::remove_all(other);

  // The browser started the manager and nobody else uses it now: its end closes it.
  castimer_test::CloseBrowser();
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(manager); }, 15000)) << "the browser's end left its manager";
}

// A figure of this process's /proc status in KiB ("VmRSS", "VmHWM"), or -1.
long MemoryKiB(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

// Another program of the user opens connection after connection to the signed-in browser, each
// announcing a message just under the largest one and sending part of it: the browser holds no
// more than all peers may make it hold, cuts off the rest, and goes on answering its user, its
// screens getting their data from the channel manager all along.
TEST_F(OnlineBrowserTest, ManyConnectionsAnnouncingNearlyTheLargestMessageLeaveTheBrowserAnswering) {
  constexpr long kLargestMessage = 96l << 20;  // what one message from another process may carry
  constexpr long kHeldByAll = 2 * kLargestMessage;
  DriveStartDialogs();
  ASSERT_TRUE(Start({"-main", "-local"})) << "sign-in step " << m_signIn << "\n" << LogText();
  orvex::test::ClearAnswers();
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const HWND frame = main->m_hWnd;
  Boxes();
  // The peak from here on.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = MemoryKiB("VmHWM");
  ASSERT_GT(before, 0);

  e2e::ChildProcess flood;
  ASSERT_TRUE(flood.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tests/platform/win/foreign_client.py",
                           "flood", orvex::session::Directory().GetString(), std::to_string(HandleToULong(frame)), "24",
                           std::to_string(kLargestMessage - 1), std::to_string(12l << 20)}));
  const std::string counts = flood.WaitLineWith("held ", 120000);
  ASSERT_FALSE(counts.empty()) << "the flood did not end";
  int held = 0, dropped = 0;
  ASSERT_EQ(std::sscanf(counts.c_str(), "held %d dropped %d", &held, &dropped), 2) << counts;
  EXPECT_GT(dropped, 0) << "the browser held all it was sent: " << counts;

  // While the others hold what they may, the user opens a screen by its code and gets its data.
  EXPECT_TRUE(QuoteArrives(main));
  EXPECT_TRUE(Boxes().empty());
  ASSERT_TRUE(::IsWindow(frame));
  const long peak = MemoryKiB("VmHWM");
  EXPECT_LT(peak - before, (kHeldByAll + (64l << 20)) / 1024) << "KiB at the start " << before << "; " << counts;

  flood.WriteLine("close");
  EXPECT_FALSE(flood.WaitLineWith("closed", 30000).empty());
  EXPECT_EQ(flood.WaitExit(10000), 0);
  castimer_test::CloseBrowser();
}

}  // namespace
