// The add-indicator dialog as the chart runs it: the catalog tree of the index-tree file, typing
// and Enter to find, where to add, the preview, the state written back to the file, and what
// the chart gets on OK, Cancel, a double click and "Attribute...".
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "data/FormInterface.h"
#include "XAxis.h"
#include "YAxis.h"
#include "XMLParser.h"
#include "chart_dialog_fixture.h"
#include "graphs/GraphBase.h"
#include "indicators/ChartPropData.h"
#include "indicators/VantrelData.h"
#include "platform/combobox.h"
#include "platform/edit.h"
#include "platform/treeview.h"

using namespace chartdlg_test;

namespace {

constexpr const char* kId = "Vantrel.AppendGraph.1";
enum { IDC_TREE = 21101, IDC_SEARCH = 21214, IDC_APPENDTO = 21189, IDC_YAXIS = 21186, IDC_ATTRIBUTE = 32768 };

// "Twin" stands in two groups with different ANAL values, so its text alone does not name an item,
// and one INDEX lies at the top level between the groups. MACD and "ma Ribbon" are the texts that
// begin with "ma" in any case, in that order. The "Twin" whose ANAL is "MA" is not one of them, so
// a search that read ANAL instead of the text would show up in the results.
const char kSmallTree[] =
    "<CHARTINDEXTREE>"
    "<IMG CX=\"16\" CY=\"16\" BASEDIR=\"Chart/IndexTree\"><ITEM TYPE=\"INDEX\">Index.bmp</ITEM>"
    "<ITEM TYPE=\"GROUP\">Group.bmp</ITEM></IMG>"
    "<GROUP TEXT=\"Price\" TYPE=\"GROUP\" EXPAND=\"Y\">"
    "<INDEX ANAL=\"Candle\">Candle</INDEX><INDEX ANAL=\"\">No item</INDEX><INDEX ANAL=\"Volume\">Twin</INDEX>"
    "</GROUP>"
    "<INDEX ANAL=\"Line\">Line</INDEX>"
    "<GROUP TEXT=\"Averages\" TYPE=\"GROUP\" EXPAND=\"N\">"
    "<INDEX ANAL=\"MACD\" TYPE=\"INDEX\">MACD</INDEX><INDEX ANAL=\"MA\">Twin</INDEX>"
    "<INDEX ANAL=\"MA\">ma Ribbon</INDEX><INDEX ANAL=\"PointAndFigure\">Point and Figure</INDEX>"
    "</GROUP>"
    "<SELECT><NODE>Candle</NODE><SEQ>0</SEQ></SELECT>"
    "</CHARTINDEXTREE>";

std::string TreeFile() { return I18NDir() + "/ChartIndexTree.xml"; }
// The user's copy, which keeps the state; the installation's file is never written.
std::string UserFolder() { return I18NDir() + "/user"; }
// No helper creates this folder or file, so a test can take the file's existence as proof that the
// dialog stored its state.
std::string UserTreeFile() { return UserFolder() + "/Chart/ChartIndexTree.xml"; }

// Reads in binary, so two results compare byte for byte. A file that cannot be opened gives an
// empty string, not a failure.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the whole text is on disk before a
// dialog opened afterwards reads it. Earlier contents are replaced.
void WriteTree(const std::string& xml) { std::ofstream(TreeFile(), std::ios::binary) << xml; }

// Neither the lookup nor the cast is checked here or in Combo: the dialog must still be open, and
// the id must name a control of that class.
CTreeCtrl& Tree(HWND dialog) { return *static_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, IDC_TREE))); }
CComboBox& Combo(HWND dialog, int id) { return *static_cast<CComboBox*>(CWnd::FromHandle(::GetDlgItem(dialog, id))); }

// "(none)" keeps a tree without a selection apart from a selected item whose text is empty.
CString SelectedText(HWND dialog) {
  CTreeCtrl& tree = Tree(dialog);
  HTREEITEM item = tree.GetSelectedItem();
  return item ? tree.GetItemText(item) : CString("(none)");
}

