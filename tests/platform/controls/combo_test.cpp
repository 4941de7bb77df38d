// The "ComboBox" class: picking from the dropped list by mouse and keys, typed prefixes, the edit
// of drop-down and simple combos, owner drawing, the field height and the notification order.
#include "stdctl_fixture.h"

using namespace ctltest;
namespace display = orvex::display;

namespace {

// Already in alphabetical order, so indexes are the same with and without CBS_SORT. Two names
// share their first letter, which the typed prefix test needs.
const char* const kFruit[] = {"Apple", "Banana", "Cherry", "Cranberry", "Date"};

class Combo : public ControlTest {
 protected:
  // Fills the combo, then drains pending messages and empties the log, so a test sees only the
  // notifications its own actions cause. For the kinds that drop, height is the extent with the
  // list open, not that of the closed field.
  HWND MakeCombo(DWORD style, int height = 150, int id = 100) {
    HWND combo = Make(WC_COMBOBOX, "", style | WS_VSCROLL, 10, 10, 160, height, id);
    for (const char* item : kFruit) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    Pump();
    ClearLog();
    return combo;
  }
  HWND ListOf(HWND combo) {
    COMBOBOXINFO info{};
    // GetComboBoxInfo refuses a structure whose size field is not filled in.
    info.cbSize = sizeof(info);
    EXPECT_TRUE(::GetComboBoxInfo(combo, &info));
    return info.hwndList;
  }
  // Clicks the middle of the item's row in the list window's own coordinates. The list must be
  // showing and the item in view, since nothing here drops or scrolls it.
  void ClickListItem(HWND combo, int index) {
    HWND list = ListOf(combo);
    RECT r{};
    ::SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    display::Click(list, 30, (r.top + r.bottom) / 2);
    Pump();
  }
  // Gives -1, CB_ERR, when nothing is selected.
  int Sel(HWND combo) { return static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)); }
};

TEST_F(Combo, DropDownListPicksAClickedItem) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST);
  display::Click(combo, 20, 8);
  Pump();
  EXPECT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = ListOf(combo);
  EXPECT_TRUE(::IsWindowVisible(list));
  // Comparing the whole sequence also catches extra or repeated notifications, and fixes that the
  // focus is reported before the drop.
  EXPECT_EQ(Codes(combo), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN}));
  // The list drops below the combo, as wide as it, without taking the focus.
  RECT comboRect, listRect;
  ::GetWindowRect(combo, &comboRect);
  ::GetWindowRect(list, &listRect);
  EXPECT_EQ(listRect.top, comboRect.bottom);
  EXPECT_EQ(listRect.left, comboRect.left);
  // The keyboard stays with the combo while its list is open, so dropping the list must not look
  // like losing the focus.
  EXPECT_EQ(::GetFocus(), combo);
  ClearLog();
  ClickListItem(combo, 2);
  EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(::IsWindowVisible(list));
  EXPECT_EQ(Sel(combo), 2);
  EXPECT_EQ(TextOf(combo), "Cherry");
  // The parent hears that the choice was accepted, then that the list closed, and only then that
  // the selection changed.
  EXPECT_EQ(Codes(combo), (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  // A mouse capture left behind after closing would keep sending clicks meant for other windows to
  // the combo or its list.
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(Combo, ClickOutsideOrEscapeCancelsAndKeepsTheSelection) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST);
  ::SendMessage(combo, CB_SETCURSEL, 1, 0);
  EXPECT_TRUE(Codes(combo).empty());  // set by the program: not reported
  display::Click(combo, 20, 8);
  Pump();
  HWND list = ListOf(combo);
  RECT r{};
  ::SendMessage(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
  // The highlight moves to item 4 so that cancelling has something to discard. Without it the
  // unchanged selection below would prove little.
  display::MouseMove(list, 30, (r.top + r.bottom) / 2);  // hovering moves the highlight only
  Pump();
  ClearLog();
  // The point lies in the host, clear of the combo and its dropped list, so the click counts as a
  // dismissal and not as a choice.
  display::Click(m_host, 380, 280);
  Pump();
  EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Sel(combo), 1);
  EXPECT_EQ(Codes(combo), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  // Escape from the keyboard, after moving down with the keys: the field shows the highlight
  // while the list is open, and goes back to the item the list opened on.
  display::KeyPress(VK_F4);
  // The list opens on item 1, Banana, and Down moves the highlight to item 2, Cherry.
  display::KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(TextOf(combo), "Cherry");
  ClearLog();
  display::KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Sel(combo), 1);
  // Index and text are checked separately, because the field had already shown another item and
  // must be put back as well.
  EXPECT_EQ(TextOf(combo), "Banana");
  EXPECT_EQ(Codes(combo), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(Combo, KeysAndTypedPrefixSelectWhileClosed) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST | CBS_SORT);
  ::SetFocus(combo);
  Pump();
  ClearLog();
  // With nothing selected yet, Down picks the first item. No list was open, so the accepted choice
  // is reported without CBN_CLOSEUP.
  display::KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(Sel(combo), 0);
  EXPECT_EQ(Codes(combo), (std::vector<UINT>{CBN_SELENDOK, CBN_SELCHANGE}));
  display::Text("c");
  Pump();
  EXPECT_EQ(TextOf(combo), "Cherry");
  // The letter joins the c typed before it to make "cr", which skips Cherry and finds Cranberry.
  // Taken alone, r would match none of the items.
  display::Text("r");
  Pump();
  EXPECT_EQ(TextOf(combo), "Cranberry");
  EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Alt+Down only opens the list and leaves the selection on Cranberry. The plain Down that
  // follows moves to Date, and Return accepts it.
  display::KeyPress(VK_DOWN, display::kAlt);
  Pump();
  EXPECT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  display::KeyPress(VK_DOWN);
  display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(TextOf(combo), "Date");
}

