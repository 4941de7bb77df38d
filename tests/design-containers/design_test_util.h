// Shared pieces of the design-mode form tests: the configuration (control registry, painter,
// scratch form, data and user-data folders), a host window standing for the designer's view, a
// site that records what the selection window tells the designer, and a pump that hands the
// form's messages to the selection window first, as the designer program does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CtrlFactory.h"
#include "DesignFormContainer.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "TestCtrls.h"
#include "platform/display.h"
#include "platform/mfc.h"
#include "support/FakeApplication.h"
#include "support/FormsEnvironment.h"

extern "C" IFormCtrl* CreateDesignForm();
extern "C" void DestroyDesignForm(IFormCtrl* form);

// Rectangles and points print as numbers in failures.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace design_test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// UTF-16LE bytes (with byte-order mark) back to UTF-8 text, for the files the designer writes.
inline std::string FromUtf16(const std::string& bytes) {
  std::u16string wide;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return CString(wide).str();
}

inline std::string Fixture(const char* name) { return std::string(ORVEX_TEST_DIR) + "/fixtures/" + name; }

struct Environment : orvex::test::FormsEnvironment<CWnd> {
  Environment()
      : FormsEnvironment("test_design-containers", "dravenel", Fixture("registry.xml"), [](const std::string& root) {
          CMemoryImpl::SetValue("Directory", "Form", (root + "/Form").c_str());
          CMemoryImpl::SetValue("Directory", "Data", (root + "/Data").c_str());
          CMemoryImpl::SetValue("Directory", "UserData", (root + "/UserData").c_str());
          CMemoryImpl::SetValue("Directory", "Image", root.c_str());
          std::filesystem::create_directories(root + "/Form");
        }) {}
  static Environment& Get() {
    static Environment environment;
    return environment;
  }
};

// The designer's listener: what the selection window told it, and the armed tool.
class RecordingSite : public IControlGrapperSite {
 public:
  virtual ~RecordingSite() = default;
  std::vector<std::string> calls;
  int tool = -1;

  void SelectionChanged(int moved) override { calls.push_back(moved ? "moved" : "selection"); }
  int GetCurrentTool() override { return tool; }
  void SetCurrentTool(int value) override {
    tool = value;
    calls.push_back("tool " + std::to_string(value));
  }
  void ControlsChanged() override { calls.push_back("controls"); }
  void Modifying() override { calls.push_back("modifying"); }
};

// A form opened for design in a host window, with input routed through the selection window.
class DesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = &Environment::Get();
    HoldaneTestLog().clear();
    host = ::CreateWindowEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400,
                            300, nullptr, nullptr, nullptr, nullptr);
    ::SetActiveWindow(host);
  }
  void TearDown() override {
    Close();
    if (host) ::DestroyWindow(host);
    Pump();
  }

  std::string WriteForm(const char* name, const std::string& xml) {
    const std::string path = env->root + "/Form/" + name;
    WriteBytes(path, xml);
    return path;
  }
  // Opens the form text for design; the site is set, as the designer sets it.
  int OpenDesign(const std::string& xml) {
    Close();
    form = static_cast<CDesignFormContainer*>(CreateDesignForm());
    form->SetApplication(&app);
    const int result = form->Open(host, WriteForm("design.xml", xml).c_str());
    if (result) grapper().SetSite(&site);
    Pump();
    site.calls.clear();
    return result;
  }
  void Close() {
    if (form) DestroyDesignForm(form);
    form = nullptr;
  }
  CControlGrapperWnd& grapper() { return form->GetGrapper(); }
  HWND FormWindow() { return form->GetFormHwnd(); }
  CCtrlBase* Find(const char* name) { return form->FindControl(name); }
  CCtrlBase* Own() { return form->FindControl(nullptr); }
  CRect Grab(const char* name) {
    CRect r;
    Find(name)->GetGrapRect(&r);
    return r;
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    for (CCtrlBase* control : grapper().GetSelection()) names.push_back(control->GetName().str());
    return names;
  }

  // The designer's loop: the form's messages (its window, its controls', the selection
  // window's) go to the selection window first.
  bool IsFormMessage(HWND window) {
    const HWND formWindow = FormWindow();
    return window && (window == formWindow || ::IsChild(formWindow, window) || window == grapper().GetSafeHwnd());
  }
  void Pump() {
    MSG msg;
    for (int round = 0; round < 3; ++round) {
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (form && IsFormMessage(msg.hwnd) && grapper().FilterMessage(&msg, form)) continue;
        if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
  }

  // Mouse input at form client coordinates.
  void Click(int x, int y, unsigned modifiers = 0) {
    Hold(modifiers, true);
    orvex::display::Click(FormWindow(), x, y);
    Hold(modifiers, false);
    Pump();
  }
  // Pressed at the first point, moved through the steps, released at the last.
  void Drag(std::vector<CPoint> points, unsigned modifiers = 0) {
    Hold(modifiers, true);
    orvex::display::MouseButton(FormWindow(), points.front().x, points.front().y, 1, true);
    for (std::size_t i = 1; i < points.size(); ++i) orvex::display::MouseMove(FormWindow(), points[i].x, points[i].y);
    orvex::display::MouseButton(FormWindow(), points.back().x, points.back().y, 1, false);
    Hold(modifiers, false);
    Pump();
  }
  void Key(UINT vk, unsigned modifiers = 0) {
    orvex::display::KeyPress(vk, modifiers);
    Pump();
  }
  void Hold(unsigned modifiers, bool down) {
    if (modifiers & orvex::display::kCtrl) orvex::display::Key(VK_LCONTROL, down);
    if (modifiers & orvex::display::kShift) orvex::display::Key(VK_LSHIFT, down);
  }
  // The host's pixels after the pending painting.
  COLORREF Pixel(int x, int y) {
    Pump();
    auto surface = orvex::display::Capture(host, true);
    return surface ? surface->GetPixel(x, y) : CLR_INVALID;
  }
  void SavePng(const char* name) {
    Pump();
    orvex::display::CapturePng(host, (env->root + "/" + name).c_str(), true);
    if (const char* keep = std::getenv("DRAVENEL_PNG_DIR"))
      orvex::display::CapturePng(host, (std::string(keep) + "/" + name).c_str(), true);
  }

  Environment* env = nullptr;
  FakeApplication app;
  RecordingSite site;
  HWND host = nullptr;
  CDesignFormContainer* form = nullptr;
};

}  // namespace design_test
