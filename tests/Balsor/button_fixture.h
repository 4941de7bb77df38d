// Shared pieces of the button, label, shape, check box and radio tests: controls made by the
// library's ProgID table, loaded from their form-file element and placed on a form with a Python
// engine. Window controls live in a pane window that reflects the notifications of its children
// back to them, as the form's panes do; the painter is the real one. Clicks are injected through
// the display.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Brushwright.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "RecordInfo.h"
#include "SdtControlManager.h"
#include "XMLParser.h"
#include "balsor_test_util.h"
#include "platform/display.h"
#include "platform/dynlib.h"
#include "platform/mfc.h"
#include "platform/surface.h"

namespace button_test {

// The painter, loaded once as the forms library loads it.
inline IBrushwright* Painter() {
  static IBrushwright* painter = [] {
    HMODULE module = LoadLibrary("Brushwright.dll");
    auto create = module ? reinterpret_cast<PFN_CreateBrushwright>(GetProcAddress(module, "CreateBrushwright")) : nullptr;
    return create ? create() : nullptr;
  }();
  return painter;
}

// A pane window: a CWnd, so that WM_COMMAND, WM_DRAWITEM and WM_CTLCOLOR* from a child are
// offered to the child's own object first.
class PaneWnd : public CWnd {
 public:
  BOOL Make(HWND parent, int x, int y, int width, int height) {
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                    parent, nullptr);
  }
};

// Dispatches what is queued, pre-translating as the program's loop does.
inline void Pump() {
  MSG msg;
  for (int round = 0; round < 3; ++round) {
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
}

// Clicks the middle of a control's window.
inline void ClickCenter(CCtrlBase* control) {
  CRect r;
  ::GetClientRect(control->GetHwnd(), &r);
  orvex::display::Click(control->GetHwnd(), r.Width() / 2, r.Height() / 2);
  Pump();
}

// Handlers that count OnClick in the control's Tooltip (read back by Clicks).
inline std::string ClickCounter(const char* name) {
  return std::string("def ") + name + "_OnClick(self):\n    self.Tooltip = str(int(self.Tooltip or '0') + 1)\n";
}

inline int Clicks(CTypeImpl& control) { return GetProp(control, "Tooltip").IsEmpty() ? 0 : atoi(GetProp(control, "Tooltip")); }

// A white surface with a device context drawing into it, for windowless painting and printing.
struct Canvas {
  std::unique_ptr<CSurface> surface;
  CDC dc;
  Canvas(int width, int height) : surface(std::make_unique<CSurface>(width, height)) {
    dc.Attach(CreateSurfaceDC(surface.get(), POINT{0, 0}, nullptr));
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  }
  COLORREF Pixel(int x, int y) const { return surface->GetPixel(x, y); }
};

// Strongly red pixels: text drawn in red, anti-aliased.
inline bool IsReddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110; }

// The leftmost and rightmost columns from `from` on holding a reddish pixel, -1 when there is none.
inline std::pair<int, int> RedColumns(const CSurface& surface, int from = 0) {
  int first = -1, last = -1;
  for (int x = from; x < surface.Width(); ++x)
    for (int y = 0; y < surface.Height(); ++y)
      if (IsReddish(surface.GetPixel(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Where the red text of a window sits: 0 left third, 1 middle, 2 right third; -1 when none. The
// text is looked for from column `from` on (a check box's label, beside its mark).
inline int RedTextPlace(HWND window, int from = 0) {
  auto surface = orvex::display::Capture(window, true);
  if (!surface) return -1;
  const auto [first, last] = RedColumns(*surface, from);
  if (first < 0) return -1;
  const int middle = (first + last) / 2;
  const int third = surface->Width() / 3;
  return middle < third ? 0 : middle < 2 * third ? 1 : 2;
}

// A data source "DS" with the record "Rec" of one string field "Value".
struct Source {
  CFeedwellImpl ds;
  CField* field = nullptr;
  Source() {
    ds.SetName("DS");
    CRecordInfo* rec = ds.AddRecord("Rec", 1, TRUE);
    field = ds.AddField(rec, "Value", FIELD_STRING);
  }
  CString Value() const { return field->GetCount() > 0 ? CString(field->GetAtStr(0)) : CString("<empty>"); }
};

// The user's rights on screen codes. (The shared fake keeps its rights in a std::set keyed by
// CString, which C++20 orders through the implicit const char* conversion, by address: it never
// finds a right granted by text.)
class RightsMenu : public FakeMenuManager {
 public:
  void Grant(int right, const char* trCode) { m_granted.emplace_back(right, trCode); }
  int HasRight(int right, const char* trCode) override {
    for (const auto& [r, code] : m_granted)
      if (r == right && trCode && code == trCode) return 1;
    return 0;
  }

 private:
  std::vector<std::pair<int, CString>> m_granted;
};

class RightsApplication : public FakeApplication {
 public:
  RightsMenu menu;
  IMenuManager* GetMenuManager() override { return &menu; }
};

// A run-time (or design-mode) form with a pane, the data source and the controls made on it.
class FormTest : public ::testing::Test {
 protected:
  explicit FormTest(bool runTime = true) : host(runTime, 400, 300) {}

  void SetUp() override {
    m_pPreviousPainter = CCtrlBase::m_pBrushwright;
    CCtrlBase::m_pBrushwright = Painter();
    ASSERT_NE(CCtrlBase::m_pBrushwright, nullptr);
    ASSERT_NE(host.engine, nullptr);
    ASSERT_TRUE(pane.Make(host.form.GetWindow(), 0, 0, 400, 300));
    host.form.SetApplication(&application);
    source.ds.SetFormCtrl(&host.form);
    host.form.AddControl(&source.ds);
    ::SetActiveWindow(host.form.GetWindow());
  }
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      host.form.RemoveControl(static_cast<CCtrlBase*>(static_cast<CTypeImpl*>(it->second)));
      SdtControlManager::Destroy(it->first, it->second);
    }
    made.clear();
    if (pane.m_hWnd) pane.DestroyWindow();
    Pump();
    CCtrlBase::m_pBrushwright = m_pPreviousPainter;
  }

  // Made by the library, named, loaded from the element and created in the window.
  template <class T>
  T* Place(const char* progId, const char* name, const std::string& element, HWND parent = nullptr) {
    ITypeImpl* object = SdtControlManager::Create(progId);
    if (!object) return nullptr;
    made.emplace_back(progId, object);
    T* control = dynamic_cast<T*>(static_cast<CTypeImpl*>(object));
    if (!control) return nullptr;
    control->SetName(name);
    control->SetFormCtrl(&host.form);
    // Properties, then the <binds> child, as the container reads a control element.
    CXMLParser parser;
    if (!parser.loadXML(element.c_str())) return nullptr;
    control->LoadXML(parser.GetRoot());
    control->LoadXMLChild(parser.GetRoot());
    host.form.AddControl(control);
    const HWND window = parent ? parent : pane.m_hWnd;
    control->SetParentWindow(window);
    if (!control->Create(window, &host.form, 1000 + static_cast<UINT>(made.size()))) return nullptr;
    control->FindBindables();
    return control;
  }

  ScriptedForm host;
  RightsApplication application;  // the form's application; the engine is the host's
  PaneWnd pane;
  Source source;
  std::vector<std::pair<const char*, ITypeImpl*>> made;
  IBrushwright* m_pPreviousPainter = nullptr;
};

}  // namespace button_test
