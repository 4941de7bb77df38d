/*
 * Shows a tree of nodes as rows of an owner-drawn report list, with cell editing and dragging of
 * fields between records. The node tree owns the data, and each row carries a raw node pointer as
 * its item data, so rows are built from nodes and must go before their nodes do. Opening and
 * closing a node inserts or deletes rows, then renumbers the nodes' cached row numbers. Mouse and
 * key input goes through hooks and hit tests to the editors or to a drag, which ends by moving the
 * field in the data source as well as in the tree.
 */
#include "RecordTreeCtrl.h"

#include <algorithm>

#include "Feedwell.h"
#include "Field.h"
#include "InPlaceEdit.h"
#include "ParseInfo.h"
#include "RecordInfo.h"
#include "platform/gdi.h"
#include "platform/headerctrl.h"
#include "platform/input.h"
#include "platform/windowdc.h"

namespace {

constexpr UINT_PTR kDragTimer = 1;
constexpr UINT kDragTimerMs = 300;
constexpr int kMaxText = 260;  // the longest label or cell text read from the list

COLORREF SysColor(int index) { return ::GetSysColor(index); }

// UTF-8 continuation bytes have the top bits 10: 0xA9 & 0xC0 is 0x80, so it continues a character,
// while 'A' (0x41) gives 0x40 and starts one.
BOOL IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The kinds whose rows hold no text of their own to edit.
BOOL IsStructuralKind(const CString& kind) { return kind == "input" || kind == "output" || kind == "record"; }

}  // namespace

// ---- item information and nodes ----

CString CRecordItemInfo::GetText(int column) const {
  // Column 0 is the label, so the texts start at column 1: column 3 reads m_texts[2]. For column 0
  // the index wraps to a huge value, which is why column >= 1 is tested before it is used.
  const std::size_t at = static_cast<std::size_t>(column - 1);
  return column >= 1 && at < m_texts.size() ? m_texts[at] : CString();
}

// Keys are shifted like the texts, so column 2 is looked up as 1. A column without an entry gives
// 0.
int CRecordItemInfo::GetEditorKind(int column) const {
  auto found = m_editorKinds.find(column - 1);
  return found == m_editorKinds.end() ? 0 : found->second;
}

COLORREF CRecordItemInfo::GetCellColor(int column) const {
  auto found = m_cellColors.find(column - 1);
  return found == m_cellColors.end() ? kNoColor : found->second;
}

// Follows the parent links up to the node without one. MoveFieldNode reads the kind of that root
// to tell input from output.
const CRecordTreeItem* CRecordTreeItem::GetRoot() const {
  const CRecordTreeItem* node = this;
  while (node->m_pParent) node = node->m_pParent;
  return node;
}

// ---- the control ----

CRecordTreeCtrl::CRecordTreeCtrl() {
  m_treeLinePen.CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
  m_boxFramePen.CreatePen(PS_SOLID, 1, RGB(198, 198, 198));
  m_signPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  m_boxBrush.CreateSolidBrush(RGB(255, 255, 255));
}

CRecordTreeCtrl::~CRecordTreeCtrl() = default;

// The owner-draw style makes the list call MeasureItem and DrawItem. The selection has to stay
// visible without focus, because an open cell editor holds the focus.
BOOL CRecordTreeCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
  return CListCtrl::PreCreateWindow(cs);
}

// Gives null for a row out of range, so callers can pass -1 for "no row" and test just the result.
CRecordTreeItem* CRecordTreeCtrl::GetNode(int row) const {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return reinterpret_cast<CRecordTreeItem*>(GetItemData(row));
}

// Takes ownership of the info and gives a node without one an empty info, so m_pInfo can be read
// without a null test. Roots are level 1 and each child is one deeper. The returned pointer stays
// valid when the vector grows, as the vector holds unique_ptrs. No row is made here.
CRecordTreeItem* CRecordTreeCtrl::NewNode(CRecordTreeItem* parent, CRecordItemInfo* info) {
  auto node = std::make_unique<CRecordTreeItem>();
  node->m_pInfo.reset(info ? info : new CRecordItemInfo);
  node->m_pParent = parent;
  node->m_nLevel = parent ? parent->m_nLevel + 1 : 1;
  CRecordTreeItem* made = node.get();
  (parent ? parent->m_children : m_roots).push_back(std::move(node));
  return made;
}

// Builds the row from the node's info, with the node pointer as item data for GetNode to find.
// Rows below move down by one, so their nodes' m_nRow is stale until RenumberRows runs.
void CRecordTreeCtrl::InsertRow(int row, CRecordTreeItem* node) {
  LVITEM item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_INDENT;
  item.iItem = row;
  item.pszText = const_cast<LPSTR>(node->m_pInfo->m_strLabel.c_str());
  item.lParam = reinterpret_cast<LPARAM>(node);
  item.iIndent = node->m_nLevel;
  const int made = InsertItem(&item);
  // A failed insertion leaves the node in the tree with its m_nRow unchanged.
  if (made < 0) return;
  const std::vector<CString>& texts = node->m_pInfo->m_texts;
  const int columns = ColumnCount();
  // Texts beyond the last column stay in the info without being shown: with 3 columns, texts 0 and
  // 1 fill columns 1 and 2.
  for (int k = 0; k < static_cast<int>(texts.size()) && k + 1 < columns; ++k) SetItemText(made, k + 1, texts[static_cast<std::size_t>(k)]);
  node->m_nRow = made;
}

// Must follow any insertion or deletion in the middle of the list, since drawing and dragging read
// m_nRow instead of searching for the node.
void CRecordTreeCtrl::RenumberRows() {
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row)
    if (CRecordTreeItem* node = GetNode(row)) node->m_nRow = row;
}

// The new row is the last one, so no other row moves and no renumbering is needed.
CRecordTreeItem* CRecordTreeCtrl::InsertRootNode(CRecordItemInfo* info) {
  CRecordTreeItem* node = NewNode(nullptr, info);
  InsertRow(GetItemCount(), node);
  return node;
}

// Takes ownership of the info even when it fails: without a parent the info is deleted and null
// comes back. The node becomes the parent's last child.
CRecordTreeItem* CRecordTreeCtrl::InsertNode(CRecordTreeItem* parent, CRecordItemInfo* info, BOOL show) {
  if (!parent) {
    delete info;
    return nullptr;
  }
  CRecordTreeItem* node = NewNode(parent, info);
  // The node is already in the tree, so its own place in the shown order is the row to insert at.
  // With root A open over A1 and root B below, the rows are 0, 1 and 2; a new A2 gets row 2 and B
  // moves to 3. A closed parent or ancestor gives -1.
  const int row = show ? GetNodeRow(node) : -1;
  if (row >= 0) {
    InsertRow(row, node);
    RenumberRows();
  } else {
    // A child that gets no row keeps its parent closed, so rows and nodes stay in step.
    parent->m_nCollapsed = 1;
  }
  return node;
}

