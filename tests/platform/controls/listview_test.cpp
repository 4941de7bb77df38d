// The list view in report view: columns and sub-items, selection by mouse and keys with the
// LVN_ITEMCHANGING/ITEMCHANGED pairs, column clicks and sorting, check boxes, hit tests, owner-drawn
// rows, custom-drawn colours, label editing, deletion and the start of a drag.
#include <cstdio>
#include <cstring>

#include "commonctl_fixture.h"

using namespace cctest;
namespace display = orvex::display;

namespace {

// Fixture for the list view tests. The helpers wrap LVM_ messages and simulated clicks, while the
// base fixture records the notifications in m_notes. A test sets m_onNotify when the parent has to
// answer one; the handlers return nullopt for codes they do not want to answer.
class ListView : public CommonTest {
 protected:
  HWND MakeList(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, DWORD ex = 0) {
    HWND list = Make(WC_LISTVIEW, "", style | WS_BORDER | WS_TABSTOP, 10, 10, 300, 200, 400);
    // The list view's extended styles are set by message, as they are not window styles. A mask of
    // 0 applies the value to all of them.
    if (ex) ::SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex);
    const char* titles[] = {"Name", "Price", "Volume"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMN col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      col.pszText = const_cast<LPSTR>(titles[c]);
      // Three columns of 90 put the column edges at 0, 90, 180 and 270, the positions that later
      // checks count on.
      col.cx = 90;
      col.fmt = c ? LVCFMT_RIGHT : LVCFMT_LEFT;
      ::SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    return list;
  }
  static int Add(HWND list, const char* name, const char* price, LPARAM param) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // An index far beyond the end makes the list append the row. The place it really got is the
    // return value, which the second text below has to use.
    item.iItem = 1 << 20;
    item.pszText = const_cast<LPSTR>(name);
    item.lParam = param;
    int at = static_cast<int>(::SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
    // LVM_INSERTITEM fills only the first column, so the price is set in a separate step with the
    // same structure.
    item.iSubItem = 1;
    item.pszText = const_cast<LPSTR>(price);
    ::SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    return at;
  }
  void Fill(HWND list, int n = 5) {
    static const char* names[] = {"Samsung", "Apple", "Toyota", "Nestle", "Shell", "Siemens", "Nvidia", "Sony"};
    // The rows can be recognised by number: row 3 is "Nestle" with price "103" and item data 1003.
    // Names repeat from row 8 on, but prices and data stay unique.
    for (int i = 0; i < n; ++i) Add(list, names[i % 8], std::to_string(100 + i).c_str(), 1000 + i);
  }
  static std::string Text(HWND list, int item, int sub) {
    // The zeroed buffer reads as an empty string if nothing is written to it. Texts are cut at 63
    // characters.
    char buffer[64] = {0};
    LVITEM lv{};
    lv.iSubItem = sub;
    lv.pszText = buffer;
    lv.cchTextMax = sizeof(buffer);
    ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return buffer;
  }
  static void SetState(HWND list, int item, UINT state, UINT mask) {
    LVITEM lv{};
    lv.state = state;
    // Only the bits in the mask change; the other state bits of the item stay as they are.
    lv.stateMask = mask;
    ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  }
  static UINT State(HWND list, int item, UINT mask = LVIS_SELECTED | LVIS_FOCUSED) {
    return static_cast<UINT>(::SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
  }
  static std::vector<int> Selected(HWND list) {
    std::vector<int> out;
    // The search begins after the given index, so -1 includes row 0. Each hit is the start of the
    // next search, and the answer -1 ends the loop.
    for (int i = -1; (i = static_cast<int>(::SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
      out.push_back(i);
    return out;
  }
  static RECT ItemRect(HWND list, int item, int code) {
    // The message reads from the left field which part of the item is wanted, and then overwrites
    // the whole rectangle with the result.
    RECT r{code, 0, 0, 0};
    ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static RECT SubRect(HWND list, int item, int sub) {
    // Here two fields carry input: left holds the part wanted and top the sub-item index.
    RECT r{LVIR_BOUNDS, sub, 0, 0};
    ::SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  void ClickRow(HWND list, int item, unsigned modifiers = 0, int sub = 0) {
    // For the first column the label rectangle is used instead of the bounds, so the click misses
    // a check box in front of the text and selects the row without toggling it.
    RECT r = sub ? SubRect(list, item, sub) : ItemRect(list, item, LVIR_LABEL);
    int x = r.left + 8, y = (r.top + r.bottom) / 2;
    if (modifiers & display::kCtrl) display::Key(VK_CONTROL, true);
    if (modifiers & display::kShift) display::Key(VK_SHIFT, true);
    display::Click(list, x, y);
    if (modifiers & display::kShift) display::Key(VK_SHIFT, false);
    if (modifiers & display::kCtrl) display::Key(VK_CONTROL, false);
    Pump();
  }
  // (item, old state, new state) of each LVN_ITEMCHANGED.
  std::vector<std::tuple<int, UINT, UINT>> Changes(HWND list) const {
    std::vector<std::tuple<int, UINT, UINT>> out;
    for (const Note& n : Notes(list, LVN_ITEMCHANGED)) out.emplace_back(n.item, n.oldState, n.newState);
    return out;
  }
};

TEST_F(ListView, ColumnsHoldSubItemsAndTheirTitles) {
  HWND list = MakeList();
  Fill(list, 3);
  EXPECT_EQ(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Text(list, 1, 0), "Apple");
  EXPECT_EQ(Text(list, 1, 1), "101");
  // Fill() gives no text for the third column, and an unset sub-item reads as empty.
  EXPECT_EQ(Text(list, 1, 2), "");
  HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);
  char title[16] = {0};
  LVCOLUMN col{};
  col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
  col.pszText = title;
  col.cchTextMax = sizeof(title);
  ASSERT_TRUE(::SendMessage(list, LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&col)));
  EXPECT_STREQ(title, "Price");
  EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(col.cx, 90);
  EXPECT_EQ(col.iSubItem, 1);
  // The first column stays left-aligned whatever it is given.
  col.mask = LVCF_FMT;
  col.fmt = LVCFMT_CENTER;
  ::SendMessage(list, LVM_SETCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  ::SendMessage(list, LVM_GETCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  EXPECT_EQ(col.fmt, LVCFMT_LEFT);
  // Widths: set, and fitted to the widest text.
  ::SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(40, 0));
  EXPECT_EQ(::SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 40);
  // Column 2 starts after the 90 of the first column and the new 40 of the second.
  EXPECT_EQ(SubRect(list, 0, 2).left, 130);
  Add(list, "A much longer company name", "1", 9);
  ::SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0));
  // The long name just added no longer fits in 90, so the fitted width has to grow with it.
  EXPECT_GT(::SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  EXPECT_TRUE(::SendMessage(list, LVM_DELETECOLUMN, 1, 0));
  EXPECT_EQ(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
  // A text given as a callback is asked of the parent when it is needed.
  LVITEM lazy{};
  lazy.mask = LVIF_TEXT;
  lazy.iItem = 0;
  lazy.pszText = LPSTR_TEXTCALLBACK;
  ::SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&lazy));
  // The handler can be set after the insertion because the list stores only the callback marker
  // and asks for the text when LVM_GETITEMTEXT needs it.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    if (h->code != LVN_GETDISPINFO) return std::nullopt;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(h);
    // The list supplies the buffer and its size in the structure, and the parent writes straight
    // into it.
    std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "row %d", info->item.iItem);
    return 0;
  };
  EXPECT_EQ(Text(list, 0, 0), "row 0");
}

TEST_F(ListView, DraggingAHeaderDividerResizesTheColumn) {
  HWND list = MakeList();
  Fill(list, 2);
  HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
  RECT first{};
  ::SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  int y = (first.top + first.bottom) / 2;
  // The right edge of the first header item, at 90, is the divider. Dragging it by 30 makes the
  // column 120 wide.
  display::MouseButton(header, first.right, y, 1, true);
  display::MouseMove(header, first.right + 30, y);
  display::MouseButton(header, first.right + 30, y, 1, false);
  Pump();
  EXPECT_EQ(::SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  EXPECT_EQ(SubRect(list, 0, 1).left, 120) << "the cells follow the header";
  // The header is the sender of these notices even though the parent gets them, so they are looked
  // up under its handle and not the list's.
  std::vector<UINT> codes = NoteCodes(header);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), HDN_BEGINTRACK);
  EXPECT_EQ(codes.back(), HDN_ENDTRACK);
  EXPECT_FALSE(Notes(header, HDN_ITEMCHANGED).empty());
  // A parent that refuses the tracking keeps the width.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    return h->code == HDN_BEGINTRACK ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  ::SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  // The divider now stands at 120, which is why the rectangle was read again. Without the refusal
  // this drag would end at 150.
  display::MouseButton(header, first.right, y, 1, true);
  display::MouseMove(header, first.right + 30, y);
  display::MouseButton(header, first.right + 30, y, 1, false);
  Pump();
  EXPECT_EQ(::SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
}

TEST_F(ListView, ClicksSelectWithCtrlAndShiftAndReportEachChange) {
  HWND list = MakeList();
  Fill(list);
  ::SetFocus(list);
  // Taking the focus sends notices of its own; they are dropped so the exact sequence below holds
  // only what the click causes.
  m_notes.clear();
  ClickRow(list, 1);
  EXPECT_EQ(Selected(list), (std::vector<int>{1}));
  EXPECT_EQ(State(list, 1), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(NoteCodes(list), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
  // Selection and focus arrive in one change, with both bits in the new state, and not as two
  // notices.
  EXPECT_EQ(Changes(list), (std::vector<std::tuple<int, UINT, UINT>>{{1, 0, LVIS_SELECTED | LVIS_FOCUSED}}));
  EXPECT_EQ(Notes(list, LVN_ITEMCHANGED)[0].param, 1001);
  EXPECT_EQ(Notes(list, NM_CLICK)[0].item, 1);
  m_notes.clear();
  ClickRow(list, 3, display::kCtrl);
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(State(list, 1, LVIS_FOCUSED), 0u) << "one item has the focus";
  ClickRow(list, 4, display::kShift);  // from the mark, row 3
  // A shift click without ctrl replaces the selection, so row 1 drops out.
  EXPECT_EQ(Selected(list), (std::vector<int>{3, 4}));
  ClickRow(list, 0);
  EXPECT_EQ(Selected(list), (std::vector<int>{0}));
  // A refused change leaves the state.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    // TRUE in answer to LVN_ITEMCHANGING forbids the change.
    return h->code == LVN_ITEMCHANGING ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  ClickRow(list, 2);
  EXPECT_EQ(Selected(list), (std::vector<int>{0}));
  // The refusal has to be lifted first, or the next click could not clear the selection either.
  m_onNotify = nullptr;
  // A click outside every row clears the selection.
  RECT last = ItemRect(list, 4, LVIR_BOUNDS);
  // 20 pixels below the last of the five rows is empty space within the list.
  display::Click(list, 20, last.bottom + 20);
  Pump();
  EXPECT_TRUE(Selected(list).empty());
  EXPECT_EQ(::SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(ListView, SingleSelectionAndFullRowClicks) {
  HWND list = MakeList(LVS_REPORT | LVS_SINGLESEL);
  Fill(list);
  ClickRow(list, 1);
  // With LVS_SINGLESEL ctrl adds nothing: row 3 replaces row 1.
  ClickRow(list, 3, display::kCtrl);
  EXPECT_EQ(Selected(list), (std::vector<int>{3}));
  // Without full-row selection a click on a sub-item selects nothing.
  ClickRow(list, 2, 0, 1);
  // The sub-item's cell counts as being outside the row's label, so the click even removes the
  // selection of row 3.
  EXPECT_EQ(Selected(list), std::vector<int>{});
  ::SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  ClickRow(list, 2, 0, 1);
  EXPECT_EQ(Selected(list), (std::vector<int>{2}));
  LVHITTESTINFO hit{};
  RECT price = SubRect(list, 2, 1);
  hit.pt = POINT{price.left + 5, price.top + 2};
  // The message returns the row index and fills in the column and the flags in the structure.
  EXPECT_EQ(::SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_EQ(hit.iSubItem, 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMLABEL));
}

TEST_F(ListView, KeysMoveTheFocusAndShiftExtends) {
  HWND list = MakeList();
  Fill(list);
  ClickRow(list, 0);
  m_notes.clear();
  Key(list, VK_DOWN);
  EXPECT_EQ(Selected(list), (std::vector<int>{1}));
  // The key notice comes before the state changes that the key brings about.
  EXPECT_EQ(Notes(list)[0].code, LVN_KEYDOWN);
  EXPECT_EQ(Notes(list)[0].key, VK_DOWN);
  // The plain Down left the anchor on row 1, so two shifted steps select 1 to 3.
  Key(list, VK_DOWN, display::kShift);
  Key(list, VK_DOWN, display::kShift);
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3}));
  Key(list, VK_END);
  EXPECT_EQ(Selected(list), (std::vector<int>{4}));
  Key(list, VK_HOME);
  // Starting at -1 the search covers all rows, and it finds the focused one at 0 after Home.
  EXPECT_EQ(::SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
  // Enter activates the focused row.
  m_notes.clear();
  Key(list, VK_RETURN);
  EXPECT_EQ(NoteCodes(list), (std::vector<UINT>{LVN_KEYDOWN, NM_RETURN, LVN_ITEMACTIVATE}));
}

TEST_F(ListView, ColumnClickIsReportedAndTheOwnerSortsByCallback) {
  HWND list = MakeList();
  Fill(list);
  HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
  RECT h{};
  ::SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&h));
  // The list is sorted from inside the notification. LVM_SORTITEMS hands the callback the item
  // data of two rows, not their indexes, and takes it as a plain function pointer; the unary plus
  // converts the lambda, which works only while it captures nothing.
  m_onNotify = [list](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code != LVN_COLUMNCLICK) return std::nullopt;
    // Descending by item data.
    auto descending = [](LPARAM a, LPARAM b, LPARAM) -> int { return a < b ? 1 : a > b ? -1 : 0; };
    ::SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+descending));
    return 0;
  };
  // Row 1 is "Apple" with data 1001. In descending order the data runs 1004, 1003, 1002, 1001,
  // 1000, so the row ends up at index 3.
  SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
  display::Click(header, (h.left + h.right) / 2, (h.top + h.bottom) / 2);
  Pump();
  auto clicks = Notes(list, LVN_COLUMNCLICK);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].subItem, 1);
  // A column click belongs to no row, so the item is -1 and the column is given as the sub-item.
  EXPECT_EQ(clicks[0].item, -1);
  EXPECT_EQ(Notes(header, HDN_ITEMCLICK).size(), 1u) << "the header's own notice reaches the parent too";
  EXPECT_EQ(Text(list, 0, 0), "Shell");
  EXPECT_EQ(Text(list, 4, 0), "Samsung");
  EXPECT_EQ(Selected(list), (std::vector<int>{3})) << "the selection moves with its item";
}

