// CStdAnalogMeterCtrl ("Standard.AnalogMeterCtrl.1"): a placeholder that forms naming the analog
// meter load with. It takes part in the form like any bindable control (place, zoom, the bindable
// base's script surface and binding hooks) and owns a window that shows only its class
// background, the button face: it draws nothing, whatever it is bound to.
#pragma once

#include "CtrlBindableBase.h"
#include "platform/wnd.h"

class CStdAnalogMeterCtrl : public CWnd, public CCtrlBindableBase {
 public:
  CStdAnalogMeterCtrl();
  ~CStdAnalogMeterCtrl() override;

  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

 protected:
  void OnPaint() override;
};