// Frees the root with its whole subtree but leaves the list's rows alone. Those rows hold pointers
// to the freed nodes, so the caller has to delete them first.
BOOL CRecordTreeCtrl::DeleteRootNode(CRecordTreeItem* node) {
  auto found = std::find_if(m_roots.begin(), m_roots.end(), [&](const auto& root) { return root.get() == node; });
  if (found == m_roots.end()) return FALSE;
  m_roots.erase(found);
  return TRUE;
}

// Takes a node that is not a root out of the tree together with its subtree, and returns 1, or 0
// when nothing was done. With free FALSE the subtree passes to the caller, who must delete it.
// Rows are not touched, so the caller removes them before the node goes.
int CRecordTreeCtrl::DeleteNode(CRecordTreeItem* node, BOOL free) {
  if (!node || !node->m_pParent) return 0;
  bool inTree = false;
  // The parent chain has to end at one of this control's roots, so a node in a detached subtree or
  // in another tree is refused.
  for (const auto& root : m_roots) inTree = inTree || IsInSubtree(root.get(), node);
  if (!inTree) return 0;
  auto& siblings = node->m_pParent->m_children;
  auto found = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == node; });
  if (found == siblings.end()) return 0;
  std::unique_ptr<CRecordTreeItem> taken = std::move(*found);
  siblings.erase(found);
  taken->m_pParent = nullptr;
  if (!free) taken.release();  // the caller owns it now
  return 1;
}

// Opens one level and returns the last row inserted, or the given row when there is nothing to
// open. The row must be the node's current one: a node at row 3 with two children gets rows 4 and
// 5, and 5 is returned.
int CRecordTreeCtrl::ExpandNode(CRecordTreeItem* node, int row) {
  if (!node || !node->HasChildren() || !node->m_nCollapsed) return row;
  node->m_nCollapsed = 0;
  int last = row;
  for (const auto& child : node->m_children) {
    // Each child gets exactly one row here, so it has to be marked closed even if it was open
    // before; otherwise CountShownBelow would count grandchildren that have no rows.
    child->m_nCollapsed = 1;
    InsertRow(++last, child.get());
  }
  RenumberRows();
  return last;
}

// Counts the rows under a node, without its own. An open node with three children, one of them
// open with two of its own, gives 3 + 2 = 5; a closed node gives 0.
int CRecordTreeCtrl::CountShownBelow(const CRecordTreeItem* node) const {
  if (node->m_nCollapsed) return 0;
  int count = 0;
  for (const auto& child : node->m_children) count += 1 + CountShownBelow(child.get());
  return count;
}

// Closes the open nodes beneath as well, so that opening this node again shows one level. The walk
// stops at a node that is already closed.
void CRecordTreeCtrl::MarkCollapsed(CRecordTreeItem* node) {
  if (node->m_nCollapsed) return;
  node->m_nCollapsed = 1;
  for (const auto& child : node->m_children) MarkCollapsed(child.get());
}

void CRecordTreeCtrl::CollapseNode(CRecordTreeItem* node) {
  if (!node || !node->HasChildren() || node->m_nCollapsed) return;
  const int row = GetNodeRow(node);
  // Counted before MarkCollapsed, because a closed node counts as having no rows below it.
  const int shown = CountShownBelow(node);
  MarkCollapsed(node);
  if (row >= 0)
    for (int i = row + shown; i > row; --i) DeleteItem(i);
  RenumberRows();
}

// Opens the node and everything beneath it, and returns the last row of its subtree. A leaf or a
// node that is already open starts from its own row.
int CRecordTreeCtrl::ExpandAllBelow(CRecordTreeItem* node) {
  if (!node) return -1;
  const int row = GetNodeRow(node);
  if (row < 0) return -1;  // a hidden node stays closed
  int last = ExpandNode(node, row);
  for (const auto& child : node->m_children) {
    // Each call looks its row up again, since opening one child pushes the later siblings down.
    const int below = ExpandAllBelow(child.get());
    last = std::max(last, below);
  }
  return last;
}

// Finds the row from the tree instead of from m_nRow, so it is right even before RenumberRows has
// run. A node that is unknown or lies under a closed one gives -1. The time taken grows with the
// number of shown nodes.
int CRecordTreeCtrl::GetNodeRow(const CRecordTreeItem* node) const {
  int row = 0;
  // Pre-order over the shown part of the tree.
  std::vector<const CRecordTreeItem*> stack;
  // Pushed last to first, so the first root is popped first; children are pushed the same way and
  // come before the next sibling.
  for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const CRecordTreeItem* at = stack.back();
    stack.pop_back();
    if (at == node) return row;
    ++row;
    if (at->m_nCollapsed) continue;
    for (auto it = at->m_children.rbegin(); it != at->m_children.rend(); ++it) stack.push_back(it->get());
  }
  return -1;
}

BOOL CRecordTreeCtrl::IsRootNode(const CRecordTreeItem* node) const {
  return std::any_of(m_roots.begin(), m_roots.end(), [&](const auto& root) { return root.get() == node; });
}

// Climbs from the node towards its root. A node counts as part of its own subtree, and a null node
// is in none.
BOOL CRecordTreeCtrl::IsInSubtree(const CRecordTreeItem* root, const CRecordTreeItem* node) {
  for (const CRecordTreeItem* at = node; at; at = at->m_pParent)
    if (at == root) return TRUE;
  return FALSE;
}

// ---- fields ----

void CRecordTreeCtrl::SetFieldNodeTexts(IField* field, CRecordItemInfo* info) {
  // The order of the texts fixes the columns: binding name, field name, type, length, format and
  // validation expression go to columns 1 to 6. They are appended, so the info has to come without
  // texts for them to land there.
  if (!field || !info) return;
  CString number;
  info->m_texts.push_back(field->GetBindingName());
  info->m_texts.push_back(field->GetFieldName());
  number.Format("%d", field->GetType());
  info->m_texts.push_back(number);
  number.Format("%d", static_cast<int>(field->GetFieldLength()));
  info->m_texts.push_back(number);
  info->m_texts.push_back(field->GetFieldFormat());
  info->m_texts.push_back(field->GetValidRE());
}

