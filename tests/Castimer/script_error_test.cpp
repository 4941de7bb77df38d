// A form script that fails at run time, in each language: the trader clicks a button whose
// handler calls a method the control does not have, or one whose handler loops until the script
// time limit stops it. The error reaches the screen's message line (and the frame's message bar)
// with the form, the line, the column and the line's text; no box stops the screen. The browser
// runs offline on a copy of the installation that holds the three failing screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CastimerView.h"
#include "ChildFrm.h"
#include "CtrlBase.h"
#include "MainFrm.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/display.h"
#include "platform/messagebox.h"

namespace {

constexpr char kChannelTitle[] = "Castimer script error test channel manager";

using castimer_test::CloseBrowser;
using castimer_test::Pump;
using castimer_test::StartOffline;

struct Failing {
  const char* language;  // as the form's ScriptLanguage names it
  int number;
  const char* code;      // TR code of the screen
  const char* script;    // the failing call is on its third line, the endless loop on `spinLine`
  const char* said;      // what the description names
  int column;            // where the error points on that line, from 1
  int spinLine;
  int spinColumn;
  const char* spinText;  // what the loop's stop says, and the loop's line
};

const Failing kFailing[] = {
    {"Python", 0, "0801",
     "def Go_OnClick(self):\n    Status.Text = 'clicked'\n    Status.NoSuchMethod(1)\n"
     "def Spin_OnClick(self):\n    while True: pass\n",
     "NoSuchMethod", 5, 5, 5, "the script ran longer than its time limit and was stopped; Spin_OnClick is not run again : while True: pass"},
    {"JScript", 2, "0802",
     "function Go_OnClick(self) {\n  Status.Text = 'clicked';\n  Status.NoSuchMethod(1);\n}\n"
     "function Spin_OnClick(self) {\n  for (;;) {}\n}\n",
     "NoSuchMethod", 10, 6, 3, "The script ran longer than its time limit of 1 seconds and was stopped : for (;;) {}"},
    {"VBScript", 1, "0803",
     "Sub Go_OnClick(self)\n  Status.Text = \"clicked\"\n  Status.NoSuchMethod 1\nEnd Sub\n"
     "Sub Spin_OnClick(self)\n  Do While True\n  Loop\nEnd Sub\n",
     "NoSuchMethod", 3, 6, 3, "The script ran longer than its time limit of 1 seconds and was stopped : Do While True"},
};

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The trader's click on a button of the screen, and what it sets off.
void ClickButton(IFormCtrl* form, const char* name) {
  const HWND button = form->FindControl(name)->GetHwnd();
  RECT rect;
  ::GetClientRect(button, &rect);
  orvex::display::Click(button, rect.right / 2, rect.bottom / 2);
  Pump();
}

// The failing screens in the installation's form folder and menu.
void AddFailingScreens() {
  std::string items;
  for (const Failing& f : kFailing) {
    const std::string name = std::string("Fails") + f.language;
    std::ofstream(std::filesystem::path("Form") / (name + ".xml"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<Form Name=\"" << name << "\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"80\" Title=\"Failing " << f.language
        << "\" ScriptLanguage=\"" << f.number << "\">\n<controls>\n<self>\n"
        << "<Button Name=\"Go\" Left=\"8\" Top=\"8\" Width=\"80\" Height=\"24\" Text=\"Go\" TabOrder=\"1\"></Button>\n"
        << "<Button Name=\"Spin\" Left=\"8\" Top=\"40\" Width=\"80\" Height=\"24\" Text=\"Spin\" TabOrder=\"2\"></Button>\n"
        << "<Label Name=\"Status\" Left=\"100\" Top=\"8\" Width=\"180\" Height=\"22\" Text=\"\"></Label>\n"
        << "</self>\n</controls>\n<script><![CDATA[" << f.script << "]]></script>\n</Form>\n";
    items += std::string("    <Item TrCode=\"") + f.code + "\" Title=\"" + name + "\" File=\"" + name +
             ".xml\" Kind=\"1\" Multi=\"1\"/>\n";
  }
  std::string menu = Read("Data/MainMenu.xml");
  menu.insert(menu.rfind("</MainMenu>"), "  <Folder Title=\"Failing\">\n" + items + "  </Folder>\n");
  std::ofstream("Data/MainMenu.xml", std::ios::trunc) << menu;
}

class ScriptErrorTest : public testing::TestWithParam<Failing> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("script-error-install", kChannelTitle));
    AddFailingScreens();
    s_channel = castimer_test::MakeLastingChannelWindow("CastimerScriptErrorChannel", kChannelTitle);
  }
  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }
  void TearDown() override {
    CloseBrowser();
    CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
  }

  // The browser started offline, and the screen of the TR code opened as the trader opens it; its
  // view, null when either did not come.
  static CCastimerView* StartAndOpen(const char* code) {
    if (!StartOffline() || !GetMainFrame()) return nullptr;
    Pump();
    orvex::test::TakeMessageBoxTexts();
    orvex::display::KeyPress(VK_F12);
    Pump();
    orvex::display::Text(code);
    Pump();
    const std::vector<CChildFrame*> children = castimer_test::Children(GetMainFrame());
    return children.size() == 1 && children[0]->GetFormView()->GetForm() ? children[0]->GetFormView() : nullptr;
  }
  static HWND s_channel;
};
HWND ScriptErrorTest::s_channel = nullptr;

}  // namespace

