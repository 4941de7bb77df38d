// CDockPane: one docking pane: a caption with its title and a close button over one child window
// (a tree, a list, a form) that fills the rest. Panes sit in the docking areas of a frame
// (CDockPaneManager); closing a pane hides it until CDockPaneManager::ShowPane brings it back.
// The commands and notifications of the hosted window go on to the frame, as from a bar.
#pragma once

#include "platform/wnd.h"

class CDockPaneManager;

class CDockPane : public CWnd {
  DECLARE_DYNAMIC(CDockPane)

 public:
  static constexpr int kCaptionHeight = 18;

  UINT GetID() const { return m_nID; }
  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(LPCSTR title);
  // The window shown in the pane; it becomes the pane's child and fills it below the caption.
  void Attach(CWnd* child);
  void Attach(HWND child);
  HWND GetChild() const { return m_hWndChild; }
  BOOL IsClosed() const { return m_bClosed; }
  // Size across the docking area (its width for the side areas, its height for the bottom one),
  // and the pane's share along the area.
  CSize GetDockedSize() const { return m_size; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  friend class CDockPaneManager;
  CDockPane(CDockPaneManager* manager, UINT id, CSize size) : m_pManager(manager), m_nID(id), m_size(size) {}
  CRect CloseRect() const;
  void PlaceChild();

  CDockPaneManager* m_pManager;
  UINT m_nID;
  CString m_strTitle;
  HWND m_hWndChild = nullptr;
  CSize m_size;
  BOOL m_bClosed = FALSE;
  int m_nSide = 0;
  int m_nOrder = 0;
};
