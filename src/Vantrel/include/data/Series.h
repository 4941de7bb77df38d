// CSeries: a chart's series of doubles (a data set's prices, a graph's results), newest bar
// first at element 0, with the interface of the platform's array (platform/array.h). A new bar
// goes in front of the others, so the storage keeps room before the first element: inserting
// there takes a slot of that room instead of moving every value one place, and when the room runs
// out it is made again in proportion to the series, so a new bar costs the same in front of
// 200,000 values as of ten. The values stay contiguous (GetData) and every index means what it
// meant.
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
  CSeries(const CSeries& other) : m_buf(other.begin(), other.end()) {}
  CSeries(CSeries&& other) noexcept : m_buf(std::move(other.m_buf)), m_front(other.m_front) { other.Reset(); }
  CSeries& operator=(const CSeries& other) {
    Copy(other);
    return *this;
  }
  CSeries& operator=(CSeries&& other) noexcept {
    if (&other != this) {
      m_buf = std::move(other.m_buf);
      m_front = other.m_front;
      other.Reset();
    }
    return *this;
  }

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_buf.size() - m_front); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_buf.size() == m_front; }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // Keeps the first values; new ones at the end are zero.
  void SetSize(INT_PTR newSize, INT_PTR /*growBy*/ = -1) {
    m_buf.resize(m_front + (newSize > 0 ? static_cast<std::size_t>(newSize) : 0));
  }
  void FreeExtra() {
    if (m_front) m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_front));
    m_front = 0;
    m_buf.shrink_to_fit();
  }
  void RemoveAll() { Reset(); }

  const double& GetAt(INT_PTR index) const { return m_buf[Checked(index)]; }
  double& GetAt(INT_PTR index) { return m_buf[Checked(index)]; }
  void SetAt(INT_PTR index, double element) { m_buf[Checked(index)] = element; }
  double& ElementAt(INT_PTR index) { return m_buf[Checked(index)]; }
  const double& ElementAt(INT_PTR index) const { return m_buf[Checked(index)]; }
  double& operator[](INT_PTR index) { return m_buf[Checked(index)]; }
  const double& operator[](INT_PTR index) const { return m_buf[Checked(index)]; }
  double* GetData() { return m_buf.data() + m_front; }
  const double* GetData() const { return m_buf.data() + m_front; }

  // Sets the element, growing the series first when the index lies past the end.
  void SetAtGrow(INT_PTR index, double element) {
    if (index < 0) orvex::ContainerIndexFault("CSeries", index, GetSize());
    if (index >= GetSize()) SetSize(index + 1);
    m_buf[m_front + static_cast<std::size_t>(index)] = element;
  }
  INT_PTR Add(double element) {
    m_buf.push_back(element);
    return GetSize() - 1;
  }
  INT_PTR Append(const CSeries& source) {
    const INT_PTR oldSize = GetSize();
    if (&source == this) {
      const std::vector<double> copy(source.begin(), source.end());
      m_buf.insert(m_buf.end(), copy.begin(), copy.end());
    } else {
      m_buf.insert(m_buf.end(), source.begin(), source.end());
    }
    return oldSize;
  }
  void Copy(const CSeries& source) {
    if (&source == this) return;
    m_front = 0;
    m_buf.assign(source.begin(), source.end());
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
      m_buf.insert(m_buf.begin() + static_cast<std::ptrdiff_t>(m_front + at), n, element);
      return;
    }
    MakeRoom(n);
    // The values before the index move into the room, the inserted ones take their place.
    double* first = m_buf.data() + m_front;
    std::copy(first, first + at, first - n);
    m_front -= n;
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
      double* first = m_buf.data() + m_front;
      std::copy_backward(first, first + at, first + at + n);
      m_front += n;
      return;
    }
    auto from = m_buf.begin() + static_cast<std::ptrdiff_t>(m_front + at);
    m_buf.erase(from, from + static_cast<std::ptrdiff_t>(n));
  }

  // Range-for support.
  double* begin() { return GetData(); }
  double* end() { return m_buf.data() + m_buf.size(); }
  const double* begin() const { return GetData(); }
  const double* end() const { return m_buf.data() + m_buf.size(); }

  // For the store of spare arrays (data/SeriesStore.h): the elements the storage holds, the room
  // in front included, and making all of it the series' values (left as they are).
  INT_PTR Storage() const { return static_cast<INT_PTR>(m_buf.size()); }
  void TakeRoom() { m_front = 0; }

 private:
  std::size_t Checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) orvex::ContainerIndexFault("CSeries", index, GetSize());
    return m_front + static_cast<std::size_t>(index);
  }

  void Reset() {
    m_buf.clear();
    m_front = 0;
  }

  // At least n slots of room in front: made again as an eighth of the series and more, so that the
  // series is moved once in many new bars.
  void MakeRoom(std::size_t n) {
    if (m_front >= n) return;
    const std::size_t size = m_buf.size() - m_front;
    const std::size_t room = n + size / 8 + 16;
    // Only the room is zeroed: the values are written once, where they go.
    std::vector<double> grown;
    grown.reserve(room + size);
    grown.resize(room);
    grown.insert(grown.end(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_front), m_buf.end());
    m_buf.swap(grown);
    m_front = room;
  }

  std::vector<double> m_buf;  // the room in front, then the values
  std::size_t m_front = 0;    // slots of room before element 0
};
