// The binding dialog: the control's items with their present fields, the data source's records,
// fields dragged onto items, and the control changed only by OK.
#include "pemberth_fixture.h"

#include "designer_sources.h"
#include "platform/combobox.h"
#include "support/FakeFormCtrl.h"

using namespace pemberth_test;

namespace {

// These ids are looked up with GetDlgItem inside the open dialog: the items' list, the records'
// list and the combo box that chooses the source.
constexpr int kBindList = 4001;
constexpr int kRecordList = 4005;
constexpr int kSourceCombo = 4006;

// The dialog receives pointers to the members below, not copies made here. A test first sets
// FEEDWELL (one source) or FORMCTRL (a form holding several), then queues its steps with OnceShown
// and only then calls DoModalDlg, which returns when a step has closed the dialog.
class BindingTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_NE(Make("Pemberth.Binding.1"), nullptr);
    m_items.Add("Bid");
    m_items.Add("Ask");
    m_items.Add("Vol");
    // Ask starts out bound and the other two do not, so a test can tell a binding that was kept
    // from one that was newly made.
    m_board.SetBind("Ask", Field("Quote.Out.Ask"));
    // The cast names the interface because its address inside the object can differ from that of
    // the object itself.
    m_pDialog->SetValuePtr("BINDABLE", static_cast<IBindable*>(&m_board));
    m_pDialog->SetValuePtr("STRINGS", &m_items);
  }
  IField* Field(const char* name) { return m_sources.quote.GetField(name); }
  // An unbound item reads as "-", which cannot be mistaken for a field with an empty name.
  CString BoundTo(const char* item) {
    IField* field = m_board.GetBind(item);
    return field ? field->GetFieldFullName() : CString("-");
  }

  // Declared before the board so that it is destroyed after it: the board's bindings refer to
  // fields these sources own.
  QuoteSources m_sources;
  QuoteBoard m_board;
  CStringArray m_items;
};

