// The Active Scripting engine as the application uses it: loaded with LoadLibrary, engines made by
// CreateScript for "JScript" and "VBScript", host objects published and driven from scripts,
// values through the engine-independent holders, errors received as trace records by a window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "IScript.h"
#include "support/TraceWindow.h"
#include "Memory/MemoryImpl.h"
#include "host_object.h"
#include "platform/dynlib.h"
#include "platform/oleauto.h"

// GoogleTest calls this overload to show a CString in a failed check. The quotes keep an empty
// text or a trailing space visible in the message.
void PrintTo(const CString& text, std::ostream* out) { *out << '"' << text.GetString() << '"'; }

namespace {

struct EngineLibrary {
  HMODULE module = nullptr;
  PFN_CreateScript create = nullptr;
  PFN_DestroyScript destroy = nullptr;
};

// The static is filled once, on the first call, so all tests share one loaded module. The module
// is not released here, which keeps both function pointers usable until the process ends. When the
// load fails they stay null, and SetUp stops the test on that.
const EngineLibrary& Library() {
  static EngineLibrary lib = [] {
    EngineLibrary l;
    l.module = LoadLibrary("Tolvery.dll");
    if (l.module) {
      l.create = reinterpret_cast<PFN_CreateScript>(GetProcAddress(l.module, "CreateScript"));
      l.destroy = reinterpret_cast<PFN_DestroyScript>(GetProcAddress(l.module, "DestroyScript"));
    }
    return l;
  }();
  return lib;
}

using test_trace::Records;

HWND TraceWindow() { return test_trace::Window(); }

// The same script in both languages.
struct Script {
  const char* js;
  const char* vbs;
};

// Each test runs once per language with a new engine and a new host object. A test normally goes
// through Exec to load and run code, then through Call or Eval to read a result as text. It looks
// at the fields of m_host for what reached the C++ side and at Records() for the errors reported.
// TearDown destroys the engine while m_host still exists, because the fixture's members go only
// after it.
class ActiveScripting : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Library().create && Library().destroy) << orvex::GetLibraryErrorText().GetString();
    m_engine = Library().create(GetParam());
    ASSERT_NE(m_engine, nullptr);
    ASSERT_TRUE(m_engine->IsInitialized());
    m_host.SetScript(m_engine);
    ASSERT_TRUE(m_engine->AddObject("Host", &m_host, 0));
    ASSERT_NE(TraceWindow(), nullptr);
    m_engine->Run(TraceWindow());  // errors of the first load reach the window too
    // Tests compare exact record counts, so whatever SetUp or an earlier test left behind must not
    // be counted.
    Records().clear();
  }
  // Destroys whatever m_engine holds at the end, so a test that destroys the engine itself must
  // put a live one in its place.
  void TearDown() override { Library().destroy(m_engine); }

  bool VB() const { return std::strcmp(GetParam(), "VBScript") == 0; }
  // Loads and runs code; false when the code did not load.
  bool Exec(const Script& code) {
    // A failed load returns before Run, so false can mean either a load that failed or a Run that
    // answered zero.
    if (!m_engine->LoadScript(VB() ? code.vbs : code.js)) return false;
    return m_engine->Run(TraceWindow()) != 0;
  }
  // The text a function returns; "<failed>" when it was not called, "<none>" without a result.
  CString Call(const char* function) {
    // The engine hands out the result as an untyped pointer that belongs to the caller, so both
    // paths that got an answer give it back with DeleteValue. The text is taken before that, since
    // the value cannot be read afterwards.
    void* value = nullptr;
    if (!m_engine->CallFunction(function, nullptr, &value, nullptr)) return "<failed>";
    if (!value || static_cast<VARIANT*>(value)->vt == VT_EMPTY) {
      m_engine->DeleteValue(value);
      return "<none>";
    }
    CString text = m_engine->ValueToString(value);
    m_engine->DeleteValue(value);
    return text;
  }
  // The value of an expression, through a function defined for it.
  CString Eval(const char* js, const char* vbs) {
    // Each call defines eval_ anew and then calls it, so the expression runs during the call and
    // not during the load. For "1 + 1" JScript gets "function eval_() { return (1 + 1); }".
    // VBScript returns a value by assigning to the function's own name, which needs the three-line
    // form.
    CString jsCode, vbsCode;
    jsCode.Format("function eval_() { return (%s); }", js);
    vbsCode.Format("Function eval_()\n eval_ = %s\nEnd Function", vbs);
    if (!Exec({jsCode, vbsCode})) return "<no load>";
    return Call("eval_");
  }

  int m_deleted = 0;
  CTestHost m_host{"Host", &m_deleted};
  IScript* m_engine = nullptr;
};

