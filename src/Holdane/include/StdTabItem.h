// The page windows of the forms library's containers: CStdTabItem is the window of one pane of a
// tab control or of one cell of a horizontal or vertical box; CStdScrollTabItem is the same as a
// scrolling window, the window of a report container's band. Each fills itself with its
// container's back colour, paints its pane's controls, and passes its size changes on to their
// anchors.
#pragma once

#include "ColorRes.h"
#include "ScrollWnd.h"
#include "platform/mfc.h"

class CContainerPane;
class IFormCtrl;

class CStdTabItem : public CWnd {
 public:
  CStdTabItem();
  ~CStdTabItem() override;

  // Each stores the pointer; the back colour object is read at each paint.
  void SetBackColor(CColorRes* color) { m_pBackColor = color; }
  void SetPane(CContainerPane* pane) { m_pPane = pane; }
  void SetForm(IFormCtrl* form) { m_pForm = form; }

  // The caption shown on the page's tab (tab control only).
  const CString& GetCaption() const { return m_strCaption; }
  void SetCaption(const char* caption) { m_strCaption = caption ? caption : ""; }

  static BOOL RegisterWindowClass();

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  CColorRes* m_pBackColor = nullptr;
  CContainerPane* m_pPane = nullptr;
  CRect m_rcLastClient;
  CString m_strCaption;
  IFormCtrl* m_pForm = nullptr;
};

class CStdScrollTabItem : public CScrollWnd {
 public:
  CStdScrollTabItem();
  ~CStdScrollTabItem() override;

  void SetBackColor(CColorRes* color) { m_pBackColor = color; }
  void SetPane(CContainerPane* pane) { m_pPane = pane; }

  static BOOL RegisterWindowClass();

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  CColorRes* m_pBackColor = nullptr;
  CContainerPane* m_pPane = nullptr;
  CRect m_rcLastClient;
};
