// The record tree: +/- boxes, the focused cell and the arrow keys, fields dragged between the
// data source's records, in-place editing, and labels shortened to whole characters.
#include <functional>
#include <memory>

#include "FeedwellImpl.h"
#include "ParseInfo.h"
#include "RecordInfo.h"
#include "RecordTreeCtrl.h"
#include "pemberth_fixture.h"
#include "platform/edit.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/windowdc.h"

using namespace pemberth_test;

namespace {

// Side of a tree image in pixels. The fixture draws its images at this size and the mouse points
// below are computed from it, so it must match what SetImageSize gets.
constexpr int kImage = 16;
const char* const kColumns[] = {"Name", "Binding", "Field", "Type", "Length"};
// The columns start at x = 0, 150, 220, 290 and 330 and end at 380, inside the 400-pixel window.
// Tests add these widths up to aim at a cell.
const int kWidths[] = {150, 70, 70, 40, 50};

// The window around the tree: it hands the tree's notifications back to the tree.
class HostWindow : public CWnd {};

// Each test gets a live tree window over a small data source, and drives it with display input.
// The tree's rows (Labels) and the source's fields (FieldNames) are read separately, so a test can
// see whether a change reached both.
class RecordTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Env();
    m_host.CreateEx(0, AfxRegisterWndClass(0), "records", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 260,
                    nullptr, nullptr);
    // A fatal check, because the calls after it need the tree's window.
    ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 400, 260), &m_host, 100));
    m_tree.SetExtendedStyle(LVS_EX_FULLROWSELECT);  // as the record layout grid has it
    for (int i = 0; i < 5; ++i) m_tree.InsertColumn(i, kColumns[i], LVCFMT_LEFT, kWidths[i]);
    MakeImages();
    m_tree.SetImageList(&m_images, LVSIL_SMALL);
    m_tree.SetImageSize(kImage, kImage);
    // The source is still empty here; the records are added afterwards to the same object, so a
    // drag in the tree shows up in m_source.
    m_tree.SetFeedwell(&m_source);

    m_inRecord = m_source.AddRecord("InRec", 1, FALSE);
    // The binding names, like the length 6 set on Code next, give the drag test something to find
    // again on the moved field.
    for (const char* name : {"Code", "Count"}) m_source.AddField(m_inRecord, name, 0)->SetBindingName(name);
    m_inRecord->GetField(0)->SetFieldLength(6);
    m_outRecord = m_source.AddRecord("OutRec", 0, TRUE);
    m_source.AddField(m_outRecord, "Price", 4);
    m_emptyRecord = m_source.AddRecord("Empty", 0, TRUE);

    m_input = m_tree.InsertRootNode(Info("input"));
    m_output = m_tree.InsertRootNode(Info("output"));
    // The last argument is the record's position under its own root, so it starts at 0 again for
    // the output: InRec 0, OutRec 0, Empty 1.
    m_inNode = AddRecord(m_input, m_inRecord, 0);
    m_outNode = AddRecord(m_output, m_outRecord, 0);
    m_emptyNode = AddRecord(m_output, m_emptyRecord, 1);
    Pump();
  }
  // The child window goes before its parent, and both go before the fixture's members are
  // destructed.
  void TearDown() override {
    m_tree.DestroyWindow();
    m_host.DestroyWindow();
    Pump();
  }

  // Builds the info for one row. Without `text` m_texts stays empty, which is why a root later
  // reads back as "input:" with nothing after the colon. The fixture hands the object to an insert
  // call and never deletes it.
  static CRecordItemInfo* Info(const char* kind, const char* text = nullptr) {
    auto* info = new CRecordItemInfo;
    info->m_strLabel = kind;
    if (text) info->m_texts.push_back(text);
    return info;
  }
  // Mirrors one source record as a node with a child per field, in source order. Nothing is opened
  // here: until a test expands the roots, only the two root rows are listed.
  CRecordTreeItem* AddRecord(CRecordTreeItem* root, CRecordInfo* record, int index) {
    CRecordTreeItem* node = m_tree.InsertNode(root, Info("record", record->GetName()), FALSE);
    node->m_nRecordIndex = index;
    for (int i = 0; i < record->GetFieldCount(); ++i) {
      CRecordItemInfo* info = Info("field");
      CRecordTreeCtrl::SetFieldNodeTexts(record->GetField(i), info);
      m_tree.InsertNode(node, info, FALSE);
    }
    return node;
  }
  // Makes three images, each a 10 by 10 coloured square in the middle of a 16 by 16 magenta field.
  // Magenta is the mask colour given to Add, so the border is drawn transparent.
  void MakeImages() {
    m_images.Create(kImage, kImage, ILC_COLOR24 | ILC_MASK, 3, 0);
    CClientDC screen(&m_host);
    for (COLORREF colour : {RGB(0, 128, 0), RGB(200, 150, 0), RGB(0, 90, 200)}) {
      CDC memory;
      CBitmap picture;
      memory.CreateCompatibleDC(&screen);
      // Made compatible with the screen and not with the memory DC, since a new memory DC holds a
      // monochrome bitmap and would give a picture without colours.
      picture.CreateCompatibleBitmap(&screen, kImage, kImage);
      CBitmap* old = memory.SelectObject(&picture);
      memory.FillSolidRect(0, 0, kImage, kImage, RGB(255, 0, 255));
      memory.FillSolidRect(3, 3, kImage - 6, kImage - 6, colour);
      // The picture must be out of the memory DC before the image list reads it; a bitmap still
      // selected into a DC cannot be used reliably elsewhere.
      memory.SelectObject(old);
      m_images.Add(&picture, RGB(255, 0, 255));
    }
  }
  // Leaves eight rows: input 0, InRec 1, Code 2, Count 3, output 4, OutRec 5, Price 6, Empty 7.
  void ExpandAll() {
    for (CRecordTreeItem* root : {m_input, m_output}) m_tree.ExpandAllBelow(root);
    Pump();
  }

  // Looks the row up at the moment of the call, so the node must be displayed, and the rectangle
  // is out of date once a node above it opens or closes.
  CRect RowRect(const CRecordTreeItem* node) {
    CRect rect;
    m_tree.GetItemRect(m_tree.GetNodeRow(node), rect, LVIR_BOUNDS);
    return rect;
  }
  // The box is centred in the image slot just left of level * 16. At level 2 with row.left 0 the
  // slot is 16 to 32 and x is 24. In a row 19 high the image starts 2 below the top and ends 1
  // above the bottom, so the odd pixel lies above it.
  CPoint BoxCentre(const CRecordTreeItem* node) {
    const CRect row = RowRect(node);
    const int imageTop = row.bottom - kImage - (row.Height() - kImage) / 2;
    return CPoint(node->m_nLevel * kImage + row.left - kImage / 2, imageTop + kImage / 2);
  }
  // A point well past the box but still in the first column: level 2 gives 3 * 16 + 30 = 78, below
  // the column's 150. It leaves out row.left, so it holds while the list is not scrolled sideways.
  CPoint LabelPoint(const CRecordTreeItem* node) {
    const CRect row = RowRect(node);
    return CPoint((node->m_nLevel + 1) * kImage + 30, row.CenterPoint().y);
  }
  // Pumps before returning, so the tree has handled the click when the test looks at it. Button 3
  // is the right button.
  void ClickAt(CPoint point, int button = 1) {
    orvex::display::Click(m_tree.m_hWnd, point.x, point.y, button);
    Pump();
  }
  void Press(UINT key) {
    orvex::display::KeyPress(key);
    Pump();
  }
  // Presses on `from`, moves in steps onto `to` and lets go there.
  void Drag(CPoint from, CPoint to) {
    const HWND tree = m_tree.m_hWnd;
    orvex::display::MouseMove(tree, from.x, from.y);
    orvex::display::MouseButton(tree, from.x, from.y, 1, true);
    Pump();
    // Multiplying before dividing makes the fourth step land exactly on `to`: a distance of 10
    // gives 2, 5, 7 and 10. The pump after each step lets the tree handle that move before the
    // next is sent.
    for (int step = 1; step <= 4; ++step) {
      orvex::display::MouseMove(tree, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
      Pump();
    }
    orvex::display::MouseButton(tree, to.x, to.y, 1, false);
    Pump();
  }
  // Reads the data source alone, so it shows a move even if the tree's rows were not updated, and
  // the reverse.
  std::vector<CString> FieldNames(CRecordInfo* record) {
    std::vector<CString> names;
    for (int i = 0; i < record->GetFieldCount(); ++i) names.push_back(record->GetField(i)->GetFieldName());
    return names;
  }
  // Lists the displayed rows from top to bottom; nodes under a closed parent do not appear. A
  // field's name is in column 2, a record's in column 1. Each call also checks the row numbers, so
  // tests use it for that too.
  std::vector<CString> Labels() {
    std::vector<CString> rows;
    for (int i = 0; i < m_tree.GetItemCount(); ++i) {
      CRecordTreeItem* node = m_tree.GetNode(i);
      rows.push_back(node->GetKind() + ":" + node->m_pInfo->GetText(node->GetKind() == "field" ? 2 : 1));
      EXPECT_EQ(node->m_nRow, i) << "rows are renumbered after every change";
    }
    return rows;
  }

  HostWindow m_host;
  CRecordTreeCtrl m_tree;
  CImageList m_images;
  CFeedwellImpl m_source;
  // Plain pointers into m_source and m_tree, which the fixture never frees. They are filled in by
  // SetUp.
  CRecordInfo* m_inRecord = nullptr;
  CRecordInfo* m_outRecord = nullptr;
  CRecordInfo* m_emptyRecord = nullptr;
  CRecordTreeItem* m_input = nullptr;
  CRecordTreeItem* m_output = nullptr;
  CRecordTreeItem* m_inNode = nullptr;
  CRecordTreeItem* m_outNode = nullptr;
  CRecordTreeItem* m_emptyNode = nullptr;
};