TEST_F(ListView, CheckBoxesToggleByClickAndSpace) {
  HWND list = MakeList(LVS_REPORT, LVS_EX_CHECKBOXES);
  Fill(list, 3);
  // The state image index sits in the bits from 12 up; 1 is the empty box and 2 the checked one.
  auto checked = [&](int i) { return (State(list, i, LVIS_STATEIMAGEMASK) >> 12) == 2; };
  EXPECT_FALSE(checked(1));
  // The bounds are needed here, since the label rectangle starts after the check box.
  RECT icon = ItemRect(list, 1, LVIR_BOUNDS);
  LVHITTESTINFO hit{};
  hit.pt = POINT{icon.left + 8, (icon.top + icon.bottom) / 2};
  ::SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMSTATEICON));
  m_notes.clear();
  display::Click(list, hit.pt.x, hit.pt.y);
  Pump();
  EXPECT_TRUE(checked(1));
  // The image index going from 1 to 2 is the only change, so a click on the box neither selects
  // nor focuses its row.
  EXPECT_EQ(Changes(list), (std::vector<std::tuple<int, UINT, UINT>>{{1, INDEXTOSTATEIMAGEMASK(1), INDEXTOSTATEIMAGEMASK(2)}}));
  // Space acts on the focused row, so a click on the label moves the focus to row 2 first, without
  // toggling its box.
  ClickRow(list, 2);
  Key(list, VK_SPACE);
  EXPECT_TRUE(checked(2));
  CListCtrl* wrapper = static_cast<CListCtrl*>(CWnd::FromHandle(list));
  EXPECT_TRUE(wrapper->GetCheck(1));
  EXPECT_FALSE(wrapper->GetCheck(0));
}

