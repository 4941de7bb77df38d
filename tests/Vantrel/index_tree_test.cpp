// The indicator index tree on a form beside a chart: the tree read from its file (groups, images,
// the item selected at the start), type-ahead in any case with Page Down to the next match, and
// Return, the button or a double click adding the selected indicator to the chart, where its
// Y-axis group places it; all driven by real key and text input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "IndexTreeCtrl.h"
#include "Memory/MemoryImpl.h"
#include "indicators/ChartPropData.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "support/TempFolder.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

// Items in display order: Indicator, Candle, Moving Averages (open), Moving Average, Exponential
// Moving Average, Oscillators (closed), MACD, MA Oscillator, MACD, Mach Unknown.
const char* const kTree =
    "<CHARTINDEXTREE>"
    "<INDEX ANAL='Candle' TYPE='PRICE'>Candle</INDEX>"
    "<IMG CX='16' CY='16' BASEDIR='Chart/IndexTree'><ITEM TYPE='INDEX'>Index.bmp</ITEM>"
    "<ITEM TYPE='GROUP'>Group.bmp</ITEM><ITEM TYPE='PRICE'>Price.bmp</ITEM></IMG>"
    "<GROUP TEXT='Moving Averages' TYPE='GROUP' EXPAND='Y'>"
    "<INDEX ANAL='MA' TYPE='PRICE'>Moving Average</INDEX><INDEX ANAL='EMA'>Exponential Moving Average</INDEX></GROUP>"
    "<GROUP TEXT='Oscillators' TYPE='GROUP' EXPAND='y'>"
    "<INDEX ANAL='MACD' TYPE='INDEX'>MACD</INDEX><INDEX ANAL='Oscillator'>MA Oscillator</INDEX></GROUP>"
    "<GROUP><INDEX ANAL='MACD'>MACD</INDEX><INDEX ANAL='NoSuch'>Mach Unknown</INDEX><INDEX>Macro</INDEX></GROUP>"
    "<OTHER><INDEX ANAL='RSI'>RSI</INDEX></OTHER>"
    "<SELECT><NODE>MACD</NODE><SEQ>1</SEQ></SELECT>"
    "</CHARTINDEXTREE>";

// Drains the queue in three rounds, so that a message which turns up after the queue was found
// empty is still handled by a later round. WalkPreTranslateTree sees a message first, and one it
// consumes is neither translated nor dispatched.
void Pump() {
  MSG msg;
  for (int round = 0; round < 3; ++round)
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
}

// A candle chart "Chart1" and, left of it, an index tree read from `tree` (as ChartIndexTree.xml,
// and as ChartIndexTreeFD.xml when the form is in the designer).
struct TreeForm {
  // Declared before the tree, so the chart is already there when the tree that names it is
  // created. The members outlive the destructor's body, which still needs the form to remove the
  // tree from.
  Pane pane{"<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>"};
  CIndexTreeCtrl* tree = nullptr;

