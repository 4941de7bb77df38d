// The chart layout dialog and its property tree on a chart screen, driven by real input: opening
// on an object, the pager switch, adding objects from the selection, editing and deleting in the
// tree, and closing without a change.
#include <initializer_list>

#include "AxisVisibilityDlg.h"
#include "ChartSetDlg.h"
#include "ShSheetPager.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "chart_dialog_fixture.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "platform/display.h"
#include "platform/edit.h"
#include "platform/surface.h"
#include "screen_helpers.h"

using namespace chartdlg_test;
namespace display = orvex::display;

namespace {

// The id is passed both when a dialog is made and when it is freed, so Open, TearDown and the axis
// picker's SetUp share this one constant.
constexpr const char* kId = "Vantrel.ChartSet.1";

// The item reached from the root by child texts.
HTREEITEM Find(CTreeCtrl& tree, std::initializer_list<const char*> path) {
  // Goes down one level per text and takes the first sibling whose text matches exactly, so when
  // an object is shown twice the earlier item wins. An empty path gives the root, and a level
  // without a match gives nullptr.
  HTREEITEM item = tree.GetRootItem();
  for (const char* text : path) {
    HTREEITEM child = tree.GetChildItem(item);
    while (child && tree.GetItemText(child) != text) child = tree.GetNextSiblingItem(child);
    if (!child) return nullptr;
    item = child;
  }
  return item;
}

// A property is a named item whose value is its first child, so {"SHEET(0)", "NAME"} leads to the
// item holding the name's text. The result is nullptr when the path is not found.
HTREEITEM ValueOf(CTreeCtrl& tree, std::initializer_list<const char*> path) {
  HTREEITEM property = Find(tree, path);
  return property ? tree.GetChildItem(property) : nullptr;
}

// The texts of an item's children, in order.
std::vector<CString> Children(CTreeCtrl& tree, HTREEITEM item) {
  std::vector<CString> texts;
  // Only the direct children are listed, not their descendants, so positions in the result are
  // positions within one level of the tree.
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
    texts.push_back(tree.GetItemText(child));
  return texts;
}

// A real click at the middle of the item's label, which selects it and gives the tree the keyboard
// for the key presses that follow. The item goes to the tree unchecked, so the path a test names
// has to exist by the time its step runs.
void ClickItem(CTreeCtrl& tree, HTREEITEM item) {
  // This has to come before the rectangle is read: scrolling or expanding moves the items, and an
  // item out of view has no place to click.
  tree.EnsureVisible(item);
  CRect rect;
  // TRUE asks for the rectangle of the text alone, so the centre falls on the label and not on the
  // empty rest of the row.
  tree.GetItemRect(item, &rect, TRUE);
  display::Click(tree.GetSafeHwnd(), rect.CenterPoint().x, rect.CenterPoint().y);
}

// Each test calls Open, queues its steps and message box answers, and only then calls DoModalDlg,
// which plays the queue in the order it was filled. The lambdas may hold references to locals of
// the test because they run inside that call. An ASSERT in a step leaves that lambda only; the
// steps queued after it, Close included, still run.
class ChartSetTest : public DialogTest {
 protected:
  void TearDown() override {
    // The dialog is freed here, while the chart it was given still exists: the fixture's members
    // are destroyed only after TearDown. The pointer is null if the test never got as far as Open.
    if (m_dialog) Free(kId, m_dialog);
    DialogTest::TearDown();
  }
  // Makes the dialog and hands it its values, but does not show it. The chart and the initial
  // object are expected to be taken (1), the latter even when null, while "SUBFRAME" is a name
  // this dialog is expected to turn down (0).
  CChartSetDlg& Open(CPropertyObject* initial = nullptr) {
    m_dialog = Make(kId);
    EXPECT_EQ(m_dialog->SetValuePtr("CHART", screen.chart), 1);
    EXPECT_EQ(m_dialog->SetValuePtr("INITPROP", initial), 1);
    EXPECT_EQ(m_dialog->SetValuePtr("SUBFRAME", screen.frame), 0);
    return *dynamic_cast<CChartSetDlg*>(m_dialog->AsCDialog());
  }
  // Queues a step played with the shown dialog; the last one closes it.
  void Step(std::function<void(HWND)> drive) { OnceShown(std::move(drive)); }
  // Only queues the Escape key, so it belongs after the last step and before DoModalDlg. Without
  // it nothing queued would end the modal run.
  void Close() {
    Step([](HWND hwnd) { display::KeyPress(VK_ESCAPE); });
  }
  // Usable only after Open, since it goes through m_dialog. Steps fetch the tree through it anew.
  CTreeCtrl& Tree() { return dynamic_cast<CChartSetDlg*>(m_dialog->AsCDialog())->GetTree(); }

