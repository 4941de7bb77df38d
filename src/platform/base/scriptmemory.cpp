#include "platform/scriptmemory.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace orvex {

constinit thread_local ScriptAccount t_scriptAccount;

namespace {

// Signed: a block made before a host counted it and freed after takes away what was never added.
std::atomic<long long> g_used{0};
std::atomic<long long> g_limit{0};  // 0: no bound

// The shares, in slots; a share's id is its slot and, above the slot's bits, how often the slot
// was opened, so that a block freed after its engine went finds no share to give back to. A new
// share takes the lowest free slot, so that the open shares lie below the highest slot open so far
// and a new engine gets the largest floor free.
constexpr unsigned kSlotBits = 12;
constexpr unsigned kSlots = 1u << kSlotBits;  // slot 0 is no share
// What OpenScriptShare gives when every slot is taken: no slot holds it.
constexpr unsigned kWholeOnly = UINT_MAX;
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
// their sum stays bounded however many slots there are. `g_floorsFrom[s]` is the sum of the
// floors of the slots from s on.
constexpr unsigned kEvenSlots = 16;
constexpr double kEvenFloor = 1.0 / 64;

double FloorPart(unsigned slot) {
  if (slot <= kEvenSlots) return kEvenFloor;
  const double fall = static_cast<double>(kEvenSlots) / slot;
  return kEvenFloor * fall * fall * fall;
}

struct Floors {
  double from[kSlots + 1];
  Floors() {
    from[kSlots] = 0;
    for (unsigned slot = kSlots - 1; slot >= 1; --slot) from[slot] = from[slot + 1] + FloorPart(slot);
    from[0] = from[1];
  }
};
const Floors g_floors;

long long Part(long long limit, double part) { return static_cast<long long>(static_cast<double>(limit) * part); }

// What every slot other than `slot` leaves of its floor: the whole floor of a slot without a
// share, what its share does not hold yet of it. Only asked near the bound.
long long UnusedFloors(unsigned slot, long long limit) {
  const unsigned end = g_slotsEnd.load(std::memory_order_relaxed);
  long long unused = Part(limit, g_floors.from[end]);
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
  return aside + Part(limit, g_floors.from[1]) - floor <= limit || aside + UnusedFloors(slot, limit) <= limit;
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

// Each thread counts in the share it runs in, against a credit of bytes it took from that share
// ahead: a block made takes from the credit, a block of the same share freed gives to it, and only
// a credit run out or grown large touches the shared counts (ChargeScriptMemory and
// RefundScriptMemory answer the rest inline). The credit is counted as held, so the bound is
// passed by no more than the credits of the threads.
void GiveCredit(ScriptAccount& account) {
  if (account.credit) Give(Find(account.share), account.credit);
  account.credit = 0;
}

// Gives the credit back when the thread ends.
struct Settlement {
  Settlement() { t_scriptAccount.settled = true; }
  ~Settlement() {
    GiveCredit(t_scriptAccount);
    t_scriptAccount.ended = true;
  }
  void Open() {}
};
thread_local Settlement t_settlement;

// A counted block carries, in front of what the caller gets, the share it counts in (0: none) and
// what it was counted as.
struct alignas(16) BlockHeader {
  unsigned share;
  std::uint64_t counted;
};
static_assert(sizeof(BlockHeader) == 16, "a header keeps the heap's alignment");

}  // namespace

void SetScriptMemoryLimit(long long bytes) { g_limit.store(std::max(0LL, bytes), std::memory_order_relaxed); }

long long ScriptMemoryLimit() { return g_limit.load(std::memory_order_relaxed); }

unsigned OpenScriptShare() {
  const std::lock_guard<std::mutex> hold(g_opening);
  for (unsigned slot = 1; slot < kSlots; ++slot) {
    Share& share = g_shares[slot];
    if (share.id.load(std::memory_order_relaxed)) continue;
    unsigned id = 0;
    do id = slot | ++share.opened << kSlotBits;
    while (id == kWholeOnly);
    share.used.store(0, std::memory_order_relaxed);
    share.id.store(id, std::memory_order_relaxed);
    if (slot >= g_slotsEnd.load(std::memory_order_relaxed)) g_slotsEnd.store(slot + 1, std::memory_order_relaxed);
    return id;
  }
  return kWholeOnly;
}

void CloseScriptShare(unsigned share) {
  const std::lock_guard<std::mutex> hold(g_opening);
  Share* open = Find(share);
  if (open) open->id.store(0, std::memory_order_relaxed);
}

unsigned EnterScriptShare(unsigned share) {
  ScriptAccount& account = t_scriptAccount;
  const unsigned before = account.share;
  if (share == before) return before;
  GiveCredit(account);
  account.share = share;
  return before;
}

bool TakeScriptMemory(unsigned share, long long bytes) { return Take(Find(share), bytes); }
void GiveScriptMemory(unsigned share, long long bytes) { Give(Find(share), bytes); }

// The credit of the thread's own share ran out: it takes a new one with the block, or, where the
// share may not hold that much more, the block alone.
bool ChargeScriptShare(unsigned id, long long size) {
  ScriptAccount& account = t_scriptAccount;
  if (id != account.share || account.ended) return Take(Find(id), size);
  if (!account.settled) t_settlement.Open();
  Share* share = Find(id);
  const long long missing = size - account.credit;
  if (Take(share, missing + kScriptCredit)) {
    account.credit = kScriptCredit;
    return true;
  }
  if (!Take(share, missing)) return false;
  account.credit = 0;
  return true;
}

// The credit of the thread's own share grew past twice its size: all but one credit goes back.
void RefundScriptShare(unsigned id, long long size) {
  ScriptAccount& account = t_scriptAccount;
  if (id != account.share || !account.settled || account.ended) return Give(Find(id), size);
  account.credit += size;
  Give(Find(id), account.credit - kScriptCredit);
  account.credit = kScriptCredit;
}

bool ScriptMemoryFits(unsigned long long bytes) {
  if (g_limit.load(std::memory_order_relaxed) <= 0) return true;
  if (bytes > static_cast<unsigned long long>(LLONG_MAX / 2)) return false;
  return MayHold(nullptr, g_used.load(std::memory_order_relaxed) + static_cast<long long>(bytes), 0);
}

unsigned CountingScriptShare() { return g_limit.load(std::memory_order_relaxed) > 0 ? t_scriptAccount.share : 0; }

void* AllocScriptBlock(unsigned share, std::size_t size, bool zeroed) {
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  const std::size_t whole = size + sizeof(BlockHeader);
  if (g_limit.load(std::memory_order_relaxed) <= 0) share = 0;
  if (share && !ChargeScriptMemory(share, static_cast<long long>(whole))) return nullptr;
  auto* header = static_cast<BlockHeader*>(zeroed ? std::calloc(1, whole) : std::malloc(whole));
  if (!header) {
    if (share) RefundScriptMemory(share, static_cast<long long>(whole));
    return nullptr;
  }
  header->share = share;
  header->counted = share ? whole : 0;
  return header + 1;
}

void* ReallocScriptBlock(unsigned share, void* block, std::size_t size) {
  if (!block) return AllocScriptBlock(share, size);
  if (size == 0) {
    FreeScriptBlock(block);
    return nullptr;
  }
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  const unsigned id = header->share;
  const long long whole = static_cast<long long>(size + sizeof(BlockHeader));
  const long long grows = id ? whole - static_cast<long long>(header->counted) : 0;
  if (grows > 0 && !ChargeScriptMemory(id, grows)) return nullptr;
  auto* moved = static_cast<BlockHeader*>(std::realloc(header, static_cast<std::size_t>(whole)));
  if (!moved) {
    if (grows > 0) RefundScriptMemory(id, grows);
    return nullptr;
  }
  if (grows < 0) RefundScriptMemory(id, -grows);
  if (id) moved->counted = static_cast<std::uint64_t>(whole);
  return moved + 1;
}

void FreeScriptBlock(void* block) {
  if (!block) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->share) RefundScriptMemory(header->share, static_cast<long long>(header->counted));
  std::free(header);
}

}  // namespace orvex
