// CStdAnalogMeterCtrl ("Standard.AnalogMeterCtrl.1"): a dial with a needle that shows the value
// of the field bound to "Value" between MinValue and MaxValue, redrawn whenever the field
// changes. Without a bound field it shows MinValue.
#pragma once

#include <string>

#include "CtrlBindableBase.h"
#include "platform/wnd.h"

class IField;

class CStdAnalogMeterCtrl : public CWnd, public CCtrlBindableBase {
 public:
  CStdAnalogMeterCtrl();
  ~CStdAnalogMeterCtrl() override;

  virtual int getMinValue(std::u16string& out);
  virtual int setMinValue(const std::u16string& text);
  virtual int getMaxValue(std::u16string& out);
  virtual int setMaxValue(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  // Reads the bound field again and moves the needle.
  int Update() override;

  double GetValue() const { return m_dValue; }
  // The needle's angle in degrees: 180 at MinValue, 0 at MaxValue, values outside held at the ends.
  double NeedleAngle() const;

 protected:
  void OnPaint() override;

 private:
  double m_dMin = 0;
  double m_dMax = 100;
  double m_dValue = 0;
  IField* m_pField = nullptr;  // not owned
};
