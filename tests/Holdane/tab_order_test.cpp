// Tab order and keyboard navigation with injected keys: controls are visited by TabOrder (equal
// orders in the order they joined), controls that cannot take the focus are passed over, the
// order wraps both ways, and the form's script may take a key first.
#include "holdane_test_util.h"

using namespace holdane_test;
namespace display = orvex::display;

namespace {

class TabOrder : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_EQ(OpenText(
                  "<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>"
                  "<Button Name=\"A\" Top=\"0\" Width=\"40\" Height=\"20\" TabOrder=\"3\"/>"
                  "<Button Name=\"B\" Top=\"30\" Width=\"40\" Height=\"20\" TabOrder=\"1\"/>"
                  "<Button Name=\"C\" Top=\"60\" Width=\"40\" Height=\"20\" TabOrder=\"2\"/>"
                  "<Button Name=\"D\" Top=\"90\" Width=\"40\" Height=\"20\" TabOrder=\"0\"/>"
                  "<Button Name=\"E\" Top=\"120\" Width=\"40\" Height=\"20\" TabOrder=\"2\"/>"
                  "<Button Name=\"Off\" Top=\"150\" Width=\"40\" Height=\"20\" TabOrder=\"4\" Enable=\"0\"/>"
                  "<Panel Name=\"Hidden\" Left=\"200\" Width=\"100\" Height=\"100\" Show=\"0\"><controls><self>"
                  "<Button Name=\"InHidden\" Width=\"40\" Height=\"20\" TabOrder=\"5\"/></self></controls></Panel>"
                  "</self></controls><script><![CDATA[\n"
                  "block = False\n"
                  "def F_OnKeyDown(self, key, sysKey, ctrl):\n"
                  "    return block and key == 9\n"
                  "def Block():\n"
                  "    global block\n"
                  "    block = True\n"
                  "]]></script></F>"),
              1);
  }
  std::string Focused() {
    CCtrlBase* control = form->GetControl(::GetFocus());
    return control ? control->GetName().str() : std::string("<none>");
  }
};

}  // namespace

TEST_F(TabOrder, ControlsJoinByTabOrderAndThoseWithoutOneStayOut) {
  std::vector<std::string> names;
  for (CCtrlBase* control : form->GetTabOrderList()) names.push_back(control->GetName().str());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "E", "A", "Off", "InHidden"}));
}

TEST_F(TabOrder, TabAndShiftTabVisitUsableControlsAndWrap) {
  form->GoFirstTab();
  EXPECT_EQ(Focused(), "B");
  const char* forward[] = {"C", "E", "A", "B"};  // Off is disabled, InHidden lies in a hidden panel
  for (const char* name : forward) {
    Press(VK_TAB);
    EXPECT_EQ(Focused(), name);
  }
  const char* backward[] = {"A", "E", "C", "B"};
  for (const char* name : backward) {
    Press(VK_TAB, display::kShift);
    EXPECT_EQ(Focused(), name);
  }
  // Down and keypad "*" move on, Up and keypad "/" move back; Ctrl+Tab is not the form's.
  Press(VK_DOWN);
  EXPECT_EQ(Focused(), "C");
  Press(VK_MULTIPLY);
  EXPECT_EQ(Focused(), "E");
  Press(VK_DIVIDE);
  EXPECT_EQ(Focused(), "C");
  Press(VK_UP);
  EXPECT_EQ(Focused(), "B");
  Press(VK_TAB, display::kCtrl);
  EXPECT_EQ(Focused(), "B");
  form->GoLastTab();
  EXPECT_EQ(Focused(), "A");
}

TEST_F(TabOrder, ScriptThatTakesTheKeyKeepsTheFocus) {
  form->GoFirstTab();
  Press(VK_TAB);
  EXPECT_EQ(Focused(), "C");
  form->GetScript()->CallFunction("Block", nullptr, nullptr, "");
  Press(VK_TAB);
  EXPECT_EQ(Focused(), "C");
}

TEST_F(TabOrder, ChangedOrderAndDestroyedControlsLeaveNoStaleEntry) {
  // A control whose TabStop was turned off after it joined still leaves the order when it goes.
  CCtrlBase* a = Find("A");
  a->GetTypeInfo("TabStop")->setPropAsString(a, u"0");
  ASSERT_TRUE(form->RemoveControl(a));
  for (CCtrlBase* control : form->GetTabOrderList()) EXPECT_NE(control, a);
  CCtrlFactory::DestroyControlFromFactory(a->GetTag(), a);
  form->GoFirstTab();
  const char* forward[] = {"C", "E", "B"};
  for (const char* name : forward) {
    Press(VK_TAB);
    EXPECT_EQ(Focused(), name);
  }
}

// A form that names no tab order still gives its first control in visual order the focus when it
// takes it: the highest, then the leftmost, of the usable ones that take the keyboard.
TEST_F(FormTest, WithoutATabOrderTheFocusGoesToTheFirstControlInVisualOrder) {
  ASSERT_EQ(OpenText("<F Name=\"G\" Width=\"400\" Height=\"300\"><controls><self>"
                     "<Button Name=\"Low\" Left=\"10\" Top=\"90\" Width=\"40\" Height=\"20\"/>"
                     "<Panel Name=\"Box\" Left=\"100\" Top=\"20\" Width=\"200\" Height=\"100\"><controls><self>"
                     "<Button Name=\"Right\" Left=\"60\" Top=\"10\" Width=\"40\" Height=\"20\"/>"
                     "<Button Name=\"Left\" Left=\"10\" Top=\"10\" Width=\"40\" Height=\"20\"/>"
                     "</self></controls></Panel>"
                     "<Button Name=\"Off\" Left=\"10\" Top=\"0\" Width=\"40\" Height=\"20\" Enable=\"0\"/>"
                     "<Button Name=\"NoStop\" Left=\"60\" Top=\"0\" Width=\"40\" Height=\"20\" TabStop=\"0\"/>"
                     "</self></controls></F>"),
            1);
  EXPECT_TRUE(form->GetTabOrderList().IsEmpty());
  ::SetFocus(nullptr);
  ::ShowWindow(host, SW_HIDE);  // as a frame not shown yet, when the form takes the focus at its start
  ::SetFocus(form->GetFormHwnd());
  ::ShowWindow(host, SW_SHOW);
  CCtrlBase* focused = form->GetControl(::GetFocus());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->GetName(), "Left");
}
