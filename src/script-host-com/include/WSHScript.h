// CWSHScript: the script host offered to other programs ("Ambrosk.WSHScript.1"): a language
// engine by ProgID, named objects, code, calls of global functions and reads of global
// variables. It differs from CScriptMFC in that Stop and Close asked for while a script call is
// running wait until the outermost call returns, and script errors show a "ScriptError" message
// box instead of going out as trace records.
//
// No COM activation or registry exists on this platform: the class is a plain library class
// with the methods of its IWSHScript interface; programs create and delete it themselves. No
// script debugger exists either: debug-on-run and Debug find no debug application.
#pragma once

#include <map>
#include <string>

#include "ScriptSiteBase.h"
#include "platform/activscp.h"

class CWSHScript final : public CScriptSiteBase {
 public:
  CWSHScript();
  ~CWSHScript();
  CWSHScript(const CWSHScript&) = delete;
  CWSHScript& operator=(const CWSHScript&) = delete;

  // IWSHScript, in the order of its dispatch identifiers 1 to 15
  HRESULT Initialize(IUnknown* scriptSite, BSTR scriptLanguage, IUnknown* global);
  HRESULT LoadScript(BSTR scriptText, BSTR path, BSTR fileName);
  HRESULT AddObject(BSTR name, IDispatch* object, VARIANT_BOOL global);
  HRESULT Run(long modalParent);
  HRESULT Stop();
  HRESULT InvokeFunction0(BSTR functionName, VARIANT* result);
  HRESULT Uninitialize();
  HRESULT InvokeFunction1(BSTR functionName, VARIANT* param1, VARIANT* result);
  HRESULT Close(VARIANT_BOOL delay);
  HRESULT Pause(VARIANT_BOOL stop);
  HRESULT put_bDebugOnRun(VARIANT_BOOL debugOnRun);
  HRESULT Debug();
  HRESULT HasVariable(BSTR name, VARIANT_BOOL* exists);
  HRESULT GetVariable(BSTR name, VARIANT* value, VARIANT_BOOL* exists);
  HRESULT InvokeFunctionN(BSTR functionName, VARIANT* params, long count, VARIANT* result);

  // The site's answers of its own
  HRESULT GetLCID(LCID* lcid) override;
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override;
  HRESULT GetDocVersionString(BSTR* version) override;
  HRESULT OnStateChange(SCRIPTSTATE state) override;
  HRESULT OnScriptError(IActiveScriptError* error) override;
  HRESULT OnEnterScript() override;
  HRESULT OnLeaveScript() override;
  HRESULT GetWindow(HWND* window) override;
  HRESULT GetApplication(IUnknown** application) override;

  // What the object has recorded (for tests of the deferred requests).
  bool IsConnected() const { return m_connected; }
  int NestedCalls() const { return m_nested; }

 private:
  IActiveScript* m_engine = nullptr;
  IActiveScriptParse* m_parse = nullptr;
  IDispatch* m_global = nullptr;
  HWND m_window = nullptr;
  std::map<std::u16string, IDispatch*> m_objects;  // the first object given for a name
  bool m_debugOnRun = false;
  bool m_connected = false;
  int m_nested = 0;
  bool m_stopRequested = false;
  bool m_closeRequested = false;
};
