// CUGCTDropGrid: a cell with a drop button that opens a small grid (CDropDownCug) in a pop-up
// under the cell. The grid is told 100 with a CreateDropDownGrid record to fill the small grid
// (0 keeps it closed), 102 with a SelectedGridItem when a row is picked (non-zero stores the
// item's cell), and 101 when the pop-up closes.
#pragma once

#include <memory>

#include "CellType.h"
#include "UGCtrl.h"

class CUGCTDropGrid;

// The grid in the pop-up: Enter or a double click picks its current row, Escape or losing the
// focus closes it.
class CDropDownCug : public CUGCtrl {
 public:
  void OnKillFocus(int section, CWnd* newWindow) override;
  void OnKeyDown(UINT* key, int processed) override;
  void OnDClicked(int col, long row, RECT* rect, POINT* point, int processed) override;

  CUGCtrl* m_parentGrid = nullptr;
  CUGCTDropGrid* m_cellType = nullptr;
};

// Passed with 100: where the pop-up goes (the grid window's client coordinates; the receiver may
// move it), the grid to fill and the pop-up window that holds it.
struct CreateDropDownGrid {
  RECT rect{};
  CUGCtrl* grid = nullptr;
  CWnd* host = nullptr;
};

// Passed with 102: the picked cell of the small grid and the cell to store.
struct SelectedGridItem {
  int col = 0;
  long row = 0;
  CUGCell* cell = nullptr;
  CUGCtrl* grid = nullptr;
};

class CUGCTDropGrid : public CUGCellType {
 public:
  CUGCTDropGrid();
  ~CUGCTDropGrid() override;

  const char* GetName() override { return "Drop down grid"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnMouseMove(int col, long row, POINT* point, UINT flags) override;
  int OnKeyDown(int col, long row, UINT* key) override;
  int OnCharDown(int col, long row, UINT* key) override;
  void OnKillFocus(int col, long row, CUGCell* cell) override;
  int GetEditArea(RECT* rect) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // Reports a pick (null: the small grid's current cell) and stores it when the grid agrees;
  // 0 when stored.
  virtual int OnSelectedGridItem(SelectedGridItem* item);
  virtual void OnClosePopup();

  // The small grid while the pop-up is open, else null.
  CDropDownCug* GetDropDownGrid() const { return m_open ? m_dropGrid.get() : nullptr; }
  CWnd* GetHostWindow() { return &m_host; }

 protected:
  // Opens the pop-up for the open cell: 0 when shown, 1 when the grid refused.
  int ShowPopupGridWnd();

 private:
  friend class CDropDownCug;
  void Forget();

  int m_btnWidth;
  int m_pressed = 0;
  RECT m_btnRect{};
  int m_openCol = -1;
  long m_openRow = -1;
  bool m_open = false;
  // The press that took the focus from the pop-up closed it; it closed for this cell.
  bool m_closedByPress = false;
  int m_closedCol = -1;
  long m_closedRow = -1;
  CPen m_facePen;
  CBrush m_faceBrush;
  CWnd m_host;
  std::unique_ptr<CreateDropDownGrid> m_record;
  std::unique_ptr<CDropDownCug> m_dropGrid;
  // A closed small grid lives on until the next opening: it may be closing from its own handler.
  std::unique_ptr<CDropDownCug> m_closedGrid;
};
