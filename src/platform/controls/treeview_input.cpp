// The tree view's mouse, keys, scrolling and in-place label editing.
#include <algorithm>

#include "treeview_control.h"

namespace orvex::controls {

namespace {
// Turns mouse, key, timer and scroll messages into selection, expansion, check marks and label
// edits. A press hit-tests the point and stores the node in m_down and its state in m_track; a
// move may turn that into a drag, and the release acts on the stored node. Notifications run the
// parent's code, which may delete items or destroy the control, so handlers keep the node's id
// beforehand and test m_dead and m_nodes before touching the node again. StartEdit and EndEdit
// share m_edit and m_editNode, and presses and scrolling close an open editor first.
bool OnItem(UINT flags) { return (flags & TVHT_ONITEM) != 0; }
}  // namespace

LRESULT TreeViewControl::OnSetFocus(WPARAM, LPARAM) {
  m_hasFocus = true;
  RedrawNode(m_caret);
  SendNotify(m_hwnd, nullptr, NM_SETFOCUS);
  return 0;
}

LRESULT TreeViewControl::OnKillFocus(WPARAM, LPARAM) {
  m_hasFocus = false;
  RedrawNode(m_caret);
  SendNotify(m_hwnd, nullptr, NM_KILLFOCUS);
  return 0;
}

void TreeViewControl::ToggleCheck(Node* node) {
  // The state image index sits in bits 12 to 15. Index 2 becomes 1 and anything else, 0 included,
  // becomes 2, so 0x1000 turns into 0x2000 while the other state bits stay.
  UINT image = (node->state & TVIS_STATEIMAGEMASK) >> 12;
  node->state = (node->state & ~static_cast<UINT>(TVIS_STATEIMAGEMASK)) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
  RedrawNode(node);
}

// ---- Mouse ------------------------------------------------------------------------------------

// The button toggles at once; a click on an item selects it when the button comes up without a
// drag (the parent may take the click first with NM_CLICK).
LRESULT TreeViewControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  if (m_edit) EndEdit(false);  // the focus comes back from the editor first
  // Read before EndEditAndFocus, which sets the focus and so makes OnSetFocus raise m_hasFocus.
  // Read later, the click that merely brings the focus would also count towards starting an edit.
  const bool hadFocus = m_hasFocus;
  if (!EndEditAndFocus()) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  Node* node = HitTest(pt, &flags);
  // Cleared ahead of the early return for the button, so a press there leaves no edit request from
  // an earlier press.
  m_track.editOnUp = false;
  if (node && flags == TVHT_ONITEMBUTTON) {
    Expand(node, TVE_TOGGLE, true);
    return 0;
  }
  bool fullRow = (Style() & TVS_FULLROWSELECT) != 0;
  // With full row selection the indent and the space right of the label count as the item too;
  // otherwise only the icon, state icon and label do.
  m_down = node && (OnItem(flags) || fullRow) ? node : nullptr;
  m_downFlags = flags;
  m_track.armed = true;
  // Editing takes a click on the label of the item that was already the caret, in a control that
  // already had the focus. The first click on an item only selects it.
  m_track.editOnUp = (Style() & TVS_EDITLABELS) && hadFocus && m_down && m_down == m_caret && flags == TVHT_ONITEMLABEL;
  m_track.Press(m_hwnd, pt, false);
  return 0;
}

LRESULT TreeViewControl::OnMouseMove(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Once a drag begins the move goes no further, even when TVS_DISABLEDRAGDROP suppresses the
  // notification. The point sent is where the button went down, not where the drag was noticed.
  if (m_down && m_track.DragBegins(m_hwnd, pt)) {
    if (!(Style() & TVS_DISABLEDRAGDROP))
      NotifyTree(m_track.rightDown ? TVN_BEGINRDRAG : TVN_BEGINDRAG, 0, nullptr, m_down, m_track.downPt);
    return 0;
  }
  if (!(Style() & TVS_TRACKSELECT)) return 0;
  UINT flags = 0;
  Node* hot = HitTest(pt, &flags);
  if (!OnItem(flags)) hot = nullptr;
  // Both the row that loses the highlight and the one that gains it are repainted; RedrawNode
  // ignores null, so entering and leaving items need no special case.
  if (hot != m_hot) {
    RedrawNode(m_hot);
    m_hot = hot;
    RedrawNode(m_hot);
  }
  // A leave request lasts for one WM_MOUSELEAVE. OnMouseLeave clears m_tracking, so the next move
  // asks again; a failed request is retried the same way.
  if (!m_tracking) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hwnd, 0};
    m_tracking = ::TrackMouseEvent(&track) != FALSE;
  }
  return 0;
}

