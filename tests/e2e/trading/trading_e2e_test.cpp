// The installation's trading screens as a trader uses them, every part real: the browser in this
// process on a copy of the installation, the channel manager it starts, and the test trading
// server on 127.0.0.1 with its market held still, so that only the test's commands move prices.
// The trader signs in, opens screens by their hot keys, picks codes, clicks and types; the test
// reads what the screens show and looks at their pictures.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CastimerView.h"
#include "ChildFrm.h"
#include "CtrlBase.h"
#include "Feedwell.h"
#include "Field.h"
#include "MainFrm.h"
#include "ShChart.h"
#include "ShToolBar.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "graphs/GraphBase.h"
#include "Memory/MemoryImpl.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "child_process.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/surface.h"
#include "support/NoProcessLeftBehind.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

using castimer_test::Children;
using castimer_test::LogText;
using castimer_test::Pump;

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    Pump();
    if (done()) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 50)), QS_ALLINPUT);
  }
  return done();
}

// The open form whose window lies inside `window` (the window itself included).
IFormCtrl* FormIn(HWND window) {
  CArray<IFormCtrl*, IFormCtrl*>* forms = GetApplication() ? GetApplication()->GetForms() : nullptr;
  for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i) {
    const HWND form = (*forms)[i]->GetFormHwnd();
    if (form == window || ::IsChild(window, form)) return (*forms)[i];
  }
  return nullptr;
}

// A screen of the desktop: its frame and form.
struct Screen {
  CChildFrame* frame = nullptr;
  IFormCtrl* form = nullptr;

  CCtrlBase* Control(const char* name) const { return form ? form->FindControl(name) : nullptr; }
  HWND Window(const char* name) const {
    CCtrlBase* control = Control(name);
    return control ? control->GetHwnd() : nullptr;
  }
  // A property as the form's scripts read it.
  CString Property(const char* control, const char* property) const {
    CCtrlBase* target = Control(control);
    CTypeInfo* info = target ? target->GetTypeInfo(property) : nullptr;
    return info ? info->GetPropText(target) : CString();
  }
  // The text a grid shows in a body cell.
  CString Cell(const char* grid, int col, long row) const {
    auto* engine = dynamic_cast<CUGCtrl*>(Control(grid));
    const char* text = engine && row < engine->GetNumberRows() ? engine->QuickGetText(col, row) : nullptr;
    return text ? CString(text) : CString();
  }
  long Rows(const char* grid) const {
    auto* engine = dynamic_cast<CUGCtrl*>(Control(grid));
    return engine ? engine->GetNumberRows() : -1;
  }
  // Value `index` of a data source's field ("QuoteDS.Quote.Price").
  CString Field(const char* fullName, int index = 0) const {
    CArray<IFeedwell*, IFeedwell*> sources;
    if (form) form->GetFeedwell(sources);
    for (INT_PTR i = 0; i < sources.GetSize(); ++i)
      if (IField* field = sources[i]->GetField(fullName))
        return index < field->GetCount() ? CString(field->GetAtStr(index)) : CString();
    return CString();
  }
  // The newest line of the frame's message bar.
  CString Message() const {
    CString line;
    CCastimerView* view = frame ? frame->GetFormView() : nullptr;
    if (view && view->GetMessageLine().GetCount() > 0) view->GetMessageLine().GetLBText(0, line);
    return line;
  }
  // Clicks a control at (x, y) of its window, at its centre when x is negative.
  void Click(const char* name, int x = -1, int y = -1) const {
    const HWND window = Window(name);
    ASSERT_NE(window, nullptr) << name;
    RECT rect;
    ::GetClientRect(window, &rect);
    orvex::display::Click(window, x < 0 ? rect.right / 2 : x, y < 0 ? rect.bottom / 2 : y);
    Pump();
  }
  // Types over an edit's text: a click into it, End, as many Backspaces as it has characters.
  void TypeOver(const char* name, const char* text) const {
    Click(name);
    orvex::display::KeyPress(VK_END);
    for (int i = Property(name, "Text").GetLength(); i > 0; --i) orvex::display::KeyPress(VK_BACK);
    orvex::display::Text(text);
    Pump();
  }
};

// "1,234,567".
CString Thousands(long value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return CString(digits.c_str());
}

