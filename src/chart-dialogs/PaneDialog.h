// CPaneDialog: what the pane dialogs (chart setting, X axis, Y axis) share: the pane they are
// opened for ("SUBFRAME") and the preview chart with a copy of it.
#pragma once

#include "PanePreview.h"
#include "ThessalDialog/ComDialogBase.h"

class CSubFrame;

class CPaneDialog : public CComDialogBase {
 public:
  CPaneDialog(UINT templateId, CWnd* parent) : CComDialogBase(templateId, parent) {}

  // "SUBFRAME": the pane, kept by its caller; 1. Any other name: 0.
  int SetValuePtr(const char* name, void* value) override;

  CSubFrame* GetSubFrame() const { return m_pSubFrame; }
  const CPanePreview& GetPreview() const { return m_preview; }

 protected:
  // Builds the preview in the dialog's preview box (21285) for the pane, when there is one.
  bool BuildPreview(const char* disableFormat);
  void OnDestroy() override;

  CSubFrame* m_pSubFrame = nullptr;
  CPanePreview m_preview;
};
