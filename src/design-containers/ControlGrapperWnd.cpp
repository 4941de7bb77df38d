#include "ControlGrapperWnd.h"

#include <algorithm>
#include <vector>

#include "CtrlFactory.h"
#include "DesignFormContainer.h"
#include "Quillon/Log.h"
#include "platform/windowdc.h"

namespace {

bool Held(int key) { return ::GetKeyState(key) < 0; }

CCtrlContainerBase* AsContainer(CCtrlBase* control) {
  return control && (control->GetControlType() & TYPE_CONTAINER) ? dynamic_cast<CCtrlContainerBase*>(control)
                                                                  : nullptr;
}

// The control itself or one of the controls inside it.
bool IsWithin(CCtrlBase* control, CCtrlBase* ancestor) {
  for (CCtrlBase* c = control; c; c = c->GetParentControl())
    if (c == ancestor) return true;
  return false;
}

INT_PTR IndexOf(const CCtrlBaseArray& list, CCtrlBase* control) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == control) return i;
  return -1;
}

// The least size a key or a drag leaves a control.
void KeepLeastSize(CRect& r, CSize least) {
  r.right = std::max<LONG>(r.right, r.left + least.cx);
  r.bottom = std::max<LONG>(r.bottom, r.top + least.cy);
}

constexpr UINT kFrameStyleFocus = CRectTracker::solidLine | CRectTracker::resizeOutside;
constexpr UINT kFrameStylePrimary = CRectTracker::dottedLine | CRectTracker::resizeOutside;
constexpr UINT kFrameStyleOther = CRectTracker::dottedLine;

}  // namespace

CControlGrapperWnd::CControlGrapperWnd() {
  m_Tracker.SetSelection(&m_arrSelection);
  m_Tracker.SetReferenceWindow(this);
}

CControlGrapperWnd::~CControlGrapperWnd() {
  if (m_hWnd) DestroyWindow();
}

// ---- IControlGrapperWnd ----

CCtrlBaseArray& CControlGrapperWnd::GetSelection() { return m_arrSelection; }

int CControlGrapperWnd::SetSite(IControlGrapperSite* site) {
  m_pSite = site;
  return Select(nullptr, 0, 0, 0);
}

CWnd* CControlGrapperWnd::GetWnd() { return this; }
void CControlGrapperWnd::ShowGrid(int show) { m_Tracker.ShowGrid(show); }
void CControlGrapperWnd::ShowGuideLines(int show) { m_Tracker.ShowGuideLines(show); }
int CControlGrapperWnd::IsGridShown() { return m_Tracker.IsGridShown(); }
int CControlGrapperWnd::IsGuideLinesShown() { return m_Tracker.IsGuideLinesShown(); }
void CControlGrapperWnd::LoadGuideLines(const char* path) { m_Tracker.Load(path); }
int CControlGrapperWnd::GetGridX() { return m_Tracker.GetGridX(); }
int CControlGrapperWnd::GetGridY() { return m_Tracker.GetGridY(); }
CMultiRectTracker* CControlGrapperWnd::GetTracker() { return &m_Tracker; }

int CControlGrapperWnd::Select(CCtrlBase* control, int, int, int) {
  if (!control) {
    m_arrSelection.RemoveAll();
    NotifySelection(0);
    return 1;
  }
  const INT_PTR index = IndexOf(m_arrSelection, control);
  if (Held(VK_CONTROL)) {
    if (index >= 0) m_arrSelection.RemoveAt(index);
    else m_arrSelection.Add(control);
  } else if (Held(VK_SHIFT)) {
    if (index >= 0) return 1;
    m_arrSelection.Add(control);
  } else {
    m_arrSelection.RemoveAll();
    m_arrSelection.Add(control);
  }
  NotifySelection(0);
  return 1;
}