// Double-clicks a body cell of a grid, in the grid's cell area.
void DoubleClickCell(CUGCtrl* grid, int col, long row) {
  RECT cell;
  ASSERT_EQ(grid->GetCellRect(col, row, &cell), UG_SUCCESS);
  for (int i = 0; i < 2; ++i)
    orvex::display::Click(grid->m_CUGGrid->m_hWnd, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  Pump();
}

// The exchange's tick step for a price.
long TickAt(long price) {
  const long bands[][2] = {{2000, 1}, {5000, 5}, {20000, 10}, {50000, 50}, {200000, 100}, {500000, 500}};
  for (const auto& band : bands)
    if (price < band[0]) return band[1];
  return 1000;
}

long Number(const CString& text) {
  std::string digits;
  for (char c : std::string(text.GetString()))
    if ((c >= '0' && c <= '9') || c == '-') digits += c;
  return digits.empty() ? 0 : std::stol(digits);
}

class TradingScreens : public testing::Test {
 protected:
  void SetUp() override {
    // Every test works in a folder of its own among the suite's installations.
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    m_folder = castimer_test::InstallationsFolder() / "e2e_trading" / name;
    fs::remove_all(m_folder);
    m_title = "trading screens test channel manager " + std::to_string(getpid());
    ASSERT_TRUE(castimer_test::UseFreshInstallation(("e2e_trading/" + name + "/inst").c_str(), m_title.c_str()));
    // The market stands still (rate 0): prices move on the test's commands only.
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                "--port", "0", "--keys-from", "config.xml", "--market-rate", "0", "--date",
                                "2024-06-14", "--exit-on-eof", "-q"}));
    const std::string port = m_server.WaitLine([](const std::string&) { return true; });
    ASSERT_FALSE(port.empty()) << "the trading server did not start";
    // The channel manager the application starts reads the configuration of the working folder.
    std::ifstream in("config.xml");
    std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    config = std::regex_replace(config, std::regex(R"(<Value Key="Brevant">[^<]*<)"), "<Value Key=\"Brevant\">" + m_title + "<");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Port">9100<)"), "<Value Key=\"Port\">" + port + "<");
    std::ofstream("config.xml", std::ios::trunc) << config;
    CMemoryImpl::SetValue("Application", "OffLine", "");
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    SignIn();
  }

  void TearDown() override {
    castimer_test::CloseBrowser();
    if (HWND manager = ::FindWindow(nullptr, m_title.c_str())) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(manager, &pid);
      ::PostMessage(manager, WM_CLOSE, 0, 0);
      if (!PumpUntil([&] { return !::FindWindow(nullptr, m_title.c_str()); }, 5000) && pid)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
    orvex::test::ClearAnswers();
    if (!HasFailure()) fs::remove_all(m_folder);
  }

  // The sign-in as demo / demo1234 by keys, in the login dialog's own loop; the code download
  // closes by itself.
  void SignIn() {
    castimer_test::SignInByKeys(m_title, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    ASSERT_TRUE(castimer_test::StartAs("-local")) << LogText();
    orvex::test::ClearAnswers();
    m_main = GetMainFrame();
    ASSERT_NE(m_main, nullptr);
    m_main->SetWindowPos(nullptr, 0, 0, 1280, 900, SWP_NOZORDER);
    Pump();
  }

  // Opens a screen by its hot key; the frame that shows it, newest or raised.
  Screen ByHotKey(unsigned key, const char* trCode) {
    orvex::display::KeyPress(key);
    Screen screen;
    PumpUntil([&] {
      auto* active = dynamic_cast<CChildFrame*>(m_main->MDIGetActive());
      IFormCtrl* form = active && active->GetFormView() ? active->GetFormView()->GetForm() : nullptr;
      if (!form || form->GetTrCode() != trCode) return false;
      screen = {active, form};
      return true;
    });
    return screen;
  }

  std::string Server(const std::string& command) {
    m_server.WriteLine(command);
    return m_server.WaitLine([](const std::string& l) { return l.rfind("ok ", 0) == 0 || l.rfind("error ", 0) == 0; },
                             30000);
  }

  // The server's live price of a code.
  long LivePrice(const char* code) {
    const std::string answer = Server(std::string("quote ") + code);
    std::smatch match;
    return std::regex_search(answer, match, std::regex("^ok quote \\S+ (\\d+)")) ? std::stol(match[1]) : -1;
  }

  void Picture(HWND window, const char* name) {
    orvex::display::CapturePng(window, (m_folder / name).c_str());
    if (const char* keep = std::getenv("ORVEX_TEST_SHOTS")) fs::copy_file(m_folder / name, fs::path(keep) / name,
                                                                          fs::copy_options::overwrite_existing);
  }

  fs::path m_folder;
  std::string m_title;
  e2e::ChildProcess m_server;
  CMainFrame* m_main = nullptr;
};

// A code combo: a click into its text, the text there (the last code picked) taken away, then the
// code typed, which picks it.
void PickCode(const Screen& screen, const char* combo, const char* code) {
  screen.Click(combo, 12);
  orvex::display::KeyPress(VK_END);
  for (int i = 0; i < 6; ++i) orvex::display::KeyPress(VK_BACK);
  orvex::display::Text(code);
  Pump();
}

}  // namespace

