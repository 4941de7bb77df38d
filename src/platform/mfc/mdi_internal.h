// What the MDI client and the default procedure of its children share.
#pragma once

#include "platform/mdi.h"

namespace orvex::mdi {

// The client a child lives in, or NULL when its parent is not an MDI client.
HWND ClientOf(HWND child);
HWND ActiveChild(HWND client);
void Activate(HWND client, HWND child);
void Maximize(HWND client, HWND child);
void Restore(HWND client, HWND child);
void Minimize(HWND client, HWND child);
void Next(HWND client, HWND from, bool previous);
// A child was shown or hidden, or its text changed: the client keeps the active child visible
// and tells the frame.
void ChildShown(HWND client, HWND child, bool shown);
void ChildRenamed(HWND client, HWND child);
// ShowWindow(SW_MINIMIZE / SW_RESTORE) changes only the state bits of a child window; while the
// move is still pending (WM_WINDOWPOSCHANGING) the client turns that into its minimized or
// restored place, and afterwards (Reconciled, from WM_WINDOWPOSCHANGED) updates activation.
void ReconcileState(HWND client, HWND child, WINDOWPOS* pos);
void Reconciled(HWND client, HWND child);

// Where a child made with CW_USEDEFAULT goes: staggered below the last one, two thirds of the
// client in size.
void ApplyDefaultRect(HWND client, int& x, int& y, int& cx, int& cy);

// A caption button (DFCS_CAPTIONCLOSE, MIN, MAX or RESTORE) with its glyph; `extra` adds
// DFCS_PUSHED or DFCS_FLAT.
void DrawCaptionButton(HDC dc, RECT r, UINT kind, UINT extra);

// The child's system menu at a screen point; the chosen command comes back as WM_SYSCOMMAND.
void TrackSystemMenu(HWND child, POINT screen);
// The non-client sizes of a child when restored (frame and caption).
RECT NonClientInsets(HWND child);

// True while the mouse moves or sizes `child` (or presses one of its caption buttons).
bool Tracking(HWND child);

}  // namespace orvex::mdi
