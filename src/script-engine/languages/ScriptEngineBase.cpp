/*
 * Takes a script language through its life for a host, leaving compiling, execution and cleanup to
 * virtual hooks. The site has to be set first: named items, parsing and starting are refused
 * without it. Parsed text is compiled at once but queued, and RunPending drains the queue when the
 * engine is started or connected, holding a CEntry around each unit. Entries nest, so each one
 * saves the deadline, the timed-out flag and the memory share it found and puts them back when it
 * ends. Close ends the cycle for good: no later call leaves the closed state.
 */
#include "ScriptEngineBase.h"

#include <time.h>

#include <cstdio>

#include "platform/scriptmemory.h"

namespace {

constexpr int kPollInterval = 1000;  // loop turns between two looks at the clock

// Each byte becomes one UTF-16 unit, so this suits ASCII text and does not decode UTF-8. The cast
// through unsigned char keeps byte 0xE9 as 0x00E9 where a signed char would give 0xFFE9.
std::u16string Widen(const char* text) {
  std::u16string out;
  for (; *text; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

}  // namespace

// The length test also keeps b[i] in range. Without case sensitivity only A to Z are folded ('A'
// 65 becomes 97), so accented letters still differ by case. FoldCase must keep the same rule, so
// that two names match here exactly when their folded forms are equal.
bool NamesEqual(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  if (caseSensitive) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::u16string FoldCase(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

// ---- CScriptError ----

HRESULT CScriptError::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IActiveScriptError) {
    *object = static_cast<IActiveScriptError*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CScriptError::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

// The strings are allocated anew on every call and belong to the caller. Fields not set here stay
// zero, so there is no help file and no deferred fill-in.
HRESULT CScriptError::GetExceptionInfo(EXCEPINFO* info) {
  if (!info) return E_POINTER;
  *info = EXCEPINFO{};
  info->wCode = m_info.code;
  info->scode = m_info.scode;
  info->bstrSource = orvex::com::AllocBstr(m_info.source);
  info->bstrDescription = orvex::com::AllocBstr(m_info.description);
  return S_OK;
}

// Any of the pointers may be null. Line and column count from 0, so a host that shows them to
// people adds 1. The context is 0 because ParseScriptText does not keep the one it is given.
HRESULT CScriptError::GetSourcePosition(DWORD* sourceContext, ULONG* line, LONG* charPosition) {
  if (sourceContext) *sourceContext = 0;
  if (line) *line = m_info.line;
  if (charPosition) *charPosition = m_info.column;
  return S_OK;
}

HRESULT CScriptError::GetSourceLineText(BSTR* line) {
  if (!line) return E_POINTER;
  *line = orvex::com::AllocBstr(m_info.lineText);
  return S_OK;
}

// ---- CScriptEngineBase ----

CScriptEngineBase::CScriptEngineBase(bool caseSensitiveNames)
    : m_caseSensitive(caseSensitiveNames), m_share(orvex::OpenScriptShare()) {}

// The language has freed what it held (CloseLanguage, in the language's own destructor at the
// latest): what is left in the share, held by the host, counts in the whole from now on.
CScriptEngineBase::~CScriptEngineBase() { orvex::CloseScriptShare(m_share); }

// Each interface is a separate base with its own pointer value, hence the casts. IUnknown is
// answered with the IActiveScript pointer every time, because COM compares that pointer to tell
// whether two objects are the same.
HRESULT CScriptEngineBase::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IActiveScript)
    *object = static_cast<IActiveScript*>(this);
  else if (iid == IID_IActiveScriptParse)
    *object = static_cast<IActiveScriptParse*>(this);
  else if (iid == IID_IActiveScriptProperty)
    *object = static_cast<IActiveScriptProperty*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CScriptEngineBase::AddRef() { return ++m_refs; }

ULONG CScriptEngineBase::Release() {
  const ULONG left = --m_refs;
  if (left == 0) {
    // CloseLanguage is virtual and has to run before the delete: in this class's destructor the
    // language's part is already gone. The flag is set first so that a Close made during the
    // cleanup does not start it again.
    if (!m_languageClosed) {
      m_languageClosed = true;
      CloseLanguage();
    }
    delete this;
  }
  return left;
}

void CScriptEngineBase::ChangeState(SCRIPTSTATE state) {
  if (m_state == state) return;
  // The state is stored before the site is told, so a site that asks for it inside OnStateChange
  // gets the new one.
  m_state = state;
  if (m_site) m_site->OnStateChange(state);
}

HRESULT CScriptEngineBase::SetScriptSite(IActiveScriptSite* site) {
  if (!site) return E_POINTER;
  // A site is accepted once in the engine's life; a second one, or one offered after Close, is
  // refused.
  if (m_site || m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  m_site = site;
  ChangeState(SCRIPTSTATE_INITIALIZED);
  return S_OK;
}

HRESULT CScriptEngineBase::GetScriptSite(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return m_site ? m_site->QueryInterface(iid, object) : S_FALSE;
}

bool CScriptEngineBase::CanRun() const {
  return m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED || m_state == SCRIPTSTATE_DISCONNECTED;
}

void CScriptEngineBase::RunPending() {
  // Code parsed while waiting runs in the order it came; a unit may parse more.
  while (!m_pending.empty() && CanRun()) {
    // The unit leaves the queue before it runs. A script that makes the host parse more code
    // re-enters this loop, which would otherwise run the same unit again, and Close empties the
    // queue while the unit is still executing.
    std::unique_ptr<CompiledCode> code = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    CEntry entry(*this);
    Execute(*code);
  }
}

HRESULT CScriptEngineBase::SetScriptState(SCRIPTSTATE state) {
  if (m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  switch (state) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED:
      if (!m_site || m_state == SCRIPTSTATE_UNINITIALIZED) return E_UNEXPECTED;
      ChangeState(state);
      RunPending();
      return S_OK;
    case SCRIPTSTATE_DISCONNECTED:
      if (!CanRun()) return E_UNEXPECTED;
      ChangeState(state);
      return S_OK;
    // Going back to initialized keeps the queue and the items; code parsed from then on waits for
    // the next start or connect.
    case SCRIPTSTATE_INITIALIZED:
      if (!m_site) return E_UNEXPECTED;
      ChangeState(state);
      return S_OK;
    case SCRIPTSTATE_CLOSED:
      return Close();
    default:
      return E_INVALIDARG;
  }
}

HRESULT CScriptEngineBase::GetScriptState(SCRIPTSTATE* state) {
  if (!state) return E_POINTER;
  *state = m_state;
  return S_OK;
}

HRESULT CScriptEngineBase::Close() {
  if (m_state == SCRIPTSTATE_CLOSED) return S_OK;
  if (!m_languageClosed) {
    m_languageClosed = true;
    // The language is closed while the items and the site still exist, as its cleanup may use
    // them. The site is released last so that it still hears of the change to closed.
    CloseLanguage();
  }
  m_pending.clear();
  m_items.clear();
  ChangeState(SCRIPTSTATE_CLOSED);
  m_site.Release();
  return S_OK;
}

CScriptEngineBase::NamedItem* CScriptEngineBase::FindItem(std::u16string_view name) {
  for (auto& item : m_items)
    if (NamesEqual(item->name, name, m_caseSensitive)) return item.get();
  return nullptr;
}

HRESULT CScriptEngineBase::AddNamedItem(LPCOLESTR name, DWORD flags) {
  if (!name || !*name) return E_INVALIDARG;
  if (!m_site || m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  std::u16string_view text = orvex::com::OleView(name);
  // Adding a name again reuses its entry, so pointers to it stay valid, but takes the new spelling
  // and flags and drops the cached object. In a language that ignores case, "Form" and then "form"
  // give one item.
  NamedItem* item = FindItem(text);
  if (!item) {
    m_items.push_back(std::make_unique<NamedItem>());
    item = m_items.back().get();
  }
  item->name = std::u16string(text);
  item->flags = flags;
  item->object.Release();
  OnItemAdded(*item);
  return S_OK;
}

// The returned pointer is borrowed from the item; a caller that keeps it adds its own reference. A
// failed lookup is not remembered, so the next use asks the site again.
IDispatch* CScriptEngineBase::ItemObject(NamedItem& item) {
  if (item.object || !m_site) return item.object;
  std::u16string name = item.name;  // NUL-terminated for the site
  IUnknown* unknown = nullptr;
  if (m_site->GetItemInfo(name.c_str(), SCRIPTINFO_IUNKNOWN, &unknown, nullptr) != S_OK || !unknown) return nullptr;
  IDispatch* dispatch = nullptr;
  // Attach takes over the reference QueryInterface gave, without adding another.
  if (unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)) == S_OK) item.object.Attach(dispatch);
  unknown->Release();
  return item.object;
}

HRESULT CScriptEngineBase::AddTypeLib(REFGUID, DWORD, DWORD, DWORD) { return E_NOTIMPL; }

HRESULT CScriptEngineBase::GetScriptDispatch(LPCOLESTR itemName, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  if (itemName && *itemName) return E_NOTIMPL;  // one namespace: the global one
  if (m_state == SCRIPTSTATE_CLOSED || m_state == SCRIPTSTATE_UNINITIALIZED) return E_UNEXPECTED;
  return NewGlobalDispatch(dispatch);
}

HRESULT CScriptEngineBase::GetCurrentScriptThreadID(DWORD* threadId) {
  if (!threadId) return E_POINTER;
  *threadId = 0;
  return S_OK;
}

HRESULT CScriptEngineBase::GetScriptThreadID(DWORD, DWORD* threadId) { return GetCurrentScriptThreadID(threadId); }

HRESULT CScriptEngineBase::GetScriptThreadState(DWORD, SCRIPTTHREADSTATE* state) {
  if (!state) return E_POINTER;
  *state = m_entryDepth > 0 ? SCRIPTTHREADSTATE_RUNNING : SCRIPTTHREADSTATE_NOTINSCRIPT;
  return S_OK;
}

HRESULT CScriptEngineBase::InterruptScriptThread(DWORD, const EXCEPINFO*, DWORD) { return E_NOTIMPL; }
HRESULT CScriptEngineBase::Clone(IActiveScript** clone) {
  if (clone) *clone = nullptr;
  return E_NOTIMPL;
}

HRESULT CScriptEngineBase::InitNew() {
  if (m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  // Loading code again into a running engine keeps what it holds.
  if (m_state == SCRIPTSTATE_UNINITIALIZED && m_site) ChangeState(SCRIPTSTATE_INITIALIZED);
  return S_OK;
}

HRESULT CScriptEngineBase::AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, DWORD_PTR,
                                        ULONG, DWORD, BSTR* name, EXCEPINFO*) {
  if (name) *name = nullptr;
  return E_NOTIMPL;
}

// S_OK says that the code compiled and was queued or run, or that there was nothing to run. Errors
// while it runs reach the host only through OnScriptError, since Execute returns nothing. In a
// disconnected engine the code stays queued, although CanRun is true there.
HRESULT CScriptEngineBase::ParseScriptText(LPCOLESTR code, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD_PTR,
                                           ULONG startingLine, DWORD flags, VARIANT* result, EXCEPINFO* exception) {
  if (result) VariantInit(result);
  if (exception) *exception = EXCEPINFO{};
  if (!m_site || m_state == SCRIPTSTATE_CLOSED || m_state == SCRIPTSTATE_UNINITIALIZED) return E_UNEXPECTED;
  if (flags & SCRIPTTEXT_ISEXPRESSION) return E_NOTIMPL;
  std::unique_ptr<CompiledCode> compiled;
  HRESULT hr = Compile(orvex::com::OleView(code), startingLine, compiled);
  if (FAILED(hr) || !compiled) return hr;
  m_pending.push_back(std::move(compiled));
  if (m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED) RunPending();
  return S_OK;
}

HRESULT CScriptEngineBase::GetProperty(DWORD property, VARIANT*, VARIANT* value) {
  if (!value) return E_POINTER;
  if (property != SCRIPTPROP_TIMELIMIT) return E_NOTIMPL;
  VariantInit(value);
  value->vt = VT_I4;
  value->lVal = m_timeLimitMs;
  return S_OK;
}

HRESULT CScriptEngineBase::SetProperty(DWORD property, VARIANT*, VARIANT* value) {
  if (!value) return E_POINTER;
  if (property != SCRIPTPROP_TIMELIMIT) return E_NOTIMPL;
  VARIANT number;
  VariantInit(&number);
  // Whatever converts to a number is taken, such as the string "5000". A refused value leaves the
  // old limit in force. Zero turns the limit off at once, even for a running script, while a
  // changed positive limit counts from the next entry.
  if (FAILED(VariantChangeType(&number, value, 0, VT_I4)) || number.lVal < 0) return E_INVALIDARG;
  m_timeLimitMs = number.lVal;
  return S_OK;
}

// The report is the host's: it is made outside the share of the script, which may have taken all
// it may hold (an out-of-memory error is reported whole).
void CScriptEngineBase::ReportError(const ScriptErrorInfo& error) {
  if (!m_site) return;
  const unsigned share = orvex::EnterScriptShare(0);
  CScriptError* report = new CScriptError(error);
  m_site->OnScriptError(report);
  // Drops the reference the report was created with; a site that wants to keep the report must
  // have added its own.
  report->Release();
  orvex::EnterScriptShare(share);
}

HWND CScriptEngineBase::SiteWindow() {
  HWND window = nullptr;
  if (!m_site) return nullptr;
  IActiveScriptSiteWindow* siteWindow = nullptr;
  if (m_site->QueryInterface(IID_IActiveScriptSiteWindow, reinterpret_cast<void**>(&siteWindow)) == S_OK) {
    if (siteWindow->GetWindow(&window) != S_OK) window = nullptr;
    siteWindow->Release();
  }
  return window;
}

// ---- time limit ----

CScriptEngineBase::CEntry::CEntry(CScriptEngineBase& engine)
    : m_engine(engine),
      m_savedDeadline(engine.m_deadline),
      m_savedTimedOut(engine.m_timedOut),
      m_savedShare(orvex::EnterScriptShare(engine.m_share)) {
  m_engine.AddRef();  // a script may drop the host's last reference while it runs
  if (m_engine.m_site) m_engine.m_site->OnEnterScript();
  ++m_engine.m_entryDepth;
  m_engine.m_timedOut = false;
  m_engine.m_pollCountdown = kPollInterval;
  // Set after OnEnterScript, so the site's own work there is not charged to the script. A nested
  // entry gets the full limit, whatever the outer one has left.
  m_engine.m_deadline = NowMs() + m_engine.m_timeLimitMs;
}

CScriptEngineBase::CEntry::~CEntry() {
  --m_engine.m_entryDepth;
  m_engine.m_deadline = m_savedDeadline;
  m_engine.m_timedOut = m_savedTimedOut;
  if (m_engine.m_site) m_engine.m_site->OnLeaveScript();
  // The share is switched back before Release, which may destroy the engine and close that share.
  // Release stays last because nothing may touch the engine after it.
  orvex::EnterScriptShare(m_savedShare);
  m_engine.Release();
}

CScriptEngineBase::CHostCall::CHostCall(CScriptEngineBase& engine) : m_engine(engine), m_start(NowMs()) {}

// Moves the deadline by the length of the call. With a limit of 10000 ms and an entry at 5000 the
// deadline is 15000; a dialog open from 6000 to 36000 moves it to 45000, leaving the 9000 ms that
// were left before. An entry nested in the call has restored the deadline by then.
CScriptEngineBase::CHostCall::~CHostCall() { m_engine.m_deadline += NowMs() - m_start; }

std::int64_t CScriptEngineBase::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  // Seconds are widened to 64 bits before multiplying. 12 s and 345678901 ns give 12345.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool CScriptEngineBase::CheckClock() {
  // Restarting the count makes TimeIsUp answer 999 calls without the clock and read it on the
  // 1000th. The flag is tested before the limit, so a script already stopped stays stopped even if
  // the limit is then set to zero.
  m_pollCountdown = kPollInterval;
  if (m_timedOut) return true;
  if (m_timeLimitMs <= 0 || m_entryDepth == 0) return false;
  if (NowMs() >= m_deadline) m_timedOut = true;
  return m_timedOut;
}

// Only the position and line text come from where; its source, code and description are ignored.
// %g prints 10000 ms as 10 and 2500 ms as 2.5.
ScriptErrorInfo CScriptEngineBase::TimeLimitError(const std::u16string& source, const ScriptErrorInfo& where) const {
  ScriptErrorInfo error;
  error.line = where.line;
  error.column = where.column;
  error.lineText = where.lineText;
  error.scode = E_ABORT;
  error.source = source;
  char text[160];
  std::snprintf(text, sizeof text, "The script ran longer than its time limit of %g seconds and was stopped",
                m_timeLimitMs / 1000.0);
  error.description = Widen(text);
  return error;
}