// The item of that text, the n-th in depth-first order.
HTREEITEM FindText(CTreeCtrl& tree, HTREEITEM item, const CString& text, int& n) {
  for (; item; item = tree.GetNextSiblingItem(item)) {
    // The counter is shared by reference through the recursion and goes down only when a text
    // matches, because && stops before n-- otherwise. For "Twin" with n = 1, the one under Price
    // lowers n to 0, and the one under Averages then matches. An item is tested before its
    // children, and they before its next sibling, which gives the depth-first order.
    if (tree.GetItemText(item) == text && n-- == 0) return item;
    if (HTREEITEM inner = FindText(tree, tree.GetChildItem(item), text, n)) return inner;
  }
  return nullptr;
}
// Here n is taken by value, so the countdown uses up a local copy and the caller's number stays as
// it was.
HTREEITEM FindText(HWND dialog, const CString& text, int n = 0) {
  return FindText(Tree(dialog), Tree(dialog).GetRootItem(), text, n);
}

// Types over what the search field shows (the selected item's text).
void TypeInSearch(HWND dialog, const char* text) {
  // The typed text goes to the window with the focus, so the field gets it first. Selecting from 0
  // to -1 marks the whole text, which the first typed character then replaces.
  const HWND edit = ::GetDlgItem(dialog, IDC_SEARCH);
  ::SetFocus(edit);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  orvex::display::Text(text);
  // Lets the dialog react to the typing before the caller reads the selection or the preview.
  orvex::display::PumpUntilIdle();
}

void ClickButton(HWND dialog, int id) {
  const HWND button = ::GetDlgItem(dialog, id);
  CRect rect;
  ::GetClientRect(button, &rect);
  orvex::display::Click(button, rect.Width() / 2, rect.Height() / 2);
}

// The preview chart: the chart window inside the preview group box.
CShChart* PreviewOf(HWND dialog) {
  const HWND box = ::GetDlgItem(dialog, 21285);
  // FromHandlePermanent gives null for a handle without a lasting window object, and the
  // dynamic_cast gives null for a window that is not a chart. A null result therefore means that
  // the box holds no preview chart.
  return dynamic_cast<CShChart*>(CWnd::FromHandlePermanent(::GetWindow(box, GW_CHILD)));
}