TEST_F(ListView, ScrollingKeepsTheFocusedRowInView) {
  HWND list = MakeList();
  Fill(list, 40);
  int page = static_cast<int>(::SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  EXPECT_GT(page, 3);
  EXPECT_LT(page, 40);
  EXPECT_TRUE(::SendMessage(list, LVM_ENSUREVISIBLE, 30, FALSE));
  // Scrolling down stops as soon as row 30 is the last whole row. With a page of 10, for instance,
  // rows 21 to 30 show and the top is 31 - 10 = 21.
  EXPECT_EQ(::SendMessage(list, LVM_GETTOPINDEX, 0, 0), 31 - page);
  RECT r = ItemRect(list, 30, LVIR_BOUNDS);
  RECT client;
  ::GetClientRect(list, &client);
  EXPECT_LE(r.bottom, client.bottom);
  // This row is in view after LVM_ENSUREVISIBLE, so the click can reach it. It puts the focus far
  // down, and Home then has to scroll all the way back.
  ClickRow(list, 30);
  Key(list, VK_HOME);
  EXPECT_EQ(::SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);
  ::SendMessage(list, LVM_SCROLL, 0, ItemRect(list, 0, LVIR_BOUNDS).bottom - ItemRect(list, 0, LVIR_BOUNDS).top);
  // LVM_SCROLL takes its vertical distance in pixels in report view, so exactly one row height
  // moves the top by one row.
  EXPECT_EQ(::SendMessage(list, LVM_GETTOPINDEX, 0, 0), 1);
}

TEST_F(ListView, OwnerDrawnRowsAreMeasuredDrawnByTheParentAndClickedWhole) {
  // The handler is set before the list is made, because an owner-drawn list asks for its single
  // row height early on and not for each row.
  m_onMessage = [](UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg != WM_MEASUREITEM) return std::nullopt;
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    if (mis->CtlType == ODT_LISTVIEW) mis->itemHeight = 30;
    return TRUE;
  };
  HWND list = MakeList(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
  Fill(list, 3);
  RECT r = ItemRect(list, 1, LVIR_BOUNDS);
  EXPECT_EQ(r.bottom - r.top, 30);
  SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
  // Clearing the log after the selection leaves only the drawing requests of the forced repaint
  // below.
  ClearLog();
  ::InvalidateRect(list, nullptr, TRUE);
  ::UpdateWindow(list);
  std::vector<std::pair<UINT, UINT>> drawn;
  // Other controls may ask to be drawn too, so the sender is checked. The state is masked to the
  // selected bit, so other flags cannot disturb the comparison.
  for (const ctltest::HostMessage& m : m_log)
    if (m.msg == WM_DRAWITEM && m.from == list) drawn.emplace_back(m.itemId, m.itemState & ODS_SELECTED);
  EXPECT_EQ(drawn, (std::vector<std::pair<UINT, UINT>>{{0, 0}, {1, ODS_SELECTED}, {2, 0}}));
  // The owner draws a row as one whole, so the whole row answers a click, as with full-row
  // selection: a sub-item's cell selects its row.
  ClickRow(list, 2, 0, 1);
  EXPECT_EQ(Selected(list), (std::vector<int>{2}));
}

TEST_F(ListView, CustomDrawColoursARowAndGridLinesShow) {
  HWND list = MakeList(LVS_REPORT, LVS_EX_GRIDLINES);
  Fill(list, 3);
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    if (h->code != NM_CUSTOMDRAW) return std::nullopt;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
    // Custom drawing goes in stages: unless the first one answers CDRF_NOTIFYITEMDRAW, no notice
    // for single rows follows and the colour below is never set.
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 2) cd->clrTextBk = RGB(0, 0, 255);
    return CDRF_DODEFAULT;
  };
  ::InvalidateRect(list, nullptr, TRUE);
  RECT row2 = ItemRect(list, 2, LVIR_BOUNDS), row1 = ItemRect(list, 1, LVIR_BOUNDS);
  // x 200 lies in the third column, which spans 180 to 270 and has no text here, so the pixel
  // shows pure background.
  EXPECT_EQ(PixelAt(list, 200, row2.top + 3), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(list, 200, row1.top + 3), ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(list, 200, row1.bottom - 1), ::GetSysColor(COLOR_BTNFACE)) << "a grid line under the row";
}

