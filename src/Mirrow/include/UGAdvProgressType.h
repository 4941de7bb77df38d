// CUGAdvProgressType: a progress bar in coloured sections (by default green to 50 %, yellow to
// 90 %, red to 100 %) with graduation marks, filled in one of four directions. When adjustable,
// a press or a drag along the bar sets the cell's number.
#pragma once

#include <vector>

#include "CellType.h"

class CUGAdvProgressType : public CUGCellType {
 public:
  // Fill directions.
  enum { kTopToBottom = 1, kLeftToRight = 2, kRightToLeft = 3, kBottomToTop = 4 };

  CUGAdvProgressType();
  // `scheme` 1: the three default sections; 0: one green section; 255: a hundred sections.
  CUGAdvProgressType(int adjustable, int graduationStep, int scheme);

  const char* GetName() override { return "Advanced Progress Bar"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnDClicked(int col, long row, RECT* rect, POINT* point) override;
  int OnMouseMove(int col, long row, POINT* point, UINT flags) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // Each refuses a value outside its range with 1.
  int SetNumberSections(int count);
  int SetSectionPercent(int section, int percent);
  int SetSectionColor(int section, COLORREF color);
  int SetGraduationLinePercent(int percent);
  int SetCanAdjust(int flag);
  int SetDirection(int direction);
  int SetMargin(int pixels);

  struct Section {
    int endPercent;
    COLORREF color;
  };
  const std::vector<Section>& GetSections() const { return m_sections; }

 private:
  // The part of the bar from `from` to `to` pixels, counted from where filling starts.
  RECT Span(const RECT& bar, int from, int to) const;
  // The pointer's place along the filling direction as a percent of the rectangle.
  int PercentAt(const RECT& rect, POINT point) const;
  void Store(int col, long row, int value);
  // `line`: the device pixels of one screen pixel.
  void DrawGraduations(CDC* dc, const RECT& bar, int line);

  std::vector<Section> m_sections;
  int m_dragging = 0;
  int m_dragCol = -1;
  long m_dragRow = -1;
  RECT m_dragRect{};
  POINT m_dragPoint{};
  int m_graduationStep = 5;
  int m_adjustable = 1;
  int m_direction = kLeftToRight;
  int m_margin = 4;
};
