// File > Config... as a user works it: a hot key given to a screen on the "Hotkey" page opens
// that screen from the keyboard afterwards, a screen dragged from the menu into a new group of
// the favourites stays there after Escape, and the start screen picked by a double click is
// what the next start opens.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CastimerView.h"
#include "Harnish/StartScreen.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "browser_rig.h"
#include "platform/display.h"
#include "platform/testhook.h"
#include "platform/button.h"
#include "platform/listbox.h"
#include "platform/treeview.h"

namespace {

constexpr char kChannelTitle[] = "Castimer options test channel manager";
constexpr UINT kConfig = 32772;
enum : int { kPageList = 4006, kOk = 4005, kMenuTree = 21225, kUserTree = 21224, kSearch = 21226, kFind = 21213 };
enum : int { kAdd = 21265, kNewGroup = 21278, kTrCodeEdit = 1000, kUserForm = 5010 };

using castimer_test::Children;
using castimer_test::CloseBrowser;
using castimer_test::Pump;
using castimer_test::StartOffline;

// The first shown descendant of `root` with the control id.
HWND Shown(HWND root, int id) {
  for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND inner = Shown(child, id)) return inner;
  }
  return nullptr;
}

void ClickCentre(HWND window) {
  CRect rect;
  ::GetClientRect(window, &rect);
  orvex::display::Click(window, rect.CenterPoint().x, rect.CenterPoint().y);
}

// The tree item with the text, searched in the whole tree.
HTREEITEM ItemNamed(CTreeCtrl& tree, const char* text) {
  std::vector<HTREEITEM> stack{tree.GetRootItem()};
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    for (; item; item = tree.GetNextSiblingItem(item)) {
      if (tree.GetItemText(item).Find(text) == 0) return item;
      if (HTREEITEM child = tree.GetChildItem(item)) stack.push_back(child);
    }
  }
  return nullptr;
}

// The tree control of a window; only its window is used.
CTreeCtrl& TreeOf(HWND window) { return *static_cast<CTreeCtrl*>(CWnd::FromHandle(window)); }

// The centre of a tree item's text, in the tree's client coordinates.
CPoint ItemCentre(HWND treeWindow, const char* text) {
  CTreeCtrl& tree = TreeOf(treeWindow);
  CPoint centre(-1, -1);
  if (HTREEITEM item = ItemNamed(tree, text)) {
    tree.EnsureVisible(item);
    CRect rect;
    tree.GetItemRect(item, &rect, TRUE);
    centre = rect.CenterPoint();
  }
  return centre;
}

void ClickItem(HWND tree, const char* text) {
  const CPoint at = ItemCentre(tree, text);
  orvex::display::Click(tree, at.x, at.y);
}

// The menu tree's search finds the screen and selects it, as the user would with "찾기".
void FindInMenu(HWND dialog, const char* text) {
  HWND search = Shown(dialog, kSearch);
  ::SetWindowText(search, text);
  ClickCentre(Shown(dialog, kFind));
}

void ChoosePage(HWND dialog, int index) {
  HWND list = ::GetDlgItem(dialog, kPageList);
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kPageList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

CString SelectedText(HWND treeWindow) {
  CTreeCtrl& tree = TreeOf(treeWindow);
  HTREEITEM selected = tree.GetSelectedItem();
  return selected ? tree.GetItemText(selected) : CString();
}

CString TrCodeOf(CChildFrame* frame) {
  CCastimerView* view = frame->GetFormView();
  return view && view->GetForm() ? view->GetForm()->GetTrCode() : CString();
}

class OptionsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("options-install", kChannelTitle));
    s_channel = castimer_test::MakeLastingChannelWindow("CastimerOptionsTestChannel", kChannelTitle);
  }
  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }
  void SetUp() override {
    orvex::test::ClearAnswers();
    orvex::test::TakeMessageBoxTexts();
    ASSERT_TRUE(StartOffline());
    m_main = GetMainFrame();
    ASSERT_NE(m_main, nullptr);
    Pump();
  }
  void TearDown() override { CloseBrowser(); }

  CMainFrame* m_main = nullptr;
  static HWND s_channel;
};
HWND OptionsTest::s_channel = nullptr;