TEST_P(ActiveScripting, PropertiesReadAndWriteThroughTheScriptType) {
  // Host.Text comes first so that + joins text in JScript instead of adding numbers. The expected
  // text ends in a slash because Stored reads as nothing at the start.
  EXPECT_EQ(Eval("Host.Text + '/' + Host.Number + '/' + Host.Fixed + '/' + Host.Stored",
                 "Host.Text & \"/\" & Host.Number & \"/\" & Host.Fixed & \"/\" & Host.Stored"),
            "start/7/fixed/");
  // The types are crossed on purpose: a number goes to the text property and a text to the number
  // property. The checks on m_host below show 5 stored as "5" and '12' stored as 12.
  ASSERT_TRUE(Exec({"Host.Text = 5; Host.Number = '12'; Host.Fixed = 'x'; Host.Flag = false;",
                    "Host.Text = 5 : Host.Number = \"12\" : Host.Fixed = \"x\" : Host.Flag = False"}));
  EXPECT_EQ(m_host.m_text, "5");
  EXPECT_EQ(m_host.m_number, 12);
  EXPECT_FALSE(m_host.m_flag);
  EXPECT_EQ(Eval("Host.Fixed", "Host.Fixed"), "fixed");  // no setter: the write was ignored
  EXPECT_EQ(Eval("Host.Failing", "Host.Failing"), "<none>");  // a failing getter gives nothing
  EXPECT_EQ(Eval("Host.Name + Host.ClassName", "Host.Name & Host.ClassName"), "Host");  // entry 0 too
  // The ignored write and the failing getter are both silent: neither sends an error record.
  EXPECT_TRUE(Records().empty()) << test_trace::Text();
}

TEST_P(ActiveScripting, MethodsParseTheirArgumentsByFormat) {
  EXPECT_EQ(Eval("Host.fnAdd(2, 3)", "Host.fnAdd(2, 3)"), "5");
  EXPECT_EQ(Eval("Host.fnHalf(3.0)", "Host.fnHalf(3.5)"), VB() ? "1.75" : "<none>");  // 3.0 is an integer in JScript
  EXPECT_EQ(Eval("Host.fnTake('a')", "Host.fnTake(\"a\")"), "a!");
  EXPECT_EQ(m_host.m_gotInt, -1);  // optional arguments not given keep their defaults
  EXPECT_EQ(Eval("Host.fnTake('a', 4, 1.5)", "Host.fnTake(\"a\", 4, 1.5)"), "a!");
  EXPECT_EQ(m_host.m_gotInt, 4);
  EXPECT_DOUBLE_EQ(m_host.m_gotDouble, 1.5);
  EXPECT_EQ(Eval("Host.fnTake(1)", "Host.fnTake(1)"), "<none>");  // "s" takes text only
  EXPECT_EQ(Eval("Host.fnIsOn()", "Host.fnIsOn()"), VB() ? "True" : "True");
  // A VBScript variable arrives by reference and still reads as its value.
  EXPECT_EQ(Eval("(function(){ var t = 'v'; return Host.fnTake(t); })()",
                 "Host.fnTake(CStr(\"v\"))"),
            "v!");
  // The script only makes the call, so the check reads what the host object recorded. JScript has
  // no counterpart here and its code stays empty.
  if (VB()) {
    ASSERT_TRUE(Exec({"", "Dim t\nt = \"byref\"\nx = Host.fnTake(t)"}));
    EXPECT_EQ(m_host.m_gotText, "byref");
  }
}

