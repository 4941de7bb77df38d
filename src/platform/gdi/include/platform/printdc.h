// The printer device context: pages go to a PDF file. Device units are printer dots at the chosen
// resolution, so GetDeviceCaps answers as a printer would (LOGPIXELSX/Y = dpi, HORZRES in dots).
// The print dialogs fill PrintSettings; CreatePrinterDC turns them into a DC for
// StartDoc/StartPage/EndPage/EndDoc.
#pragma once

#include "platform/cstring.h"
#include "platform/gdiapi.h"

#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

struct PrintSettings {
  short paperSize = DMPAPER_A4;  // a DMPAPER_* code, or 0 for paperWidth x paperLength
  short paperWidth = 0;          // tenths of a millimetre, portrait, when paperSize is 0
  short paperLength = 0;
  short orientation = DMORIENT_PORTRAIT;
  int dpi = 600;
  CString outputFile;  // the PDF written; DOCINFO::lpszOutput overrides it
};

// NULL when the settings are unusable (unknown paper, dpi outside 72..2400).
HDC CreatePrinterDC(const PrintSettings& settings);

class CSurface;
// A printer DC for print preview: it answers as the printer of `settings` does, but its pages
// are drawn onto screen surfaces instead of a file. SetPreviewPage points it at the surface of
// the page to draw next (its pixels stand for the whole page); StartDoc needs no output file.
HDC CreatePreviewDC(const PrintSettings& settings);
BOOL SetPreviewPage(HDC hdc, CSurface* page);