int CControlGrapperWnd::FilterMessage(MSG* message, IFormCtrl* form) {
  if (!message || !form) return 0;
  m_pForm = dynamic_cast<CDesignFormContainer*>(form);
  if (!m_pForm || !m_pForm->GetSafeHwnd() || !m_hWnd) return 0;
  CPoint point = message->pt;
  ::ScreenToClient(m_pForm->GetSafeHwnd(), &point);
  if (m_bFocus) {
    if (message->message != WM_LBUTTONDOWN || m_arrSelection.IsEmpty()) return 0;
    CRect focused;
    if (const HWND window = m_arrSelection[0]->GetHwnd()) {
      ::GetWindowRect(window, &focused);
    } else {
      m_arrSelection[0]->GetGrapRect(&focused);
      ::MapWindowPoints(m_pForm->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&focused), 2);
    }
    if (focused.PtInRect(message->pt)) return 0;
  }
  switch (message->message) {
    case WM_SETCURSOR: return OnCursor();
    case WM_KEYDOWN: return OnKey(static_cast<UINT>(message->wParam));
    case WM_MOUSEMOVE: return OnMouseMoved(point);
    case WM_LBUTTONDOWN: return OnPress(point);
    case WM_LBUTTONUP: return OnRelease(point);
    case WM_LBUTTONDBLCLK: return OnDoubleClick(point);
    default: return 0;
  }
}

// ---- the site ----

int CControlGrapperWnd::CurrentTool() const { return m_pSite ? m_pSite->GetCurrentTool() : -1; }

void CControlGrapperWnd::DisarmUnlessShift() {
  if (m_pSite && !Held(VK_SHIFT)) m_pSite->SetCurrentTool(-1);
}

void CControlGrapperWnd::Notify(void (IControlGrapperSite::*what)()) {
  if (m_pSite) (m_pSite->*what)();
}

void CControlGrapperWnd::NotifySelection(int moved) {
  if (m_pSite) m_pSite->SelectionChanged(moved);
}

void CControlGrapperWnd::Refresh() {
  if (!m_pForm || !m_pForm->GetSafeHwnd()) return;
  m_pForm->ReDraw();
  if (const HWND parent = ::GetParent(m_pForm->GetSafeHwnd())) ::InvalidateRect(parent, nullptr, TRUE);
  if (m_hWnd) Invalidate(FALSE);
}

// ---- the mouse ----

int CControlGrapperWnd::OnPress(CPoint point) {
  if (CurrentTool() >= 0) {
    m_ptPress = point;
    m_bFocus = 0;
    m_bPressed = 1;
    return 1;
  }
  m_Tracker.SetReferenceWindow(m_pForm);
  m_bFocus = 0;
  SetFocus();
  CCtrlBase* own = m_pForm->FindControl(nullptr);
  if (m_arrSelection.IsEmpty()) {
    CCtrlBaseArray hits;
    m_pForm->GetControlsPtInRect(point, hits);
    if (hits.IsEmpty()) {
      m_ptPress = point;
      m_bPressed = 1;
      return 1;
    }
    if (hits.GetSize() == 1 && hits[0] == own && m_Tracker.DragGuideLine(m_pForm)) {
      m_bPressed = 0;
      return 1;
    }
    Select(hits[0], 0, point.x, point.y);
    Refresh();
    if (hits[0] == own) {
      m_ptPress = point;
      m_bPressed = 1;
    }
    return 1;
  }
  CCtrlBase* examined = nullptr;
  int code = CRectTracker::hitNothing;
  for (CCtrlBase* control : m_arrSelection) {
    examined = control;
    CRect r;
    control->GetGrapRect(&r);
    m_Tracker.m_rect = r;
    code = m_Tracker.HitTest(point);
    if (code == CRectTracker::hitMiddle) {
      control->GetGrapRectForHitTest(&r);
      m_Tracker.m_rect = r;
      code = m_Tracker.HitTest(point);
      CCtrlBaseArray hits;
      m_pForm->GetControlsPtInRect(point, hits);
      // A press on a control lying over the selected one belongs to that control.
      if (code == CRectTracker::hitMiddle && (hits.IsEmpty() || hits[0] != control)) {
        PressOutside(point);
        return 1;
      }
    }
    m_Tracker.SetHitCode(code);
    if (code == CRectTracker::hitMiddle && control != own) break;
  }
  if (code < 0 || (code == CRectTracker::hitMiddle && examined == own)) {
    PressOutside(point);
    return 1;
  }
  CRect start;
  examined->GetGrapRect(&start);
  m_Tracker.m_rect = start;
  m_Tracker.SetStartRect(start);
  if (!m_Tracker.Track(this, point, FALSE, this)) {
    // A Ctrl click that moved nothing takes the control out of the selection.
    if (Held(VK_CONTROL) && examined != own) {
      Select(examined, 0, point.x, point.y);
      Refresh();
    }
    CLog::SetStatusBar("Ready");
    return 1;
  }
  return DropSelection(examined, start, m_Tracker.m_rect);
}

