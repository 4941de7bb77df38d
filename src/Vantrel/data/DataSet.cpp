#include "data/DataSet.h"

void CDataSet::Clear() {
  for (CArray<double, double>* series :
       {&m_arrOpen, &m_arrHigh, &m_arrLow, &m_arrClose, &m_arrVolume, &m_arrMoney, &m_arrDate, &m_arrTime})
    series->RemoveAll();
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
}
