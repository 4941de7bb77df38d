// The record layout grid: the roots a definition shows, Insert and Delete on records and fields
// with their definitions, the type drop-down and typed cells written into the fields.
#include <memory>

#include "FeedwellImpl.h"
#include "Field.h"
#include "ListGrid.h"
#include "ParseInfo.h"
#include "RecordInfo.h"
#include "pemberth_fixture.h"
#include "platform/combobox.h"
#include "platform/dialogtemplate.h"

using namespace pemberth_test;

namespace {

class HostWindow : public CWnd {};

// Runs the grid without its dialog, as a child of a bare popup window. The grid works on the
// records of m_source directly, so the tests read the results from the source as well as from the
// cells. TearDown destroys the windows while m_source is still alive, because members are
// destroyed only after it.
class ListGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Env();
    orvex::res::AddModuleFolder("PemberthDialog");  // the image strip, as the library's dialogs find it
    m_host.CreateEx(0, AfxRegisterWndClass(0), "layout", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 820, 300,
                    nullptr, nullptr);
    ASSERT_TRUE(m_grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                  LVS_OWNERDRAWFIXED,
                              CRect(0, 0, 820, 300), &m_host, 4004));
    m_grid.InitColumns();
  }
  void TearDown() override {
    m_grid.DestroyWindow();
    m_host.DestroyWindow();
    Pump();
  }
  CRecordInfo* AddInput(const char* name) {
    // The record goes among the inputs with one field of type 1, which the grid shows as String.
    // Each record added here therefore takes two rows while it is open.
    CRecordInfo* record = m_source.AddRecord(name, 1, FALSE);
    m_source.AddField(record, "Code", 1)->SetBindingName("code");
    return record;
  }
  std::vector<CString> Row(int row) {
    std::vector<CString> texts;
    for (int column = 0; column < 8; ++column) texts.push_back(m_grid.GetItemText(row, column));
    return texts;
  }
  void Select(int row) {
    // LVIR_BOUNDS spans all columns, so the click lands near the right end of the row, away from
    // the tree column and the cells the tests edit. Keys sent by Press afterwards act on this row.
    CRect rect;
    m_grid.GetItemRect(row, rect, LVIR_BOUNDS);
    orvex::display::Click(m_grid.m_hWnd, rect.right - 5, rect.CenterPoint().y, 3);
    Pump();
  }
  void Press(UINT key) {
    orvex::display::KeyPress(key);
    Pump();
  }

  HostWindow m_host;
  CListGrid m_grid;
  CFeedwellImpl m_source;
};

TEST_F(ListGridTest, RootsShownFollowTheRecordsTheSourceHas) {
  struct Case {
    bool input, output;
    std::vector<CString> labels;
  };
  // A side without records loses its root while the other side has some, but an empty source still
  // shows both, so there is a place to insert. The output record has no field and so adds a single
  // row.
  const Case cases[] = {{true, true, {"input", "record", "field", "output", "record"}},
                        {false, true, {"output", "record"}},
                        {false, false, {"input", "output"}}};
  for (const Case& c : cases) {
    CFeedwellImpl source;
    if (c.input) source.AddField(source.AddRecord("In", 1, FALSE), "Code", 1);
    if (c.output) source.AddRecord("Out", 0, TRUE);
    m_grid.RemoveAll();
    m_grid.Fill(&source);
    std::vector<CString> labels;
    for (int row = 0; row < m_grid.GetItemCount(); ++row) labels.push_back(m_grid.GetItemText(row, 0));
    EXPECT_EQ(labels, c.labels);
    // The source is local to this pass, so the grid lets go of its rows before the source is
    // destroyed.
    m_grid.RemoveAll();
  }
}

TEST_F(ListGridTest, InsertAddsTheDefaultRowsAndTheirDefinitions) {
  AddInput("InRec");
  m_grid.Fill(&m_source);
  Pump();
  // The rows are input 0, InRec 1 and its field 2, with no output root because only the input side
  // has records. A record inserted on the root is appended to the inputs, so it appears as row 3.
  Select(0);  // input
  Press(VK_INSERT);
  ASSERT_EQ(m_source.GetParseInfo()->GetInput().GetSize(), 2);
  CRecordInfo* added = m_source.GetParseInfo()->GetInput()[1];
  EXPECT_EQ(added->GetName(), "");
  EXPECT_EQ(added->GetFieldCount(), 0);
  EXPECT_EQ(Row(3), (std::vector<CString>{"record", "", "Array", "Don't Care", "", "", "", ""}));

  Select(3);
  Press(VK_INSERT);  // a field under the new record (shown once the record is opened)
  ASSERT_EQ(added->GetFieldCount(), 1);
  // The new field is in the source before it has a visible row. The plus key opens the record, and
  // the field then shows as row 4.
  Press(VK_ADD);
  EXPECT_EQ(Row(4), (std::vector<CString>{"field", "", "", "0", "0", "", "", ""}));

  Select(2);  // a field row: nothing
  const int rows = m_grid.GetItemCount();
  Press(VK_INSERT);
  EXPECT_EQ(m_grid.GetItemCount(), rows);
  Capture(m_host.m_hWnd, "list-grid-insert");
}

