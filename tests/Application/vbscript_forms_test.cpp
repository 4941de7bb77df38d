// VBScript as form scripts run it: the application opens a form whose VBScript puts each case of
// a feature into a label of its own as the form loads, and the test reads the labels back.
// Handlers are reached by clicks on the form's buttons, and input boxes answered by the test's
// queue, once by keys typed into the real box.
#include <cstdlib>
#include <string>
#include <vector>

#include "Application/Application.h"
#include "CtrlBase.h"
#include "api/FormCtrl.h"
#include "app_fixture.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/win.h"

namespace {

// One row of a table test. The body runs inside a VBScript function and may hold several
// statements, parted by colons or line breaks. The result is compared as the text a label shows,
// so a Boolean followed by a number reads "True1", and an error the body does not handle reads
// "error 438".
struct Case {
  const char* body;  // statements that leave the case's value in r
  const char* expected;
};

// Runs VBScript through real forms. ExpectCases hands its table to OpenCases, which writes one
// function per case and a load handler that calls them all; Open wraps the code into a form file
// and opens it. The load handler has run by the time Open returns, so Text can read the labels at
// once. Only what a click sets off needs waiting for.
class VBScriptForms : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    FakeManagerWindow();
    ASSERT_NE(Create(), nullptr);
    // Visible, since the tests click and type into the windows standing on it.
    m_hParent = CreateWindowEx(0, "STATIC", "VBScriptFormsParent", WS_POPUP | WS_VISIBLE, 100, 80, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
    // The queued answers and recorded questions live outside the fixture, so both are emptied
    // before a test relies on their order or number.
    orvex::test::ClearAnswers();
    orvex::test::TakeQuestions();
  }
  void TearDown() override {
    // Forms are closed through the application object, so this comes before Destroy; their parent
    // window goes only after both.
    for (IFormCtrl* form : m_forms) m_pApp->CloseForm(form);
    Destroy();
    DestroyWindow(m_hParent);
    orvex::test::ClearAnswers();
    AppTest::TearDown();
  }

  // A form named F whose script is `code`, with labels C0.. for the cases (and `controls`).
  IFormCtrl* Open(const std::string& code, std::size_t labels, const std::string& controls = "") {
    // The top 40 units are left for the extra controls and each label takes a row of 20 below
    // them. With 10 labels the form is 240 high, and C9 starts at 220 and ends at 238.
    // ScriptLanguage 1 chooses VBScript.
    std::string xml = "<Form Name=\"F\" Left=\"0\" Top=\"0\" Width=\"600\" Height=\"" +
                      std::to_string(40 + 20 * labels) + "\" ScriptLanguage=\"1\"><controls><self>" + controls;
    for (std::size_t i = 0; i < labels; ++i)
      xml += "<Label Name=\"C" + std::to_string(i) + "\" Left=\"0\" Top=\"" + std::to_string(40 + 20 * i) +
             "\" Width=\"600\" Height=\"18\" Text=\"\"/>";
    // Inside CDATA the script may use & and < as they are, which VBScript does all the time; it
    // must not contain "]]>", which would end the section early.
    xml += "</self></controls><script><![CDATA[\n" + code + "\n]]></script></Form>";
    // Numbered by the forms opened so far, so a second form in the same test does not overwrite
    // the file of the first.
    const std::string file = "Cases" + std::to_string(m_forms.size()) + ".xml";
    WriteFile("Form/" + file, xml);
    IFormCtrl* form = OpenFormEx(m_pApp, m_hParent, file.c_str());
    // A form that did not open is left out, because TearDown closes everything in the list.
    if (form) m_forms.push_back(form);
    return form;
  }

