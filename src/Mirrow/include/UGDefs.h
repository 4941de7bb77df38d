// Numbers the grid engine and everything built on it share: results, cell property bits,
// alignment and border bits, data types, sections, move codes, cell-type ids and the engine's
// limits. Values are part of the interface: other libraries and stored forms use them.
#pragma once

#include "platform/types.h"

// Results of grid operations: 0 done, small positive numbers for refusals.
#define UG_SUCCESS 0
#define UG_ERROR 1
#define UG_NA (-1)

// Property bits of a cell (CUGCell::IsPropertySet).
#define UGCELL_TEXT_SET 0x00000001
#define UGCELL_MASK_SET 0x00000002
#define UGCELL_LABEL_SET 0x00000004
#define UGCELL_DATATYPE_SET 0x00000008
#define UGCELL_PARAM_SET 0x00000010
#define UGCELL_CELLTYPE_SET 0x00000020
#define UGCELL_CELLTYPEEX_SET 0x00000040
#define UGCELL_TEXTCOLOR_SET 0x00000080
#define UGCELL_BACKCOLOR_SET 0x00000100
#define UGCELL_HTEXTCOLOR_SET 0x00000200
#define UGCELL_HBACKCOLOR_SET 0x00000400
#define UGCELL_BORDER_SET 0x00000800
#define UGCELL_BORDERPEN_SET 0x00001000
#define UGCELL_FONT_SET 0x00002000
#define UGCELL_BITMAP_SET 0x00004000
#define UGCELL_ALIGNMENT_SET 0x00008000
#define UGCELL_EXTRAMEMORY_SET 0x00010000
#define UGCELL_JOIN_SET 0x00020000
#define UGCELL_FORMAT_SET 0x00200000
#define UGCELL_STYLE_SET 0x00800000
#define UGCELL_READONLY_SET 0x01000000
#define UGCELL_NUMBERDEC_SET 0x02000000
#define UGCELL_DONOT_LOCALIZE 0x04000000
#define UGCELL_XPSTYLE_SET 0x08000000
// What a cleared cell carries: data type, the four colours, alignment and XP style.
#define UGCELL_DEFAULT_FLAGS 0x08008788

// Extended property bits (CUGCell::IsPropertySetEx).
#define UGCELLEX_TEXTCOLORRES_SET 0x0001
#define UGCELLEX_BACKCOLORRES_SET 0x0002
#define UGCELLEX_FONTRES_SET 0x0004
#define UGCELLEX_FIELDTEXT_SET 0x0008
#define UGCELLEX_FIELDFORECOLOR_SET 0x0010
#define UGCELLEX_FIELDBACKCOLOR_SET 0x0020
#define UGCELLEX_STARTINDEX_SET 0x0040
#define UGCELLEX_ENDINDEX_SET 0x0080
#define UGCELLEX_INCINDEX_SET 0x0100
#define UGCELLEX_SIGNMARK_SET 0x0200
#define UGCELLEX_CURINDEX_SET 0x0400
#define UGCELLEX_COMBOKEYS_SET 0x0800
#define UGCELLEX_FIELDDRAWINFO_SET 0x1000
#define UGCELLEX_FIELDDRAGDROP_SET 0x2000

// Data types.
#define UGCELLDATA_STRING 1
#define UGCELLDATA_NUMBER 2
#define UGCELLDATA_BOOL 3
#define UGCELLDATA_TIME 4
#define UGCELLDATA_CURRENCY 5

// Alignment bits.
#define UG_ALIGNLEFT 1
#define UG_ALIGNRIGHT 2
#define UG_ALIGNCENTER 4
#define UG_ALIGNTOP 8
#define UG_ALIGNBOTTOM 16
#define UG_ALIGNVCENTER 32

// Border bits: thin, medium (2 lines) and thick (3 lines) per side, and 3-D frames.
#define UG_BDR_LTHIN 0x0001
#define UG_BDR_TTHIN 0x0002
#define UG_BDR_RTHIN 0x0004
#define UG_BDR_BTHIN 0x0008
#define UG_BDR_LMEDIUM 0x0010
#define UG_BDR_TMEDIUM 0x0020
#define UG_BDR_RMEDIUM 0x0040
#define UG_BDR_BMEDIUM 0x0080
#define UG_BDR_LTHICK 0x0100
#define UG_BDR_TTHICK 0x0200
#define UG_BDR_RTHICK 0x0400
#define UG_BDR_BTHICK 0x0800
#define UG_BDR_RECESSED 0x1000
#define UG_BDR_RAISED 0x2000

// Extended style bits of the normal cell type.
#define UGCT_NORMALMULTILINE 0x0002
#define UGCT_NORMALELLIPSIS 0x0004
#define UGCT_NORMALLABELTEXT 0x0008
#define UGCT_NORMALSINGLELINE 0x0001
#define UGCT_DISABLED 0x4000

// Visual-style kinds of cells (CUGCell::SetXPStyle).
using UGXPCellType = int;
#define XPCellTypeData 16
#define XPCellTypeTopCol 32
#define XPCellTypeLeftCol 64
#define XPCellTypeHeader 128
#define XPCellTypeButton 32768

// Sections: the window a notification comes from.
#define UG_GRID 1
#define UG_TOPHEADING 2
#define UG_SIDEHEADING 3
#define UG_CORNERBUTTON 4
#define UG_HSCROLL 5
#define UG_VSCROLL 6
#define UG_TAB 7
#define UG_BOTTOMHEADING 8

// How the current cell or the view moves (MoveCurrentRow, MoveTopRow, ...).
#define UG_LINEUP 0
#define UG_LINEDOWN 1
#define UG_PAGEUP 2
#define UG_PAGEDOWN 3
#define UG_TOP 4
#define UG_BOTTOM 5

// Scroll bar modes.
#define UG_SCROLLNORMAL 0
#define UG_SCROLLTRACKING 1
#define UG_SCROLLJOYSTICK 2

// Multiple selection modes.
#define UG_MULTISELECT_OFF 0
#define UG_MULTISELECT_CELL 1
#define UG_MULTISELECT_ROW 2
#define UG_MULTISELECT_FIRSTDECIDES 16

// Selection event kinds (how the last move came about).
#define UG_SELKIND_KEY 0
#define UG_SELKIND_LCLICK 1
#define UG_SELKIND_RCLICK 2
#define UG_SELKIND_MOVE 3
#define UG_SELKIND_SCROLL 4

// Built-in cell types, registered by the engine under these ids.
#define UGCT_NORMAL 0
#define UGCT_DROPLIST 1
#define UGCT_CHECKBOX 2
#define UGCT_ARROW 3
#define UGCT_SORTARROW 4
#define UGCT_BUTTON 5
#define UGCT_DATETIME 6

// The message a cell type is reached by through the grid window (wParam: the type's id).
#define UGCT_MESSAGE (0x0400 + 100)

// Find flags.
#define UG_FIND_PARTIAL 1
#define UG_FIND_CASEINSENSITIVE 2
#define UG_FIND_UP 4
#define UG_FIND_ALLCOLUMNS 8

// Sort flags.
#define UG_SORT_ASCENDING 1
#define UG_SORT_DESCENDING 2

// Limits of the engine.
#define UG_MAX_SHEETS 1024
#define UG_MAX_COLS 32000
#define UG_MAX_HEADING_ROWS 64
#define UG_MAX_FEEDWELLS 63
#define UG_UNIFORM_ROWS_ABOVE 64000
