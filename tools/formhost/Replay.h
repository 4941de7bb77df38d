// CReplay: recorded input played into a form through the display's own input path, so the form
// and its controls see it as they would see a user. A replay file is text, one step a line:
//
//   # a comment; blank lines are skipped
//   move X Y                 the mouse to (X, Y) in the form window's client coordinates
//   down X Y [BUTTON]        a button pressed there; BUTTON is left (default), right or middle
//   up X Y [BUTTON]          released there
//   click X Y [BUTTON]       pressed and released
//   dblclick X Y [BUTTON]    two clicks
//   wheel X Y NOTCHES        the wheel turned there; positive turns away from the user
//   key KEY...               each KEY pressed and released in turn: a name with modifiers in
//                            front, e.g. Tab, shift+Tab, ctrl+C, F5, Return, A, 7 (names below);
//                            a key that types a character (letters, digits, Space, Multiply,
//                            Divide, Add, Subtract, without Ctrl or Alt) types it too, as a
//                            keyboard does
//   keydown KEY / keyup KEY  one key held down or let go
//   text TEXT                TEXT committed as typed (UTF-8)
//   focus NAME               the keyboard focus to the named control's window (the form's name:
//                            the form window)
//   idle                     run the message loop until nothing is left to do now
//   answer TEXT              TEXT answers the next modal thing that asks: a popup menu (an item's
//                            text, "Grid>Configure..." for a sub-menu), a message box (a button:
//                            IDOK, IDYES ...), a file dialog (a file name), a colour dialog
//                            ("#RRGGBB" or "cancel")
//   modal ... end            the steps between are played in the next modal dialog that opens,
//                            once it is idle: X and Y are in its client area, `focus N` takes its
//                            control of id N; the block is queued in the order of the `answer`
//                            steps around it, so it goes before the step that opens the dialog
//   await NAME PROP VALUE [MS]  run the message loop until the named control's property reads
//                            VALUE (the form's name: the form); fails after MS ms (default 5000)
//   pump MS                  run the message loop for MS ms: lets the form's timers play out
//   png FILE                 a picture of the form window's client area as it shows now (in a
//                            modal block: of the whole dialog); the line "formhost: wrote FILE"
//                            goes to standard output
//
// A token with blanks is written in double quotes ("a b"; \" and \\ inside). Input is queued
// like real input and handled as the loop runs: put `idle` (or `await`) where the next step
// depends on what the input did. The whole replay ends with an `idle` of its own. When the
// program is told to quit meanwhile (the form closed its window), the replay ends there.
//
// A press that starts a drag (the designer moving or sizing controls, a rubber band, a guide
// line) runs the drag's own loop until the release, as a user's press does: that loop plays the
// steps that follow, each time it has taken what it was given, so `idle` and `pump` there mark
// where it takes the input so far, and `await` reads its property once. A replay that ends
// before the release ends the drag as cancelled.
//
// A host program adds steps of its own with AddVerb (the chart host's "push", "save" ...).
//
// Key names: A-Z, 0-9, F1-F12, Tab, Return (Enter), Escape (Esc), Space, Back (Backspace),
// Delete (Del), Insert, Home, End, PageUp, PageDown, Left, Right, Up, Down, Multiply, Divide, Add,
// Subtract, Shift, Ctrl, Alt; modifiers shift+, ctrl+, alt+ (any case).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CWinThread;
class IFormCtrl;

class CReplay {
 public:
  using Args = std::vector<std::string>;
  // A step of the host program's own, added before the file is read: checked while reading (an
  // empty `check` accepts any values), played in turn with the others, never inside a modal
  // block. `play` may open the form anew: the steps after it go to the form it leaves in `form`.
  struct HostVerb {
    std::string name;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    std::function<bool(const Args& args, std::string& why)> check;
    std::function<bool(const Args& args, IFormCtrl*& form, std::string& why)> play;
  };
  void AddVerb(HostVerb verb);

  // FALSE with "line N: reason" in `error` for the first step that does not parse; nothing is
  // played then.
  BOOL Load(const char* path, CString& error);
  BOOL Parse(const std::string& text, CString& error);
  // Plays the steps into the form; FALSE with the line and the reason when a step fails.
  BOOL Play(IFormCtrl* form, CWinThread& thread, CString& error) const;

  struct Step {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::vector<Step> inner;  // the steps of a modal block
  };
  const std::vector<Step>& Steps() const { return m_steps; }

 private:
  const HostVerb* FindHostVerb(const std::string& name) const;

  std::vector<Step> m_steps;
  std::vector<HostVerb> m_hostVerbs;
};
