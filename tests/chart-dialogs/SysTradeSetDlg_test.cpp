// The system trading dialog on a chart screen: a strategy with a broken sell condition is
// refused on its tab, mended it goes onto the chart as a system-trading graph; renaming in the
// tree renames the file; Escape does not close, Cancel leaves chart and files as they were.
#include <filesystem>

#include "Memory/MemoryImpl.h"
#include "StopLossGrid.h"
#include "SysTradeSetDlg.h"
#include "chart_dialog_fixture.h"
#include "graphs/GraphSysTrade.h"
#include "platform/surface.h"
#include "platform/tabctrl.h"
#include "platform/treeview.h"
#include "platform/windowdc.h"
#include "screen_helpers.h"
#include "systrade/SysTradeProp.h"

using namespace chartdlg_test;

namespace {

constexpr int kTree = 21192, kTabs = 21191, kFormula = 21194, kName = 21199, kMessage = 21200, kCompile = 21197,
              kOk = 32769;

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
CTreeCtrl* Tree(HWND dialog) { return static_cast<CTreeCtrl*>(CWnd::FromHandle(Item(dialog, kTree))); }

void Press(HWND dialog, int id) {
  ClickControl(dialog, id);
  orvex::display::PumpUntilIdle();
}

HTREEITEM FindStrategy(CTreeCtrl* tree, const char* group, const char* name) {
  for (HTREEITEM g = tree->GetRootItem(); g; g = tree->GetNextSiblingItem(g)) {
    if (tree->GetItemText(g) != group) continue;
    for (HTREEITEM item = tree->GetChildItem(g); item; item = tree->GetNextSiblingItem(item))
      if (tree->GetItemText(item) == name) return item;
  }
  return nullptr;
}

// A click on the label of the strategy, as a user selects it.
void ClickStrategy(HWND dialog, const char* name, const char* group = "User") {
  CTreeCtrl* tree = Tree(dialog);
  HTREEITEM item = FindStrategy(tree, group, name);
  ASSERT_NE(item, nullptr) << name;
  CRect r;
  tree->GetItemRect(item, &r, TRUE);
  orvex::display::Click(tree->m_hWnd, r.left + 3, r.CenterPoint().y);
  orvex::display::PumpUntilIdle();
}

// The stop-loss grid shows its four rules and every text whole: no column or row beyond its
// box, so it takes no scroll bar.
void ExpectStopLossGridFits(HWND dialog) {
  auto* grid = dynamic_cast<CStopLossGrid*>(CWnd::FromHandlePermanent(Item(dialog, CStopLossGrid::kControlId)));
  ASSERT_NE(grid, nullptr);
  CRect client;
  grid->GetClientRect(&client);
  int width = grid->GetSH_Width(), height = grid->GetTH_Height();
  for (int col = 0; col < CStopLossGrid::kColumns; ++col) width += grid->GetColWidth(col);
  for (long row = 0; row < grid->GetNumberRows(); ++row) height += grid->GetRowHeight(row);
  EXPECT_EQ(grid->GetNumberRows(), 4);
  EXPECT_LE(width, client.Width());
  EXPECT_LE(height, client.Height());
  CClientDC dc(grid);
  CFont* old = dc.SelectObject(CWnd::FromHandle(dialog)->GetFont());
  for (int col = 0; col < CStopLossGrid::kColumns; ++col)
    for (long row = -1; row < grid->GetNumberRows(); ++row) {
      const CString text = grid->QuickGetText(col, row);
      EXPECT_LE(dc.GetTextExtent(text).cx, grid->GetColWidth(col)) << text;
    }
  dc.SelectObject(old);
}

int CurrentTab(HWND dialog) { return static_cast<int>(::SendMessage(Item(dialog, kTabs), TCM_GETCURSEL, 0, 0)); }

class SysTradeDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "systrade-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_oldUserData = CMemoryImpl::GetUserDataDir();
    m_oldData = CMemoryImpl::GetDataDir();
    CMemoryImpl::SetValue("Directory", "UserData", (m_dir + "/user").c_str());
    CMemoryImpl::SetValue("Directory", "Data", (m_dir + "/data").c_str());
  }
  void TearDown() override {
    CMemoryImpl::SetValue("Directory", "UserData", m_oldUserData.c_str());
    CMemoryImpl::SetValue("Directory", "Data", m_oldData.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    DialogTest::TearDown();
  }
  std::string UserFile(const char* name) const { return m_dir + "/user/Chart/SystemTrading/Strategy/" + name + ".xml"; }
  // "s1": a moving-average crossing whose sell condition does not compile.
  void WriteS1() {
    CSysTradeProp s1;
    s1.m_strName = "s1";
    s1.m_nArgValue[0] = 5;
    s1.m_strPythonBuy = "cross(c, ma(c, __nArg1))";
    s1.m_strPythonBuySett = "cross(ma(c, __nArg1), c)";
    s1.m_strPythonSell = "cross(ma(c, __nArg1), c) +";
    s1.m_strPythonSellSett = "cross(c, ma(c, __nArg1))";
    ASSERT_TRUE(vantrel::SaveStrategy(s1));
  }
  int RunFromChart(ChartScreen& screen, std::function<void(HWND)> drive) {
    OnceShown(std::move(drive));
    CPoint none(-1, -1);
    return screen.frame->ExecuteRMenu(1060, none);
  }
  static int SysTradeGraphs(ChartScreen& screen) {
    int n = 0;
    for (int g = 0; g < screen.frame->GetGraphCnt(); ++g) n += screen.frame->GetGraph(g)->GetObjType() == GRAPH_SYSTRADE;
    return n;
  }

  std::string m_dir;
  CString m_oldUserData, m_oldData;
};

