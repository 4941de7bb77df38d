// The monitors as the window system's metrics and placement see them.
#pragma once

#include <vector>

#include "platform/types.h"

namespace orvex::win {

struct MonitorArea {
  RECT rect;
  RECT work;  // the display's work area on this monitor
  bool primary;
};
// Primary first; one (the display's screen) where the display lists none.
std::vector<MonitorArea> MonitorAreas();
// The rectangle around every monitor.
RECT VirtualScreen(const std::vector<MonitorArea>& monitors);

}  // namespace orvex::win
