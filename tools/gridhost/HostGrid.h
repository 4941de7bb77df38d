// The grid of the grid host: the quote board, or a showcase of every cell type, that prints each
// notification it gets ("OnCellChange 0 1 0 5") and behaves as the form grid does where the
// engine leaves the choice to its owner: typing starts an edit, Tab moves on, a heading click
// sorts by that column with a sort arrow, dates are kept as eight digits, scroll tips name the
// row or column, sheet tabs switch sheets, and text dropped on the cells is taken in.
#pragma once

#include <functional>
#include <memory>

#include "Field.h"
#include "QuoteBoard.h"
#include "UGMarqueeType.h"
#include "UGStockHogaType.h"
#include "UGStockUpDownType.h"

class IBrushwright;

namespace gridhost {

class CHostGrid : public CQuoteGrid {
 public:
  CHostGrid();
  ~CHostGrid() override;

  bool m_quiet = false;
  bool m_acceptDrops = false;
  CString m_refusedText;  // an edit ending with this text is refused and goes on
  // Answers the cell type notifications it is set for (after they are printed); else 1.
  std::function<int(long id, int col, long row, long msg, long param)> m_typeAnswer;

  // The stock, order-book and marquee types as the form grid registers them (ids 7, 8, 9), and
  // the controls' painter for push buttons.
  void RegisterTradingTypes();
  // Ten rows showing every cell type: check boxes, drop lists, buttons, dates, side and stock
  // arrows, order-book bars and a marquee.
  void SetUpShowcase();
  // Sheets 1..count, one tab each; the first shows what the grid shows now.
  void SetUpSheets(int count);

  void OnColChange(int oldCol, int newCol) override;
  void OnRowChange(long oldRow, long newRow) override;
  void OnCellChange(int oldCol, int newCol, long oldRow, long newRow) override;
  void OnLeftColChange(int oldCol, int newCol) override;
  void OnTopRowChange(long oldRow, long newRow) override;
  void OnViewMoved(int section, long oldValue, long newValue) override;
  void OnSelectionChanged(int startCol, long startRow, int endCol, long endRow, int blocks) override;
  void OnLClicked(int col, long row, int updn, RECT*, POINT*, int processed) override;
  void OnRClicked(int col, long row, int updn, RECT*, POINT*, int processed) override;
  void OnDClicked(int col, long row, RECT*, POINT*, int processed) override;
  void OnTH_LClicked(int col, long row, int updn, RECT*, POINT*, int processed) override;
  void OnSH_LClicked(int col, long row, int updn, RECT*, POINT*, int processed) override;
  void OnCB_LClicked(int updn, RECT*, POINT*, int processed) override;
  void OnKeyDown(UINT* key, int processed) override;
  void OnKeyUp(UINT* key, int processed) override;
  void OnCharDown(UINT* key, int processed) override;
  void OnHitBottom(long rows, long past, long found) override;
  void OnSetFocus(int section) override;
  void OnKillFocus(int section) override;
  void OnColSized(int col, int* width) override;
  void OnRowSized(long row, int* height) override;
  void OnColSwapped(int fromCol, int toCol) override;
  void OnTabSelected(int id) override;
  int OnCellTypeNotify(long id, int col, long row, long msg, long param) override;
  int OnEditStart(int col, long row, CWnd** editor) override;
  int OnEditFinish(int col, long row, CWnd* editor, const char* text, int cancelled) override;
  int OnVScrollHint(long row, CString* text) override;
  int OnHScrollHint(int col, CString* text) override;
  int OnDragEnter(COleDataObject* data) override;
  int OnDragOver(COleDataObject* data, int col, long row) override;
  int OnDragDrop(COleDataObject* data, int col, long row) override;

 private:
  void Sort(int col);

  CUGStockUpDownType m_stockArrow;
  CUGStockHogaType m_hoga;
  CUGMarqueeType m_marquee;
  int m_typesRegistered = 0;
  IBrushwright* m_painter = nullptr;
  CField m_signs;
  CField m_fullSizes;
  int m_sortCol = -1;
  int m_sortAscending = 1;
};

}  // namespace gridhost