  // Members are built in this order and destroyed in reverse, so the files are in place before the
  // chart is built and stay until it is gone.
  ShippedFiles files;
  ChartScreen screen;
  IComDialog* m_dialog = nullptr;
};

// The saved form of the chart is compared before and after the run, so a change to any saved
// property would show, not just one to the objects looked at here.
TEST_F(ChartSetTest, OpensOnTheInitialObjectAndClosingChangesNothing) {
  const std::string before = SaveChart(screen.chart);
  CChartSetDlg& dialog = Open(screen.frame);
  Step([&](HWND hwnd) {
    EXPECT_EQ(TextOf(hwnd), "Chart Property - " + static_cast<CPropertyObject*>(screen.chart)->GetName());
    CTreeCtrl& tree = dialog.GetTree();
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "Chart1");
    HTREEITEM selected = tree.GetSelectedItem();
    EXPECT_EQ(tree.GetItemText(selected), "SUBFRAME(0)");
    EXPECT_EQ(selected, Find(tree, {"SHEET(0)", "SUBFRAME(0)"}));
    EXPECT_TRUE(tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED);
    // The item data is the address of the object's CPropertyObject part. The static_cast comes
    // first because that part may lie at another address than the CSubFrame itself, and a direct
    // reinterpret_cast would then compare the wrong value.
    EXPECT_EQ(tree.GetItemData(selected), reinterpret_cast<DWORD_PTR>(static_cast<CPropertyObject*>(screen.frame)));
    // No pager item: the switch shows it off.
    EXPECT_EQ(::SendMessage(::GetDlgItem(hwnd, 6223), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SavePng(hwnd, "chartset_open");
  });
  Close();
  EXPECT_EQ(m_dialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(SaveChart(screen.chart), before);
}

// The selection is a Y axis, not the sheet, so the add has to find the sheet from one of its
// children. The new pane must then come last under the sheet, right after SUBFRAME(0), and become
// the selected item.
TEST_F(ChartSetTest, SubFrameAddedFromAYAxisItemGoesAfterTheSheetsLastPane) {
  Open();
  Step([&](HWND hwnd) {
    CTreeCtrl& tree = Tree();
    tree.Expand(Find(tree, {"SHEET(0)"}), TVE_EXPAND);
    ClickItem(tree, Find(tree, {"SHEET(0)", "YAXIS(0)"}));
  });
  Step([&](HWND hwnd) {
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "YAXIS(0)");
    ClickControl(hwnd, 6211);
  });
  Step([&](HWND hwnd) {
    CTreeCtrl& tree = Tree();
    EXPECT_EQ(screen.sheet->GetFrameCnt(), 2);
    const std::vector<CString> children = Children(tree, Find(tree, {"SHEET(0)"}));
    // Guards the index below: with fewer than two children, size() - 2 would wrap round and read
    // outside the vector.
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children.back(), "SUBFRAME(1)");
    EXPECT_EQ(children[children.size() - 2], "SUBFRAME(0)");
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "SUBFRAME(1)");
    EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()),
              reinterpret_cast<DWORD_PTR>(static_cast<CPropertyObject*>(screen.sheet->GetFrame(1))));
    // The new pane keeps its first rectangle through later layouts.
    CSubFrame* added = screen.sheet->GetFrame(1);
    EXPECT_EQ(added->GetOrgRect(), added->GetRect());
    SavePng(hwnd, "chartset_added_pane");
    SavePng(screen.chart->GetSafeHwnd(), "chartset_added_pane_chart");
  });
  Close();
  m_dialog->DoModalDlg();
}

