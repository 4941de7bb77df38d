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

// What both page windows share: the container's back colour and the pane they host, a window
// class of their own, and the size deltas that the pane's controls follow.
template <class Base>
class CPageWindow : public Base {
 public:
  ~CPageWindow() override;

  // Each stores the pointer; the back colour object is read at each paint.
  void SetBackColor(CColorRes* color) { m_pBackColor = color; }
  void SetPane(CContainerPane* pane) { m_pPane = pane; }

 protected:
  explicit CPageWindow(const char* className);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  CColorRes BackColor() const;
  // The client size is now cx by cy: the pane's controls follow the change by their anchors
  // (unless `follow` is off), and the new size is kept for the next change.
  void PassSizeChange(int cx, int cy, bool follow);

  CColorRes* m_pBackColor = nullptr;
  CContainerPane* m_pPane = nullptr;
  CRect m_rcLastClient;

 private:
  const char* m_pszClass;
};

class CStdTabItem : public CPageWindow<CWnd> {
 public:
  CStdTabItem();

  void SetForm(IFormCtrl* form) { m_pForm = form; }
  // The caption shown on the page's tab (tab control only).
  const CString& GetCaption() const { return m_strCaption; }
  void SetCaption(const char* caption) { m_strCaption = caption ? caption : ""; }

  static BOOL RegisterWindowClass();

 protected:
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  CString m_strCaption;
  IFormCtrl* m_pForm = nullptr;
};

class CStdScrollTabItem : public CPageWindow<CScrollWnd> {
 public:
  CStdScrollTabItem();

  static BOOL RegisterWindowClass();

 protected:
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
};
