#include "CtrlContainerBase.h"

#include "CtrlFactory.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "StdFormContainer.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"

namespace {

// Containers in containers: loading, painting, hit tests and saving recurse once per level, so
// controls nested deeper are left out (no form comes near it).
constexpr int kMaxNesting = 64;

// The container itself counts: a child of the form is at level 2.
int NestingOf(CCtrlBase* container) {
  int levels = 0;
  for (CCtrlBase* p = container; p; p = p->GetParentControl()) ++levels;
  return levels;
}

CCtrlBase* AsControl(ITypeImpl* object) { return static_cast<CCtrlBase*>(static_cast<CTypeImpl*>(object)); }

CCtrlContainerBase* AsContainer(CCtrlBase* control) {
  return (control->GetControlType() & TYPE_CONTAINER) ? dynamic_cast<CCtrlContainerBase*>(control) : nullptr;
}

bool IsWindowless(CCtrlBase* control) { return (control->GetControlType() & TYPE_WINDOWLESS) != 0; }

bool IsComment(const orvex::XmlNode& node) { return node.GetNodeType() == orvex::XML_NODE_COMMENT; }
bool IsElement(const orvex::XmlNode& node) { return node.GetNodeType() == orvex::XML_NODE_ELEMENT; }

void MapRect(HWND from, HWND to, RECT* rect) { ::MapWindowPoints(from, to, reinterpret_cast<POINT*>(rect), 2); }

CPoint ScrollOf(HWND window) {
  if (!window) return CPoint(0, 0);
  return CPoint(::GetScrollPos(window, SB_HORZ), ::GetScrollPos(window, SB_VERT));
}

}  // namespace

// ---- CContainerPane ----

HWND CContainerPane::GetHwnd() const { return m_pWnd ? m_pWnd->GetSafeHwnd() : nullptr; }

INT_PTR CContainerPane::IndexOf(CCtrlBase* control) const {
  for (INT_PTR i = 0; i < m_arrCtrl.GetSize(); ++i)
    if (m_arrCtrl[i] == control) return i;
  return -1;
}

// ---- construction ----

CCtrlContainerBase::CCtrlContainerBase() {
  m_nControlType |= TYPE_CONTAINER;
  m_szDefault = CSize(200, 200);
}

CCtrlContainerBase::~CCtrlContainerBase() { RemoveAllPanes(); }

void CCtrlContainerBase::DestroyChild(CCtrlBase* control) {
  CCtrlFactory::DestroyControlFromFactory(control->GetTag(), control);
}

BOOL CCtrlContainerBase::IsFormWindow() const {
  return m_pFormCtrl && m_hCtrlWnd && m_pFormCtrl->GetFormHwnd() == m_hCtrlWnd;
}

// ---- panes ----

CContainerPane* CCtrlContainerBase::NewPane(const char* name) {
  auto* pane = new CContainerPane();
  pane->m_strName = name ? name : "";
  return pane;
}

CContainerPane* CCtrlContainerBase::GetPane(const char* name) {
  const auto found = m_mapPane.find(CString(name ? name : ""));
  return found == m_mapPane.end() ? nullptr : found->second;
}

CContainerPane* CCtrlContainerBase::AddPane(const char* name) {
  if (CContainerPane* pane = GetPane(name)) return pane;
  CContainerPane* pane = NewPane(name);
  m_arrPane.Add(pane);
  m_mapPane[pane->m_strName] = pane;
  // The pane is listed first, so that its window can find it by name.
  pane->m_pWnd = CreatePaneWindow(pane->m_strName);
  return pane;
}

int CCtrlContainerBase::InsertPane(int index, const char* name) {
  if (GetPane(name)) return 0;
  const int count = static_cast<int>(m_arrPane.GetSize());
  // An index outside the panes appends rather than leaving a gap in the list.
  if (index < 0 || index > count) index = count;
  CContainerPane* pane = NewPane(name);
  m_arrPane.InsertAt(index, pane);
  m_mapPane[pane->m_strName] = pane;
  pane->m_pWnd = CreatePaneWindow(pane->m_strName);
  return 1;
}

int CCtrlContainerBase::DeletePane(const char* name) {
  CContainerPane* pane = GetPane(name);
  if (!pane) return 0;
  m_mapPane.erase(pane->m_strName);
  // From the end: panes are mostly dropped from there (a tab control losing its last tabs).
  for (INT_PTR i = m_arrPane.GetSize() - 1; i >= 0; --i)
    if (m_arrPane[i] == pane) {
      m_arrPane.RemoveAt(i);
      break;
    }
  DestroyPaneWindow(pane->m_pWnd);
  delete pane;
  return 1;
}