// Each of the three clicks raises a message box while its step is still running, so the "IDOK" for
// a box is queued directly behind the step that causes it. In any other order an answer would meet
// the dialog instead of the box, or a step the box instead of the dialog.
TEST_F(ChartSetTest, AddsWithoutASheetSelectedSayWhy) {
  Open(&screen.chart->GetLayoutMgr());
  Step([&](HWND hwnd) {
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "LAYOUTMGR(0)");
    ClickControl(hwnd, 6211);
  });
  orvex::test::PushAnswer("IDOK");
  Step([&](HWND hwnd) { ClickControl(hwnd, 6219); });
  orvex::test::PushAnswer("IDOK");
  Step([&](HWND hwnd) { ClickControl(hwnd, 6229); });
  orvex::test::PushAnswer("IDOK");
  Close();
  m_dialog->DoModalDlg();
  // The texts come in the order the boxes were shown: one for the pane (6211), one for the Y axis
  // (6219) and one for the scaling info (6229).
  const std::vector<CString> said = orvex::test::TakeMessageBoxTexts();
  const std::vector<CString> expected = {"Invalid Sheet Selection", "Can not find SHEET.", "Can't Insert ScalingInfo"};
  EXPECT_EQ(said, expected);
  EXPECT_EQ(screen.sheet->GetFrameCnt(), 1);
}

TEST_F(ChartSetTest, AxesGoAfterTheAxesOfTheirKind) {
  Open(screen.sheet);
  // 6216 adds an X axis and 6219, two steps on, a Y axis. The click between them puts the
  // selection back on the sheet, so both adds start from the same item.
  Step([&](HWND hwnd) { ClickControl(hwnd, 6216); });
  Step([&](HWND hwnd) { ClickItem(Tree(), Find(Tree(), {"SHEET(0)"})); });
  Step([&](HWND hwnd) { ClickControl(hwnd, 6219); });
  Step([&](HWND hwnd) {
    const std::vector<CString> children = Children(Tree(), Find(Tree(), {"SHEET(0)"}));
    // Gives the position of a text among the children, or the size of the list when it is absent.
    // If both axes of a kind were missing, the check would compare size with size + 1 and fail.
    auto at = [&](const char* text) { return std::find(children.begin(), children.end(), text) - children.begin(); };
    EXPECT_EQ(at("XAXIS(1)"), at("XAXIS(0)") + 1);
    EXPECT_EQ(at("YAXIS(1)"), at("YAXIS(0)") + 1);
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "YAXIS(1)");
  });
  Close();
  m_dialog->DoModalDlg();
}

// The chart starts without a pager item, so the first click on the switch adds the item as the
// root's last child and shows the pager, and the second takes both away again. Tree and chart are
// checked each time, since either could change without the other.
TEST_F(ChartSetTest, PagerSwitchTakesItsItemAwayAndBackAtTheEnd) {
  Open();
  Step([&](HWND hwnd) { ClickControl(hwnd, 6223); });
  Step([&](HWND hwnd) {
    EXPECT_EQ(Children(Tree(), Tree().GetRootItem()).back(), "SHEETPAGER(0)");
    EXPECT_TRUE(screen.chart->GetPager()->IsVisible());
    ClickControl(hwnd, 6223);
  });
  Step([&](HWND hwnd) {
    EXPECT_EQ(Find(Tree(), {"SHEETPAGER(0)"}), nullptr);
    EXPECT_FALSE(screen.chart->GetPager()->IsVisible());
  });
  Close();
  m_dialog->DoModalDlg();
}

