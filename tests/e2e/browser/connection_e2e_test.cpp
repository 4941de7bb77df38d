// The browser as a trader sees it when the trading server goes away and comes back, or when
// screens take all the memory their scripts may while prices are pushed, under an X display with
// a window manager (run_under_xvfb.sh): the real browser in this process on a copy of the
// installation, the real channel manager and socket channel, and the test trading server, each a
// process of its own on 127.0.0.1. The trader signs in by keys and opens the quote board by its
// TR code; the server is killed and started again on the same port. What the status bar and the
// screen's message line say is read from their windows, the board from its pixels.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "CtrlBase.h"
#include "Feedwell.h"
#include "Field.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "TypeImpl.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "child_process.h"
#include "platform/display.h"
#include "platform/greying.h"
#include "platform/messagebox.h"
#include "platform/surface.h"
#include "platform/win.h"
#include "support/NoProcessLeftBehind.h"
#include "xscreen.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

using Clock = std::chrono::steady_clock;

bool Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (castimer_test::App().PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (!Pump() || done()) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 50)), QS_ALLINPUT);
  }
  return done();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A property of a control of the form, as the form's scripts read it.
CString Property(IFormCtrl* form, const char* control, const char* property) {
  CCtrlBase* target = form ? form->FindControl(control) : nullptr;
  CTypeInfo* info = target ? target->GetTypeInfo(property) : nullptr;
  return info ? info->GetPropText(target) : CString();
}

// The board's price of its first row, as its data source holds it.
CString FirstPrice(IFormCtrl* form) {
  CCtrlBase* control = form ? form->FindControl("BoardDS") : nullptr;
  IFeedwell* source = control ? control->AsFeedwell() : nullptr;
  IField* price = source ? source->GetField("BoardDS.Board.Price") : nullptr;
  return price && price->GetCount() > 0 ? CString(price->GetAtStr(0)) : CString();
}

struct Pixels {
  int coloured = 0;  // red or blue: the board's rising and falling prices
  int grey = 0;      // dark enough to be text, and grey
};

// The price and change columns of the board's grid, below its heading.
Pixels PriceColumns(HWND grid) {
  Pixels counted;
  const std::unique_ptr<CSurface> image = orvex::display::Capture(grid, true);
  if (!image) return counted;
  for (int y = 22; y < std::min(image->Height(), 222); ++y)
    for (int x = 200; x < std::min(image->Width(), 370); ++x) {
      const std::uint32_t p = image->Row(y)[x];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if ((r > 150 && g < 90 && b < 90) || (b > 150 && r < 90)) ++counted.coloured;
      if (r == g && g == b && r < 200) ++counted.grey;
    }
  return counted;
}

class ConnectionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("install", m_title.c_str()));
    ASSERT_NO_FATAL_FAILURE(StartServer("0"));
    // The installation's own configuration, with this server's port and this test's manager.
    std::string config = ReadFile("config.xml");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Brevant">[^<]*<)"), "<Value Key=\"Brevant\">" + m_title + "<");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Port">9100<)"), "<Value Key=\"Port\">" + m_port + "<");
    std::ofstream("config.xml", std::ios::trunc) << config;
    CMemoryImpl::SetValue("Application", "OffLine", "");
    orvex::test::ClearAnswers();
  }

  void TearDown() override {
    orvex::test::ClearAnswers();
    if (HWND manager = ::FindWindow(nullptr, m_title.c_str())) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(manager, &pid);
      ::PostMessage(manager, WM_CLOSE, 0, 0);
      if (!PumpUntil([&] { return !::FindWindow(nullptr, m_title.c_str()); }, 5000) && pid)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    if (m_server) m_server->Stop();
  }

  // The test trading server on `port` ("0": a free one), with the installation's keys.
  void StartServer(const std::string& port) {
    m_server = std::make_unique<e2e::ChildProcess>();
    ASSERT_TRUE(m_server->Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                 "--port", port, "--keys-from", std::string(ORVEX_SOURCE_DIR) + "/dist/config.xml",
                                 "--exit-on-eof", "-q"}));
    const std::string said = m_server->WaitLine([](const std::string&) { return true; }, 20000);
    ASSERT_FALSE(said.empty()) << "the trading server did not start on port " << port;
    m_port = said;
  }

  // Opens a screen by its TR code, as a user types it in the TR-code box; its view.
  static CCastimerView* Open(const char* trCode) {
    CMainFrame* main = GetMainFrame();
    orvex::display::KeyPress(VK_F12);
    Pump();
    orvex::display::Text(trCode);
    CCastimerView* opened = nullptr;
    PumpUntil(
        [&] {
          for (CChildFrame* frame : castimer_test::Children(main))
            if (CCastimerView* view = frame->GetFormView(); view && view->GetForm() && view->GetForm()->GetTrCode() == trCode)
              opened = view;
          return opened != nullptr;
        },
        10000);
    return opened;
  }

  static HWND Window(IFormCtrl* form, const char* control) {
    CCtrlBase* found = form ? form->FindControl(control) : nullptr;
    return found ? found->GetHwnd() : nullptr;
  }

  // Types into an empty control of the form (a click gives it the focus), ending with Enter or
  // not (a code combo takes a whole code at once).
  static void TypeInto(IFormCtrl* form, const char* control, const char* text, bool enter = true) {
    const HWND window = Window(form, control);
    RECT client{};
    ::GetClientRect(window, &client);
    orvex::display::Click(window, 8, (client.bottom - client.top) / 2);
    Pump();
    orvex::display::Text(text);
    if (enter) orvex::display::KeyPress(VK_RETURN);
    Pump();
  }

  // A code combo opens on the code picked last anywhere, in this test or one before it: it is
  // cleared before the code is typed, on the screen in front.
  static void PickCode(IFormCtrl* form, const char* code) {
    const HWND combo = Window(form, "Code");
    RECT client{};
    ::GetClientRect(combo, &client);
    orvex::display::Click(combo, 12, client.bottom / 2);
    Pump();
    orvex::display::KeyPress(VK_END);
    for (int i = 0; i < 6; ++i) orvex::display::KeyPress(VK_BACK);
    orvex::display::Text(code);
    Pump();
  }

  static void ClickOn(IFormCtrl* form, const char* control) {
    const HWND window = Window(form, control);
    RECT client{};
    ::GetClientRect(window, &client);
    orvex::display::Click(window, (client.right - client.left) / 2, (client.bottom - client.top) / 2);
    Pump();
  }

  // The windows of the screen that are greyed now.
  static std::vector<HWND> GreyedWindows(IFormCtrl* form) {
    std::vector<HWND> greyed;
    std::vector<HWND> pending{form->GetFormHwnd()};
    while (!pending.empty()) {
      const HWND window = pending.back();
      pending.pop_back();
      if (orvex::IsWindowGreyed(window)) greyed.push_back(window);
      for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) pending.push_back(child);
    }
    return greyed;
  }

  // Every line of the screen's message line.
  static std::string MessageLines(CCastimerView* view) {
    std::string all;
    CMessageLineCombo& line = view->GetMessageLine();
    for (int i = 0; i < line.GetCount(); ++i) {
      CString text;
      line.GetLBText(i, text);
      all += std::string(text.GetString()) + "\n";
    }
    return all;
  }

  static CString Pane(int index) { return GetMainFrame()->GetStatusBar().GetPaneText(index); }

  // Signs in and waits until the browser is connected; the main frame.
  CMainFrame* StartConnected() {
    castimer_test::SignInByKeys(m_title, Clock::now() + std::chrono::seconds(60));
    if (!castimer_test::StartAs("-local")) return nullptr;
    orvex::test::ClearAnswers();
    const std::string connected = "Connected to 127.0.0.1:" + m_port;
    if (!PumpUntil([&] { return Pane(4) == connected.c_str(); }, 10000)) return nullptr;
    return GetMainFrame();
  }

  void KillServer() {
    ASSERT_EQ(::kill(m_server->Pid(), SIGKILL), 0);
    m_server->WaitExit(5000);
    const std::string disconnected = "Disconnected from 127.0.0.1:" + m_port;
    ASSERT_TRUE(PumpUntil([&] { return Pane(4) == disconnected.c_str(); }, 15000)) << Pane(4).GetString();
  }

  // Sends a command to the trading server; its answer line.
  std::string Server(const std::string& command) {
    m_server->WriteLine(command);
    return m_server->WaitLine([](const std::string& l) { return l.rfind("ok ", 0) == 0 || l.rfind("error ", 0) == 0; },
                              20000);
  }
  static CString MessageLine(CCastimerView* view) {
    CString line;
    view->GetMessageLine().GetLBText(0, line);
    return line;
  }

  std::string m_title = "Connection test channel manager " + std::to_string(getpid());
  std::unique_ptr<e2e::ChildProcess> m_server;
  std::string m_port;
};

}  // namespace