  // A form that computes every case as it loads: each case's body is a function of its own;
  // what a case raises shows as "error N".
  IFormCtrl* OpenCases(const std::string& preamble, const std::vector<Case>& cases) {
    // The preamble stands outside any procedure, so its variables are shared by all cases and keep
    // their values from one case to the next.
    std::string code = preamble + "\n";
    // Without On Error Resume Next here, the first case to raise an error would end the load
    // handler and leave the labels after it empty.
    std::string load = "Sub F_OnLoad(self, arg)\n  Dim v\n  On Error Resume Next\n";
    // For the first case this writes Function Case0 with the body in it, and a call that puts the
    // result into C0. An unhandled error leaves the function before its Err.Clear, so the load
    // handler still sees the number. A body with its own On Error Resume Next runs on to
    // Err.Clear, and only its r is shown.
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const std::string n = std::to_string(i);
      // An error the case handles itself stays its own.
      code += "Function Case" + n + "()\n  Dim r\n  " + cases[i].body + "\n  Case" + n + " = r\n  Err.Clear\nEnd Function\n";
      // Both v and Err are reset before each call, otherwise a failing case would show the value
      // or the error of the one before it. When Case3 raises 438, the assignment to v does not
      // happen and C3 shows "error 438".
      load += "  v = Empty\n  Err.Clear\n  v = Case" + n + "()\n  If Err.Number <> 0 Then v = \"error \" & Err.Number\n  C" +
              n + ".Text = v\n";
    }
    return Open(code + load + "End Sub\n", cases.size());
  }

  // Script errors reported in the log.
  int ScriptErrors() const { return CountInLog("VBScript runtime error") + CountInLog("VBScript compilation error"); }

  // Reads the property through the control's type information. A missing form, control or property
  // gives a text such as "<no C3>", so the comparison fails with the name in its message instead
  // of going through a null pointer.
  static std::string Text(IFormCtrl* form, const char* name) {
    ITypeImpl* control = form ? form->FindControl(name) : nullptr;
    CTypeInfo* entry = control ? control->GetTypeInfo("Text") : nullptr;
    return entry ? entry->GetPropText(control).GetString() : "<no " + std::string(name) + ">";
  }

  // Case i belongs to label Ci, and a mismatch prints the body of the case. The ASSERT leaves only
  // this helper, so a test with statements after the call would still run them.
  void ExpectCases(const std::string& preamble, const std::vector<Case>& cases) {
    IFormCtrl* form = OpenCases(preamble, cases);
    ASSERT_NE(form, nullptr) << LogText();
    for (std::size_t i = 0; i < cases.size(); ++i)
      EXPECT_EQ(Text(form, ("C" + std::to_string(i)).c_str()), cases[i].expected) << cases[i].body;
    EXPECT_EQ(ScriptErrors(), 0) << LogText();  // no script error was reported
  }

  // A click in the middle of a control of the form, as the user's mouse gives it.
  static void Click(IFormCtrl* form, const char* name) {
    // The form must have a control of this name, as the result of FindControl is used unchecked.
    const HWND control = form->FindControl(name)->GetHwnd();
    RECT rect;
    ::GetClientRect(control, &rect);
    // A client rectangle starts at 0,0, so half of right and bottom is the middle: 40,12 for a
    // button of 80 by 24.
    orvex::display::Click(control, rect.right / 2, rect.bottom / 2);
    // The condition is true from the start, so this does not wait for the handler's result; the
    // callers wait for the label text they expect.
    PumpUntil([] { return true; });
  }

  HWND m_hParent = nullptr;
  // The forms opened by this test, in order. The list also supplies the file numbers in Open.
  std::vector<IFormCtrl*> m_forms;
};

}  // namespace

