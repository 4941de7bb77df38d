// Active Scripting: the interfaces between a script language engine and the program that hosts
// it. The host creates an engine by its language's ProgID ("JScript", "VBScript"), gives it a
// site, names the objects scripts may use (the engine asks the site for each one when it needs
// it), parses code into it and connects it; the engine reports errors and its comings and goings
// through the site. No script debugger exists on this platform, so the debugging interfaces are
// only what a site answers when the engine asks.
#pragma once

#include "platform/com.h"
#include "platform/oleauto.h"

enum SCRIPTSTATE {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_INITIALIZED = 5,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4,
};

enum SCRIPTTHREADSTATE {
  SCRIPTTHREADSTATE_NOTINSCRIPT = 0,
  SCRIPTTHREADSTATE_RUNNING = 1,
};

#define SCRIPTITEM_ISVISIBLE 0x00000002
#define SCRIPTITEM_ISSOURCE 0x00000004
#define SCRIPTITEM_GLOBALMEMBERS 0x00000008
#define SCRIPTITEM_ISPERSISTENT 0x00000040
#define SCRIPTITEM_CODEONLY 0x00000200
#define SCRIPTITEM_NOCODE 0x00000400

#define SCRIPTINFO_IUNKNOWN 0x00000001
#define SCRIPTINFO_ITYPEINFO 0x00000002

#define SCRIPTTEXT_ISVISIBLE 0x00000002
#define SCRIPTTEXT_ISEXPRESSION 0x00000020
#define SCRIPTTEXT_ISPERSISTENT 0x00000040

// Properties an engine takes through IActiveScriptProperty. The time limit is this platform's:
// milliseconds of script running time (time spent in calls out to host objects does not count)
// one entry into the engine may take before the engine stops it; 0 means no limit.
#define SCRIPTPROP_TIMELIMIT 0x4F520001

#define OLESCRIPT_E_SYNTAX ((HRESULT)0x80020101)
#define SCRIPT_E_REPORTED ((HRESULT)0x80020101)

extern const IID IID_IActiveScript;
extern const IID IID_IActiveScriptParse;
extern const IID IID_IActiveScriptSite;
extern const IID IID_IActiveScriptSiteWindow;
extern const IID IID_IActiveScriptSiteDebug;
extern const IID IID_IActiveScriptError;
extern const IID IID_IActiveScriptProperty;
extern const IID IID_IDebugDocumentHost;

// The language engines of this platform, served by the library ScriptLanguages under the ProgIDs
// "JScript" (also "JavaScript") and "VBScript" (also "VBS").
extern const CLSID CLSID_JScript;
extern const CLSID CLSID_VBScript;
// VBScript's regular expressions and dictionaries, served by the same library under the ProgIDs
// "VBScript.RegExp" and "Scripting.Dictionary".
extern const CLSID CLSID_VBScriptRegExp;
extern const CLSID CLSID_ScriptingDictionary;

struct IActiveScriptError : IUnknown {
  virtual HRESULT GetExceptionInfo(EXCEPINFO* info) = 0;
  // line and character position count from 0
  virtual HRESULT GetSourcePosition(DWORD* sourceContext, ULONG* line, LONG* charPosition) = 0;
  virtual HRESULT GetSourceLineText(BSTR* line) = 0;

 protected:
  ~IActiveScriptError() = default;
};

struct IActiveScriptSite : IUnknown {
  virtual HRESULT GetLCID(LCID* lcid) = 0;
  virtual HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetDocVersionString(BSTR* version) = 0;
  virtual HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* exception) = 0;
  virtual HRESULT OnStateChange(SCRIPTSTATE state) = 0;
  virtual HRESULT OnScriptError(IActiveScriptError* error) = 0;
  virtual HRESULT OnEnterScript() = 0;
  virtual HRESULT OnLeaveScript() = 0;

 protected:
  ~IActiveScriptSite() = default;
};

struct IActiveScriptSiteWindow : IUnknown {
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;

 protected:
  ~IActiveScriptSiteWindow() = default;
};

