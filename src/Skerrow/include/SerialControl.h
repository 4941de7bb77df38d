// CSerialControl ("ZozUdira.Comport.1"): lets a form script send text to a device on a serial
// port (a printer of flight documents): Open a port by name, Write texts in which control
// characters are written as names ("{" ESC, "}" LF, "$SOH " ...), Close. Invisible at run time, a
// static box in the designer. Every COM-port control of the process shares the one port.
#pragma once

#include "CtrlBase.h"
#include "platform/static.h"

class CSerialControl : public CStatic, public CCtrlBase {
 public:
  CSerialControl();
  ~CSerialControl() override;

  // Script methods, in their slot order.
  virtual int fnWrite(void* args, const char* format, void*& result);
  virtual int fnOpen(void* args, const char* format, void*& result);
  virtual int fnClose(void* args, const char* format, void*& result);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

  // The text with its control names replaced by their bytes.
  static CString ReplaceControlNames(const CString& text);
};