void CCtrlContainerBase::RemoveAllPanes() {
  // Taken out of the list first, so that nothing reached from a child's destruction walks
  // panes that are half gone.
  CArray<CContainerPane*, CContainerPane*> panes;
  panes.Copy(m_arrPane);
  m_arrPane.RemoveAll();
  m_mapPane.clear();
  for (CContainerPane* pane : panes) {
    for (CCtrlBase* control : pane->m_arrCtrl) {
      // Whatever its tab order says now: it may have changed since the control joined.
      if (m_pFormCtrl) m_pFormCtrl->RemoveFromTabOrder(control);
      DestroyChild(control);
    }
    DestroyPaneWindow(pane->m_pWnd);
    delete pane;
  }
}

int CCtrlContainerBase::GetPaneCount() { return static_cast<int>(m_arrPane.GetSize()); }

void CCtrlContainerBase::GetPaneList(CStringArray& names) {
  names.RemoveAll();
  for (CContainerPane* pane : m_arrPane) names.Add(pane->m_strName);
}

CContainerPane* CCtrlContainerBase::GetCurrentPane() { return m_arrPane.IsEmpty() ? nullptr : m_arrPane[0]; }
int CCtrlContainerBase::SetCurrentPane(int) { return 1; }

CString CCtrlContainerBase::GetPaneNameFromPoint(POINT*) {
  return m_arrPane.IsEmpty() ? CString() : m_arrPane[0]->m_strName;
}

CWnd* CCtrlContainerBase::CreatePaneWindow(const char*) { return CWnd::FromHandlePermanent(m_hCtrlWnd); }
void CCtrlContainerBase::DestroyPaneWindow(CWnd*) {}
void CCtrlContainerBase::ProcessPaneArrtibute(CContainerPane*, orvex::XmlNode) {}
CString CCtrlContainerBase::GetPaneArrtibute(CContainerPane*) { return CString(); }
void CCtrlContainerBase::ReArange(CContainerPane*) {}

// ---- children ----

int CCtrlContainerBase::AddControl(CContainerPane* pane, CCtrlBase* control) {
  if (!pane || !control || pane->m_mapCtrl.count(control->GetName())) return 0;
  control->SetParentControl(this);
  control->SetParentWindow(pane->GetHwnd());
  pane->m_arrCtrl.Add(control);
  pane->m_mapCtrl[control->GetName()] = control;
  if (m_pFormCtrl) m_pFormCtrl->AddToTabOrder(control);
  ReArange(pane);
  return 1;
}

int CCtrlContainerBase::AddControl(const char* paneName, CCtrlBase* control) {
  return AddControl(GetPane(paneName), control);
}

int CCtrlContainerBase::RemoveControl(CContainerPane* pane, CCtrlBase* control) {
  if (!pane || !control) return 0;
  auto it = pane->m_mapCtrl.find(control->GetName());
  if (it == pane->m_mapCtrl.end() || it->second != control) return 0;
  pane->m_mapCtrl.erase(it);
  if (m_pFormCtrl) m_pFormCtrl->RemoveFromTabOrder(control);
  const INT_PTR index = pane->IndexOf(control);
  if (index < 0) return 0;
  pane->m_arrCtrl.RemoveAt(index);
  ReArange(pane);
  return 1;
}

int CCtrlContainerBase::RemoveControl(CCtrlBase* control) {
  for (CContainerPane* pane : m_arrPane)
    if (RemoveControl(pane, control)) return 1;
  return 0;
}

int CCtrlContainerBase::IsExistControl(CContainerPane* pane, CCtrlBase* control) {
  if (!pane || !control) return 0;
  auto it = pane->m_mapCtrl.find(control->GetName());
  return it != pane->m_mapCtrl.end() && it->second == control;
}

CContainerPane* CCtrlContainerBase::GetControlPane(CCtrlBase* control) {
  for (CContainerPane* pane : m_arrPane)
    if (IsExistControl(pane, control)) return pane;
  return nullptr;
}

int CCtrlContainerBase::MoveUp(CCtrlBase* control) {
  CContainerPane* pane = GetControlPane(control);
  const INT_PTR index = pane ? pane->IndexOf(control) : -1;
  if (index < 0) return 0;
  pane->m_arrCtrl.RemoveAt(index);
  pane->m_arrCtrl.InsertAt(0, control);
  return 1;
}