TEST_P(ActiveScripting, CollectionsByIndexAndByName) {
  EXPECT_EQ(Eval("Host.Count + '/' + Host.length", "Host.Count"), VB() ? "3" : "3/3");
  // JScript reaches items in three ways: by method, by numeric index and by an index given as
  // text. Items 1, 2 and 0 in that order give "onetwozero"; VBScript uses Item only.
  EXPECT_EQ(Eval("Host.Item(1) + Host[2] + Host['0']", "Host.Item(1) & Host.Item(2)"), VB() ? "onetwo" : "onetwozero");
  ASSERT_TRUE(Exec({"Host[1] = 'ONE'; Host['2'] = 'TWO';", "Host.Item(1) = \"ONE\" : Host.Item(2) = \"TWO\""}));
  EXPECT_EQ(m_host.m_items[1], "ONE");
  EXPECT_EQ(m_host.m_items[2], "TWO");
  EXPECT_EQ(Eval("Host.Item(9)", "Host.Item(9)"), "<none>");
  if (VB()) {
    // The loop sees item 0 as it was and items 1 and 2 as written above. The variable s is global
    // and is read by a script loaded later, so globals must survive another LoadScript.
    ASSERT_TRUE(Exec({"", "Dim s\nFor Each x In Host : s = s & x & \",\" : Next"}));
    EXPECT_EQ(Eval("", "s"), "zero,ONE,TWO,");
  }
}

TEST_P(ActiveScripting, WithoutCountThereIsNoLengthAndNoItems) {
  CTestHost plain("Plain");
  plain.m_hasCount = false;
  plain.SetScript(m_engine);
  ASSERT_TRUE(m_engine->AddObject("Plain", &plain, 0));
  Exec({"var x = Plain.length;", "x = Plain.Item(0)"});
  // The records are checked and cleared between the two scripts, so the second check cannot pass
  // on an error of the first.
  ASSERT_FALSE(Records().empty());
  Records().clear();
  // Square brackets let VBScript use 3 as a member name, so both languages ask for an item by its
  // name here.
  Exec({"var y = Plain['3'];", "y = Plain.[3]"});
  EXPECT_FALSE(Records().empty());
}

TEST_P(ActiveScripting, AnObjectPublishedAgainReplacesTheFirst) {
  CTestHost second("Second");
  second.m_text = "second";
  second.SetScript(m_engine);
  // The later object wins in this engine. The CWSHScript host keeps the first object given for a
  // name, so the two must not be swapped without care.
  ASSERT_TRUE(m_engine->AddObject("Host", &second, 0));
  EXPECT_EQ(Eval("Host.Text", "Host.Text"), "second");
}

TEST_P(ActiveScripting, HiddenMembersCannotBeNamed) {
  Exec({"var x = Host.Secret;", "x = Host.Secret"});
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_NE(std::string(Records()[0].text).find("Secret"), std::string::npos) << Records()[0].text;
  Records().clear();
  // Writing to a hidden member is an error, unlike the write to Host.Fixed, which has no setter
  // and is ignored without a record.
  Exec({"Host.Secret = 'x';", "Host.Secret = \"x\""});
  EXPECT_EQ(Records().size(), 1u);
}

TEST_P(ActiveScripting, ScriptErrorsArriveAsTraceRecordsWithLineAndColumn) {
  Exec({"var a = 1;\nvar b = 2;\nundefinedThing();\n", "Dim a\na = 1\nb = a / 0\n"});
  ASSERT_EQ(Records().size(), 1u);
  const TraceRecord& r = Records()[0];
  EXPECT_EQ(r.level, 4);
  EXPECT_STREQ(r.source, "WScript");
  EXPECT_EQ(r.line, 2);
  const std::string text = r.text;
  EXPECT_NE(text.find("\nSrc: "), std::string::npos) << text;
  EXPECT_NE(text.find("Line:2 Error:"), std::string::npos) << text;
  EXPECT_NE(text.find(VB() ? "Column:6" : "Column:0"), std::string::npos) << text;
  // The time text takes at most 24 characters, with its terminator at index 24 or before.
  EXPECT_EQ(r.time[24], '\0');
  EXPECT_EQ(r.reserved1, 0);
}