// The two expression objects are shared by all rows, so the order of the rows matters. The row
// that turns re.Global off turns it on again, because the For Each row after it needs both
// matches. What is set on p stays set too: IgnoreCase from the "^buy" row still holds in the later
// ones.
TEST_F(VBScriptForms, RegularExpressionsMatchGroupsAndReplaceGlobally) {
  ExpectCases(
      "Dim re, p\nSet re = New RegExp\nre.Pattern = \"(\\w+)@(\\w+)\\.com\"\nre.Global = True\n"
      "Set p = CreateObject(\"VBScript.RegExp\")\n",
      {
          {"Set m = re.Execute(\"ann@corp.com, bob@mail.com\")\n"
           "  r = m.Count & \":\" & m(1).Value & \":\" & m(1).FirstIndex & \":\" & m(1).Length & \":\" & m(0).SubMatches(1)",
           "2:bob@mail.com:14:12:corp"},
          {"r = re.Replace(\"ann@corp.com, bob@mail.com\", \"$2/$1\")", "corp/ann, mail/bob"},
          {"re.Global = False : r = re.Replace(\"ann@corp.com, bob@mail.com\", \"x\") : re.Global = True",
           "x, bob@mail.com"},
          {"For Each m In re.Execute(\"a@b.com c@d.com\") : r = r & m.SubMatches(0) & m : Next", "aa@b.comcc@d.com"},
          {"p.Pattern = \"^buy\" : p.IgnoreCase = True : r = p.Test(\"BUY 10\") & p.Test(\"sell\")", "TrueFalse"},
          {"p.Pattern = \"^\\d+$\" : p.Multiline = True : p.Global = True\n"
           "  r = p.Execute(\"12\" & vbLf & \"x\" & vbLf & \"345\").Count",
           "2"},
          {"p.Pattern = \"(a)|(b)\" : Set m = p.Execute(\"b\")(0) : r = IsEmpty(m.SubMatches(0)) & m.SubMatches(1)",
           "Trueb"},
          {"p.Pattern = \"\\d+\" : p.Global = True : r = p.Replace(\"a1b22\", \"[$&$$]\")", "a[1$]b[22$]"},
          {"On Error Resume Next : p.Pattern = \"(a\" : p.Test \"a\" : r = Err.Number & \" \" & Err.Description",
           "5020 Expected ')' in regular expression"},
          {"Set m = re.Execute(\"none here\") : r = m.Count & TypeName(m)", "0Object"},
      });
}

// Each row calls Fresh first, so no keys or compare mode carry over from the row before.
TEST_F(VBScriptForms, DictionariesKeepKeysInOrderAndSayWhatIsMissing) {
  // Reading a missing key adds it with an Empty item, hence Count 1 and Exists True after
  // d("nope"). Renaming "x" to "z" keeps its place and item, giving "z1y2". The number 1 and the
  // text "1" are different keys, while 2.0 and 2 are the same one, so three entries answer "n",
  // "s" and "d". CompareMode can be changed only while the dictionary is empty; after an Add it
  // raises error 5.
  ExpectCases("Dim d\nSub Fresh()\n  Set d = CreateObject(\"Scripting.Dictionary\")\nEnd Sub\n",
              {
                  {"Fresh : d.Add \"a\", 1 : d(\"b\") = 2\n  r = d.Count & d(\"a\") & d.Item(\"b\") & d.Exists(\"a\") & d.Exists(\"z\")",
                   "212TrueFalse"},
                  {"Fresh : r = IsEmpty(d(\"nope\")) & d.Count & d.Exists(\"nope\")", "True1True"},
                  {"Fresh : On Error Resume Next : d.Add \"a\", 1 : d.Add \"a\", 2 : r = Err.Number & \" \" & Err.Description",
                   "457 This key is already associated with an element of this collection"},
                  {"Fresh : On Error Resume Next : d.Remove \"gone\" : r = Err.Number & \" \" & Err.Description",
                   "32811 Element not found"},
                  {"Fresh : d.CompareMode = vbTextCompare : d.Add \"Key\", 1 : r = d.Exists(\"KEY\") & d(\"kEy\") & d.Count",
                   "True11"},
                  {"Fresh : d.Add \"Key\", 1 : r = d.Exists(\"KEY\") & d.CompareMode", "False0"},
                  {"Fresh : d.Add \"a\", 1 : On Error Resume Next : d.CompareMode = 1 : r = Err.Number", "5"},
                  {"Fresh : d.Add \"x\", 1 : d.Add \"y\", 2 : d.Key(\"x\") = \"z\"\n"
                   "  For Each k In d : r = r & k & d(k) : Next\n  r = r & \"|\" & Join(d.Keys, \",\") & \"|\" & Join(d.Items, \",\")",
                   "z1y2|z,y|1,2"},
                  {"Fresh : d.Add 1, \"n\" : d.Add \"1\", \"s\" : d.Add 2.0, \"d\" : r = d.Count & d(1) & d(\"1\") & d(2)",
                   "3nsd"},
                  {"Fresh : d.Add \"a\", 1 : d.Add \"b\", 2 : d.Remove \"a\" : r = Join(d.Keys) : d.RemoveAll : r = r & d.Count",
                   "b0"},
                  {"Fresh : Set o = New RegExp : Set d(o) = o : o.Pattern = \"x\" : r = d(o).Pattern & (d.Items()(0) Is o)",
                   "xTrue"},
              });
}

