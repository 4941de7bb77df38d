#include "data/DataSet.h"

void CDataSet::Clear() {
  for (CArray<double, double>* series :
       {&m_arrOpen, &m_arrHigh, &m_arrLow, &m_arrClose, &m_arrVolume, &m_arrMoney, &m_arrDate, &m_arrTime})
    series->RemoveAll();
  m_nChangedNewest = -1;
}

void CDataSet::Copy(const CDataSet& other) {
  if (&other == this) return;
  m_arrOpen.Copy(other.m_arrOpen);
  m_arrHigh.Copy(other.m_arrHigh);
  m_arrLow.Copy(other.m_arrLow);
  m_arrClose.Copy(other.m_arrClose);
  m_arrVolume.Copy(other.m_arrVolume);
  m_arrMoney.Copy(other.m_arrMoney);
  m_arrDate.Copy(other.m_arrDate);
  m_arrTime.Copy(other.m_arrTime);
  m_nChangedNewest = -1;
}

CArray<double, double>* GetDataSeries(CDataSet* data, unsigned bit) {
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
  for (const char* p = start;; ++p) {
    if (*p != sep && *p != '\0') continue;
    out->Add(CString(start, static_cast<int>(p - start)));
    if (*p == '\0') return;
    start = p + 1;
  }
}
