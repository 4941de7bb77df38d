// The desktop's input-method framework as the window system talks to it: keys go to the
// framework first, and what it answers (committed text, preedit, keys handed back) reaches
// windows as composition messages and keys, in the order the framework sent them. The IBus and
// fcitx5 clients implement Framework over D-Bus; tests install a scripted one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"

namespace orvex::ime {

// A key as input-method frameworks take it: an X keysym, the X key code and modifier state.
struct KeyEvent {
  std::uint32_t keysym = 0;
  std::uint32_t keycode = 0;
  std::uint32_t state = 0;  // kShiftMask, kControlMask, ...
  bool release = false;
  std::uint32_t time = 0;
};
constexpr std::uint32_t kShiftMask = 1u << 0;
constexpr std::uint32_t kLockMask = 1u << 1;
constexpr std::uint32_t kControlMask = 1u << 2;
constexpr std::uint32_t kAltMask = 1u << 3;

// What a framework reports, called on the display thread in the order the reports came.
class Events {
 public:
  virtual ~Events() = default;
  virtual void Commit(const std::string& utf8) = 0;
  virtual void Preedit(const std::string& utf8) = 0;
  // A key the framework does not use after all (IBus's ForwardKeyEvent).
  virtual void Forward(const KeyEvent& key) = 0;
};

class Framework {
 public:
  virtual ~Framework() = default;
  virtual const char* Name() const = 0;
  virtual void SetEvents(Events* events) = 0;
  // True when the framework took the key. Reports that the key caused have been delivered to
  // the events before this returns.
  virtual bool ProcessKey(const KeyEvent& key) = 0;
  virtual void FocusIn() = 0;
  virtual void FocusOut() = 0;
  // Ends the composition; the framework may commit or drop its preedit.
  virtual void Reset() = 0;
  // The caret in screen coordinates; the candidate list opens below it.
  virtual void SetCursorRect(const RECT& screen) = 0;
  // Hangul (native) or Latin input; -1 when the framework has not said.
  virtual int NativeMode() = 0;
  virtual void SetNativeMode(bool native) = 0;
  // Delivers reports that arrived on their own (not in answer to a key).
  virtual void Dispatch() = 0;
  // A descriptor that turns readable when reports wait, or -1 when the framework must be polled.
  virtual int WakeFd() { return -1; }
  // False once the connection to the framework is lost.
  virtual bool Alive() { return true; }
};

// Connects to the IBus or fcitx5 daemon of this X display, preferring the one the environment
// names (SDL_IM_MODULE, GTK_IM_MODULE, XMODIFIERS); null when none answers.
std::unique_ptr<Framework> ConnectDesktopFramework();

}  // namespace orvex::ime

namespace orvex::display {

// Puts a framework in place of the desktop's (tests use a scripted one); null goes back to the
// display's own input-method path.
void UseInputMethod(std::unique_ptr<ime::Framework> framework);
// The framework in use, or null.
ime::Framework* InputMethod();
// The caret rectangle last given to the framework, in screen coordinates.
RECT InputMethodCursor();

}  // namespace orvex::display