// Copies the same six properties that SetFieldNodeTexts shows. A property added to one of the two
// belongs in the other too, or a moved field would lose it or not show it.
void CRecordTreeCtrl::CopyFieldProperties(IField* source, IField* target) {
  if (!source || !target) return;
  target->SetBindingName(source->GetBindingName());
  target->SetFieldName(source->GetFieldName());
  target->SetType(source->GetType());
  target->SetFieldLength(static_cast<int>(source->GetFieldLength()));
  target->SetFieldFormat(source->GetFieldFormat());
  target->SetValidRE(source->GetValidRE());
}

CRecordTreeItem* CRecordTreeCtrl::MoveFieldNode(CRecordTreeItem* dragged, CRecordTreeItem* target, CRecordItemInfo* info,
                                                BOOL show) {
  // Owns the info from the start, so each early return below frees it.
  std::unique_ptr<CRecordItemInfo> owned(info);
  CParseInfo* parse = m_pFeedwell ? m_pFeedwell->GetParseInfo() : nullptr;
  if (!dragged || !target || !parse || !dragged->m_pParent) return nullptr;
  if (!owned) {
    owned = std::make_unique<CRecordItemInfo>();
    owned->m_strLabel = dragged->m_pInfo->m_strLabel;  // keeps the node's kind
  }
  owned->m_nImage = 2;

  // Turns a record node into its record: the root's kind picks the input or output list and
  // m_nRecordIndex is the place in it. Any other root kind or an index out of range gives null.
  auto recordOf = [parse](const CRecordTreeItem* record) -> CRecordInfo* {
    const CString& rootKind = record->GetRoot()->GetKind();
    auto& list = rootKind == "output" ? parse->GetOutput() : parse->GetInput();
    if (rootKind != "input" && rootKind != "output") return nullptr;
    const int index = record->m_nRecordIndex;
    return index >= 0 && index < list.GetSize() ? list[index] : nullptr;
  };
  // The field moves only between records that both exist; anything else would lose it.
  CRecordInfo* oldRecord = recordOf(dragged->m_pParent);
  CRecordInfo* newRecord = target->GetKind() == "record" ? recordOf(target) : nullptr;
  // The node's place among its siblings doubles as the field's index in the record, so child nodes
  // and fields must be kept in the same order.
  const auto& siblings = dragged->m_pParent->m_children;
  const int position = static_cast<int>(
      std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == dragged; }) - siblings.begin());
  IField* oldField = oldRecord ? oldRecord->GetField(position) : nullptr;
  if (!oldField || !newRecord) return nullptr;

  // The data source owns its fields: the new one is made by it, the old one stays alive for
  // whoever still holds it and goes with the source.
  IField* newField = m_pFeedwell->AddField(newRecord, oldField->GetFieldName(), oldField->GetType());
  // Nothing has been changed in the old record so far, so a failure here leaves the field where it
  // was.
  if (!newField) return nullptr;
  CopyFieldProperties(oldField, newField);
  // From here until the caller deletes the dragged node, the old record has one field fewer than
  // its node has children. Another move out of that record in between would pick the wrong field.
  oldRecord->GetFields().RemoveAt(position);

  SetFieldNodeTexts(newField, owned.get());
  InsertNode(target, owned.release(), show);
  if (!show) target->m_nCollapsed = 1;
  // This is the old node, still in the tree with its rows. The caller copies its children, then
  // removes the rows and the node; the new node is the target's last child.
  return dragged;
}

// ---- drawing ----

CString CRecordTreeCtrl::FitText(CDC* dc, const CString& text, int width, int margin) {
  // The margin is the total space kept free beside the text: DrawCells passes 12 for its 6 pixels
  // on each side. Text that fits comes back unchanged, which DrawCells uses to tell whether it was
  // shortened.
  if (text.IsEmpty() || dc->GetTextExtent(text).cx + margin < width) return text;
  std::string rest(text.c_str(), text.GetLength());
  if (rest.size() > kMaxText - 1) {
    std::size_t end = kMaxText - 1;
    while (end > 0 && IsContinuationByte(rest[end])) --end;  // a character cut by the buffer goes whole
    rest.resize(end);
  }
  const int dots = dc->GetTextExtent("...").cx;
  // Whole characters go, never half of one, down to the first character. Prefix widths grow
  // with the prefix, so the longest one that fits is found by halving.
  std::vector<std::size_t> ends;
  // Collects the byte lengths at which a whole character ends. For a two-byte character followed
  // by "a" these are 2 and 3. The text is not empty here, so there is at least one.
  for (std::size_t at = 1; at <= rest.size(); ++at)
    if (at == rest.size() || !IsContinuationByte(rest[at])) ends.push_back(at);
  auto fits = [&](std::size_t end) {
    return margin + dots + dc->GetTextExtent(rest.c_str(), static_cast<int>(end)).cx < width;
  };
  std::size_t low = 0, high = ends.size() - 1;  // ends[low] is kept even when nothing fits
  while (low < high) {
    // Rounded up so that low = middle always moves on; rounding down would loop forever at low 2,
    // high 3. With five ends of which the first three fit, the middles are 2 (fits) and 3 (too
    // wide), which leaves low at 2.
    const std::size_t middle = (low + high + 1) / 2;
    if (fits(ends[middle]))
      low = middle;
    else
      high = middle - 1;
  }
  rest.resize(ends[low]);
  return CString(rest.c_str()) + "...";
}

void CRecordTreeCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  // Four pixels of air are added to the font's line: a 13-pixel font without external leading
  // gives rows of 17.
  mis->itemHeight = static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading + 4);
}

int CRecordTreeCtrl::ColumnCount() const {
  CHeaderCtrl* header = GetHeaderCtrl();
  return header ? header->GetItemCount() : 1;
}

// Turns a column index into its place on screen, counted from the left. With the order {0, 2, 1},
// column 2 is at position 1. If the order can't be read, the index itself is returned.
int CRecordTreeCtrl::DisplayPosition(int subItem) const {
  const int count = ColumnCount();
  std::vector<int> order(static_cast<std::size_t>(std::max(count, 1)));
  if (count <= 0 || !GetColumnOrderArray(order.data(), count)) return subItem;
  for (int i = 0; i < count; ++i)
    if (order[static_cast<std::size_t>(i)] == subItem) return i;
  return subItem;
}

// The reverse of DisplayPosition: with the order {0, 2, 1}, position 1 holds column 2.
// m_nFocusColumn is such a position, so it has to pass through here before it is used as a column.
int CRecordTreeCtrl::SubItemAtPosition(int position) const {
  const int count = ColumnCount();
  std::vector<int> order(static_cast<std::size_t>(std::max(count, 1)));
  if (count <= 0 || position < 0 || position >= count || !GetColumnOrderArray(order.data(), count)) return position;
  return order[static_cast<std::size_t>(position)];
}

