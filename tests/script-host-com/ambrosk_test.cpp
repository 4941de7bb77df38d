// The script host for other programs: deferred stop and close while a script call runs, script
// variables read by name, the first object given for a name kept, errors shown as a box.
#include <gtest/gtest.h>

#include <functional>

#include "WSHScript.h"
#include "platform/messagebox.h"

namespace {

// Allocates a new BSTR that the caller must release with SysFreeString.
BSTR Text(const char* text) { return orvex::com::AllocBstr(text); }

// A host object whose Call() runs a callback inside the script call that invokes it.
class CCallback final : public IDispatch {
 public:
  // May stay empty, in which case Call() does nothing and still succeeds.
  std::function<void()> run;
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants because the fixture owns these objects as members. Release must not
  // delete them, however often the engine calls it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Knows one name, "Call", in exactly this spelling, and gives it the id 1. Any other name gets
  // DISPID_UNKNOWN and an error, so Invoke does not look at the id.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    *ids = orvex::com::OleView(names[0]) == u"Call" ? 1 : DISPID_UNKNOWN;
    return *ids == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (result) VariantInit(result);
    if (run) run();
    return S_OK;
  }
};

// Each test has its own VBScript host and usually goes through Load, Run and then a call. Load and
// Call0 free the strings they make and pass the HRESULT on, since many tests tell S_OK from
// S_FALSE.
class Ambrosk : public ::testing::Test {
 protected:
  void SetUp() override {
    BSTR language = Text("VBScript");
    ASSERT_EQ(m_host.Initialize(nullptr, language, nullptr), S_OK);
    SysFreeString(language);
  }
  HRESULT Load(const char* code) {
    BSTR text = Text(code), empty = Text("");
    HRESULT hr = m_host.LoadScript(text, empty, empty);
    SysFreeString(text);
    SysFreeString(empty);
    return hr;
  }
  HRESULT Call0(const char* name, VARIANT* result) {
    BSTR function = Text(name);
    HRESULT hr = m_host.InvokeFunction0(function, result);
    SysFreeString(function);
    return hr;
  }
  // Objects given to the host outlive it, as a program's objects do.
  CCallback m_callback, m_first, m_second;
  CWSHScript m_host;
};

TEST_F(Ambrosk, StopInsideAScriptCallWaitsForTheCallToEnd) {
  CCallback& callback = m_callback;
  // Starts as a failure code, so the check below also fails if the callback was never run.
  HRESULT stopAnswer = E_FAIL;
  bool connectedInside = false;
  // Runs in the middle of Call0: Go calls Host.Call, which arrives in Invoke and from there here.
  // Stop answers S_FALSE, meaning put off, and the host is still connected at that moment.
  callback.run = [&] {
    stopAnswer = m_host.Stop();
    connectedInside = m_host.IsConnected();
  };
  BSTR name = Text("Host");
  ASSERT_EQ(m_host.AddObject(name, &callback, VARIANT_FALSE), S_OK);
  SysFreeString(name);
  ASSERT_EQ(Load("Sub Go()\n  Host.Call\nEnd Sub"), S_OK);
  ASSERT_EQ(m_host.Run(0), S_OK);
  EXPECT_TRUE(m_host.IsConnected());
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(Call0("Go", &result), S_OK);
  EXPECT_EQ(stopAnswer, S_FALSE);
  EXPECT_TRUE(connectedInside);
  EXPECT_FALSE(m_host.IsConnected());  // the outermost call's end carried the stop out
  EXPECT_EQ(m_host.NestedCalls(), 0);
}

