#include "Corvath/LocalFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace corvath {

namespace {
std::atomic<unsigned> g_counter{0};
}

LocalFile::LocalFile(const CString& target) : m_target(target) {
  m_temporary.Format("%s.%d-%u.part", target.c_str(), static_cast<int>(getpid()), g_counter.fetch_add(1));
}

LocalFile::~LocalFile() {
  if (m_file) std::fclose(m_file);
  if (!m_committed) std::remove(m_temporary.c_str());
}

std::FILE* LocalFile::Open() {
  // O_EXCL: a name that exists already (a link planted there, say) is never written through.
  const int fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  m_file = ::fdopen(fd, "wb");
  if (!m_file) ::close(fd);
  return m_file;
}

bool LocalFile::Commit() {
  if (!m_file) return false;
  // No fsync: a copy cut off by a crash fails its CRC and is fetched again, so the cost of
  // making it durable first buys nothing.
  const bool written = std::fflush(m_file) == 0;
  const int saved = errno;
  std::fclose(m_file);
  m_file = nullptr;
  if (!written) {
    errno = saved;
    return false;
  }
  if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) return false;
  m_committed = true;
  return true;
}

}  // namespace corvath
