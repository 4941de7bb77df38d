// The title bar the window manager would draw, painted onto a window's captured picture by the
// tools that save pictures of their windows.
#pragma once

#include <cstring>
#include <memory>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "platform/win.h"

// The window manager draws the title bar of a real window; the picture gets one drawn here.
inline std::unique_ptr<CSurface> WithTitleBar(HWND hwnd, const CSurface& body) {
  constexpr int kCaption = 22;
  auto out = std::make_unique<CSurface>(body.Width() + 2, body.Height() + kCaption + 1);
  HDC dc = CreateSurfaceDC(out.get(), POINT{0, 0}, nullptr);
  RECT all{0, 0, out->Width(), out->Height()};
  FillRect(dc, &all, GetSysColorBrush(COLOR_ACTIVECAPTION));
  TRIVERTEX v[2] = {{1, 1, 10 << 8, 36 << 8, 106 << 8, 0}, {out->Width() - 1, kCaption, 166 << 8, 202 << 8, 240 << 8, 0}};
  GRADIENT_RECT g{0, 1};
  GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Tahoma");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  char title[128];
  GetWindowText(hwnd, title, sizeof(title));
  RECT text{7, 1, out->Width() - 30, kCaption};
  DrawText(dc, title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RECT close{out->Width() - 21, 4, out->Width() - 5, 18};
  DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  for (int y = 0; y < body.Height(); ++y)
    std::memcpy(out->Row(y + kCaption) + 1, body.Row(y), static_cast<size_t>(body.Width()) * 4);
  return out;
}
