// The list view's state and handlers, shared by its sources: the model and messages
// (listview.cpp), mouse and keys (listview_input.cpp) and painting (listview_paint.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "commonctl_support.h"
#include "platform/listview.h"

namespace orvex::controls {

// The head every control state of this library has (see RunControl): the same constructor,
// Handle and handler table shape as the tree view's, with nothing of the logic in common.
class ListViewControl : public ControlBase {
 public:
  ListViewControl(HWND hwnd, const CREATESTRUCT* cs);
  ~ListViewControl() override;
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (ListViewControl::*)(WPARAM, LPARAM);
  // The callback flag is separate from the text, so an empty text and a text to be asked for
  // remain two different things. The image starts at -1 because 0 is already a valid index into an
  // image list.
  struct SubItem {
    std::string text;
    bool callback = false;
    int image = -1;
  };
  // Items are held by value in m_items, so inserting, erasing and sorting move whole items. A new
  // item starts with one sub-item, which means the label at subs[0] exists before any other cell
  // is filled.
  struct Item {
    std::vector<SubItem> subs = std::vector<SubItem>(1);  // by sub-item number; 0 is the label
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;
    int id = 0;  // stays with the item through sorting
  };
  struct Column0 {
    RECT state;
    RECT icon;
    RECT label;
  };

  // Model (listview.cpp)
  DWORD Style() const { return StyleOf(m_hwnd); }
  // Signed, because the messages pass item indexes as int and use -1 for no item. Compared with a
  // size_t, -1 would turn into the largest value and pass for a huge index.
  int Count() const { return static_cast<int>(m_items.size()); }
  // With three items 0 to 2 pass, and in an empty list no index does. An index checked before a
  // notification needs checking again after it, since the parent can delete items while it handles
  // the message.
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  // LVS_SINGLESEL is the restricting bit, so a list without it allows several selected items. The
  // style is read from the window on each call, so a change at run time counts at once.
  bool Multi() const { return !(Style() & LVS_SINGLESEL); }
  // Rows that are selected and hit across all their columns: with full-row selection, and in an
  // owner-drawn report, whose owner draws each row as one whole.
  bool WholeRows() const { return (m_exStyle & LVS_EX_FULLROWSELECT) || (Style() & LVS_OWNERDRAWFIXED); }
  int Columns() const;
  int SubItemOf(int column) const;
  // Cells live in a vector inside another vector, so a pointer to one goes stale when either
  // grows, shrinks or is reordered. Don't hold it across a notification, in which the parent may
  // cause any of these.
  SubItem* Sub(int item, int subItem);
  std::string TextOf(int item, int subItem);
  int ImageOf(int item, int subItem);
  // Changes an item's state with LVN_ITEMCHANGING/LVN_ITEMCHANGED; false when refused.
  bool SetState(int item, UINT state, UINT mask);
  void SelectOnly(int item);
  void SelectRange(int from, int to);
  void SetFocusItem(int item);
  int FocusItem() const;
  // The way back from a remembered id to the row where the item stands now; OnGetSelectionMark
  // uses it for m_markId.
  int IndexOfId(int id) const;
  void AfterRemoval(int removed);
  LRESULT NotifyItem(UINT code, int item, int subItem = 0, UINT newState = 0, UINT oldState = 0, UINT changed = 0,
                     POINT pt = POINT{});
  void AskDisplay(int item, int subItem, UINT mask, std::string* text, int* image);
  void ApplyExStyle(DWORD old);

  // Geometry (listview.cpp)
  int HeaderHeight() const;
  // Not const, unlike HeaderHeight: m_rowHeight can be 0, which asks for a new measurement, and
  // its result has to be stored. The functions below that aren't const can't be called from a
  // const method either.
  int RowHeight();
  int VisibleRows();
  int TotalWidth() const;
  RECT ColumnRect(int column) const;  // x in client coordinates; y of the client
  RECT RowBounds(int item);
  Column0 Column0Parts(int item);
  RECT ItemRect(int item, int code);
  RECT SubItemRect(int item, int subItem, int code);
  int HitTest(POINT pt, UINT* flags, int* subItem);
  void Layout();
  void UpdateScrollBars();
  void ScrollTo(int top, int x);
  bool EnsureVisible(int item, bool partialOk);
  void RedrawItem(int item);
  // Only marks the client area as out of date. The painting comes with the next WM_PAINT, so
  // several changes in a row can share one repaint.
  void Redraw() { ::InvalidateRect(m_hwnd, nullptr, TRUE); }
  HIMAGELIST SmallImages() const { return m_images[LVSIL_SMALL]; }
  HIMAGELIST StateImages() const { return m_images[LVSIL_STATE]; }
  int IndentUnit() const;

