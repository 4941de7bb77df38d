#include "handles.h"

#include <memory>
#include <mutex>
#include <vector>

namespace gdi {
namespace {

// Slots live in fixed chunks that never move, so Find reads without a lock.
constexpr int kIndexBits = 20;
constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kIndexBits) - 1;
constexpr int kChunkBits = 12;
constexpr int kChunkSize = 1 << kChunkBits;
constexpr int kChunkCount = (1 << kIndexBits) / kChunkSize;

struct Slot {
  std::atomic<Object*> obj{nullptr};
  std::atomic<std::uint32_t> generation{0};
};

class HandleTable {
 public:
  HGDIOBJ Add(Object* obj) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::uint32_t index;
    if (!m_free.empty()) {
      index = m_free.back();
      m_free.pop_back();
    } else {
      if (m_next > kIndexMask) return nullptr;
      index = m_next++;
      EnsureChunk(index >> kChunkBits);
    }
    Slot& slot = At(index);
    std::uint32_t gen = (slot.generation.load(std::memory_order_relaxed) + 1) & 0xFFFF;
    if (gen == 0) gen = 1;
    slot.generation.store(gen, std::memory_order_relaxed);
    slot.obj.store(obj, std::memory_order_release);
    return reinterpret_cast<HGDIOBJ>((std::uintptr_t{gen} << kIndexBits) | index);
  }

  Object* Get(HGDIOBJ handle) const {
    auto value = reinterpret_cast<std::uintptr_t>(handle);
    std::uintptr_t index = value & kIndexMask;
    std::uintptr_t gen = value >> kIndexBits;
    if (index == 0 || gen == 0 || gen > 0xFFFF) return nullptr;
    Slot* chunk = m_chunks[index >> kChunkBits].load(std::memory_order_acquire);
    if (!chunk) return nullptr;
    const Slot& slot = chunk[index & (kChunkSize - 1)];
    Object* obj = slot.obj.load(std::memory_order_acquire);
    if (!obj || slot.generation.load(std::memory_order_relaxed) != gen) return nullptr;
    return obj;
  }

  Object* Remove(HGDIOBJ handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Object* obj = Get(handle);
    if (!obj) return nullptr;
    auto index = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle) & kIndexMask);
    At(index).obj.store(nullptr, std::memory_order_release);
    m_free.push_back(index);
    return obj;
  }

 private:
  Slot& At(std::uint32_t index) { return m_chunks[index >> kChunkBits].load()[index & (kChunkSize - 1)]; }
  void EnsureChunk(std::uint32_t chunk) {
    if (m_chunks[chunk].load()) return;
    m_chunks[chunk].store(new Slot[kChunkSize], std::memory_order_release);
  }

  std::mutex m_mutex;
  std::atomic<Slot*> m_chunks[kChunkCount] = {};
  std::vector<std::uint32_t> m_free;
  std::uint32_t m_next = 1;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable();  // lives as long as the process
  return *table;
}

}  // namespace

HGDIOBJ Register(Object* obj, bool stock) {
  obj->m_stock = stock;
  HGDIOBJ handle = Table().Add(obj);
  if (!handle) {
    delete obj;
    return nullptr;
  }
  obj->m_handle = handle;
  return handle;
}

bool Unregister(HGDIOBJ handle) {
  Object* obj = Table().Get(handle);
  if (!obj) return false;
  if (obj->IsStock()) return true;
  obj = Table().Remove(handle);
  if (obj) obj->Release();
  return obj != nullptr;
}

Object* Find(HGDIOBJ handle) { return handle ? Table().Get(handle) : nullptr; }

}  // namespace gdi