TEST_F(Ambrosk, VariablesReadByName) {
  ASSERT_EQ(Load("Dim answer\nanswer = 42"), S_OK);
  ASSERT_EQ(m_host.Run(0), S_OK);
  BSTR known = Text("answer"), unknown = Text("nothing");
  VARIANT value;
  VariantInit(&value);
  VARIANT_BOOL exists = VARIANT_FALSE;
  EXPECT_EQ(m_host.GetVariable(known, &value, &exists), S_OK);
  EXPECT_EQ(exists, VARIANT_TRUE);
  // VBScript stores a small whole number such as 42 as a 16-bit integer, so the value is read from
  // iVal and not from lVal.
  EXPECT_EQ(value.vt, VT_I2);
  EXPECT_EQ(value.iVal, 42);
  // An unknown name is no error: the answer is S_OK with exists false, and the 42 left in value
  // from the call before is replaced by an empty value.
  EXPECT_EQ(m_host.GetVariable(unknown, &value, &exists), S_OK);
  EXPECT_EQ(exists, VARIANT_FALSE);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(m_host.HasVariable(known, nullptr), E_POINTER);
  EXPECT_EQ(m_host.GetVariable(known, nullptr, &exists), E_POINTER);
  SysFreeString(known);
  SysFreeString(unknown);
}

TEST_F(Ambrosk, TheFirstObjectGivenForANameStays) {
  CCallback& first = m_first;
  CCallback& second = m_second;
  BSTR name = Text("Host");
  ASSERT_EQ(m_host.AddObject(name, &first, VARIANT_FALSE), S_OK);
  // The second object is accepted with S_OK although it is not used, so a caller cannot tell from
  // the answer that the name was taken.
  ASSERT_EQ(m_host.AddObject(name, &second, VARIANT_FALSE), S_OK);
  IUnknown* item = nullptr;
  ASSERT_EQ(m_host.GetItemInfo(name, SCRIPTINFO_IUNKNOWN, &item, nullptr), S_OK);
  EXPECT_EQ(item, static_cast<IUnknown*>(&first));
  SysFreeString(name);
  EXPECT_EQ(m_host.AddObject(nullptr, &first, VARIANT_FALSE), E_INVALIDARG);
}

TEST_F(Ambrosk, CallsTakeArgumentsLastFirstAndUnknownNamesAnswerFalse) {
  ASSERT_EQ(Load("Function Join(a, b, c)\n Join = a & b & c\nEnd Function"), S_OK);
  ASSERT_EQ(m_host.Run(0), S_OK);
  VARIANT args[3];
  for (int i = 0; i < 3; ++i) {
    VariantInit(&args[i]);
    args[i].vt = VT_I4;
    // Index 0 holds 3 and becomes c, index 2 holds 1 and becomes a, so Join returns "123".
    args[i].lVal = 3 - i;  // the last argument first: 3, 2, 1
  }
  VARIANT result;
  VariantInit(&result);
  BSTR join = Text("Join"), missing = Text("Missing");
  ASSERT_EQ(m_host.InvokeFunctionN(join, args, 3, &result), S_OK);
  EXPECT_EQ(orvex::com::BstrToString(result.bstrVal), "123");
  VariantClear(&result);
  EXPECT_EQ(m_host.InvokeFunctionN(missing, args, 3, &result), S_FALSE);
  SysFreeString(join);
  SysFreeString(missing);
}

TEST_F(Ambrosk, ScriptErrorsShowAScriptErrorBox) {
  // Throws away texts collected by earlier tests, so that the comparison below sees only the box
  // of this script.
  orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(Load("x = 1 / 0"), S_OK);
  ASSERT_EQ(m_host.Run(0), S_OK);
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"VBScript runtime error : Division by zero"});
}

TEST_F(Ambrosk, CloseWhileConnectedIsDeferred) {
  ASSERT_EQ(Load("Sub Go()\nEnd Sub"), S_OK);
  ASSERT_EQ(m_host.Run(0), S_OK);
  // S_FALSE means the close is put off, not refused. Go can still be called once, and the end of
  // that call carries the close out.
  EXPECT_EQ(m_host.Close(VARIANT_FALSE), S_FALSE);
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(Call0("Go", &result), S_OK);  // its end closes the engine
  EXPECT_EQ(Call0("Go", &result), S_FALSE);  // a closed script has no functions
  EXPECT_EQ(m_host.Debug(), S_FALSE);
}

}  // namespace
