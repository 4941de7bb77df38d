/*
 * Shows a searchable tree of indicators and adds the chosen one to a chart. Create builds the
 * edit, tree and button inside a static window and then fills the tree from the parsed index file.
 * Each item carries a pointer to its definition, null for the root and the groups, and that
 * pointer decides whether the item can be appended or copied into the search box. Typing moves the
 * tree's selection and clicking in the tree rewrites the box, with focus checks keeping the two
 * from answering each other.
 */
#include "IndexTreeCtrl.h"

#include <cstdlib>

#include "BitmapRes.h"
#include "IScript.h"
#include "IndexTreeFile.h"
#include "MemDC.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "api/FormCtrl.h"
#include "indicators/ChartPropData.h"
#include "indicators/VantrelData.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "platform/windowdc.h"

namespace {

constexpr int kRootImage = 4;
constexpr COLORREF kImageMask = RGB(255, 0, 255);

using vantrel::IndexTreeChild;
using vantrel::IsIndexTreeElement;

// Works on copies, so the upper-casing stays local. A prefix test cuts the label to the text's
// length: "RSI Signal" and "rs" meet as "RS". An empty text would match every label that way, so
// the search callers turn it away first.
bool Matches(CString label, CString text, int mode) {
  if (mode == CIndexTreeCtrl::MATCH_EQUAL_NOCASE || mode == CIndexTreeCtrl::MATCH_PREFIX_NOCASE) {
    label.MakeUpper();
    text.MakeUpper();
  }
  switch (mode) {
    case CIndexTreeCtrl::MATCH_EQUAL:
    case CIndexTreeCtrl::MATCH_EQUAL_NOCASE: return label == text;
    case CIndexTreeCtrl::MATCH_PREFIX:
    case CIndexTreeCtrl::MATCH_PREFIX_NOCASE: return label.Left(text.GetLength()) == text;
    default: return false;
  }
}

}  // namespace

// ---- the tree window ----

void CCatTreeCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  // The tree draws itself into the memory DC. That DC is declared after the paint DC and so is
  // destroyed while the paint DC is still open.
  DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
}

// TRUE tells Windows that no separate erase is needed, which obliges OnPaint to cover the whole
// client area.
BOOL CCatTreeCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- the control ----

CIndexTreeCtrl::CIndexTreeCtrl() {
  m_BackColor.FromID(0);
  m_szDefault = CSize(200, 300);
  CVantrelData::Init();
  DefineClass(kClassId, kProgId);
}

CIndexTreeCtrl::~CIndexTreeCtrl() {
  // The windows go before the image list they draw with.
  if (m_hWnd) DestroyWindow();
  for (INT_PTR i = 0; i < m_arrBitmap.GetSize(); ++i) delete m_arrBitmap[i];
}

void CIndexTreeCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("ChartControl", "Chart", "s", EDITOR_TEXT, "", "", &CIndexTreeCtrl::getChartControl,
              &CIndexTreeCtrl::setChartControl, "ChartControl Name");
}

int CIndexTreeCtrl::getChartControl(std::u16string& out) { return ReturnStr(out, m_strChartControl); }

int CIndexTreeCtrl::setChartControl(const std::u16string& text) {
  // Only the name is kept. GetChart looks it up at each append, so the chart may be created after
  // this control.
  m_strChartControl = CString(text);
  return 1;
}

int CIndexTreeCtrl::Zoom(int value) {
  if (m_pFormCtrl) m_pFormCtrl->AdjustZoom(value);
  return value;
}

void CIndexTreeCtrl::Layout(int w, int h, CRect& label, CRect& edit, CRect& tree, CRect& button) {
  // At 200 by 300 without zoom the label spans 0 to 60 and the edit 60 to 200; below them the tree
  // runs from 20 to 278 and the button from 280 to 300.
  const int labelWidth = Zoom(60), row = Zoom(18), treeTop = Zoom(20), buttonHeight = Zoom(20), gap = Zoom(22);
  label.SetRect(0, 0, labelWidth, row);
  edit.SetRect(labelWidth, 0, w, row);
  tree.SetRect(0, treeTop, w, h - gap);
  button.SetRect(0, h - buttonHeight, w, h);
}

