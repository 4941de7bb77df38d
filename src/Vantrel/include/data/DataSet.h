// CDataSet: the price history of one chart request as eight parallel series of doubles, newest
// bar first (element 0). Dates are yyyymmdd and times hhmmss held as doubles; CHART_NODATA marks
// a bar without a value.
#pragma once

#include "platform/array.h"

class CDataSet {
 public:
  CDataSet() = default;
  virtual ~CDataSet() = default;
  CDataSet(const CDataSet&) = delete;
  CDataSet& operator=(const CDataSet&) = delete;

  void Clear();
  // Every series becomes a copy of the other's.
  void Copy(const CDataSet& other);

  CArray<double, double> m_arrOpen;
  CArray<double, double> m_arrHigh;
  CArray<double, double> m_arrLow;
  CArray<double, double> m_arrClose;
  CArray<double, double> m_arrVolume;
  CArray<double, double> m_arrMoney;
  CArray<double, double> m_arrDate;
  CArray<double, double> m_arrTime;
};
