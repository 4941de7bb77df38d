// CCtrlInfo: one entry of the control registry: the element name form files use for a control,
// the ProgID its library makes, the library itself (a file of the bin folder, loaded when the
// first control of the entry is made, so that a process loads only the libraries its forms use)
// with its two entry points, and the options of a control hosted by a wrapper.
#pragma once

#include "TypeImpl.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/xmlnode.h"

// Entry points of a control library, bound by name.
using PFN_CreateFormControl = ITypeImpl* (*)(const char* progId);
using PFN_DestroyFormControl = void (*)(const char* progId, ITypeImpl* object);

class CCtrlInfo {
 public:
  CCtrlInfo() = default;
  // Frees the library when this entry loaded one.
  virtual ~CCtrlInfo();
  CCtrlInfo(const CCtrlInfo&) = delete;
  CCtrlInfo& operator=(const CCtrlInfo&) = delete;

  // Reads the entry from its element and finds its library (a missing one is logged here). The
  // entry stays usable as a registry entry whatever failed; creation then fails.
  void Read(orvex::XmlNode element);
  // A new control, or null (logged). The first call loads the library.
  ITypeImpl* Create();
  void Destroy(ITypeImpl* control);

  CString m_strName;
  CString m_strProgID;
  CString m_strWrapCtrl;
  CString m_strGroup;
  CString m_strIcon;
  PFN_CreateFormControl m_fnCreate = nullptr;
  PFN_DestroyFormControl m_fnDestroy = nullptr;
  HMODULE m_hModule = nullptr;  // null until the first control is made
  int m_nActiveX = 0;
  int m_nPersist = 0;
  int m_nWindowLess = 0;

 private:
  CString m_strModulePath;  // the library still to load
  void FindModule(const CString& fileName);
  void LoadModule();
  // The ProgID the library is asked for: the wrapper's for a hosted control.
  const CString& ModuleProgID() const { return m_nActiveX ? m_strWrapCtrl : m_strProgID; }
};