TEST_F(BindingTest, ShowsTheItemsWithTheirFieldsAndTheRecordsOfTheSource) {
  m_pDialog->SetValuePtr("FEEDWELL", static_cast<IFeedwell*>(&m_sources.quote));
  std::vector<std::string> items, records;
  OnceShown([&](HWND dialog) {
    items = ShownRows(TreeList(dialog, kBindList));
    records = ShownRows(TreeList(dialog, kRecordList));
    Capture(dialog, "binding-opened");
    ExpectLabelsOnFace(dialog);
    // Without a step that closes the dialog, DoModalDlg would not return.
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(items, (std::vector<std::string>{"Bindables|", "Bid|", "Ask|Quote.Out.Ask", "Vol|"}));
  // InRec has a null entry between Code and Count, and it yields no row. A field's row shows its
  // binding name, then its own name in brackets: "code[Code]".
  EXPECT_EQ(records, (std::vector<std::string>{"input record|InRec", "code[Code]|Quote.InRec.Code", "count[Count]|Quote.InRec.Count",
                                               "output record|Out", "Bid[Bid]|Quote.Out.Bid", "Ask[Ask]|Quote.Out.Ask",
                                               "Vol[Vol]|Quote.Out.Vol"}));
  // Filled beforehand so the check sees the text being emptied. An unknown name still answers 1
  // here.
  CString text = "x";
  EXPECT_EQ(m_pDialog->GetValueString("anything", text), 1);
  EXPECT_EQ(text, "");
}

TEST_F(BindingTest, AFieldDraggedOntoAnItemIsBoundByOkOnly) {
  m_pDialog->SetValuePtr("FEEDWELL", static_cast<IFeedwell*>(&m_sources.quote));
  // Cancel has to come first: after an OK run Bid would already be bound, and the "-" expected for
  // Cancel would fail.
  for (const int answer : {IDCANCEL, IDOK}) {
    std::vector<std::string> items;
    OnceShown([&](HWND dialog) {
      CTreeListCtrl& bindables = TreeList(dialog, kBindList);
      const CTreeListCtrl& records = TreeList(dialog, kRecordList);
      DragItem(records, "Bid[Bid]", bindables.m_hWnd, ItemCentre(bindables, "Bid"));
      // A record row is no field: it is not dragged.
      DragItem(records, "output record", bindables.m_hWnd, ItemCentre(bindables, "Vol"));
      // Read while the dialog is open. The rows are the same in both runs, so the drop itself
      // shows at once and only the button decides whether the board changes.
      items = ShownRows(bindables);
      if (answer == IDOK) Capture(dialog, "binding-dropped");
      ClickItem(dialog, answer);
    });
    EXPECT_EQ(m_pDialog->DoModalDlg(), answer);
    EXPECT_EQ(items, (std::vector<std::string>{"Bindables|", "Bid|Quote.Out.Bid", "Ask|Quote.Out.Ask", "Vol|"}));
    EXPECT_EQ(BoundTo("Bid"), answer == IDOK ? "Quote.Out.Bid" : "-");
    EXPECT_EQ(BoundTo("Ask"), "Quote.Out.Ask");
    EXPECT_EQ(BoundTo("Vol"), "-");
  }
}

TEST_F(BindingTest, EnterLeavesTheDialogOpenAndDeleteEmptiesACellWithoutUnbinding) {
  m_pDialog->SetValuePtr("FEEDWELL", static_cast<IFeedwell*>(&m_sources.quote));
  bool openAfterEnter = false;
  std::vector<std::string> items;
  // Each step's keys go through the dialog's own loop before the next step runs.
  for (int id : {kRecordList, kBindList})
    OnceShown([id](HWND dialog) {
      ::SetFocus(::GetDlgItem(dialog, id));
      // The id is captured by value since the loop has ended when this runs. The items' list comes
      // last and so still has the focus for the Delete below.
      orvex::display::KeyPress(VK_RETURN);
    });
  OnceShown([&](HWND dialog) {
    openAfterEnter = ::IsWindowVisible(dialog);
    // Row 0 is the "Bindables" parent and row 1 is Bid, which makes Ask row 2.
    TreeList(dialog, kBindList).SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);  // Ask
    orvex::display::KeyPress(VK_DELETE);
  });
  OnceShown([&](HWND dialog) {
    items = ShownRows(TreeList(dialog, kBindList));
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_TRUE(openAfterEnter);
  // The cell is empty, yet OK leaves the old binding in place: an empty text does not mean unbind.
  EXPECT_EQ(items[2], "Ask|");
  EXPECT_EQ(BoundTo("Ask"), "Quote.Out.Ask");
}

TEST_F(BindingTest, WithBindablesCollapsedOkBindsNothing) {
  m_pDialog->SetValuePtr("FEEDWELL", static_cast<IFeedwell*>(&m_sources.quote));
  OnceShown([&](HWND dialog) {
    CTreeListCtrl& bindables = TreeList(dialog, kBindList);
    bindables.SetItemText(1, 1, "Quote.Out.Vol");  // Bid's row, as a drop sets it
    // The parent row takes the selection so that the Left key collapses it and hides the item
    // rows.
    bindables.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SetFocus(bindables.m_hWnd);
    orvex::display::KeyPress(VK_LEFT);
    // The key must be handled before OK is clicked, or the rows would still be expanded.
    orvex::display::PumpUntilIdle();
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  // Bid's cell held the name of an existing field, but its row was hidden when OK was clicked.
  EXPECT_EQ(BoundTo("Bid"), "-");
}

TEST_F(BindingTest, AnotherSourceRefillsTheRecordsAndOkResolvesAgainstIt) {
  FakeFormCtrl form;
  // The order of adding is the order in the combo box: Quote is index 0, Other index 1.
  form.AddControl(&m_sources.quote);
  form.AddControl(&m_sources.other);
  m_pDialog->SetValuePtr("FORMCTRL", static_cast<IFormCtrl*>(&form));
  std::vector<std::string> sources, records;
  OnceShown([&](HWND dialog) {
    CTreeListCtrl& bindables = TreeList(dialog, kBindList);
    // Both texts are set while Quote is still the chosen source. After the switch to Other,
    // "Other.R.X" resolves and "Quote.Out.Vol" does not.
    bindables.SetItemText(1, 1, "Other.R.X");
    bindables.SetItemText(3, 1, "Quote.Out.Vol");
    CComboBox* combo = static_cast<CComboBox*>(CWnd::FromHandle(::GetDlgItem(dialog, kSourceCombo)));
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString name;
      combo->GetLBText(i, name);
      sources.push_back(name.str());
    }
    // SetCurSel sends no CBN_SELCHANGE, so the test sends it itself. SendMessage returns after the
    // dialog has handled it, so the records can be read right away.
    combo->SetCurSel(1);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kSourceCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
    records = ShownRows(TreeList(dialog, kRecordList));
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(sources, (std::vector<std::string>{"Quote", "Other"}));
  EXPECT_EQ(records, (std::vector<std::string>{"output record|R", "X[X]|Other.R.X"}));
  EXPECT_EQ(BoundTo("Bid"), "Other.R.X");
  // Not a field of the source chosen last: the item keeps what it had.
  EXPECT_EQ(BoundTo("Vol"), "-");
  // Ask's text names a field of Quote, which Other cannot resolve either, so its earlier binding
  // stays.
  EXPECT_EQ(BoundTo("Ask"), "Quote.Out.Ask");
}

TEST_F(BindingTest, WithoutAnyDataSourceTheListsStayEmptyAndOkBindsNothing) {
  FakeFormCtrl form;
  m_pDialog->SetValuePtr("FORMCTRL", static_cast<IFormCtrl*>(&form));
  // Starting at -1 keeps a step that never ran from passing as an empty list.
  int bindRows = -1, recordRows = -1;
  OnceShown([&](HWND dialog) {
    bindRows = TreeList(dialog, kBindList).GetItemCount();
    recordRows = TreeList(dialog, kRecordList).GetItemCount();
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  // Not even the "Bindables" parent row is there.
  EXPECT_EQ(bindRows, 0);
  EXPECT_EQ(recordRows, 0);
  EXPECT_EQ(BoundTo("Ask"), "Quote.Out.Ask");
}

}  // namespace