class AppendGraphTest : public DialogTest {
 protected:
  void SetUp() override {
    // The base goes first because it sets up the environment that the paths below depend on. The
    // old user folder has to be read before it is replaced, or TearDown would have nothing to
    // restore.
    DialogTest::SetUp();
    WriteTree(kSmallTree);
    m_oldUserData = CMemoryImpl::GetUserDataDir();
    CMemoryImpl::SetValue("Directory", "UserData", UserFolder().c_str());
  }
  void TearDown() override {
    // With an error code, removing a file or folder that was not made does not throw, so tests
    // that store no state clean up the same way.
    std::error_code ignored;
    std::filesystem::remove(TreeFile(), ignored);
    std::filesystem::remove_all(UserFolder(), ignored);
    CMemoryImpl::SetValue("Directory", "UserData", m_oldUserData.c_str());
    DialogTest::TearDown();
  }
  // A dialog set up as the chart sets it up.
  IComDialog* Open(ChartScreen& screen) {
    // The caller owns the result and gives it back with Free. The screen must outlive the dialog's
    // use, since the data set, application and sheet are handed over as plain pointers.
    IComDialog* dialog = Make(kId, CWnd::FromHandle(screen.form.GetFormHwnd()));
    dialog->SetValuePtr("DATASET", screen.Data());
    dialog->SetValuePtr("APPPLICATION", &screen.app);
    dialog->SetValuePtr("SHEET", screen.sheet);
    return dialog;
  }
  // Opens the dialog, lets `drive` act on it and closes it with Escape.
  void OpenAndCancel(ChartScreen& screen, const std::function<void(HWND)>& drive) {
    IComDialog* dialog = Open(screen);
    // The action has to be registered before DoModalDlg, which does not return until the dialog
    // closes. Escape comes after `drive`, so whatever it changed is in place when the dialog ends.
    OnceShown([&](HWND window) {
      drive(window);
      orvex::display::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL);
    Free(kId, dialog);
  }

  CString m_oldUserData;
};

TEST_F(AppendGraphTest, TypingMaAndEnterThenOkAddsTheFoundIndicatorToTheChart) {
  // Replaces the small tree that SetUp wrote, because the expected names come from the shipped
  // one.
  std::filesystem::copy_file(ORVEX_SOURCE_DIR "/dist/I18N/ChartIndexTree.xml", TreeFile(),
                             std::filesystem::copy_options::overwrite_existing);
  ChartScreen screen;
  const int before = screen.GraphCount();
  CString first, found, search;
  // Keys pressed at the end of an action reach the dialog through its own modal loop.
  OnceShown([&](HWND dialog) {
    TypeInSearch(dialog, "ma");
    first = SelectedText(dialog);
    orvex::display::KeyPress(VK_RETURN);
  });
  // Runs in the same modal session as the action above, after its Enter has been handled, so it
  // sees the result of the second search. OK is clicked here to end the session.
  OnceShown([&](HWND dialog) {
    found = SelectedText(dialog);
    search = TextOf(::GetDlgItem(dialog, IDC_SEARCH));
    SavePng(dialog, "append_graph_ma");
    ClickButton(dialog, IDOK);
  });
  EXPECT_EQ(screen.chart->AddIndicator(), 1);
  EXPECT_EQ(first, "MACD") << "the first item that begins with ma";
  EXPECT_EQ(found, "MA Oscillator") << "Enter finds the next one and leaves the dialog open";
  EXPECT_EQ(search, "ma") << "a found item does not overwrite what is typed";
  ASSERT_EQ(screen.GraphCount(), before + 1);
  bool added = false;
  // Looks through all frames of the sheet, since the new graph may be in a pane of its own and not
  // beside the candle.
  for (int f = 0; f < screen.sheet->GetFrameCnt(); ++f)
    for (int g = 0; g < screen.sheet->GetFrame(f)->GetGraphCnt(); ++g)
      added |= screen.sheet->GetFrame(f)->GetGraph(g)->GetDataType().CompareNoCase("Oscillator") == 0;
  EXPECT_TRUE(added);
  EXPECT_EQ(screen.app.LiveChartDialogs(), 0) << "the chart gives the dialog back";
}

// Both shipped trees offer the candle patterns; picked from the chart's menu, they overlay the
// prices in the candle's pane.
TEST_F(AppendGraphTest, TheShippedTreesOfferTheCandlePatternsOverThePrices) {
  for (const char* file : {"ChartIndexTree.xml", "ChartIndexTreeFD.xml"})
    EXPECT_NE(Contents(std::string(ORVEX_SOURCE_DIR "/dist/I18N/") + file).find("ANAL=\"CandlePattern\""), std::string::npos)
        << file;
  std::filesystem::copy_file(ORVEX_SOURCE_DIR "/dist/I18N/ChartIndexTree.xml", TreeFile(),
                             std::filesystem::copy_options::overwrite_existing);
  ChartScreen screen;
  CString chosen;
  // The queued text is the choice made in the chart's menu, which the click with button 3 below
  // brings up. Both the answer and the action must be in place before that click, because the menu
  // and the dialog run inside its handling.
  orvex::test::PushAnswer(CString("Add Indicator..."));
  OnceShown([&](HWND dialog) {
    TypeInSearch(dialog, "candle p");
    chosen = SelectedText(dialog);
    ClickButton(dialog, IDOK);
  });
  orvex::display::Click(screen.chart->GetSafeHwnd(), 300, 200, 3);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(chosen, "Candle Pattern");
  ASSERT_EQ(screen.sheet->GetFrameCnt(), 1) << "no pane of its own";
  ASSERT_EQ(screen.frame->GetGraphCnt(), 2);
  EXPECT_EQ(screen.frame->GetGraph(1)->GetGraphType(), "GraphCandlePattern");
}

TEST_F(AppendGraphTest, CancelAddsNothing) {
  ChartScreen screen;
  const int before = screen.GraphCount();
  // The search moves the selection to a match first, so there is an indicator that OK would have
  // added. The unchanged count therefore shows the effect of Escape and not of an empty choice.
  OnceShown([](HWND dialog) {
    TypeInSearch(dialog, "ma");
    orvex::display::KeyPress(VK_ESCAPE);
  });
  screen.chart->AddIndicator();
  EXPECT_EQ(screen.GraphCount(), before);
  EXPECT_EQ(screen.app.LiveChartDialogs(), 0);
}

TEST_F(AppendGraphTest, TreeFollowsTheFileAndEnterWrapsAroundTheMatches) {
  ChartScreen screen;
  IComDialog* dialog = Open(screen);
  std::vector<CString> seen;
  OnceShown([&](HWND window) {
    CTreeCtrl& tree = Tree(window);
    HTREEITEM price = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(price), "Price");
    EXPECT_TRUE(tree.GetItemState(price, TVIS_EXPANDED) & TVIS_EXPANDED) << "EXPAND Y opens the group";
    EXPECT_EQ(FindText(window, "No item"), nullptr) << "an INDEX without ANAL makes no item";
    EXPECT_EQ(SelectedText(window), "Candle") << "the remembered selection";
    TypeInSearch(window, "MA");
    seen.push_back(SelectedText(window));
    orvex::display::KeyPress(VK_RETURN);
  });
  // The first action saw "MACD" and pressed Enter. Round i = 0 records "ma Ribbon" and presses
  // Enter again; round i = 1 records "MACD", reached by wrapping past the end, and presses Escape.
  // The index is captured by value because the actions run after the loop has finished.
  for (int i = 0; i < 2; ++i)
    OnceShown([&seen, i](HWND window) {
      seen.push_back(SelectedText(window));
      if (i == 1) SavePng(window, "append_graph_tree");
      orvex::display::KeyPress(i == 0 ? VK_RETURN : VK_ESCAPE);
    });
  EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<CString>{"MACD", "ma Ribbon", "MACD"}));
  // A start value that is neither null nor a real entry shows whether the call wrote the pointer
  // at all.
  void* selected = reinterpret_cast<void*>(1);
  dialog->GetValuePtr("SELECTEDPROP", selected);
  EXPECT_EQ(selected, CVantrelData::GetPropData("MACD")) << "the last selection stays readable";
  Free(kId, dialog);
}

