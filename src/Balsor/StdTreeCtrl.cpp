/*
 * Shows bound data as a tree: one field gives the depth of each row, another its text, and two
 * optional ones its image numbers. FindBindables fetches the fields, then Update empties the tree
 * and has AddToTree turn the flat list of depths into branches, with InsertAt adding each node.
 * Without the depth and text fields the tree stays empty. Selection changes and double clicks go
 * to the script with the item's handle and text.
 */
#include "StdTreeCtrl.h"

#include <algorithm>

#include "Field.h"
#include "IScript.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/windowdc.h"

namespace {

const char kClassId[] = "{C3EAF646-23C9-4658-97BA-D3ECA815E4A0}";
const char kClassName[] = "Standard.TreeCtrl.1";

// The window's image list for a resource; an empty resource gives none.
void MakeImageList(const CImageListRes& resource, CImageList& list) {
  list.DeleteImageList();
  if (resource.IsEmpty()) return;
  const CSize size = resource.GetImageSize();
  // On failure the list is left without a handle, which Create checks before giving it to the
  // tree.
  if (!list.Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, resource.GetImageCount(), resource.GetGrow())) return;
  list.Add(resource.GetPicture().GetBitmap(), resource.GetMaskColor());
}

// Value i of a bound field as a number, or `missing` when the field is not bound or short.
long LongAt(IField* field, int index, long missing) {
  return field && index < field->GetCount() ? field->GetAtLong(index) : missing;
}

}  // namespace

CStdTreeCtrl::CStdTreeCtrl() {
  DefineClass(kClassId, kClassName);
  m_szDefault = CSize(100, 100);
  m_NormalImage.FromID(0);
  // These names are the keys FindBindables looks the fields up by, so both places must change
  // together.
  AddBindable("Levels", 0);
  AddBindable("Values", 0);
  AddBindable("Normal Images", 0);
  AddBindable("Selected Images", 0);
}

CStdTreeCtrl::~CStdTreeCtrl() {
  // Before the image lists go: the window draws with them.
  if (m_hWnd) DestroyWindow();
}

void CStdTreeCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdTreeCtrl;
  AddProperty("NormalImage", "Appearance", "s", EDITOR_IMAGELIST, "", "", &C::getNormalImage, &C::setNormalImage,
              "Imagelist for noraml node");
  AddProperty("SelectedImage", "Appearance", "s", EDITOR_IMAGELIST, "", "", &C::getSelectedImage,
              &C::setSelectedImage, "Imagelist for selected node");
  AddMethod("ExpandAll", "()", "", &C::fnExpandAll, "Call this function to expand all child items");
  AddEvent("OnSelchange", "(self, nOldHandle, nNewHandle, strOldText, strNewText)",
           "Invoked when selection is changed");
  AddEvent("OnDblClick", "(self, Handle, strText)", "Invoked when mouse left button double clicked");
}

int CStdTreeCtrl::getNormalImage(std::u16string& out) { return ReturnStr(out, m_NormalImage.ToPropertyString()); }
// Only stores the resource. The window's image list is made in Create, so a tree already on screen
// keeps its old images.
int CStdTreeCtrl::setNormalImage(const std::u16string& text) {
  m_NormalImage.FromPropertyString(CString(text));
  return 1;
}

int CStdTreeCtrl::getSelectedImage(std::u16string& out) { return ReturnStr(out, m_SelectedImage.ToPropertyString()); }
int CStdTreeCtrl::setSelectedImage(const std::u16string& text) {
  m_SelectedImage.FromPropertyString(CString(text));
  return 1;
}

// The tree takes a new background at once; nothing else is repainted.
int CStdTreeCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  if (m_hWnd) SetBkColor(m_BackColor);
  return 1;
}

BOOL CStdTreeCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                TVS_SHOWSELALWAYS;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CWnd::CreateEx(0, WC_TREEVIEW, "", style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(),
                      m_rcRect.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create");
    return FALSE;
  }
  SetBkColor(m_BackColor);
  SetTextColor(m_ForeColor);
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  // Made again with each new window from the resources as they are now set.
  MakeImageList(m_NormalImage, m_ilNormal);
  MakeImageList(m_SelectedImage, m_ilSelected);
  SetImageList(m_ilNormal.GetSafeHandle() ? &m_ilNormal : nullptr, TVSIL_NORMAL);
  SetImageList(m_ilSelected.GetSafeHandle() ? &m_ilSelected : nullptr, TVSIL_STATE);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

void CStdTreeCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pLevelsField = GetBind("Levels");
  m_pValuesField = GetBind("Values");
  m_pNormalImagesField = GetBind("Normal Images");
  m_pSelectedImagesField = GetBind("Selected Images");
}