TEST_F(RecordTreeTest, BoxesExpandAndCollapseAndClosedParentsHideTheirOpenChildren) {
  EXPECT_EQ(Labels(), (std::vector<CString>{"input:", "output:"}));
  ClickAt(BoxCentre(m_output));
  EXPECT_EQ(Labels(), (std::vector<CString>{"input:", "output:", "record:OutRec", "record:Empty"}));

  // A record without fields still has a box; it opens to nothing and then shows a minus.
  ClickAt(BoxCentre(m_emptyNode));
  // 0 means open and 1 closed. The row count stays at 4 because there are no children to show.
  EXPECT_EQ(m_emptyNode->m_nCollapsed, 0);
  EXPECT_EQ(m_tree.GetItemCount(), 4);
  ClickAt(BoxCentre(m_outNode));
  EXPECT_EQ(Labels(), (std::vector<CString>{"input:", "output:", "record:OutRec", "field:Price", "record:Empty"}));
  Capture(m_host.m_hWnd, "record-tree-boxes");

  ClickAt(BoxCentre(m_output));
  EXPECT_EQ(Labels(), (std::vector<CString>{"input:", "output:"}));
  ClickAt(CPoint(300, 240));  // away, so the next click on the box is no double click
  ClickAt(BoxCentre(m_output));
  EXPECT_EQ(Labels(), (std::vector<CString>{"input:", "output:", "record:OutRec", "record:Empty"}));
  EXPECT_EQ(m_outNode->m_nCollapsed, 1) << "a record open before its root closed comes back closed";
}