TEST_F(ConnectionTest, TheStatusBarAndTheBoardFollowTheServerGoingAndComingBack) {
  ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
  castimer_test::SignInByKeys(m_title, Clock::now() + std::chrono::seconds(60));
  ASSERT_TRUE(castimer_test::StartAs("-local")) << castimer_test::LogText();
  orvex::test::ClearAnswers();
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const HWND frame = main->m_hWnd;
  const std::string server = "127.0.0.1:" + m_port;
  EXPECT_TRUE(PumpUntil([&] { return Pane(4) == ("Connected to " + server).c_str(); }, 10000)) << Pane(4).GetString();
  EXPECT_STREQ(Pane(2), "Demo Trader(demo)");

  // The quote board, by its TR code, fills from the server.
  orvex::display::KeyPress(VK_F12);
  Pump();
  orvex::display::Text("0303");
  Pump();
  ASSERT_EQ(castimer_test::Children(main).size(), 1u);
  CCastimerView* view = castimer_test::Children(main)[0]->GetFormView();
  IFormCtrl* board = view->GetForm();
  ASSERT_NE(board, nullptr);
  const HWND grid = board->FindControl("Quotes")->GetHwnd();
  ASSERT_TRUE(PumpUntil([&] { return Property(board, "Status", "Text").Find("Live") == 0; }, 20000))
      << Property(board, "Status", "Text").GetString();
  ASSERT_TRUE(PumpUntil([&] { return PriceColumns(grid).coloured > 200; }, 5000)) << "the board shows no prices";
  EXPECT_FALSE(orvex::IsWindowGreyed(grid));

  // The server dies: the status bar and the board's message line say so, and the board keeps
  // its last prices, greyed, instead of going blank.
  const pid_t killed = m_server->Pid();
  ASSERT_EQ(::kill(killed, SIGKILL), 0);
  m_server->WaitExit(5000);
  EXPECT_TRUE(PumpUntil([&] { return Pane(4) == ("Disconnected from " + server).c_str(); }, 15000)) << Pane(4).GetString();
  EXPECT_NE(MessageLine(view).Find(("Connection to " + server + " lost").c_str()), -1) << MessageLine(view).GetString();
  EXPECT_TRUE(orvex::IsWindowGreyed(grid));
  // The board's timer keeps asking meanwhile; what it shows stays.
  const auto stillShown = Clock::now() + std::chrono::seconds(5);
  PumpUntil([&] { return Clock::now() > stillShown; }, 6000);
  EXPECT_FALSE(FirstPrice(board).IsEmpty());
  const Pixels greyed = PriceColumns(grid);
  EXPECT_EQ(greyed.coloured, 0);
  EXPECT_GT(greyed.grey, 200) << "the last prices, greyed";
  // A refresh that could not reach the server says so on the board's status line, in words.
  EXPECT_TRUE(PumpUntil(
      [&] {
        const CString status = Property(board, "Status", "Text");
        return status == "There is no connection to the server." || status == "The connection to the server was lost.";
      },
      20000))
      << Property(board, "Status", "Text").GetString();
  orvex::display::CapturePng(frame, "board-disconnected.png");  // to look at

  // The server comes back on the same port: connected again, said on the message line, and
  // the board live and in colour with the next reply.
  ASSERT_NO_FATAL_FAILURE(StartServer(m_port));
  EXPECT_TRUE(PumpUntil([&] { return Pane(4) == ("Connected to " + server).c_str(); }, 20000)) << Pane(4).GetString();
  EXPECT_TRUE(PumpUntil([&] { return MessageLine(view).Find(("Connection to " + server + " is back").c_str()) != -1; }, 5000))
      << MessageLine(view).GetString();
  EXPECT_TRUE(PumpUntil([&] { return !orvex::IsWindowGreyed(grid); }, 20000));
  EXPECT_TRUE(PumpUntil([&] { return PriceColumns(grid).coloured > 200; }, 5000)) << "the board is not live again";
  orvex::display::CapturePng(frame, "board-back.png");

  castimer_test::CloseBrowser();
  EXPECT_FALSE(::IsWindow(frame));
}

