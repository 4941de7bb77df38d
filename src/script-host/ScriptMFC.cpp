/*
 * Drives one script engine for CScriptMFC and holds the free functions that any engine host can
 * use to create an engine, call into it and answer its item requests. Initialize comes first,
 * because it fills the engine, parser and global namespace pointers that the other calls test
 * before use. The engine calls back into XSite, which looks up objects and the window in the host
 * and passes errors to ReportError, the way to the trace record and the log. Uninitialize gives
 * the three pointers back, and until another Initialize the calls that need them answer
 * E_UNEXPECTED.
 */
#include "ScriptMFC.h"

#include <cstdio>
#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "ScriptErrorText.h"
#include "TraceSender.h"
#include "platform/scriptmemory.h"

namespace {

CString Narrow(LPCOLESTR text) { return orvex::com::OleToString(text); }

}  // namespace

// The site of the host, inside it: item information from the host's table, errors as trace
// records, the window given to Run.
class CScriptMFC::XSite final : public CScriptSiteBase {
 public:
  explicit XSite(CScriptMFC& host) : m_host(host) {}

  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override {
    // The name goes through the same narrowing as in AddObject, so both sides build the same key;
    // the map then compares it byte for byte.
    auto found = m_host.m_objects.find(Narrow(name).str());
    return AnswerItemInfo(found == m_host.m_objects.end() ? nullptr : found->second, mask, item, typeInfo);
  }
  HRESULT OnScriptError(IActiveScriptError* error) override {
    m_host.ReportError(error);
    return S_OK;
  }
  HRESULT GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = m_host.m_ownerWindow;
    return S_OK;
  }
  HRESULT GetApplication(IUnknown** application) override {
    if (!application) return E_INVALIDARG;
    *application = nullptr;  // no debug application exists
    return S_OK;
  }

 private:
  CScriptMFC& m_host;
};

CScriptMFC::CScriptMFC() : m_site(new XSite(*this)) {}

CScriptMFC::~CScriptMFC() {
  // The table holds bare pointers, so it is emptied first: an item request made while the engine
  // closes finds nothing instead of an object that may be gone. The site is deleted last, because
  // the engine can call it until it is closed and released.
  m_objects.clear();
  Uninitialize();
  delete m_site;
}

IActiveScriptSite* CScriptMFC::GetSite() { return m_site; }

HRESULT CScriptMFC::Initialize(IUnknown*, LPCOLESTR language, IUnknown*) {
  const HRESULT hr = CreateScriptEngine(language, m_site, &m_engine, &m_parse, &m_global);
  // After a failed creation the field keeps its earlier value, which is -1 at first.
  if (SUCCEEDED(hr)) m_timeLimitMs = ScriptTimeLimitMilliseconds();
  return hr;
}

long CScriptMFC::SetTimeLimit(long ms) {
  const long before = m_timeLimitMs;
  // The field changes only when the engine has taken the new limit, so the returned value can be
  // used to restore the old one. With 10000 in force, SetTimeLimit(0) returns 10000, and
  // SetTimeLimit(10000) later puts it back. Without an engine nothing changes.
  if (ms != m_timeLimitMs && m_engine && SetEngineTimeLimit(m_engine, ms)) m_timeLimitMs = ms;
  return before;
}

