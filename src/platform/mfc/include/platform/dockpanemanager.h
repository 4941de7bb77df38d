// CDockPaneManager: the docking panes of a frame. Panes dock in three areas along the frame's
// left, right and bottom edges, inside the bars and around the middle; panes of one area stack
// (top to bottom at the sides, left to right at the bottom). The splitter strip at an area's
// inner edge, and between stacked panes, sizes them by dragging. The arrangement (which panes are
// open, where, how large) is saved to and loaded from a small XML file, one section per name.
//
// When a pane that has no window yet is shown, the frame gets WM_DOCKPANE_NOTIFY with
// DPN_SHOWWINDOW and the pane (lParam), so it can make the window and Attach it.
#pragma once

#include <memory>
#include <vector>

#include "platform/dockpane.h"

class CFrameWnd;

#define WM_DOCKPANE_NOTIFY 0x89E6
#define DPN_SHOWWINDOW 1

class CDockPaneManager {
 public:
  enum DockPlace { dockLeft, dockRight, dockTop, dockBottom };
  static constexpr int kSplitter = 4;
  static constexpr int kMinSize = 30;

  CDockPaneManager();
  ~CDockPaneManager();
  CDockPaneManager(const CDockPaneManager&) = delete;
  CDockPaneManager& operator=(const CDockPaneManager&) = delete;

  // Makes the docking areas in the frame; the frame lays them out from then on.
  BOOL InstallDockingPanes(CFrameWnd* frame);
  // A pane with its docked size; without a neighbour it docks at the frame's edge `place` (the
  // top edge has no area: such a pane docks left); with one it joins the neighbour's area, after
  // it for dockBottom/dockRight, before it for dockTop/dockLeft. The pane starts open.
  CDockPane* CreatePane(UINT id, CSize size, DockPlace place, CDockPane* neighbour = nullptr);
  CDockPane* FindPane(UINT id) const;
  int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
  void ShowPane(UINT id);
  void ClosePane(UINT id);
  BOOL IsPaneClosed(UINT id) const;
  // The area a pane is in (dockLeft, dockRight or dockBottom), -1 for an unknown id.
  int GetPaneSide(UINT id) const;
  // Width of a side area or height of the bottom one.
  int GetAreaSize(DockPlace side) const;
  void SetAreaSize(DockPlace side, int size);

  // FALSE when the file cannot be written.
  BOOL SaveLayout(LPCSTR path, LPCSTR section, CString* reason = nullptr) const;
  // FALSE, changing nothing, when the file or the section is missing or cannot be read; panes the
  // section does not name keep their place, names of unknown panes are passed over.
  BOOL LoadLayout(LPCSTR path, LPCSTR section);

  // From the frame's RecalcLayout: the areas take their strips of `rect`, which shrinks.
  void LayoutPanes(CRect& rect);

 private:
  friend class CDockPane;
  struct Area;
  void Relayout();
  void Notify(CDockPane* pane);
  std::vector<CDockPane*> PanesOn(int side, bool openOnly) const;
  void Renumber(int side);

  CFrameWnd* m_pFrame = nullptr;
  HWND m_hWndFrame = nullptr;
  std::vector<std::unique_ptr<CDockPane>> m_panes;
  std::vector<std::unique_ptr<Area>> m_areas;  // left, right, bottom
};
