// The currency edit: the cleaning and grouping rules as tables, then typing, deleting, cutting
// and pasting on a real form, where the display is grouped and the field and the events always
// carry the bare number.
#include "StdCurEditCtrl.h"

#include "edit_form_fixture.h"
#include "platform/clipboard.h"

using namespace edit_test;

namespace {

TEST(CurEditRules, CleanKeepsDigitsLeadingMinusAndPointsAndMovesTheSelection) {
  struct Case {
    const char* text;
    int start, end;
    const char* cleaned;
    int cleanStart, cleanEnd, point, fraction;
  } const cases[] = {
      {"1,234", 5, 5, "1234", 4, 4, -1, 0},
      {"1,234,567", 2, 7, "1234567", 1, 5, -1, 0},  // one comma before, one inside
      {"-12-3", 0, 0, "-123", 0, 0, -1, 0},        // a minus counts only in front
      {"12.5.67", 7, 7, "12.5.67", 7, 7, 2, 3},
      {"a1b2", 4, 4, "12", 2, 2, -1, 0},           // any dropped byte moves the caret along
      {"", 3, 9, "", 0, 0, -1, 0},                 // a selection beyond the text is clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = CStdCurEditCtrl::Clean(c.text, c.start, c.end);
    EXPECT_EQ(r.text, c.cleaned);
    EXPECT_EQ(r.selStart, c.cleanStart);
    EXPECT_EQ(r.selEnd, c.cleanEnd);
    EXPECT_EQ(r.point, c.point);
    EXPECT_EQ(r.fractionDigits, c.fraction);
  }
}

TEST(CurEditRules, GroupInsertsThousandsSeparatorsAndMovesTheCaret) {
  struct Case {
    const char* text;
    int caret;
    BOOL nullToZero;
    const char* shown;
    int shownCaret;
  } const cases[] = {
      {"1234", 4, FALSE, "1,234", 5},
      {"123", 3, FALSE, "123", 3},
      {"1234567", 1, FALSE, "1,234,567", 2},
      {"1234567", 0, FALSE, "1,234,567", 0},
      {"-1234.5", 5, FALSE, "-1,234.5", 6},
      {"0007", 4, FALSE, "07", 4},      // a run of leading zeros shrinks to one
      {".1234", 5, FALSE, ".1,234", 6}, // a point in front groups like a digit
      {"", 0, TRUE, "0", 0},
      {"", 0, FALSE, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int caret = c.caret;
    EXPECT_EQ(CStdCurEditCtrl::Group(c.text, caret, c.nullToZero), c.shown);
    EXPECT_EQ(caret, c.shownCaret);
  }
}

class CurEdit : public EditFormTest {
 protected:
  CStdCurEditCtrl* OpenOne(const std::string& attributes) {
    if (!Open("<CurEdit Name=\"C1\" Left=\"10\" Top=\"10\" Width=\"140\" Height=\"24\" " + attributes + "/>",
              RecordingHandlers("C1")))
      return nullptr;
    auto* edit = Find<CStdCurEditCtrl>("C1");
    if (!edit) return nullptr;
    Bind(edit, bound);
    Focus(edit);
    SetProp(*edit, "Tooltip", "");
    return edit;
  }
  CString Shown() { return WindowText(form->FindControl("C1")->GetHwnd()); }
  CString Events() { return GetProp(*form->FindControl("C1"), "Tooltip"); }
  int Caret() {
    int start = 0, end = 0;
    Find<CStdCurEditCtrl>("C1")->GetSel(start, end);
    return end;
  }

  BoundField bound;
};

TEST_F(CurEdit, TypedDigitsAreGroupedWhileTheFieldHoldsTheBareNumber) {
  CStdCurEditCtrl* edit = OpenOne("");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetProp(*edit, "Align"), "2");
  Type("1234");
  EXPECT_EQ(Shown(), "1,234");
  EXPECT_EQ(bound.At0(), "1234");
  EXPECT_EQ(GetProp(*edit, "Text"), "1234");
  EXPECT_EQ(Caret(), 5);
  EXPECT_EQ(Events(), "OnChange(1);OnChange(12);OnChange(123);OnChange(1234);");

  // Keys that change nothing are no change.
  SetProp(*edit, "Tooltip", "");
  Type("x ,");
  EXPECT_EQ(Shown(), "1,234");
  EXPECT_EQ(Events(), "");
}

TEST_F(CurEdit, SignPointAndDecimalsFollowTheRules) {
  struct Case {
    const char* attributes;
    const char* typed;
    const char* shown;
    const char* stored;
  } const cases[] = {
      {"", "12-", "-12", "-12"},                 // a minus goes to the front
      {"", "-12+", "12", "12"},                  // plus takes it away
      {"", "1.5", "15", "15"},                   // Decimal 0: the point does nothing
      {"Decimal=\"2\"", "1.256", "1.25", "1.25"},  // a third decimal is refused
      {"Decimal=\"2\"", "1234.5", "1,234.5", "1234.5"},
      {"Comma=\"0\"", "12345", "12345", "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " " + c.typed);
    ASSERT_NE(OpenOne(c.attributes), nullptr);
    Type(c.typed);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(bound.At0(), c.stored);
    DestroyMainForm(form);
    form = nullptr;
  }
}

TEST_F(CurEdit, DigitsInFrontOfTheFullFractionAreStillTaken) {
  CStdCurEditCtrl* edit = OpenOne("Decimal=\"2\"");
  ASSERT_NE(edit, nullptr);
  Type("12.34");
  Press(VK_HOME);
  Type("9");
  EXPECT_EQ(Shown(), "912.34");
  EXPECT_EQ(bound.At0(), "912.34");
}

TEST_F(CurEdit, TypingPastMaxLenRaisesTheLengthEventAndKeepsTheDisplay) {
  CStdCurEditCtrl* edit = OpenOne("MaxLen=\"4\"");
  ASSERT_NE(edit, nullptr);
  Type("12345");
  EXPECT_EQ(Shown(), "1,234");
  EXPECT_EQ(bound.At0(), "1234");
  EXPECT_EQ(Events(), "OnChange(1);OnChange(12);OnChange(123);OnChange(1234);OnMaxLen;OnMaxLen;");
}

TEST_F(CurEdit, CutAndPasteLeaveNoSeparatorsInTheField) {
  CStdCurEditCtrl* edit = OpenOne("");
  ASSERT_NE(edit, nullptr);
  Type("1234567");
  edit->SetSel(0, 2);  // "1,"
  Press('X', orvex::display::kCtrl);
  EXPECT_EQ(orvex::GetClipboardText(), "1,");
  EXPECT_EQ(Shown(), "234,567");
  EXPECT_EQ(bound.At0(), "234567");
  EXPECT_EQ(GetProp(*edit, "Text"), "234567");

  SetProp(*edit, "Tooltip", "");
  SetProp(*edit, "Text", "");
  orvex::SetClipboardText("9a8,76");
  Press('V', orvex::display::kCtrl);
  EXPECT_EQ(Shown(), "9,876");
  EXPECT_EQ(bound.At0(), "9876");
  EXPECT_EQ(Events(), "OnChange(9876);");
}

TEST_F(CurEdit, DeleteAndBackspaceWithNullToZero) {
  CStdCurEditCtrl* edit = OpenOne("NullToZero=\"1\"");
  ASSERT_NE(edit, nullptr);
  Type("5");
  Press(VK_BACK);
  EXPECT_EQ(Shown(), "0");
  EXPECT_EQ(bound.At0(), "0");

  ASSERT_NE(OpenOne("NullToZero=\"1\" Comma=\"0\""), nullptr);
  Type("5");
  Press(VK_HOME);
  Press(VK_DELETE);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(bound.At0(), "0");
}

TEST_F(CurEdit, CaretKeysStepOverSeparators) {
  CStdCurEditCtrl* edit = OpenOne("");
  ASSERT_NE(edit, nullptr);
  Type("1234567");  // "1,234,567"
  const int left[] = {8, 7, 6, 4, 3, 2, 0, 0};
  for (int expected : left) {
    Press(VK_LEFT);
    EXPECT_EQ(Caret(), expected);
  }
  Press(VK_RIGHT);
  EXPECT_EQ(Caret(), 1);
  Press(VK_RIGHT);
  EXPECT_EQ(Caret(), 3);
  Press(VK_END, orvex::display::kShift);
  int start = 0, end = 0;
  edit->GetSel(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 9);
  Press(VK_DELETE);
  EXPECT_EQ(Shown(), "12");
  EXPECT_EQ(bound.At0(), "12");
}

TEST_F(CurEdit, ValuesFromScriptAndFieldAreCleanedAndGrouped) {
  CStdCurEditCtrl* edit = OpenOne("");
  ASSERT_NE(edit, nullptr);
  SetProp(*edit, "Text", "12,345x");
  EXPECT_EQ(Shown(), "12,345");
  EXPECT_EQ(bound.At0(), "12345");
  bound.field->SetAt(0, "9876543");
  edit->Update();
  EXPECT_EQ(Shown(), "9,876,543");
  EXPECT_EQ(GetProp(*edit, "Text"), "9876543");
  // Properties that make no sense for numbers are not offered.
  for (const char* name : {"Case", "Password", "MultiLine"}) EXPECT_EQ(edit->GetTypeInfo(name), nullptr) << name;
}

}  // namespace
