// Modal boxes and the rest of the program: while a box runs modally (a dialog, a message box, a
// common dialog), only the box, the windows it owns and the popups it opens take input. A click
// on any other window of the program brings the box forward with the keyboard, as the user
// cannot go on anywhere else until it is answered.
#pragma once

#include "platform/types.h"

namespace orvex {

// While one lives, `box` is the innermost modal box. Boxes opened from a box nest: the last
// one made is the one that takes input.
class ModalScope {
 public:
  explicit ModalScope(HWND box);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  HWND m_box;
};

// The innermost modal box still on the screen; none when no box runs.
HWND ModalBox();

namespace test {
// How many clicks and focus changes were refused to windows outside the running box (each one
// brought the box forward).
int ModalRefusals();
}  // namespace test

}  // namespace orvex
