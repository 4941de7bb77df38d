// JScript through the engine's Active Scripting surface: host objects as properties and methods,
// global functions called by the host, errors with their line, the time limit.
#include <gtest/gtest.h>

#include <chrono>

#include "script_site.h"

namespace {

// Gives each test a new engine with its own site and host object, so globals, recorded errors and
// call logs start afresh. Eval turns one expression into text and tells a script that did not
// compile from one that failed while running.
class JScript : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(js.engine, nullptr); }
  std::string Eval(const std::string& expression) {
    // Errors pile up in the site, so an earlier one would otherwise be taken for a failure of this
    // expression.
    js.site.errors.clear();
    // The parentheses make the argument an expression, so an object literal is not read as a
    // block. The value goes through a global variable because that is how the host reads it back.
    if (!js.Run("var result = (" + expression + ");")) return "<syntax error>";
    if (!js.site.errors.empty()) return "<error: " + js.site.errors.back().description + ">";
    return js.Global("result");
  }
  EngineUnderTest js{"JScript"};
};

TEST_F(JScript, HostPropertiesReadAndWrite) {
  ASSERT_TRUE(js.Run("var t = Host.Text; Host.Text = 'changed'; Host.Number = 12; var n = Host.Number + 1;"));
  EXPECT_TRUE(js.site.errors.empty()) << js.site.errors[0].description;
  EXPECT_EQ(js.Global("t"), "start");
  EXPECT_EQ(js.Global("n"), "13");
  EXPECT_EQ(Narrow(js.host.text), "changed");
  EXPECT_EQ(js.host.number, 12);
  // The last access in the script was the read of Host.Number for n, so the flags must be those of
  // a plain property read.
  EXPECT_EQ(js.host.lastFlags, DISPATCH_PROPERTYGET);
}

