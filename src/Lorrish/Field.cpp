/*
 * Stores a field's values as a growable array of text items, turns numbers to text on the way in
 * and back on the way out, and formats display text on demand. Real-time writes go through
 * SetAtReal, which flags the item and lists the change under a process-wide number; a reader keeps
 * a mark and asks GetRealChanges what came after it. Operations that shift, drop or swap values
 * call ValuesMoved, which empties that list and makes earlier marks useless, because listed
 * indexes would then name the wrong values. Reads and writes check their index first, and growing
 * steps run inside Guarded.
 */
#include "Field.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

#include "FieldFormat.h"
#include "FieldPattern.h"
#include "Feedwell.h"
#include "NumberText.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"

namespace {

// Lets a null pointer stand for the empty string, so the setters and writers that use it need no
// null test.
const char* Text(const char* text) { return text ? text : ""; }

// Real-time changes of every field are numbered from this one count (see m_realChanges).
std::atomic<unsigned long long> g_realChangeCount{0};

// The count is raised before use, so numbers start at 1 and a mark of 0 is older than any change.
// Relaxed order is enough: the number has to be unique and rising, and it publishes no other data.
unsigned long long NextRealNumber() { return g_realChangeCount.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

// Taking a number at construction makes every mark read before this field existed too old, so its
// reader is told to look at all values instead of hearing that nothing changed.
CField::CField() : m_realListedFrom(NextRealNumber()) {}

CField::~CField() = default;

bool CField::IsReadable(int index, const char* operation) {
  if (index >= 0 && index < GetSize()) return true;
  ORVEX_LOG(CLog::Error, "%s : index %d outside field %s of %d values", operation, index, m_strFieldName.GetString(),
            static_cast<int>(GetSize()));
  return false;
}

// There is no upper bound, because writes past the end grow the array; an index too large for
// memory is caught by Guarded.
bool CField::IsWritable(int index, const char* operation) {
  if (index >= 0) return true;
  ORVEX_LOG(CLog::Error, "%s : negative index %d on field %s", operation, index, m_strFieldName.GetString());
  return false;
}

// Runs a step that may allocate and turns a standard exception into a log line and false. Callers
// set the modified mark only on true.
template <class Grow>
bool CField::Guarded(const char* operation, Grow grow) {
  try {
    grow();
    return true;
  } catch (const std::exception& error) {
    // an index or count from outside asked for more values than memory holds
    ORVEX_LOG(CLog::Error, "%s : field %s cannot grow : %s", operation, m_strFieldName.GetString(), error.what());
    return false;
  }
}

// ---- identity ----

void CField::SetFeedwell(IFeedwell* feedwell) { m_pFeedwell = feedwell; }
IFeedwell* CField::GetFeedwell() { return m_pFeedwell; }
void CField::SetRecordInfo(CRecordInfo* record) { m_pRecordInfo = record; }
CRecordInfo* CField::GetRecordInfo() { return m_pRecordInfo; }

// Overwrites whatever SetConst stored before, so a different const state has to be set after the
// type.
void CField::SetType(int type) {
  m_nType = type;
  SetConst(type >= FIELD_CONST_STRING ? 1 : 0);
}

int CField::GetType() { return m_nType; }
void CField::SetFieldName(const char* name) { m_strFieldName = Text(name); }
const char* CField::GetFieldName() { return m_strFieldName; }

// A missing source or record leaves its part empty but keeps the dots: a field "Price" with
// neither gives "..Price".
CString CField::GetFieldFullName() {
  const CString source = m_pFeedwell ? m_pFeedwell->GetFeedwellName() : CString();
  const CString record = m_pRecordInfo ? m_pRecordInfo->GetName() : CString();
  return CString::Formatted("%s.%s.%s", source.GetString(), record.GetString(), m_strFieldName.GetString());
}

void CField::SetFieldDescription(const char* description) { m_strDescription = Text(description); }
const char* CField::GetFieldDescription() { return m_strDescription; }
void CField::SetBindingName(const char* name) { m_strBindingName = Text(name); }
const char* CField::GetBindingName() { return m_strBindingName; }
void CField::SetConstValue(const char* value) { m_strConstValue = Text(value); }
const char* CField::GetConstValue() { return m_strConstValue; }
int CField::IsModified() { return m_bModified; }
void CField::SetModified(int modified) { m_bModified = modified; }
long CField::GetFieldLength() { return m_nFieldLength; }
void CField::SetFieldLength(int length) { m_nFieldLength = length; }
int CField::IsConst() { return m_bConst; }
void CField::SetConst(int isConst) { m_bConst = isConst; }
void CField::SetSecret(int secret) { m_bSecret = secret; }
int CField::IsSecret() { return m_bSecret; }

// ---- format ----

void CField::SetFieldFormat(const char* format) {
  format = Text(format);
  if (m_strFormat == format) return;
  m_strFormat = format;
  if (!m_pFormat) m_pFormat = std::make_unique<CFieldFormat>();
  m_pFormat->SetFormat(m_strFormat);
  // Cached display texts were made with the former format, so each item has to be formatted again
  // when next asked for.
  for (CFieldItem& item : *this) item.SetChanged();
  SetModified(1);
}

const char* CField::GetFieldFormat() { return m_strFormat; }

const char* CField::GetFmtAt(int index) {
  if (!IsReadable(index, "GetFmtAt")) return "";
  CFieldItem& item = ElementAt(index);
  if (!item.IsChanged()) return item.GetCachedValue();
  // Without a format object the raw text is the display text, and nothing is cached.
  if (!m_pFormat) return item;
  // the format's result lives in a shared buffer: the item keeps its own copy
  item.SetCachedValue(m_pFormat->Format(item));
  return item.GetCachedValue();
}

// ---- validation ----

void CField::SetValidRE(const char* pattern) { m_strValidRE = Text(pattern); }
const char* CField::GetValidRE() { return m_strValidRE; }

int CField::IsValidData(const char* text) {
  if (m_strValidRE.IsEmpty()) return 1;
  // The pattern object is kept between checks and built again only when the expression's text
  // differs, since SetValidRE stores just the text.
  if (!m_pPattern || m_pPattern->GetPattern() != m_strValidRE) m_pPattern = std::make_unique<CFieldPattern>(m_strValidRE);
  return m_pPattern->Match(text);
}

// ---- values ----

long CField::GetCount() { return static_cast<long>(GetSize()); }

void CField::SetCount(long count) {
  if (count < 0) return;
  // Shrinking drops values that listed changes may point to. Growing leaves existing indexes in
  // place, so the list stays usable.
  if (count < GetSize()) ValuesMoved();
  Guarded("SetCount", [&] { SetSize(count); });
}

int CField::SetAtValid(int index, const char* value) {
  SetAt(index, value);
  return 1;
}

int CField::InsertAtValid(int index, const char* value) {
  InsertAt(index, value);
  return 1;
}

int CField::AddAtValid(const char* value) {
  Add(value);
  return 1;
}

void CField::InsertAt(int index, const char* value) {
  if (!IsWritable(index, "InsertAt")) return;
  if (Guarded("InsertAt", [&] { CItemArray::InsertAt(index, Text(value)); })) SetModified(1);
  ValuesMoved();
}

void CField::InsertAtConstValue(int index) { InsertAt(index, m_strConstValue); }

void CField::SetAt(int index, const char* value) {
  if (!IsWritable(index, "SetAt")) return;
  if (Guarded("SetAt", [&] { SetAtGrow(index, Text(value)); })) SetModified(1);
}

void CField::SetAtReal(int index, long value) { SetAtReal(index, lorrish::LongToText(value)); }

void CField::SetAtReal(int index, const char* value) {
  if (!IsWritable(index, "SetAtReal")) return;
  value = Text(value);
  if (index < GetSize()) {
    CFieldItem& item = ElementAt(index);
    // The same text pushed again is no change: it gets no flag and no number, so readers do not
    // repaint for it.
    if (std::strcmp(item, value) == 0) return;
    item = value;
    SetModified(1);
    item.SetChangedReal(1);
    LogRealChange(index);
    return;
  }
  // A push past the end grows the field to reach it: index 5 on 3 values gives 6, of which only
  // index 5 is listed as changed.
  if (!Guarded("SetAtReal", [&] { SetSize(index + 1); })) return;
  CFieldItem& item = ElementAt(index);
  item.SetChangedReal(1);
  item = value;
  SetModified(1);
  LogRealChange(index);
}

// Keeps the newest kRealChangesKept changes in a ring; m_realNext is the slot written next, which
// in a full ring holds the oldest change.
void CField::LogRealChange(int index) {
  const RealChange change{NextRealNumber(), index};
  if (m_realChanges.size() < static_cast<std::size_t>(kRealChangesKept)) {
    // Grown as pushes come, so a field nobody pushes to keeps nothing.
    if (!Guarded("SetAtReal", [&] { m_realChanges.push_back(change); })) {
      // The change could not be listed, so a number newer than any mark given out forces every
      // reader to look at all values.
      m_realListedFrom = NextRealNumber();
      return;
    }
    m_realNext = m_realChanges.size() % kRealChangesKept;
    return;
  }
  // The oldest change leaves the list: a reader that has not seen it is told to ask every index.
  RealChange& oldest = m_realChanges[m_realNext];
  // The larger value is kept because, after a failed growth, older entries still in the ring have
  // numbers below the limit set then, and must not lower it.
  m_realListedFrom = std::max(m_realListedFrom, oldest.number);
  oldest = change;
  m_realNext = (m_realNext + 1) % kRealChangesKept;
}

void CField::ValuesMoved() {
  m_realChanges.clear();
  m_realNext = 0;
  m_realListedFrom = NextRealNumber();
}

// Returns how many changes came after the mark, oldest first, or -1 when the caller must check
// every index itself. The mark moves to the present even on -1, so the next call can succeed. An
// index changed twice appears twice.
int CField::GetRealChanges(unsigned long long* mark, int* indexes, int capacity) {
  if (!mark) return -1;
  const unsigned long long since = *mark;
  const unsigned long long now = g_realChangeCount.load(std::memory_order_relaxed);
  *mark = now;
  if (since < m_realListedFrom || since > now) return -1;
  // The list is in the order of the numbers: count back from the newest to the reader's mark.
  const std::size_t size = m_realChanges.size();
  const auto newest = [&](std::size_t k) -> const RealChange& {
    // Adding size keeps the unsigned sum from going below zero. With 4 entries and m_realNext at
    // 1, k = 0 gives slot 0, the newest, and k = 3 gives slot 1, the oldest.
    return m_realChanges[(m_realNext + size - 1 - k) % size];
  };
  std::size_t count = 0;
  while (count < size && newest(count).number > since) ++count;
  // A list that does not fit is refused whole, never cut short, so no change is lost unnoticed.
  if (count > static_cast<std::size_t>(std::max(capacity, 0)) || (count > 0 && !indexes)) return -1;
  for (std::size_t j = 0; j < count; ++j) indexes[j] = newest(count - 1 - j).index;
  return static_cast<int>(count);
}

int CField::IsRealTimeChanged(int index) {
  // An index outside the field is answered quietly here, without the log line IsReadable would
  // write.
  if (index < 0 || index >= GetSize()) return 0;
  return ElementAt(index).IsChangedReal();
}

void CField::ClearRealChangeFlag(int index) {
  if (index < 0 || index >= GetSize()) return;
  ElementAt(index).SetChangedReal(0);
}

void CField::Add(const char* value) {
  // Appending moves no existing value, so the listed changes stay valid.
  if (Guarded("Add", [&] { CItemArray::Add(Text(value)); })) SetModified(1);
}

void CField::AddConstValue() { Add(m_strConstValue.GetString()); }

void CField::Add(long value) { Add(lorrish::LongToText(value).GetString()); }
void CField::Add(unsigned long value) { Add(lorrish::ULongToText(value).GetString()); }
void CField::Add(float value) { Add(lorrish::DoubleToText(value).GetString()); }
void CField::Add(double value) { Add(lorrish::DoubleToText(value).GetString()); }
void CField::InsertAt(int index, long value) { InsertAt(index, lorrish::LongToText(value).GetString()); }
void CField::InsertAt(int index, unsigned long value) { InsertAt(index, lorrish::ULongToText(value).GetString()); }
void CField::InsertAt(int index, float value) { InsertAt(index, lorrish::DoubleToText(value).GetString()); }
void CField::InsertAt(int index, double value) { InsertAt(index, lorrish::DoubleToText(value).GetString()); }

long CField::GetAtLong(int index) {
  // The 0 returned for an index outside the field looks like a stored zero; only the log tells
  // them apart.
  return IsReadable(index, "GetAtLong") ? lorrish::TextToLong(ElementAt(index)) : 0;
}

long CField::GetAtULong(int index) {
  return IsReadable(index, "GetAtULong") ? lorrish::TextToLong(ElementAt(index)) : 0;
}

float CField::GetAtFloat(int index) {
  return IsReadable(index, "GetAtFloat") ? static_cast<float>(lorrish::TextToDouble(ElementAt(index))) : 0.0f;
}

double CField::GetAtDouble(int index) {
  return IsReadable(index, "GetAtDouble") ? lorrish::TextToDouble(ElementAt(index)) : 0.0;
}

const char* CField::GetAtStr(int index) {
  if (!IsReadable(index, "GetAtStr")) return "";
  return ElementAt(index);
}

void CField::RemoveAt(int index, int count) {
  // Summed in 64 bits so that a huge count cannot wrap: index 5 with count 2147483647 gives
  // 2147483652, which is beyond the size and refused.
  const long long end = static_cast<long long>(index) + count;
  if (index < 0 || index >= GetSize() || count < 0 || end > GetSize()) {
    ORVEX_LOG(CLog::Error, "RemoveAt : %d values from %d outside field %s of %d values", count, index,
              m_strFieldName.GetString(), static_cast<int>(GetSize()));
    return;
  }
  CItemArray::RemoveAt(index, count);
  SetModified(1);
  ValuesMoved();
}

void CField::RemoveAll() {
  ValuesMoved();
  CItemArray::RemoveAll();
  FreeExtra();
  SetModified(1);
}

void CField::Swap(int a, int b) {
  if (!IsReadable(a, "Swap") || !IsReadable(b, "Swap")) return;
  if (a == b) return;
  ElementAt(a).Swap(ElementAt(b));
  // Both positions now hold other values, so changes listed for them no longer describe what a
  // reader would find there.
  ValuesMoved();
}