// The menu bar's keys reach every item: within each popup no two items share the letter of their
// key (a shared one only moves the selection between them), and Alt+F, C opens File > Config...
TEST_F(OptionsTest, TheMenuKeysReachTheOptionsDialog) {
  const HMENU bar = ::GetMenu(m_main->m_hWnd);
  std::vector<HMENU> popups;
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
    if (HMENU popup = ::GetSubMenu(bar, i)) popups.push_back(popup);
  for (std::size_t p = 0; p < popups.size(); ++p) {
    std::map<char, std::string> keys;
    for (int i = 0; i < ::GetMenuItemCount(popups[p]); ++i) {
      if (HMENU sub = ::GetSubMenu(popups[p], i)) popups.push_back(sub);
      char text[128] = "";
      ::GetMenuString(popups[p], static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      const char* amp = std::strchr(text, '&');
      if (!amp || !amp[1] || amp[1] == '&') continue;
      const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(amp[1])));
      const auto [at, fresh] = keys.emplace(key, text);
      EXPECT_TRUE(fresh) << "\"" << text << "\" and \"" << at->second << "\" share the key " << key;
    }
  }
  CString title;
  orvex::test::PushAnswer([](HWND) { orvex::display::KeyPress('C'); });
  orvex::test::PushAnswer([&](HWND dialog) {
    CWnd::FromHandle(dialog)->GetWindowText(title);
    ClickCentre(::GetDlgItem(dialog, kOk));
  });
  orvex::display::KeyPress('F', orvex::display::kAlt);
  Pump();
  EXPECT_EQ(title, "Config");
}

TEST_F(OptionsTest, AHotKeySetInTheDialogOpensItsScreen) {
  CString picked, key;
  orvex::test::PushAnswer([](HWND dialog) { ChoosePage(dialog, 1); });
  orvex::test::PushAnswer([](HWND dialog) { FindInMenu(dialog, "Control Gallery"); });
  orvex::test::PushAnswer([](HWND dialog) {
    ClickItem(Shown(dialog, kUserTree), "Ctrl + G"); });
  orvex::test::PushAnswer([&](HWND dialog) {
    picked = SelectedText(Shown(dialog, kMenuTree));
    ClickCentre(Shown(dialog, kAdd));
  });
  orvex::test::PushAnswer([&](HWND dialog) {
    key = SelectedText(Shown(dialog, kUserTree));
    orvex::display::CapturePng(dialog, "options-hotkey.png");
    ClickCentre(::GetDlgItem(dialog, kOk));
  });
  m_main->SendMessage(WM_COMMAND, kConfig);
  Pump();
  EXPECT_EQ(picked, "Control Gallery");
  EXPECT_EQ(key, "Ctrl + G : Control Gallery");
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
  EXPECT_TRUE(std::filesystem::exists("UserData/UserHotKey.xml"));

  ASSERT_TRUE(Children(m_main).empty());
  orvex::display::KeyPress('G', orvex::display::kCtrl);
  Pump();
  ASSERT_EQ(Children(m_main).size(), 1u);
  EXPECT_EQ(TrCodeOf(Children(m_main)[0]), "0104");
}

TEST_F(OptionsTest, AScreenDraggedIntoANewGroupStaysAfterEscape) {
  CString group;
  orvex::test::PushAnswer([](HWND dialog) { ClickItem(Shown(dialog, kUserTree), "User Menu"); });
  orvex::test::PushAnswer([](HWND dialog) { ClickCentre(Shown(dialog, kNewGroup)); });
  orvex::test::PushAnswer([](HWND dialog) { FindInMenu(dialog, "Quote"); });
  // Press on the screen, move past the drag distance, over the new group, and let go there.
  orvex::test::PushAnswer([&](HWND dialog) {
    HWND menu = Shown(dialog, kMenuTree), user = Shown(dialog, kUserTree);
    group = SelectedText(user);
    const CPoint from = ItemCentre(menu, "Quote"), to = ItemCentre(user, "New Group");
    orvex::display::MouseButton(menu, from.x, from.y, 1, true);
    orvex::display::MouseMove(menu, from.x + 12, from.y + 4);
    orvex::display::MouseMove(user, to.x, to.y);
    orvex::display::MouseMove(user, to.x + 1, to.y);
    orvex::display::MouseButton(user, to.x + 1, to.y, 1, false);
  });
  orvex::test::PushAnswer([](HWND dialog) {
    orvex::display::CapturePng(dialog, "options-favourites.png");
    orvex::display::KeyPress(VK_ESCAPE);
  });
  m_main->SendMessage(WM_COMMAND, kConfig);
  Pump();
  EXPECT_EQ(group, "New Group");
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());

  // Saved although the dialog went by Escape, and shown in the browser's own user-menu tree.
  IUserMenu* user = GetApplication()->GetUserMenu();
  ASSERT_NE(user, nullptr);
  CUserMenuItemList& top = user->GetRoot()->GetChildren();
  ASSERT_EQ(top.GetSize(), 1);
  EXPECT_EQ(top[0]->GetTitle(), "New Group");
  ASSERT_EQ(top[0]->GetChildren().GetSize(), 1);
  EXPECT_EQ(top[0]->GetChildren()[0]->GetTrCode(), "0301");
  EXPECT_TRUE(std::filesystem::exists("UserData/UserMenu.xml"));
  CTreeCtrl& tree = m_main->GetUserMenuTree();
  HTREEITEM shownGroup = tree.GetChildItem(tree.GetRootItem());
  ASSERT_NE(shownGroup, nullptr);
  EXPECT_EQ(tree.GetItemText(shownGroup), "New Group");
  HTREEITEM shownScreen = tree.GetChildItem(shownGroup);
  ASSERT_NE(shownScreen, nullptr);
  EXPECT_EQ(tree.GetItemText(shownScreen), "Quote");
}