TEST_F(RecordTreeTest, ArrowKeysMoveTheFocusedCellWithinTheColumns) {
  ExpandAll();
  ClickAt(LabelPoint(m_inNode), 3);  // a right click selects without opening an editor
  ASSERT_EQ(m_tree.GetSelectedRow(), m_inNode->m_nRow);
  EXPECT_EQ(m_tree.GetFocusColumn(), 0);
  Press(VK_LEFT);
  EXPECT_EQ(m_tree.GetFocusColumn(), 0) << "Left on the first column stays on it";
  // Four presses reach column 4 from column 0; the other two test the stop at the edge.
  for (int i = 0; i < 6; ++i) Press(VK_RIGHT);
  EXPECT_EQ(m_tree.GetFocusColumn(), 4) << "Right on the last column stays on it";
  Press(VK_LEFT);
  Press(VK_LEFT);
  EXPECT_EQ(m_tree.GetFocusColumn(), 2);
  Press(VK_DOWN);
  EXPECT_EQ(m_tree.GetSelectedRow(), m_inNode->m_nRow + 1) << "Up and Down move the selected row";
  Capture(m_host.m_hWnd, "record-tree-focus");
}

TEST_F(RecordTreeTest, FieldDraggedFromInputToOutputRecordMovesInTheDataSource) {
  ExpandAll();
  CRecordTreeItem* code = m_inNode->m_children[0].get();
  // Kept for its address only. The moved field is expected to be a different object, so nothing is
  // read through this pointer after the drag.
  IField* oldCode = m_inRecord->GetField(0);
  Drag(LabelPoint(code), LabelPoint(m_outNode));
  EXPECT_FALSE(m_tree.IsDragging());

  EXPECT_EQ(FieldNames(m_inRecord), (std::vector<CString>{"Count"}));
  ASSERT_EQ(FieldNames(m_outRecord), (std::vector<CString>{"Price", "Code"}));
  IField* moved = m_outRecord->GetField(1);
  EXPECT_NE(moved, oldCode);
  EXPECT_EQ(moved->GetFieldLength(), 6);
  EXPECT_STREQ(moved->GetBindingName(), "Code");
  // The full name has to follow the field to its new record, while length and binding name are
  // carried over unchanged.
  EXPECT_EQ(moved->GetFieldFullName(), m_source.GetFeedwellName() + ".OutRec.Code");
  EXPECT_EQ(Labels(), (std::vector<CString>{"input:", "record:InRec", "field:Count", "output:", "record:OutRec",
                                            "field:Price", "field:Code", "record:Empty"}));
  // The image index counts from 0, so 2 is the last of the three images made in SetUp.
  EXPECT_EQ(m_outNode->m_children.back()->m_pInfo->m_nImage, 2);
  EXPECT_EQ(m_tree.GetSelectedRow(), m_outNode->m_nRow) << "the drop row is selected";
  Capture(m_host.m_hWnd, "record-tree-after-drag");
}

