// The date-time edit: its format rules as tables (reading a text as a date, strictly or
// leniently, showing a date, laying digits into the format), then typing over digits, rolling
// parts with Page Up and Page Down, Backspace, paste, IsValid and the bound field on a real form.
#include "StdDateTimeEdit.h"

#include "edit_form_fixture.h"
#include "platform/clipboard.h"

using namespace edit_test;

namespace {

CString Ymd(const COleDateTime& date) { return date.Format("%Y%m%d"); }

TEST(DateTimeEditRules, TextsAreReadAsDatesOfTheFormat) {
  struct Case {
    const char* format;
    const char* text;
    BOOL strict;
    // An empty string means that ReadDate must refuse the text.
    const char* date;  // "%Y%m%d%H%M%S", or "" for no date
  } const cases[] = {
      {"YYYY-MM-DD", "20240115", TRUE, "20240115000000"},
      {"YYYY-MM-DD", "2024-01-15", TRUE, "20240115000000"},  // the display form
      {"YYYY-MM-DD", "20240229", TRUE, "20240229000000"},    // a leap day
      {"YYYY-MM-DD", "20230229", TRUE, ""},                  // no such day
      {"YYYY-MM-DD", "20230229", FALSE, ""},                 // not even leniently
      {"YYYY-MM-DD", "20241301", TRUE, ""},
      {"YYYY-MM-DD", "20241301", FALSE, "20241201000000"},   // the month pulled in
      {"YYYY-MM-DD", "18000000", FALSE, "19000101000000"},
      {"YYYY-MM-DD", "99990101", TRUE, ""},                  // beyond 9990
      {"YYYY-MM-DD", "2024", TRUE, ""},                      // the text runs out
      {"YYYY-MM-DD", "2024-1x-05", TRUE, ""},                // not a number
      {"YYYY-MM-DD", "2024- 1-05", TRUE, "20240105000000"},  // spaces are left out
      {"YYYY/MM/DD hh:mm:ss", "2024/03/05 14:30:59", TRUE, "20240305143059"},
      {"YYYY/MM/DD hh:mm:ss", "20240305143059", TRUE, "20240305143059"},
      {"YYYYMMDD hh", "20240305 25", FALSE, "20240305230000"},
      {"(YYYY)", "(2024)", TRUE, "20240101000000"},          // day 1 of this month: checked below
      {"(YYYY)", "[2024]", TRUE, ""},                        // a leading separator must match
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.text);
    COleDateTime date;
    const BOOL read = CStdDateTimeEdit::ReadDate(c.format, c.text, c.strict, date);
    // The right side is a bool, so ReadDate has to return exactly 1 or 0 and not just some
    // non-zero value.
    EXPECT_EQ(read, *c.date != 0);
    if (!read || !*c.date) continue;
    // A format with only a year takes the month from the current date, so the table cannot hold a
    // fixed result. For this row its date column only says that the reading succeeds.
    if (std::string(c.format) == "(YYYY)") {
      EXPECT_EQ(date.GetYear(), 2024);
      EXPECT_EQ(date.GetMonth(), COleDateTime::GetCurrentTime().GetMonth());
      EXPECT_EQ(date.GetDay(), 1);
    } else {
      EXPECT_EQ(date.Format("%Y%m%d%H%M%S"), c.date);
    }
  }
}

TEST(DateTimeEditRules, DatesAndDigitsAreLaidIntoTheFormat) {
  // All parts but the year have one digit, so a missing leading zero would show.
  const COleDateTime date(2024, 1, 5, 9, 3, 7);
  EXPECT_EQ(CStdDateTimeEdit::Layout("YYYY-MM-DD", date), "2024-01-05");
  EXPECT_EQ(CStdDateTimeEdit::Layout("DD.MM.YYYY hh:mm:ss", date), "05.01.2024 09:03:07");
  EXPECT_EQ(CStdDateTimeEdit::Layout("[YYYY]", date), "[2024]");
  // The layout stops where the digits do: after "01" no second dash is added.
  EXPECT_EQ(CStdDateTimeEdit::LayDigits("YYYY-MM-DD", "202401"), "2024-01");
  // Eight digits fill the format, and the surplus "123" is appended behind it rather than dropped.
  EXPECT_EQ(CStdDateTimeEdit::LayDigits("YYYY-MM-DD", "20240115123"), "2024-01-15123");
  EXPECT_EQ(CStdDateTimeEdit::LayDigits("YYYY-MM-DD", ""), "");
  // Everything that is not a digit goes, including the letter, while the 1 after it stays.
  EXPECT_EQ(CStdDateTimeEdit::Digits("2024/03-05 x1"), "202403051");
}

