// The tree view's state and handlers, shared by its sources: the items and messages
// (treeview.cpp), geometry and scrolling (treeview_layout.cpp), mouse, keys and label editing
// (treeview_input.cpp) and painting (treeview_paint.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commonctl_support.h"
#include "platform/treeview.h"

namespace orvex::controls {

// The head every control state of this library has (see RunControl): the same constructor,
// Handle and handler table shape as the list view's, with nothing of the logic in common.
class TreeViewControl : public ControlBase {
 public:
  TreeViewControl(HWND hwnd, const CREATESTRUCT* cs);
  ~TreeViewControl() override;
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (TreeViewControl::*)(WPARAM, LPARAM);
  struct Node {
    std::uint32_t id = 0;
    std::string text;
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int children = 0;  // cChildren as given (1, 0 or I_CHILDRENCALLBACK)
    bool childrenGiven = false;
    LPARAM param = 0;
    UINT state = 0;
    int integral = 1;
    int width = -1;  // of the label's text; -1 until measured
    Node* parent = nullptr;
    Node* first = nullptr;
    Node* last = nullptr;
    Node* next = nullptr;
    Node* prev = nullptr;
  };
  struct Parts {  // one row's pieces, in client coordinates
    RECT row;
    int level;
    int buttonX;  // centre of the level's line and button
    RECT state;
    RECT icon;
    RECT label;
  };

  // Items (treeview.cpp)
  DWORD Style() const { return StyleOf(m_hwnd); }
  static HTREEITEM HandleOf(const Node* node) {
    return node ? reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(node->id)) : nullptr;
  }
  Node* Find(HTREEITEM item) const;
  Node* FindOrRoot(HTREEITEM item);
  bool HasChildren(Node* node);
  bool IsExpanded(const Node* node) const { return (node->state & TVIS_EXPANDED) != 0; }
  bool InSubtree(const Node* top, const Node* node) const;
  int Level(const Node* node) const;
  std::string TextOf(Node* node);
  int ImageOf(Node* node, bool selected);
  void AskDisplay(Node* node, UINT mask, NMTVDISPINFO* info, char* buffer, int size);
  void FillItem(const Node* node, TVITEM* item) const;
  LRESULT NotifyTree(UINT code, UINT action, Node* oldNode, Node* newNode, POINT pt = POINT{});
  bool Select(Node* node, UINT action, bool force = false);
  bool Expand(Node* node, UINT code, bool byUser);
  void ExpandAll(Node* node);
  void Link(Node* parent, Node* after, Node* node);
  void Unlink(Node* node);
  bool DeleteNode(Node* node);
  void DeleteAll();
  void CollectPostOrder(Node* node, std::vector<Node*>* out) const;
  void SortChildren(Node* parent, bool recurse, PFNTVCOMPARE compare, LPARAM data);
  Node* NextVisible(Node* node);
  Node* PrevVisible(Node* node);

  // Geometry and scrolling (treeview_layout.cpp)
  const std::vector<Node*>& Rows();
  int RowOf(Node* node);
  int ItemHeight();
  int Indent();
  int RowTop(int row);
  int VisibleRowCount();
  Parts PartsOf(int row);
  Node* HitTest(POINT pt, UINT* flags);
  void RowsChanged();
  void Sync();
  void UpdateScrollBars();
  void ScrollTo(int top, int x);
  bool EnsureVisible(Node* node);
  void RedrawNode(Node* node);
  void Redraw() { ::InvalidateRect(m_hwnd, nullptr, TRUE); }
  int ContentWidth();
  int LabelWidth(Node* node);
  void ForgetWidths();
  HIMAGELIST NormalImages() const { return m_images[TVSIL_NORMAL]; }
  HIMAGELIST StateImages() const { return m_images[TVSIL_STATE]; }

