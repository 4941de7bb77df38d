// The text of the manager's dump list: every routed request as a time line followed by its bytes
// in lines of sixteen (hexadecimal part padded to 48 characters, four blanks, the printable
// characters). Credentials are starred before the bytes reach the list.
#pragma once

#include <ctime>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace brevant {

// The list holds at most kDumpMaxLines - 1 lines once a request is added; oldest go first.
constexpr int kDumpMaxLines = 500;

// The status list keeps this many lines: a manager that runs all day adds lines with every
// request and reply, and a list without end would grow its memory and the cost of each line
// with the requests before it.
constexpr int kStatusMaxLines = 500;

// The time line, one line per full 16 bytes, then one line with the remaining bytes (all blanks
// when none remain).
std::vector<CString> FormatDump(const BYTE* data, int length, const std::tm& time);

// A copy of the request's bytes that may be shown. The manager cannot tell which values of a
// request are secret (the sign-in's user and password are values like any other), so it shows
// only what routes it: for a download request the password field is filled with '*'; for any
// other request everything behind the packet header, and for a socket data request behind its
// frame head and routing, screen and service fields, is '*'. Registrations (keys only) stay whole.
std::vector<BYTE> MaskCredentials(const BYTE* data, int length, bool downloadRequest);

}  // namespace brevant
