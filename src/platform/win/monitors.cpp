// Monitors: the display's list (several where the X desktop has several), each with its share of
// the work area. A monitor's handle is its place in the list plus one.
#include <algorithm>
#include <cstdint>

#include "backend.h"
#include "core.h"
#include "monitors_internal.h"
#include "x11desk.h"

namespace orvex::win {

// Lists the display's monitors with their share of the work area, and answers the monitor calls
// from that list. The list is built anew for each lookup, so a handle is no more than a position
// in it and is checked against the current list when its details are asked for. A rectangle
// belongs to the monitor it overlaps most; the caller's flags decide only when it overlaps none.
std::vector<MonitorArea> MonitorAreas() {
  const RECT work = backend::ScreenBounds(true);
  std::vector<MonitorArea> out;
  for (const desk::Monitor& m : desk::Monitors()) {
    RECT share;
    // A monitor that lies wholly outside the work area counts as work area in full.
    if (!IntersectRect(&share, &m.rect, &work)) share = m.rect;
    out.push_back(MonitorArea{m.rect, share, m.primary});
  }
  // Keeps the list from being empty, which VirtualScreen and Handle(0) rely on.
  if (out.empty()) out.push_back(MonitorArea{backend::ScreenBounds(false), work, true});
  return out;
}

RECT VirtualScreen(const std::vector<MonitorArea>& monitors) {
  RECT all = monitors.front().rect;
  for (const MonitorArea& m : monitors) UnionRect(&all, &all, &m.rect);
  return all;
}

}  // namespace orvex::win

using orvex::win::MonitorArea;

namespace {

// The added one keeps the first monitor's handle from being null, which means "no monitor".
HMONITOR Handle(std::size_t index) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1)); }

// How far apart two rectangles are (0 when they touch or overlap), squared.
long long Distance(const RECT& a, const RECT& b) {
  // Gaps of 30 across and 40 down give 900 + 1600 = 2500. The values are only compared, so no root
  // is needed.
  const long long dx = std::max({0L, static_cast<long>(a.left - b.right), static_cast<long>(b.left - a.right)});
  const long long dy = std::max({0L, static_cast<long>(a.top - b.bottom), static_cast<long>(b.top - a.bottom)});
  return dx * dx + dy * dy;
}

long long Overlap(const RECT& a, const RECT& b) {
  RECT common;
  if (!IntersectRect(&common, &a, &b)) return 0;
  return static_cast<long long>(common.right - common.left) * (common.bottom - common.top);
}

// Ties go to the earlier monitor, as both searches replace the best one only for a strictly better
// one. Flags other than the two tested mean the nearest monitor.
HMONITOR Choose(const RECT& rect, DWORD flags) {
  const std::vector<MonitorArea> monitors = orvex::win::MonitorAreas();
  std::size_t best = 0;
  long long bestOverlap = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i)
    if (const long long o = Overlap(rect, monitors[i].rect); o > bestOverlap) best = i, bestOverlap = o;
  if (bestOverlap > 0) return Handle(best);
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return Handle(0);
  for (std::size_t i = 1; i < monitors.size(); ++i)
    if (Distance(rect, monitors[i].rect) < Distance(rect, monitors[best].rect)) best = i;
  return Handle(best);
}

}  // namespace

// The point becomes a rectangle of one pixel, since an empty one would overlap nothing.
HMONITOR MonitorFromPoint(POINT pt, DWORD flags) { return Choose(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, flags); }

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return flags == MONITOR_DEFAULTTONULL ? nullptr : Handle(0);
  // An empty rectangle is taken as the point at its corner.
  RECT r = *rect;
  r.right = std::max(r.right, r.left + 1);
  r.bottom = std::max(r.bottom, r.top + 1);
  return Choose(r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : Handle(0);
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(monitor);
  const std::vector<MonitorArea> monitors = orvex::win::MonitorAreas();
  // A null handle has index 0 and is refused here, as is one past the end after a monitor has
  // gone.
  if (!info || index < 1 || index > monitors.size()) return FALSE;
  const MonitorArea& m = monitors[index - 1];
  info->rcMonitor = m.rect;
  info->rcWork = m.work;
  info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}
