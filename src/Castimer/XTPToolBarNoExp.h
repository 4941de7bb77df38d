// CXTPToolBarNoExp: the "Standard" tool bar. Its expand button stays hidden while every button
// fits; once the frame is too narrow for some of them it shows at the bar's right end, and its
// popup holds the buttons that no longer fit. Its context menu offers Customize.
#pragma once

#include <vector>

#include "platform/button.h"
#include "platform/toolbar.h"

class CMenu;

class CXTPToolBarNoExp : public CToolBar {
  DECLARE_DYNAMIC(CXTPToolBarNoExp)

 public:
  enum : UINT { ID_EXPAND = 9400, ID_CUSTOMIZE = 35001 };
  static constexpr int kExpandWidth = 14;

  // After the buttons are set: makes the expand button.
  BOOL CreateExpandButton();
  // The command buttons cut off by the bar's right end (separators and controls left out).
  std::vector<int> HiddenButtons() const;
  CButton& GetExpandButton() { return m_expand; }
  // The popup of the hidden buttons at the expand button; the chosen command goes to the owner.
  void ShowExpandPopup();
  // The bar's context menu: "Customize..." opens the command bars' Customize sheet.
  void ShowContextMenu(CPoint screen);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateExpandButton();
  void RunPopup(CMenu& popup, CPoint screen, UINT align);

  CButton m_expand;
};
