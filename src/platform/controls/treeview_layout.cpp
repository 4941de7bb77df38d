// The tree view's geometry: the visible rows, the pieces of a row, hit tests and scrolling.
#include <algorithm>

#include "platform/imagelist.h"
#include "treeview_control.h"

namespace orvex::controls {

namespace {
// Derives the tree view's geometry on demand from the node tree, the styles, the font and the
// image lists. Rows() flattens the expanded part of the tree into m_rows, and row positions, row
// pieces and hit tests all build on indexes into that list. The scroll position is m_top, a row
// index, and m_scrollX, in pixels. Tree changes go through RowsChanged, which only marks the list
// and the scroll bars as outdated; Rows and Sync catch up when next called.
constexpr int kMinIndent = 19;
// Counted on both sides of the text, in PartsOf as well as in ContentWidth.
constexpr int kLabelPad = 2;
}  // namespace

// Every item whose ancestors are all expanded, in display order.
const std::vector<TreeViewControl::Node*>& TreeViewControl::Rows() {
  // The list holds plain node pointers, so a change to the tree's structure or expansion must mark
  // it dirty before the next use. A rebuild reuses the same vector, and a reference held by a
  // caller then shows the new rows.
  if (!m_rowsDirty) return m_rows;
  m_rows.clear();
  std::vector<Node*> stack;
  // Siblings are pushed last to first so that the first is popped first. With A open over A1 and
  // A2, and B after it, the stack yields A, A1, A2, B.
  for (Node* n = m_root.last; n; n = n->prev) stack.push_back(n);
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    m_rows.push_back(n);
    if (IsExpanded(n))
      for (Node* c = n->last; c; c = c->prev) stack.push_back(c);
  }
  m_rowsDirty = false;
  return m_rows;
}