// Each test has one edit, D1, on its form. The helpers look it up by name at each call, so they
// keep working after a test has destroyed one form and opened the next.
class DateTimeEdit : public EditFormTest {
 protected:
  CStdDateTimeEdit* OpenOne(const std::string& attributes) {
    // OnEnter overwrites the Tooltip instead of appending to it, so after Enter it holds just the
    // answer of IsValid, "valid 0" or "valid 1".
    const std::string script = RecordingHandlers("D1") + "def D1_OnEnter(self):\n    self.Tooltip = 'valid ' + str(self.IsValid())\n";
    if (!Open("<DateTimeEdit Name=\"D1\" Left=\"10\" Top=\"10\" Width=\"160\" Height=\"24\" " + attributes + "/>",
              script))
      return nullptr;
    auto* edit = Find<CStdDateTimeEdit>("D1");
    if (!edit) return nullptr;
    Focus(edit);
    SetProp(*edit, "Tooltip", "");
    return edit;
  }
  // The text in the window, with its separators. The Text property holds the digits alone.
  CString Shown() { return WindowText(form->FindControl("D1")->GetHwnd()); }
  CString Events() { return GetProp(*form->FindControl("D1"), "Tooltip"); }
  // Equal ends give a bare caret with nothing selected. The cast is unchecked, so D1 must exist
  // and be a date-time edit.
  void Caret(int at) {
    static_cast<CStdDateTimeEdit*>(form->FindControl("D1"))->SetSel(at, at);
  }
  // This is the start of the selection, which is the caret's place only while nothing is selected.
  int CaretAt() {
    int start = 0, end = 0;
    static_cast<CStdDateTimeEdit*>(form->FindControl("D1"))->GetSel(start, end);
    return start;
  }
};

TEST_F(DateTimeEdit, ItStartsWithTodayMovedByDeltaAndHoldsOnlyDigits) {
  for (int delta : {0, -1}) {
    SCOPED_TRACE(delta);
    CStdDateTimeEdit* edit = OpenOne("Delta=\"" + std::to_string(delta) + "\"");
    ASSERT_NE(edit, nullptr);
    // Delta counts days, so -1 expects yesterday, also across the end of a month or year.
    const COleDateTime day = COleDateTime::GetCurrentTime() + COleDateTimeSpan(delta, 0, 0, 0);
    EXPECT_EQ(Shown(), day.Format("%Y-%m-%d"));
    EXPECT_EQ(GetProp(*edit, "Text"), Ymd(day));
    // The next round opens a form of its own, so this one is destroyed here and the pointer
    // cleared to leave nothing dangling.
    DestroyMainForm(form);
    form = nullptr;
  }
}

TEST_F(DateTimeEdit, TypedDigitsOverwriteInPlaceAndSkipTheSeparators) {
  BoundField bound;
  CStdDateTimeEdit* edit = OpenOne("");
  ASSERT_NE(edit, nullptr);
  Bind(edit, bound);
  Caret(0);
  Type("2025");
  EXPECT_EQ(CaretAt(), 5);  // over the dash, on the month
  // The month fills places 5 and 6, the dash at 7 is skipped, and the day fills 8 and 9.
  Type("0704");
  EXPECT_EQ(Shown(), "2025-07-04");
  EXPECT_EQ(bound.At0(), "20250704");
  EXPECT_EQ(GetProp(*edit, "Text"), "20250704");
  // The log may also hold changes from the digits before, so only the finished date is searched
  // for.
  EXPECT_NE(Events().Find("OnChange(20250704);"), -1);
  // Letters move the caret along and change nothing.
  Caret(0);
  Type("x");
  EXPECT_EQ(CaretAt(), 1);
  EXPECT_EQ(Shown(), "2025-07-04");
}

