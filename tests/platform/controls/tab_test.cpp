// The tab control: tabs switched by click and by keys with TCN_SELCHANGING (which may refuse)
// before TCN_SELCHANGE, TCM_SETCURSEL switching silently, the page rectangle, item fields,
// deletion, owner-drawn tabs and tabs that scroll.
#include "commonctl_fixture.h"

using namespace cctest;
namespace display = orvex::display;

namespace {

// Drives the control through TCM_ messages and simulated input. Notifications are read in two
// ways: m_notes keeps them for checking afterwards, while m_onNotify runs during the notification
// and can answer it.
class Tab : public CommonTest {
 protected:
  // Tab i is inserted at index i with lParam 100 + i, so the default "Orders" carries 101, the
  // value the field test reads back. A narrow `width` makes the tabs overflow.
  HWND MakeTabs(DWORD style = 0, int width = 300, std::vector<const char*> texts = {"Chart", "Orders", "Settings"}) {
    HWND tab = Make(WC_TABCONTROL, "", style | WS_TABSTOP, 10, 10, width, 150, 500);
    for (size_t i = 0; i < texts.size(); ++i) {
      TCITEM item{};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = const_cast<LPSTR>(texts[i]);
      item.lParam = static_cast<LPARAM>(100 + i);
      ::SendMessage(tab, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    return tab;
  }
  static int Cur(HWND tab) { return static_cast<int>(::SendMessage(tab, TCM_GETCURSEL, 0, 0)); }
  // The rectangle is in the tab control's client coordinates and goes stale when a text changes or
  // the tabs scroll, so fetch it again after either.
  static RECT ItemRect(HWND tab, int i) {
    RECT r{};
    ::SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Aims at the middle of the tab, which must therefore be in view. Pumping here lets the caller
  // check the result straight away.
  void ClickTab(HWND tab, int i) {
    RECT r = ItemRect(tab, i);
    display::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
};

TEST_F(Tab, ClickAndKeysSwitchTabsAskingFirst) {
  HWND tab = MakeTabs();
  EXPECT_EQ(Cur(tab), 0) << "the first tab is selected as soon as there is one";
  // The parent reads the selection in TCN_SELCHANGING (still the old) and TCN_SELCHANGE (the new).
  std::vector<std::pair<UINT, int>> seen;
  // Reading the selection inside the hook shows when it changes, which a check after the click
  // could not. The empty answer lets the switch go ahead.
  m_onNotify = [&](NMHDR* h) -> std::optional<LRESULT> {
    if (h->code == TCN_SELCHANGING || h->code == TCN_SELCHANGE) seen.emplace_back(h->code, Cur(tab));
    return std::nullopt;
  };
  ClickTab(tab, 2);
  EXPECT_EQ(Cur(tab), 2);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{TCN_SELCHANGING, 0}, {TCN_SELCHANGE, 2}}));
  EXPECT_EQ(::GetFocus(), tab);
  // From here the record covers all three left presses: 2 to 1, 1 to 0, and one that goes nowhere.
  // That is why TCN_SELCHANGE is counted twice below.
  m_notes.clear();
  Key(tab, VK_LEFT);
  EXPECT_EQ(Cur(tab), 1);
  EXPECT_EQ(NoteCodes(tab), (std::vector<UINT>{TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}));
  Key(tab, VK_LEFT);
  Key(tab, VK_LEFT);  // already at the first: nothing changes
  EXPECT_EQ(Cur(tab), 0);
  EXPECT_EQ(Notes(tab, TCN_SELCHANGE).size(), 2u);
  Key(tab, VK_END);
  EXPECT_EQ(Cur(tab), 2);
  // A refusal keeps the tab; TCM_SETCURSEL switches without asking.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    // TRUE refuses the switch. The hook stays in place for the rest of the test, so TCM_SETCURSEL
    // below succeeds although any question would be refused.
    return h->code == TCN_SELCHANGING ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  ClickTab(tab, 0);
  EXPECT_EQ(Cur(tab), 2);
  m_notes.clear();
  // The message returns the index selected before it, here 2, because the refused click left the
  // selection there.
  EXPECT_EQ(::SendMessage(tab, TCM_SETCURSEL, 1, 0), 2);
  EXPECT_EQ(Cur(tab), 1);
  EXPECT_TRUE(Notes(tab).empty());
  // With three tabs, index 7 is out of range: the answer is -1 and the selection stays at 1.
  EXPECT_EQ(::SendMessage(tab, TCM_SETCURSEL, 7, 0), -1);
  EXPECT_EQ(Cur(tab), 1);
}

TEST_F(Tab, ItemsRectanglesAndThePageArea) {
  HWND tab = MakeTabs();
  EXPECT_EQ(::SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  // Both rectangles are measured before any text changes; `second` is the baseline for the
  // widening check further down.
  RECT first = ItemRect(tab, 0), second = ItemRect(tab, 1);
  EXPECT_EQ(first.right, second.left) << "tabs sit side by side";
  EXPECT_GT(second.right - second.left, first.right - first.left) << "\"Orders\" is wider than \"Chart\"";
  TCHITTESTINFO hit{};
  hit.pt = POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
  EXPECT_EQ(::SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  // This point is inside the 300 by 150 control but below the row of tabs, so no tab is hit.
  hit.pt = POINT{280, 100};
  EXPECT_EQ(::SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  // The page lies below the tabs; the adjustment goes both ways.
  RECT client, page;
  ::GetClientRect(tab, &client);
  page = client;
  ::SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  EXPECT_GE(page.top, first.bottom);
  EXPECT_LT(page.bottom, client.bottom);
  ::SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&page));
  // FALSE turns the outer rectangle into the page and TRUE turns a page back into the outer
  // rectangle, so applying both must give exactly the starting one.
  EXPECT_TRUE(::EqualRect(&page, &client));
  // Fields round trip; a new text widens the tab.
  TCITEM item{};
  char text[16];
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = text;
  // The size counts the terminating null: "Orders" needs 7 of the 16 bytes.
  item.cchTextMax = sizeof(text);
  ASSERT_TRUE(::SendMessage(tab, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Orders");
  EXPECT_EQ(item.lParam, 101);
  // Only the text is named in the mask, so the lParam still present in `item` is ignored.
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>("A much longer name");
  ::SendMessage(tab, TCM_SETITEM, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_GT(ItemRect(tab, 1).right - ItemRect(tab, 1).left, second.right - second.left);
  // Fixed-width tabs take the width given with TCM_SETITEMSIZE; a height of 0 keeps the font's.
  HWND fixed = MakeTabs(TCS_FIXEDWIDTH);
  // Measured before TCM_SETITEMSIZE, whose low word is the width (70) and high word the height
  // (0).
  int height = ItemRect(fixed, 0).bottom - ItemRect(fixed, 0).top;
  ::SendMessage(fixed, TCM_SETITEMSIZE, 0, MAKELPARAM(70, 0));
  EXPECT_EQ(ItemRect(fixed, 2).right - ItemRect(fixed, 2).left, 70);
  EXPECT_EQ(ItemRect(fixed, 0).bottom - ItemRect(fixed, 0).top, height);
}

TEST_F(Tab, ButtonsHaveNoPageFrame) {
  HWND tab = MakeTabs(TCS_BUTTONS);
  RECT first = ItemRect(tab, 0), client, page;
  ::GetClientRect(tab, &client);
  page = client;
  ::SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  EXPECT_EQ(page.left, client.left);
  // Strictly below, unlike the page of ordinary tabs, which may begin right at their lower edge.
  EXPECT_GT(page.top, first.bottom);
  ClickTab(tab, 1);
  EXPECT_EQ(Cur(tab), 1);
  EXPECT_NE(::GetFocus(), tab) << "buttons take the focus only with TCS_FOCUSONBUTTONDOWN";
}

TEST_F(Tab, DeletingKeepsTheSelectionOnItsTab) {
  // C starts at index 2. Deleting A moves it to 1, and deleting index 1 then removes C itself,
  // leaving B and D with nothing selected. Index 5 is out of range and fails.
  HWND tab = MakeTabs(0, 300, {"A", "B", "C", "D"});
  ::SendMessage(tab, TCM_SETCURSEL, 2, 0);
  EXPECT_TRUE(::SendMessage(tab, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(Cur(tab), 1) << "still on C";
  EXPECT_TRUE(::SendMessage(tab, TCM_DELETEITEM, 1, 0));
  EXPECT_EQ(Cur(tab), -1) << "the owner chooses the next page";
  EXPECT_FALSE(::SendMessage(tab, TCM_DELETEITEM, 5, 0));
  EXPECT_TRUE(::SendMessage(tab, TCM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(::SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(Cur(tab), -1);
}

TEST_F(Tab, OwnerDrawnTabsAreDrawnByTheParent) {
  HWND tab = MakeTabs(TCS_OWNERDRAWFIXED);
  ::SendMessage(tab, TCM_SETCURSEL, 1, 0);
  // Drops requests from creation and selection, so the log holds just the one repaint that
  // UpdateWindow carries out before it returns.
  ClearLog();
  ::InvalidateRect(tab, nullptr, TRUE);
  ::UpdateWindow(tab);
  std::vector<std::pair<UINT, UINT>> drawn;
  for (const ctltest::HostMessage& m : m_log)
    if (m.msg == WM_DRAWITEM && m.from == tab) drawn.emplace_back(m.itemId, m.itemState);
  // The selected tab is drawn last, over its neighbours.
  EXPECT_EQ(drawn, (std::vector<std::pair<UINT, UINT>>{{0, 0}, {2, 0}, {1, ODS_SELECTED}}));
  // The MFC wrapper gets them reflected.
  struct Drawn : CTabCtrl {
    // Item numbers in the order they were drawn.
    std::vector<UINT> items;
    void DrawItem(LPDRAWITEMSTRUCT dis) override { items.push_back(dis->itemID); }
  } ctrl;
  ASSERT_TRUE(ctrl.Create(WS_VISIBLE | TCS_OWNERDRAWFIXED, CRect(10, 170, 300, 220), CWnd::FromHandle(m_host), 501));
  CWnd host;
  // Reflection needs an MFC window as the parent: with the host subclassed, its WM_DRAWITEM
  // reaches the DrawItem override of the control that sent it.
  host.SubclassWindow(m_host);
  ctrl.InsertItem(0, "One");
  ctrl.InsertItem(1, "Two");
  ctrl.Invalidate();
  ctrl.UpdateWindow();
  // Detached before `host` goes out of scope, because m_host belongs to the fixture and outlives
  // this wrapper.
  host.UnsubclassWindow();
  // The first inserted tab became the selected one, so item 0 is drawn last here.
  EXPECT_EQ(ctrl.items, (std::vector<UINT>{1, 0}));
}

TEST_F(Tab, TabsThatDoNotFitScroll) {
  HWND tab = MakeTabs(0, 150, {"January", "February", "March", "April", "May", "June"});
  RECT client;
  ::GetClientRect(tab, &client);
  EXPECT_GT(ItemRect(tab, 5).right, client.right);
  Key(tab, VK_END);
  EXPECT_EQ(Cur(tab), 5);
  // Fetched after the key press, since scrolling shifts every tab; the first one now ends left of
  // the client area.
  RECT last = ItemRect(tab, 5);
  EXPECT_LE(last.right, client.right) << "the selected tab is scrolled into view";
  EXPECT_LT(ItemRect(tab, 0).right, 0);
}

}  // namespace