TEST_F(Combo, DropDownEditTypesAndFollowsTheSelection) {
  HWND combo = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ::GetComboBoxInfo(combo, &info);
  HWND edit = info.hwndItem;
  // The rest of the test compares the focus with the edit and types into it, so it stops here if
  // the combo has no separate edit window.
  ASSERT_NE(edit, combo);
  ::SetFocus(combo);  // the edit takes it
  Pump();
  EXPECT_EQ(::GetFocus(), edit);
  ClearLog();
  display::Text("Kiwi");
  Pump();
  EXPECT_EQ(TextOf(combo), "Kiwi");
  // One pair of notifications per typed letter, four for Kiwi.
  EXPECT_EQ(CountOf(combo, CBN_EDITCHANGE), 4);
  EXPECT_EQ(CountOf(combo, CBN_EDITUPDATE), 4);
  ClearLog();
  ::SendMessage(combo, CB_SETCURSEL, 3, 0);
  EXPECT_EQ(TextOf(combo), "Cranberry");
  // Although the edit's text was replaced, a change made by the program sends neither selection
  // nor edit notifications.
  EXPECT_TRUE(Codes(combo).empty());
  // Down in the edit steps through the list; the arrow button drops it.
  display::KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(TextOf(combo), "Date");
  // The button's rectangle is in the combo's client coordinates. It was read before the typing,
  // and stays valid because the combo has not been resized since.
  display::Click(combo, static_cast<int>(info.rcButton.left) + 4, 8);
  Pump();
  EXPECT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  ClickListItem(combo, 0);
  EXPECT_EQ(TextOf(combo), "Apple");
  DWORD from = 0, to = 0;
  ::SendMessage(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // The selection in the edit ends after the last letter of Apple, which has five.
  EXPECT_EQ(to, 5u);
  // The edit's limit, and the focus moving inside the combo, or out of it.
  ::SendMessage(combo, CB_LIMITTEXT, 3, 0);
  ::SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  // The whole text is selected, so the first letter replaces Apple. The limit of 3 then refuses
  // the last two letters.
  display::Text("Lemon");
  Pump();
  EXPECT_EQ(TextOf(combo), "Lem");
  ClearLog();
  ::SetFocus(combo);
  HWND other = Make(WC_EDIT, "", 0, 10, 200, 100, 20, 101);
  ::SetFocus(other);
  // Giving the focus to the combo hands it back to its edit, which is not reported. Only the move
  // to the other window is, and once.
  EXPECT_EQ(Codes(combo), (std::vector<UINT>{CBN_KILLFOCUS}));
}

TEST_F(Combo, SimpleComboShowsItsListAndReportsClicks) {
  HWND combo = MakeCombo(CBS_SIMPLE, 140);
  HWND list = ListOf(combo);
  EXPECT_TRUE(::IsWindowVisible(list));
  // The list of a simple combo is a child inside it rather than a window that drops, so it moves
  // and is clipped with the combo.
  EXPECT_EQ(::GetParent(list), combo);
  ClickListItem(combo, 1);
  EXPECT_EQ(TextOf(combo), "Banana");
  EXPECT_EQ(CountOf(combo, CBN_SELCHANGE), 1);
  ClickListItem(combo, 3);
  // Two clicks on the same spot make the double click. The earlier click on item 1 was on another
  // row and can't pair with the first of them.
  ClickListItem(combo, 3);
  EXPECT_EQ(CountOf(combo, CBN_DBLCLK), 1);
  RECT r;
  ::GetWindowRect(combo, &r);
  EXPECT_EQ(r.bottom - r.top, 140);  // a simple combo keeps its height
}

TEST_F(Combo, DropDownHeightIsTheFieldAndTheGivenHeightIsHowFarItDrops) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, 150);
  int field = static_cast<int>(::SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  RECT r;
  ::GetWindowRect(combo, &r);
  // The closed height follows the field's item height plus 6. Setting that to 20 gives the 26
  // checked below.
  EXPECT_EQ(r.bottom - r.top, field + 6);
  RECT dropped{};
  ::SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 150);
  ::SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20);
  ::GetWindowRect(combo, &r);
  EXPECT_EQ(r.bottom - r.top, 26);
  ::MoveWindow(combo, 10, 10, 160, 60, TRUE);
  ::GetWindowRect(combo, &r);
  // Resizing leaves the closed height alone. The 60 asked for becomes the new drop extent instead,
  // as the next check shows.
  EXPECT_EQ(r.bottom - r.top, 26);
  ::SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 60);
  // The list may drop wider than the combo.
  EXPECT_EQ(::SendMessage(combo, CB_SETDROPPEDWIDTH, 250, 0), 250);
  ::SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  RECT list;
  ::GetWindowRect(ListOf(combo), &list);
  EXPECT_EQ(list.right - list.left, 250);
  ::SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// Records what the wrapper is asked to measure and draw. The field and the list items get
