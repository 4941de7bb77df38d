// Documents handed to the program the desktop registers for their type. The desktop's own tools
// decide, so what the user chose in the desktop's settings holds here too: xdg-mime tells which
// program is registered, xdg-open starts it on the file. Nothing passes through a shell of ours.
#pragma once

#include "platform/cstring.h"
#include "platform/handle.h"

namespace orvex {

// The desktop entry ("calc.desktop") of the program registered for `mimeType`; empty when there
// is none, or when the desktop's tools are missing or do not answer in time.
CString DesktopHandlerFor(const char* mimeType);
// Starts the desktop's opener on `path`: its process, signalled when the opener ends, whose exit
// code is 0 when the program took the file; null with the last error set when it cannot start.
HANDLE OpenInDesktop(const char* path);
// What the opener's exit code says went wrong; empty for 0.
CString DesktopOpenError(DWORD exitCode);

}  // namespace orvex
