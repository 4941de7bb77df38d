/*
 * A tab control that hosts one child form at a time inside another form. m_forms holds the menu
 * codes, CreateTabItems lists the ones the menu knows in m_tabEntries, and picking a tab runs
 * CreateSubForm, which closes the current child, opens the entry's form file and has LayoutChild
 * fit it below the tabs. A script can also load a form by file name and exchange messages with it.
 * After m_forms changes, CreateTabItems must run before CreateSubForm, because m_nCurItem is a
 * position in m_tabEntries and not in m_forms.
 */
#include "StdSubForm.h"

#include "Brushwright.h"
#include "ContextMenu.h"
#include "IScript.h"
#include "ControlSupport.h"
#include "MemDC.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "XMLData.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/file.h"
#include "platform/mfc.h"
#include "platform/path.h"

namespace {
const char kClassId[] = "{1E19B56B-AF86-41f3-B8C9-5357A3C5D40A}";
const char kProgId[] = "Standard.SubForm.1";
const char kLinkDialog[] = "Thessal.LinkFormDlg.1";
constexpr int kTabColorId = 2;
constexpr int kSelLabelColorId = 10;
constexpr int kFrameColorId = 11;
}  // namespace

CStdSubForm::CStdSubForm() {
  DefineClass(kClassId, kProgId);
  m_szDefault = CSize(300, 300);
  m_TabColor.FromID(kTabColorId);
  m_SelLabelColor.FromID(kSelLabelColorId);
  m_FrameColor.FromID(kFrameColorId);
}

CStdSubForm::~CStdSubForm() {
  // The child goes first: its window was opened under this one, and Windows destroys child windows
  // together with their parent.
  CloseChild();
  if (m_hWnd) DestroyWindow();
}

void CStdSubForm::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CStdSubForm;
  const char* kCat = "Appearance";
  AddProperty("CurItem", kCat, "s", EDITOR_TEXT, "", "", &C::getCurItem, &C::setCurItem, "Current Index");
  AddProperty("Border", kCat, "b", EDITOR_CHECK, "", "", &C::getBorder, &C::setBorder, "Border");
  AddProperty("ShowTab", kCat, "b", EDITOR_CHECK, "", "", &C::getShowTab, &C::setShowTab, "Show/Hide Tab Control");
  AddProperty("GlobalTabStop", kCat, "b", EDITOR_CHECK, "", "", &C::getGlobalTabStop, &C::setGlobalTabStop,
              "Tab from the child form's last control goes on to the host form");
  AddMethod("LoadForm", "(strFormFile)", "s", &C::fnLoadForm, "Load Form File");
  AddMethod("GetModule", "()", "", &C::fnGetModule, "Get SubForm Script Module");
  AddMethod("SendToChild", "(strKey, strArg)", "ss", &C::fnSendToChild, "Send Message To child");
  AddEvent("OnMessageFromChild", "(self, strKey, strArg)", "Invoked when child form send message");
}

// ---- the list and the tabs ----

IMenuItemData* CStdSubForm::MenuItem(int listIndex) const {
  // Null stands for every kind of miss: an index out of range, no application, no menu or an
  // unknown code. DrawItem relies on this when it passes -1.
  if (listIndex < 0 || listIndex >= static_cast<int>(m_forms.size())) return nullptr;
  IApplication* app = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  IMenuManager* menu = app ? app->GetMenuManager() : nullptr;
  return menu ? menu->FindItem(m_forms[static_cast<std::size_t>(listIndex)], 0) : nullptr;
}

// Only adds tabs, so callers with a live window delete the old ones first. With codes A, X, B and
// no X in the menu, m_tabEntries becomes 0, 2 and the second tab opens B. The table is filled even
// when the tabs are hidden, since CurItem still selects through it.
int CStdSubForm::CreateTabItems() {
  if (!m_hWnd) return 0;
  // A code the menu does not know gets no tab; the tabs keep the list positions they stand
  // for, so that each tab shows and opens its own entry.
  m_tabEntries.clear();
  for (int i = 0; i < static_cast<int>(m_forms.size()); ++i) {
    IMenuItemData* item = MenuItem(i);
    if (!item) {
      ORVEX_LOG(CLog::Warning, "SubForm %s: the menu has no screen %s; it gets no tab", m_strName.c_str(),
                m_forms[static_cast<std::size_t>(i)].c_str());
      continue;
    }
    // The size before the push is the new tab's position, which keeps tab numbers and m_tabEntries
    // in step.
    if (m_bShowTab) InsertItem(static_cast<int>(m_tabEntries.size()), "  " + item->GetName() + "  ");
    m_tabEntries.push_back(i);
  }
  // An earlier choice, or one stored before the window existed, is selected again if it is still
  // in range. After that the tab control's own selection decides.
  if (m_bShowTab && m_nCurItem >= 0 && m_nCurItem < static_cast<int>(m_tabEntries.size())) SetCurSel(m_nCurItem);
  if (m_bShowTab) m_nCurItem = GetCurSel();
  return 1;
}

