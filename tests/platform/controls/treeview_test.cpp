// The tree view: items and their relations, expansion by keys, mouse and message with the
// notifications in their order, selection by mouse and keys, drag start, drop highlight,
// in-place label editing, check boxes, custom-drawn colours and scrolling.
#include <cstdint>
#include <cstring>
#include <vector>

#include "commonctl_fixture.h"

using namespace cctest;
namespace display = orvex::display;

namespace {

// Tests build a small tree, act on it by message, key or mouse, and compare its state with the
// notifications the fixture recorded in m_notes. Setup sends notifications too, so tests clear
// m_notes before the action they check. Setting m_onNotify lets a test answer as the parent: a
// value is the reply, nullopt means no answer.
class TreeView : public CommonTest {
 protected:
  // A style passed in replaces the whole default set, so a test that gives one must name the
  // buttons or lines it relies on.
  HWND MakeTree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS) {
    return Make(WC_TREEVIEW, "", style | WS_BORDER | WS_TABSTOP, 10, 10, 220, 200, 300);
  }
  // Returns null when the tree refuses the item. The param value comes back in the notifications,
  // where it identifies an item even while that item is being deleted.
  static HTREEITEM Insert(HWND tree, const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST,
                          LPARAM param = 0) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.lParam = param;
    return reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  static std::string Text(HWND tree, HTREEITEM item) {
    char buffer[64] = {0};
    TVITEM tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = sizeof(buffer);
    return ::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv)) ? buffer : "<none>";
  }
  // For codes that concern the whole tree, such as TVGN_ROOT, TVGN_CARET or TVGN_FIRSTVISIBLE,
  // callers pass a null item.
  static HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  static HTREEITEM Caret(HWND tree) { return Next(tree, nullptr, TVGN_CARET); }
  static bool Expanded(HWND tree, HTREEITEM item) {
    return ::SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) != 0;
  }
  // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle it is about to
  // fill, hence the copy before the call. An item hidden under a collapsed parent yields an empty
  // rectangle. textOnly limits the result to the label, without the indent, button or images.
  static RECT Rect(HWND tree, HTREEITEM item, bool textOnly = true) {
    RECT r{};
    std::memcpy(&r, &item, sizeof(item));
    if (!::SendMessage(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r))) return RECT{};
    return r;
  }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // The item must be showing: for a hidden one the rectangle is empty and the click would land at
  // 0, 0.
  void ClickItem(HWND tree, HTREEITEM item) {
    POINT c = Centre(Rect(tree, item));
    display::Click(tree, c.x, c.y);
    Pump();
  }

  // A: A1, A2 (A2a); B
  void Build(HWND tree) {
    // Everything starts collapsed, so only a and b have rectangles until a test expands a. The
    // params repeat the place in the tree (12 is the second child of 1, 121 the child of 12),
    // which makes lists of notifications readable.
    a = Insert(tree, "Alpha", TVI_ROOT, TVI_LAST, 1);
    a1 = Insert(tree, "Alpha one", a, TVI_LAST, 11);
    a2 = Insert(tree, "Alpha two", a, TVI_LAST, 12);
    a2a = Insert(tree, "Deep", a2, TVI_LAST, 121);
    b = Insert(tree, "Beta", TVI_ROOT, TVI_LAST, 2);
  }
  HTREEITEM a = nullptr, a1 = nullptr, a2 = nullptr, a2a = nullptr, b = nullptr;
};