TEST_F(AppendGraphTest, OkAndCancelWriteTheTreeStateBack) {
  ChartScreen screen;
  IComDialog* dialog = Open(screen);
  OnceShown([](HWND window) {
    CTreeCtrl& tree = Tree(window);
    tree.SetFocus();  // as a click on the tree does
    // Price and Averages start as Y and N in the file and are turned round here, so the saved
    // EXPAND values must read N and Y. The second "Twin" is the one with ANAL "MA"; SEQ counts
    // equal texts from 0, which makes it 1.
    tree.Expand(tree.GetRootItem(), TVE_COLLAPSE);
    tree.Expand(FindText(window, "Averages"), TVE_EXPAND);
    tree.SelectItem(FindText(window, "Twin", 1));
    ClickButton(window, IDOK);
  });
  EXPECT_EQ(dialog->DoModalDlg(), IDOK);
  void* selected = nullptr;
  EXPECT_EQ(dialog->GetValuePtr("SELECTEDPROP", selected), 0) << "answers 0 and still fills the pointer";
  EXPECT_EQ(selected, CVantrelData::GetPropData("MA"));
  Free(kId, dialog);

  EXPECT_EQ(Contents(TreeFile()), kSmallTree) << "the installation's file is left as it is";
  CXMLParser saved;
  ASSERT_TRUE(saved.Open(UserTreeFile().c_str()));
  const orvex::XmlNode root = saved.GetRoot();
  EXPECT_EQ(root.GetFirstChildElement("SELECT").GetFirstChildElement("NODE").GetText(), "Twin");
  EXPECT_EQ(root.GetFirstChildElement("SELECT").GetFirstChildElement("SEQ").GetText(), "1");
  std::vector<CString> expand;
  for (orvex::XmlNode child = root.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    if (child.GetNodeName() == "GROUP") expand.push_back(child.GetAttribute("EXPAND"));
  EXPECT_EQ(expand, (std::vector<CString>{"N", "Y"})) << "the top-level INDEX between the groups keeps them apart";

  // The next opening selects the second "Twin" again; Cancel keeps it remembered.
  dialog = Open(screen);
  CString reopened;
  bool secondTwin = false;
  OnceShown([&](HWND window) {
    reopened = SelectedText(window);
    // Compares the item itself, because both "Twin" items have the same text and the text check
    // below cannot tell them apart.
    secondTwin = Tree(window).GetSelectedItem() == FindText(window, "Twin", 1);
    orvex::display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(reopened, "Twin");
  EXPECT_TRUE(secondTwin);
  Free(kId, dialog);
}

TEST_F(AppendGraphTest, ClosingWithoutAChangeWritesNothing) {
  ChartScreen screen;
  OpenAndCancel(screen, [](HWND window) { TypeInSearch(window, "zz"); });
  EXPECT_FALSE(std::filesystem::exists(UserTreeFile())) << "a search that finds nothing changes nothing stored";

  // Reselecting the remembered item and reopening an open group leaves the state as it was.
  OpenAndCancel(screen, [](HWND window) {
    // Each change is undone before the dialog closes: the selection goes from Candle to Line and
    // back, and Price is closed and opened again. What counts is the state at closing compared
    // with the stored one, so a mark set at the first change would fail this test.
    CTreeCtrl& tree = Tree(window);
    tree.SelectItem(FindText(window, "Line"));
    tree.Expand(tree.GetRootItem(), TVE_COLLAPSE);
    tree.Expand(tree.GetRootItem(), TVE_EXPAND);
    tree.SelectItem(FindText(window, "Candle"));
  });
  EXPECT_FALSE(std::filesystem::exists(UserTreeFile()));
  EXPECT_EQ(Contents(TreeFile()), kSmallTree);
}

// The installation's tree may change under the user's copy (an update adds indicators): the tree
// comes from the installation, the remembered selection and open groups from the user's copy.
TEST_F(AppendGraphTest, TheInstallationGivesTheTreeAndTheUsersCopyTheState) {
  ChartScreen screen;
  OpenAndCancel(screen, [](HWND window) {
    CTreeCtrl& tree = Tree(window);
    tree.Expand(FindText(window, "Averages"), TVE_EXPAND);
    tree.SelectItem(FindText(window, "MACD"));
  });
  // Without a stored user's copy the second half would prove nothing about where the state comes
  // from, so the test stops here.
  ASSERT_TRUE(std::filesystem::exists(UserTreeFile()));

  std::string updated = kSmallTree;
  // The new entry goes in front of MACD inside Averages, so MACD moves down one place and a
  // selection remembered by position would land on RSI. The installation's file still says EXPAND
  // "N" and selects Candle, which means an open Averages and a selected MACD can only come from
  // the user's copy.
  updated.insert(updated.find("<INDEX ANAL=\"MACD\""), "<INDEX ANAL=\"RSI\">RSI</INDEX>");
  WriteTree(updated);
  CString selected;
  bool averagesOpen = false, rsiListed = false;
  OpenAndCancel(screen, [&](HWND window) {
    selected = SelectedText(window);
    HTREEITEM averages = FindText(window, "Averages");
    averagesOpen = averages && (Tree(window).GetItemState(averages, TVIS_EXPANDED) & TVIS_EXPANDED);
    rsiListed = FindText(window, "RSI") != nullptr;
  });
  EXPECT_EQ(selected, "MACD");
  EXPECT_TRUE(averagesOpen);
  EXPECT_TRUE(rsiListed) << "the installation's new indicator shows";
  EXPECT_EQ(Contents(TreeFile()), updated);
}

TEST_F(AppendGraphTest, AppendToAndYAxisListsFollowTheChoice) {
  ChartScreen screen;
  IComDialog* dialog = Open(screen);
  struct Seen {
    int appendTo;
    BOOL appendToEnabled, yAxisEnabled;
  };
  // Filled by four looks in this order: Point and Figure selected, Candle selected, after Down to
  // "Append", and after Up back to "Overlap". The checks after the dialog closes use these
  // positions.
  std::vector<Seen> seen;
  bool seenColumns = false;
  OnceShown([&](HWND window) {
    auto look = [&] {
      seen.push_back({Combo(window, IDC_APPENDTO).GetCurSel(), ::IsWindowEnabled(::GetDlgItem(window, IDC_APPENDTO)),
                      ::IsWindowEnabled(::GetDlgItem(window, IDC_YAXIS))});
    };
    Tree(window).SetFocus();
    Tree(window).SelectItem(FindText(window, "Point and Figure"));
    look();
    SavePng(window, "append_graph_point_and_figure");
    {
      CSubFrame* frame = PreviewOf(window)->GetSheet(0)->GetFrame(0);
      // GetShowEnd is the index of the last bar shown, so it equals the total count less one when
      // the view reaches the last column. The graph count is tested first, so an empty preview
      // leaves the flag false.
      seenColumns = frame->GetGraphCnt() == 1 && frame->GetXAxis()->GetShowEnd() == frame->GetXAxis()->GetTotalCnt() - 1;
    }
    Tree(window).SelectItem(FindText(window, "Candle"));
    look();
    // The user picks "Append", then "Overlap" again.
    CComboBox& appendTo = Combo(window, IDC_APPENDTO);
    // The keys go to the control with the focus. Down and Up change the choice as a user would, so
    // the dialog gets its notification, which SetCurSel would not send.
    appendTo.SetFocus();
    orvex::display::KeyPress(VK_DOWN);
    orvex::display::PumpUntilIdle();
    look();
    orvex::display::KeyPress(VK_UP);
    orvex::display::PumpUntilIdle();
    look();
    // Y-AXIS: the last (empty) item counts as Auto; the one above it is "Append".
    Combo(window, IDC_YAXIS).SetFocus();
    orvex::display::KeyPress(VK_END);
    orvex::display::KeyPress(VK_UP);
    orvex::display::PumpUntilIdle();
    ClickButton(window, IDOK);
  });
  EXPECT_EQ(dialog->DoModalDlg(), IDOK);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].appendTo, 2) << "another kind of X axis needs a new sheet";
  EXPECT_FALSE(seen[0].appendToEnabled);
  EXPECT_FALSE(seen[0].yAxisEnabled);
  EXPECT_TRUE(seenColumns) << "the preview shows all the point-and-figure columns";
  EXPECT_EQ(seen[1].appendTo, 0);
  EXPECT_TRUE(seen[1].appendToEnabled);
  EXPECT_TRUE(seen[1].yAxisEnabled);
  EXPECT_EQ(seen[2].appendTo, 1);
  EXPECT_FALSE(seen[2].yAxisEnabled);
  EXPECT_EQ(seen[3].appendTo, 0);
  EXPECT_TRUE(seen[3].yAxisEnabled);
  // Starting from -1 keeps an unwritten value apart from the expected ones. The target 0 is
  // "Overlap", the choice left after Down and Up, and the Y-axis type 2 belongs to the "Append"
  // picked last.
  long target = -1, yType = -1, modal = -1;
  EXPECT_EQ(dialog->GetValueLong("ADDTARGET", target), 1);
  EXPECT_EQ(dialog->GetValueLong("YTYPE", yType), 1);
  EXPECT_EQ(dialog->GetValueLong("MODALPROPDLG", modal), 1);
  EXPECT_EQ(target, 0);
  EXPECT_EQ(yType, 2);
  EXPECT_EQ(modal, 0);
  Free(kId, dialog);
}

TEST_F(AppendGraphTest, PreviewShowsTheFirstFiftyOneBars) {
  ChartScreen screen;
  IComDialog* dialog = Open(screen);
  int start = -1, end = -1, graphs = -1;
  OnceShown([&](HWND window) {
    CShChart* preview = PreviewOf(window);
    ASSERT_NE(preview, nullptr);
    // The checks go down step by step, chart, sheet, frame and axis, because each later call uses
    // the result of the one before.
    ASSERT_GT(preview->GetSheetCnt(), 0);
    CSheet* sheet = preview->GetSheet(0);
    ASSERT_GT(sheet->GetFrameCnt(), 0);
    graphs = sheet->GetFrame(0)->GetGraphCnt();
    CXAxis* axis = sheet->GetFrame(0)->GetXAxis();
    ASSERT_NE(axis, nullptr);
    start = axis->GetShowStart();
    end = axis->GetShowEnd();
    SavePng(window, "append_graph_preview");
    orvex::display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(graphs, 1) << "the selected Candle";
  EXPECT_EQ(start, 0);
  // Both ends are shown, so 0 to 50 makes 51 bars.
  EXPECT_EQ(end, 50);
  Free(kId, dialog);
}

// Opened the user's way, from the pane's menu of a chart that shows its newest 40 bars: the
// preview still shows the first 51 bars, whatever view of the chart's X axis it copies.
TEST_F(AppendGraphTest, OpenedFromAChartThePreviewShowsBarsZeroToFifty) {
  ChartScreen screen;
  screen.sheet->SetPropA("XAXIS[*].SHOWCOUNT", "40");
  screen.sheet->UpdateAxis(nullptr);
  CXAxis* chartAxis = screen.frame->GetXAxis();
  // These two checks give the test its meaning. A 51-bar view has end - start = 50, so a chart
  // view below 45 cannot be taken for the preview's own range if the preview merely copied it.
  ASSERT_GT(chartAxis->GetShowStart() + chartAxis->GetShowEnd(), 0);
  ASSERT_LT(chartAxis->GetShowEnd() - chartAxis->GetShowStart(), 45) << "the chart's own view is narrower";
  int start = -1, end = -1, left = -1, right = -1, graphs = -1;
  orvex::test::PushAnswer(CString("Add Indicator..."));
  OnceShown([&](HWND window) {
    CShChart* preview = PreviewOf(window);
    ASSERT_NE(preview, nullptr);
    CSubFrame* frame = preview->GetSheet(0)->GetFrame(0);
    graphs = frame->GetGraphCnt();
    // Takes the axis that the graph is drawn on, and falls back on the frame's axis when the
    // preview has no graph.
    CXAxis* axis = frame->GetGraphCnt() > 0 ? frame->GetGraph(0)->GetXAxis() : frame->GetXAxis();
    ASSERT_NE(axis, nullptr);
    start = axis->GetShowStart();
    end = axis->GetShowEnd();
    // The chart's XML gives its axis a right span of 2, so a span copied along with the axis would
    // show here as 2 instead of 0.
    left = axis->GetLeftSpan();
    right = axis->GetRightSpan();
    SavePng(window, "append_graph_from_chart");
    orvex::display::KeyPress(VK_ESCAPE);
  });
  orvex::display::Click(screen.chart->GetSafeHwnd(), 300, 200, 3);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u) << "the menu and the dialog were shown";
  EXPECT_EQ(graphs, 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 50);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0) << "no empty bars beside the first ones";
  EXPECT_EQ(screen.GraphCount(), 1) << "cancelled: nothing added";
}

// A chart whose prices are whole won (the installation's request says PRICEUNIT 1) shows them
// whole in the dialog's preview, for the price graphs and for a special chart, with the current
// price's tag whole in its column, and in the sheet of its own that a special chart is added to.
TEST_F(AppendGraphTest, ThePreviewAndASpecialChartsSheetWritePricesAsTheChartDoes) {
  std::filesystem::copy_file(ORVEX_SOURCE_DIR "/dist/I18N/ChartIndexTree.xml", TreeFile(),
                             std::filesystem::copy_options::overwrite_existing);
  ChartScreen screen;
  // The unit has to be set before the two updates, which bring the sheet and its axes in line with
  // it. The string read from the chart's axis afterwards is the reference for the preview and the
  // new sheet.
  screen.sheet->GetFormInterface(0)->SetPropA("PRICEUNIT", "1");
  screen.sheet->UpdateThis();
  screen.sheet->UpdateAxis(nullptr);
  const CString onChart = screen.frame->GetYAxis()->GetFormattedStr(108000);
  ASSERT_EQ(onChart, "108,000");
  std::vector<std::string> inPreview;
  int tagWidth = 0, columnWidth = 0;
  orvex::test::PushAnswer(CString("Add Indicator..."));
  OnceShown([&](HWND window) {
    // Each name replaces the one typed before, so the three previews follow one another in one
    // dialog. Point and Figure must stay last: it is still selected when OK is clicked, and the
    // check for a second sheet depends on that.
    for (const char* kind : {"Candle", "Current Price", "Point and Figure"}) {
      TypeInSearch(window, kind);
      orvex::display::PumpUntilIdle();
      CShChart* preview = PreviewOf(window);
      CGraphBase* graph = preview->GetSheet(0)->GetFrame(0)->GetGraph(0);
      // A missing graph or axis is recorded as an empty string, so it fails the comparison after
      // the dialog closes instead of crashing inside it.
      inPreview.push_back(graph && graph->GetYAxis() ? graph->GetYAxis()->GetFormattedStr(108000).str() : "");
      if (std::string(kind) != "Current Price" || !graph) continue;
      SavePng(window, "append_graph_current_price");
      CDC* dc = preview->GetMemDC();
      // Text widths depend on the font selected into the device context, so the preview's own font
      // is put in for the measurement and the old one back afterwards.
      CFont* old = dc->SelectObject(preview->GetFont());
      tagWidth = graph->GetAxisPostWidth(dc);
      dc->SelectObject(old);
      columnWidth = graph->GetYAxis()->GetWidth();
    }
    SavePng(window, "append_graph_whole_prices");
    ClickButton(window, IDOK);
  });
  orvex::display::Click(screen.chart->GetSafeHwnd(), 300, 200, 3);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(inPreview, (std::vector<std::string>{"108,000", "108,000", "108,000"}));
  EXPECT_GT(tagWidth, 0);
  EXPECT_LE(tagWidth, columnWidth) << "the price tag fits its column";
  ASSERT_EQ(screen.chart->GetSheetCnt(), 2) << "the point and figure chart has a sheet of its own";
  CGraphBase* special = screen.chart->GetSheet(1)->GetFrame(0)->GetGraph(0);
  ASSERT_NE(special, nullptr);
  EXPECT_EQ(special->GetYAxis()->GetFormattedStr(108000), onChart);
}

TEST_F(AppendGraphTest, DoubleClickAndAttributeCloseWithTheirAnswers) {
  ChartScreen screen;
  IComDialog* dialog = Open(screen);
  OnceShown([](HWND window) {
    CTreeCtrl& tree = Tree(window);
    tree.SelectItem(FindText(window, "Line"));
    CRect item;
    // TRUE asks for the rectangle of the text alone, so 4 pixels in from its left edge lies on the
    // label. Two clicks at the same point, one straight after the other, count as a double click.
    tree.GetItemRect(tree.GetSelectedItem(), &item, TRUE);
    orvex::display::Click(tree.m_hWnd, item.left + 4, item.CenterPoint().y);
    orvex::display::Click(tree.m_hWnd, item.left + 4, item.CenterPoint().y);
  });
  EXPECT_EQ(dialog->DoModalDlg(), IDOK);
  void* selected = nullptr;
  dialog->GetValuePtr("SELECTEDPROP", selected);
  EXPECT_EQ(selected, CVantrelData::GetPropData("Line"));
  long modal = -1;
  dialog->GetValueLong("MODALPROPDLG", modal);
  EXPECT_EQ(modal, 0);

  // The same dialog object is opened a second time. Both ways of closing answer IDOK, so
  // MODALPROPDLG is what tells them apart: 0 after the double click, 1 after the button.
  OnceShown([](HWND window) { ClickButton(window, IDC_ATTRIBUTE); });
  EXPECT_EQ(dialog->DoModalDlg(), IDOK);
  dialog->GetValueLong("MODALPROPDLG", modal);
  EXPECT_EQ(modal, 1);
  Free(kId, dialog);
}

TEST_F(AppendGraphTest, FormDesignerReadsItsOwnTreeFile) {
  ChartScreen screen;
  ASSERT_NE(screen.engine, nullptr);
  // Set before the dialog is opened: with the engine not initialized, the dialog reads the
  // designer's tree file. The small tree from SetUp is still in place, so a wrong choice of file
  // would show "Price" at the top.
  screen.engine->SetInitialized(0);
  const std::string designerFile = I18NDir() + "/ChartIndexTreeFD.xml";
  std::ofstream(designerFile, std::ios::binary)
      << "<chartindextree><group text=\"Designer\"><index anal=\"Candle\">Candle</index></group></chartindextree>";
  IComDialog* dialog = Open(screen);
  CString top, child;
  OnceShown([&](HWND window) {
    CTreeCtrl& tree = Tree(window);
    top = tree.GetItemText(tree.GetRootItem());
    child = tree.GetItemText(tree.GetChildItem(tree.GetRootItem()));
    orvex::display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(top, "Designer") << "names are read in any case";
  EXPECT_EQ(child, "Candle");
  Free(kId, dialog);
  // TearDown does not know this file, and the folder is shared by the tests of the whole run, so
  // it is removed here.
  std::filesystem::remove(designerFile);
}

TEST_F(AppendGraphTest, KeysOfOtherDialogsAreAnsweredWithZero) {
  IComDialog* dialog = Make(kId);
  ASSERT_NE(dialog, nullptr);
  int dummy = 0;
  EXPECT_EQ(dialog->SetValuePtr("SHEET", &dummy), 0) << "taken, yet answered 0";
  EXPECT_EQ(dialog->SetValuePtr("SUBFRAME", &dummy), 0);
  EXPECT_EQ(dialog->SetValueString("BASEDATATYPE", "Candle"), 0);
  // The 7 has to survive, which shows that an unknown key leaves the caller's variable alone. The
  // pointer below starts out non-null for the opposite reason: there the call must write null.
  long value = 7;
  EXPECT_EQ(dialog->GetValueLong("SELECTEDREMARK", value), 0);
  EXPECT_EQ(value, 7);
  void* selected = &dummy;
  EXPECT_EQ(dialog->GetValuePtr("SELECTEDPROP", selected), 0);
  EXPECT_EQ(selected, nullptr) << "nothing chosen yet";
  // Takes back the address of the local int, so the dialog does not go into its destructor with a
  // sheet pointer that is no sheet.
  dialog->SetValuePtr("SHEET", nullptr);
  // Any of the ten IDs gives it back: its own destructor runs.
  Free("Vantrel.ChartSet.1", dialog);
}

}  // namespace
