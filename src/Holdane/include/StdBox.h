// CStdBox: what the horizontal and the vertical box share. A box is a splitter of two cells and
// a container of two panes at once; each pane's window (a CStdTabItem) is the window of one
// cell. The first pane has a fixed size in form units, the second takes the rest, and the user
// moves the bar between them. CStdHBox stacks "Up" over "Down", CStdVBox sets "Left" beside
// "Right".
#pragma once

#include "CtrlContainerBase.h"
#include "SplitterCtrl.h"

class CStdBox : public SplitterCtrl, public CCtrlContainerBase {
 public:
  ~CStdBox() override;

  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  // The box and the windows of its two panes repaint; the children are not asked.
  int ReDraw() override;
  int CanHasDesignFocus() override;
  void OnParentZoom(double factor) override;
  CWnd* CreatePaneWindow(const char* name) override;
  void DestroyPaneWindow(CWnd* window) override;
  // The point is in the form window's client coordinates.
  CString GetPaneNameFromPoint(POINT* point) override;
  // Both the splitter's keys and the windowless children's mouse input.
  BOOL PreTranslateMessage(MSG* message) override;
  using CCtrlContainerBase::Update;

 protected:
  // rows: the panes are rows (horizontal box) rather than columns.
  CStdBox(bool rows, const char* firstPane, const char* secondPane, const char* sourceName);

  // The first pane's size in form units; read from the window while it exists, since the user
  // may have moved the bar.
  int GetFirstSize();
  // Stores the size (unzoomed) and, when applyNow, lays the box out with it at the form's zoom.
  void SetFirstSize(int size, bool applyNow);
  // The window style's border part and the splitter's own border, before the window is made.
  virtual DWORD PrepareBorder() = 0;

  int m_bBorder = 0;

 private:
  int ZoomedFirstSize();

  const bool m_bRows;
  const char* const m_pszFirstPane;
  const char* const m_pszSecondPane;
  const char* const m_pszSource;
  int m_nFirstSize = 50;
};
