// CMDIFrameWnd: the frame of a multiple-document desktop. Its middle is the MDI client (where the
// child frames live) under a row of tabs, one per visible child; the Window menu, when the frame's
// menu has one, lists the children. Commands go to the active child frame (and its view and
// document) before the frame itself.
#pragma once

#include "platform/framewnd.h"
#include "platform/mdi.h"
#include "platform/mditabrow.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)

 public:
  CMDIFrameWnd() = default;

  // Makes the MDI client (and the tab row); `windowMenu` is the popup that lists the children.
  virtual BOOL CreateClient(LPCREATESTRUCT cs, CMenu* windowMenu);
  // The popup of a menu bar holding the ID_WINDOW_* commands, or NULL.
  HMENU GetWindowMenuPopup(HMENU menuBar);

  void MDIActivate(CWnd* child);
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIIconArrange();
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);
  void MDINext();
  void MDIPrev();
  BOOL MDICascade();
  void MDITile(int how = MDITILE_HORIZONTAL);
  CMenu* MDISetMenu(CMenu* frameMenu, CMenu* windowMenu);

  CMDITabRow& GetTabRow() { return m_wndTabRow; }
  void ShowTabRow(BOOL show);
  BOOL IsTabRowShown() const { return m_bTabRowShown; }
  // The menu resource shown on a right press on a tab (after that tab's child is activated), its
  // commands going to this frame; 0 shows a popup whose one item, "&Close", closes that child.
  UINT m_nIDTabMenu = 0;
  // Called with the child of the pressed tab and the press point (screen); commands of the popup
  // go to this frame.
  virtual void OnTabRowContextMenu(CWnd* child, CPoint screen);

  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND m_hWndMDIClient = nullptr;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  void LayoutMiddle(const CRect& rect) override;
  // A child was made, closed, activated, renamed, shown or hidden.
  virtual void OnMDIChildChange(HWND child);
  BOOL OnWindowCommand(UINT id, int code, void* extra);

  CMDITabRow m_wndTabRow;
  BOOL m_bTabRowShown = TRUE;
};