  // `userXml`, when given, is the user's copy of the file in the user's chart folder.
  explicit TreeForm(const std::string& xml = kTree, const char* file = "ChartIndexTree.xml", bool runTime = true,
                    const char* userXml = nullptr) {
    // A form whose engine is not initialized counts as being in the designer. This is set before
    // the control exists, because the state decides which of the two file names is read.
    if (!runTime) pane.chart.host.engine->SetInitialized(0);
    // The folder is local to this constructor, so the files have to be read before it returns;
    // afterwards a test works on the tree already built.
    TempFolder folder;
    Write(folder / file, xml);
    // Both directories are kept here and put back once the tree is placed, since the values live
    // outside this form and one test may build several forms with a folder each.
    const CString i18n = CMemoryImpl::GetI18NDir(), userData = CMemoryImpl::GetUserDataDir();
    if (userXml) {
      std::filesystem::create_directories(folder / "user/Chart");
      Write(folder / (std::string("user/Chart/") + file), userXml);
      // The value names the folder above Chart, because the file is looked up under Chart below
      // it. Without userXml the setting stays as it was.
      CMemoryImpl::SetValue("Directory", "UserData", (folder / "user").c_str());
    }
    CMemoryImpl::SetValue("Directory", "I18N", folder.path().c_str());
    CMemoryImpl::SetValue("Directory", "Image", ORVEX_SOURCE_DIR "/dist/Image");
    // The pointer passes through CCtrlBase on its way to the tree class, and the destructor hands
    // it back as the same base type.
    tree = dynamic_cast<CIndexTreeCtrl*>(static_cast<CCtrlBase*>(CreateFormControl(CIndexTreeCtrl::kProgId)));
    CXMLParser parser;
    parser.loadXML("<IndexTree Name='Tree1' Left='400' Top='0' Width='200' Height='300' ChartControl='Chart1'/>");
    tree->SetTag("IndexTree");
    tree->LoadXML(parser.GetRoot());
    pane.chart.host.form.Place(tree, 1001);
    CMemoryImpl::SetValue("Directory", "I18N", i18n);
    CMemoryImpl::SetValue("Directory", "UserData", userData);
    Pump();
  }
  // Binary mode writes the bytes exactly as given, with no conversion of line ends.
  static void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  ~TreeForm() {
    pane.chart.host.form.RemoveControl(tree);
    DestroyFormControl(CIndexTreeCtrl::kProgId, static_cast<CCtrlBase*>(tree));
  }
  CTreeCtrl& Tree() { return tree->GetTree(); }
  CString Selected() {
    HTREEITEM item = Tree().GetSelectedItem();
    return item ? Tree().GetItemText(item) : CString("(none)");
  }
  // The nth item in display order (expanded or not).
  HTREEITEM Item(int n) {
    HTREEITEM item = Tree().GetRootItem();
    // Walks depth first: a child if there is one, otherwise the next sibling, otherwise the next
    // sibling of the nearest ancestor that has one. Item 4, Exponential Moving Average, has
    // neither child nor later sibling, so the walk climbs to Moving Averages and takes its sibling
    // Oscillators as item 5.
    for (int i = 0; i < n && item; ++i) {
      HTREEITEM next = Tree().GetChildItem(item);
      while (!next && item) {
        next = Tree().GetNextSiblingItem(item);
        // Climbing past the top level makes item null, which ends the loop with next still null.
        // Item then returns null, and the tests rely on this to show that the tree has no further
        // items.
        if (!next) item = Tree().GetParentItem(item);
      }
      item = next;
    }
    return item;
  }
  // Empties the edit directly and then enters the text as keyboard input, so an empty text only
  // clears it. The focus stays in the edit, which is why the tests call Type before their first
  // Press.
  void Type(const char* text) {
    tree->GetSearchEdit().SetFocus();
    tree->GetSearchEdit().SetWindowText("");
    orvex::display::Text(text);
    Pump();
  }
  void Press(unsigned vk) {
    orvex::display::KeyPress(vk);
    Pump();
  }
};

}  // namespace

TEST(IndexTree, ReadsGroupsImagesAndTheStartSelection) {
  TreeForm form;
  CTreeCtrl& tree = form.Tree();
  const char* const labels[] = {"Indicator",   "Candle", "Moving Averages", "Moving Average", "Exponential Moving Average",
                                "Oscillators", "MACD",   "MA Oscillator",   "MACD",           "Mach Unknown"};
  // The Indicator item is not in the file: the tree puts it on top itself, and the items of the
  // file follow as its descendants.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(tree.GetItemText(form.Item(i)), labels[i]) << i;
  EXPECT_EQ(form.Item(10), nullptr) << "no item without ANAL, none from unknown elements";
  EXPECT_EQ(tree.GetParentItem(form.Item(8)), form.Item(0)) << "a GROUP without attributes adds its children to its parent";

  int image = -1, selected = -1;
  // The image is the place of the item's TYPE in the IMG list: INDEX 0, GROUP 1, PRICE 2. Candle
  // and Moving Average are both PRICE, yet Candle expects 0 because it stands before IMG. Item 4
  // has no TYPE and gets 0 as well.
  struct Case {
    int item;
    int image;
  } const images[] = {{0, 4}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {6, 0}};
  for (const Case& c : images) {
    tree.GetItemImage(form.Item(c.item), image, selected);
    EXPECT_EQ(image, c.image) << tree.GetItemText(form.Item(c.item)) << ": an item read before IMG has image 0";
  }
  EXPECT_EQ(tree.GetItemState(form.Item(2), TVIS_EXPANDED) & TVIS_EXPANDED, static_cast<UINT>(TVIS_EXPANDED));
  EXPECT_EQ(tree.GetItemState(form.Item(5), TVIS_EXPANDED) & TVIS_EXPANDED, 0u) << "EXPAND='y' stays closed";
  // SEQ counts from 0 among the items with the label in NODE. MACD labels items 6 and 8, so SEQ 1
  // means item 8.
  EXPECT_EQ(tree.GetSelectedItem(), form.Item(8)) << "SELECT: the second item labelled MACD";
  // The item data tells an indicator that can be added from an item that cannot: it is zero for
  // the group and for the unknown ANAL.
  EXPECT_NE(tree.GetItemData(form.Item(6)), 0u);
  EXPECT_EQ(tree.GetItemData(form.Item(9)), 0u) << "an indicator the catalog lacks carries none";
  EXPECT_EQ(tree.GetItemData(form.Item(2)), 0u);
}

