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

}  // namespace

bool CSeries::Commit(std::size_t low, std::size_t high) {
  if (!m_reserved || high > m_cap) return false;
  // Committed a sixteenth of the series or 16 pages at a time, whichever is more, so that a run
  // of new bars asks the system once in many pages; committing takes no memory until written.
  const std::size_t step = std::max((m_end - m_first) / 16, 16 * SlotsPerPage());
  if (low < m_low) low = PageDown(std::min(low, m_low > step ? m_low - step : 0));
  else low = m_low;
  if (high > m_high) high = std::min(m_cap, PageUp(std::max(high, m_high + step)));
  else high = m_high;
  if (low < m_low && !orvex::CommitRange(m_mem + low, (m_low - low) * kSlot)) return false;
  if (high > m_high && !orvex::CommitRange(m_mem + m_high, (high - m_high) * kSlot)) return false;
  m_low = low;
  m_high = high;
  return true;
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
      moved.m_low = moved.m_high = PageDown(frontRoom);
      moved.m_first = moved.m_end = frontRoom;
      if (!moved.Commit(frontRoom - front, frontRoom + size + back)) moved.Free();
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
  m_cap = m_low = m_high = m_first = m_end = 0;
  m_reserved = false;
}
