// SplitterCtrlBase: a child window that divides its client area into a grid of cells (rows by
// columns) separated by bars, and keeps one window on each cell. Cell sizes follow the window in
// one of three resize modes, anchored at one of four corners; the user drags bars (with a
// tracking bar or live), halves two neighbours by a double click, and cancels a drag with Escape
// or another button. The bar and border sizes come from a size provider (ISplitterCtrlRecalc)
// and all drawing from a draw manager (SplitterCtrlDraw); the base itself draws nothing.
#pragma once

#include <vector>

#include "platform/mfc.h"

class CArchive;
class SplitterCtrlBase;

// Sizes of the bars and the border. Each operation gets the splitter's default provider, so an
// implementation can build on the default answer.
class ISplitterCtrlRecalc {
 public:
  virtual int GetSplitterWidth(ISplitterCtrlRecalc* base) = 0;   // thickness of a column bar
  virtual int GetSplitterHeight(ISplitterCtrlRecalc* base) = 0;  // thickness of a row bar
  virtual int GetBorderWidth(ISplitterCtrlRecalc* base) = 0;
  virtual ~ISplitterCtrlRecalc() = default;
};

// Drawing of the splitter; each operation does nothing here. Rectangles are in the device
// context's coordinates: client coordinates, except DrawDragRect and DrawBorder (window ones).
class SplitterCtrlDraw {
 public:
  virtual ~SplitterCtrlDraw() = default;
  virtual void DrawBegin(CDC*) {}
  virtual void DrawSplitter(CDC*, bool /*rowBar*/, int /*index*/, const CRect* /*bar*/) {}
  // first: nothing to erase yet; last: the tracking bar drawn before (erased by the same call).
  virtual void DrawDragRect(CDC*, bool /*rowBar*/, bool /*first*/, const CRect* /*last*/, const CRect* /*now*/) {}
  virtual void DrawBorder(CDC*, const CRect* /*window*/) {}
  virtual void DrawEnd(CDC*) {}
};

enum SPLITTERCTRL_SNAP {
  SPLITTERCTRL_SNAP_LEFT_TOP = 0,      // columns from the left edge, rows from the top edge
  SPLITTERCTRL_SNAP_LEFT_BOTTOM = 1,   // columns from the left, rows from the bottom
  SPLITTERCTRL_SNAP_RIGHT_TOP = 2,     // columns from the right, rows from the top
  SPLITTERCTRL_SNAP_RIGHT_BOTTOM = 3,  // columns from the right, rows from the bottom
};

enum SPLITTERCTRL_RESIZE {
  SPLITTERCTRL_RESIZE_STATIC = 0,       // cells keep their sizes, squeezed when the window is too small
  SPLITTERCTRL_RESIZE_STATICFULL = 1,   // cells keep their sizes whatever the window size
  SPLITTERCTRL_RESIZE_DYNAMIC = 2,      // cells keep their shares of the window
};

enum SPLITTERCTRL_DRAGGING {
  SPLITTERCTRL_DRAGGING_STATIC = 0,   // a tracking bar follows the mouse; cells change on release
  SPLITTERCTRL_DRAGGING_DYNAMIC = 1,  // cells and their windows follow the mouse at once
};

// Non-client hit codes answered over bars.
enum : int { HTSPLITTER_ROW = 0xFFF0, HTSPLITTER_COLUMN = 0xFFF1, HTSPLITTER_CROSS = 0xFFF2 };

class SplitterCtrlBase : public CWnd {
  DECLARE_DYNCREATE(SplitterCtrlBase)

 public:
  // One cell. Column sizes are kept equal in every row and read from row 0, row sizes in every
  // column and read from column 0; the active flags likewise (row bars in column 0, column bars
  // in row 0).
  struct CELL {
    HWND wnd = nullptr;  // not owned
    bool rowBarActive = true;
    bool columnBarActive = true;
    RECT rc{};
    int staticWidth = 100;
    int staticHeight = 100;
    double dynamicWidth = 0;
    double dynamicHeight = 0;
    // The same five, kept while a bar is dragged.
    RECT savedRc{};
    int savedStaticWidth = 0;
    int savedStaticHeight = 0;
    double savedDynamicWidth = 0;
    double savedDynamicHeight = 0;

    // The live part into the saved one at a press, and back when a drag is undone.
    void Save() {
      savedRc = rc;
      savedStaticWidth = staticWidth;
      savedStaticHeight = staticHeight;
      savedDynamicWidth = dynamicWidth;
      savedDynamicHeight = dynamicHeight;
    }
    void Restore() {
      rc = savedRc;
      staticWidth = savedStaticWidth;
      staticHeight = savedStaticHeight;
      dynamicWidth = savedDynamicWidth;
      dynamicHeight = savedDynamicHeight;
    }
  };

  SplitterCtrlBase();
  ~SplitterCtrlBase() override;

  // Registers its window class once; the window gets WS_CLIPCHILDREN and WS_CLIPSIBLINGS too.
  BOOL Create(CWnd* parent, DWORD style, const RECT& rect, UINT id);
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  using CWnd::GetWindow;
  using CWnd::GetWindowRect;

