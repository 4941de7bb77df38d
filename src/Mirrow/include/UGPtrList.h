// CUGPtrList: a list of untyped pointers whose indexes never change while an entry is in use;
// freed entries are reused. The engine keeps its cell types, fonts and bitmaps in such lists.
// The list never owns what it points at.
#pragma once

#include <cstring>
#include <vector>

#include "platform/types.h"

struct UGID {
  DWORD data1;
  WORD data2;
  WORD data3;
  BYTE data4[8];
};

class CUGPtrList {
 public:
  CUGPtrList() = default;
  ~CUGPtrList() { EmptyList(); }
  CUGPtrList(const CUGPtrList&) = delete;
  CUGPtrList& operator=(const CUGPtrList&) = delete;

  // The index of the entry that took the pointer, -1 when none could be made.
  int AddPointer(void* pointer, long param = 0, const UGID* id = nullptr);
  // 0, 1 for an index outside the list, 2 for a free entry.
  int UpdateParam(int index, long param);
  long GetParam(int index) const;
  void* GetPointer(int index) const;
  int GetPointerIndex(const void* pointer) const;
  const UGID* GetUGID(int index) const;
  int DeletePointer(int index);
  int EmptyList();
  int GetCount() const { return m_count; }
  int GetMaxCount() const { return static_cast<int>(m_entries.size()); }

 private:
  struct Entry {
    int inUse = 0;
    void* pointer = nullptr;
    long param = 0;
    UGID id{};
  };
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_entries.size()); }

  std::vector<Entry> m_entries;
  int m_count = 0;
};
