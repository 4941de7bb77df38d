// The script host wrapper alone: its answers to the engine and to its user, and the trace
// records it sends for script errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScriptErrorText.h"
#include "ScriptMFC.h"
#include "support/TraceWindow.h"

namespace {

using test_trace::Records;

HWND TraceWindow() { return test_trace::Window(); }

// The host is connected in SetUp before any script is loaded, so code given to LoadScript runs at
// once and its errors go to the trace window. The records are cleared last so that tests can count
// their own.
class ScriptHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_host.Initialize(nullptr, u"VBScript", nullptr), S_OK);
    // Run takes the window handle as a number; GetWindow on the site later returns the same
    // window.
    ASSERT_EQ(m_host.Run(static_cast<long>(HandleToULong(TraceWindow()))), S_OK);
    Records().clear();
  }
  CScriptMFC m_host;
};

TEST_F(ScriptHost, UnknownLanguagesFailToInitialize) {
  CScriptMFC other;
  EXPECT_EQ(other.Initialize(nullptr, u"NoSuchScript", nullptr), CO_E_CLASSSTRING);
  EXPECT_EQ(other.GetScript(), nullptr);
  // Without an engine the host still answers, with E_UNEXPECTED.
  EXPECT_EQ(other.LoadScript(u"x = 1", u"", u""), E_UNEXPECTED);
}

TEST_F(ScriptHost, AnswersItsUser) {
  EXPECT_EQ(m_host.AddObject(u"", nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(m_host.AddObject(nullptr, nullptr, 0), E_INVALIDARG);
  VARIANT result;
  VariantInit(&result);
  // Filled with a known value, so that any write by the failed call would show.
  result.vt = VT_I4;
  result.lVal = 99;
  EXPECT_EQ(m_host.InvokeFunctionN(u"Missing", nullptr, 0, &result), S_FALSE);
  EXPECT_EQ(result.lVal, 99);  // untouched
  EXPECT_EQ(m_host.Close(0), S_FALSE);  // connected: not closed
  ASSERT_EQ(m_host.LoadScript(u"Function Twice(x)\nTwice = x * 2\nEnd Function", u"p", u"f"), S_OK);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I4;
  arg.lVal = 21;
  EXPECT_EQ(m_host.InvokeFunctionN(u"Twice", &arg, 1, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  EXPECT_EQ(m_host.Pause(1), S_OK);  // disconnected: calls are refused
  EXPECT_NE(m_host.InvokeFunctionN(u"Twice", &arg, 1, &result), S_OK);
  EXPECT_EQ(m_host.Pause(0), S_OK);
  EXPECT_EQ(m_host.InvokeFunctionN(u"Twice", &arg, 1, &result), S_OK);
  // Unlike Close, this works while the host is connected, and it lets go of the engine.
  EXPECT_EQ(m_host.Uninitialize(), S_OK);
  EXPECT_EQ(m_host.GetScript(), nullptr);
}

TEST_F(ScriptHost, SiteAnswersWithoutADebugger) {
  IActiveScriptSite* site = m_host.GetSite();
  IActiveScriptSiteDebug* debug = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_IActiveScriptSiteDebug, reinterpret_cast<void**>(&debug)), S_OK);
  // Both flags start as the opposite of the expected answer, so the call must really write them.
  BOOL enter = TRUE, report = FALSE;
  EXPECT_EQ(debug->OnScriptErrorDebug(nullptr, &enter, &report), S_OK);
  EXPECT_FALSE(enter);  // nothing to break into
  EXPECT_TRUE(report);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(debug->GetApplication(nullptr), E_INVALIDARG);
  EXPECT_EQ(debug->GetRootApplicationNode(&unknown), E_NOTIMPL);
  IActiveScriptSiteWindow* window = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_IActiveScriptSiteWindow, reinterpret_cast<void**>(&window)), S_OK);
  HWND owner = nullptr;
  EXPECT_EQ(window->GetWindow(&owner), S_OK);
  EXPECT_EQ(owner, TraceWindow());
  EXPECT_EQ(window->GetWindow(nullptr), E_POINTER);
  EXPECT_EQ(site->GetItemInfo(u"Nobody", SCRIPTINFO_IUNKNOWN, &unknown, nullptr), TYPE_E_ELEMENTNOTFOUND);
  // The missing output pointer is reported before the name is looked up, since the same unknown
  // name gave a different error above.
  EXPECT_EQ(site->GetItemInfo(u"Nobody", SCRIPTINFO_IUNKNOWN, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ScriptHost, LongErrorTextsAreCutInsideTheRecord) {
  // Builds a statement that raises an error with a description of 700 letters x, more than the
  // record's text can take along with the rest.
  std::u16string code = u"Err.Raise 1000, \"src\", \"";
  code += std::u16string(700, u'x');
  code += u"\"";
  m_host.LoadScript(code.c_str(), u"", u"");
  ASSERT_EQ(Records().size(), 1u);
  const TraceRecord& r = Records()[0];
  // A length below the size of the field proves that the terminator is inside it.
  EXPECT_LT(strnlen(r.text, sizeof r.text), sizeof r.text);
  EXPECT_EQ(r.reserved2[0], 0);
  EXPECT_STREQ(r.source, "WScript");
  EXPECT_EQ(std::string(r.text, 20), std::string(20, 'x'));
  // The long description is cut, not the place of the error nor the line's text.
  ScriptErrorReport where;
  ASSERT_TRUE(ParseScriptError(r.text, where)) << r.text;
  // The statement is the first line of the script, and lines and columns count from zero.
  EXPECT_EQ(where.line, 0);
  EXPECT_EQ(where.column, 0);
  // Searching backwards from position 0 can only match at the start, so this checks how the line's
  // text begins; its end may be cut.
  EXPECT_EQ(where.lineText.rfind("Err.Raise 1000, \"src\", \"xxx", 0), 0u) << where.lineText;
}

}  // namespace