int TreeViewControl::RowOf(Node* node) {
  const std::vector<Node*>& rows = Rows();
  auto it = std::find(rows.begin(), rows.end(), node);
  // -1 stands for a node that is null or hidden under a collapsed ancestor. The search is linear
  // in the number of visible rows.
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// The scroll bars follow when the geometry is next needed: a run of insertions then costs one
// layout instead of one each.
void TreeViewControl::RowsChanged() {
  m_rowsDirty = true;
  m_barsDirty = true;
}

void TreeViewControl::Sync() {
  // While redrawing is off the flag stays set, so the update is postponed and not lost.
  if (!m_barsDirty || m_redrawOff) return;
  m_barsDirty = false;
  UpdateScrollBars();
}

int TreeViewControl::ItemHeight() {
  if (m_itemHeight > 0) return m_itemHeight;
  // A line height of 13 gives 16; images 16 high raise that to 17, which becomes 18 unless odd
  // heights are allowed. A height set explicitly is returned above without rounding.
  int h = LineHeightOf(m_font) + 3;
  int cy = 0;
  if (NormalImages() && ImageList_GetIconSize(NormalImages(), nullptr, &cy)) h = std::max(h, cy + 1);
  if (StateImages() && ImageList_GetIconSize(StateImages(), nullptr, &cy)) h = std::max(h, cy + 1);
  // Even heights keep the dotted lines of neighbouring rows in step.
  if (!(Style() & TVS_NONEVENHEIGHT) && (h & 1)) ++h;
  return h;
}

int TreeViewControl::Indent() {
  if (m_indent > 0) return m_indent;
  int cx = 0;
  if (NormalImages()) ImageList_GetIconSize(NormalImages(), &cx, nullptr);
  // Images 16 wide keep the minimum of 19, while images 32 wide give 35.
  return std::max(kMinIndent, cx + 3);
}

int TreeViewControl::RowTop(int row) {
  const std::vector<Node*>& rows = Rows();
  int h = ItemHeight();
  int y = 0;
  // Positions are relative to m_top, whose row starts at 0, and rows may span several units. With
  // a unit of 16, m_top at 2 and row 2 two units high, row 4 starts at 48; a single-unit row 1
  // starts at -16.
  if (row >= m_top) {
    for (int r = m_top; r < row && r < static_cast<int>(rows.size()); ++r) y += h * rows[static_cast<size_t>(r)]->integral;
  } else {
    for (int r = row; r < m_top && r < static_cast<int>(rows.size()); ++r) y -= h * rows[static_cast<size_t>(r)]->integral;
  }
  return y;
}

int TreeViewControl::VisibleRowCount() {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // Counts whole rows of one unit: a client 100 high with a unit of 16 gives 6. It can be 0, so
  // callers that need a page raise it to 1.
  return std::max(0, static_cast<int>(client.bottom) / ItemHeight());
}

// The row's pieces from the left: indent, button, state image, image, label.
TreeViewControl::Parts TreeViewControl::PartsOf(int row) {
  // The row must be a valid index into Rows(); callers check for -1 from RowOf first.
  Node* node = Rows()[static_cast<size_t>(row)];
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  Parts p{};
  int top = RowTop(row);
  int h = ItemHeight() * node->integral;
  p.row = RECT{0, top, client.right, top + h};
  p.level = Level(node);
  bool rootLines = (Style() & TVS_LINESATROOT) && (Style() & (TVS_HASLINES | TVS_HASBUTTONS));
  int indent = Indent();
  // Lines at the root give top-level items a column of their own. At level 0 with an indent of 19
  // and no scrolling, x is 19 and the button's centre is 19 - 9 = 10.
  int x = -m_scrollX + (p.level + (rootLines ? 1 : 0)) * indent;
  p.buttonX = x - indent / 2;
  int cx = 0;
  // Only a row with a nonzero state image index takes up this space. Otherwise the rectangle is
  // empty at x, so the next piece moves left and no hit test can match it.
  if (StateImages() && (node->state & TVIS_STATEIMAGEMASK) && ImageList_GetIconSize(StateImages(), &cx, nullptr)) {
    p.state = RECT{x, top, x + cx, top + h};
    x += cx;
  } else {
    p.state = RECT{x, top, x, top + h};
  }
  cx = 0;
  // The icon column is reserved in each row once there is a normal image list, whatever the node's
  // own image is, so labels of one level line up unless state images differ.
  if (NormalImages() && ImageList_GetIconSize(NormalImages(), &cx, nullptr)) {
    p.icon = RECT{x, top, x + cx, top + h};
    x += cx + 1;
  } else {
    p.icon = RECT{x, top, x, top + h};
  }
  p.label = RECT{x, top, x + LabelWidth(node) + 2 * kLabelPad, top + h};
  return p;
}

TreeViewControl::Node* TreeViewControl::HitTest(POINT pt, UINT* flags) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  UINT f = 0;
  if (pt.y < 0) f |= TVHT_ABOVE;
  if (pt.y >= client.bottom) f |= TVHT_BELOW;
  if (pt.x < 0) f |= TVHT_TOLEFT;
  if (pt.x >= client.right) f |= TVHT_TORIGHT;
  // Outside the client area the flags may combine, such as above and to the left, and no node is
  // returned. Inside, exactly one flag is set, which lets callers compare with ==.
  if (f) {
    if (flags) *flags = f;
    return nullptr;
  }
  const std::vector<Node*>& rows = Rows();
  for (int r = m_top; r < static_cast<int>(rows.size()); ++r) {
    int top = RowTop(r);
    // Rows run downwards, so the first one starting below the point ends the search.
    if (top > pt.y) break;
    Parts p = PartsOf(r);
    if (pt.y >= p.row.bottom) continue;
    Node* node = rows[static_cast<size_t>(r)];
    UINT where;
    int indent = Indent();
    bool hasButton = (Style() & TVS_HASBUTTONS) && (p.level > 0 || (Style() & TVS_LINESATROOT));
    // Tested from the right, so each case needs only the edges not yet ruled out. The button's
    // zone is nearly a whole indent wide: a centre of 10 and an indent of 19 accept x from 1 to
    // 18. HasChildren comes last and is asked only for points in that zone.
    if (pt.x >= p.label.right) {
      where = TVHT_ONITEMRIGHT;
    } else if (pt.x >= p.label.left) {
      where = TVHT_ONITEMLABEL;
    } else if (pt.x >= p.icon.left && pt.x < p.icon.right) {
      where = TVHT_ONITEMICON;
    } else if (pt.x >= p.state.left && pt.x < p.state.right) {
      where = TVHT_ONITEMSTATEICON;
    } else if (hasButton && pt.x >= p.buttonX - indent / 2 && pt.x < p.buttonX + indent / 2 && HasChildren(node)) {
      where = TVHT_ONITEMBUTTON;
    } else {
      where = TVHT_ONITEMINDENT;
    }
    if (flags) *flags = where;
    return node;
  }
  // The point is in the client area but below the last row.
  if (flags) *flags = TVHT_NOWHERE;
  return nullptr;
}

// Measured once per text and font: the rows are laid out far more often than texts change.
int TreeViewControl::LabelWidth(Node* node) {
  // A text supplied by the parent may differ at each request, so its width is never cached.
  if (node->textCallback) return TextWidth((node->state & TVIS_BOLD) ? BoldFont() : m_font, TextOf(node));
  // The cached width depends on text, font and boldness; whoever changes one of them must set it
  // back to -1.
  if (node->width < 0) node->width = TextWidth((node->state & TVIS_BOLD) ? BoldFont() : m_font, node->text);
  return node->width;
}

