// Painting internals shared by the window code: invalidation, device contexts on the top-level
// surface, visible regions, the non-client frame and scroll bars, and the caret.
#pragma once

#include "core.h"

namespace orvex::win {

// How the windows above a window among its siblings (and its ancestors' siblings) cut it: as its
// WS_CLIPSIBLINGS says, for what is drawn into the surface; or always, for another program's
// window shown in it, which nothing drawn into the surface can cover.
enum class Siblings { AsStyled, Always };
// Visible part of the window (or of its client area) in its top-level's surface coordinates;
// the caller deletes the region. Lock held.
HRGN VisibleRegion(Window* w, bool clientArea, Siblings siblings = Siblings::AsStyled);
// A DC on the window's pixels, clipped to its visible region and `clip` (window or client
// coordinates to match `clientArea`; NULL = no extra clip). Lock held.
HDC MakeWindowDC(Window* w, bool clientArea, HRGN clip);
// Releases a DC made by MakeWindowDC and marks its pixels for presenting.
bool ReleaseWindowDC(HDC hdc);

// Invalidation in window coordinates (NULL = the whole window or client area, per flags).
void Invalidate(HWND hwnd, HRGN windowRgn, UINT flags);
void UpdateNow(HWND hwnd, bool children);

// Non-client area
int FrameWidth(const Window* w);
RECT CalcClient(const Window* w, RECT windowRect);
void PaintNonClient(HWND hwnd);
LRESULT NonClientHitTest(HWND hwnd, POINT screen);
RECT ScrollBarRect(const Window* w, int bar);  // window coordinates, empty when absent
void TrackScrollBar(HWND hwnd, int bar, POINT screen);
// The move loop of a top-level window dragged by its caption (or by what answers HTCAPTION):
// the window follows the pointer until the button is released; Esc puts it back.
void TrackMove(HWND hwnd, POINT screen);

// Caret
void CaretHideForPaint(HWND hwnd);
void CaretShowAfterPaint(HWND hwnd);
void CaretWindowGone(HWND hwnd);
// True while the caret inverts its pixels (on the thread that draws it).
bool CaretDrawing();
// The window that owns the caret (null when none) and the caret's size.
HWND GetCaretOwner();
SIZE GetCaretSize();

}  // namespace orvex::win
