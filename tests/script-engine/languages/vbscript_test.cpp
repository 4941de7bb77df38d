// VBScript as scripts use it, through the engine's Active Scripting surface: values and
// operators, statements, procedures, errors and error handling, host objects, the time limit.
#include <gtest/gtest.h>

#include <chrono>

#include "script_site.h"

namespace {

// The test framework builds a new fixture for each test, so every test gets its own engine, site
// and host object, and no globals or errors carry over.
class VBScript : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, where the null pointers would be used.
  void SetUp() override { ASSERT_NE(vbs.engine, nullptr); }
  // The text of an expression's value, through a global variable.
  std::string Eval(const std::string& expression) {
    // Drops earlier errors so that only this evaluation is judged. A test that still needs the old
    // entries must read them before calling Eval.
    vbs.site.errors.clear();
    if (!vbs.Run("result = " + expression)) return "<syntax error>";
    // A runtime error appears as its number: an index out of range gives "<error 9>".
    if (!vbs.site.errors.empty()) return "<error " + std::to_string(vbs.site.errors.back().code) + ">";
    return vbs.Global("result");
  }
  EngineUnderTest vbs{"VBScript"};
};

struct Case {
  const char* expression;
  const char* expected;
};

TEST_F(VBScript, ExpressionsGiveTheLanguagesValues) {
  // Several rows pin rules that surprise. Power binds tighter than the minus sign and groups from
  // the left: 2 ^ 3 ^ 2 is 8 ^ 2, or 64. Integers widen on overflow, so 32767 + 1 is a Long, while
  // &HFFFF is read as a 16-bit value, -1. CInt rounds halves to the even neighbour, so 2.5 gives 2
  // and 3.5 gives 4. Int goes down and Fix goes towards zero.
  const Case cases[] = {
      {"1 + 2 * 3", "7"},
      {"-2 ^ 2", "-4"},
      {"2 ^ 3 ^ 2", "64"},
      {"7 \\ 2", "3"},
      {"7 Mod 3", "1"},
      {"7 / 2", "3.5"},
      {"\"a\" & 1 & True", "a1True"},
      {"\"1\" + \"2\"", "12"},
      {"\"1\" + 2", "3"},
      {"32767 + 1", "32768"},
      {"TypeName(32767 + 1)", "Long"},
      {"TypeName(1)", "Integer"},
      {"TypeName(2147483647 + 1)", "Double"},
      {"&HFF", "255"},
      {"&HFFFF", "-1"},
      {"Not 0", "-1"},
      {"Not True", "False"},
      {"True And False Or True", "True"},
      {"5 And 3", "1"},
      {"1 = 1 And 2 < 3", "True"},
      {"\"abc\" < \"abd\"", "True"},
      {"\"B\" = \"b\"", "False"},
      {"\"10\" = 10", "True"},
      {"IsNull(Null + 1)", "True"},
      {"Null & \"x\"", "x"},
      {"Empty + 1", "1"},
      {"Len(Empty)", "0"},
      {"0.1 + 0.2", "0.3"},
      {"1E+20", "1E+20"},
      {"CStr(1.5)", "1.5"},
      {"CInt(2.5) & \",\" & CInt(3.5)", "2,4"},
      {"Int(-2.5) & \",\" & Fix(-2.5)", "-3,-2"},
      {"Round(2.567, 2)", "2.57"},
      {"Abs(-3)", "3"},
      {"Sgn(-4)", "-1"},
      {"Sqr(16)", "4"},
      {"Hex(255) & Oct(8)", "FF10"},
      {"Hex(-1)", "FFFF"},
      {"IsNumeric(\"12.5\") & IsNumeric(\"x\")", "TrueFalse"},
      {"VarType(\"x\") & VarType(1.5)", "85"},
      {"TypeName(Nothing) & TypeName(Host)", "NothingObject"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(VBScript, StringFunctions) {
  // Rows join several results into one string: "340" is InStr giving 3, then 4, then 0 for not
  // found. Positions start at 1. AscW returns a signed 16-bit number, so code 44032 comes back as
  // 44032 - 65536 = -21504. A binary StrComp puts "a" (97) after "B" (66).
  const Case cases[] = {
      {"Len(\"한글abc\")", "5"},
      {"Left(\"hello\", 2) & Right(\"hello\", 3)", "hello"},
      {"Mid(\"hello\", 2, 3) & Mid(\"hello\", 4)", "elllo"},
      {"InStr(\"hello\", \"l\") & InStr(4, \"hello\", \"l\") & InStr(\"hello\", \"z\")", "340"},
      {"InStr(1, \"HeLLo\", \"ll\", 1)", "3"},
      {"InStrRev(\"a.b.c\", \".\")", "4"},
      {"Replace(\"a-b-c\", \"-\", \"+\")", "a+b+c"},
      {"Replace(\"a-b-c\", \"-\", \"+\", 1, 1)", "a+b-c"},
      {"Replace(\"abcabc\", \"B\", \"x\", 1, -1, 1)", "axcaxc"},
      {"UCase(\"abc\") & LCase(\"DEF\")", "ABCdef"},
      {"\"[\" & Trim(\"  x  \") & \"][\" & LTrim(\" y \") & \"][\" & RTrim(\" z \") & \"]\"", "[x][y ][ z]"},
      {"Space(3) & \"|\" & String(3, \"ab\")", "   |aaa"},
      {"StrComp(\"a\", \"B\") & StrComp(\"a\", \"A\", 1)", "10"},
      {"StrReverse(\"abc\")", "cba"},
      {"Join(Split(\"a,b,,c\", \",\"), \"|\")", "a|b||c"},
      {"UBound(Split(\"\", \",\"))", "-1"},
      {"UBound(Split(\"a b c\"))", "2"},
      {"Join(Split(\"a,b,c\", \",\", 2), \"|\")", "a|b,c"},
      {"Chr(65) & ChrW(44032) & Asc(\"A\") & AscW(\"가\")", "A가65-21504"},
      {"FormatNumber(1234567.891)", "1,234,567.89"},
      {"FormatNumber(0.5, 2, 0)", ".50"},
      {"\"a\" & vbTab & \"b\"", "a\tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(VBScript, DateFunctions) {
  // Parts out of range carry over: month 13 is January of the next year, and day 0 is the last day
  // of the month before. DateAdd by months instead stops at the month's end. DateDiff counts
  // boundaries crossed, so one day over New Year is a full month and a full year. A value at
  // midnight prints without its time.
  const Case cases[] = {
      {"#2024-01-31 10:20:30#", "2024-01-31 10:20:30"},
      {"DateSerial(2024, 13, 1)", "2025-01-01"},
      {"DateSerial(2024, 3, 0)", "2024-02-29"},
      {"TimeSerial(10, 5, 7)", "10:05:07"},
      {"Year(#2024-02-29#) & Month(#2024-02-29#) & Day(#2024-02-29#)", "2024229"},
      {"Hour(#10:20:30#) & Minute(#10:20:30#) & Second(#10:20:30#)", "102030"},
      {"Weekday(#2024-01-07#)", "1"},
      {"DateAdd(\"m\", 1, #2024-01-31#)", "2024-02-29"},
      {"DateAdd(\"d\", -1, #2024-03-01#)", "2024-02-29"},
      {"DateAdd(\"h\", 25, #2024-01-01#)", "2024-01-02 01:00:00"},
      {"DateDiff(\"d\", #2024-01-01#, #2024-03-01#)", "60"},
      {"DateDiff(\"m\", #2023-12-31#, #2024-01-01#)", "1"},
      {"DateDiff(\"yyyy\", #2023-12-31#, #2024-01-01#)", "1"},
      {"DatePart(\"q\", #2024-08-15#)", "3"},
      {"MonthName(2) & WeekdayName(1, True)", "FebruarySun"},
      {"CDate(\"2024-05-06\") + 1", "2024-05-07"},
      {"IsDate(\"2024-02-30\") & IsDate(\"2024-02-29\")", "FalseTrue"},
      {"FormatDateTime(#2024-01-31 10:20:30#, 2)", "2024-01-31"},
      {"FormatDateTime(#2024-01-31 10:20:30#, 4)", "10:20"},
      {"Year(Now) > 2000", "True"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(VBScript, StatementsAndLoops) {
  // total is 1 + 4 + 7 + 10 = 22, which selects the "exact" case. The first Do leaves at n = 3. k
  // goes 2, 4, 6, 8, where the Until test ends the loop, and While takes it to 10. As 22 is not
  // above 100, the last If appends "!" to "pos".
  ASSERT_TRUE(vbs.Run(R"(
Option Explicit
Dim total, i, text, n, k
total = 0
For i = 1 To 10 Step 3 : total = total + i : Next
For i = 3 To 1 Step -1
  text = text & i
Next
n = 0
Do While n < 5
  n = n + 1
  If n = 3 Then Exit Do
Loop
k = 0
Do
  k = k + 2
Loop Until k >= 7
While k < 10 : k = k + 1 : Wend
Dim grade
Select Case total
  Case 1, 2
    grade = "low"
  Case 22
    grade = "exact"
  Case Else
    grade = "other"
End Select
Dim sign
If total < 0 Then
  sign = "neg"
ElseIf total = 0 Then
  sign = "zero"
Else
  sign = "pos"
End If
If total > 100 Then sign = "big" Else sign = sign & "!"
)"));
  // The message is evaluated only when the expectation fails, that is, when errors[0] exists.
  EXPECT_TRUE(vbs.site.errors.empty()) << vbs.site.errors[0].description;
  EXPECT_EQ(vbs.Global("total"), "22");
  EXPECT_EQ(vbs.Global("text"), "321");
  EXPECT_EQ(vbs.Global("n"), "3");
  EXPECT_EQ(vbs.Global("k"), "10");
  EXPECT_EQ(vbs.Global("grade"), "exact");
  EXPECT_EQ(vbs.Global("sign"), "pos!");
}

TEST_F(VBScript, ArraysAreValuesAndGrow) {
  // Assigning an array copies it, so changing b(0) must leave a(0) alone. ReDim Preserve keeps
  // c(0) and c(1), and c(2), which is never assigned, reads as Empty.
  ASSERT_TRUE(vbs.Run(R"(
Dim a(2), b, c(), m(1, 2), s
a(0) = "x" : a(1) = "y" : a(2) = "z"
b = a
b(0) = "changed"
ReDim c(1)
c(0) = 10 : c(1) = 20
ReDim Preserve c(3)
c(3) = 40
m(1, 2) = "corner"
For Each v In Array(1, 2, 3) : s = s & v : Next
For Each v In a : s = s & v : Next
)"));
  EXPECT_TRUE(vbs.site.errors.empty()) << vbs.site.errors[0].description;
  EXPECT_EQ(Eval("a(0) & b(0)"), "xchanged");
  EXPECT_EQ(Eval("UBound(c) & \",\" & c(0) & c(1) & \",\" & IsEmpty(c(2)) & c(3)"), "3,1020,True40");
  EXPECT_EQ(Eval("m(1, 2) & UBound(m, 2)"), "corner2");
  EXPECT_EQ(vbs.Global("s"), "123xyz");
  // The text parses and fails only while running, so the result of Run says nothing here and the
  // error list is checked.
  vbs.Run("Dim f(1)\nReDim f(3)");
  ASSERT_FALSE(vbs.site.errors.empty());
  EXPECT_EQ(vbs.site.errors.back().code, 10);  // a fixed array cannot be resized
  EXPECT_EQ(Eval("a(3)"), "<error 9>");
  // An index whose evaluation resizes the array reads the array as it then is.
  ASSERT_TRUE(vbs.Run("Dim g()\nReDim g(1)\ng(1) = \"kept\"\nFunction Grow()\n ReDim Preserve g(100000)\n Grow = 1\nEnd Function"));
  // Grow enlarges g from 2 to 100001 elements while the index is being evaluated. An engine that
  // took the element's address first would read the old storage.
  EXPECT_EQ(Eval("g(Grow())"), "kept");
  // The same order matters for writing: the target element must be located after the index has
  // run, or the value lands in storage the array no longer uses.
  ASSERT_TRUE(vbs.Run("g(Grow()) = \"written\""));
  EXPECT_EQ(Eval("g(1) & UBound(g)"), "written100000");
}

TEST_F(VBScript, ProceduresPassByReferenceUnlessByValOrParenthesised) {
  // Both calls of Bump on a reach the variable, so it ends at 3. b is passed ByVal and stays 1,
  // and the parentheses in "Bump (c)" turn c into an expression, so only a temporary is increased.
  ASSERT_TRUE(vbs.Run(R"(
Sub Bump(x)
  x = x + 1
End Sub
Sub Keep(ByVal x)
  x = x + 100
End Sub
Function Fact(n)
  If n <= 1 Then
    Fact = 1
  Else
    Fact = n * Fact(n - 1)
  End If
End Function
Function Early(v)
  Early = "before"
  If v Then Exit Function
  Early = "after"
End Function
Dim a, b, c
a = 1 : b = 1 : c = 1
Bump a
Keep b
Bump (c)
Call Bump(a)
)"));
  EXPECT_TRUE(vbs.site.errors.empty()) << vbs.site.errors[0].description;
  EXPECT_EQ(vbs.Global("a"), "3");
  EXPECT_EQ(vbs.Global("b"), "1");
  EXPECT_EQ(vbs.Global("c"), "1");
  // Inside Fact the bare name is the result, but the name followed by arguments is a recursive
  // call.
  EXPECT_EQ(Eval("Fact(10)"), "3628800");
  // Exit Function returns whatever was assigned last, so Early(True) keeps "before".
  EXPECT_EQ(Eval("Early(True) & Early(False)"), "beforeafter");
  EXPECT_EQ(vbs.Call("Fact", {IntArg(5)}), "120");
}

TEST_F(VBScript, OnErrorResumeNextCatchesAndErrTells) {
  // Inner has no handler of its own, so its error ends it at the division and the caller goes on
  // after the call. That is why after is never assigned, while r2 still sees number 11.
  ASSERT_TRUE(vbs.Run(R"(
Dim r1, r2, r3, after
Sub Inner()
  Dim z
  z = 1 / 0
  after = "not reached"
End Sub
On Error Resume Next
x = 1 / 0
r1 = Err.Number & ":" & Err.Description
Err.Clear
Inner
r2 = Err.Number
Err.Raise 1000, "mine", "custom text"
r3 = Err.Number & ":" & Err.Source & ":" & Err.Description
On Error GoTo 0
)"));
  // Errors caught by the script must not reach the site as well.
  EXPECT_TRUE(vbs.site.errors.empty());
  EXPECT_EQ(vbs.Global("r1"), "11:Division by zero");
  EXPECT_EQ(vbs.Global("r2"), "11");
  EXPECT_EQ(vbs.Global("after"), "");
  EXPECT_EQ(vbs.Global("r3"), "1000:mine:custom text");
}

// Lines and columns count from 0: the third line is 2, and the slash in "  b = a / 0" is at column
// 8.
TEST_F(VBScript, RuntimeErrorsAreReportedWithLineColumnAndText) {
  vbs.Run("Dim a\na = 1\n  b = a / 0\n");
  ASSERT_EQ(vbs.site.errors.size(), 1u);
  const RecordedError& e = vbs.site.errors[0];
  EXPECT_EQ(e.source, "VBScript runtime error");
  EXPECT_EQ(e.description, "Division by zero");
  EXPECT_EQ(e.code, 11);
  // The code is 0x800A0000 with the error number 11 (0xB) in the low word.
  EXPECT_EQ(e.scode, static_cast<SCODE>(0x800A000B));
  EXPECT_EQ(e.line, 2u);
  EXPECT_EQ(e.column, 8);  // the operation that failed
  EXPECT_EQ(e.lineText, "  b = a / 0");
}

TEST_F(VBScript, UndefinedNamesFailUnderOptionExplicit) {
  vbs.Run("Option Explicit\nDim a\nx = 5\n");
  ASSERT_EQ(vbs.site.errors.size(), 1u);
  EXPECT_EQ(vbs.site.errors[0].code, 500);
  EXPECT_EQ(vbs.site.errors[0].description, "Variable is undefined: 'x'");
  // Errors pile up over several runs, so from here on the newest one is read with back().
  vbs.Run("Nope 1, 2");
  EXPECT_EQ(vbs.site.errors.back().code, 35);
}

TEST_F(VBScript, HostObjectsByNameWithoutCase) {
  // The site's map and the object's GetIDsOfNames both compare exact case, so "HOST" and
  // "host.text" work only if the engine handles case itself. Count is read before Add and is
  // therefore 3, while the loop runs after it and sees four entries.
  ASSERT_TRUE(vbs.Run(R"(
Dim t, n, c, i, item, joined, obj
t = host.text
HOST.Text = "changed"
host.Number = "12"
n = Host.Number + 1
c = Host.Count
i = Host.Item(1)
Host.Item(2) = "TWO"
Host.Add "three"
For Each item In Host
  joined = joined & item & ","
Next
Set obj = Host.Self
With Host
  .Text = .Text & "!"
End With
)"));
  EXPECT_TRUE(vbs.site.errors.empty()) << vbs.site.errors[0].description;
  EXPECT_EQ(vbs.Global("t"), "start");
  EXPECT_EQ(Narrow(vbs.host.text), "changed!");
  EXPECT_EQ(vbs.Global("n"), "13");
  EXPECT_EQ(vbs.Global("c"), "3");
  EXPECT_EQ(vbs.Global("i"), "one");
  EXPECT_EQ(vbs.Global("joined"), "zero,one,TWO,three,");
  // Self hands back the host object itself, so this checks that identity survives the trip through
  // the engine.
  EXPECT_EQ(Eval("obj Is Host"), "True");
  EXPECT_EQ(vbs.host.calls, std::vector<std::string>{"Add(three)"});
}

TEST_F(VBScript, AGlobalMembersItemLendsItsMembersAsNames) {
  CTestObject globals;
  globals.text = u"global text";
  // The site has to know the item before AddNamedItem, because the engine may ask for it right
  // away.
  vbs.site.items[u"Globals"] = &globals;
  ASSERT_EQ(vbs.engine->AddNamedItem(u"Globals", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
  // The bare names must reach the object: "Number = 3" sets its property and does not create a
  // script variable, which the check of globals.number confirms.
  ASSERT_TRUE(vbs.Run("t = text\nNumber = 3\nAdd \"more\"\nd = Twice(5)"));
  EXPECT_TRUE(vbs.site.errors.empty()) << vbs.site.errors[0].description;
  EXPECT_EQ(vbs.Global("t"), "global text");
  EXPECT_EQ(globals.number, 3);
  EXPECT_EQ(globals.calls, std::vector<std::string>{"Add(more)"});
  EXPECT_EQ(vbs.Global("d"), "10");
  // The engine belongs to the fixture and outlives this local object. The fixture's destructor
  // calls Close once more on the closed engine.
  vbs.engine->Close();  // before the object goes
}

TEST_F(VBScript, HostMemberCallsUseTheLanguagesFlags) {
  // As a statement the call can only be a method. Inside an expression the syntax fits a property
  // as well, so the engine sends both flags and leaves the choice to the object.
  vbs.Run("Host.Add \"a\"");
  EXPECT_EQ(vbs.host.lastFlags, DISPATCH_METHOD);
  vbs.Run("x = Host.Twice(4)");
  EXPECT_EQ(vbs.host.lastFlags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_EQ(vbs.Global("x"), "8");
  vbs.Run("v = 21\nx = Host.Twice(v)");  // a variable arrives by reference and reads through
  EXPECT_EQ(vbs.Global("x"), "42");
  vbs.Run("Host.Nothere = 1");
  ASSERT_FALSE(vbs.site.errors.empty());
  EXPECT_EQ(vbs.site.errors.back().code, 438);
  vbs.Run("Host.Fail");
  // The host's own failure code is passed on unchanged and is not replaced by a script error
  // number.
  EXPECT_EQ(vbs.site.errors.back().scode, static_cast<SCODE>(E_FAIL));
}

TEST_F(VBScript, EventsArriveAsCallsOfObjectEventProcedures) {
  ASSERT_TRUE(vbs.Run(R"(
Dim clicks, lastSelf
Sub Host_OnClick(self, x)
  clicks = clicks + x
  Set lastSelf = self
End Sub
Function Host_OnQuery(self)
  Host_OnQuery = "answer " & self.Text
End Function
)"));
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_DISPATCH;
  self.pdispVal = &vbs.host;
  // CallResult clears its arguments, which releases this object, so the VARIANT needs a reference
  // of its own.
  vbs.host.AddRef();
  VARIANT selfCopy;
  VariantInit(&selfCopy);
  // The first call uses up self, so the second needs a copy holding another reference, made before
  // that call.
  VariantCopy(&selfCopy, &self);
  // The handler is found despite the different case. A Sub has no result, so its text is empty.
  EXPECT_EQ(vbs.Call("HOST_ONCLICK", {self, IntArg(5)}), "");
  EXPECT_EQ(vbs.Call("Host_OnQuery", {selfCopy}), "answer start");
  EXPECT_EQ(vbs.Global("clicks"), "5");
  EXPECT_EQ(Eval("lastSelf Is Host"), "True");
  EXPECT_EQ(vbs.Call("Host_OnClick", {IntArg(1)}), "<failed>");  // one argument short
  EXPECT_EQ(vbs.site.errors.back().code, 450);
  // This fails at the name lookup, before anything is invoked.
  EXPECT_EQ(vbs.Call("NoSuchHandler"), "<failed>");
}

TEST_F(VBScript, EndlessLoopStopsAtTheTimeLimit) {
  IActiveScriptProperty* property = nullptr;
  ASSERT_EQ(vbs.engine->QueryInterface(IID_IActiveScriptProperty, reinterpret_cast<void**>(&property)), S_OK);
  VARIANT limit = IntArg(200);
  ASSERT_EQ(property->SetProperty(SCRIPTPROP_TIMELIMIT, nullptr, &limit), S_OK);
  property->Release();
  const auto start = std::chrono::steady_clock::now();
  // Resume Next is active on purpose: the stop must not be an error that the script can swallow,
  // or the loop would go on.
  vbs.Run("On Error Resume Next\nDo\n  x = x + 1\nLoop\n");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(vbs.site.errors.size(), 1u);
  EXPECT_NE(vbs.site.errors[0].description.find("time limit"), std::string::npos);
  // A wide margin over the limit, so a slow machine does not fail the test while a loop that never
  // stops would be noticed.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  // The stop names the statement that was running: the loop that did not end.
  EXPECT_EQ(vbs.site.errors[0].line, 1u);
  EXPECT_EQ(vbs.site.errors[0].lineText, "Do");
  vbs.site.errors.clear();
  // This only defines Spin. The limit must also hold for a procedure called from outside, not just
  // for code run while parsing.
  ASSERT_TRUE(vbs.Run("Sub Spin()\n  x = 0\n  For i = 1 To 2000000000\n    x = x + 1\n  Next\nEnd Sub\n"));
  EXPECT_EQ(vbs.Call("Spin"), "<failed>");
  ASSERT_EQ(vbs.site.errors.size(), 1u);
  EXPECT_EQ(vbs.site.errors[0].scode, E_ABORT);
  // The place is the For statement, on the third line and indented by two, although the time is
  // spent in its body.
  EXPECT_EQ(vbs.site.errors[0].line, 2u);
  EXPECT_EQ(vbs.site.errors[0].column, 2);
  EXPECT_EQ(vbs.site.errors[0].lineText, "  For i = 1 To 2000000000");
  // The engine still runs the next script.
  EXPECT_EQ(Eval("1 + 1"), "2");
}

TEST_F(VBScript, EntriesAreAnnouncedToTheSite) {
  // Reset so that only the two entries below are counted, whatever the setup may have caused.
  vbs.site.entered = 0;
  vbs.Run("Sub Go()\nEnd Sub");
  vbs.Call("Go");
  EXPECT_EQ(vbs.site.entered, 2);
  // Zero means each entry was matched by a leave. A host that counts on this would otherwise
  // believe a script is still running.
  EXPECT_EQ(vbs.site.depth, 0);
}

// Down has no end condition, so only the engine's own limit stops it. It must give a single error
// 28, not one for each level being unwound, and must not exhaust the native stack.
TEST_F(VBScript, DeepRecursionEndsAsOutOfStackSpace) {
  vbs.Run("Function Down(n)\n Down = Down(n + 1)\nEnd Function\nx = Down(1)");
  ASSERT_EQ(vbs.site.errors.size(), 1u);
  EXPECT_EQ(vbs.site.errors[0].code, 28);
}

}  // namespace
