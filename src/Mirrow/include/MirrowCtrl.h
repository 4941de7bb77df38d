// CMirrowCtrl ("Grid.Mirrow.1"): the grid engine as a form control. It is at once the engine
// window (CUGCtrl), a bindable control (CCtrlBindableBase) and a script object: cells bind their
// text, colours and drawing information to data-source fields by "col;row;Name" keys and mark
// real-time changes for three timer ticks; the cell layout lives in the form file as a <cells>
// block; scripts reach the grid through its properties, methods, events and per-cell objects.
//
// Where the work lives: MirrowCtrl.cpp (creation, set-up, check-box column, entry points),
// MirrowCtrlLayout.cpp (the <cells> block), MirrowCtrlBind.cpp (bindings, updates, change marks),
// MirrowCtrlScript.cpp (script surface), MirrowCtrlEvents.cpp (events, sorting, input),
// MirrowCtrlMenu.cpp (context menu and cell commands), MirrowCtrlPrint.cpp (printing, report
// printing, Copy All and export), MirrowCell.cpp (the cell object "Mirrow.Cell.1").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CtrlBindableBase.h"
#include "UGCtrl.h"
#include "UGFilterDS.h"
#include "UGMarqueeType.h"
#include "UGStockHogaType.h"
#include "UGStockUpDownType.h"

class CBoundCells;
struct CBoundCellsStamp;
class CContextMenu;
class CPrintInfo;
class CUTMaskedEdit;
class IField;

class CMirrowCtrl : public CUGCtrl, public CCtrlBindableBase {
 public:
  static constexpr const char* kProgId = "Grid.Mirrow.1";
  static constexpr const char* kClassId = "{2D4EBCB1-DD63-4db7-9C50-BF91C5099043}";
  // The change-mark timer and its period.
  static constexpr UINT kMarkTimer = 1000;
  static constexpr UINT kMarkPeriod = 100;
  // While the desktop's opener starts the spreadsheet program on an exported workbook.
  static constexpr UINT kOpenerTimer = 1001;
  static constexpr UINT kOpenerPeriod = 250;
  // Ticks a real-time change mark stays.
  static constexpr int kMarkTicks = 3;
  // Parameter of cells edited through the masked editor, and the editor's control id.
  static constexpr long kMaskedParam = 1008;
  static constexpr UINT kMaskedEditId = 999;
  // Extended type of the check-box column's boxes (no label: the box is centred).
  static constexpr long kCheckBoxColumnStyle = 2048;

  // The nine cell types in the order the menu commands and the layout index them.
  enum CellKind { kNormal, kEdit, kCheckBox, kDropDown, kButton, kDateTime, kStockUpDown, kStockHoga, kMarquee,
                  kCellKinds };

  // One pending change mark: the cell, the field value that changed and the ticks left.
  struct AutoUpdateCell {
    virtual ~AutoUpdateCell() = default;
    int col = 0;
    long row = 0;
    int index = 0;
    int countdown = kMarkTicks;
    IField* field = nullptr;
  };

  CMirrowCtrl();
  ~CMirrowCtrl() override;

  // The engine's data sources by id and the control's bound data source, both by their names.
  using CUGCtrl::GetFeedwell;
  using CCtrlBindableBase::GetFeedwell;

  // ---- the control towards its form ----
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void AfterLoad() override;
  int CanHasDesignFocus() override { return 1; }
  int NeedUpDownKey() override { return 1; }
  int NeedTabKey() override { return 1; }
  void OnParentZoom(double factor) override;
  void OnThemeChanged() override;
  int ReDraw() override;
  int CallDragDrop(const char* text, CPoint& point) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // ---- layout in the form file (MirrowCtrlLayout.cpp) ----
  int LoadXMLChild(orvex::XmlNode node) override;
  int SaveXMLChild(CFile& file, int indent) override;

  // ---- bindings and real-time updates (MirrowCtrlBind.cpp) ----
  void FindBindables() override;
  CString FindBindablesByPoint(CPoint& point) override;
  int SetBind(const char* key, IField* field) override;
  int SetBind(IFeedwell* source) override;
  int DeleteBind(IFeedwell* source) override;
  void BeforeUpdate() override;
  int Update() override;
  int Livetick(int full) override;
  const std::vector<AutoUpdateCell>& GetAutoUpdateCells() const { return m_arrAutoUpdate; }

