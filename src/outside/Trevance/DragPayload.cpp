#include "DragPayload.h"

#include <cstdint>
#include <deque>

namespace {

enum class Kind { Field, Record };

struct Entry {
  std::uint32_t handle;
  Kind kind;
  void* object;
};

// A drag registers one object; a few recent ones are enough for any drop still on its way.
constexpr std::size_t kMaxEntries = 16;

std::deque<Entry>& Table() {
  static std::deque<Entry> table;
  return table;
}

std::uint32_t NextHandle() {
  static std::uint32_t next = 0;
  if (++next == 0) ++next;
  return next;
}

CString Register(const char* prefix, Kind kind, void* object) {
  if (!object) return CString();
  auto& table = Table();
  if (table.size() >= kMaxEntries) table.pop_front();
  const std::uint32_t handle = NextHandle();
  table.push_back({handle, kind, object});
  CString text;
  text.Format("%s=%u", prefix, handle);
  return text;
}

// Decimal digits only, within 32 bits; 0 for anything else.
std::uint32_t ParseHandle(const char* value) {
  if (!value || !*value) return 0;
  std::uint64_t number = 0;
  for (const char* p = value; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    number = number * 10 + static_cast<unsigned>(*p - '0');
    if (number > UINT32_MAX) return 0;
  }
  return static_cast<std::uint32_t>(number);
}

void* Resolve(const char* value, Kind kind) {
  const std::uint32_t handle = ParseHandle(value);
  if (!handle) return nullptr;
  for (const Entry& entry : Table())
    if (entry.handle == handle) return entry.kind == kind ? entry.object : nullptr;
  return nullptr;
}

}  // namespace

CString CDragPayload::MakeField(IField* field) { return Register("FIELD", Kind::Field, field); }
CString CDragPayload::MakeRecord(CRecordInfo* record) { return Register("RECORD", Kind::Record, record); }

IField* CDragPayload::ResolveField(const char* value) {
  return static_cast<IField*>(Resolve(value, Kind::Field));
}

CRecordInfo* CDragPayload::ResolveRecord(const char* value) {
  return static_cast<CRecordInfo*>(Resolve(value, Kind::Record));
}

void CDragPayload::Revoke(const void* object) {
  auto& table = Table();
  std::erase_if(table, [object](const Entry& entry) { return entry.object == object; });
}
