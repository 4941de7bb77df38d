#include "ScriptMemory.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Memory/MemoryImpl.h"

namespace {

// Signed: a block made before the wrapping and freed after it takes away what was never added.
std::atomic<long long> g_used{0};
std::atomic<long long> g_limit{0};  // 0: no bound
PyMemAllocatorEx g_raw{};
PyObjectArenaAllocator g_arena{};
bool g_installed = false;

// The shares, in slots; a share's id is its slot and, above the slot's bits, how often the slot
// was opened, so that a block freed after its engine went finds no share to give back to. A new
// share takes the lowest free slot, so that the open shares lie below the highest slot open so far.
constexpr unsigned kSlotBits = 12;
constexpr unsigned kSlots = 1u << kSlotBits;  // slot 0 is no share
struct Share {
  std::atomic<long long> used{0};
  std::atomic<unsigned> id{0};  // 0 while closed
  unsigned opened = 0;          // how often the slot was opened (under g_opening)
};
Share g_shares[kSlots];
std::mutex g_opening;
std::atomic<unsigned> g_open{0};      // shares open now
std::atomic<unsigned> g_slotsEnd{1};  // no share is open at or past this slot
thread_local unsigned t_share = 0;

Share* Find(unsigned id) {
  if (!id) return nullptr;
  Share& share = g_shares[id & (kSlots - 1)];
  return share.id.load(std::memory_order_relaxed) == id ? &share : nullptr;
}

// The floor of every open share: a sixteenth of the bound, enough for a screen's scripts to load
// and run, and fixed while screens come and go; with more than fifteen shares open, the bound
// divided among them and one more, so that the floors never promise more than the bound holds.
constexpr long long kFloorsInBound = 16;

long long Floor(long long limit, unsigned open) {
  return limit / std::max(kFloorsInBound, static_cast<long long>(open) + 1);
}

// What the open shares other than `except` leave of their floors, found only near the bound.
long long UnusedFloors(const Share* except, long long floor) {
  long long unused = 0;
  const unsigned end = g_slotsEnd.load(std::memory_order_relaxed);
  for (unsigned slot = 1; slot < end; ++slot) {
    const Share& share = g_shares[slot];
    if (&share == except || !share.id.load(std::memory_order_relaxed)) continue;
    unused += std::max(0LL, floor - share.used.load(std::memory_order_relaxed));
  }
  return unused;
}

// Whether the whole may hold `used` while `share` holds `held` (no share: the whole only). Up to
// its floor a share takes what the other shares' unused floors leave; past it, what is left
// after also a new screen's floor is set aside, and of that only half: what it holds past its
// floor is never more than what it leaves. So a screen opened later still loads, and a row of
// screens each taking all they can leaves less after each but not nothing.
// `count` false: the others' floors are not counted, and a share that may fit is said to fit.
bool MayHold(const Share* share, long long used, long long held, bool count = true) {
  const long long limit = g_limit.load(std::memory_order_relaxed);
  if (limit <= 0) return true;
  if (used > limit) return false;
  if (!share) return true;
  const long long open = std::max(1u, g_open.load(std::memory_order_relaxed));
  const long long floor = Floor(limit, open);
  const long long past = std::max(0LL, held - floor);
  const long long aside = used + (past ? floor + past : 0);
  // Every other share's floor unused is the most they can leave; counted only when that fails.
  return aside + (open - 1) * floor <= limit || !count || aside + UnusedFloors(share, floor) <= limit;
}

// Whether `size` more bytes fit the whole and the share. Asked before the heap is; with `count`
// false only whether they may fit, which spares a new block the count that Take makes anyway.
bool Fits(const Share* share, std::size_t size, bool count = true) {
  if (size > static_cast<std::size_t>(LLONG_MAX / 2)) return g_limit.load(std::memory_order_relaxed) <= 0;
  const long long more = static_cast<long long>(size);
  return MayHold(share, g_used.load(std::memory_order_relaxed) + more,
                 share ? share->used.load(std::memory_order_relaxed) + more : 0, count);
}

void Give(Share* share, long long size) {
  g_used.fetch_sub(size, std::memory_order_relaxed);
  if (share) share->used.fetch_sub(size, std::memory_order_relaxed);
}

// Counts `size` more bytes unless they pass what the share may hold (two threads may both have
// fitted).
bool Take(Share* share, long long size) {
  const long long used = g_used.fetch_add(size, std::memory_order_relaxed) + size;
  const long long held = share ? share->used.fetch_add(size, std::memory_order_relaxed) + size : 0;
  if (MayHold(share, used, held)) return true;
  Give(share, size);
  return false;
}

// The raw heap is the C library's: the size of a block is what it says it holds.
long long Usable(void* block) { return block ? static_cast<long long>(malloc_usable_size(block)) : 0; }

// Each raw block made since the wrapping carries the share it counts in, in front of what the
// interpreter gets. The mark tells such blocks from those made before the wrapping: it is the
// header's own address scrambled, which no other block holds there.
struct alignas(16) Header {
  std::uintptr_t mark;
  unsigned share;
};
static_assert(sizeof(Header) == 16, "a header keeps the heap's alignment");
constexpr std::uintptr_t kMark = 0x5ec7a11f0c4bd1e5u;

std::uintptr_t MarkOf(const Header* header) { return reinterpret_cast<std::uintptr_t>(header) ^ kMark; }

// The header of a block given out since the wrapping; null for an older block.
Header* HeaderOf(void* block) {
  Header* header = static_cast<Header*>(block) - 1;
  return header->mark == MarkOf(header) ? header : nullptr;
}

// Counts a new block in the whole and the share and marks it; null (the block freed) when it
// does not fit.
void* Counted(void* block, unsigned id) {
  if (!block) return nullptr;
  if (!Take(Find(id), Usable(block))) {
    g_raw.free(g_raw.ctx, block);
    return nullptr;
  }
  Header* header = static_cast<Header*>(block);
  header->mark = MarkOf(header);
  header->share = Find(id) ? id : 0;
  return header + 1;
}

void* RawMalloc(void*, std::size_t size) {
  if (size > SIZE_MAX - sizeof(Header)) return nullptr;
  const unsigned id = t_share;
  if (!Fits(Find(id), size + sizeof(Header), false)) return nullptr;
  return Counted(g_raw.malloc(g_raw.ctx, size + sizeof(Header)), id);
}

void* RawCalloc(void*, std::size_t count, std::size_t size) {
  if (size && count > (SIZE_MAX - sizeof(Header)) / size) return nullptr;
  const unsigned id = t_share;
  if (!Fits(Find(id), count * size + sizeof(Header), false)) return nullptr;
  return Counted(g_raw.calloc(g_raw.ctx, 1, count * size + sizeof(Header)), id);
}

// A block made before the wrapping stays without a header; it counts in the whole only.
void* ReallocOlder(void* block, std::size_t size) {
  const long long old = Usable(block);
  if (static_cast<long long>(size) > old && !Fits(nullptr, size - static_cast<std::size_t>(old))) return nullptr;
  void* moved = g_raw.realloc(g_raw.ctx, block, size);
  if (moved) g_used.fetch_add(Usable(moved) - old, std::memory_order_relaxed);
  return moved;
}

// A block keeps the share it was made in, which takes what it grows by.
void* RawRealloc(void*, void* block, std::size_t size) {
  if (!block) return RawMalloc(nullptr, size);
  Header* header = HeaderOf(block);
  if (!header) return ReallocOlder(block, size);
  if (size > SIZE_MAX - sizeof(Header)) return nullptr;
  const long long old = Usable(header);
  const std::size_t whole = size + sizeof(Header);
  Share* share = Find(header->share);
  if (static_cast<long long>(whole) > old && !Fits(share, whole - static_cast<std::size_t>(old))) return nullptr;
  header->mark = 0;  // a moved block leaves no mark behind
  Header* moved = static_cast<Header*>(g_raw.realloc(g_raw.ctx, header, whole));
  if (!moved) {
    header->mark = MarkOf(header);
    return nullptr;
  }
  moved->mark = MarkOf(moved);
  // A block that grew is not taken back: the difference was checked above.
  const long long grown = Usable(moved) - old;
  g_used.fetch_add(grown, std::memory_order_relaxed);
  if (share) share->used.fetch_add(grown, std::memory_order_relaxed);
  return moved + 1;
}

void RawFree(void*, void* block) {
  if (!block) return;
  Header* header = HeaderOf(block);
  if (!header) {
    Give(nullptr, Usable(block));
    g_raw.free(g_raw.ctx, block);
    return;
  }
  Give(Find(header->share), Usable(header));
  header->mark = 0;
  g_raw.free(g_raw.ctx, header);
}

// Arenas hold the small objects and the frames of calls; their size comes with every call. An
// arena counts in the share of the engine that needed it until it is freed.
std::mutex g_arenasLock;
std::unordered_map<void*, unsigned> g_arenaShares;

void* ArenaAlloc(void*, std::size_t size) {
  const unsigned id = t_share;
  Share* share = Find(id);
  if (!Take(share, static_cast<long long>(size))) return nullptr;
  void* arena = g_arena.alloc(g_arena.ctx, size);
  if (!arena) {
    Give(share, static_cast<long long>(size));
    return nullptr;
  }
  if (!share) return arena;
  try {
    const std::lock_guard<std::mutex> hold(g_arenasLock);
    g_arenaShares[arena] = id;
  } catch (...) {
    share->used.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed);  // the whole counts it
  }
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
  Give(Find(id), static_cast<long long>(size));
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

void UpdateScriptMemoryBound() { g_limit.store(CMemoryImpl::GetScriptMemoryLimitBytes(), std::memory_order_relaxed); }

long long ScriptMemoryInUse() { return g_used.load(std::memory_order_relaxed); }

unsigned OpenScriptShare() {
  const std::lock_guard<std::mutex> hold(g_opening);
  for (unsigned slot = 1; slot < kSlots; ++slot) {
    Share& share = g_shares[slot];
    if (share.id.load(std::memory_order_relaxed)) continue;
    ++share.opened;
    const unsigned id = slot | share.opened << kSlotBits;
    share.used.store(0, std::memory_order_relaxed);
    share.id.store(id, std::memory_order_relaxed);
    g_open.fetch_add(1, std::memory_order_relaxed);
    if (slot >= g_slotsEnd.load(std::memory_order_relaxed)) g_slotsEnd.store(slot + 1, std::memory_order_relaxed);
    return id;
  }
  return 0;
}

void CloseScriptShare(unsigned share) {
  const std::lock_guard<std::mutex> hold(g_opening);
  Share* open = Find(share);
  if (!open) return;
  open->id.store(0, std::memory_order_relaxed);
  g_open.fetch_sub(1, std::memory_order_relaxed);
}

unsigned EnterScriptShare(unsigned share) {
  const unsigned before = t_share;
  t_share = share;
  return before;
}

long long ScriptShareInUse(unsigned share) {
  const Share* open = Find(share);
  return open ? open->used.load(std::memory_order_relaxed) : 0;
}