void CStdSubForm::CloseChild() {
  if (!m_pChild) return;
  IFormCtrl* child = m_pChild;
  // Cleared before the form is closed, so that calls arriving during the close find no child
  // instead of one that is going away.
  m_pChild = nullptr;
  if (IApplication* app = child->GetApplication()) app->CloseForm(child);
}

// Returns null after logging the reason when nothing could be opened. The caller keeps the result
// in m_pChild, from where CloseChild later gives it back to the application.
IFormCtrl* CStdSubForm::OpenChild(const CString& file, const char* trCode, BOOL asParent) {
  IApplication* app = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  if (!app) {
    ORVEX_LOG(CLog::Warning, "SubForm %s: no application to open the form %s", m_strName.c_str(), file.c_str());
    return nullptr;
  }
  CString path;
  // The name comes from the menu or a script: the form is read from the form folder only.
  if (!orvex::path::ConfinedJoin(CMemoryImpl::GetFormDir(), file, orvex::path::NameRule::RelativePath, path)) {
    ORVEX_LOG(CLog::Warning, "SubForm %s: %s is not a form of the form folder", m_strName.c_str(), file.c_str());
    return nullptr;
  }
  // The child follows the state of this control's script engine; with no engine it is opened in
  // run-time mode.
  const int runTime = m_pScript ? m_pScript->IsInitialized() : 1;
  IFormCtrl* child = app->OpenForm(m_hWnd, path, runTime, nullptr, trCode, asParent ? this : nullptr);
  if (!child) {
    // The form's own line before this one says what stopped it.
    ORVEX_LOG(CLog::Warning, "SubForm %s: cannot open the form %s", m_strName.c_str(), path.c_str());
    return nullptr;
  }
  // A child opened while the host is zoomed shows at the host's zoom, as one zoomed with it does.
  if (m_pFormCtrl && m_pFormCtrl->GetZoom() != child->GetZoom()) child->SetZoom(m_pFormCtrl->GetZoom());
  return child;
}

void CStdSubForm::CreateSubForm() {
  // An index without an entry, such as -1 for no selection, returns before anything is closed, so
  // the present child stays open.
  if (m_nCurItem < 0 || m_nCurItem >= static_cast<int>(m_tabEntries.size())) return;
  // Hidden until the new child is in place, so that the exchange is not seen half done.
  ShowWindow(SW_HIDE);
  CloseChild();
  const int entry = m_tabEntries[static_cast<std::size_t>(m_nCurItem)];
  if (IMenuItemData* item = MenuItem(entry))
    m_pChild = OpenChild(item->GetFormFile(), m_forms[static_cast<std::size_t>(entry)], TRUE);
  else
    ORVEX_LOG(CLog::Warning, "SubForm %s: the menu no longer has the screen %s", m_strName.c_str(),
              m_forms[static_cast<std::size_t>(entry)].c_str());
  LayoutChild(TRUE);
  ShowWindow(SW_SHOW);
}

void CStdSubForm::LayoutChild(BOOL checkZooming) {
  // With checkZooming set, nothing moves while the host is zooming. OnParentZoom passes FALSE and
  // does the layout itself once the child has its new zoom.
  if (!m_pChild || !m_hWnd || (checkZooming && m_pFormCtrl && m_pFormCtrl->IsZooming())) return;
  CRect area;
  GetClientRect(&area);
  CRect first;
  // The bottom of the first tab is taken as the end of the tab strip. In a 300 by 200 client with
  // tabs 20 high and a border, the child gets 1, 20 to 299, 199, that is 298 by 179.
  if (m_bShowTab && GetItemCount() > 0 && GetItemRect(0, &first)) area.top = first.bottom;
  if (m_bBorder) {
    area.left += 1;
    area.right -= 1;
    area.bottom -= 1;
  }
  if (const HWND child = m_pChild->GetFormHwnd())
    ::MoveWindow(child, area.left, area.top, area.Width(), area.Height(), TRUE);
}

// ---- window ----

BOOL CStdSubForm::PreCreateWindow(CREATESTRUCT& cs) {
  // Keeps this control's own painting, which fills large areas, from drawing over the child form.
  cs.style |= WS_CLIPCHILDREN;
  return CTabCtrl::PreCreateWindow(cs);
}

