// CRecordTreeCtrl: a request definition as a tree drawn in the rows of an owner-drawn report list:
// the "input" and "output" roots, their records, the records' fields. Rows are indented by level,
// joined by grey tree lines and carry +/- boxes; one cell of the selected row is focused and the
// arrow keys move it; a field dragged onto a record moves between the data source's records.
// The record layout grid derives from it and adds its columns, images, menus and keys through
// the hooks below; node kinds are the labels it chooses ("input", "output", "record", "field").
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/gdiobject.h"
#include "platform/imagelist.h"
#include "platform/listview.h"

class IFeedwell;
class IField;

// What one node shows: its label (column 0, also the node's kind), the texts of the further
// columns, and per column (index minus 1) an editor kind, a drop-down's choices and a colour.
class CRecordItemInfo {
 public:
  static constexpr int kDropDownEditor = 1;
  static constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);

  CString m_strLabel;
  std::vector<CString> m_texts;
  std::map<int, int> m_editorKinds;
  std::map<int, std::vector<CString>> m_choices;
  std::map<int, COLORREF> m_cellColors;
  int m_nImage = -1;
  COLORREF m_rowColor = kNoColor;

  // The text of column `column` (1 and up); empty when there is none.
  CString GetText(int column) const;
  int GetEditorKind(int column) const;
  COLORREF GetCellColor(int column) const;
};

class CRecordTreeItem {
 public:
  std::vector<std::unique_ptr<CRecordTreeItem>> m_children;
  CRecordTreeItem* m_pParent = nullptr;
  std::unique_ptr<CRecordItemInfo> m_pInfo;
  int m_nCollapsed = 1;
  int m_nRow = -1;
  int m_nLevel = 1;
  int m_nRecordIndex = -1;  // a record's place in its data source's input or output list

  // A record with no fields yet still has children to show (its box expands to nothing).
  BOOL HasChildren() const { return !m_children.empty() || m_nRecordIndex != -1; }
  const CString& GetKind() const { return m_pInfo->m_strLabel; }
  // The top-level node above (or the node itself).
  const CRecordTreeItem* GetRoot() const;
};

class CRecordTreeCtrl : public CListCtrl {
 public:
  // Posted to the list by an in-place editor whose text changed: (row, column).
  static constexpr UINT kCellChanged = 30100;
  static constexpr UINT kLabelEditId = 4659;
  static constexpr UINT kCellEditId = 4660;

  CRecordTreeCtrl();
  ~CRecordTreeCtrl() override;

  void SetFeedwell(IFeedwell* feedwell) { m_pFeedwell = feedwell; }
  IFeedwell* GetFeedwell() const { return m_pFeedwell; }
  // The size of one small image: the unit of indentation.
  void SetImageSize(int width, int height) { m_nImageWidth = width, m_nImageHeight = height; }

  // Both take the item information (null: an empty one).
  CRecordTreeItem* InsertRootNode(CRecordItemInfo* info);
  CRecordTreeItem* InsertNode(CRecordTreeItem* parent, CRecordItemInfo* info, BOOL show);
  // Frees a top-level node with its subtree; its rows are left to the caller.
  BOOL DeleteRootNode(CRecordTreeItem* node);
  // Takes the node out of its parent (and frees it when `free`); 1 when it was found.
  int DeleteNode(CRecordTreeItem* node, BOOL free);
  // The row of the last child shown, or `row` when nothing was expanded.
  int ExpandNode(CRecordTreeItem* node, int row);
  void CollapseNode(CRecordTreeItem* node);
  int ExpandAllBelow(CRecordTreeItem* node);
  // The node's row in the shown tree; -1 when it is hidden.
  int GetNodeRow(const CRecordTreeItem* node) const;
  BOOL IsRootNode(const CRecordTreeItem* node) const;
  static BOOL IsInSubtree(const CRecordTreeItem* root, const CRecordTreeItem* node);
  const std::vector<std::unique_ptr<CRecordTreeItem>>& GetRootNodes() const { return m_roots; }
  CRecordTreeItem* GetNode(int row) const;
  int GetFocusColumn() const { return m_nFocusColumn; }
  BOOL IsDragging() const { return m_bDragging; }
  int GetSelectedRow() const { return GetNextItem(-1, LVNI_SELECTED); }

  void EditCell(int row, int column);
  // Binding name, field name, type, length, format and validation pattern, appended as texts.
  static void SetFieldNodeTexts(IField* field, CRecordItemInfo* info);
  static void CopyFieldProperties(IField* source, IField* target);
  // Moves the dragged field under the target record in the data source as well; the dragged
  // node is returned (the caller removes its row and frees it), null when nothing was moved.
  CRecordTreeItem* MoveFieldNode(CRecordTreeItem* dragged, CRecordTreeItem* target, CRecordItemInfo* info, BOOL show);
  // The text, or as many leading whole characters as fit followed by "...".
  static CString FitText(CDC* dc, const CString& text, int width, int margin);

