// CUGMultiFontType: text with inline commands that change the font and colour as it is written:
// "<:F,face,size,weight>" selects a font (size 12 and weight 400 by default) and "<:C,r,g,b>" a
// text colour. "Buy <:C,200,0,0>now" writes "Buy " then "now" in red.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CellType.h"

class CUGMultiFontType : public CUGCellType {
 public:
  CUGMultiFontType();

  const char* GetName() override { return "Multi-Font"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // A piece of the text: a run to write, or a command (its text after "<:", before ">").
  struct Piece {
    bool command;
    std::string text;
  };
  static std::vector<Piece> Split(const char* text);
  // Applies a font or colour command to `dc`: a new font is kept in `font` while it is selected.
  void ParseCommand(CDC* dc, const char* command);

 private:
  // Writes (or with `draw` false only measures) the pieces from the baseline point; the width.
  int Run(CDC* dc, const std::vector<Piece>& pieces, int x, int baseline, bool draw, int* ascent, int* descent);

  std::unique_ptr<CFont> m_font;
  std::unique_ptr<CFont> m_previousFont;
  double m_printFactorX = 1.0;
  double m_printFactorY = 1.0;
};
