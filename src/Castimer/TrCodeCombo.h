// CTrCodeCombo: the TR-code box of the "Standard" tool bar. A text of four characters or more
// opens the screen with that TR code as it is typed (or the user layout of that name), Enter
// opens it again, and the captions of the screens opened from here stay in a history of eleven,
// newest first, from which a line opens its screen once more.
#pragma once

#include <utility>

#include "platform/combobox.h"

class CMainFrame;
class IApplication;

class CTrCodeCombo : public CComboBox {
 public:
  static constexpr int kHistory = 11;

  void SetApplication(IApplication* application) { m_pApplication = application; }
  // The screen of the code, else the user layout of that name; says why when neither opens.
  // True when something opened.
  bool OpenTrCodeText(const CString& text);
  // The box's own edit change, history choice and Enter, as the frame hands them on.
  void OnEditChange();
  void OnSelectHistory();
  void OnEnter();
  // True once after typing opened a screen or layout: the Enter a user presses after the code
  // belongs to that opening and is spent, not handed to the screen that now has the focus.
  bool TakeOpenedByTyping() { return std::exchange(m_bOpenedByTyping, false); }

 private:
  void AddHistory(const CString& caption, const CString& trCode);
  void SetTextQuietly(const CString& text);

  IApplication* m_pApplication = nullptr;
  bool m_bSettingText = false;
  bool m_bOpenedByTyping = false;
};