  // Messages (treeview.cpp)
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM) {
    UpdateScrollBars();
    return 0;
  }
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnStyleChanged(WPARAM, LPARAM);
  LRESULT OnSetRedraw(WPARAM wParam, LPARAM lParam);
  LRESULT OnInsertItem(WPARAM, LPARAM lParam);
  LRESULT OnDeleteItem(WPARAM, LPARAM lParam);
  LRESULT OnExpand(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetCount(WPARAM, LPARAM) { return static_cast<LRESULT>(m_nodes.size()); }
  LRESULT OnGetIndent(WPARAM, LPARAM) { return Indent(); }
  LRESULT OnSetIndent(WPARAM wParam, LPARAM);
  LRESULT OnGetImageList(WPARAM wParam, LPARAM);
  LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetNextItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnSelectItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetItem(WPARAM, LPARAM lParam);
  LRESULT OnSetItem(WPARAM, LPARAM lParam);
  LRESULT OnEditLabel(WPARAM, LPARAM lParam);
  LRESULT OnGetEditControl(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_edit); }
  LRESULT OnGetVisibleCount(WPARAM, LPARAM) { return VisibleRowCount(); }
  LRESULT OnHitTest(WPARAM, LPARAM lParam);
  LRESULT OnCreateDragImage(WPARAM, LPARAM lParam);
  LRESULT OnSortChildren(WPARAM wParam, LPARAM lParam);
  LRESULT OnEnsureVisible(WPARAM, LPARAM lParam);
  LRESULT OnSortChildrenCB(WPARAM wParam, LPARAM lParam);
  LRESULT OnEndEditLabelNow(WPARAM wParam, LPARAM);
  LRESULT OnSetItemHeight(WPARAM wParam, LPARAM);
  LRESULT OnGetItemHeight(WPARAM, LPARAM) { return ItemHeight(); }
  LRESULT OnSetBkColor(WPARAM, LPARAM lParam) { return SetColor(&m_bk, lParam); }
  LRESULT OnGetBkColor(WPARAM, LPARAM) { return static_cast<LRESULT>(static_cast<LONG>(m_bk)); }
  LRESULT OnSetTextColor(WPARAM, LPARAM lParam) { return SetColor(&m_text, lParam); }
  LRESULT OnGetTextColor(WPARAM, LPARAM) { return static_cast<LRESULT>(static_cast<LONG>(m_text)); }
  LRESULT OnSetLineColor(WPARAM, LPARAM lParam) { return SetColor(&m_line, lParam); }
  LRESULT OnGetLineColor(WPARAM, LPARAM) { return static_cast<LRESULT>(static_cast<LONG>(m_line)); }
  LRESULT SetColor(COLORREF* which, LPARAM lParam) {
    COLORREF old = std::exchange(*which, static_cast<COLORREF>(lParam));
    Redraw();
    return static_cast<LRESULT>(static_cast<LONG>(old));
  }
  LRESULT OnGetItemState(WPARAM wParam, LPARAM lParam);

  // Mouse, keys and label editing (treeview_input.cpp)
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
  LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseLeave(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM lParam);
  LRESULT OnTimer(WPARAM wParam, LPARAM);
  LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnChar(WPARAM wParam, LPARAM);
  // The same mouse, scroll and editing messages as the list view's: what both do alike is in
  // ButtonTrack, RowScrollTarget and TypeAhead; what stays here differs, as here rows are the visible nodes.
  LRESULT OnVScroll(WPARAM wParam, LPARAM) { return ScrollBy(WM_VSCROLL, wParam); }
  LRESULT OnHScroll(WPARAM wParam, LPARAM) { return ScrollBy(WM_HSCROLL, wParam); }
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM) { return ScrollBy(WM_MOUSEWHEEL, wParam); }
  LRESULT ScrollBy(UINT message, WPARAM wParam);
  LRESULT OnLabelEditDone(WPARAM wParam, LPARAM) {
    EndEdit(wParam != 0);
    return 0;
  }
  void SelectByKey(Node* node);
  void ToggleCheck(Node* node);
  HWND StartEdit(Node* node);
  void EndEdit(bool cancel);
  bool EndEditAndFocus();

  // Painting (treeview_paint.cpp)
  LRESULT OnPaint(WPARAM wParam, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  void Paint(HDC dc);
  void PaintRow(HDC dc, int row, DWORD notify, HBRUSH dots);
  void PaintLines(HDC dc, const Parts& p, Node* node, HBRUSH dots);
  void PaintButton(HDC dc, int x, int y, bool expanded);
  HFONT BoldFont();

  HWND m_hwnd;
  HFONT m_font = nullptr;
  HFONT m_bold = nullptr;  // made from m_font for TVIS_BOLD items
  std::unordered_map<std::uint32_t, std::unique_ptr<Node>> m_nodes;
  Node m_root;  // holds the top-level items; never handed out
  std::uint32_t m_nextId = 1;
  Node* m_caret = nullptr;
  Node* m_drop = nullptr;
  Node* m_hot = nullptr;
  std::vector<Node*> m_rows;  // the visible items, top to bottom
  bool m_rowsDirty = true;
  bool m_barsDirty = true;  // the scroll bars wait for the next use of the geometry
  HIMAGELIST m_images[3] = {nullptr, nullptr, nullptr};
  HIMAGELIST m_ownChecks = nullptr;
  COLORREF m_bk = CLR_DEFAULT;
  COLORREF m_text = CLR_DEFAULT;
  COLORREF m_line = CLR_DEFAULT;
  int m_indent = 0;      // 0: from the images
  int m_itemHeight = 0;  // 0: from the font and images
  int m_top = 0;         // first row shown
  int m_scrollX = 0;
  bool m_hasFocus = false;
  bool m_deleting = false;
  bool m_redrawOff = false;
  // Mouse
  Node* m_down = nullptr;
  UINT m_downFlags = 0;
  ButtonTrack m_track;
  bool m_tracking = false;
  bool m_swallowChar = false;
  TypeAhead m_typeAhead;
  // Label editing
  HWND m_edit = nullptr;
  Node* m_editNode = nullptr;
};

LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvex::controls
