// The record information dialog and the field picker and name prompt it and the request
// generator open: what they show, what OK stores, and that a typed name survives the picker.
#include "pemberth_fixture.h"

#include "FieldSelectDlg.h"
#include "InsertItemDlg.h"
#include "designer_sources.h"
#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/dialogtemplate.h"

using namespace pemberth_test;

namespace {

constexpr int kRecordList = 4005;
constexpr int kNameEdit = 1000;
constexpr int kLengthTypeList = 1010;
constexpr int kLengthEdit = 1009;
constexpr int kPickButton = 4004;

// Runs the picker as an object built in the test program instead of one made by the library. The
// library's module folder is therefore registered in SetUp, so that the dialog's resources are
// found. m_sources is declared first and so outlives the picker that points to it.
class FieldPickerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Dialogs();
    orvex::res::AddModuleFolder("PemberthDialog");
    // SetValuePtr takes pointers of unrelated types, so the object is converted to the interface
    // first and the dialog gets the address of that part.
    m_picker.SetValuePtr("FEEDWELL", static_cast<IFeedwell*>(&m_sources.quote));
  }
  CString Result() {
    CString text = "unset";
    EXPECT_EQ(m_picker.GetValueString("", text), 1);
    return text;
  }
  QuoteSources m_sources;
  CFieldSelectDlg m_picker{nullptr};
};

TEST_F(FieldPickerTest, ShowsRecordsAndFieldsAndAnswersTheChosenRow) {
  std::vector<std::string> rows;
  OnceShown([&](HWND dialog) {
    rows = ShownRows(TreeList(dialog, kRecordList));
    Capture(dialog, "field-picker");
    ClickItem(dialog, IDOK);  // nothing selected
  });
  EXPECT_EQ(m_picker.DoModalDlg(), IDOK);
  // Each row is the shown name and the text it would answer: a record answers its own name, a
  // field the record and field joined by a dot. The source's name is not part of either.
  EXPECT_EQ(rows, (std::vector<std::string>{"input record|InRec", "code|InRec.Code", "count|InRec.Count", "output record|Out",
                                            "Bid|Out.Bid", "Ask|Out.Ask", "Vol|Out.Vol"}));
  // OK without a selected row succeeds and gives an empty text, not "unset".
  EXPECT_EQ(Result(), "");

  // A double click on a record row answers the record's name and closes like OK.
  OnceShown([](HWND dialog) {
    const CTreeListCtrl& list = TreeList(dialog, kRecordList);
    const CPoint at = ItemCentre(list, "output record");
    // The second click on the same spot completes the double click, which has to close the picker
    // by itself.
    orvex::display::Click(list.m_hWnd, at.x, at.y);
    orvex::display::Click(list.m_hWnd, at.x, at.y);
  });
  EXPECT_EQ(m_picker.DoModalDlg(), IDOK);
  EXPECT_EQ(Result(), "Out");
}

TEST_F(FieldPickerTest, TheNamePromptAnswersTheTextAsTyped) {
  CInsertItemDlg prompt;
  OnceShown([](HWND dialog) {
    TypeInto(dialog, 1000, "  New Record ");
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(prompt.DoModal(), IDOK);
  // The blanks before and after the name must survive, so the prompt does not trim.
  EXPECT_EQ(prompt.m_strText, "  New Record ");
}

class RecordInformTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_NE(Make("Pemberth.RecordInform.1"), nullptr);
    // The record belongs to the quote source and is only borrowed here. The dialog edits this same
    // object, so the tests check the record itself after the run.
    m_record = m_sources.quote.GetParseInfo()->GetOutput()[0];
    m_pDialog->SetValuePtr("record", m_record);
  }
  static CString Shown(HWND dialog, int id) { return TextOf(::GetDlgItem(dialog, id)); }
  // The type is used directly as the list index, so the order of the list entries has to match the
  // values of the LENGTH_ constants.
  static void ChooseLengthType(HWND dialog, int type) {
    ::SendMessage(::GetDlgItem(dialog, kLengthTypeList), CB_SETCURSEL, static_cast<WPARAM>(type), 0);
  }
  QuoteSources m_sources;
  CRecordInfo* m_record = nullptr;
};

