// The values of a field, in the array shape the field's callers use (GetSize, ElementAt,
// InsertAt, RemoveAt, SetSize ...), index 0 being the newest value. Price fields grow at the
// front: every new bar inserts one value before all the others. A double-ended queue takes a
// value at either end in constant time without moving the others, so a field of 200,000 bars
// opens a new one as cheaply as a field of ten. Values move whole (text, display text and
// flags) when others are inserted or removed around them.
#pragma once

#include <deque>

#include "FieldItem.h"
#include "platform/array.h"

class CFieldItems {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // New values are empty.
  void SetSize(INT_PTR newSize, INT_PTR = -1) { m_items.resize(newSize > 0 ? static_cast<std::size_t>(newSize) : 0); }
  void FreeExtra() { m_items.shrink_to_fit(); }
  void RemoveAll() { m_items.clear(); }

  const CFieldItem& GetAt(INT_PTR index) const { return m_items[Checked(index)]; }
  CFieldItem& GetAt(INT_PTR index) { return m_items[Checked(index)]; }
  void SetAt(INT_PTR index, const char* value) { m_items[Checked(index)] = value; }
  CFieldItem& ElementAt(INT_PTR index) { return m_items[Checked(index)]; }
  const CFieldItem& ElementAt(INT_PTR index) const { return m_items[Checked(index)]; }
  CFieldItem& operator[](INT_PTR index) { return m_items[Checked(index)]; }
  const CFieldItem& operator[](INT_PTR index) const { return m_items[Checked(index)]; }

  // Sets the value, growing the array first when the index lies past the end.
  void SetAtGrow(INT_PTR index, const char* value) {
    if (index < 0) orvex::ContainerIndexFault("CFieldItems", index, GetSize());
    if (index >= GetSize()) SetSize(index + 1);
    m_items[static_cast<std::size_t>(index)] = value;
  }
  INT_PTR Add(const char* value) {
    m_items.emplace_back(value);
    return GetSize() - 1;
  }
  // Inserting past the end first grows the array to the index.
  void InsertAt(INT_PTR index, const char* value, INT_PTR count = 1) {
    if (index < 0 || count < 0) orvex::ContainerIndexFault("CFieldItems", index, GetSize());
    if (index > GetSize()) SetSize(index);
    if (index == 0 && count == 1) {
      m_items.emplace_front(value);
      return;
    }
    // The queue may copy onto the slots it opens, which keeps a moved-away value's marks there:
    // each new value is moved in whole afterwards.
    m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), CFieldItem());
    for (INT_PTR i = index; i < index + count; ++i) m_items[static_cast<std::size_t>(i)] = CFieldItem(value);
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || index + count > GetSize())
      orvex::ContainerIndexFault("CFieldItems", index + count - 1, GetSize());
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
  }

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::size_t Checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) orvex::ContainerIndexFault("CFieldItems", index, GetSize());
    return static_cast<std::size_t>(index);
  }

  std::deque<CFieldItem> m_items;
};
