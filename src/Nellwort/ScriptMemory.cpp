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
// share takes the lowest free slot, so that the open shares lie below the highest slot open so far
// and a new engine gets the largest floor free.
constexpr unsigned kSlotBits = 12;
constexpr unsigned kSlots = 1u << kSlotBits;  // slot 0 is no share
struct Share {
  std::atomic<long long> used{0};
  std::atomic<unsigned> id{0};  // 0 while closed
  unsigned opened = 0;          // how often the slot was opened (under g_opening)
};
Share g_shares[kSlots];
std::mutex g_opening;
std::atomic<unsigned> g_slotsEnd{1};  // no share is open at or past this slot

unsigned SlotOf(unsigned id) { return id & (kSlots - 1); }

Share* Find(unsigned id) {
  if (!id) return nullptr;
  Share& share = g_shares[SlotOf(id)];
  return share.id.load(std::memory_order_relaxed) == id ? &share : nullptr;
}

// The floors, as parts of the bound: a 64th for each of the first sixteen slots, enough for a
// screen's scripts to load and run, and falling with the cube of the slot after them, so that
// their sum stays bounded however many slots there are. `t_floorsFrom[s]` is the sum of the
// floors of the slots from s on.
constexpr unsigned kEvenSlots = 16;
constexpr double kEvenFloor = 1.0 / 64;
double g_floorsFrom[kSlots + 1];

double FloorPart(unsigned slot) {
  if (slot <= kEvenSlots) return kEvenFloor;
  const double fall = static_cast<double>(kEvenSlots) / slot;
  return kEvenFloor * fall * fall * fall;
}

void ComputeFloors() {
  g_floorsFrom[kSlots] = 0;
  for (unsigned slot = kSlots - 1; slot >= 1; --slot) g_floorsFrom[slot] = g_floorsFrom[slot + 1] + FloorPart(slot);
  g_floorsFrom[0] = g_floorsFrom[1];
}

long long Part(long long limit, double part) { return static_cast<long long>(static_cast<double>(limit) * part); }

// What every slot other than `slot` leaves of its floor: the whole floor of a slot without a
// share, what its share does not hold yet of it. Only asked near the bound.
long long UnusedFloors(unsigned slot, long long limit) {
  const unsigned end = g_slotsEnd.load(std::memory_order_relaxed);
  long long unused = Part(limit, g_floorsFrom[end]);
  for (unsigned s = 1; s < end; ++s) {
    if (s == slot) continue;
    const long long floor = Part(limit, FloorPart(s));
    const Share& share = g_shares[s];
    const long long held = share.id.load(std::memory_order_relaxed) ? share.used.load(std::memory_order_relaxed) : 0;
    unused += std::max(0LL, floor - held);
  }
  return unused;
}

