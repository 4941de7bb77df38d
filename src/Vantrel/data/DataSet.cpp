/*
 * Keeps a set of eight series of doubles together: emptying them, copying them, finding one by its
 * SERIES_ value and releasing them when the set is destroyed. Clear and Copy finish with
 * SetChangedNewest(-1), which marks everything as changed rather than a number of newest bars. A
 * separate helper cuts text at a separator.
 */
#include "data/DataSet.h"

#include <cstring>

#include "data/SeriesStore.h"

CDataSet::~CDataSet() {
  for (CSeries* series :
       {&m_arrOpen, &m_arrHigh, &m_arrLow, &m_arrClose, &m_arrVolume, &m_arrMoney, &m_arrDate, &m_arrTime})
    vantrel::ReleaseSeries(*series);
}

void CDataSet::Clear() {
  for (CSeries* series :
       {&m_arrOpen, &m_arrHigh, &m_arrLow, &m_arrClose, &m_arrVolume, &m_arrMoney, &m_arrDate, &m_arrTime})
    series->RemoveAll();
  SetChangedNewest(-1);
}

void CDataSet::Copy(const CDataSet& other) {
  if (&other == this) return;
  // The two lists are paired by position, so both must name the series in the same order.
  CSeries* const to[] = {&m_arrOpen,  &m_arrHigh,  &m_arrLow,  &m_arrClose,
                                       &m_arrVolume, &m_arrMoney, &m_arrDate, &m_arrTime};
  const CSeries* const from[] = {&other.m_arrOpen,   &other.m_arrHigh,  &other.m_arrLow,
                                                &other.m_arrClose,  &other.m_arrVolume, &other.m_arrMoney,
                                                &other.m_arrDate,   &other.m_arrTime};
  for (int s = 0; s < 8; ++s) {
    vantrel::SizeForWrite(*to[s], from[s]->GetSize());
    // An empty series may have no buffer, and memcpy must not get a null pointer even for zero
    // bytes.
    if (!from[s]->IsEmpty())
      std::memcpy(to[s]->GetData(), from[s]->GetData(), static_cast<std::size_t>(from[s]->GetSize()) * sizeof(double));
  }
  SetChangedNewest(-1);
}

CSeries* GetDataSeries(CDataSet* data, unsigned bit) {
  if (!data) return nullptr;
  switch (bit) {
    case SERIES_OPEN: return &data->m_arrOpen;
    case SERIES_HIGH: return &data->m_arrHigh;
    case SERIES_LOW: return &data->m_arrLow;
    case SERIES_CLOSE: return &data->m_arrClose;
    case SERIES_VOLUME: return &data->m_arrVolume;
    case SERIES_MONEY: return &data->m_arrMoney;
    case SERIES_DATE: return &data->m_arrDate;
    case SERIES_TIME: return &data->m_arrTime;
    default: return nullptr;
  }
}

void SplitString(const char* separator, const char* text, CStringArray* out) {
  if (!out) return;
  const char sep = separator && *separator ? *separator : ',';
  const char* start = text ? text : "";
  // The end of the text closes the last piece too, so "a,,b" adds "a", "" and "b", and empty text
  // adds one empty string.
  for (const char* p = start;; ++p) {
    if (*p != sep && *p != '\0') continue;
    out->Add(CString(start, static_cast<int>(p - start)));
    if (*p == '\0') return;
    start = p + 1;
  }
}
