// What the layer asks of the X desktop beyond its windows, through a connection of its own (the
// desk connection): the monitors, the system tray, the clipboard's picture for other programs and
// the input other programs take. Without an X display each call answers as a desktop with one
// screen, no tray and no other programs would. No X names here: they clash with the window
// system's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace orvex::win::desk {

// True when the layer shows its windows on an X display and the desk connection is open.
bool Open();

struct Monitor {
  RECT rect;
  bool primary;
};
// The display's monitors (RandR's), primary first; empty when it cannot tell.
std::vector<Monitor> Monitors();

// A picture made of 0xAARRGGBB pixels, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// One icon of the system tray as its owner last set it.
struct TrayIcon {
  HWND owner = nullptr;
  UINT id = 0;
  UINT callback = 0;  // 0: the owner is told nothing
  Picture icon;
  std::string tip;     // UTF-8
  Picture tipPicture;  // the tip as it shows when the pointer rests on the icon
};
// The icon docks in the tray now, or as soon as one runs; false without an X display.
bool TrayShow(const TrayIcon& icon);
void TrayRemove(HWND owner, UINT id);

// Offers the picture to other programs as the clipboard's content (PNG and BMP files); false
// when the display's clipboard could not be taken. Empty bytes: what this process offered goes.
bool OfferPicture(std::vector<std::uint8_t> png, std::vector<std::uint8_t> bmp);

// Key and mouse input anywhere on the display (also to other programs) is reported to `report`
// while either is true; false without an X display or its input extension.
using InputReport = void (*)(bool keyboard);
bool WatchInput(bool mouse, bool keyboard, InputReport report);

}  // namespace orvex::win::desk
