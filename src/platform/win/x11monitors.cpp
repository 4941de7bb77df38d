// The monitors of the X display, as RandR lists them: the outputs' own, or the ones a desktop
// set up of its own (several on one output, or one over several).
#include "x11desk.h"
// After the layer's headers: Xlib's names clash with the window system's.
#include "x11desk_internal.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace orvex::win::desk {

namespace {
// More than any desk has; a server that says more is not believed past it.
constexpr int kMaxMonitors = 16;

bool HasMonitors(::Display* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
         (major > 1 || (major == 1 && minor >= 5));
}
}  // namespace

std::vector<Monitor> Monitors() {
  std::vector<Monitor> out;
  With([&](::Display* display) {
    static const bool has = HasMonitors(display);
    if (!has) return;
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; list && i < std::min(count, kMaxMonitors); ++i) {
      const XRRMonitorInfo& m = list[i];
      if (m.width <= 0 || m.height <= 0) continue;
      out.push_back(Monitor{RECT{m.x, m.y, m.x + m.width, m.y + m.height}, m.primary != 0});
    }
    if (list) XRRFreeMonitors(list);
  });
  std::stable_partition(out.begin(), out.end(), [](const Monitor& m) { return m.primary; });
  if (!out.empty()) out.front().primary = true;
  for (std::size_t i = 1; i < out.size(); ++i) out[i].primary = false;
  return out;
}

}  // namespace orvex::win::desk