void CControlGrapperWnd::PressOutside(CPoint point) {
  CCtrlBaseArray hits;
  m_pForm->GetControlsPtInRect(point, hits);
  CCtrlBase* own = m_pForm->FindControl(nullptr);
  // On the form where no control lies a guide line is grabbed, whatever is selected.
  if (hits.GetSize() == 1 && hits[0] == own && m_Tracker.DragGuideLine(m_pForm)) {
    m_bPressed = 0;
    return;
  }
  if (!hits.IsEmpty()) {
    Select(hits[0], 0, point.x, point.y);
    Refresh();
    if (hits[0] == own) {
      m_ptPress = point;
      m_bPressed = 1;
    }
    return;
  }
  Select(nullptr, 0, 0, 0);
  Refresh();
  m_ptPress = point;
  m_bPressed = 1;
}

int CControlGrapperWnd::DropSelection(CCtrlBase* tracked, const CRect& start, const CRect& to) {
  if (m_pSite) m_pSite->Modifying();
  CCtrlBase* own = m_pForm->FindControl(nullptr);
  if (tracked == own) {
    CRect r = to;
    own->SetRect(&r);
  } else {
    // Every control is placed before any moves: a move that cannot be made moves nothing.
    struct Plan {
      CCtrlBase* control;
      CCtrlContainerBase* parent;
      CCtrlContainerBase* target;
      CContainerPane* pane;
      CRect rect;
    };
    std::vector<Plan> plans;
    CPoint corner = to.TopLeft();
    for (CCtrlBase* control : m_arrSelection) {
      // The form stays where it is when it is selected with the controls being dragged.
      if (control == own) continue;
      CCtrlContainerBase* parent = AsContainer(control->GetParentControl());
      if (!parent) return 0;
      CCtrlContainerBase* target = m_pForm->GetContainer(corner);
      if (!target) target = m_pForm;
      // No container goes into itself, one of its own children or another moved control.
      if (IndexOf(m_arrSelection, target) >= 0 || IsWithin(target, control)) target = parent;
      CContainerPane* current = parent->GetControlPane(control);
      CPoint at = corner;
      CContainerPane* pane = target->GetPane(target->GetPaneNameFromPoint(&at));
      if (target != parent && !pane) return 0;
      if (!pane) pane = current;
      // A name another control of that pane has keeps the control in its own pane.
      if (pane != current && pane->m_mapCtrl.count(control->GetName())) {
        target = parent;
        pane = current;
      }
      CRect r;
      control->GetGrapRect(&r);
      r.left += to.left - start.left;
      r.top += to.top - start.top;
      r.right += to.right - start.right;
      r.bottom += to.bottom - start.bottom;
      KeepLeastSize(r, m_Tracker.m_sizeMin);
      plans.push_back({control, parent, target, pane, r});
    }
    for (Plan& plan : plans) {
      if (plan.pane != plan.parent->GetControlPane(plan.control)) {
        const HWND oldWindow = plan.control->GetParentWindow();
        plan.parent->RemoveControl(plan.control);
        plan.target->AddControl(plan.pane, plan.control);
        if (oldWindow) ::InvalidateRect(oldWindow, nullptr, TRUE);
      }
      plan.control->SetGrapRect(&plan.rect);
    }
  }
  Refresh();
  NotifySelection(1);
  CLog::SetStatusBar("Ready");
  return 1;
}

int CControlGrapperWnd::OnMouseMoved(CPoint point) {
  m_Tracker.SetReferenceWindow(m_pForm);
  if (!m_bPressed) return 1;
  const int dx = point.x - m_ptPress.x;
  const int dy = point.y - m_ptPress.y;
  if (dx * dx + dy * dy < 25) return 1;
  m_bPressed = 0;
  if (!m_Tracker.TrackRubberBand(this, m_ptPress, TRUE)) return 1;
  CRect band = m_Tracker.m_rect;
  band.NormalizeRect();
  const int tool = CurrentTool();
  if (tool < 0) {
    m_arrSelection.RemoveAll();
    CCtrlBaseArray found;
    m_pForm->GetControlsInRect(band, found);
    if (found.IsEmpty()) {
      DisarmUnlessShift();
      Invalidate(FALSE);
      return 1;
    }
    m_arrSelection.Append(found);
    NotifySelection(0);
  } else {
    Select(CreateControl(tool, band, m_pForm), 0, 0, 0);
  }
  Refresh();
  DisarmUnlessShift();
  return 1;
}