// The variable log records lifetimes: "+" when an object is made, "-" and its Owner when it ends.
// Rows that check it empty it first, since the objects of other rows write to it too.
TEST_F(VBScriptForms, ClassesHavePropertiesAndEndAtTheirLastReference) {
  // With a and b on one object, Set a = Nothing ends nothing and log stays "+"; Set b = Nothing
  // drops the last reference and adds "-bob". In MakeOne the local x is the only reference, so the
  // object ends with the Sub. Deposit assigns through the Balance property and so passes its
  // check: 5 deposited and 10 added give 15. A negative balance raises before m_balance is
  // assigned, which leaves it 0.
  ExpectCases(
      "Dim log\n"
      "Class Account\n"
      "  Private m_balance, m_partner\n"
      "  Public Owner\n"
      "  Private Sub Class_Initialize() : m_balance = 0 : log = log & \"+\" : End Sub\n"
      "  Private Sub Class_Terminate() : log = log & \"-\" & Owner : End Sub\n"
      "  Public Property Get Balance() : Balance = m_balance : End Property\n"
      "  Public Property Let Balance(v)\n"
      "    If v < 0 Then Err.Raise 5, \"Account\", \"negative\"\n"
      "    m_balance = v\n"
      "  End Property\n"
      "  Public Property Get Partner() : Set Partner = m_partner : End Property\n"
      "  Public Property Set Partner(o) : Set m_partner = o : End Property\n"
      "  Public Sub Deposit(amount) : Balance = m_balance + amount : End Sub\n"
      "  Public Default Function Describe() : Describe = Owner & \":\" & m_balance : End Function\n"
      "  Public Function Self() : Set Self = Me : End Function\n"
      "End Class\n"
      "Sub MakeOne()\n  Dim x\n  Set x = New Account\n  x.Owner = \"tmp\"\nEnd Sub\n",
      {
          {"Set a = New Account : a.Owner = \"ann\" : a.Deposit 5 : a.Balance = a.Balance + 10 : r = a.Balance & \" \" & a",
           "15 ann:15"},
          {"On Error Resume Next : Set a = New Account : a.Balance = -1 : r = Err.Number & \" \" & Err.Description & \" \" & a.Balance",
           "5 negative 0"},
          {"log = \"\" : Set a = New Account : a.Owner = \"bob\" : Set b = a : Set a = Nothing : r = log & \"|\"\n"
           "  Set b = Nothing : r = r & log",
           "+|+-bob"},
          {"log = \"\" : MakeOne : r = log", "+-tmp"},
          {"Set a = New Account : Set b = New Account : b.Owner = \"zed\" : Set a.Partner = b : r = a.Partner.Owner", "zed"},
          {"Set a = New Account : r = (a.Self Is a) & TypeName(a) & IsObject(a) & VarType(a)", "TrueAccountTrue9"},
          {"On Error Resume Next : Set a = New Account : x = a.m_balance : r = Err.Number", "438"},
          {"Set a = New Account : Set a = Nothing : r = (a Is Nothing) & IsObject(a)", "TrueTrue"},
          {"On Error Resume Next : Set a = New Nope : r = Err.Number & \" \" & Err.Description", "506 Class not defined: 'Nope'"},
      });
}

