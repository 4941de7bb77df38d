// The "ListBox" class: items and sorting, the three selection modes by mouse and keys,
// type-ahead, owner drawing of variable height, scrolling and the notifications.
#include "stdctl_fixture.h"

using namespace ctltest;
namespace display = orvex::display;

namespace {

// Fixture for the list box tests. Its helpers act on the control as a program and a user would,
// with LB_ messages and simulated input, and the tests then compare the control's own answers with
// the notification codes that the base fixture logged.
class ListBox : public ControlTest {
 protected:
  // Items go in through LB_ADDSTRING, so with LBS_SORT the box decides their order and an index
  // need not match the place in the initializer list. The log is emptied last, so a test counts
  // only the notifications its own actions cause.
  HWND MakeList(DWORD style, std::initializer_list<const char*> items = {}, int height = 120) {
    HWND list = Make(WC_LISTBOX, "", style, 10, 10, 150, height, 100, WS_EX_CLIENTEDGE);
    for (const char* item : items) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    Pump();
    ClearLog();
    return list;
  }
  // LB_GETTEXTLEN leaves out the terminating zero that LB_GETTEXT writes, so the buffer is one
  // longer and the zero is dropped afterwards: "Apple" needs 6 bytes and comes back as 5. The
  // index must name an existing item, as LB_ERR is -1 and would give a buffer of no size.
  std::string Text(HWND list, int index) {
    std::string text(static_cast<size_t>(::SendMessage(list, LB_GETTEXTLEN, index, 0)) + 1, '\0');
    ::SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.pop_back();
    return text;
  }
  // Clicks the middle of an item, with modifier keys held.
  void ClickItem(HWND list, int index, unsigned modifiers = 0) {
    RECT r{};
    ::SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    // Modifiers go down before the click and come up after it in reverse order, so none stays held
    // for the next input.
    if (modifiers & display::kCtrl) display::Key(VK_LCONTROL, true);
    if (modifiers & display::kShift) display::Key(VK_LSHIFT, true);
    // Even items are clicked at x 20 and odd ones at x 50. The same index gives the same point
    // each time, so two calls in a row can count as a double click. The item must be scrolled into
    // view, because its rectangle is in client coordinates.
    display::Click(list, 20 + index % 2 * 30, (r.top + r.bottom) / 2);
    if (modifiers & display::kShift) display::Key(VK_LSHIFT, false);
    if (modifiers & display::kCtrl) display::Key(VK_LCONTROL, false);
    Pump();
  }
  std::vector<int> Selected(HWND list) {
    int n = static_cast<int>(::SendMessage(list, LB_GETSELCOUNT, 0, 0));
    // A single-selection box answers LB_GETSELCOUNT with LB_ERR, which is -1; the clamp turns that
    // into an empty vector.
    std::vector<int> items(std::max(n, 0));
    ::SendMessage(list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
    return items;
  }
};

TEST_F(ListBox, ItemsSortedWithoutCaseAndFoundByPrefix) {
  HWND list = MakeList(LBS_SORT | LBS_NOTIFY, {"banana", "Apple", "cherry", "apricot"});
  EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 4);
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) order.push_back(Text(list, i));
  EXPECT_EQ(order, (std::vector<std::string>{"Apple", "apricot", "banana", "cherry"}));
  // The search starts after the given index, so -1 begins at item 0.
  EXPECT_EQ(::SendMessage(list, LB_FINDSTRING, -1, reinterpret_cast<LPARAM>("AP")), 0);
  // Starting after "Apple" at 0, the first match is "apricot" at 1.
  EXPECT_EQ(::SendMessage(list, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("ap")), 1);
  EXPECT_EQ(::SendMessage(list, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("ap")), 0);  // wraps around
  EXPECT_EQ(::SendMessage(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("BANANA")), 2);
  EXPECT_EQ(::SendMessage(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("ban")), LB_ERR);
  // Inserting keeps its place even in a sorted list; deleting answers the count left.
  EXPECT_EQ(::SendMessage(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zebra")), 1);
  // The box holds five items now, so position 9 lies past the end and nothing is inserted.
  EXPECT_EQ(::SendMessage(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(::SendMessage(list, LB_SETITEMDATA, 1, 77), 0);
  EXPECT_EQ(::SendMessage(list, LB_GETITEMDATA, 1, 0), 77);
  // The order was Apple, zebra, apricot, banana, cherry. Removing item 0 leaves four and moves
  // each of the others up by one, which puts "cherry" at 3 for the LB_SELECTSTRING below.
  EXPECT_EQ(::SendMessage(list, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(Text(list, 0), "zebra");
  EXPECT_EQ(::SendMessage(list, LB_GETTEXT, 9, 0), LB_ERR);
  EXPECT_EQ(::SendMessage(list, LB_SELECTSTRING, -1, reinterpret_cast<LPARAM>("ch")), 3);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 3);
  EXPECT_TRUE(Codes(list).empty());  // the program's changes are not reported
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBox, SingleSelectionFollowsMouseAndKeys) {
  HWND list = MakeList(LBS_NOTIFY, {"one", "two", "three", "four", "five"});
  ClickItem(list, 2);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(::GetFocus(), list);
  // The click gives the box the focus before it changes the selection, and the order of the codes
  // shows it.
  EXPECT_EQ(Codes(list), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));
  display::KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 3);
  display::KeyPress(VK_HOME);
  Pump();
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  // One each for the click, the Down key and the Home key.
  EXPECT_EQ(CountOf(list, LBN_SELCHANGE), 3);
  ClickItem(list, 1);
  ClickItem(list, 1);  // a double click
  EXPECT_EQ(CountOf(list, LBN_DBLCLK), 1);
  // Without LBS_NOTIFY the parent hears only of focus.
  HWND quiet = MakeList(0, {"a", "b"});
  ::SetWindowPos(quiet, nullptr, 200, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The second box was made at the same place as the first, which spans x 10 to 160; moved to x
  // 200, it no longer overlaps it.
  ClickItem(quiet, 1);
  EXPECT_EQ(::SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Codes(quiet), (std::vector<UINT>{LBN_SETFOCUS}));
  // The count message belongs to the multiple-selection modes; this is the answer that Selected()
  // clamps.
  EXPECT_EQ(::SendMessage(quiet, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListBox, MultipleAndExtendedSelection) {
  HWND multi = MakeList(LBS_NOTIFY | LBS_MULTIPLESEL, {"a", "b", "c", "d", "e"});
  // In this mode a plain click toggles its own item and leaves the others alone, so no modifier is
  // needed.
  ClickItem(multi, 1);
  ClickItem(multi, 3);
  EXPECT_EQ(Selected(multi), (std::vector<int>{1, 3}));
  ClickItem(multi, 2);
  ClickItem(multi, 1);  // toggles back off
  EXPECT_EQ(Selected(multi), (std::vector<int>{2, 3}));
  display::KeyPress(VK_DOWN);
  display::KeyPress(VK_DOWN);
  // The last click left the caret on item 1. Two Down keys take it to 3, which is selected, so
  // space turns it off and only 2 remains.
  display::KeyPress(VK_SPACE);  // the caret moves alone; space toggles
  Pump();
  EXPECT_EQ(Selected(multi), (std::vector<int>{2}));
  // LB_SETCURSEL works only on single-selection boxes.
  EXPECT_EQ(::SendMessage(multi, LB_SETCURSEL, 1, 0), LB_ERR);
  ::DestroyWindow(multi);

  HWND extended = MakeList(LBS_NOTIFY | LBS_EXTENDEDSEL, {"a", "b", "c", "d", "e"});
  ClickItem(extended, 1);
  // The plain click on 1 set the anchor, and the shift click selects from there to 3.
  ClickItem(extended, 3, display::kShift);
  EXPECT_EQ(Selected(extended), (std::vector<int>{1, 2, 3}));
  ClickItem(extended, 2, display::kCtrl);
  EXPECT_EQ(Selected(extended), (std::vector<int>{1, 3}));
  ClickItem(extended, 4);
  EXPECT_EQ(Selected(extended), (std::vector<int>{4}));
  // The anchor is item 4, from the plain click. Each shifted Up moves only the caret, to 3 and
  // then 2, and the range between the two is selected.
  display::KeyPress(VK_UP, display::kShift);
  display::KeyPress(VK_UP, display::kShift);
  Pump();
  EXPECT_EQ(Selected(extended), (std::vector<int>{2, 3, 4}));
  ::SendMessage(extended, LB_SETSEL, TRUE, -1);
  // Index -1 in LB_SETSEL addresses all items at once.
  EXPECT_EQ(::SendMessage(extended, LB_GETSELCOUNT, 0, 0), 5);
  ::SendMessage(extended, LB_SELITEMRANGEEX, 3, 1);  // backwards: deselects
  // With the first index above the last, LB_SELITEMRANGEEX clears the range: 1 to 3 go off and the
  // two ends stay.
  EXPECT_EQ(Selected(extended), (std::vector<int>{0, 4}));
}

TEST_F(ListBox, TypedPrefixFindsTheNextItem) {
  HWND list = MakeList(LBS_NOTIFY | LBS_SORT, {"apple", "banana", "blueberry", "brazil nut", "cherry"});
  ::SetFocus(list);
  display::Text("b");
  Pump();
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  // The letter is added to the earlier "b", so the search is for "br", which passes over
  // "blueberry" at 2. An "r" taken alone would match nothing.
  display::Text("r");
  Pump();
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 3);
  display::Text("z");
  Pump();
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 3);  // "brz" matches nothing
}

TEST_F(ListBox, OwnerDrawnVariableItemsAreMeasuredAndDrawn) {
  std::vector<UINT> measured, drawn;
  // The hook has to be in place before the items are added, because a box with
  // LBS_OWNERDRAWVARIABLE asks for each height as its item arrives.
  m_hook = [&](UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_LISTBOX));
      measured.push_back(mis->itemID);
      // Item data 1 to 4 gives heights of 20, 30, 40 and 50.
      mis->itemHeight = 10 + 10 * static_cast<UINT>(mis->itemData);
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemID);
      return TRUE;
    }
    return std::nullopt;
  };
  HWND list = Make(WC_LISTBOX, "", LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 10, 10, 150, 100, 100);
  for (ULONG_PTR data : {1, 2, 3, 4}) ::SendMessage(list, LB_ADDSTRING, 0, static_cast<LPARAM>(data));
  EXPECT_EQ(measured, (std::vector<UINT>{0, 1, 2, 3}));
  EXPECT_EQ(::SendMessage(list, LB_GETITEMHEIGHT, 2, 0), 40);
  EXPECT_EQ(::SendMessage(list, LB_GETITEMDATA, 3, 0), 4);  // no strings: the value is the data
  RECT r{};
  ::SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // Items 0 and 1 take 20 + 30 pixels, so item 2 runs from 50 to 90.
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.bottom, 90);
  // y 60 falls within item 2; a high word of 0 means the point is inside the client area.
  EXPECT_EQ(::SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 60)), MAKELONG(2, 0));
  display::Capture(list, true);
  // Item 3 runs from 90 to 140 in a box 100 high, so at most ten pixels of it show, yet it must
  // still be drawn.
  EXPECT_EQ(drawn, (std::vector<UINT>{0, 1, 2, 3}));  // the last one partly shows
  ClickItem(list, 1);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBox, ScrollsToKeepTheCaretInView) {
  HWND list = MakeList(LBS_NOTIFY | WS_VSCROLL, {}, 100);
  // The temporary string lives until the end of the full expression, so its pointer stays valid
  // throughout the SendMessage call.
  for (int i = 0; i < 40; ++i) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
  EXPECT_TRUE(::GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
  ::SetFocus(list);
  display::KeyPress(VK_END);
  Pump();
  int top = static_cast<int>(::SendMessage(list, LB_GETTOPINDEX, 0, 0));
  // The last item at the bottom of the box, whole: the list scrolled by as many lines as needed.
  RECT client{};
  ::GetClientRect(list, &client);
  // The integer division counts only lines that fit whole. With a client area 96 high and lines of
  // 16, for instance, 6 fit and the top index is 34.
  EXPECT_EQ(top, 40 - client.bottom / static_cast<int>(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0)));
  EXPECT_EQ(::GetScrollPos(list, SB_VERT), top);
  ::SendMessage(list, LB_SETTOPINDEX, 5, 0);
  EXPECT_EQ(::SendMessage(list, LB_GETTOPINDEX, 0, 0), 5);
  display::Wheel(list, 20, 20, -1);
  Pump();
  // One wheel notch towards the user scrolls three lines, from 5 to 8.
  EXPECT_EQ(::SendMessage(list, LB_GETTOPINDEX, 0, 0), 8);
  // A list whose items fit hides its scroll bar.
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(::GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
}

// The looks, read from the pixels: selected lines highlighted with their text in the highlight's
// text colour, the others on the window colour, and a scroll bar for a list longer than the box.
TEST_F(ListBox, Look) {
  HWND list = MakeList(LBS_NOTIFY | WS_VSCROLL, {"First item", "Second item", "세 번째 항목", "Fourth", "Fifth", "Sixth",
                                                 "Seventh", "Eighth", "Ninth"},
                       100);
  ::SendMessage(list, LB_SETCURSEL, 2, 0);
  ::SetFocus(list);
  HWND multi = Make(WC_LISTBOX, "", LBS_EXTENDEDSEL, 180, 10, 120, 80, 101, WS_EX_CLIENTEDGE);
  for (const char* s : {"red", "green", "blue", "yellow"}) ::SendMessage(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  ::SendMessage(multi, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2));
  Pump();
  SaveShot(m_host, "listbox.png");
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), window = ::GetSysColor(COLOR_WINDOW);
  auto line = [](HWND box, int index) {
    RECT r{};
    ::SendMessage(box, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  };
  auto area = [](const RECT& r) { return static_cast<int>((r.right - r.left) * (r.bottom - r.top)); };
  auto listShot = Shot(list);
  const RECT selected = line(list, 2), other = line(list, 1);
  EXPECT_GT(Count(*listShot, highlight, selected), area(selected) / 2);
  // The row is inset by 2 pixels on each side to keep the focus rectangle along its edge out of
  // the text's extent.
  const RECT text = InkBounds(*listShot, highlight, RECT{selected.left + 2, selected.top + 2, selected.right - 2, selected.bottom - 2});
  EXPECT_GT(text.right - text.left, 30) << "its text, in the highlight's text colour";
  // No dark pixel may remain, or the selected line's text would still be in the ordinary text
  // colour. The unselected line below is the counter-check that Dark() does find such text.
  EXPECT_EQ(Dark(*listShot, selected), 0);
  EXPECT_EQ(Count(*listShot, highlight, other), 0);
  EXPECT_GT(Dark(*listShot, other), 10);
  RECT client;
  ::GetClientRect(list, &client);
  RECT window_;
  ::GetWindowRect(list, &window_);
  // The client area starts at 0, so its right edge is its width. The sunken border alone takes far
  // less than 15 pixels, so the difference has to come from the scroll bar.
  EXPECT_GT((window_.right - window_.left) - client.right, 15) << "room for the scroll bar";
  auto multiShot = Shot(multi);
  for (int i = 0; i < 4; ++i) {
    const RECT r = line(multi, i);
    const bool on = i == 1 || i == 2;
    EXPECT_EQ(Count(*multiShot, highlight, r) > area(r) / 2, on) << i;
    EXPECT_EQ(Count(*multiShot, window, r) > area(r) / 2, !on) << i;
  }
}

}  // namespace
