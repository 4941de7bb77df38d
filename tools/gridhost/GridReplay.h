// Input for the grid host to play into its grid, one step a line ("#" starts a comment):
//
//   move X Y | down X Y [right] | up X Y [right] | click X Y [right] | dblclick X Y
//   wheel X Y NOTCHES      positive turns away from the user (the view moves up)
//   key CHORD...           each pressed and released with the text it types: Down, ctrl+End, A ...
//   hold CHORD / release CHORD   a key (with its modifiers) held down or let go
//   text TEXT              committed text (UTF-8), as an input method gives it
//   drop TEXT X Y          TEXT dragged from another window of the host and dropped at X Y
//   run MS                 the message loop runs for MS milliseconds (timers fire)
//   idle                   run the message loop until nothing is left to do
//   png FILE               a picture of the grid as it is now, with the pop-ups over it
//   modal ... end          the steps between answer the next modal loop (the month calendar):
//                          they are played once it is up, at points of its window
//
// X and Y are in the grid window's client coordinates. Keys: Left Right Up Down PageUp PageDown
// Home End Tab Return Escape Space Back Delete Insert F1-F12, letters and digits, Shift Ctrl Alt.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace gridhost {

class CGridReplay {
 public:
  // False with "line N: reason" for the first line that does not parse; nothing plays then.
  bool Parse(const std::string& text, std::string& error);
  bool Load(const char* path, std::string& error);
  // Plays the steps into the window; false with the line and the reason when a step fails.
  bool Play(HWND grid, std::string& error) const;

 private:
  struct Step {
    int line;
    std::string verb;
    std::vector<std::string> args;
    std::vector<Step> block;  // the steps of a modal block
  };
  bool PlayStep(const Step& step, HWND grid, HWND target, std::string& error) const;
  std::vector<Step> m_steps;
};

}  // namespace gridhost