TEST_F(SysTradeDialog, ABrokenSellConditionIsShownOnItsTabAndMendedGoesOntoTheChart) {
  WriteS1();
  ChartScreen screen;
  ASSERT_EQ(SysTradeGraphs(screen), 0);
  EXPECT_EQ(RunFromChart(screen, [](HWND dialog) {
              EXPECT_EQ(TextOf(dialog), "System Trading");
              ClickStrategy(dialog, "s1");
              EXPECT_EQ(TextOf(Item(dialog, kName)), "s1");
              EXPECT_EQ(TextOf(Item(dialog, kFormula)), "cross(c, ma(c, __nArg1))");
              Press(dialog, kCompile);
              EXPECT_EQ(CurrentTab(dialog), CSysTradeSetDlg::kTabSell);
              EXPECT_EQ(TextOf(Item(dialog, kFormula)), "cross(ma(c, __nArg1), c) +");
              const CString message = TextOf(Item(dialog, kMessage));
              EXPECT_EQ(message.Left(message.Find('\r')), "Sell : Correct Error Please") << message.c_str();
              SavePng(dialog, "systrade_sell_error");
              Press(dialog, kOk);
              EXPECT_TRUE(::IsWindowVisible(dialog)) << "OK is refused while a condition fails";
              ::SetWindowText(Item(dialog, kFormula), "cross(ma(c, __nArg1), c)");
              Press(dialog, kOk);
            }),
            1);
  ASSERT_EQ(SysTradeGraphs(screen), 1) << "OK adds the system-trading graph";
  CGraphSysTrade* graph = nullptr;
  for (int g = 0; g < screen.frame->GetGraphCnt(); ++g)
    if (!graph) graph = dynamic_cast<CGraphSysTrade*>(screen.frame->GetGraph(g));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetSysTradeProp().m_strName, "s1");
  EXPECT_EQ(graph->GetSysTradeProp().m_strPythonSell, "cross(ma(c, __nArg1), c)");
  CSysTradeProp saved;
  ASSERT_TRUE(vantrel::LoadStrategy("s1", saved));
  EXPECT_EQ(saved.m_strPythonSell, "cross(ma(c, __nArg1), c)") << "OK saves the user strategy";

  // Opened again from the pane, the dialog shows the graph's strategy; a second OK keeps one graph.
  RunFromChart(screen, [](HWND dialog) {
    EXPECT_EQ(TextOf(Item(dialog, kName)), "s1");
    EXPECT_NE(Tree(dialog)->GetSelectedItem(), nullptr);
    Press(dialog, kOk);
  });
  EXPECT_EQ(SysTradeGraphs(screen), 1);
}

