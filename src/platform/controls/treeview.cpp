// The tree view window class: its items, selection, expansion and TVM_ messages.
#include <algorithm>
#include <cstring>

#include "commonctl_classes.h"
#include "imagelist_internal.h"
#include "platform/imagelist.h"
#include "treeview_control.h"

namespace orvex::controls {

namespace {
constexpr int kTextBuffer = 260;  // what a parent may put into a display-info text

// These four are special values rather than item ids, so they have to be filtered out before a
// handle is looked up.
bool IsPseudo(HTREEITEM item) { return item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST || item == TVI_SORT; }
}  // namespace

// m_root is the parent of the top-level items but has no entry in m_nodes, so Find cannot return
// it. Its expanded bit is set here because Expand refuses the root.
TreeViewControl::TreeViewControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {
  m_root.state = TVIS_EXPANDED;
}

// Frees what the control made for itself, the checkbox images and the bold font. m_font and image
// lists set by message are left to whoever supplied them.
TreeViewControl::~TreeViewControl() {
  if (m_ownChecks) ImageList_Destroy(m_ownChecks);
  if (m_bold) ::DeleteObject(m_bold);
}

// Looks the message up in a table built on first use, and brings the layout up to date before the
// handler runs unless the message is listed in kModelOnly.
bool TreeViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, &TreeViewControl::OnCreate},
      {WM_DESTROY, &TreeViewControl::OnDestroy},
      {WM_SIZE, &TreeViewControl::OnSize},
      {WM_PAINT, &TreeViewControl::OnPaint},
      {WM_PRINTCLIENT, &TreeViewControl::OnPaint},
      {WM_ERASEBKGND, &TreeViewControl::OnEraseBkgnd},
      {WM_SETFONT, &TreeViewControl::OnSetFont},
      {WM_GETFONT, &TreeViewControl::OnGetFont},
      {WM_STYLECHANGED, &TreeViewControl::OnStyleChanged},
      {WM_SETREDRAW, &TreeViewControl::OnSetRedraw},
      {WM_SETFOCUS, &TreeViewControl::OnSetFocus},
      {WM_KILLFOCUS, &TreeViewControl::OnKillFocus},
      {WM_GETDLGCODE, &TreeViewControl::OnGetDlgCode},
      {WM_LBUTTONDOWN, &TreeViewControl::OnLButtonDown},
      {WM_LBUTTONUP, &TreeViewControl::OnLButtonUp},
      {WM_LBUTTONDBLCLK, &TreeViewControl::OnLButtonDblClk},
      {WM_RBUTTONDOWN, &TreeViewControl::OnRButtonDown},
      {WM_RBUTTONUP, &TreeViewControl::OnRButtonUp},
      {WM_MOUSEMOVE, &TreeViewControl::OnMouseMove},
      {WM_MOUSELEAVE, &TreeViewControl::OnMouseLeave},
      {WM_CAPTURECHANGED, &TreeViewControl::OnCaptureChanged},
      {WM_TIMER, &TreeViewControl::OnTimer},
      {WM_KEYDOWN, &TreeViewControl::OnKeyDown},
      {WM_CHAR, &TreeViewControl::OnChar},
      {WM_VSCROLL, &TreeViewControl::OnVScroll},
      {WM_HSCROLL, &TreeViewControl::OnHScroll},
      {WM_MOUSEWHEEL, &TreeViewControl::OnMouseWheel},
      {TVM_INSERTITEM, &TreeViewControl::OnInsertItem},
      {TVM_DELETEITEM, &TreeViewControl::OnDeleteItem},
      {TVM_EXPAND, &TreeViewControl::OnExpand},
      {TVM_GETITEMRECT, &TreeViewControl::OnGetItemRect},
      {TVM_GETCOUNT, &TreeViewControl::OnGetCount},
      {TVM_GETINDENT, &TreeViewControl::OnGetIndent},
      {TVM_SETINDENT, &TreeViewControl::OnSetIndent},
      {TVM_GETIMAGELIST, &TreeViewControl::OnGetImageList},
      {TVM_SETIMAGELIST, &TreeViewControl::OnSetImageList},
      {TVM_GETNEXTITEM, &TreeViewControl::OnGetNextItem},
      {TVM_SELECTITEM, &TreeViewControl::OnSelectItem},
      {TVM_GETITEM, &TreeViewControl::OnGetItem},
      {TVM_SETITEM, &TreeViewControl::OnSetItem},
      {TVM_EDITLABEL, &TreeViewControl::OnEditLabel},
      {TVM_GETEDITCONTROL, &TreeViewControl::OnGetEditControl},
      {TVM_GETVISIBLECOUNT, &TreeViewControl::OnGetVisibleCount},
      {TVM_HITTEST, &TreeViewControl::OnHitTest},
      {TVM_CREATEDRAGIMAGE, &TreeViewControl::OnCreateDragImage},
      {TVM_SORTCHILDREN, &TreeViewControl::OnSortChildren},
      {TVM_ENSUREVISIBLE, &TreeViewControl::OnEnsureVisible},
      {TVM_SORTCHILDRENCB, &TreeViewControl::OnSortChildrenCB},
      {TVM_ENDEDITLABELNOW, &TreeViewControl::OnEndEditLabelNow},
      {TVM_SETITEMHEIGHT, &TreeViewControl::OnSetItemHeight},
      {TVM_GETITEMHEIGHT, &TreeViewControl::OnGetItemHeight},
      {TVM_SETBKCOLOR, &TreeViewControl::OnSetBkColor},
      {TVM_GETBKCOLOR, &TreeViewControl::OnGetBkColor},
      {TVM_SETTEXTCOLOR, &TreeViewControl::OnSetTextColor},
      {TVM_GETTEXTCOLOR, &TreeViewControl::OnGetTextColor},
      {TVM_SETLINECOLOR, &TreeViewControl::OnSetLineColor},
      {TVM_GETLINECOLOR, &TreeViewControl::OnGetLineColor},
      {TVM_GETITEMSTATE, &TreeViewControl::OnGetItemState},
  };
  // This message's number comes from a function call, so it is compared here instead of sitting in
  // the table. It also returns before Sync.
  if (message == LabelEditDoneMessage()) {
    *result = OnLabelEditDone(wParam, lParam);
    return true;
  }
  // Messages about the items alone leave the layout for later.
  static const UINT kModelOnly[] = {TVM_INSERTITEM, TVM_DELETEITEM, TVM_SETITEM,   TVM_GETITEM,     TVM_GETCOUNT,
                                    TVM_EXPAND,     TVM_GETNEXTITEM, TVM_GETITEMSTATE, TVM_SORTCHILDREN, TVM_SORTCHILDRENCB};
  // Filling a tree with a thousand TVM_INSERTITEM messages thus runs no Sync here; the next
  // message outside the list does. A handler that depends on scroll positions should have its
  // message stay out of the list.
  if (std::find(std::begin(kModelOnly), std::end(kModelOnly), message) == std::end(kModelOnly)) Sync();
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Life -------------------------------------------------------------------------------------