HRESULT CScriptMFC::LoadScript(LPCOLESTR code, LPCOLESTR pathName, LPCOLESTR fileName) {
  if (!m_parse) return E_UNEXPECTED;
  // The parser has to be initialized before it is given code. The document names are set before
  // parsing, so that an engine asking for them meanwhile gets those of the new code.
  HRESULT hr = m_parse->InitNew();
  if (FAILED(hr)) return hr;
  m_site->SetDocumentNames(pathName, fileName);
  return m_parse->ParseScriptText(code, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
}

HRESULT CScriptMFC::AddObject(LPCOLESTR name, IDispatch* object, short global) {
  if (!name || !*name) return E_INVALIDARG;
  if (!m_engine) return E_UNEXPECTED;
  // The object is entered before the engine hears of the name, because AddNamedItem may ask the
  // site for it at once. A repeated name replaces the earlier pointer. The caller keeps the object
  // alive as long as the engine may ask for it.
  m_objects[Narrow(name).str()] = object;
  // ISSOURCE lets the script handle the object's events; GLOBALMEMBERS, added below, lets it use
  // the members without naming the object.
  DWORD flags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE;
  if (global) flags |= SCRIPTITEM_GLOBALMEMBERS;
  return m_engine->AddNamedItem(name, flags);
}

HRESULT CScriptMFC::Run(long ownerWindow) {
  // The window is stored before the state changes, since connecting runs the loaded code, which
  // may already need a window or report an error.
  m_ownerWindow = ULongToHwnd(static_cast<DWORD>(ownerWindow));
  CTraceSender::SetOwnerWindow(m_ownerWindow);
  if (!m_engine) return E_UNEXPECTED;
  return m_engine->SetScriptState(SCRIPTSTATE_CONNECTED);
}

HRESULT CScriptMFC::Stop() { return m_engine ? m_engine->SetScriptState(SCRIPTSTATE_DISCONNECTED) : E_UNEXPECTED; }

HRESULT CScriptMFC::Pause(short stop) {
  if (!m_engine) return E_UNEXPECTED;
  return m_engine->SetScriptState(stop ? SCRIPTSTATE_DISCONNECTED : SCRIPTSTATE_CONNECTED);
}

HRESULT CScriptMFC::Close(short delay) {
  if (!m_engine) return E_UNEXPECTED;
  SCRIPTSTATE state = SCRIPTSTATE_UNINITIALIZED;
  HRESULT hr = m_engine->GetScriptState(&state);
  if (FAILED(hr)) return hr;
  // A connected engine is left open, and so is one in any state when delay is set. S_FALSE passes
  // SUCCEEDED, so a caller must compare with S_OK to know that the engine was closed.
  if (state == SCRIPTSTATE_CONNECTED || delay) return S_FALSE;
  return m_engine->Close();
}

HRESULT CScriptMFC::Uninitialize() {
  // Each pointer is set to null once released, so a second call, such as the destructor's, does
  // nothing.
  if (m_parse) {
    m_parse->Release();
    m_parse = nullptr;
  }
  // The global namespace holds its engine: it goes before the engine can.
  if (m_global) {
    m_global->Release();
    m_global = nullptr;
  }
  if (m_engine) {
    m_engine->Close();
    m_engine->Release();
    m_engine = nullptr;
  }
  return S_OK;
}

HRESULT CScriptMFC::InvokeFunctionN(LPCOLESTR name, VARIANT* arguments, long count, VARIANT* result) {
  return InvokeScriptFunction(m_global, name, arguments, count, result);
}

IDispatch* CScriptMFC::GetScript() {
  if (m_global) m_global->AddRef();
  return m_global;
}

// One trace record per error: the description, its source, the line and column (from 0), the
// error and status codes, and the text of the line.
void CScriptMFC::ReportError(IActiveScriptError* error) {
  EXCEPINFO info{};
  error->GetExceptionInfo(&info);
  // An engine may put off filling in the texts until asked, so this has to run before they are
  // read.
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  DWORD context = 0;
  ULONG line = 0;
  LONG column = 0;
  error->GetSourcePosition(&context, &line, &column);
  BSTR lineText = nullptr;
  error->GetSourceLineText(&lineText);
  ScriptErrorReport report;
  report.description = orvex::com::BstrToString(info.bstrDescription).str();
  report.source = orvex::com::BstrToString(info.bstrSource).str();
  report.line = static_cast<int>(line);
  report.column = static_cast<int>(column);
  report.code = static_cast<int>(info.wCode);
  report.scode = static_cast<unsigned>(info.scode);
  report.lineText = orvex::com::BstrToString(lineText).str();
  // The language engines report a run stopped at the time limit as aborted.
  if (static_cast<HRESULT>(info.scode) == E_ABORT) m_timeLimitStop = true;
  CTraceSender::Send("WScript", report.line, FormatScriptError(report).c_str(), m_errorOrigin);
  // The log keeps it too: a program without a main window would lose it otherwise.
  CLog::SetInfo(report.line + 1, "WScript", CLog::Error);
  CLog::Log("%s (line %d, column %d: %s)", report.description.c_str(), report.line + 1, report.column + 1,
            report.lineText.c_str());
  // These strings belong to the receiver of the error; the report already has its own copies.
  SysFreeString(lineText);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrHelpFile);
}