TEST_P(ScriptErrorTest, AFailedCallReachesTheScreensMessageLineWithItsPlace) {
  const Failing& f = GetParam();
  // The screen by its TR code, then a click on its button, as the trader does.
  CCastimerView* view = StartAndOpen(f.code);
  ASSERT_NE(view, nullptr);
  CMainFrame* main = GetMainFrame();
  IFormCtrl* form = view->GetForm();
  ClickButton(form, "Go");

  // The handler ran up to the failing call.
  EXPECT_STREQ(form->FindControl("Status")->GetTypeInfo("Text")->GetPropText(form->FindControl("Status")), "clicked");
  CString line;
  view->GetMessageLine().GetLBText(0, line);
  const std::string shown = line.GetString();
  const std::string place = std::string("Script error in Failing ") + f.language + ", line 3, column " +
                            std::to_string(f.column) + ": ";
  EXPECT_NE(shown.find(place), std::string::npos) << shown;
  EXPECT_NE(shown.find(f.said), std::string::npos) << shown;
  EXPECT_NE(shown.rfind(" : Status.NoSuchMethod"), std::string::npos) << shown;  // the line's text
  EXPECT_EQ(line[0], '[');  // stamped like every message
  // The frame's message bar says it too; no box was raised.
  EXPECT_NE(std::string(main->GetStatusBar().GetPaneText(0).GetString()).find(place), std::string::npos);
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
  EXPECT_TRUE(::IsWindowEnabled(main->m_hWnd));

  // Floated out of its frame, the screen shows the next failure on the line of its dialog.
  castimer_test::Children(main)[0]->SendMessage(WM_SYSCOMMAND, CChildFrame::ID_FLOATING);
  Pump();
  const HWND dialog = ::GetAncestor(form->FindControl("Go")->GetHwnd(), GA_ROOT);
  ASSERT_NE(dialog, main->m_hWnd);
  ClickButton(form, "Go");
  // Sized from the item itself: an error text longer than any fixed buffer must not be cut or overrun.
  const HWND strip = ::GetDlgItem(dialog, 101);
  const LRESULT length = ::SendMessage(strip, CB_GETLBTEXTLEN, 0, 0);
  ASSERT_GT(length, 0);
  std::string floated(static_cast<size_t>(length) + 1, '\0');
  ::SendMessage(strip, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(floated.data()));
  floated.resize(static_cast<size_t>(length));
  EXPECT_NE(floated.find(place), std::string::npos) << floated;
}

// A handler that loops until the script time limit stops it: the stop names the line that was
// running and its text, in every language.
TEST_P(ScriptErrorTest, AStoppedLoopIsNamedByTheLineThatRan) {
  const Failing& f = GetParam();
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "1");
  CCastimerView* view = StartAndOpen(f.code);
  ASSERT_NE(view, nullptr);
  ClickButton(view->GetForm(), "Spin");
  CString line;
  view->GetMessageLine().GetLBText(0, line);
  const std::string expected = std::string("Script error in Failing ") + f.language + ", line " + std::to_string(f.spinLine) +
                               ", column " + std::to_string(f.spinColumn) + ": " + f.spinText;
  EXPECT_NE(std::string(line.GetString()).find(expected), std::string::npos) << line.GetString();
  EXPECT_TRUE(::IsWindowEnabled(GetMainFrame()->m_hWnd));
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, ScriptErrorTest, testing::ValuesIn(kFailing),
                         [](const testing::TestParamInfo<Failing>& info) { return std::string(info.param.language); });

