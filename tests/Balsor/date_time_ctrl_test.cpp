// The date-time control on a real form: a date typed into its date edit commits at the eighth
// digit, an impossible one is taken back, an incomplete one cannot be left; a day chosen in the
// calendar counts when it closes; Text, the field and OnChange with or without dashes; NextDate.
#include "StdDateTimeCtrl.h"

#include "edit_form_fixture.h"
#include "platform/messagebox.h"

using namespace edit_test;

namespace {

// Every test works on a form with the control T1 and a second edit, Next, that can take the focus
// away. T1's events are collected as text in its own Tooltip property, so a test reads them back
// as one string.
class DateTimeCtrl : public EditFormTest {
 protected:
  // Returns null if the form does not open or T1 is not found, so each test has to check the
  // pointer first. The extra script is appended to the recording handlers.
  CStdDateTimeCtrl* OpenOne(const std::string& attributes, const std::string& script = "") {
    if (!Open("<DateTime Name=\"T1\" Left=\"10\" Top=\"10\" Width=\"140\" Height=\"24\" TabOrder=\"1\" " + attributes +
                  "/><Edit Name=\"Next\" Top=\"60\" TabOrder=\"2\"/>",
              RecordingHandlers("T1") + script))
      return nullptr;
    auto* control = Find<CStdDateTimeCtrl>("T1");
    if (!control) return nullptr;
    control->SetBind("Text", bound.field);
    control->FindBindables();
    // The picker hands its focus on to the date edit, which selects all it shows.
    ::SetFocus(control->GetHwnd());
    Pump();
    // Emptied last, so that nothing recorded during opening, binding and focusing counts as an
    // event of the test.
    SetProp(*control, "Tooltip", "");
    return control;
  }
  CString Events() { return GetProp(*form->FindControl("T1"), "Tooltip"); }
  static CString EditText(CStdDateTimeCtrl* control) { return WindowText(control->GetDateEdit().m_hWnd); }
  // Asks the picker itself, so a test can tell whether its date agrees with the date edit's text
  // and GetDateText.
  static CString PickerDate(CStdDateTimeCtrl* control) {
    COleDateTime date;
    control->GetTime(date);
    return date.Format("%Y%m%d");
  }

  BoundField bound;
};

TEST_F(DateTimeCtrl, TheEighthTypedDigitCommitsTheDate) {
  CStdDateTimeCtrl* control = OpenOne("");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(::GetFocus(), control->GetDateEdit().m_hWnd);
  EXPECT_EQ(control->GetDateText(), COleDateTime::GetCurrentTime().Format("%Y%m%d"));
  // The date edit has all its text selected, so the digits replace today's date. Seven of them
  // leave the last place blank, and nothing is committed yet.
  Type("2024030");
  EXPECT_EQ(EditText(control), "2024-03-0 ");
  EXPECT_EQ(Events(), "");
  Type("1");
  EXPECT_EQ(EditText(control), "2024-03-01");
  EXPECT_EQ(Events(), "OnChange(20240301);");
  EXPECT_EQ(GetProp(*control, "Text"), "20240301");
  EXPECT_EQ(bound.At0(), "20240301");
  EXPECT_EQ(PickerDate(control), "20240301");
  // The same date again is no change.
  control->GetDateEdit().SetSel(0, -1);
  Type("20240301");
  // The log was not cleared in between, so a single entry proves that the second typing raised no
  // event.
  EXPECT_EQ(Events(), "OnChange(20240301);");
}

TEST_F(DateTimeCtrl, AnImpossibleDateGivesThePreviousOneBackSelected) {
  CStdDateTimeCtrl* control = OpenOne("");
  ASSERT_NE(control, nullptr);
  SetProp(*control, "Text", "20240301");
  SetProp(*control, "Tooltip", "");
  control->GetDateEdit().SetSel(0, -1);
  // Month 13 is only judged at the eighth digit, when the whole date is there.
  Type("20241301");
  EXPECT_EQ(EditText(control), "2024-03-01");
  int start = 0, end = 0;
  control->GetDateEdit().GetSel(start, end);
  EXPECT_EQ(start, 0);
  // 0 to 10 covers all ten characters of "2024-03-01", so the next digit typed starts the date
  // afresh.
  EXPECT_EQ(end, 10);
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(control->GetDateText(), "20240301");
}

TEST_F(DateTimeCtrl, AnIncompleteDateCannotBeLeft) {
  CStdDateTimeCtrl* control = OpenOne("");
  ASSERT_NE(control, nullptr);
  const CString before = control->GetDateText();
  control->GetDateEdit().SetSel(0, -1);
  // Deleting the whole selection keeps the two dashes and blanks the four, two and two digit
  // places.
  Press(VK_DELETE);
  EXPECT_EQ(EditText(control), "    -  -  ");
  // Drops texts left from before, so the count below is of this test's boxes. The answer has to be
  // queued before the focus moves, because the box opens during that move.
  orvex::test::TakeMessageBoxTexts();
  orvex::test::PushMessageBoxAnswer(IDOK);
  Focus(form->FindControl("Next"));
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], CStdDateTimeCtrl::kInvalidDate);
  EXPECT_EQ(::GetFocus(), control->GetDateEdit().m_hWnd);
  EXPECT_EQ(control->GetDateText(), before);
}

