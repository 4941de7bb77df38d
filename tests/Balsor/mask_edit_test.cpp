// The mask edit on a real form: the bound field gets the input characters (trimmed or not, case
// applied) while scripts read the whole display, the field fills the input positions back, the
// length event, Enter and the clipboard keys, and the input language asked for on focus.
#include "StdMaskEditCtrl.h"

#include "edit_form_fixture.h"
#include "platform/clipboard.h"

using namespace edit_test;

namespace {

class MaskEdit : public EditFormTest {
 protected:
  CStdMaskEditCtrl* OpenOne(const std::string& attributes, const std::string& extra = "") {
    if (!Open("<MaskEdit Name=\"M1\" Left=\"10\" Top=\"10\" Width=\"140\" Height=\"24\" " + attributes + "/>" + extra,
              RecordingHandlers("M1")))
      return nullptr;
    auto* edit = Find<CStdMaskEditCtrl>("M1");
    if (!edit) return nullptr;
    Bind(edit, bound);
    Focus(edit);
    SetProp(*edit, "Tooltip", "");
    return edit;
  }
  CString Events() { return GetProp(*form->FindControl("M1"), "Tooltip"); }

  BoundField bound;
};

TEST_F(MaskEdit, TheFieldGetsTheDigitsAndScriptsReadTheDisplay) {
  CStdMaskEditCtrl* edit = OpenOne("Mask=\"###-####\"");
  ASSERT_NE(edit, nullptr);
  Type("5551234");
  EXPECT_EQ(WindowText(edit->GetHwnd()), "555-1234");
  EXPECT_EQ(bound.At0(), "5551234");
  EXPECT_EQ(GetProp(*edit, "Text"), "555-1234");
  EXPECT_NE(Events().Find("OnChange(5551234);"), -1);
  // One event per typed character.
  EXPECT_EQ(Events().Find("OnChange(5      );"), 0);
  EXPECT_EQ(GetProp(*edit, "Mask"), "###-####");
}

TEST_F(MaskEdit, SpaceTrimAndCaseShapeWhatTheFieldGets) {
  struct Case {
    const char* attributes;
    const char* typed;
    const char* field;
  } const cases[] = {
      {"Mask=\"&&&&&\"", "ab", "ab   "},
      {"Mask=\"&&&&&\" SpaceTrim=\"1\"", "ab", "ab"},
      {"Mask=\"&&&&&\" SpaceTrim=\"1\" Case=\"1\"", "ab", "AB"},
      {"Mask=\"&&&&&\" SpaceTrim=\"1\" Case=\"2\"", "AB", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    ASSERT_NE(OpenOne(c.attributes), nullptr);
    Type(c.typed);
    EXPECT_EQ(bound.At0(), c.field);
    DestroyMainForm(form);
    form = nullptr;
  }
}

TEST_F(MaskEdit, TheLengthEventFollowsTheInputText) {
  // Prompts count unless they are trimmed.
  ASSERT_NE(OpenOne("Mask=\"#####\" MaxLen=\"3\""), nullptr);
  Type("1");
  EXPECT_EQ(Events(), "OnChange(1    );OnMaxLen;");
  DestroyMainForm(form);
  ASSERT_NE(OpenOne("Mask=\"#####\" MaxLen=\"3\" SpaceTrim=\"1\""), nullptr);
  Type("1234");
  EXPECT_EQ(Events(), "OnChange(1);OnChange(12);OnChange(123);OnMaxLen;OnChange(1234);OnMaxLen;");
}

TEST_F(MaskEdit, TheFieldFillsOnlyTheInputPositions) {
  // The text of the form file shows once the window is made, whether it is the bare input or the
  // display a form saves (the mask's own blank included), and in whichever order they come.
  for (const char* loaded : {"Mask=\"(###) ###-####\" Text=\"0212345678\"",
                             "Text=\"(021) 234-5678\" Mask=\"(###) ###-####\""}) {
    SCOPED_TRACE(loaded);
    ASSERT_TRUE(Open(std::string("<MaskEdit Name=\"Loaded\" ") + loaded + "/>"));
    EXPECT_EQ(WindowText(Find<CStdMaskEditCtrl>("Loaded")->GetHwnd()), "(021) 234-5678");
    DestroyMainForm(form);
    form = nullptr;
  }
  CStdMaskEditCtrl* edit = OpenOne("Mask=\"###-####\"");
  ASSERT_NE(edit, nullptr);
  SetProp(*edit, "Text", "999-8888");
  EXPECT_EQ(WindowText(edit->GetHwnd()), "999-8888");
  EXPECT_EQ(bound.At0(), "9998888");
  bound.field->SetAt(0, "555-1234");
  edit->Update();
  EXPECT_EQ(WindowText(edit->GetHwnd()), "555-1234");
  bound.field->RemoveAll();
  edit->Update();
  EXPECT_EQ(WindowText(edit->GetHwnd()), "   -    ");
}

TEST_F(MaskEdit, EnterMovesOnAndTheClipboardKeysActOnce) {
  CStdMaskEditCtrl* edit =
      OpenOne("Mask=\"###-####\" TabOrder=\"1\"", "<Edit Name=\"Next\" Top=\"40\" TabOrder=\"2\"/>");
  ASSERT_NE(edit, nullptr);
  orvex::SetClipboardText("12");
  Press('V', orvex::display::kCtrl);
  EXPECT_EQ(WindowText(edit->GetHwnd()), "12 -    ");
  Press(VK_RETURN);
  EXPECT_NE(Events().Find("OnEnter;"), -1);
  EXPECT_EQ(::GetFocus(), form->FindControl("Next")->GetHwnd());
}

TEST_F(MaskEdit, TheInputLanguageIsAskedForOnFocus) {
  struct Case {
    int mode;
    DWORD before;
    DWORD after;
  } const cases[] = {{2, 0, IME_CMODE_NATIVE}, {1, IME_CMODE_NATIVE, 0}, {0, IME_CMODE_NATIVE, IME_CMODE_NATIVE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(Open("<MaskEdit Name=\"M1\" Mask=\"&&&&\" IMEMode=\"" + std::to_string(c.mode) +
                     "\"/><Edit Name=\"Other\" Top=\"40\"/>"));
    CCtrlBase* edit = form->FindControl("M1");
    Focus(form->FindControl("Other"));
    HIMC imc = ::ImmGetContext(edit->GetHwnd());
    ::ImmSetConversionStatus(imc, c.before, 0);
    Focus(edit);
    DWORD conversion = 0, sentence = 0;
    ::ImmGetConversionStatus(imc, &conversion, &sentence);
    EXPECT_EQ(conversion & IME_CMODE_NATIVE, c.after);
    EXPECT_TRUE(::ImmGetOpenStatus(imc));
    ::ImmReleaseContext(edit->GetHwnd(), imc);
    // Hangul typed in the Korean mode lands in the "&" positions.
    orvex::display::Text("한");
    Pump();
    EXPECT_EQ(WindowText(edit->GetHwnd()).Left(3), "한");
    DestroyMainForm(form);
    form = nullptr;
  }
}

}  // namespace