TEST_F(TradingScreens, ABuyLimitOrderGetsItsNumberFillsWhenThePriceCrossesAndShowsInFillsAndBalance) {
  Screen order = ByHotKey(VK_F6, "0201");
  ASSERT_NE(order.form, nullptr) << "F6 opens Order Entry";
  ASSERT_TRUE(PumpUntil([&] { return order.Property("Account", "CurItem") == "0"; })) << "the user's account";
  order.Click("Password");
  orvex::display::Text("0000");
  orvex::display::KeyPress(VK_RETURN);
  Pump();

  // The code fills the price with the last price; the spin's down button steps it by the tick.
  PickCode(order, "Code", "005930");
  const long last = LivePrice("005930");
  ASSERT_TRUE(PumpUntil([&] { return Number(order.Property("Price", "Text")) == last; }))
      << order.Property("Result", "Text").GetString();
  RECT spin;
  ::GetClientRect(order.Window("Price"), &spin);
  const int thumb = ::GetSystemMetrics(SM_CXHTHUMB);
  for (int i = 0; i < 3; ++i) order.Click("Price", spin.right - thumb / 2, spin.bottom / 2);
  const long limit = last - 300;
  EXPECT_EQ(Number(order.Property("Price", "Text")), limit) << "three 100-won ticks down";
  order.TypeOver("Quantity", "10");
  EXPECT_STREQ(order.Property("Total", "Text"), Thousands(limit * 10) + " won");

  // Buy: the confirmation, titled as such, shows the order with the stock's name and its total,
  // and sends it on its Send button.
  CString title, asked;
  orvex::test::PushAnswer([&](HWND dialog) {
    IFormCtrl* confirm = FormIn(dialog);
    if (!confirm) return;
    CWnd::FromHandle(dialog)->GetWindowText(title);
    Screen box{nullptr, confirm};
    for (const char* line : {"Stock", "Amount", "Total", "Account"}) asked += box.Property(line, "Text") + "|";
    Picture(dialog, "order-confirm.png");
    box.Click("SendButton");
  });
  order.Click("Send");
  ASSERT_TRUE(PumpUntil([&] { return order.Property("Result", "Text") == "Order 1 accepted"; }))
      << order.Property("Result", "Text").GetString();
  EXPECT_STREQ(title, "Confirm order");
  EXPECT_EQ(asked, "Buy 삼성전자 (005930)|10 shares at " + Thousands(limit) + " won|Total " + Thousands(limit * 10) +
                       " won|Account 20240001-01|");
  EXPECT_STREQ(m_main->GetStatusBar().GetPaneText(0), "Order 1 accepted");
  EXPECT_EQ(order.Message().Find("Order 1 accepted: Buy 005930 x 10 at " + Thousands(limit)), 11)
      << order.Message().GetString();
  ASSERT_TRUE(PumpUntil([&] { return order.Cell("OpenList", 0, 0) == "1"; }));
  EXPECT_STREQ(order.Cell("OpenList", 5, 0), "10");
  Picture(order.frame->m_hWnd, "order-accepted.png");

  // The price comes down to the limit: the fill is pushed, the order leaves the open list and
  // shows in the fills.
  ASSERT_EQ(Server("price 005930 " + std::to_string(limit)).rfind("ok", 0), 0u);
  ASSERT_TRUE(PumpUntil([&] { return order.Property("Result", "Text") == "Order 1 filled"; }))
      << order.Property("Result", "Text").GetString();
  ASSERT_TRUE(PumpUntil([&] { return order.Cell("OpenList", 0, 0).IsEmpty() && order.Cell("FillList", 0, 0) == "1"; }));
  EXPECT_STREQ(order.Cell("FillList", 1, 0), "1");
  EXPECT_EQ(Number(order.Cell("FillList", 5, 0)), limit);
  EXPECT_STREQ(order.Cell("FillList", 4, 0), "10");
  EXPECT_STREQ(m_main->GetStatusBar().GetPaneText(0), "Order 1 filled");
  EXPECT_NE(order.Message().Find("Order 1 filled: Buy"), -1) << order.Message().GetString();
  EXPECT_TRUE(std::regex_match(std::string(order.Cell("FillList", 6, 0).GetString()), std::regex("\\d\\d:\\d\\d:\\d\\d")))
      << "the fill's time as the clock shows it: " << order.Cell("FillList", 6, 0).GetString();
  Picture(order.frame->m_hWnd, "order-filled.png");

  // The balance holds the shares at the fill price, valued at the live price.
  Screen balance = ByHotKey(VK_F7, "0202");
  ASSERT_NE(balance.form, nullptr) << "F7 opens Balance";
  ASSERT_TRUE(PumpUntil([&] { return balance.Property("Account", "CurItem") == "0"; }));
  balance.Click("Password");
  orvex::display::Text("0000");
  orvex::display::KeyPress(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return balance.Rows("Positions") == 2; }));
  long row = balance.Cell("Positions", 0, 0) == "005930" ? 0 : 1;
  EXPECT_STREQ(balance.Cell("Positions", 0, row), "005930");
  EXPECT_STREQ(balance.Cell("Positions", 2, row), "10");
  EXPECT_EQ(Number(balance.Cell("Positions", 3, row)), limit);
  EXPECT_EQ(Number(balance.Cell("Positions", 5, row)), 10 * limit);
  EXPECT_EQ(Number(balance.Cell("Summary", 0, 0)), 100000000 - 10 * limit);
  // A later trade of the code revalues the position.
  ASSERT_EQ(Server("price 005930 " + std::to_string(limit + 500)).rfind("ok", 0), 0u);
  ASSERT_TRUE(PumpUntil([&] { return Number(balance.Cell("Positions", 5, row)) == 10 * (limit + 500); }));
  EXPECT_EQ(Number(balance.Cell("Positions", 6, row)), 5000);
  Picture(balance.frame->m_hWnd, "balance.png");

  // Orders the screen can tell are wrong: a quantity under 1, a price between the ticks (the
  // ticks of its own band and of the bands around it). Said at once, on the screen and in the
  // status bar, without a confirmation and without a request to the server.
  order = ByHotKey(VK_F6, "0201");
  ASSERT_NE(order.form, nullptr);
  const std::string ordersBefore = Server("asked ORDER");
  const struct {
    const char* quantity;
    const char* price;
    const char* reason;  // null: the order is fine
  } checks[] = {
      {"0", "69400", "The quantity must be at least 1."},
      {"-510", "69400", "The quantity must be at least 1."},
      {"1", "69440", "The price 69,440 is off the tick grid (100 won steps)."},
      {"1", "19995", "The price 19,995 is off the tick grid (10 won steps)."},
      {"1", "20070", "The price 20,070 is off the tick grid (50 won steps)."},
      {"1", "0", "Enter a price."},
      {"1", "20000", nullptr},
  };
  order.Click("Sell");
  for (const auto& check : checks) {
    SCOPED_TRACE(std::string(check.quantity) + " at " + check.price);
    order.TypeOver("Quantity", check.quantity);
    order.TypeOver("Price", check.price);
    bool confirmed = false;
    orvex::test::PushAnswer([&](HWND dialog) {
      confirmed = true;
      Screen{nullptr, FormIn(dialog)}.Click("Cancel");
    });
    order.Click("Send");
    orvex::test::ClearAnswers();
    EXPECT_EQ(confirmed, check.reason == nullptr);
    if (!check.reason) {
      EXPECT_STREQ(order.Property("Result", "Text"), "The order was not sent.");
      continue;
    }
    // A reason longer than the answer's line goes on over the next, so that all of it shows.
    const CString detail = order.Property("Detail", "Text");
    EXPECT_STREQ(order.Property("Result", "Text") + (detail.IsEmpty() ? "" : " ") + detail,
                 CString("Not sent: ") + check.reason);
    EXPECT_STREQ(m_main->GetStatusBar().GetPaneText(0), CString("The order was not sent: ") + check.reason);
    EXPECT_NE(order.Message().Find(CString("The order was not sent: ") + check.reason), -1) << order.Message().GetString();
    if (check.price == std::string("69440")) Picture(order.frame->m_hWnd, "order-refused.png");
  }
  EXPECT_EQ(Server("asked ORDER"), ordersBefore) << "an order the screen refused reached the server";
  order.Click("Buy");
  EXPECT_EQ(LogText().find("\"0000\""), std::string::npos) << "the account password stays out of the log";
}