  // ---- context menu and cell commands (MirrowCtrlMenu.cpp) ----
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  int fnCFMergeCell(int id, const char* data, CPoint& point);
  int fnCFUnMergeCell(int id, const char* data, CPoint& point);
  int fnCFCopySelected(int id, const char* data, CPoint& point);
  int fnCFCopyPaste(int id, const char* data, CPoint& point);
  int fnCFSelectAll(int id, const char* data, CPoint& point);
  int fnCFCopyAll(int id, const char* data, CPoint& point);
  int fnCFToExcel(int id, const char* data, CPoint& point);
  int fnCFPrint(int id, const char* data, CPoint& point);
  int fnHDMergeCell(int id, const char* data, CPoint& point);
  int fnHDUnMergeCell(int id, const char* data, CPoint& point);
  int OnCMCellColor(int id, const char* data, CPoint& point);
  int OnCMColColor(int id, const char* data, CPoint& point);
  int OnCMColAlign(int id, const char* data, CPoint& point);
  int OnCMCellAlign(int id, const char* data, CPoint& point);
  int OnCMColType(int id, const char* data, CPoint& point);
  int OnCMCellType(int id, const char* data, CPoint& point);
  int OnCMColParam(int id, const char* data, CPoint& point);
  int OnCMCellParam(int id, const char* data, CPoint& point);
  int OnHDCellText(int id, const char* data, CPoint& point);
  int OnHDCellHide(int id, const char* data, CPoint& point);
  int OnHDCellShow(int id, const char* data, CPoint& point);
  int OnHDCellAlign(int id, const char* data, CPoint& point);
  int OnHDCellColor(int id, const char* data, CPoint& point);
  int OnHDDelColume(int id, const char* data, CPoint& point);
  int OnHDInsColume(int id, const char* data, CPoint& point);
  int OnInsRow(int id, const char* data, CPoint& point);
  int OnDelRow(int id, const char* data, CPoint& point);
  int OnCMBorder(int id, const char* data, CPoint& point);
  int OnCMFont(int id, const char* data, CPoint& point);
  int OnCMWidthSame(int id, const char* data, CPoint& point);
  int OnCMWidthChar(int id, const char* data, CPoint& point);
  int OnCMWidthPixel(int id, const char* data, CPoint& point);
  int OnCMFieldIndex(int id, const char* data, CPoint& point);
  int fnMakeSimpleScript(int id, const char* data, CPoint& point);
  // The body cell under a screen point; the heading or tail cell (by the command id's base).
  bool BodyCellAt(const CPoint& point, int* col, long* row);
  bool HeadingCellAt(int id, const CPoint& point, int* col, long* row);