LRESULT TreeViewControl::OnMouseLeave(WPARAM, LPARAM) {
  m_tracking = false;
  if (m_hot) {
    RedrawNode(m_hot);
    m_hot = nullptr;
  }
  return 0;
}

LRESULT TreeViewControl::OnLButtonUp(WPARAM, LPARAM) {
  if (!m_track.Release(m_hwnd, false)) return 0;
  Node* node = m_down;
  // The id is copied while the node surely exists. After NM_CLICK the pointer is used only if
  // m_nodes still holds that id.
  std::uint32_t id = node ? node->id : 0;
  if (SendNotify(m_hwnd, nullptr, NM_CLICK) || m_dead) return 0;
  if (!node || !m_nodes.count(id)) return 0;
  // A click on the check box toggles it without moving the selection.
  if (m_downFlags == TVHT_ONITEMSTATEICON && (Style() & TVS_CHECKBOXES)) {
    ToggleCheck(node);
    return 0;
  }
  Select(node, TVC_BYMOUSE);
  // The edit waits for a timer rather than starting here, which gives a double click the chance to
  // cancel it.
  if (!m_dead && m_track.editOnUp) m_track.StartEditTimer(m_hwnd);
  return 0;
}

LRESULT TreeViewControl::OnLButtonDblClk(WPARAM, LPARAM lParam) {
  // The first click of the pair may have started the edit timer; left running, it would open the
  // editor after the double click.
  m_track.CancelEdit(m_hwnd);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  Node* node = HitTest(pt, &flags);
  // Windows sends the double click in place of the second press, so the button toggles here too
  // and two quick clicks open and close the item.
  if (node && flags == TVHT_ONITEMBUTTON) {
    Expand(node, TVE_TOGGLE, true);
    return 0;
  }
  std::uint32_t id = node ? node->id : 0;
  if (SendNotify(m_hwnd, nullptr, NM_DBLCLK) || m_dead) return 0;
  // By default a double click opens or closes the item.
  if (node && m_nodes.count(id) && OnItem(flags)) Expand(node, TVE_TOGGLE, true);
  return 0;
}

LRESULT TreeViewControl::OnRButtonDown(WPARAM, LPARAM lParam) {
  if (!EndEditAndFocus()) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  Node* node = HitTest(pt, &flags);
  // The right button ignores full row selection and leaves the caret alone; the node is kept for a
  // TVN_BEGINRDRAG.
  m_down = node && OnItem(flags) ? node : nullptr;
  m_track.armed = true;
  m_track.Press(m_hwnd, pt, true);
  return 0;
}

LRESULT TreeViewControl::OnRButtonUp(WPARAM wParam, LPARAM lParam) {
  if (!m_track.Release(m_hwnd, true)) return 0;
  if (SendNotify(m_hwnd, nullptr, NM_RCLICK) || m_dead) return 0;
  // DefWindowProc turns this message into WM_CONTEXTMENU, so a nonzero answer to NM_RCLICK also
  // suppresses the context menu.
  return ::DefWindowProc(m_hwnd, WM_RBUTTONUP, wParam, lParam);
}

LRESULT TreeViewControl::OnCaptureChanged(WPARAM, LPARAM lParam) {
  m_track.CaptureChanged(m_hwnd, lParam);
  return 0;
}

LRESULT TreeViewControl::OnTimer(WPARAM wParam, LPARAM) {
  // Focus and caret may have changed since the click, so both are tested again, and the edit goes
  // to the current caret.
  if (m_track.EditTimerFired(m_hwnd, wParam) && m_hasFocus && m_caret) StartEdit(m_caret);
  return 0;
}

