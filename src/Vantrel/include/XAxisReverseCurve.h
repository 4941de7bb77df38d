// CXAxisReverseCurve (element XAXISREVERSECURVE): the value X axis of the reverse-curve graph:
// positions are values between a minimum at the left edge and a maximum at the right, labelled
// in whole numbers with thousands separators, in thousands (" K") or millions (" M") when the
// values are large.
#pragma once

#include "XAxis.h"

class CXAxisReverseCurve : public CXAxis {
 public:
  CXAxisReverseCurve() {
    m_nObjType = SHOBJ_XAXIS_REVERSECURVE;
    SetName("XAXISREVERSECURVE");
    m_bIndexing = 0;  // positions are values
  }

  // The graph's value range; it also chooses the label unit.
  void SetValueRange(double minimum, double maximum);
  double GetMinimum() const { return m_dMin; }
  double GetMaximum() const { return m_dMax; }
  double GetDivisor() const { return m_dDivisor; }
  const CString& GetSuffix() const { return m_strSuffix; }

  using CXAxis::GetData;
  CString GetData(double value) override;
  using CXAxis::Draw;
  void Draw(CDC* dc, const CRect& axisRect, const CRect& frame, int flag) override;
  double GetFact(double width) override;
  using CXAxis::GetDIdx;
  double GetDIdx(const CRect& r, int x) override;
  using CXAxis::GetIdx;
  int GetIdx(const CRect& r, int x) override;
  using CXAxis::GetPos;
  bool PlainSlots() const override { return false; }
  int GetPos(int right, double fact, double value) override;
  int GetPos(const CRect& r, double value) override;

 private:
  double Range() const { return m_dMax - m_dMin; }

  double m_dMin = 0;
  double m_dMax = 0;
  double m_dDivisor = 1.0;
  CString m_strSuffix;
};