TEST_F(TradingScreens, QuoteBoardAndChartShowOnePriceAndUnknownCodesTheServersMessage) {
  // The board; a double click on a row opens the quote on its code.
  Screen board = ByHotKey(VK_F4, "0303");
  ASSERT_NE(board.form, nullptr) << "F4 opens the quote board";
  ASSERT_TRUE(PumpUntil([&] { return board.Rows("Quotes") == 10 && board.Cell("Quotes", 0, 0) == "005930"; }));
  auto* grid = dynamic_cast<CUGCtrl*>(board.Control("Quotes"));
  ASSERT_NE(grid, nullptr);
  DoubleClickCell(grid, 1, 0);
  Screen quote;
  ASSERT_TRUE(PumpUntil([&] {
    for (CChildFrame* frame : Children(m_main))
      if (frame->GetFormView()->GetForm()->GetTrCode() == "0301") quote = {frame, frame->GetFormView()->GetForm()};
    return quote.form && quote.Property("Status", "Text") == "005930 삼성전자";
  })) << quote.Property("Status", "Text").GetString();
  Screen chart = ByHotKey(VK_F3, "0302");
  ASSERT_NE(chart.form, nullptr) << "F3 opens the chart";
  ASSERT_TRUE(PumpUntil([&] { return chart.Property("Name", "Text") == "삼성전자"; }));

  // The market moves three steps: every screen takes the pushes of the code, and all show the
  // server's price.
  ASSERT_EQ(Server("tick 3").rfind("ok", 0), 0u);
  const long live = LivePrice("005930");
  const auto boardPrice = [&] {
    for (long r = 0; r < board.Rows("Quotes"); ++r)
      if (board.Cell("Quotes", 0, r) == "005930") return Number(board.Cell("Quotes", 2, r));
    return -1L;
  };
  ASSERT_TRUE(PumpUntil([&] {
    return boardPrice() == live && Number(quote.Cell("Summary", 0, 0)) == live &&
           Number(chart.Field("ChartDS.Bars.Close")) == live;
  })) << boardPrice() << " " << quote.Cell("Summary", 0, 0).GetString() << " "
      << chart.Field("ChartDS.Bars.Close").GetString() << " live " << live;
  // The chart's newest bar holds the day's range, as the quote does.
  EXPECT_EQ(Number(chart.Field("ChartDS.Bars.High")), Number(quote.Cell("Day", 1, 0)));
  EXPECT_EQ(Number(chart.Field("ChartDS.Bars.Low")), Number(quote.Cell("Day", 2, 0)));
  // The ladder lies on the tick grid around the price.
  EXPECT_EQ(Number(quote.Cell("Ladder", 1, 5)), live);
  EXPECT_EQ(Number(quote.Cell("Ladder", 1, 4)), live + 100);
  EXPECT_EQ(Number(quote.Cell("Ladder", 1, 0)), live + 500);
  EXPECT_EQ(Number(quote.Cell("Ladder", 1, 9)), live - 400);
  // Raised again after taking the pushes behind the others, each screen shows its prices: the
  // cells a push painted are not covered by their frame's background.
  const struct {
    const Screen& screen;
    const char* picture;
    const char* grid;  // a grid whose cell (col, row) the pushes changed, or none
    int col;
    long row;
  } raised[] = {{quote, "quote.png", "Summary", 0, 0}, {board, "board.png", "Quotes", 2, 0}, {chart, "chart.png", nullptr, 0, 0}};
  for (const auto& r : raised) {
    m_main->MDIActivate(r.screen.frame);
    Pump();
    Picture(r.screen.frame->m_hWnd, r.picture);
    if (!r.grid) continue;
    auto* engine = dynamic_cast<CUGCtrl*>(r.screen.Control(r.grid));
    ASSERT_NE(engine, nullptr);
    const auto shown = orvex::display::Capture(engine->m_CUGGrid->m_hWnd, true);
    ASSERT_TRUE(shown);
    RECT cell{};
    engine->GetCellRect(r.col, r.row, &cell);
    std::set<COLORREF> colours;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) colours.insert(shown->GetPixel(x, y));
    EXPECT_GT(colours.size(), 2u) << r.grid << " shows no price on its raised screen " << r.picture;
  }

  // The ladder's prices stand centred in their column, between the ask and the bid volumes.
  m_main->MDIActivate(quote.frame);
  Pump();
  auto* ladder = dynamic_cast<CUGCtrl*>(quote.Control("Ladder"));
  ASSERT_NE(ladder, nullptr);
  const auto steps = orvex::display::Capture(ladder->m_CUGGrid->m_hWnd, true);
  ASSERT_TRUE(steps);
  for (long row : {0L, 4L, 5L, 9L}) {
    RECT cell{};
    ladder->GetCellRect(1, row, &cell);
    const COLORREF back = steps->GetPixel(cell.left + 2, cell.top + 2);
    int left = cell.right, right = cell.left;
    for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
      for (int x = cell.left + 1; x < cell.right - 2; ++x)
        if (steps->GetPixel(x, y) != back) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_LT(left, right) << "no price on ladder row " << row;
    EXPECT_LE(std::abs((left + right) - (cell.left + cell.right)), 8) << "ladder row " << row << ": ink from " << left
                                                                       << " to " << right << " in " << cell.left << "-"
                                                                       << cell.right;
  }

  // A double click on another row shows its code on the open quote and chart.
  long other = -1;
  for (long r = 0; r < board.Rows("Quotes"); ++r)
    if (board.Cell("Quotes", 0, r) == "000660") other = r;
  ASSERT_GE(other, 0);
  m_main->MDIActivate(board.frame);
  Pump();
  DoubleClickCell(grid, 1, other);
  ASSERT_TRUE(PumpUntil([&] {
    return quote.Property("Status", "Text") == "000660 SK하이닉스" && chart.Property("Name", "Text") == "SK하이닉스";
  })) << quote.Property("Status", "Text").GetString() << " / " << chart.Property("Name", "Text").GetString();
  EXPECT_EQ(Children(m_main).size(), 3u) << "linked, not opened again";
  // The row double-clicked is highlighted whole (the cells a push just changed, its prices, bid and
  // ask among them, keep their mark).
  const auto cells = orvex::display::Capture(grid->m_CUGGrid->m_hWnd, true);
  ASSERT_TRUE(cells);
  const auto back = [&](int col, long row) {
    RECT cell{};
    grid->GetCellRect(col, row, &cell);
    return cells->GetPixel(cell.left + 3, cell.top + 2);
  };
  EXPECT_NE(back(0, other), back(0, other == 0 ? 1 : 0));
  EXPECT_EQ(back(1, other), back(0, other)) << "the name's cell";

  // The chart's weekly bars end at the live price too.
  m_main->MDIActivate(chart.frame);
  Pump();
  chart.Click("Period");
  orvex::display::KeyPress(VK_DOWN);
  orvex::display::KeyPress(VK_RETURN);
  Pump();
  ASSERT_TRUE(PumpUntil([&] { return chart.Property("Status", "Text").Find("Weekly") == 0; }))
      << chart.Property("Status", "Text").GetString();
  EXPECT_EQ(Number(chart.Field("ChartDS.Bars.Close")), LivePrice("000660"));

  // An unknown code typed into the chart: the server's message, here and on the message bar.
  chart.TypeOver("Code", "999999");
  orvex::display::KeyPress(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return chart.Property("Status", "Text") == "Unknown stock code 999999."; }))
      << chart.Property("Status", "Text").GetString();
  EXPECT_NE(chart.Message().Find("Unknown stock code 999999."), -1) << chart.Message().GetString();
  Picture(chart.frame->m_hWnd, "chart-unknown.png");

  // The hot keys raise the open quote and board, one copy each.
  const std::size_t open = Children(m_main).size();
  EXPECT_EQ(ByHotKey(VK_F4, "0303").form, board.form) << "F4 raises the open board";
  Screen second = ByHotKey(VK_F2, "0301");
  ASSERT_EQ(second.form, quote.form) << "F2 raises the open quote";
  EXPECT_EQ(Children(m_main).size(), open);
  ASSERT_TRUE(PumpUntil([&] { return second.Property("Status", "Text") == "000660 SK하이닉스"; }))
      << second.Property("Status", "Text").GetString();

  // A code the code file does not list, typed and entered: the server's message, here and on the
  // message bar, and no figures of the stock shown before.
  PickCode(second, "Code", "999999");
  orvex::display::KeyPress(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return second.Property("Status", "Text") == "Unknown stock code 999999."; }))
      << second.Property("Status", "Text").GetString();
  EXPECT_NE(second.Message().Find("Unknown stock code 999999."), -1) << second.Message().GetString();
  EXPECT_STREQ(second.Cell("Summary", 0, 0), "");
  EXPECT_STREQ(second.Cell("Ladder", 1, 5), "");
  Picture(second.frame->m_hWnd, "quote-unknown.png");

  // The code combo's search finds a code by a part of its Korean name.
  CString found;
  orvex::test::PushAnswer([&](HWND dialog) {
    IFormCtrl* search = FormIn(dialog);
    if (!search) return;
    Screen box{nullptr, search};
    PumpUntil([&] { return box.Rows("Matches") > 1; }, 10000);
    box.TypeOver("Find", "모비스");
    found = box.Cell("Matches", 0, 0) + " " + CString(std::to_string(box.Rows("Matches")).c_str());
    Picture(dialog, "code-search.png");
    orvex::display::KeyPress(VK_RETURN);
  });
  RECT combo;
  ::GetClientRect(second.Window("Code"), &combo);
  const int thumb = ::GetSystemMetrics(SM_CXHTHUMB);
  second.Click("Code", combo.right - thumb - thumb / 2, 10);
  EXPECT_STREQ(found, "012330 1");
  ASSERT_TRUE(PumpUntil([&] { return second.Property("Status", "Text") == "012330 현대모비스"; }))
      << second.Property("Status", "Text").GetString();
}

