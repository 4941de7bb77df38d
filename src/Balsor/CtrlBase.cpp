#include "CtrlBase.h"

#include "ControlSupport.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "api/ControlGrapper.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"
#include "platform/win.h"

IBrushwright* CCtrlBase::m_pBrushwright = nullptr;

namespace {

void Repaint(HWND window, const RECT& rect) { ::InvalidateRect(window, &rect, TRUE); }

// Moves a window to the rounded edges of r, shifted by minus the scroll position.
void MoveTo(HWND window, const CRealRect& r, CPoint scroll) {
  ::MoveWindow(window, r.left() - scroll.x, r.top() - scroll.y, CRealRect::Round(r.dRight() - r.dLeft()),
               CRealRect::Round(r.dBottom() - r.dTop()), TRUE);
}

void MapRect(HWND from, HWND to, RECT* rect) { ::MapWindowPoints(from, to, reinterpret_cast<POINT*>(rect), 2); }

}  // namespace

CCtrlBase::CCtrlBase() {
  m_nControlType |= TYPE_CONTROL;
  m_Font.FromID(0);
  m_BackColor.FromID(0);
  m_ForeColor.FromID(1);
}

CCtrlBase::~CCtrlBase() = default;

// ---- mode and helpers ----

BOOL CCtrlBase::IsDesignMode() const { return m_pScript && !m_pScript->IsInitialized(); }
BOOL CCtrlBase::IsRunTime() const { return m_pScript && m_pScript->IsInitialized(); }
BOOL CCtrlBase::IsLoading() const { return m_pFormCtrl && m_pFormCtrl->IsLoading(); }

BOOL CCtrlBase::CreateOwnWindow(CWnd& window, HWND parent, IFormCtrl* form, UINT id, const char* className,
                                const char* title, DWORD style) {
  m_pFormCtrl = form;
  if (form) {
    SetScript(form->GetScript());
    form->AdjustZoom(m_rcRect);
  }
  if (window.GetSafeHwnd()) window.DestroyWindow();
  m_hCtrlWnd = nullptr;
  if (!CreateControlWindow(window, className, title, style, m_rcRect, parent, id, className)) return FALSE;
  window.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = window.GetSafeHwnd();
  return TRUE;
}

void CCtrlBase::MakeZoomFont() {
  if (m_pFormCtrl) m_Font.GetZoomFont(m_ZoomFont, m_pFormCtrl->GetZoom());
}

CPoint CCtrlBase::ScrollPos(HWND window) {
  if (!window) return CPoint(0, 0);
  return CPoint(::GetScrollPos(window, SB_HORZ), ::GetScrollPos(window, SB_VERT));
}

// ---- script type ----

void CCtrlBase::SetScript(IScript* script) {
  CTypeImpl::SetScript(script);
  if (script) script->AddObject(m_strName, this, 0);
}

void CCtrlBase::SetActiveXInfo(int persist, int windowless) {
  m_nActiveXPersist = persist;
  m_nActiveXWindowless = windowless;
}

int CCtrlBase::PaneproperiesPages(HWND parent) {
  // No ActiveX dispatch exists on this platform, so there are no property pages to show.
  ::MessageBox(parent, "Properties Page", nullptr, MB_OK);
  return 1;
}

int CCtrlBase::IsDirty() {
  if (!m_pFormCtrl) return 0;
  if (m_hCtrlWnd && m_hCtrlWnd == m_pFormCtrl->GetFormHwnd()) return 0;
  CCtrlBase* own = m_pFormCtrl->FindControl(nullptr);
  return own && own != this ? own->IsDirty() : 0;
}

void CCtrlBase::SetDirty(int dirty) {
  if (!m_pFormCtrl) return;
  if (m_hCtrlWnd && m_hCtrlWnd == m_pFormCtrl->GetFormHwnd()) return;
  CCtrlBase* own = m_pFormCtrl->FindControl(nullptr);
  if (own && own != this) own->SetDirty(dirty);
}

int CCtrlBase::AddComTypeInfo(void* dispatch) { return CTypeImpl::AddComTypeInfo(dispatch); }

