// CUGCtrl: the grid engine. One window that owns and lays out the grid's child windows (cell
// area, top, side and bottom headings, corner button, scroll bars, sheet tabs), keeps the state
// of each sheet, the lists of fonts, bitmaps and cell types and the data sources, and answers
// every question of its windows about cells, sizes and positions. What a user of the grid may
// change is reached through its virtual notifications (On...), whose defaults give the plain
// grid. Operations answer 0 when done and 1, 2 or 3 for the refusals each one lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CellType.h"
#include "ColorRes.h"
#include "UGCell.h"
#include "UGDefs.h"
#include "UGFeedwell.h"
#include "UGGridInfo.h"
#include "UGPtrList.h"
#include "platform/mfc.h"
#include "platform/menu.h"

class CUGGrid;
class CUGTopHdg;
class CUGSideHdg;
class CUGCnrBtn;
class CUGBottomHdg;
class CUGVScroll;
class CUGHScroll;
class CUGTab;
class CUGDropListType;
class CUGCheckBoxType;
class CUGArrowType;
class CUGSortArrowType;
class CUGButtonType;
class CUGCTDateTimePicker;
class CUGEdit;
class CUGMaskedEdit;
class CUGHint;
class CUGDropTarget;
class COleDataObject;
class CFindReplaceDialog;
class CPrintDialog;
class CUGPrint;

class CUGCtrl : public CWnd {
  DECLARE_DYNAMIC(CUGCtrl)

 public:
  CUGCtrl();
  ~CUGCtrl() override;

  // ---- creation and windows (the grid engine window) ----
  int CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AttachGrid(CWnd* parent, UINT id);
  void AdjustComponentSizes();
  int RedrawAll();
  int EnableUpdate(int state);
  int IsUpdateEnabled() const { return m_enableUpdate; }
  int SetPaintMode(int mode);
  int GetPaintMode() const { return m_GI->m_paintMode; }
  int SetNewGridClass(CUGGrid* grid);
  int SetNewTopHeadingClass(CUGTopHdg* heading);
  int SetNewSideHeadingClass(CUGSideHdg* heading);
  int SetNewVScrollClass(CUGVScroll* bar);
  int SetNewHScrollClass(CUGHScroll* bar);
  int SetNewTabClass(CUGTab* tab);
  int SetNewMultiSelectClass(CUGMultiSelect* multiSelect);
  int SetNewEditClass(CWnd* editor);
  int SetNewMaskedEditClass(CWnd* editor);
  CWnd* GetEditClass() const { return m_GI->m_editCtrl; }
  CWnd* GetMaskedEditClass() const { return m_GI->m_maskedEditCtrl; }
  int SetGridLayout(int layout);

  // ---- sheets ----
  int SetNumberSheets(int count);
  int GetNumberSheets() const { return static_cast<int>(m_sheets.size()); }
  int SetSheetNumber(int index, int redraw = 1);
  int GetSheetNumber() const { return m_sheetNumber; }