TEST_F(TreeView, InsertsByPositionAndWalksTheHierarchy) {
  HWND tree = MakeTree();
  Build(tree);
  HTREEITEM first = Insert(tree, "First", TVI_ROOT, TVI_FIRST);
  HTREEITEM middle = Insert(tree, "Middle", TVI_ROOT, a);
  // Sorted insertion goes before the first sibling that sorts after it.
  HTREEITEM gamma = Insert(tree, "Gamma", TVI_ROOT, TVI_SORT);
  std::vector<std::string> roots;
  for (HTREEITEM i = Next(tree, nullptr, TVGN_ROOT); i; i = Next(tree, i, TVGN_NEXT)) roots.push_back(Text(tree, i));
  // Middle was put right after Alpha, giving First, Alpha, Middle, Beta. The sorted insertion then
  // passes First and Alpha and stops before Middle, although the list as a whole is not in order.
  EXPECT_EQ(roots, (std::vector<std::string>{"First", "Alpha", "Gamma", "Middle", "Beta"}));
  EXPECT_EQ(Next(tree, nullptr, TVGN_ROOT), first);
  EXPECT_EQ(Next(tree, middle, TVGN_PREVIOUS), gamma);
  EXPECT_EQ(Next(tree, a, TVGN_CHILD), a1);
  EXPECT_EQ(Next(tree, a2, TVGN_PREVIOUS), a1);
  EXPECT_EQ(Next(tree, a2a, TVGN_PARENT), a2);
  EXPECT_EQ(Next(tree, a, TVGN_PARENT), nullptr);
  // Five items from Build and three inserted here; children of collapsed items count too.
  EXPECT_EQ(::SendMessage(tree, TVM_GETCOUNT, 0, 0), 8);
  // Visible walking skips the children of collapsed items.
  EXPECT_EQ(Next(tree, a, TVGN_NEXTVISIBLE), gamma);
  EXPECT_EQ(Rect(tree, a1).right, 0) << "a collapsed child has no rectangle";
  // Handles are small numbers a script can carry as integers.
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(b), 0x80000000u);
  // An unknown parent is refused.
  EXPECT_EQ(Insert(tree, "x", reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(9999))), nullptr);
}

TEST_F(TreeView, KeysExpandCollapseAndMoveTheSelection) {
  HWND tree = MakeTree();
  Build(tree);
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  ::SetFocus(tree);
  // Selecting and focusing by code has already sent notifications; from here on only the keys are
  // recorded.
  m_notes.clear();
  Key(tree, VK_RIGHT);
  EXPECT_TRUE(Expanded(tree, a));
  // The key is reported before the tree acts on it, and TVN_ITEMEXPANDING comes before the change
  // so that the parent can still refuse it.
  EXPECT_EQ(NoteCodes(tree), (std::vector<UINT>{TVN_KEYDOWN, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
  EXPECT_EQ(Notes(tree, TVN_ITEMEXPANDING)[0].action, static_cast<UINT>(TVE_EXPAND));
  EXPECT_EQ(Notes(tree, TVN_ITEMEXPANDED)[0].newItem, a);
  m_notes.clear();
  Key(tree, VK_RIGHT);  // expanded: on to the first child
  EXPECT_EQ(Caret(tree), a1);
  auto changed = Notes(tree, TVN_SELCHANGED);
  // Has to stop the test when empty, since the next lines read changed[0].
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].action, static_cast<UINT>(TVC_BYKEYBOARD));
  EXPECT_EQ(changed[0].oldItem, a);
  EXPECT_EQ(changed[0].newItem, a1);
  EXPECT_EQ(NoteCodes(tree), (std::vector<UINT>{TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}));
  Key(tree, VK_DOWN);
  EXPECT_EQ(Caret(tree), a2);
  // a2 has a child of its own, so it can open and close here while the caret stays on it.
  Key(tree, VK_ADD);
  EXPECT_TRUE(Expanded(tree, a2));
  Key(tree, VK_SUBTRACT);
  EXPECT_FALSE(Expanded(tree, a2));
  Key(tree, VK_LEFT);  // collapsed: up to the parent
  EXPECT_EQ(Caret(tree), a);
  Key(tree, VK_LEFT);  // expanded: collapses
  EXPECT_FALSE(Expanded(tree, a));
  // a2 was closed again above, so finding it open shows that the key works on the levels below as
  // well.
  Key(tree, VK_MULTIPLY);  // the whole branch
  EXPECT_TRUE(Expanded(tree, a));
  EXPECT_TRUE(Expanded(tree, a2));
  // The last visible item is b, a root that comes after the whole open branch of a.
  Key(tree, VK_END);
  EXPECT_EQ(Caret(tree), b);
  Key(tree, VK_HOME);
  EXPECT_EQ(Caret(tree), a);
  // A parent that refuses the expansion keeps the item closed; one that refuses the selection keeps it.
  Key(tree, VK_SUBTRACT);
  // A non-zero answer to either notification forbids the change before it happens.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    if (h->code == TVN_ITEMEXPANDING || h->code == TVN_SELCHANGING) return 1;
    return std::nullopt;
  };
  Key(tree, VK_ADD);
  EXPECT_FALSE(Expanded(tree, a));
  // Without the refusal the caret would go to b, the next visible item while a is closed.
  Key(tree, VK_DOWN);
  EXPECT_EQ(Caret(tree), a);
}

