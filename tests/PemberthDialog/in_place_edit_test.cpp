// The in-place cell edit: what it tells the list's owner when it ends (Enter, Escape, Down), when
// it posts the cell-changed message, and how it widens with its text.
#include "pemberth_fixture.h"

#include <vector>

#include "InPlaceEdit.h"
#include "platform/input.h"
#include "platform/listview.h"

using namespace pemberth_test;

namespace {

constexpr int kListId = 100;
// Given to the edit on creation and expected back as idFrom in the notification.
constexpr int kEditId = 4660;

// hasText is kept apart from text because a null text (a cancelled edit) and an empty one would
// both end up as an empty CString.
struct Ended {
  int row, column;
  bool hasText;
  CString text;
  UINT editId;
};

// The list's owner: keeps the end-of-edit notifications.
class Owner : public CWnd {
 public:
  std::vector<Ended> ended;

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
    // LVN_ENDLABELEDIT is a negative number while the header's code is unsigned, hence the cast.
    // Other notifications are left unhandled.
    if (info->hdr.code != static_cast<UINT>(LVN_ENDLABELEDIT)) return FALSE;
    ended.push_back({info->item.iItem, info->item.iSubItem, info->item.pszText != nullptr,
                     info->item.pszText ? CString(info->item.pszText) : CString(), static_cast<UINT>(info->hdr.idFrom)});
    *result = 0;
    return TRUE;
  }
};

// The list: keeps the cell-changed messages.
class List : public CListCtrl {
 public:
  // Row and column of each message, in the order received.
  std::vector<std::pair<WPARAM, LPARAM>> changed;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recorded in passing; the list still handles the message as usual.
    if (message == CInPlaceEdit::kCellChanged) changed.emplace_back(wParam, lParam);
    return CListCtrl::WindowProc(message, wParam, lParam);
  }
};

class InPlaceEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Env();
    // As the list's parent, this window is where the end-of-edit notification arrives.
    m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &m_owner, kListId);
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, "Text", LVCFMT_LEFT, 100);
    for (const char* name : {"a", "b", "c"}) m_list.SetItemText(m_list.InsertItem(m_list.GetItemCount(), name), 1, "old");
    // Row 0 is selected so that the Down test can see the selection move to row 1.
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  void TearDown() override {
    // The child goes first, since destroying the owner would take the list's window with it.
    m_list.DestroyWindow();
    m_owner.DestroyWindow();
  }
  // An edit over row 0, column 1; its window.
  HWND Open() {
    CRect cell;
    m_list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
    // Row 0 and column 1 are what the edit reports when it ends. Ending destroys its window, so
    // tests keep the handle and ask IsWindow instead of using this pointer.
    auto* edit = new CInPlaceEdit(0, 1, "old");
    edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell, &m_list, kEditId);
    return edit->m_hWnd;
  }
  // The messages run as the program's loop runs them, keys seen by the windows first.
  static void Type(const char* text) {
    orvex::display::Text(text);
    Pump();
  }
  // The pumping matters for results too: a posted cell-changed message reaches the list only when
  // the loop runs.
  static void Press(UINT key) {
    orvex::display::KeyPress(key);
    Pump();
  }

  Owner m_owner;
  List m_list;
};

TEST_F(InPlaceEditTest, EscapeSendsNoTextYetReportsTheChangedCell) {
  const HWND edit = Open();
  EXPECT_EQ(::GetFocus(), edit);
  Type("x");
  Press(VK_ESCAPE);
  EXPECT_FALSE(::IsWindow(edit));
  ASSERT_EQ(m_owner.ended.size(), 1u);
  // Null text tells the owner to drop the edit, although the typed "x" still causes a cell-changed
  // message for row 0, column 1.
  EXPECT_FALSE(m_owner.ended[0].hasText);
  EXPECT_EQ(m_owner.ended[0].row, 0);
  EXPECT_EQ(m_owner.ended[0].column, 1);
  EXPECT_EQ(m_owner.ended[0].editId, static_cast<UINT>(kEditId));
  EXPECT_EQ(m_list.changed, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 1}}));
}

TEST_F(InPlaceEditTest, EnterWithoutAChangeSendsTheTextAndNoChange) {
  const HWND edit = Open();
  Press(VK_RETURN);
  EXPECT_FALSE(::IsWindow(edit));
  ASSERT_EQ(m_owner.ended.size(), 1u);
  EXPECT_TRUE(m_owner.ended[0].hasText);
  EXPECT_EQ(m_owner.ended[0].text, "old");
  // The text went to the owner, but since it is still "old" no cell-changed message follows.
  EXPECT_TRUE(m_list.changed.empty());
}

TEST_F(InPlaceEditTest, DownCommitsToTheRowItOpenedOnAndMovesTheSelection) {
  const HWND edit = Open();
  // Puts the caret behind "old" and clears any selection, so that "er" makes "older" and does not
  // replace the text.
  Press(VK_END);
  Type("er");
  Press(VK_DOWN);
  EXPECT_FALSE(::IsWindow(edit));
  ASSERT_EQ(m_owner.ended.size(), 1u);
  EXPECT_EQ(m_owner.ended[0].text, "older");
  // The row stays the one given on opening, even though the selection is on row 1 by now.
  EXPECT_EQ(m_owner.ended[0].row, 0);
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(m_list.changed.size(), 1u);
}

TEST_F(InPlaceEditTest, TypingPastTheEdgeWidensTheEditUpToTheList) {
  const HWND edit = Open();
  RECT before{};
  ::GetWindowRect(edit, &before);
  Type("a long text that needs more room");
  RECT wider{};
  ::GetWindowRect(edit, &wider);
  EXPECT_GT(wider.right - wider.left, before.right - before.left);
  // Growth is to the right only; the left edge stays on the cell.
  EXPECT_EQ(wider.left, before.left);
  Type(" and then some more, far past the right edge of the list");
  RECT widest{};
  ::GetWindowRect(edit, &widest);
  RECT list{};
  ::GetWindowRect(m_list.m_hWnd, &list);
  CRect client;
  m_list.GetClientRect(&client);
  // The limit is the client area's right edge, turned into screen coordinates by adding the list's
  // left edge, as GetWindowRect reports screen positions.
  EXPECT_EQ(widest.right, list.left + client.right);
  // Ends the edit before TearDown destroys the list under it.
  Press(VK_ESCAPE);
}

}  // namespace
