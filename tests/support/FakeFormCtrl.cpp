#include "support/FakeFormCtrl.h"

#include <algorithm>

#include "ContextMenu.h"
#include "IScript.h"
#include "platform/win.h"

namespace {

const char kClassName[] = "OrvexFakeForm";

// The right button's release over a control asks the form for a context menu, as a real form
// shows one: the control's entries, tracked over the form.
LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) {
    auto* form = reinterpret_cast<FakeFormCtrl*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (form && form->ShowContextMenu(reinterpret_cast<HWND>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
      return 0;
  }
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = FormProc;
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
}

}  // namespace

FakeFormCtrl::FakeFormCtrl(int width, int height) {
  RegisterFormClass();
  m_hWnd = ::CreateWindowEx(0, kClassName, "form", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                            nullptr, nullptr, nullptr, nullptr);
  if (m_hWnd) ::SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

bool FakeFormCtrl::ShowContextMenu(HWND window, CPoint screen) {
  for (CCtrlBase* control : m_controls) {
    const HWND own = control->GetHwnd();
    if (!own || (own != window && !::IsChild(own, window))) continue;
    CContextMenu menu;
    control->OnContextMenu(&menu, screen);
    menu.Track(screen, m_hWnd, m_pScript && m_pScript->IsInitialized());
    return true;
  }
  return false;
}

FakeFormCtrl::~FakeFormCtrl() {
  if (m_hWnd) ::DestroyWindow(m_hWnd);
}

void FakeFormCtrl::RemoveControl(CCtrlBase* control) { std::erase(m_controls, control); }

BOOL FakeFormCtrl::Place(CCtrlBase* control, UINT id) {
  control->SetParentWindow(m_hWnd);
  control->SetFormCtrl(this);
  AddControl(control);
  return control->Create(m_hWnd, this, id);
}

int FakeFormCtrl::Open(HWND, const char*) { return 0; }
int FakeFormCtrl::OpenFromXML(HWND, orvex::XmlNode) { return 0; }
int FakeFormCtrl::SavePlainText(CFile&) { return 0; }
int FakeFormCtrl::SaveEncodedText(CFile&) { return 0; }

CCtrlBase* FakeFormCtrl::FindControl(const char* name) {
  if (!name) return m_pOwn;
  if (!m_strName.IsEmpty() && m_strName == name) return m_pOwn;
  for (CCtrlBase* control : m_controls)
    if (control->GetName() == name) return control;
  return nullptr;
}

void FakeFormCtrl::AddToTabOrder(CCtrlBase* control) {
  m_tabCalls.push_back({true, control, control->GetTabOrder()});
}

void FakeFormCtrl::RemoveFromTabOrder(CCtrlBase* control) {
  m_tabCalls.push_back({false, control, control->GetTabOrder()});
}

void FakeFormCtrl::GetFeedwell(CArray<IFeedwell*, IFeedwell*>& sources) {
  sources.RemoveAll();
  for (CCtrlBase* control : m_controls)
    if ((control->GetControlType() & TYPE_DATASOURCE) && control->AsFeedwell()) sources.Add(control->AsFeedwell());
}

void FakeFormCtrl::AdjustZoom(int& value) { value = value * m_nZoom / 100; }

void FakeFormCtrl::AdjustZoom(CSize& size) {
  AdjustZoom(size.cx);
  AdjustZoom(size.cy);
}

void FakeFormCtrl::AdjustZoom(CRealRect& rect) {
  const double f = m_nZoom / 100.0;
  rect.SetDoubleRect(rect.dLeft() * f, rect.dTop() * f, rect.dRight() * f, rect.dBottom() * f);
}

void FakeFormCtrl::AdjustZoom(CRect& rect) {
  AdjustZoom(rect.left);
  AdjustZoom(rect.top);
  AdjustZoom(rect.right);
  AdjustZoom(rect.bottom);
}
