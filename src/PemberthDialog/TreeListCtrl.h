// CTreeListCtrl: a small tree shown in a report-view list. Every row has a level, an image and one
// text per column; level-0 rows are always shown, deeper rows only while their parent is
// expanded. The rows live in one flat vector in tree order, and each shown list item carries its
// row number as item data, so a list position is always mapped to its row through that. The
// control also takes drops of texts (format 128): the row under the drop point gets the text in
// its second column.
#pragma once

#include <vector>

#include "DragDrop.h"
#include "platform/imagelist.h"
#include "platform/listview.h"

struct CTreeListRow {
  int level = 0;
  int image = 0;
  std::vector<CString> texts;  // one per column; texts[0] is the label
  bool collapsed = true;
};

class CTreeListCtrl : public CListCtrl, public IDragSupport {
 public:
  CTreeListCtrl() = default;
  ~CTreeListCtrl() override = default;

  // Appends a row (collapsed, every column empty but the label); a level-0 row is shown at once.
  // The row number.
  int AddItem(const char* label, int image, int level);
  // FALSE for a row number outside the rows.
  BOOL SetItemText(int row, int column, const char* text);
  BOOL DeleteAllItems();
  // Every shown level-0 row shows its children.
  void ExpandTopLevel();

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  // Null outside the rows.
  const CTreeListRow* GetRow(int row) const;
  // The row a list item shows; -1 for a position with no item.
  int RowOfItem(int item) const;
  // The list position showing the row; -1 while it is hidden.
  int ItemOfRow(int row) const;
  // The row of the selected list item; -1 when none is selected.
  int GetSelectedRow() const;
  // Loads a bitmap strip of 16-pixel images (magenta transparent) into the owned image list and
  // shows it as the small images; FALSE when the bitmap cannot be read.
  BOOL SetImageStrip(UINT bitmapId);

  // ---- IDragSupport ----
  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnDragLeave(CWnd* window) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;

 protected:
  void PreSubclassWindow() override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  // Shows the rows below `row`, which the list shows at `item`: its children, and with `all`
  // every descendant (clearing their collapsed flags), else only those under expanded children.
  void Expand(int row, int item, bool all);
  // Hides every row below `row`; the collapsed flags below are kept.
  void Collapse(int row, int item);
  // Inserts the list items of the rows under `row` from position `item` on; the first row after
  // its descendants.
  size_t ShowChildren(size_t row, int& item, bool all);
  void InsertRowItem(int item, size_t row);
  size_t EndOfDescendants(size_t row) const;
  void SelectItem(int item);
  // The click on the icon of a row toggles it.
  void OnClick(const NMITEMACTIVATE& click);
  void Toggle(int row, int item);

  std::vector<CTreeListRow> m_rows;
  CImageList m_imageList;
};