TEST_F(TreeView, ExpandMessageNotifiesOnlyUntilTheItemWasOnceExpanded) {
  HWND tree = MakeTree();
  Build(tree);
  // Counts afresh on each call, over everything recorded since the tree was made.
  auto expandings = [&] { return Notes(tree, TVN_ITEMEXPANDING).size(); };
  EXPECT_TRUE(::SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(expandings(), 1u);
  // This state bit stays set after the item closes again, and it is what keeps later expansions by
  // message silent.
  EXPECT_TRUE(::SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDEDONCE));
  ::SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
  ::SendMessage(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(a));
  // The toggle has opened a for the second time, yet the count is still the one from the first
  // expansion.
  EXPECT_EQ(expandings(), 1u);
  EXPECT_TRUE(Expanded(tree, a));
  // An item without children cannot be expanded.
  EXPECT_FALSE(::SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b)));
  EXPECT_FALSE(Expanded(tree, b));
  // Collapsing the parent of the selection moves the selection to it.
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a2));
  ::SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
  // a2 can no longer be seen once a is closed, so the caret goes to the nearest item that still
  // shows.
  EXPECT_EQ(Caret(tree), a);
  // Selecting a hidden item opens its ancestors.
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a2a));
  // a2a lies two levels down, so both a2 and a have to open for it to show.
  EXPECT_TRUE(Expanded(tree, a));
  EXPECT_TRUE(Expanded(tree, a2));
}

TEST_F(TreeView, MouseSelectsOnClickAndTheButtonToggles) {
  HWND tree = MakeTree();
  Build(tree);
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  m_notes.clear();
  ClickItem(tree, b);
  EXPECT_EQ(Caret(tree), b);
  EXPECT_EQ(::GetFocus(), tree);
  // Focus comes first because the tree did not have it yet. NM_CLICK precedes the selection
  // change, which is what lets a parent stop the change by answering it.
  EXPECT_EQ(NoteCodes(tree), (std::vector<UINT>{NM_SETFOCUS, NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}));
  EXPECT_EQ(Notes(tree, TVN_SELCHANGED)[0].action, static_cast<UINT>(TVC_BYMOUSE));
  // The button left of an item opens it without selecting it.
  TVHITTESTINFO hit{};
  RECT label = Rect(tree, a);
  int indent = static_cast<int>(::SendMessage(tree, TVM_GETINDENT, 0, 0));
  // Without check boxes or an image list the button's column ends where the label starts, so half
  // an indent to the left is its middle.
  hit.pt = POINT{label.left - indent / 2, (label.top + label.bottom) / 2};
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), a);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMBUTTON));
  display::Click(tree, hit.pt.x, hit.pt.y);
  Pump();
  EXPECT_TRUE(Expanded(tree, a));
  EXPECT_EQ(Caret(tree), b);
  // A parent that takes NM_CLICK keeps the selection where it is.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    return h->code == NM_CLICK ? std::optional<LRESULT>(1) : std::nullopt;
  };
  // a1 can be clicked only because the button has just opened a.
  ClickItem(tree, a1);
  EXPECT_EQ(Caret(tree), b);
  m_onNotify = nullptr;
  // A double click opens and closes an item.
  POINT c = Centre(Rect(tree, a2));
  // Both clicks are sent before the queue is pumped, at the same point, so the second counts as a
  // double click. The first one merely selects a2.
  display::Click(tree, c.x, c.y);
  display::Click(tree, c.x, c.y);
  Pump();
  EXPECT_TRUE(Expanded(tree, a2));
  EXPECT_EQ(Notes(tree, NM_DBLCLK).size(), 1u);
  // A right click unanswered by NM_RCLICK asks for a context menu.
  ClearLog();
  // Button 3 is the right one. The hook was removed above, so NM_RCLICK goes unanswered and the
  // context menu message follows.
  display::Click(tree, c.x, c.y, 3);
  Pump();
  EXPECT_EQ(Notes(tree, NM_RCLICK).size(), 1u);
  EXPECT_EQ(CountMessages(WM_CONTEXTMENU), 1);
}

