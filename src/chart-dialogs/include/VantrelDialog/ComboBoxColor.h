// CComboBoxColor: an owner-drawn drop-down list of the theme's colours (a swatch and the name
// each) followed by "Others...", which asks the colour chooser for a free colour. Colours go in
// and out as property texts: "res:N" for a theme colour, "#rrggbb" for a free one. Exported for
// the other dialogs and libraries that let the user pick a chart colour.
#pragma once

#include "platform/combobox.h"
#include "platform/cstring.h"

class CComboBoxColor : public CComboBox {
 public:
  CComboBoxColor() = default;

  // Adds the items once and makes the selection field 16 pixels high.
  void Initialize();
  // "" when nothing is selected.
  CString GetSelectedColor();
  // "#rrggbb" selects "Others..." with that colour; "res:N" the item of colour N (no change
  // when no item has it).
  void SetSelectedColor(const CString& text);
  COLORREF GetCustomColor() const { return m_customColor; }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Item data of "Others...".
  static constexpr DWORD_PTR kOthers = static_cast<DWORD_PTR>(-1);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void PreSubclassWindow() override;

  BOOL m_bFilled = FALSE;
  COLORREF m_customColor = 0;
  BOOL m_bFillOnAttach = TRUE;
};