// Shows which variables text run as code can reach: those of the form, those local to the calling
// procedure, and the controls. Procedures defined by ExecuteGlobal outlive the call that made
// them.
TEST_F(VBScriptForms, EvalAndExecuteSeeTheFormsVariablesAndExecuteGlobalDefinesProcedures) {
  // Case5 has to run before the click, as it defines the Twice that the Late handler calls. Case7
  // raises rate to 4 and then puts it back to 3; without that the click would show 8 and not 6. In
  // Case3 the "=" inside Eval compares and does not assign, so the result is True and x is still
  // 1.
  IFormCtrl* form = Open(
      "Dim rate\nrate = 3\n"
      "Function Case0()\n  Case0 = Eval(\"rate * 2 + 1\")\nEnd Function\n"
      "Function Case1()\n  Dim n\n  n = 5\n  Case1 = Eval(\"n * rate\")\nEnd Function\n"
      "Function Case2()\n  Case2 = Eval(\"CInt(Price.Text) * rate\")\nEnd Function\n"
      "Function Case3()\n  Dim x\n  x = 1\n  Case3 = Eval(\"x = 1\") & x\nEnd Function\n"
      "Function Case4()\n  Dim n\n  n = 1\n  Execute \"n = n + 41\"\n  Case4 = n\nEnd Function\n"
      "Function Case5()\n  ExecuteGlobal \"Function Twice(v)\" & vbLf & \"Twice = v * rate\" & vbLf & \"End Function\"\n"
      "  Case5 = Twice(5)\nEnd Function\n"
      "Function Case6()\n  On Error Resume Next\n  Case6 = Eval(\"1 +\")\n  Case6 = Err.Number & \" \" & Err.Description\nEnd Function\n"
      "Function Case7()\n  Execute \"rate = rate + 1\"\n  Case7 = rate\n  rate = 3\nEnd Function\n"
      "Sub F_OnLoad(self, arg)\n"
      "  C0.Text = Case0() : C1.Text = Case1() : C2.Text = Case2() : C3.Text = Case3()\n"
      "  C4.Text = Case4() : C5.Text = Case5() : C6.Text = Case6() : C7.Text = Case7()\n"
      "  ExecuteGlobal \"Sub Late_OnClick(self)\" & vbLf & \"  C8.Text = \"\"late \"\" & self.Text & \"\" \"\" & Twice(2)\" & vbLf & \"End Sub\"\n"
      "End Sub\n",
      9,
      "<Label Name=\"Price\" Left=\"0\" Top=\"0\" Width=\"60\" Height=\"18\" Text=\"12\"/>"
      "<Button Name=\"Late\" Left=\"80\" Top=\"0\" Width=\"80\" Height=\"24\" Text=\"Late\"/>");
  ASSERT_NE(form, nullptr) << LogText();
  // With rate at 3 and the Price label at "12": 3 * 2 + 1 is 7, 5 * 3 is 15, 12 * 3 is 36, 1 + 41
  // is 42 and Twice(5) is 15. The list ends at C7, because C8 stays empty until the button is
  // clicked.
  const char* expected[] = {"7", "15", "36", "True1", "42", "15", "1023 Expected expression", "4"};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(Text(form, ("C" + std::to_string(i)).c_str()), expected[i]) << i;
  // A handler ExecuteGlobal defined after the form loaded is the one the button's click runs.
  Click(form, "Late");
  // The handler sets C8 in one assignment, so the first text that is not empty is already the
  // final one.
  EXPECT_TRUE(PumpUntil([&] { return Text(form, "C8") != ""; }));
  EXPECT_EQ(Text(form, "C8"), "late Late 6");
  EXPECT_EQ(ScriptErrors(), 0) << LogText();
}