LRESULT TreeViewControl::OnCreate(WPARAM, LPARAM) {
  // The same list gets two roles: m_ownChecks marks it for freeing in the destructor, and the
  // TVSIL_STATE slot is the list in use, which the application may replace later.
  if (Style() & TVS_CHECKBOXES) {
    m_ownChecks = CreateCheckBoxImages(16);
    m_images[TVSIL_STATE] = m_ownChecks;
  }
  Sync();
  return 0;
}

// The owner frees what the items' data point at.
LRESULT TreeViewControl::OnDestroy(WPARAM, LPARAM) {
  if (m_edit) EndEdit(true);
  std::vector<Node*> all;
  for (Node* n = m_root.first; n; n = n->next) CollectPostOrder(n, &all);
  // While m_deleting is set, DeleteNode and DeleteAll refuse to work, so a parent that sends
  // TVM_DELETEITEM from its notification handler cannot free nodes still waiting in the vector.
  m_deleting = true;
  for (Node* n : all) {
    if (m_dead) break;
    NotifyTree(TVN_DELETEITEM, 0, n, nullptr);
  }
  m_deleting = false;
  return 0;
}

LRESULT TreeViewControl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  m_font = reinterpret_cast<HFONT>(wParam);
  // The bold font and the cached item widths would no longer match the new font, so both are
  // dropped. A width of -1 means it has to be measured again.
  if (m_bold) ::DeleteObject(m_bold);
  m_bold = nullptr;
  ForgetWidths();
  RowsChanged();
  if (lParam) Redraw();
  return 0;
}

LRESULT TreeViewControl::OnStyleChanged(WPARAM, LPARAM) {
  // Handles checkboxes switched on after creation. A state list the application has already set is
  // kept, and then the items are not touched either.
  if ((Style() & TVS_CHECKBOXES) && !m_images[TVSIL_STATE]) {
    if (!m_ownChecks) m_ownChecks = CreateCheckBoxImages(16);
    m_images[TVSIL_STATE] = m_ownChecks;
    // State image 1 is the unchecked box, stored in the state bits as 0x1000. Items that already
    // have a state image keep it.
    for (auto& [id, node] : m_nodes)
      if (!(node->state & TVIS_STATEIMAGEMASK)) node->state |= INDEXTOSTATEIMAGEMASK(1);
  }
  RowsChanged();
  Redraw();
  return 0;
}

LRESULT TreeViewControl::OnSetRedraw(WPARAM wParam, LPARAM lParam) {
  LRESULT r = ::DefWindowProc(m_hwnd, WM_SETREDRAW, wParam, lParam);
  // The flag is updated before the rows are rebuilt below, so that work already sees drawing as
  // switched on. Switching drawing off does nothing more than store the flag.
  m_redrawOff = !wParam;
  if (wParam) {
    RowsChanged();
    Sync();
    Redraw();
  }
  return r;
}

// ---- Items ------------------------------------------------------------------------------------

TreeViewControl::Node* TreeViewControl::Find(HTREEITEM item) const {
  // A handle is the item's id widened to pointer size, so the handle of a deleted item misses in
  // the map instead of pointing at freed memory.
  if (!item || IsPseudo(item)) return nullptr;
  auto it = m_nodes.find(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(item)));
  // On a 64-bit build the cast above drops the upper half, so 0x100000005 would find item 5. Such
  // values are rejected here.
  if (it == m_nodes.end() || reinterpret_cast<std::uintptr_t>(item) > 0xFFFFFFFFu) return nullptr;
  return it->second.get();
}

