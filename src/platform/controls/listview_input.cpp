// The list view's mouse, keys, scrolling and in-place label editing.
#include <algorithm>

#include "listview_control.h"

namespace orvex::controls {

namespace {
constexpr int kLineWidth = 10;  // pixels the Left and Right keys scroll

// GetKeyState returns a negative value while a key is down, so the sign is the test. It reports
// the keys as of the message being handled, which is why the result belongs to that click or key.
UINT KeyFlags() {
  UINT flags = 0;
  if (::GetKeyState(VK_MENU) < 0) flags |= LVKF_ALT;
  if (::GetKeyState(VK_CONTROL) < 0) flags |= LVKF_CONTROL;
  if (::GetKeyState(VK_SHIFT) < 0) flags |= LVKF_SHIFT;
  return flags;
}
}  // namespace

// The flag changes before the redraw and the notification, because the painting picks its
// selection colours and the focus frame from m_hasFocus.
LRESULT ListViewControl::OnSetFocus(WPARAM, LPARAM) {
  m_hasFocus = true;
  Redraw();
  SendNotify(m_hwnd, nullptr, NM_SETFOCUS);
  return 0;
}

LRESULT ListViewControl::OnKillFocus(WPARAM, LPARAM) {
  m_hasFocus = false;
  Redraw();
  SendNotify(m_hwnd, nullptr, NM_KILLFOCUS);
  return 0;
}

// Sends a mouse notification with the row found under the point and returns the parent's answer.
// The button handlers take a nonzero answer as "handled" and stop there. A point on no row is
// still sent, with a negative iItem and sub-item 0.
LRESULT ListViewControl::NotifyActivate(UINT code, POINT pt, UINT keys) {
  NMITEMACTIVATE nm{};
  nm.ptAction = pt;
  nm.iItem = HitTest(pt, nullptr, &nm.iSubItem);
  if (nm.iItem < 0) nm.iSubItem = 0;
  if (Valid(nm.iItem)) nm.lParam = m_items[static_cast<size_t>(nm.iItem)].param;
  nm.uKeyFlags = keys;
  return SendNotify(m_hwnd, nullptr, code, &nm.hdr);
}

// A click on a row: Ctrl toggles it, Shift selects from the selection mark, else it alone.
void ListViewControl::ClickSelect(int item, UINT keys) {
  // Without multiple selection both keys are ignored and the click selects the row alone. The
  // caller must pass a valid row, since m_items is indexed unchecked.
  bool ctrl = (keys & MK_CONTROL) && Multi();
  bool shift = (keys & MK_SHIFT) && Multi();
  // The mark is kept as an item id, not an index, so it has to be looked up each time. If its row
  // is gone, a Shift click falls through, sets a new mark and acts as a Ctrl or plain click.
  int mark = IndexOfId(m_markId);
  // The mark stays where it is, so later Shift clicks pivot on the same row: with the mark on 3, a
  // click on 7 passes 3 and 7, and a following click on 1 passes 3 and 1. Shift also wins over
  // Ctrl when both are down.
  if (shift && mark >= 0) {
    SelectRange(mark, item);
    SetFocusItem(item);
    return;
  }
  m_markId = m_items[static_cast<size_t>(item)].id;
  if (ctrl) {
    bool selected = (m_items[static_cast<size_t>(item)].state & LVIS_SELECTED) != 0;
    SetState(item, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return;
  }
  SelectOnly(item);
}

void ListViewControl::ToggleCheck(int item) {
  // The state image index sits in bits 12 to 15, where 1 is unchecked and 2 is checked. A state of
  // 0x2000 gives 2 and becomes image 1; image 1, or no image at all, becomes 2.
  UINT image = (m_items[static_cast<size_t>(item)].state & LVIS_STATEIMAGEMASK) >> 12;
  SetState(item, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

LRESULT ListViewControl::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  if (m_edit) EndEdit(false);  // the focus comes back from the editor first
  // Read before EndEditAndFocus takes the focus, so that a click which merely brings the focus
  // here cannot start label editing.
  const bool hadFocus = m_hasFocus;
  if (!EndEditAndFocus()) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  int sub = -1;
  int item = HitTest(pt, &flags, &sub);
  // A hit in another column counts as empty space unless the whole row reacts to clicks.
  if (item >= 0 && sub != 0 && !WholeRows()) item = -1;
  m_track.editOnUp = false;
  m_track.Press(m_hwnd, pt, false);
  if (item < 0) {
    m_downItem = -1;
    m_track.armed = true;
    // A plain click on empty space clears the selection. Count and m_dead are tested on each pass
    // because rows or the control may go away while the states change.
    if (!(wParam & (MK_CONTROL | MK_SHIFT)))
      for (int i = 0; i < Count() && !m_dead; ++i) SetState(i, 0, LVIS_SELECTED);
    return 0;
  }
  // The check box toggles without touching the selection. With m_downItem at -1 the press can
  // start no drag and no item activation.
  if (flags == LVHT_ONITEMSTATEICON && (m_exStyle & LVS_EX_CHECKBOXES)) {
    m_downItem = -1;
    m_track.armed = true;
    ToggleCheck(item);
    return 0;
  }
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  // This must be worked out before ClickSelect, which would make the row selected and focused and
  // so let the last test pass on a first click. Only a plain click on the label of a row that
  // already was both leads to editing.
  m_track.editOnUp = (Style() & LVS_EDITLABELS) && hadFocus && sub == 0 && flags == LVHT_ONITEMLABEL &&
               !(wParam & (MK_CONTROL | MK_SHIFT)) && (m_items[static_cast<size_t>(item)].state & both) == both;
  ClickSelect(item, static_cast<UINT>(wParam));
  if (m_dead) return 0;
  // The selection change may have removed rows, so the index is checked again before a drag can
  // use it.
  m_downItem = Valid(item) ? item : -1;
  m_track.armed = true;
  return 0;
}

LRESULT ListViewControl::OnMouseMove(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (m_downItem < 0 || !m_track.DragBegins(m_hwnd, pt)) return 0;
  // The drag is reported at the point of the press, not at the present mouse position, so that the
  // parent sees the spot that was grabbed.
  NotifyItem(m_track.rightDown ? LVN_BEGINRDRAG : LVN_BEGINDRAG, m_downItem, 0, 0, 0, 0, m_track.downPt);
  return 0;
}

LRESULT ListViewControl::OnLButtonUp(WPARAM, LPARAM lParam) {
  if (!m_track.Release(m_hwnd, false)) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT keys = KeyFlags();
  // A nonzero answer means that the parent dealt with the click, and m_dead that it destroyed the
  // control. Both prevent activation and label editing.
  if (NotifyActivate(NM_CLICK, pt, keys) || m_dead) return 0;
  if ((m_exStyle & LVS_EX_ONECLICKACTIVATE) && m_downItem >= 0) NotifyActivate(LVN_ITEMACTIVATE, pt, keys);
  if (m_dead) return 0;
  // Editing waits for a timer so that a second click can still turn the pair into a double click,
  // whose handler cancels the wait.
  if (m_track.editOnUp) m_track.StartEditTimer(m_hwnd);
  return 0;
}

LRESULT ListViewControl::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
  // The pending edit goes first, then the second press is handled as an ordinary one. On a check
  // box the two presses therefore toggle twice, for example from image 1 to 2 and back, and
  // m_downItem stays -1, so no activation is sent.
  m_track.CancelEdit(m_hwnd);
  OnLButtonDown(wParam, lParam);
  if (m_dead) return 0;
  // OnLButtonDown may have set this again, as the first click left the row selected and focused;
  // the coming release must not open the editor.
  m_track.editOnUp = false;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT keys = KeyFlags();
  if (NotifyActivate(NM_DBLCLK, pt, keys) || m_dead) return 0;
  if (m_downItem >= 0) NotifyActivate(LVN_ITEMACTIVATE, pt, keys);
  return 0;
}

LRESULT ListViewControl::OnRButtonDown(WPARAM, LPARAM lParam) {
  if (!EndEditAndFocus()) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int sub = -1;
  int item = HitTest(pt, nullptr, &sub);
  if (item >= 0 && sub != 0 && !WholeRows()) item = -1;
  // A right click selects the row under it unless it already is selected.
  if (item >= 0 && !(m_items[static_cast<size_t>(item)].state & LVIS_SELECTED)) {
    // Only this case moves the mark. A right press inside a larger selection leaves both, so that
    // a context menu can act on all its rows.
    SelectOnly(item);
    if (m_dead) return 0;
    m_markId = Valid(item) ? m_items[static_cast<size_t>(item)].id : 0;
  }
  m_downItem = Valid(item) ? item : -1;
  m_track.Press(m_hwnd, pt, true);
  m_track.armed = true;
  return 0;
}

LRESULT ListViewControl::OnRButtonUp(WPARAM wParam, LPARAM lParam) {
  if (!m_track.Release(m_hwnd, true)) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (NotifyActivate(NM_RCLICK, pt, KeyFlags()) || m_dead) return 0;
  // DefWindowProc turns this message into WM_CONTEXTMENU, so a parent that answers nonzero to
  // NM_RCLICK also suppresses the context menu.
  return ::DefWindowProc(m_hwnd, WM_RBUTTONUP, wParam, lParam);
}

LRESULT ListViewControl::OnCaptureChanged(WPARAM, LPARAM lParam) {
  m_track.CaptureChanged(m_hwnd, lParam);
  return 0;
}

LRESULT ListViewControl::OnTimer(WPARAM wParam, LPARAM) {
  // The focus may have left during the wait, and then no editor opens. The focused row is looked
  // up now because it may have changed since the click.
  if (m_track.EditTimerFired(m_hwnd, wParam) && m_hasFocus) StartEdit(FocusItem());
  return 0;
}

// ---- Keys -------------------------------------------------------------------------------------

void ListViewControl::MoveFocusTo(int item, bool shift, bool ctrl) {
  // This also covers an empty list, where End passes -1 and Down passes 0 or -1.
  if (!Valid(item)) return;
  // Shift extends from the mark, Ctrl moves the focus alone, and a plain move selects the one row
  // and puts the mark there. Only the plain move changes the mark.
  int mark = IndexOfId(m_markId);
  if (shift && Multi() && mark >= 0) {
    SelectRange(mark, item);
    SetFocusItem(item);
  } else if (ctrl && Multi()) {
    SetFocusItem(item);
  } else {
    SelectOnly(item);
    if (!m_dead && Valid(item)) m_markId = m_items[static_cast<size_t>(item)].id;
  }
  if (!m_dead) EnsureVisible(item, false);
}

LRESULT ListViewControl::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  // The parent hears of the key first and may change the rows or destroy the control, so the focus
  // and the counts are read afterwards.
  NotifyKeyDown<NMLVKEYDOWN>(m_hwnd, LVN_KEYDOWN, wParam, lParam);
  if (m_dead) return 0;
  bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
  int focus = FocusItem();
  // A page is one row short of the visible ones, so that one row stays in view as a landmark: 10
  // visible rows move by 9. The minimum of 1 keeps the keys working in a very low window.
  int page = std::max(1, VisibleRows() - 1);
  int last = Count() - 1;
  switch (wParam) {
    case VK_UP: MoveFocusTo(focus < 0 ? 0 : std::max(0, focus - 1), shift, ctrl); break;
    case VK_DOWN: MoveFocusTo(focus < 0 ? 0 : std::min(last, focus + 1), shift, ctrl); break;
    case VK_HOME: MoveFocusTo(0, shift, ctrl); break;
    case VK_END: MoveFocusTo(last, shift, ctrl); break;
    case VK_PRIOR: MoveFocusTo(std::max(0, focus - page), shift, ctrl); break;
    // Having no focus counts as row 0 here. With the last row at 20, the focus at 15 and a page of
    // 9, the sum 24 is cut to 20.
    case VK_NEXT: MoveFocusTo(std::min(last, std::max(0, focus) + page), shift, ctrl); break;
    case VK_LEFT: ScrollTo(m_top, m_scrollX - kLineWidth); break;
    case VK_RIGHT: ScrollTo(m_top, m_scrollX + kLineWidth); break;
    // Check boxes take the key first; otherwise Ctrl toggles the focused row without moving the
    // mark, and a plain or Shift press acts like a move onto that row.
    case VK_SPACE:
      if (!Valid(focus)) break;
      if (m_exStyle & LVS_EX_CHECKBOXES)
        ToggleCheck(focus);
      else if (ctrl && Multi())
        SetState(focus, (m_items[static_cast<size_t>(focus)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      else
        MoveFocusTo(focus, shift, false);
      break;
    case VK_RETURN:
      if (SendNotify(m_hwnd, nullptr, NM_RETURN) || m_dead) break;
      if (Valid(focus)) {
        // Filled in by hand instead of through NotifyActivate, because a key has no mouse point to
        // test for a row.
        NMITEMACTIVATE nm{};
        nm.iItem = focus;
        nm.lParam = m_items[static_cast<size_t>(focus)].param;
        nm.uKeyFlags = KeyFlags();
        SendNotify(m_hwnd, nullptr, LVN_ITEMACTIVATE, &nm.hdr);
      }
      break;
    case VK_F2:
      if ((Style() & LVS_EDITLABELS) && Valid(focus)) StartEdit(focus);
      break;
  }
  return 0;
}

// Typing finds the next row whose label starts with what was typed.
LRESULT ListViewControl::OnChar(WPARAM wParam, LPARAM) {
  if (wParam < 0x20 || Count() == 0) return 0;
  // The space key was already handled in OnKeyDown, so it is not added to the typed text.
  if (wParam == ' ') return 0;
  int found = m_typeAhead.Find(static_cast<UINT>(wParam), FocusItem(), Count(), [&](int i) { return TextOf(i, 0); });
  if (found >= 0) MoveFocusTo(found, false, false);
  return 0;
}

// ---- Scrolling --------------------------------------------------------------------------------

LRESULT ListViewControl::ScrollBy(UINT message, WPARAM wParam) {
  // RowScrollTarget works on these copies, and the view scrolls only when it reports a target.
  int top = m_top, x = m_scrollX;
  if (RowScrollTarget(m_hwnd, message, wParam, VisibleRows(), [&] { return Count(); }, [&] { return TotalWidth(); }, top, x))
    ScrollTo(top, x);
  return 0;
}

// ---- Label editing ----------------------------------------------------------------------------

// A press ends the label editing and takes the focus; false when the control went meanwhile.
bool ListViewControl::EndEditAndFocus() {
  if (m_edit) EndEdit(false);
  if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  return !m_dead;
}

HWND ListViewControl::StartEdit(int item) {
  // An open editor is returned as it is, and a bad index gives null. Only one editor exists at a
  // time.
  if (!Valid(item) || m_edit) return m_edit;
  // Scrolling comes before ItemRect below, or the editor would be placed where the label used to
  // be.
  EnsureVisible(item, false);
  std::string text = TextOf(item, 0);
  NMLVDISPINFO info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  info.item.iItem = item;
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  info.item.lParam = m_items[static_cast<size_t>(item)].param;
  info.item.state = m_items[static_cast<size_t>(item)].state;
  // A nonzero answer forbids the editing. The row is checked again since the parent may have
  // removed it while answering.
  if (SendNotify(m_hwnd, nullptr, LVN_BEGINLABELEDIT, &info.hdr) || m_dead || !Valid(item)) return nullptr;
  RECT r = ItemRect(item, LVIR_LABEL);
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // The editor is wide enough for the text and 24 pixels more, but ends at the window's edge. A
  // label from 10 to 60 with 100 pixels of text would reach 134; in a client area 120 wide it
  // stops at 120.
  r.right = std::min<LONG>(client.right, std::max<LONG>(r.right, r.left + TextWidth(m_font, text) + 24));
  m_editItem = item;
  m_edit = StartLabelEdit(m_hwnd, r, text.c_str(), m_font);
  if (!m_edit) m_editItem = -1;
  return m_edit;
}

// The parent answers LVN_ENDLABELEDIT with TRUE to take the new text.
void ListViewControl::EndEdit(bool cancel) {
  if (!m_edit) return;
  // Both fields are cleared before the editor closes, so that a nested call during the closing
  // finds no editor and returns instead of ending it twice.
  HWND edit = std::exchange(m_edit, nullptr);
  int item = std::exchange(m_editItem, -1);
  std::string text = CloseLabelEdit(m_hwnd, edit);
  if (m_dead || !Valid(item)) return;
  NMLVDISPINFO info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM;
  info.item.iItem = item;
  // A null text tells the parent that the editing was cancelled; its answer is then ignored.
  info.item.pszText = cancel ? nullptr : text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  info.item.lParam = m_items[static_cast<size_t>(item)].param;
  LRESULT accepted = SendNotify(m_hwnd, nullptr, LVN_ENDLABELEDIT, &info.hdr);
  if (m_dead || !Valid(item) || cancel || !accepted) return;
  SubItem* label = Sub(item, 0);
  *label = SubItem{text, false, label->image};
  RedrawItem(item);
}

}  // namespace orvex::controls
