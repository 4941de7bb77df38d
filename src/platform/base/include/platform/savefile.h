// CSaveFile: how every file written for the user is saved. The bytes go to a temporary file
// beside the target, and only Commit (all written, flushed to the disk) renames it over the
// target. A failure at any step, a Close without Commit or a killed process leaves the old file
// as it was and no temporary behind; the reason (errno's text) is kept for the caller to show.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/file.h"

class CSaveFile : public CFile {
 public:
  CSaveFile() = default;
  ~CSaveFile() override;

  // Makes the temporary beside `fileName` (normalised); the open flags are always those of a new
  // file written from its start (modeCreate | modeWrite), so callers may pass their old flags.
  BOOL Open(LPCSTR fileName, UINT openFlags = modeCreate | modeWrite | typeBinary,
            CFileException* error = nullptr) override;
  // Once a write fails every later one fails too, and Commit refuses the file.
  BOOL Write(const void* buffer, UINT count) override;
  // Puts the whole new file in place of the old one; FALSE keeps the old one.
  BOOL Commit();
  // Without a Commit first, gives the new file up (the old one stays).
  BOOL Close() override;
  void Abort() override;

  bool Failed() const { return m_errno != 0; }
  int GetErrno() const { return m_errno; }
  // Why the save failed, as the system says it ("No space left on device"); empty while it did not.
  CString GetErrorReason() const;

 private:
  bool Fail(int error);
  void Discard();

  CString m_strTemporary;  // the temporary's name once it has one
  bool m_bUnnamed = false;  // an O_TMPFILE file, which has no name until Commit
  bool m_bCommitted = false;
  int m_errno = 0;
};

namespace orvex {

// The whole file at once through CSaveFile. False keeps the old file; `reason` gets why.
bool SaveFileReplacing(const char* path, std::string_view bytes, CString* reason = nullptr);

namespace files {

// Tests only: asked before each write of a save with the target, the bytes already written and
// the count about to go; a non-zero errno value fails that write as the disk would.
using SaveWriteHook = int (*)(const char* target, unsigned long long written, std::size_t count);
void SetSaveWriteHook(SaveWriteHook hook);

}  // namespace files
}  // namespace orvex
