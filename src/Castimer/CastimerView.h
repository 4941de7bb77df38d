// CCastimerView: hosts one form in a child frame. It opens the form of its document (or takes an
// open one), sizes the frame to the form, keeps a 24-pixel message line under the form and, for
// the screens of a group, a 20-pixel tab row above it that switches forms in place. Printing and
// zoom go to the form; "Print Screen" previews a picture of the whole frame instead.
#pragma once

#include "DIBSectionLite.h"
#include "FontRes.h"
#include "MessageLineCombo.h"
#include "ResourceFactory.h"
#include "api/MenuManager.h"
#include "platform/tabctrl.h"
#include "platform/view.h"

class CCastimerDoc;
class IFormCtrl;

class CCastimerView : public CView, public IThemeListener {
  DECLARE_DYNCREATE(CCastimerView)

 public:
  static constexpr int kTabHeight = 20;
  static constexpr int kMessageStrip = CMessageLineCombo::kStripHeight;
  static constexpr int kMaxMessages = CMessageLineCombo::kMaxMessages;
  static constexpr UINT ID_PRINT_SCREEN = 57655;

  CCastimerDoc* GetCastimerDoc() const;
  IFormCtrl* GetForm() const { return m_pForm; }
  // The view lets go of its form (it went into a floating dialog).
  void ReleaseForm() { m_pForm = nullptr; }
  int GetZoom() const { return m_nZoom; }
  void SetZoom(int zoom);
  // Ctrl with the wheel: 5 percent per notch, between 10 and 200; zooming out needs a frame of
  // at least 200 x 200 pixels. Returns whether the zoom changed.
  BOOL OnCtrlWheel(int delta);
  void SizeFrameToForm();
  // A line of the message line, newest first, stamped with the local time.
  void AddMessage(const char* text);
  CMessageLineCombo& GetMessageLine() { return m_wndMessage; }
  CTabCtrl& GetGroupTabs() { return m_wndTab; }
  // Switches the frame to the form of the group's tab.
  void SwitchToTab(int index);
  // Notes the focused window when it lies inside the form, to give it back when the view is
  // active again.
  void RememberFocus();
  // Print preview of the frame's picture; the printing hooks draw it instead of asking the form.
  void PrintScreen();
  BOOL IsPrintScreen() const { return m_bPrintScreen; }
  const CDIBSectionLite& GetCapturedImage() const { return m_capture; }

  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // The theme font is made anew: the message line takes it, and the strip repaints.
  void OnThemeChanged() override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSetFocus(CWnd* oldWnd) override;

 private:
  void CreateGroupTabs();
  void Layout(int cx, int cy);
  CSize FormSize() const;
  BOOL CanPrint() const;
  void EndPrintScreen();
  void PrintCapturedImage(CDC* dc, CPrintInfo* info);

  IFormCtrl* m_pForm = nullptr;
  HWND m_hFocus = nullptr;
  CTabCtrl m_wndTab;
  CMenuItemList m_groupItems;
  CMessageLineCombo m_wndMessage;
  CFontRes m_font;  // theme font 0: the message line and its label
  int m_bCreating = 0;
  int m_bPrintScreen = 0;
  CDIBSectionLite m_capture;
  int m_nZoom = 100;
};
