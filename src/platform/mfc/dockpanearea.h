// The window of one docking area, shared by the manager's files.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/dockpanemanager.h"

namespace orvex::dock {
enum Side { kLeft, kRight, kBottom, kSides };
constexpr UINT kAreaIdFirst = 0xE9F1;
constexpr int kDefaultArea = 200;

inline bool Vertical(int side) { return side != kBottom; }
}  // namespace orvex::dock

// The window of one docking area: its panes, stacked, with the splitter strips.
struct CDockPaneManager::Area : public CWnd {
  Area(CDockPaneManager* owner, int which) : manager(owner), side(which) {}

  CDockPaneManager* manager;
  int side;
  int size = orvex::dock::kDefaultArea;

  // The strip along the inner edge sizes the area; a strip between two panes moves their border.
  enum Drag { kNone, kEdge, kBetween };
  Drag drag = kNone;
  int dragIndex = 0;  // the pane before the dragged strip
  POINT dragStart{};
  int startSize = 0, startFirst = 0, startSecond = 0;
  std::vector<CRect> gutters;

  CRect EdgeRect() const {
    CRect r;
    GetClientRect(&r);
    switch (side) {
      case orvex::dock::kLeft: r.left = r.right - kSplitter; break;
      case orvex::dock::kRight: r.right = r.left + kSplitter; break;
      default: r.bottom = r.top + kSplitter; break;
    }
    return r;
  }

  int& ShareOf(CDockPane* pane) const { return orvex::dock::Vertical(side) ? pane->m_size.cy : pane->m_size.cx; }

  void Arrange() {
    CRect r;
    GetClientRect(&r);
    switch (side) {
      case orvex::dock::kLeft: r.right -= kSplitter; break;
      case orvex::dock::kRight: r.left += kSplitter; break;
      default: r.top += kSplitter; break;
    }
    for (CDockPane* pane : manager->PanesOn(side, false))
      if (pane->IsClosed()) pane->ShowWindow(SW_HIDE);
    std::vector<CDockPane*> open = manager->PanesOn(side, true);
    gutters.clear();
    int n = static_cast<int>(open.size());
    if (!n) return;
    int length = orvex::dock::Vertical(side) ? r.Height() : r.Width();
    int room = std::max(0, length - kSplitter * (n - 1));
    std::vector<int> sizes;
    int used = 0;
    for (int i = 0; i + 1 < n; ++i) {
      sizes.push_back(std::max(kMinSize, ShareOf(open[static_cast<size_t>(i)])));
      used += sizes.back();
    }
    // The last pane takes what is left; when too little is left the others give way evenly.
    if (n > 1 && room - used < kMinSize) {
      int each = std::max(1, (room - kMinSize) / (n - 1));
      std::fill(sizes.begin(), sizes.end(), each);
      used = each * (n - 1);
    }
    sizes.push_back(std::max(0, room - used));
    int at = orvex::dock::Vertical(side) ? r.top : r.left;
    for (int i = 0; i < n; ++i) {
      int len = sizes[static_cast<size_t>(i)];
      CRect place = orvex::dock::Vertical(side) ? CRect(r.left, at, r.right, at + len) : CRect(at, r.top, at + len, r.bottom);
      open[static_cast<size_t>(i)]->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                                                  SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      at += len;
      if (i + 1 < n) {
        gutters.push_back(orvex::dock::Vertical(side) ? CRect(r.left, at, r.right, at + kSplitter)
                                         : CRect(at, r.top, at + kSplitter, r.bottom));
        at += kSplitter;
      }
    }
  }

  int GutterAt(CPoint pt) const {
    for (size_t i = 0; i < gutters.size(); ++i)
      if (gutters[i].PtInRect(pt)) return static_cast<int>(i);
    return -1;
  }

  BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) override {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    bool edge = EdgeRect().PtInRect(pt) != FALSE;
    if (!edge && GutterAt(pt) < 0 && drag == kNone) return CWnd::OnSetCursor(wnd, hit, message);
    bool across = (edge || drag == kEdge) ? orvex::dock::Vertical(side) : !orvex::dock::Vertical(side);
    ::SetCursor(::LoadCursor(nullptr, across ? IDC_SIZEWE : IDC_SIZENS));
    return TRUE;
  }

  void OnLButtonDown(UINT, CPoint pt) override {
    int gutter = GutterAt(pt);
    if (EdgeRect().PtInRect(pt)) {
      drag = kEdge;
      startSize = size;
    } else if (gutter >= 0) {
      std::vector<CDockPane*> open = manager->PanesOn(side, true);
      drag = kBetween;
      dragIndex = gutter;
      startFirst = ShareOf(open[static_cast<size_t>(gutter)]);
      startSecond = ShareOf(open[static_cast<size_t>(gutter) + 1]);
    } else {
      return;
    }
    ClientToScreen(&pt);
    dragStart = pt;
    SetCapture();
  }

  void OnMouseMove(UINT, CPoint pt) override {
    if (drag == kNone) return;
    // Screen coordinates: the area itself moves while its size changes.
    ClientToScreen(&pt);
    int dx = pt.x - dragStart.x, dy = pt.y - dragStart.y;
    if (drag == kEdge) {
      int delta = side == orvex::dock::kLeft ? dx : side == orvex::dock::kRight ? -dx : -dy;
      size = std::max(kMinSize, startSize + delta);
    } else {
      std::vector<CDockPane*> open = manager->PanesOn(side, true);
      if (dragIndex + 1 >= static_cast<int>(open.size())) return;
      int delta = orvex::dock::Vertical(side) ? dy : dx;
      delta = std::clamp(delta, kMinSize - startFirst, startSecond - kMinSize);
      ShareOf(open[static_cast<size_t>(dragIndex)]) = startFirst + delta;
      ShareOf(open[static_cast<size_t>(dragIndex) + 1]) = startSecond - delta;
    }
    manager->Relayout();
  }

  void OnLButtonUp(UINT, CPoint) override {
    if (drag == kNone) return;
    drag = kNone;
    ::ReleaseCapture();
  }

  void OnCaptureChanged(CWnd*) override { drag = kNone; }

  BOOL OnEraseBkgnd(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
  }
};