BOOL CIndexTreeCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  // A second Create starts from a new window. If a child fails below, the outer window stays until
  // the next Create or the destructor.
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  m_hParentWnd = parent;
  if (form) form->AdjustZoom(m_rcRect);
  const CRect r = m_rcRect.GetRect();
  if (!CWnd::CreateEx(0, "STATIC", "Search :", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r.left,
                      r.top, r.Width(), r.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
    return FALSE;
  m_hCtrlWnd = m_hWnd;
  CRect label, edit, tree, button;
  Layout(r.Width(), r.Height(), label, edit, tree, button);
  if (!m_Search.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, edit, this, ID_SEARCH)) return FALSE;
  const DWORD treeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                          TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  if (!m_Tree.Create(treeStyle, tree, this, ID_TREE)) {
    ::MessageBox(m_hWnd, "CatTreeCtrl Window : Can not Cteate.", nullptr, MB_OK);
    return FALSE;
  }
  if (!m_btnAppend.Create("Append Index", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, button, this, ID_APPEND)) return FALSE;
  const WPARAM font = reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont));
  for (CWnd* window : {static_cast<CWnd*>(this), static_cast<CWnd*>(&m_Search), static_cast<CWnd*>(&m_Tree),
                       static_cast<CWnd*>(&m_btnAppend)})
    window->SendMessage(WM_SETFONT, font, TRUE);
  LoadTree();
  return TRUE;
}

void CIndexTreeCtrl::ReposWindow(const CRealRect& rect) {
  CCtrlBase::ReposWindow(rect);
  PlaceChildren();
}

void CIndexTreeCtrl::PlaceChildren() {
  if (!m_hWnd) return;
  CRect label, edit, tree, button;
  Layout(m_rcRect.GetRect().Width(), m_rcRect.GetRect().Height(), label, edit, tree, button);
  m_Search.MoveWindow(&edit);
  m_Tree.MoveWindow(&tree);
  m_btnAppend.MoveWindow(&button);
  Invalidate();
}

void CIndexTreeCtrl::ApplyColours() {
  if (!m_Tree.m_hWnd) return;
  m_Tree.SetBkColor(m_BackColor);
  m_Tree.SetTextColor(m_ForeColor);
}

void CIndexTreeCtrl::OnThemeChanged() {
  ApplyColours();
  ReDraw();
}

void CIndexTreeCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, m_BackColor);
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(m_ZoomFont));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc.SetTextColor(m_ForeColor);
  // The label is painted and is no child window, so this rectangle has to agree with the one in
  // Layout.
  CRect label(0, 0, Zoom(60), Zoom(18));
  dc.DrawText("Search", -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
  dc.SelectObject(oldFont);
}

BOOL CIndexTreeCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- the tree file ----

void CIndexTreeCtrl::LoadTree() {
  if (!vantrel::OpenIndexTree(m_Parser, IsRunTime())) return;
  HTREEITEM top = m_Tree.InsertItem("Indicator", kRootImage, kRootImage);
  const orvex::XmlNode root = m_Parser.GetRoot();
  if (root.GetNodeName().CompareNoCase("CHARTINDEXTREE") == 0)
    for (orvex::XmlNode child = root.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
      AddTreeNode(child, top);
  // Runs last because the SELECT element may stand anywhere in the file and its item must already
  // be in the tree. m_nSelSeq counts equal labels from 0.
  FindItem(m_strSelNode, m_nSelSeq, top, MATCH_EQUAL);
}

void CIndexTreeCtrl::AddTreeNode(orvex::XmlNode node, HTREEITEM parent) {
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT) return;
  if (IsIndexTreeElement(node, "GROUP")) {
    HTREEITEM under = parent;
    // A group without attributes gets no item of its own; its children go straight under the
    // parent.
    if (node.GetAttributeCount() > 0)
      under = InsertTreeItem(parent, node.GetAttribute("TEXT", true), nullptr, node.GetAttribute("TYPE", true));
    for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
      AddTreeNode(child, under ? under : parent);
    // Done after the children are in, since a tree item without children does not expand.
    if (under != parent && node.GetAttribute("EXPAND", true) == "Y") m_Tree.Expand(under, TVE_EXPAND);
  } else if (IsIndexTreeElement(node, "INDEX")) {
    // ANAL is the key of the definition. An INDEX without it is left out, as nothing could be
    // appended for it.
    const CString anal = node.GetAttribute("ANAL", true);
    if (!anal.IsEmpty()) InsertTreeItem(parent, node.GetText(), CVantrelData::GetPropData(anal), node.GetAttribute("TYPE", true));
  } else if (IsIndexTreeElement(node, "SELECT")) {
    const CString label = IndexTreeChild(node, "NODE").GetText(), seq = IndexTreeChild(node, "SEQ").GetText();
    if (!label.IsEmpty() && !seq.IsEmpty()) {
      m_strSelNode = label;
      m_nSelSeq = static_cast<int>(std::atol(seq));
    }
  } else if (IsIndexTreeElement(node, "IMG")) {
    ReadImages(node);
  }
  ApplyColours();
}

