// CTrCodeCombo: the TR-code box of the "Standard" tool bar. A text of four characters or more
// opens the screen with that TR code as it is typed (or the user layout of that name), Enter
// opens it again, and the captions of the screens opened from here stay in a history of eleven,
// newest first, from which a line opens its screen once more. A text that names nothing the user
// may open is said so once the typing pauses, or at once on Enter.
#pragma once

#include <utility>

#include "platform/combobox.h"

class CMainFrame;
class IApplication;

class CTrCodeCombo : public CComboBox {
 public:
  static constexpr int kHistory = 11;
  // How long typing may pause before a text that names nothing is said to.
  static constexpr UINT kTypingPauseMs = 600;
  static constexpr UINT_PTR kTypingPauseTimer = 1;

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

 protected:
  void OnTimer(UINT_PTR id) override;

 private:
  enum class Outcome { kOpened, kNothing, kRefused, kUnknown };
  // Opens what the text names, saying nothing.
  Outcome Open(const CString& text);
  void Say(Outcome outcome);
  void AddHistory(const CString& caption, const CString& trCode);
  void SetTextQuietly(const CString& text);

  IApplication* m_pApplication = nullptr;
  bool m_bSettingText = false;
  bool m_bOpenedByTyping = false;
  // What typing left unsaid: the text and why it opens nothing, until the pause or Enter.
  CString m_strUnsaid;
  Outcome m_unsaid = Outcome::kNothing;
};
