// CStdProgressCtrl ("Standard.ProgressCtrl.1"): the system progress bar with its range and
// position as script properties.
#pragma once

#include <string>

#include "CtrlBase.h"
#include "platform/progress.h"

class CStdProgressCtrl : public CProgressCtrl, public CCtrlBase {
 public:
  CStdProgressCtrl();
  ~CStdProgressCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getMinPos(std::u16string& out);
  virtual int setMinPos(const std::u16string& text);
  virtual int getMaxPos(std::u16string& out);
  virtual int setMaxPos(const std::u16string& text);
  virtual int getCurPos(std::u16string& out);
  virtual int setCurPos(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

 private:
  int m_nMinPos = 0;
  int m_nMaxPos = 100;
  int m_nCurPos = 0;
};
