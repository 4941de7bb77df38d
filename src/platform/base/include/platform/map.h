// CMap and its named forms (CMapStringToPtr, CMapStringToString, CMapPtrToPtr, CMapWordToPtr)
// over std::unordered_map. The walk order (GetStartPosition/GetNextAssoc) is the table's own:
// callers must not depend on it. Removing the entry just returned by GetNextAssoc while
// walking is safe, as it is with the MFC maps.
#pragma once

#include <functional>
#include <unordered_map>

#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap {
 public:
  explicit CMap(INT_PTR blockSize = 10) {}

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_map.empty(); }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    const auto found = m_map.find(KEY(key));
    if (found == m_map.end()) return FALSE;
    value = found->second;
    return TRUE;
  }
  // Adds a value-initialised entry when the key is new.
  VALUE& operator[](ARG_KEY key) { return m_map[KEY(key)]; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[KEY(key)] = value; }
  BOOL RemoveKey(ARG_KEY key) { return m_map.erase(KEY(key)) > 0; }
  void RemoveAll() { m_map.clear(); }

  POSITION GetStartPosition() const { return m_map.empty() ? nullptr : Pos(&*m_map.begin()); }
  // Returns the entry at `position` and moves `position` to the next one (NULL at the end).
  void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
    if (!position) orvex::ContainerIndexFault("CMap", -1, GetCount());
    const Entry* entry = reinterpret_cast<const Entry*>(position);
    auto it = m_map.find(entry->first);
    key = it->first;
    value = it->second;
    ++it;
    position = it == m_map.end() ? nullptr : Pos(&*it);
  }

  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) { m_map.reserve(hashSize); }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_map.bucket_count()); }

 private:
  using Entry = std::pair<const KEY, VALUE>;
  static POSITION Pos(const Entry* entry) { return reinterpret_cast<POSITION>(const_cast<Entry*>(entry)); }

  std::unordered_map<KEY, VALUE> m_map;
};

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
 public:
  using CMap::CMap;
};
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
 public:
  using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
 public:
  using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
 public:
  using CMap::CMap;
};