  // ---- drawing and hooks ----
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  virtual CRecordItemInfo* CopyItemInfo(CRecordItemInfo* info) { return nullptr; }
  virtual int GetNodeImage(CRecordTreeItem* node) { return 0; }
  virtual COLORREF GetFocusCellColor() { return RGB(192, 0, 0); }
  virtual void UpdateNodeText(CRecordTreeItem* node, LVITEM* item);
  virtual void BeginCellEdit(UINT flags, CPoint point, LVHITTESTINFO* hit);
  // The caller owns the image; null when it cannot be made.
  virtual CImageList* MakeDragImage(int row);
  virtual BOOL CanExpand(CRecordTreeItem* node, int row) { return TRUE; }
  virtual BOOL AfterExpand(CRecordTreeItem* node, int row) { return TRUE; }
  virtual BOOL CanCollapse(CRecordTreeItem* node) { return TRUE; }
  virtual BOOL AfterCollapse(CRecordTreeItem* node) { return TRUE; }
  virtual BOOL CanDeleteByKey(CRecordTreeItem* node, int row) { return TRUE; }
  virtual BOOL CanExpandAllByKey(CRecordTreeItem* node, int row) { return TRUE; }
  virtual BOOL CanCollapseByKey(CRecordTreeItem* node, int row) { return TRUE; }
  virtual BOOL CanExpandByKey(CRecordTreeItem* node, int row) { return TRUE; }
  virtual int OnEnterKey() { return 0; }
  virtual BOOL CanClickLeft(LVHITTESTINFO* hit) { return TRUE; }
  virtual BOOL CanClickRight(LVHITTESTINFO* hit) { return TRUE; }

 protected:
  // Scrolls a cell into view and gives its rectangle, clipped to the visible width.
  bool ShowCell(int row, int column, CRect& cell);
  // The point lies in the row's plus or minus box.
  BOOL IsOnBox(int row, CPoint point) const;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  // Consumed: the list neither selects nor edits again; it only tells its parent, as its own
  // double click would, so the derived grid gets the double-click notification.
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

 private:
  struct RowColors {
    COLORREF text, background;
  };
  // A left click whose cell editor opens when the button comes up without a drag.
  struct PendingEdit {
    BOOL armed = FALSE;
    UINT flags = 0;
    CPoint point;
    LVHITTESTINFO hit{};
  };

  CRecordTreeItem* NewNode(CRecordTreeItem* parent, CRecordItemInfo* info);
  void InsertRow(int row, CRecordTreeItem* node);
  void RenumberRows();
  // The rows of the node's shown descendants.
  int CountShownBelow(const CRecordTreeItem* node) const;
  void MarkCollapsed(CRecordTreeItem* node);
  BOOL IsEditableCell(CRecordTreeItem* node, int column) const;
  // The click on a box, expanding or collapsing; FALSE when the point is in no box.
  BOOL ToggleBoxAt(int row, CPoint point);
  CRect BoxRect(const CRect& row, const CRecordTreeItem* node) const;
  // The row under the point (and its column), -1 when none.
  int RowAt(CPoint point, int* subItem) const;
  void Click(UINT flags, CPoint point, BOOL left);
  void ScrollColumnIntoView(int column);
  int ColumnCount() const;
  int DisplayPosition(int subItem) const;
  int SubItemAtPosition(int position) const;
  void DrawTreeLines(CDC* dc, const CRect& row, const CRecordTreeItem* node, int imageTop);
  void DrawLabel(CDC* dc, const CRect& row, CRecordTreeItem* node, const RowColors& colors, BOOL selected);
  void DrawCells(CDC* dc, const CRect& row, CRecordTreeItem* node, const RowColors& colors, BOOL selected);
  void BeginDrag(const NMLISTVIEW* info);
  // Ends the drag image, the timer and the capture.
  void StopDragging();
  void EndDrag();
  int EdgeZone() const;
  BOOL NearEdge(CPoint point) const;
  void SetDropRow(int row);
  void DropDraggedNode();
  void CopyChildren(const CRecordTreeItem* from, CRecordTreeItem* to);
  void ExpandWithHooks(CRecordTreeItem* node, int row, int* lastRow);

  IFeedwell* m_pFeedwell = nullptr;
  std::vector<std::unique_ptr<CRecordTreeItem>> m_roots;
  int m_nImageWidth = 16;
  int m_nImageHeight = 16;
  int m_nFocusColumn = 0;
  int m_nDragRow = -1;
  int m_nDropRow = -1;
  BOOL m_bDragging = FALSE;
  CRecordTreeItem* m_pDragNode = nullptr;
  PendingEdit m_pendingEdit;
  CImageList* m_pImageList = nullptr;  // the list's own small images, fetched at the first drawing
  std::unique_ptr<CImageList> m_pDragImage;
  CPen m_treeLinePen;
  CPen m_boxFramePen;
  CPen m_signPen;
  CBrush m_boxBrush;
};