// different heights, so a mix-up of the two shows.
class Swatches : public CComboBox {
 public:
  std::vector<UINT> measured;
  std::vector<std::pair<UINT, UINT>> drawn;  // item, state
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    measured.push_back(mis->itemID);
    // Item -1 stands for the field, the others for rows of the list.
    mis->itemHeight = mis->itemID == static_cast<UINT>(-1) ? 14 : 18;
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    drawn.emplace_back(dis->itemID, dis->itemState);
    ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
};

TEST_F(Combo, OwnerDrawnItemsAreMeasuredAndDrawnThroughTheWrapper) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 60, 40, 300, 200, nullptr, nullptr));
  ::SetActiveWindow(parent.m_hWnd);
  Swatches combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(10, 10, 160, 160), &parent, 5));
  // Both requests arrive during Create, before an item exists: first the field, then item 0 on
  // behalf of all rows, since fixed owner drawing uses one height for them.
  EXPECT_EQ(combo.measured, (std::vector<UINT>{static_cast<UINT>(-1), 0}));
  EXPECT_EQ(combo.GetItemHeight(-1), 14);
  EXPECT_EQ(combo.GetItemHeight(0), 18);
  for (const char* item : kFruit) combo.AddString(item);
  combo.SetCurSel(1);
  display::Capture(combo.m_hWnd, true);
  ASSERT_FALSE(combo.drawn.empty());
  // The last drawing is that of the field, showing the selected item 1 and marked as the field by
  // its state flag.
  EXPECT_EQ(combo.drawn.back().first, 1u);
  EXPECT_TRUE(combo.drawn.back().second & ODS_COMBOBOXEDIT);
  // Forgets the drawings of the closed combo, so that the records below come from dropping the
  // list.
  combo.drawn.clear();
  combo.ShowDropDown(TRUE);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  combo.GetComboBoxInfo(&info);
  // The list is a window of its own, so capturing the combo would not paint its rows.
  display::Capture(info.hwndList, true);
  std::vector<UINT> items;
  // Opening the list may redraw the field too, and those calls carry the field's flag and are left
  // out. What remains must be each row once, from top to bottom.
  for (auto [item, state] : combo.drawn)
    if (!(state & ODS_COMBOBOXEDIT)) items.push_back(item);
  EXPECT_EQ(items, (std::vector<UINT>{0, 1, 2, 3, 4}));
  combo.ShowDropDown(FALSE);
  CString text;
  // CBS_HASSTRINGS makes the combo keep the texts even though the program draws the items.
  combo.GetLBText(2, text);
  EXPECT_EQ(text, CString("Cherry"));
}

