// CArray and the typed arrays built on it, with the MFC shape the translated code is written
// in (GetSize, Add, InsertAt, RemoveAt, SetSize, GetData ...), kept thin over std::vector.
// An index outside the array stops the program with a message instead of touching memory
// that is not there.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace orvex {
[[noreturn]] void ContainerIndexFault(const char* container, INT_PTR index, INT_PTR size);
}

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // New elements are value-initialised (zero for numbers and pointers).
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    if (growBy >= 0) m_growBy = growBy;
    m_data.resize(newSize > 0 ? static_cast<std::size_t>(newSize) : 0);
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return m_data[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_data[Checked(index)] = element; }
  TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
  const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
  TYPE& operator[](INT_PTR index) { return m_data[Checked(index)]; }
  const TYPE& operator[](INT_PTR index) const { return m_data[Checked(index)]; }
  TYPE* GetData() { return m_data.data(); }
  const TYPE* GetData() const { return m_data.data(); }

  // Sets the element, growing the array first when the index lies past the end.
  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    if (index < 0) orvex::ContainerIndexFault("CArray", index, GetSize());
    if (index >= GetSize()) SetSize(index + 1);
    m_data[static_cast<std::size_t>(index)] = element;
  }
  INT_PTR Add(ARG_TYPE element) {
    m_data.push_back(element);
    return GetSize() - 1;
  }
  INT_PTR Append(const CArray& source) {
    const INT_PTR oldSize = GetSize();
    m_data.insert(m_data.end(), source.m_data.begin(), source.m_data.end());
    return oldSize;
  }
  void Copy(const CArray& source) {
    if (&source != this) m_data = source.m_data;
  }
  // Inserting past the end first grows the array to the index, as MFC does.
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    if (index < 0 || count < 0) orvex::ContainerIndexFault("CArray", index, GetSize());
    if (index > GetSize()) SetSize(index);
    const TYPE copy(element);
    m_data.insert(m_data.begin() + index, static_cast<std::size_t>(count), copy);
  }
  void InsertAt(INT_PTR startIndex, const CArray* source) {
    if (!source || source->IsEmpty()) return;
    if (startIndex < 0) orvex::ContainerIndexFault("CArray", startIndex, GetSize());
    if (startIndex > GetSize()) SetSize(startIndex);
    const std::vector<TYPE> copy(source->m_data);
    m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || index + count > GetSize()) orvex::ContainerIndexFault("CArray", index + count - 1, GetSize());
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

  // Range-for support.
  auto begin() { return m_data.begin(); }
  auto end() { return m_data.end(); }
  auto begin() const { return m_data.begin(); }
  auto end() const { return m_data.end(); }

 private:
  std::size_t Checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) orvex::ContainerIndexFault("CArray", index, GetSize());
    return static_cast<std::size_t>(index);
  }

  std::vector<TYPE> m_data;
  INT_PTR m_growBy = 0;  // kept for SetSize's signature; std::vector decides its own growth
};

// Named arrays are classes (not aliases) so that headers can forward-declare them.
class CStringArray : public CArray<CString, const CString&> {};
class CPtrArray : public CArray<void*, void*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
