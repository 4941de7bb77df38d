// Internals shared by the file classes and the Win32 file calls: the kernel object that owns
// an open descriptor, opening with Windows-like errors, and listing a folder against a
// wildcard the way FindFirstFile does.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <vector>

#include "kernel.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CFileException;

namespace orvex::files {

class FileObject : public kernel::Object {
 public:
  explicit FileObject(int fd) : m_fd(fd) {}
  ~FileObject() override;
  kernel::Kind GetKind() const override { return kernel::Kind::File; }

  int m_fd;
};

// The descriptor behind a file HANDLE, or -1 (ERROR_INVALID_HANDLE set).
int DescriptorOf(HANDLE file);
// Closes the descriptor now (the handle stays in the table); false with the last error set
// when close(2) reports a failure.
bool CloseDescriptor(HANDLE file);

// open(2) of a normalised path; refuses folders. On failure returns -1 with the last error set
// (ERROR_PATH_NOT_FOUND when the folder is missing, as Windows reports it).
int OpenPath(const CString& path, int openFlags, mode_t mode = 0666);

// How the file classes end an Open: the descriptor becomes the file's handle and `error` (when
// given) says none; for -1, `error` takes the last error and the answer is INVALID_HANDLE_VALUE.
HANDLE AdoptDescriptor(int fd, LPCSTR fileName, CFileException* error);

// Sets the last error for a failed call on `path` from errno.
DWORD SetLastErrorForPath(const CString& path, int errnoValue);

// read/write until done, through EINTR and short counts; return bytes moved, or -1 on error
// before anything moved.
long long ReadAll(int fd, void* buffer, std::size_t count);
bool WriteAll(int fd, const void* buffer, std::size_t count);

struct FoundEntry {
  CString name;
  bool isDirectory = false;
  bool isReadOnly = false;
  bool isHidden = false;
  ULONGLONG size = 0;
  std::time_t writeTime = 0;
  long writeNanoseconds = 0;
};

// Windows wildcard match ('*', '?', "*.*" for everything), ASCII case-insensitive.
bool MatchesWildcard(const char* mask, const char* name);
// Entries of the pattern's folder that match its last component, sorted by name. False with
// ERROR_PATH_NOT_FOUND when the folder cannot be read, ERROR_FILE_NOT_FOUND when none match.
bool FindMatches(const char* pattern, CString& folder, std::vector<FoundEntry>& entries);

DWORD AttributesOf(const FoundEntry& entry);

}  // namespace orvex::files