  // ---- printing, report printing and export (MirrowCtrlPrint.cpp) ----
  void Print(CDC* dc, CPrintInfo* info) override;
  void PreparePrinting(CPrintInfo* info) override;
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  void EndPrinting(CDC* dc, CPrintInfo* info) override;
  int IsReportCtrl() override { return 1; }
  int ReportGetMaxPage(int pageHeight) override;
  void ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int pageIndex, int pane) override;
  void ReportPrintCell(CDC* dc, RECT* rect, int col, long row, double scale);
  // The grid's own print run ("Print Grid").
  void Print();
  void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  void OnPrint(CDC* dc, CPrintInfo* info);
  void CopyAll(int withHeadings, int unused);
  void ToExcel();
  // The opener of the last exported workbook, until it ends (null: none runs).
  HANDLE GetWorkbookOpener() const { return m_hWorkbookOpener; }

  // ---- script surface (MirrowCtrlScript.cpp) ----
  void InitTypeLibrary() override;
  int setFont(const std::u16string& text) override;
  int setForeColor(const std::u16string& text) override;
  int setBackColor(const std::u16string& text) override;
  virtual int getBorder(std::u16string& out);
  virtual int setBorder(const std::u16string& text);
  virtual int getRows(std::u16string& out);
  virtual int setRows(const std::u16string& text);
  virtual int getCols(std::u16string& out);
  virtual int setCols(const std::u16string& text);
  virtual int getFixedRows(std::u16string& out);
  virtual int setFixedRows(const std::u16string& text);
  virtual int getFixedCols(std::u16string& out);
  virtual int setFixedCols(const std::u16string& text);
  virtual int getHeadRows(std::u16string& out);
  virtual int setHeadRows(const std::u16string& text);
  virtual int getTailRows(std::u16string& out);
  virtual int setTailRows(const std::u16string& text);
  virtual int getHeadCols(std::u16string& out);
  virtual int setHeadCols(const std::u16string& text);
  virtual int getOddColor(std::u16string& out);
  virtual int setOddColor(const std::u16string& text);
  virtual int getUseOddColor(std::u16string& out);
  virtual int setUseOddColor(const std::u16string& text);
  virtual int getOddInterval(std::u16string& out);
  virtual int setOddInterval(const std::u16string& text);
  virtual int getExcelBorder(std::u16string& out);
  virtual int setExcelBorder(const std::u16string& text);
  virtual int getAllowSort(std::u16string& out);
  virtual int setAllowSort(const std::u16string& text);
  virtual int getAllowColSwap(std::u16string& out);
  virtual int setAllowColSwap(const std::u16string& text);
  virtual int getCheckBoxColumn(std::u16string& out);
  virtual int setCheckBoxColumn(const std::u16string& text);
  virtual int getRowsPerRecord(std::u16string& out);
  virtual int setRowsPerRecord(const std::u16string& text);
  virtual int getDefRowHeight(std::u16string& out);
  virtual int setDefRowHeight(const std::u16string& text);
  virtual int getFullRowSelect(std::u16string& out);
  virtual int setFullRowSelect(const std::u16string& text);
  virtual int getHBackColor(std::u16string& out);
  virtual int setHBackColor(const std::u16string& text);
  virtual int getPrintScale(std::u16string& out);
  virtual int setPrintScale(const std::u16string& text);
  virtual int getUseLivetickColor(std::u16string& out);
  virtual int setUseLivetickColor(const std::u16string& text);
  virtual int getVirtualMode(std::u16string& out);
  virtual int setVirtualMode(const std::u16string& text);
  virtual int getTableMode(std::u16string& out);
  virtual int setTableMode(const std::u16string& text);
  virtual int getScrollBar(std::u16string& out);
  virtual int setScrollBar(const std::u16string& text);

  int fnGetCell(void* args, const char* format, void*& result);
  int fnMerge(void* args, const char* format, void*& result);
  int fnUnMerge(void* args, const char* format, void*& result);
  int fnUnMergeAll(void* args, const char* format, void*& result);
  int fnClearAll(void* args, const char* format, void*& result);
  int fnEnableUpdate(void* args, const char* format, void*& result);
  int fnSetText(void* args, const char* format, void*& result);
  int fnGetText(void* args, const char* format, void*& result);
  int fnSetRowHeight(void* args, const char* format, void*& result);
  int fnGetRowHeight(void* args, const char* format, void*& result);
  int fnSetColWidth(void* args, const char* format, void*& result);
  int fnGetColWidth(void* args, const char* format, void*& result);
  int fnSetCellType(void* args, const char* format, void*& result);
  int fnSetCellMask(void* args, const char* format, void*& result);
  int fnBestFit(void* args, const char* format, void*& result);
  int fnMergeIfSameValue(void* args, const char* format, void*& result);
  int fnEnsureVisible(void* args, const char* format, void*& result);
  int fnSetColWidthPrint(void* args, const char* format, void*& result);
  int fnGotoCell(void* args, const char* format, void*& result);
  int fnGetColTranslation(void* args, const char* format, void*& result);
  int fnSetColTranslation(void* args, const char* format, void*& result);

  // ---- engine notifications (MirrowCtrlEvents.cpp) ----
  void OnSetup() override;
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnRClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnDClicked(int col, long row, RECT* rect, POINT* point, int processed) override;
  void OnMouseMove(int col, long row, POINT* point, UINT flags, int processed) override;
  void OnTH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnTH_RClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnTH_DClicked(int col, long row, RECT* rect, POINT* point, int processed) override;
  void OnBH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnBH_RClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnBH_DClicked(int col, long row, RECT* rect, POINT* point, int processed) override;
  void OnKeyDown(UINT* key, int processed) override;
  void OnCharDown(UINT* key, int processed) override;
  int OnCellTypeNotify(long cellTypeId, int col, long row, long message, long param) override;
  int OnEditStart(int col, long row, CWnd** editor) override;
  int OnHint(int col, long row, int section, CString* text) override;
  COLORREF OnGetDefBackColor(int section) override;
  void OnDrawFocusRect(CDC* dc, RECT* rect) override;
  void OnColSwapped(int fromCol, int toCol) override;

  // ---- state read by the grid's other parts and by tests ----
  int GetRows() const { return m_nRows; }
  int GetCols() const { return m_nCols; }
  int GetHeadRows() const { return m_nHeadRows; }
  int GetTailRows() const { return m_nTailRows; }
  int GetCheckBoxColumn() const { return m_nCheckBoxColumn; }
  int GetCellTypeId(CellKind kind) const { return m_nCellTypes[kind]; }
  int GetSortCol() const { return m_nSortCol; }
  bool IsSortAscending() const { return m_bSortAscending != 0; }
  CUGFilterDS& GetCellStore() { return m_CellStore; }
  const std::vector<int>& GetPrintColWidths() const { return m_arrPrintColWidths; }
  IFormCtrl* GetForm() const { return m_pFormCtrl; }
  // The body cell, or the column default of col in VirtualMode (what bindings live on).
  int GetBoundCell(int col, long row, CUGCell* cell);
  int SetBoundCell(int col, long row, CUGCell* cell);
  // How events and cell objects name a bound field: its record's name, ".", its own name.
  static CString BoundFieldName(IField* field);
  // The index of the field value a bound cell read by GetBoundCell shows.
  int FieldIndex(const CUGCell& cell, long row) const;
  // Marks column col as the check-box column with cell type `type` and extended type `typeEx`.
  void SetCheckBoxColumnType(int col, int type, long typeEx);
  // Sets the engine's default row height and every heading and tail row to DefRowHeight.
  void ApplyRowHeights();
  // Design mode: the form's engine exists and is not ready (the form designer).
  BOOL InDesignMode() const { return IsDesignMode(); }
  // Run mode: no engine at all, or a ready one.
  BOOL InRunMode() const;

 protected:
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  // Rows needed for the bound data.
  int GetMaxRows();
  // The bound cells made again from the cells when the store changed since, or null when a column
  // reads another data source (every cell is then read, as before).
  CBoundCells* CurrentBoundCells();
  void AddBoundCells(long fromRow, long toRow);
  // What the bound cells are made from now; false when a column reads another data source.
  bool BoundCellsStamp(CBoundCellsStamp& out);
  void AddToAutoUpdateCell(int col, long row, IField* field, int index);
  // Text of a cell's element in the layout, or nothing when it has no attribute to write.
  void SaveCellAttrib(CFile& file, int indent, CUGCell& cell, const char* element, int col, long row, int tail);
  void MergeIfSameValue(int col, int checkLeft);
  // Context menu parts (MirrowCtrlMenu.cpp).
  enum BindingMove { kInsertRow, kDeleteRow, kInsertCol, kDeleteCol };
  void AddCellEntries(CContextMenu* menu, int col, long row);
  void AddHeadingEntries(CContextMenu* menu, int base);
  void ChangeSelectedCells(const std::function<void(CUGCell&)>& change, bool redraw);
  void ChangeSelectedColumns(const std::function<void(CUGCell&)>& change, bool redraw);
  void SetCellKind(CUGCell& cell, int kind) const;
  bool AskMask(CUGCell& cell);
  void SetVisibleWidths(int width);
  void FitHeadingRow(const CStringArray& texts, long row, int tail);
  // Bind keys "col;row;item" follow the cells when a row or column comes or goes at `at`.
  void MoveBindings(BindingMove move, int at);
  // Logs "Argument Parsing Error" and answers 0.
  int ArgumentError();
  // False, the user told why, when the workbook cannot be written.
  bool WriteWorkbookTo(const CString& path);
  void WatchWorkbookOpener();
  // Sorts the rows by the sort column in the sort direction (the cell store, or in VirtualMode
  // the bound field's data source).
  void SortBySortColumn();
  // Whether the user sorted through a heading and that order still applies to new data.
  bool KeepsUserSort() const;

  // Own state, in the order of its declaration.
  int m_nRows = 10;
  int m_nCols = 5;
  int m_nFixedRows = 0;
  int m_nFixedCols = 0;
  int m_nHeadRows = 1;
  int m_nTailRows = 0;
  int m_nHeadCols = 0;
  CUGFilterDS m_CellStore;
  int m_nCellTypes[kCellKinds] = {-1, -1, 2, 1, 5, 6, -1, -1, -1};
  int m_bAllowSort = 1;
  int m_bAllowColSwap = 0;
  int m_nCheckBoxColumn = -1;
  std::vector<int> m_arrLoadedColOrder;
  int m_nRowsPerRecord = 1;
  UINT_PTR m_nTimerId = 0;
  HANDLE m_hWorkbookOpener = nullptr;
  CString m_strOpenedWorkbook;
  int m_bFullRowSelect = 0;
  int m_nPrintScale = 0;
  std::vector<int> m_arrPrintColWidths;
  std::vector<int> m_arrSavedColWidths;  // screen widths replaced while a print runs
  CUGStockUpDownType m_StockUpDownType;
  CUGStockHogaType m_StockHogaType;
  CUGMarqueeType m_MarqueeType;
  int m_nDefRowHeight = 18;
  std::vector<AutoUpdateCell> m_arrAutoUpdate;
  int m_bUseLivetickColor = 1;
  int m_nRowsAtLoad = 10;
  int m_bTableMode = 0;
  int m_bBorder = 1;
  int m_nScrollBar = 0;
  int m_nSortCol = 0;
  int m_bSortAscending = 1;
  int m_nSortArrowType = 4;
  bool m_bUserSorted = false;  // a heading click sorted the rows
  bool m_bResorting = false;   // a data source's sort is updating the grid
  std::unique_ptr<CUTMaskedEdit> m_pMaskedEdit;
  // Which cells show which field value, for real-time updates (MirrowCtrlBind.cpp).
  std::unique_ptr<CBoundCells> m_pBoundCells;
};