// Used for both drawing and hit testing, so the box reacts exactly where it is seen. With 16-pixel
// images, a level 1 node and a row from y 100 to 120 at x 0, imageTop is 102 and the centre is (8,
// 110); the box is 11 by 11 with its corner at (3, 105).
CRect CRecordTreeCtrl::BoxRect(const CRect& row, const CRecordTreeItem* node) const {
  const int half = m_nImageWidth / 2;
  const int imageTop = row.bottom - m_nImageHeight - (row.Height() - m_nImageHeight) / 2;
  const int middleY = imageTop + m_nImageWidth / 2;
  const int centreX = node->m_nLevel * m_nImageWidth + row.left - half;
  const int width = half + 3, height = m_nImageHeight / 2 + 3;
  const int left = centreX - width / 2, top = middleY - height / 2;
  return CRect(left, top, left + width, top + height);
}

void CRecordTreeCtrl::DrawTreeLines(CDC* dc, const CRect& row, const CRecordTreeItem* node, int imageTop) {
  const int level = node->m_nLevel;
  const int x = level * m_nImageWidth + row.left - m_nImageWidth / 2;
  const int middleY = imageTop + m_nImageWidth / 2;
  const int column0Right = row.left + GetColumnWidth(0);
  // A node without a parent is a root, whose siblings are the other roots.
  auto hasLaterSibling = [this](const CRecordTreeItem* at) {
    const auto& siblings = at->m_pParent ? at->m_pParent->m_children : m_roots;
    return !siblings.empty() && siblings.back().get() != at;
  };
  CPen* old = dc->SelectObject(&m_treeLinePen);
  dc->MoveTo(x, row.top);
  // The vertical line goes on to the row's bottom when a later sibling follows; for the last child
  // it stops in the middle and forms a corner.
  dc->LineTo(x, hasLaterSibling(node) ? row.bottom : middleY);
  dc->MoveTo(x, middleY);
  dc->LineTo(std::min(level * m_nImageWidth + row.left, column0Right), middleY);
  // An ancestor with a later sibling has its line running past this row, so that piece is drawn
  // here in the ancestor's own column.
  for (const CRecordTreeItem* up = node->m_pParent; up; up = up->m_pParent) {
    if (!hasLaterSibling(up)) continue;
    const int upX = up->m_nLevel * m_nImageWidth + row.left - m_nImageWidth / 2;
    dc->MoveTo(upX, row.top);
    dc->LineTo(upX, row.bottom);
  }

  if (node->HasChildren()) {
    const CRect box = BoxRect(row, node);
    CPen* framePen = dc->SelectObject(&m_boxFramePen);
    CBrush* oldBrush = dc->SelectObject(&m_boxBrush);
    // Drawn after the lines, so its white filling covers them where they cross the box.
    dc->Rectangle(box);
    dc->SelectObject(oldBrush);
    dc->SelectObject(&m_signPen);
    const CPoint centre = box.CenterPoint();
    dc->MoveTo(centre.x - 2, centre.y);
    // LineTo leaves out its end point, so -2 to +3 draws five pixels, even on both sides of the
    // centre.
    dc->LineTo(centre.x + 3, centre.y);
    if (node->m_nCollapsed) {
      dc->MoveTo(centre.x, centre.y - 2);
      dc->LineTo(centre.x, centre.y + 3);
    } else {
      // An open node's line runs down from its image to its first child.
      dc->SelectObject(&m_treeLinePen);
      // This is the x at which a child draws its own line: for level 1 and 16-pixel images, 16 + 8
      // = 24, and for level 2, 32 - 8 = 24.
      const int imageCentreX = level * m_nImageWidth + row.left + m_nImageWidth / 2;
      dc->MoveTo(imageCentreX, imageTop + m_nImageHeight);
      dc->LineTo(imageCentreX, row.bottom);
    }
    dc->SelectObject(framePen);
  }
  dc->SelectObject(old);
}

