// Check boxes and radio buttons: clicks injected through the display write the check value into
// the bound field and raise OnClick in Python; radio buttons group by RadioGroup among the
// children of one parent window; both paint their label in their own colours.
#include <gtest/gtest.h>

#include <string>

#include "StdCheckBoxCtrl.h"
#include "StdRadioButtonCtrl.h"
#include "button_fixture.h"

namespace {

using button_test::ClickCenter;
using button_test::Clicks;
using button_test::ClickCounter;
using button_test::FormTest;
using button_test::PaneWnd;
using button_test::RedTextPlace;

const char kCheckBox[] = "Standard.CheckBoxCtrl.1";
// The ProgID says RadioBox while the class is CStdRadioButtonCtrl. The library's table looks it up
// by this exact text, and the group notice further down carries it too.
const char kRadio[] = "Standard.RadioBoxCtrl.1";
// Where the label begins, beside the mark drawn in the label's colour.
const int kLabelFrom = ::GetSystemMetrics(SM_CXMENUCHECK) + ::GetSystemMetrics(SM_CXEDGE);
// Read by LoadXMLChild in Place and resolved by FindBindables to the one field of the fixture's
// data source.
const char kBindValue[] = "<binds><bind key=\"TextField\" value=\"DS.Rec.Value\" /></binds>";

// A control element at (left, top), 120 x 24, bound to DS.Rec.Value when `bound`.
std::string Element(const char* tag, int left, int top, const std::string& attributes, bool bound = true) {
  // The attributes go in unescaped, so callers pass finished XML text. Controls of one test share
  // the field unless bound is false, and the last write is what Source::Value returns.
  return "<" + std::string(tag) + " Left=\"" + std::to_string(left) + "\" Top=\"" + std::to_string(top) +
         "\" Width=\"120\" Height=\"24\" " + attributes + ">" + (bound ? kBindValue : "") + "</" + tag + ">";
}

class CheckBoxTest : public FormTest {
 protected:
  // Each box is placed at the same spot (10, 10), so a test that makes several has to hide the
  // earlier ones before it clicks.
  CStdCheckBoxCtrl* Box(const std::string& attributes, const char* name = "Check1", bool bound = true) {
    return Place<CStdCheckBoxCtrl>(kCheckBox, name, Element("CheckBox", 10, 10, attributes, bound));
  }
};

TEST_F(CheckBoxTest, AClickChecksWritesTheCheckValueAndRaisesOnClick) {
  ASSERT_TRUE(host.RunScript(ClickCounter("Check1").c_str()));
  CStdCheckBoxCtrl* box = Box("Text=\"Buy\" CheckValue=\"Y\"");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetBind("TextField"), source.field);
  // "<empty>" is what Source::Value returns for a field without rows, so this tells "nothing
  // written" apart from an empty text.
  EXPECT_EQ(source.Value(), "<empty>") << "an unchecked box wrote its value";

  ClickCenter(box);
  EXPECT_EQ(box->GetCheckState(), CHECK_CHECKED);
  // The control's own state and that of the native button are checked separately, because a click
  // has to change both.
  EXPECT_EQ(box->GetCheck(), BST_CHECKED);
  EXPECT_EQ(source.Value(), "Y");
  EXPECT_EQ(Clicks(*box), 1);