int CStdTreeCtrl::Update() {
  if (!m_hWnd) return 1;
  // Each update rebuilds the whole tree, so item handles a script kept from earlier events are no
  // longer valid.
  DeleteAllItems();
  // The parent level of -1 lets rows of level 0 stand at the top. A negative level there would end
  // the filling.
  AddToTree(TVI_ROOT, 0, -1);
  return 1;
}

// Adds rows from first on under parent and returns the last row it used, so that the caller's ++i
// moves to the next one. For levels 0, 1, 1, 0 the top call adds row 0, a nested call adds rows 1
// and 2 under it and returns 2 on meeting row 3, and the top call goes on with row 3.
int CStdTreeCtrl::AddToTree(HTREEITEM parent, int first, int parentLevel) {
  if (!m_pLevelsField || !m_pValuesField) return 0;
  const int count = static_cast<int>(m_pLevelsField->GetCount());
  // No level can exceed kMaxLevel, so the first row is never taken as deeper than a previous row
  // that does not exist, which would leave it without a parent item.
  int previous = kMaxLevel;
  HTREEITEM last = nullptr;
  int i = first;
  for (; i < count; ++i) {
    // The cap also bounds the recursion, since each nested call handles only levels deeper than
    // its parent's.
    const int level = static_cast<int>(std::min<long>(m_pLevelsField->GetAtLong(i), kMaxLevel));
    if (level > previous) {
      // Deeper than the item before: its children, up to the item that closes the branch.
      i = AddToTree(last, i, previous);
      continue;
    }
    // Skipped levels do no harm: for 0, 3, 1 the last row is not deeper than 3 but still deeper
    // than 0, so both later rows become children of the first.
    if (level <= parentLevel) return i - 1;
    last = InsertAt(parent, i);
    previous = level;
  }
  return i;
}

HTREEITEM CStdTreeCtrl::InsertAt(HTREEITEM parent, int index) {
  // Short fields give an empty text and the default images rather than a read past their end.
  const char* text = index < m_pValuesField->GetCount() ? m_pValuesField->GetFmtAt(index) : "";
  const int image = static_cast<int>(LongAt(m_pNormalImagesField, index, -1));
  // Falls back to the normal image, so a node without its own selected image looks the same when
  // selected.
  const int selected = static_cast<int>(LongAt(m_pSelectedImagesField, index, image));
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text ? text : "", image, selected, 0, 0, 0, parent,
                    TVI_LAST);
}

void CStdTreeCtrl::ExpandAll() {
  if (!m_hWnd) return;
  for (HTREEITEM item = GetRootItem(); item; item = GetNextSiblingItem(item)) RecurseExpandAll(item, TVE_EXPAND);
  // Expanding can scroll the view, so the first item is brought back into sight.
  if (HTREEITEM root = GetRootItem()) EnsureVisible(root);
}

void CStdTreeCtrl::RecurseExpandAll(HTREEITEM item, UINT code) {
  // Works from the leaves up: a branch is opened only after everything below it has been.
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) RecurseExpandAll(child, code);
  Expand(item, code);
}

int CStdTreeCtrl::fnExpandAll(void*, const char*, void*&) {
  ExpandAll();
  return TRUE;
}

BOOL CStdTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The header is read only for WM_NOTIFY, because lParam is not a pointer to one in other
  // messages.
  if (message != WM_NOTIFY || !header) return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
  if (header->code == NM_DBLCLK) {
    OnDblclk();
  } else if (header->code == TVN_SELCHANGED) {
    OnSelchanged(reinterpret_cast<const NMTREEVIEW*>(lParam));
  } else {
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
  }
  if (result) *result = 0;
  return TRUE;
}

void CStdTreeCtrl::OnDblclk() {
  // The item reported is the selected one, not the one under the mouse. With nothing selected the
  // event still fires, with handle 0 and an empty text.
  HTREEITEM item = GetSelectedItem();
  CString text = item ? GetItemText(item) : CString();
  EventCall("OnDblClick", nullptr, "is", static_cast<int>(reinterpret_cast<INT_PTR>(item)), &text);
}

void CStdTreeCtrl::OnSelchanged(const NMTREEVIEW* change) {
  HTREEITEM oldItem = change->itemOld.hItem;
  HTREEITEM newItem = change->itemNew.hItem;
  // Either side can be missing, as on the first selection, and is then reported as handle 0 with
  // an empty text.
  CString oldText = oldItem ? GetItemText(oldItem) : CString();
  CString newText = newItem ? GetItemText(newItem) : CString();
  EventCall("OnSelchange", nullptr, "iiss", static_cast<int>(reinterpret_cast<INT_PTR>(oldItem)),
            static_cast<int>(reinterpret_cast<INT_PTR>(newItem)), &oldText, &newText);
}

void CStdTreeCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  // WM_PRINTCLIENT makes the tree draw itself into the memory context instead of onto the screen,
  // which avoids flicker.
  DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
}

// Reports the background as erased without drawing it, because OnPaint covers the whole client
// area and a separate erase would flash.
BOOL CStdTreeCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