TEST_F(RecordInformTest, UntilEndShowsNoLengthAndOkKeepsTheLengthRule) {
  m_record->SetLengthType(CRecordInfo::LENGTH_UNTILEND);
  // A fixed count and a length field are planted although neither applies to a record that runs to
  // the end. The edit must stay blank, and OK must not wipe these two values.
  m_record->SetFixedCount(7);
  IField* count = m_sources.quote.GetField("Quote.InRec.Count");
  m_record->SetLengthField(count);
  CString type, length, name;
  OnceShown([&](HWND dialog) {
    type = Shown(dialog, kLengthTypeList);
    length = Shown(dialog, kLengthEdit);
    name = Shown(dialog, kNameEdit);
    Capture(dialog, "record-information");
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(type, "Until End");
  EXPECT_EQ(length, "");
  EXPECT_EQ(name, "Out");
  EXPECT_EQ(m_record->GetLengthType(), CRecordInfo::LENGTH_UNTILEND);
  EXPECT_EQ(m_record->GetFixedCount(), 7);
  EXPECT_EQ(m_record->GetLengthField(), count);
}

TEST_F(RecordInformTest, FixedReadsTheCountAsAtoiDoes) {
  // Both texts go through the same dialog and record. The second run starts from a count of 12, so
  // the 0 can only come from "abc", which has no leading digits.
  for (const auto& [typed, count] : {std::pair{"12", 12}, std::pair{"abc", 0}}) {
    // The init capture copies the typed text into the action, because a structured binding cannot
    // be captured directly in C++17.
    OnceShown([typed = typed](HWND dialog) {
      ChooseLengthType(dialog, CRecordInfo::LENGTH_FIXED);
      TypeInto(dialog, kLengthEdit, typed);
      ::SendMessage(::GetDlgItem(dialog, 1006), BM_CLICK, 0, 0);  // Single
      ClickItem(dialog, IDOK);
    });
    EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
    EXPECT_EQ(m_record->GetLengthType(), CRecordInfo::LENGTH_FIXED);
    EXPECT_EQ(m_record->GetFixedCount(), count) << typed;
    // The action also clicked the Single button, which is stored as 1.
    EXPECT_EQ(m_record->GetArray(), 1);
  }
}

TEST_F(RecordInformTest, ThePickedFieldIsLookedUpUnderTheSourceAndTheTypedNameIsKept) {
  CString shownName, shownLength;
  // Three actions are queued for one run: the record dialog, the picker it opens, and the record
  // dialog again. The picker's command is posted, not sent, so this first action returns before
  // the picker starts its own modal run and takes the second action.
  OnceShown([](HWND dialog) {
    ChooseLengthType(dialog, CRecordInfo::LENGTH_FIELD);
    TypeInto(dialog, kNameEdit, "Quotes");
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kPickButton, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kPickButton)));
  });
  // The picker: Count of InRec.
  OnceShown([](HWND picker) {
    CTreeListCtrl& list = TreeList(picker, kRecordList);
    // Row 2 is Count: the input record is row 0 and Code is row 1.
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Capture(picker, "record-information-picker");
    ClickItem(picker, IDOK);
  });
  OnceShown([&](HWND dialog) {
    shownName = Shown(dialog, kNameEdit);
    shownLength = Shown(dialog, kLengthEdit);
    Capture(dialog, "record-information-picked");
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(shownLength, "InRec.Count");
  // The name was typed before the picker opened and not yet stored in the record, so coming back
  // must not reload the edit from it.
  EXPECT_EQ(shownName, "Quotes");
  EXPECT_EQ(m_record->GetName(), "Quotes");
  EXPECT_EQ(m_record->GetLengthType(), CRecordInfo::LENGTH_FIELD);
  // The picker answers "InRec.Count" without the source, while the lookup needs the full
  // "Quote.InRec.Count". The record keeps the resolved field and the short text side by side.
  EXPECT_EQ(m_record->GetLengthField(), m_sources.quote.GetField("Quote.InRec.Count"));
  EXPECT_EQ(m_record->GetLengthFieldName(), "InRec.Count");
}

TEST_F(RecordInformTest, ALengthFieldThatIsNoFieldKeepsTheOldName) {
  m_record->SetLengthType(CRecordInfo::LENGTH_FIELD);
  m_record->SetLengthField(m_sources.quote.GetField("Quote.InRec.Count"));
  m_record->SetLengthFieldName("InRec.Count");
  CString shown;
  OnceShown([&](HWND dialog) {
    shown = Shown(dialog, kLengthEdit);
    TypeInto(dialog, kLengthEdit, "InRec.Nothing");
    ClickItem(dialog, IDOK);
  });
  // The unknown name does not stop OK. The field pointer becomes null, while the stored text stays
  // "InRec.Count" and does not take what was typed.
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(shown, "InRec.Count");
  EXPECT_EQ(m_record->GetLengthField(), nullptr);
  EXPECT_EQ(m_record->GetLengthFieldName(), "InRec.Count");
}

TEST_F(RecordInformTest, CancelChangesNothing) {
  OnceShown([](HWND dialog) {
    TypeInto(dialog, kNameEdit, "Renamed");
    ChooseLengthType(dialog, CRecordInfo::LENGTH_FIXED);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(m_record->GetName(), "Out");
  // This is the length type the record had before the run, so the choice made in the list was
  // dropped along with the name.
  EXPECT_EQ(m_record->GetLengthType(), CRecordInfo::LENGTH_DONTCARE);
}

}  // namespace
