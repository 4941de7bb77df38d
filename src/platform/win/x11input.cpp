// Input anywhere on the X display, as the input extension reports it raw on the root window:
// what the user types or points at in any program, this one among them.
#include "x11desk.h"
// After the layer's headers: Xlib's names clash with the window system's.
#include "x11desk_internal.h"

#include <X11/extensions/XInput2.h>

namespace orvex::win::desk {

namespace {

class InputWatch : public Part {
 public:
  bool Start(::Display* display) {
    int event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &m_opcode, &event, &error)) return false;
    // 2.1 and later report the master devices' raw input, whichever device it came from (XTEST too).
    int major = 2, minor = 2;
    return XIQueryVersion(display, &major, &minor) == Success && (major > 2 || minor >= 1);
  }

  void Select(::Display* display, bool mouse, bool keyboard, InputReport report) {
    m_report = report;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (mouse) {
      XISetMask(bits, XI_RawMotion);
      XISetMask(bits, XI_RawButtonPress);
    }
    if (keyboard) XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  }

  bool Handle(XEvent& event, After& after) override {
    if (event.type != GenericEvent || event.xcookie.extension != m_opcode) return false;
    const int type = event.xcookie.evtype;
    if (type != XI_RawMotion && type != XI_RawButtonPress && type != XI_RawKeyPress) return false;
    if (m_report) after.push_back([report = m_report, keyboard = type == XI_RawKeyPress] { report(keyboard); });
    return true;
  }

 private:
  int m_opcode = -1;
  InputReport m_report = nullptr;
};

}  // namespace

bool WatchInput(bool mouse, bool keyboard, InputReport report) {
  bool watching = false;
  With([&](::Display* display) {
    static InputWatch* watch = nullptr;
    static bool tried = false;
    if (!tried) {
      tried = true;
      auto* made = new InputWatch;
      if (made->Start(display)) {
        watch = made;
        AddPart(watch);
      } else {
        delete made;
      }
    }
    if (!watch) return;
    watch->Select(display, mouse, keyboard, report);
    watching = true;
  });
  return watching;
}

}  // namespace orvex::win::desk
