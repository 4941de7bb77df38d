#include "data/WarmMemory.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "data/Series.h"
#include "data/SeriesStore.h"
#include "platform/reserve.h"

namespace vantrel {

namespace {

// The loading thread's heap is warmed in blocks below the allocator's threshold for giving a
// block a mapping of its own (128 KiB): they come from that thread's heap, where the first chart
// is made and where the averages' results and the painting's point lists are allocated, and go
// back to it. Making the first chart takes some 2 MiB of heap and its first paint 0.6 MiB more.
constexpr std::size_t kHeapBlock = 120 << 10;
constexpr int kHeapBlocks = 32;  // 3.75 MiB

class CWarmMemory {
 public:
  CWarmMemory() {
    for (void*& block : m_blocks) block = std::malloc(kHeapBlock);
    // Kept until the library goes: blocks freed at the top of the heap go back to the system
    // with their pages, below a block in use they stay there for the next allocations.
    m_fence = std::malloc(16);
    m_start = std::chrono::steady_clock::now();
    try {
      m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to spare: the first chart touches its memory itself.
      for (void* block : m_blocks) std::free(block);
      Done();
    }
  }
  ~CWarmMemory() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    std::free(m_fence);
  }

  bool Ready() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ready;
  }

  double Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_readyChanged.wait(lock, [this] { return m_ready; });
    return m_ms;
  }

 private:
  void Run() {
    TouchHeap();
    for (int i = 0; i < kWarmSeries && !m_stop; ++i) {
      CSeries series;
      series.SetSize(kWarmSeriesValues);
      ReleaseSeries(series);
    }
    Done();
  }

  void Done() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    m_ready = true;
    m_readyChanged.notify_all();
  }

  void TouchHeap() {
    const std::size_t page = orvex::ReservePageSize();
    for (void* block : m_blocks) {
      // Written through volatile: stores into memory freed right after are otherwise left out.
      auto* bytes = static_cast<volatile char*>(block);
      for (std::size_t at = 0; bytes && at < kHeapBlock && !m_stop; at += page) bytes[at] = 0;
      std::free(block);
    }
  }

  void* m_blocks[kHeapBlocks] = {};
  void* m_fence = nullptr;
  std::atomic<bool> m_stop{false};
  std::chrono::steady_clock::time_point m_start;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_readyChanged;
  bool m_ready = false;
  double m_ms = 0;
};

// Made when the chart library is loaded: by the client when it makes its first chart, before the
// chart's data are asked for.
CWarmMemory g_warmMemory;

}  // namespace

bool WarmMemoryReady() { return g_warmMemory.Ready(); }
double WaitForWarmMemory() { return g_warmMemory.Wait(); }

}  // namespace vantrel