// Fills the type-to-image map that InsertTreeItem reads, so on a first load IMG has to come before
// the groups and indexes in the file; items inserted earlier get image 0.
void CIndexTreeCtrl::ReadImages(orvex::XmlNode node) {
  const int cx = std::atoi(node.GetAttribute("CX", true)), cy = std::atoi(node.GetAttribute("CY", true));
  const CString folder = orvex::path::Join(CMemoryImpl::GetImageDir(), node.GetAttribute("BASEDIR", true));
  m_ImageList.DeleteImageList();
  if (!m_ImageList.Create(cx, cy, ILC_COLOR8 | ILC_MASK, 0, 10)) return;
  m_ImageList.SetBkColor(m_BackColor);
  for (orvex::XmlNode item = node.GetFirstChild(); !item.IsNull(); item = item.GetNextSibling()) {
    if (!IsIndexTreeElement(item, "ITEM")) continue;
    auto bitmap = std::make_unique<CBitmapRes>();
    // A bitmap that does not load takes no place in the list, so the map stores the index Add
    // returned and not the ITEM's position.
    if (!bitmap->Load(orvex::path::Join(folder, item.GetText()))) continue;
    const int index = m_ImageList.Add(bitmap->GetBitmap(), kImageMask);
    // m_arrBitmap owns the bitmap from here, even if Add failed; the destructor deletes it.
    m_arrBitmap.Add(bitmap.release());
    if (index >= 0) m_mapTypeImage.SetAt(item.GetAttribute("TYPE", true), CString::Formatted("%d", index));
  }
  m_Tree.SetImageList(&m_ImageList, TVSIL_NORMAL);
}

HTREEITEM CIndexTreeCtrl::InsertTreeItem(HTREEITEM parent, const CString& label, CChartPropData* definition,
                                         const CString& type) {
  CString index;
  const int image = m_mapTypeImage.Lookup(type, index) ? std::atoi(index) : 0;
  HTREEITEM item = m_Tree.InsertItem(label, image, image, parent, TVI_LAST);
  // The tree holds only the address, so the definition has to outlive the item.
  if (item) m_Tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(definition));
  return item;
}

// ---- finding ----

bool CIndexTreeCtrl::Walk(HTREEITEM item, const CString& text, int match, int mode, int& counter) {
  // Goes depth first, each item before its children, then on to the following siblings. The
  // counter is shared by all levels: for match 1 the first hit raises it to 1 and the second hit
  // is selected.
  for (; item; item = m_Tree.GetNextSiblingItem(item)) {
    if (Matches(m_Tree.GetItemText(item), text, mode)) {
      if (counter == match) {
        m_Tree.Select(item, TVGN_CARET);
        return true;
      }
      ++counter;
    }
    if (Walk(m_Tree.GetChildItem(item), text, match, mode, counter)) return true;
  }
  return false;
}

BOOL CIndexTreeCtrl::FindItem(const CString& text, int match, HTREEITEM start, int mode) {
  int counter = 0;
  return Walk(start, text, match < 0 ? 0 : match, mode, counter) ? TRUE : FALSE;
}

void CIndexTreeCtrl::OnSearchChange() {
  m_Search.GetWindowText(m_strSearch);
  if (m_strSearch.IsEmpty()) return;
  m_nSearchIdx = 0;
  // The focus test tells typing from the text OnSelChanged writes. Without it, picking the second
  // of two equal labels would jump back to the first. The root takes part in the search, so "ind"
  // finds "Indicator" itself.
  if (::GetFocus() == m_Search.m_hWnd) FindItem(m_strSearch, 0, m_Tree.GetRootItem(), MATCH_PREFIX_NOCASE);
}

