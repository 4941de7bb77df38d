// LocalFile: where a download lands. The bytes go to a temporary file beside the target, which
// takes the target's name only once the transfer has succeeded, so a failed or cut-off download
// leaves the old file as it was. A temporary file not committed is removed.
#pragma once

#include <cstdio>

#include "platform/cstring.h"

namespace corvath {

class LocalFile {
 public:
  explicit LocalFile(const CString& target);
  ~LocalFile();
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  // The temporary file, open for writing; null (with errno set) when it cannot be made.
  std::FILE* Open();
  // Closes the temporary file and gives it the target's name; false with errno set on failure.
  bool Commit();
  const CString& TemporaryPath() const { return m_temporary; }

 private:
  CString m_target;
  CString m_temporary;
  std::FILE* m_file = nullptr;
  bool m_committed = false;
};

}  // namespace corvath
