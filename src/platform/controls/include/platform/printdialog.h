// The print, print setup and page setup dialogs. The one printer is "PDF file": paper,
// orientation, resolution, pages and copies make a printer DC of the drawing layer that writes the
// PDF file the user names or the caller gives (DEVNAMES' output); the last choice stays the
// application's printer. Tests answer with "OK", "cancel" or settings such as
// "file=/tmp/out.pdf; paper=A4; orientation=landscape; dpi=300; pages=2-3; copies=2; collate=yes".
#pragma once

#include "platform/filedialog.h"
#include "platform/mfc.h"
#include "platform/printdc.h"

// Control ids of the dialogs, as code that drives them expects them (lst1, cmb1 and edt1 come
// with the file dialog). Range: rad1 all, rad2 selection, rad3 pages, edt1 from, edt2 to; edt3
// copies, chx2 collate; cmb4 printer, edt4 the PDF file, psh1 browse; cmb2 paper, cmb3
// resolution, rad4 portrait, rad5 landscape; edt5..edt8 margins left, top, right, bottom.
#ifndef rad1
#define psh1 0x0400
#define chx2 0x0411
#define rad1 0x0420
#define rad2 0x0421
#define rad3 0x0422
#define rad4 0x0423
#define rad5 0x0424
#define cmb2 0x0471
#define cmb3 0x0472
#define cmb4 0x0473
#define edt2 0x0481
#define edt3 0x0482
#define edt4 0x0483
#define edt5 0x0484
#define edt6 0x0485
#define edt7 0x0486
#define edt8 0x0487
#endif

// PRINTDLG flags
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_NONETWORKBUTTON 0x00200000

// DEVMODE fields
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_COPIES 0x00000100
#define DM_PRINTQUALITY 0x00000400
#define DM_YRESOLUTION 0x00002000
#define DM_COLLATE 0x00008000

#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// The printer's settings, in the fields and order of the system's device mode.
struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  char dmFormName[CCHFORMNAME];
};
using DEVMODEA = DEVMODE;
using LPDEVMODE = DEVMODE*;

// Driver, device and output (here the PDF file) as offsets of strings that follow the header.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
using LPDEVNAMES = DEVNAMES*;

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // DEVMODE in and out; the caller frees it
  HGLOBAL hDevNames;  // DEVNAMES in and out; the caller frees it
  HDC hDC;            // with PD_RETURNDC: the printer DC; the caller deletes it
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using PRINTDLGA = PRINTDLG;
using LPPRINTDLG = PRINTDLG*;

BOOL PrintDlg(LPPRINTDLG pd);

// Page setup: paper, orientation and margins.
#define PSD_DEFAULTMINMARGINS 0x00000000
#define PSD_INTHOUSANDTHSOFINCHES 0x00000004
#define PSD_INHUNDREDTHSOFMILLIMETERS 0x00000008
#define PSD_MARGINS 0x00000002
#define PSD_MINMARGINS 0x00000001
#define PSD_DISABLEMARGINS 0x00000010
#define PSD_DISABLEPRINTER 0x00000020
#define PSD_DISABLEORIENTATION 0x00000100
#define PSD_DISABLEPAPER 0x00000200
#define PSD_RETURNDEFAULT 0x00000400

struct PAGESETUPDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize;  // out, in the flags' units
  RECT rtMinMargin;
  RECT rtMargin;      // in and out, in the flags' units
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPageSetupHook;
  void* lpfnPagePaintHook;
  LPCSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
using LPPAGESETUPDLG = PAGESETUPDLG*;

BOOL PageSetupDlg(LPPAGESETUPDLG psd);

class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parent = nullptr);
  ~CPrintDialog() override;

  INT_PTR DoModal() override;
  // The application's printer without showing anything.
  BOOL GetDefaults();
  // A printer DC from the dialog's settings; the caller deletes it.
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }

  int GetCopies() const;
  BOOL GetCollate() const;
  int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
  int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
  LPDEVMODE GetDevMode() const;
  CString GetDriverName() const;
  CString GetDeviceName() const;
  CString GetPortName() const;  // the PDF file
  // The settings the dialog took, as the drawing layer's printer DC is made from them.
  PrintSettings GetPrintSettings() const;

  PRINTDLG m_pd{};
};

class CPageSetupDialog : public CDialog {
  DECLARE_DYNAMIC(CPageSetupDialog)

 public:
  explicit CPageSetupDialog(DWORD flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS, CWnd* parent = nullptr);
  ~CPageSetupDialog() override;
  INT_PTR DoModal() override;
  CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
  void GetMargins(RECT* margins, RECT* minMargins) const;
  LPDEVMODE GetDevMode() const;
  CString GetDeviceName() const;

  PAGESETUPDLG m_psd{};
};

namespace orvex::print {
// The application's printer: what the next dialog starts from and what PD_RETURNDEFAULT gives.
PrintSettings CurrentSettings();
void SetCurrentSettings(const PrintSettings& settings);
// The settings a DEVMODE and DEVNAMES stand for, and back (GlobalAlloc memory the caller frees).
PrintSettings SettingsFrom(const DEVMODE* mode, const DEVNAMES* names);
HGLOBAL MakeDevMode(const PrintSettings& settings, int copies, bool collate);
HGLOBAL MakeDevNames(const PrintSettings& settings);
}  // namespace orvex::print