int CCtrlBase::setName(const std::u16string& name) {
  const CString oldName = m_strName;
  CTypeImpl::setName(name);
  if (!m_pParentCtrl || m_strName == oldName || m_pParentCtrl->RenameChildControl(this, oldName) >= 0) return 1;
  // Two controls of one pane under one name could not be told apart: the control keeps its name.
  ORVEX_LOG(CLog::Warning, "%s cannot be renamed to \"%s\": %s", oldName.c_str(), m_strName.c_str(),
            m_strName.IsEmpty() ? "a control needs a name" : "another control of its pane has that name");
  SetName(oldName);
  return 0;
}

void CCtrlBase::InitTypeLibrary() {
  CTypeImpl::InitTypeLibrary();
  const int type = GetControlType();
  AddProperty("Rect", "Appearance", "s", EDITOR_READONLY, "", "", &CCtrlBase::getRect, nullptr, "");
  AddProperty("Left", "Rect", "i", EDITOR_TEXT, "", "", &CCtrlBase::getLeft, &CCtrlBase::setLeft, "");
  AddProperty("Top", "Rect", "i", EDITOR_TEXT, "", "", &CCtrlBase::getTop, &CCtrlBase::setTop, "");
  AddProperty("Width", "Rect", "i", EDITOR_TEXT, "", "", &CCtrlBase::getWidth, &CCtrlBase::setWidth, "");
  AddProperty("Height", "Rect", "i", EDITOR_TEXT, "", "", &CCtrlBase::getHeight, &CCtrlBase::setHeight, "");
  AddProperty("ScreenLeft", "Appearance", "i", EDITOR_READONLY, "", "", &CCtrlBase::getScreenLeft, nullptr, "");
  AddProperty("ScreenTop", "Appearance", "i", EDITOR_READONLY, "", "", &CCtrlBase::getScreenTop, nullptr, "");
  AddProperty("Docking", "Appearance", "i", EDITOR_LIST, "None\nLeft\nTop\nRight\nBottom\nBody\n", "",
              &CCtrlBase::getDockingType, &CCtrlBase::setDockingType, "");
  AddProperty("VAnchor", "Appearance", "i", EDITOR_LIST, "None\nMove\nResize\n", "", &CCtrlBase::getVAnchor,
              &CCtrlBase::setVAnchor, "");
  AddProperty("HAnchor", "Appearance", "i", EDITOR_LIST, "None\nMove\nResize\n", "", &CCtrlBase::getHAnchor,
              &CCtrlBase::setHAnchor, "");
  AddProperty("Show", "Appearance", "b", EDITOR_CHECK, "", "", &CCtrlBase::getShow, &CCtrlBase::setShow, "");
  AddProperty("Enable", "Appearance", "b", EDITOR_CHECK, "", "", &CCtrlBase::getEnable, &CCtrlBase::setEnable, "");
  if (!(type & TYPE_WINDOWLESS))
    AddProperty("Tooltip", "Appearance", "s", EDITOR_TEXT, "", "", &CCtrlBase::getTooltip, &CCtrlBase::setTooltip,
                "");
  AddProperty("TabStop", "Navigation", "b", EDITOR_CHECK, "", "", &CCtrlBase::getTabStop, &CCtrlBase::setTabStop,
              "");
  AddProperty("TabOrder", "Navigation", "i", EDITOR_TEXT, "", "", &CCtrlBase::getTabOrder, &CCtrlBase::setTabOrder,
              "");
  if (!(type & TYPE_ACTIVEX)) {
    AddProperty("Font", "Appearance", "s", EDITOR_FONT, "", "", &CCtrlBase::getFont, &CCtrlBase::setFont, "");
    AddProperty("ForeColor", "Appearance", "s", EDITOR_COLOR, "", "", &CCtrlBase::getForeColor,
                &CCtrlBase::setForeColor, "");
    AddProperty("BackColor", "Appearance", "s", EDITOR_COLOR, "", "", &CCtrlBase::getBackColor,
                &CCtrlBase::setBackColor, "");
    if (m_bDragDropEvent) AddEvent("DragDrop", "(self, objArgument, x, y)", "DragDrop");
  }
  AddMethod("Update", "()", "", &CCtrlBase::fnUpdate, "Update");
  AddMethod("Redraw", "()", "", &CCtrlBase::fnRedraw, "Redraw");
  AddMethod("SetFocus", "()", "", &CCtrlBase::fnSetFocus, "Claims the input focus");
}

// ---- drops ----

DROPEFFECT CCtrlBase::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT CCtrlBase::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void CCtrlBase::OnDragLeave(CWnd*) {}
BOOL CCtrlBase::OnDrop(CWnd*, COleDataObject*, DWORD, CPoint) { return TRUE; }

