// The file work of the update engine: folder chains, bzip2 unpacking, the checks that keep every
// file the server names inside the installation, and replacing a program file in one step.
#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// Creates every missing folder of `path`; FALSE when one cannot be made.
BOOL MakeDirectoryPath(const char* path);
// Decodes the bzip2 file `source` into `target` (created, or replaced whole, once the source is
// open), 4096 bytes at a time. FALSE when the source cannot be opened or decoded, or the target
// cannot be written.
BOOL BunzipFile(const char* target, const char* source);

namespace tazzel {

// True when PATH and NAME of a table entry name a file inside the installation: PATH empty or
// relative without a ".." component, NAME one file name.
bool IsSafeEntryPath(const CString& path, const CString& name);
// True when `path` (which need not exist yet) stays inside the folder `root` once the links of
// the part of it that exists are followed.
bool StaysInside(const CString& root, const CString& path);
// MakeDirectoryPath that notes each folder it made, outermost first.
bool CreateFolderChain(const CString& folder, std::vector<CString>* created);
// A file that does not exist yet beside `path`, opened for writing ("<path>.<pid>-<n><suffix>").
std::FILE* CreateUniqueFile(const CString& path, const char* suffix, CString* created);
// A program file as the installation holds it: "Orvex.exe" names "Orvex" where only that exists.
CString ProgramFile(const CString& folder, const char* name);
// The mode a new file gets: runnable when it starts like a program.
mode_t NewFileMode(const CString& path);
// Copies `source` over `target` through a new file beside it and a rename, so that the target
// is either whole and old or whole and new; false with errno set.
bool ReplaceWithCopy(const CString& source, const CString& target, mode_t mode);

}  // namespace tazzel