TreeViewControl::Node* TreeViewControl::FindOrRoot(HTREEITEM item) {
  // Null and TVI_ROOT both mean the top level here, so a null result tells the caller that the
  // handle is unknown.
  if (!item || item == TVI_ROOT) return &m_root;
  return Find(item);
}

// Walks up from node, so top counts as part of its own subtree and a null node gives false.
bool TreeViewControl::InSubtree(const Node* top, const Node* node) const {
  for (; node; node = node->parent)
    if (node == top) return true;
  return false;
}

int TreeViewControl::Level(const Node* node) const {
  // Starting at -1 makes a top-level item level 0 and its child level 1, while the root itself
  // stays at -1.
  int level = -1;
  for (; node && node != &m_root; node = node->parent) ++level;
  return level;
}

// Sends the parent a TVN_GETDISPINFO request holding the item's current state. The parent may
// write into buffer or point pszText at a string of its own, so buffer must live as long as info
// is read.
void TreeViewControl::AskDisplay(Node* node, UINT mask, NMTVDISPINFO* info, char* buffer, int size) {
  *info = NMTVDISPINFO{};
  info->item.mask = mask;
  info->item.hItem = HandleOf(node);
  info->item.state = node->state;
  info->item.lParam = node->param;
  info->item.pszText = buffer;
  info->item.cchTextMax = size;
  // A parent that leaves an image unanswered gets none drawn, not the list's first one.
  info->item.iImage = I_IMAGENONE;
  info->item.iSelectedImage = I_IMAGENONE;
  // Text the parent leaves unanswered then reads as an empty string.
  buffer[0] = 0;
  SendNotify(m_hwnd, nullptr, TVN_GETDISPINFO, &info->hdr);
}

std::string TreeViewControl::TextOf(Node* node) {
  if (!node->textCallback) return node->text;
  NMTVDISPINFO info;
  char buffer[kTextBuffer];
  // The id is copied before the parent is called, because node may not be read afterwards until
  // the id is found in m_nodes again.
  std::uint32_t id = node->id;
  AskDisplay(node, TVIF_TEXT, &info, buffer, kTextBuffer);
  LPSTR given = info.item.pszText;
  // Reads pszText rather than buffer, since the parent may have redirected it. Null, the callback
  // marker and small integer resource values are not strings and give empty text.
  std::string text = given && !IsCallbackText(given) && !IS_INTRESOURCE(given) ? std::string(given) : std::string();
  // The parent may have deleted the item meanwhile; only a live one keeps the text.
  if ((info.item.mask & TVIF_DI_SETITEM) && m_nodes.count(id)) {
    node->text = text;
    node->textCallback = false;
    node->width = -1;
  }
  return text;
}

int TreeViewControl::ImageOf(Node* node, bool selected) {
  int image = selected ? node->selectedImage : node->image;
  // Fixed images, including negative ones such as I_IMAGENONE, are returned as they are;
  // I_IMAGECALLBACK alone leads to a question to the parent.
  if (image != I_IMAGECALLBACK) return image;
  NMTVDISPINFO info;
  char buffer[kTextBuffer];
  std::uint32_t id = node->id;
  UINT mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  AskDisplay(node, mask, &info, buffer, kTextBuffer);
  image = selected ? info.item.iSelectedImage : info.item.iImage;
  // TVIF_DI_SETITEM is the parent's request to remember the answer. It goes into the field that
  // was asked for, so the other image can remain a callback.
  if ((info.item.mask & TVIF_DI_SETITEM) && m_nodes.count(id)) (selected ? node->selectedImage : node->image) = image;
  return image;
}

bool TreeViewControl::HasChildren(Node* node) {
  if (!node) return false;
  // Real children outrank what the application declared. Without them a declared count decides, so
  // an item with cChildren 1 and no children yet still counts as expandable and can be filled on
  // TVN_ITEMEXPANDING.
  if (node->first) return true;
  if (!node->childrenGiven) return false;
  if (node->children != I_CHILDRENCALLBACK) return node->children > 0;
  NMTVDISPINFO info;
  char buffer[kTextBuffer];
  // The answer is not stored, so the parent is asked again each time this point is reached. An
  // unanswered request leaves cChildren at zero and gives false.
  AskDisplay(node, TVIF_CHILDREN, &info, buffer, kTextBuffer);
  return info.item.cChildren > 0;
}

// Accepts null for a missing side of a notification, such as the old item when there was no caret,
// and then gives zero state and data.
void TreeViewControl::FillItem(const Node* node, TVITEM* item) const {
  item->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  item->hItem = HandleOf(node);
  item->state = node ? node->state : 0;
  item->stateMask = 0xFFFF;
  item->lParam = node ? node->param : 0;
}

// Returns the parent's answer, which Select and Expand treat as a veto when it is nonzero. The
// parent may delete items or destroy the window during the call, so callers have to check m_dead
// and look up ids again before going on.
LRESULT TreeViewControl::NotifyTree(UINT code, UINT action, Node* oldNode, Node* newNode, POINT pt) {
  NMTREEVIEW nm{};
  nm.action = action;
  FillItem(oldNode, &nm.itemOld);
  FillItem(newNode, &nm.itemNew);
  nm.ptDrag = pt;
  return SendNotify(m_hwnd, nullptr, code, &nm.hdr);
}