TEST_F(ChartSetTest, DeleteKeyRemovesAGraphAfterYes) {
  // Deleting graphs is among the functions a run-time chart switches off by default.
  screen.chart->setDisableFlag(u"0x1");
  Open(screen.frame);
  Step([&](HWND hwnd) { ClickItem(Tree(), Find(Tree(), {"SHEET(0)", "SUBFRAME(0)", "GRAPH(0)"})); });
  Step([&](HWND hwnd) { display::KeyPress(VK_DELETE); });
  orvex::test::PushAnswer("IDNO");
  // Runs after the box was answered No. The graph and its item must both still be there, and the
  // second Delete relies on the item still being selected and the tree still having the focus.
  Step([&](HWND hwnd) {
    EXPECT_EQ(screen.GraphCount(), 1);
    EXPECT_NE(Find(Tree(), {"SHEET(0)", "SUBFRAME(0)", "GRAPH(0)"}), nullptr);
    display::KeyPress(VK_DELETE);
  });
  orvex::test::PushAnswer("IDYES");
  Step([&](HWND hwnd) {
    EXPECT_EQ(screen.GraphCount(), 0);
    EXPECT_EQ(Find(Tree(), {"SHEET(0)", "SUBFRAME(0)", "GRAPH(0)"}), nullptr);
    SavePng(hwnd, "chartset_graph_deleted");
  });
  Close();
  m_dialog->DoModalDlg();
  // Both boxes are recorded, the one answered No as well, hence the same text twice.
  const std::vector<CString> said = orvex::test::TakeMessageBoxTexts();
  EXPECT_EQ(said, std::vector<CString>(2, "GRAPHwill be deleted"));
}

TEST_F(ChartSetTest, DeletingAPaneTakesTheItemsOfItsObjectsAlong) {
  // The second pane is added before the dialog opens, so the tree is built with both and one
  // remains after the delete.
  CSubFrame* second = screen.chart->AppendEmptyFrame(screen.sheet);
  ASSERT_NE(second, nullptr);
  Open(screen.frame);
  // No click is needed: the dialog opened on this pane, so its item is already selected.
  Step([&](HWND hwnd) { display::KeyPress(VK_DELETE); });
  orvex::test::PushAnswer("IDYES");
  Step([&](HWND hwnd) {
    EXPECT_EQ(screen.sheet->GetFrameCnt(), 1);
    EXPECT_EQ(Find(Tree(), {"SHEET(0)", "SUBFRAME(0)"}), nullptr);
    // The pane that is left keeps the name SUBFRAME(1), although it is now the sheet's only one;
    // names are not renumbered after a delete.
    EXPECT_NE(Find(Tree(), {"SHEET(0)", "SUBFRAME(1)"}), nullptr);
  });
  Close();
  m_dialog->DoModalDlg();
}

// Delete on a value empties the property at once and asks nothing, unlike Delete on an object. The
// check for no message boxes at the end covers both key presses.
TEST_F(ChartSetTest, DeleteOnAValueClearsTheProperty) {
  screen.sheet->SetPropA("NAME", "Daily");
  Open(screen.sheet);
  Step([&](HWND hwnd) { ClickItem(Tree(), ValueOf(Tree(), {"SHEET(0)", "NAME"})); });
  Step([&](HWND hwnd) { display::KeyPress(VK_DELETE); });
  Step([&](HWND hwnd) {
    EXPECT_EQ(Tree().GetItemText(ValueOf(Tree(), {"SHEET(0)", "NAME"})), "");
    EXPECT_EQ(screen.sheet->GetPropA("NAME"), "");
    ClickItem(Tree(), Find(Tree(), {"SHEET(0)", "RECT"}));
  });
  // On a property's name, Delete changes nothing.
  Step([&](HWND hwnd) { display::KeyPress(VK_DELETE); });
  Step([&](HWND hwnd) {
    EXPECT_NE(Find(Tree(), {"SHEET(0)", "RECT"}), nullptr);
    EXPECT_EQ(Tree().GetItemText(ValueOf(Tree(), {"SHEET(0)", "RECT"})), "0,0,600,400");
    EXPECT_EQ(screen.sheet->GetRect(), CRect(0, 0, 600, 400));
  });
  Close();
  m_dialog->DoModalDlg();
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
}

