// CFormLibrary: the forms library bound the way the application object binds it: loaded by name
// from the bin folder, CreateMainForm and DestroyMainForm found by name. The library stays loaded
// until the process ends: the control factory it links loads it a second time (for its
// containers) and frees that reference at exit; freeing ours first would let that last free
// unload the factory itself while its exit code still runs.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class IFormCtrl;

class CFormLibrary {
 public:
  CFormLibrary() = default;
  CFormLibrary(const CFormLibrary&) = delete;
  CFormLibrary& operator=(const CFormLibrary&) = delete;

  // FALSE with the reason in `error` when the library or an entry point is missing.
  BOOL Load(const char* name, CString& error);
  // Null when the library makes no form.
  IFormCtrl* Create() const;
  // Forms go back to the library that made them; null is ignored.
  void Destroy(IFormCtrl* form) const;

 private:
  using PFN_CreateMainForm = IFormCtrl* (*)();
  using PFN_DestroyMainForm = void (*)(IFormCtrl*);

  HMODULE m_module = nullptr;
  PFN_CreateMainForm m_create = nullptr;
  PFN_DestroyMainForm m_destroy = nullptr;
};