  // The grid. False when memory runs out, with the grid unchanged.
  bool AddRow();
  bool AddColumn();
  // Before the existing row (column) index.
  bool InsertRow(int index);
  bool InsertColumn(int index);
  // The other cells keep their sizes and shares.
  void DeleteRow(int index);
  void DeleteColumn(int index);
  void DeleteAll();
  int GetCountRow() const { return m_nRows; }
  int GetCountColumn() const { return m_nColumns; }

  // Cells outside the grid are passed over (reads give nothing).
  void SetWindow(int row, int column, HWND window);
  HWND GetWindow(int row, int column) const;
  void GetWindowRect(int row, int column, RECT* rect) const;
  void GetSplitterRect(bool rowBar, int index, RECT* rect) const;
  const CELL* GetCell(int row, int column) const;

  // None of the setters recalculates or repaints; the caller ends with Update.
  void SetWidthForStatic(int column, int pixels);
  void SetHeightForStatic(int row, int pixels);
  void SetWidthForDynamic(int column, float percent);
  void SetHeightForDynamic(int row, float percent);
  // One percentage per column (row); nothing changes unless they add up to 100.
  void SetWidthsForDynamic(const int* percents);
  void SetHeightsForDynamic(const int* percents);
  void SetEqualWidthColumns();
  void SetEqualHeightRows();
  void SetMinWidth(int width) { m_nMinWidth = width; }
  int GetMinWidth() const { return m_nMinWidth; }
  void SetMinHeight(int height) { m_nMinHeight = height; }
  int GetMinHeight() const { return m_nMinHeight; }
  void SetSnapMode(SPLITTERCTRL_SNAP mode) { m_snap = mode; }
  SPLITTERCTRL_SNAP GetSnapMode() const { return m_snap; }
  void SetResizeMode(SPLITTERCTRL_RESIZE mode) { m_resize = mode; }
  SPLITTERCTRL_RESIZE GetResizeMode() const { return m_resize; }
  void SetDraggingMode(SPLITTERCTRL_DRAGGING mode) { m_dragging = mode; }
  SPLITTERCTRL_DRAGGING GetDraggingMode() const { return m_dragging; }
  // Takes effect at the next non-client size calculation.
  void ShowBorder(bool show) { m_bShowBorder = show; }
  bool IsShowBorder() const { return m_bShowBorder; }
  void SetDrawManager(SplitterCtrlDraw* manager) { m_pDrawManager = manager; }
  SplitterCtrlDraw* GetDrawManager() const { return m_pDrawManager; }
  // Null restores the default provider.
  void SetRecalcManager(ISplitterCtrlRecalc* manager) { m_pRecalcManager = manager ? manager : &m_defaultRecalc; }
  ISplitterCtrlRecalc* GetRecalcManager() const { return m_pRecalcManager; }
  int GetSplitterWidth();
  int GetSplitterHeight();
  int GetBorderWidth();
  // Recalculates and repaints the client area.
  void Update();

  // Saved state: the counts, then per column its static width and share, per row its static
  // height and share (little-endian, no header). Loading neither recalculates nor repaints, and
  // entries beyond this grid are read and passed over.
  void SaveState(CArchive* archive) const;
  // False when the stream ends early; what was read so far is kept.
  bool LoadState(CArchive* archive);
  bool SaveState(CWinApp* app, LPCSTR section, LPCSTR entry) const;
  bool LoadState(CWinApp* app, LPCSTR section, LPCSTR entry);

