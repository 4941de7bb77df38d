#include "ScriptMemory.h"

#include <malloc.h>

#include <climits>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Memory/MemoryImpl.h"
#include "platform/scriptmemory.h"

namespace {

PyMemAllocatorEx g_raw{};
PyObjectArenaAllocator g_arena{};
bool g_installed = false;

// Each raw block made since the wrapping carries, in front of what the interpreter gets, the
// share it counts in and what it was counted as (its size with the header; a block of 4 GiB or
// more is counted as what the heap says it holds). The mark tells such blocks from those made
// before the wrapping: it is the header's own address scrambled, which no other block holds there.
struct alignas(16) Header {
  std::uintptr_t mark;
  unsigned share;
  std::uint32_t counted;  // kHuge: the heap's size of the block
};
static_assert(sizeof(Header) == 16, "a header keeps the heap's alignment");
constexpr std::uintptr_t kMark = 0x5ec7a11f0c4bd1e5u;
constexpr std::uint32_t kHuge = UINT32_MAX;

std::uintptr_t MarkOf(const Header* header) { return reinterpret_cast<std::uintptr_t>(header) ^ kMark; }

// The raw heap is the C library's: the size of a block is what it says it holds.
long long Usable(void* block) { return block ? static_cast<long long>(malloc_usable_size(block)) : 0; }

// The header of a block given out since the wrapping; null for an older block.
Header* HeaderOf(void* block) {
  Header* header = static_cast<Header*>(block) - 1;
  return header->mark == MarkOf(header) ? header : nullptr;
}

long long CountedSize(Header* header) {
  return header->counted == kHuge ? Usable(header) : static_cast<long long>(header->counted);
}

void* Marked(void* block, unsigned id, std::uint32_t counted) {
  Header* header = static_cast<Header*>(block);
  header->mark = MarkOf(header);
  header->share = id;  // a share closed meanwhile is found no more: the whole takes its blocks back
  header->counted = counted;
  return header + 1;
}

// Whether `size` more bytes may fit the whole at all: asked before the heap is, for a block that
// is counted only once the heap has made it.
bool WholeFits(std::size_t size) { return orvex::ScriptMemoryFits(size); }

// A block of `whole` bytes (header included) counted in the calling thread's share, made by `make`.
template <typename Make>
void* Counted(std::size_t whole, Make make) {
  const unsigned id = orvex::CurrentScriptShare();
  if (whole >= kHuge) {
    if (!WholeFits(whole)) return nullptr;
    void* block = make(whole);
    if (!block) return nullptr;
    if (!orvex::ChargeScriptMemory(id, Usable(block))) {
      g_raw.free(g_raw.ctx, block);
      return nullptr;
    }
    return Marked(block, id, kHuge);
  }
  if (!orvex::ChargeScriptMemory(id, static_cast<long long>(whole))) return nullptr;
  void* block = make(whole);
  if (!block) {
    orvex::RefundScriptMemory(id, static_cast<long long>(whole));
    return nullptr;
  }
  return Marked(block, id, static_cast<std::uint32_t>(whole));
}

void* RawMalloc(void*, std::size_t size) {
  if (size > SIZE_MAX - sizeof(Header)) return nullptr;
  return Counted(size + sizeof(Header), [](std::size_t whole) { return g_raw.malloc(g_raw.ctx, whole); });
}

void* RawCalloc(void*, std::size_t count, std::size_t size) {
  if (size && count > (SIZE_MAX - sizeof(Header)) / size) return nullptr;
  return Counted(count * size + sizeof(Header), [](std::size_t whole) { return g_raw.calloc(g_raw.ctx, 1, whole); });
}

// A block made before the wrapping stays without a header; it counts in the whole only.
void* ReallocOlder(void* block, std::size_t size) {
  const long long old = Usable(block);
  if (static_cast<long long>(size) > old && !WholeFits(size - static_cast<std::size_t>(old))) return nullptr;
  void* moved = g_raw.realloc(g_raw.ctx, block, size);
  if (moved) orvex::GiveScriptMemory(0, old - Usable(moved));
  return moved;
}

// The heap's realloc of a marked block; the mark moves with it.
Header* Moved(Header* header, std::size_t whole) {
  header->mark = 0;  // a moved block leaves no mark behind
  Header* moved = static_cast<Header*>(g_raw.realloc(g_raw.ctx, header, whole));
  if (!moved) {
    header->mark = MarkOf(header);
    return nullptr;
  }
  moved->mark = MarkOf(moved);
  return moved;
}

// A block that is or becomes huge counts as the heap holds it: checked against the whole for what
// it asks more, counted for what it got.
void* ReallocHuge(Header* header, std::size_t whole, unsigned id) {
  const long long old = CountedSize(header);
  if (static_cast<long long>(whole) > old && !WholeFits(whole - static_cast<std::size_t>(old))) return nullptr;
  Header* moved = Moved(header, whole);
  if (!moved) return nullptr;
  const long long now = Usable(moved);
  if (now > old) orvex::GiveScriptMemory(id, old - now);  // counted whatever the share may hold: the heap gave it
  else orvex::RefundScriptMemory(id, old - now);
  moved->counted = kHuge;
  return moved + 1;
}

// A block keeps the share it was made in, which takes what it grows by.
void* RawRealloc(void*, void* block, std::size_t size) {
  if (!block) return RawMalloc(nullptr, size);
  Header* header = HeaderOf(block);
  if (!header) return ReallocOlder(block, size);
  if (size > SIZE_MAX - sizeof(Header)) return nullptr;
  const unsigned id = header->share;
  const std::size_t whole = size + sizeof(Header);
  if (whole >= kHuge || header->counted == kHuge) return ReallocHuge(header, whole, id);
  const long long grows = static_cast<long long>(whole) - static_cast<long long>(header->counted);
  if (grows > 0 && !orvex::ChargeScriptMemory(id, grows)) return nullptr;
  Header* moved = Moved(header, whole);
  if (!moved) {
    if (grows > 0) orvex::RefundScriptMemory(id, grows);
    return nullptr;
  }
  if (grows < 0) orvex::RefundScriptMemory(id, -grows);
  moved->counted = static_cast<std::uint32_t>(whole);
  return moved + 1;
}

void RawFree(void*, void* block) {
  if (!block) return;
  Header* header = HeaderOf(block);
  if (!header) {
    orvex::GiveScriptMemory(0, Usable(block));
    g_raw.free(g_raw.ctx, block);
    return;
  }
  orvex::RefundScriptMemory(header->share, CountedSize(header));
  header->mark = 0;
  g_raw.free(g_raw.ctx, header);
}

// Arenas hold the small objects and the frames of calls; their size comes with every call. An
// arena counts in the share of the engine that needed it until it is freed.
std::mutex g_arenasLock;
std::unordered_map<void*, unsigned> g_arenaShares;

// An arena whose share cannot be remembered is refused: it could not be given back to it.
void* ArenaAlloc(void*, std::size_t size) {
  const unsigned id = orvex::CurrentScriptShare();
  if (!orvex::TakeScriptMemory(id, static_cast<long long>(size))) return nullptr;
  void* arena = g_arena.alloc(g_arena.ctx, size);
  if (arena && id) {
    try {
      const std::lock_guard<std::mutex> hold(g_arenasLock);
      g_arenaShares[arena] = id;
    } catch (...) {
      g_arena.free(g_arena.ctx, arena, size);
      arena = nullptr;
    }
  }
  if (!arena) orvex::GiveScriptMemory(id, static_cast<long long>(size));
  return arena;
}

void ArenaFree(void*, void* arena, std::size_t size) {
  g_arena.free(g_arena.ctx, arena, size);
  if (!arena) return;
  unsigned id = 0;
  {
    const std::lock_guard<std::mutex> hold(g_arenasLock);
    auto it = g_arenaShares.find(arena);
    if (it != g_arenaShares.end()) {
      id = it->second;
      g_arenaShares.erase(it);
    }
  }
  orvex::GiveScriptMemory(id, static_cast<long long>(size));
}

}  // namespace

void InstallScriptMemoryBound() {
  if (g_installed) return;
  g_installed = true;
  UpdateScriptMemoryBound();
  // The small-object allocator of the other domains takes its arenas and its large blocks from
  // these two, so wrapping them counts all.
  PyMem_GetAllocator(PYMEM_DOMAIN_RAW, &g_raw);
  PyMemAllocatorEx raw{nullptr, RawMalloc, RawCalloc, RawRealloc, RawFree};
  PyMem_SetAllocator(PYMEM_DOMAIN_RAW, &raw);
  PyObject_GetArenaAllocator(&g_arena);
  PyObjectArenaAllocator arena{nullptr, ArenaAlloc, ArenaFree};
  PyObject_SetArenaAllocator(&arena);
}

void UpdateScriptMemoryBound() { orvex::SetScriptMemoryLimit(CMemoryImpl::GetScriptMemoryLimitBytes()); }
