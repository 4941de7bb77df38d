// CDockPaneManager: the three docking areas, the panes in them, their layout and the splitter
// dragging (through capture, one message at a time).
#include "platform/dockpanemanager.h"

#include <algorithm>

#include "dockpanearea.h"
#include "platform/framewnd.h"

using namespace orvex::dock;

CDockPaneManager::CDockPaneManager() = default;

CDockPaneManager::~CDockPaneManager() {
  // The frame may be gone already (its window took the areas and panes with it).
  if (m_pFrame && ::IsWindow(m_hWndFrame) && CWnd::FromHandlePermanent(m_hWndFrame) == m_pFrame &&
      m_pFrame->m_pDockPaneManager == this)
    m_pFrame->m_pDockPaneManager = nullptr;
  // Panes go before areas because their windows are children of the area windows.
  m_panes.clear();
  m_areas.clear();
}

// Works once per manager: m_pFrame is set only after all areas exist, and a later call then
// returns FALSE. Areas are added in side order, which makes m_areas[side] valid everywhere else.
BOOL CDockPaneManager::InstallDockingPanes(CFrameWnd* frame) {
  if (!frame || !frame->m_hWnd || m_pFrame) return FALSE;
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  for (int side = 0; side < kSides; ++side) {
    auto area = std::make_unique<Area>(this, side);
    // Created empty and without WS_VISIBLE; LayoutPanes gives the area its place and shows it once
    // it has an open pane.
    if (!area->CreateEx(0, cls, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), frame,
                        kAreaIdFirst + static_cast<UINT>(side)))
      return FALSE;
    m_areas.push_back(std::move(area));
  }
  m_pFrame = frame;
  m_hWndFrame = frame->m_hWnd;
  frame->m_pDockPaneManager = this;
  return TRUE;
}

// With a neighbour of this manager the new pane joins that side, and place only decides whether it
// goes before or after. Without one, place picks the side and the pane goes last. Returns null for
// an id already in use. The manager owns the pane it returns.
CDockPane* CDockPaneManager::CreatePane(UINT id, CSize size, DockPlace place, CDockPane* neighbour) {
  if (!m_pFrame || FindPane(id)) return nullptr;
  int side, order;
  if (neighbour && neighbour->m_pManager == this) {
    side = neighbour->m_nSide;
    bool after = place == dockBottom || place == dockRight;
    // Beside a neighbour of order 1, dockBottom gives order 2 and the panes at 2 and above move up
    // by one; dockTop or dockLeft would give 1 and move the neighbour itself.
    order = neighbour->m_nOrder + (after ? 1 : 0);
    for (CDockPane* p : PanesOn(side, false))
      if (p->m_nOrder >= order) ++p->m_nOrder;
  } else {
    side = place == dockRight ? kRight : place == dockBottom ? kBottom : kLeft;
    order = static_cast<int>(PanesOn(side, false).size());
  }
  Area& area = *m_areas[static_cast<size_t>(side)];
  // The first pane on a side sets the thickness of the area, from its width on a vertical side and
  // its height otherwise. The new pane is not in m_panes yet, so it does not count here; later
  // panes leave the size alone.
  if (PanesOn(side, false).empty()) area.size = std::max(kMinSize, static_cast<int>(Vertical(side) ? size.cx : size.cy));
  std::unique_ptr<CDockPane> pane(new CDockPane(this, id, size));
  pane->m_nSide = side;
  pane->m_nOrder = order;
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  if (!pane->CreateEx(0, cls, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), &area, id))
    return nullptr;
  // Taken before the move, which empties the unique_ptr.
  CDockPane* made = pane.get();
  m_panes.push_back(std::move(pane));
  Renumber(side);
  Relayout();
  return made;
}

CDockPane* CDockPaneManager::FindPane(UINT id) const {
  for (const auto& pane : m_panes)
    if (pane->m_nID == id) return pane.get();
  return nullptr;
}

// The pane is marked open before Notify, so the handler sees its new state. A pane that is open
// already but has no child window is announced again.
void CDockPaneManager::ShowPane(UINT id) {
  CDockPane* pane = FindPane(id);
  if (!pane) return;
  pane->m_bClosed = FALSE;
  Notify(pane);
  Relayout();
}

