// CScriptSiteBase: what every site of a language engine answers alike: its four interfaces, the
// debugging side of a site without a debugger, the document host's texts. A host class derives
// from it and answers the rest (item information, errors, its window). The site belongs to its
// host: the engine's references do not own it.
#pragma once

#include <string>

#include "platform/activscp.h"

class CScriptSiteBase : public IActiveScriptSite,
                        public IActiveScriptSiteWindow,
                        public IActiveScriptSiteDebug,
                        public IDebugDocumentHost {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  // IActiveScriptSite
  HRESULT GetDocVersionString(BSTR* version) override;
  HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* exception) override;
  HRESULT OnStateChange(SCRIPTSTATE state) override;
  HRESULT OnEnterScript() override;
  HRESULT OnLeaveScript() override;
  // IActiveScriptSiteWindow
  HRESULT EnableModeless(BOOL enable) override;
  // IActiveScriptSiteDebug
  HRESULT GetDocumentContextFromPosition(DWORD_PTR sourceContext, ULONG charOffset, ULONG numChars,
                                         IUnknown** context) override;
  HRESULT GetRootApplicationNode(IUnknown** node) override;
  // An engine that asks is told to go on and report the error as usual: there is no debugger
  // to enter.
  HRESULT OnScriptErrorDebug(IActiveScriptError* error, BOOL* enterDebugger, BOOL* callOnScriptError) override;
  // IDebugDocumentHost
  HRESULT GetDeferredText(DWORD cookie, OLECHAR* chars, WORD* attributes, ULONG* numChars, ULONG maxChars) override;
  HRESULT GetScriptTextAttributes(LPCOLESTR code, ULONG numChars, LPCOLESTR delimiter, DWORD flags,
                                  WORD* attributes) override;
  HRESULT OnCreateDocumentContext(IUnknown** outer) override;
  HRESULT GetPathName(BSTR* longName, BOOL* isOriginalFile) override;
  HRESULT GetFileName(BSTR* shortName) override;
  HRESULT NotifyChanged() override;

  // The names of the loaded code, for GetPathName and GetFileName.
  void SetDocumentNames(LPCOLESTR pathName, LPCOLESTR fileName);

 protected:
  CScriptSiteBase() = default;
  ~CScriptSiteBase() = default;

 private:
  std::u16string m_pathName;
  std::u16string m_fileName;
};
