// CDesignFormContainer: the form as the form designer edits it. The run-time form with its script
// engine marked not ready (no script code runs, every control behaves as in design mode), the
// design grid and guide lines painted under the controls, the selection window laid over it, a
// dirty flag for the host, pasting of controls from XML, and a context menu of design commands.
// CreateDesignForm makes one; DestroyDesignForm deletes it.
#pragma once

#include "ControlGrapperWnd.h"
#include "StdFormContainer.h"

class CDesignFormContainer : public CStdFormContainer {
 public:
  CDesignFormContainer();
  ~CDesignFormContainer() override;

  // ---- IFormCtrl ----
  int PasteControls(orvex::XmlNode node) override;
  int IsPasting() override;
  int IsCut() override;
  IControlGrapperWnd* GetControlGrapperWnd() override;

  // ---- the window side ----
  void InitScript() override;
  virtual void fnCFGuideLineShowHide(int id, const char* text, CPoint& point);
  virtual void fnCFGuideLineSave(int id, const char* text, CPoint& point);
  virtual void fnCFGuideLineInsertVC(int id, const char* text, CPoint& point);
  virtual void fnCFGuideLineInsertVL(int id, const char* text, CPoint& point);
  virtual void fnCFGuideLineInsertVR(int id, const char* text, CPoint& point);
  virtual void fnCFGuideLineInsertHC(int id, const char* text, CPoint& point);
  virtual void fnCFGuideLineInsertHT(int id, const char* text, CPoint& point);
  virtual void fnCFGuideLineInsertHB(int id, const char* text, CPoint& point);
  virtual void fnCFGuideLineRemoveAll(int id, const char* text, CPoint& point);
  virtual void fnCFGridShowHide(int id, const char* text, CPoint& point);
  virtual void fnCFGridConfigure(int id, const char* text, CPoint& point);
  virtual void fnCFSaveFormTemplate(int id, const char* text, CPoint& point);
  virtual void fnCFSaveControlTemplate(int id, const char* text, CPoint& point);
  // The id carries the control to select.
  virtual void fnCFSelectControl(INT_PTR id, const char* text, CPoint& point);

  // ---- the control side ----
  int IsDirty() override;
  void SetDirty(int dirty) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;

  // The grid dots and guide lines on the form's background.
  void DrawGrid(CDC* dc);
  CControlGrapperWnd& GetGrapper() { return m_Grapper; }

  // The selection window's identifier is the form's plus this.
  static constexpr UINT kGrapperIdOffset = 4;

 protected:
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void InsertGuideLine(int kind);
  void InvalidateForm();

  CControlGrapperWnd m_Grapper;
  int m_bDirty = 0;
  int m_bPasting = 0;
  int m_bCut = 0;
};
