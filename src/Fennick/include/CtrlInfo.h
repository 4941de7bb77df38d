// CCtrlInfo: one entry of the control registry: the element name form files use for a control,
// the ProgID its library makes, the library itself (loaded from the bin folder when the entry
// is read) with its two entry points, and the options of a control hosted by a wrapper.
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

  // Reads the entry from its element and loads its library. The entry stays usable as a
  // registry entry whatever failed; creation then fails.
  void Read(orvex::XmlNode element);
  // A new control, or null (logged).
  ITypeImpl* Create();
  void Destroy(ITypeImpl* control);

  CString m_strName;
  CString m_strProgID;
  CString m_strWrapCtrl;
  CString m_strGroup;
  CString m_strIcon;
  PFN_CreateFormControl m_fnCreate = nullptr;
  PFN_DestroyFormControl m_fnDestroy = nullptr;
  HMODULE m_hModule = nullptr;
  int m_nActiveX = 0;
  int m_nPersist = 0;
  int m_nWindowLess = 0;

 private:
  void LoadModule(const CString& fileName);
  // The ProgID the library is asked for: the wrapper's for a hosted control.
  const CString& ModuleProgID() const { return m_nActiveX ? m_strWrapCtrl : m_strProgID; }
};