TEST_F(TreeView, DraggingAnItemReportsTheDragAndLeavesTheSelection) {
  HWND tree = MakeTree();
  Build(tree);
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  ::SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
  // Drops the notifications of the selection and the expansion; a has to be open for a1 to have a
  // rectangle.
  m_notes.clear();
  POINT c = Centre(Rect(tree, a1));
  display::MouseButton(tree, c.x, c.y, 1, true);
  // Moves far enough from the press for the tree to take it as a drag and not as a shaky click.
  display::MouseMove(tree, c.x + 12, c.y + 8);
  Pump();
  auto drags = Notes(tree, TVN_BEGINDRAG);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].newItem, a1);
  // 11 is the lParam Build gave to a1, so the notification carries the item's data along with its
  // handle.
  EXPECT_EQ(drags[0].param, 11);
  EXPECT_EQ(::GetCapture(), nullptr) << "the parent runs the drag";
  // The release belongs to the drag: it must neither select a1 nor count as a click on it.
  display::MouseButton(tree, c.x + 12, c.y + 8, 1, false);
  Pump();
  EXPECT_EQ(Caret(tree), a);
  EXPECT_TRUE(Notes(tree, NM_CLICK).empty());
  // The drop target is highlighted instead of the selection.
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(Next(tree, nullptr, TVGN_DROPHILITE), b);
  EXPECT_TRUE(::SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(b), TVIS_DROPHILITED));
  // Both samples lie in the top right corner of a label, where the background shows and not the
  // letters. a is still the caret, yet it is drawn in the plain window colour while b has the drop
  // highlight.
  RECT rb = Rect(tree, b), ra = Rect(tree, a);
  EXPECT_EQ(PixelAt(tree, rb.right - 2, rb.top + 2), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelAt(tree, ra.right - 2, ra.top + 2), ::GetSysColor(COLOR_WINDOW));
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
  EXPECT_EQ(Next(tree, nullptr, TVGN_DROPHILITE), nullptr);
  // With drag and drop switched off nothing is reported.
  HWND quiet = Make(WC_TREEVIEW, "", TVS_DISABLEDRAGDROP, 240, 10, 150, 100, 301);
  HTREEITEM only = Insert(quiet, "only");
  c = Centre(Rect(quiet, only));
  display::MouseButton(quiet, c.x, c.y, 1, true);
  // Farther than the move that began a drag above, so the style alone explains the silence.
  display::MouseMove(quiet, c.x + 15, c.y + 10);
  display::MouseButton(quiet, c.x + 15, c.y + 10, 1, false);
  Pump();
  EXPECT_TRUE(Notes(quiet, TVN_BEGINDRAG).empty());
}