// ---- script accessors ----

int CCtrlBase::getRect(std::u16string& out) {
  CString text;
  const CRect r = m_rcRect.GetRect();
  text.Format("(%d, %d, %d, %d)", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return ReturnStr(out, text);
}

int CCtrlBase::getLeft(std::u16string& out) { return ReturnInt(out, m_rcRect.left()); }
int CCtrlBase::getTop(std::u16string& out) { return ReturnInt(out, m_rcRect.top()); }
int CCtrlBase::getWidth(std::u16string& out) { return ReturnInt(out, m_rcRect.Width()); }
int CCtrlBase::getHeight(std::u16string& out) { return ReturnInt(out, m_rcRect.Height()); }

// A geometry value the setters take, or false (the setter then refuses it and the caller logs).
static bool GeometryValue(const std::u16string& text, int& value) {
  value = CTypeImpl::ToInt(text);
  return value >= -CCtrlBase::kMaxCoordinate && value <= CCtrlBase::kMaxCoordinate;
}

int CCtrlBase::setLeft(const std::u16string& text) {
  int value = 0;
  if (!GeometryValue(text, value)) return 0;
  ReposWindow(CRealRect(value, m_rcRect.top(), value + m_rcRect.Width(), m_rcRect.bottom()));
  return 1;
}

int CCtrlBase::setTop(const std::u16string& text) {
  int value = 0;
  if (!GeometryValue(text, value)) return 0;
  ReposWindow(CRealRect(m_rcRect.left(), value, m_rcRect.right(), value + m_rcRect.Height()));
  return 1;
}

int CCtrlBase::setWidth(const std::u16string& text) {
  int value = 0;
  if (!GeometryValue(text, value)) return 0;
  ReposWindow(CRealRect(m_rcRect.left(), m_rcRect.top(), m_rcRect.left() + value, m_rcRect.bottom()));
  return 1;
}

int CCtrlBase::setHeight(const std::u16string& text) {
  int value = 0;
  if (!GeometryValue(text, value)) return 0;
  ReposWindow(CRealRect(m_rcRect.left(), m_rcRect.top(), m_rcRect.right(), m_rcRect.top() + value));
  return 1;
}

int CCtrlBase::getScreenLeft(std::u16string& out) {
  if (!m_hParentWnd || !m_pFormCtrl) return ReturnInt(out, 0);
  CRect r;
  GetGrapRect(&r);
  MapRect(m_pFormCtrl->GetFormHwnd(), nullptr, &r);
  return ReturnInt(out, r.left);
}

int CCtrlBase::getScreenTop(std::u16string& out) {
  if (!m_hParentWnd || !m_pFormCtrl) return ReturnInt(out, 0);
  CRect r;
  GetGrapRect(&r);
  MapRect(m_pFormCtrl->GetFormHwnd(), nullptr, &r);
  return ReturnInt(out, r.top);
}

int CCtrlBase::getEnable(std::u16string& out) { return ReturnBool(out, m_bEnable); }

int CCtrlBase::setEnable(const std::u16string& text) {
  m_bEnable = ToBool(text);
  if (m_hCtrlWnd) ::EnableWindow(m_hCtrlWnd, m_bEnable);
  return 1;
}

int CCtrlBase::getShow(std::u16string& out) { return ReturnBool(out, m_bShow); }

int CCtrlBase::setShow(const std::u16string& text) {
  m_bShow = ToBool(text);
  if (IsLoading()) return 1;
  if (m_hCtrlWnd) {
    // The designer keeps hidden controls visible so that they can be edited.
    if (!IsDesignMode()) ::ShowWindow(m_hCtrlWnd, m_bShow ? SW_SHOW : SW_HIDE);
  } else if (m_hParentWnd) {
    Repaint(m_hParentWnd, m_rcRect.GetRect());
  }
  return 1;
}

int CCtrlBase::getTabStop(std::u16string& out) { return ReturnBool(out, m_bTabStop); }

int CCtrlBase::setTabStop(const std::u16string& text) {
  m_bTabStop = ToBool(text);
  return 1;
}

int CCtrlBase::getTabOrder(std::u16string& out) { return ReturnInt(out, m_nTabOrder); }

int CCtrlBase::setTabOrder(const std::u16string& text) {
  const int value = ToInt(text);
  if (!m_pFormCtrl || IsDesignMode() || IsLoading()) {
    m_nTabOrder = value;
    return 1;
  }
  // Out and in again, so that the form sorts the control to its new place.
  m_pFormCtrl->RemoveFromTabOrder(this);
  m_nTabOrder = value;
  m_pFormCtrl->AddToTabOrder(this);
  return 1;
}

int CCtrlBase::getTooltip(std::u16string& out) { return ReturnStr(out, m_strTooltip); }

int CCtrlBase::setTooltip(const std::u16string& text) {
  m_strTooltip = CString(text);
  if (m_hCtrlWnd && m_pFormCtrl) m_pFormCtrl->AddTooltip(m_hCtrlWnd, m_strTooltip);
  return 1;
}

int CCtrlBase::getFont(std::u16string& out) { return ReturnStr(out, m_Font.ToPropertyString()); }

int CCtrlBase::setFont(const std::u16string& text) {
  m_Font.FromPropertyString(CString(text));
  MakeZoomFont();
  ReDraw();
  return 1;
}

int CCtrlBase::getForeColor(std::u16string& out) { return ReturnStr(out, m_ForeColor.ToPropertyString()); }

int CCtrlBase::setForeColor(const std::u16string& text) {
  m_ForeColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CCtrlBase::getBackColor(std::u16string& out) { return ReturnStr(out, m_BackColor.ToPropertyString()); }

int CCtrlBase::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CCtrlBase::getVAnchor(std::u16string& out) { return ReturnInt(out, m_nVAnchor); }

int CCtrlBase::setVAnchor(const std::u16string& text) {
  m_nVAnchor = ToInt(text);
  return 1;
}

int CCtrlBase::getHAnchor(std::u16string& out) { return ReturnInt(out, m_nHAnchor); }

int CCtrlBase::setHAnchor(const std::u16string& text) {
  m_nHAnchor = ToInt(text);
  return 1;
}

int CCtrlBase::getDockingType(std::u16string& out) { return ReturnInt(out, m_nDocking); }

int CCtrlBase::setDockingType(const std::u16string& text) {
  m_nDocking = ToInt(text);
  CRect r = m_rcRect.GetRect();
  AdjustDocking(r);
  ReposWindow(CRealRect(r));
  return 1;
}

// ---- script methods ----

int CCtrlBase::fnUpdate(void*, const char*, void*&) {
  Update();
  return 1;
}

int CCtrlBase::fnRedraw(void*, const char*, void*&) {
  ReDraw();
  // Paint now, so that the script sees the control drawn before it goes on.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessage(&msg);
  return 1;
}

int CCtrlBase::fnSetFocus(void*, const char*, void*&) {
  if (m_hCtrlWnd) ::SetFocus(m_hCtrlWnd);
  return 1;
}

// ---- operations ----

int CCtrlBase::CallDragDrop(const char* text, CPoint& point) {
  CString value(text ? text : "");
  return EventCall("DragDrop", nullptr, "sii", &value, point.x, point.y);
}

IBrushwright* CCtrlBase::SetBrushwright(IBrushwright* painter) {
  IBrushwright* previous = m_pBrushwright;
  m_pBrushwright = painter;
  return previous;
}

IBindable* CCtrlBase::GetBindable() { return nullptr; }
IFeedwell* CCtrlBase::AsFeedwell() { return nullptr; }
CCtrlBase* CCtrlBase::GetControl(HWND) { return nullptr; }
CCtrlBase* CCtrlBase::GetControl(const char*) { return nullptr; }

void CCtrlBase::SetRect(RECT* rect) {
  if (rect) ReposWindow(CRealRect(rect));
}

void CCtrlBase::SetLeftTop(int x, int y) {
  CRealRect r = m_rcRect;
  r.SetLeft(x);
  r.SetTop(y);
  ReposWindow(r);
}

void CCtrlBase::SetLeftTop(CPoint point) { SetLeftTop(point.x, point.y); }

void CCtrlBase::SetParentControl(CCtrlBase* parent) { m_pParentCtrl = parent; }
CCtrlBase* CCtrlBase::GetParentControl() { return m_pParentCtrl; }
void CCtrlBase::GetControlList(CStringArray&, CStringArray&) {}

void CCtrlBase::SetParentWindow(HWND parent) {
  m_hParentWnd = parent;
  // The containers hand every new control the window it was created in: re-parenting it there
  // would hide and show it again, repainting the whole pane once per control.
  if (m_hCtrlWnd && ::GetParent(m_hCtrlWnd) != parent) ::SetParent(m_hCtrlWnd, parent);
}

HWND CCtrlBase::GetParentWindow() { return m_hParentWnd; }

void CCtrlBase::GetRect(RECT* rect) {
  if (rect) *rect = static_cast<CRect&>(m_rcRect);
}

void CCtrlBase::GetRectForHitTest(RECT* rect) { GetRect(rect); }

void CCtrlBase::ReposWindow(const CRealRect& rect) {
  CRealRect r = rect;  // the caller may pass the control's own rectangle
  // The edges given are where the control shows now: at the zoom its rectangle stands at.
  r.SetZoom(m_rcRect.GetZoom());
  const int type = GetControlType();
  CPoint scroll(0, 0);
  if (type & TYPE_ACTIVEX) {
    if (m_hCtrlWnd) MoveTo(m_hCtrlWnd, r, scroll);
  } else if (type & TYPE_WINDOWLESS) {
    if (m_hParentWnd) Repaint(m_hParentWnd, m_rcRect.GetRect());
    m_rcRect = r;
    if (m_hParentWnd) Repaint(m_hParentWnd, m_rcRect.GetRect());
  } else {
    scroll = ScrollPos(m_hParentWnd);
    if (m_hCtrlWnd) MoveTo(m_hCtrlWnd, r, scroll);
  }
  if (!IsDesignMode() || !m_hParentWnd) {
    m_rcRect = r;
    return;
  }
  // The designer draws selection marks just outside the control: clear them at both places.
  auto repaintMargin = [&] {
    CRect area = m_rcRect.GetRect();
    area.InflateRect(5, 5);
    area.OffsetRect(-scroll.x, -scroll.y);
    Repaint(m_hParentWnd, area);
  };
  repaintMargin();
  m_rcRect = r;
  repaintMargin();
  IControlGrapperWnd* grapper = m_pFormCtrl ? m_pFormCtrl->GetControlGrapperWnd() : nullptr;
  CWnd* selection = grapper ? grapper->GetWnd() : nullptr;
  if (selection && selection->GetSafeHwnd()) ::InvalidateRect(selection->GetSafeHwnd(), nullptr, TRUE);
}

HWND CCtrlBase::GetHwnd() { return m_hCtrlWnd; }
BOOL CCtrlBase::Create(HWND, IFormCtrl*, UINT) { return FALSE; }
void CCtrlBase::FindBindables() {}
void CCtrlBase::AfterLoad() {}
void CCtrlBase::AfterCallOnLoad() {}
void CCtrlBase::OnDrawProc(CDC*, RECT*, CColorRes&) {}
int CCtrlBase::OnMouseProc(MSG*) { return 0; }
int CCtrlBase::OnKeyboardProc(MSG*) { return 0; }
int CCtrlBase::GetTabOrder() { return m_bTabStop ? m_nTabOrder : -1; }

int CCtrlBase::ReDraw() {
  if (!m_hCtrlWnd) return 1;
  ::InvalidateRect(m_hCtrlWnd, nullptr, TRUE);
  if (IsDesignMode()) ::RedrawWindow(m_hCtrlWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  return 1;
}

int CCtrlBase::Update() { return ReDraw(); }
void CCtrlBase::RegisterDnd() {}

void CCtrlBase::OnParentSize(int dx, int dy) {
  CRect r = m_rcRect.GetRect();
  if (m_nHAnchor == ANCHOR_MOVE) r.OffsetRect(dx, 0);
  if (m_nHAnchor == ANCHOR_RESIZE) r.right += dx;
  if (m_nVAnchor == ANCHOR_MOVE) r.OffsetRect(0, dy);
  if (m_nVAnchor == ANCHOR_RESIZE) r.bottom += dy;
  AdjustDocking(r);
  ReposWindow(CRealRect(r));
}

int CCtrlBase::CanHasDesignFocus() { return 0; }

void CCtrlBase::OnParentZoom(double factor) {
  // The rectangle and the zoom it stands at change together, so that a control made again
  // afterwards is not scaled a second time.
  const int zoom = m_rcRect.GetZoom();
  m_rcRect.SetDoubleRect(m_rcRect.dLeft() * factor, m_rcRect.dTop() * factor, m_rcRect.dRight() * factor,
                         m_rcRect.dBottom() * factor);
  m_rcRect.SetZoom(CRealRect::Round(zoom * factor));
  MakeZoomFont();
  if (m_hCtrlWnd)
    ::SendMessage(m_hCtrlWnd, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  ReposWindow(m_rcRect);
}

int CCtrlBase::SaveXML(CFile& file, int indent) {
  // A file holds form units whatever the zoom shown, so a form saved zoomed opens as it was.
  const CRealRect shown = m_rcRect;
  m_rcRect.ZoomTo(100);
  const int ok = CTypeImpl::SaveXML(file, indent);
  m_rcRect = shown;
  return ok;
}

int CCtrlBase::NeedUpDownKey() { return 0; }
int CCtrlBase::NeedTabKey() { return 0; }
void CCtrlBase::OnContextMenu(CContextMenu*, CPoint&) {}

void CCtrlBase::GetGrapRect(RECT* rect) {
  if (!rect) return;
  GetRect(rect);
  if (!m_pFormCtrl) return;
  const HWND form = m_pFormCtrl->GetFormHwnd();
  const HWND window = m_hParentWnd ? m_hParentWnd : form;
  const CPoint scroll = ScrollPos(window);
  MapRect(window, nullptr, rect);
  ::OffsetRect(rect, -scroll.x, -scroll.y);
  MapRect(nullptr, form, rect);
}

void CCtrlBase::GetGrapRectForHitTest(RECT* rect) { GetGrapRect(rect); }

void CCtrlBase::SetGrapRect(RECT* rect) {
  if (!rect || !m_pFormCtrl) return;
  const HWND form = m_pFormCtrl->GetFormHwnd();
  const HWND window = m_hParentWnd ? m_hParentWnd : form;
  CRect r(*rect);
  MapRect(form, nullptr, &r);
  MapRect(nullptr, window, &r);
  const CPoint scroll = ScrollPos(window);
  r.OffsetRect(scroll.x, scroll.y);
  AdjustDocking(r);
  ReposWindow(CRealRect(r));
}

void CCtrlBase::AdjustDocking(CRect& r) {
  if (!m_hParentWnd) return;
  CRect c;
  ::GetClientRect(m_hParentWnd, &c);
  const int width = r.Width();
  const int height = r.Height();
  switch (m_nDocking) {
    case DOCK_LEFT: r.SetRect(c.left, c.top, c.left + width, c.bottom); break;
    case DOCK_TOP: r.SetRect(c.left, c.top, c.right, c.top + height); break;
    case DOCK_RIGHT: r.SetRect(c.right - width, c.top, c.right, c.bottom); break;
    case DOCK_BOTTOM: r.SetRect(c.left, c.bottom - height, c.right, c.bottom); break;
    case DOCK_BODY: r = c; break;
    default: break;
  }
}

void CCtrlBase::GetDefaultSize(CSize& size) { size = m_szDefault; }
void CCtrlBase::Print(CDC*, CPrintInfo*) {}
void CCtrlBase::PreparePrinting(CPrintInfo*) {}
void CCtrlBase::BeginPrinting(CDC*, CPrintInfo*) {}
void CCtrlBase::EndPrinting(CDC*, CPrintInfo*) {}
void CCtrlBase::ClearOutput() {}
int CCtrlBase::Livetick(int) { return Update(); }
int CCtrlBase::RenameChildControl(CCtrlBase*, const char*) { return 0; }
int CCtrlBase::SetTabNotify(int) { return 0; }
int CCtrlBase::IsReportCtrl() { return 0; }
int CCtrlBase::ReportGetMaxPage(int) { return -1; }
void CCtrlBase::ReportPrint(CDC*, CPrintInfo*, int, double, int, int) {}

void CCtrlBase::AfterCreate() {
  if (m_strTooltip.IsEmpty() || !m_pFormCtrl || !m_hCtrlWnd) return;
  CString text = m_strTooltip;
  text.Replace("^", "\n");
  m_pFormCtrl->AddTooltip(m_hCtrlWnd, text);
}

void CCtrlBase::SetFormCtrl(IFormCtrl* form) {
  m_pFormCtrl = form;
  MakeZoomFont();
}

void CCtrlBase::OnThemeChanged() { ReDraw(); }