TEST_F(ListView, LabelEditingAndDeletionNotices) {
  HWND list = MakeList(LVS_REPORT | LVS_EDITLABELS);
  Fill(list, 3);
  // The new label is kept only if the parent answers LVN_ENDLABELEDIT with TRUE.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    return h->code == LVN_ENDLABELEDIT ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  HWND editor = reinterpret_cast<HWND>(::SendMessage(list, LVM_EDITLABEL, 1, 0));
  ASSERT_TRUE(editor);
  EXPECT_EQ(TextOf(editor), "Apple");
  // The editor opens with its whole text selected, so typing replaces "Apple" instead of adding to
  // it.
  display::Text("Pear");
  Key(editor, VK_RETURN);
  EXPECT_EQ(Notes(list, LVN_ENDLABELEDIT).back().text, "Pear");
  EXPECT_EQ(Text(list, 1, 0), "Pear");
  EXPECT_EQ(Notes(list, LVN_BEGINLABELEDIT).size(), 1u);
  m_onNotify = nullptr;
  m_notes.clear();
  EXPECT_TRUE(::SendMessage(list, LVM_DELETEITEM, 0, 0));
  ASSERT_EQ(Notes(list, LVN_DELETEITEM).size(), 1u);
  // The notice carries the item data of the deleted row, here the 1000 of "Samsung", so an owner
  // can tell what to release.
  EXPECT_EQ(Notes(list, LVN_DELETEITEM)[0].param, 1000);
  EXPECT_EQ(Text(list, 0, 0), "Pear");
  // A parent that answers LVN_DELETEALLITEMS with TRUE hears of no single item.
  m_notes.clear();
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    return h->code == LVN_DELETEALLITEMS ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  EXPECT_TRUE(::SendMessage(list, LVM_DELETEALLITEMS, 0, 0));
  // The comparison is of the whole sequence, so an LVN_DELETEITEM for either remaining row would
  // fail it.
  EXPECT_EQ(NoteCodes(list), (std::vector<UINT>{LVN_DELETEALLITEMS}));
  EXPECT_EQ(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListView, DraggingARowStartsADrag) {
  HWND list = MakeList();
  Fill(list, 3);
  RECT r = ItemRect(list, 2, LVIR_LABEL);
  display::MouseButton(list, r.left + 5, r.top + 3, 1, true);
  // 15 pixels across and 12 down is well past the system's usual drag threshold; a smaller
  // movement would still count as a click.
  display::MouseMove(list, r.left + 20, r.top + 15);
  display::MouseButton(list, r.left + 20, r.top + 15, 1, false);
  Pump();
  auto drags = Notes(list, LVN_BEGINDRAG);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].item, 2);
  // Once a drag has begun, letting the button go is no longer reported as a click, though the row
  // was selected all the same.
  EXPECT_TRUE(Notes(list, NM_CLICK).empty());
  EXPECT_EQ(Selected(list), (std::vector<int>{2}));
}