TEST_F(TreeView, LabelEditKeepsTheTextOnlyWhenTheParentAccepts) {
  HWND tree = MakeTree(TVS_HASBUTTONS | TVS_EDITLABELS);
  Build(tree);
  ::SetFocus(tree);
  // Runs one whole edit of b: opens the editor, types, and ends with the given key. Whichever key
  // ends it, the editor is destroyed and the tree has the focus again. It expects to find "Beta",
  // so it works only until an edit has been accepted.
  auto edit = [&](const char* typed, unsigned endKey) {
    HWND editor = reinterpret_cast<HWND>(::SendMessage(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(b)));
    EXPECT_TRUE(editor);
    if (!editor) return;
    EXPECT_EQ(TextOf(editor), "Beta");
    EXPECT_EQ(::GetFocus(), editor);
    // Goes to the focused window, the editor. The typed text replaces "Beta" instead of joining
    // it, as the "Bravo" reported below shows.
    display::Text(typed);
    Key(editor, endKey);
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_EQ(::GetFocus(), tree);
  };
  edit("Bravo", VK_RETURN);  // the parent does not answer: the text stays
  EXPECT_EQ(Notes(tree, TVN_ENDLABELEDIT).back().text, "Bravo");
  EXPECT_EQ(Text(tree, b), "Beta");
  // TRUE in reply to TVN_ENDLABELEDIT accepts the new text. It stays in force for the next two
  // edits, so the cancelled one keeps "Beta" although this parent would have agreed.
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    return h->code == TVN_ENDLABELEDIT ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  edit("Bravo", VK_ESCAPE);  // cancelled: no text is offered
  EXPECT_EQ(Notes(tree, TVN_ENDLABELEDIT).back().text, "<null>");
  EXPECT_EQ(Text(tree, b), "Beta");
  edit("브라보", VK_RETURN);
  EXPECT_EQ(Text(tree, b), "브라보");
  // F2 edits the selection; a parent that refuses TVN_BEGINLABELEDIT gets no editor.
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  Key(tree, VK_F2);
  HWND editor = reinterpret_cast<HWND>(::SendMessage(tree, TVM_GETEDITCONTROL, 0, 0));
  // The lines below use the editor's handle, so the test stops here without one.
  ASSERT_TRUE(editor);
  EXPECT_EQ(TextOf(editor), "Alpha");
  // TRUE cancels the edit, so a keeps its text.
  EXPECT_TRUE(::SendMessage(tree, TVM_ENDEDITLABELNOW, TRUE, 0));
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    return h->code == TVN_BEGINLABELEDIT ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  // For TVN_BEGINLABELEDIT the sense is reversed: TRUE refuses, and the message returns no editor.
  EXPECT_EQ(::SendMessage(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(a)), 0);
  m_onNotify = nullptr;
  // A click on the label of the selected item starts editing once no double click can follow.
  ClickItem(tree, a);
  // The editor opens on a timer after the click, so messages are pumped until it appears, for 3
  // seconds at most.
  EXPECT_TRUE(display::PumpUntil([&] { return ::SendMessage(tree, TVM_GETEDITCONTROL, 0, 0) != 0; }, 3000));
  ::SendMessage(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
}

TEST_F(TreeView, DeletingReportsEveryItemAndMovesTheSelection) {
  HWND tree = MakeTree();
  Build(tree);
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a2a));
  // Selecting a2a opened its ancestors, which sent notifications of its own.
  m_notes.clear();
  EXPECT_TRUE(::SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a2)));
  std::vector<LPARAM> gone;
  for (const Note& n : Notes(tree, TVN_DELETEITEM)) gone.push_back(n.param);
  // Children are reported before their parent: Deep (121), then Alpha two (12). A parent that
  // frees data held in lParam can therefore still look upwards while it handles a child.
  EXPECT_EQ(gone, (std::vector<LPARAM>{121, 12}));
  // The caret was on a2a, which goes together with a2, so it lands on the sibling before a2.
  EXPECT_EQ(Caret(tree), a1) << "the caret moves to a neighbour that stays";
  EXPECT_EQ(Text(tree, a2), "<none>") << "a deleted handle is refused";
  EXPECT_FALSE(::SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a2)));
  EXPECT_EQ(::SendMessage(tree, TVM_GETCOUNT, 0, 0), 3);
  // TVI_ROOT stands for the whole tree and removes the three items left.
  EXPECT_TRUE(::SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(::SendMessage(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Caret(tree), nullptr);
  // Two from the first deletion and three from the second: one for each item Build made, and none
  // for the refused deletion.
  EXPECT_EQ(Notes(tree, TVN_DELETEITEM).size(), 5u);
}

TEST_F(TreeView, ItemFieldsRoundTripAndTextsAreCutAtWholeCharacters) {
  HWND tree = MakeTree();
  // Each of these characters takes three bytes in UTF-8, twelve in all, more than the small buffer
  // below can hold.
  HTREEITEM item = Insert(tree, "가나다라");
  TVITEM tv{};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  tv.hItem = item;
  tv.iImage = 3;
  tv.iSelectedImage = 4;
  tv.lParam = 77;
  tv.state = TVIS_BOLD;
  // Only the bits in the mask are written; the others keep their value.
  tv.stateMask = TVIS_BOLD;
  EXPECT_TRUE(::SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv)));
  TVITEM out{};
  // Eight bytes leave seven for text beside the closing zero. Two characters use six, and a third
  // would need nine.
  char small[8];
  out.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
  out.hItem = item;
  // Asks for the low eight state bits, so the exact comparison below also shows that the item is
  // neither selected nor expanded.
  out.stateMask = 0xFF;
  out.pszText = small;
  out.cchTextMax = sizeof(small);
  EXPECT_TRUE(::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&out)));
  EXPECT_STREQ(small, "가나");  // 6 bytes fit, the third character does not
  EXPECT_EQ(out.iImage, 3);
  EXPECT_EQ(out.iSelectedImage, 4);
  EXPECT_EQ(out.lParam, 77);
  EXPECT_EQ(out.state, static_cast<UINT>(TVIS_BOLD));
  EXPECT_EQ(out.cChildren, 0);
  // Texts asked for when shown: the parent's answer is used.
  TVINSERTSTRUCT insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  // No text is stored with this item; the tree asks the parent through TVN_GETDISPINFO each time
  // it needs one.
  insert.item.pszText = LPSTR_TEXTCALLBACK;
  auto lazy = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    if (h->code != TVN_GETDISPINFO) return std::nullopt;
    auto* info = reinterpret_cast<NMTVDISPINFO*>(h);
    // The mask says which fields are wanted. The answer is written into the buffer that the tree
    // passes in pszText.
    if (info->item.mask & TVIF_TEXT) std::strcpy(info->item.pszText, "asked");
    return 0;
  };
  EXPECT_EQ(Text(tree, lazy), "asked");
}

