// CUGGridInfo: the state of one sheet of the grid engine. Every grid window, cell type and editor
// reads the record of the sheet shown instead of asking the engine; the engine's setters change
// it. The record owns the sheet's memory data source, its multiple selection, the grid, heading
// and tail default cells and the per-column records.
#pragma once

#include <memory>
#include <vector>

#include "UGCell.h"
#include "UGMem.h"
#include "UGMultiSelect.h"
#include "platform/gdi.h"
#include "platform/object.h"

class CUGFeedwell;
class CWnd;

// One column of a sheet: width (pixels before zoom; negative hides the column), its data source,
// its default cell and the data source's column it shows.
struct UGColInfo {
  int width = 0;
  CUGFeedwell* dataSource = nullptr;
  std::unique_ptr<CUGCell> colDefault;
  int colTranslation = 0;
};

class CUGGridInfo : public CObject {
  DECLARE_DYNAMIC(CUGGridInfo)

 public:
  CUGGridInfo();
  ~CUGGridInfo() override;
  CUGGridInfo(const CUGGridInfo&) = delete;
  CUGGridInfo& operator=(const CUGGridInfo&) = delete;

  // Each scroll bar's size becomes the system size or 0.
  void EnableScrollBar(int horizontal, int vertical);

  // Columns and current position.
  int m_numberCols = 0;
  int m_currentCol = -1;
  int m_lastCol = -1;
  int m_leftCol = 0;
  int m_lastLeftCol = 0;
  int m_maxLeftCol = 0;
  int m_defColWidth = 75;
  int m_rightCol = 0;
  int m_dragCol = -1;
  std::vector<int> m_savedColWidths;
  std::vector<UGColInfo> m_colInfo;

  // Rows.
  long m_numberRows = 0;
  long m_currentRow = -1;
  long m_lastRow = -1;
  long m_topRow = 0;
  long m_lastTopRow = 0;
  long m_maxTopRow = 0;
  std::vector<int> m_rowHeights;  // empty while row height is uniform
  int m_defRowHeight = 20;
  int m_uniformRowHeightFlag = 0;
  long m_bottomRow = 0;
  long m_dragRow = -1;
  std::vector<int> m_savedRowHeights;

  // Headings, tail rows and default cells; heading arrays are indexed by -1 - row (or col).
  int m_numberTopHdgRows = 1;
  std::vector<int> m_topHdgHeights{20};
  int m_numberBottomHdgRows = 0;
  std::vector<int> m_bottomHdgHeights;
  int m_numberSideHdgCols = 1;
  std::vector<int> m_sideHdgWidths{25};
  std::unique_ptr<CUGCell> m_gridDefaults;
  std::unique_ptr<CUGCell> m_hdgDefaults;
  std::unique_ptr<CUGCell> m_tailDefaults;
  std::unique_ptr<CUGCell> m_scratchCell;

  // Component sizes (pixels before zoom) and the rectangles the layout computed.
  int m_topHdgHeight = 20;
  int m_bottomHdgHeight = 20;
  int m_sideHdgWidth = 40;
  int m_vScrollWidth = 0;
  int m_hScrollHeight = 0;
  int m_tabWidth = 0;
  int m_gridWidth = 0;
  int m_gridHeight = 0;
  RECT m_gridRect{};
  RECT m_topHdgRect{};
  RECT m_bottomHdgRect{};
  RECT m_sideHdgRect{};
  RECT m_cnrBtnRect{};
  RECT m_tabRect{};
  RECT m_vScrollRect{};
  RECT m_hScrollRect{};

  // Options.
  int m_highlightRowFlag = 0;
  int m_multiSelectFlag = 0;
  int m_currentCellMode = 1;
  int m_threeDHeight = 1;
  int m_paintMode = 0;
  int m_enablePopupMenu = 0;
  int m_enableHints = 0;
  int m_enableVScrollHints = 0;
  int m_enableHScrollHints = 0;
  int m_userSizingMode = 1;
  int m_dblClickBestFit = 1;
  int m_enableJoins = 1;
  int m_enableColSwapping = 0;
  int m_enableCellOverLap = 1;
  int m_enableExcelBorders = 1;
  int m_vScrollMode = 0;
  int m_hScrollMode = 0;
  int m_scrollOnParialCells = 1;
  int m_ballisticMode = 0;
  int m_ballisticDelay = 200;
  int m_ballisticKeyMode = 0;
  int m_ballisticKeyDelay = 0;
  int m_numLockCols = 0;
  int m_numLockRows = 0;
  int m_lockColWidth = 0;
  int m_lockRowHeight = 0;
  CFont* m_defFont = nullptr;
  int m_defDataSourceIndex = 0;
  CUGFeedwell* m_defDataSource = nullptr;
  std::unique_ptr<CUGMem> m_CUGMem;
  int m_moveType = 0;  // how the last move came about (UG_SELKIND_*)
  unsigned m_moveFlags = 0;
  std::unique_ptr<CUGMultiSelect> m_multiSelect;
  HCURSOR m_arrowCursor = nullptr;
  HCURSOR m_WEResizseCursor = nullptr;
  HCURSOR m_NSResizseCursor = nullptr;
  CWnd* m_editCtrl = nullptr;
  CWnd* m_maskedEditCtrl = nullptr;
  int m_margin = 4;
  CPen m_defBorderPen;
  int m_trackingWndMode = 0;
  int m_cancelMode = 0;
  int m_highlightRowStyle = 1;
};