// The board's Rate % heading sorts the codes by their signed rate: the biggest fall first, the
// biggest rise last, whatever the count of digits.
TEST_F(TradingScreens, TheBoardSortsTheRateBySignedValue) {
  Screen board = ByHotKey(VK_F4, "0303");
  ASSERT_NE(board.form, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return board.Rows("Quotes") == 10; }));
  // Falls and rises of different sizes: -9.x %, -4.x %, -0.x % against 0.x % and 5.x %.
  const struct {
    const char* code;
    int percent;
  } moves[] = {{"005930", -9}, {"000660", -4}, {"035420", 0}, {"051910", 1}, {"005380", 5}};
  for (const auto& move : moves) {
    const std::string quote = Server(std::string("quote ") + move.code);
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(quote, figures, std::regex("^ok quote \\S+ (\\d+) (-?\\d+)"))) << quote;
    const long close = std::stol(figures[1]) - std::stol(figures[2]);
    long price = close + close * move.percent / 100 - (move.percent <= 0 ? close / 300 : 0);
    price -= price % TickAt(price);
    ASSERT_EQ(Server("price " + std::string(move.code) + " " + std::to_string(price)).rfind("ok", 0), 0u);
  }
  auto* grid = dynamic_cast<CUGCtrl*>(board.Control("Quotes"));
  ASSERT_NE(grid, nullptr);
  const auto rates = [&] {
    std::vector<double> out;
    for (long r = 0; r < board.Rows("Quotes"); ++r) out.push_back(std::atof(board.Cell("Quotes", 7, r)));
    return out;
  };
  const auto rateOf = [&](const char* code) {
    for (long r = 0; r < board.Rows("Quotes"); ++r)
      if (board.Cell("Quotes", 0, r) == code) return std::atof(board.Cell("Quotes", 7, r));
    return 0.0;
  };
  // Every move shown before the click (the server pushes them in the order they were made, and
  // another code may fall as far by itself): the heading sorts what the board shows then, and a
  // push after it changes its row in place.
  ASSERT_TRUE(PumpUntil([&] { return rateOf("005930") < -8 && rateOf("005380") > 4; }));
  RECT heading{};
  ASSERT_EQ(grid->GetCellRect(7, -1, &heading), 0);
  orvex::display::Click(grid->m_CUGTopHdg->m_hWnd, (heading.left + heading.right) / 2, (heading.top + heading.bottom) / 2);
  Pump();
  // The first row held a fall of 9 % before the click as well: the order is what tells.
  EXPECT_TRUE(PumpUntil([&] {
    const std::vector<double> shown = rates();
    return std::is_sorted(shown.begin(), shown.end());
  })) << ::testing::PrintToString(rates());
  const std::vector<double> sorted = rates();
  EXPECT_GT(sorted.back(), 4);
  Picture(board.frame->m_hWnd, "board-by-rate.png");
}

// An order that can trade at once takes the best ask, not the last price: it fills there, and
// the quote's ladder shows the level's shares less the order's and the day's volume more.
TEST_F(TradingScreens, AMarketableBuyFillsAtTheBestAskAndTheLadderShowsIt) {
  Screen quote = ByHotKey(VK_F2, "0301");
  ASSERT_NE(quote.form, nullptr);
  PickCode(quote, "Code", "005930");
  ASSERT_TRUE(PumpUntil([&] {
    return quote.Field("QuoteDS.Quote.Code") == "005930" && !quote.Cell("Ladder", 1, 4).IsEmpty();
  }));
  const long ask = Number(quote.Cell("Ladder", 1, 4)), shares = Number(quote.Cell("Ladder", 0, 4));
  const long volume = Number(quote.Cell("Summary", 3, 0));
  ASSERT_GT(shares, 10);
  ASSERT_LT(Number(quote.Cell("Summary", 0, 0)), ask) << "the last price lies under the best ask";

  Screen order = ByHotKey(VK_F6, "0201");
  ASSERT_NE(order.form, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return order.Property("Account", "CurItem") == "0"; }));
  order.Click("Confirm");
  order.Click("Password");
  orvex::display::Text("0000");
  orvex::display::KeyPress(VK_RETURN);
  PickCode(order, "Code", "005930");
  ASSERT_TRUE(PumpUntil([&] {
    return order.Field("QuoteDS.Quote.Code") == "005930" && Number(order.Property("Price", "Text")) > 0;
  }));
  order.TypeOver("Price", std::to_string(ask + 300).c_str());
  order.TypeOver("Quantity", "10");
  order.Click("Send");
  ASSERT_TRUE(PumpUntil([&] { return order.Property("Result", "Text") == "Order 1 filled"; }))
      << order.Property("Result", "Text").GetString();
  ASSERT_TRUE(PumpUntil([&] { return order.Cell("FillList", 1, 0) == "1"; }));
  EXPECT_EQ(Number(order.Cell("FillList", 5, 0)), ask) << "filled at the best ask";
  Picture(order.frame->m_hWnd, "order-marketable.png");

  m_main->MDIActivate(quote.frame);
  ASSERT_TRUE(PumpUntil([&] { return Number(quote.Cell("Ladder", 0, 4)) == shares - 10; }))
      << quote.Cell("Ladder", 0, 4).GetString() << " of " << shares;
  EXPECT_EQ(Number(quote.Cell("Ladder", 1, 4)), ask);
  EXPECT_EQ(Number(quote.Cell("Summary", 0, 0)), ask) << "the last trade was at the ask";
  EXPECT_EQ(Number(quote.Cell("Summary", 3, 0)), volume + 10);
  Picture(quote.frame->m_hWnd, "quote-after-buy.png");
}