// Moves the caret, asking the parent first (unless forced, as when the caret's item goes).
bool TreeViewControl::Select(Node* node, UINT action, bool force) {
  // Selecting the caret item again sends no notifications but still brings it into view.
  if (node == m_caret) {
    if (node) EnsureVisible(node);
    return true;
  }
  Node* old = m_caret;
  std::uint32_t newId = node ? node->id : 0;
  // A forced move sends the question too, but goes ahead whatever the answer is.
  if (NotifyTree(TVN_SELCHANGING, action, old, node) && !force) return false;
  if (m_dead) return false;
  if (newId && !m_nodes.count(newId)) return false;  // deleted by the parent meanwhile
  if (m_caret) m_caret->state &= ~static_cast<UINT>(TVIS_SELECTED);
  RedrawNode(m_caret);
  // The parent may have moved the caret or deleted the old item while answering, so the old
  // pointer is read again here.
  old = m_caret;
  m_caret = node;
  if (node) {
    node->state |= TVIS_SELECTED;
    EnsureVisible(node);
    RedrawNode(node);
  }
  NotifyTree(TVN_SELCHANGED, action, old, node);
  return true;
}

// By the user the parent is always asked and told; by TVM_EXPAND only while the item has never
// been expanded, as the classic control does.
bool TreeViewControl::Expand(Node* node, UINT code, bool byUser) {
  if (!node || node == &m_root) return false;
  // TVE_TOGGLE is both direction bits together: collapse is 1, expand is 2, toggle is 3. A code of
  // 0x8001, collapse with TVE_COLLAPSERESET, gives 1 here and the reset bit is tested separately.
  UINT what = code & TVE_TOGGLE;
  bool expanded = IsExpanded(node);
  if (what == TVE_TOGGLE) what = expanded ? TVE_COLLAPSE : TVE_EXPAND;
  if (what == 0) return false;
  if (what == TVE_EXPAND && expanded) return true;
  // A collapse with reset goes on even for a closed item, because its children still have to be
  // deleted.
  if (what == TVE_COLLAPSE && !expanded && !(code & TVE_COLLAPSERESET)) return true;
  bool notify = byUser || !(node->state & TVIS_EXPANDEDONCE);
  std::uint32_t id = node->id;
  if (notify && (NotifyTree(TVN_ITEMEXPANDING, what, nullptr, node) || m_dead || !m_nodes.count(id))) return false;
  // Children may have been added while expanding; with none the item stays as it is.
  if (what == TVE_EXPAND && !HasChildren(node)) return false;
  if (what == TVE_EXPAND) {
    node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    node->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    // The caret must not stay on an item hidden by the collapse, so it moves up to the collapsed
    // one. This happens after the expanded bit is cleared and calls the parent, hence the new
    // check below.
    if (m_caret && m_caret != node && InSubtree(node, m_caret)) Select(node, TVC_UNKNOWN, true);
    if (m_dead || !m_nodes.count(id)) return false;
    if (code & TVE_COLLAPSERESET) {
      // Each pass deletes the current first child with its whole subtree. A refused deletion
      // returns false and ends the loop, which would otherwise never finish.
      while (node->first && DeleteNode(node->first)) {
      }
      // With this bit cleared, the next TVM_EXPAND asks and tells the parent again, so it can
      // refill the item.
      node->state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
    }
  }
  RowsChanged();
  Redraw();
  if (notify) NotifyTree(TVN_ITEMEXPANDED, what, nullptr, node);
  return true;
}

void TreeViewControl::ExpandAll(Node* node) {
  // Expand also returns true for an item that is already open, so the walk continues below it. It
  // returns false for one without children, which ends the recursion there.
  if (!node || !Expand(node, TVE_EXPAND, true)) return;
  std::vector<std::uint32_t> children;
  // Ids are collected instead of pointers because each expansion notifies the parent, which may
  // delete later siblings; those then miss in the map and are skipped.
  for (Node* c = node->first; c; c = c->next) children.push_back(c->id);
  for (std::uint32_t id : children) {
    auto it = m_nodes.find(id);
    if (m_dead) return;
    if (it != m_nodes.end()) ExpandAll(it->second.get());
  }
}

// Puts node behind after, or first if after is null. Both ends of the parent's list are kept
// right, and after must be a child of the same parent.
void TreeViewControl::Link(Node* parent, Node* after, Node* node) {
  node->parent = parent;
  node->prev = after;
  node->next = after ? after->next : parent->first;
  if (node->next)
    node->next->prev = node;
  else
    parent->last = node;
  if (after)
    after->next = node;
  else
    parent->first = node;
}

// Closes the gap among the siblings and clears the node's own links, but leaves its children
// attached and does not free it.
void TreeViewControl::Unlink(Node* node) {
  Node* parent = node->parent;
  if (node->prev)
    node->prev->next = node->next;
  else
    parent->first = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    parent->last = node->prev;
  node->parent = node->prev = node->next = nullptr;
}

void TreeViewControl::ForgetWidths() {
  for (auto& [id, node] : m_nodes) node->width = -1;
}