  // Unchecking writes nothing: the field keeps the value.
  ClickCenter(box);
  EXPECT_EQ(box->GetCheckState(), CHECK_UNCHECKED);
  EXPECT_EQ(box->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(source.Value(), "Y");
  // OnClick is raised for unchecking too, although that click wrote nothing to the field.
  EXPECT_EQ(Clicks(*box), 2);
}

TEST_F(CheckBoxTest, EveryStyleTogglesAndIndeterminateClicksToUnchecked) {
  struct Case {
    const char* style;
    const char* start;
    int after;
  };
  // Style 2 is clicked from both unchecked and indeterminate, and no row expects a click to end in
  // the indeterminate state. The last row starts indeterminate under style 0, so that start state
  // is not tied to style 2.
  const Case cases[] = {
      {"0", "0", CHECK_CHECKED},   {"1", "0", CHECK_CHECKED},   {"2", "0", CHECK_CHECKED},
      {"2", "2", CHECK_UNCHECKED}, {"1", "1", CHECK_UNCHECKED}, {"0", "2", CHECK_UNCHECKED},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Check" + std::to_string(++n);
    // Style and CheckState are loaded from the element, so each row gets a new box with a name of
    // its own. The boxes are unbound, as only the state matters here.
    CStdCheckBoxCtrl* box =
        Box(std::string("Style=\"") + c.style + "\" CheckState=\"" + c.start + "\"", name.c_str(), false);
    ASSERT_NE(box, nullptr);
    ClickCenter(box);
    EXPECT_EQ(box->GetCheckState(), c.after) << "Style " << c.style << " from " << c.start;
    ::ShowWindow(box->GetHwnd(), SW_HIDE);  // out of the way of the next one
  }
}

TEST_F(CheckBoxTest, CheckValueIsWrittenWheneverTheBoxIsOrBecomesChecked) {
  // Starting checked, the box gives its value to the field when the bindings are resolved.
  CStdCheckBoxCtrl* box = Box("CheckState=\"1\" CheckValue=\"A\"");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(source.Value(), "A");

  // Changing the value of a checked box writes at once, without a click.
  SetProp(*box, "CheckValue", "B");
  EXPECT_EQ(source.Value(), "B");
  // Unchecking leaves B in the field, and the C set next is held back while the box is unchecked.
  SetProp(*box, "CheckState", "0");
  SetProp(*box, "CheckValue", "C");
  EXPECT_EQ(source.Value(), "B") << "an unchecked box wrote its value";
  // State 2, indeterminate, counts as checked for writing: the C held back above reaches the field
  // now.
  SetProp(*box, "CheckState", "2");
  EXPECT_EQ(source.Value(), "C");

  // An item unbound later is no longer written.
  box->DeleteBind("TextField");
  // The box is still in state 2, so only the removed binding keeps D out of the field.
  SetProp(*box, "CheckValue", "D");
  EXPECT_EQ(source.Value(), "C");
}

TEST_F(CheckBoxTest, TheLabelFollowsAlignInForeAndBackColour) {
  // Red text on green: the background cannot pass IsReddish. The mark is drawn in the same red as
  // the label, which is why the search starts at kLabelFrom.
  CStdCheckBoxCtrl* box = Box("Text=\"Sell\" ForeColor=\"#FF0000\" BackColor=\"#00FF00\"", "Check1", false);
  ASSERT_NE(box, nullptr);
  struct Case {
    const char* align;
    int place;
  };
  const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"5", 0}};
  for (const Case& c : cases) {
    SetProp(*box, "Align", c.align);
    EXPECT_EQ(RedTextPlace(box->GetHwnd(), kLabelFrom), c.place) << "Align " << c.align;
  }
  auto surface = orvex::display::Capture(box->GetHwnd(), true);
  ASSERT_NE(surface, nullptr);
  // Align 5 was applied last and puts the text at the left, so this pixel near the right edge
  // shows background only.
  EXPECT_EQ(surface->GetPixel(surface->Width() - 2, 1), RGB(0, 255, 0));
}

// Inside a container the whole button, box corner and label alike, is its own BackColor: by
// default the form background, whatever colour the container has.
TEST_F(CheckBoxTest, InsideAPaneTheWholeButtonIsItsOwnBackColour) {
  PaneWnd inner;
  ASSERT_TRUE(inner.Make(pane.m_hWnd, 0, 0, 300, 200));
  struct Case {
    const char* progId;
    const char* tag;
    const char* colour;  // BackColor, or none for the default
    COLORREF expected;
  };
  // Both kinds of control are tried without a BackColor attribute and with one. Without it, the
  // expected colour is entry 2 of the colour table.
  const Case cases[] = {
      {kCheckBox, "CheckBox", nullptr, CColorRes().FromID(2).GetColor()},
      {kRadio, "RadioButton", nullptr, CColorRes().FromID(2).GetColor()},
      {kCheckBox, "CheckBox", "#E8EEF6", RGB(0xE8, 0xEE, 0xF6)},
      {kRadio, "RadioButton", "#E8EEF6", RGB(0xE8, 0xEE, 0xF6)},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Ctl" + std::to_string(++n);
    const std::string attributes =
        std::string("Text=\"Side\"") + (c.colour ? std::string(" BackColor=\"") + c.colour + "\"" : "");
    // Asking for the base class lets one loop make both kinds. The tops are 40, 70, 100 and 130 at
    // a height of 24, so the controls neither overlap nor leave the 200-pixel pane.
    CCtrlBase* control =
        Place<CCtrlBase>(c.progId, name.c_str(), Element(c.tag, 10, 10 + 30 * n, attributes, false), inner.m_hWnd);
    ASSERT_NE(control, nullptr) << name;
    const HWND window = control->GetHwnd();
    ::InvalidateRect(window, nullptr, TRUE);
    auto surface = orvex::display::Capture(window, true);
    ASSERT_NE(surface, nullptr);
    // Two samples are needed: (1, 1) lies in the corner by the mark, the other at the far end of
    // the label, and the two areas could be painted differently.
    EXPECT_EQ(surface->GetPixel(1, 1), c.expected) << c.tag << " " << (c.colour ? c.colour : "default") << ", box";
    EXPECT_EQ(surface->GetPixel(surface->Width() - 2, 1), c.expected)
        << c.tag << " " << (c.colour ? c.colour : "default") << ", label";
  }
  // The pane is a local object, so its window, and the child windows with it, is destroyed while
  // the object still exists. The control objects stay in the fixture's list until TearDown.
  inner.DestroyWindow();
}