// ---- Keys -------------------------------------------------------------------------------------

void TreeViewControl::SelectByKey(Node* node) {
  if (node) Select(node, TVC_BYKEYBOARD);
}

LRESULT TreeViewControl::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  NotifyKeyDown<NMTVKEYDOWN>(m_hwnd, TVN_KEYDOWN, wParam, lParam);
  if (m_dead) return 0;
  // Fetched only after TVN_KEYDOWN, as the parent may change the tree while handling it.
  const std::vector<Node*>& rows = Rows();
  if (rows.empty()) return 0;
  Node* caret = m_caret;
  int row = caret ? RowOf(caret) : -1;
  // One row less than fits, so a row of the old page stays in view: with 10 visible rows, Page
  // Down from row 4 goes to row 13, or to the last row if there are fewer.
  int page = std::max(1, VisibleRowCount() - 1);
  int last = static_cast<int>(rows.size()) - 1;
  auto at = [&](int r) { return Rows()[static_cast<size_t>(std::clamp(r, 0, last))]; };
  m_swallowChar = false;
  switch (wParam) {
    case VK_UP: SelectByKey(row < 0 ? at(0) : at(row - 1)); break;
    case VK_DOWN: SelectByKey(row < 0 ? at(0) : at(row + 1)); break;
    case VK_HOME: SelectByKey(at(0)); break;
    case VK_END: SelectByKey(at(last)); break;
    case VK_PRIOR: SelectByKey(at(std::max(0, row) - page)); break;
    case VK_NEXT: SelectByKey(at(std::max(0, row) + page)); break;
    case VK_LEFT:
      if (!caret) break;
      // Left first collapses an open item and only then moves to the parent. The test of
      // parent->parent keeps m_root, which has no parent, from being selected.
      if (IsExpanded(caret) && HasChildren(caret))
        Expand(caret, TVE_COLLAPSE, true);
      else if (caret->parent && caret->parent->parent)
        SelectByKey(caret->parent);
      break;
    case VK_RIGHT:
      if (!caret || !HasChildren(caret)) break;
      if (!IsExpanded(caret))
        Expand(caret, TVE_EXPAND, true);
      else
        SelectByKey(caret->first);
      break;
    case VK_ADD:
      if (caret) Expand(caret, TVE_EXPAND, true);
      // The key press is followed by a WM_CHAR with the same sign; the flag keeps OnChar from
      // searching for it.
      m_swallowChar = true;
      break;
    case VK_SUBTRACT:
      if (caret) Expand(caret, TVE_COLLAPSE, true);
      m_swallowChar = true;
      break;
    case VK_MULTIPLY:
      if (caret) ExpandAll(caret);
      m_swallowChar = true;
      break;
    case VK_BACK:
      if (caret && caret->parent && caret->parent->parent) SelectByKey(caret->parent);
      m_swallowChar = true;
      break;
    case VK_SPACE:
      // Without check boxes the space is not swallowed and takes part in the type-ahead search.
      if (caret && (Style() & TVS_CHECKBOXES)) {
        ToggleCheck(caret);
        m_swallowChar = true;
      }
      break;
    case VK_F2:
      if (caret && (Style() & TVS_EDITLABELS)) StartEdit(caret);
      break;
    case VK_RETURN:
      SendNotify(m_hwnd, nullptr, NM_RETURN);
      break;
  }
  return 0;
}

// Typing finds the next visible item whose label starts with what was typed.
LRESULT TreeViewControl::OnChar(WPARAM wParam, LPARAM) {
  // The exchange comes first so that the flag is cleared whatever the character is. Control
  // characters such as Enter (0x0D) never reach the search.
  if (std::exchange(m_swallowChar, false) || wParam < 0x20) return 0;
  const int count = static_cast<int>(Rows().size());
  if (count == 0) return 0;
  auto textAt = [&](int row) { return TextOf(Rows()[static_cast<size_t>(row)]); };
  int found = m_typeAhead.Find(static_cast<UINT>(wParam), m_caret ? RowOf(m_caret) : 0, count, textAt);
  if (found >= 0) SelectByKey(Rows()[static_cast<size_t>(found)]);
  return 0;
}