  // ---- fonts and bitmaps ----
  int AddFontIndirect(LOGFONT font);
  int AddFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
              BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
              const char* faceName);
  int AddFont(const char* faceName, int height, int weight);
  int RemoveFont(int index);
  int ClearAllFonts();
  CFont* GetFont(int index);
  int SetDefFont(CFont* font);
  int SetDefFont(int index);
  int AddBitmap(UINT resourceId, const char* resourceName = nullptr);
  int AddBitmap(const char* fileName);
  int RemoveBitmap(int index);
  int ClearAllBitmaps();
  CBitmap* GetBitmap(int index);

  // ---- display settings (current sheet; 1 for a value outside its range) ----
  int EnableJoins(int state);
  int EnableCellOverLap(int state);
  int EnableColSwapping(int state);
  int EnableExcelBorders(int state);
  int EnableScrollOnParialCells(int state);
  int EnableMenu(int state);
  int SetCurrentCellMode(int mode);
  int Set3DHeight(int height);
  int SetVScrollMode(int mode);
  int SetHScrollMode(int mode);
  int SetBallisticMode(int mode);
  int SetBallisticDelay(int delay);
  int SetBallisticKeyMode(int mode);
  int SetBallisticKeyDelay(int delay);
  int SetDoubleBufferMode(int mode);
  int SetMargin(int margin);
  int SetUserSizingMode(int mode);
  int SetCancelMode(int mode);
  int GetCancelMode() const { return m_GI->m_cancelMode; }
  int SetArrowCursor(HCURSOR cursor);
  int SetWESizingCursor(HCURSOR cursor);
  int SetNSSizingCursor(HCURSOR cursor);
  int UseHints(int state);
  int UseVScrollHints(int state);
  int UseHScrollHints(int state);
  int SetTabWidth(int width);
  int SetTrackingWindow(CWnd* window);
  int SetTrackingWindowMode(int mode);

  // ---- tabs ----
  int AddTab(const char* label, long id);
  int InsertTab(int position, const char* label, long id);
  int DeleteTab(long id);
  int SetCurrentTab(long id);
  int GetCurrentTab();
  int SetTabBackColor(long id, COLORREF color);
  int SetTabTextColor(long id, COLORREF color);

  // ---- colours ----
  COLORREF GetOddColor() const;
  int GetOddInterval() const { return m_oddInterval; }
  COLORREF GetHBackColor() const;

  // ---- rows and columns ----
  int SetNumberRows(long rows, int redraw = 1);
  long GetNumberRows() const { return m_GI->m_numberRows; }
  int SetNumberCols(int cols, int redraw = 1);
  int GetNumberCols() const { return m_GI->m_numberCols; }
  int InsertCol(int col);
  int AppendCol();
  int DeleteCol(int col);
  int InsertRow(long row);
  int AppendRow();
  int DeleteRow(long row);
  int GetColTranslation(int col) const;
  int SetColTranslation(int col, int translation);
  int MoveColPosition(int from, int to, int before);
  int SetColDefault(int col, CUGCell* cell);
  int GetColDefault(int col, CUGCell* cell);
  int SetGridDefault(CUGCell* cell);
  int GetGridDefault(CUGCell* cell);
  int SetHeadingDefault(CUGCell* cell);
  int GetHeadingDefault(CUGCell* cell);
  int SetTailDefault(CUGCell* cell);
  int GetTailDefault(CUGCell* cell);

  // ---- sizes ----
  int SetColWidth(int col, int width);
  int GetColWidth(int col, int* width);
  int GetColWidth(int col);
  int GetRealColWidth(int col);
  int SetDefColWidth(int width);
  int SetDefRowHeight(int height);
  int SetUniformRowHeight(int state);
  int SetRowHeight(long row, int height);
  int GetRowHeight(long row, int* height);
  int GetRowHeight(long row);
  virtual int FitToWindow(int startCol, int endCol);
  virtual int BestFit(int startCol, int endCol, int rowCount, int flags);

  // ---- headings and tail rows ----
  int SetTH_NumberRows(int rows);
  int GetTH_NumberRows() const { return m_GI->m_numberTopHdgRows; }
  int SetTT_NumberRows(int rows);
  int GetTT_NumberRows() const { return m_GI->m_numberBottomHdgRows; }
  int SetSH_NumberCols(int cols);
  int GetSH_NumberCols() const { return m_GI->m_numberSideHdgCols; }
  int SetTH_RowHeight(int row, int height);
  int SetTT_RowHeight(int index, int height);
  int SetSH_ColWidth(int col, int width);
  int SetTH_Height(int height);
  int GetTH_Height() const { return m_GI->m_topHdgHeight; }
  int SetTT_Height(int height);
  int GetTT_Height() const { return m_GI->m_bottomHdgHeight; }
  int SetSH_Width(int width);
  int GetSH_Width() const { return m_GI->m_sideHdgWidth; }
  int SetVS_Width(int width);
  int GetVS_Width() const { return m_GI->m_vScrollWidth; }
  int SetHS_Height(int height);
  int GetHS_Height() const { return m_GI->m_hScrollHeight; }
  int LockColumns(int count);
  int LockRows(int count);
  // Zoomed heights of heading and tail rows, widths of side-heading columns (row -1, col -1 ...).
  int GetTH_RowHeight(int row) const;
  int GetTT_RowHeight(int index) const;
  int GetSH_ColWidth(int col) const;

  // ---- cells ----
  int GetCell(int col, long row, CUGCell* cell, int tail = 0);
  int GetCellIndirect(int col, long row, CUGCell* cell, int tail = 0);
  int SetCell(int col, long row, CUGCell* cell, int tail = 0);
  int DeleteCell(int col, long row, int tail = 0);
  int DuplicateCell(int destCol, long destRow, int srcCol, long srcRow, int tail = 0);
  int QuickGetText(int col, long row, CString* text, int tail = 0);
  const char* QuickGetText(int col, long row, int tail = 0);
  int QuickSetText(int col, long row, const char* text, int tail = 0);
  int QuickSetNumber(int col, long row, double number, int tail = 0);
  int QuickSetMask(int col, long row, const char* mask, int tail = 0);
  int QuickSetLabelText(int col, long row, const char* label, int tail = 0);
  int QuickSetTextColor(int col, long row, COLORREF color, int tail = 0);
  int QuickSetHTextColor(int col, long row, COLORREF color, int tail = 0);
  int QuickSetBackColor(int col, long row, COLORREF color, int tail = 0);
  int QuickSetHBackColor(int col, long row, COLORREF color, int tail = 0);
  int QuickSetBitmap(int col, long row, CBitmap* bitmap, int tail = 0);
  int QuickSetBitmap(int col, long row, int index, int tail = 0);
  int QuickSetFont(int col, long row, CFont* font, int tail = 0);
  int QuickSetFont(int col, long row, int index, int tail = 0);
  int QuickSetAlignment(int col, long row, short alignment, int tail = 0);
  int QuickSetBorder(int col, long row, short border, int tail = 0);
  int QuickSetBorderColor(int col, long row, CPen* pen, int tail = 0);
  int QuickSetCellType(int col, long row, long type, int tail = 0);
  int QuickSetCellTypeEx(int col, long row, long style, int tail = 0);
  int QuickSetRange(int startCol, long startRow, int endCol, long endRow, CUGCell* cell, int tail = 0);

  // ---- joins ----
  int JoinCells(int startCol, long startRow, int endCol, long endRow, int tail = 0);
  int UnJoinCells(int col, long row, int tail = 0);
  int GetJoinStartCell(int* col, long* row, int tail = 0);
  int GetJoinStartCell(int* col, long* row, CUGCell* cell, int tail = 0);
  int GetJoinRange(int* col, long* row, int* endCol, long* endRow, int tail = 0);

  // ---- geometry ----
  int GetCellRect(int col, long row, RECT* rect, int tail = 0);
  int GetCellRect(int* col, long* row, RECT* rect, int tail = 0);
  int GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* rect);
  int GetCellFromPoint(int x, int y, int* col, long* row);
  int GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect);
  int GetAbsoluteCellFromPoint(int x, int y, int* col, long* row);
  // Left and right edges of the columns startCol..endCol in the cell area (display order: locked
  // columns, then from the left column); a scrolled-away edge lies at the locked part's edge.
  void GetColumnSpan(int startCol, int endCol, int* left, int* right);
  void GetRowSpan(long startRow, long endRow, int* top, int* bottom);

  // ---- initial states ----
  void SetInitialStateMode(bool on) { m_initialStateMode = on; }
  int SetInitialCellStates();
  int ResetCells(int startRow, int endRow, int startCol, int endCol);
  int ResetSizes(int startRow, int endRow, int startCol, int endCol);
  int ResetAll(bool allSheets = false);

  // ---- cell types ----
  long AddCellType(CUGCellType* type);
  int RemoveCellType(int id);
  CUGCellType* GetCellType(int id);
  int GetCellType(CUGCellType* type);
  CUGCellType* GetCellType(int col, long row, int tail);

  // ---- data sources ----
  int AddFeedwell(CUGFeedwell* source);
  CUGFeedwell* GetFeedwell(int id);
  int SetDefFeedwell(int id);
  int GetDefFeedwell() const { return m_GI->m_defDataSourceIndex; }
  int RemoveFeedwell(int id);
  int SetGridUsingFeedwell(int id);
  int SetColFeedwell(int col, int id);
  int SetColFeedwell(int col, CUGFeedwell* source);

  // ---- navigation and the view ----
  int GotoCell(int col, long row);
  int GotoRow(long row);
  int GotoCol(int col);
  int MoveCurrentRow(int how);
  int MoveCurrentCol(int how);
  int AdjustCurrentRow(long delta) { return GotoRow(m_GI->m_dragRow + delta); }
  int AdjustCurrentCol(int delta) { return GotoCol(m_GI->m_dragCol + delta); }
  int VerifyCurrentRow(long* row);
  int VerifyCurrentCol(int* col);
  int SetTopRow(long row);
  int SetLeftCol(int col);
  int MoveTopRow(int how);
  int MoveLeftCol(int how);
  int AdjustTopRow(long delta) { return SetTopRow(m_GI->m_topRow + delta); }
  int AdjustLeftCol(int delta) { return SetLeftCol(m_GI->m_leftCol + delta); }
  int GetCurrentCol() const { return m_GI->m_currentCol; }
  long GetCurrentRow() const { return m_GI->m_currentRow; }
  int GetLeftCol() const { return m_GI->m_leftCol; }
  int GetRightCol() const { return m_GI->m_rightCol; }
  long GetTopRow() const { return m_GI->m_topRow; }
  long GetBottomRow() const { return m_GI->m_bottomRow; }
  int HideCurrentCell();
  void Moved();

  // ---- selection ----
  int SetMultiSelectMode(int mode);
  int SetHighlightRow(int on, int extent = 1);
  int ClearSelections();
  int Select(int col, long row);
  int SelectRange(int startCol, long startRow, int endCol, long endRow);
  int IsSelected(int col, long row, int* block = nullptr);
  int EnumFirstSelected(int* col, long* row);
  int EnumNextSelected(int* col, long* row);
  int EnumFirstBlock(int* startCol, long* startRow, int* endCol, long* endRow);
  int EnumNextBlock(int* startCol, long* startRow, int* endCol, long* endRow);

  // ---- editing ----
  int StartEdit();
  int StartEdit(int key);
  // 0 when the editor is open over the cell, 1 when the cell cannot be edited (or an edit runs),
  // 2 when the move to the cell was refused.
  int StartEdit(int col, long row, int key);
  // The editors call it when an edit ends: 1 when it is over, 0 when the grid keeps it going.
  int EditCtrlFinished(const char* text, int cancelled, int continueEdit, int nextCol, long nextRow);
  int EditCancel();

  // ---- cell texts in and out: clipboard, drops on the cell area, dragging out ----
  int CopySelected() { return CopySelected(0); }
  int CutSelected() { return CopySelected(1); }
  // The selection's text on the clipboard: 0, or 1 when the clipboard could not take it. A cut
  // then clears the selected cells that are not read-only, the selection, and redraws.
  int CopySelected(int cut);
  // The selected cells in enumeration order, a tab between the cells of a row and a line feed
  // between rows; a cell with a sign mark gives the mark, a blank and its text. With `cut` each
  // cell that is not read-only is cleared right after it is read.
  int CreateSelectedString(CString& text, int cut);
  int CopyToClipBoard(CString* text);
  // 1 when the clipboard holds no text.
  int CopyFromClipBoard(CString* text);
  // The clipboard's text pasted (1 when it holds none).
  int Paste();
  // Tab-separated cells, rows ended by CR, LF or CR LF, written from the current cell on
  // (read-only cells are left alone); the written range is selected.
  int Paste(CString& text);
  // The clipboard's text pasted as a user's paste key does: only into cells that are editable as
  // they are shown (the grid's and the column's defaults count); 1 when the clipboard holds no
  // text or the current cell is read-only.
  int PasteEditable();
  // Drags the selection's text out of the grid until the button is let go.
  int StartDragDrop();
  // Registers the cell area for drops (on) or revokes it.
  int DragDropTarget(int on);

  // ---- find, replace and sort ----
  // The modeless find (or find and replace) dialog over the grid: 1 when one is open already.
  int FindDialog();
  int ReplaceDialog();
  int FindInAllCols(int state);
  // The handler of the dialog's notifications: searches from the current cell and replaces.
  long ProcessFindDialog(WPARAM wParam, LPARAM lParam);
  // Searches of the current data source (flags UG_FIND_*): 0 found, with the data source's
  // column and the row; a body column given is translated first.
  int FindFirst(CString* text, int* col, long* row, long flags);
  int FindNext(CString* text, int* col, long* row, int flags);
  // Sorts the current data source by the columns (translated in place), UG_SORT_* flags.
  int SortBy(int col, int flags = UG_SORT_ASCENDING);
  int SortBy(int* cols, int count, int flags = UG_SORT_ASCENDING);

  // ---- printing (UGPrint.h): options first, then PrintInit, then each page ----
  int PrintInit(CDC* dc, CPrintDialog* dialog, int startCol, long startRow, int endCol, long endRow);
  int PrintPage(CDC* dc, int page, int& bottom);
  int PrintSetMargin(int which, int size);
  int PrintSetScale(int percent);
  int PrintSetOption(int option, long value);
  int PrintGetOption(int option, long* value);

  // ---- redrawing ----
  int RedrawCell(int col, long row, int tail = 0);
  int RedrawRow(long row);
  int RedrawCol(int col);
  int RedrawRange(int startCol, long startRow, int endCol, long endRow);
  void TempDisableFocusRect();
  int DrawExcelFocusRect(CDC* dc, RECT* rect);

  CScrollBar* GetScrollBarCtrl(int bar) const override;

  // ---- popup menu ----
  CMenu* GetPopupMenu() { return &m_menu; }
  int EmptyMenu();
  // A command item, or a separator for an empty text or id -1: 0, or 1 when it failed.
  int AddMenuItem(int id, const char* text);
  int RemoveMenuItem(int id);
  int StartMenu(int col, long row, POINT* screenPoint, int section);

  // ---- notifications, in their fixed order ----
  virtual void OnSetFocus(int section) {}
  virtual void OnSetup() {}
  virtual void OnReset() {}
  virtual void OnSheetSetup(int sheet) {}
  virtual int OnCanMove(int oldCol, long oldRow, int newCol, long newRow) { return 1; }
  virtual int OnCanViewMove(int oldLeftCol, long oldTopRow, int newLeftCol, long newTopRow);
  virtual void OnHitBottom(long rows, long rowsPast, long rowsFound) {}
  virtual void OnHitTop(long rows, long rowsPast) {}
  virtual int OnCanSizeCol(int col) { return 1; }
  virtual void OnColSizing(int col, int* width) {}
  virtual void OnColSized(int col, int* width) {}
  virtual int OnCanSizeRow(long row) { return 1; }
  virtual void OnRowSizing(long row, int* height) {}
  virtual void OnRowSized(long row, int* height) {}
  virtual int OnCanSizeTopHdg() { return 1; }
  virtual int OnCanSizeSideHdg() { return 1; }
  virtual int OnTopHdgSizing(int* height) { return 1; }
  virtual int OnSideHdgSizing(int* width) { return 1; }
  virtual int OnTopHdgSized(int* height) { return 1; }
  virtual int OnSideHdgSized(int* width) { return 1; }
  virtual void OnColChange(int oldCol, int newCol) {}
  virtual void OnRowChange(long oldRow, long newRow) {}
  virtual void OnCellChange(int oldCol, int newCol, long oldRow, long newRow) {}
  virtual void OnLeftColChange(int oldCol, int newCol) {}
  virtual void OnTopRowChange(long oldRow, long newRow) {}
  virtual void OnViewMoved(int section, long oldValue, long newValue) {}
  virtual void OnSelectionChanged(int startCol, long startRow, int endCol, long endRow, int blockCount) {}
  virtual void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnRClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnDClicked(int col, long row, RECT* rect, POINT* point, int processed) {}
  virtual void OnMouseMove(int col, long row, POINT* point, UINT flags, int processed) {}
  virtual void OnTH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnTH_RClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnTH_DClicked(int col, long row, RECT* rect, POINT* point, int processed) {}
  virtual void OnBH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnBH_RClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnBH_DClicked(int col, long row, RECT* rect, POINT* point, int processed) {}
  virtual void OnSH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnSH_RClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnSH_DClicked(int col, long row, RECT* rect, POINT* point, int processed) {}
  virtual void OnCB_LClicked(int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnCB_RClicked(int updn, RECT* rect, POINT* point, int processed) {}
  virtual void OnCB_DClicked(RECT* rect, POINT* point, int processed) {}
  virtual void OnKeyDown(UINT* key, int processed) {}
  virtual void OnKeyUp(UINT* key, int processed) {}
  virtual void OnCharDown(UINT* key, int processed) {}
  virtual void OnGetCell(int col, long row, CUGCell* cell, int tail) {}
  virtual void OnSetCell(int col, long row, CUGCell* cell, int tail) {}
  virtual void OnFeedwellNotify(int sourceId, long message, long param) {}
  virtual int OnCellTypeNotify(long cellTypeId, int col, long row, long message, long param) { return 1; }
  virtual int OnEditStart(int col, long row, CWnd** editor) { return 1; }
  virtual int OnEditVerify(int col, long row, CWnd* editor, UINT* key) { return 1; }
  virtual int OnEditFinish(int col, long row, CWnd* editor, const char* text, int cancelled) { return 1; }
  virtual int OnEditContinue(int oldCol, long oldRow, int* newCol, long* newRow) { return 1; }
  virtual int OnEditKeyDown(int col, long row, CWnd* editor, UINT* key) { return 1; }
  virtual int OnEditKeyUp(int col, long row, CWnd* editor, UINT* key) { return 1; }
  virtual void OnMenuCommand(int col, long row, int section, int item) {}
  virtual int OnMenuStart(int col, long row, int section) { return 1; }
  virtual int OnGetContextHelpID(int col, long row, int section) { return 0; }
  virtual int OnHint(int col, long row, int section, CString* text);
  virtual int OnVScrollHint(long row, CString* text) { return 1; }
  virtual int OnHScrollHint(int col, CString* text) { return 1; }
  virtual int OnDragEnter(COleDataObject* data) { return 0; }
  virtual int OnDragOver(COleDataObject* data, int col, long row) { return 0; }
  virtual int OnDragDrop(COleDataObject* data, int col, long row) { return 0; }
  virtual int OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) { return CompareCells(cell1, cell2, flags); }
  virtual void OnScreenDCSetup(CDC* dc, CDC* buffer, int section) {}
  virtual void OnAdjustComponentSizes(RECT* grid, RECT* topHdg, RECT* sideHdg, RECT* cnrBtn, RECT* vScroll,
                                      RECT* hScroll, RECT* tabs) {}
  virtual void OnTabSelected(int id) {}
  virtual COLORREF OnGetDefBackColor(int section);
  virtual void OnDrawFocusRect(CDC* dc, RECT* rect);
  virtual void OnKillFocus(int section, CWnd* newWindow) { OnKillFocus(section); }
  virtual void OnKillFocus(int section) {}
  virtual int OnColSwapStart(int col) { return 1; }
  virtual int OnCanColSwap(int fromCol, int toCol) { return 1; }
  virtual void OnColSwapped(int fromCol, int toCol) {}
  virtual void OnTrackingWindowMoved(RECT* oldRect, RECT* newRect) {}

  // The comparison the sort uses by default: negative sorts cell1 first.
  static int CompareCells(CUGCell* cell1, CUGCell* cell2, int flags);
  // What CompareCells reads of a cell, read once per row: a sort of many rows then compares
  // plain values instead of reading (and converting) the cells at every comparison.
  struct SortKey {
    double number = 0;
    std::string text;
    bool past = false;     // bound past its field's values: sorts last
    bool numeric = false;  // compared as a number when it is the first of a pair
    bool hasText = false;  // `text` was taken: always for a cell not numeric, else when asked
  };
  static void ReadSortKey(CUGCell* cell, SortKey* key, bool withText);
  // CompareCells of the two cells the keys were read from.
  static int CompareSortKeys(const SortKey& key1, const SortKey& key2, int flags);
  // True when this grid leaves the sort's comparison to CompareCells (OnSortEvaluate is not
  // overridden), so that a sort may compare keys instead of calling the notification.
  bool SortsWithCompareCells();

  // ---- state the grid's windows and cell types read ----
  CUGGridInfo* m_GI = nullptr;
  CUGGrid* m_CUGGrid = nullptr;
  CUGTopHdg* m_CUGTopHdg = nullptr;
  CUGSideHdg* m_CUGSideHdg = nullptr;
  CUGCnrBtn* m_CUGCnrBtn = nullptr;
  CUGBottomHdg* m_CUGBottomHdg = nullptr;
  CUGVScroll* m_CUGVScroll = nullptr;
  CUGHScroll* m_CUGHScroll = nullptr;
  CUGTab* m_CUGTab = nullptr;
  CUGHint* m_CUGHint = nullptr;
  CUGPrint* m_CUGPrint = nullptr;
  CUGCellType m_normalCellType;
  CPen m_threeDLightPen;
  CPen m_threeDDarkPen;
  int m_contructorResults = 0;
  int m_editInProgress = 0;
  // The edit in progress: its cell as shown, where it is, its editor and the window it lies in.
  int m_editCol = -1;
  long m_editRow = -1;
  CUGCell m_editCell;
  CWnd* m_editCtrl = nullptr;
  CWnd* m_editParent = nullptr;
  // The grid's own editors; a sheet may name others (SetNewEditClass, SetNewMaskedEditClass).
  CUGEdit* m_CUGEdit = nullptr;
  CUGMaskedEdit* m_CUGMaskedEdit = nullptr;
  int m_findDialogRunning = 0;
  int m_tabSizing = 0;
  int m_virtualMode = 0;
  int m_zoom = 100;  // every width and height the engine gives out is scaled by it
  CColorRes m_oddRowColor;
  CColorRes m_defBackColor;
  int m_useOddColor = 0;
  int m_oddInterval = 1;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnSysColorChange() override;
  UINT OnGetDlgCode() override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void CreateChildWindows();
  void Update();
  // The layout; `repaint` false repaints the windows only when the cell area moved or resized.
  void LayOut(bool repaint);
  void MoveTrackingWindow();
  // The cell area, headings and scroll bars point at the current sheet.
  void WireSheet(CUGGridInfo* sheet);
  void CalcTopRow();
  void CalcLeftCol();
  void AdjustTopRow();
  void AdjustLeftCol();

 private:
  struct FontEntry;
  void NoteEngineSortEvaluate();
  CUGFeedwell* SourceOf(int col) const;
  int TranslatedCol(int col) const;
  bool InBody(int col) const { return col >= 0 && col < m_GI->m_numberCols; }
  int QuickSet(int col, long row, int tail, void (*set)(CUGCell&, const void*), const void* value);
  void RecalcLockedWidth();
  void RecalcLockedHeight();
  int PageRows(long from, int direction, bool fromTop) const;
  int PageCols(int from, int direction) const;
  // The first column (row) from `from` on, walking by `direction`, that has a width (height):
  // hidden ones are stepped over. -1 when the walk leaves the grid first.
  int ShownCol(int from, int direction);
  long ShownRow(long from, int direction);
  // The shown column (row) nearest `target` on the side it lies from `from`, else on the other.
  int NearestShownCol(int target, int from);
  long NearestShownRow(long target, long from);
  void ScrolledCells(long oldBottom, int oldRight, long oldTop, int oldLeft);
  int SetInitialSizes();
  void RebuildThreeDPens();
  void ResetSheetPointers(CUGGridInfo* sheet);
  // The editor for the cell being edited and the window and rectangle it is placed in.
  CWnd* ChooseEditor();
  CWnd* EditPlacement(int col, long row, RECT* rect);
  void StoreEditedText(const char* text);
  bool NextEditCell(int* col, long* row);
  int PasteText(const CString& text, bool asShown);
  void ClearCellForCut(int col, long row);
  int OpenFindDialog(bool findOnly);
  // The open find dialog, or null when there is none or its window is gone.
  CFindReplaceDialog* FindDialogWindow() const;
  void CloseFindDialog();
  bool ReplaceInCell(int col, long row, const CString& find, const CString& replacement, int flags);
  // The grid column whose translation is the data source's column.
  int GridColOf(int sourceCol) const;

  bool m_initialStateMode = false;
  std::vector<CUGFeedwell*> m_dataSources;  // index = id - 1
  int m_maxDataSourceId = 0;
  CUGPtrList m_fontList;
  std::vector<std::unique_ptr<CFont>> m_fonts;
  std::vector<int> m_fontUsers;
  CUGPtrList m_bitmapList;
  std::vector<std::unique_ptr<CBitmap>> m_bitmaps;
  CUGPtrList m_cellTypeList;
  std::unique_ptr<CUGDropListType> m_dropListType;
  std::unique_ptr<CUGCheckBoxType> m_checkBoxType;
  std::unique_ptr<CUGArrowType> m_arrowType;
  std::unique_ptr<CUGSortArrowType> m_sortArrowType;
  std::unique_ptr<CUGButtonType> m_buttonType;
  std::unique_ptr<CUGCTDateTimePicker> m_dateTimeType;
  CMenu m_menu;
  CFindReplaceDialog* m_findReplaceDialog = nullptr;  // deletes itself with its window
  HWND m_findDialogWnd = nullptr;
  int m_findInAllCols = 0;
  int m_menuCol = 0;
  long m_menuRow = 0;
  int m_menuSection = 0;
  std::unique_ptr<CUGCell> m_scratchCell;
  std::vector<std::unique_ptr<CUGGridInfo>> m_sheets;
  int m_sheetNumber = 0;
  int m_enableUpdate = 1;
  // Set while Update paints the parts, so that a layout a part asks for meanwhile leaves what it
  // moves to the next paint instead of painting every part again inside the first paint.
  bool m_updating = false;
  CWnd* m_trackingWnd = nullptr;
  RECT m_laidOut{0, 0, 0, 0};
  std::unique_ptr<CUGGrid> m_gridWnd;
  std::unique_ptr<CUGTopHdg> m_topHdgWnd;
  std::unique_ptr<CUGSideHdg> m_sideHdgWnd;
  std::unique_ptr<CUGCnrBtn> m_cnrBtnWnd;
  std::unique_ptr<CUGBottomHdg> m_bottomHdgWnd;
  std::unique_ptr<CUGVScroll> m_vScrollWnd;
  std::unique_ptr<CUGHScroll> m_hScrollWnd;
  std::unique_ptr<CUGTab> m_tabWnd;
  std::unique_ptr<CUGEdit> m_editWnd;
  std::unique_ptr<CUGMaskedEdit> m_maskedEditWnd;
  std::unique_ptr<CUGHint> m_hintWnd;
  std::unique_ptr<CUGPrint> m_print;
  std::unique_ptr<CUGDropTarget> m_dropTarget;
};