// Children come before their item, so the parent hears of a whole branch from the leaves up and an
// item's data is released after that of its descendants.
void TreeViewControl::CollectPostOrder(Node* node, std::vector<Node*>* out) const {
  for (Node* c = node->first; c; c = c->next) CollectPostOrder(c, out);
  out->push_back(node);
}

bool TreeViewControl::DeleteNode(Node* node) {
  if (!node || node == &m_root || m_deleting) return false;
  // An edit anywhere in the doomed branch is cancelled first, since m_editNode would otherwise
  // refer to a freed node.
  if (m_editNode && InSubtree(node, m_editNode)) EndEdit(true);
  if (m_caret && InSubtree(node, m_caret)) {
    // The caret moves to a neighbour that stays, as the classic control does.
    Node* next = node->next ? node->next : node->prev ? node->prev : (node->parent != &m_root ? node->parent : nullptr);
    // Among siblings A, B and C, deleting B selects C and deleting C selects B. An only child
    // hands the caret to its parent, and an only top-level item leaves no caret. The move is
    // forced because a veto cannot keep the caret here.
    Select(next, TVC_UNKNOWN, true);
  }
  if (m_dead || !m_nodes.count(node->id)) return false;
  std::vector<Node*> gone;
  CollectPostOrder(node, &gone);
  // Notifications are sent while the whole branch is still linked and stored, so the parent can
  // query the items. The flag blocks nested deletions that would invalidate the collected
  // pointers.
  m_deleting = true;
  for (Node* n : gone) {
    NotifyTree(TVN_DELETEITEM, 0, n, nullptr);
    if (m_dead) return false;
  }
  m_deleting = false;
  // These members are bare pointers into m_nodes and must be cleared before the nodes are erased.
  for (Node* n : gone) {
    if (m_caret == n) m_caret = nullptr;
    if (m_drop == n) m_drop = nullptr;
    if (m_hot == n) m_hot = nullptr;
    if (m_down == n) m_down = nullptr;
  }
  // Has to come before the erase, because it reads the node's links and updates its neighbours.
  Unlink(node);
  for (Node* n : gone) m_nodes.erase(n->id);
  RowsChanged();
  Redraw();
  return true;
}

// Every item at once: each is reported, then the whole tree goes.
void TreeViewControl::DeleteAll() {
  if (m_deleting) return;
  if (m_edit) EndEdit(true);
  // Dropping the caret up front gives one selection change for the whole tree, instead of the
  // caret moving from item to item.
  if (m_caret) Select(nullptr, TVC_UNKNOWN, true);
  if (m_dead) return;
  std::vector<Node*> gone;
  for (Node* n = m_root.first; n; n = n->next) CollectPostOrder(n, &gone);
  m_deleting = true;
  for (Node* n : gone) {
    NotifyTree(TVN_DELETEITEM, 0, n, nullptr);
    if (m_dead) return;
  }
  m_deleting = false;
  m_caret = m_drop = m_hot = m_down = nullptr;
  // The root is not in m_nodes and outlives the clear, so its links have to be reset by hand.
  m_root.first = m_root.last = nullptr;
  m_nodes.clear();
  m_top = 0;
  m_scrollX = 0;
  RowsChanged();
  Redraw();
}

void TreeViewControl::SortChildren(Node* parent, bool recurse, PFNTVCOMPARE compare, LPARAM data) {
  std::vector<Node*> kids;
  for (Node* c = parent->first; c; c = c->next) kids.push_back(c);
  if (compare) {
    // The application's function gets the items' lParam values, not their handles or texts. Stable
    // sorting leaves items that compare equal in their earlier order.
    std::stable_sort(kids.begin(), kids.end(),
                     [&](Node* a, Node* b) { return compare(a->param, b->param, data) < 0; });
  } else {
    std::vector<std::string> texts;
    // Texts are fetched once before sorting, so callback items do not send a notification for each
    // comparison. Sorting indexes keeps texts and kids matched: texts c, a, b give the order 1, 2,
    // 0.
    for (Node* k : kids) texts.push_back(TextOf(k));
    std::vector<size_t> order(kids.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return CompareNoCase(texts[a], texts[b]) < 0; });
    std::vector<Node*> sorted;
    for (size_t i : order) sorted.push_back(kids[i]);
    kids = std::move(sorted);
  }
  // The list is emptied and then rebuilt by appending. Link takes the first node's next from
  // parent->first, so leaving the old value there would tie the new list to the old one.
  parent->first = parent->last = nullptr;
  Node* after = nullptr;
  for (Node* k : kids) {
    Link(parent, after, k);
    after = k;
  }
  if (recurse)
    for (Node* k : kids) SortChildren(k, true, compare, data);
}

TreeViewControl::Node* TreeViewControl::NextVisible(Node* node) {
  // An item inside a collapsed branch has row -1 and so has no next item, and neither does the one
  // in the last row.
  int row = RowOf(node);
  const std::vector<Node*>& rows = Rows();
  return row >= 0 && row + 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row) + 1] : nullptr;
}

TreeViewControl::Node* TreeViewControl::PrevVisible(Node* node) {
  int row = RowOf(node);
  return row > 0 ? Rows()[static_cast<size_t>(row) - 1] : nullptr;
}

// ---- TVM_ messages ----------------------------------------------------------------------------

