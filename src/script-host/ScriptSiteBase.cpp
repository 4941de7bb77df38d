/*
 * Lets an engine move between the site interfaces of one object and gives default answers to its
 * callbacks: notifications succeed without effect, and services that are not offered return
 * E_NOTIMPL. The state kept here is the pair of document names, which SetDocumentNames stores and
 * GetPathName and GetFileName hand out as new strings.
 */
#include "ScriptSiteBase.h"

HRESULT CScriptSiteBase::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // Each interface is a separate base with its own address, so the cast must match the identifier.
  // IUnknown shares the IActiveScriptSite pointer, because COM compares objects by getting the
  // same IUnknown each time.
  if (iid == IID_IUnknown || iid == IID_IActiveScriptSite)
    *object = static_cast<IActiveScriptSite*>(this);
  else if (iid == IID_IActiveScriptSiteWindow)
    *object = static_cast<IActiveScriptSiteWindow*>(this);
  else if (iid == IID_IActiveScriptSiteDebug)
    *object = static_cast<IActiveScriptSiteDebug*>(this);
  else if (iid == IID_IDebugDocumentHost)
    *object = static_cast<IDebugDocumentHost*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // No AddRef goes before this return, as the counts are constants.
  return S_OK;
}

HRESULT CScriptSiteBase::GetDocVersionString(BSTR* version) {
  if (version) *version = nullptr;
  return E_NOTIMPL;
}

HRESULT CScriptSiteBase::OnScriptTerminate(const VARIANT*, const EXCEPINFO*) { return S_OK; }
HRESULT CScriptSiteBase::OnStateChange(SCRIPTSTATE) { return S_OK; }
HRESULT CScriptSiteBase::OnEnterScript() { return S_OK; }
HRESULT CScriptSiteBase::OnLeaveScript() { return S_OK; }
HRESULT CScriptSiteBase::EnableModeless(BOOL) { return S_OK; }

HRESULT CScriptSiteBase::GetDocumentContextFromPosition(DWORD_PTR, ULONG, ULONG, IUnknown** context) {
  if (context) *context = nullptr;
  return E_NOTIMPL;
}

HRESULT CScriptSiteBase::GetRootApplicationNode(IUnknown** node) {
  if (!node) return E_INVALIDARG;
  *node = nullptr;
  return E_NOTIMPL;
}

HRESULT CScriptSiteBase::OnScriptErrorDebug(IActiveScriptError*, BOOL* enterDebugger, BOOL* callOnScriptError) {
  if (enterDebugger) *enterDebugger = FALSE;
  if (callOnScriptError) *callOnScriptError = TRUE;
  return S_OK;
}

HRESULT CScriptSiteBase::GetDeferredText(DWORD, OLECHAR*, WORD*, ULONG*, ULONG) { return E_NOTIMPL; }
HRESULT CScriptSiteBase::GetScriptTextAttributes(LPCOLESTR, ULONG, LPCOLESTR, DWORD, WORD*) { return E_NOTIMPL; }
HRESULT CScriptSiteBase::OnCreateDocumentContext(IUnknown**) { return E_NOTIMPL; }

HRESULT CScriptSiteBase::GetPathName(BSTR* longName, BOOL* isOriginalFile) {
  // The caller owns the string and frees it.
  if (!longName) return E_POINTER;
  *longName = orvex::com::AllocBstr(m_pathName);
  if (isOriginalFile) *isOriginalFile = TRUE;
  return S_OK;
}

HRESULT CScriptSiteBase::GetFileName(BSTR* shortName) {
  if (!shortName) return E_POINTER;
  *shortName = orvex::com::AllocBstr(m_fileName);
  return S_OK;
}

HRESULT CScriptSiteBase::NotifyChanged() { return S_OK; }

void CScriptSiteBase::SetDocumentNames(LPCOLESTR pathName, LPCOLESTR fileName) {
  // Both names are copied, so the caller's buffers need not outlive the call; each call replaces
  // the earlier pair.
  m_pathName = orvex::com::OleView(pathName);
  m_fileName = orvex::com::OleView(fileName);
}
