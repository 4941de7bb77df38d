// CUGCheckBoxType: the check-box cell type (id 2). The cell's text holds the state (0 unchecked,
// 1 checked, 2 indeterminate for three-state boxes); a click in the box or Space toggles it and
// tells the grid 53 with the new state. Extended style bits choose the box: 256 recessed, 512
// raised, 1024 circular, 2048 no label (the box placed by the cell's alignment), 4096 the
// alternate mark, 8192 three states, 16384 disabled; the label is the cell's label text.
#pragma once

#include "CellType.h"
#include "platform/gdi.h"

class CUGCheckBoxType : public CUGCellType {
 public:
  CUGCheckBoxType();

  const char* GetName() override { return "CheckBox"; }
  const UGID* GetUGID() override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnDClicked(int col, long row, RECT* rect, POINT* point) override { return 0; }
  int OnCharDown(int col, long row, UINT* key) override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // The box of size `size` in the cell rectangle, by the cell's alignment and style.
  static void AdjustRect(RECT* rect, int alignment, long style, int offset, int size, double scale = 1.0);
  // The checkerboard of button face and highlight that marks indeterminate and read-only boxes.
  void FillDitheredRect(CDC* dc, const CRect& rect);

 private:
  int Toggle(int col, long row, CUGCell* cell, bool notifyFirst);
  // Lines of `scale` pixels (on paper), margins at the scale.
  void DrawBox(CDC* dc, const RECT& box, long style, bool highlighted, double scale);
  void DrawMark(CDC* dc, const RECT& box, long style, int value, bool highlighted, int size, double scale);

  CPen m_shadowPen;
  CPen m_lightPen;
  CPen m_facePen;
};
