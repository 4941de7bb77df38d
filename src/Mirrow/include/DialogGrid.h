// The grids inside dialogs (the designer's string format, the system trading dialogs): how they
// look (the dialog's font, one heading row, no sorting by heading clicks, the colour table's
// heading colours, vertically centred cells) and the cells that row templates make.
#pragma once

#include <initializer_list>

#include "MirrowCtrl.h"

struct DialogGridColumn {
  const char* heading;
  int width;
};

// The look alone: the font, one heading row in the heading colours, no sorting by heading
// clicks, vertically centred cells.
void SetDialogGridLook(CMirrowCtrl& grid, CFont* font);
// Prepares a grid made with CreateGrid: its look with rows `rowHeight` high, no rows, the
// columns with their headings and widths.
void PrepareDialogGrid(CMirrowCtrl& grid, CFont* font, std::initializer_list<DialogGridColumn> columns,
                       int rowHeight = 17);
// The cell a row-template item makes by its first character: "E" editable text, "C" a drop list
// written "C" + text + "(a;b;...)", "T" read-only text; anything else is read-only as it stands.
void FillTemplateCell(CUGCell& cell, const CString& item);
// The background of cells the user may edit.
COLORREF EditableCellColor();