// A trader orders while the server is away: the order screen and the message bar say that the
// order was not sent within the time a request waits, every screen keeps its last data greyed,
// and once the server is back every greyed screen asks again and is live within 5 s in a market
// that does not move, with the order nowhere: it was not sent later either.
TEST_F(ConnectionTest, AnOrderWhileTheServerIsAwayIsNotSentAndEveryScreenIsLiveSoonAfterItIsBack) {
  ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
  CMainFrame* main = StartConnected();
  ASSERT_NE(main, nullptr) << Pane(4).GetString() << castimer_test::LogText();
  const HWND frame = main->m_hWnd;
  // Room on the display for the four screens, the order screen in front with all its controls.
  main->MoveWindow(0, 0, 1600, 1000);
  Pump();

  CCastimerView* board = Open("0303");
  CCastimerView* chart = Open("0302");
  CCastimerView* quote = Open("0301");
  ASSERT_TRUE(board && chart && quote);
  PickCode(quote->GetForm(), "005930");
  // Opened last, the order screen is in front for its keys and clicks.
  CCastimerView* order = Open("0201");
  ASSERT_NE(order, nullptr);
  IFormCtrl* entry = order->GetForm();
  IFeedwell* accounts = entry->FindControl("AcctDS")->AsFeedwell();
  ASSERT_TRUE(PumpUntil([&] { return accounts->GetField("AcctDS.Accounts.Account")->GetCount() > 0; }, 20000))
      << "no account";
  TypeInto(entry, "Password", "0000");
  PickCode(entry, "005930");
  ASSERT_TRUE(PumpUntil([&] { return Property(entry, "Result", "Text").Find("005930") == 0; }, 20000))
      << Property(entry, "Result", "Text").GetString();
  ClickOn(entry, "Confirm");
  ASSERT_EQ(Property(entry, "Confirm", "CheckState"), "0");
  ASSERT_TRUE(PumpUntil([&] { return !FirstPrice(board->GetForm()).IsEmpty(); }, 20000));
  ASSERT_TRUE(PumpUntil([&] { return Property(chart->GetForm(), "Status", "Text").Find("bars") != -1; }, 20000))
      << Property(chart->GetForm(), "Status", "Text").GetString();
  ASSERT_TRUE(PumpUntil([&] { return Property(quote->GetForm(), "Status", "Text").Find("005930 ") == 0; }, 20000))
      << Property(quote->GetForm(), "Status", "Text").GetString();
  const std::vector<CCastimerView*> screens{board, chart, quote, order};
  const auto live = [&] {
    for (CCastimerView* view : screens)
      if (!GreyedWindows(view->GetForm()).empty()) return false;
    return true;
  };
  ASSERT_TRUE(PumpUntil(live, 20000));

  // The server goes: every screen keeps its data, greyed.
  ASSERT_NO_FATAL_FAILURE(KillServer());
  for (CCastimerView* view : screens)
    EXPECT_FALSE(GreyedWindows(view->GetForm()).empty()) << view->GetForm()->GetTrCode().GetString();

  // The order cannot go: said on the screen and in the status bar as the button is clicked, not
  // after a request waited for the connection.
  ClickOn(entry, "Send");
  EXPECT_EQ(Property(entry, "Result", "Text") + " " + Property(entry, "Detail", "Text"),
            "Not sent: There is no connection to the server.");
  EXPECT_EQ(Pane(0), "The order was not sent: There is no connection to the server.");
  EXPECT_NE(MessageLines(order).find("The order was not sent: There is no connection"), std::string::npos)
      << MessageLines(order);
  orvex::display::CapturePng(frame, "order-not-sent.png");

  // The server comes back, its market still: each screen greyed by the loss is live again within
  // 5 s of the connection, and no order reached the new server.
  ASSERT_NO_FATAL_FAILURE(StartServer(m_port));
  const std::string connected = "Connected to 127.0.0.1:" + m_port;
  ASSERT_TRUE(PumpUntil([&] { return Pane(4) == connected.c_str(); }, 20000)) << Pane(4).GetString();
  EXPECT_TRUE(PumpUntil(live, 5000)) << "still greyed 5 s after the connection came back";
  for (CCastimerView* view : screens)
    for (HWND window : GreyedWindows(view->GetForm()))
      ADD_FAILURE() << view->GetForm()->GetTrCode().GetString() << " window " << HandleToULong(window) << " greyed";
  // The board's timer empties its rows with each request it sends, until the reply.
  EXPECT_TRUE(PumpUntil([&] { return !FirstPrice(board->GetForm()).IsEmpty(); }, 5000));
  const struct {
    const char* source;
    const char* field;
  } lists[] = {{"OpenDS", "OpenDS.Orders.OrderNo"}, {"FillDS", "FillDS.Fills.FillNo"}};
  for (const auto& list : lists) {
    IFeedwell* source = entry->FindControl(list.source)->AsFeedwell();
    EXPECT_EQ(source->GetField(list.field)->GetCount(), 0) << list.field << ": the order went after all";
  }
  orvex::display::CapturePng(frame, "screens-back.png");
  castimer_test::CloseBrowser();
}