// The add-indicator dialog keeps what the user chose in the user's copy of the file; the tree
// itself still comes from the installation's.
TEST(IndexTree, TakesTheRememberedStateFromTheUsersCopy) {
  TreeForm form(kTree, "ChartIndexTree.xml", true,
                "<CHARTINDEXTREE><GROUP TEXT='Oscillators' EXPAND='Y'><INDEX ANAL='RSI'>RSI</INDEX></GROUP>"
                "<GROUP TEXT='Moving Averages' EXPAND='N'/><SELECT><NODE>MA Oscillator</NODE><SEQ>0</SEQ></SELECT>"
                "</CHARTINDEXTREE>");
  CTreeCtrl& tree = form.Tree();
  // The installation's file selects the second MACD, so this label can only come from the user's
  // SELECT.
  EXPECT_EQ(form.Selected(), "MA Oscillator");
  EXPECT_EQ(tree.GetItemState(form.Item(2), TVIS_EXPANDED) & TVIS_EXPANDED, 0u) << "Moving Averages closed by the user";
  EXPECT_EQ(tree.GetItemState(form.Item(5), TVIS_EXPANDED) & TVIS_EXPANDED, static_cast<UINT>(TVIS_EXPANDED));
  // The user's Oscillators group holds an RSI entry. The unchanged item 7 and the null item 10
  // together show that it was not taken over.
  EXPECT_EQ(tree.GetItemText(form.Item(7)), "MA Oscillator") << "the user's copy adds no item";
  EXPECT_EQ(form.Item(10), nullptr);
}

TEST(IndexTree, TheDesignerReadsItsOwnFileAndAMissingOrBrokenFileLeavesTheTreeEmpty) {
  TreeForm designer(kTree, "ChartIndexTreeFD.xml", false);
  EXPECT_EQ(designer.Tree().GetCount(), 10u);
  // The file exists here, but only under the designer's name, and a running form does not fall
  // back to it.
  TreeForm runTime(kTree, "ChartIndexTreeFD.xml", true);
  EXPECT_EQ(runTime.Tree().GetCount(), 0u) << "not even the Indicator item";
  TreeForm broken("<CHARTINDEXTREE><GROUP TEXT='Cut off'><INDEX ANAL='MA'>Moving");
  EXPECT_EQ(broken.Tree().GetCount(), 0u) << "a truncated file reads as none";
  TreeForm otherRoot("<INDEXTREE><INDEX ANAL='MA'>Moving Average</INDEX></INDEXTREE>");
  EXPECT_EQ(otherRoot.Tree().GetCount(), 1u) << "another root element: the Indicator item alone";
  // Six characters are replaced by six, so only the digit changes and the rest of the file stays
  // valid.
  TreeForm noSelection(std::string(kTree).replace(std::string(kTree).find("<SEQ>1"), 6, "<SEQ>5"));
  EXPECT_EQ(noSelection.Selected(), "(none)") << "SEQ 5: no sixth MACD";
}

TEST(IndexTree, TypeAheadInAnyCaseAndPageDownToTheNextMatch) {
  TreeForm form;
  for (const char* typed : {"mac", "MAC", "mAc"}) {
    // The form starts with item 8 selected, so landing on item 6 shows that the search begins at
    // the top and not at the current selection.
    form.Type(typed);
    EXPECT_EQ(form.tree->GetSearchText(), typed);
    EXPECT_EQ(form.Tree().GetSelectedItem(), form.Item(6)) << typed << ": the first match in display order";
  }
  // The matches for "mac" are items 6, 8 and 9. Macro is no match because it never became an item.
  // From 6, four presses give 8, 9, 6 and 8.
  const int expected[] = {8, 9, 6, 8};
  for (int item : expected) {
    form.Press(VK_NEXT);
    EXPECT_EQ(form.Tree().GetSelectedItem(), form.Item(item)) << "Page Down, then round to the first";
  }
  // The index counts the matches from 0, so item 8, the second of the three, has index 1.
  EXPECT_EQ(form.tree->GetSearchIdx(), 1);
  form.Type("ind");
  EXPECT_EQ(form.Selected(), "Indicator") << "the Indicator item takes part";
  form.Type("");
  EXPECT_EQ(form.Selected(), "Indicator") << "clearing the edit keeps the selection";
  EXPECT_EQ(form.tree->GetSearchIdx(), 0);
  // The focus is still in the edit, yet the arrow key moves the selection of the tree; Candle is
  // the item displayed right below Indicator.
  form.Press(VK_DOWN);
  EXPECT_EQ(form.Selected(), "Candle");
  form.Press(VK_UP);
  EXPECT_EQ(form.Selected(), "Indicator");
}