// A code typed into the quote's combo and entered is asked once: the pick asks, and the Enter that
// ends the typing asks nothing more; Enter on the code shown asks nothing either, and Send asks
// again. The server counts what reached it; requests go in order over one connection, so once
// Send's answer is on screen every request before it has been counted.
TEST_F(TradingScreens, ACodeTypedAndEnteredIsAskedOnce) {
  Screen quote = ByHotKey(VK_F2, "0301");
  ASSERT_NE(quote.form, nullptr);
  // The screen may open on the code shown last, and ask for it.
  ASSERT_TRUE(PumpUntil([&] { return quote.Property("Status", "Text").Find("Asking") != 0; }));
  const auto asked = [&] { return Number(CString(Server("asked QUOTE").c_str())); };
  const long before = asked();
  const struct {
    const char* code;
    const char* shown;
  } codes[] = {{"035420", "035420 NAVER"}, {"051910", "051910 LG화학"}};
  for (const auto& code : codes) {
    PickCode(quote, "Code", code.code);
    orvex::display::KeyPress(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return quote.Property("Status", "Text") == code.shown; }))
        << quote.Property("Status", "Text").GetString();
  }
  orvex::display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_STREQ(quote.Property("Status", "Text"), "051910 LG화학") << "Enter on the code shown";
  // Send's answer may be on screen before the click returns, so its request is seen at the server.
  quote.Click("Send");
  ASSERT_TRUE(PumpUntil([&] { return asked() - before >= 3; })) << asked() - before;
  ASSERT_TRUE(PumpUntil([&] { return quote.Property("Status", "Text") == "051910 LG화학"; }))
      << quote.Property("Status", "Text").GetString();
  EXPECT_EQ(asked() - before, 3) << "two codes entered and one Send";
}

// Two codes picked one after the other, the second before the first one's answer is back: the
// quote ends on the second code's figures and name, not on the first answer under the second code.
TEST_F(TradingScreens, TheQuoteEndsOnTheCodePickedLastWhileAnAnswerWasOnItsWay) {
  Screen quote = ByHotKey(VK_F2, "0301");
  ASSERT_NE(quote.form, nullptr);
  quote.Click("Code", 12);
  for (const char* code : {"000660", "005930"}) {
    orvex::display::KeyPress(VK_END);
    for (int i = 0; i < 6; ++i) orvex::display::KeyPress(VK_BACK);
    orvex::display::Text(code);
  }
  // The keys of both picks are taken in one go, long before a request's round trip ends.
  Pump();
  ASSERT_TRUE(PumpUntil([&] { return quote.Property("Status", "Text") == "005930 삼성전자"; }))
      << quote.Property("Status", "Text").GetString();
  EXPECT_EQ(quote.Field("QuoteDS.Quote.Code"), "005930");
  EXPECT_EQ(Number(quote.Cell("Summary", 0, 0)), LivePrice("005930"));
}

// The same on the chart: two codes shown one after the other, the second before the first one's
// answer is back, end on the second code's bars, not on the first code's under "The request
// could not be sent.".
TEST_F(TradingScreens, TheChartEndsOnTheCodeAskedLastWhileAnAnswerWasOnItsWay) {
  Screen chart = ByHotKey(VK_F3, "0302");
  ASSERT_NE(chart.form, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return chart.Property("Name", "Text") == "삼성전자"; }));
  // Both codes and their Show clicks are taken in one go, long before a request's round trip ends.
  for (const char* code : {"000660", "035420"}) {
    orvex::display::Click(chart.Window("Code"), 10, 10);
    orvex::display::KeyPress(VK_END);
    for (int i = 0; i < 6; ++i) orvex::display::KeyPress(VK_BACK);
    orvex::display::Text(code);
    orvex::display::Click(chart.Window("Send"), 10, 10);
  }
  ASSERT_TRUE(PumpUntil([&] {
    return chart.Field("ChartDS.Info.Code") == "035420" && chart.Property("Name", "Text") == "NAVER" &&
           chart.Property("Status", "Text").Find("bars") >= 0;
  })) << chart.Field("ChartDS.Info.Code").GetString() << " " << chart.Property("Name", "Text").GetString() << ": "
      << chart.Property("Status", "Text").GetString() << " (code " << chart.Property("Code", "Text").GetString()
      << ", period " << chart.Property("Period", "Text").GetString() << ")";
}