int CCtrlContainerBase::MoveDown(CCtrlBase* control) {
  CContainerPane* pane = GetControlPane(control);
  const INT_PTR index = pane ? pane->IndexOf(control) : -1;
  if (index < 0) return 0;
  pane->m_arrCtrl.RemoveAt(index);
  pane->m_arrCtrl.Add(control);
  return 1;
}

int CCtrlContainerBase::RenameChildControl(CContainerPane* pane, CCtrlBase* control, const char* oldName) {
  if (!pane || !control) return 0;
  auto it = pane->m_mapCtrl.find(CString(oldName ? oldName : ""));
  // Only the control's own entry moves: the entry of another control under the old name (a
  // control not added yet shares the empty name with nobody) is not its to take.
  if (it == pane->m_mapCtrl.end() || it->second != control) return 0;
  const CString newName = control->GetName();
  auto taken = pane->m_mapCtrl.find(newName);
  if (newName.IsEmpty() || (taken != pane->m_mapCtrl.end() && taken->second != control)) return -1;
  pane->m_mapCtrl.erase(it);
  pane->m_mapCtrl[newName] = control;
  return 1;
}

int CCtrlContainerBase::RenameChildControl(CCtrlBase* child, const char* oldName) {
  for (CContainerPane* pane : m_arrPane)
    if (const int renamed = RenameChildControl(pane, child, oldName)) return renamed;
  return 0;
}

void CCtrlContainerBase::GiveFreeName(CContainerPane* pane, CCtrlBase* control) {
  const CString name = control->GetName();
  if (!name.IsEmpty() && !pane->m_mapCtrl.count(name)) return;
  CString free;
  for (INT_PTR i = pane->m_arrCtrl.GetSize() + 1;; ++i) {
    free.Format("%s%d", control->GetTag().c_str(), static_cast<int>(i));
    if (!pane->m_mapCtrl.count(free)) break;
  }
  ORVEX_LOG(CLog::Warning, "%s %s in pane %s %s; it is named %s", control->GetTag().c_str(), name.c_str(),
            pane->m_strName.c_str(), name.IsEmpty() ? "has no name" : "has the name of another control",
            free.c_str());
  control->SetName(free);
}

CCtrlBase* CCtrlContainerBase::GetControl(const char* name) {
  const CString wanted(name ? name : "");
  if (m_strName == wanted) return this;
  for (CContainerPane* pane : m_arrPane) {
    auto it = pane->m_mapCtrl.find(wanted);
    if (it != pane->m_mapCtrl.end()) return it->second;
    for (CCtrlBase* child : pane->m_arrCtrl)
      if (CCtrlBase* found = child->GetControl(name)) return found;
  }
  return nullptr;
}

CCtrlBase* CCtrlContainerBase::GetControl(HWND window) {
  if (!window) return nullptr;
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) {
      if (child->GetHwnd() == window) return child;
      if (CCtrlBase* found = child->GetControl(window)) return found;
    }
  return nullptr;
}

void CCtrlContainerBase::GetControlList(CStringArray& tags, CStringArray& names) {
  if (!m_pParentCtrl) {
    tags.Add(GetTag());
    names.Add(GetName());
  }
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) {
      tags.Add(child->GetTag());
      names.Add(child->GetName());
      child->GetControlList(tags, names);
    }
}