TEST_F(RecordTreeTest, DropsThatWouldBreakTheTreeDoNothing) {
  ExpandAll();
  CRecordTreeItem* code = m_inNode->m_children[0].get();
  CRecordTreeItem* price = m_outNode->m_children[0].get();
  const std::vector<CString> before = Labels();
  struct Case {
    const char* what;
    CRecordTreeItem* from;
    CRecordTreeItem* to;
  };
  const Case cases[] = {{"record onto record", m_inNode, m_outNode},
                        {"field onto field", code, price},
                        {"field onto a root", code, m_output},
                        {"field onto its own record", code, m_inNode},
                        {"root onto record", m_input, m_outNode}};
  // The cases share one tree. Their node pointers and `before` stay good only because no drop
  // changes anything; a drop that did would also upset the cases after it.
  for (const Case& c : cases) {
    Drag(LabelPoint(c.from), LabelPoint(c.to));
    EXPECT_EQ(Labels(), before) << c.what;
    EXPECT_EQ(FieldNames(m_inRecord), (std::vector<CString>{"Code", "Count"})) << c.what;
    EXPECT_EQ(FieldNames(m_outRecord), (std::vector<CString>{"Price"})) << c.what;
  }
}

TEST_F(RecordTreeTest, EscapeDuringADragMovesNothing) {
  ExpandAll();
  const CPoint from = LabelPoint(m_inNode->m_children[0].get()), to = LabelPoint(m_outNode);
  const HWND tree = m_tree.m_hWnd;
  orvex::display::MouseButton(tree, from.x, from.y, 1, true);
  // Twelve pixels are enough to turn the press into a drag, which the assertion below confirms
  // before Escape is tried.
  orvex::display::MouseMove(tree, from.x, from.y + 12);
  Pump();
  ASSERT_TRUE(m_tree.IsDragging());
  orvex::display::Key(VK_ESCAPE, true);
  orvex::display::MouseMove(tree, to.x, to.y);
  Pump();
  orvex::display::Key(VK_ESCAPE, false);
  // Let go over OutRec, a target that takes this same field in the drag test above, so only the
  // Escape can explain why nothing moves.
  orvex::display::MouseButton(tree, to.x, to.y, 1, false);
  Pump();
  EXPECT_FALSE(m_tree.IsDragging());
  EXPECT_EQ(FieldNames(m_outRecord), (std::vector<CString>{"Price"}));
}

