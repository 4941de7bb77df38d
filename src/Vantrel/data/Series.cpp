#include "data/Series.h"

#include <new>

#include "platform/reserve.h"

namespace {

constexpr std::size_t kSlot = sizeof(double);
// From this many slots a series takes a reserved range: below it a move costs less than the
// range's system calls, and the step into a range copies no more than a few pages.
constexpr std::size_t kReserveFrom = 2048;
// Room on each side of a reserved series: 4M bars, years of new bars at one a second, before a
// range is outgrown and the series moves once to a range twice as large.
constexpr std::size_t kRangeRoom = std::size_t{1} << 22;

std::size_t SlotsPerPage() { return orvex::ReservePageSize() / kSlot; }
std::size_t PageDown(std::size_t slot) { return slot / SlotsPerPage() * SlotsPerPage(); }
std::size_t PageUp(std::size_t slot) { return (slot + SlotsPerPage() - 1) / SlotsPerPage() * SlotsPerPage(); }
// Committed a sixteenth of the series or 16 pages at a time, whichever is more, so that a run of
// new bars asks the system once in many pages; committing takes no memory until written.
std::size_t StepFor(std::size_t size) { return std::max(size / 16, 16 * SlotsPerPage()); }

}  // namespace

bool CSeries::Commit(std::size_t low, std::size_t high) {
  if (!m_reserved || high > m_cap) return false;
  const std::size_t step = StepFor(m_end - m_first);
  if (low < m_low && !CommitFront(low, step)) return false;
  if (high > m_high) high = std::min(m_cap, PageUp(std::max(high, m_high + step)));
  else high = m_high;
  if (high > m_high && !orvex::CommitRange(m_mem + m_high, (high - m_high) * kSlot)) return false;
  m_high = high;
  return true;
}

// New bars go in front: the step touched ahead is taken first, and the next one is touched ahead
// while the bars fill this one, so that the painting thread never waits for a fresh page there.
bool CSeries::CommitFront(std::size_t low, std::size_t step) {
  if (m_ahead < m_low) {
    orvex::Settle(m_mem + m_ahead, (m_low - m_ahead) * kSlot);
    m_low = m_ahead;
  }
  if (low < m_low) {
    low = PageDown(std::min(low, m_low > step ? m_low - step : 0));
    if (!orvex::CommitRange(m_mem + low, (m_low - low) * kSlot)) return false;
    m_low = m_ahead = low;
  }
  TouchFront(step);
  return true;
}

void CSeries::TouchFront(std::size_t step) {
  const std::size_t ahead = PageDown(m_low > step ? m_low - step : 0);
  if (ahead >= m_low || !orvex::CommitRange(m_mem + ahead, (m_low - ahead) * kSlot)) return;
  m_ahead = ahead;
  orvex::TouchAhead(m_mem + ahead, (m_low - ahead) * kSlot);
}

void CSeries::Move(std::size_t front, std::size_t size, std::size_t back) {
  CSeries moved;
  const std::size_t slots = front + size + back;
  if (slots >= kReserveFrom) {
    // Room of its own length on each side at least, so that an outgrown range is left for one
    // twice its size and moves happen in geometric steps.
    const std::size_t frontRoom = std::max({front, size, kRangeRoom});
    const std::size_t cap = PageUp(frontRoom + size + std::max({back, size, kRangeRoom}));
    if (void* range = orvex::ReserveRange(cap * kSlot)) {
      moved.m_mem = static_cast<double*>(range);
      moved.m_cap = cap;
      moved.m_reserved = true;
      moved.m_low = moved.m_high = moved.m_ahead = PageDown(frontRoom);
      moved.m_first = moved.m_end = frontRoom;
      if (!moved.Commit(frontRoom - front, frontRoom + size + back)) moved.Free();
      else if (moved.m_ahead == moved.m_low) moved.TouchFront(StepFor(size));
    }
  }
  if (!moved.m_mem && slots) {
    moved.m_mem = static_cast<double*>(::operator new(slots * kSlot));
    moved.m_cap = moved.m_high = slots;
    moved.m_first = moved.m_end = front;
  }
  std::copy(GetData(), GetData() + size, moved.m_mem + moved.m_first);
  moved.m_end = moved.m_first + size;
  Swap(moved);
}

void CSeries::Free() {
  if (m_reserved) orvex::ReleaseRange(m_mem, m_cap * kSlot);
  else ::operator delete(m_mem);
  m_mem = nullptr;
  m_cap = m_low = m_high = m_ahead = m_first = m_end = 0;
  m_reserved = false;
}
