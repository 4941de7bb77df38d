// CUGExpandType: a group heading row with a plus or minus glyph that hides and shows the rows of
// its group: the rows below it up to the next cell of this type in the column, or a set count.
// A click on the glyph or Space toggles the group; a right click tells the grid 0 with the point.
#pragma once

#include <map>

#include "CellType.h"

class CUGExpandType : public CUGCellType {
 public:
  CUGExpandType();

  const char* GetName() override { return "Expand Button"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnRClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnCharDown(int col, long row, UINT* key) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // Expands (or collapses) every group of the column.
  void ExpandAll(int col);
  void CollapseAll(int col);
  // Shows or hides the heading rows themselves.
  void ShowGroups(bool show);
  // Forgets the heights of hidden rows.
  void ResetCache() { m_savedHeights.clear(); }
  // The group of the heading (col, row) spans `rows` rows (0: up to the next heading).
  void SetNumberOfRows(int col, long row, int rows);
  bool IsExpanded(int col, long row);
  // The glyph's box in a cell rectangle.
  // The box at the left of a cell; on paper `scale` times its screen size.
  static RECT GlyphBox(const RECT& rect, double scale = 1.0);

 protected:
  // The group data each heading keeps in its cell's extra memory.
  struct GroupData {
    int rows;
    unsigned char expanded;
    unsigned char toggle;
    unsigned char hit;
    unsigned char unused;
  };
  void ExpandOrContract(int col, long row);
  GroupData* GetCellData(int col, long row);
  void MakeBitmap(CDC* dc, const RECT& glyph, bool expanded, double scale);

 private:
  bool IsHeading(int col, long row);
  void SetAll(int col, bool expanded);

  std::map<long, int> m_savedHeights;
  CFont m_font;
};