TEST_F(ListView, WrapperWalksTheSelection) {
  CListCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(WS_VISIBLE | LVS_REPORT, CRect(10, 10, 300, 200), CWnd::FromHandle(m_host), 410));
  ctrl.InsertColumn(0, "Code", LVCFMT_LEFT, 80);
  ctrl.InsertColumn(1, "Name", LVCFMT_LEFT, 120);
  for (int i = 0; i < 4; ++i) {
    // The codes run from "005930" to "005933", so they differ only in the last digit, and the
    // partial search below needs all six characters to single out row 2.
    int at = ctrl.InsertItem(i, ("00593" + std::to_string(i)).c_str());
    ctrl.SetItemText(at, 1, "삼성전자");
    ctrl.SetItemData(at, 70 + i);
  }
  ctrl.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  ctrl.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  std::vector<int> walked;
  // GetNextSelectedItem returns the row at the position and moves the position on to the next
  // selected one; it becomes null after the last, which ends the loop.
  for (POSITION pos = ctrl.GetFirstSelectedItemPosition(); pos;) walked.push_back(ctrl.GetNextSelectedItem(pos));
  EXPECT_EQ(walked, (std::vector<int>{1, 3}));
  EXPECT_EQ(ctrl.GetItemText(2, 1), CString("삼성전자"));
  EXPECT_EQ(ctrl.GetItemData(2), 72u);
  EXPECT_FALSE(ctrl.GetCheck(2)) << "no check box is not a checked box";
  LVFINDINFO find{};
  find.flags = LVFI_PARAM;
  find.lParam = 73;
  // Item data 73 is 70 + 3, so row 3 is found by its data alone.
  EXPECT_EQ(ctrl.FindItem(&find), 3);
  find.flags = LVFI_STRING | LVFI_PARTIAL;
  find.psz = "005932";
  EXPECT_EQ(ctrl.FindItem(&find), 2);
  CRect r;
  EXPECT_TRUE(ctrl.GetSubItemRect(1, 1, LVIR_BOUNDS, r));
  // The second column begins where the 80 pixels of the first end.
  EXPECT_EQ(r.left, 80);
}

}  // namespace