TEST_F(JScript, HostMethodsAreFunctions) {
  EXPECT_EQ(Eval("Host.Twice(21)"), "42");
  // Call syntax does not say whether the member is a method or a property taking arguments, so the
  // engine asks for both at once.
  EXPECT_EQ(js.host.lastFlags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_EQ(Eval("typeof Host.Add"), "function");
  EXPECT_EQ(Eval("typeof Host.Text"), "string");
  js.Run("var add = Host.Add; add('kept');");  // a method keeps its object
  EXPECT_EQ(js.host.calls, std::vector<std::string>{"Add(kept)"});
  EXPECT_EQ(Eval("Host.Item(1) + '/' + Host.Count + '/' + Host.length"), "one/4/4");
  EXPECT_EQ(Eval("Host.Self.Self.Text"), "start");
  EXPECT_EQ(Eval("Host.Self === Host ? 'same' : 'other'"), "other");  // one proxy per value
  EXPECT_EQ(Eval("'Text' in Host"), "True");
}

TEST_F(JScript, AGlobalMembersItemLendsItsMembersAsNames) {
  CTestObject globals;
  globals.text = u"global text";
  // The site must know the object before the name is added, because an Active Scripting engine
  // gets the object behind a named item from its site.
  js.site.items[u"Globals"] = &globals;
  ASSERT_EQ(js.engine->AddNamedItem(u"Globals", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
  ASSERT_TRUE(js.Run("var t = Text; Number = 3; Add('more'); var d = Twice(5);"));
  EXPECT_TRUE(js.site.errors.empty()) << js.site.errors[0].description;
  EXPECT_EQ(js.Global("t"), "global text");
  // The bare assignment to Number must reach the host object instead of creating a script variable
  // of that name.
  EXPECT_EQ(globals.number, 3);
  EXPECT_EQ(globals.calls, std::vector<std::string>{"Add(more)"});
  EXPECT_EQ(js.Global("d"), "10");
  js.engine->Close();  // before the object goes
}

TEST_F(JScript, UnknownMembersAreScriptErrors) {
  js.Run("var x = Host.Nothing;");
  ASSERT_EQ(js.site.errors.size(), 1u);
  EXPECT_EQ(js.site.errors[0].source, "JScript runtime error");
  EXPECT_NE(js.site.errors[0].description.find("'Nothing'"), std::string::npos);
  // Host has Text but not text, so the assignment throws before caught is set to 'no'. The var is
  // hoisted, which lets the catch block set the same variable.
  js.Run("try { Host.text = 1; var caught = 'no'; } catch (e) { caught = 'yes'; }");
  EXPECT_EQ(js.Global("caught"), "yes");  // names keep their case in JScript
}

TEST_F(JScript, ValuesCrossAsTheirTypes) {
  ASSERT_TRUE(js.Run(R"(
function Kinds(a, b, c, d) { return typeof a + ',' + typeof b + ',' + typeof c + ',' + (d === undefined); }
function Obj() { return { x: 1 }; }
function Sum(list) { var s = 0; for (var i = 0; i < list.length; i++) s += list[i]; return s; }
)"));
  VARIANT flag;
  VariantInit(&flag);
  flag.vt = VT_BOOL;
  flag.boolVal = VARIANT_TRUE;
  // Three arguments are passed for four parameters, so d is undefined and the last part reads
  // true.
  EXPECT_EQ(js.Call("Kinds", {TextArg("x"), IntArg(1), flag}), "string,number,boolean,true");
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(js.CallResult("Obj", {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);  // a script object goes to the host as a dispatch object
  // The result holds a reference to the script object, and clearing it gives that reference back
  // while the engine is still open.
  VariantClear(&result);
  // A number has no length, so the loop compares 0 with undefined, never runs, and the sum stays
  // 0.
  EXPECT_EQ(js.Call("Sum", {IntArg(1)}), "0");
}

TEST_F(JScript, HostCallsGlobalFunctionsAndReadsVariables) {
  ASSERT_TRUE(js.Run("var counter = 0; function Host_OnClick(self, n) { counter += n; return self.Text; }"));
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_DISPATCH;
  self.pdispVal = &js.host;
  // A VT_DISPATCH VARIANT counts as a holder of its object, so self needs a reference of its own.
  js.host.AddRef();
  EXPECT_EQ(js.Call("Host_OnClick", {self, IntArg(4)}), "start");
  EXPECT_EQ(js.Global("counter"), "4");
  // Calling a name the script does not define fails for the host alone; nothing is reported to the
  // site as a script error.
  EXPECT_EQ(js.Call("NoSuchFunction"), "<failed>");
  EXPECT_TRUE(js.site.errors.empty());
}

TEST_F(JScript, ErrorsCarryTheirLineAndText) {
  js.Run("var a = 1;\nvar b = 2;\n  missing();\n");
  ASSERT_EQ(js.site.errors.size(), 1u);
  // Lines count from zero, so the call on the third line is reported as 2, and the line text keeps
  // its indentation.
  EXPECT_EQ(js.site.errors[0].line, 2u);
  EXPECT_EQ(js.site.errors[0].lineText, "  missing();");
  EXPECT_EQ(js.site.errors[0].code, 5009);
  js.site.errors.clear();
  EXPECT_FALSE(js.Run("var x = ;\n"));
  ASSERT_EQ(js.site.errors.size(), 1u);
  EXPECT_EQ(js.site.errors[0].source, "JScript compilation error");
  EXPECT_EQ(js.site.errors[0].line, 0u);
  js.site.errors.clear();
  js.Run("function f() {\n  return Host.Nope;\n}\nf();");
  ASSERT_EQ(js.site.errors.size(), 1u);
  EXPECT_EQ(js.site.errors[0].line, 1u);  // where the script asked, not where the host said no
}

TEST_F(JScript, EndlessLoopStopsAtTheTimeLimit) {
  IActiveScriptProperty* property = nullptr;
  ASSERT_EQ(js.engine->QueryInterface(IID_IActiveScriptProperty, reinterpret_cast<void**>(&property)), S_OK);
  VARIANT limit = IntArg(200);
  ASSERT_EQ(property->SetProperty(SCRIPTPROP_TIMELIMIT, nullptr, &limit), S_OK);
  property->Release();
  const auto start = std::chrono::steady_clock::now();
  // The script catches whatever it can and starts over, so the run ends only if the stop cannot be
  // swallowed by its own catch blocks.
  js.Run("for (;;) { try { while (true) {} } catch (e) {} }");
  // The margin is wide so that a slow machine does not fail the test; it only has to prove that
  // the loop ended.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_EQ(js.site.errors.size(), 1u);
  EXPECT_NE(js.site.errors[0].description.find("time limit"), std::string::npos);
  // The stop ends the running script, not the engine, which must still evaluate new code.
  EXPECT_EQ(Eval("1 + 1"), "2");
  // The stop names the line that was running, in a function called by the host.
  js.site.errors.clear();
  // Running this merely defines the function, so it returns normally; the endless loop starts with
  // the call from the host.
  ASSERT_TRUE(js.Run("var n = 0;\nfunction Spin() {\n  for (;;)\n    n++;\n}\n"));
  EXPECT_EQ(js.Call("Spin"), "<failed>");
  ASSERT_EQ(js.site.errors.size(), 1u);
  EXPECT_NE(js.site.errors[0].description.find("time limit"), std::string::npos);
  EXPECT_EQ(js.site.errors[0].scode, E_ABORT);
  // The stop can land on the loop header or on its body, so either line is accepted, and the text
  // and column must agree with the one reported.
  EXPECT_TRUE(js.site.errors[0].line == 2 || js.site.errors[0].line == 3) << js.site.errors[0].line;
  EXPECT_EQ(js.site.errors[0].lineText, js.site.errors[0].line == 2 ? "  for (;;)" : "    n++;");
  // The column is the zero-based position of the first character after the indentation: 2 for the
  // loop header, 4 for the body.
  EXPECT_EQ(js.site.errors[0].column, static_cast<long>(js.site.errors[0].lineText.find_first_not_of(' ')));
}

TEST_F(JScript, ClosedEngineReleasesHostObjects) {
  // Taken after the engine is set up, so the baseline includes the references it already holds.
  // The script then adds more through a host object and a method kept in globals, and Close has to
  // give back exactly those.
  const ULONG before = js.host.refs;
  js.Run("var keep = Host.Self; var fn = Host.Add;");
  EXPECT_GT(js.host.refs, before);
  js.engine->Close();
  EXPECT_EQ(js.host.refs, before);
}

}  // namespace
