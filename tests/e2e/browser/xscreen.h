// The X display as the user sees it, read through a connection of the test's own: the pixels on
// the screen, where the window manager put a window of a given title, which window it is kept
// above (transient for), and the order the window manager stacks the windows in. Xlib stays in
// xscreen.cpp: its names clash with the window system's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xscreen {

struct Image {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>((y - top) * width + (x - left))]; }
  bool Contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// False when no X display is there to read.
bool Open();
// The screen's pixels in the rectangle (root coordinates).
Image Grab(const Box& box);
// The client area of the window titled `title` on the root window; false when none is shown.
bool Find(const std::string& title, Box* box);
// The title of the window the one titled `title` is kept above; empty when none.
std::string TransientFor(const std::string& title);
// The titles of the managed windows, bottom first.
std::vector<std::string> Stacking();
// True while the window titled `title` is mapped and shown.
bool Viewable(const std::string& title);

}  // namespace xscreen
