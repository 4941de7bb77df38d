// Screens that would cost the browser seconds at every push, under an X display with a window
// manager (run_under_xvfb.sh), every part real: the browser in this process on a copy of the
// installation, its channel manager and socket channel, and the test trading server on 127.0.0.1
// moving its market twice a second. A quote board whose handler of every push or of its timer
// takes 8 s, in each script language, and three or five chart screens whose formulas take seconds:
// the trader's click (xdotool, by XTEST) is answered within 2 s throughout, the screen's message
// line names what was switched off and why, and the other screens keep taking the pushes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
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
#include "Memory/MemoryImpl.h"
#include "TypeImpl.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "child_process.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "support/ConfigText.h"
#include "support/NoProcessLeftBehind.h"
#include "browser_hand.h"
#include "xscreen.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

using Clock = std::chrono::steady_clock;
using castimer_test::Pump;

// What the browser must answer a click within, whatever its screens cost.
constexpr long kAnswerMs = 2000;

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  return orvex::display::PumpUntil([&] { Pump(); return done(); }, timeoutMs);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A form or data file of the installation as UTF-8 text (the bundled ones are UTF-16LE), and
// back, written as UTF-8.
std::string ReadXml(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF) return bytes;
  std::u16string text((bytes.size() - 2) / 2, u'\0');
  std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  return orvex::test::ReplaceAll(CString::FromUtf16(text).str(), "encoding=\"UTF-16\"", "encoding=\"UTF-8\"");
}