  // Messages (listview.cpp)
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM) {
    Layout();
    return 0;
  }
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  // Style() reads the window afresh, so there is no stored copy to update here. The new bits can
  // alter both the geometry and the look, so the layout is redone first and the whole client is
  // then repainted.
  LRESULT OnStyleChanged(WPARAM, LPARAM) {
    Layout();
    Redraw();
    return 0;
  }
  LRESULT OnSetRedraw(WPARAM wParam, LPARAM lParam);
  LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
  // The three colour getters return the stored value as it is. Until a colour is set the caller
  // gets CLR_DEFAULT, not the system colour it may stand for.
  LRESULT OnGetBkColor(WPARAM, LPARAM) { return m_bk; }
  LRESULT OnSetBkColor(WPARAM, LPARAM lParam) { return SetColor(&m_bk, lParam); }
  LRESULT OnGetTextColor(WPARAM, LPARAM) { return m_text; }
  LRESULT OnSetTextColor(WPARAM, LPARAM lParam) { return SetColor(&m_text, lParam); }
  LRESULT OnGetTextBkColor(WPARAM, LPARAM) { return m_textBk; }
  LRESULT OnSetTextBkColor(WPARAM, LPARAM lParam) { return SetColor(&m_textBk, lParam); }
  // Stores the value without checking or translating it, so special values such as CLR_NONE and
  // CLR_DEFAULT go in unchanged and the painting code has to deal with them.
  LRESULT SetColor(COLORREF* which, LPARAM lParam) {
    *which = static_cast<COLORREF>(lParam);
    Redraw();
    return TRUE;
  }
  LRESULT OnGetImageList(WPARAM wParam, LPARAM);
  LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetItemCount(WPARAM, LPARAM) { return Count(); }
  LRESULT OnGetItem(WPARAM, LPARAM lParam);
  LRESULT OnSetItem(WPARAM, LPARAM lParam);
  LRESULT OnInsertItem(WPARAM, LPARAM lParam);
  LRESULT OnDeleteItem(WPARAM wParam, LPARAM);
  LRESULT OnDeleteAllItems(WPARAM, LPARAM);
  LRESULT OnGetCallbackMask(WPARAM, LPARAM) { return m_callbackMask; }
  // Changes only which state bits are to be asked for. The states already held in the items stay
  // as they are, and nothing is repainted.
  LRESULT OnSetCallbackMask(WPARAM wParam, LPARAM) {
    m_callbackMask = static_cast<UINT>(wParam);
    return TRUE;
  }
  LRESULT OnGetNextItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnFindItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetStringWidth(WPARAM, LPARAM lParam);
  LRESULT OnHitTest(WPARAM, LPARAM lParam);
  LRESULT OnSubItemHitTest(WPARAM, LPARAM lParam);
  // The partial-visibility flag is in the low word because the ListView_EnsureVisible macro packs
  // it with MAKELPARAM.
  LRESULT OnEnsureVisible(WPARAM wParam, LPARAM lParam) { return EnsureVisible(static_cast<int>(wParam), LOWORD(lParam) != 0); }
  LRESULT OnScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnRedrawItems(WPARAM wParam, LPARAM lParam);
  LRESULT OnArrange(WPARAM, LPARAM) { return TRUE; }
  LRESULT OnEditLabel(WPARAM wParam, LPARAM);
  LRESULT OnGetEditControl(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_edit); }
  LRESULT OnGetColumn(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetColumn(WPARAM wParam, LPARAM lParam);
  LRESULT OnInsertColumn(WPARAM wParam, LPARAM lParam);
  LRESULT OnDeleteColumn(WPARAM wParam, LPARAM);
  LRESULT OnGetColumnWidth(WPARAM wParam, LPARAM);
  LRESULT OnSetColumnWidth(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetHeader(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_header); }
  LRESULT OnCreateDragImage(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetViewRect(WPARAM, LPARAM lParam);
  LRESULT OnGetTopIndex(WPARAM, LPARAM) { return m_top; }
  LRESULT OnGetCountPerPage(WPARAM, LPARAM) { return VisibleRows(); }
  LRESULT OnGetOrigin(WPARAM, LPARAM lParam);
  // Repaints the one row and leaves the stored item alone; the answer is TRUE whatever the index.
  LRESULT OnUpdate(WPARAM wParam, LPARAM) {
    RedrawItem(static_cast<int>(wParam));
    return TRUE;
  }
  LRESULT OnSetItemState(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetItemState(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetItemText(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetItemText(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetItemCount(WPARAM wParam, LPARAM);
  LRESULT OnSortItems(WPARAM wParam, LPARAM lParam);
  LRESULT OnSortItemsEx(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetSelectedCount(WPARAM, LPARAM);
  LRESULT OnSetExtendedStyle(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetExtendedStyle(WPARAM, LPARAM) { return m_exStyle; }
  LRESULT OnGetSubItemRect(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetColumnOrderArray(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetColumnOrderArray(WPARAM wParam, LPARAM lParam);
  // Puts in the new index and returns the previous one in a single step, as the message requires.
  // The first call returns -1, the value for no hot item.
  LRESULT OnSetHotItem(WPARAM wParam, LPARAM) { return std::exchange(m_hot, static_cast<int>(wParam)); }
  LRESULT OnGetHotItem(WPARAM, LPARAM) { return m_hot; }
  // The mark is kept as an id, so it follows its item. If sorting moves the marked item from row 0
  // to row 2, the answer changes from 0 to 2 with no update of m_markId.
  LRESULT OnGetSelectionMark(WPARAM, LPARAM) { return IndexOfId(m_markId); }
  LRESULT OnSetSelectionMark(WPARAM, LPARAM lParam);
  void Sort(const std::vector<int>& order);

  // Mouse and keys (listview_input.cpp)
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  // Inside a dialog, the arrows would otherwise move the focus to another control, and letters
  // could be taken as mnemonics. Tab, Enter and Escape aren't asked for, so they stay with the
  // dialog.
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnCaptureChanged(WPARAM, LPARAM lParam);
  LRESULT OnTimer(WPARAM wParam, LPARAM);
  LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnChar(WPARAM wParam, LPARAM);
  // The same mouse, scroll and editing messages as the tree view's: what both do alike is in
  // ButtonTrack, RowScrollTarget and TypeAhead; what stays here differs, as here rows are items.
  LRESULT OnVScroll(WPARAM wParam, LPARAM) { return ScrollBy(WM_VSCROLL, wParam); }
  LRESULT OnHScroll(WPARAM wParam, LPARAM) { return ScrollBy(WM_HSCROLL, wParam); }
  // The wheel's distance is in the high word of wParam, so passing wParam on is enough; the
  // pointer position in lParam isn't used.
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM) { return ScrollBy(WM_MOUSEWHEEL, wParam); }
  LRESULT ScrollBy(UINT message, WPARAM wParam);
  // A nonzero wParam means that the edit was cancelled, and zero that its text is to be taken.
  LRESULT OnLabelEditDone(WPARAM wParam, LPARAM) {
    EndEdit(wParam != 0);
    return 0;
  }
  void ClickSelect(int item, UINT keys);
  void MoveFocusTo(int item, bool shift, bool ctrl);
  void ToggleCheck(int item);
  LRESULT NotifyActivate(UINT code, POINT pt, UINT keys);
  HWND StartEdit(int item);
  void EndEdit(bool cancel);
  bool EndEditAndFocus();

  // Painting (listview_paint.cpp)
  LRESULT OnPaint(WPARAM wParam, LPARAM);
  // Nonzero tells Windows that the background is dealt with, so no blank frame shows before the
  // rows are drawn. In return, Paint has to cover the whole client area, or old pixels remain.
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  void Paint(HDC dc);
  void PaintRow(HDC dc, int item, DWORD notify);
  void PaintOwnerDrawn(HDC dc, int item);
  void PaintCell(HDC dc, int item, int column, COLORREF text, COLORREF back, bool highlighted);
  void PaintGrid(HDC dc, const RECT& client);
  void MeasureRows();

  HWND m_hwnd;
  HWND m_header = nullptr;
  HFONT m_font = nullptr;
  std::vector<Item> m_items;
  // This vector and m_columnImage run in parallel. Inserting or deleting a column has to change
  // both at the same index, or the columns after it take a neighbour's sub-item or image.
  std::vector<int> m_columnSub;    // by column index
  std::vector<int> m_columnImage;  // by column index
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE, which are 0, 1 and 2.
  HIMAGELIST m_images[3] = {nullptr, nullptr, nullptr};
  HIMAGELIST m_ownChecks = nullptr;
  DWORD m_exStyle = 0;
  COLORREF m_bk = CLR_DEFAULT;
  COLORREF m_text = CLR_DEFAULT;
  COLORREF m_textBk = CLR_DEFAULT;
  UINT m_callbackMask = 0;
  int m_top = 0;
  int m_scrollX = 0;
  int m_rowHeight = 0;  // 0: measure again
  int m_markId = 0;
  // Starts above the 0 that m_markId begins with, so that first value matches no item numbered
  // from here.
  int m_nextId = 1;
  int m_hot = -1;
  bool m_hasFocus = false;
  // Mouse
  int m_downItem = -1;
  ButtonTrack m_track;  // a click on the focused item starts label editing when it ends
  TypeAhead m_typeAhead;
  // Label editing
  HWND m_edit = nullptr;
  int m_editItem = -1;
};

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvex::controls