// Every trading screen grows with its window: the frame is made larger through the window API,
// and the screen's main part keeps its distance to the frame's right and bottom edges while its
// fixed parts stay where they were.
TEST_F(TradingScreens, EveryTradingScreenFollowsItsWindowsSize) {
  const struct {
    unsigned key;
    const char* trCode;
    const char* grows;  // follows the right and the bottom edge
    const char* stays;  // keeps its place and size
    std::function<bool(const Screen&)> shown;  // the screen's data has arrived
  } cases[] = {
      {VK_F2, "0301", "Ladder", "Send", [](const Screen& s) { return !s.Cell("Ladder", 1, 5).IsEmpty(); }},
      {VK_F3, "0302", "Prices", "Period", [](const Screen& s) { return !s.Field("ChartDS.Bars.Close").IsEmpty(); }},
      {VK_F4, "0303", "Quotes", "Live", [](const Screen& s) { return s.Cell("Quotes", 0, 0) == "005930"; }},
      {VK_F6, "0201", "Lists", "Password", [](const Screen& s) { return !s.Property("Last", "Text").IsEmpty(); }},
      {VK_F7, "0202", "Positions", "Inquire", [](const Screen& s) { return s.Property("Account", "CurItem") == "0"; }},
  };
  // A control's rectangle in the client coordinates of its screen's frame.
  const auto inFrame = [](const Screen& screen, const char* name) {
    RECT rect{};
    ::GetWindowRect(screen.Window(name), &rect);
    ::MapWindowPoints(nullptr, screen.frame->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trCode);
    Screen screen = ByHotKey(c.key, c.trCode);
    ASSERT_NE(screen.form, nullptr);
    ASSERT_NE(screen.Window(c.grows), nullptr);
    ASSERT_NE(screen.Window(c.stays), nullptr);
    if (c.key == VK_F2) PickCode(screen, "Code", "005930");  // a quote screen opens on no code
    ASSERT_TRUE(PumpUntil([&] { return c.shown(screen); }));
    RECT client{};
    ::GetClientRect(screen.frame->m_hWnd, &client);
    const RECT grows = inFrame(screen, c.grows), stays = inFrame(screen, c.stays);
    RECT outer{};
    ::GetWindowRect(screen.frame->m_hWnd, &outer);
    const int dx = 240, dy = 160;
    ::SetWindowPos(screen.frame->m_hWnd, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT larger{};
    ::GetClientRect(screen.frame->m_hWnd, &larger);
    ASSERT_EQ(larger.right - client.right, dx);
    ASSERT_EQ(larger.bottom - client.bottom, dy);
    const RECT grown = inFrame(screen, c.grows), kept = inFrame(screen, c.stays);
    EXPECT_EQ(larger.right - grown.right, client.right - grows.right) << c.grows << " keeps its right margin";
    EXPECT_EQ(larger.bottom - grown.bottom, client.bottom - grows.bottom) << c.grows << " keeps its bottom margin";
    EXPECT_EQ(grown.left, grows.left);
    EXPECT_EQ(grown.top, grows.top);
    EXPECT_TRUE(::EqualRect(&kept, &stays)) << c.stays << " stays";
    // What the grown part shows after the resize is what a full repaint draws: no part of it
    // keeps the picture of its old size.
    const auto before = orvex::display::Capture(screen.Window(c.grows));
    ::RedrawWindow(screen.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const auto after = orvex::display::Capture(screen.Window(c.grows));
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->Width(), grown.right - grown.left);
    long differ = 0;
    for (int y = 0; y < after->Height(); ++y)
      for (int x = 0; x < after->Width(); ++x) differ += before->GetPixel(x, y) != after->GetPixel(x, y);
    EXPECT_EQ(differ, 0) << c.grows << " after the resize differs from its full repaint";
    Picture(screen.frame->m_hWnd, (std::string("larger-") + c.trCode + ".png").c_str());
  }
}

// The chart's tool bar: its straight-line button picked by a click, a drag across the price pane
// draws a trend line there.
TEST_F(TradingScreens, TheChartsToolBarDrawsATrendLine) {
  Screen chart = ByHotKey(VK_F3, "0302");
  ASSERT_NE(chart.form, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !chart.Field("ChartDS.Bars.Close").IsEmpty(); }));
  auto* prices = dynamic_cast<CShChart*>(chart.Control("Prices"));
  ASSERT_NE(prices, nullptr);
  CShToolBar* bar = prices->GetToolBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsVisible()) << "the chart shows its tool bar";
  ASSERT_GE(bar->GetButtonCnt(), 6);
  const HWND window = prices->GetSafeHwnd();
  const CPoint button = bar->GetButton(2)->m_rcRect.CenterPoint();
  orvex::display::Click(window, button.x, button.y);
  Pump();
  EXPECT_EQ(bar->GetSelected(), 2);
  CSheet* sheet = prices->GetSheet();
  ASSERT_NE(sheet, nullptr);
  const int before = sheet->GetTrendLineCnt();
  RECT client;
  ::GetClientRect(window, &client);
  const CPoint from(client.right / 4, client.bottom / 4), to(client.right / 2, client.bottom / 3);
  orvex::display::MouseButton(window, from.x, from.y, 1, true);
  for (int step = 1; step <= 4; ++step)
    orvex::display::MouseMove(window, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
  orvex::display::MouseButton(window, to.x, to.y, 1, false);
  Pump();
  EXPECT_EQ(sheet->GetTrendLineCnt(), before + 1);
  Picture(chart.frame->m_hWnd, "chart-trend-line.png");
}

// ---- formulas from a file ----

namespace {

// A graph of one line computed by `formula`, titled `title`, as a sheet file holds it.
std::string FormulaGraph(int idx, const std::string& title, const std::string& formula) {
  return "<GRAPH IDX='" + std::to_string(idx) +
         "' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'><CHARTDATA><CHARTPROPERTY TEXT='Lines'><SUBGRAPH><VISIBLE>TRUE</VISIBLE>"
         "<PYTHON><![CDATA[" + formula + "]]></PYTHON><TITLE TEXT='Title'>" + title +
         "</TITLE></SUBGRAPH></CHARTPROPERTY></CHARTDATA></GRAPH>";
}

// The UTF-16LE text of a file written by the chart, as UTF-8.
std::string ReadUtf16(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    bytes.erase(0, 2);
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return CString::FromUtf16(text).str();
}

// The pane's graph whose first line has this title.
CGraphBase* GraphTitled(CSubFrame* pane, const std::string& title) {
  for (int i = 0; pane && i < pane->GetGraphCnt(); ++i) {
    CGraphBase* graph = pane->GetGraph(i);
    const CChartPropData& def = graph->GetPropData();
    if (!def.m_arrSubGraph.IsEmpty() && def.m_arrSubGraph[0].m_strTitle.str() == title) return graph;
  }
  return nullptr;
}

// Every line of the screen's message line that holds `text`.
int MessagesWith(const Screen& screen, const std::string& text) {
  CCastimerView* view = screen.frame ? screen.frame->GetFormView() : nullptr;
  int found = 0;
  for (int i = 0; view && i < view->GetMessageLine().GetCount(); ++i) {
    CString line;
    view->GetMessageLine().GetLBText(i, line);
    found += line.str().find(text) != std::string::npos;
  }
  return found;
}

}  // namespace