TEST_P(ActiveScripting, SyntaxErrorsFailTheLoad) {
  // The block If has no End If and the function has neither a name nor a body, so LoadScript
  // itself must fail and report once, without a further Run.
  EXPECT_FALSE(m_engine->LoadScript(VB() ? "If x Then\n" : "function ("));
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_NE(std::string(Records()[0].text).find("compilation error"), std::string::npos) << Records()[0].text;
}

TEST_P(ActiveScripting, AnEndlessLoopIsStoppedWithAMessage) {
  // The limit comes from the configuration ("ScriptTimeLimit", 10 seconds by default) when the
  // engine is made.
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "0.3");
  // The engine from SetUp already has its limit, so a new one is made while 0.3 is set. The
  // setting is overwritten right after that, so that engines made by later tests do not take over
  // the short limit.
  Library().destroy(m_engine);
  m_engine = Library().create(GetParam());
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
  // The new engine has not been given the window yet, so it gets it before any code is loaded.
  // Host is not published to it either, and the scripts below do without it.
  m_engine->Run(TraceWindow());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(m_engine->LoadScript(VB() ? "Function Spin()\nDo\nLoop\nEnd Function" : "function Spin() { for (;;) {} }"));
  m_engine->Run(TraceWindow());
  void* value = nullptr;
  // The call that gets stopped still answers true, and it may or may not leave a value. Only later
  // calls of the same function are refused with false.
  EXPECT_TRUE(m_engine->CallFunction("Spin", nullptr, &value, nullptr));
  if (value) m_engine->DeleteValue(value);
  // Five seconds lies well above the 0.3 set here and below the default of 10, so an engine that
  // missed the setting would fail this check.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_NE(std::string(Records()[0].text).find("time limit"), std::string::npos) << Records()[0].text;
  EXPECT_EQ(Eval("1 + 1", "1 + 1"), "2");  // the engine goes on serving
  // The function stopped is not run again: each call says so at once.
  Records().clear();
  EXPECT_FALSE(m_engine->CallFunction("Spin", nullptr, nullptr, nullptr));
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_NE(std::string(Records()[0].text).find("Spin is not run: it was stopped at the script time limit before"),
            std::string::npos)
      << Records()[0].text;
}

TEST_P(ActiveScripting, CallFunctionPassesSelfAndFormattedValues) {
  ASSERT_TRUE(Exec({"function Host_OnClick(self, x, y, t, d, b) { return self.Name + ':' + x + ',' + y + ',' + t + ',' + d + ',' + b; }",
                    "Function Host_OnClick(self, x, y, t, d, b)\n Host_OnClick = self.Name & \":\" & x & \",\" & y & \",\" & t & \",\" & d & \",\" & b\nEnd Function"}));
  const CString text = "txt";
  void* value = nullptr;
  // One letter describes each value after the format: 3 for i, 4 for h, the address of a CString
  // for s, a double for d and an int for b. The arguments are variadic, so the compiler does not
  // check them against the letters. "Host" names the published object that arrives as self, ahead
  // of the five values.
  ASSERT_TRUE(m_engine->CallFunction("Host_OnClick", "Host", &value, "ihsdb", 3, 4, &text, 2.5, 1));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(m_engine->ValueToString(value), VB() ? "Host:3,4,txt,2.5,True" : "Host:3,4,txt,2.5,true");
  m_engine->DeleteValue(value);
  EXPECT_TRUE(m_engine->HasFunction("Host_OnClick"));
  EXPECT_FALSE(m_engine->HasFunction("Host_OnMissing"));
  // EventCall as controls raise events: the result comes back as text.
  CString answer;
  // The host object puts its own name before the event, so "OnClick" on Host reaches the function
  // Host_OnClick.
  EXPECT_TRUE(m_host.EventCall("OnClick", &answer, "ihsdb", 1, 2, &text, 0.5, 0));
  EXPECT_EQ(answer, VB() ? "Host:1,2,txt,0.5,False" : "Host:1,2,txt,0.5,false");
}