void WriteXml(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

CString Property(IFormCtrl* form, const char* control, const char* property) {
  CCtrlBase* target = form ? form->FindControl(control) : nullptr;
  CTypeInfo* info = target ? target->GetTypeInfo(property) : nullptr;
  return info ? info->GetPropText(target) : CString();
}

// Value `index` of a data source's field ("ChartDS.Bars.Volume").
CString Field(IFormCtrl* form, const char* source, const char* name, int index = 0) {
  CCtrlBase* control = form ? form->FindControl(source) : nullptr;
  IFeedwell* feedwell = control ? control->AsFeedwell() : nullptr;
  IField* field = feedwell ? feedwell->GetField(name) : nullptr;
  return field && index < field->GetCount() ? CString(field->GetAtStr(index)) : CString();
}

std::string MessageLines(CCastimerView* view) {
  std::string all;
  for (int i = 0; view && i < view->GetMessageLine().GetCount(); ++i) {
    CString text;
    view->GetMessageLine().GetLBText(i, text);
    all += std::string(text.GetString()) + "\n";
  }
  return all;
}

// A picture of the window to look at: kept in ORVEX_TEST_SHOTS when that names a folder.
void Picture(HWND window, const std::string& name) {
  orvex::display::CapturePng(window, name.c_str());
  if (const char* keep = std::getenv("ORVEX_TEST_SHOTS"))
    fs::copy_file(name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class BusyScreens : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
    ASSERT_TRUE(xscreen::Open());
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(castimer_test::UseFreshInstallation(("budget/" + std::regex_replace(name, std::regex("/"), "-")).c_str(),
                                                    m_title.c_str()));
    // The market stands still until the test sets its pace.
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                "--port", "0", "--keys-from", "config.xml", "--market-rate", "0", "--exit-on-eof", "-q"}));
    m_port = m_server.WaitLine([](const std::string&) { return true; }, 20000);
    ASSERT_FALSE(m_port.empty()) << "the trading server did not start";
    castimer_test::UseChannelManager(m_title, m_port);
    CMemoryImpl::SetValue("Application", "OffLine", "");
    orvex::test::ClearAnswers();
  }

  void TearDown() override {
    castimer_test::CloseBrowser();
    castimer_test::CloseChannelManager(m_title);
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
    orvex::test::ClearAnswers();
  }

  // Signs in by keys, in the login form's own loop, and waits until the browser is connected.
  void StartConnected() {
    castimer_test::SignInByKeys(m_title, Clock::now() + std::chrono::seconds(60));
    ASSERT_TRUE(castimer_test::StartAs("-local")) << castimer_test::LogText();
    orvex::test::ClearAnswers();
    m_main = GetMainFrame();
    ASSERT_NE(m_main, nullptr);
    m_main->MoveWindow(0, 0, 1600, 1000);
    const CString connected = ("Connected to 127.0.0.1:" + m_port).c_str();
    ASSERT_TRUE(PumpUntil([&] { return m_main->GetStatusBar().GetPaneText(4) == connected; }, 20000));
  }

  // Opens a screen by its TR code, typed into the TR-code box; the new screen's view, its frame
  // put at (x, y) of the desktop.
  CCastimerView* Open(const char* trCode, int x, int y) {
    std::set<CCastimerView*> before;
    for (CChildFrame* frame : castimer_test::Children(m_main)) before.insert(frame->GetFormView());
    orvex::display::KeyPress(VK_F12);
    Pump();
    orvex::display::Text(trCode);
    CChildFrame* opened = nullptr;
    PumpUntil(
        [&] {
          for (CChildFrame* frame : castimer_test::Children(m_main))
            if (CCastimerView* view = frame->GetFormView();
                view && !before.count(view) && view->GetForm() && view->GetForm()->GetTrCode() == trCode)
              opened = frame;
          return opened != nullptr;
        },
        20000);
    if (!opened) return nullptr;
    opened->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    return opened->GetFormView();
  }

  // The trader clicks the board's Live box: milliseconds from the X server taking the click to
  // the box showing its other state (negative: no answer in 30 s).
  long ClickAnswerMs(IFormCtrl* board) {
    const HWND box = board->FindControl("Live")->GetHwnd();
    const POINT at = browser_hand::MiddleOnScreen(box);
    const CString before = Property(board, "Live", "CheckState");
    browser_hand::Hand("mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    const auto clicked = Clock::now();
    if (!PumpUntil([&] { return Property(board, "Live", "CheckState") != before; }, 30000)) return -1;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked).count());
  }

  // Rounds of clicks while the pushes come: each answered in time, and every screen takes a push
  // of its code between two clicks.
  void ClickRounds(IFormCtrl* board, const std::vector<IFormCtrl*>& charts, int rounds) {
    const auto boardVolume = [&] { return Field(board, "BoardDS", "BoardDS.Board.Volume"); };
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      const CString boardSeen = boardVolume();
      std::vector<CString> chartSeen;
      for (IFormCtrl* chart : charts) chartSeen.push_back(Field(chart, "ChartDS", "ChartDS.Bars.Volume"));
      const long answered = ClickAnswerMs(board);
      EXPECT_GE(answered, 0) << "the click was not answered";
      EXPECT_LT(answered, kAnswerMs);
      EXPECT_TRUE(PumpUntil(
          [&] {
            for (std::size_t i = 0; i < charts.size(); ++i)
              if (Field(charts[i], "ChartDS", "ChartDS.Bars.Volume") == chartSeen[i]) return false;
            return boardVolume() != boardSeen;
          },
          10000))
          << "a screen took no push";
    }
  }

  std::string Server(const std::string& command) {
    m_server.WriteLine(command);
    return m_server.WaitLine([](const std::string& l) { return l.rfind("ok ", 0) == 0 || l.rfind("error ", 0) == 0; },
                             20000);
  }

  long LivePrice(const char* code) {
    std::smatch match;
    const std::string answer = Server(std::string("quote ") + code);
    return std::regex_search(answer, match, std::regex("^ok quote \\S+ (\\d+)")) ? std::stol(match[1]) : -1;
  }

  std::string m_title = "Budget test channel manager " + std::to_string(getpid());
  e2e::ChildProcess m_server;
  std::string m_port;
  CMainFrame* m_main = nullptr;
};

// ---- a handler that takes seconds ----

// The board's handler of every push, of its timer or of the reply its timer asked for, made to
// take 8 s, under the 10 s time limit.
struct CostlyHandler {
  const char* name;
  int language;          // the form's ScriptLanguage: 0 Python, 1 VBScript, 2 JScript
  const char* handler;   // the handler made costly
  const char* costs;     // its first lines
};

