// CControlGrapperWnd: the selection window of a design-mode form. A transparent window over the
// form's client area that draws the frames and handles of the selected controls; the designer
// hands it the form's input (FilterMessage), which it turns into selecting controls (click,
// Shift, Ctrl, rubber band), moving and sizing them together with grid and guide-line snapping
// (dropping them into the container under their new corner), nudging them by keys, deleting
// them, creating a control of the armed type, and in-place design focus.
#pragma once

#include "CtrlContainerBase.h"
#include "MultiRectTracker.h"
#include "api/ControlGrapper.h"
#include "platform/mfc.h"

class CDesignFormContainer;

class CControlGrapperWnd : public CWnd, public IControlGrapperWnd {
 public:
  CControlGrapperWnd();
  ~CControlGrapperWnd() override;

  // ---- IControlGrapperWnd ----
  CCtrlBaseArray& GetSelection() override;
  int SetSite(IControlGrapperSite* site) override;
  int FilterMessage(MSG* message, IFormCtrl* form) override;
  CWnd* GetWnd() override;
  int Select(CCtrlBase* control, int unused, int x, int y) override;
  void ShowGrid(int show) override;
  void ShowGuideLines(int show) override;
  int IsGridShown() override;
  int IsGuideLinesShown() override;
  void LoadGuideLines(const char* path) override;

  // ---- added on the window side ----
  virtual int GetGridX();
  virtual int GetGridY();
  virtual CMultiRectTracker* GetTracker();

  IControlGrapperSite* GetSite() const { return m_pSite; }
  BOOL HasDesignFocus() const { return m_bFocus; }
  // Makes a control of the factory entry `tool` in the rectangle (selection-window coordinates;
  // a rectangle with a negative right or top edge takes the control's default size); null when
  // nothing was made.
  CCtrlBase* CreateControl(int tool, CRect rect, CDesignFormContainer* form);

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  LRESULT OnNcHitTest(CPoint point) override;

 private:
  int OnPress(CPoint point);
  int OnRelease(CPoint point);
  int OnMouseMoved(CPoint point);
  int OnDoubleClick(CPoint point);
  int OnKey(UINT key);
  int OnCursor();
  // The selected controls move or change by the tracked rectangle's edge deltas.
  int DropSelection(CCtrlBase* tracked, const CRect& start, const CRect& to);
  // Selects the control the press hit (or empties the selection) and redraws.
  void PressOutside(CPoint point);
  int Nudge(UINT key);
  int DeleteSelection();
  void Refresh();
  int CurrentTool() const;
  void DisarmUnlessShift();
  void Notify(void (IControlGrapperSite::*what)());
  void NotifySelection(int moved);

  CCtrlBaseArray m_arrSelection;
  CMultiRectTracker m_Tracker;
  IControlGrapperSite* m_pSite = nullptr;
  int m_bPressed = 0;
  CPoint m_ptPress;
  int m_bFocus = 0;
  CDesignFormContainer* m_pForm = nullptr;
};