TEST_P(ActiveScripting, WrappedObjectsAreDeletedWhenTheScriptDropsThem) {
  ASSERT_TRUE(Exec({"var c = Host.fnChild('kid'); var n = c.Name; c = null;",
                    "Set c = Host.fnChild(\"kid\")\nn = c.Name\nSet c = Nothing"}));
  EXPECT_EQ(Eval("n", "n"), "kid");
  Library().destroy(m_engine);  // whatever the collector kept goes with the engine
  // TearDown destroys m_engine again, so it needs a live engine here.
  m_engine = Library().create(GetParam());
  // Exactly one deletion: the child is neither leaked nor deleted twice.
  EXPECT_EQ(m_deleted, 1);
}

TEST_P(ActiveScripting, ValuesConvertAndHoldersReceive) {
  // The text, bool and double conversions below all reuse this holder through its address, so one
  // DeleteValue at the end is enough.
  void* value = m_engine->NewValue('i');
  ASSERT_NE(value, nullptr);
  ASSERT_TRUE(m_engine->StringToValue("42", &value));
  EXPECT_EQ(m_engine->ValueToInt(value), 42);
  EXPECT_DOUBLE_EQ(m_engine->ValueToDouble(value), 42.0);
  ASSERT_TRUE(m_engine->BoolToValue(1, &value));
  EXPECT_TRUE(m_engine->ValueToBool(value));
  // The engine's own conversion writes "True" for either language, while JScript code that joins a
  // bool to a text gives "true".
  EXPECT_EQ(m_engine->ValueToString(value), "True");
  ASSERT_TRUE(m_engine->DoubleToValue(1.25, &value));
  EXPECT_FLOAT_EQ(m_engine->ValueToFloat(value), 1.25f);
  ASSERT_TRUE(m_engine->StringToValue("not a number", &value));
  // Text that is no number converts to 0, so a caller cannot tell it from a real zero.
  EXPECT_EQ(m_engine->ValueToInt(value), 0);
  EXPECT_EQ(m_engine->ValueToObject(value), nullptr);
  // Starting from null, WrapObject and CopyValue each supply a holder of their own. Both lead to
  // the same m_host, and each holder is deleted separately.
  void* wrapped = nullptr;
  ASSERT_TRUE(m_engine->WrapObject(&m_host, 0, &wrapped));
  EXPECT_EQ(m_engine->ValueToObject(wrapped), &m_host);
  void* copy = nullptr;
  ASSERT_TRUE(m_engine->CopyValue(&copy, wrapped));
  EXPECT_EQ(m_engine->ValueToObject(copy), &m_host);
  m_engine->DeleteValue(copy);
  m_engine->DeleteValue(wrapped);
  m_engine->DeleteValue(value);
  void* global = m_engine->GetScriptObject();
  EXPECT_EQ(static_cast<VARIANT*>(global)->vt, VT_DISPATCH);
  m_engine->DeleteValue(global);  // the engine's own: ignored, not freed
  EXPECT_EQ(static_cast<VARIANT*>(m_engine->GetScriptObject())->vt, VT_DISPATCH);
}

TEST_P(ActiveScripting, CodeTemplatesFollowTheLanguageName) {
  CStringArray lines;
  m_engine->MakeFunctionCode(&lines, "Button1_OnClick", "(self)");
  ASSERT_GE(lines.GetSize(), 3);
  EXPECT_EQ(lines[0], VB() ? "Sub Button1_OnClick(self)" : "function Button1_OnClick(self)");
  // The pattern is a regular expression in which [(] stands for a plain bracket. VBScript's "sub"
  // is in lower case while the generated header starts with "Sub", so a search that minds case
  // would not find it.
  EXPECT_EQ(m_engine->GetFunctionPattern("F"), VB() ? "sub\\s+F\\s*[(]" : "function\\s+F\\s*[(]");
  EXPECT_EQ(m_engine->MakeHeaderCode().Left(2), VB() ? "' " : "//");
}

TEST_P(ActiveScripting, DesignModeRefusesToRunAndPublish) {
  // With the flag cleared, publishing, loading, running and calling are all refused, even for an
  // engine that was running a moment ago.
  m_engine->SetInitialized(0);
  EXPECT_FALSE(m_engine->IsInitialized());
  EXPECT_FALSE(m_engine->AddObject("Other", &m_host, 0));
  EXPECT_FALSE(m_engine->LoadScript("x = 1"));
  EXPECT_FALSE(m_engine->Run(TraceWindow()));
  void* value = nullptr;
  EXPECT_FALSE(m_engine->CallFunction("f", nullptr, &value, nullptr));
  m_engine->SetInitialized(1);
}

