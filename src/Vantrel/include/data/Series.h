// CSeries: a chart's series of doubles (a data set's prices, a graph's results), newest bar
// first at element 0, with the interface of the platform's array (platform/array.h). A new bar
// goes in front of the others, so the storage keeps room before the first element: inserting
// there takes a slot of that room instead of moving every value one place. A long series lives in
// a range of address space set aside with room on both sides (platform/reserve.h): it grows in
// place by committing the pages it reaches, so a new bar in front of 200,000 values never moves
// them. A short one, or one the system gives no range for, lives on the heap and makes its room
// again in proportion to its length. The values stay contiguous (GetData) and every index means
// what it meant.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/array.h"
#include "platform/types.h"

class CSeries {
 public:
  CSeries() = default;
  CSeries(const CSeries& other) { Copy(other); }
  CSeries(CSeries&& other) noexcept { Swap(other); }
  CSeries& operator=(const CSeries& other) {
    Copy(other);
    return *this;
  }
  CSeries& operator=(CSeries&& other) noexcept {
    if (&other != this) {
      CSeries gone;
      gone.Swap(other);
      Swap(gone);
    }
    return *this;
  }
  ~CSeries() { Free(); }

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_end - m_first); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_end == m_first; }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // Keeps the first values; new ones at the end are zero.
  void SetSize(INT_PTR newSize, INT_PTR /*growBy*/ = -1) {
    const std::size_t size = newSize > 0 ? static_cast<std::size_t>(newSize) : 0;
    const std::size_t old = m_end - m_first;
    if (size > old) {
      GrowBack(size - old);
      std::fill(m_mem + m_end, m_mem + m_first + size, 0.0);
    }
    m_end = m_first + size;
  }
  // A series on the heap gives back its room; a reserved range's untouched pages cost nothing.
  void FreeExtra() {
    if (!m_reserved && (m_first != 0 || m_end != m_cap)) Move(0, GetSize(), 0);
  }
  void RemoveAll() { m_first = m_end = m_low; }

  const double& GetAt(INT_PTR index) const { return m_mem[Checked(index)]; }
  double& GetAt(INT_PTR index) { return m_mem[Checked(index)]; }
  void SetAt(INT_PTR index, double element) { m_mem[Checked(index)] = element; }
  double& ElementAt(INT_PTR index) { return m_mem[Checked(index)]; }
  const double& ElementAt(INT_PTR index) const { return m_mem[Checked(index)]; }
  double& operator[](INT_PTR index) { return m_mem[Checked(index)]; }
  const double& operator[](INT_PTR index) const { return m_mem[Checked(index)]; }
  double* GetData() { return m_mem + m_first; }
  const double* GetData() const { return m_mem + m_first; }

  // Sets the element, growing the series first when the index lies past the end.
  void SetAtGrow(INT_PTR index, double element) {
    if (index < 0) orvex::ContainerIndexFault("CSeries", index, GetSize());
    if (index >= GetSize()) SetSize(index + 1);
    m_mem[m_first + static_cast<std::size_t>(index)] = element;
  }
  INT_PTR Add(double element) {
    GrowBack(1);
    m_mem[m_end++] = element;
    return GetSize() - 1;
  }
  INT_PTR Append(const CSeries& source) {
    const INT_PTR oldSize = GetSize();
    const std::size_t n = source.m_end - source.m_first;
    GrowBack(n);
    // After growing: when the source is this series its values may have moved with it.
    std::copy(source.m_mem + source.m_first, source.m_mem + source.m_first + n, m_mem + m_end);
    m_end += n;
    return oldSize;
  }
  void Copy(const CSeries& source) {
    if (&source == this) return;
    const std::size_t n = source.m_end - source.m_first;
    RemoveAll();
    GrowBack(n);
    std::copy(source.GetData(), source.GetData() + n, m_mem + m_first);
    m_end = m_first + n;
  }
  // Inserting past the end first grows the series to the index.
  void InsertAt(INT_PTR index, double element, INT_PTR count = 1) {
    if (index < 0 || count < 0) orvex::ContainerIndexFault("CSeries", index, GetSize());
    if (index > GetSize()) SetSize(index);
    if (count == 0) return;
    const std::size_t n = static_cast<std::size_t>(count);
    const std::size_t at = static_cast<std::size_t>(index);
    if (at > static_cast<std::size_t>(GetSize()) / 2) {
      // Nearer the end: the values after it move, as in any array.
      GrowBack(n);
      double* from = m_mem + m_first + at;
      std::copy_backward(from, m_mem + m_end, m_mem + m_end + n);
      std::fill(from, from + n, element);
      m_end += n;
      return;
    }
    GrowFront(n);
    // The values before the index move into the room, the inserted ones take their place.
    double* first = m_mem + m_first;
    std::copy(first, first + at, first - n);
    m_first -= n;
    std::fill(first - n + at, first + at, element);
  }
  void InsertAt(INT_PTR startIndex, const CSeries* source) {
    if (!source || source->IsEmpty()) return;
    if (startIndex < 0) orvex::ContainerIndexFault("CSeries", startIndex, GetSize());
    const std::vector<double> copy(source->begin(), source->end());
    InsertAt(startIndex, 0.0, static_cast<INT_PTR>(copy.size()));
    std::copy(copy.begin(), copy.end(), GetData() + startIndex);
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || index + count > GetSize())
      orvex::ContainerIndexFault("CSeries", index + count - 1, GetSize());
    const std::size_t n = static_cast<std::size_t>(count);
    const std::size_t at = static_cast<std::size_t>(index);
    if (at < static_cast<std::size_t>(GetSize()) - at - n) {
      // Nearer the front: the values before it move back, and the slots they leave become room.
      double* first = m_mem + m_first;
      std::copy_backward(first, first + at, first + at + n);
      m_first += n;
      return;
    }
    double* from = m_mem + m_first + at;
    std::copy(from + n, m_mem + m_end, from);
    m_end -= n;
  }

  // Range-for support.
  double* begin() { return GetData(); }
  double* end() { return m_mem + m_end; }
  const double* begin() const { return GetData(); }
  const double* end() const { return m_mem + m_end; }

  // For the store of spare arrays (data/SeriesStore.h): the elements the storage holds written
  // before, the room in front included, and making all of it the series' values (left as they are).
  INT_PTR Storage() const { return static_cast<INT_PTR>(m_end - m_low); }
  void TakeRoom() { m_first = m_low; }

 private:
  std::size_t Checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) orvex::ContainerIndexFault("CSeries", index, GetSize());
    return m_first + static_cast<std::size_t>(index);
  }

  void Swap(CSeries& other) noexcept {
    std::swap(m_mem, other.m_mem);
    std::swap(m_cap, other.m_cap);
    std::swap(m_low, other.m_low);
    std::swap(m_high, other.m_high);
    std::swap(m_ahead, other.m_ahead);
    std::swap(m_first, other.m_first);
    std::swap(m_end, other.m_end);
    std::swap(m_reserved, other.m_reserved);
  }

  // At least n writable slots after the last value / before the first one.
  void GrowBack(std::size_t n) {
    if (m_high - m_end < n && !Commit(m_low, m_end + n)) Move(m_first - m_low, m_end - m_first, BackRoom(n));
  }
  void GrowFront(std::size_t n) {
    if (m_first - m_low >= n) return;
    if (m_first >= n && Commit(m_first - n, m_high)) return;
    // On the heap: the room is made again as an eighth of the series and more, so that the series
    // is moved once in many new bars.
    Move(n + (m_end - m_first) / 8 + 16, m_end - m_first, m_high - m_end);
  }
  std::size_t BackRoom(std::size_t n) const { return std::max(n, m_end - m_first); }

  // Makes [low, high) of a reserved range writable; false on the heap or past the range.
  bool Commit(std::size_t low, std::size_t high);
  bool CommitFront(std::size_t low, std::size_t step);
  // Commits the step of pages in front of the writable ones and has them touched ahead.
  void TouchFront(std::size_t step);
  // Moves the values to new storage with `front` slots of room before them and `back` after.
  void Move(std::size_t front, std::size_t size, std::size_t back);
  void Free();

  double* m_mem = nullptr;  // the heap block or the reserved range
  std::size_t m_cap = 0;    // slots the block or range spans
  std::size_t m_low = 0;    // the writable slots: all of a heap block; the committed pages of a range
  std::size_t m_high = 0;
  std::size_t m_ahead = 0;  // [m_ahead, m_low): committed, being touched ahead, not yet writable
  std::size_t m_first = 0;  // the values: [m_first, m_end)
  std::size_t m_end = 0;
  bool m_reserved = false;
};