const CostlyHandler kHandlers[] = {
    {"PythonSleepOnPushes", 0, "RT_OnAfterLivetick", "    time.sleep(8)\n"},
    {"PythonLoopOnPushes", 0, "RT_OnAfterLivetick", "    end = time.time() + 8\n    while time.time() < end:\n        pass\n"},
    {"PythonSleepOnTimer", 0, "Refresh_OnTimer", "    time.sleep(8)\n"},
    // The reply to the timer's request: the board's opening reply, asked by the trader, still
    // has the whole time limit.
    {"PythonSleepOnTimersReply", 0, "BoardDS_OnReceived", "    time.sleep(8)\n"},
    {"JScriptLoopOnPushes", 2, "RT_OnAfterLivetick", "  var end = new Date().getTime() + 8000;\n  while (new Date().getTime() < end) {}\n"},
    {"VBScriptLoopOnPushes", 1, "RT_OnAfterLivetick", "  Dim start\n  start = Timer\n  Do While Timer - start < 8\n  Loop\n"},
};

// The quote board's script in the other languages, as far as the test needs it: it asks as it
// opens and on its timer, and tells each reply on its status line.
const char kJScriptBoard[] = R"(var updates = 0;
function Board_OnLoad(self, arg) {
  BoardDS.SendAndReceive(0);
}
function Refresh_OnTimer(self) {
  if (Live.CheckState == 1) BoardDS.SendAndReceive(0);
}
function BoardDS_OnReceived(self) {
  updates++;
  Quotes.Update();
  Status.Text = "Live, " + updates + " updates";
}
function RT_OnAfterLivetick(self, strType, strKey) {
}
)";

const char kVBScriptBoard[] = R"(Dim updates
updates = 0
Sub Board_OnLoad(self, arg)
  BoardDS.SendAndReceive 0
End Sub
Sub Refresh_OnTimer(self)
  If CInt(Live.CheckState) = 1 Then BoardDS.SendAndReceive 0
End Sub
Sub BoardDS_OnReceived(self)
  updates = updates + 1
  Quotes.Update
  Status.Text = "Live, " & updates & " updates"
End Sub
Sub RT_OnAfterLivetick(self, strType, strKey)
End Sub
)";

// The installation's board with the case's costly handler.
void WriteCostlyBoard(const fs::path& file, const CostlyHandler& c) {
  std::string xml = ReadXml(file);
  const std::size_t open = xml.find("<![CDATA[") + 9, close = xml.rfind("]]>");
  ASSERT_NE(close, std::string::npos);
  std::string script = xml.substr(open, close - open);
  if (c.language == 0) script = "import time\n" + script;
  if (c.language == 1) script = kVBScriptBoard;
  if (c.language == 2) script = kJScriptBoard;
  // The costly lines go first in the handler's body.
  const std::regex header(std::string("(") + (c.language == 1 ? "Sub " : c.language == 2 ? "function " : "def ") + c.handler +
                          "\\([^)]*\\)" + (c.language == 2 ? " \\{" : c.language == 0 ? ":" : "") + "\n)");
  ASSERT_TRUE(std::regex_search(script, header)) << c.handler;
  script = std::regex_replace(script, header, std::string("$1") + c.costs, std::regex_constants::format_first_only);
  xml = xml.substr(0, open) + script + xml.substr(close);
  xml = std::regex_replace(xml, std::regex("ScriptLanguage=\"0\""), "ScriptLanguage=\"" + std::to_string(c.language) + "\"");
  WriteXml(file, xml);
}

class CostlyBoard : public BusyScreens, public testing::WithParamInterface<CostlyHandler> {};

// The board's costly handler runs once, on what an update may take, and is switched off: the
// board and the chart beside it keep taking the pushes, the trader's clicks are answered in time
// from the first push on, and the board's message line names the handler and why.
TEST_P(CostlyBoard, IsSwitchedOffAtItsFirstRunAndTheBrowserAnswersThroughout) {
  const CostlyHandler& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteCostlyBoard("Form/Board.xml", c));
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  CCastimerView* chart = Open("0302", 760, 0);
  CCastimerView* board = Open("0303", 0, 0);
  ASSERT_TRUE(chart && board);
  ASSERT_TRUE(PumpUntil([&] { return Property(board->GetForm(), "Status", "Text").Find("Live") == 0; }, 30000))
      << Property(board->GetForm(), "Status", "Text").GetString() << MessageLines(board);
  ASSERT_TRUE(PumpUntil([&] { return Property(chart->GetForm(), "Status", "Text").Find("bars") >= 0; }, 30000))
      << Property(chart->GetForm(), "Status", "Text").GetString();

  ASSERT_EQ(Server("pace 2").rfind("ok", 0), 0u);
  // The timer's handler runs every two seconds: the rounds span two of its ticks at least.
  ClickRounds(board->GetForm(), {chart->GetForm()}, 8);
  const std::string said = MessageLines(board);
  EXPECT_EQ(Count(said, std::string(c.handler) + " is switched off: it ran past "), 1) << said;
  EXPECT_EQ(Count(said, "0.5 s that the scripts of all screens may take together for an update (a push or a timer)"), 1)
      << said;
  ASSERT_EQ(Server("pace 0").rfind("ok", 0), 0u);
  const long live = LivePrice("005930");
  EXPECT_TRUE(PumpUntil([&] { return std::atol(Field(chart->GetForm(), "ChartDS", "ChartDS.Bars.Close")) == live; }, 10000))
      << "the chart follows the market";
  Picture(m_main->m_hWnd, std::string("budget-board-") + c.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, CostlyBoard, testing::ValuesIn(kHandlers),
                         [](const testing::TestParamInfo<CostlyHandler>& info) { return std::string(info.param.name); });