int CControlGrapperWnd::OnRelease(CPoint point) {
  if (!m_bPressed) return 1;
  m_bPressed = 0;
  const int tool = CurrentTool();
  if (tool < 0) return 1;
  m_Tracker.SetHitCode(CRectTracker::hitTopLeft);
  m_Tracker.SetReferenceWindow(m_pForm);
  CRect at(point.x, point.y, point.x, point.y);
  m_Tracker.SnapToGuideLines(at);
  Select(CreateControl(tool, CRect(at.left, at.top, -1, -1), m_pForm), 0, 0, 0);
  Refresh();
  DisarmUnlessShift();
  return 1;
}

int CControlGrapperWnd::OnDoubleClick(CPoint point) {
  if (m_arrSelection.IsEmpty()) return 1;
  CCtrlBaseArray hits;
  m_pForm->GetControlsPtInRect(point, hits);
  if (hits.IsEmpty() || hits[0] != m_arrSelection[0] || !hits[0]->CanHasDesignFocus()) return 1;
  m_bFocus = 1;
  if (const HWND window = hits[0]->GetHwnd()) ::SetFocus(window);
  Invalidate(FALSE);
  return 1;
}

int CControlGrapperWnd::OnCursor() {
  if (CurrentTool() >= 0) return 0;
  CPoint scroll(0, 0);
  if (const HWND parent = ::GetParent(m_hWnd))
    scroll = CPoint(::GetScrollPos(parent, SB_HORZ), ::GetScrollPos(parent, SB_VERT));
  for (CCtrlBase* control : m_arrSelection) {
    CRect r;
    control->GetGrapRect(&r);
    r.OffsetRect(-scroll.x, -scroll.y);
    m_Tracker.m_rect = r;
    if (m_Tracker.SetCursor(this, HTCLIENT)) return 1;
  }
  CRect client;
  if (m_pForm && m_pForm->GetSafeHwnd()) m_pForm->GetClientRect(&client);
  if (!m_pForm || !m_Tracker.SetGuideLineCursor(client, m_pForm)) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  return 1;
}

// ---- keys ----

int CControlGrapperWnd::OnKey(UINT key) {
  if (key >= VK_LEFT && key <= VK_DOWN) return Nudge(key);
  if (key == VK_DELETE) return DeleteSelection();
  return 0;
}

int CControlGrapperWnd::Nudge(UINT key) {
  CCtrlBase* own = m_pForm->FindControl(nullptr);
  const int step = Held(VK_CONTROL) ? 5 : 1;
  const bool size = Held(VK_SHIFT);
  const int dx = key == VK_LEFT ? -step : key == VK_RIGHT ? step : 0;
  const int dy = key == VK_UP ? -step : key == VK_DOWN ? step : 0;
  if (m_pSite) m_pSite->Modifying();
  for (CCtrlBase* control : m_arrSelection) {
    // The form is sized through its host, not nudged inside it.
    if (control == own) continue;
    CRect r;
    control->GetGrapRect(&r);
    if (size) {
      r.right += dx;
      r.bottom += dy;
      KeepLeastSize(r, m_Tracker.m_sizeMin);
    } else {
      // Exactly the step, past the pane's edge too, so that the keys back undo it.
      r.OffsetRect(dx, dy);
    }
    control->SetGrapRect(&r);
  }
  NotifySelection(1);
  Refresh();
  return 1;
}

int CControlGrapperWnd::DeleteSelection() {
  if (m_arrSelection.IsEmpty()) return 1;
  if (m_pSite) m_pSite->Modifying();
  CCtrlBase* own = m_pForm->FindControl(nullptr);
  if (m_arrSelection.GetSize() == 1 && m_arrSelection[0] == own) return 0;
  // A control inside a selected container goes with the container.
  std::vector<CCtrlBase*> doomed;
  for (CCtrlBase* control : m_arrSelection) {
    if (control == own) continue;
    bool inside = false;
    for (CCtrlBase* p = control->GetParentControl(); p && p != own && !inside; p = p->GetParentControl())
      inside = IndexOf(m_arrSelection, p) >= 0;
    if (!inside) doomed.push_back(control);
  }
  m_arrSelection.RemoveAll();
  m_bFocus = 0;
  for (CCtrlBase* control : doomed) {
    CCtrlContainerBase* parent = AsContainer(control->GetParentControl());
    const HWND window = control->GetParentWindow();
    // One its container does not hold is not ours to destroy.
    if (!parent || !parent->RemoveControl(control)) continue;
    CCtrlFactory::DestroyControlFromFactory(control->GetTag(), control);
    if (window) ::InvalidateRect(window, nullptr, TRUE);
  }
  Notify(&IControlGrapperSite::ControlsChanged);
  Select(nullptr, 0, 0, 0);
  Refresh();
  return 1;
}

