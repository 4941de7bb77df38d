// The browser's layout files as bytes: the form layout (LastFormLayout.xml and the user's named
// layouts), one entry per open screen with its TR code, virtual screen, window placement and
// zoom, and the main window's position (CastimerLayout.xml). Both are UTF-16LE with a
// byte-order mark. Reading forgives what it can: a file cut short gives the entries that are
// complete, and values no window can take are brought back into range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"

namespace castimer {

// The fields of a window placement as the files keep them.
struct LayoutPlacement {
  int flags = 0;
  int showCmd = 1;
  POINT minPosition{-1, -1};
  POINT maxPosition{-1, -1};
  RECT normal{0, 0, 0, 0};
};

struct FormLayoutEntry {
  CString trCode;
  int screen = 1;  // 1 to 4; -1 for a screen shown in a form dialog
  LayoutPlacement placement;
  bool hasRect = true;  // false when the stored rectangle is empty: the screen keeps its own size
  int zoom = 0;         // percent; 0 leaves the form's zoom as it opens
};

struct FormLayoutRead {
  std::vector<FormLayoutEntry> entries;
  int skipped = 0;      // entries without a TR code or a whole placement
  bool damaged = false; // the file is no well-formed XML; entries come from what remains
};

struct MainWindowPosition {
  LayoutPlacement placement;
  int screen = 1;
};

// Reads an optional "-" and decimal digits, then passes over everything up to the next number;
// 0 when no digit follows. `found` (when given) tells whether a digit was there. Numbers too
// large for an int stop at its bounds.
int ReadLayoutNumber(const char*& cursor, bool* found = nullptr);

// One form line: the TR code as text (a number of fewer than four digits is zero-padded to
// four), then screen, flags, show command, minimized x y, maximized x y, normal left top right
// bottom and zoom. False when the TR code or any of the placement's numbers is missing.
bool ParseFormLine(const char* line, FormLayoutEntry& entry);
CString FormatFormLine(const FormLayoutEntry& entry);

// False when the bytes hold no entry and are no layout file at all.
bool ReadFormLayout(std::string_view bytes, FormLayoutRead& out);
std::string WriteFormLayout(const std::vector<FormLayoutEntry>& entries);

// False when the bytes are no position file or lack any of its numbers.
bool ReadMainWindowPosition(std::string_view bytes, MainWindowPosition& out);
std::string WriteMainWindowPosition(const MainWindowPosition& position);

}  // namespace castimer