// Screens that asked only part of what they could (Balance opened and never inquired, Order
// Entry without its password) ask again after a reconnection only what they asked before, with
// the values they asked with: no screen shows an error it did not have before the server went.
TEST_F(ConnectionTest, AfterAReconnectionNoScreenShowsAnErrorItDidNotHave) {
  ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
  CMainFrame* main = StartConnected();
  ASSERT_NE(main, nullptr) << Pane(4).GetString() << castimer_test::LogText();
  main->MoveWindow(0, 0, 1600, 1000);
  Pump();
  CCastimerView* balance = Open("0202");
  CCastimerView* quote = Open("0301");
  ASSERT_TRUE(balance && quote);
  PickCode(quote->GetForm(), "005930");
  CCastimerView* order = Open("0201");
  ASSERT_NE(order, nullptr);
  PickCode(order->GetForm(), "000660");
  const auto accountShown = [](CCastimerView* view) { return Property(view->GetForm(), "Account", "CurItem") == "0"; };
  ASSERT_TRUE(PumpUntil([&] { return accountShown(balance) && accountShown(order); }, 20000));
  ASSERT_TRUE(PumpUntil([&] { return Property(quote->GetForm(), "Status", "Text").Find("005930 ") == 0; }, 20000))
      << Property(quote->GetForm(), "Status", "Text").GetString();
  ASSERT_TRUE(PumpUntil([&] { return Property(order->GetForm(), "Result", "Text").Find("000660 ") == 0; }, 20000))
      << Property(order->GetForm(), "Result", "Text").GetString();
  const struct {
    CCastimerView* view;
    const char* label;  // where the screen says what happened
  } screens[] = {{balance, "Status"}, {quote, "Status"}, {order, "Result"}};
  std::vector<std::string> lines;
  std::vector<CString> said;
  for (const auto& screen : screens) {
    lines.push_back(MessageLines(screen.view));
    said.push_back(Property(screen.view->GetForm(), screen.label, "Text"));
  }

  ASSERT_NO_FATAL_FAILURE(KillServer());
  ASSERT_NO_FATAL_FAILURE(StartServer(m_port));
  const std::string connected = "Connected to 127.0.0.1:" + m_port;
  ASSERT_TRUE(PumpUntil([&] { return Pane(4) == connected.c_str(); }, 20000)) << Pane(4).GetString();
  // The screens that asked have their answers again: the quote's and Order Entry's code and
  // both accounts, asked once more with what they were asked with.
  IFeedwell* quotes = quote->GetForm()->FindControl("QuoteDS")->AsFeedwell();
  IFeedwell* orderQuote = order->GetForm()->FindControl("QuoteDS")->AsFeedwell();
  EXPECT_TRUE(PumpUntil([&] { return !quotes->IsStale() && !orderQuote->IsStale(); }, 20000));
  EXPECT_EQ(CString(quotes->GetField("QuoteDS.Quote.Code")->GetAtStr(0)), "005930");
  EXPECT_EQ(CString(orderQuote->GetField("QuoteDS.Quote.Code")->GetAtStr(0)), "000660");
  for (CCastimerView* view : {balance, order})
    EXPECT_TRUE(PumpUntil([&] { return !view->GetForm()->FindControl("AcctDS")->AsFeedwell()->IsStale(); }, 20000))
        << view->GetForm()->GetTrCode().GetString();
  // The screens ask again in the order they were opened, over one connection: once Order
  // Entry's answer is in, the server has read whatever Balance asked before it.
  EXPECT_EQ(Server("asked BALANCE"), "ok asked BALANCE 0") << "Balance asked for a balance it was never asked for";
  for (std::size_t i = 0; i < std::size(screens); ++i) {
    const std::string now = MessageLines(screens[i].view);
    // Newest lines first: what came since is in front of what was there.
    const std::string added = now.substr(0, now.size() - std::min(now.size(), lines[i].size()));
    std::string unexpected;
    for (std::size_t at = 0, end; at < added.size(); at = end + 1) {
      end = added.find('\n', at);
      const std::string line = added.substr(at, end - at);
      if (line.find("Connection to 127.0.0.1:" + m_port) == std::string::npos) unexpected += line + "\n";
    }
    const CString trCode = screens[i].view->GetForm()->GetTrCode();
    EXPECT_EQ(unexpected, "") << trCode.GetString() << " says what it did not say before";
    EXPECT_EQ(Property(screens[i].view->GetForm(), screens[i].label, "Text"), said[i]) << trCode.GetString();
    main->MDIActivate(screens[i].view->GetParentFrame());
    Pump();
    orvex::display::CapturePng(screens[i].view->GetParentFrame()->m_hWnd,
                               ("after-reconnection-" + std::string(trCode.GetString()) + ".png").c_str());
  }
  castimer_test::CloseBrowser();
}