namespace {

constexpr char kStopChannelTitle[] = "Castimer stopped script test channel manager";

// A screen whose OnLoad waits in one call of the interpreter, with a button that waits the same
// way, one that loops and one that does its work.
const char kWaitingScript[] =
    "import time\n"
    "def Sleeps_OnLoad(self, strArg):\n"
    "    time.sleep(10 ** 6)\n"
    "def Wait_OnClick(self):\n"
    "    Status.Text = 'waiting'\n"
    "    time.sleep(10 ** 6)\n"
    "def Spin_OnClick(self):\n"
    "    while True:\n"
    "        pass\n"
    "def Ok_OnClick(self):\n"
    "    Status.Text = 'fine'\n";

class StoppedScriptTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("script-stop-install", kStopChannelTitle));
    std::ofstream(std::filesystem::path("Form") / "Sleeps.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<Form Name=\"Sleeps\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"80\" Title=\"Sleeps\" ScriptLanguage=\"0\">\n"
        << "<controls>\n<self>\n"
        << "<Button Name=\"Wait\" Left=\"8\" Top=\"8\" Width=\"60\" Height=\"24\" Text=\"Wait\" TabOrder=\"1\"></Button>\n"
        << "<Button Name=\"Spin\" Left=\"72\" Top=\"8\" Width=\"60\" Height=\"24\" Text=\"Spin\" TabOrder=\"2\"></Button>\n"
        << "<Button Name=\"Ok\" Left=\"136\" Top=\"8\" Width=\"60\" Height=\"24\" Text=\"Ok\" TabOrder=\"3\"></Button>\n"
        << "<Label Name=\"Status\" Left=\"200\" Top=\"8\" Width=\"180\" Height=\"22\" Text=\"\"></Label>\n"
        << "</self>\n</controls>\n<script><![CDATA[" << kWaitingScript << "]]></script>\n</Form>\n";
    std::string menu = Read("Data/MainMenu.xml");
    menu.insert(menu.rfind("</MainMenu>"),
                "  <Folder Title=\"Waiting\">\n    <Item TrCode=\"0804\" Title=\"Sleeps\" File=\"Sleeps.xml\" Kind=\"1\" "
                "Multi=\"1\"/>\n  </Folder>\n");
    std::ofstream("Data/MainMenu.xml", std::ios::trunc) << menu;
    s_channel = castimer_test::MakeLastingChannelWindow("CastimerStoppedScriptChannel", kStopChannelTitle);
  }
  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }
  void TearDown() override {
    CloseBrowser();
    CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
  }
  static HWND s_channel;
};
HWND StoppedScriptTest::s_channel = nullptr;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// The trader opens a screen whose OnLoad waits in time.sleep(10**6), then clicks its buttons: the
// wait is stopped at the script time limit, as a loop is and with the same message, and the
// browser goes on. A handler stopped once is not run at the next click, which says so.
TEST_F(StoppedScriptTest, AWaitIsStoppedAtTheLimitAndAStoppedHandlerIsNotRunAgain) {
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "1");
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  Pump();
  orvex::display::KeyPress(VK_F12);
  Pump();
  orvex::display::Text("0804");
  Pump();
  ASSERT_EQ(castimer_test::Children(main).size(), 1u);
  CCastimerView* view = castimer_test::Children(main)[0]->GetFormView();
  IFormCtrl* form = view->GetForm();
  ASSERT_NE(form, nullptr);
  const auto newest = [view] {
    CString line;
    if (view->GetMessageLine().GetCount() > 0) view->GetMessageLine().GetLBText(0, line);
    return std::string(line.GetString());
  };
  // OnLoad runs before the screen is among the open forms: its error shows on the frame's message bar.
  const std::string stopped = "the script ran longer than its time limit and was stopped; ";
  const std::string bar = main->GetStatusBar().GetPaneText(0).str();
  EXPECT_NE(bar.find("line 3, column 5: " + stopped + "Sleeps_OnLoad is not run again : time.sleep(10 ** 6)"),
            std::string::npos)
      << bar;
  CCtrlBase* status = form->FindControl("Status");
  const auto statusText = [status] { return std::string(status->GetTypeInfo("Text")->GetPropText(status).GetString()); };
  const auto click = [form](const char* button) { ClickButton(form, button); };

  click("Wait");
  EXPECT_EQ(statusText(), "waiting");
  EXPECT_NE(newest().find("line 6, column 5: " + stopped + "Wait_OnClick is not run again"), std::string::npos) << newest();
  click("Spin");
  EXPECT_NE(newest().find(stopped + "Spin_OnClick is not run again"), std::string::npos) << newest();
  click("Ok");
  EXPECT_EQ(statusText(), "fine");

  // Clicked again, the waiting button does nothing but say why.
  click("Wait");
  EXPECT_EQ(statusText(), "fine");
  EXPECT_NE(newest().find("Wait_OnClick is not run: it was stopped at the script time limit before"), std::string::npos)
      << newest();
  EXPECT_TRUE(::IsWindowEnabled(main->m_hWnd));
  EXPECT_EQ(Count(castimer_test::LogText(), "ScriptTimeLimitExceeded"), 3) << castimer_test::LogText();
}