TEST_F(RecordTreeTest, FitTextKeepsWholeLeadingCharactersBeforeTheDots) {
  CClientDC dc(&m_tree);
  // An empty text stays empty and gets no dots, even in a narrow cell.
  EXPECT_EQ(CRecordTreeCtrl::FitText(&dc, "", 10, 4), "");
  EXPECT_EQ(CRecordTreeCtrl::FitText(&dc, "Code", 200, 4), "Code");
  const CString longText = "Quotation.Output.BestBidPrice";
  const CString fitted = CRecordTreeCtrl::FitText(&dc, longText, 80, 4);
  ASSERT_EQ(fitted.Right(3), "...");
  const CString kept = fitted.Left(fitted.GetLength() - 3);
  EXPECT_GT(kept.GetLength(), 0);
  EXPECT_EQ(longText.Left(kept.GetLength()), kept);
  // The last argument of FitText, 4, counts as part of the needed width. The result may run past
  // the 80 pixels, but by less than one "W".
  EXPECT_LT(dc.GetTextExtent(fitted).cx + 4, 80 + dc.GetTextExtent("W").cx);

  const CString korean = "가나다라마바사아자차카타파하";
  for (int width : {20, 45, 70}) {
    const CString cut = CRecordTreeCtrl::FitText(&dc, korean, width, 4);
    const CString head = cut.Left(cut.GetLength() - 3);
    // Lengths are in bytes and each of these characters takes three in UTF-8, so a whole number of
    // characters means a multiple of 3.
    EXPECT_EQ(head.GetLength() % 3, 0) << "a three-byte character is never cut in half";
    EXPECT_EQ(korean.Left(head.GetLength()), head);
    EXPECT_GE(head.GetLength(), 3) << "the first character always stays";
  }
  // A text longer than the 260-byte buffer loses the character the buffer would cut in half.
  CString longKorean;
  for (int i = 0; i < 10; ++i) longKorean += korean;  // 420 bytes
  const CString cut = CRecordTreeCtrl::FitText(&dc, longKorean, dc.GetTextExtent(longKorean).cx, 4);
  // 86 whole characters take 258 bytes; the 87th would need 261 and does not fit in 260. The three
  // dots are added on top, giving 261.
  EXPECT_EQ(cut.GetLength(), 258 + 3);
  EXPECT_EQ(cut.Left(258), longKorean.Left(258));
}

}  // namespace