// The first Enter falls on the pane's own item, the one the dialog opened on, and must do nothing.
// On a value the first Enter opens the edit box and the second, pressed inside it, applies the
// text.
TEST_F(ChartSetTest, EnterEditsAValueAndRectKeepsTheOriginalRectangle) {
  Open(screen.frame);
  Step([&](HWND hwnd) {
    // Enter on an object item opens no edit box.
    display::KeyPress(VK_RETURN);
  });
  Step([&](HWND hwnd) {
    EXPECT_EQ(Tree().GetEditControl(), nullptr);
    ClickItem(Tree(), ValueOf(Tree(), {"SHEET(0)", "SUBFRAME(0)", "RECT"}));
  });
  Step([&](HWND hwnd) { display::KeyPress(VK_RETURN); });
  Step([&](HWND hwnd) {
    CEdit* edit = Tree().GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("0,0,600,300");
    SavePng(hwnd, "chartset_rect_edit");
    display::KeyPress(VK_RETURN);
  });
  Step([&](HWND hwnd) {
    EXPECT_EQ(Tree().GetEditControl(), nullptr);
    EXPECT_EQ(Tree().GetItemText(ValueOf(Tree(), {"SHEET(0)", "SUBFRAME(0)", "RECT"})), "0,0,600,300");
    EXPECT_EQ(screen.frame->GetRect(), CRect(0, 0, 600, 300));
    // An edited RECT must reach the original rectangle as well as the current one, so both are
    // compared with the typed text, read as left, top, right, bottom.
    EXPECT_EQ(screen.frame->GetOrgRect(), CRect(0, 0, 600, 300));
  });
  Close();
  m_dialog->DoModalDlg();
}

}  // namespace

namespace {

// The axis-visibility picker, clicked and keyed as a user would. The tree opens it from a dialog
// of the library, which has put the library's layouts on the resource path by then.
class AxisVisibilityTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The chart dialog is made only for its effect on the resource path and freed at once. That
    // effect has to outlast it, because the pickers are built later.
    Free(kId, Make(kId));
  }
};

// The four flags stand for left, top, right and bottom, and an input flips the sides it hits. The
// centre flips all four, turning 1,0,0,1 into 0,1,1,0. The point 40,40 lies in both the left bar
// and the top-left corner: left is flipped twice and ends at 0, top once and ends at 1, which
// gives 0,1,0,0.
TEST_F(AxisVisibilityTest, ClicksAndArrowsToggleTheirSides) {
  struct Case {
    const char* start;
    std::function<void(HWND)> input;
    const char* result;
  } const cases[] = {
      {"1,0,0,1", [](HWND h) { display::Click(h, 135, 85); }, "0,1,1,0"},  // centre: all four
      {"0,0,0,0", [](HWND h) { display::Click(h, 40, 40); }, "0,1,0,0"},   // left bar and top-left corner
      {"0,0,0,0", [](HWND h) { display::Click(h, 230, 80); }, "0,0,1,0"},  // right bar
      {"0,0,0,0", [](HWND h) { display::Click(h, 215, 25); }, "0,1,1,0"},  // top-right corner
      {"1,1,1,1", [](HWND h) { display::Click(h, 5, 5); }, "1,1,1,1"},     // outside the frame
      {"0,0,0,0", [](HWND h) { display::KeyPress(VK_DOWN); }, "0,0,0,1"},
      {"0,1,0,0", [](HWND h) { display::KeyPress(VK_UP); }, "0,0,0,0"},
  };
  for (const Case& c : cases) {
    // A new picker for each case, so no side carries over. The case's input is played first, and
    // Enter then closes the picker with IDOK.
    CAxisVisibilityDlg picker;
    picker.SetValue(c.start);
    OnceShown(c.input);
    OnceShown([](HWND h) { display::KeyPress(VK_RETURN); });
    EXPECT_EQ(picker.DoModal(), IDOK) << c.start;
    EXPECT_EQ(picker.GetValue(), c.result) << c.start;
  }
}