TEST_F(TreeView, ImagesAreDrawnAsGivenAndAnUnansweredCallbackDrawsNone) {
  HWND tree = MakeTree(TVS_HASLINES);
  // The unusual background makes an icon that was not drawn easy to tell from a red or a blue one.
  constexpr COLORREF kBack = RGB(250, 250, 200), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
  ::SendMessage(tree, TVM_SETBKCOLOR, 0, kBack);
  // Two 8x8 images: red, then blue.
  std::vector<std::uint32_t> px(16 * 8);
  // Pixels of a 32-bit bitmap hold red in the high byte (0xFF0000), while a COLORREF holds it in
  // the low one, where RGB(255, 0, 0) is 0x0000FF. The two notations must not be mixed.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) px[static_cast<size_t>(y) * 16 + x] = x < 8 ? 0xFF0000u : 0x0000FFu;
  HBITMAP strip = ::CreateBitmap(16, 8, 1, 32, px.data());
  // Cells of 8x8 split the 16-pixel strip into image 0, red, and image 1, blue. ImageList_Add
  // returns the index of the first and copies the pixels, so the strip can be deleted afterwards.
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32, 2, 2);
  ASSERT_EQ(ImageList_Add(list, strip, nullptr), 0);
  ::DeleteObject(strip);
  ::SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
  // lParam 1 marks the item whose parent answers the callback with image 1.
  struct Case {
    const char* text;
    int image;
    // Stored as the item's lParam, which is how the notification hook tells the answered item from
    // the others.
    LPARAM answered;
    COLORREF shown;
  };
  // The unanswered callback must look like I_IMAGENONE and show the background. Falling back to
  // image 0 would paint it red.
  const Case cases[] = {
      {"first", 0, 0, kRed},   {"second", 1, 0, kBlue},        {"unanswered", I_IMAGECALLBACK, 0, kBack},
      {"none", I_IMAGENONE, 0, kBack}, {"answered", I_IMAGECALLBACK, 1, kBlue},
  };
  std::vector<HTREEITEM> items;
  for (const Case& c : cases) {
    TVINSERTSTRUCT insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(c.text);
    // Both states get the same image, so one expected colour serves before and after selecting.
    insert.item.iImage = insert.item.iSelectedImage = c.image;
    insert.item.lParam = c.answered;
    items.push_back(reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert))));
  }
  m_onNotify = [](NMHDR* h) -> std::optional<LRESULT> {
    if (h->code != TVN_GETDISPINFO) return std::nullopt;
    auto* info = reinterpret_cast<NMTVDISPINFO*>(h);
    // Returning without touching the image fields is what makes a callback unanswered.
    if (info->item.lParam != 1) return 0;
    // The tree asks for the normal and the selected image under separate mask bits, so each is
    // filled only on request.
    if (info->item.mask & TVIF_IMAGE) info->item.iImage = 1;
    if (info->item.mask & TVIF_SELECTEDIMAGE) info->item.iSelectedImage = 1;
    return 0;
  };
  // The icon sits directly left of the label, so five pixels to the left falls inside its eight.
  auto iconPixel = [&](HTREEITEM item) {
    RECT label = Rect(tree, item);
    return PixelAt(tree, label.left - 5, (label.top + label.bottom) / 2);  // inside the 8-pixel image
  };
  for (size_t i = 0; i < items.size(); ++i) {
    ::InvalidateRect(tree, nullptr, TRUE);
    EXPECT_EQ(iconPixel(items[i]), cases[i].shown) << cases[i].text;
    // The selected image goes the same way.
    ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[i]));
    EXPECT_EQ(iconPixel(items[i]), cases[i].shown) << cases[i].text << ", selected";
  }
  // The item keeps the callback it was given.
  TVITEM out{};
  out.mask = TVIF_IMAGE;
  // The third case, "unanswered", was inserted with the callback value and has been drawn twice by
  // now.
  out.hItem = items[2];
  ASSERT_TRUE(::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&out)));
  EXPECT_EQ(out.iImage, I_IMAGECALLBACK);
  m_onNotify = nullptr;
  ::SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  // The list belongs to the test, not to the tree. It is detached first, so the tree never draws
  // from a destroyed list.
  ImageList_Destroy(list);
}

