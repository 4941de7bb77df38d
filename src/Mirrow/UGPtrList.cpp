/*
 * Keeps pointers, each with a number and an id, in slots whose index stays the same for as long as
 * the entry lives. AddPointer takes the first free slot and DeletePointer blanks one without
 * moving the rest, so an index can be used again later. The list never frees what the pointers
 * lead to.
 */
#include "UGPtrList.h"

#include <new>

namespace {
constexpr std::size_t kGrowBy = 10;
}

int CUGPtrList::AddPointer(void* pointer, long param, const UGID* id) {
  // Slots are added ten at a time, and only once all are in use. Growing may move them, which ends
  // the life of pointers returned by GetUGID.
  if (m_count == static_cast<int>(m_entries.size())) {
    try {
      m_entries.reserve(m_entries.size() + kGrowBy);
      m_entries.resize(m_entries.size() + kGrowBy);
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    Entry& e = m_entries[i];
    if (e.inUse) continue;
    e.inUse = 1;
    e.pointer = pointer;
    e.param = param;
    if (id) e.id = *id;
    ++m_count;
    return static_cast<int>(i);
  }
  return -1;
}

int CUGPtrList::UpdateParam(int index, long param) {
  if (!Valid(index)) return 1;
  if (!m_entries[index].inUse) return 2;
  m_entries[index].param = param;
  return 0;
}

long CUGPtrList::GetParam(int index) const { return Valid(index) && m_entries[index].inUse ? m_entries[index].param : 0; }

void* CUGPtrList::GetPointer(int index) const {
  return Valid(index) && m_entries[index].inUse ? m_entries[index].pointer : nullptr;
}

int CUGPtrList::GetPointerIndex(const void* pointer) const {
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].inUse && m_entries[i].pointer == pointer) return static_cast<int>(i);
  return -1;
}

const UGID* CUGPtrList::GetUGID(int index) const { return Valid(index) && m_entries[index].inUse ? &m_entries[index].id : nullptr; }

int CUGPtrList::DeletePointer(int index) {
  if (!Valid(index)) return 1;
  // Deleting a slot that is already free succeeds, but must not lower the count again.
  if (m_entries[index].inUse) --m_count;
  m_entries[index] = Entry{};
  return 0;
}

int CUGPtrList::EmptyList() {
  m_entries.clear();
  m_entries.shrink_to_fit();
  m_count = 0;
  return 0;
}