// The installation's strategies under "System", opened from the pane's menu as a user opens the
// dialog: the order box shows no order type, and a shipped strategy picked and confirmed runs on
// the sample bars, buying and selling.
TEST_F(SysTradeDialog, TheInstallationsStrategiesRunOnTheSampleBars) {
  const std::filesystem::path shipped = ORVEX_SOURCE_DIR "/dist/Data/Chart/SystemTrading/Strategy";
  const std::filesystem::path data = m_dir + "/data/Chart/SystemTrading/Strategy";
  std::filesystem::create_directories(data);
  for (const auto& file : std::filesystem::directory_iterator(shipped)) std::filesystem::copy_file(file, data / file.path().filename());
  ChartScreen screen;
  std::vector<CString> system;
  orvex::test::PushAnswer(CString("System Trading..."));
  OnceShown([&](HWND dialog) {
    CTreeCtrl* tree = Tree(dialog);
    for (HTREEITEM g = tree->GetRootItem(); g; g = tree->GetNextSiblingItem(g))
      if (tree->GetItemText(g) == "System")
        for (HTREEITEM item = tree->GetChildItem(g); item; item = tree->GetNextSiblingItem(item))
          system.push_back(tree->GetItemText(item));
    EXPECT_FALSE(::IsWindowVisible(Item(dialog, 21170))) << "no order type";
    EXPECT_FALSE(::IsWindowVisible(Item(dialog, 21379)));
    EXPECT_TRUE(::IsWindowVisible(Item(dialog, 21171))) << "the apply row shows";
    ClickStrategy(dialog, "MA Cross", "System");
    EXPECT_EQ(TextOf(Item(dialog, kName)), "MA Cross");
    SavePng(dialog, "systrade_system_strategy");
    ExpectStopLossGridFits(dialog);
    Press(dialog, kOk);
  });
  orvex::display::Click(screen.chart->GetSafeHwnd(), 300, 200, 3);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u) << "the menu and the dialog were shown";
  EXPECT_EQ(system, (std::vector<CString>{"MA Cross", "MACD Signal", "RSI Reversal"}));
  ASSERT_EQ(SysTradeGraphs(screen), 1);
  CGraphSysTrade* graph = nullptr;
  for (int g = 0; g < screen.frame->GetGraphCnt(); ++g)
    if (!graph) graph = dynamic_cast<CGraphSysTrade*>(screen.frame->GetGraph(g));
  ASSERT_NE(graph, nullptr);
  int buys = 0, sells = 0;
  for (int bar = 0; bar < graph->GetBuySig().GetSize(); ++bar) {
    const int codes = graph->CodesAt(bar);
    buys += codes > 0 && (codes & CGraphSysTrade::SIG_BUY);
    sells += codes > 0 && (codes & CGraphSysTrade::SIG_SELL);
  }
  EXPECT_GT(buys, 2);
  EXPECT_GT(sells, 2);
  EXPECT_FALSE(std::filesystem::exists(UserFile("MA Cross"))) << "a system strategy is not saved";
}

