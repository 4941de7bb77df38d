// CDesigner: what formhost --design does as the form designer program: it listens to the form's
// selection window (the site), hands it every message of the form, and adds the designer's own
// commands: copy, cut and paste of the selected controls as a control template on the clipboard
// (Ctrl+C, Ctrl+X, Ctrl+V), and the tab-order mode (Ctrl+T): every control shows its tab number
// and clicking controls one after another numbers them 1, 2, 3 ...; Escape or Ctrl+T ends it.
// Ctrl+R opens the request generator on the selected data source (or, with none selected, on
// the request files). The same commands and the designer's other dialogs are in the window's
// Design menu: a control template inserted from the template folder (Ctrl+I), and the menu's
// rights (Ctrl+M), which only the administering roles may change: a designer who has not signed
// in is asked to first. Its palette arms a control type for the selection window to create; the
// File menu saves the form (Ctrl+S) or saves it under another name, and a form changed since it
// was opened or saved asks before its window closes.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "Palette.h"
#include "api/ControlGrapper.h"
#include "platform/wnd.h"

class CCtrlBase;
class IFormCtrl;
struct MSG;

class CDesigner : public IControlGrapperSite {
 public:
  CDesigner() = default;
  virtual ~CDesigner();
  CDesigner(const CDesigner&) = delete;
  CDesigner& operator=(const CDesigner&) = delete;

  // The palette, in the designer's window, before the form is opened.
  BOOL CreatePalette(CWnd* parent);
  CPalette& Palette() { return m_palette; }
  // Takes the design-mode form's selection window; FALSE when the form has none. `path` is the
  // file the form was opened from, where Save writes it.
  BOOL Attach(IFormCtrl* form, const char* path);
  // TRUE when the message was the designer's and goes no further.
  BOOL Filter(MSG* message);
  // The File and Design menus of the designer's window; their commands come back through
  // OnCommand.
  static HMENU MakeMenu();
  // TRUE when `id` was one of the menus' commands.
  BOOL OnCommand(UINT id);
  // Whether the window may close: a changed form asks to be saved first (Cancel, or a save that
  // failed, keeps it open).
  BOOL CanClose();

  // ---- IControlGrapperSite ----
  void SelectionChanged(int moved) override;
  int GetCurrentTool() override { return m_nTool; }
  void SetCurrentTool(int tool) override;
  void ControlsChanged() override {}
  void Modifying() override;

  BOOL InTabOrderMode() const { return m_overlay.GetSafeHwnd() != nullptr; }

  // The selected controls as a control template's text.
  std::string CopySelection() const;
  // Pastes a control template's text; FALSE when it is none.
  BOOL Paste(const char* text);

 private:
  // Shows every control's tab number over the form while the tab-order mode is on.
  class COverlay : public CWnd {
   public:
    CDesigner* m_pOwner = nullptr;

   protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    LRESULT OnNcHitTest(CPoint) override;
  };

  BOOL IsFormMessage(HWND window) const;
  BOOL OnKey(UINT key);
  void ToggleTabOrderMode();
  // A click in the tab-order mode numbers the innermost control under it.
  void NumberControlAt(CPoint screen);
  void ForEachControl(const std::function<void(CCtrlBase*)>& visit) const;
  void DeleteSelection();
  void OpenRequestGenerator();
  void InsertTemplate();
  void EditMenuRights();
  // The palette's click: the type armed, the keys back to the form.
  void Arm(int tool);
  BOOL Save();
  BOOL SaveAs();
  // The form written to `path` through a file beside it; FALSE, told on screen, keeps the file
  // that was there.
  BOOL SaveTo(const CString& path);
  // The form's window as the owner of the designer's dialogs.
  CWnd* Owner() const;

  IFormCtrl* m_pForm = nullptr;
  IControlGrapperWnd* m_pGrapper = nullptr;
  CString m_strPath;
  int m_nTool = -1;
  CPalette m_palette;
  COverlay m_overlay;
  int m_nNextTab = 1;
  // Numbered since the tab-order mode began.
  std::set<CCtrlBase*> m_numbered;
};
