// The tree list: rows shown by level under expanded parents, expanding and collapsing by click,
// arrows, the numeric pad and "*", and drops landing on the row under the point.
#include "pemberth_fixture.h"

#include <string>
#include <vector>

#include "TreeListCtrl.h"
#include "platform/dialogtemplate.h"
#include "platform/input.h"

using namespace pemberth_test;

namespace {

class TreeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Env();
    m_parent.CreateEx(0, AfxRegisterWndClass(0), "tree list", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr);
    const HWND list = ::CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, 320,
                                       240, m_parent.m_hWnd, reinterpret_cast<HMENU>(100), nullptr, nullptr);
    m_list.SubclassWindow(list);
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 140);
    m_list.InsertColumn(1, "Field", LVCFMT_LEFT, 160);
    orvex::res::AddModuleFolder("PemberthDialog");
    ASSERT_TRUE(m_list.SetImageStrip(4037));
    ::SetFocus(m_list.m_hWnd);
  }
  void TearDown() override {
    m_list.DestroyWindow();
    m_parent.DestroyWindow();
  }

  // Root (children A, B; A has child A1), then Other (child O1).
  void AddTree() {
    m_list.AddItem("Root", 1, 0);
    m_list.AddItem("A", 2, 1);
    m_list.AddItem("A1", 2, 2);
    m_list.AddItem("B", 2, 1);
    m_list.AddItem("Other", 1, 0);
    m_list.AddItem("O1", 2, 1);
  }
  // The labels shown, in list order.
  std::string Shown() const {
    std::string out;
    for (int i = 0; i < m_list.GetItemCount(); ++i) out += (i ? " " : "") + m_list.GetItemText(i, 0).str();
    return out;
  }
  void Select(const char* label) {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
      if (m_list.GetItemText(i, 0) == label) m_list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  CString Selected() const {
    const CTreeListRow* row = m_list.GetRow(m_list.GetSelectedRow());
    return row ? row->texts[0] : CString("(none)");
  }
  void Press(UINT key) {
    orvex::display::KeyPress(key);
    orvex::display::PumpUntilIdle();
  }
  void ClickAt(const char* label, int x) {
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
      if (m_list.GetItemText(i, 0) != label) continue;
      CRect rect;
      m_list.GetItemRect(i, &rect, LVIR_BOUNDS);
      orvex::display::Click(m_list.m_hWnd, x, rect.CenterPoint().y);
      orvex::display::PumpUntilIdle();
      return;
    }
    ADD_FAILURE() << label << " is not shown";
  }
  int IconX(const char* label) {
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
      if (m_list.GetItemText(i, 0) != label) continue;
      CRect icon;
      m_list.GetItemRect(i, &icon, LVIR_ICON);
      return icon.left + 4;
    }
    return -1;
  }

  CWnd m_parent;
  CTreeListCtrl m_list;
};

TEST_F(TreeListTest, DeeperRowsShowOnlyUnderExpandedParents) {
  AddTree();
  EXPECT_EQ(Shown(), "Root Other");
  m_list.ExpandTopLevel();
  EXPECT_EQ(Shown(), "Root A B Other O1");
  // Already expanded rows are not shown twice.
  m_list.ExpandTopLevel();
  EXPECT_EQ(Shown(), "Root A B Other O1");
  // The item data maps every shown position to its row.
  EXPECT_EQ(m_list.RowOfItem(2), 3);
  EXPECT_EQ(m_list.ItemOfRow(2), -1);
  EXPECT_FALSE(m_list.SetItemText(6, 1, "x"));
  EXPECT_FALSE(m_list.SetItemText(-1, 1, "x"));
}

TEST_F(TreeListTest, StarExpandsEverythingWhileClickAndRightShowOneLevel) {
  AddTree();
  Select("Root");
  Press(VK_RIGHT);
  EXPECT_EQ(Shown(), "Root A B Other");
  Select("A");
  ClickAt("A", IconX("A"));
  EXPECT_EQ(Shown(), "Root A A1 B Other");
  ClickAt("Root", IconX("Root"));
  EXPECT_EQ(Shown(), "Root Other");

  // "*" on a collapsed row shows every level and clears every collapsed flag under it.
  m_list.DeleteAllItems();
  AddTree();
  Select("Root");
  orvex::display::Text("*");
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(Shown(), "Root A A1 B Other");
  for (int row = 0; row < 4; ++row) EXPECT_FALSE(m_list.GetRow(row)->collapsed) << row;
  EXPECT_TRUE(m_list.GetRow(4)->collapsed);
}

