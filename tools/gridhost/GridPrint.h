// The grid host's printing: the whole grid, its headings on every page, through the print job
// into a PDF file, as a form prints its grid.
#pragma once

#include "UGCtrl.h"

namespace gridhost {

// Prints every column and row of `grid` at `scale` percent (0 fits the width to the paper).
// The number of pages printed, or -1 when the job failed.
int PrintGrid(CUGCtrl& grid, HWND owner, const char* pdf, int scale);

}  // namespace gridhost
