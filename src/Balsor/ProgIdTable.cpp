/*
 * Finds the table row for a ProgID and runs that row's create or destroy function. A row without a
 * create function counts as not found, so Create logs an error for it and Destroy leaves its
 * object alone.
 */
#include "ProgIdTable.h"

#include <cstring>

#include "Quillon/Log.h"

namespace progid {

const ProgIdRow* FindBuilt(std::span<const ProgIdRow> rows, const char* progId) {
  if (!progId) return nullptr;
  for (const ProgIdRow& row : rows)
    if (std::strcmp(row.progId, progId) == 0) return row.create ? &row : nullptr;
  return nullptr;
}

ITypeImpl* Create(std::span<const ProgIdRow> rows, const char* progId) {
  const ProgIdRow* row = FindBuilt(rows, progId);
  if (!row) {
    ORVEX_LOG(CLog::Error, "%s Control Create Error", progId ? progId : "");
    return nullptr;
  }
  return row->create();
}

void Destroy(std::span<const ProgIdRow> rows, const char* progId, ITypeImpl* object) {
  const ProgIdRow* row = FindBuilt(rows, progId);
  if (row && object) row->destroy(object);
}

}  // namespace progid
