// The spin edit: steps within the range by its buttons (clicked with the injected mouse) and by
// StepValue, a script handler that takes a step over, and Enter pulling a typed number back into
// the range before the edit's own Enter event.
#include "StdSpinEditCtrl.h"

#include "edit_form_fixture.h"

using namespace edit_test;
namespace display = orvex::display;

namespace {

class SpinEdit : public EditFormTest {
 protected:
  CStdSpinEditCtrl* OpenOne(const std::string& attributes, const std::string& script = "") {
    if (!Open("<SpinEdit Name=\"S\" Left=\"10\" Top=\"10\" Width=\"120\" Height=\"24\" " + attributes + "/>",
              script + RecordingHandlers("S")))
      return nullptr;
    auto* spin = Find<CStdSpinEditCtrl>("S");
    if (spin) SetProp(*spin, "Tooltip", "");
    return spin;
  }
  CString Shown(CStdSpinEditCtrl* spin) { return WindowText(spin->GetHwnd()); }
  static CPoint Middle(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

TEST_F(SpinEdit, StepsStayWithinTheRange) {
  struct Case {
    const char* attributes;
    const char* start;
    int up;
    const char* after;
  } const cases[] = {
      {"Increase=\"1\" RangeMax=\"100\"", "99.6", 1, "100"},
      {"Increase=\"1\" RangeMax=\"100\"", "100", 1, "100"},
      {"Decimal=\"2\"", "5", 0, "4.00"},
      {"RangeMin=\"-3\"", "-3", 0, "-3"},
      {"Increase=\"2.5\" Decimal=\"1\" RangeMax=\"5000\"", "1000", 1, "1002.5"},
      {"", "abc", 1, "1"},  // what is not a number counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " " + c.start);
    BoundField bound;
    CStdSpinEditCtrl* spin = OpenOne(std::string(c.attributes) + " Text=\"" + c.start + "\"");
    ASSERT_NE(spin, nullptr);
    Bind(spin, bound);
    spin->StepValue(c.up);
    EXPECT_EQ(GetProp(*spin, "Text"), c.after);
    EXPECT_EQ(bound.At0(), c.after);
    EXPECT_EQ(GetProp(*spin, "Tooltip"), CString("OnChange(") + c.after + ");");
    DestroyMainForm(form);
    form = nullptr;
  }
}

TEST_F(SpinEdit, ButtonsStepAndRaiseOnButtonClickEvenWhenReleasedElsewhere) {
  const std::string clicks =
      "def S_OnButtonClick(self, value, up):\n"
      "    self.Tooltip = (self.Tooltip or '') + 'Click(' + value + ',' + str(int(up)) + ');'\n";
  CStdSpinEditCtrl* spin = OpenOne("Text=\"10\"", clicks);
  ASSERT_NE(spin, nullptr);
  HWND window = spin->GetHwnd();
  ASSERT_FALSE(spin->GetUpButton().IsRectEmpty());
  EXPECT_LT(spin->GetUpButton().left, spin->GetDownButton().left);  // up is the left one

  const CPoint up = Middle(spin->GetUpButton());
  display::Click(window, up.x, up.y);
  Pump();
  EXPECT_EQ(Shown(spin), "11");

  const CPoint down = Middle(spin->GetDownButton());
  display::MouseButton(window, down.x, down.y, 1, true);
  Pump();
  display::MouseMove(window, down.x + 200, down.y + 100);
  display::MouseButton(window, down.x + 200, down.y + 100, 1, false);
  Pump();
  EXPECT_EQ(Shown(spin), "10");
  EXPECT_EQ(GetProp(*spin, "Tooltip"), "OnSetFocus;Click(10,1);OnChange(11);Click(11,0);OnChange(10);");

  // A click in the text steps nothing.
  display::Click(window, 5, 5);
  Pump();
  EXPECT_EQ(Shown(spin), "10");
}

TEST_F(SpinEdit, AHandlerMayTakeTheStepOver) {
  // Steps down are the script's, steps up are left to the control.
  const std::string handler =
      "def S_OnButtonClick(self, value, up):\n"
      "    return None if up else '42'\n";
  BoundField bound;
  CStdSpinEditCtrl* spin = OpenOne("Text=\"5\" RangeMax=\"10\"", handler);
  ASSERT_NE(spin, nullptr);
  Bind(spin, bound);
  spin->StepValue(0);
  EXPECT_EQ(GetProp(*spin, "Text"), "42");  // regardless of range and direction
  EXPECT_EQ(bound.At0(), "42");
  EXPECT_EQ(GetProp(*spin, "Tooltip"), "OnChange(42);");

  spin->StepValue(1);
  EXPECT_EQ(GetProp(*spin, "Text"), "10");  // the built-in step ran, capped by RangeMax
}

TEST_F(SpinEdit, EnterPullsATypedNumberIntoTheRangeBeforeTheEnterEvent) {
  const std::string enter =
      "def S_OnEnter(self):\n"
      "    self.Tooltip = (self.Tooltip or '') + 'Enter(' + self.Text + ');'\n";
  ASSERT_TRUE(Open("<SpinEdit Name=\"S\" Top=\"10\" RangeMax=\"100\" RangeMin=\"-5\" TabOrder=\"1\"/>"
                   "<Edit Name=\"Next\" Top=\"40\" TabOrder=\"2\"/>",
                   enter));
  auto* spin = Find<CStdSpinEditCtrl>("S");
  ASSERT_NE(spin, nullptr);
  Focus(spin);
  Type("150");
  EXPECT_EQ(Shown(spin), "150");  // typed numbers stay out of range until Enter
  SetProp(*spin, "Tooltip", "");
  Press(VK_RETURN);
  EXPECT_EQ(Shown(spin), "100");
  EXPECT_EQ(GetProp(*spin, "Tooltip"), "Enter(100);");
  EXPECT_EQ(::GetFocus(), form->FindControl("Next")->GetHwnd());

  Focus(spin);
  Press('A', display::kCtrl);
  Type("-9");
  Press(VK_RETURN);
  EXPECT_EQ(Shown(spin), "-5");
}

TEST_F(SpinEdit, ButtonsArePaintedByTheFormsPainter) {
  CStdSpinEditCtrl* spin = OpenOne("BackColor=\"#FFFFFF\" ForeColor=\"#000000\"");
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(form->GetBrushwright(), nullptr);
  auto picture = display::Capture(spin->GetHwnd(), true);
  ASSERT_TRUE(picture);
  // Something other than the plain face inside the buttons; the text area stays plain.
  const CRect both(spin->GetUpButton().left, 0, spin->GetDownButton().right, spin->GetDownButton().bottom);
  int marked = 0;
  for (int x = both.left; x < both.right; ++x)
    for (int y = both.top; y < both.bottom; ++y) marked += picture->GetPixel(x, y) != RGB(255, 255, 255);
  EXPECT_GT(marked, 10);
  EXPECT_EQ(picture->GetPixel(3, 3), RGB(255, 255, 255));
}

}  // namespace
