// TraceRecord: how a script engine reports a script error to the host program's main window,
// as the data of a WM_COPYDATA message tagged COPYDATA_TRACE. The layout is fixed byte for
// byte (580 bytes, packed, little-endian integers, NUL-padded 8-bit texts) because the record
// crosses library and process borders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

#define COPYDATA_TRACE 8765

#pragma pack(push, 1)
struct TraceRecord {
  std::int32_t level;   // 4 in every record an engine sends
  char time[25];        // "%Y-%m-%d %H:%M:%S", local time
  char source[30];      // "Python", "WScript"
  char reserved1;
  std::int32_t line;    // script line as the engine reports it; -1 when unknown
  char text[512];
  char reserved2[4];
};
#pragma pack(pop)

static_assert(sizeof(TraceRecord) == 580);
static_assert(offsetof(TraceRecord, level) == 0);
static_assert(offsetof(TraceRecord, time) == 4);
static_assert(offsetof(TraceRecord, source) == 29);
static_assert(offsetof(TraceRecord, reserved1) == 59);
static_assert(offsetof(TraceRecord, line) == 60);
static_assert(offsetof(TraceRecord, text) == 64);
static_assert(offsetof(TraceRecord, reserved2) == 576);

// Copies at most `limit` bytes of the text; the destination was zeroed before.
inline void CopyTraceField(char* field, const char* text, std::size_t limit) {
  if (text) std::memcpy(field, text, strnlen(text, limit));
}

// Zero-fills the record and copies the fields in, each cut to its limit: the time at most 24
// bytes, the source 30, the text 512. Every text field keeps a NUL inside the record.
inline void FillTraceRecord(TraceRecord& record, int level, const char* source, int line, const char* text) {
  std::memset(&record, 0, sizeof record);
  record.level = level;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  CopyTraceField(record.time, stamp, 24);
  CopyTraceField(record.source, source, sizeof record.source);
  record.line = line;
  CopyTraceField(record.text, text, sizeof record.text);
}
