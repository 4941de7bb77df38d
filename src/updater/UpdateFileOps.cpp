/*
 * Does the disk work of an update in small steps that report failure by their return value. A
 * table entry's path is first judged as text, then against the real folders with links followed,
 * before folders are made and data is unpacked. New content that must replace a program is built
 * under a unique name beside it, flushed and renamed over it, so a failure part way leaves the old
 * file standing. The counter behind the unique names is the only state shared between calls.
 */
#include "UpdateFileOps.h"

#include <bzlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fileapi.h"
#include "platform/path.h"
#include "platform/process.h"

namespace {

constexpr int kBlock = 4096;

// Looks at the name itself, not at what it links to, so a dangling link counts as existing.
// StaysInside relies on this: it then cannot resolve the link and refuses the path.
bool Exists(const CString& path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

CString RealPath(const CString& path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) ? CString(resolved) : CString();
}

// Writes all of `data` or fails.
bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    // A write may take only part of the data, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// Atomic, so two threads creating files beside the same path get different numbers.
std::atomic<unsigned> g_unique{0};

}  // namespace

BOOL MakeDirectoryPath(const char* path) { return tazzel::CreateFolderChain(path ? path : "", nullptr) ? TRUE : FALSE; }

// The target is opened only after the source, so a missing source leaves an existing target
// untouched. A failure later on can leave the target incomplete.
BOOL BunzipFile(const char* target, const char* source) {
  std::FILE* in = std::fopen(source, "rb");
  if (!in) return FALSE;
  int error = BZ_OK;
  BZFILE* bz = BZ2_bzReadOpen(&error, in, 0, 0, nullptr, 0);
  if (error != BZ_OK) {
    BZ2_bzReadClose(&error, bz);
    std::fclose(in);
    return FALSE;
  }
  // Never through a link planted at the target's name.
  const int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool ok = out >= 0;
  char block[kBlock];
  while (ok) {
    const int n = BZ2_bzRead(&error, bz, block, sizeof block);
    if (error != BZ_OK && error != BZ_STREAM_END) {
      ok = false;
      break;
    }
    // The call that reports the end of the stream can still deliver data, so the block is written
    // before the loop ends. 10000 unpacked bytes come as 4096, 4096 and 1808, the last together
    // with BZ_STREAM_END.
    if (n > 0) ok = WriteAll(out, block, static_cast<std::size_t>(n));
    if (error == BZ_STREAM_END) break;
  }
  int closeError = BZ_OK;
  BZ2_bzReadClose(&closeError, bz);
  std::fclose(in);
  // Some file systems report a failed write only on closing, so this result counts too.
  if (out >= 0 && ::close(out) != 0) ok = false;
  return ok ? TRUE : FALSE;
}

namespace tazzel {

bool IsSafeEntryPath(const CString& path, const CString& name) {
  if (!orvex::path::IsConfinedName(name, orvex::path::NameRule::BareFileName)) return false;
  return path.IsEmpty() || orvex::path::IsConfinedName(path, orvex::path::NameRule::RelativePath);
}

bool StaysInside(const CString& root, const CString& path) {
  const CString realRoot = RealPath(root);
  if (realRoot.IsEmpty()) return false;
  CString existing = orvex::path::Normalize(path);
  // Climbs to the nearest part that exists, since realpath fails on a missing one. For
  // "/app/data/new/x.bin" with only "/app/data" present, that folder is the one judged.
  while (!existing.IsEmpty() && !Exists(existing)) {
    const CString up = orvex::path::Folder(existing);
    if (up == existing) break;
    existing = up;
  }
  const CString real = RealPath(existing.IsEmpty() ? CString(".") : existing);
  if (real.IsEmpty()) return false;
  // The added slash keeps a sibling out: with the root "/opt/app", "/opt/app/data" passes but
  // "/opt/app2" does not.
  return real == realRoot || real.Left(realRoot.GetLength() + 1) == realRoot + "/" || realRoot == "/";
}

// On failure the folders already made stay on disk and are listed in `created`, so the caller can
// remove them, last one first.
bool CreateFolderChain(const CString& folder, std::vector<CString>* created) {
  const CString normal = orvex::path::Normalize(folder);
  if (normal.IsEmpty()) return false;
  CString built = normal[0] == '/' ? CString("/") : CString();
  int start = 0;
  while (start < normal.GetLength()) {
    int end = normal.Find('/', start);
    if (end < 0) end = normal.GetLength();
    const CString piece = normal.Mid(start, end - start);
    start = end + 1;
    if (piece.IsEmpty()) continue;
    built = orvex::path::Join(built, piece);
    if (::mkdir(built, 0755) == 0) {
      if (created) created->push_back(built);
      continue;
    }
    struct stat st;
    // An existing name is accepted only when it is a folder or a link to one; a plain file in the
    // way fails the chain.
    if (errno != EEXIST || stat(built, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

std::FILE* CreateUniqueFile(const CString& path, const char* suffix, CString* created) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const CString name = CString::Formatted("%s.%d-%u%s", path.c_str(), static_cast<int>(getpid()),
                                            g_unique.fetch_add(1), suffix);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a name already taken is worth another try with the next number; other errors, such as
      // a missing folder, would recur.
      if (errno == EEXIST) continue;
      return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
      ::close(fd);
      ::unlink(name);
      return nullptr;
    }
    *created = name;
    return file;
  }
  errno = EEXIST;
  return nullptr;
}

CString ProgramFile(const CString& folder, const char* name) {
  const CString full = orvex::path::Join(folder, name);
  const CString found = orvex::FindProgramFile(full);
  if (!found.IsEmpty()) return found;
  // With neither form found, the name without ".exe" is returned, so the result may name a file
  // that does not exist.
  const CString bare = full.Right(4).CompareNoCase(".exe") == 0 ? full.Left(full.GetLength() - 4) : full;
  return bare;
}

mode_t NewFileMode(const CString& path) {
  char head[4] = {};
  std::FILE* file = std::fopen(path, "rb");
  const std::size_t n = file ? std::fread(head, 1, sizeof head, file) : 0;
  if (file) std::fclose(file);
  // The literal is split because "E" is a hexadecimal digit and would otherwise join the \x7F
  // escape. Short or unreadable files are judged by the bytes read, so an empty one gets 0644.
  const bool program = (n == 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) || (n >= 2 && head[0] == '#' && head[1] == '!');
  return program ? 0755 : 0644;
}

bool ReplaceWithCopy(const CString& source, const CString& target, mode_t mode) {
  const int in = ::open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  CString temporary;
  std::FILE* out = CreateUniqueFile(target, ".new", &temporary);
  int error = out ? 0 : errno;
  char block[64 * 1024];
  while (out && !error) {
    const ssize_t n = ::read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (std::fwrite(block, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) error = errno;
  }
  ::close(in);
  if (!out) {
    errno = error;
    return false;
  }
  // The new program must be whole on disk before it takes the old one's name.
  if (!error && (std::fflush(out) != 0 || fsync(fileno(out)) != 0)) error = errno;
  std::fclose(out);
  // The mode is set before the rename, so the target never appears under its name without it. The
  // copy lies in the same folder, which keeps the rename on one file system and therefore atomic.
  if (!error && (::chmod(temporary, mode) != 0 || ::rename(temporary, target) != 0)) error = errno;
  if (error) {
    ::unlink(temporary);
    errno = error;
    return false;
  }
  return true;
}

}  // namespace tazzel
