// The design-mode selection window as the designer form, its controls and the host program
// reach it (IControlGrapperWnd), and the host's listener on it (IControlGrapperSite). The
// selection window lies over the form, draws the selection frames and turns the form's mouse
// and key input into selecting, moving, resizing and creating controls.
#pragma once

#include "platform/array.h"
#include "platform/types.h"

class CCtrlBase;
class CWnd;
class IFormCtrl;
class IControlGrapperSite;
struct MSG;

// The operations in their fixed slot order; keep it.
class IControlGrapperWnd {
 public:
  // The selected controls in selection order (the last is the primary one); not owned.
  virtual CArray<CCtrlBase*, CCtrlBase*>& GetSelection() = 0;
  virtual int SetSite(IControlGrapperSite* site) = 0;
  // Non-zero when the message was handled and must go no further.
  virtual int FilterMessage(MSG* message, IFormCtrl* form) = 0;
  virtual CWnd* GetWnd() = 0;
  virtual int Select(CCtrlBase* control, int unused, int x, int y) = 0;
  virtual void ShowGrid(int show) = 0;
  virtual void ShowGuideLines(int show) = 0;
  virtual int IsGridShown() = 0;
  virtual int IsGuideLinesShown() = 0;
  virtual void LoadGuideLines(const char* path) = 0;

 protected:
  ~IControlGrapperWnd() = default;
};

// Implemented by the host program; the operations in their fixed slot order.
class IControlGrapperSite {
 public:
  // moved 0: the selection changed; 1: the selected controls were moved, resized or nudged.
  virtual void SelectionChanged(int moved) = 0;
  // The control type armed for creation (an index into the control factory), negative for none.
  virtual int GetCurrentTool() = 0;
  virtual void SetCurrentTool(int tool) = 0;
  virtual void ControlsChanged() = 0;
  virtual void Modifying() = 0;

 protected:
  ~IControlGrapperSite() = default;
};