CCtrlBase* CCtrlContainerBase::CreateChildControl(CContainerPane* pane, orvex::XmlNode element, UINT id) {
  if (!pane) return nullptr;
  const CString name = element.GetNodeName();
  if (NestingOf(this) >= kMaxNesting) {
    ORVEX_LOG(CLog::Warning, "%s %s is left out: controls are nested deeper than %d containers", name.c_str(),
              element.GetAttribute("Name").c_str(), kMaxNesting);
    return nullptr;
  }
  ITypeImpl* object = CCtrlFactory::CreateControlFromFactory(name);
  if (!object) {
    // A library that is not found (a program copied out of its folder) leaves the control out;
    // the form opens with the rest, and the log says which controls it lacks.
    ORVEX_LOG(CLog::Error, "Control \"%s\" of class %s in pane %s cannot be made; the form opens without it",
              element.GetAttribute("Name").c_str(), name.c_str(), pane->m_strName.c_str());
    return nullptr;
  }
  CCtrlBase* control = AsControl(object);
  control->SetTag(name);
  control->SetBrushwright(m_pBrushwright ? m_pBrushwright : (m_pFormCtrl ? m_pFormCtrl->GetBrushwright() : nullptr));
  control->SetParentControl(this);
  control->SetFormCtrl(m_pFormCtrl);
  const HWND paneWindow = pane->GetHwnd();
  // The name is settled before the control publishes itself to the script under it in Create.
  if (control->GetControlType() & TYPE_ACTIVEX) {
    control->Create(paneWindow, m_pFormCtrl, id);
    control->LoadXML(element);
    const CString published = control->GetName();
    RenamePasted(control);
    GiveFreeName(pane, control);
    if (control->GetName() != published && control->GetScript()) control->SetScript(control->GetScript());
  } else {
    control->LoadXML(element);
    RenamePasted(control);
    GiveFreeName(pane, control);
    control->Create(paneWindow, m_pFormCtrl, id);
    if (IsDesignMode()) control->RegisterDnd();
  }
  control->LoadXMLChild(element);
  if (IsRunTime()) control->AfterCreate();
  if (!AddControl(pane, control)) {
    // Its own children or its events renamed it to a name the pane holds by now: it goes back to
    // its library rather than live on unmanaged.
    ORVEX_LOG(CLog::Warning, "Control %s is named twice in pane %s; the second one is left out",
              control->GetName().c_str(), pane->m_strName.c_str());
    DestroyChild(control);
    return nullptr;
  }
  return control;
}

void CCtrlContainerBase::RenamePasted(CCtrlBase* control) {
  if (!m_pFormCtrl || !m_pFormCtrl->IsPasting() || !m_pFormCtrl->FindControl(control->GetName())) return;
  CString candidate;
  for (int i = 1; i <= 9999; ++i) {
    candidate.Format("%s%d", control->GetTag().c_str(), i);
    if (!m_pFormCtrl->FindControl(candidate)) break;
  }
  control->SetName(candidate);
  // Beside the control it copies, so that both can be seen and grabbed.
  if (IsFormWindow()) {
    RECT r;
    control->GetRect(&r);
    ::OffsetRect(&r, 10, 10);
    control->SetRect(&r);
  }
}

// ---- loading and saving ----

int CCtrlContainerBase::LoadXMLChild(orvex::XmlNode node) {
  CCtrlBindableBase::LoadXMLChild(node);
  const orvex::XmlNode controls = node.GetFirstChildElement("controls");
  if (controls.IsNull()) return 1;
  UINT id = 1000;
  for (orvex::XmlNode paneNode = controls.GetFirstChild(); !paneNode.IsNull(); paneNode = paneNode.GetNextSibling()) {
    if (IsComment(paneNode) || !IsElement(paneNode)) continue;
    CContainerPane* pane = AddPane(paneNode.GetNodeName());
    ProcessPaneArrtibute(pane, paneNode);
    for (orvex::XmlNode child = paneNode.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
      if (IsComment(child) || !IsElement(child)) continue;
      if (CreateChildControl(pane, child, id)) ++id;
    }
  }
  return 1;
}

int CCtrlContainerBase::SaveXMLChild(CFile& file, int indent) {
  int ok = CCtrlBindableBase::SaveXMLChild(file, indent);
  if (m_arrPane.IsEmpty()) return 1;
  ok = CXMLData::WriteString(file, "<controls>\r\n", indent + 1) && ok;
  for (CContainerPane* pane : m_arrPane) {
    CString start;
    start.Format("<%s %s>\n", pane->m_strName.c_str(), GetPaneArrtibute(pane).c_str());
    ok = CXMLData::WriteString(file, start, indent + 2) && ok;
    for (CCtrlBase* child : pane->m_arrCtrl) ok = child->SaveXML(file, indent + 3) && ok;
    ok = CXMLData::WriteString(file, "</" + pane->m_strName + ">\n", indent + 2) && ok;
  }
  ok = CXMLData::WriteString(file, "</controls>\r\n", indent + 1) && ok;
  return ok ? 1 : 0;
}

// ---- forwarding ----

void CCtrlContainerBase::SetScript(IScript* script) {
  IScript* previous = m_pScript;
  CCtrlBindableBase::SetScript(script);
  if (script == previous) return;
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->SetScript(script);
}

void CCtrlContainerBase::FindBindables() {
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->FindBindables();
}

void CCtrlContainerBase::AfterLoad() {
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->AfterLoad();
}

void CCtrlContainerBase::AfterCallOnLoad() {
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->AfterCallOnLoad();
}

void CCtrlContainerBase::ClearOutput() {
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->ClearOutput();
}

