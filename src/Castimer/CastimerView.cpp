#include "CastimerView.h"

#include <algorithm>

#include "CastimerDoc.h"
#include "ChildFrm.h"
#include "CtrlBase.h"
#include "MainFrm.h"
#include "BrowserMessages.h"
#include "Memory/MemoryImpl.h"
#include "TypeImpl.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "platform/dc.h"
#include "platform/printinfo.h"
#include "platform/printpreview.h"
#include "platform/windowdc.h"

IMPLEMENT_DYNCREATE(CCastimerView, CView)

namespace {

constexpr UINT kTabId = 100;
constexpr UINT kMessageId = 101;
constexpr int kZoomStep = 5;
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 200;
constexpr int kMinZoomOutSize = 200;

CString FormPath(IMenuItemData* item) {
  CString path;
  path.Format("%s/%s", CMemoryImpl::GetFormDir().GetString(), item->GetFormFile().GetString());
  return path;
}

}  // namespace

CCastimerDoc* CCastimerView::GetCastimerDoc() const { return dynamic_cast<CCastimerDoc*>(m_pDocument); }

BOOL CCastimerView::PreCreateWindow(CREATESTRUCT& cs) {
  m_font.FromID(0);
  cs.dwExStyle &= WS_EX_CLIENTEDGE;
  cs.style &= ~WS_BORDER;
  cs.style |= WS_CLIPCHILDREN;
  return CView::PreCreateWindow(cs);
}

int CCastimerView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  if (!m_wndMessage.CreateLine(this, kMessageId, m_font.GetFont())) return -1;
  CResourceFactory::AddThemeListener(this);
  CreateGroupTabs();
  return 0;
}

void CCastimerView::CreateGroupTabs() {
  CCastimerDoc* doc = GetCastimerDoc();
  IMenuItemData* item = doc ? doc->m_pMenuItem : nullptr;
  IApplication* application = GetApplication();
  IMenuManager* manager = application ? application->GetMenuManager() : nullptr;
  if (!item || !item->GetScreenGroup() || !manager) return;
  m_groupItems.RemoveAll();
  manager->GetGroupItems(item->GetScreenGroup(), m_groupItems);
  // A group of one needs no tabs: the form starts at the top of the view.
  if (m_groupItems.GetSize() < 2) return;
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 100, kTabHeight), this,
                       kTabId))
    return;
  m_bCreating = 1;
  int selected = 0;
  for (int i = 0; i < m_groupItems.GetSize(); ++i) {
    m_wndTab.InsertItem(i, m_groupItems[i]->GetCaption());
    if (m_groupItems[i] == item) selected = i;
  }
  m_wndTab.SetCurSel(selected);
  m_bCreating = 0;
}

void CCastimerView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CCastimerDoc* doc = GetCastimerDoc();
  IApplication* application = GetApplication();
  if (!doc || !application) return;
  if (doc->m_pForm || !doc->m_pMenuItem) {
    m_pForm = doc->m_pForm;
    if (m_pForm && ::IsWindow(m_pForm->GetFormHwnd())) ::SetParent(m_pForm->GetFormHwnd(), m_hWnd);
  } else {
    const CString code = doc->m_pMenuItem->GetTrCode();
    m_pForm = application->OpenForm(m_hWnd, doc->m_strPath, 1, doc->m_strArgument, code, nullptr);
    if (m_pForm) m_pForm->SetMenuItem(doc->m_pMenuItem);
  }
  // A form that did not open leaves the frame with an empty view.
  if (m_pForm && m_pForm->GetZoom() > 0) m_nZoom = m_pForm->GetZoom();
  SizeFrameToForm();
}

CSize CCastimerView::FormSize() const {
  RECT rect{0, 0, 0, 0};
  if (CCtrlBase* own = m_pForm ? m_pForm->FindControl(nullptr) : nullptr) own->GetRect(&rect);
  if (rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) ::GetClientRect(m_pForm->GetFormHwnd(), &rect);
  return CSize(rect.right - rect.left, rect.bottom - rect.top);
}