// The widest row, from the same pieces PartsOf lays out, without placing every row.
int TreeViewControl::ContentWidth() {
  bool rootLines = (Style() & TVS_LINESATROOT) && (Style() & (TVS_HASLINES | TVS_HASBUTTONS));
  int indent = Indent();
  int stateCx = 0, iconCx = 0;
  if (StateImages()) ImageList_GetIconSize(StateImages(), &stateCx, nullptr);
  // The extra pixel is the gap PartsOf leaves after the icon. The two sums must stay in step, or
  // the horizontal range would not match what is laid out.
  if (NormalImages() && ImageList_GetIconSize(NormalImages(), &iconCx, nullptr)) ++iconCx;
  int widest = 0;
  for (Node* node : Rows()) {
    // At level 1 with root lines, an indent of 19, icons 16 wide and a text of 50, this is 38 + 17
    // + 50 + 4 = 109.
    int x = (Level(node) + (rootLines ? 1 : 0)) * indent + iconCx + LabelWidth(node) + 2 * kLabelPad;
    if (node->state & TVIS_STATEIMAGEMASK) x += stateCx;
    widest = std::max(widest, x);
  }
  return widest;
}

void TreeViewControl::UpdateScrollBars() {
  // While redrawing is off (a bulk change) the bars wait until it is back on.
  if ((Style() & TVS_NOSCROLL) || m_redrawOff) return;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int rows = static_cast<int>(Rows().size());
  int page = VisibleRowCount();
  // Rows may have gone since the last update. With 30 rows and a page of 10, m_top can be at most
  // 20, which is also the furthest position Windows allows for a range of 0 to 29 with that page.
  m_top = std::clamp(m_top, 0, std::max(0, rows - std::max(page, 1)));
  SCROLLINFO v{sizeof(v), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1), static_cast<UINT>(page), m_top, 0};
  ::SetScrollInfo(m_hwnd, SB_VERT, &v, TRUE);
  if (Style() & TVS_NOHSCROLL) return;
  int width = ContentWidth();
  // The horizontal bar counts pixels, not rows; when the content fits, the offset returns to 0.
  m_scrollX = std::clamp(m_scrollX, 0, std::max(0, width - static_cast<int>(client.right)));
  SCROLLINFO h{sizeof(h), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, width - 1), static_cast<UINT>(client.right),
               m_scrollX, 0};
  ::SetScrollInfo(m_hwnd, SB_HORZ, &h, TRUE);
}

void TreeViewControl::ScrollTo(int top, int x) {
  // Brings the bars and the current position up to date first, so the comparison below is with a
  // clamped position.
  Sync();
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int rows = static_cast<int>(Rows().size());
  top = std::clamp(top, 0, std::max(0, rows - std::max(1, VisibleRowCount())));
  x = std::clamp(x, 0, std::max(0, ContentWidth() - static_cast<int>(client.right)));
  if (top == m_top && x == m_scrollX) return;
  // The editor is a window placed over the label and would not move with the rows. It closes only
  // when the position really changes.
  if (m_edit) EndEdit(false);
  m_top = top;
  m_scrollX = x;
  UpdateScrollBars();
  Redraw();
}

// Expands the item's ancestors (as TVM_EXPAND would) and scrolls it into view.
bool TreeViewControl::EnsureVisible(Node* node) {
  if (!node) return false;
  Sync();
  std::vector<Node*> ancestors;
  for (Node* p = node->parent; p && p != &m_root; p = p->parent) ancestors.push_back(p);
  std::uint32_t id = node->id;
  // Collected from the item upwards, hence walked backwards to open the outermost ancestor first.
  // Each expansion may run the parent's code, so the item is looked up again by id before going
  // on.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    if (!IsExpanded(*it)) Expand(*it, TVE_EXPAND, false);
    if (m_dead || !m_nodes.count(id)) return false;
  }
  int row = RowOf(node);
  // An ancestor that stayed closed leaves the item without a row.
  if (row < 0) return false;
  int page = std::max(1, VisibleRowCount());
  // Scrolls no further than needed: an item above becomes the top row, one below the bottom row.
  // Row 15 with a page of 10 gives a top of 6, showing rows 6 to 15.
  if (row < m_top)
    ScrollTo(row, m_scrollX);
  else if (row >= m_top + page)
    ScrollTo(row - page + 1, m_scrollX);
  return true;
}

void TreeViewControl::RedrawNode(Node* node) {
  if (!node || node == &m_root) return;
  int row = RowOf(node);
  if (row < 0) return;
  // Invalidates the full width of the row, so lines, button and highlight are repainted along with
  // the label.
  RECT r = PartsOf(row).row;
  ::InvalidateRect(m_hwnd, &r, TRUE);
}

}  // namespace orvex::controls