// With 1,0,0,1 left and bottom are set and right is clear, so one picture shows a filled and an
// empty bar. Leaving by Escape must return the value as it was put in.
TEST_F(AxisVisibilityTest, ShowsSetSidesFilled) {
  CAxisVisibilityDlg picker;
  picker.SetValue("1,0,0,1");
  OnceShown([](HWND h) {
    SavePng(h, "axis_visibility");
    auto surface = display::Capture(h, true);
    ASSERT_TRUE(surface);
    // Inside the left bar (set): black; inside the right bar (clear): white.
    EXPECT_EQ(surface->GetPixel(25, 60) & 0xffffff, 0u);
    // The mask keeps the 24 colour bits, so whatever the top byte of the pixel holds does not
    // matter.
    EXPECT_EQ(surface->GetPixel(245, 60) & 0xffffff, 0xffffffu);
    display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(picker.DoModal(), IDCANCEL);
  EXPECT_EQ(picker.GetValue(), "1,0,0,1");
}

}  // namespace

namespace {

// Enter on a colour value opens a dropped-down list in place of the edit box. Down only moves
// within the list; the property is read after the second Enter has closed it.
TEST_F(ChartSetTest, ColourValueOpensTheColourListAndAppliesItWhenItCloses) {
  Open(screen.sheet);
  Step([&](HWND hwnd) { ClickItem(Tree(), ValueOf(Tree(), {"SHEET(0)", "BACKCOLOR"})); });
  Step([&](HWND hwnd) { display::KeyPress(VK_RETURN); });
  Step([&](HWND hwnd) {
    EXPECT_EQ(Tree().GetEditControl(), nullptr);
    // The list is a child window of the tree, so it is looked up there and not in the dialog.
    HWND combo = ::GetDlgItem(Tree().GetSafeHwnd(), CPropertyTreeCtrl::kColorComboId);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(::IsWindowVisible(combo));
    EXPECT_EQ(::GetFocus(), combo);
    EXPECT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT rect;
    ::GetWindowRect(combo, &rect);
    EXPECT_EQ(rect.right - rect.left, 170);
    SavePng(hwnd, "chartset_colour_list");
    display::KeyPress(VK_DOWN);
  });
  Step([&](HWND hwnd) { display::KeyPress(VK_RETURN); });
  Step([&](HWND hwnd) {
    HWND combo = ::GetDlgItem(Tree().GetSafeHwnd(), CPropertyTreeCtrl::kColorComboId);
    EXPECT_FALSE(::IsWindowVisible(combo));
    EXPECT_EQ(screen.sheet->GetPropA("BACKCOLOR"), "res:1");
    EXPECT_EQ(Tree().GetItemText(ValueOf(Tree(), {"SHEET(0)", "BACKCOLOR"})), "res:1");
  });
  Close();
  m_dialog->DoModalDlg();
}

// The picker is a second modal dialog run from within the first, and the queue serves whichever is
// idle. The two middle steps therefore receive the picker's window, and the one after them the
// chart dialog's again. Up flips only the top side, so the end value 1,1,1,1 means the pane
// started from 1,0,1,1.
TEST_F(ChartSetTest, AxisSidesOpenThePickerAndItsOkApplies) {
  Open(screen.frame);
  Step([&](HWND hwnd) { ClickItem(Tree(), ValueOf(Tree(), {"SHEET(0)", "SUBFRAME(0)", "AXISVISIBLITY"})); });
  Step([&](HWND hwnd) { display::KeyPress(VK_RETURN); });
  // The picker: the top side on, then OK.
  Step([&](HWND picker) { display::KeyPress(VK_UP); });
  Step([&](HWND picker) {
    SavePng(picker, "chartset_axis_picker");
    display::KeyPress(VK_RETURN);
  });
  Step([&](HWND hwnd) {
    // The focus must return to the tree when the picker closes, or further keys would not reach
    // the items.
    EXPECT_EQ(::GetFocus(), Tree().GetSafeHwnd());
    EXPECT_EQ(screen.frame->GetPropA("AXISVISIBLITY"), "1,1,1,1");
    EXPECT_EQ(Tree().GetItemText(ValueOf(Tree(), {"SHEET(0)", "SUBFRAME(0)", "AXISVISIBLITY"})), "1,1,1,1");
  });
  Close();
  m_dialog->DoModalDlg();
}

// The candles' request deleted from the tree takes its data set along: the candles and the time
// scale move to the request left, and the chart goes on painting without the deleted prices.
TEST_F(ChartSetTest, DeletingTheCandlesRequestMovesThemToTheRequestLeft) {
  Open(screen.sheet);
  // A second request is added first, so that one is left to take over the candles when REQUEST(0)
  // goes.
  Step([&](HWND hwnd) { ClickControl(hwnd, 6228); });  // +Request
  Step([&](HWND hwnd) { ClickItem(Tree(), Find(Tree(), {"SHEET(0)", "REQUEST(0)"})); });
  Step([&](HWND hwnd) { display::KeyPress(VK_DELETE); });
  orvex::test::PushAnswer("IDYES");
  Step([&](HWND hwnd) {
    EXPECT_EQ(Find(Tree(), {"SHEET(0)", "REQUEST(0)"}), nullptr);
    ASSERT_EQ(screen.sheet->GetFormInterfaceCnt(), 1);
    CDataSet* left = screen.sheet->GetFormInterface(0)->GetDataSet();
    EXPECT_EQ(screen.frame->GetGraph(0)->GetDataSet(), left);
    EXPECT_EQ(screen.sheet->GetXAxis(0)->GetDataSet(), left);
    // The graph must have been calculated again for its new data: one result per close price of
    // the remaining set, not of the deleted one.
    EXPECT_EQ(screen.frame->GetGraph(0)->Result(0).GetSize(), left->m_arrClose.GetSize());
    screen.chart->Invalidate();
    // Forces the painting to happen now, within the step, so that a use of the deleted data would
    // surface here.
    screen.chart->UpdateWindow();
  });
  Close();
  m_dialog->DoModalDlg();
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>(1, "REQUESTwill be deleted"));
}

// Each add starts from the selection the one before left behind. A new object becomes the selected
// item, so the order of these steps is part of the test.
TEST_F(ChartSetTest, RequestsScrollBarsAndScalingBarsAreAddedWhereTheyBelong) {
  Open(screen.sheet);
  Step([&](HWND hwnd) { ClickControl(hwnd, 6228); });  // +Request
  Step([&](HWND hwnd) {
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "REQUEST(1)");
    const std::vector<CString> children = Children(Tree(), Find(Tree(), {"SHEET(0)"}));
    auto at = [&](const char* text) { return std::find(children.begin(), children.end(), text) - children.begin(); };
    EXPECT_EQ(at("REQUEST(1)"), at("REQUEST(0)") + 1);
    ClickControl(hwnd, 6214);  // + ScrollBar: the sheet is found from the request
  });
  Step([&](HWND hwnd) {
    EXPECT_EQ(Children(Tree(), Find(Tree(), {"SHEET(0)"})).back(), Tree().GetItemText(Tree().GetSelectedItem()));
    // Only the name's first 12 characters are compared, up to and including the bracket, which
    // leaves the scroll bar's number open.
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()).Left(12), "SCROLLBAREX(");
    ClickItem(Tree(), Find(Tree(), {"LAYOUTMGR(0)"}));
  });
  Step([&](HWND hwnd) { ClickControl(hwnd, 6230); });  // +ScalingBar under the layout manager
  Step([&](HWND hwnd) {
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "SCALINGBAR(0)");
    EXPECT_EQ(screen.chart->GetLayoutMgr().GetBarCnt(), 1);
    ClickControl(hwnd, 6229);  // +ScalingInfo under that bar
  });
  Step([&](HWND hwnd) {
    HTREEITEM info = Tree().GetSelectedItem();
    EXPECT_EQ(Tree().GetItemText(Tree().GetParentItem(info)), "SCALINGBAR(0)");
    SavePng(hwnd, "chartset_added_objects");
  });
  Close();
  m_dialog->DoModalDlg();
  // The added request is a real object of the sheet and not just a tree item: the count goes from
  // one to two.
  EXPECT_EQ(screen.sheet->GetFormInterfaceCnt(), 2);
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
}