TEST_F(TreeView, CheckBoxesToggleByClickAndSpace) {
  HWND tree = MakeTree(TVS_CHECKBOXES | TVS_HASBUTTONS);
  HTREEITEM item = Insert(tree, "Option");
  // The state image index is kept in bits 12 to 15, so 0x1000 reads as 1, unchecked, and 0x2000 as
  // 2, checked.
  auto image = [&] { return ::SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) >> 12; };
  EXPECT_EQ(image(), 1);
  TVHITTESTINFO hit{};
  RECT label = Rect(tree, item);
  // With check boxes the state image lies next to the label, so eight pixels to the left hits the
  // box and not the expand button.
  hit.pt = POINT{label.left - 8, (label.top + label.bottom) / 2};
  ::SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMSTATEICON));
  display::Click(tree, hit.pt.x, hit.pt.y);
  Pump();
  EXPECT_EQ(image(), 2);
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  // Space acts on the caret item, so the item is selected first; the box goes back from 2 to 1.
  Key(tree, VK_SPACE);
  EXPECT_EQ(image(), 1);
}

TEST_F(TreeView, CustomDrawColoursOneItemAndTypingSelectsByPrefix) {
  HWND tree = MakeTree(TVS_HASLINES);
  Build(tree);
  ::SendMessage(tree, TVM_SETBKCOLOR, 0, RGB(250, 250, 200));
  m_onNotify = [this](NMHDR* h) -> std::optional<LRESULT> {
    if (h->code != NM_CUSTOMDRAW) return std::nullopt;
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
    // Without this answer the tree would not send the item stage, and the colour below would never
    // be set.
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    // dwItemSpec holds the handle of the item about to be drawn, so only b gets the red
    // background.
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec) == b)
      cd->clrTextBk = RGB(255, 0, 0);
    return CDRF_DODEFAULT;
  };
  ::InvalidateRect(tree, nullptr, TRUE);
  RECT rb = Rect(tree, b), ra = Rect(tree, a);
  // The corner pixel of the label shows the background. Comparing a as well proves that the colour
  // does not carry over to other items.
  EXPECT_EQ(PixelAt(tree, rb.right - 1, rb.top + 1), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(tree, ra.right - 1, ra.top + 1), RGB(250, 250, 200));
  m_onNotify = nullptr;
  ::SetFocus(tree);
  // Without a hook again, the keys reach the tree's search, which compares the start of the
  // visible texts.
  display::Text("b");
  Pump();
  EXPECT_EQ(Caret(tree), b);
  display::Text("e");  // "be" still finds Beta; "bx" finds nothing and leaves it
  Pump();
  EXPECT_EQ(Caret(tree), b);
  // No item's text starts with x, nor with the letters typed so far, and a search without a match
  // must not move the caret.
  display::Text("x");
  Pump();
  EXPECT_EQ(Caret(tree), b);
}

