// Where resources live: a library keeps its layouts, menus and cursors in a res/ folder beside
// its sources; the build copies them to <bin>/res/<Library>/, and the library adds that folder to
// the resource path when it loads (AddModuleFolder). Folders are searched in the order added,
// then <bin>/res; inside a folder a language subfolder ("1042/") set by SetLanguage comes first.
// A name that is a path (it has a '/' or the kind's extension) is taken as it is, relative to the
// same folders.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

namespace orvex::res {
void AddFolder(const CString& folder);
// <bin>/res/<module>
void AddModuleFolder(LPCSTR module);
// A language subfolder tried first in every folder ("1042"); empty for none.
void SetLanguage(const CString& language);
// The file of a resource of the given kind ("dlg", "menu", "cursor"), or "" when there is none.
// `name` may be MAKEINTRESOURCE(id), "#id", a name or a path.
CString Find(LPCSTR name, const char* kind);
bool ReadText(const CString& path, CString* text);
// "5001" for MAKEINTRESOURCE(5001), the name otherwise.
CString NameOf(LPCSTR name);
}  // namespace orvex::res