class ChartFormulas : public TradingScreens {
 protected:
  // The chart screen with its prices in.
  void OpenChart() {
    m_chart = ByHotKey(VK_F3, "0302");
    ASSERT_NE(m_chart.form, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !m_chart.Field("ChartDS.Bars.Close").IsEmpty(); }));
    m_prices = dynamic_cast<CShChart*>(m_chart.Control("Prices"));
    ASSERT_NE(m_prices, nullptr);
    ASSERT_NE(m_prices->GetSheet(), nullptr);
  }

  // The chart's menu at the right edge of its price pane (on its price axis), answered with
  // `item` and then `file` for the file dialog that item opens.
  void SheetMenu(const char* item, const char* file) {
    CSubFrame* pane = m_prices->GetSheet()->GetFrame(0);
    const CRect rect = pane->GetRect();
    orvex::test::PushAnswer(item);
    orvex::test::PushAnswer(file);
    orvex::display::Click(m_prices->GetSafeHwnd(), rect.right - 8, rect.top + rect.Height() / 3, 3);
    Pump();
  }

  // Saves the chart's sheet and writes it again, with `graphs` more in its price pane, as the
  // sheet file `name` someone sends the trader.
  void WriteSheetFile(const std::string& name, const std::string& graphs) {
    SheetMenu("Save Sheet...", "IDOK");
    fs::path saved;
    for (const auto& entry : fs::recursive_directory_iterator("UserData"))
      if (entry.path().filename().string().rfind("TMPL", 0) == 0) saved = entry.path();  // named after the code
    ASSERT_FALSE(saved.empty()) << "the sheet was not saved";
    std::string text = ReadUtf16(saved);
    text = std::regex_replace(text, std::regex("encoding=\"[^\"]*\""), "encoding=\"UTF-8\"");
    const std::size_t pane = text.find("</SUBFRAME>");
    ASSERT_NE(pane, std::string::npos) << text;
    text.insert(pane, graphs);
    std::ofstream(saved.parent_path() / name, std::ios::binary) << text;
  }

  Screen m_chart;
  CShChart* m_prices = nullptr;
};

// A sheet file of five graphs whose formulas each run far past the script time limit, beside the
// chart's candles and averages: the chart loads it within one budget, draws the others, and its
// screen names each graph it switched off.
TEST_F(ChartFormulas, AFileOfFiveCostlyGraphsLoadsWithinTheChartsBudgetAndTheOthersAreDrawn) {
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  std::string graphs;
  for (int i = 1; i <= 5; ++i)
    graphs += FormulaGraph(40 + i, "Heavy " + std::to_string(i),
                           "MA(c, 5) + 0 * len(std(array(" + std::to_string(400000 + i) + "), 200000))");
  ASSERT_NO_FATAL_FAILURE(WriteSheetFile("Costly.xml", graphs));

  const auto start = std::chrono::steady_clock::now();
  SheetMenu("Load Saved Sheet...", "Costly.xml");
  ASSERT_TRUE(PumpUntil([&] { return MessagesWith(m_chart, "is switched off on this chart") >= 5; }, 60000))
      << m_chart.Message().GetString();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  CSubFrame* pane = m_prices->GetSheet()->GetFrame(0);
  for (int i = 1; i <= 5; ++i) {
    const std::string title = "Heavy " + std::to_string(i);
    CGraphBase* graph = GraphTitled(pane, title);
    ASSERT_NE(graph, nullptr) << title;
    EXPECT_EQ(graph->GetResult(0).GetSize(), 0) << title;
    EXPECT_EQ(MessagesWith(m_chart, "\"MA\" (line 1, \"" + title + "\") is switched off on this chart"), 1) << title;
  }
  // The candles and the chart's own averages are drawn.
  int averages = 0;
  for (int i = 0; i < pane->GetGraphCnt(); ++i) {
    CGraphBase* graph = pane->GetGraph(i);
    if (graph->GetDataType() != "MA" || graph->GetPropData().m_arrSubGraph[0].m_strTitle.Find("Heavy") == 0) continue;
    EXPECT_GT(graph->GetResult(0).GetSize(), 100) << graph->GetPropData().m_arrSubGraph[0].m_strTitle.GetString();
    ++averages;
  }
  EXPECT_EQ(averages, 2);
  Picture(m_chart.frame->m_hWnd, "chart-costly-file.png");
}

// A formula that stays just under the script time limit, with prices pushed twice a second: it is
// switched off at the first update at the latest, the screen says so, and every later push is
// taken and painted at once.
TEST_F(ChartFormulas, AFormulaJustUnderTheLimitIsSwitchedOffAndPushesKeepComing) {
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  ASSERT_NO_FATAL_FAILURE(WriteSheetFile(
      "Slow.xml", FormulaGraph(40, "Slow", "MA(c, __nArg1) + 0 * len(std(array(150000), 75000))")));
  SheetMenu("Load Saved Sheet...", "Slow.xml");
  CSubFrame* pane = m_prices->GetSheet()->GetFrame(0);
  ASSERT_NE(GraphTitled(pane, "Slow"), nullptr);

  const std::string before = LogText();
  ASSERT_EQ(Server("pace 2").rfind("ok", 0), 0u);
  ASSERT_TRUE(PumpUntil([&] { return MessagesWith(m_chart, "\"MA\" (line 1, \"Slow\") is switched off on this chart") == 1; },
                        60000))
      << m_chart.Message().GetString();
  // From here on every push is handled as it comes (each trades shares: the newest bar's volume
  // grows), and the last price reaches the chart at once when the market stops.
  const auto volume = [&] { return Number(m_chart.Field("ChartDS.Bars.Volume")); };
  const auto pushedBefore = orvex::display::Capture(m_prices->GetSafeHwnd());
  for (int push = 0; push < 8; ++push) {
    const long seen = volume();
    EXPECT_TRUE(PumpUntil([&] { return volume() != seen; }, 5000)) << "push " << push << " was not taken in time";
  }
  ASSERT_EQ(Server("pace 0").rfind("ok", 0), 0u);
  const long live = LivePrice("005930");
  const auto shown = [&] { return std::atof(m_chart.Field("ChartDS.Bars.Close").GetString()); };
  EXPECT_TRUE(PumpUntil([&] { return shown() == live; }, 5000)) << shown() << " live " << live;
  EXPECT_EQ(GraphTitled(pane, "Slow")->GetResult(0).GetSize(), 0);
  // The chart painted the pushes: its pixels moved with the price.
  orvex::display::PumpUntilIdle();
  const auto pushedAfter = orvex::display::Capture(m_prices->GetSafeHwnd());
  ASSERT_TRUE(pushedBefore && pushedAfter);
  long differ = 0;
  for (int y = 0; y < pushedAfter->Height(); ++y)
    for (int x = 0; x < pushedAfter->Width(); ++x) differ += pushedBefore->GetPixel(x, y) != pushedAfter->GetPixel(x, y);
  EXPECT_GT(differ, 0);
  const std::string log = LogText().substr(std::min(before.size(), LogText().size()));
  EXPECT_EQ(log.find("dropped"), std::string::npos) << log;
  Picture(m_chart.frame->m_hWnd, "chart-slow-formula.png");
}
