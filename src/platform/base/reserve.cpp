#include "platform/reserve.h"

#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace orvex {
namespace {

// The pages waiting to be touched and the one in hand, shared with the touching thread. Never
// destroyed: a range released while the process ends still settles with it.
struct Toucher {
  std::mutex mutex;
  std::condition_variable wake;     // work queued
  std::condition_variable settled;  // the page in hand is done
  std::deque<std::pair<char*, char*>> queue;
  char* inHand = nullptr;
  bool started = false;
};

Toucher& Shared() {
  static Toucher* toucher = new Toucher;
  return *toucher;
}

// Reads and writes back one byte per page, outside the lock so that neither a caller queueing
// work nor one settling waits for more than the page in hand.
void TouchPages(Toucher& t) {
  std::unique_lock lock(t.mutex);
  for (;;) {
    t.wake.wait(lock, [&] { return !t.queue.empty(); });
    auto& [from, to] = t.queue.front();
    t.inHand = from;
    from += ReservePageSize();
    if (from >= to) t.queue.pop_front();
    lock.unlock();
    volatile char* page = t.inHand;
    *page = *page;
    lock.lock();
    t.inHand = nullptr;
    t.settled.notify_all();
  }
}

}  // namespace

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
  if (!at) return;
  Settle(at, bytes);
  munmap(at, bytes);
}

void TouchAhead(void* at, std::size_t bytes) {
  if (!at || !bytes) return;
  Toucher& t = Shared();
  std::lock_guard lock(t.mutex);
  t.queue.emplace_back(static_cast<char*>(at), static_cast<char*>(at) + bytes);
  if (!t.started) {
    // Without a thread of its own the pages are left to their first writer, as before.
    try {
      std::thread([&t] { TouchPages(t); }).detach();
      t.started = true;
    } catch (const std::system_error&) {
      t.queue.clear();
      return;
    }
  }
  t.wake.notify_one();
}

void Settle(void* at, std::size_t bytes) {
  Toucher& t = Shared();
  char* const from = static_cast<char*>(at);
  char* const to = from + bytes;
  std::unique_lock lock(t.mutex);
  // Queued work inside the range is dropped, and work reaching into it is cut at its edges.
  for (auto work = t.queue.begin(); work != t.queue.end();) {
    auto& [begin, end] = *work;
    if (end <= from || begin >= to) {
      ++work;
    } else if (begin < from && end > to) {
      char* const rest = end;
      end = from;
      work = t.queue.emplace(work + 1, to, rest) + 1;
    } else if (begin < from) {
      end = from;
      ++work;
    } else if (end > to) {
      begin = to;
      ++work;
    } else {
      work = t.queue.erase(work);
    }
  }
  t.settled.wait(lock, [&] { return !(t.inHand >= from && t.inHand < to); });
}

}  // namespace orvex
