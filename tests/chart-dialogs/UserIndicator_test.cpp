// The user indicator editor on a chart screen: lines typed on two tabs, a failing formula that
// keeps the dialog open, a file saved as UTF-16 XML that Python reads back and the tree reads
// again, the indicator added in a new pane, and Cancel leaving the chart as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Memory/MemoryImpl.h"
#include "UserIndicator.h"
#include "chart_dialog_fixture.h"
#include "graphs/GraphBase.h"
#include "indicators/VantrelData.h"
#include "platform/surface.h"
#include "platform/tabctrl.h"
#include "platform/treeview.h"
#include "screen_helpers.h"

using namespace chartdlg_test;

namespace {

// Drives the editor through its real window and checks the outcome in the controls, in the saved
// file and on the chart. Each test registers a callback with OnceShown before it starts the modal
// dialog, so the callback plays the user while the starting call is still running, and it must
// finish by closing the dialog. The fixture redirects the UserData directory to a fresh temporary
// folder, which is where the indicator files are written and looked for. Results that outlive the
// dialog are checked after the modal call has returned.
constexpr int kTree = 21215, kName = 21216, kSave = 21218, kTabs = 21220, kFormula = 21221, kCompile = 21222,
              kResult = 21223, kLineTitle = 21114, kArg1 = 21102, kArg2 = 21105;

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

// Replaces the whole text at once, then sends EN_CHANGE to the dialog directly, so its change
// handler runs even if the control does not report a text set by code.
void Type(HWND dialog, int id, const char* text) {
  ::SetWindowText(Item(dialog, id), text);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(Item(dialog, id)));
}

void Press(HWND dialog, int id) {
  ClickControl(dialog, id);
  // Handles what the click left queued, so an expectation on the next line sees its effect.
  orvex::display::PumpUntilIdle();
}

// A click on the tab's caption: the dialog is asked before and told after, as with a user.
void ClickTab(HWND dialog, int index) {
  auto* tabs = static_cast<CTabCtrl*>(CWnd::FromHandle(Item(dialog, kTabs)));
  CRect r;
  tabs->GetItemRect(index, &r);
  // GetItemRect answers in the tab control's own client coordinates, so the click goes to that
  // window and not to the dialog.
  orvex::display::Click(tabs->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  orvex::display::PumpUntilIdle();
}

// Searches only the direct children of the first root item, by exact text; returns nullptr when
// none matches.
HTREEITEM FindItem(CTreeCtrl* tree, const char* text) {
  for (HTREEITEM item = tree->GetChildItem(tree->GetRootItem()); item; item = tree->GetNextSiblingItem(item))
    if (tree->GetItemText(item) == text) return item;
  return nullptr;
}

// The shell receives script and argument in single quotes, so neither may contain one. Standard
// error is merged into the result, so a Python traceback shows up in the failed comparison. If the
// pipe cannot be opened the result is empty.
std::string RunPython(const std::string& script, const std::string& arg) {
  const std::string command = "/usr/bin/python3 -c '" + script + "' '" + arg + "' 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

class UserIndicatorDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string, and m_dir is
    // copied from it only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "userind-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_oldUserData = CMemoryImpl::GetUserDataDir();
    CMemoryImpl::SetValue("Directory", "UserData", m_dir.c_str());
  }
  void TearDown() override {
    CMemoryImpl::SetValue("Directory", "UserData", m_oldUserData.c_str());
    // The error_code overload does not throw, so a failed cleanup does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    DialogTest::TearDown();
  }
  std::string Folder() const { return m_dir + "/Chart/UserIndicator"; }
  // The pane's "User Indicator..." command with `drive` playing the user.
  int RunFromChart(ChartScreen& screen, std::function<void(HWND)> drive) {
    // Must come before ExecuteRMenu, which does not return until the dialog is closed.
    OnceShown(std::move(drive));
    CPoint none(-1, -1);
    // The result is 1 after OK and after Cancel alike, so it does not tell whether an indicator
    // was added; tests look at the chart for that.
    return screen.frame->ExecuteRMenu(1064, none);
  }

  std::string m_dir;
  CString m_oldUserData;
};