// ---- charts with costly formulas ----

class CostlyCharts : public BusyScreens, public testing::WithParamInterface<int> {};

// Chart screens whose second average is a formula of seconds, opened one after another beside the
// board with a click of the trader's between: each chart's formula runs once, on the budget of
// loads, and is switched off; the clicks are answered in time while the charts load and while the
// pushes come, and every screen keeps taking the pushes. (Loads that follow one another at once
// share that budget: the analysis suite shows it.)
TEST_P(CostlyCharts, RunTheirFormulaOnceOnTheBudgetOfLoadsAndTheBrowserAnswersThroughout) {
  const int count = GetParam();
  std::string menu = ReadXml("Data/MainMenu.xml");
  menu = orvex::test::ReplaceAll(menu, R"(TrCode="0302" Title="Chart" File="Chart.xml" Kind="1" Multi="0")",
                                 R"(TrCode="0302" Title="Chart" File="Chart.xml" Kind="1" Multi="1")");
  WriteXml("Data/MainMenu.xml", menu);
  std::string form = ReadXml("Form/Chart.xml");
  ASSERT_NE(form.find("<![CDATA[MA(c, __nArg1)]]>"), std::string::npos);
  form = orvex::test::ReplaceAll(form, "<![CDATA[MA(c, __nArg1)]]>",
                                 "<![CDATA[MA(c, __nArg1) + 0 * len(std(array(150000), 75000))]]>");
  WriteXml("Form/Chart.xml", form);
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  CCastimerView* board = Open("0303", 0, 0);
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Property(board->GetForm(), "Status", "Text").Find("Live") == 0; }, 30000));

  std::vector<IFormCtrl*> charts;
  std::vector<CCastimerView*> views;
  for (int i = 0; i < count; ++i) {
    CCastimerView* view = Open("0302", 760 + 20 * i, 20 * i);
    ASSERT_NE(view, nullptr) << "chart " << i;
    views.push_back(view);
    charts.push_back(view->GetForm());
    // The chart's prices and its formula come while the trader clicks.
    const long answered = ClickAnswerMs(board->GetForm());
    EXPECT_GE(answered, 0) << "chart " << i;
    EXPECT_LT(answered, kAnswerMs) << "chart " << i;
  }
  const std::string off = "is switched off on this chart: its formula ran past ";
  for (std::size_t i = 0; i < views.size(); ++i)
    EXPECT_TRUE(PumpUntil([&] { return Count(MessageLines(views[i]), off) == 1; }, 30000))
        << "chart " << i << ": " << MessageLines(views[i]);
  for (CCastimerView* view : views) {
    const std::string said = MessageLines(view);
    EXPECT_EQ(Count(said, "1 s that the scripts of all screens may take together for a load"), 1) << said;
  }
  // Each chart ran its formula once: the engine stopped it once, and nothing ran it again.
  EXPECT_EQ(Count(castimer_test::LogText(), "The script ran longer than its time limit"), count)
      << castimer_test::LogText();

  ASSERT_EQ(Server("pace 2").rfind("ok", 0), 0u);
  ClickRounds(board->GetForm(), charts, 6);
  Picture(m_main->m_hWnd, "budget-charts-" + std::to_string(count) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Screens, CostlyCharts, testing::Values(3, 5),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Charts"; });

}  // namespace
