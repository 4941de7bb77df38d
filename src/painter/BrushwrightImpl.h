// CBrushwrightImpl: the painter behind IBrushwright. It holds nothing but its interface; the
// class-wide colours are the only fixed colours it draws with (outline, inside and mark of
// checks and radios), everything else comes from the caller's colours and their shades.
#pragma once

#include "Brushwright.h"

class CBrushwrightImpl : public IBrushwright {
 public:
  static constexpr COLORREF m_clBlack = RGB(0, 0, 0);
  static constexpr COLORREF m_clWhite = RGB(255, 255, 255);
  static constexpr COLORREF m_clHotColor = RGB(255, 177, 149);
  static constexpr COLORREF m_clrIndicate = RGB(33, 165, 33);  // check mark and radio dot

  void DrawButton(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF corner, int flags) override;
  void DrawEdit(CDC* dc, RECT* rect, COLORREF back, COLORREF border, COLORREF corner, int flags) override;
  void DrawSpinButton(CDC* dc, RECT* rect, int up, COLORREF face, COLORREF border, COLORREF corner,
                      int flags) override;
  void DrawCombo(CDC* dc, RECT* rect, COLORREF back, COLORREF border, COLORREF corner, int flags) override;
  void DrawCheck(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF back, int flags) override;
  void DrawRadio(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF back, int flags) override;
  void DrawPanel(CDC* dc, RECT* rect, COLORREF face, COLORREF colour, int edge) override;
  void DrawTab(CDC* dc, RECT* rect, COLORREF colour, COLORREF colour2, COLORREF colour3, int unused) override;
  void DrawTextTransparent(CDC* dc, RECT* rect, const char* text, int format, int flags) override;
  void DrawTextOpaque(CDC* dc, RECT* rect, const char* text, int format, int unused) override;
  void DrawRoundHead(CDC* dc, RECT* rect, COLORREF colour, int radius) override;
  ~CBrushwrightImpl() override = default;
  void DrawButtonBody(CDC* dc, RECT* rect, COLORREF face, int pressed) override;
  void DrawButtonBorder(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF corner, int pressed) override;
  void DrawButtonEdge(CDC* dc, RECT* rect, COLORREF border, COLORREF corner) override;
  void DrawButtonDecoration(CDC* dc, RECT* rect, int flags) override;

 private:
  static void DrawText(CDC* dc, RECT* rect, const char* text, int format, int bkMode, int shift);
};
