// CMDIChildWnd: a frame inside the MDI client of a CMDIFrameWnd, with the caption and buttons we
// draw, maximized, minimized and restored inside the client. Activation reaches it as
// OnMDIActivate (and its active view as OnActivateView); its title is its document's.
#pragma once

#include "platform/framewnd.h"
#include "platform/mdi.h"

class CMDIFrameWnd;

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)

 public:
  CMDIChildWnd() = default;

  // `parent` NULL: the application's main window.
  virtual BOOL Create(LPCSTR className, LPCSTR windowName,
                      DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* parent = nullptr, CCreateContext* context = nullptr);
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIDestroy();
  void MDIMaximize();
  void MDIRestore();

  void ActivateFrame(int cmdShow = -1) override;
  BOOL DestroyWindow() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // activate: this frame became the active child (activateWnd is this) or stopped being it.
  virtual void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The frame's own non-client sizes (caption and border), not a top-level window's.
  void CalcWindowRect(RECT* clientRect, UINT adjustType = 0) override;

 protected:
  CMDIFrameWnd* m_pMDIFrame = nullptr;
};
