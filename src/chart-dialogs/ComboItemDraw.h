// The part every owner-drawn chart combo item shares: background, focus rectangle and the text
// colour that goes with the item's state.
#pragma once

#include "platform/combobox.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/messages.h"

struct ComboItemColors {
  COLORREF text;
  COLORREF back;
};

// Fills the item in its state's background and frames the focused one; the colours used.
ComboItemColors PaintComboItemBack(CDC& dc, const DRAWITEMSTRUCT& dis);

// Makes the dropped list wide enough for the widest item text with `beside` pixels next to it
// (a swatch), never narrower than the combo: the list shows every name whole.
void FitDroppedWidth(CComboBox& combo, int beside);
