// CScriptEngineBase: what every language engine of this platform shares behind IActiveScript:
// the state machine, the site, the named items (asked of the site when first used), the code
// parsed before the engine started, error reports, entry and exit notifications and the time
// limit. A language supplies compiling, running, its global namespace and its closing.
//
// The time limit counts the engine's own running time within one entry from the host (a call of
// a script function, the running of parsed code); time spent in calls out to host objects does
// not count, so a script that waits for a dialog or a server is not stopped for it. A script
// that runs past the limit is stopped with an error report that no error handler can catch,
// placed where the script was running then.
//
// The memory of each engine counts in a share of the script memory bound of the process
// (platform/scriptmemory.h), the bound every script engine's memory counts against: what the
// engine holds, and what is made while one of its entries runs, until it is freed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/activscp.h"

// One error as the engine reports it to its site.
struct ScriptErrorInfo {
  SCODE scode = E_FAIL;
  WORD code = 0;              // the language's error number
  std::u16string source;      // "VBScript runtime error", "JScript compilation error", ...
  std::u16string description;
  ULONG line = 0;             // from 0
  LONG column = 0;            // from 0
  std::u16string lineText;
};

class CScriptEngineBase : public IActiveScript, public IActiveScriptParse, public IActiveScriptProperty {
 public:
  // Code compiled by a language, waiting to run.
  struct CompiledCode {
    virtual ~CompiledCode() = default;
  };

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IActiveScript
  HRESULT SetScriptSite(IActiveScriptSite* site) override;
  HRESULT GetScriptSite(REFIID iid, void** object) override;
  HRESULT SetScriptState(SCRIPTSTATE state) override;
  HRESULT GetScriptState(SCRIPTSTATE* state) override;
  HRESULT Close() override;
  HRESULT AddNamedItem(LPCOLESTR name, DWORD flags) override;
  HRESULT AddTypeLib(REFGUID typeLib, DWORD major, DWORD minor, DWORD flags) override;
  HRESULT GetScriptDispatch(LPCOLESTR itemName, IDispatch** dispatch) override;
  HRESULT GetCurrentScriptThreadID(DWORD* threadId) override;
  HRESULT GetScriptThreadID(DWORD win32ThreadId, DWORD* threadId) override;
  HRESULT GetScriptThreadState(DWORD threadId, SCRIPTTHREADSTATE* state) override;
  HRESULT InterruptScriptThread(DWORD threadId, const EXCEPINFO* info, DWORD flags) override;
  HRESULT Clone(IActiveScript** clone) override;
  // IActiveScriptParse
  HRESULT InitNew() override;
  HRESULT AddScriptlet(LPCOLESTR defaultName, LPCOLESTR code, LPCOLESTR itemName, LPCOLESTR subItemName,
                       LPCOLESTR eventName, LPCOLESTR delimiter, DWORD_PTR sourceContext, ULONG startingLine,
                       DWORD flags, BSTR* name, EXCEPINFO* exception) override;
  HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR itemName, IUnknown* context, LPCOLESTR delimiter,
                          DWORD_PTR sourceContext, ULONG startingLine, DWORD flags, VARIANT* result,
                          EXCEPINFO* exception) override;
  // IActiveScriptProperty
  HRESULT GetProperty(DWORD property, VARIANT* index, VARIANT* value) override;
  HRESULT SetProperty(DWORD property, VARIANT* index, VARIANT* value) override;

  // A named item as scripts see it.
  struct NamedItem {
    std::u16string name;
    DWORD flags = 0;
    CComPtr<IDispatch> object;  // fetched from the site on first use; dropped when re-added
  };
  // The item's object (asked of the site the first time), or null; `name` compared as the
  // language compares names.
  IDispatch* ItemObject(NamedItem& item);
  NamedItem* FindItem(std::u16string_view name);
  const std::vector<std::unique_ptr<NamedItem>>& Items() const { return m_items; }

  // True while the engine may run code (started, connected or disconnected and not closed).
  bool CanRun() const;
  // Whether calls from the host reach script functions: a disconnected engine's are refused.
  bool IsConnected() const { return m_state == SCRIPTSTATE_CONNECTED || m_state == SCRIPTSTATE_STARTED; }

  // Reports an error through the site (and counts it); the scripting side goes on as its
  // language says.
  void ReportError(const ScriptErrorInfo& error);
  IActiveScriptSite* Site() const { return m_site; }
  HWND SiteWindow();

  // ---- time limit ----
  // An entry from the host: tells the site, starts the entry's running time.
  class CEntry {
   public:
    explicit CEntry(CScriptEngineBase& engine);
    ~CEntry();
    CEntry(const CEntry&) = delete;
    CEntry& operator=(const CEntry&) = delete;

   private:
    CScriptEngineBase& m_engine;
    std::int64_t m_savedDeadline;
    bool m_savedTimedOut;
    unsigned m_savedShare;
  };
  // A call out of the script into a host object: its time is not the script's.
  class CHostCall {
   public:
    explicit CHostCall(CScriptEngineBase& engine);
    ~CHostCall();
    CHostCall(const CHostCall&) = delete;
    CHostCall& operator=(const CHostCall&) = delete;

   private:
    CScriptEngineBase& m_engine;
    std::int64_t m_start;
  };
  // True once the running entry has used up its time (then it stays true until the entry
  // ends). Cheap enough to call at every loop turn.
  bool TimeIsUp() {
    if (m_timedOut) return true;
    if (--m_pollCountdown > 0) return false;
    return CheckClock();
  }
  // Reads the clock now (the countdown above spares most calls that).
  bool CheckClock();
  bool TimedOut() const { return m_timedOut; }
  // A coarse monotonic clock in milliseconds: cheap enough to read around every host call.
  static std::int64_t NowMs();
  // The error a script stopped by the time limit reports, placed where `where` is.
  ScriptErrorInfo TimeLimitError(const std::u16string& source, const ScriptErrorInfo& where = {}) const;
  int EntryDepth() const { return m_entryDepth; }
  // The engine's share of the script memory bound.
  unsigned MemoryShare() const { return m_share; }

 protected:
  explicit CScriptEngineBase(bool caseSensitiveNames);
  virtual ~CScriptEngineBase();

  // Language hooks.
  // Compiles code (reporting a syntax error through ReportError and answering
  // OLESCRIPT_E_SYNTAX), or null code with S_OK for nothing to run.
  virtual HRESULT Compile(std::u16string_view code, ULONG startingLine, std::unique_ptr<CompiledCode>& compiled) = 0;
  // Runs compiled code inside an entry; errors are reported by the language.
  virtual void Execute(CompiledCode& code) = 0;
  // The script's global namespace as a new dispatch (one reference for the caller).
  virtual HRESULT NewGlobalDispatch(IDispatch** dispatch) = 0;
  // A named item was added again: cached objects of that name must go.
  virtual void OnItemAdded(NamedItem& item) {}
  // Frees everything the language holds (called once, by Close or destruction).
  virtual void CloseLanguage() = 0;

  SCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;

 private:
  void ChangeState(SCRIPTSTATE state);
  void RunPending();

  ULONG m_refs = 1;
  bool m_caseSensitive;
  CComPtr<IActiveScriptSite> m_site;
  std::vector<std::unique_ptr<NamedItem>> m_items;
  std::vector<std::unique_ptr<CompiledCode>> m_pending;
  bool m_languageClosed = false;
  unsigned m_share;

  long m_timeLimitMs = 0;
  int m_entryDepth = 0;
  int m_pollCountdown = 0;
  bool m_timedOut = false;
  std::int64_t m_deadline = 0;  // in NowMs() time
};

// The IActiveScriptError object handed to OnScriptError.
class CScriptError final : public IActiveScriptError {
 public:
  explicit CScriptError(const ScriptErrorInfo& info) : m_info(info) {}
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT GetExceptionInfo(EXCEPINFO* info) override;
  HRESULT GetSourcePosition(DWORD* sourceContext, ULONG* line, LONG* charPosition) override;
  HRESULT GetSourceLineText(BSTR* line) override;

 private:
  ~CScriptError() = default;
  ScriptErrorInfo m_info;
  ULONG m_refs = 1;
};

// Case rules for the names of one language.
bool NamesEqual(std::u16string_view a, std::u16string_view b, bool caseSensitive);
std::u16string FoldCase(std::u16string_view name);  // ASCII letters to lower case