int CCtrlContainerBase::ReDraw() {
  CCtrlBindableBase::ReDraw();
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->ReDraw();
  return 1;
}

void CCtrlContainerBase::OnThemeChanged() {
  ReDraw();
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->OnThemeChanged();
}

void CCtrlContainerBase::OnZoomChange(double factor) {
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->OnParentZoom(factor);
}

void CCtrlContainerBase::OnParentZoom(double factor) {
  CCtrlBindableBase::OnParentZoom(factor);
  OnZoomChange(factor);
}

void CCtrlContainerBase::ResizeChildren(UINT, int cx, int cy) {
  const int oldWidth = CRealRect::Round(m_rcRect.doubleWidth());
  const int oldHeight = CRealRect::Round(m_rcRect.doubleHeight());
  m_rcRect.SetDoubleRect(m_rcRect.dLeft(), m_rcRect.dTop(), m_rcRect.dLeft() + cx, m_rcRect.dTop() + cy);
  if (cx == oldWidth && cy == oldHeight) return;
  for (CContainerPane* pane : m_arrPane)
    for (CCtrlBase* child : pane->m_arrCtrl) child->OnParentSize(cx - oldWidth, cy - oldHeight);
}

// ---- windowless children ----

void CCtrlContainerBase::RedrawWindowLessChild(CDC* dc, RECT* clip) {
  for (CContainerPane* pane : m_arrPane)
    for (INT_PTR i = pane->m_arrCtrl.GetSize() - 1; i >= 0; --i) {
      CCtrlBase* child = pane->m_arrCtrl[i];
      if (IsWindowless(child)) child->OnDrawProc(dc, clip, m_BackColor);
    }
}

int CCtrlContainerBase::MouseProcWindowLessChild(MSG* message) {
  for (CContainerPane* pane : m_arrPane) {
    const HWND window = pane->GetHwnd() ? pane->GetHwnd() : m_hCtrlWnd;
    CPoint point = message->pt;
    ::ScreenToClient(window, &point);
    // Children are placed in the content of a scrolling pane, as the hit tests see them.
    point += ScrollOf(pane->GetHwnd());
    for (CCtrlBase* child : pane->m_arrCtrl) {
      if (!IsWindowless(child)) continue;
      RECT r;
      child->GetRect(&r);
      if (::PtInRect(&r, point)) return child->OnMouseProc(message);
    }
  }
  return 0;
}

BOOL CCtrlContainerBase::PreTranslateMessage(MSG* message) {
  if (!message || message->message < WM_MOUSEMOVE || message->message > WM_RBUTTONDBLCLK) return FALSE;
  // Windowless children live in the pane windows: input for any other window (a child control
  // lying over a windowless one) is not theirs to take.
  bool ownPane = false;
  for (CContainerPane* pane : m_arrPane)
    ownPane = ownPane || (pane->GetHwnd() ? pane->GetHwnd() : m_hCtrlWnd) == message->hwnd;
  return ownPane && MouseProcWindowLessChild(message) ? TRUE : FALSE;
}

// ---- hit tests ----

CRect CCtrlContainerBase::ChildRectInClient(CContainerPane* pane, CCtrlBase* child, BOOL shiftByScroll) {
  CRect r;
  child->GetRectForHitTest(&r);
  const HWND paneWindow = pane->GetHwnd();
  if (paneWindow && paneWindow != m_hCtrlWnd) MapRect(paneWindow, m_hCtrlWnd, &r);
  if (shiftByScroll) {
    const CPoint scroll = ScrollOf(paneWindow);
    r.OffsetRect(-scroll.x, -scroll.y);
  }
  return r;
}

void CCtrlContainerBase::GetControlsPtInPane(CContainerPane* pane, CPoint point, CCtrlBaseArray& hits) {
  const BOOL runTime = IsRunTime();
  for (INT_PTR i = pane->m_arrCtrl.GetSize() - 1; i >= 0; --i) {
    CCtrlBase* child = pane->m_arrCtrl[i];
    std::u16string shown;
    if (runTime && child->getShow(shown) && shown == u"0") continue;
    const CRect r = ChildRectInClient(pane, child, TRUE);
    if (!r.PtInRect(point)) continue;
    if (CCtrlContainerBase* inner = AsContainer(child)) {
      CPoint innerPoint = point;
      if (inner->GetHwnd()) ::MapWindowPoints(m_hCtrlWnd, inner->GetHwnd(), &innerPoint, 1);
      else innerPoint.Offset(-r.left, -r.top);
      inner->GetControlsPtInRect(innerPoint, hits);
    }
    hits.Add(child);
  }
}