// A quote the server never answers: the quote screen says the request timed out instead of
// asking for good.
TEST_F(ConnectionTest, AQuoteThatIsNeverAnsweredSaysSoOnTheQuoteScreen) {
  ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
  CMainFrame* main = StartConnected();
  ASSERT_NE(main, nullptr) << Pane(4).GetString() << castimer_test::LogText();
  ASSERT_EQ(Server(R"(reply QUOTE {"kind":"silent"})").rfind("ok", 0), 0u);
  CCastimerView* quote = Open("0301");
  ASSERT_NE(quote, nullptr);
  IFormCtrl* form = quote->GetForm();
  // The code typed and entered asks once (the screen opens on no code of its own).
  TypeInto(form, "Code", "005930", true);
  // Within the data source's own 30 s and a margin, in words, and not followed by another wait
  // for the same code.
  const CString timedOut = "The server did not answer in time; Send asks again.";
  EXPECT_TRUE(PumpUntil([&] { return Property(form, "Status", "Text") == timedOut; }, 45000))
      << Property(form, "Status", "Text").GetString();
  EXPECT_NE(MessageLines(quote).find("Wait Time Out"), std::string::npos) << MessageLines(quote);
  EXPECT_EQ(Server("asked QUOTE"), "ok asked QUOTE 1");
  orvex::display::CapturePng(main->m_hWnd, "quote-timed-out.png");
  castimer_test::CloseBrowser();
}

namespace {

// Screens whose Take button runs a script that doubles a text until it may take no more, in
// each language a form may choose; what each says on its message line then, and the text of the
// line that asked.
struct Greedy {
  const char* language;
  int number;
  const char* code;
  const char* script;
  const char* said;
};

const Greedy kGreedy[] = {
    {"JScript", 2, "0811",
     "var kept = 'x';\nfunction Take_OnClick(self) {\n  Status.Text = 'taking';\n  for (;;) kept = kept + kept;\n}\n",
     ", line 4, column 3: Out of memory : for (;;) kept = kept + kept;"},
    {"VBScript", 1, "0812",
     "kept = \"x\"\nSub Take_OnClick(self)\n  Status.Text = \"taking\"\n  Do\n    kept = kept & kept\n  Loop\nEnd Sub\n",
     ", line 5, column 17: Out of memory : kept = kept & kept"},
    {"Python", 0, "0813",
     "kept = ' '\ndef Take_OnClick(self):\n    global kept\n    Status.Text = 'taking'\n    while True:\n"
     "        kept = kept + kept\n",
     ", line 6, column 16: MemoryError : kept = kept + kept"},
};

// A screen whose button counts its clicks, where the user's hand clicks all along.
const char kPingScript[] = "var clicks = 0;\nfunction Ping_OnClick(self) {\n  clicks++;\n  Count.Text = '' + clicks;\n}\n";

void AddScreen(const std::string& name, const std::string& title, int language, const std::string& button,
               const std::string& script) {
  std::ofstream(fs::path("Form") / (name + ".xml"))
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<Form Name=\"" << name << "\" Left=\"0\" Top=\"0\" Width=\"320\" Height=\"80\" Title=\"" << title
      << "\" ScriptLanguage=\"" << language << "\">\n<controls>\n<self>\n"
      << "<Button Name=\"" << button << "\" Left=\"8\" Top=\"8\" Width=\"80\" Height=\"24\" Text=\"" << button
      << "\" TabOrder=\"1\"></Button>\n"
      << "<Label Name=\"" << (button == "Ping" ? "Count" : "Status")
      << "\" Left=\"100\" Top=\"8\" Width=\"200\" Height=\"22\" Text=\"\"></Label>\n"
      << "</self>\n</controls>\n<script><![CDATA[" << script << "]]></script>\n</Form>\n";
}

// The greedy screens, the clicking screen and the bundled script samples in the installation's
// menu.
void AddMemoryScreens() {
  std::string items;
  const auto item = [&items](const std::string& code, const std::string& name) {
    items += "    <Item TrCode=\"" + code + "\" Title=\"" + name + "\" File=\"" + name + ".xml\" Kind=\"1\" Multi=\"1\"/>\n";
  };
  for (const Greedy& g : kGreedy) {
    const std::string name = std::string("Greedy") + g.language;
    AddScreen(name, std::string("Greedy ") + g.language, g.number, "Take", g.script);
    item(g.code, name);
  }
  AddScreen("Ping", "Ping", 2, "Ping", kPingScript);
  item("0814", "Ping");
  item("0815", "ScriptSampleJScript");
  item("0816", "ScriptSampleVBScript");
  std::string menu = ReadFile("Data/MainMenu.xml");
  menu.insert(menu.rfind("</MainMenu>"), "  <Folder Title=\"Memory\">\n" + items + "  </Folder>\n");
  std::ofstream("Data/MainMenu.xml", std::ios::trunc) << menu;
}

// A value of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(std::string(key) + ":", 0) == 0) return std::atol(line.c_str() + std::strlen(key) + 1);
  return -1;
}