TEST_F(ListGridTest, TheTypeDropDownAndTypedCellsSetTheField) {
  AddInput("InRec");
  m_grid.Fill(&m_source);
  Pump();
  IField* code = m_source.GetParseInfo()->GetInput()[0]->GetField(0);
  CRect cell;
  // Row 2 is the field Code and column 3 is its type. The row is selected first, and the second
  // click, on the cell itself, opens the list.
  m_grid.GetSubItemRect(2, 3, LVIR_BOUNDS, cell);
  Select(2);
  orvex::display::Click(m_grid.m_hWnd, cell.CenterPoint().x, cell.CenterPoint().y);
  Pump();
  const HWND combo = ::GetDlgItem(m_grid.m_hWnd, 4661);
  ASSERT_NE(combo, nullptr) << "the type cell opens its list";
  EXPECT_EQ(::SendMessage(combo, CB_GETCURSEL, 0, 0), 0) << "String, the cell's text, is chosen";
  Capture(m_host.m_hWnd, "list-grid-type");
  ::SendMessage(combo, CB_SETCURSEL, 4, 0);  // Unsigned Short
  Press(VK_RETURN);
  Pump();
  EXPECT_EQ(m_grid.GetItemText(2, 3), "Unsigned Short");
  // The list counts from 0 and the stored types from 1: entry 0 was type 1, so entry 4 becomes 5.
  EXPECT_EQ(code->GetType(), 5);

  // The length cell: typed text as atoi reads it, and the cell shows the length kept.
  Press(VK_RIGHT);  // from "type" to "Len"
  orvex::display::Text("1");  // opens the cell's editor; the rest goes into it
  Pump();
  orvex::display::Text("2x");
  Pump();
  Press(VK_RETURN);
  Pump();
  // The editor received "1" and then "2x", together "12x". Reading stops at the x, which leaves
  // 12, and the cell shows that number instead of the typed text.
  EXPECT_EQ(code->GetFieldLength(), 12);
  EXPECT_EQ(m_grid.GetItemText(2, 4), "12");
  // The texts kept with the node leave out the first column, so column 4 is found at index 3.
  EXPECT_EQ(m_grid.GetNode(2)->m_pInfo->m_texts[3], "12") << "the row shows it again when its record reopens";
  Capture(m_host.m_hWnd, "list-grid-length");
}

TEST_F(ListGridTest, DeleteTakesRecordsAndRootsOutOfTheSource) {
  for (const char* name : {"A", "B", "C"}) AddInput(name);
  m_source.AddRecord("Out", 0, TRUE);
  m_grid.Fill(&m_source);
  Pump();
  // With the records open, A is row 1, B row 3 and C row 5, each followed by its field.
  Select(3);  // record B
  Press(VK_DELETE);
  auto& input = m_source.GetParseInfo()->GetInput();
  ASSERT_EQ(input.GetSize(), 2);
  EXPECT_EQ(input[1]->GetName(), "C");
  // C moves up from index 2 to 1 in the source. The index in its node has to follow, or a later
  // edit or delete on this row would reach the wrong record.
  EXPECT_EQ(m_grid.GetNode(3)->m_nRecordIndex, 1);
  EXPECT_EQ(m_grid.GetItemText(3, 1), "C");

  // After the delete there are seven rows, the last two being the output root and its record, so
  // the root is row 5. Deleting it takes its record along and leaves five rows, which is again the
  // value of output.
  const int output = m_grid.GetItemCount() - 2;
  ASSERT_EQ(m_grid.GetItemText(output, 0), "output");
  Select(output);
  Press(VK_DELETE);
  EXPECT_EQ(m_source.GetParseInfo()->GetOutput().GetSize(), 0);
  EXPECT_EQ(m_grid.GetItemCount(), output);
}

}  // namespace
