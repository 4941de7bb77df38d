// What the dialog files share: the state every dialog window keeps, and dialog units.
#pragma once

#include "platform/dialogtemplate.h"

namespace orvex::dialog {

// Average character width and line height of a font (the system font for NULL).
SIZE BaseUnits(HFONT font);
RECT ToPixels(const RECT& units, SIZE base);
// A font from a layout's face and point size; NULL when the layout names none.
HFONT MakeFont(const CString& face, int pointSize);
// The font a dialog and its controls use; an owned font is deleted with the dialog.
void SetDialogFont(HWND dialog, HFONT font, bool owned);

}  // namespace orvex::dialog
