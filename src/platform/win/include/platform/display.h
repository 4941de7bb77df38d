// The display as tests and tools drive it: mouse, key, text and composition input injected
// through the same path as the display's own events, the pixels of any window (top-level or
// child) as an image or PNG file, and pumps that run the message loop until it is idle.
#pragma once

#include <functional>
#include <memory>

#include "platform/surface.h"
#include "platform/types.h"

namespace orvex::display {

// Mouse at client coordinates of `hwnd`; the event goes to whichever top-level window lies
// under that point, as a real pointer would. Buttons: 1 left, 2 middle, 3 right.
bool MouseMove(HWND hwnd, int x, int y);
bool MouseButton(HWND hwnd, int x, int y, int button, bool down);
bool Click(HWND hwnd, int x, int y, int button = 1);
bool Wheel(HWND hwnd, int x, int y, int notches);
// The same at screen coordinates.
bool MouseMoveScreen(int x, int y);
bool MouseButtonScreen(int x, int y, int button, bool down);

// Keys by virtual-key code; KeyPress holds the modifiers around one press.
enum Modifier : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };
void Key(unsigned vk, bool down);
void KeyPress(unsigned vk, unsigned modifiers = 0);
// Committed text, as a text event of the display.
void Text(const char* utf8);
// Input-method preedit text; an empty text ends the composition without a result.
void Composition(const char* utf8);

// Runs the message loop of the calling thread until nothing is left to do now; timers that are
// not yet due are left alone. Returns false if WM_QUIT was seen (it is posted again).
bool PumpUntilIdle();
// Pumps until `done` answers true or the time runs out; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);

// The pixels of a window after its pending painting, or of its client area.
std::unique_ptr<CSurface> Capture(HWND hwnd, bool clientOnly = false);
bool CapturePng(HWND hwnd, const char* path, bool clientOnly = false);

// The display driver in use ("x11", "offscreen", ...), or "" when no display could be opened.
const char* DriverName();
// How often the display's bell was asked for (MessageBeep); it rings where the display has one.
int BellsAsked();

}  // namespace orvex::display
