// The memory bound of scripts: one for the process, whatever language a screen's scripts are in.
// What scripts hold is counted against the bound the host configures, and what the scripts of
// one engine make is counted in the engine's share until it is freed. Shares lie in slots, and
// each slot has a floor of the bound that nothing else takes: the first sixteen a 64th each, later
// ones less and less, so that the floors of all slots together stay below two fifths of the bound
// however many engines open. Past its floor a share takes only what the floors of every other
// slot leave, and only half of it. So an engine past what it may take meets the out-of-memory
// error of its language alone, and every open engine, and every engine opened later, still has
// its floor however many engines took all they could, in whatever language.
// Each thread counts in the share it runs in (EnterScriptShare) against a small credit taken from
// that share ahead, so that a block made and freed costs no shared count.
#pragma once

#include <cstddef>

namespace orvex {

// The bound in bytes; 0 (the start) for none. Hosts give the configured one at each script entry.
void SetScriptMemoryLimit(long long bytes);
long long ScriptMemoryLimit();

// A new share for an engine; when every slot is taken, an id that counts in the whole only.
// Given back with CloseScriptShare when the engine goes: what its blocks still hold then counts in
// the whole until they are freed.
unsigned OpenScriptShare();
void CloseScriptShare(unsigned share);
// What this thread counts from now on counts in `share` (0: in no share, the whole only); gives
// the share before.
unsigned EnterScriptShare(unsigned share);

// A thread's account: the share it counts in and the bytes it took from that share ahead.
struct ScriptAccount {
  unsigned share = 0;
  long long credit = 0;
  bool settled = false;  // the thread gives its credit back when it ends
  bool ended = false;    // it has: what it does from now on is counted at once
};
// Every program loads this library as it starts, so the account takes the fixed-place form of a
// thread's storage: an engine counts a block against its credit inline, without a call into this
// library (a script making and dropping strings pays that on every one).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local ScriptAccount t_scriptAccount;
inline constexpr long long kScriptCredit = 256 << 10;

inline unsigned CurrentScriptShare() { return t_scriptAccount.share; }

// Counting `bytes` more in `share` (0 or a closed one: in the whole only): Take and Charge answer
// false, counting nothing, when the share may not hold them; Charge counts against the thread's
// credit when `share` is the thread's own. Give and Refund count them off again (a negative Give
// counts more without asking).
bool TakeScriptMemory(unsigned share, long long bytes);
void GiveScriptMemory(unsigned share, long long bytes);
// What the credit cannot answer: the shared counts.
bool ChargeScriptShare(unsigned share, long long bytes);
void RefundScriptShare(unsigned share, long long bytes);
inline bool ChargeScriptMemory(unsigned share, long long bytes) {
  ScriptAccount& account = t_scriptAccount;
  if (share != account.share || account.ended || account.credit < bytes) return ChargeScriptShare(share, bytes);
  account.credit -= bytes;
  return true;
}
inline void RefundScriptMemory(unsigned share, long long bytes) {
  ScriptAccount& account = t_scriptAccount;
  if (share != account.share || !account.settled || account.ended || account.credit + bytes > 2 * kScriptCredit)
    return RefundScriptShare(share, bytes);
  account.credit += bytes;
}
// Whether `bytes` more fit the whole at all (asked before a block counted only once it is made).
bool ScriptMemoryFits(unsigned long long bytes);

// The share that what this thread makes for a script counts in: its own while it runs a script
// and the bound is on, else 0 (nothing is counted: the thread works for the host, or the bound is
// off). Blocks made for share 0 are never counted, also once the bound is turned on.
unsigned CountingScriptShare();

// Blocks of the C heap that count in `share` (0: not counted) until they are freed; null when the
// share may not hold them. A block keeps the share it was made in; `share` of the reallocation
// counts only for a null block.
void* AllocScriptBlock(unsigned share, std::size_t size, bool zeroed = false);
void* ReallocScriptBlock(unsigned share, void* block, std::size_t size);
void FreeScriptBlock(void* block);

}  // namespace orvex
