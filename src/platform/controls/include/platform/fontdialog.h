// The font dialog: a face from the installed fonts (and the face names the drawing layer maps onto
// them), a style, a size in points, effects and a colour, with a sample; the choice comes back as
// a LOGFONT. CFontDialog over it; a test answers it through the answer queue with "OK", "cancel"
// or "face=Arial; size=12; bold=yes; italic=no; underline=no; strikeout=no; color=#FF0000".
#pragma once

#include "platform/filedialog.h"
#include "platform/mfc.h"

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_ENABLETEMPLATE 0x00000010
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_USESTYLE 0x00000080
#define CF_EFFECTS 0x00000100
#define CF_APPLY 0x00000200
#define CF_ANSIONLY 0x00000400
#define CF_SCRIPTSONLY CF_ANSIONLY
#define CF_NOVECTORFONTS 0x00000800
#define CF_NOSIMULATIONS 0x00001000
#define CF_LIMITSIZE 0x00002000
#define CF_FIXEDPITCHONLY 0x00004000
#define CF_WYSIWYG 0x00008000
#define CF_FORCEFONTEXIST 0x00010000
#define CF_SCALABLEONLY 0x00020000
#define CF_TTONLY 0x00040000
#define CF_NOFACESEL 0x00080000
#define CF_NOSTYLESEL 0x00100000
#define CF_NOSIZESEL 0x00200000

#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400
#define SCREEN_FONTTYPE 0x2000
#define PRINTER_FONTTYPE 0x4000

// Control ids: cmb1 face, cmb2 style, cmb3 size, cmb4 colour, chx1 strikeout, chx2 underline,
// stc5 the sample (cmb1 comes with the file dialog; the print dialog uses some of the others).
#define chx1 0x0410
#define chx2 0x0411
#define cmb2 0x0471
#define cmb3 0x0472
#define cmb4 0x0473
#define stc5 0x0444

using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;             // the printer whose points a size is measured in; NULL for the screen
  LPLOGFONT lpLogFont;  // in (CF_INITTOLOGFONTSTRUCT) and out
  INT iPointSize;      // out: tenths of a point
  DWORD Flags;
  COLORREF rgbColors;  // in and out with CF_EFFECTS
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  WORD ___MISSING_ALIGNMENT__;
  INT nSizeMin;  // points, with CF_LIMITSIZE
  INT nSizeMax;
};
using CHOOSEFONTA = CHOOSEFONT;
using LPCHOOSEFONT = CHOOSEFONT*;

BOOL ChooseFont(LPCHOOSEFONT cf);

class CFontDialog : public CDialog {
  DECLARE_DYNAMIC(CFontDialog)

 public:
  explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* printer = nullptr, CWnd* parent = nullptr);
  INT_PTR DoModal() override;

  void GetCurrentFont(LPLOGFONT font) const { *font = m_lf; }
  CString GetFaceName() const { return m_lf.lfFaceName; }
  CString GetStyleName() const { return m_szStyleName; }
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
  BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic != 0; }

  CHOOSEFONT m_cf{};
  LOGFONT m_lf{};

 private:
  char m_szStyleName[64] = {};
};