void CRecordTreeCtrl::DrawLabel(CDC* dc, const CRect& row, CRecordTreeItem* node, const RowColors& colors, BOOL selected) {
  const int column0Right = row.left + GetColumnWidth(0);
  // The label starts one image width past the node's image, plus 2 pixels: 34 for level 1 with
  // 16-pixel images. A deep node in a narrow column may have no room left, and then nothing is
  // drawn.
  CRect label(row.left + (node->m_nLevel + 1) * m_nImageWidth + 2, row.top, column0Right, row.bottom);
  if (label.left >= label.right) return;
  dc->FillSolidRect(label, colors.background);
  if (node->m_pInfo->m_rowColor != CRecordItemInfo::kNoColor) dc->FillSolidRect(label, node->m_pInfo->m_rowColor);
  // The focus cell is painted over the row and node colours, and left out during a drag.
  if (selected && DisplayPosition(0) == m_nFocusColumn && !m_bDragging) {
    dc->FillSolidRect(label, GetFocusCellColor());
    dc->DrawFocusRect(label);
  }
  char text[kMaxText] = {};
  GetItemText(node->m_nRow, 0, text, kMaxText);
  const CString shown = FitText(dc, text, label.Width(), 4);
  dc->SetTextColor(colors.text);
  dc->DrawText(shown, label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CRecordTreeCtrl::DrawCells(CDC* dc, const CRect& row, CRecordTreeItem* node, const RowColors& colors, BOOL selected) {
  CRect clip;
  dc->GetClipBox(clip);
  const CRecordItemInfo& info = *node->m_pInfo;
  int left = row.left + GetColumnWidth(0);
  const int columns = ColumnCount();
  for (int column = 1; column < columns; ++column) {
    LVCOLUMN format{};
    format.mask = LVCF_FMT | LVCF_WIDTH;
    if (!GetColumn(column, &format)) break;
    CRect cell(left, row.top, left + format.cx, row.bottom);
    left = cell.right;
    // The left edge has already moved on, so skipping a cell outside the clip box does not shift
    // the ones after it.
    if (cell.right <= clip.left || cell.left >= clip.right) continue;
    // The row's own background first, so a selected row reads as one band and its text shows.
    dc->FillSolidRect(cell, colors.background);
    if (info.GetCellColor(column) != CRecordItemInfo::kNoColor) dc->FillSolidRect(cell, info.GetCellColor(column));
    char text[kMaxText] = {};
    GetItemText(node->m_nRow, column, text, kMaxText);
    const CString shown = FitText(dc, text, cell.Width(), 12);
    UINT align = DT_LEFT;
    // The column's alignment applies to text shown in full; shortened text stays at the left so
    // that its beginning is seen.
    if (shown == text) {
      if ((format.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
      if ((format.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
    }
    if (selected && !m_bDragging && DisplayPosition(column) == m_nFocusColumn) {
      dc->FillSolidRect(cell, GetFocusCellColor());
      dc->DrawFocusRect(cell);
    }
    CRect textRect = cell;
    textRect.DeflateRect(6, 0);
    dc->SetTextColor(colors.text);
    dc->DrawText(shown, textRect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The drop-down button is just a picture, drawn last so that it lies over the end of the text.
    if (selected && info.GetEditorKind(column) == CRecordItemInfo::kDropDownEditor) {
      CRect button(cell.right - ::GetSystemMetrics(SM_CXVSCROLL), cell.top, cell.right, cell.bottom);
      dc->DrawFrameControl(button, DFC_SCROLL, DFCS_SCROLLDOWN);
    }
  }
}

void CRecordTreeCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis->CtlType != ODT_LISTVIEW || !(dis->itemAction & ODA_DRAWENTIRE)) return;
  // Fetched at the first drawing and kept. Until the list has a small image list, rows are not
  // drawn at all.
  if (!m_pImageList) m_pImageList = GetImageList(LVSIL_SMALL);
  CRecordTreeItem* node = GetNode(static_cast<int>(dis->itemID));
  if (!m_pImageList || !node) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const int rowIndex = static_cast<int>(dis->itemID);
  LVITEM item{};
  item.mask = LVIF_IMAGE | LVIF_STATE;
  item.iItem = rowIndex;
  item.stateMask = LVIS_SELECTED | LVIS_DROPHILITED;
  GetItem(&item);
  const BOOL selected = (item.state & LVIS_SELECTED) != 0;
  const RowColors colors = selected ? RowColors{SysColor(COLOR_HIGHLIGHTTEXT), SysColor(COLOR_HIGHLIGHT)}
                                    : RowColors{SysColor(COLOR_WINDOWTEXT), SysColor(COLOR_WINDOW)};
  const int image = GetNodeImage(node);
  // An image of -1 means the item keeps its own. Another image is stored in the item, not just
  // drawn, and MakeDragImage later reads it from there. The comparison avoids setting the item on
  // each paint.
  if (image != -1 && image != item.iImage) {
    SetItem(rowIndex, 0, LVIF_IMAGE, nullptr, image, 0, 0, 0);
    item.iImage = image;
  }

  const CRect row(dis->rcItem);
  const int column0Right = row.left + GetColumnWidth(0);
  const int imageX = node->m_nLevel * m_nImageWidth + row.left;
  const int imageTop = row.bottom - m_nImageHeight - (row.Height() - m_nImageHeight) / 2;
  // Cuts the image at the right edge of column 0, so a deep node does not draw into the next
  // column.
  const int visibleWidth = std::min(m_nImageWidth, column0Right - imageX);
  if (visibleWidth > 0 && item.iImage >= 0) {
    const UINT style = ILD_TRANSPARENT | ((item.state & LVIS_DROPHILITED) ? ILD_BLEND50 : 0);
    m_pImageList->DrawEx(dc, item.iImage, CPoint(imageX, imageTop), CSize(visibleWidth, m_nImageHeight), CLR_NONE,
                         SysColor(COLOR_HIGHLIGHT), style);
  }
  dc->SetBkMode(TRANSPARENT);
  DrawTreeLines(dc, row, node, imageTop);
  DrawLabel(dc, row, node, colors, selected);
  DrawCells(dc, row, node, colors, selected);
}

// Draws the row's image and label into a bitmap and returns it as an image list that the caller
// owns, or null when any step fails. BeginDrag carries on without a picture in that case.
CImageList* CRecordTreeCtrl::MakeDragImage(int row) {
  CRecordTreeItem* node = GetNode(row);
  CRect bounds;
  if (!node || !GetItemRect(row, bounds, LVIR_BOUNDS)) return nullptr;
  // A list scrolled to the right has a negative bounds.left, which narrows the picture: a
  // 120-pixel column scrolled by 30 gives 90.
  const int width = GetColumnWidth(0) + std::min(0L, static_cast<long>(bounds.left)), height = bounds.Height();
  if (width <= 0 || height <= 0) return nullptr;
  CClientDC screen(this);
  CDC memory;
  CBitmap picture;
  if (!memory.CreateCompatibleDC(&screen) || !picture.CreateCompatibleBitmap(&screen, width, height)) return nullptr;
  CBitmap* oldBitmap = memory.SelectObject(&picture);
  CFont* oldFont = memory.SelectObject(GetFont());
  memory.FillSolidRect(0, 0, width, height, SysColor(COLOR_WINDOW));
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  GetItem(&item);
  if (CImageList* images = GetImageList(LVSIL_SMALL); images && item.iImage >= 0)
    images->Draw(&memory, item.iImage, CPoint(0, 0), ILD_TRANSPARENT);
  memory.SetBkMode(TRANSPARENT);
  memory.SetTextColor(SysColor(COLOR_WINDOWTEXT));
  CRect text(m_nImageWidth + 4, 0, width, height);
  memory.DrawText(GetItemText(row, 0), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  memory.SelectObject(oldFont);
  // The bitmap must leave the memory DC before Add can read it. White is the mask colour, so white
  // pixels become transparent.
  memory.SelectObject(oldBitmap);
  auto image = std::make_unique<CImageList>();
  if (!image->Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 0) || image->Add(&picture, RGB(255, 255, 255)) < 0)
    return nullptr;
  return image.release();
}

// ---- editing ----

void CRecordTreeCtrl::UpdateNodeText(CRecordTreeItem* node, LVITEM* item) {
  if (!node || !item || !item->pszText) return;
  if (item->iSubItem == 0) {
    node->m_pInfo->m_strLabel = item->pszText;
  } else {
    std::vector<CString>& texts = node->m_pInfo->m_texts;
    // Grows the texts up to the edited column: editing column 4 of a node with two texts makes
    // four, with the third left empty.
    if (texts.size() < static_cast<std::size_t>(item->iSubItem)) texts.resize(static_cast<std::size_t>(item->iSubItem));
    texts[static_cast<std::size_t>(item->iSubItem - 1)] = item->pszText;
  }
  SetItemText(item->iItem, item->iSubItem, item->pszText);
}

void CRecordTreeCtrl::BeginCellEdit(UINT flags, CPoint point, LVHITTESTINFO* hit) {
  if (!hit || hit->iItem < 0) return;
  if (hit->iSubItem >= 1) {
    EditCell(hit->iItem, hit->iSubItem);
    return;
  }
  // The label's rectangle leaves out the indentation and the image, so the editor covers just the
  // text.
  CRect label;
  if (!GetItemRect(hit->iItem, label, LVIR_LABEL)) return;
  auto* edit = new CInPlaceEdit(hit->iItem, 0, GetItemText(hit->iItem, 0));
  edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT, label, this, kLabelEditId);
}

// Scrolls the cell into view and returns its visible rectangle for the editor. The row is made
// visible first, because that scroll changes the rectangle read after it.
bool CRecordTreeCtrl::ShowCell(int row, int column, CRect& cell) {
  if (!EnsureVisible(row, TRUE)) return false;
  CRect client;
  if (!GetSubItemRect(row, column, LVIR_BOUNDS, cell)) return false;
  GetClientRect(client);
  // A cell that starts outside the window is brought to the left edge: with cell.left at 500 the
  // list scrolls by 500, and with -40 it scrolls back by 40.
  if (cell.left < client.left || cell.left > client.right) {
    Scroll(CSize(cell.left, 0));
    cell.OffsetRect(-cell.left, 0);
  }
  // The width comes from the column, since for column 0 the bounds rectangle spans the whole row.
  // The right side is cut at the window's edge.
  cell.right = std::min(cell.left + GetColumnWidth(column), client.right);
  return true;
}

void CRecordTreeCtrl::EditCell(int row, int column) {
  CRect cell;
  if (!ShowCell(row, column, cell)) return;
  LVCOLUMN format{};
  format.mask = LVCF_FMT;
  GetColumn(column, &format);
  DWORD align = ES_LEFT;
  if ((format.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = ES_RIGHT;
  if ((format.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = ES_CENTER;
  auto* edit = new CInPlaceEdit(row, column, GetItemText(row, column));
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | align, cell, this, kCellEditId)) return;
  // Everything is selected, so a character passed on by PreTranslateMessage replaces the old text.
  edit->SetSel(0, -1);
  edit->SendMessage(EM_SCROLLCARET);
}

// The column is a position on screen, not a column index. Input, output and record rows can't be
// edited, and a field can be edited everywhere but in its label.
BOOL CRecordTreeCtrl::IsEditableCell(CRecordTreeItem* node, int column) const {
  if (!node || IsStructuralKind(node->GetKind())) return FALSE;
  return !(node->GetKind() == "field" && SubItemAtPosition(column) == 0);
}

BOOL CRecordTreeCtrl::PreTranslateMessage(MSG* msg) {
  // Keys meant for an open editor also come through here and must reach it untouched.
  if (msg->hwnd != m_hWnd) return CListCtrl::PreTranslateMessage(msg);
  const int row = GetSelectedRow();
  CRecordTreeItem* node = GetNode(row);
  auto startEdit = [&](const MSG& passOn) {
    if (!node || !IsEditableCell(node, m_nFocusColumn)) return FALSE;
    EditCell(row, SubItemAtPosition(m_nFocusColumn));
    // If opening the editor moved the focus, the key that opened it is sent on, so the first typed
    // character is not lost.
    if (HWND editor = ::GetFocus(); editor && editor != m_hWnd) ::SendMessage(editor, passOn.message, passOn.wParam, passOn.lParam);
    return TRUE;
  };
  if (msg->message == WM_CHAR) {
    // Characters typed in one burst were all queued for the list before the first of them
    // opened the editor: the rest go on into that editor instead of each opening a new one.
    if (HWND editor = ::GetFocus(); editor && ::IsChild(m_hWnd, editor)) {
      ::SendMessage(editor, msg->message, msg->wParam, msg->lParam);
      return TRUE;
    }
    // Codes below 32 are control characters such as backspace (8) and Escape (27), which open no
    // editor.
    return msg->wParam >= 32 && startEdit(*msg);
  }
  if (msg->message != WM_KEYDOWN) return CListCtrl::PreTranslateMessage(msg);
  switch (msg->wParam) {
    case VK_LEFT:
    case VK_RIGHT:
      // Moves the focus cell by one screen position and stops at the ends: with 4 columns it stays
      // within 0 to 3.
      m_nFocusColumn = msg->wParam == VK_LEFT ? std::max(0, m_nFocusColumn - 1)
                                               : std::min(ColumnCount() - 1, m_nFocusColumn + 1);
      ScrollColumnIntoView(m_nFocusColumn);
      if (row >= 0) RedrawItems(row, row);
      return TRUE;
    case VK_RETURN:
      // The hook comes first and can take the key over. Without a selected row the key is passed
      // on; with one it is used up even if the cell can't be edited.
      if (OnEnterKey()) return TRUE;
      if (row < 0) return FALSE;
      if (node && IsEditableCell(node, m_nFocusColumn)) EditCell(row, SubItemAtPosition(m_nFocusColumn));
      return TRUE;
    default:
      // The input method's processing key starts the composition in a new editor.
      if (msg->wParam > 228) return startEdit(*msg);
      return CListCtrl::PreTranslateMessage(msg);
  }
}

// ---- mouse ----

void CRecordTreeCtrl::ScrollColumnIntoView(int column) {
  int left = 0;
  // Adds up the widths in screen order, as the columns may have been rearranged.
  for (int position = 0; position < column; ++position) left += GetColumnWidth(SubItemAtPosition(position));
  CRect first, client;
  GetClientRect(client);
  // The first row's left edge gives the horizontal scroll offset, for instance -120 after
  // scrolling by 120.
  const int rowLeft = GetItemCount() > 0 && GetItemRect(0, first, LVIR_BOUNDS) ? first.left : 0;
  const int right = left + rowLeft + GetColumnWidth(SubItemAtPosition(column));
  if (left + rowLeft < 0) {
    Scroll(CSize(left + rowLeft, 0));
    Invalidate();
  } else if (right > client.right) {
    // Scrolls just far enough: with widths 100, 150 and 200 in a 300-pixel window, position 2 ends
    // at 450 and the list scrolls by 150.
    Scroll(CSize(right - client.right, 0));
    Invalidate();
  }
}

BOOL CRecordTreeCtrl::IsOnBox(int row, CPoint point) const {
  const CRecordTreeItem* node = GetNode(row);
  CRect bounds;
  if (!node || !node->HasChildren() || !GetItemRect(row, bounds, LVIR_BOUNDS)) return FALSE;
  return BoxRect(bounds, node).PtInRect(point);
}

// Returns TRUE whenever the point is on a box, even if a hook refuses the change, so the click
// does not go on to select the row or open an editor.
BOOL CRecordTreeCtrl::ToggleBoxAt(int row, CPoint point) {
  CRecordTreeItem* node = GetNode(row);
  if (!IsOnBox(row, point)) return FALSE;
  SetRedraw(FALSE);
  int last = row;
  if (node->m_nCollapsed) {
    ExpandWithHooks(node, row, &last);
  } else if (CanCollapse(node)) {
    CollapseNode(node);
    AfterCollapse(node);
  }
  SetRedraw(TRUE);
  Invalidate();
  // After opening, this brings the last new child into view; otherwise last is still the clicked
  // row.
  EnsureVisible(last, FALSE);
  return TRUE;
}

void CRecordTreeCtrl::ExpandWithHooks(CRecordTreeItem* node, int row, int* lastRow) {
  // When the hook refuses, *lastRow keeps what the caller put there, so callers set it to the row
  // beforehand.
  if (!CanExpand(node, row)) return;
  *lastRow = ExpandNode(node, row);
  AfterExpand(node, row);
}

int CRecordTreeCtrl::RowAt(CPoint point, int* subItem) const {
  // The whole row counts, its indentation (where the boxes are) included.
  const int count = GetItemCount();
  for (int row = std::max(0, GetTopIndex()); row < count; ++row) {
    CRect bounds;
    if (!GetItemRect(row, bounds, LVIR_BOUNDS)) break;
    // Rows run downwards, so once one starts below the point no later one can hold it. A point
    // above the first visible row ends here too and gives -1.
    if (bounds.top > point.y) break;
    if (point.y >= bounds.bottom || point.x < bounds.left || point.x >= bounds.right) continue;
    int left = bounds.left;
    for (int position = 0; position < ColumnCount(); ++position) {
      // Adds widths in screen order until the point is passed: with widths 100 and 50, x = 120 is
      // past 100 but before 150, so it falls in position 1.
      left += GetColumnWidth(SubItemAtPosition(position));
      if (point.x < left) {
        if (subItem) *subItem = SubItemAtPosition(position);
        break;
      }
    }
    return row;
  }
  return -1;
}

void CRecordTreeCtrl::Click(UINT flags, CPoint point, BOOL left) {
  // Taking the focus closes an open editor, which keeps its text, before the click changes
  // anything.
  SetFocus();
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  // The list's own hit test can miss the indentation where the boxes are, so the row is then
  // searched by its full width.
  if (hit.iItem < 0) hit.iItem = RowAt(point, &hit.iSubItem);
  if (!(left ? CanClickLeft(&hit) : CanClickRight(&hit))) return;
  // Boxes are handled before the list sees the press, so opening or closing a node leaves the
  // selection and focus cell as they were.
  if (hit.iItem >= 0 && ToggleBoxAt(hit.iItem, point)) return;
  if (hit.iItem < 0) return;
  m_nFocusColumn = DisplayPosition(hit.iSubItem);
  ScrollColumnIntoView(m_nFocusColumn);
  // The list's own handling selects the row and watches for the start of a drag.
  DefWindowProc(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
  // The editor opens when the button comes up without a drag, as the list only then knows
  // that the press was a click.
  if (left) m_pendingEdit = PendingEdit{TRUE, flags, point, hit};
  RedrawItems(hit.iItem, hit.iItem);
}

void CRecordTreeCtrl::OnLButtonDown(UINT flags, CPoint point) { Click(flags, point, TRUE); }

void CRecordTreeCtrl::OnRButtonDown(UINT flags, CPoint point) { Click(flags, point, FALSE); }

void CRecordTreeCtrl::OnLButtonUp(UINT flags, CPoint point) {
  if (m_bDragging) {
    DropDraggedNode();
    return;
  }
  CListCtrl::OnLButtonUp(flags, point);
  PendingEdit pending = m_pendingEdit;
  // Cleared before the editor opens, so one press opens at most one editor. The row is checked
  // again because it may have gone since the press.
  m_pendingEdit = PendingEdit{};
  if (pending.armed && GetNode(pending.hit.iItem)) BeginCellEdit(pending.flags, pending.point, &pending.hit);
}

void CRecordTreeCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  // The second press of a double click comes as this message, not as a press: no editor waits
  // for its button-up.
  m_pendingEdit = PendingEdit{};
  // The base handler is not called, so the double-click notification is built and sent to the
  // parent here. A double click beside the rows sends item -1 with column 0.
  NMITEMACTIVATE activate{};
  activate.hdr.hwndFrom = m_hWnd;
  activate.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  activate.hdr.code = static_cast<UINT>(NM_DBLCLK);
  activate.ptAction = point;
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  if (hit.iItem < 0) hit.iItem = RowAt(point, &hit.iSubItem);
  activate.iItem = hit.iItem;
  activate.iSubItem = hit.iItem >= 0 ? hit.iSubItem : 0;
  activate.uKeyFlags = ((flags & MK_CONTROL) ? LVKF_CONTROL : 0u) | ((flags & MK_SHIFT) ? LVKF_SHIFT : 0u);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_NOTIFY, activate.hdr.idFrom, reinterpret_cast<LPARAM>(&activate));
}

void CRecordTreeCtrl::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  SetFocus();  // an open editor closes and keeps its text first
  CListCtrl::OnHScroll(code, pos, bar);
}

void CRecordTreeCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  SetFocus();
  CListCtrl::OnVScroll(code, pos, bar);
}

// ---- dragging nodes ----

BOOL CRecordTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == LVN_BEGINDRAG) {
      BeginDrag(reinterpret_cast<const NMLISTVIEW*>(lParam));
      return TRUE;
    }
    if (header->code == LVN_ENDLABELEDIT) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
      // A cancelled label edit comes with a null text and changes nothing.
      if (info->item.pszText) UpdateNodeText(GetNode(info->item.iItem), &info->item);
      return TRUE;
    }
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CRecordTreeCtrl::BeginDrag(const NMLISTVIEW* info) {
  m_pendingEdit = PendingEdit{};
  m_nDragRow = info->iItem;
  m_pDragNode = GetNode(m_nDragRow);
  if (!m_pDragNode) return;
  m_pDragImage.reset(MakeDragImage(m_nDragRow));
  if (m_pDragImage) {
    m_pDragImage->BeginDrag(0, CPoint(0, 0));
    CImageList::DragEnter(this, info->ptAction);
  }
  // The capture brings mouse moves and the button-up here even outside the window. Losing it is
  // how OnMouseMove and OnTimer notice that the drag was broken off.
  SetCapture();
  m_bDragging = TRUE;
}

// Moves the drop highlight, with -1 for none. The drag picture is hidden meanwhile and the window
// painted at once, because repainting under a visible picture would leave traces of it.
void CRecordTreeCtrl::SetDropRow(int row) {
  if (row == m_nDropRow) return;
  if (m_pDragImage) CImageList::DragShowNolock(FALSE);
  if (m_nDropRow >= 0 && m_nDropRow < GetItemCount()) SetItemState(m_nDropRow, 0, LVIS_DROPHILITED);
  m_nDropRow = row;
  if (row >= 0) SetItemState(row, LVIS_DROPHILITED, LVIS_DROPHILITED);
  UpdateWindow();
  if (m_pDragImage) CImageList::DragShowNolock(TRUE);
}

// Ends the timer, picture and capture but keeps the drop row and the dragged node; EndDrag and
// DropDraggedNode clear those themselves.
void CRecordTreeCtrl::StopDragging() {
  KillTimer(kDragTimer);
  if (m_pDragImage) {
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    m_pDragImage.reset();
  }
  m_bDragging = FALSE;
  if (::GetCapture() == m_hWnd) ReleaseCapture();
}

void CRecordTreeCtrl::EndDrag() {
  // Comes before SetDropRow, so the picture is already gone when the highlight is removed.
  StopDragging();
  SetDropRow(-1);
  m_pDragNode = nullptr;
  Invalidate();
}

int CRecordTreeCtrl::EdgeZone() const {
  CRect client;
  GetClientRect(client);
  CHeaderCtrl* header = GetHeaderCtrl();
  CRect headerRect;
  if (header && header->GetSafeHwnd()) header->GetWindowRect(headerRect);
  return headerRect.Height();
}

// The upper zone begins below the header. With a window of 300, a header of 20 and 16-pixel
// images, y below 36 or above 284 is near an edge.
BOOL CRecordTreeCtrl::NearEdge(CPoint point) const {
  CRect client;
  GetClientRect(client);
  return point.y < client.top + EdgeZone() + m_nImageHeight || point.y > client.bottom - m_nImageHeight;
}

void CRecordTreeCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bDragging) {
    CListCtrl::OnMouseMove(flags, point);
    return;
  }
  // Each move stops the timer, so it fires only after the pointer has rested for kDragTimerMs.
  KillTimer(kDragTimer);
  const BOOL ended = ::GetCapture() != m_hWnd || (flags & (MK_RBUTTON | MK_MBUTTON)) ||
                     (::GetAsyncKeyState(VK_ESCAPE) & 0x8000);
  if (ended) {
    EndDrag();
    return;
  }
  if (m_pDragImage) CImageList::DragMove(point);
  const int row = RowAt(point, nullptr);
  SetDropRow(row);
  CRecordTreeItem* drop = GetNode(row);
  if (NearEdge(point) || (drop && drop->HasChildren() && drop->m_nCollapsed)) SetTimer(kDragTimer, kDragTimerMs, nullptr);
}