BOOL CStdSubForm::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  // Create also rebuilds a living control, as setBorder does, so the old child and window are
  // removed before the new window is made.
  CloseChild();
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | TCS_OWNERDRAWFIXED | TCS_FORCEICONLEFT;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (!CreateControlWindow(*this, WC_TABCONTROL, "", style, m_rcRect, parent, id, kProgId)) return FALSE;
  m_hCtrlWnd = m_hWnd;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  // The tabs must exist before the child: CreateSubForm finds its form through m_tabEntries, and
  // LayoutChild measures the first tab.
  CreateTabItems();
  SetItemSize(CSize(10, 0));
  CreateSubForm();
  return TRUE;
}

void CStdSubForm::OnSize(UINT type, int cx, int cy) {
  CTabCtrl::OnSize(type, cx, cy);
  LayoutChild(TRUE);
}

void CStdSubForm::OnParentZoom(double factor) {
  CCtrlBase::OnParentZoom(factor);
  if (!m_pChild || !m_pFormCtrl) return;
  // The child is zoomed before it is laid out, so the final move comes after any size change the
  // zoom itself makes.
  m_pChild->SetZoom(m_pFormCtrl->GetZoom());
  LayoutChild(FALSE);
}

void CStdSubForm::OnThemeChanged() {
  ReDraw();
  if (m_pChild) m_pChild->ThemeChanged();
}

BOOL CStdSubForm::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY && lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == m_hWnd && header->code == TCN_SELCHANGE) {
      const int selected = GetCurSel();
      // The form is opened again only when the selection really differs from the one already
      // recorded.
      if (selected != m_nCurItem) {
        m_nCurItem = selected;
        CreateSubForm();
      }
      if (result) *result = 0;
      return TRUE;
    }
  }
  return CTabCtrl::OnChildNotify(message, wParam, lParam, result);
}

// ---- painting ----

void CStdSubForm::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CPen framePen(PS_SOLID, 1, m_FrameColor.GetColor());
  CPen* oldPen = dc.SelectObject(&framePen);
  dc.Rectangle(&client);
  dc.SelectObject(oldPen);
  CRect inner = client;
  if (m_bBorder) inner.DeflateRect(1, 1);
  const int count = GetItemCount();
  if (m_bShowTab && count > 0) {
    for (int i = 0; i < count; ++i) {
      // OnPaint replaces the tab control's own painting, so no draw requests come from it. The
      // structure is filled by hand and DrawItem called directly for each tab.
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_TAB;
      item.itemID = static_cast<UINT>(i);
      item.hDC = dc.GetSafeHdc();
      item.hwndItem = m_hWnd;
      GetItemRect(i, &item.rcItem);
      const int top = m_bBorder ? 1 : 0;
      // The strip behind the tabs is filled once, across the full width and before the first tab
      // is drawn. Filling it on later passes would wipe out the tabs already there.
      if (i == 0) dc.FillSolidRect(inner.left, top, inner.Width(), item.rcItem.bottom - top, m_BackColor);
      DrawItem(&item);
    }
  }
  if (!m_pChild) dc.FillSolidRect(&client, m_BackColor);
}

void CStdSubForm::DrawItem(LPDRAWITEMSTRUCT dis) {
  // itemID is unsigned, so the cast is what lets an id of -1 be caught.
  if (!dis || static_cast<int>(dis->itemID) < 0) return;
  const int index = static_cast<int>(dis->itemID);
  // A tab with no entry gets -1, which MenuItem answers with null, and is labelled "None".
  const int entry = index < static_cast<int>(m_tabEntries.size()) ? m_tabEntries[static_cast<std::size_t>(index)] : -1;
  IMenuItemData* item = MenuItem(entry);
  const CString label = item ? item->GetName() : CString("None");
  CDC* dc = CDC::FromHandle(dis->hDC);
  CFont* oldFont = dc->SelectObject(m_ZoomFont.GetFont());
  const COLORREF oldText = dc->GetTextColor();
  CRect r(dis->rcItem);
  if (index == GetCurSel()) {
    const COLORREF formBack = m_pFormCtrl ? m_pFormCtrl->GetBackColor() : ::GetSysColor(COLOR_BTNFACE);
    if (m_pBrushwright) m_pBrushwright->DrawTab(dc, &r, m_TabColor, m_FrameColor, formBack, 128);
    r.top += 4;
    dc->SetTextColor(m_SelLabelColor);
    if (m_pBrushwright) {
      // Drawn twice, a pixel apart: the selected label stands out as bold.
      m_pBrushwright->DrawTextTransparent(dc, &r, label, DT_CENTER | DT_NOPREFIX, 0);
      r.OffsetRect(1, 0);
      m_pBrushwright->DrawTextTransparent(dc, &r, label, DT_CENTER | DT_NOPREFIX, 0);
    }
  } else {
    r.DeflateRect(1, 1);
    // Together with the 1 from DeflateRect this starts the label 4 pixels below the tab's top, the
    // same as on the selected tab, so all labels line up.
    r.top += 3;
    dc->SetTextColor(m_ForeColor);
    if (m_pBrushwright) m_pBrushwright->DrawTextTransparent(dc, &r, label, DT_CENTER | DT_NOPREFIX, 0);
  }
  // The same device context is used for the next tab, so its text colour and font are put back.
  dc->SetTextColor(oldText);
  if (oldFont) dc->SelectObject(oldFont);
}

