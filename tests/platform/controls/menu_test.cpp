// Menus: item calls, resource menus, context menus driven by keys, mouse and the answer queue,
// and the menu bar of a frame.
#include <gtest/gtest.h>

#include "owner_fixture.h"
#include "platform/dialogtemplate.h"
#include "platform/menu.h"
#include "platform/testhook.h"

using namespace ownertest;
namespace display = orvex::display;

namespace {

enum : UINT { kOpen = 100, kSave = 101, kGray = 102, kDeep = 200, kDeeper = 201, kQuit = 300 };

// Open / Save / (grey) / ---- / More > {Deep, Deeper} / Quit
HMENU Sample(HMENU* more = nullptr) {
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, kDeep, "&Deep");
  AppendMenu(sub, MF_STRING, kDeeper, "D&eeper\tCtrl+E");
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, kOpen, "&Open");
  AppendMenu(menu, MF_STRING, kSave, "&Save");
  AppendMenu(menu, MF_STRING | MF_GRAYED, kGray, "&Grey");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
  AppendMenu(menu, MF_STRING, kQuit, "&Quit");
  if (more) *more = sub;
  return menu;
}

void Keys(std::initializer_list<unsigned> vks) {
  for (unsigned vk : vks) display::KeyPress(vk);
}

}  // namespace

TEST(MenuItems, ItemCallsKeepStateAndStructure) {
  HMENU more = nullptr;
  HMENU menu = Sample(&more);
  EXPECT_EQ(GetMenuItemCount(menu), 6);
  EXPECT_EQ(GetMenuItemID(menu, 0), kOpen);
  EXPECT_EQ(GetMenuItemID(menu, 3), 0u);                     // separator
  EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(-1));  // sub-menu
  EXPECT_EQ(GetSubMenu(menu, 4), more);

  char text[32];
  EXPECT_EQ(GetMenuString(menu, kDeeper, text, sizeof(text), MF_BYCOMMAND), 14);  // found inside the sub-menu
  EXPECT_STREQ(text, "D&eeper\tCtrl+E");
  EXPECT_EQ(GetMenuString(menu, 0, text, 4, MF_BYPOSITION), 3);  // cut to the buffer
  EXPECT_STREQ(text, "&Op");

  EXPECT_EQ(CheckMenuItem(menu, kSave, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(menu, kSave, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(EnableMenuItem(menu, kGray, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, kGray, MF_BYCOMMAND), static_cast<UINT>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (2 << 8)));

  MENUITEMINFO info{sizeof(info), MIIM_DATA, 0, 0, 0, nullptr, nullptr, nullptr, 0x1234, nullptr, 0, nullptr};
  EXPECT_TRUE(SetMenuItemInfo(menu, kOpen, FALSE, &info));
  info.dwItemData = 0;
  EXPECT_TRUE(GetMenuItemInfo(menu, 0, TRUE, &info));
  EXPECT_EQ(info.dwItemData, 0x1234u);

  EXPECT_TRUE(ModifyMenu(menu, kDeep, MF_BYCOMMAND | MF_STRING, kDeep, "Changed"));
  EXPECT_EQ(GetMenuString(more, 0, text, sizeof(text), MF_BYPOSITION), 7);
  EXPECT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 99, "First"));
  EXPECT_EQ(GetMenuItemID(menu, 0), 99u);

  // RemoveMenu keeps the sub-menu, DeleteMenu destroys it; either way the item goes.
  EXPECT_TRUE(RemoveMenu(menu, 5, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(more));
  EXPECT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "More"));
  EXPECT_TRUE(DeleteMenu(menu, GetMenuItemCount(menu) - 1, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(more));
  EXPECT_EQ(GetMenuItemCount(menu), 6);

  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));  // a stale handle is refused
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, "x"));
}

TEST(MenuItems, CMenuOwnsItsMenuAndTemporariesDoNot) {
  HMENU handle;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    handle = menu.m_hMenu;
    menu.AppendMenu(MF_STRING, 1, "One");
    EXPECT_EQ(CMenu::FromHandle(handle), &menu);
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "One");
  }
  EXPECT_FALSE(IsMenu(handle));
  HMENU raw = CreatePopupMenu();
  CMenu::FromHandle(raw)->AppendMenu(MF_STRING, 2, "Two");
  CMenu::DeleteTempMap();
  EXPECT_TRUE(IsMenu(raw));
  DestroyMenu(raw);
}