LRESULT TreeViewControl::OnInsertItem(WPARAM, LPARAM lParam) {
  auto* insert = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
  if (!insert) return 0;
  Node* parent = FindOrRoot(insert->hParent);
  if (!parent) return 0;
  const TVITEMEX& item = insert->itemex;
  auto node = std::make_unique<Node>();
  // Ids count upwards and are not given back on deletion, so an old handle does not come to mean a
  // newer item.
  node->id = m_nextId++;
  if (item.mask & TVIF_TEXT) {
    node->textCallback = IsCallbackText(item.pszText);
    node->text = TextIn(item.pszText);
  }
  if (item.mask & TVIF_IMAGE) node->image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
  if (item.mask & TVIF_PARAM) node->param = item.lParam;
  // The selected bit is left out because the caret has to move through Select, which keeps m_caret
  // and that bit together and notifies the parent.
  if (item.mask & TVIF_STATE) node->state = item.state & item.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
  if (item.mask & TVIF_CHILDREN) {
    node->children = item.cChildren;
    node->childrenGiven = true;
  }
  if (item.mask & TVIF_INTEGRAL) node->integral = std::max(1, item.iIntegral);
  if ((Style() & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK)) node->state |= INDEXTOSTATEIMAGEMASK(1);
  // Appending is the default. It covers TVI_LAST, and also a handle that is unknown or belongs to
  // another parent.
  Node* after = parent->last;
  HTREEITEM where = insert->hInsertAfter;
  if (where == TVI_FIRST) {
    after = nullptr;
  } else if (where == TVI_SORT) {
    std::string text = node->text;
    after = nullptr;
    // Stops at the first child that sorts after the new text, so among A and C a new B lands
    // behind A. Equal texts go behind the existing ones. The children are expected to be in order
    // already.
    for (Node* c = parent->first; c && CompareNoCase(TextOf(c), text) <= 0; c = c->next) after = c;
  } else if (Node* sibling = Find(where); sibling && sibling->parent == parent) {
    after = sibling;
  }
  // The plain pointer is taken before ownership moves into m_nodes, which leaves node empty.
  Node* raw = node.get();
  m_nodes[raw->id] = std::move(node);
  Link(parent, after, raw);
  // An item added below a collapsed parent, or below one that is itself hidden, takes no row, so
  // the row list stays valid.
  if (parent == &m_root || (IsExpanded(parent) && RowOf(parent) >= 0)) RowsChanged();
  if (parent != &m_root) RedrawNode(parent);  // its button may appear
  Redraw();
  return reinterpret_cast<LRESULT>(HandleOf(raw));
}

LRESULT TreeViewControl::OnDeleteItem(WPARAM, LPARAM lParam) {
  auto item = reinterpret_cast<HTREEITEM>(lParam);
  // Reached when the parent sends this message while it is being told of a deletion.
  if (m_deleting) return FALSE;
  if (!item || item == TVI_ROOT) {
    DeleteAll();
    return TRUE;
  }
  return DeleteNode(Find(item));
}

LRESULT TreeViewControl::OnExpand(WPARAM wParam, LPARAM lParam) {
  // Passing false marks the request as coming from the program, so the parent is notified until
  // the item has been expanded once.
  return Expand(Find(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam), false);
}

LRESULT TreeViewControl::OnGetItemRect(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return FALSE;
  // The caller puts the item's handle at the start of the rectangle.
  HTREEITEM item = nullptr;
  // A handle is 8 bytes on 64-bit and covers both left and top, while a RECT is aligned for 4
  // bytes. Copying the bytes avoids a misaligned read.
  std::memcpy(&item, r, sizeof(item));
  Node* node = Find(item);
  int row = node ? RowOf(node) : -1;
  // Items in collapsed branches have no row and therefore no rectangle.
  if (row < 0) return FALSE;
  Parts p = PartsOf(row);
  *r = wParam ? p.label : p.row;
  return TRUE;
}

LRESULT TreeViewControl::OnSetIndent(WPARAM wParam, LPARAM) {
  m_indent = std::max(0, static_cast<int>(wParam));
  Redraw();
  UpdateScrollBars();
  return 0;
}

LRESULT TreeViewControl::OnGetImageList(WPARAM wParam, LPARAM) {
  return wParam == TVSIL_NORMAL || wParam == TVSIL_STATE ? reinterpret_cast<LRESULT>(m_images[wParam]) : 0;
}

LRESULT TreeViewControl::OnSetImageList(WPARAM wParam, LPARAM lParam) {
  if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) return 0;
  HIMAGELIST old = std::exchange(m_images[wParam], reinterpret_cast<HIMAGELIST>(lParam));
  // The control's own checkbox list is not handed back, because a caller may destroy the list it
  // gets and the destructor frees this one.
  if (wParam == TVSIL_STATE && old == m_ownChecks) old = nullptr;
  RowsChanged();
  Redraw();
  return reinterpret_cast<LRESULT>(old);
}