namespace {

// Finds the editor through the focus: the focused window counts if its parent is the tree. With
// the focus on the tree itself the parent is the host, so the result is null, as it is for an
// editor that has lost the focus.
HWND OpenEditor(HWND tree) {
  HWND focus = ::GetFocus();
  return focus && ::GetParent(focus) == tree ? focus : nullptr;
}

TEST_F(RecordTreeTest, TypingOnAFieldCellEditsItAndEnterOnARootOpensNothing) {
  ExpandAll();
  CRecordTreeItem* code = m_inNode->m_children[0].get();
  ClickAt(LabelPoint(m_input), 3);
  Press(VK_RETURN);
  EXPECT_EQ(OpenEditor(m_tree.m_hWnd), nullptr) << "an \"input\" row has nothing to edit";

  const CRect row = RowRect(code);
  // x is 150 + 70 + 20 = 240, inside column 2, which runs from 220 to 290. The right button
  // selects the cell without starting an edit.
  ClickAt(CPoint(kWidths[0] + kWidths[1] + 20, row.CenterPoint().y), 3);
  ASSERT_EQ(m_tree.GetFocusColumn(), 2);
  orvex::display::Text("P");
  Pump();
  const HWND editor = OpenEditor(m_tree.m_hWnd);
  ASSERT_NE(editor, nullptr) << "typing starts the edit";
  EXPECT_EQ(::GetDlgCtrlID(editor), static_cast<int>(CRecordTreeCtrl::kCellEditId));
  EXPECT_EQ(TextOf(editor), "P") << "the typed letter replaces the cell's text";
  orvex::display::Text("rice");
  Pump();
  Capture(m_host.m_hWnd, "record-tree-editing");
  Press(VK_RETURN);
  EXPECT_EQ(OpenEditor(m_tree.m_hWnd), nullptr);
  // Enter must store the text in the node's info and also show it in the list, so both are
  // checked.
  EXPECT_EQ(code->m_pInfo->GetText(2), "Price");
  EXPECT_EQ(m_tree.GetItemText(code->m_nRow, 2), "Price");

  // Escape leaves the cell as it was.
  Press(VK_RETURN);
  ASSERT_NE(OpenEditor(m_tree.m_hWnd), nullptr);
  // Not pumped here: the text and the Escape after it are handled together in Press.
  orvex::display::Text("Other");
  Press(VK_ESCAPE);
  EXPECT_EQ(code->m_pInfo->GetText(2), "Price");
}

// Keys typed faster than the loop runs reach the list together; every one of them must end in
// the one editor the first of them opens.
TEST_F(RecordTreeTest, ABurstOfTypingAllReachesTheCellEditor) {
  ExpandAll();
  CRecordTreeItem* code = m_inNode->m_children[0].get();
  // Taken once for all bursts, since editing a cell adds or removes no rows.
  const CRect row = RowRect(code);
  struct Burst {
    const char* name;
    std::function<void()> type;
    const char* expected;
  };
  const Burst bursts[] = {
      {"one text event", [] { orvex::display::Text("Price"); }, "Price"},
      {"several text events", [] { for (const char* piece : {"P", "ri", "ce"}) orvex::display::Text(piece); }, "Price"},
      {"a committed Korean word", [] { orvex::display::Text("가격"); }, "가격"},
      {"a correction inside the burst",
       [] {
         orvex::display::Text("Pq");
         // Sent directly and not through Press, which would pump and so split the burst in two.
         orvex::display::KeyPress(VK_BACK);
         orvex::display::Text("rice");
       },
       "Price"},
  };
  // The bursts edit the same cell in turn, so each starts from the text the one before left. A
  // burst appended to the old text instead of replacing it would show up here.
  for (const Burst& burst : bursts) {
    SCOPED_TRACE(burst.name);
    ClickAt(CPoint(kWidths[0] + kWidths[1] + 20, row.CenterPoint().y), 3);
    ASSERT_EQ(m_tree.GetFocusColumn(), 2);
    burst.type();
    Pump();
    const HWND editor = OpenEditor(m_tree.m_hWnd);
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(TextOf(editor).c_str(), burst.expected);
    Press(VK_RETURN);
    EXPECT_EQ(OpenEditor(m_tree.m_hWnd), nullptr);
    EXPECT_STREQ(code->m_pInfo->GetText(2).c_str(), burst.expected);
  }
}

}  // namespace

#include "InPlaceCombo.h"

