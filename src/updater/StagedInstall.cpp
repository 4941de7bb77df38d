#include "StagedInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "UpdateFileOps.h"
#include "platform/fileapi.h"
#include "platform/path.h"

namespace tazzel {

CStagedInstall::CStagedInstall(const CString& root) : m_root(root) {}

CStagedInstall::~CStagedInstall() {
  for (const File& file : m_files) {
    if (!file.moved) ::unlink(file.staged);
    if (!file.backup.IsEmpty()) ::unlink(file.backup);
  }
  for (const CString& scratch : m_scratch) ::unlink(scratch);
}

void CStagedInstall::Add(const CString& staged, const CString& target, const CString& relative) {
  m_scratch.erase(std::remove(m_scratch.begin(), m_scratch.end(), staged), m_scratch.end());
  m_files.push_back(File{staged, target, relative, CString(), false});
}

void CStagedInstall::AddScratch(const CString& scratch) { m_scratch.push_back(scratch); }

void CStagedInstall::DropScratch(const CString& scratch) {
  ::unlink(scratch);
  m_scratch.erase(std::remove(m_scratch.begin(), m_scratch.end(), scratch), m_scratch.end());
}

bool CStagedInstall::Commit(CString* failed, int* error) {
  for (File& file : m_files) {
    if (Move(file)) continue;
    *error = errno;
    *failed = file.relative;
    Rollback();
    return false;
  }
  for (File& file : m_files) {
    if (!file.backup.IsEmpty()) ::unlink(file.backup);
    file.backup.Empty();
  }
  return true;
}

bool CStagedInstall::Move(File& file) {
  const CString folder = orvex::path::Folder(file.target);
  if (!StaysInside(m_root, folder)) {
    errno = EACCES;
    return false;
  }
  if (!CreateFolderChain(folder, &m_createdFolders)) return false;
  struct stat old {};
  const bool existed = ::lstat(file.target, &old) == 0;
  if (existed && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
    errno = EISDIR;
    return false;
  }
  const mode_t mode = existed && S_ISREG(old.st_mode) ? (old.st_mode & 0777) : NewFileMode(file.staged);
  if (::chmod(file.staged, mode) != 0) return false;
  if (existed) {
    // A second name for the old content: the target itself is replaced in one step below.
    CString backup;
    std::FILE* placeholder = CreateUniqueFile(file.target, ".old", &backup);
    if (!placeholder) return false;
    std::fclose(placeholder);
    ::unlink(backup);
    if (::link(file.target, backup) != 0 && !ReplaceWithCopy(file.target, backup, mode)) return false;
    file.backup = backup;
  }
  if (::rename(file.staged, file.target) != 0) {
    // The temporary folder lies on another file system: copy beside the target first.
    if (errno != EXDEV || !ReplaceWithCopy(file.staged, file.target, mode)) return false;
    ::unlink(file.staged);
  }
  file.moved = true;
  return true;
}

void CStagedInstall::Rollback() {
  for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
    if (!it->moved) continue;
    if (it->backup.IsEmpty()) {
      ::unlink(it->target);
    } else {
      // Should the old content not go back, it stays under its second name rather than be lost.
      ::rename(it->backup, it->target);
      it->backup.Empty();
    }
    it->moved = false;
    // The new content has gone: nothing is left to delete under the staged name.
    it->staged.Empty();
  }
  for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it) ::rmdir(*it);
  m_createdFolders.clear();
}

}  // namespace tazzel