TEST_F(ChartSetTest, RebuildMessageAndResizingFollowTheChart) {
  Open();
  Step([&](HWND hwnd) {
    // This pane is added to the chart directly, past the dialog, so the tree cannot know of it
    // until the rebuild message arrives. SendMessage returns only after the message is handled, so
    // the new item can be looked for on the next line.
    screen.chart->AppendEmptyFrame(screen.sheet);
    EXPECT_EQ(::SendMessage(hwnd, CChartSetDlg::WM_REBUILD, 0, 0), 0);
    EXPECT_NE(Find(Tree(), {"SHEET(0)", "SUBFRAME(1)"}), nullptr);
    ::SetWindowPos(hwnd, nullptr, 0, 0, 500, 600, SWP_NOMOVE | SWP_NOZORDER);
  });
  Step([&](HWND hwnd) {
    // The window rectangle comes in screen coordinates, so its two corners are converted one by
    // one; a RECT is laid out as two points in a row. The size set in the step before is that of
    // the whole window, hence the comparison with the client area, less a margin of 4.
    CRect client, tree;
    ::GetClientRect(hwnd, &client);
    ::GetWindowRect(Tree().GetSafeHwnd(), &tree);
    ::ScreenToClient(hwnd, reinterpret_cast<POINT*>(&tree.left));
    ::ScreenToClient(hwnd, reinterpret_cast<POINT*>(&tree.right));
    EXPECT_EQ(tree.right, client.right - 4);
    EXPECT_EQ(tree.bottom, client.bottom - 4);
  });
  Close();
  m_dialog->DoModalDlg();
}

}  // namespace

