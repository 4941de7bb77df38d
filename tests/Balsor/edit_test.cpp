// The edit control on a real form with injected keys: window styles from the properties, the
// length limit and its event, colours, Enter along the tab order, the bound field both ways, and
// a password edit that never shows, copies or logs its text.
#include "StdEditCtrl.h"

#include <memory>

#include "edit_form_fixture.h"
#include "platform/clipboard.h"
#include "support/LogCapture.h"

using namespace edit_test;

namespace {

// Recording handlers write each event into the edit's Tooltip, so a test compares the whole order
// of events as one string. Giving the edit the focus adds OnSetFocus to it, hence the call to
// ClearEvents after Focus wherever the exact list counts.
class EditCtrl : public EditFormTest {
 protected:
  // An empty script means the recording handlers, so a test that wants none must pass some
  // harmless code, as the password test does. Null comes back both when the form does not open and
  // when E1 is not a CStdEditCtrl.
  CStdEditCtrl* OpenOne(const std::string& attributes, const std::string& script = "") {
    if (!Open("<Edit Name=\"E1\" Left=\"10\" Top=\"10\" Width=\"120\" Height=\"24\" " + attributes + "/>",
              script.empty() ? RecordingHandlers("E1") : script))
      return nullptr;
    return Find<CStdEditCtrl>("E1");
  }
  static CString Events(CStdEditCtrl* edit) { return GetProp(*edit, "Tooltip"); }
  static void ClearEvents(CStdEditCtrl* edit) { SetProp(*edit, "Tooltip", ""); }
};

// All bits in present must be set and all bits in absent clear. The default row already expects
// ES_MULTILINE, so that bit does not tell whether the MultiLine property is set; WS_VSCROLL and
// ES_WANTRETURN do.
TEST_F(EditCtrl, PropertiesGiveTheWindowItsStyles) {
  struct Case {
    const char* attributes;
    DWORD present;
    DWORD absent;
  } const cases[] = {
      {"", ES_MULTILINE | ES_AUTOHSCROLL | WS_TABSTOP, ES_CENTER | ES_RIGHT | ES_PASSWORD | WS_VSCROLL},
      {"Align=\"1\" Case=\"1\"", ES_CENTER | ES_UPPERCASE, ES_RIGHT | ES_LOWERCASE},
      {"Align=\"2\" Case=\"2\" AutoHScroll=\"0\"", ES_RIGHT | ES_LOWERCASE, ES_AUTOHSCROLL | ES_CENTER},
      {"MultiLine=\"1\"", ES_MULTILINE | WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL, ES_PASSWORD},
      {"ReadOnly=\"1\" TabStop=\"0\"", ES_READONLY, WS_TABSTOP},
      {"Password=\"1\"", ES_PASSWORD, ES_MULTILINE},
      // A password never becomes a multi-line window, which would show it.
      {"Password=\"1\" MultiLine=\"1\"", ES_PASSWORD, ES_MULTILINE | WS_VSCROLL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    CStdEditCtrl* edit = OpenOne(c.attributes);
    ASSERT_NE(edit, nullptr);
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(edit->GetHwnd(), GWL_STYLE));
    EXPECT_EQ(style & c.present, c.present);
    EXPECT_EQ(style & c.absent, 0u);
    // Open overwrites the form pointer, so each case must destroy its own form first. Setting the
    // pointer to null keeps TearDown from destroying the last one again.
    DestroyMainForm(form);
    form = nullptr;
  }
}

TEST_F(EditCtrl, AlignAndCaseWaitForTheNextCreateWhileBorderAndMaxLenActAtOnce) {
  CStdEditCtrl* edit = OpenOne("");
  ASSERT_NE(edit, nullptr);
  HWND window = edit->GetHwnd();
  SetProp(*edit, "Align", "2");
  // The property has taken the new value, but the live window keeps the style it was created with
  // until Create runs again below.
  EXPECT_EQ(::GetWindowLongPtr(window, GWL_STYLE) & ES_RIGHT, 0);
  SetProp(*edit, "Border", "0");
  EXPECT_EQ(::GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  SetProp(*edit, "MaxLen", "3");
  EXPECT_EQ(::SendMessage(window, EM_GETLIMITTEXT, 0, 0), 3);
  // The second Create may give the control another window, so the handle is read from the control
  // again instead of reusing the local one.
  edit->Create(form->GetFormHwnd(), form, 1000);
  EXPECT_NE(::GetWindowLongPtr(edit->GetHwnd(), GWL_STYLE) & ES_RIGHT, 0);
}

TEST_F(EditCtrl, TypingStopsAtMaxLenAndRaisesTheLengthEvent) {
  BoundField bound;
  CStdEditCtrl* edit = OpenOne("MaxLen=\"4\"");
  ASSERT_NE(edit, nullptr);
  Bind(edit, bound);
  Focus(edit);
  ClearEvents(edit);
  Type("abcdef");
  EXPECT_EQ(WindowText(edit->GetHwnd()), "abcd");
  EXPECT_EQ(bound.At0(), "abcd");
  // The fourth character both changes the text and fills the edit, which gives OnChange(abcd) and
  // the first OnMaxLen. The refused e and f add one OnMaxLen each and no OnChange, three in all.
  EXPECT_EQ(Events(edit), "OnChange(a);OnChange(ab);OnChange(abc);OnChange(abcd);OnMaxLen;OnMaxLen;OnMaxLen;");

  // A full edit refuses a character even where it would replace the selection; backspace works.
  ClearEvents(edit);
  edit->SetSel(0, 2);
  Type("z");
  EXPECT_EQ(WindowText(edit->GetHwnd()), "abcd");
  // The selection from the refused z still covers "ab", and backspace would delete both
  // characters. With the caret at 4 it removes only the d, leaving "abc".
  edit->SetSel(4, 4);
  Press(VK_BACK);
  EXPECT_EQ(WindowText(edit->GetHwnd()), "abc");
  EXPECT_EQ(bound.At0(), "abc");
  EXPECT_EQ(Events(edit), "OnMaxLen;OnChange(abc);");
}

TEST_F(EditCtrl, PasteIsCutToMaxLenAndZeroTakesNothing) {
  CStdEditCtrl* edit = OpenOne("MaxLen=\"5\"");
  ASSERT_NE(edit, nullptr);
  Focus(edit);
  ClearEvents(edit);
  orvex::SetClipboardText("123456789");
  Press('V', orvex::display::kCtrl);
  EXPECT_EQ(WindowText(edit->GetHwnd()), "12345");
  // Nine characters meet a limit of five: the first OnMaxLen reports the cut, then comes the
  // change to "12345", and the last OnMaxLen reports that the edit is now full.
  EXPECT_EQ(Events(edit), "OnMaxLen;OnChange(12345);OnMaxLen;");

  // Zero is a real limit here, not the absence of one: neither a typed key nor a paste gets in.
  // The text is emptied first because the check is for an empty window.
  SetProp(*edit, "MaxLen", "0");
  SetProp(*edit, "Text", "");
  Type("x");
  Press('V', orvex::display::kCtrl);
  EXPECT_EQ(WindowText(edit->GetHwnd()), "");
}

TEST_F(EditCtrl, TextFlowsBetweenWindowAndField) {
  BoundField bound;
  CStdEditCtrl* edit = OpenOne("Text=\"start\"");
  ASSERT_NE(edit, nullptr);
  Bind(edit, bound);
  EXPECT_EQ(bound.At0(), "start");  // binding writes the control's text
  SetProp(*edit, "Text", "script");
  EXPECT_EQ(bound.At0(), "script");
  EXPECT_EQ(WindowText(edit->GetHwnd()), "script");
  // The other direction: the value is put into the field behind the control's back, and Update
  // carries it to the window and the Text property.
  bound.field->SetAt(0, "server");
  edit->Update();
  EXPECT_EQ(WindowText(edit->GetHwnd()), "server");
  EXPECT_EQ(GetProp(*edit, "Text"), "server");
  // A program-set text in a multi-line window is no user change: no event.
  EXPECT_EQ(Events(edit).Find("OnChange"), -1);
  // After RemoveAll the field has no row at all, which differs from a row holding an empty string.
  // Update then has nothing to show and keeps "server".
  bound.field->RemoveAll();
  edit->Update();  // an empty field leaves the text
  EXPECT_EQ(WindowText(edit->GetHwnd()), "server");
}

TEST_F(EditCtrl, EnterFiresOnEnterAndMovesAlongTheTabOrder) {
  ASSERT_TRUE(Open("<Edit Name=\"A\" Top=\"0\" TabOrder=\"1\"/><Edit Name=\"B\" Top=\"30\" TabOrder=\"2\"/>"
                   "<Edit Name=\"Stay\" Top=\"60\" TabOrder=\"3\" WhenEnterMoveToNext=\"0\"/>"
                   "<Edit Name=\"Memo\" Top=\"90\" Height=\"60\" TabOrder=\"4\" MultiLine=\"1\" MaxLen=\"20\"/>",
                   RecordingHandlers("A") + RecordingHandlers("Stay") + RecordingHandlers("Memo")));
  auto* a = Find<CStdEditCtrl>("A");
  auto* b = Find<CStdEditCtrl>("B");
  auto* stay = Find<CStdEditCtrl>("Stay");
  auto* memo = Find<CStdEditCtrl>("Memo");
  ASSERT_TRUE(a && b && stay && memo);
  Focus(a);
  Press(VK_RETURN);
  EXPECT_EQ(::GetFocus(), b->GetHwnd());
  // A search and not an exact comparison, because A's log also holds the focus events raised on
  // the way in and out.
  EXPECT_NE(Events(a).Find("OnEnter;"), -1);

  Focus(stay);
  ClearEvents(stay);
  Press(VK_RETURN);
  // WhenEnterMoveToNext only governs the focus: the event is still raised, once, and the edit
  // keeps the focus.
  EXPECT_EQ(::GetFocus(), stay->GetHwnd());
  EXPECT_EQ(Events(stay), "OnEnter;");

  // In a multi-line edit Enter is a new line and nothing else.
  Focus(memo);
  ClearEvents(memo);
  Type("x");
  Press(VK_RETURN);
  Type("y");
  EXPECT_EQ(::GetFocus(), memo->GetHwnd());
  EXPECT_EQ(Events(memo).Find("OnEnter"), -1);
  EXPECT_NE(WindowText(memo->GetHwnd()).Find('\n'), -1);
}

TEST_F(EditCtrl, FocusSelectsAllAndRaisesTheFocusEvents) {
  ASSERT_TRUE(Open("<Edit Name=\"A\" Text=\"abc\" TabOrder=\"1\"/><Edit Name=\"B\" Top=\"30\" TabOrder=\"2\"/>",
                   RecordingHandlers("A")));
  auto* a = Find<CStdEditCtrl>("A");
  Focus(a);
  // Starting from -1 makes the test fail if GetSel writes nothing, since 0 would pass for a valid
  // start.
  int start = -1, end = -1;
  a->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  Focus(Find<CStdEditCtrl>("B"));
  // The log is not cleared before the first Focus, so the exact match also shows that opening the
  // form raised no event on A.
  EXPECT_EQ(Events(a), "OnSetFocus;OnKillFocus;");
}

TEST_F(EditCtrl, BackgroundFollowsEssentialEnabledAndReadOnly) {
  ASSERT_TRUE(Open("<Edit Name=\"Plain\" Top=\"0\" Width=\"80\" Height=\"22\" BackColor=\"#FFFFFF\"/>"
                   "<Edit Name=\"Need\" Top=\"30\" Width=\"80\" Height=\"22\" Essential=\"1\""
                   " EssentialColor=\"#FFE0E0\"/>"
                   "<Edit Name=\"Ro\" Top=\"60\" Width=\"80\" Height=\"22\" Essential=\"1\" ReadOnly=\"1\"/>"
                   "<Edit Name=\"Off\" Top=\"90\" Width=\"80\" Height=\"22\" Essential=\"1\" Enable=\"0\"/>"));
  // Samples the pixel at (2, 2), near the top left corner, as the background. A failed capture
  // yields 0xFFFFFFFF, which no RGB value equals because its top byte is zero, so it cannot pass
  // for a colour.
  auto face = [&](const char* name) {
    auto* edit = Find<CStdEditCtrl>(name);
    auto picture = orvex::display::Capture(edit->GetHwnd(), true);
    return picture ? picture->GetPixel(2, 2) : COLORREF(0xFFFFFFFF);
  };
  EXPECT_EQ(face("Plain"), RGB(255, 255, 255));
  EXPECT_EQ(face("Need"), RGB(255, 224, 224));
  // Essential is set on both of these edits, yet the grey button face wins: the essential colour
  // shows only while the user can edit.
  EXPECT_EQ(face("Ro"), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(face("Off"), ::GetSysColor(COLOR_BTNFACE));

  // The theme's colours by default; the focus colour is kept for callers, not drawn.
  CStdEditCtrl fresh;
  EXPECT_EQ(GetProp(fresh, "EssentialColor"), CColorRes().FromID(17).ToPropertyString());
  std::u16string focus;
  fresh.getFocusColor(focus);
  EXPECT_EQ(CString(focus), CColorRes().FromID(18).ToPropertyString());
  // Without type information FocusColor is not reachable as a property; only the getter called
  // above hands it out.
  EXPECT_EQ(fresh.GetTypeInfo("FocusColor"), nullptr);
}

TEST_F(EditCtrl, PasswordIsNeverShownCopiedOrLogged) {
  BoundField bound;
  // Captures from before the form opens, so loading, binding and typing are covered as well as the
  // dump.
  LogCapture log;
  // The recording handlers would copy the typed text into the Tooltip, an ordinary property, so
  // this form gets a script without handlers.
  CStdEditCtrl* edit = OpenOne("Password=\"1\" MultiLine=\"1\" MaxLen=\"20\"", "quiet = 1");
  ASSERT_NE(edit, nullptr);
  Bind(edit, bound);
  Focus(edit);
  Type("hunter2");
  EXPECT_EQ(bound.At0(), "hunter2");  // the field still carries it to the server
  EXPECT_NE(edit->GetPasswordChar(), 0);

  orvex::SetClipboardText("untouched");
  Press('A', orvex::display::kCtrl);
  Press('C', orvex::display::kCtrl);
  Press('X', orvex::display::kCtrl);
  EXPECT_EQ(orvex::GetClipboardText(), "untouched");
  CPoint at(0, 0);
  // Calls the command directly, past the keyboard, since blocking Ctrl+C alone would leave this
  // way open.
  edit->fnCopyCut(CStdEditCtrl::kCmdCopy, "", at);
  EXPECT_EQ(orvex::GetClipboardText(), "untouched");

  // Both ends carry the secret mark: the bound field, and the Text property's type information.
  EXPECT_TRUE(bound.field->IsSecret());
  ASSERT_NE(edit->GetTypeInfo("Text"), nullptr);
  EXPECT_TRUE(edit->GetTypeInfo("Text")->IsSecret());
  ASSERT_TRUE(form->GetScript());
  void* result = nullptr;
  edit->fnDump(nullptr, "", result);
  if (result) form->GetScript()->DeleteValue(result);
  // The mask has eight stars while the password has seven characters, so the log does not give
  // away the length either.
  EXPECT_TRUE(log.Contains("Text : ********"));
  EXPECT_FALSE(log.Contains("hunter2"));
}

TEST_F(EditCtrl, CopyCutAndPasteCommandsReachTheWindow) {
  CStdEditCtrl* edit = OpenOne("Text=\"abc\"");
  ASSERT_NE(edit, nullptr);
  CPoint at(0, 0);
  edit->SetSel(0, 3);
  orvex::SetClipboardText("");
  edit->fnCopyCut(CStdEditCtrl::kCmdCopy, "", at);
  EXPECT_EQ(orvex::GetClipboardText(), "abc");
  edit->fnCopyCut(CStdEditCtrl::kCmdCut, "", at);
  EXPECT_EQ(WindowText(edit->GetHwnd()), "");
  edit->fnCopyCut(CStdEditCtrl::kCmdPaste, "", at);
  // The cut left an empty edit, and each paste leaves the caret behind its text with nothing
  // selected. The second paste therefore appends, giving "abcabc".
  edit->fnCopyCut(CStdEditCtrl::kCmdPaste, "", at);
  EXPECT_EQ(WindowText(edit->GetHwnd()), "abcabc");
  // An unknown command number is ignored and leaves the text alone.
  edit->fnCopyCut(1234, "", at);
  EXPECT_EQ(WindowText(edit->GetHwnd()), "abcabc");
}

// The change handling away from a running form: the designer only records the window text, a
// loading form gets the text cut and written but no events. A password edit reports text set by
// the program, which is how a script's text reaches the change handling.
TEST(EditChange, DesignerAndLoadingFormKeepTheirHandsOff) {
  struct Case {
    bool runTime;
    int loading;
    const char* window;
    const char* field;
    const char* events;
  } const cases[] = {
      {true, 0, "abc", "abc", "OnChange(abc);OnMaxLen;"},
      {true, 1, "abc", "abc", ""},
      {false, 0, "abcdef", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runTime ? (c.loading ? "loading" : "run time") : "designer");
    ScriptedForm host(c.runTime);
    ASSERT_TRUE(host.RunScript(RecordingHandlers("E1").c_str()));
    CWnd parent;  // a window that reflects its children's notifications, as the form's does
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "pane", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr));
    CStdEditCtrl edit;
    edit.SetName("E1");
    ASSERT_TRUE(edit.LoadFastXML("<Edit Password=\"1\" MaxLen=\"3\" Width=\"80\" Height=\"22\"/>"));
    edit.SetParentWindow(parent.m_hWnd);
    edit.SetFormCtrl(&host.form);
    ASSERT_TRUE(edit.Create(parent.m_hWnd, &host.form, 1000));
    BoundField bound;
    // Gives the field a row 0 holding an empty string. In the designer case nothing is written,
    // and At0 must then read "" and not its "<empty>" marker.
    static_cast<IField*>(bound.field)->Add("");
    edit.SetBind("TextField", bound.field);
    edit.FindBindables();
    // Set only after creation and binding, so that the flag affects nothing but the text change
    // below. Clearing the Tooltip next drops whatever those earlier steps recorded.
    host.form.SetLoading(c.loading);
    SetProp(edit, "Tooltip", "");
    // Six characters against MaxLen 3. At run time and while loading, window and field end with
    // "abc"; in the designer the window keeps all six and the field stays empty. The stored text
    // equals the window's in all three cases.
    edit.SetWindowText("abcdef");
    EXPECT_EQ(WindowText(edit.GetHwnd()), c.window);
    EXPECT_EQ(edit.GetStoredText(), c.window);
    EXPECT_EQ(bound.At0(), c.field);
    EXPECT_EQ(GetProp(edit, "Tooltip"), c.events);
  }
}

}  // namespace
