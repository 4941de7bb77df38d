// CUGAutoFontType: text in a semi-bold font sized so that the text fills the cell's width (never
// taller than the cell); a cell without text is drawn in its own font.
#pragma once

#include <memory>

#include "CellType.h"

class CUGAutoFontType : public CUGCellType {
 public:
  CUGAutoFontType();

  const char* GetName() override { return "Auto Font"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;

  // The font, in the face of the one selected into `dc`, whose rendering of `text` fills the
  // rectangle's width; no taller than the rectangle.
  static std::unique_ptr<CFont> CreateAutoSizeFont(CDC* dc, const RECT& rect, const char* text);
  // The height CreateAutoSizeFont gives its font.
  static int AutoSizeHeight(CDC* dc, const RECT& rect, const char* text);
};
