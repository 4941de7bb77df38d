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

#include "platform/activscp.h"

class CWSHScript final : public IActiveScriptSite,
                         public IActiveScriptSiteWindow,
                         public IActiveScriptSiteDebug,
                         public IDebugDocumentHost {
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

  // IUnknown: the object is its creator's; the engine's references do not own it.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // IActiveScriptSite
  HRESULT GetLCID(LCID* lcid) override;
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override;
  HRESULT GetDocVersionString(BSTR* version) override;
  HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* exception) override;
  HRESULT OnStateChange(SCRIPTSTATE state) override;
  HRESULT OnScriptError(IActiveScriptError* error) override;
  HRESULT OnEnterScript() override;
  HRESULT OnLeaveScript() override;
  // IActiveScriptSiteWindow
  HRESULT GetWindow(HWND* window) override;
  HRESULT EnableModeless(BOOL enable) override;
  // IActiveScriptSiteDebug
  HRESULT GetDocumentContextFromPosition(DWORD_PTR sourceContext, ULONG charOffset, ULONG numChars,
                                         IUnknown** context) override;
  HRESULT GetApplication(IUnknown** application) override;
  HRESULT GetRootApplicationNode(IUnknown** node) override;
  HRESULT OnScriptErrorDebug(IActiveScriptError* error, BOOL* enterDebugger, BOOL* callOnScriptError) override;
  // IDebugDocumentHost
  HRESULT GetDeferredText(DWORD cookie, OLECHAR* chars, WORD* attributes, ULONG* numChars, ULONG maxChars) override;
  HRESULT GetScriptTextAttributes(LPCOLESTR code, ULONG numChars, LPCOLESTR delimiter, DWORD flags,
                                  WORD* attributes) override;
  HRESULT OnCreateDocumentContext(IUnknown** outer) override;
  HRESULT GetPathName(BSTR* longName, BOOL* isOriginalFile) override;
  HRESULT GetFileName(BSTR* shortName) override;
  HRESULT NotifyChanged() override;

  // What the object has recorded (for tests of the deferred requests).
  bool IsConnected() const { return m_connected; }
  int NestedCalls() const { return m_nested; }

 private:
  IActiveScript* m_engine = nullptr;
  IActiveScriptParse* m_parse = nullptr;
  IDispatch* m_global = nullptr;
  HWND m_window = nullptr;
  std::map<std::u16string, IDispatch*> m_objects;  // the first object given for a name
  BSTR m_path = nullptr;
  BSTR m_fileName = nullptr;
  bool m_debugOnRun = false;
  bool m_connected = false;
  int m_nested = 0;
  bool m_stopRequested = false;
  bool m_closeRequested = false;
};