// A reference from GetRef works in two ways here: kept in a variable named like an event handler,
// it is what the button's click calls, and kept in a local variable it is called like a procedure.
TEST_F(VBScriptForms, AProcedureReferenceIsTheHandlerAButtonCallsAndCallableByName) {
  // Go_OnClick and clicks stand outside the procedures, so both last from click to click; clicks
  // starts Empty, which counts as 0. Calling g passes n by reference, so Bump turns the caller's 1
  // into 2, and C1 reads "5 2 Object". An unknown name makes GetRef raise error 5.
  IFormCtrl* form = Open(
      "Dim Go_OnClick, clicks\n"
      "Set Go_OnClick = GetRef(\"Pressed\")\n"
      "Sub Pressed(self)\n  clicks = clicks + 1\n  C0.Text = \"pressed \" & self.Text & \" \" & clicks\nEnd Sub\n"
      "Function Add(a, b)\n  Add = a + b\nEnd Function\n"
      "Sub Bump(n)\n  n = n + 1\nEnd Sub\n"
      "Sub F_OnLoad(self, arg)\n"
      "  Dim f, g, n\n  Set f = GetRef(\"Add\")\n  Set g = GetRef(\"Bump\")\n  n = 1\n  g n\n"
      "  C1.Text = f(2, 3) & \" \" & n & \" \" & TypeName(f)\n"
      "  On Error Resume Next\n  Set f = GetRef(\"NoSuch\")\n  C2.Text = Err.Number\n"
      "End Sub\n",
      3, "<Button Name=\"Go\" Left=\"0\" Top=\"0\" Width=\"80\" Height=\"24\" Text=\"Go\"/>");
  ASSERT_NE(form, nullptr) << LogText();
  EXPECT_EQ(Text(form, "C1"), "5 2 Object");
  EXPECT_EQ(Text(form, "C2"), "5");
  // The second click must find the same handler and the count kept from the first. Each text
  // differs from the one before, so the wait cannot be met by an old label.
  for (const char* said : {"pressed Go 1", "pressed Go 2"}) {
    Click(form, "Go");
    EXPECT_TRUE(PumpUntil([&] { return Text(form, "C0") == said; })) << Text(form, "C0");
  }
  EXPECT_EQ(ScriptErrors(), 0) << LogText();
}

// An argument left out between commas takes its default, just as one left off the end does; a
// required one left out raises error 449.
TEST_F(VBScriptForms, BuiltInsTakeSkippedOptionalArguments) {
  // The last argument of the Format functions is grouping, so 0 there gives "1234.5" without a
  // comma. For -0.5 the 0 drops the leading zero and the -1 puts parentheses in place of the
  // minus: "(.50)". Skipping Split's separator leaves the space, and the limit of 2 keeps "b c"
  // together. Replace starts at the first character and, with a count of 1, changes only the first
  // X. Unescape leaves "%zz" as it is, since those are no hex digits.
  ExpectCases("",
              {
                  {"r = FormatNumber(1234.5, 1, , , 0)", "1234.5"},
                  {"r = FormatNumber(-0.5, , 0, -1)", "(.50)"},
                  {"r = FormatNumber(1234567.891, , , , )", "1,234,567.89"},
                  {"r = FormatCurrency(-1234.5, , , -1)", "($1,234.50)"},
                  {"r = FormatCurrency(1234.56, 0, , , 0)", "$1235"},
                  {"r = FormatPercent(0.256, 1) & \" \" & FormatPercent(1234, , , , 0)", "25.6% 123400.00%"},
                  {"r = Mid(\"abcdef\", 2, )", "bcdef"},
                  {"r = Join(Split(\"a b c\", , 2), \"|\")", "a|b c"},
                  {"r = Replace(\"aXbXc\", \"X\", \"-\", , 1)", "a-bXc"},
                  {"r = Join(Filter(Array(\"buy 1\", \"sell 2\", \"Buy 3\"), \"buy\", , vbTextCompare), \"|\")",
                   "buy 1|Buy 3"},
                  {"r = Join(Filter(Array(\"buy 1\", \"sell 2\"), \"buy\", False), \"|\")", "sell 2"},
                  {"r = Escape(\"a b&\" & ChrW(252) & ChrW(54620)) & \" \" & Unescape(\"a%20b%u00FC%zz\")", "a%20b%26%FC%uD55C a bü%zz"},
                  {"On Error Resume Next : r = Left(, 2) : r = Err.Number & \" \" & Err.Description",
                   "449 Argument not optional: 'Left'"},
              });
}

