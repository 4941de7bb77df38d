// The script memory bound's accounting, as every script engine counts in it: shares with their
// floors, the thread's share, and the counted blocks of the C heap.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/scriptmemory.h"

namespace {

constexpr long long kMiB = 1 << 20;
constexpr long long kStep = 64 << 10;

// The bound for one test, none again after it.
struct Bound {
  explicit Bound(long long mib) { orvex::SetScriptMemoryLimit(mib * kMiB); }
  ~Bound() { orvex::SetScriptMemoryLimit(0); }
};

// Takes steps in `share` until it says no; how much it took.
long long TakeAll(unsigned share) {
  long long taken = 0;
  while (orvex::TakeScriptMemory(share, kStep)) taken += kStep;
  return taken;
}

// How much `share` may take now.
long long Room(unsigned share) {
  const long long room = TakeAll(share);
  orvex::GiveScriptMemory(share, room);
  return room;
}

// Greedy shares opened one after another, each taking all it may: with 1, 5 and 12 of them, a
// share opened then still takes its floor (a 64th of the bound), and so does one open before them
// all; none takes more than half the bound; closing them gives all back.
TEST(ScriptMemory, EveryShareKeepsItsFloorBesideAnyNumberOfGreedyOnes) {
  const Bound bound(256);
  const long long floor = 256 * kMiB / 64;
  const unsigned before = orvex::OpenScriptShare();
  struct Greedy {
    unsigned share;
    long long took;
  };
  std::vector<Greedy> greedy;
  for (const int open : {1, 5, 12}) {
    while (static_cast<int>(greedy.size()) < open) {
      const unsigned share = orvex::OpenScriptShare();
      greedy.push_back({share, TakeAll(share)});
      EXPECT_GE(greedy.back().took, floor) << greedy.size() << " greedy shares";
      EXPECT_LE(greedy.back().took, 128 * kMiB) << greedy.size() << " greedy shares";
    }
    const unsigned opened = orvex::OpenScriptShare();
    for (const unsigned share : {before, opened}) {
      EXPECT_TRUE(orvex::TakeScriptMemory(share, floor - kStep)) << "beside " << open << " greedy shares";
      orvex::GiveScriptMemory(share, floor - kStep);
    }
    orvex::CloseScriptShare(opened);
  }
  const long long first = greedy.front().took;
  for (const Greedy& g : greedy) {
    orvex::GiveScriptMemory(g.share, g.took);
    orvex::CloseScriptShare(g.share);
  }
  const unsigned again = orvex::OpenScriptShare();
  EXPECT_EQ(Room(again), first) << "what the greedy shares held was not given back";
  orvex::CloseScriptShare(again);
  orvex::CloseScriptShare(before);
}

// A block counts in the share it is made in while the bound is on, and gives back exactly what it
// counted, wherever it is freed; one made while the bound is off, or for no share, never counts.
TEST(ScriptMemory, CountedBlocksGiveBackWhatTheyCounted) {
  const Bound bound(64);
  const unsigned share = orvex::OpenScriptShare();
  const long long room = Room(share);
  const struct {
    const char* what;
    bool boundOn;
    unsigned share;
    bool counts;
  } cases[] = {
      {"made in the share", true, share, true},
      {"made for no share", true, 0, false},
      {"made while the bound is off", false, share, false},
  };
  for (const auto& c : cases) {
    orvex::SetScriptMemoryLimit(c.boundOn ? 64 * kMiB : 0);
    void* block = orvex::AllocScriptBlock(c.share, 8 * kMiB);
    ASSERT_NE(block, nullptr) << c.what;
    block = orvex::ReallocScriptBlock(c.share, block, 12 * kMiB);
    ASSERT_NE(block, nullptr) << c.what;
    orvex::SetScriptMemoryLimit(64 * kMiB);
    const long long left = Room(share);
    if (c.counts)
      EXPECT_NEAR(left, room - 12 * kMiB, kStep) << c.what;
    else
      EXPECT_EQ(left, room) << c.what;
    orvex::FreeScriptBlock(block);
    EXPECT_EQ(Room(share), room) << c.what << ": freed, the block did not give back what it counted";
  }
  // A block the share may not hold is refused, and counts nothing.
  EXPECT_EQ(orvex::AllocScriptBlock(share, static_cast<std::size_t>(room + kStep)), nullptr);
  EXPECT_EQ(Room(share), room);
  orvex::CloseScriptShare(share);
}

// What the thread makes while it runs a script counts in that script's share, against a credit
// the share gives back when the thread leaves it.
TEST(ScriptMemory, TheThreadCountsInTheShareItRunsIn) {
  const Bound bound(64);
  const unsigned share = orvex::OpenScriptShare();
  const long long room = Room(share);
  EXPECT_EQ(orvex::CountingScriptShare(), 0u);
  const unsigned outside = orvex::EnterScriptShare(share);
  EXPECT_EQ(orvex::CountingScriptShare(), share);
  EXPECT_TRUE(orvex::ChargeScriptMemory(share, kMiB));
  orvex::RefundScriptMemory(share, kMiB);
  orvex::EnterScriptShare(outside);
  EXPECT_EQ(Room(share), room) << "the credit was not given back";
  orvex::CloseScriptShare(share);
}

// A thread that makes and frees many small blocks in a share counts them all while it holds them,
// gives the share what it freed past its credit as it goes, and gives the credit back when it ends
// still inside the share.
TEST(ScriptMemory, AThreadEndingInAShareGivesBackWhatItTookAhead) {
  const Bound bound(64);
  const unsigned share = orvex::OpenScriptShare();
  const long long room = Room(share);
  long long heldRoom = 0, freedRoom = 0;
  std::thread([&] {
    orvex::EnterScriptShare(share);
    std::vector<void*> blocks;
    for (int i = 0; i < 8192; ++i) blocks.push_back(orvex::AllocScriptBlock(share, 1000));
    heldRoom = Room(share);
    for (void* block : blocks) orvex::FreeScriptBlock(block);
    freedRoom = Room(share);
  }).join();
  const long long held = 8192 * 1016;
  EXPECT_LE(heldRoom, room - held + kStep) << "the blocks held were not counted";
  EXPECT_GE(heldRoom, room - held - 2 * orvex::kScriptCredit - kStep);
  EXPECT_GE(freedRoom, room - 2 * orvex::kScriptCredit - kStep) << "the freed blocks were not given back";
  EXPECT_EQ(Room(share), room) << "the ended thread kept its credit";
  orvex::CloseScriptShare(share);
}

}  // namespace
