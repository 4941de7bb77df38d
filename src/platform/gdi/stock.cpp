// Stock objects and system colours: created on first use, never freed.
#include <array>
#include <cstring>

#include "dcobj.h"

namespace gdi {
namespace {

constexpr int kStockCount = DC_PEN + 1;
constexpr int kSysColorCount = COLOR_MENUBAR + 1;

// A classic light theme.
constexpr COLORREF kSysColors[kSysColorCount] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25: unused
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

HGDIOBJ StockPen(int style, COLORREF color, bool dcPen = false) {
  auto* pen = new PenObj(OBJ_PEN);
  pen->m_style = style;
  pen->m_color = color;
  pen->m_dcPen = dcPen;
  return Register(pen, true);
}

HGDIOBJ StockBrush(UINT style, COLORREF color, bool dcBrush = false) {
  auto* brush = new BrushObj();
  brush->m_style = style;
  brush->m_color = color;
  brush->m_dcBrush = dcBrush;
  return Register(brush, true);
}

HGDIOBJ StockFont(int height, int weight, BYTE pitch, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = pitch;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return Register(new FontObj(lf), true);
}

struct Stock {
  std::array<HGDIOBJ, kStockCount> objects{};
  HGDIOBJ defaultBitmap = nullptr;
  std::array<HGDIOBJ, kSysColorCount> sysBrushes{};

  Stock() {
    objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    objects[DC_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255), true);
    objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    objects[NULL_PEN] = StockPen(PS_NULL, 0);
    objects[DC_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0), true);
    objects[OEM_FIXED_FONT] = StockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
    objects[ANSI_FIXED_FONT] = StockFont(-12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    objects[ANSI_VAR_FONT] = StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    objects[SYSTEM_FONT] = StockFont(16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "System");
    objects[DEVICE_DEFAULT_FONT] = objects[SYSTEM_FONT];
    objects[SYSTEM_FIXED_FONT] = StockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    objects[DEFAULT_GUI_FONT] = StockFont(-12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "굴림");
    auto* bitmap = new BitmapObj(1, 1, 1);
    defaultBitmap = Register(bitmap, true);
    for (int i = 0; i < kSysColorCount; ++i) sysBrushes[i] = StockBrush(BS_SOLID, kSysColors[i]);
  }
};

Stock& TheStock() {
  static Stock* stock = new Stock();  // lives as long as the process
  return *stock;
}

}  // namespace

BitmapObj* DefaultBitmap() { return Lookup<BitmapObj>(TheStock().defaultBitmap); }

void SelectDefaults(DcObj& dc) {
  Stock& stock = TheStock();
  dc.st.pen = Ref<PenObj>(Lookup<PenObj>(stock.objects[BLACK_PEN]));
  dc.st.brush = Ref<BrushObj>(Lookup<BrushObj>(stock.objects[WHITE_BRUSH]));
  dc.st.font = Ref<FontObj>(Lookup<FontObj>(stock.objects[SYSTEM_FONT]));
  if (dc.Kind() == DcKind::Memory) dc.SelectBitmap(DefaultBitmap());
}

}  // namespace gdi

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= gdi::kStockCount) return nullptr;
  return gdi::TheStock().objects[index];
}

DWORD GetSysColor(int index) {
  if (index < 0 || index >= gdi::kSysColorCount) return 0;
  return gdi::kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= gdi::kSysColorCount) return nullptr;
  return static_cast<HBRUSH>(gdi::TheStock().sysBrushes[index]);
}
