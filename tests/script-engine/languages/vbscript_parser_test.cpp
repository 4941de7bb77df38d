// The VBScript parser alone: what it accepts, the compile errors it gives (number and place),
// and its bounds on hostile input.
#include <gtest/gtest.h>

#include <string>

#include "VbsParser.h"
#include "platform/cstring.h"

namespace {

std::u16string Wide(const std::string& text) { return CString(text.c_str()).ToUtf16(); }

// Lines and columns count from 0, so -1 can stand for no place at all.
struct Outcome {
  int number = 0;  // 0: parsed
  int line = -1;
  int column = -1;
};

// Turns the parser's exception into a value that can be compared. Only SyntaxError is caught; any
// other exception escapes and fails the test.
Outcome ParseText(const std::string& text, int startingLine = 0) {
  try {
    vbs::Parser parser(Wide(text), startingLine);
    parser.Parse();
    return {};
  } catch (const vbs::SyntaxError& e) {
    return {e.number, e.line, e.column};
  }
}

// Checks acceptance only: the parsed tree is dropped, so a program that is accepted but misread
// would still pass here.
TEST(VbsParser, AcceptsTheLanguageAsFormsWriteIt) {
  // Each entry is parsed by itself. The class at the end is one program spread over adjacent
  // literals, so a comma added between them would cut it into fragments.
  const char* const programs[] = {
      "Option Explicit\nDim a, b(3), c()\n",
      "Sub Button1_OnClick(self)\n  self.Text = \"x\" : Label1.Caption = self.Text\nEnd Sub\n",
      "Public Function F(ByVal a, ByRef b)\n  F = a + b\nEnd Function\nPrivate Sub S()\nEnd Sub\n",
      "If a Then b = 1 Else b = 2\nIf a Then\n x\nElseIf b Then\n y\nElse\n z\nEnd If\n",
      "If a Then If b Then c = 1\n",
      "Select Case x\n  Case 1, 2 : y = 1\n  Case Else\n    y = 2\nEnd Select\n",
      "For i = 1 To 10 Step 2\n  If i > 5 Then Exit For\nNext\nFor Each v In coll\nNext\n",
      "Do While a < 3\n a = a + 1\nLoop\nDo\nLoop Until True\nWhile False\nWend\n",
      "On Error Resume Next\nErr.Raise 5\nOn Error GoTo 0\n",
      "With obj\n  .Text = .Name & \"x\"\n  Foo .Value, 2\nEnd With\n",
      "x = Array(1, \"a\", #2024-01-01#, &H10, 1.5E3, Nothing, Null, Empty)\n",
      "Foo (a), b\nFoo (a) + 1, b\nCall Foo(a, b)\nFoo a, , b\nFoo(a)\nobj.Method(1).Other 2\n",
      "x = a _\n    + b\n' comment\nRem remark\ny = 1 ' trailing\n",
      "ReDim Preserve a(5, n + 1)\nErase a\nConst K = 5, S = \"s\" & \"t\", M = -K\n",
      "Set o = Nothing\nSet o.Child = Other\n",
      "[odd name] = 1\nx = [odd name]\n",
      "x = Not a = b And c Or d Xor e Eqv f Imp g\n",
      "Randomize\nRandomize 5\nStop\n",
      "Class Account\n  Private m_balance, m_log(3), m_items()\n  Public Owner\n  Dim plain\n"
      "  Private Sub Class_Initialize() : m_balance = 0 : End Sub\n"
      "  Public Default Property Get Balance() : Balance = m_balance : End Property\n"
      "  Public Property Let Balance(v) : m_balance = v : End Property\n"
      "  Property Set Partner(o) : Set Me.Other = o : Exit Property : End Property\n"
      "  Public Function Twice() : Twice = Me.Balance * 2 : End Function\n"
      "End Class\nSet a = New Account\nSet r = New RegExp\n",
  };
  for (const char* program : programs) EXPECT_EQ(ParseText(program).number, 0) << program;
}

TEST(VbsParser, CompileErrorsNameTheirNumberAndPlace) {
  struct Case {
    const char* text;
    int number;
    int line;
    int column;
  } cases[] = {
      {"x = \"open", 1033, 0, 4},
      {"x = 1 +", 1023, 0, 7},
      {"If a Then\n b = 1\n", 1014, 2, 0},
      {"If a\n", 1017, 0, 4},
      {"For i = 1\nNext", 1013, 0, 9},
      {"For i = 1 To 2\n x = 1\n", 1020, 2, 0},
      {"Do\n x = 1\n", 1019, 2, 0},
      {"While a\n", 1018, 1, 0},
      {"Sub S()\n x = 1\n", 1016, 2, 0},
      {"Function F()\nEnd Sub\n", 1015, 1, 4},
      {"Exit Do\n", 1039, 0, 5},
      {"Sub S()\n Exit Function\nEnd Sub", 1039, 1, 6},
      {"Foo(1, 2)\n", 1044, 0, 0},
      {"x = 1 2\n", 1025, 0, 6},
      {"Dim 5\n", 1010, 0, 4},
      {"Dim a, a\nSub S()\n Dim b, b\nEnd Sub\n", 1041, 2, 8},
      {"Sub S()\nEnd Sub\nSub s()\nEnd Sub\n", 1041, 2, 4},
      {"x = $\n", 1032, 0, 4},
      {"Property Get P\nEnd Property\n", 1048, 0, 0},
      {"Public Property Get P\nEnd Property\n", 1048, 0, 7},
      {"Class C\n Property X\n End Property\nEnd Class", 1049, 1, 10},
      {"Class C\n Property Get P\n End Sub\nEnd Class", 1050, 2, 5},
      {"Class C\n Property Get P(a)\n End Property\n Property Let P(v)\n End Property\nEnd Class", 1051, 3, 1},
      {"Class C\n Public Default Function A()\n End Function\n Public Default Sub B()\n End Sub\nEnd Class", 1052, 3, 1},
      {"Class C\n Sub Class_Initialize(x)\n End Sub\nEnd Class", 1053, 1, 1},
      {"Class C\n Property Let P()\n End Property\nEnd Class", 1054, 1, 14},
      {"Class C\n Public Default x\nEnd Class", 1056, 1, 16},
      {"Class C\n Private Default Sub S()\n End Sub\nEnd Class", 1057, 1, 9},
      {"Class C\n Public Default Property Let P(v)\n End Property\nEnd Class", 1058, 1, 25},
      {"Class C\n Dim a\n", 1047, 2, 0},
      {"Class C\n Dim a, A\nEnd Class", 1041, 1, 8},
      {"Class C\n Sub S()\n End Sub\n Property Get S\n End Property\nEnd Class", 1041, 3, 1},
      {"Class C\nEnd Class\nClass c\nEnd Class", 1041, 2, 6},
      {"Class C\n x = 1\nEnd Class", 1024, 1, 1},
      {"Sub S()\n Class C\n End Class\nEnd Sub", 1024, 1, 1},
      {"Class C\n Sub S()\n Exit Property\n End Sub\nEnd Class", 1039, 2, 6},
      {"x = Me", 1037, 0, 4},
      {"Set x = New", 1010, 0, 11},
      {"x = 1\nOption Explicit\n", 1042, 1, 0},
      {"Const K = Foo()\n", 1045, 0, 10},
      {"Select Case x\n Case Else\n Case 1\nEnd Select", 1014, 2, 1},
      {"x = 12abc", 1031, 0, 4},
      {"x = #2024-13-01#", 1045, 0, 4},
      {"On Error GoTo 5", 1002, 0, 14},
      {"x = .y", 1002, 0, 4},
  };
  for (const Case& c : cases) {
    // If a faulty text were accepted, this would hold 0, -1 and -1, and all three comparisons
    // would fail.
    const Outcome o = ParseText(c.text);
    EXPECT_EQ(o.number, c.number) << c.text;
    EXPECT_EQ(o.line, c.line) << c.text;
    EXPECT_EQ(o.column, c.column) << c.text;
  }
}

TEST(VbsParser, ErrorLinesCountFromTheStartingLine) {
  const Outcome o = ParseText("x = 1\ny = (", 10);
  EXPECT_EQ(o.number, 1023);
  EXPECT_EQ(o.line, 11);
}

// Every deep shape must end in a SyntaxError with number 28. Without a depth limit a recursive
// parser would use up the native stack and take the whole test process down.
TEST(VbsParser, HostileNestingIsRefusedNotOverflowed) {
  std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_EQ(ParseText(parens).number, 28);
  std::string ifs;
  // None of these blocks is closed, which would otherwise be error 1014. Getting 28 shows that the
  // depth limit is reached before the end of the text.
  for (int i = 0; i < 3000; ++i) ifs += "If a Then\n";
  EXPECT_EQ(ParseText(ifs).number, 28);
  // The chain has no brackets, yet 20000 additions are held to the limit too. Raising the limit
  // for brackets must not lift it for operators.
  std::string chain = "x = 1";
  for (int i = 0; i < 20000; ++i) chain += " + 1";
  EXPECT_EQ(ParseText(chain).number, 28);
  std::string negations = "x = " + std::string(5000, '-') + "1";
  EXPECT_EQ(ParseText(negations).number, 28);
  // Wide but shallow is fine.
  std::string wide = "x = Array(";
  // The conditional leaves out the comma before the first element, giving "0, 1, 2" and so on.
  // 3000 elements side by side pass, so it is depth and not length that is limited.
  for (int i = 0; i < 3000; ++i) wide += (i ? ", " : "") + std::to_string(i);
  EXPECT_EQ(ParseText(wide + ")").number, 0);
}

TEST(VbsParser, ProcedureNamesAndLocalsAreBound) {
  // Each line inside the function is one statement of the body, Dim included, so body[3] further
  // down is "c = F(b)". The casts there are unchecked: if this text changes, the indexes and cast
  // types must change with it.
  vbs::Parser parser(Wide("Function F(a)\n Dim b\n b = a\n F = b\n c = F(b)\nEnd Function\n"), 0);
  auto program = parser.Parse();
  // Stops the test here on a mismatch, because the next line indexes the vector.
  ASSERT_EQ(program->procedures.size(), 1u);
  const vbs::Procedure& f = *program->procedures[0];
  EXPECT_TRUE(f.isFunction);
  EXPECT_EQ(f.slotCount, 3);  // a, b, and the result F
  // Keys are stored in lower case, so the result slot of F is found under "f". Slots run
  // parameters first, then Dim variables, then the function's result.
  EXPECT_EQ(f.slots.at(u"a"), 0);
  EXPECT_EQ(f.slots.at(u"b"), 1);
  EXPECT_EQ(f.slots.at(u"f"), 2);
  // "c = F(b)": c stays unbound (an implicit name), F(b) is a call, not the result slot.
  const auto& assign = static_cast<const vbs::AssignStmt&>(*f.body[3]);
  EXPECT_EQ(static_cast<const vbs::NameExpr&>(*assign.target).binding, vbs::Binding::Unbound);
  const auto& call = static_cast<const vbs::CallExpr&>(*assign.value);
  EXPECT_EQ(static_cast<const vbs::NameExpr&>(*call.target).binding, vbs::Binding::Unbound);
  EXPECT_EQ(static_cast<const vbs::NameExpr&>(*call.args[0]).binding, vbs::Binding::Local);
}

// Inside a class's procedures, a name that is no local of theirs is the object's member.
TEST(VbsParser, NamesInAClassBindToItsMembers) {
  // The three members are the field v and the functions F and G. There is no Dim in F, so body[0]
  // is "v = a" and body[1] is "F = G()".
  vbs::Parser parser(Wide("Class C\n Private v\n Function F(a)\n  v = a\n  F = G()\n End Function\n"
                          " Function G()\n  G = w\n End Function\nEnd Class\n"),
                     0);
  auto program = parser.Parse();
  ASSERT_EQ(program->classes.size(), 1u);
  const vbs::ClassDecl& c = *program->classes[0];
  ASSERT_EQ(c.members.size(), 3u);
  // index maps a lower-case name to a position in members, and the entry found there leads to the
  // parsed procedure.
  const vbs::Procedure& f = *c.members[static_cast<std::size_t>(c.index.at(u"f"))].method;
  const auto& assignField = static_cast<const vbs::AssignStmt&>(*f.body[0]);
  EXPECT_EQ(static_cast<const vbs::NameExpr&>(*assignField.target).binding, vbs::Binding::Field);
  EXPECT_EQ(static_cast<const vbs::NameExpr&>(*assignField.value).binding, vbs::Binding::Local);
  const auto& assignResult = static_cast<const vbs::AssignStmt&>(*f.body[1]);
  // F is also a member of the class, but inside its own body an assignment to the name goes to the
  // result slot, so the local binding has to win.
  EXPECT_EQ(static_cast<const vbs::NameExpr&>(*assignResult.target).binding, vbs::Binding::Local);
  const auto& call = static_cast<const vbs::CallExpr&>(*assignResult.value);
  // G is no local of F, so the call binds to the class and not to a global procedure of that name.
  EXPECT_EQ(static_cast<const vbs::NameExpr&>(*call.target).binding, vbs::Binding::ClassMember);
  const vbs::Procedure& g = *c.members[static_cast<std::size_t>(c.index.at(u"g"))].method;
  // w is neither a local nor a member, so the parser must leave it open for lookup at run time.
  const auto& unknown = static_cast<const vbs::AssignStmt&>(*g.body[0]);
  EXPECT_EQ(static_cast<const vbs::NameExpr&>(*unknown.value).binding, vbs::Binding::Unbound);  // a global, maybe
}

}  // namespace