TEST_F(DateTimeCtrl, ADayChosenInTheCalendarCountsWhenItCloses) {
  CStdDateTimeCtrl* control = OpenOne("WhenEnterMoveToNext=\"0\"");
  ASSERT_NE(control, nullptr);
  SetProp(*control, "Text", "20240301");
  SetProp(*control, "Tooltip", "");
  DATETIMEPICKERINFO info{};
  // The picker's info request needs the structure's size filled in beforehand.
  info.cbSize = sizeof info;
  control->GetDateTimePickerInfo(&info);
  orvex::display::Click(control->GetHwnd(), (info.rcButton.left + info.rcButton.right) / 2,
                        (info.rcButton.top + info.rcButton.bottom) / 2);
  Pump();
  ASSERT_TRUE(control->IsDropped());
  // The date edit is locked while the calendar is open, so no date can be typed alongside the
  // choice.
  EXPECT_FALSE(control->GetDateEdit().IsWindowEnabled());
  control->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);  // the next day, in the calendar
  Pump();
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(control->GetDateText(), "20240301");
  // Return closes the calendar, and only now does 20240302 replace 20240301 as the control's date.
  control->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_FALSE(control->IsDropped());
  EXPECT_EQ(control->GetDateText(), "20240302");
  EXPECT_EQ(EditText(control), "2024-03-02");
  // Searched for rather than compared, so other events recorded around the opening and closing do
  // not matter.
  EXPECT_NE(Events().Find("OnChange(20240302);"), -1);
  EXPECT_TRUE(control->GetDateEdit().IsWindowEnabled());
}

TEST_F(DateTimeCtrl, WithDelimeterTheValueCarriesDashes) {
  CStdDateTimeCtrl* control = OpenOne("WithDelimeter=\"1\"");
  ASSERT_NE(control, nullptr);
  control->GetDateEdit().SetSel(0, -1);
  Type("20240305");
  // Without the attribute the same typing would give "20240305" here, in the field and in the
  // event.
  EXPECT_EQ(GetProp(*control, "Text"), "2024-03-05");
  EXPECT_EQ(bound.At0(), "2024-03-05");
  EXPECT_EQ(Events(), "OnChange(2024-03-05);");
}

TEST_F(DateTimeCtrl, NextDateGoesBackOverTheMonthsEnd) {
  CStdDateTimeCtrl* control =
      OpenOne("WhenEnterMoveToNext=\"0\"", "def T1_OnEnter(self):\n    self.NextDate(-1)\n");
  ASSERT_NE(control, nullptr);
  SetProp(*control, "Text", "20240301");
  // Enter runs the handler above, which steps one day back. 2024 is a leap year, so 1 March
  // becomes 29 February.
  Press(VK_RETURN);
  EXPECT_EQ(control->GetDateText(), "20240229");
  EXPECT_EQ(EditText(control), "2024-02-29");
  EXPECT_EQ(PickerDate(control), "20240229");
}

TEST_F(DateTimeCtrl, TheFieldOrItsAbsenceSetsTheDate) {
  CStdDateTimeCtrl* control = OpenOne("");
  ASSERT_NE(control, nullptr);
  // A value with dashes is understood even though this control gives its own Text without them.
  bound.field->SetAt(0, "2023-12-31");
  control->Update();
  EXPECT_EQ(control->GetDateText(), "20231231");
  EXPECT_EQ(EditText(control), "2023-12-31");
  const CString today = COleDateTime::GetCurrentTime().Format("%Y%m%d");
  bound.field->RemoveAll();
  control->Update();
  EXPECT_EQ(control->GetDateText(), today);
  SetProp(*control, "Text", "2024");  // too short: today
  EXPECT_EQ(control->GetDateText(), today);
  SetProp(*control, "Text", "20241340");  // no such day: unchanged
  EXPECT_EQ(control->GetDateText(), today);
}

}  // namespace