// What a site answers a debugging engine. Document contexts, applications and nodes are objects
// of a debugger, which this platform does not have: they stay opaque.
struct IActiveScriptSiteDebug : IUnknown {
  virtual HRESULT GetDocumentContextFromPosition(DWORD_PTR sourceContext, ULONG charOffset, ULONG numChars,
                                                 IUnknown** context) = 0;
  virtual HRESULT GetApplication(IUnknown** application) = 0;
  virtual HRESULT GetRootApplicationNode(IUnknown** node) = 0;
  virtual HRESULT OnScriptErrorDebug(IActiveScriptError* error, BOOL* enterDebugger,
                                     BOOL* callOnScriptErrorWhenContinuing) = 0;

 protected:
  ~IActiveScriptSiteDebug() = default;
};

struct IDebugDocumentHost : IUnknown {
  virtual HRESULT GetDeferredText(DWORD textStartCookie, OLECHAR* chars, WORD* attributes, ULONG* numChars,
                                  ULONG maxChars) = 0;
  virtual HRESULT GetScriptTextAttributes(LPCOLESTR code, ULONG numCodeChars, LPCOLESTR delimiter, DWORD flags,
                                          WORD* attributes) = 0;
  virtual HRESULT OnCreateDocumentContext(IUnknown** outer) = 0;
  virtual HRESULT GetPathName(BSTR* longName, BOOL* isOriginalFile) = 0;
  virtual HRESULT GetFileName(BSTR* shortName) = 0;
  virtual HRESULT NotifyChanged() = 0;

 protected:
  ~IDebugDocumentHost() = default;
};

struct IActiveScript : IUnknown {
  virtual HRESULT SetScriptSite(IActiveScriptSite* site) = 0;
  virtual HRESULT GetScriptSite(REFIID iid, void** object) = 0;
  virtual HRESULT SetScriptState(SCRIPTSTATE state) = 0;
  virtual HRESULT GetScriptState(SCRIPTSTATE* state) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT AddNamedItem(LPCOLESTR name, DWORD flags) = 0;
  virtual HRESULT AddTypeLib(REFGUID typeLib, DWORD major, DWORD minor, DWORD flags) = 0;
  virtual HRESULT GetScriptDispatch(LPCOLESTR itemName, IDispatch** dispatch) = 0;
  virtual HRESULT GetCurrentScriptThreadID(DWORD* threadId) = 0;
  virtual HRESULT GetScriptThreadID(DWORD win32ThreadId, DWORD* threadId) = 0;
  virtual HRESULT GetScriptThreadState(DWORD threadId, SCRIPTTHREADSTATE* state) = 0;
  virtual HRESULT InterruptScriptThread(DWORD threadId, const EXCEPINFO* info, DWORD flags) = 0;
  virtual HRESULT Clone(IActiveScript** clone) = 0;

 protected:
  ~IActiveScript() = default;
};

struct IActiveScriptParse : IUnknown {
  virtual HRESULT InitNew() = 0;
  virtual HRESULT AddScriptlet(LPCOLESTR defaultName, LPCOLESTR code, LPCOLESTR itemName, LPCOLESTR subItemName,
                               LPCOLESTR eventName, LPCOLESTR delimiter, DWORD_PTR sourceContext,
                               ULONG startingLine, DWORD flags, BSTR* name, EXCEPINFO* exception) = 0;
  virtual HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR itemName, IUnknown* context, LPCOLESTR delimiter,
                                  DWORD_PTR sourceContext, ULONG startingLine, DWORD flags, VARIANT* result,
                                  EXCEPINFO* exception) = 0;

 protected:
  ~IActiveScriptParse() = default;
};

struct IActiveScriptProperty : IUnknown {
  virtual HRESULT GetProperty(DWORD property, VARIANT* index, VARIANT* value) = 0;
  virtual HRESULT SetProperty(DWORD property, VARIANT* index, VARIANT* value) = 0;

 protected:
  ~IActiveScriptProperty() = default;
};
