/*
 * Hosts one script engine, acting both as the caller's handle on it and as the site it calls back.
 * Initialize must come first, as it creates the engine and its parse and global interfaces;
 * LoadScript then parses the text, AddObject publishes host objects by name, and Run connects the
 * engine. The engine's enter and leave callbacks keep a nesting count, so a Stop made while script
 * code runs is only noted and is carried out by OnLeaveScript. Close uses the same flags when the
 * script is connected or a delay is asked for.
 */
#include "WSHScript.h"

#include "ScriptMFC.h"
#include "platform/messagebox.h"

CWSHScript::CWSHScript() = default;

CWSHScript::~CWSHScript() {
  Uninitialize();
  if (m_global) m_global->Release();
  if (m_parse) m_parse->Release();
  // Close comes before the last Release so that the engine gives up its pointers to this site
  // while the object still exists. The pointers are null if Initialize was never called.
  if (m_engine) {
    m_engine->Close();
    m_engine->Release();
  }
}

HRESULT CWSHScript::Initialize(IUnknown*, BSTR scriptLanguage, IUnknown*) {
  // A second call is refused, since it would overwrite the three interface pointers and lose their
  // references.
  if (m_engine) return E_UNEXPECTED;
  return CreateScriptEngine(scriptLanguage, this, &m_engine, &m_parse, &m_global);
}

HRESULT CWSHScript::LoadScript(BSTR scriptText, BSTR path, BSTR fileName) {
  if (!m_parse) return E_UNEXPECTED;
  // The engine must be initialised through InitNew before it accepts any script text.
  HRESULT hr = m_parse->InitNew();
  if (FAILED(hr)) return hr;
  SetDocumentNames(path, fileName);
  return m_parse->ParseScriptText(scriptText, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
}

HRESULT CWSHScript::AddObject(BSTR name, IDispatch* object, VARIANT_BOOL global) {
  if (!name || !*name) return E_INVALIDARG;
  if (!m_engine) return E_UNEXPECTED;
  // The object is stored before the engine hears the name, because the engine may call GetItemInfo
  // for it during AddNamedItem.
  m_objects.emplace(std::u16string(orvex::com::OleView(name)), object);  // a later one does not replace it
  DWORD flags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE;
  if (global) flags |= SCRIPTITEM_GLOBALMEMBERS;
  return m_engine->AddNamedItem(name, flags);
}

HRESULT CWSHScript::Run(long modalParent) {
  m_window = ULongToHwnd(static_cast<DWORD>(modalParent));
  if (!m_engine) return E_UNEXPECTED;
  // Debug-on-run would break into a debugger here; there is none to ask.
  return m_engine->SetScriptState(SCRIPTSTATE_CONNECTED);
}

HRESULT CWSHScript::Stop() {
  if (!m_engine) return E_UNEXPECTED;
  // S_FALSE tells the caller that the stop is put off until the running script code has returned.
  if (m_nested > 0) {
    m_stopRequested = true;
    return S_FALSE;
  }
  return m_engine->SetScriptState(SCRIPTSTATE_DISCONNECTED);
}

HRESULT CWSHScript::InvokeFunction0(BSTR functionName, VARIANT* result) {
  return InvokeScriptFunction(m_global, functionName, nullptr, 0, result);
}

HRESULT CWSHScript::Uninitialize() { return S_OK; }  // no debugger was ever registered

HRESULT CWSHScript::InvokeFunction1(BSTR functionName, VARIANT* param1, VARIANT* result) {
  // A null param1 means a call with no arguments, not a call with an empty one.
  return InvokeScriptFunction(m_global, functionName, param1, param1 ? 1 : 0, result);
}

HRESULT CWSHScript::Close(VARIANT_BOOL delay) {
  if (!m_engine) return E_UNEXPECTED;
  // The flags are read only in OnLeaveScript, so a delayed close happens when an outermost script
  // call ends. Both are set so that the engine is disconnected before it is closed.
  if (m_connected || delay) {
    m_stopRequested = true;
    m_closeRequested = true;
    return S_FALSE;
  }
  return m_engine->Close();
}

HRESULT CWSHScript::Pause(VARIANT_BOOL stop) {
  if (!m_engine) return E_UNEXPECTED;
  // A pause is a plain disconnect, so passing false connects the engine again as Run does.
  return m_engine->SetScriptState(stop ? SCRIPTSTATE_DISCONNECTED : SCRIPTSTATE_CONNECTED);
}

HRESULT CWSHScript::put_bDebugOnRun(VARIANT_BOOL debugOnRun) {
  m_debugOnRun = debugOnRun != 0;
  return S_OK;
}

HRESULT CWSHScript::Debug() { return S_FALSE; }  // no debug application exists

HRESULT CWSHScript::HasVariable(BSTR name, VARIANT_BOOL* exists) {
  if (!exists) return E_POINTER;
  *exists = VARIANT_FALSE;
  if (!m_global || !name) return S_OK;
  LPOLESTR names[] = {name};
  DISPID id = DISPID_UNKNOWN;
  *exists = m_global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CWSHScript::GetVariable(BSTR name, VARIANT* value, VARIANT_BOOL* exists) {
  if (!value || !exists) return E_POINTER;
  // HasVariable also covers a missing global object or name, so past the check on *exists both
  // pointers can be used.
  HasVariable(name, exists);
  // The old content is freed, so the caller must pass an initialised variant; it stays empty when
  // the name is unknown.
  VariantClear(value);
  if (!*exists) return S_OK;
  LPOLESTR names[] = {name};
  DISPID id = DISPID_UNKNOWN;
  m_global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return m_global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value, nullptr, nullptr);
}

HRESULT CWSHScript::InvokeFunctionN(BSTR functionName, VARIANT* params, long count, VARIANT* result) {
  return InvokeScriptFunction(m_global, functionName, params, count, result);
}

// ---- the site ----

HRESULT CWSHScript::GetLCID(LCID* lcid) {
  if (!lcid) return E_POINTER;
  *lcid = LOCALE_USER_DEFAULT;
  return S_OK;
}

HRESULT CWSHScript::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
  auto found = m_objects.find(std::u16string(orvex::com::OleView(name)));
  // An unknown name is passed on as a null object, leaving the answer to AnswerItemInfo.
  return AnswerItemInfo(found == m_objects.end() ? nullptr : found->second, mask, item, typeInfo);
}

