// A host for the language engines as a program would be: a site that records errors and
// entries, and a small host object with properties, methods and a collection.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/activscp.h"

struct RecordedError {
  std::string source;
  std::string description;
  unsigned line = 0;
  long column = 0;
  std::string lineText;
  SCODE scode = 0;
  WORD code = 0;
};

class CTestSite final : public IActiveScriptSite, public IActiveScriptSiteWindow {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return --m_refs; }  // lives on the test's stack
  HRESULT GetLCID(LCID* lcid) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override;
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE state) override {
    states.push_back(state);
    return S_OK;
  }
  HRESULT OnScriptError(IActiveScriptError* error) override;
  HRESULT OnEnterScript() override {
    ++entered;
    ++depth;
    return S_OK;
  }
  HRESULT OnLeaveScript() override {
    --depth;
    return S_OK;
  }
  HRESULT GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = nullptr;
    return S_OK;
  }
  HRESULT EnableModeless(BOOL) override { return S_OK; }

  std::map<std::u16string, IDispatch*> items;
  std::vector<RecordedError> errors;
  std::vector<SCRIPTSTATE> states;
  int entered = 0;
  int depth = 0;

 private:
  ULONG m_refs = 1;
};

// Members: Text (read/write), Number (read/write), Count (read only), Items(i) by Item, Add(text)
// method, Twice(n) method, Fail() method that fails, Self (an object: itself), Hidden (unknown
// to scripts), and events through the engine are not its business.
class CTestObject final : public IDispatchEx {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the test's stack
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override;
  HRESULT GetDispID(const OLECHAR* name, DWORD flags, DISPID* id) override;
  HRESULT InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* e,
                   IServiceProvider*) override {
    return Invoke(id, IID_NULL, lcid, flags, params, result, e, nullptr);
  }
  HRESULT DeleteMemberByName(const OLECHAR*, DWORD) override { return E_NOTIMPL; }
  HRESULT DeleteMemberByDispID(DISPID) override { return E_NOTIMPL; }
  HRESULT GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) override;
  HRESULT GetMemberName(DISPID id, OLECHAR** name) override;
  HRESULT GetNextDispID(DWORD flags, DISPID id, DISPID* next) override;
  HRESULT GetNameSpaceParent(IUnknown**) override { return E_NOTIMPL; }

  std::u16string text = u"start";
  long number = 7;
  std::vector<std::u16string> list{u"zero", u"one", u"two"};
  std::vector<std::string> calls;  // "Add(x)" per call, flags included for checks
  WORD lastFlags = 0;
  ULONG refs = 1;
};

// An engine of the language with the site and the object published as "Host".
struct EngineUnderTest {
  explicit EngineUnderTest(const char* language);
  ~EngineUnderTest();
  // Parses and runs code; false when the engine refused it (a syntax error).
  bool Run(const std::string& code);
  // Calls a global function with the arguments; the result as text, "<failed>" on failure.
  std::string Call(const std::string& name, std::vector<VARIANT> args = {});
  // The text of a global variable, "<none>" when it does not exist.
  std::string Global(const std::string& name);
  HRESULT CallResult(const std::string& name, std::vector<VARIANT> args, VARIANT* result);

  CTestSite site;
  CTestObject host;
  IActiveScript* engine = nullptr;
  IActiveScriptParse* parse = nullptr;
  IDispatch* global = nullptr;
};

std::string Narrow(std::u16string_view text);
std::u16string WideText(const std::string& text);
VARIANT TextArg(const std::string& text);
VARIANT IntArg(int value);
