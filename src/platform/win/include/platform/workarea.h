// Where dialogs and message boxes go on the screen: centred on their owner, then moved inside
// the work area of the screen they are on, so that their caption and buttons are within reach
// however small their owner is or wherever it stands.
#pragma once

#include "platform/geometry.h"

namespace orvex {

// A top-level window's rect is its own; a window manager may draw a frame around it (its title
// bar, its borders). The widths of that frame are `edges`: left, top, right and bottom in the
// RECT's fields.

// The frame the window manager draws around the top-level `hwnd`; all 0 where it draws none.
RECT FrameEdges(HWND hwnd);
// `rect` moved, keeping its size, so that it and its frame lie inside `area`; one larger than
// the area keeps its framed top-left corner in it.
RECT KeepInArea(const RECT& rect, const RECT& edges, const RECT& area);
// `rect` (screen coordinates) moved, keeping its size, so that it and its frame lie inside the
// work area of the screen it is most on.
RECT KeepInWorkArea(const RECT& rect, const RECT& edges = {});
// `rect` centred on `area`, then kept inside the work area.
RECT CentredInWorkArea(const RECT& rect, const RECT& area, const RECT& edges = {});
// `rect` made no larger than what the work area holds with its frame, then kept inside it.
RECT FitInWorkArea(const RECT& rect, const RECT& edges);

// The program's window standing across the top of the work area (a strip of menus and bars;
// none: null). Windows maximised on that screen lie below it instead of over it.
void SetTopStrip(HWND strip);
// Where the top-level `hwnd` lies maximised: its frame fills the work area of the screen it is
// most on, below the top strip of the program.
RECT MaximizedPlace(HWND hwnd);

}  // namespace orvex
