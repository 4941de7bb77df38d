#include "platform/reserve.h"

#include <sys/mman.h>
#include <unistd.h>

namespace orvex {

std::size_t ReservePageSize() {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

void* ReserveRange(std::size_t bytes) {
  // Inaccessible pages are not counted against the memory the system promises, in any mode of
  // its accounting; only what is committed is.
  void* at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return at == MAP_FAILED ? nullptr : at;
}

bool CommitRange(void* at, std::size_t bytes) { return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0; }

void ReleaseRange(void* at, std::size_t bytes) {
  if (at) munmap(at, bytes);
}

}  // namespace orvex