// ---- Scrolling --------------------------------------------------------------------------------

LRESULT TreeViewControl::ScrollBy(UINT message, WPARAM wParam) {
  int top = m_top, x = m_scrollX;
  auto rows = [&] { return static_cast<int>(Rows().size()); };
  // Row count and width are passed as callables, so the walk over all labels for the width happens
  // only if RowScrollTarget asks for it. ScrollTo clamps the result.
  if (RowScrollTarget(m_hwnd, message, wParam, VisibleRowCount(), rows, [&] { return ContentWidth(); }, top, x))
    ScrollTo(top, x);
  return 0;
}

// ---- Label editing ----------------------------------------------------------------------------

// A press ends the label editing and takes the focus; false when the control went meanwhile.
bool TreeViewControl::EndEditAndFocus() {
  if (m_edit) EndEdit(false);
  // SetFocus runs OnSetFocus before it returns, and that notifies the parent; hence the test of
  // m_dead afterwards.
  if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  return !m_dead;
}

HWND TreeViewControl::StartEdit(Node* node) {
  // Only one editor exists at a time: while it is open, a further call returns it, whatever node
  // is passed.
  if (!node || m_edit) return m_edit;
  std::uint32_t id = node->id;
  EnsureVisible(node);
  if (m_dead || !m_nodes.count(id)) return nullptr;
  std::string text = TextOf(node);
  NMTVDISPINFO info{};
  info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  info.item.hItem = HandleOf(node);
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  info.item.lParam = node->param;
  info.item.state = node->state;
  // A nonzero answer vetoes the edit. The row is looked up only afterwards, since the parent may
  // have moved or hidden the item.
  if (SendNotify(m_hwnd, nullptr, TVN_BEGINLABELEDIT, &info.hdr) || m_dead || !m_nodes.count(id)) return nullptr;
  int row = RowOf(node);
  if (row < 0) return nullptr;
  RECT r = PartsOf(row).label;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // Leaves room to type: 24 pixels past the label, at least 60 in all, cut at the client edge. A
  // label from 40 to 70 gives an editor up to 100, or 90 in a client 90 wide.
  r.right = std::min<LONG>(client.right, std::max<LONG>(r.right + 24, r.left + 60));
  m_editNode = node;
  m_edit = StartLabelEdit(m_hwnd, r, text.c_str(), m_font);
  // Keeps the pair consistent: no m_editNode remains when no editor could be made.
  if (!m_edit) m_editNode = nullptr;
  return m_edit;
}

// The parent answers TVN_ENDLABELEDIT with TRUE to take the new text.
void TreeViewControl::EndEdit(bool cancel) {
  if (!m_edit) return;
  // Both members are cleared before the window closes, so a nested EndEdit, for instance from the
  // focus change, returns at once and the parent is told once.
  HWND edit = std::exchange(m_edit, nullptr);
  Node* node = std::exchange(m_editNode, nullptr);
  std::uint32_t id = node ? node->id : 0;
  std::string text = CloseLabelEdit(m_hwnd, edit);
  if (m_dead || !node || !m_nodes.count(id)) return;
  NMTVDISPINFO info{};
  info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
  info.item.hItem = HandleOf(node);
  // A null text tells the parent that the edit was cancelled; its answer is then ignored.
  info.item.pszText = cancel ? nullptr : text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  info.item.lParam = node->param;
  LRESULT accepted = SendNotify(m_hwnd, nullptr, TVN_ENDLABELEDIT, &info.hdr);
  if (m_dead || cancel || !accepted || !m_nodes.count(id)) return;
  node->text = text;
  // The item now owns its text, so the parent is no longer asked for it. The width of -1 makes
  // LabelWidth measure again before the scroll bars are computed.
  node->textCallback = false;
  node->width = -1;
  UpdateScrollBars();
  RedrawNode(node);
}

}  // namespace orvex::controls