// The box the script raises stands centred over the screen it belongs to, takes what is typed
// into it, and gives "" when cancelled.
TEST_F(VBScriptForms, InputBoxAsksOverTheScreenAndGivesNothingWhenCancelled) {
  // The brackets tell a cancelled box, "[]", from a label that has not been set yet.
  IFormCtrl* form = Open(
      "Sub Ask_OnClick(self)\n  C0.Text = \"[\" & InputBox(\"Your name?\", \"Ask\", \"anon\") & \"]\"\nEnd Sub\n", 1,
      "<Button Name=\"Ask\" Left=\"0\" Top=\"0\" Width=\"80\" Height=\"24\" Text=\"Ask\"/>");
  ASSERT_NE(form, nullptr) << LogText();
  // A plain text is taken as typed and accepted, IDCANCEL gives an empty text, and IDOK accepts
  // the default "anon". Each result differs from the one before, so every wait needs its own click
  // to have worked.
  const struct {
    const char* answer;
    const char* said;
  } queued[] = {{"Kim", "[Kim]"}, {"IDCANCEL", "[]"}, {"IDOK", "[anon]"}};
  for (const auto& q : queued) {
    orvex::test::PushAnswer(q.answer);
    Click(form, "Ask");
    EXPECT_TRUE(PumpUntil([&] { return Text(form, "C0") == q.said; })) << q.answer << ": " << Text(form, "C0");
  }
  // Taken before the boxes answered by keys, so exactly the three queued ones are counted.
  const std::vector<orvex::ModalQuestion> asked = orvex::test::TakeQuestions();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].kind, "InputBox");
  EXPECT_EQ(asked[0].caption, "Ask");
  EXPECT_EQ(asked[0].text, "Your name?");

  // The real box, answered by keys: its text selected at first, typing replaces it, Enter is OK
  // and Escape Cancel.
  const HWND top = ::GetAncestor(form->FindControl("Ask")->GetHwnd(), GA_ROOT);
  // The text is typed first and the keys are pressed after it, so the last key decides between OK
  // and Cancel.
  struct Typed {
    std::vector<UINT> keys;
    const char* text;
    const char* said;
  } typed[] = {{{VK_RETURN}, "Lee", "[Lee]"}, {{VK_ESCAPE}, "Park", "[]"}};
  for (const Typed& t : typed) {
    RECT box{}, owner{};
    // This answer is a function that runs while the box is open, the only time its rectangle can
    // be read. It holds references to variables of this loop turn, which stay alive because the
    // wait below lasts until InputBox has returned and the label is set.
    orvex::test::PushAnswer([&](HWND dialog) {
      ::GetWindowRect(dialog, &box);
      ::GetWindowRect(top, &owner);
      orvex::display::Text(t.text);
      for (UINT key : t.keys) orvex::display::KeyPress(key);
    });
    Click(form, "Ask");
    EXPECT_TRUE(PumpUntil([&] { return Text(form, "C0") == t.said; })) << t.text << ": " << Text(form, "C0");
    // Left plus right is twice the centre, so a difference of 2 allows the centres to be one pixel
    // apart, with no rounding from a division.
    EXPECT_LE(std::abs((box.left + box.right) - (owner.left + owner.right)), 2) << "centred across its owner";
    EXPECT_LE(std::abs((box.top + box.bottom) - (owner.top + owner.bottom)), 2) << "centred down its owner";
  }
  EXPECT_EQ(ScriptErrors(), 0) << LogText();
}