TEST_F(OptionsTest, AStartScreenPickedByDoubleClickOpensAtTheNextStart) {
  CString code;
  orvex::test::PushAnswer([](HWND dialog) { ChoosePage(dialog, 2); });
  orvex::test::PushAnswer([](HWND dialog) {
    HWND tree = Shown(dialog, kMenuTree);
    TreeOf(tree).Expand(ItemNamed(TreeOf(tree), "Trading"), TVE_EXPAND);
    const CPoint at = ItemCentre(tree, "Order Entry");
    orvex::display::Click(tree, at.x, at.y);
    orvex::display::MouseButton(tree, at.x, at.y, 1, true);
    orvex::display::MouseButton(tree, at.x, at.y, 1, false);
  });
  orvex::test::PushAnswer([&](HWND dialog) {
    char text[32] = "";
    ::GetWindowText(Shown(dialog, kTrCodeEdit), text, sizeof text);
    code = text;
    EXPECT_EQ(::SendMessage(Shown(dialog, kUserForm), BM_GETCHECK, 0, 0), BST_CHECKED);
    orvex::display::CapturePng(dialog, "options-start.png");
    ClickCentre(::GetDlgItem(dialog, kOk));
  });
  m_main->SendMessage(WM_COMMAND, kConfig);
  Pump();
  EXPECT_EQ(code, "0201");
  harnish::StartScreen start;
  ASSERT_TRUE(harnish::ReadStartScreen("UserData/StartScreen.xml", start));
  EXPECT_EQ(start.mode, harnish::START_USER_FORM);
  EXPECT_EQ(start.trCode, "0201");

  CloseBrowser();
  ASSERT_TRUE(StartOffline());
  m_main = GetMainFrame();
  Pump();
  ASSERT_EQ(Children(m_main).size(), 1u);
  EXPECT_EQ(TrCodeOf(Children(m_main)[0]), "0201");
}

// A page whose file cannot be written (here a folder stands where the file goes, which no user
// can replace) keeps the old file, and the box that follows the dialog names that page and only
// that one.
TEST_F(OptionsTest, PagesThatCouldNotBeSavedAreNamedWhenTheDialogCloses) {
  namespace fs = std::filesystem;
  for (const char* file : {"UserData/StartScreen.xml", "UserData/UserHotKey.xml"}) {
    fs::remove_all(file);
    fs::create_directories(fs::path(file) / "in-the-way");
  }
  orvex::test::PushAnswer([](HWND) { orvex::display::KeyPress('C'); });
  orvex::test::PushAnswer([](HWND dialog) { ClickCentre(::GetDlgItem(dialog, kOk)); });
  orvex::test::PushAnswer([](HWND box) {
    orvex::display::CapturePng(box, "options-unsaved.png");
    orvex::display::KeyPress(VK_RETURN);
  });
  orvex::display::KeyPress('F', orvex::display::kAlt);
  Pump();
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u) << "the box was answered";
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  for (const char* file : {"UserData/StartScreen.xml", "UserData/UserHotKey.xml"}) {
    EXPECT_TRUE(fs::is_directory(fs::path(file) / "in-the-way")) << file << " is kept";
    fs::remove_all(file);
  }
  ASSERT_EQ(boxes.size(), 1u);
  const CString& text = boxes[0];
  EXPECT_NE(text.Find("could not be saved"), -1) << text.str();
  EXPECT_NE(text.Find("Start Screen"), -1) << text.str();
  EXPECT_NE(text.Find("Hotkey"), -1) << text.str();
  EXPECT_EQ(text.Find("Favorities"), -1) << "the favourites were written: " << text.str();
  EXPECT_TRUE(fs::exists("UserData/UserMenu.xml"));
}

}  // namespace
