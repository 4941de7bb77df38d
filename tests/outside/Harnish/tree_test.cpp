/*
 * Fills a real tree control from the menu, the user menu and the hot keys, and checks the nodes
 * that appear. The fixture owns a host window and the tree inside it. Each test loads the module
 * with LoadAll, calls one FillTree, and compares its count and the resulting nodes with fixed
 * expectations. Outline turns the tree into one string for whole-tree checks, while Find picks out
 * single nodes whose item data must lead back to the source object or key code.
 */
#include <string>

#include "harnish_fixture.h"
#include "platform/display.h"
#include "platform/treeview.h"

namespace {

class TreeTest : public HarnishTest {
 protected:
  void SetUp() override {
    HarnishTest::SetUp();
    // The tree is a child window and needs a parent. Without WS_VISIBLE the popup stays off the
    // screen.
    m_host = ::CreateWindowEx(0, "Static", "host", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_host, nullptr);
    ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS, CRect(0, 0, 300, 400),
                              CWnd::FromHandle(m_host), 100));
  }
  void TearDown() override {
    // The child goes before its host, and the messages still queued are pumped before the base
    // fixture tears down.
    m_tree.DestroyWindow();
    ::DestroyWindow(m_host);
    orvex::display::PumpUntilIdle();
    HarnishTest::TearDown();
  }

  // "text/image" of each item, children in brackets.
  std::string Outline(HTREEITEM first) {
    // Walks first and its later siblings, and recurses into children before the next sibling is
    // added. A null first gives an empty string, and the comma is written only between siblings.
    std::string text;
    for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item)) {
      int image = -1, selected = -1;
      m_tree.GetItemImage(item, image, selected);
      if (!text.empty()) text += ",";
      text += m_tree.GetItemText(item).str() + "/" + std::to_string(image);
      if (HTREEITEM child = m_tree.GetChildItem(item)) text += "[" + Outline(child) + "]";
    }
    return text;
  }

  // Searches depth first, so a match below an earlier sibling wins over a later sibling. The text
  // must match in full, and a null first ends the recursion.
  HTREEITEM Find(const char* text, HTREEITEM first) {
    for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item)) {
      if (m_tree.GetItemText(item) == text) return item;
      if (HTREEITEM found = Find(text, m_tree.GetChildItem(item))) return found;
    }
    return nullptr;
  }

  HWND m_host = nullptr;
  CTreeCtrl m_tree;
};

TEST_F(TreeTest, MenuTreeCarriesItemsAndLeavesHiddenOnesToFlagOne) {
  UseMenu(R"(<Folder Title="Quotes"><Item TrCode="0001" Title="Price" File="a.xml"/><Separator/>
             <Item TrCode="0002" Title="Hidden" File="b.xml" Display="0"/></Folder>
             <Item TrCode="0003" Title="Top" File="c.xml"/>)");
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  // The folder and its two items plus the top item make 4; the separator adds no node.
  EXPECT_EQ(menu->FillTree(&m_tree, 1), 4);
  EXPECT_EQ(Outline(m_tree.GetRootItem()), "Quotes/0[Price/2,Hidden/2],Top/2");
  EXPECT_EQ(reinterpret_cast<IMenuItemData*>(m_tree.GetItemData(Find("Price", m_tree.GetRootItem()))),
            menu->FindItem("0001", 0));
  EXPECT_EQ(reinterpret_cast<IMenuItemData*>(m_tree.GetItemData(m_tree.GetRootItem())), menu->GetItems()[0]);

  m_tree.DeleteAllItems();
  // With flag 0 the item marked Display="0" is left out, so 4 becomes 3.
  EXPECT_EQ(menu->FillTree(&m_tree, 0), 3);
  EXPECT_EQ(Outline(m_tree.GetRootItem()), "Quotes/0[Price/2],Top/2");
}

TEST_F(TreeTest, UserMenuTreeHangsUnderItsRoot) {
  WriteBytes(Path("UserData/UserMenu.xml"),
             R"(<UserMenu><Group Title="Daily"><Item TrCode="0101" Title="x"/></Group><Item TrCode="0102" Title="y"/></UserMenu>)");
  auto harnish = LoadAll();
  IUserMenu* userMenu = harnish->GetUserMenu();
  EXPECT_EQ(userMenu->FillTree(&m_tree), 4);
  // The expected labels are not the titles x and y written above. The count of 4 is the root, the
  // group and two items.
  EXPECT_EQ(Outline(m_tree.GetRootItem()), "User Menu/0[Daily/0[Sample Screen/2],Events/2]");
  EXPECT_EQ(reinterpret_cast<IUserMenuItem*>(m_tree.GetItemData(m_tree.GetRootItem())), userMenu->GetRoot());
  HTREEITEM sample = Find("Sample Screen", m_tree.GetRootItem());
  EXPECT_EQ(reinterpret_cast<IUserMenuItem*>(m_tree.GetItemData(sample))->GetTrCode(), "0101");
}

TEST_F(TreeTest, HotKeyTreeLabelsEveryKeyAndCarriesItsCode) {
  auto harnish = LoadAll();
  // One root, 26 letters and 9 function keys; the codes from 0x71 for F2 to 0x79 for F10 span
  // those nine.
  EXPECT_EQ(harnish->GetHotKeys()->FillTree(&m_tree), 1 + 26 + 9);
  HTREEITEM root = m_tree.GetRootItem();
  EXPECT_EQ(m_tree.GetItemText(root), "Hotkey");
  EXPECT_EQ(m_tree.GetItemData(root), 0u);
  HTREEITEM first = m_tree.GetChildItem(root);
  EXPECT_EQ(m_tree.GetItemText(first), "Ctrl + A : ");
  EXPECT_EQ(m_tree.GetItemData(first), static_cast<DWORD_PTR>('A'));
  HTREEITEM s = Find("Ctrl + S : Sample Screen", root);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(m_tree.GetItemData(s), static_cast<DWORD_PTR>('S'));
  HTREEITEM f2 = Find("F2 : Quote", root);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(m_tree.GetItemData(f2), 0x71u);
  HTREEITEM f5 = Find("F5 : ", root);  // the installation gives F5 no screen
  ASSERT_NE(f5, nullptr);
  EXPECT_EQ(m_tree.GetItemData(f5), 0x74u);
  EXPECT_EQ(m_tree.GetItemData(Find("F10 : ", root)), 0x79u);
}

}  // namespace