namespace {

TEST_F(RecordTreeTest, DropDownListSetsTheCellAndEscapeLeavesIt) {
  ExpandAll();
  CRecordTreeItem* code = m_inNode->m_children[0].get();
  // The info's lists leave out column 0, so index 2 belongs to column 3, as it does for m_choices
  // below.
  code->m_pInfo->m_editorKinds[2] = CRecordItemInfo::kDropDownEditor;  // column 3
  const std::vector<CString> types = {"0", "1", "4", "5"};
  code->m_pInfo->m_choices[2] = types;
  const CRect row = RowRect(code);
  ClickAt(CPoint(kWidths[0] + 10, row.CenterPoint().y), 3);
  ASSERT_EQ(m_tree.GetSelectedRow(), code->m_nRow);

  // Opens the list directly over column 3, not through the tree. Only the window handle is
  // returned, because the combo closes itself and its object should not be used after that.
  auto open = [&] {
    CRect cell;
    m_tree.GetSubItemRect(code->m_nRow, 3, LVIR_BOUNDS, cell);
    // A combo box's creation height includes its dropped list, so the cell's rectangle is made 80
    // pixels taller to leave room for the choices.
    cell.bottom += 80;
    auto* combo = new CInPlaceCombo(code->m_nRow, 3, types);
    combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, cell, &m_tree, 4661);
    Pump();
    return combo->m_hWnd;
  };
  const HWND first = open();
  EXPECT_EQ(::GetFocus(), first);
  EXPECT_EQ(::SendMessage(first, CB_GETCOUNT, 0, 0), 4);
  Press(VK_DOWN);
  Press(VK_DOWN);
  Capture(m_host.m_hWnd, "record-tree-dropdown");
  Press(VK_RETURN);
  EXPECT_FALSE(::IsWindow(first)) << "the list closes itself";
  EXPECT_EQ(::GetFocus(), m_tree.m_hWnd);
  EXPECT_EQ(code->m_pInfo->GetText(3), "1");
  EXPECT_EQ(m_tree.GetItemText(code->m_nRow, 3), "1");

  const HWND second = open();
  // End moves to the last choice, "5". If Escape stored the selection, the cell would no longer
  // read "1".
  Press(VK_END);
  Press(VK_ESCAPE);
  EXPECT_FALSE(::IsWindow(second));
  EXPECT_EQ(code->m_pInfo->GetText(3), "1") << "Escape changes nothing";
}

}  // namespace

namespace {

TEST_F(RecordTreeTest, HoveringADragOverAClosedRecordOpensIt) {
  // Opened one by one, from the parent down, so that OutRec stays closed. Each row is looked up
  // just before use because the previous call has moved the rows below it.
  m_tree.ExpandNode(m_input, m_tree.GetNodeRow(m_input));
  m_tree.ExpandNode(m_inNode, m_tree.GetNodeRow(m_inNode));
  m_tree.ExpandNode(m_output, m_tree.GetNodeRow(m_output));
  Pump();
  ASSERT_EQ(m_outNode->m_nCollapsed, 1);
  // `over` stays right after OutRec opens, since its children appear below its own row; the
  // release further down can use the same point.
  const CPoint from = LabelPoint(m_inNode->m_children[1].get()), over = LabelPoint(m_outNode);
  const HWND tree = m_tree.m_hWnd;
  orvex::display::MouseButton(tree, from.x, from.y, 1, true);
  orvex::display::MouseMove(tree, over.x, from.y + 10);
  orvex::display::MouseMove(tree, over.x, over.y);
  Pump();
  ASSERT_TRUE(m_tree.IsDragging());
  // The record opens only after a delay, so one Pump is not enough. The button stays down
  // meanwhile, and the drag must still be alive for the drop that follows.
  EXPECT_TRUE(orvex::display::PumpUntil([&] { return m_outNode->m_nCollapsed == 0; }, 5000))
      << "the record under the drag opens after a moment";
  orvex::display::MouseButton(tree, over.x, over.y, 1, false);
  Pump();
  EXPECT_EQ(FieldNames(m_outRecord), (std::vector<CString>{"Price", "Count"}));
  EXPECT_EQ(Labels(), (std::vector<CString>{"input:", "record:InRec", "field:Code", "output:", "record:OutRec",
                                            "field:Price", "field:Count", "record:Empty"}));
}

}  // namespace
