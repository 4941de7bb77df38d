// CStdTimerCtrl ("Standard.TimerCtrl.1"): raises the script event OnTimer every Interval seconds
// while it is enabled at run time. Its small static window reads "Timer" in the designer and is
// hidden at run time. A new timer is disabled: it runs once a script (or the form file) turns
// Enable on.
#pragma once

#include <string>

#include "CtrlBase.h"
#include "platform/static.h"

class CStdTimerCtrl : public CStatic, public CCtrlBase {
 public:
  // The platform timer's id on the control's window.
  static constexpr UINT_PTR kTimerId = 100;

  CStdTimerCtrl();
  ~CStdTimerCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getInterval(std::u16string& out);
  virtual int setInterval(const std::u16string& text);

  void InitTypeLibrary() override;
  int setEnable(const std::u16string& text) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

  BOOL IsRunning() const { return m_nTimerId != 0; }

 protected:
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void StartTimer();
  void StopTimer();

  int m_nInterval = 1;  // seconds
  UINT_PTR m_nTimerId = 0;
};