TEST_F(TreeView, ScrollsToShowTheSelection) {
  HWND tree = MakeTree();
  std::vector<HTREEITEM> items;
  // Enough items to overflow the 200-pixel window, so that a scroll bar is needed.
  for (int i = 0; i < 60; ++i) items.push_back(Insert(tree, ("Item " + std::to_string(i)).c_str()));
  int visible = static_cast<int>(::SendMessage(tree, TVM_GETVISIBLECOUNT, 0, 0));
  EXPECT_GT(visible, 5);
  EXPECT_LT(visible, 60);
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[59]));
  HTREEITEM top = Next(tree, nullptr, TVGN_FIRSTVISIBLE);
  // The tree scrolls just far enough to make item 59 the last whole line. With 10 visible lines,
  // the top would be item 50.
  EXPECT_EQ(top, items[60 - visible]);
  EXPECT_GT(Rect(tree, items[59]).top, 0);
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
  ::GetScrollInfo(tree, SB_VERT, &si);
  // The scroll bar counts in items, not pixels, so its position equals the index of the top item.
  EXPECT_EQ(si.nPos, 60 - visible);
  Key(tree, VK_HOME);
  EXPECT_EQ(Next(tree, nullptr, TVGN_FIRSTVISIBLE), items[0]);
  display::Wheel(tree, 50, 50, -2);
  Pump();
  // Two notches down at three lines each move the top from item 0 to item 6.
  EXPECT_EQ(Next(tree, nullptr, TVGN_FIRSTVISIBLE), items[6]);
}

// The MFC wrapper: text, data, check and child tests through CTreeCtrl.
TEST_F(TreeView, WrapperReadsWhatItWrote) {
  CTreeCtrl ctrl;
  // Uses a control of its own, created through the wrapper, so that creation is covered too.
  ASSERT_TRUE(ctrl.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_CHECKBOXES, CRect(10, 10, 200, 200), CWnd::FromHandle(m_host), 310));
  HTREEITEM root = ctrl.InsertItem("Root");
  // 1 is the normal image and 2 the selected one. The indices are kept and read back even though
  // no image list is set.
  HTREEITEM child = ctrl.InsertItem("Child", 1, 2, root);
  ctrl.SetItemData(child, 42);
  EXPECT_EQ(ctrl.GetItemText(child), CString("Child"));
  EXPECT_EQ(ctrl.GetItemData(child), 42u);
  EXPECT_TRUE(ctrl.ItemHasChildren(root));
  EXPECT_FALSE(ctrl.ItemHasChildren(child));
  int image = 0, selected = 0;
  EXPECT_TRUE(ctrl.GetItemImage(child, image, selected));
  EXPECT_EQ(std::make_pair(image, selected), std::make_pair(1, 2));
  EXPECT_FALSE(ctrl.GetCheck(child));
  ctrl.SetCheck(child, TRUE);
  EXPECT_TRUE(ctrl.GetCheck(child));
  // The child has to show first: while the root is closed, the child has no rectangle and cannot
  // be hit.
  EXPECT_TRUE(ctrl.Expand(root, TVE_EXPAND));
  CRect r;
  EXPECT_TRUE(ctrl.GetItemRect(child, &r, TRUE));
  EXPECT_EQ(ctrl.HitTest(r.CenterPoint()), child);
  EXPECT_EQ(ctrl.GetCount(), 2u);
  ctrl.DeleteAllItems();
  EXPECT_EQ(ctrl.GetRootItem(), nullptr);
}

}  // namespace
