// The sub-form on a real form: tabs for the menu codes the menu knows, each opening its own form
// file as the one child; the parent's script reaches the child's controls and the two forms
// talk through SendToChild and SendToParent; the list is saved; a form that cannot be opened
// leaves the empty control and a log line; on a zoomed form a control made again keeps its size
// and its child the zoom; tab labels are plain text.
#include "StdSubForm.h"

#include <fstream>

#include "StdEditCtrl.h"
#include "edit_form_fixture.h"
#include "support/LogCapture.h"

using namespace edit_test;

namespace {

const char kChildScript[] =
    "def Child_OnMessageFromParent(self, key, arg):\n"
    "    Inner.Text = key + '=' + arg\n"
    "    if key == 'ping':\n"
    "        Child.SendToParent('pong', arg)\n"
    "    return 'got ' + key\n";

class SubForm : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    WriteChild("ChildA.xml", "A");
    WriteChild("ChildB.xml", "B");
    app.MenuManager().AddItem("1001", "Orders", "Orders", "ChildA.xml");
    app.MenuManager().AddItem("1002", "Quotes", "Quotes", "ChildB.xml");
    app.MenuManager().AddItem("1003", "Gone", "Gone", "Missing.xml");
    // The application opens child forms through the forms library, as the real one does.
    app.SetOpenFormHook([this](HWND parent, const char* path, int, const char*, const char* trCode,
                               CCtrlBase* parentControl) -> IFormCtrl* {
      ++opens;
      auto* child = static_cast<CStdFormContainer*>(CreateMainForm());
      child->SetApplication(&app);
      if (trCode) child->SetTrCode(trCode);
      if (parentControl) child->FindControl(nullptr)->SetParentControl(parentControl);
      if (child->Open(parent, path) == 1) return child;
      DestroyMainForm(child);
      return nullptr;
    });
    app.SetCloseFormHook([](IFormCtrl* child) { DestroyMainForm(static_cast<CStdFormContainer*>(child)); });
  }
  void WriteChild(const char* file, const char* tag) {
    std::ofstream(env->dir + "/" + file) << "<F Name=\"Child\" Width=\"200\" Height=\"100\"><controls><self>"
                                            "<Edit Name=\"Inner\" Left=\"4\" Top=\"4\" Width=\"120\" TabOrder=\"1\" Text=\""
                                         << tag << "\"/></self></controls><script><![CDATA[\n"
                                         << kChildScript << "\n]]></script></F>";
  }
  CStdSubForm* OpenOne(const char* codes, const std::string& attributes = "", const std::string& script = "") {
    std::string forms = "<forms>";
    for (const char* code = codes; *code; ++code) forms += std::string("<form>100") + *code + "</form>";
    forms += "</forms>";
    if (!Open("<SubForm Name=\"S\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"200\" " + attributes + ">" + forms +
                  "</SubForm><Edit Name=\"Result\" Top=\"250\"/>",
              script))
      return nullptr;
    return Find<CStdSubForm>("S");
  }
  int opens = 0;
  static CString ChildText(CStdSubForm* sub) {
    CCtrlBase* inner = sub->GetChildForm() ? sub->GetChildForm()->FindControl("Inner") : nullptr;
    return inner ? GetProp(*inner, "Text") : CString("<no child>");
  }
};

TEST_F(SubForm, EachKnownCodeGetsATabThatOpensItsOwnForm) {
  // The second code is not in the menu: two tabs, and the third code keeps its own form.
  CStdSubForm* sub = OpenOne("142");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetItemCount(), 2);
  EXPECT_EQ(ChildText(sub), "A");
  EXPECT_EQ(sub->GetChildForm()->GetTrCode(), "1001");
  CRect second;
  sub->GetItemRect(1, &second);
  orvex::display::Click(sub->GetHwnd(), second.CenterPoint().x, second.CenterPoint().y);
  Pump();
  EXPECT_EQ(GetProp(*sub, "CurItem"), "1");
  EXPECT_EQ(ChildText(sub), "B");
  // The same tab again opens nothing anew.
  IFormCtrl* shown = sub->GetChildForm();
  orvex::display::Click(sub->GetHwnd(), second.CenterPoint().x, second.CenterPoint().y);
  Pump();
  EXPECT_EQ(sub->GetChildForm(), shown);
  // A position beyond the tabs is refused; a negative one is only stored.
  EXPECT_EQ(SetProp(*sub, "CurItem", "2"), 0);
  EXPECT_EQ(SetProp(*sub, "CurItem", "-1"), 1);
  EXPECT_EQ(sub->GetChildForm(), shown);
}

TEST_F(SubForm, TheParentScriptReachesTheChildAndTheyTalk) {
  const std::string script =
      "def F_OnLoad(self, arg):\n"
      "    Result.Text = S.SendToChild('price', '71500')\n"
      "    S.GetModule().Inner.Tooltip = 'set by the parent'\n"
      "def S_OnMessageFromChild(self, key, arg):\n"
      "    Result.Tooltip = key + ':' + arg\n"
      "    return 'ok'\n"
      "def Result_OnEnter(self):\n"
      "    S.SendToChild('ping', '7')\n";
  CStdSubForm* sub = OpenOne("1", "", script);
  ASSERT_NE(sub, nullptr);
  CCtrlBase* result = form->FindControl("Result");
  EXPECT_EQ(GetProp(*result, "Text"), "got price");
  EXPECT_EQ(ChildText(sub), "price=71500");
  EXPECT_EQ(GetProp(*sub->GetChildForm()->FindControl("Inner"), "Tooltip"), "set by the parent");
  // The child answers a ping through SendToParent.
  Focus(result);
  Press(VK_RETURN);
  EXPECT_EQ(GetProp(*result, "Tooltip"), "pong:7");
}

