// CStdRadioButtonCtrl ("Standard.RadioBoxCtrl.1"): the radio button of a form. Radio buttons
// under one parent window with the same RadioGroup text form a group: checking one unchecks
// the others through WM_RADIO_CHECK sent to the sibling windows. A click writes CheckValue into
// the field bound to "TextField" and raises OnClick.
#pragma once

#include <cstdint>
#include <string>

#include "StdCheckButtonCtrl.h"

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

class CStdRadioButtonCtrl : public CStdCheckButtonCtrl {
 public:
  CStdRadioButtonCtrl();
  ~CStdRadioButtonCtrl() override;

  // Added on the window side, in their slot order, after the shared ones.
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

  // Control side
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

 private:
  void OnClicked() override;
  LRESULT OnControlMessage(WPARAM wParam, LPARAM lParam);
  // Tells the siblings of this button's group that it is now the checked one.
  void SendGroupNotice();

  // The check state is 0 unchecked, 1 checked.
  int m_nStyle = RADIOSTYLE_AUTORADIO;
  CString m_strRadioGroup;
};