LRESULT TreeViewControl::OnGetNextItem(WPARAM wParam, LPARAM lParam) {
  Node* node = Find(reinterpret_cast<HTREEITEM>(lParam));
  Node* out = nullptr;
  switch (wParam) {
    case TVGN_ROOT: out = m_root.first; break;
    case TVGN_NEXT: out = node ? node->next : nullptr; break;
    case TVGN_PREVIOUS: out = node ? node->prev : nullptr; break;
    // The internal root has no handle to give out, so a top-level item reports no parent.
    case TVGN_PARENT: out = node && node->parent != &m_root ? node->parent : nullptr; break;
    case TVGN_CHILD: out = node ? node->first : (lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT ? m_root.first : nullptr); break;
    // m_top can lie past the end after rows have gone: 12 with 5 rows gives index 4. The test for
    // empty comes first because the upper bound would be -1 without rows.
    case TVGN_FIRSTVISIBLE: out = Rows().empty() ? nullptr : Rows()[static_cast<size_t>(std::clamp(m_top, 0, static_cast<int>(Rows().size()) - 1))]; break;
    case TVGN_NEXTVISIBLE: out = node ? NextVisible(node) : nullptr; break;
    case TVGN_PREVIOUSVISIBLE: out = node ? PrevVisible(node) : nullptr; break;
    case TVGN_DROPHILITE: out = m_drop; break;
    case TVGN_CARET: out = m_caret; break;
    // This is the last row of the whole expanded tree, which may be scrolled out of view.
    case TVGN_LASTVISIBLE: out = Rows().empty() ? nullptr : Rows().back(); break;
  }
  return reinterpret_cast<LRESULT>(HandleOf(out));
}

LRESULT TreeViewControl::OnSelectItem(WPARAM wParam, LPARAM lParam) {
  auto item = reinterpret_cast<HTREEITEM>(lParam);
  Node* node = Find(item);
  if (item && !node) return FALSE;
  // The low byte holds the action and the higher bits may carry flags. A null item is allowed, and
  // clears the caret or the drop target.
  switch (wParam & 0xFF) {
    case TVGN_CARET: return Select(node, TVC_UNKNOWN);
    case TVGN_DROPHILITE:
      if (m_drop) {
        m_drop->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
        RedrawNode(m_drop);
      }
      m_drop = node;
      if (node) {
        node->state |= TVIS_DROPHILITED;
        RedrawNode(node);
      }
      if (m_caret) RedrawNode(m_caret);
      return TRUE;
    case TVGN_FIRSTVISIBLE:
      if (!node) return FALSE;
      EnsureVisible(node);
      ScrollTo(RowOf(node), m_scrollX);
      return TRUE;
  }
  return FALSE;
}

LRESULT TreeViewControl::OnGetItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<TVITEM*>(lParam);
  Node* node = item ? Find(item->hItem) : nullptr;
  if (!node) return FALSE;
  std::uint32_t id = node->id;
  if (item->mask & TVIF_TEXT) CopyOut(TextOf(node), item->pszText, item->cchTextMax);
  // Fetching the text may have called the parent, so the item is looked up again before node is
  // read further.
  if (!m_nodes.count(id)) return FALSE;
  if (item->mask & TVIF_IMAGE) item->iImage = node->image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node->selectedImage;
  if (item->mask & TVIF_PARAM) item->lParam = node->param;
  if (item->mask & TVIF_STATE) item->state = node->state & item->stateMask;
  // An item with real children reports 1 whatever was declared. Otherwise the declared value is
  // returned, which may be I_CHILDRENCALLBACK, and an item without one reports 0.
  if (item->mask & TVIF_CHILDREN) item->cChildren = node->childrenGiven && !node->first ? node->children : (node->first ? 1 : 0);
  // The mask bit is the caller's statement that it passed the larger structure; without it the
  // extra field must not be touched.
  if (item->mask & TVIF_INTEGRAL) reinterpret_cast<TVITEMEX*>(item)->iIntegral = node->integral;
  return TRUE;
}

LRESULT TreeViewControl::OnSetItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<const TVITEM*>(lParam);
  Node* node = item ? Find(item->hItem) : nullptr;
  if (!node) return FALSE;
  bool layout = false;
  if (item->mask & TVIF_TEXT) {
    node->textCallback = IsCallbackText(item->pszText);
    node->text = TextIn(item->pszText);
    node->width = -1;
    layout = true;
  }
  if (item->mask & TVIF_IMAGE) node->image = item->iImage;
  if (item->mask & TVIF_SELECTEDIMAGE) node->selectedImage = item->iSelectedImage;
  if (item->mask & TVIF_PARAM) node->param = item->lParam;
  if (item->mask & TVIF_CHILDREN) {
    node->children = item->cChildren;
    node->childrenGiven = true;
  }
  if (item->mask & TVIF_INTEGRAL) {
    node->integral = std::max(1, reinterpret_cast<const TVITEMEX*>(item)->iIntegral);
    layout = true;
  }
  if (item->mask & TVIF_STATE) {
    UINT old = node->state;
    // Bits outside the mask survive: state 0x22 with mask 0x20 and new state 0 becomes 0x02. That
    // clears TVIS_EXPANDED, so the rows are rebuilt, but no expand notification is sent on this
    // path.
    node->state = (old & ~item->stateMask) | (item->state & item->stateMask);
    layout = layout || ((old ^ node->state) & TVIS_EXPANDED);
    // Bold text has a different width, so the cached one is dropped.
    if ((old ^ node->state) & TVIS_BOLD) node->width = -1;
    // Keeps m_drop in step with the highlight bit, so that setting it on one item takes it away
    // from the previous target.
    if ((node->state & TVIS_DROPHILITED) && m_drop != node) {
      if (m_drop) m_drop->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
      m_drop = node;
    } else if (!(node->state & TVIS_DROPHILITED) && m_drop == node) {
      m_drop = nullptr;
    }
  }
  if (layout) RowsChanged();
  Redraw();
  return TRUE;
}