TEST_F(SubForm, TheChildFillsTheAreaUnderTheTabsAndBorderOpensItAgain) {
  CStdSubForm* sub = OpenOne("1", "ShowTab=\"0\"");
  ASSERT_NE(sub, nullptr);
  CRect child;
  ::GetWindowRect(sub->GetChildForm()->GetFormHwnd(), &child);
  sub->ScreenToClient(&child);
  EXPECT_EQ(child, CRect(1, 0, 299, 199));
  const int before = opens;
  SetProp(*sub, "Border", "0");
  ASSERT_NE(sub->GetChildForm(), nullptr);
  EXPECT_EQ(opens, before + 1);
  ::GetWindowRect(sub->GetChildForm()->GetFormHwnd(), &child);
  sub->ScreenToClient(&child);
  EXPECT_EQ(child, CRect(0, 0, 300, 200));
}

TEST_F(SubForm, AFormThatCannotBeOpenedLeavesTheEmptyControlAndALogLine) {
  LogCapture log;
  CStdSubForm* sub = OpenOne("3", "BackColor=\"#123456\"");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetChildForm(), nullptr);
  EXPECT_TRUE(log.Contains("cannot open the form"));
  Pump();
  std::unique_ptr<CSurface> shot = orvex::display::Capture(sub->GetHwnd(), true);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->GetPixel(150, 150), RGB(0x12, 0x34, 0x56));
  // A script may load a form file, but only one of the form folder.
  EXPECT_TRUE(form->GetScript() != nullptr);
  ASSERT_TRUE(Open("<SubForm Name=\"S\" Width=\"300\" Height=\"200\"/>",
                   "def F_OnLoad(self, arg):\n    S.LoadForm('../ChildA.xml')\n    S.LoadForm('ChildB.xml')\n"));
  EXPECT_TRUE(log.Contains("../ChildA.xml is not a form of the form folder"));
  EXPECT_EQ(ChildText(Find<CStdSubForm>("S")), "B");
  // Opened by LoadForm, the child still answers its parent control.
  EXPECT_EQ(Find<CStdSubForm>("S")->GetChildForm()->FindControl(nullptr)->GetParentControl(), Find<CStdSubForm>("S"));
}

TEST_F(SubForm, MadeAgainOnAZoomedFormItKeepsItsSizeAndTheChildTakesTheZoom) {
  CStdSubForm* sub = OpenOne("1");
  ASSERT_NE(sub, nullptr);
  form->SetZoom(150);
  CRect shown;
  ::GetWindowRect(sub->GetHwnd(), &shown);
  form->ScreenToClient(&shown);
  EXPECT_EQ(shown, CRect(15, 15, 465, 315));
  EXPECT_EQ(sub->GetChildForm()->GetZoom(), 150);
  // The border's change makes the window again, and opens the child again.
  SetProp(*sub, "Border", "0");
  CRect again;
  ::GetWindowRect(sub->GetHwnd(), &again);
  form->ScreenToClient(&again);
  EXPECT_EQ(again, shown);
  ASSERT_NE(sub->GetChildForm(), nullptr);
  EXPECT_EQ(sub->GetChildForm()->GetZoom(), 150);
}

TEST_F(SubForm, ATabShowsTheScreensNameAsItIsAmpersandsIncluded) {
  // A screen named "&": drawn as plain text its tab shows the "&"; read as the mark of an
  // underlined letter the lone "&" would vanish and leave the tab blank.
  app.MenuManager().AddItem("1005", "&", "&", "ChildA.xml");
  app.MenuManager().AddItem("1006", "Orders", "Orders", "ChildA.xml");
  CStdSubForm* sub = OpenOne("65", "BackColor=\"#FFFFFF\" ForeColor=\"#000000\"");
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->GetItemCount(), 2);
  CRect amp;
  sub->GetItemRect(1, &amp);  // not selected: the label in ForeColor on BackColor
  amp.DeflateRect(2, 2);
  std::unique_ptr<CSurface> shot = orvex::display::Capture(sub->GetHwnd(), true);
  ASSERT_TRUE(shot);
  int inked = 0;
  for (int y = amp.top; y < amp.bottom; ++y)
    for (int x = amp.left; x < amp.right; ++x) inked += GetRValue(shot->GetPixel(x, y)) < 128;
  EXPECT_GT(inked, 5);
}

TEST_F(SubForm, TheListIsSavedEscapedAndEmptyListsToo) {
  CStdSubForm* sub = OpenOne("12");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(Written([&](CFile& f) { sub->SaveXMLChild(f, 1); }),
            "\t<forms>\r\n\t\t<form>1001</form>\r\n\t\t<form>1002</form>\r\n\t</forms>\r\n");
  CStdSubForm empty;
  EXPECT_EQ(Written([&](CFile& f) { empty.SaveXMLChild(f, 0); }), "<forms>\r\n</forms>\r\n");
}

TEST_F(SubForm, TabNavigationAsksTheChildOnlyWhenThereIsOne) {
  CStdSubForm* sub = OpenOne("1", "GlobalTabStop=\"0\"");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->SetTabNotify(0), 1);  // the child wraps inside itself
  SetProp(*sub, "GlobalTabStop", "1");
  EXPECT_EQ(sub->SetTabNotify(0), 0);
  sub->SetTabNotify(1);
  Pump();
  EXPECT_EQ(::GetFocus(), sub->GetChildForm()->FindControl("Inner")->GetHwnd());
  CStdSubForm lone;
  EXPECT_EQ(lone.SetTabNotify(0), 0);
}

}  // namespace