TEST_F(UserIndicatorDialog, TwoLinesSavedReadByPythonAndAddedInANewPane) {
  ChartScreen screen;
  const int panes = screen.sheet->GetFrameCnt();
  EXPECT_EQ(RunFromChart(screen, [](HWND dialog) {
              EXPECT_EQ(TextOf(dialog), "User Indicator");
              Type(dialog, kFormula, "ma(c, __nArg1)");
              Type(dialog, kLineTitle, "Average");
              Type(dialog, kArg1, "5");
              ClickTab(dialog, 1);
              EXPECT_EQ(TextOf(Item(dialog, kFormula)), "") << "line 2 starts empty";
              Type(dialog, kFormula, "c * 2");
              Type(dialog, kName, "Twice");
              Press(dialog, kSave);
              EXPECT_EQ(TextOf(Item(dialog, kResult)), "No Syntax Error");
              auto* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(Item(dialog, kTree)));
              EXPECT_NE(FindItem(tree, "Twice"), nullptr) << "the tree lists the saved file";
              ClickTab(dialog, 0);
              EXPECT_EQ(TextOf(Item(dialog, kFormula)), "ma(c, __nArg1)");
              SavePng(dialog, "user_indicator");
              ExpectCombosShowTheirNames(dialog);
              Press(dialog, IDOK);
            }),
            1);
  ASSERT_EQ(screen.sheet->GetFrameCnt(), panes + 1) << "the indicator goes to a new pane";
  // Frames are counted from zero, so the old count is the index of the new pane: with 2 panes
  // before, the added one is frame 2.
  CSubFrame* added = screen.sheet->GetFrame(panes);
  ASSERT_EQ(added->GetGraphCnt(), 1);
  const CChartPropData& def = added->GetGraph(0)->GetPropData();
  ASSERT_EQ(def.m_arrSubGraph.GetSize(), 2);
  EXPECT_EQ(def.m_arrSubGraph[0].m_strPython, "ma(c, __nArg1)");
  EXPECT_EQ(def.m_arrSubGraph[0].m_strTitle, "Average");
  EXPECT_EQ(def.m_arrSubGraph[1].m_strPython, "c * 2");
  EXPECT_EQ(def.m_nArg[0], 5);
  ASSERT_EQ(def.m_arrRemark.GetSize(), 2);
  EXPECT_EQ(def.m_arrRemark[0].m_strText, "Average");

  const std::string path = Folder() + "/Twice.xml";
  // Uses double quotes only, because RunPython wraps it in single quotes. The bytes FF FE are the
  // little-endian UTF-16 byte order mark, and the argument list is cut to its first two entries:
  // the typed 5 and an untouched 0.
  const char* script =
      "import sys, xml.etree.ElementTree as ET\n"
      "raw = open(sys.argv[1], \"rb\").read()\n"
      "print(\"bom\", raw[:2] == b\"\\xff\\xfe\")\n"
      "root = ET.parse(sys.argv[1]).getroot()\n"
      "print(root.tag, root.find(\"FUNC\").get(\"TEXT\"), root.find(\"ANALTYPE\").text)\n"
      "data = root.find(\"CHARTDATA\")\n"
      "print(\"args\", [a.text for a in data.iter(\"ARG\")][:2])\n"
      "for s in data.iter(\"SUBGRAPH\"): print(\"line\", s.find(\"TITLE\").text, \"|\", s.find(\"PYTHON\").text)\n"
      "print(\"remarks\", [r.text for r in data.iter(\"SUB\")])\n";
  EXPECT_EQ(RunPython(script, path),
            "bom True\n"
            "ANALFUNC UserIndicator Anal_UserIndicator\n"
            "args ['5', '0']\n"
            "line Average | ma(c, __nArg1)\n"
            "line Line 2 | c * 2\n"
            "remarks ['Average', 'Line 2']\n");

  // Read back through the tree: the file's lines and arguments are shown again.
  RunFromChart(screen, [](HWND dialog) {
    auto* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(Item(dialog, kTree)));
    HTREEITEM item = FindItem(tree, "Twice");
    ASSERT_NE(item, nullptr);
    tree->SelectItem(item);
    orvex::display::PumpUntilIdle();
    EXPECT_EQ(TextOf(Item(dialog, kName)), "Twice");
    EXPECT_EQ(TextOf(Item(dialog, kArg1)), "5");
    EXPECT_EQ(TextOf(Item(dialog, kFormula)), "ma(c, __nArg1)");
    ClickTab(dialog, 1);
    EXPECT_EQ(TextOf(Item(dialog, kFormula)), "c * 2");
    Press(dialog, IDCANCEL);
  });
}

