// Where dialogs and message boxes go on the screen: centred on their owner, then moved inside
// the work area of the screen they are on, so that their caption and buttons are within reach
// however small their owner is or wherever it stands.
#pragma once

#include "platform/geometry.h"

namespace orvex {

// `rect` (screen coordinates) moved, keeping its size, so that it lies inside the work area of
// the screen it is most on; one larger than that area keeps its top-left corner in it.
RECT KeepInWorkArea(const RECT& rect);
// `rect` centred on `area`, then kept inside the work area.
RECT CentredInWorkArea(const RECT& rect, const RECT& area);

}  // namespace orvex