// The looks, read from the pixels: the focused drop-down list shows its item highlighted and the
// button's arrow, a drop-down its typed text on the window colour, a simple combo its list with
// the selected line, and the dropped list the current item.
TEST_F(Combo, Look) {
  HWND list = MakeCombo(CBS_DROPDOWNLIST, 120, 100);
  ::SendMessage(list, CB_SETCURSEL, 1, 0);
  HWND drop = Make(WC_COMBOBOX, "", CBS_DROPDOWN | WS_VSCROLL, 200, 10, 160, 120, 101);
  ::SendMessage(drop, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed text"));
  HWND simple = Make(WC_COMBOBOX, "", CBS_SIMPLE, 10, 60, 160, 100, 102);
  for (const char* item : kFruit) ::SendMessage(simple, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  ::SendMessage(simple, CB_SETCURSEL, 2, 0);
  ::SetFocus(list);
  Pump();
  SaveShot(m_host, "combo.png");
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), window = ::GetSysColor(COLOR_WINDOW);

  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(::GetComboBoxInfo(list, &info));
  auto listShot = Shot(list);
  // Asks for more than four full rows of highlight pixels, which leaves room for the text and for
  // margins around it.
  EXPECT_GT(Count(*listShot, highlight, info.rcItem), (info.rcItem.right - info.rcItem.left) * 4);
  EXPECT_GT(Dark(*listShot, info.rcButton), 5) << "the arrow";
  // The highlight must stop at the field and not run under the arrow.
  EXPECT_EQ(Count(*listShot, highlight, info.rcButton), 0);

  ASSERT_TRUE(::GetComboBoxInfo(drop, &info));
  auto dropShot = Shot(drop);
  EXPECT_EQ(Count(*dropShot, highlight), 0) << "nothing selected without the focus";
  // The same structure now describes the second combo. Its rectangles belong to that window, so
  // they are used only with its picture.
  EXPECT_GT(Count(*dropShot, window, info.rcItem), 100);
  EXPECT_GT(Dark(*dropShot, info.rcItem), 10) << "the typed text";

  // The simple combo's list: the third line is the highlighted one.
  HWND simpleList = ListOf(simple);
  RECT third{}, second{};
  ::SendMessage(simpleList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  ::SendMessage(simpleList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  auto simpleShot = Shot(simpleList);
  // The label covers part of the line, so half its area is enough. The line above must have no
  // highlight at all, which ties the colour to item 2.
  EXPECT_GT(Count(*simpleShot, highlight, third), (third.right - third.left) * (third.bottom - third.top) / 2);
  EXPECT_EQ(Count(*simpleShot, highlight, second), 0);

  ::SendMessage(list, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  HWND dropped = ListOf(list);
  SaveShot(dropped, "combo_dropped.png");
  RECT current{};
  ::SendMessage(dropped, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&current));
  // The dropped list has to open with the combo's selection, item 1, already highlighted.
  EXPECT_GT(Count(*Shot(dropped), highlight, current), (current.right - current.left) * 4);
  ::SendMessage(list, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