// Whether the whole may hold `used` while `share` holds `held` (no share: the whole only). Up to
// its floor a share takes what the other slots' unused floors leave; past it, only as much as it
// leaves beside them: what it holds past its floor is never more than what it leaves. So every
// slot keeps its floor, and a row of engines each taking all they can leaves less after each but
// never the floors.
bool MayHold(const Share* share, long long used, long long held) {
  const long long limit = g_limit.load(std::memory_order_relaxed);
  if (limit <= 0) return true;
  if (used > limit) return false;
  if (!share) return true;
  const unsigned slot = static_cast<unsigned>(share - g_shares);
  const long long floor = Part(limit, FloorPart(slot));
  const long long aside = used + std::max(0LL, held - floor);
  // Every other floor unused is the most they can leave; counted only when that fails.
  return aside + Part(limit, g_floorsFrom[1]) - floor <= limit || aside + UnusedFloors(slot, limit) <= limit;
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

// Each thread counts in the share it runs in (EnterScriptShare), against a credit of bytes it
// took from that share ahead: a block made takes from the credit, a block of the same share
// freed gives to it, and only a credit run out or grown large touches the shared counts. The
// credit is counted as held, so the bound is passed by no more than the credits of the threads.
constexpr long long kCredit = 256 << 10;
struct Account {
  unsigned share = 0;
  long long credit = 0;
  bool settled = false;  // the thread gives its credit back when it ends
  bool ended = false;    // it has: what it does from now on is counted at once
};
thread_local Account t_account;

void GiveCredit(Account& account) {
  if (account.credit) Give(Find(account.share), account.credit);
  account.credit = 0;
}

// Gives the credit back when the thread ends.
struct Settlement {
  Settlement() { t_account.settled = true; }
  ~Settlement() {
    GiveCredit(t_account);
    t_account.ended = true;
  }
  void Open() {}
};
thread_local Settlement t_settlement;

bool Charge(unsigned id, long long size, Account& account = t_account) {
  if (id != account.share || account.ended) return Take(Find(id), size);
  if (account.credit >= size) {
    account.credit -= size;
    return true;
  }
  if (!account.settled) t_settlement.Open();
  Share* share = Find(id);
  const long long missing = size - account.credit;
  if (Take(share, missing + kCredit)) {
    account.credit = kCredit;
    return true;
  }
  if (!Take(share, missing)) return false;
  account.credit = 0;
  return true;
}

void Refund(unsigned id, long long size, Account& account = t_account) {
  if (id != account.share || !account.settled || account.ended) return Give(Find(id), size);
  account.credit += size;
  if (account.credit <= 2 * kCredit) return;
  Give(Find(id), account.credit - kCredit);
  account.credit = kCredit;
}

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
bool WholeFits(std::size_t size) {
  if (g_limit.load(std::memory_order_relaxed) <= 0) return true;
  if (size > static_cast<std::size_t>(LLONG_MAX / 2)) return false;
  return MayHold(nullptr, g_used.load(std::memory_order_relaxed) + static_cast<long long>(size), 0);
}

// A block of `whole` bytes (header included) counted in the calling thread's share, made by `make`.
template <typename Make>
void* Counted(std::size_t whole, Make make) {
  Account& account = t_account;
  const unsigned id = account.share;
  if (whole >= kHuge) {
    if (!WholeFits(whole)) return nullptr;
    void* block = make(whole);
    if (!block) return nullptr;
    if (!Charge(id, Usable(block), account)) {
      g_raw.free(g_raw.ctx, block);
      return nullptr;
    }
    return Marked(block, id, kHuge);
  }
  if (!Charge(id, static_cast<long long>(whole), account)) return nullptr;
  void* block = make(whole);
  if (!block) {
    Refund(id, static_cast<long long>(whole), account);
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
  if (moved) g_used.fetch_add(Usable(moved) - old, std::memory_order_relaxed);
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
  if (now > old) Give(Find(id), old - now);  // counted whatever the share may hold: the heap gave it
  else Refund(id, old - now);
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
  if (grows > 0 && !Charge(id, grows)) return nullptr;
  Header* moved = Moved(header, whole);
  if (!moved) {
    if (grows > 0) Refund(id, grows);
    return nullptr;
  }
  if (grows < 0) Refund(id, -grows);
  moved->counted = static_cast<std::uint32_t>(whole);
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
  Refund(header->share, CountedSize(header));
  header->mark = 0;
  g_raw.free(g_raw.ctx, header);
}

// Arenas hold the small objects and the frames of calls; their size comes with every call. An
// arena counts in the share of the engine that needed it until it is freed.
std::mutex g_arenasLock;
std::unordered_map<void*, unsigned> g_arenaShares;

void* ArenaAlloc(void*, std::size_t size) {
  const unsigned id = t_account.share;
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
  ComputeFloors();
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

unsigned OpenScriptShare() {
  const std::lock_guard<std::mutex> hold(g_opening);
  for (unsigned slot = 1; slot < kSlots; ++slot) {
    Share& share = g_shares[slot];
    if (share.id.load(std::memory_order_relaxed)) continue;
    ++share.opened;
    const unsigned id = slot | share.opened << kSlotBits;
    share.used.store(0, std::memory_order_relaxed);
    share.id.store(id, std::memory_order_relaxed);
    if (slot >= g_slotsEnd.load(std::memory_order_relaxed)) g_slotsEnd.store(slot + 1, std::memory_order_relaxed);
    return id;
  }
  return 0;
}

void CloseScriptShare(unsigned share) {
  const std::lock_guard<std::mutex> hold(g_opening);
  Share* open = Find(share);
  if (open) open->id.store(0, std::memory_order_relaxed);
}

unsigned EnterScriptShare(unsigned share) {
  Account& account = t_account;
  const unsigned before = account.share;
  if (share == before) return before;
  GiveCredit(account);
  account.share = share;
  return before;
}