// The user's hand on the X display, clicking a point every quarter of a second (XTEST, so that
// the clicks come while the browser is busy, as a user's would); held, it clicks no more until
// let go.
class ClickingHand {
 public:
  explicit ClickingHand(POINT at)
      : m_thread([this, at] {
          // The server takes the move before the click; a move waited for would wait for good once
          // the pointer is there already.
          const std::string click = "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
          while (!m_stop) {
            {
              const std::lock_guard<std::mutex> holding(m_hold);
              if (std::system(click.c_str()) == 0) ++m_clicks;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
          }
        }) {}
  ~ClickingHand() { Stop(); }
  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  int Clicks() const { return m_clicks; }
  std::mutex& Hold() { return m_hold; }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_clicks{0};
  std::mutex m_hold;
  std::thread m_thread;
};

}  // namespace

// Screens that take all the memory their scripts may, in JScript, VBScript and Python, while the
// board is live and the user clicks another screen all along: each stops at the memory bound with
// its language's error on its own message line, no run keeps the browser from the clicks for 2 s,
// the process stays within the bound, and script screens opened after them run.
TEST_F(ConnectionTest, ScreensThatTakeAllTheMemoryTheyMayStopAtTheBoundWhileTheBoardIsLive) {
  ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
  ASSERT_TRUE(xscreen::Open());
  AddMemoryScreens();
  // A bound the greedy scripts fill in well under a second on a loaded machine: what a run copies
  // grows with the bound (a text doubled), and the browser waits for each run.
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "128");
  struct Unbound {
    ~Unbound() { CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", ""); }
  } unbound;
  CMainFrame* main = StartConnected();
  ASSERT_NE(main, nullptr) << Pane(4).GetString() << castimer_test::LogText();
  main->MoveWindow(0, 0, 1100, 1000);
  Pump();

  CCastimerView* board = Open("0303");
  ASSERT_NE(board, nullptr);
  const HWND grid = board->GetForm()->FindControl("Quotes")->GetHwnd();
  ASSERT_TRUE(PumpUntil([&] { return Property(board->GetForm(), "Status", "Text").Find("Live") == 0; }, 20000))
      << Property(board->GetForm(), "Status", "Text").GetString();
  std::vector<CCastimerView*> greedy;
  for (const Greedy& g : kGreedy) {
    greedy.push_back(Open(g.code));
    ASSERT_NE(greedy.back(), nullptr) << g.language;
  }

  // The clicked screen floats beside the main window, where no screen of the desktop covers it.
  CCastimerView* ping = Open("0814");
  ASSERT_NE(ping, nullptr);
  IFormCtrl* pingForm = ping->GetForm();
  const HWND pingButton = pingForm->FindControl("Ping")->GetHwnd();
  ping->GetParentFrame()->SendMessage(WM_SYSCOMMAND, CChildFrame::ID_FLOATING);
  Pump();
  const HWND pingDialog = ::GetAncestor(pingButton, GA_ROOT);
  ASSERT_NE(pingDialog, main->m_hWnd);
  RECT floated;
  ::GetWindowRect(pingDialog, &floated);
  ::MoveWindow(pingDialog, 1200, 100, floated.right - floated.left, floated.bottom - floated.top, TRUE);
  char pingTitle[128] = "";
  ::GetWindowText(pingDialog, pingTitle, sizeof pingTitle);
  xscreen::Box shown;
  ASSERT_TRUE(PumpUntil([&] { return xscreen::Find(pingTitle, &shown) && shown.left >= 1100; }, 10000)) << pingTitle;
  RECT button, dialog;
  ::GetWindowRect(pingButton, &button);
  ::GetWindowRect(pingDialog, &dialog);
  const POINT pingAt{shown.left + (button.left - dialog.left) + 20, shown.top + (button.top - dialog.top) + 10};

  // The longest the browser stays away from its messages: a click waits no longer for its answer.
  std::chrono::steady_clock::duration longest{};
  const auto pumping = [&](const std::function<bool()>& done, int timeoutMs) {
    return PumpUntil(
        [&] {
          const auto start = Clock::now();
          Pump();
          longest = std::max(longest, Clock::now() - start);
          return done();
        },
        timeoutMs);
  };
  const auto clicked = [&] { return Property(pingForm, "Count", "Text"); };
  const long rssBefore = StatusKb("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  ClickingHand hand(pingAt);
  ASSERT_TRUE(pumping([&] { return clicked() == "1"; }, 20000)) << "the hand's first click was not answered";

  // The main window in front again, its screen of `view` in front of the others, with the hand's
  // clicks so far answered and no more coming meanwhile (the hand holds on while `work` runs).
  const auto inFront = [&](CCastimerView* view, const std::function<void()>& work) {
    const std::lock_guard<std::mutex> holding(hand.Hold());
    const int sent = hand.Clicks();
    ASSERT_TRUE(pumping([&] { return clicked() == std::to_string(sent).c_str(); }, 20000)) << "a click was not answered";
    const HWND bar = main->GetStatusBar().m_hWnd;
    RECT client;
    ::GetClientRect(bar, &client);
    orvex::display::Click(bar, 40, client.bottom / 2);
    ASSERT_TRUE(pumping([&] { return ::GetActiveWindow() == main->m_hWnd; }, 10000)) << "the main window is not active";
    if (view) main->MDIActivate(view->GetParentFrame());
    Pump();
    work();
  };

  for (std::size_t i = 0; i < std::size(kGreedy); ++i) {
    const Greedy& g = kGreedy[i];
    IFormCtrl* form = greedy[i]->GetForm();
    const HWND take = form->FindControl("Take")->GetHwnd();
    ASSERT_NO_FATAL_FAILURE(inFront(greedy[i], [] {}));
    RECT client;
    ::GetClientRect(take, &client);
    orvex::display::Click(take, client.right / 2, client.bottom / 2);
    const std::string place = std::string("Script error in Greedy ") + g.language;
    EXPECT_TRUE(pumping([&] { return MessageLines(greedy[i]).find(place) != std::string::npos; }, 60000))
        << g.language << ": " << MessageLines(greedy[i]);
    const std::string said = MessageLines(greedy[i]);
    EXPECT_EQ(Property(form, "Status", "Text"), "taking") << g.language;
    EXPECT_NE(said.find(place + g.said), std::string::npos) << said;
  }

  // Script screens opened after them run: each says it is ready, and adds a price typed in.
  for (const char* code : {"0815", "0816"}) {
    CCastimerView* sample = nullptr;
    ASSERT_NO_FATAL_FAILURE(inFront(nullptr, [&] { sample = Open(code); }));
    ASSERT_NE(sample, nullptr) << code;
    IFormCtrl* form = sample->GetForm();
    EXPECT_EQ(Property(form, "Result", "Text").Find("Ready"), 0) << code << ": " << Property(form, "Result", "Text").GetString();
    ASSERT_NO_FATAL_FAILURE(inFront(sample, [&] { TypeInto(form, "Input", "71500"); }));
    EXPECT_TRUE(pumping([&] { return Property(form, "Total", "Text").Find("Sum 71500") == 0; }, 10000))
        << code << ": " << Property(form, "Total", "Text").GetString() << " / " << MessageLines(sample);
  }

  hand.Stop();
  const int sent = hand.Clicks();
  EXPECT_TRUE(pumping([&] { return clicked() == std::to_string(sent).c_str(); }, 20000))
      << clicked().GetString() << " of " << sent << " clicks answered";
  const double longestSeconds = std::chrono::duration<double>(longest).count();
  std::printf("%d clicks, the browser away from its messages for %.2f s at most; peak %ld MB over %ld MB\n", sent,
              longestSeconds, (StatusKb("VmHWM") - rssBefore) / 1024, rssBefore / 1024);
  EXPECT_LT(longestSeconds, 2.0);
  EXPECT_LT(StatusKb("VmHWM") - rssBefore, (128 + 64) * 1024L) << "the scripts took more than the bound";

  // The board stayed live all along.
  EXPECT_EQ(Property(board->GetForm(), "Status", "Text").Find("Live"), 0) << Property(board->GetForm(), "Status", "Text").GetString();
  EXPECT_TRUE(PumpUntil([&] { return PriceColumns(grid).coloured > 200; }, 5000)) << "the board shows no prices";
  orvex::display::CapturePng(main->m_hWnd, "greedy-screens.png");
  main->MDIActivate(greedy[0]->GetParentFrame());
  Pump();
  orvex::display::CapturePng(greedy[0]->GetParentFrame()->m_hWnd, "greedy-jscript.png");
  orvex::display::CapturePng(pingDialog, "greedy-ping.png");
  castimer_test::CloseBrowser();
}