// Enter on the selected user strategy opens its label; the typed name renames the file. A
// system strategy cannot be renamed. Each input goes through the dialog's own modal loop (its
// message filter arms the rename), so each step ends and the next one runs when it is idle.
TEST_F(SysTradeDialog, RenamingInTheTreeRenamesTheFile) {
  WriteS1();
  std::filesystem::create_directories(m_dir + "/data/Chart/SystemTrading/Strategy");
  std::filesystem::copy_file(UserFile("s1"), m_dir + "/data/Chart/SystemTrading/Strategy/Shipped.xml");
  ChartScreen screen;
  auto clickLabel = [](HWND dialog, const char* group, const char* name) {
    CTreeCtrl* tree = Tree(dialog);
    HTREEITEM item = FindStrategy(tree, group, name);
    ASSERT_NE(item, nullptr) << name;
    CRect r;
    tree->GetItemRect(item, &r, TRUE);
    orvex::display::Click(tree->m_hWnd, r.left + 3, r.CenterPoint().y);
  };
  std::vector<std::function<void(HWND)>> steps = {
      [&](HWND dialog) { clickLabel(dialog, "System", "Shipped"); },
      [](HWND) { orvex::display::KeyPress(VK_RETURN); },
      [&](HWND dialog) {
        EXPECT_EQ(Tree(dialog)->GetEditControl(), nullptr) << "a system strategy keeps its name";
        clickLabel(dialog, "User", "s1");
      },
      [](HWND) { orvex::display::KeyPress(VK_RETURN); },
      [](HWND dialog) {
        CEdit* edit = Tree(dialog)->GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText("renamed");
        orvex::display::KeyPress(VK_RETURN);
      },
      [this](HWND dialog) {
        EXPECT_NE(FindStrategy(Tree(dialog), "User", "renamed"), nullptr);
        EXPECT_TRUE(std::filesystem::exists(UserFile("renamed")));
        EXPECT_FALSE(std::filesystem::exists(UserFile("s1")));
        EXPECT_EQ(TextOf(Item(dialog, kName)), "renamed") << "the shown strategy follows its file";
        SavePng(dialog, "systrade_renamed");
        orvex::display::KeyPress(VK_ESCAPE);
      },
      [](HWND dialog) {
        EXPECT_TRUE(::IsWindowVisible(dialog)) << "Escape does not close the dialog";
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
      },
  };
  for (auto& step : steps) OnceShown(step);
  CPoint none(-1, -1);
  screen.frame->ExecuteRMenu(1060, none);
  EXPECT_TRUE(std::filesystem::exists(UserFile("renamed")));
}

// Cancel leaves the chart as it was, and edits that were not saved leave the file as it was.
TEST_F(SysTradeDialog, CancelChangesNothing) {
  WriteS1();
  ChartScreen screen;
  const std::string before = SaveChart(screen.chart);
  const auto stamp = std::filesystem::last_write_time(UserFile("s1"));
  EXPECT_EQ(RunFromChart(screen, [](HWND dialog) {
              ClickStrategy(dialog, "s1");
              ::SetWindowText(Item(dialog, kFormula), "c > 0");
              Press(dialog, IDCANCEL);
            }),
            1);
  EXPECT_EQ(SaveChart(screen.chart), before);
  EXPECT_EQ(std::filesystem::last_write_time(UserFile("s1")), stamp);
  CSysTradeProp kept;
  ASSERT_TRUE(vantrel::LoadStrategy("s1", kept));
  EXPECT_EQ(kept.m_strPythonBuy, "cross(c, ma(c, __nArg1))");
}

// Save, Del and the confirmation: a typed name outside the folder is refused; "Del" answered
// No keeps the file, Yes removes it, and either way the name edit is emptied.
TEST_F(SysTradeDialog, SaveAndDeleteStayInTheStrategyFolder) {
  ChartScreen screen;
  RunFromChart(screen, [this](HWND dialog) {
    ::SetWindowText(Item(dialog, kFormula), "c > o");
    ::SetWindowText(Item(dialog, kName), "../out");
    orvex::test::PushAnswer("IDOK");
    Press(dialog, 21190);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/user/Chart/SystemTrading/out.xml"));
    ::SetWindowText(Item(dialog, kName), "mine");
    Press(dialog, 21190);
    EXPECT_TRUE(std::filesystem::exists(UserFile("mine")));
    EXPECT_NE(FindStrategy(Tree(dialog), "User", "mine"), nullptr);
    orvex::test::PushAnswer("IDNO");
    Press(dialog, 21276);
    EXPECT_TRUE(std::filesystem::exists(UserFile("mine")));
    EXPECT_EQ(TextOf(Item(dialog, kName)), "");
    ::SetWindowText(Item(dialog, kName), "mine");
    orvex::test::PushAnswer("IDYES");
    Press(dialog, 21276);
    EXPECT_FALSE(std::filesystem::exists(UserFile("mine")));
    EXPECT_EQ(FindStrategy(Tree(dialog), "User", "mine"), nullptr);
    Press(dialog, IDCANCEL);
  });
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "\"../out\" cannot be a file name.");
  EXPECT_EQ(boxes[1], "Delete mine?");
}

}  // namespace
