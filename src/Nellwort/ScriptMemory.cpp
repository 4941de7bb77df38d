#include "ScriptMemory.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>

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

// Whether `size` more bytes stay within the bound (asked before the heap is).
bool Fits(std::size_t size) {
  const long long limit = g_limit.load(std::memory_order_relaxed);
  if (limit <= 0) return true;
  const long long room = limit - g_used.load(std::memory_order_relaxed);
  return room > 0 && size <= static_cast<unsigned long long>(room);
}

// Counts `size` more bytes unless they pass the bound (two threads may both have fitted).
bool Take(long long size) {
  const long long limit = g_limit.load(std::memory_order_relaxed);
  const long long after = g_used.fetch_add(size, std::memory_order_relaxed) + size;
  if (limit <= 0 || after <= limit) return true;
  g_used.fetch_sub(size, std::memory_order_relaxed);
  return false;
}

void Give(long long size) { g_used.fetch_sub(size, std::memory_order_relaxed); }

// The raw heap is the C library's: the size of a block is what it says it holds.
long long Usable(void* block) { return block ? static_cast<long long>(malloc_usable_size(block)) : 0; }

void* RawMalloc(void*, std::size_t size) {
  if (!Fits(size)) return nullptr;
  void* block = g_raw.malloc(g_raw.ctx, size);
  if (block && !Take(Usable(block))) {
    g_raw.free(g_raw.ctx, block);
    return nullptr;
  }
  return block;
}

void* RawCalloc(void*, std::size_t count, std::size_t size) {
  if (size && count > SIZE_MAX / size) return nullptr;
  if (!Fits(count * size)) return nullptr;
  void* block = g_raw.calloc(g_raw.ctx, count, size);
  if (block && !Take(Usable(block))) {
    g_raw.free(g_raw.ctx, block);
    return nullptr;
  }
  return block;
}

void* RawRealloc(void*, void* block, std::size_t size) {
  const long long old = Usable(block);
  if (static_cast<long long>(size) > old && !Fits(size - static_cast<std::size_t>(old))) return nullptr;
  void* moved = g_raw.realloc(g_raw.ctx, block, size);
  if (!moved) return nullptr;
  // A block that grew is not taken back: the difference was checked above.
  g_used.fetch_add(Usable(moved) - old, std::memory_order_relaxed);
  return moved;
}

void RawFree(void*, void* block) {
  if (!block) return;
  Give(Usable(block));
  g_raw.free(g_raw.ctx, block);
}

// Arenas hold the small objects and the frames of calls; their size comes with every call.
void* ArenaAlloc(void*, std::size_t size) {
  if (!Take(static_cast<long long>(size))) return nullptr;
  void* arena = g_arena.alloc(g_arena.ctx, size);
  if (!arena) Give(static_cast<long long>(size));
  return arena;
}

void ArenaFree(void*, void* arena, std::size_t size) {
  g_arena.free(g_arena.ctx, arena, size);
  if (arena) Give(static_cast<long long>(size));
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