// ---- properties ----

int CStdSubForm::getCurItem(std::u16string& out) {
  // With visible tabs the control's own selection is the current one, so the stored number is
  // refreshed before it is returned.
  if (m_hWnd && m_bShowTab) m_nCurItem = GetCurSel();
  return ReturnInt(out, m_nCurItem);
}

int CStdSubForm::setCurItem(const std::u16string& text) {
  const int n = ToInt(text);
  // Positions past the last tab are refused only when there are tabs to check against. Without a
  // window the number is just stored, and CreateTabItems applies it later.
  if (m_hWnd && m_bShowTab && n >= GetItemCount()) return 0;
  m_nCurItem = n;
  if (!m_hWnd) return 1;
  if (m_bShowTab) SetCurSel(n);
  // Called directly because selecting a tab from code sends no TCN_SELCHANGE, so OnChildNotify
  // would not open the form.
  CreateSubForm();
  return 1;
}

int CStdSubForm::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }
int CStdSubForm::setBorder(const std::u16string& text) {
  m_bBorder = ToInt(text);
  // Made again under the same parent with its own id (the child form is opened again).
  if (m_hWnd) Create(::GetParent(m_hWnd), m_pFormCtrl, static_cast<UINT>(::GetDlgCtrlID(m_hWnd)));
  return 1;
}

int CStdSubForm::getShowTab(std::u16string& out) { return ReturnBool(out, m_bShowTab); }
int CStdSubForm::setShowTab(const std::u16string& text) {
  m_bShowTab = ToInt(text);
  if (!m_hWnd) return 1;
  // The open child stays open and only its area changes. m_nCurItem keeps its value while the tabs
  // are hidden, so showing them again selects the same one.
  DeleteAllItems();
  CreateTabItems();
  LayoutChild(TRUE);
  Invalidate(FALSE);
  return 1;
}

int CStdSubForm::getGlobalTabStop(std::u16string& out) { return ReturnBool(out, m_bGlobalTabStop); }
int CStdSubForm::setGlobalTabStop(const std::u16string& text) {
  m_bGlobalTabStop = ToInt(text);
  return 1;
}

// ---- script methods ----

int CStdSubForm::fnLoadForm(void* args, const char* format, void*&) {
  CString file;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &file)) {
    ORVEX_LOG(CLog::Warning, "SubForm %s: LoadForm takes the name of a form file", m_strName.c_str());
    return 0;
  }
  if (!m_hWnd) {
    ORVEX_LOG(CLog::Warning, "SubForm %s: LoadForm(%s) before the control has its window", m_strName.c_str(),
              file.c_str());
    return 0;
  }
  // The old child is closed before the new name is tried, so a failed load leaves the control
  // empty. The script still gets 1 then; 0 is kept for bad arguments or a missing window.
  CloseChild();
  m_pChild = OpenChild(file, nullptr, FALSE);
  // Messages from the child's script reach this control once the child has opened.
  if (m_pChild)
    if (CCtrlBase* self = m_pChild->FindControl(nullptr)) self->SetParentControl(this);
  LayoutChild(TRUE);
  Invalidate(FALSE);
  return 1;
}

int CStdSubForm::fnGetModule(void*, const char*, void*& result) {
  IScript* childEngine = m_pChild ? m_pChild->GetScript() : nullptr;
  // Without a child or an engine the result is left untouched and the call still counts as done.
  if (!childEngine || !m_pScript) return 1;
  // The child's module handed over as a value of this control's own engine.
  if (void* module = childEngine->GetScriptObject()) {
    m_pScript->CopyValue(&result, module);
    // The value came from the child's engine and is released there, after the copy has been made.
    childEngine->DeleteValue(module);
  }
  return 1;
}

