// CUGDropListType: the drop-list cell type (id 1). A button strip at the cell's right drops a
// list of the items of the cell's label text ("A,B,C," - each item ends with a comma) below the
// cell; the button, Enter or Ctrl+Down opens it. The grid is told 100 with the item list before
// it opens (0 cancels), then 102, 101 and 103 from the list when an item is chosen.
#pragma once

#include <memory>

#include "CellType.h"
#include "platform/gdi.h"

class CUGLstBox;
class CStringArray;

class CUGDropListType : public CUGCellType {
 public:
  CUGDropListType();
  ~CUGDropListType() override;

  const char* GetName() override { return "DropList"; }
  const UGID* GetUGID() override;
  int GetEditArea(RECT* rect) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnDClicked(int col, long row, RECT* rect, POINT* point) override;
  int OnKeyDown(int col, long row, UINT* key) override;
  int OnCharDown(int col, long row, UINT* key) override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void OnKillFocus(int col, long row, CUGCell* cell) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;
  // Opens the list below the current cell; 0 when it opened.
  int StartDropList();
  // The list window, for looking at what is offered.
  CUGLstBox* GetListBox() const { return m_listBox.get(); }
  // The items of a label text: the pieces that end with a comma.
  static void SplitItems(const char* label, CStringArray* items);
  // Enter, or Down with Ctrl held, drops a list or calendar down; the characters of those keys
  // are then swallowed. The date-time picker shares both.
  static bool IsDropKey(UINT key);
  static bool IsDropChar(UINT ch) { return ch == '\r' || ch == 0x28; }
  // The arrow of a drop button: a black triangle on paper, else a small arrow, grey and engraved
  // for a read-only cell.
  static void DrawDropArrow(CDC* dc, const RECT& strip, bool readOnly, double scale = 1.0);

 protected:
  void DrawButton(CDC* dc, const RECT& strip, bool pressed, bool readOnly);
  void CloseList();

  CPen m_pen;
  CBrush m_brush;
  int m_btnWidth;
  int m_btnDown = 0;
  int m_btnCol = -1;
  long m_btnRow = -1;
  std::unique_ptr<CUGLstBox> m_listBox;
};