namespace {

// Counts the items with exactly this text among the given item, its later siblings and everything
// below them, whether expanded or not. A null item counts as 0, which ends the recursion at the
// leaves. Called with the root, it covers the whole tree.
int CountItems(CTreeCtrl& tree, HTREEITEM first, const CString& text) {
  int n = 0;
  for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item))
    n += (tree.GetItemText(item) == text ? 1 : 0) + CountItems(tree, tree.GetChildItem(item), text);
  return n;
}

// "+ Sheet" on a chart that has a sheet shows that sheet once more; a pane closed through one of
// its items leaves no item of it behind in either.
TEST_F(ChartSetTest, AnObjectShownTwiceLeavesWithBothItems) {
  // A second pane, so that one is left to be counted in both places after the first is deleted.
  ASSERT_NE(screen.chart->AppendEmptyFrame(screen.sheet), nullptr);
  Open(screen.frame);
  Step([&](HWND hwnd) { ClickControl(hwnd, 6208); });
  Step([&](HWND hwnd) {
    EXPECT_EQ(CountItems(Tree(), Tree().GetRootItem(), "SHEET(0)"), 2);
    EXPECT_EQ(CountItems(Tree(), Tree().GetRootItem(), "SUBFRAME(0)"), 2);
    // The button added an item, not an object: the tree shows the sheet twice while the chart
    // still has one.
    EXPECT_EQ(screen.chart->GetSheetCnt(), 1);
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "SUBFRAME(0)");
    // The item is already selected; the click is there to take the keyboard back from the button,
    // so that Delete goes to the tree.
    ClickItem(Tree(), Tree().GetSelectedItem());
  });
  Step([&](HWND hwnd) { display::KeyPress(VK_DELETE); });
  orvex::test::PushAnswer("IDYES");
  Step([&](HWND hwnd) {
    EXPECT_EQ(screen.sheet->GetFrameCnt(), 1);
    EXPECT_EQ(CountItems(Tree(), Tree().GetRootItem(), "SUBFRAME(0)"), 0);
    // The pane that stays is still shown under both sheet items, so the delete removed items by
    // their object and not a whole branch.
    EXPECT_EQ(CountItems(Tree(), Tree().GetRootItem(), "SUBFRAME(1)"), 2);
  });
  Close();
  m_dialog->DoModalDlg();
}

}  // namespace
