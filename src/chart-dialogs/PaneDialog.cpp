/*
 * Keeps the pane handed over by name, builds the preview from it and destroys that chart before
 * the base class handles OnDestroy.
 */
#include "PaneDialog.h"

int CPaneDialog::SetValuePtr(const char* name, void* value) {
  if (!name || CString(name) != "SUBFRAME") return 0;
  m_pSubFrame = static_cast<CSubFrame*>(value);
  return 1;
}

bool CPaneDialog::BuildPreview(const char* disableFormat) {
  return m_pSubFrame && m_preview.BuildFor(this, m_pSubFrame, disableFormat);
}

void CPaneDialog::OnDestroy() {
  m_preview.Destroy();
  CComDialogBase::OnDestroy();
}