void CCastimerView::SizeFrameToForm() {
  if (!m_pForm || !::IsWindow(m_pForm->GetFormHwnd())) return;
  const int top = m_wndTab.m_hWnd ? kTabHeight : 0;
  const CSize size = FormSize();
  ::SetWindowPos(m_pForm->GetFormHwnd(), nullptr, 0, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  CRect outer, inner;
  frame->GetWindowRect(&outer);
  frame->GetClientRect(&inner);
  if (frame->IsZoomed()) {
    MoveWindow(&inner);
    Layout(inner.Width(), inner.Height());
    return;
  }
  // The view's own edge lies between the frame and the form: the frame grows by it too, so the
  // form keeps exactly its size (otherwise every zoom would shrink it by the edge).
  CRect viewOuter, viewInner;
  GetWindowRect(&viewOuter);
  GetClientRect(&viewInner);
  const CSize edge(viewOuter.Width() - viewInner.Width(), viewOuter.Height() - viewInner.Height());
  const CSize view(size.cx + edge.cx, size.cy + top + kMessageStrip + edge.cy);
  const int width = view.cx + outer.Width() - inner.Width();
  const int height = view.cy + outer.Height() - inner.Height();
  frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(nullptr, 0, 0, view.cx, view.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A form larger than the desktop (a large zoom, a small screen) would put the frame's caption,
  // close box and message line out of reach: the frame stays inside the desktop, as large as it
  // holds.
  if (CMainFrame* main = GetMainFrame()) main->PlaceScreen(frame->m_hWnd);
}

void CCastimerView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  Layout(cx, cy);
}

void CCastimerView::Layout(int cx, int cy) {
  const int top = m_wndTab.m_hWnd ? kTabHeight : 0;
  if (m_wndTab.m_hWnd) m_wndTab.MoveWindow(0, 0, cx, kTabHeight);
  m_wndMessage.Place(cx, cy);
  if (m_pForm && ::IsWindow(m_pForm->GetFormHwnd()))
    ::SetWindowPos(m_pForm->GetFormHwnd(), nullptr, 0, top, cx, cy - kMessageStrip - top, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CCastimerView::OnEraseBkgnd(CDC* dc) {
  if (!m_pForm) return CView::OnEraseBkgnd(dc);
  CRect client;
  GetClientRect(&client);
  CMessageLineCombo::DrawStrip(dc, client, m_pForm->GetBackColor(), m_font.GetFont());
  return TRUE;
}

void CCastimerView::OnSetFocus(CWnd* oldWnd) {
  if (m_pForm && ::IsWindow(m_pForm->GetFormHwnd())) ::SetFocus(m_pForm->GetFormHwnd());
  else CView::OnSetFocus(oldWnd);
}

void CCastimerView::RememberFocus() {
  const HWND form = m_pForm ? m_pForm->GetFormHwnd() : nullptr;
  const HWND focus = ::GetFocus();
  if (form && focus && (focus == form || ::IsChild(form, focus))) m_hFocus = focus;
}

void CCastimerView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
  CView::OnActivateView(activate, activateView, deactiveView);
  if (activate) {
    if (m_hFocus && ::IsWindow(m_hFocus)) ::SetFocus(m_hFocus);
    return;
  }
  const HWND form = m_pForm ? m_pForm->GetFormHwnd() : nullptr;
  const HWND focus = ::GetFocus();
  CFrameWnd* frame = GetParentFrame();
  if (form && focus && (focus == form || ::IsChild(form, focus))) {
    m_hFocus = focus;
  } else if (!focus || (frame && ::IsChild(frame->m_hWnd, focus))) {
    m_hFocus = nullptr;  // the user left the form for another part of this frame
  }
  // Else another screen took the focus before this one heard of it: what was noted stays.
}

void CCastimerView::SetZoom(int zoom) {
  if (!m_pForm) return;
  m_pForm->SetZoom(zoom);
  m_nZoom = zoom;
  SizeFrameToForm();
  if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame())) frame->UpdateZoomMenu(zoom);
}

BOOL CCastimerView::OnCtrlWheel(int delta) {
  if (!m_pForm) return FALSE;
  int zoom = m_nZoom;
  if (delta > 0) {
    if (zoom + kZoomStep > kMaxZoom) return FALSE;
    zoom += kZoomStep;
  } else if (delta < 0) {
    CRect client;
    if (CFrameWnd* frame = GetParentFrame()) frame->GetClientRect(&client);
    if (client.Width() < kMinZoomOutSize || client.Height() < kMinZoomOutSize) return FALSE;
    if (zoom - kZoomStep < kMinZoom) return FALSE;
    zoom -= kZoomStep;
  } else {
    return FALSE;
  }
  SetZoom(zoom);
  return TRUE;
}

void CCastimerView::AddMessage(const char* text) { m_wndMessage.AddMessage(text); }

void CCastimerView::SwitchToTab(int index) {
  CCastimerDoc* doc = GetCastimerDoc();
  IApplication* application = GetApplication();
  if (!doc || !application || index < 0 || index >= m_groupItems.GetSize()) return;
  IMenuItemData* item = m_groupItems[index];
  if (item == doc->m_pMenuItem) return;
  ShowWindow(SW_HIDE);
  if (m_pForm) application->CloseForm(m_pForm);
  m_pForm = nullptr;
  m_wndMessage.Reset();
  doc->m_strPath = FormPath(item);
  doc->m_pMenuItem = item;
  const CString code = item->GetTrCode();
  m_pForm = application->OpenForm(m_hWnd, doc->m_strPath, 1, nullptr, code, nullptr);
  if (m_pForm) {
    if (m_nZoom != 100) m_pForm->SetZoom(m_nZoom);
    SizeFrameToForm();
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText(item->GetCaption());
    m_pForm->SetMenuItem(item);
  }
  ShowWindow(SW_SHOW);
}

