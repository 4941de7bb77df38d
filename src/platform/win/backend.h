// The display backend as the window system sees it: native windows for top-level windows, the
// event pump and presentation of painted pixels. The SDL implementation is in display_sdl.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "core.h"
#include "input_internal.h"

namespace orvex::win {

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
};

namespace backend {
// True on the thread that owns the display connection (the first to open it).
bool IsDisplayThread();
bool Available();
// Moves pending display events into the raw input queue; true when there were some.
bool Pump();
// Handles the oldest window event, or else, when `input` allows, routes the oldest raw input
// event into window messages; false when nothing was done.
bool RouteOne(bool input);
bool HasRawInput();
// Puts raw input made by the layer (input-method reports) behind what is already waiting.
void QueueRaw(const input::RawEvent& event);
// Makes the display's own input-method client drop what it is composing.
void ResetTextInput();
// Waits at most timeoutUs microseconds for display events or a signal on wakeFd (the queue's
// eventfd).
void Wait(long long timeoutUs, int wakeFd);
// Shows the dirty parts of every top-level surface.
void PresentAll();

// Native windows (lock held)
void Realize(Window* w);
void Unrealize(Window* w);
void SetVisible(Window* w, bool visible);
void SetBounds(Window* w, bool moved, bool sized);
void SetTitle(Window* w);
// The display keeps an owned window above its owner and minimizes them together.
void SetOwner(Window* w);
// The native window's icon from the window's big icon, else its small one.
void SetIcon(Window* w);
void Raise(Window* w);
// While one lives, the display itself has made `top` the active window (the user clicked it, or
// the window manager passed the focus on): the layer follows without asking the display to raise
// and focus it again, which would only answer with one more change of focus.
class DisplayActivation {
 public:
  explicit DisplayActivation(HWND top);
  ~DisplayActivation();
  DisplayActivation(const DisplayActivation&) = delete;
  DisplayActivation& operator=(const DisplayActivation&) = delete;

 private:
  HWND m_previous;
};
// Top-level under a screen point according to the display (NULL when none).
HWND TopLevelAt(POINT screen);
RECT ScreenBounds(bool workArea);
// The widths (left, top, right, bottom) of the frame the display's window manager puts around
// the top-level; all 0 where it puts none. A window not yet shown is made on the display for the
// question.
RECT FrameEdges(Window* w);
void SetSystemCursor(int shape);
// A cursor of our own pixels (0xAARRGGBB, top row first), kept by the display under `key` until
// forgotten. SetMadeCursor shows the one kept under `key`: false when there is none.
void SetImageCursor(const void* key, int width, int height, POINT hotspot, const std::vector<std::uint32_t>& argb);
bool SetMadeCursor(const void* key);
void ForgetImageCursor(const void* key);
// No pointer shown over our windows until the next cursor is set.
void HideCursor();
bool SetClipboard(const std::string& utf8);
std::string GetClipboard();
bool GetGlobalMouse(POINT* pt);
// The X window of a top-level's native window; 0 when it has none or the display is not X.
unsigned long NativeX11Id(Window* w);
// Rings the display's bell where it has one (an X display); false where it has none.
bool Bell();
int BellsAsked();
}  // namespace backend

// Surfaces of top-level windows (lock held)
void EnsureSurface(Window* w);
void AddDirty(Window* top, const RECT& surfaceRect);

}  // namespace orvex::win
