// What the five lists share about their files: reading with the reason logged, writing whole
// files that never leave a half-written one behind, the log line of an entry that is left out,
// and the checks on names, numbers and codes read from them.
#pragma once

#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/xmldocument.h"

namespace harnish {

enum class ReadResult { Read, Missing, Unreadable };

// Loads the file into the document, keeping its text so that a rewrite changes only what the
// code changed; a missing file is logged at level 1 (the user's own files start missing), an
// unreadable one at level 4.
ReadResult ReadListFile(const char* path, orvex::XmlDocument& document);

// Writes the document through a temporary file that replaces the target only when complete: a
// document read by ReadListFile in the form of its file (encoding, byte-order mark, line ends,
// indentation, comments, every untouched entry byte for byte), a new one as UTF-16LE with
// byte-order mark. With keepOld set, a file that was there but unreadable is first kept beside
// it as "<path>.bad", so that the user's hand-made file is not lost.
bool WriteListFile(orvex::XmlDocument& document, const char* path, bool keepOld);

// "<file>: <entry> left out: <reason>" at level 2.
void LogBadEntry(const char* file, const CString& entry, const char* reason);

// A whole decimal number (blanks around allowed); false for anything else.
bool ParseNumber(const char* text, long& value);
// TR codes: 1 to 32 printable characters without blanks or commas.
bool IsValidCode(const char* code);
// The comma list of a configuration value, each part trimmed, empty parts dropped.
void SplitList(const char* text, CStringArray& parts);

// The file named by configuration value "File" `key` (default `defaultName`) inside `folder`;
// a name that leaves the folder is logged and gives "".
CString ConfiguredFile(const char* key, const char* defaultName, const CString& folder);

// Starts a program of the bin folder directly (no shell); a path that leaves the folder, or
// names no program, is refused with a log line. Non-zero when the program was started.
int RunBinProgram(const char* program);

}  // namespace harnish