void CRecordTreeCtrl::OnTimer(UINT_PTR id) {
  if (id != kDragTimer) {
    CListCtrl::OnTimer(id);
    return;
  }
  if (::GetCapture() != m_hWnd || !m_bDragging) {
    EndDrag();
    return;
  }
  // Started again so that scrolling repeats while the pointer rests at an edge. The return after a
  // successful scroll leaves it running; any other way through reaches the KillTimer at the end.
  SetTimer(kDragTimer, kDragTimerMs, nullptr);
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  CRect client;
  GetClientRect(client);
  if (NearEdge(point)) {
    const int top = GetTopIndex();
    if (m_pDragImage) CImageList::DragShowNolock(FALSE);
    SendMessage(WM_VSCROLL, point.y > client.bottom - m_nImageHeight ? SB_LINEDOWN : SB_LINEUP, 0);
    UpdateWindow();
    if (m_pDragImage) CImageList::DragShowNolock(TRUE);
    // An unchanged top row means the list is at its end, and the node under the pointer may then
    // be opened instead.
    if (GetTopIndex() != top) {
      if (m_pDragImage) CImageList::DragMove(point);
      return;
    }
  }
  const int row = RowAt(point, nullptr);
  CRecordTreeItem* drop = GetNode(row);
  if (drop && drop->HasChildren() && drop->m_nCollapsed && m_pDragNode) {
    if (m_pDragImage) CImageList::DragShowNolock(FALSE);
    int last = row;
    ExpandWithHooks(drop, row, &last);
    m_nDragRow = m_pDragNode->m_nRow;  // rows below the drop row moved
    UpdateWindow();
    if (m_pDragImage) CImageList::DragShowNolock(TRUE);
  }
  KillTimer(kDragTimer);
}

