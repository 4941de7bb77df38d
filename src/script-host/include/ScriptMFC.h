// CScriptMFC: hosts one Active Scripting engine (JScript, VBScript): creates it by language
// ProgID, serves as its site (named objects, owner window, error reports), parses code into it,
// connects it and calls its global functions by name. Script errors leave as trace records
// (WM_COPYDATA 8765, source "WScript") to the host program's main window and as log lines.
// No script debugger exists on this platform: the debugging side answers as a site without one.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "ScriptSiteBase.h"
#include "platform/activscp.h"
#include "platform/cmdtarget.h"
#include "platform/cstring.h"

class CScriptMFC : public CCmdTarget {
 public:
  CScriptMFC();
  ~CScriptMFC() override;
  CScriptMFC(const CScriptMFC&) = delete;
  CScriptMFC& operator=(const CScriptMFC&) = delete;

  // The outer object and the global object are not read.
  HRESULT Initialize(IUnknown* outer, LPCOLESTR language, IUnknown* global);
  HRESULT LoadScript(LPCOLESTR code, LPCOLESTR pathName, LPCOLESTR fileName);
  HRESULT AddObject(LPCOLESTR name, IDispatch* object, short global);
  HRESULT Run(long ownerWindow);
  HRESULT Stop();
  HRESULT Pause(short stop);
  HRESULT Close(short delay);
  HRESULT Uninitialize();
  // arguments: last first, as Automation passes them
  HRESULT InvokeFunctionN(LPCOLESTR name, VARIANT* arguments, long count, VARIANT* result);
  // The script's global namespace with a new reference, or null.
  IDispatch* GetScript();

  // The site, as the engine sees it (for tests of the site's answers).
  IActiveScriptSite* GetSite();
  // The engine object its error reports name as theirs (CTraceSender's origin).
  void SetErrorOrigin(const void* origin) { m_errorOrigin = origin; }
  // Whether the engine reported a script stopped at its time limit since the last call.
  bool TakeTimeLimitStop() { return std::exchange(m_timeLimitStop, false); }
  // The time limit of the runs the engine begins from now on, in milliseconds (0: none); the
  // one it had before.
  long SetTimeLimit(long ms);
  long TimeLimit() const { return m_timeLimitMs; }

 private:
  class XSite;
  friend class XSite;
  void ReportError(IActiveScriptError* error);

  XSite* m_site;
  std::map<std::string, IDispatch*> m_objects;  // by 8-bit name, not referenced
  IActiveScript* m_engine = nullptr;
  IActiveScriptParse* m_parse = nullptr;
  IDispatch* m_global = nullptr;
  HWND m_ownerWindow = nullptr;
  const void* m_errorOrigin = nullptr;
  bool m_timeLimitStop = false;
  long m_timeLimitMs = -1;  // as last given to the engine
};

// The time limit of one script run, in milliseconds: "ScriptTimeLimit" of the "Application"
// configuration (seconds, default 10; 0 turns the limit off).
long ScriptTimeLimitMilliseconds();
// Takes the memory bound of every script of the process from "ScriptMemoryLimit" of the
// "Application" configuration (megabytes, default 1024; 0 turns the bound off), as each run does.
void UpdateScriptMemoryLimit();

// What every host of a language engine does alike. Creates the engine of a language ProgID
// with its site, its parser and its global namespace, and gives it the time limit and the memory
// bound; on failure nothing is kept and the failing step's code is answered.
HRESULT CreateScriptEngine(LPCOLESTR language, IActiveScriptSite* site, IActiveScript** engine,
                           IActiveScriptParse** parse, IDispatch** global);
// Gives the engine the time limit of the runs it begins from now on (0: none); false when it
// takes none.
bool SetEngineTimeLimit(IActiveScript* engine, long ms);
// A site's answer to GetItemInfo for the object found under the name (null: not found): the
// object with a new reference and, when asked, its class information.
HRESULT AnswerItemInfo(IDispatch* object, DWORD mask, IUnknown** item, ITypeInfo** typeInfo);
// Calls the global function of that name with the arguments (last first), under the memory bound
// configured now; S_FALSE when the script has no such name.
HRESULT InvokeScriptFunction(IDispatch* global, LPCOLESTR name, VARIANT* arguments, long count, VARIANT* result);