TEST(IndexTree, ReturnAddsTheIndicatorWhereItsYAxisGroupPutsIt) {
  TreeForm form;
  CSheet* sheet = form.pane.sheet;
  ASSERT_EQ(sheet->GetFrameCnt(), 1);
  form.Type("moving a");
  ASSERT_EQ(form.Selected(), "Moving Averages") << "the group comes first";
  form.Press(VK_NEXT);
  ASSERT_EQ(form.Selected(), "Moving Average");
  form.Press(VK_RETURN);
  EXPECT_EQ(sheet->GetFrameCnt(), 1) << "a price average joins the candle pane (group 1)";
  EXPECT_EQ(sheet->GetFrame(0)->GetGraphCnt(), 2);

  form.Type("mac");
  form.Press(VK_RETURN);
  ASSERT_EQ(sheet->GetFrameCnt(), 2) << "MACD belongs to no group: a pane of its own";
  EXPECT_EQ(sheet->GetFrame(1)->GetGraph(0)->GetDataType(), "MACD");

  form.Type("oscill");
  // Taking the texts first empties the record, so the comparison below sees only what this Return
  // raises. The answer is queued before the key press because the box opens while the key is
  // handled.
  orvex::test::TakeMessageBoxTexts();
  orvex::test::PushAnswer("IDOK");
  form.Press(VK_RETURN);
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"Select Index First!"}) << "a group is no indicator";
  EXPECT_EQ(sheet->GetFrameCnt(), 2);

  form.Type("macd");
  form.tree->GetAppendButton().SendMessage(BM_CLICK);
  Pump();
  EXPECT_EQ(sheet->GetFrameCnt(), 3) << "the button adds as Return does";
}

TEST(IndexTree, ADoubleClickAddsTheItemUnderThePointer) {
  TreeForm form;
  CRect item;
  // Item 4 lies in the group that starts open, so it has a rectangle on screen. TRUE limits the
  // rectangle to the label, and its centre is therefore on the text.
  ASSERT_TRUE(form.Tree().GetItemRect(form.Item(4), &item, TRUE));
  const CPoint at = item.CenterPoint();
  orvex::display::Click(form.Tree().m_hWnd, at.x, at.y);
  orvex::display::Click(form.Tree().m_hWnd, at.x, at.y);
  Pump();
  EXPECT_EQ(form.Selected(), "Exponential Moving Average");
  CString typed;
  form.tree->GetSearchEdit().GetWindowText(typed);
  EXPECT_EQ(typed, "Exponential Moving Average") << "a click gives the tree the focus; its choice shows in the edit";
  EXPECT_EQ(form.pane.sheet->GetFrame(0)->GetGraphCnt(), 2) << "into the candle pane, as its group says";
}

TEST(IndexTree, ChartControlIsAScriptPropertyAndAnUnknownNameAddsNothing) {
  TreeForm form;
  std::u16string name;
  form.tree->getChartControl(name);
  EXPECT_EQ(name, u"Chart1") << "read from the control's element";
  EXPECT_EQ(form.tree->GetChart(), form.pane.chart.chart);
  CMemFile file;
  form.tree->SaveXML(file, 0);
  EXPECT_NE(vantrel_test::FileText(file).find("ChartControl=\"Chart1\""), std::string::npos) << "kept in the form file";
  form.tree->setChartControl(u"Nowhere");
  EXPECT_EQ(form.tree->GetChart(), nullptr);
  // An indicator is still found and selected without a chart; it is Return that has nowhere to add
  // it, so the pane count stays at 1.
  form.Type("macd");
  form.Press(VK_RETURN);
  EXPECT_EQ(form.pane.sheet->GetFrameCnt(), 1);
}