class RadioTest : public FormTest {
 protected:
  // The name doubles as the label. The buttons are bound to the same field, so its value tells
  // which one wrote last.
  CStdRadioButtonCtrl* Radio(const char* name, int top, const char* group, const char* value, const char* checked,
                             HWND parent = nullptr) {
    const std::string attributes = std::string("Text=\"") + name + "\" RadioGroup=\"" + group + "\" CheckValue=\"" +
                                   value + "\" CheckState=\"" + checked + "\"";
    return Place<CStdRadioButtonCtrl>(kRadio, name, Element("RadioButton", 10, top, attributes), parent);
  }
};

TEST_F(RadioTest, AClickUnchecksTheRestOfItsGroupAndWritesItsValue) {
  ASSERT_TRUE(host.RunScript((ClickCounter("R1") + ClickCounter("R2") + ClickCounter("R3")).c_str()));
  CStdRadioButtonCtrl* r1 = Radio("R1", 10, "A", "1", "0");
  CStdRadioButtonCtrl* r2 = Radio("R2", 40, "A", "2", "1");
  CStdRadioButtonCtrl* r3 = Radio("R3", 70, "B", "3", "1");
  ASSERT_TRUE(r1 && r2 && r3);
  // Each binding is resolved as its button is placed: R1 is unchecked and writes nothing, R2
  // writes 2, then R3 writes 3 over it.
  ASSERT_EQ(source.Value(), "3") << "the buttons that start checked write their values in turn";

  ClickCenter(r1);
  EXPECT_EQ(r1->GetCheckState(), 1);
  EXPECT_EQ(r1->GetCheck(), BST_CHECKED);
  EXPECT_EQ(r2->GetCheckState(), 0);
  EXPECT_EQ(r2->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(r3->GetCheckState(), 1) << "another group was changed";
  EXPECT_EQ(r3->GetCheck(), BST_CHECKED);
  // R2 lost its check in the same click but must not write. The count of 0 for R2 below says the
  // same of OnClick.
  EXPECT_EQ(source.Value(), "1");
  EXPECT_EQ(Clicks(*r1), 1);
  EXPECT_EQ(Clicks(*r2), 0);
  EXPECT_EQ(Clicks(*r3), 0);

  // Chosen again, the button writes and reports again.
  source.field->SetAt(0, "x");
  // The field was just set to "x", so finding "1" again proves a second write, even though R1 was
  // already checked.
  ClickCenter(r1);
  EXPECT_EQ(source.Value(), "1");
  EXPECT_EQ(Clicks(*r1), 2);

  // Keys choose too: the space bar on the focused button.
  ::SetFocus(r2->GetHwnd());
  // The key goes to the focused window, so R2 needs the focus first. The group and the field must
  // then follow as they do for the mouse.
  orvex::display::KeyPress(VK_SPACE);
  button_test::Pump();
  EXPECT_EQ(r2->GetCheckState(), 1);
  EXPECT_EQ(r1->GetCheckState(), 0);
  EXPECT_EQ(source.Value(), "2");
}

TEST_F(RadioTest, GroupsAreExactNamesAmongTheChildrenOfOneParent) {
  PaneWnd other;
  // The second pane starts at x = 200, clear of the buttons in the first one, which end at 130.
  ASSERT_TRUE(other.Make(pane.m_hWnd, 200, 0, 190, 200));
  CStdRadioButtonCtrl* chosen = Radio("R1", 10, "A", "1", "0");
  CStdRadioButtonCtrl* lower = Radio("R2", 40, "a", "2", "1");
  CStdRadioButtonCtrl* elsewhere = Radio("R3", 10, "A", "3", "1", other.m_hWnd);
  // A checked control of another kind under the same parent. Together with group "a" and the
  // button in the other pane, it is one of three neighbours that the click on R1 must leave alone.
  CStdCheckBoxCtrl* box =
      Place<CStdCheckBoxCtrl>(kCheckBox, "Check1", Element("CheckBox", 10, 70, "CheckState=\"1\"", false));
  ASSERT_TRUE(chosen && lower && elsewhere && box);

  ClickCenter(chosen);
  EXPECT_EQ(chosen->GetCheckState(), 1);
  EXPECT_EQ(lower->GetCheckState(), 1) << "groups a and A are different";
  EXPECT_EQ(elsewhere->GetCheckState(), 1) << "a button under another parent was unchecked";
  EXPECT_EQ(box->GetCheckState(), CHECK_CHECKED) << "another kind of control took the notice";
  other.DestroyWindow();
}

TEST_F(RadioTest, TwoThatStartCheckedStaySoUntilOneIsChosenInsideAPane) {
  PaneWnd inner;
  ASSERT_TRUE(inner.Make(pane.m_hWnd, 0, 0, 200, 200));
  CStdRadioButtonCtrl* buy = Radio("R1", 10, "Side", "B", "1", inner.m_hWnd);
  // Sell is loaded checked after buy already exists with its check set, and still must not uncheck
  // it.
  CStdRadioButtonCtrl* sell = Radio("R2", 40, "Side", "S", "1", inner.m_hWnd);
  ASSERT_TRUE(buy && sell);
  // The form file sets the states before the windows exist: nobody is told then.
  EXPECT_EQ(buy->GetCheck(), BST_CHECKED);
  EXPECT_EQ(sell->GetCheck(), BST_CHECKED);

  // Sell is already checked, yet choosing it has to clear buy: the group is put in order by the
  // click, not by a change of sell's own state.
  ClickCenter(sell);
  EXPECT_EQ(sell->GetCheckState(), 1);
  EXPECT_EQ(buy->GetCheckState(), 0);
  EXPECT_EQ(buy->GetCheck(), BST_UNCHECKED);
  ClickCenter(buy);
  EXPECT_EQ(buy->GetCheck(), BST_CHECKED);
  EXPECT_EQ(sell->GetCheck(), BST_UNCHECKED);
  // Sell's click wrote S before this, so B shows that the last choice wins.
  EXPECT_EQ(source.Value(), "B");
  inner.DestroyWindow();
}

TEST_F(RadioTest, CheckStateSetByScriptUnchecksTheGroupButWritesAndRaisesNothing) {
  ASSERT_TRUE(host.RunScript((ClickCounter("R1") + ClickCounter("R2")).c_str()));
  CStdRadioButtonCtrl* r1 = Radio("R1", 10, "A", "1", "1");
  CStdRadioButtonCtrl* r2 = Radio("R2", 40, "A", "2", "0");
  ASSERT_TRUE(r1 && r2);
  ASSERT_EQ(source.Value(), "1");

  // Setting the property takes a different path from a click: R1 is unchecked just the same, but
  // the field keeps R1's "1" instead of taking "2".
  ASSERT_TRUE(host.RunScript("R2.CheckState = 1\n"));
  EXPECT_EQ(r2->GetCheckState(), 1);
  EXPECT_EQ(r2->GetCheck(), BST_CHECKED);
  EXPECT_EQ(r1->GetCheckState(), 0);
  EXPECT_EQ(r1->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(source.Value(), "1");
  // Counts cannot be negative, so a sum of 0 means that neither handler ran.
  EXPECT_EQ(Clicks(*r1) + Clicks(*r2), 0);
}

TEST_F(RadioTest, OnlyNoticesThisProcessIsSendingAreRead) {
  CStdRadioButtonCtrl* r1 = Radio("R1", 10, "A", "1", "1");
  ASSERT_NE(r1, nullptr);
  // A notice that looks right but was not sent by a radio button of this process: the message
  // number is open to anyone who can reach the window, its parameter an address.
  const RadioGroupNotice forged{"Standard.RadioBoxCtrl.1", "Check", "A", 0};
  // The texts match R1's own ProgID and group, so their content alone gives no reason to refuse
  // the notice. The result must be 1 and R1 must keep its check.
  EXPECT_EQ(::SendMessage(r1->GetHwnd(), WM_RADIO_CHECK, 0, reinterpret_cast<LPARAM>(&forged)), 1);
  // 12345 is not the address of a notice. Reading through it could crash the test, so the handler
  // has to decide before it looks at the parameter's contents.
  EXPECT_EQ(::SendMessage(r1->GetHwnd(), WM_RADIO_CHECK, 0, 12345), 1);
  EXPECT_EQ(r1->GetCheckState(), 1);
}

TEST_F(RadioTest, TheLabelFollowsAlign) {
  CStdRadioButtonCtrl* r1 = Place<CStdRadioButtonCtrl>(
      kRadio, "R1", Element("RadioButton", 10, 10, "Text=\"Limit\" ForeColor=\"#FF0000\"", false));
  ASSERT_NE(r1, nullptr);
  // Align 7 is outside the known values and falls back to left, as 5 does for the check box. Since
  // "2" comes just before it, the label has to move back rather than stay at the right.
  for (const auto& [align, place] : {std::pair{"0", 0}, std::pair{"2", 2}, std::pair{"7", 0}}) {
    SetProp(*r1, "Align", align);
    EXPECT_EQ(RedTextPlace(r1->GetHwnd(), kLabelFrom), place) << "Align " << align;
  }
}

}  // namespace