void CCtrlContainerBase::GetControlsPtInRect(CPoint point, CCtrlBaseArray& hits) {
  for (CContainerPane* pane : m_arrPane) GetControlsPtInPane(pane, point, hits);
  if (!IsFormWindow()) return;
  // The form's own area, in its own client coordinates wherever its window is placed.
  RECT own;
  GetRect(&own);
  const CRect area(0, 0, own.right - own.left, own.bottom - own.top);
  if (area.PtInRect(point)) hits.Add(this);
}

void CCtrlContainerBase::GetControlsInPaneRect(CContainerPane* pane, CRect rect, CCtrlBaseArray& hits) {
  for (CCtrlBase* child : pane->m_arrCtrl) {
    const CRect r = ChildRectInClient(pane, child, FALSE);
    if (CCtrlContainerBase* inner = AsContainer(child)) {
      CRect innerRect = rect;
      if (inner->GetHwnd()) MapRect(m_hCtrlWnd, inner->GetHwnd(), &innerRect);
      else innerRect.OffsetRect(-r.left, -r.top);
      inner->GetControlsInRect(innerRect, hits);
    }
    if (rect.PtInRect(r.TopLeft()) && rect.PtInRect(r.BottomRight())) hits.Add(child);
  }
}

void CCtrlContainerBase::GetControlsInRect(CRect rect, CCtrlBaseArray& hits) {
  for (CContainerPane* pane : m_arrPane) GetControlsInPaneRect(pane, rect, hits);
}

CCtrlContainerBase* CCtrlContainerBase::GetContainerInPane(CContainerPane* pane, CPoint point) {
  for (CCtrlBase* child : pane->m_arrCtrl) {
    RECT r;
    child->GetGrapRect(&r);
    CCtrlContainerBase* inner = AsContainer(child);
    if (!inner || !::PtInRect(&r, point)) continue;
    if (CCtrlContainerBase* found = inner->GetContainer(point)) return found;
  }
  return nullptr;
}

CCtrlContainerBase* CCtrlContainerBase::GetContainer(CPoint point) {
  for (CContainerPane* pane : m_arrPane)
    if (CCtrlContainerBase* found = GetContainerInPane(pane, point)) return found;
  RECT own;
  GetGrapRect(&own);
  return ::PtInRect(&own, point) ? this : nullptr;
}

// ---- script ----

void CCtrlContainerBase::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  AddMethod("CreateControlByXml", "(strXML[, strPaneName])", "s|s", &CCtrlContainerBase::fnCreateControlByXML,
            "Create Control");
  AddMethod("DestoryControl", "(strControl)", "s", &CCtrlContainerBase::fnDestoryControl, "Destroy Control");
}

int CCtrlContainerBase::fnCreateControlByXML(void* args, const char* format, void*&) {
  CString xml;
  CString paneName;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &xml, &paneName)) {
    ORVEX_LOG(CLog::Warning, "Argument Parsing Error");
    return 0;
  }
  if (paneName.IsEmpty()) {
    POINT corner{1, 1};
    paneName = GetPaneNameFromPoint(&corner);
  }
  // Only controls of the registry can be made this way: the element name goes to the factory.
  CXMLParser parser;
  CContainerPane* pane = GetPane(paneName);
  if (pane && parser.loadXML("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + xml))
    CreateChildControl(pane, parser.GetRoot(), 1000);
  return 1;
}

int CCtrlContainerBase::fnDestoryControl(void* args, const char* format, void*&) {
  CString name;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &name)) {
    ORVEX_LOG(CLog::Warning, "Argument Parsing Error");
    return 0;
  }
  CCtrlBase* control = GetControl(name);
  // Only a child of this container's own panes; it goes back to the library that made it.
  if (control && control != this && RemoveControl(control)) DestroyLater(control);
  return 1;
}

void CCtrlContainerBase::DestroyLater(CCtrlBase* control) {
  // The script may run in the control's own event (or one of its children's), whose code goes on
  // with the control after the script returns: it is hidden now and destroyed when the message
  // being handled is done.
  if (const HWND window = control->GetHwnd()) ::ShowWindow(window, SW_HIDE);
  else if (const HWND parent = control->GetParentWindow()) ::InvalidateRect(parent, nullptr, TRUE);
  if (auto* form = dynamic_cast<CStdFormContainer*>(m_pFormCtrl)) {
    form->DestroyAfterMessage(control);
    return;
  }
  DestroyChild(control);
}
