// CStdRadioButtonCtrl ("Standard.RadioBoxCtrl.1"): the radio button of a form. Radio buttons
// under one parent window with the same RadioGroup text form a group: checking one unchecks
// the others through WM_RADIO_CHECK sent to the sibling windows. A click writes CheckValue into
// the field bound to "TextField" and raises OnClick.
#pragma once

#include <cstdint>
#include <string>

#include "CheckLook.h"
#include "CtrlBindableBase.h"
#include "platform/button.h"

class IField;

// Sent (never posted) to every child window of a radio button's parent when it becomes checked;
// wParam: the sender's window, lParam: the notice, valid during the send.
constexpr UINT WM_RADIO_CHECK = WM_USER + 123;

struct RadioGroupNotice {
  const char* className;  // the sender's script class name
  const char* command;    // "Check"
  const char* group;      // the sender's RadioGroup
  int32_t reserved;       // 0
};

// Style values of the radio button (no script property; it stays automatic).
enum : int { RADIOSTYLE_RADIO = 0, RADIOSTYLE_AUTORADIO = 1 };

class CStdRadioButtonCtrl : public CButton, public CCtrlBindableBase {
 public:
  CStdRadioButtonCtrl();
  ~CStdRadioButtonCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getAlign(std::u16string& out);
  virtual int setAlign(const std::u16string& text);
  virtual int getCheckState(std::u16string& out);
  virtual int setCheckState(const std::u16string& text);
  virtual int getStyle(std::u16string& out);
  virtual int setStyle(const std::u16string& text);
  virtual int getRadioGroup(std::u16string& out);
  virtual int setRadioGroup(const std::u16string& text);
  virtual int getCheckValue(std::u16string& out);
  virtual int setCheckValue(const std::u16string& text);

  // Window side
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Control side
  void InitTypeLibrary() override;
  int setBackColor(const std::u16string& text) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  void OnThemeChanged() override;

  int GetCheckState() const { return m_nCheckState; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  void OnClicked();
  LRESULT OnControlMessage(WPARAM wParam, LPARAM lParam);
  // Tells the siblings of this button's group that it is now the checked one.
  void SendGroupNotice();
  void WriteCheckValue();

  CString m_strText;
  int m_nCheckState = 0;  // 0 unchecked, 1 checked
  int m_nStyle = RADIOSTYLE_AUTORADIO;
  int m_nAlign = 0;  // 0 left, 1 centre, 2 right
  CString m_strRadioGroup;
  CString m_strCheckValue;
  IField* m_pTextField = nullptr;  // not owned; taken at run time
  CCheckLook m_Look;
};