LRESULT CCastimerView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BROWSER_FORMMESSAGE && SentFromOtherProcess()) return 0;
  if (message == WM_BROWSER_FORMMESSAGE) {
    AddMessage(reinterpret_cast<const char*>(wParam));
    return 1;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kTabId && header->code == TCN_SELCHANGE) {
      if (!m_bCreating) SwitchToTab(m_wndTab.GetCurSel());
      return 0;
    }
  }
  return CView::WindowProc(message, wParam, lParam);
}

// Printing is offered only for forms that name the control to print.
BOOL CCastimerView::CanPrint() const {
  CCtrlBase* own = m_pForm ? m_pForm->FindControl(nullptr) : nullptr;
  CTypeInfo* info = own ? own->GetTypeInfo("PrintControl") : nullptr;
  return info && !info->GetPropText(own).IsEmpty();
}

BOOL CCastimerView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (id == ID_PRINT_SCREEN && code == CN_COMMAND) {
    PrintScreen();
    return TRUE;
  }
  if ((id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT || id == ID_FILE_PRINT_PREVIEW) &&
      code == CN_UPDATE_COMMAND_UI && extra) {
    static_cast<CCmdUI*>(extra)->Enable(CanPrint());
    return TRUE;
  }
  return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

// No call here paints a window off screen, so the picture is the screen copy of the frame.
void CCastimerView::PrintScreen() {
  auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame());
  HBITMAP image = frame ? frame->CaptureImage() : nullptr;
  if (!image) return;
  m_capture.SetBitmap(image);
  ::DeleteObject(image);
  m_bPrintScreen = 1;
  OnFilePrintPreview();
  // A preview that could not start leaves no pane; the form's own printing comes back.
  CFrameWnd* top = GetTopLevelFrame();
  if (m_bPrintScreen && (!top || !::GetDlgItem(top->m_hWnd, AFX_IDW_PREVIEW_PANE))) EndPrintScreen();
}

void CCastimerView::EndPrintScreen() {
  m_capture.DeleteObject();
  m_bPrintScreen = 0;
}

BOOL CCastimerView::OnPreparePrinting(CPrintInfo* info) {
  if (m_bPrintScreen) {
    info->SetMinPage(1);
    info->SetMaxPage(1);
    // A cancelled dialog ends the job before its end hook; the form's own printing comes back.
    if (DoPreparePrinting(info)) return TRUE;
    EndPrintScreen();
    return FALSE;
  }
  if (!m_pForm) return FALSE;
  m_pForm->OnPreparePrinting(info);
  return DoPreparePrinting(info);
}

void CCastimerView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  if (m_bPrintScreen) return;
  if (m_pForm) m_pForm->OnBeginPrinting(dc, info);
}

void CCastimerView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (m_bPrintScreen) {
    PrintCapturedImage(dc, info);
    return;
  }
  if (m_pForm) m_pForm->OnPrint(dc, info);
}

// Screen pixels become inches on paper as they were on the screen, shrunk only to fit the page.
void CCastimerView::PrintCapturedImage(CDC* dc, CPrintInfo* info) {
  if (m_capture.IsEmpty()) return;
  CClientDC screen(nullptr);
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY));
  dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
  // The drawing rectangle is in printer pixels; the image is measured in screen pixels.
  CRect draw = info->m_rectDraw;
  dc->DPtoLP(&draw);
  const CSize size = m_capture.GetSize();
  const double scale = std::min({1.0, double(draw.Width()) / size.cx, double(draw.Height()) / size.cy});
  m_capture.Stretch(dc, draw.TopLeft(), CSize(int(size.cx * scale), int(size.cy * scale)));
}

void CCastimerView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  if (m_bPrintScreen) {
    // "Print" in the preview: the picture goes on to the print job that follows.
    if (!(info->m_bPreview && info->m_bPrintFromPreview)) EndPrintScreen();
    return;
  }
  if (m_pForm) m_pForm->OnEndPrinting(dc, info);
}

void CCastimerView::OnThemeChanged() {
  if (!m_hWnd) return;
  if (CFont* font = m_font.GetFont()) m_wndMessage.SetFont(font, FALSE);
  Invalidate();
  m_wndMessage.Invalidate();
}

void CCastimerView::OnDestroy() {
  CResourceFactory::RemoveThemeListener(this);
  IApplication* application = GetApplication();
  if (m_pForm && application) application->CloseForm(m_pForm);
  m_pForm = nullptr;
  CView::OnDestroy();
}