TEST_F(TreeListTest, CollapsingKeepsTheStateOfTheRowsBelow) {
  AddTree();
  m_list.ExpandTopLevel();
  Select("A");
  Press(VK_ADD);
  EXPECT_EQ(Shown(), "Root A A1 B Other O1");
  Select("Root");
  Press(VK_SUBTRACT);
  EXPECT_EQ(Shown(), "Root Other O1");
  EXPECT_FALSE(m_list.GetRow(1)->collapsed);
  Press(VK_ADD);
  EXPECT_EQ(Shown(), "Root A A1 B Other O1");
  // "+" on an expanded row and "-" on a collapsed one change nothing.
  Press(VK_ADD);
  Select("B");
  Press(VK_SUBTRACT);
  EXPECT_EQ(Shown(), "Root A A1 B Other O1");
}

TEST_F(TreeListTest, ArrowsMoveBetweenParentAndChild) {
  AddTree();
  Select("Root");
  Press(VK_LEFT);  // a collapsed top row has no parent: nothing
  EXPECT_EQ(Shown(), "Root Other");
  EXPECT_EQ(Selected(), "Root");
  Press(VK_RIGHT);  // expands
  Press(VK_RIGHT);  // expanded with a deeper next row: to the child
  EXPECT_EQ(Selected(), "A");
  Press(VK_LEFT);  // a collapsed child: to its parent
  EXPECT_EQ(Selected(), "Root");
  Press(VK_LEFT);  // an expanded row collapses
  EXPECT_EQ(Shown(), "Root Other");

  // An expanded row whose next row is a sibling keeps the selection.
  Select("Other");
  Press(VK_RIGHT);
  Select("O1");
  Press(VK_RIGHT);
  Press(VK_RIGHT);
  EXPECT_EQ(Selected(), "O1");
}

TEST_F(TreeListTest, AClickOnTheIndentationDoesNotToggle) {
  AddTree();
  m_list.ExpandTopLevel();
  ClickAt("A", 8);  // left of level 1 times 16 pixels
  EXPECT_EQ(Shown(), "Root A B Other O1");
  ClickAt("A", 200);  // on the second column
  EXPECT_EQ(Shown(), "Root A B Other O1");
  ClickAt("A", IconX("A"));
  EXPECT_EQ(Shown(), "Root A A1 B Other O1");
}

TEST_F(TreeListTest, ADropSetsTheTextOfTheRowUnderThePoint) {
  AddTree();
  m_list.ExpandTopLevel();
  ClickAt("Root", IconX("Root"));
  ClickAt("Root", IconX("Root"));
  ASSERT_EQ(Shown(), "Root A B Other O1");
  CRect rect;
  m_list.GetItemRect(2, &rect, LVIR_BOUNDS);  // B, which is row 3
  COleDataObject data;
  data.SetText("DS.Out.Bid");
  EXPECT_TRUE(m_list.OnDrop(&m_list, &data, 0, rect.CenterPoint()));
  EXPECT_EQ(m_list.GetRow(3)->texts[1], "DS.Out.Bid");
  EXPECT_EQ(m_list.GetItemText(2, 1), "DS.Out.Bid");
  EXPECT_EQ(m_list.GetRow(2)->texts[1], "");
  // Below every row nothing changes; data without a text gives an empty text.
  EXPECT_TRUE(m_list.OnDrop(&m_list, &data, 0, CPoint(10, 230)));
  COleDataObject empty;
  EXPECT_TRUE(m_list.OnDrop(&m_list, &empty, 0, rect.CenterPoint()));
  EXPECT_EQ(m_list.GetRow(3)->texts[1], "");
  EXPECT_EQ(m_list.OnDragEnter(&m_list, &data, 0, rect.CenterPoint()), static_cast<DROPEFFECT>(DROPEFFECT_COPY));
}

}  // namespace
