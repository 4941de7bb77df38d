// Path text helpers. Paths arrive built with "\\" and "/" mixed (and doubled where a folder
// already ended with one); every file call of this layer normalises them through Normalize.
// IsConfinedName/ConfinedJoin keep file names that come from servers, forms and scripts
// inside the folder they are meant for.
#pragma once

#include "platform/cstring.h"

namespace orvex::path {

// "\\" becomes "/", runs of separators collapse to one, except that a leading "//" stays.
// "." and ".." components are kept: they are resolved by the file system, not here.
CString Normalize(const char* path);
// The two parts joined by one separator; an empty part leaves the other as it is.
CString Join(const char* folder, const char* name);
// Text after the last separator ("a/b.txt" -> "b.txt").
CString FileName(const char* path);
// Text before the last separator, without it ("a/b.txt" -> "a", "/x" -> "/", "x" -> "").
CString Folder(const char* path);
// Extension of the file name with its dot (".xml"), or "" when it has none.
CString Extension(const char* path);
// File name without its extension.
CString FileTitle(const char* path);
bool IsAbsolute(const char* path);

enum class NameRule {
  BareFileName,  // one file name: no separator at all
  RelativePath,  // sub-folders allowed, but never upwards or absolute
};

// True when `name`, taken relative to some folder, stays inside it: not empty, not absolute,
// no drive prefix ("C:"), no ".." component, and for BareFileName no separator, "." or "..".
bool IsConfinedName(const char* name, NameRule rule);
// Joins folder and name when IsConfinedName holds; otherwise returns false and leaves `full` empty.
bool ConfinedJoin(const char* folder, const char* name, NameRule rule, CString& full);

}  // namespace orvex::path
