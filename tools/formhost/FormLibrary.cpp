#include "FormLibrary.h"

#include "platform/dynlib.h"

BOOL CFormLibrary::Load(const char* name, CString& error) {
  m_module = LoadLibrary(name);
  if (!m_module) {
    error.Format("cannot load %s: %s", name, orvex::GetLibraryErrorText().GetString());
    return FALSE;
  }
  m_create = reinterpret_cast<PFN_CreateMainForm>(GetProcAddress(m_module, "CreateMainForm"));
  m_destroy = reinterpret_cast<PFN_DestroyMainForm>(GetProcAddress(m_module, "DestroyMainForm"));
  if (!m_create || !m_destroy) {
    error.Format("%s has no CreateMainForm/DestroyMainForm", name);
    return FALSE;
  }
  return TRUE;
}

IFormCtrl* CFormLibrary::Create() const { return m_create ? m_create() : nullptr; }

void CFormLibrary::Destroy(IFormCtrl* form) const {
  if (form && m_destroy) m_destroy(form);
}