INSTANTIATE_TEST_SUITE_P(Languages, ActiveScripting, ::testing::Values("JScript", "VBScript"));

// ParseArgs on argument lists as the engine receives them.
TEST(ActiveScriptingArgs, ParseArgsFollowsTheFormatLetters) {
  IScript* engine = Library().create("JScript");
  ASSERT_NE(engine, nullptr);
  auto list = [](std::vector<VARIANT> args) {
    // DISPPARAMS keeps arguments last first, so {a, b} is stored as b at index 0 and a at index 1.
    // The extra element is not counted in cArgs. The caller frees the array with delete[].
    auto* reversed = new VARIANT[args.size() + 1];
    for (std::size_t i = 0; i < args.size(); ++i) reversed[args.size() - 1 - i] = args[i];
    return DISPPARAMS{reversed, nullptr, static_cast<UINT>(args.size()), 0};
  };
  auto text = [](const char* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = orvex::com::AllocBstr(s);
    return v;
  };
  auto number = [](int n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
  };
  CString s1 = "unset", s2 = "unset";
  int i1 = -1;
  DISPPARAMS one = list({text("a")});
  // Letters after the bar are optional. Only "a" is given, so s1 is written and the other targets
  // keep their values, which is why s2 and i1 can be passed more than once.
  EXPECT_TRUE(engine->ParseArgs(&one, "s|sisii", &s1, &s2, &i1, &s2, &i1, &i1));
  EXPECT_EQ(s1, "a");
  EXPECT_EQ(s2, "unset");
  DISPPARAMS none = list({});
  // The first s stands before the bar, so an empty list is refused.
  EXPECT_FALSE(engine->ParseArgs(&none, "s|sisii", &s1, &s2, &i1, &s2, &i1, &i1));
  DISPPARAMS wrong = list({text("x")});
  i1 = -7;
  EXPECT_FALSE(engine->ParseArgs(&wrong, "i", &i1));
  EXPECT_EQ(i1, -7);
  DISPPARAMS skipped = list({number(5)});
  // The letter x takes neither an argument from the list nor a target pointer: the single number 5
  // goes to the i that follows.
  EXPECT_TRUE(engine->ParseArgs(&skipped, "xi", &i1));
  EXPECT_EQ(i1, 5);
  VARIANT inner = text("by reference");
  VARIANT reference;
  VariantInit(&reference);
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.pvarVal = &inner;
  DISPPARAMS byRef = list({reference});
  EXPECT_TRUE(engine->ParseArgs(&byRef, "s", &s1));
  EXPECT_EQ(s1, "by reference");
  // byRef is left out because its only element points at inner, which owns the text and is cleared
  // by itself below.
  for (DISPPARAMS* p : {&one, &none, &wrong, &skipped}) {
    for (UINT i = 0; i < p->cArgs; ++i) VariantClear(&p->rgvarg[i]);
    delete[] p->rgvarg;
  }
  VariantClear(&inner);
  delete[] byRef.rgvarg;
  // A self name that names no object still takes the first place, as an empty object.
  DISPPARAMS built{nullptr, nullptr, 0, 0};
  ASSERT_TRUE(engine->BuildArgs(&built, "Nobody", "i", 3));
  // The self object is the first parameter and so sits at the highest index, 1, with the number 3
  // at index 0.
  ASSERT_EQ(built.cArgs, 2u);
  EXPECT_EQ(built.rgvarg[1].vt, VT_DISPATCH);
  EXPECT_EQ(built.rgvarg[1].pdispVal, nullptr);
  EXPECT_EQ(built.rgvarg[0].lVal, 3);
  delete[] built.rgvarg;
  // A letter that the format does not know makes BuildArgs fail.
  EXPECT_FALSE(engine->BuildArgs(&built, nullptr, "z", 1));
  Library().destroy(engine);
}

}  // namespace