void CRecordTreeCtrl::DropDraggedNode() {
  // Row and node are read before the calls below clear them.
  const int dropRow = m_nDropRow;
  CRecordTreeItem* dragged = m_pDragNode;
  StopDragging();
  SetDropRow(-1);
  m_pDragNode = nullptr;
  CRecordTreeItem* drop = GetNode(dropRow);
  // A drop must land on a node above the dragged one's level that is neither a root nor its
  // present parent. With records at level 2 and fields at level 3, a field may go to another
  // record but not onto a field.
  const BOOL refused = !dragged || !drop || drop == dragged || IsRootNode(dragged) || drop->m_nLevel == 1 ||
                       dragged->m_pParent == drop || drop->m_nLevel >= dragged->m_nLevel || IsInSubtree(dragged, drop);
  if (refused) {
    Invalidate();
    return;
  }
  BeginWaitCursor();
  SetRedraw(FALSE);
  if (MoveFieldNode(dragged, drop, CopyItemInfo(dragged->m_pInfo.get()), !drop->m_nCollapsed)) {
    // The new node was appended, so it is the target's last child. Its children are copied while
    // the old node still exists.
    CopyChildren(dragged, drop->m_children.back().get());
    SetItemState(drop->m_nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Looked up afresh, because a row inserted above has moved the old one: from 7 to 8, for
    // example. The rows go before the node, as they point to it.
    const int row = GetNodeRow(dragged);
    if (row >= 0)
      for (int i = row + CountShownBelow(dragged); i >= row; --i) DeleteItem(i);
    DeleteNode(dragged, TRUE);
    RenumberRows();
  }
  SetRedraw(TRUE);
  Invalidate();
  EndWaitCursor();
}

// Copies the nodes below one node to another, level by level, without rows. InsertNode leaves each
// parent that receives a child closed, so the copies appear when the user opens it.
void CRecordTreeCtrl::CopyChildren(const CRecordTreeItem* from, CRecordTreeItem* to) {
  for (const auto& child : from->m_children) {
    CRecordItemInfo* info = CopyItemInfo(child->m_pInfo.get());
    // A null copy is replaced by an info with just the label, so that the node keeps its kind.
    if (!info) {
      info = new CRecordItemInfo;
      info->m_strLabel = child->m_pInfo->m_strLabel;
    }
    CRecordTreeItem* copy = InsertNode(to, info, FALSE);
    if (copy) CopyChildren(child.get(), copy);
  }
}