long ScriptTimeLimitMilliseconds() { return CMemoryImpl::GetScriptTimeLimitMs(); }

void UpdateScriptMemoryLimit() { orvex::SetScriptMemoryLimit(CMemoryImpl::GetScriptMemoryLimitBytes()); }

HRESULT CreateScriptEngine(LPCOLESTR language, IActiveScriptSite* site, IActiveScript** engine,
                           IActiveScriptParse** parse, IDispatch** global) {
  *engine = nullptr;
  *parse = nullptr;
  *global = nullptr;
  CLSID clsid{};
  // A failed step skips those after it, so hr still holds the first failure at the end. The
  // outputs are set to null above without a release, so callers pass pointers that own nothing.
  HRESULT hr = CLSIDFromProgID(language, &clsid);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IActiveScript,
                          reinterpret_cast<void**>(engine));
  if (SUCCEEDED(hr)) hr = (*engine)->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(parse));
  if (SUCCEEDED(hr)) hr = (*engine)->SetScriptSite(site);
  if (SUCCEEDED(hr)) hr = (*engine)->GetScriptDispatch(nullptr, global);
  if (FAILED(hr)) {
    if (*global) (*global)->Release();
    if (*parse) (*parse)->Release();
    if (*engine) {
      (*engine)->Close();
      (*engine)->Release();
    }
    *engine = nullptr;
    *parse = nullptr;
    *global = nullptr;
    return hr;
  }
  // The result of setting the time limit is not used: an engine that takes none still counts as
  // created.
  UpdateScriptMemoryLimit();
  // An endless loop in a script must not hang the program.
  SetEngineTimeLimit(*engine, ScriptTimeLimitMilliseconds());
  return S_OK;
}

bool SetEngineTimeLimit(IActiveScript* engine, long ms) {
  IActiveScriptProperty* property = nullptr;
  if (engine->QueryInterface(IID_IActiveScriptProperty, reinterpret_cast<void**>(&property)) != S_OK) return false;
  VARIANT limit;
  VariantInit(&limit);
  limit.vt = VT_I4;
  limit.lVal = ms;
  const bool set = SUCCEEDED(property->SetProperty(SCRIPTPROP_TIMELIMIT, nullptr, &limit));
  property->Release();
  return set;
}

HRESULT InvokeScriptFunction(IDispatch* global, LPCOLESTR name, VARIANT* arguments, long count, VARIANT* result) {
  if (!global || !name) return E_UNEXPECTED;
  UpdateScriptMemoryLimit();
  // GetIDsOfNames takes names through non-const pointers, hence a writable copy that lives through
  // the lookup.
  std::u16string copy(orvex::com::OleView(name));
  LPOLESTR names[] = {copy.data()};
  DISPID id = DISPID_UNKNOWN;
  // S_FALSE is a success code, so callers must check for S_OK before they rely on the result.
  if (global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) != S_OK) return S_FALSE;
  // With a count of 0 or less no arguments are passed, and the pointer may then be null.
  DISPPARAMS params{count > 0 ? arguments : nullptr, nullptr, static_cast<UINT>(count > 0 ? count : 0), 0};
  return global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

HRESULT AnswerItemInfo(IDispatch* object, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
  // The outputs asked for are set to null before the object is looked at, so a name not found
  // leaves no stale pointer behind.
  if (mask & SCRIPTINFO_ITYPEINFO) {
    if (!typeInfo) return E_INVALIDARG;
    *typeInfo = nullptr;
  }
  if (mask & SCRIPTINFO_IUNKNOWN) {
    if (!item) return E_INVALIDARG;
    *item = nullptr;
  }
  if (!object) return TYPE_E_ELEMENTNOTFOUND;
  if (mask & SCRIPTINFO_ITYPEINFO) {
    IProvideClassInfo* provider = nullptr;
    HRESULT hr = object->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&provider));
    if (FAILED(hr)) return hr;
    hr = provider->GetClassInfo(typeInfo);
    provider->Release();
    if (FAILED(hr)) return hr;
  }
  // The object comes after the class information, so a failure there returns without a reference
  // taken on the object.
  if (mask & SCRIPTINFO_IUNKNOWN) {
    object->AddRef();
    *item = object;
  }
  return S_OK;
}