void CIndexTreeCtrl::FindNext() {
  if (m_strSearch.IsEmpty()) return;
  ++m_nSearchIdx;
  // Each step counts from the root again, so index 2 means the third match in the whole tree.
  if (FindItem(m_strSearch, m_nSearchIdx, m_Tree.GetRootItem(), MATCH_PREFIX_NOCASE)) return;
  // Past the last match: back to the first.
  m_nSearchIdx = 0;
  FindItem(m_strSearch, 0, m_Tree.GetRootItem(), MATCH_PREFIX_NOCASE);
}

void CIndexTreeCtrl::MoveSelection(bool down) {
  HTREEITEM from = m_Tree.GetSelectedItem();
  if (!from) from = m_Tree.GetRootItem();
  if (!from) return;
  if (HTREEITEM to = down ? m_Tree.GetNextVisibleItem(from) : m_Tree.GetPrevVisibleItem(from)) m_Tree.Select(to, TVGN_CARET);
}

// ---- adding to the chart ----

CShChart* CIndexTreeCtrl::GetChart() {
  if (!m_pFormCtrl) return nullptr;
  // A control of another kind under that name counts as no chart.
  return dynamic_cast<CShChart*>(m_pFormCtrl->FindControl(m_strChartControl));
}

void CIndexTreeCtrl::AppendIndex(CChartPropData* definition) {
  if (CShChart* chart = GetChart()) chart->ProcessAppendIndex(definition);
}

void CIndexTreeCtrl::AppendSelected() {
  // The root, the groups and an index whose lookup gave null all end in the message.
  HTREEITEM item = m_Tree.GetSelectedItem();
  auto* definition = item ? reinterpret_cast<CChartPropData*>(m_Tree.GetItemData(item)) : nullptr;
  if (definition) AppendIndex(definition);
  else ::MessageBox(m_hWnd, "Select Index First!", nullptr, MB_OK);
}

// ---- messages ----

BOOL CIndexTreeCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == ID_SEARCH && code == EN_CHANGE) {
    OnSearchChange();
    return TRUE;
  }
  if (id == ID_APPEND && code == BN_CLICKED) {
    AppendSelected();
    return TRUE;
  }
  return CStatic::OnCommand(wParam, lParam);
}

BOOL CIndexTreeCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->idFrom != ID_TREE) return CStatic::OnNotify(wParam, lParam, result);
  if (header->code == TVN_SELCHANGED) OnSelChanged(reinterpret_cast<const NMTREEVIEW*>(lParam));
  else if (header->code == NM_DBLCLK) AppendSelected();
  else return CStatic::OnNotify(wParam, lParam, result);
  // Zero leaves the tree its own answer to a double-click, opening or closing the item.
  if (result) *result = 0;
  return TRUE;
}

void CIndexTreeCtrl::OnSelChanged(const NMTREEVIEW* change) {
  HTREEITEM item = change->itemNew.hItem;
  // Only a change made with the focus in the tree reaches the box. A selection moved by typing
  // would otherwise replace the typed text with the full label.
  if (!item || !m_Tree.GetItemData(item) || ::GetFocus() != m_Tree.m_hWnd) return;
  m_Search.SetWindowText(m_Tree.GetItemText(item));
}

BOOL CIndexTreeCtrl::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      // These keys work from the search box as well as from the tree, and TRUE keeps them from the
      // focused window.
      case VK_RETURN: AppendSelected(); return TRUE;
      case VK_NEXT: FindNext(); return TRUE;
      case VK_UP: MoveSelection(false); return TRUE;
      case VK_DOWN: MoveSelection(true); return TRUE;
      default: return FALSE;
    }
  }
  if (msg->message == WM_LBUTTONDOWN && m_Tree.m_hWnd) {
    // The point is relative to the clicked window and can be negative, hence the signed casts. It
    // is converted because the tree's rectangle is in screen coordinates.
    POINT pt = {static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &pt);
    CRect tree;
    m_Tree.GetWindowRect(&tree);
    // Focus moves before the click is delivered, so the selection change it causes passes the
    // focus test in OnSelChanged.
    if (tree.PtInRect(pt)) m_Tree.SetFocus();
  }
  return FALSE;
}