// ---- creating ----

CCtrlBase* CControlGrapperWnd::CreateControl(int tool, CRect rect, CDesignFormContainer* form) {
  CCtrlInfoArray& entries = CCtrlFactory::GetCtrlFactoryArray();
  if (!form || tool < 0 || tool >= entries.GetSize() || !entries[tool]) return nullptr;
  if (m_pSite) m_pSite->Modifying();
  const CString tag = entries[tool]->m_strName;
  ITypeImpl* object = CCtrlFactory::CreateControlFromFactory(tag);
  if (!object) return nullptr;
  auto* control = static_cast<CCtrlBase*>(static_cast<CTypeImpl*>(object));
  auto discard = [&] {
    CCtrlFactory::DestroyControlFromFactory(tag, control);
    return nullptr;
  };
  control->SetTag(tag);
  // The first free name of the entry and a number, so that the engine knows it by that name.
  CString name;
  for (int i = 1; i <= 9999; ++i) {
    name.Format("%s%d", tag.c_str(), i);
    if (!form->GetControl(name)) break;
  }
  control->SetName(name);
  control->SetScript(form->GetScript());
  if (IBrushwright* painter = form->GetBrushwright()) control->SetBrushwright(painter);
  CCtrlContainerBase* container = form->GetContainer(rect.TopLeft());
  if (!container) container = form;
  CPoint corner = rect.TopLeft();
  CContainerPane* pane = container->GetPane(container->GetPaneNameFromPoint(&corner));
  if (!pane) return discard();
  if (rect.right < 0 || rect.top < 0) {
    CSize size;
    control->GetDefaultSize(size);
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
  }
  const HWND paneWindow = pane->GetHwnd() ? pane->GetHwnd() : m_hWnd;
  CRect local = rect;
  ::MapWindowPoints(m_hWnd, paneWindow, reinterpret_cast<POINT*>(&local), 2);
  control->SetRect(&local);
  control->SetFormCtrl(form);
  if (!control->Create(paneWindow, form, 1000)) return discard();
  if (!(control->GetControlType() & TYPE_ACTIVEX)) control->RegisterDnd();
  control->SetParentControl(container);
  control->SetParentWindow(paneWindow);
  control->SetGrapRect(&rect);
  if (!container->AddControl(pane, control)) return discard();
  Notify(&IControlGrapperSite::ControlsChanged);
  return control;
}

// ---- the window ----

BOOL CControlGrapperWnd::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CControlGrapperWnd::OnNcHitTest(CPoint) { return HTTRANSPARENT; }

BOOL CControlGrapperWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (!m_pForm || CurrentTool() >= 0) return CWnd::OnSetCursor(wnd, hitTest, message);
  return OnCursor();
}

void CControlGrapperWnd::OnPaint() {
  CPaintDC dc(this);
  CCtrlBase* own = m_pForm ? m_pForm->FindControl(nullptr) : nullptr;
  const CRect save = m_Tracker.m_rect;
  const UINT style = m_Tracker.m_nStyle;
  for (INT_PTR i = 0; i < m_arrSelection.GetSize(); ++i) {
    CCtrlBase* control = m_arrSelection[i];
    const bool last = i == m_arrSelection.GetSize() - 1;
    m_Tracker.m_nStyle = m_bFocus ? kFrameStyleFocus : last ? kFrameStylePrimary : kFrameStyleOther;
    CRect r;
    control->GetGrapRect(&r);
    // The form's own frame would lie outside the window: it is drawn just inside, without handles.
    if (control == own) {
      r.DeflateRect(1, 1);
      m_Tracker.m_nStyle &= ~static_cast<UINT>(CRectTracker::resizeOutside);
    }
    m_Tracker.m_rect = r;
    m_Tracker.Draw(&dc);
  }
  m_Tracker.m_rect = save;
  m_Tracker.m_nStyle = style;
}