void CDockPaneManager::ClosePane(UINT id) {
  CDockPane* pane = FindPane(id);
  if (!pane || pane->m_bClosed) return;
  pane->m_bClosed = TRUE;
  Relayout();
}

// An unknown id counts as closed.
BOOL CDockPaneManager::IsPaneClosed(UINT id) const {
  CDockPane* pane = FindPane(id);
  return !pane || pane->m_bClosed;
}

int CDockPaneManager::GetPaneSide(UINT id) const {
  static const int places[kSides] = {dockLeft, dockRight, dockBottom};
  CDockPane* pane = FindPane(id);
  return pane ? places[pane->m_nSide] : -1;
}

// Any place other than right or bottom means the left area. The result is the wanted size, which
// LayoutPanes may cut down on screen.
int CDockPaneManager::GetAreaSize(DockPlace side) const {
  int index = side == dockRight ? kRight : side == dockBottom ? kBottom : kLeft;
  return m_areas.empty() ? 0 : m_areas[static_cast<size_t>(index)]->size;
}

void CDockPaneManager::SetAreaSize(DockPlace side, int size) {
  if (m_areas.empty()) return;
  int index = side == dockRight ? kRight : side == dockBottom ? kBottom : kLeft;
  m_areas[static_cast<size_t>(index)]->size = std::max(kMinSize, size);
  Relayout();
}

void CDockPaneManager::Relayout() {
  if (m_pFrame && m_pFrame->m_hWnd) m_pFrame->RecalcLayout();
}

// Tells the frame that a pane has no child window yet, so that one can be supplied. SendMessage
// returns only after the handler has run.
void CDockPaneManager::Notify(CDockPane* pane) {
  if (!pane->m_hWndChild && m_pFrame && m_pFrame->m_hWnd)
    m_pFrame->SendMessage(WM_DOCKPANE_NOTIFY, DPN_SHOWWINDOW, reinterpret_cast<LPARAM>(pane));
}

// Returns a sorted copy of the pointers, so callers can change m_nOrder while they walk it. The
// stable sort keeps panes of equal order in the sequence of m_panes.
std::vector<CDockPane*> CDockPaneManager::PanesOn(int side, bool openOnly) const {
  std::vector<CDockPane*> out;
  for (const auto& pane : m_panes)
    if (pane->m_nSide == side && (!openOnly || !pane->m_bClosed)) out.push_back(pane.get());
  std::stable_sort(out.begin(), out.end(), [](CDockPane* a, CDockPane* b) { return a->m_nOrder < b->m_nOrder; });
  return out;
}

// Makes the orders 0, 1, 2 and so on, counting closed panes so that they keep their place.
void CDockPaneManager::Renumber(int side) {
  int order = 0;
  for (CDockPane* pane : PanesOn(side, false)) pane->m_nOrder = order++;
}

// Cuts a strip off rect for each side with open panes and leaves the middle in it for the caller.
// Left and right are cut first, so the bottom area reaches only from one to the other.
void CDockPaneManager::LayoutPanes(CRect& rect) {
  for (int side = 0; side < static_cast<int>(m_areas.size()); ++side) {
    Area& area = *m_areas[static_cast<size_t>(side)];
    // A side without open panes takes nothing from rect, and the middle gets its room.
    if (PanesOn(side, true).empty()) {
      area.ShowWindow(SW_HIDE);
      continue;
    }
    int across = Vertical(side) ? rect.Width() : rect.Height();
    // An area never takes the whole frame: the middle keeps room of its own.
    int size = std::max(0, std::min(area.size, across - kSplitter - kMinSize));
    // The splitter comes on top of the size. The limited value stays local: area.size is not
    // lowered, so a frame made small and then large again gets its old area size back.
    int extent = size + kSplitter;
    CRect strip = rect;
    switch (side) {
      case kLeft:
        strip.right = strip.left + extent;
        rect.left = strip.right;
        break;
      case kRight:
        strip.left = strip.right - extent;
        rect.right = strip.left;
        break;
      default:
        strip.top = strip.bottom - extent;
        rect.bottom = strip.top;
        break;
    }
    area.SetWindowPos(nullptr, strip.left, strip.top, strip.Width(), strip.Height(),
                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    area.Arrange();
  }
}