// A line that does not compile keeps the dialog open with the message; nothing is saved, and
// the code is compiled only: a formula that would write a file when run leaves no file.
TEST_F(UserIndicatorDialog, AFailingLineKeepsTheDialogOpenAndCancelChangesNothing) {
  ChartScreen screen;
  const std::string before = SaveChart(screen.chart);
  const std::string marker = m_dir + "/ran";
  EXPECT_EQ(RunFromChart(screen, [&](HWND dialog) {
              // Two lines of valid Python: running the first would create the marker file,
              // compiling it does not.
              Type(dialog, kFormula, ("open(\"" + marker + "\", \"w\")\nc").c_str());
              Press(dialog, kCompile);
              EXPECT_EQ(TextOf(Item(dialog, kResult)), "No Syntax Error");
              Type(dialog, kFormula, "c +");
              Type(dialog, kName, "Broken");
              Press(dialog, kSave);
              EXPECT_EQ(TextOf(Item(dialog, kResult)), "Correct Error Please");
              Press(dialog, IDOK);
              EXPECT_TRUE(::IsWindowVisible(dialog)) << "OK stays open on an error";
              SavePng(dialog, "user_indicator_error");
              // Save and OK both left the dialog open, so this Cancel is what ends the modal call.
              Press(dialog, IDCANCEL);
            }),
            1);
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the check ran the formula";
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/Broken.xml"));
  EXPECT_EQ(SaveChart(screen.chart), before);
}

// Names typed by the user stay inside the indicator folder; an empty name saves nothing.
TEST_F(UserIndicatorDialog, NamesOutsideTheFolderAreRefused) {
  ChartScreen screen;
  for (const char* name : {"", "../escape", "a/b"}) {
    // Drops texts left from the previous round, so the count of one below belongs to this name
    // alone.
    orvex::test::TakeMessageBoxTexts();
    RunFromChart(screen, [name](HWND dialog) {
      Type(dialog, kName, name);
      // The answer is queued before the press, because the message box opens during it.
      orvex::test::PushAnswer("IDOK");
      Press(dialog, kSave);
      Press(dialog, IDCANCEL);
    });
    const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0], *name ? CString::Formatted("\"%s\" cannot be a file name.", name) : CString("File name is empty"));
  }
  // Where "../escape" would land: one level above Chart/UserIndicator.
  EXPECT_FALSE(std::filesystem::exists(m_dir + "/Chart/escape.xml"));
  // This overload throws if the folder does not exist, so the folder must be there as well as
  // empty.
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

// A real argument read from a file shows two decimals and keeps its fraction when collected.
TEST_F(UserIndicatorDialog, RealArgumentsStayReal) {
  ChartScreen screen;
  // A copy, so the changes below do not touch the definition GetPropData points to.
  CChartPropData written = *CVantrelData::GetPropData("UserIndicator");
  // 0x2 is bit 1, matching index 1 in m_dArg and the second argument's edit, kArg2.
  written.m_nArgType = 0x2;
  written.m_dArg[1] = 1.5;
  // The file is written here without the dialog, so the test creates the folder itself.
  std::filesystem::create_directories(Folder());
  ASSERT_TRUE(CUserIndicator::WriteIndicatorFile((Folder() + "/Real.xml").c_str(), written));
  IComDialog* dialog = Make("Vantrel.UserIndicator.1");
  ASSERT_NE(dialog, nullptr);
  dialog->SetValuePtr("SUBFRAME", screen.frame);
  OnceShown([](HWND window) {
    auto* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(Item(window, kTree)));
    tree->SelectItem(FindItem(tree, "Real"));
    orvex::display::PumpUntilIdle();
    EXPECT_EQ(TextOf(Item(window, kArg2)), "1.50");
    Type(window, kArg2, "2.75");
    Press(window, IDOK);
  });
  EXPECT_EQ(dialog->DoModalDlg(), 1);
  CChartPropData def;
  // The dialog fills the test's own def through this pointer.
  void* out = &def;
  EXPECT_EQ(dialog->GetValuePtr("CHARTPROPDATA", out), 1);
  EXPECT_DOUBLE_EQ(def.m_dArg[1], 2.75);
  EXPECT_EQ(def.m_strUserIndicatorFile, "Real.xml");
  // Freed last, since the collected values are read from the dialog after it has closed.
  Free("Vantrel.UserIndicator.1", dialog);
}

}  // namespace