HRESULT CWSHScript::GetDocVersionString(BSTR* version) {
  if (!version) return E_POINTER;
  *version = nullptr;
  return E_NOTIMPL;
}


HRESULT CWSHScript::OnStateChange(SCRIPTSTATE state) {
  // The flag follows what the engine reports, not what Run asked for; states other than these two
  // leave it unchanged.
  if (state == SCRIPTSTATE_CONNECTED) m_connected = true;
  if (state == SCRIPTSTATE_DISCONNECTED) m_connected = false;
  return S_OK;
}

HRESULT CWSHScript::OnScriptError(IActiveScriptError* error) {
  EXCEPINFO info{};
  error->GetExceptionInfo(&info);
  // The engine may leave the strings to be filled in on demand, so this must run before they are
  // read. They belong to this method afterwards and are freed below.
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  const CString text = orvex::com::BstrToString(info.bstrSource) + " : " + orvex::com::BstrToString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  MessageBox(nullptr, text, "ScriptError", MB_OK);
  BSTR line = nullptr;
  const HRESULT hr = error->GetSourceLineText(&line);  // read, not shown ("Unknown" when it fails)
  SysFreeString(line);
  return hr;
}

HRESULT CWSHScript::OnEnterScript() {
  ++m_nested;
  return S_OK;
}

// The outermost call's end carries out a stop or close asked for while it ran.
HRESULT CWSHScript::OnLeaveScript() {
  if (m_nested > 0) --m_nested;
  // A script that calls the host, which calls the script again, raises the count to 2; only the
  // return to 0 may change the engine's state, as outer script code is still running before that.
  if (m_nested == 0 && m_engine) {
    if (m_stopRequested) m_engine->SetScriptState(SCRIPTSTATE_DISCONNECTED);
    if (m_closeRequested) m_engine->Close();
  }
  return S_OK;
}

HRESULT CWSHScript::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = m_window;
  return S_OK;
}



HRESULT CWSHScript::GetApplication(IUnknown** application) {
  if (!application) return E_POINTER;
  *application = nullptr;
  return E_NOTIMPL;
}






