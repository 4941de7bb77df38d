// CPalette: the form designer's palette of control types, a column at the left of its window:
// "Pointer", then the control factory's entries in registry order under their group names. A
// click on an entry arms its type, so that the next click or band on the form makes a control of
// it; the armed entry is shown selected ("Pointer" when none is armed). Group names arm nothing.
#pragma once

#include <functional>

#include "platform/listbox.h"

class CPalette : public CListBox {
 public:
  static constexpr int kWidth = 132;
  static constexpr int kRowHeight = 18;

  // The rows, from the control factory's array as it is now.
  BOOL CreatePalette(CWnd* parent, UINT id);
  // Shows `tool` (an index into the factory's array; negative for none) as the armed entry.
  void ShowArmed(int tool);
  // Called with the index the user clicked (-1 for "Pointer").
  std::function<void(int tool)> m_onArm;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  int RowOf(int tool) const;

  int m_nArmed = -1;
};
