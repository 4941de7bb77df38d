// CXTPToolBarNoExp: the "Standard" tool bar. Its expand button stays hidden while every button
// fits; once the frame is too narrow for some of them it shows at the bar's right end, and its
// popup holds the buttons that no longer fit.
#pragma once

#include <vector>

#include "platform/button.h"
#include "platform/toolbar.h"

class CXTPToolBarNoExp : public CToolBar {
  DECLARE_DYNAMIC(CXTPToolBarNoExp)

 public:
  enum : UINT { ID_EXPAND = 9400 };
  static constexpr int kExpandWidth = 14;

  // After the buttons are set: makes the expand button.
  BOOL CreateExpandButton();
  // The command buttons cut off by the bar's right end (separators and controls left out).
  std::vector<int> HiddenButtons() const;
  CButton& GetExpandButton() { return m_expand; }
  // The popup of the hidden buttons at the expand button; the chosen command goes to the owner.
  void ShowExpandPopup();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateExpandButton();

  CButton m_expand;
};