int CStdSubForm::fnSendToChild(void* args, const char* format, void*& result) {
  CString key;
  CString argument;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &key, &argument)) {
    ORVEX_LOG(CLog::Warning, "Argument Parsing Error");
    return 0;
  }
  CCtrlBase* childSelf = m_pChild ? m_pChild->FindControl(nullptr) : nullptr;
  // With no child open the message goes nowhere, which is not treated as an error.
  if (!childSelf) return 1;
  CString answer;
  // The answer becomes a value of the engine that called, whatever language the child speaks.
  if (childSelf->EventCall("OnMessageFromParent", &answer, "ss", &key, &argument))
    m_pScript->StringToValue(answer, &result);
  return 1;
}

// ---- designer ----

void CStdSubForm::OnContextMenu(CContextMenu* menu, CPoint&) {
  if (menu) menu->AddRMenu("Add/Delete Form...", kAddFormCommand, 1, this, &CStdSubForm::fnAddForm);
}

int CStdSubForm::fnAddForm(int, const char*, CPoint&) {
  IApplication* app = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  IComDialog* dialog = app ? app->CreateComDialog(kLinkDialog, 0, nullptr) : nullptr;
  if (!dialog) {
    ORVEX_LOG(CLog::Error, "Can not make the dialog %s", kLinkDialog);
    return 0;
  }
  // The dialog is given a copy of the codes, so cancelling it leaves m_forms as it was.
  CStringArray list;
  for (const CString& code : m_forms) list.Add(code);
  dialog->SetValuePtr("Application", app);
  dialog->SetValuePtr("Array", &list);
  if (dialog->DoModalDlg() == 1) {
    // The old tabs must go before CreateTabItems adds the new set, or both would be shown.
    if (m_hWnd) DeleteAllItems();
    void* edited = nullptr;
    dialog->GetValuePtr("Array", edited);
    if (const auto* codes = static_cast<const CStringArray*>(edited)) {
      m_forms.clear();
      for (INT_PTR i = 0; i < codes->GetSize(); ++i) m_forms.push_back((*codes)[i]);
    }
    CreateTabItems();
    m_nCurItem = 0;
    CreateSubForm();
  }
  // Destroyed only after the edited codes have been copied into m_forms, since the array pointer
  // may belong to the dialog.
  app->DestroyComDialog(kLinkDialog, dialog, 0);
  return 1;
}

// A positive n moves to the child's first tab stop and a negative one to its last, both returning
// 0. Zero moves nothing and returns 1 when GlobalTabStop is off, 0 when it is on or when there is
// no child.
int CStdSubForm::SetTabNotify(int n) {
  if (!m_pChild) return 0;
  if (n > 0) m_pChild->GoFirstTab();
  if (n < 0) m_pChild->GoLastTab();
  if (n == 0) return m_bGlobalTabStop ? 0 : 1;
  return 0;
}

// ---- the form file ----

int CStdSubForm::LoadXMLChild(orvex::XmlNode node) {
  CCtrlBase::LoadXMLChild(node);
  // Cleared before the element is looked up, so a form file without "forms" gives an empty list
  // and a return of 0.
  m_forms.clear();
  const orvex::XmlNode forms = node.GetFirstChildElement("forms");
  if (forms.IsNull()) return 0;
  // Every entry counts, whatever its element is called.
  for (orvex::XmlNode entry = forms.GetFirstChildElement(); !entry.IsNull(); entry = entry.GetNextSiblingElement())
    m_forms.push_back(entry.GetText());
  if (m_hWnd) DeleteAllItems();
  CreateTabItems();
  // When the form file is read before the window exists, 0 is stored here and no tabs or child are
  // made yet; Create builds both from m_forms.
  m_nCurItem = m_hWnd && m_bShowTab ? GetCurSel() : 0;
  CreateSubForm();
  return 1;
}

int CStdSubForm::SaveXMLChild(CFile& file, int indent) {
  BOOL ok = CCtrlBase::SaveXMLChild(file, indent);
  // The write stands before "&& ok" here and below, so each piece is still attempted after a
  // failure, while ok remembers that one failed.
  ok = CXMLData::WriteString(file, "<forms>\r\n", indent) && ok;
  for (const CString& code : m_forms)
    ok = CXMLData::WriteString(file, "<form>" + CXMLData::EscapeText(code) + "</form>\r\n", indent + 1) && ok;
  ok = CXMLData::WriteString(file, "</forms>\r\n", indent) && ok;
  return ok ? 1 : 0;
}