TEST(ResourceMenus, LoadNestedMenuAndLanguageVariant) {
  orvex::res::AddFolder(ORVEX_TEST_DIR "/res");
  HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(128));
  ASSERT_TRUE(menu);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  EXPECT_EQ(GetMenuItemCount(file), 7);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(file, 1), 1), 32796u);
  EXPECT_EQ(GetMenuState(menu, 57609, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(menu, 59392, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  char text[64];
  GetMenuString(menu, 57607, text, sizeof(text), MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Print...\tCtrl+P");
  DestroyMenu(menu);

  orvex::res::SetLanguage("1042");
  menu = LoadMenu(nullptr, MAKEINTRESOURCE(128));
  orvex::res::SetLanguage("");
  ASSERT_TRUE(menu);
  GetMenuString(GetSubMenu(menu, 0), 0, text, sizeof(text), MF_BYPOSITION);
  EXPECT_STREQ(text, "끝내기(&X)");
  DestroyMenu(menu);

  EXPECT_EQ(LoadMenu(nullptr, "broken"), nullptr);  // an item without an id
  EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(4711)), nullptr);
}

class ContextMenu : public OwnerTest {};

TEST_F(ContextMenu, KeyboardReachesNestedItem) {
  HMENU more = nullptr;
  HMENU menu = Sample(&more);
  // Down x4 passes Open, Save, Grey (skips the separator) to More; Right opens it on Deep.
  Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr), static_cast<BOOL>(kDeeper));
  auto inits = Messages(WM_INITMENUPOPUP);
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(reinterpret_cast<HMENU>(inits[0].wp), menu);
  EXPECT_EQ(reinterpret_cast<HMENU>(inits[1].wp), more);
  EXPECT_EQ(LOWORD(inits[1].lp), 4);  // the position of "More" in its parent
  EXPECT_FALSE(Messages(WM_MENUSELECT).empty());
  EXPECT_EQ(Messages(WM_EXITMENULOOP).size(), 1u);
  EXPECT_EQ(orvex::test::OpenMenuWindow(), nullptr);

  // Mnemonics: 'm' opens More, 'e' picks D&eeper; posted as WM_COMMAND without TPM_RETURNCMD.
  Keys({'M', 'E'});
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 150, 150, 0, m_owner, nullptr));
  display::PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<UINT>{kDeeper});

  // A grey item cannot be chosen; Escape closes the menu.
  Keys({'G', VK_RETURN, VK_ESCAPE});
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr), 0);
  // Up from nothing wraps to Quit, then More; Right opens it and Left closes it again, so the
  // next Ups walk the outer menu (over the separator) to Save.
  Keys({VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_UP, VK_UP, VK_RETURN});
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr), static_cast<BOOL>(kSave));
  DestroyMenu(menu);
}

TEST_F(ContextMenu, MouseOpensSubMenuAndClicksItem) {
  HMENU menu = Sample();
  // First idle moment: click "More" (opens the sub-menu); next one: click "Deeper" in it.
  orvex::test::PushAnswer([](HWND popup) {
    RECT r;
    ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(popup, 4, &r));
    display::Click(popup, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  });
  orvex::test::PushAnswer([](HWND popup) {
    RECT r;
    ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(popup, 1, &r));
    display::Click(popup, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  });
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 120, 130, 0, m_owner, nullptr));
  display::PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<UINT>{kDeeper});

  // The popup sits at the point asked for; a click outside every level dismisses the menu.
  orvex::test::PushAnswer([](HWND popup) {
    RECT w;
    GetWindowRect(popup, &w);
    EXPECT_EQ(w.left, 120);
    EXPECT_EQ(w.top, 130);
    display::MouseButtonScreen(w.right + 40, w.bottom + 40, 1, true);
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 120, 130, 0, m_owner, nullptr), 0);
  DestroyMenu(menu);
}

TEST_F(ContextMenu, QueuedAnswersPickItemsByTextPathOrId) {
  HMENU menu = Sample();
  struct Case {
    const char* answer;
    UINT expected;
  } cases[] = {{"Save", kSave}, {"More>Deeper", kDeeper}, {"300", kQuit}, {"cancel", 0}, {"Grey", 0}, {"Nothing", 0}};
  for (const Case& c : cases) {
    orvex::test::PushAnswer(c.answer);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, m_owner, nullptr), static_cast<BOOL>(c.expected))
        << c.answer;
  }
  auto asked = orvex::test::TakeQuestions();
  ASSERT_EQ(asked.size(), std::size(cases));
  EXPECT_EQ(asked[0].kind, "Menu");
  EXPECT_EQ(asked[0].choices, "Open|Save|Grey|More|Quit");
  // Opening the sub-menu on the way tells the owner, as a real one would.
  EXPECT_EQ(Messages(WM_INITMENUPOPUP).size(), std::size(cases) + 1);
  DestroyMenu(menu);
}

TEST_F(ContextMenu, NobodyToAnswerDismissesInsteadOfHanging) {
  HMENU menu = Sample();
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, m_owner, nullptr), 0);
  auto asked = orvex::test::TakeQuestions();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().answer, "");
  DestroyMenu(menu);
}

class MenuBar : public OwnerTest {};

TEST_F(MenuBar, ReservesRowAndOpensFromKeysAndMouse) {
  orvex::res::AddFolder(ORVEX_TEST_DIR "/res");
  RECT before;
  GetClientRect(m_owner, &before);
  HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(128));
  ASSERT_TRUE(SetMenu(m_owner, menu));
  EXPECT_EQ(GetMenu(m_owner), menu);
  RECT after;
  GetClientRect(m_owner, &after);
  EXPECT_GT(before.bottom - after.bottom, 15);  // the bar takes a row above the client area

  // Alt+F opens "File" on its first item; Down, Right enter "Workspace"; Down, Return pick its second item.
  display::KeyPress('F', display::kAlt);
  Keys({VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
  display::PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<UINT>{32796});

  // F10 highlights the bar; Right moves to "View", Down opens it on its first item.
  Log().clear();
  Keys({VK_F10, VK_RIGHT, VK_DOWN, VK_RETURN});
  display::PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<UINT>{59392});

  // A click on "View" in the bar opens it; a click on its second item picks it.
  Log().clear();
  orvex::test::PushAnswer([](HWND popup) {
    RECT r;
    ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(popup, 1, &r));
    display::Click(popup, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  });
  RECT item;
  ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(m_owner, 1, &item));
  EXPECT_LT(item.bottom, 1);  // above the client area
  display::Click(m_owner, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  display::PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<UINT>{59393});

  ASSERT_TRUE(SetMenu(m_owner, nullptr));
  GetClientRect(m_owner, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  DestroyMenu(menu);
}