  // ---- dragging ----
  // The bars under a client point, -1 for none; either pointer may be null.
  void HitTest(CPoint point, int* rowBar, int* columnBar) const;
  void ActiveRowSplitter(int index, bool active);
  void ActiveColumnSplitter(int index, bool active);
  bool IsActiveRowSplitter(int index) const;
  bool IsActiveColumnSplitter(int index) const;
  // Standard cursor ids (IDC_SIZENS ...); a zero id leaves that cursor unset.
  void SetCursors(UINT rowId, UINT columnId, UINT crossId);
  void SetCursors(HCURSOR row, HCURSOR column, HCURSOR cross);
  void IsDraggingState(bool* rows, bool* columns, bool* both) const;
  void CancelDragging();
  // Escape cancels a drag; while dragging, arrow keys move the dragged bar by a pixel (ten with
  // Ctrl) and Return commits it.
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
  void OnNcPaint() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnNcHitTest(CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnNcLButtonDown(UINT hitTest, CPoint point) override;
  void OnNcLButtonDblClk(UINT hitTest, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnMButtonDown(UINT flags, CPoint point) override;
  void OnCaptureChanged(CWnd* wnd) override;

  void Recalc();

  std::vector<std::vector<CELL>> m_cells;
  int m_nRows = 0;
  int m_nColumns = 0;

 private:
  class DefaultRecalc : public ISplitterCtrlRecalc {
   public:
    int GetSplitterWidth(ISplitterCtrlRecalc*) override { return 2; }
    int GetSplitterHeight(ISplitterCtrlRecalc*) override { return 2; }
    int GetBorderWidth(ISplitterCtrlRecalc*) override { return 1; }
  };

  bool FromLeft() const { return m_snap == SPLITTERCTRL_SNAP_LEFT_TOP || m_snap == SPLITTERCTRL_SNAP_LEFT_BOTTOM; }
  bool FromTop() const { return m_snap == SPLITTERCTRL_SNAP_LEFT_TOP || m_snap == SPLITTERCTRL_SNAP_RIGHT_TOP; }
  bool Valid(int row, int column) const { return row >= 0 && row < m_nRows && column >= 0 && column < m_nColumns; }

  // Rows and columns are laid out, dragged and halved alike: `rows` picks the direction, `line`
  // the row (column) along it and `across` the cell within that line.
  int LineCount(bool rows) const { return rows ? m_nRows : m_nColumns; }
  // The near and far edge, the static size and the share of a cell in one direction, live or
  // as saved at the press.
  static LONG& Low(RECT& r, bool rows) { return rows ? r.top : r.left; }
  static LONG& High(RECT& r, bool rows) { return rows ? r.bottom : r.right; }
  static LONG SizeOf(const RECT& r, bool rows) { return rows ? r.bottom - r.top : r.right - r.left; }
  static int& StaticSize(CELL& cell, bool rows, bool saved = false) {
    return saved ? (rows ? cell.savedStaticHeight : cell.savedStaticWidth) : (rows ? cell.staticHeight : cell.staticWidth);
  }
  static double& ShareOf(CELL& cell, bool rows, bool saved = false) {
    return saved ? (rows ? cell.savedDynamicHeight : cell.savedDynamicWidth)
                 : (rows ? cell.dynamicHeight : cell.dynamicWidth);
  }
  static RECT& RectOf(CELL& cell, bool saved) { return saved ? cell.savedRc : cell.rc; }
  // The client area between near and far in one direction, whole in the other.
  CRect Band(bool rows, LONG nearEdge, LONG farEdge);
  CELL& At(bool rows, int line, int across) { return rows ? m_cells[line][across] : m_cells[across][line]; }
  bool FromStart(bool rows) const { return rows ? FromTop() : FromLeft(); }
  int Minimum(bool rows) const { return rows ? m_nMinHeight : m_nMinWidth; }
  int BarSize(bool rows) { return rows ? GetSplitterHeight() : GetSplitterWidth(); }
  void SetStaticSize(bool rows, int line, int pixels);
  void SetShare(bool rows, int line, float percent);
  void SetShares(bool rows, const int* percents);
  void SetEqualShares(bool rows);
  void RecalcLines(bool rows, int length);
  void MoveChangedWindow(const CELL& cell);
  void DrawDragRectManage(CRect& last, const CRect* now, bool rowBar);
  void DrawDragRectHorz(const CRect* now);
  void DrawDragRectVert(const CRect* now);
  void StartDragging(CPoint point, int rowBar, int columnBar);
  void DragTo(CPoint point);
  // The two lines beside the bar share their room anew from the sizes they had in `fromSaved`:
  // the first takes `wanted`, the second the rest, each at least the minimum where the room
  // allows. The result goes into the saved part (a tracking bar shows it) or the live cells
  // (their windows move at once).
  void SplitPair(bool rows, int bar, int wanted, bool fromSaved, bool intoSaved);
  void SetDraggingSize(bool rows, int bar, int delta);
  void SetHalfAlign(bool rows, int bar);
  void Cancel(bool cancel);
  void HitActiveBars(CPoint screenPoint, int& rowBar, int& columnBar) const;
  CRect TrackingRect(bool rowBar, int bar) const;

  SplitterCtrlDraw* m_pDrawManager = nullptr;
  DefaultRecalc m_defaultRecalc;
  ISplitterCtrlRecalc* m_pRecalcManager = &m_defaultRecalc;
  SPLITTERCTRL_SNAP m_snap = SPLITTERCTRL_SNAP_LEFT_TOP;
  SPLITTERCTRL_RESIZE m_resize = SPLITTERCTRL_RESIZE_STATIC;
  SPLITTERCTRL_DRAGGING m_dragging = SPLITTERCTRL_DRAGGING_STATIC;
  int m_nMinWidth = 0;
  int m_nMinHeight = 0;
  bool m_bShowBorder = true;
  HCURSOR m_hRowCursor = nullptr;
  HCURSOR m_hColumnCursor = nullptr;
  HCURSOR m_hCrossCursor = nullptr;
  int m_nContentWidth = 0;
  int m_nContentHeight = 0;
  bool m_bDraggingRows = false;
  bool m_bDraggingColumns = false;
  bool m_bDraggingBoth = false;
  int m_nDraggedColumn = -1;
  int m_nDraggedRow = -1;
  CPoint m_ptStart;
  CPoint m_ptDrag;  // where the drag is now (the mouse, or the keys' offset from the start)
  HWND m_hFocusBeforeDrag = nullptr;
};
