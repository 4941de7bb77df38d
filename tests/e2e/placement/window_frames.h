// What the window manager made of the test's windows, read from the X server over a connection
// of the test's own (not the one the windows were made on): the work area it gives, and each
// window's frame as drawn on the screen, title bar and borders included. Xlib stays in
// window_frames.cpp: its names clash with the window layer's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace placement_test {

struct Box {
  long left = 0, top = 0, right = 0, bottom = 0;
  bool Inside(const Box& outer) const {
    return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
  }
  bool operator==(const Box&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

class WindowFrames {
 public:
  WindowFrames();
  ~WindowFrames();
  WindowFrames(const WindowFrames&) = delete;
  WindowFrames& operator=(const WindowFrames&) = delete;
  bool Connected() const;

  // The work area the window manager announces (_NET_WORKAREA of the first desktop).
  std::optional<Box> WorkArea() const;
  // The managed window titled `title` (UTF-8), 0 when there is none.
  unsigned long Find(const std::string& title) const;
  // The window itself on the screen, without its frame.
  std::optional<Box> Client(unsigned long window) const;
  // The outermost window the manager put around `window` (its frame), as it lies on the screen;
  // nothing while the window is not framed and shown.
  std::optional<Box> Frame(unsigned long window) const;
  // The managed windows from the bottom of the stack to its top, and the one with the keyboard
  // (0 when none has it), as the window manager tells them.
  std::vector<unsigned long> Stacking() const;
  unsigned long Active() const;
  // The managed window whose frame is uppermost at the screen point (x, y); 0 when none is.
  unsigned long TopAt(long x, long y) const;
  // What the screen shows, as 0x00RRGGBB pixels a row after another; false when it cannot be read.
  bool Screen(std::vector<std::uint32_t>& pixels, int& width, int& height) const;

 private:
  struct Connection;
  std::unique_ptr<Connection> m_x;
};

}  // namespace placement_test