TEST_F(DateTimeEdit, BackspaceZeroesTheDigitBeforeTheCaret) {
  CStdDateTimeEdit* edit = OpenOne("");
  ASSERT_NE(edit, nullptr);
  SetProp(*edit, "Text", "20250704");
  Caret(5);  // behind the dash: the year's last digit goes
  // The caret jumps over the dash at 4 to the digit at 3 and turns that 5 into 0, so 2025 becomes
  // 2020. Zeroing instead of deleting keeps every other digit in its place.
  Press(VK_BACK);
  EXPECT_EQ(Shown(), "2020-07-04");
  EXPECT_EQ(CaretAt(), 3);
  EXPECT_EQ(GetProp(*edit, "Text"), "20200704");
}

TEST_F(DateTimeEdit, PageKeysRollThePartUnderTheCaretWhileItStaysADate) {
  struct Case {
    const char* start;
    // In YYYY-MM-DD, places 0 to 3 are the year, 5 and 6 the month, 8 and 9 the day. Page Up adds
    // one to the part and Page Down takes one away. A result that is no date is refused, not
    // carried over: 31 January stays and does not become 1 February.
    int caret;
    UINT key;
    const char* shown;
  } const cases[] = {
      {"20240115", 9, VK_PRIOR, "2024-01-16"},
      {"20240131", 9, VK_PRIOR, "2024-01-31"},  // the 32nd is no date
      {"20240115", 5, VK_NEXT, "2024-01-15"},   // no month 0
      {"20240115", 6, VK_PRIOR, "2024-02-15"},
      {"20240115", 4, VK_NEXT, "2023-01-15"},   // on the dash: the year before it
      {"20240229", 2, VK_PRIOR, "2024-02-29"},  // 2025 has no 29th of February
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " @" + std::to_string(c.caret));
    CStdDateTimeEdit* edit = OpenOne("");
    ASSERT_NE(edit, nullptr);
    SetProp(*edit, "Text", c.start);
    Caret(c.caret);
    Press(c.key);
    EXPECT_EQ(Shown(), c.shown);
    // The caret stays put, so pressing the key again would roll the same part.
    EXPECT_EQ(CaretAt(), c.caret);
    DestroyMainForm(form);
    form = nullptr;
  }
}

TEST_F(DateTimeEdit, APastedDateReplacesTheSelection) {
  CStdDateTimeEdit* edit = OpenOne("");
  ASSERT_NE(edit, nullptr);
  edit->SetSel(0, -1);
  orvex::SetClipboardText("2024/03/05");
  // The clipboard's slashes give way to the dashes of the edit's own format.
  Press('V', orvex::display::kCtrl);
  EXPECT_EQ(Shown(), "2024-03-05");
  EXPECT_EQ(GetProp(*edit, "Text"), "20240305");
}

TEST_F(DateTimeEdit, IsValidChecksTheValueStrictly) {
  CStdDateTimeEdit* edit = OpenOne("WhenEnterMoveToNext=\"0\"");
  ASSERT_NE(edit, nullptr);
  // The two texts differ only in the year: 29 February exists in 2024 but not in 2023.
  for (const auto& [text, answer] : {std::pair{"20230229", "valid 0"}, std::pair{"20240229", "valid 1"}}) {
    SetProp(*edit, "Text", text);
    Press(VK_RETURN);
    EXPECT_EQ(Events(), answer);
  }
}

TEST_F(DateTimeEdit, TheFieldSetsTheDateAndAnEmptyOneClearsIt) {
  BoundField bound;
  CStdDateTimeEdit* edit = OpenOne("Format=\"DD/MM/YYYY\"");
  ASSERT_NE(edit, nullptr);
  Bind(edit, bound);
  // The field's digits are read in the order of the format, here day, month, year, so this is 5
  // March 2024.
  bound.field->SetAt(0, "05032024");
  edit->Update();
  EXPECT_EQ(Shown(), "05/03/2024");
  EXPECT_EQ(GetProp(*edit, "Text"), "05032024");
  // A new format keeps the date and lays it out again. The bound field is rewritten as well, from
  // "05032024" to "20240305", so its digits still match the format.
  SetProp(*edit, "Format", "YYYY-MM-DD");
  EXPECT_EQ(Shown(), "2024-03-05");
  EXPECT_EQ(bound.At0(), "20240305");
  bound.field->SetAt(0, "");
  edit->Update();
  // An emptied field leaves the edit blank and does not bring back today's date, with which it
  // started.
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(GetProp(*edit, "Text"), "");
}

}  // namespace