LRESULT TreeViewControl::OnGetItemState(WPARAM wParam, LPARAM lParam) {
  Node* node = Find(reinterpret_cast<HTREEITEM>(wParam));
  return node ? node->state & static_cast<UINT>(lParam) : 0;
}

LRESULT TreeViewControl::OnEditLabel(WPARAM, LPARAM lParam) {
  // False keeps the typed text, as it does for TVM_ENDEDITLABELNOW. The handle is looked up
  // afterwards because ending the edit may change the tree.
  if (m_edit) EndEdit(false);
  return reinterpret_cast<LRESULT>(StartEdit(Find(reinterpret_cast<HTREEITEM>(lParam))));
}

LRESULT TreeViewControl::OnEndEditLabelNow(WPARAM wParam, LPARAM) {
  if (!m_edit) return FALSE;
  EndEdit(wParam != 0);
  return TRUE;
}

LRESULT TreeViewControl::OnHitTest(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
  if (!info) return 0;
  info->hItem = HandleOf(HitTest(info->pt, &info->flags));
  return reinterpret_cast<LRESULT>(info->hItem);
}

// An image of the item's image and label, for dragging it.
LRESULT TreeViewControl::OnCreateDragImage(WPARAM, LPARAM lParam) {
  Node* node = Find(reinterpret_cast<HTREEITEM>(lParam));
  if (!node) return 0;
  std::string text = TextOf(node);
  int imageCx = 0, imageCy = 0;
  if (NormalImages()) ImageList_GetIconSize(NormalImages(), &imageCx, &imageCy);
  int height = std::max(ItemHeight(), imageCy);
  // A 16 pixel image and a 50 pixel text give 16 + 2 + 50 + 4 = 72. Without an image the gap goes
  // too, leaving 54.
  int width = std::max(1, imageCx + (imageCx ? 2 : 0) + TextWidth(m_font, text) + 4);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_WINDOW));
  int image = ImageOf(node, false);
  if (NormalImages() && image >= 0) ImageList_Draw(NormalImages(), image, dc, 0, (height - imageCy) / 2, ILD_TRANSPARENT);
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  // With that 16 pixel image the text starts at 20, which leaves 2 spare pixels on each side of
  // it.
  RECT label{imageCx + (imageCx ? 2 : 0) + 2, 0, width, height};
  ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // The bitmap has been selected out of the memory DC by now, as it must be before it is added to
  // a list or deleted.
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1);
  ImageList_Add(list, bitmap, nullptr);
  ::DeleteObject(bitmap);
  // The new list passes to the sender, and the control keeps no reference to it.
  return reinterpret_cast<LRESULT>(list);
}

LRESULT TreeViewControl::OnSortChildren(WPARAM wParam, LPARAM lParam) {
  Node* parent = FindOrRoot(reinterpret_cast<HTREEITEM>(lParam));
  if (!parent) return FALSE;
  SortChildren(parent, wParam != 0, nullptr, 0);
  RowsChanged();
  Redraw();
  return TRUE;
}

LRESULT TreeViewControl::OnSortChildrenCB(WPARAM wParam, LPARAM lParam) {
  auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
  Node* parent = sort ? FindOrRoot(sort->hParent) : nullptr;
  if (!parent || !sort->lpfnCompare) return FALSE;
  SortChildren(parent, wParam != 0, sort->lpfnCompare, sort->lParam);
  RowsChanged();
  Redraw();
  return TRUE;
}

LRESULT TreeViewControl::OnEnsureVisible(WPARAM, LPARAM lParam) {
  return EnsureVisible(Find(reinterpret_cast<HTREEITEM>(lParam)));
}

// -1 restores the height from the font and images; odd heights round down unless
// TVS_NONEVENHEIGHT. The answer is the old height.
LRESULT TreeViewControl::OnSetItemHeight(WPARAM wParam, LPARAM) {
  int old = ItemHeight();
  // The height is a signed 16-bit value, so 0xFFFF arrives as -1 even if the upper bits of wParam
  // are clear. Zero and other negative values change nothing.
  int h = static_cast<int>(static_cast<short>(LOWORD(wParam)));
  if (h == -1) {
    m_itemHeight = 0;
  } else if (h > 0) {
    // 17 becomes 16. A height of 1 is exempt because rounding would give 0, which stands for the
    // automatic height.
    if (!(Style() & TVS_NONEVENHEIGHT) && h > 1) h &= ~1;
    m_itemHeight = h;
  }
  RowsChanged();
  Redraw();
  return old;
}

LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<TreeViewControl>(hwnd, message, wParam, lParam);
}

// Without CS_DBLCLKS the window would not receive WM_LBUTTONDBLCLK, which the handler table relies
// on.
void RegisterTreeViewClass() { RegisterControlClass(WC_TREEVIEW, TreeViewProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
