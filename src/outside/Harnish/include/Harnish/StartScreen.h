// The screen the browser opens after login, as the user chose it in the options dialog:
// StartScreen.xml in the user-data folder, whose root holds "mode,TR code". The options dialog
// writes it; the browser and the dialog read it.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

namespace harnish {

enum StartMode { START_BLANK = 0, START_LAST_SCREEN = 1, START_USER_FORM = 2, START_DEFAULT = 3 };

struct StartScreen {
  int mode = START_BLANK;
  CString trCode;
};

// The root's text split at its first comma, which must not be its first character; FALSE, and
// a blank start, otherwise.
BOOL ParseStartScreen(const char* text, StartScreen& out);
// FALSE, and a blank start, when the file is missing or holds no start screen.
BOOL ReadStartScreen(const char* path, StartScreen& out);
// UTF-16LE with a byte-order mark; FALSE, logged and with the old file kept, when it cannot be written.
BOOL WriteStartScreen(const char* path, const StartScreen& screen);
// "<user-data folder>/StartScreen.xml".
CString StartScreenFile();

}  // namespace harnish
