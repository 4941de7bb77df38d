// A real form for the edit controls' tests: the forms library opens a form text whose controls
// come from this library through a small registry, with the painter and the Python engine. Keys
// and text are injected through the display and pass the pre-translation chain as in the
// program's loop. Script handlers report into the Tooltip of the control, read back here.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CtrlFactory.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "StdContainerManager.h"
#include "StdFormContainer.h"
#include "balsor_test_util.h"
#include "platform/display.h"
#include "platform/mfc.h"

namespace edit_test {

// Process-wide: the registry and the painter the forms read, and a scratch folder.
struct EditEnvironment {
  std::string dir;
  CWinApp app{"test_Balsor"};

  EditEnvironment() {
    std::string pattern = (std::filesystem::temp_directory_path() / "balsor-edit-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    const std::string registry = dir + "/registry.xml";
    std::ofstream(registry) << "<Controls><Standard>"
                               "<Edit ProgID=\"Standard.EditCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<CurEdit ProgID=\"Standard.CurEditCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<SpinEdit ProgID=\"Standard.SpinEditCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<MaskEdit ProgID=\"Standard.MaskEditCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<DateTimeEdit ProgID=\"Standard.DateTimeEdit.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<DateTime ProgID=\"Standard.DateTimeCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Slider ProgID=\"Standard.SliderCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Progress ProgID=\"Standard.ProgressCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Image ProgID=\"Standard.ImageCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<AnalogMeter ProgID=\"Standard.AnalogMeterCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<BarChart ProgID=\"Standard.BarChartCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<ColorPicker ProgID=\"Standard.ColorPickerCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Marquee ProgID=\"Standard.MarqueeCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<SubForm ProgID=\"Standard.SubForm.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<SimplePrint ProgID=\"Standard.SimplePrint.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Web ProgID=\"Standard.WebControl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Label ProgID=\"Standard.LabelCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Button ProgID=\"Standard.ButtonCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Combo ProgID=\"Standard.ComboCtrl.1\" ModuleDLL=\"Balsor.dll\"/>"
                               "<Cat ProgID=\"Feedwell.Cat.1\" ModuleDLL=\"Feldspur.dll\"/>"
                               "<Gauge ProgID=\"Acme.Gauge.1\" ModuleDLL=\"Balsor.dll\" ActiveX=\"1\" "
                               "WrapCtrl=\"Standard.ActiveXWrap.1\" Persist=\"1\"/>"
                               "<Dial ProgID=\"Acme.Dial.1\" ModuleDLL=\"Balsor.dll\" ActiveX=\"1\" "
                               "WrapCtrl=\"Standard.ActiveXWrap.1\" Persist=\"0\"/>"
                               "</Standard></Controls>";
    CMemoryImpl::SetValue("File", "Fennick", registry.c_str());
    CMemoryImpl::SetValue("File", "BrushwrightDLL", "Brushwright.dll");
    CMemoryImpl::SetValue("Directory", "Form", dir.c_str());
    CMemoryImpl::SetValue("Directory", "Image", dir.c_str());
    CCtrlFactory::Load();
  }
  ~EditEnvironment() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static EditEnvironment& Get() {
    static EditEnvironment environment;
    return environment;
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

inline void Press(UINT vk, unsigned modifiers = 0) {
  orvex::display::KeyPress(vk, modifiers);
  Pump();
}

// Each character as a typed key of its own.
inline void Type(const char* text) {
  for (const char* p = text; *p; ++p) {
    const char one[2] = {*p, 0};
    orvex::display::Text(one);
    Pump();
  }
}

inline CString WindowText(HWND window) {
  CString text;
  CWnd::FromHandle(window)->GetWindowText(text);
  return text;
}

// A string field "Value" of a data source, for binding.
struct BoundField {
  CFeedwellImpl ds;
  CField* field = nullptr;
  BoundField() {
    ds.SetName("DS");
    CRecordInfo* rec = ds.AddRecord("Rec", 1, TRUE);
    field = ds.AddField(rec, "Value", FIELD_STRING);
  }
  CString At0() const { return field->GetCount() > 0 ? CString(field->GetAtStr(0)) : CString("<empty>"); }
};

// A form opened in a visible host window.
class EditFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = &EditEnvironment::Get();
    host = ::CreateWindowEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
    ::SetActiveWindow(host);
  }
  void TearDown() override {
    if (form) DestroyMainForm(form);
    form = nullptr;
    if (host) ::DestroyWindow(host);
    Pump();
  }

  // controls: the control elements; script: the form's Python code.
  bool Open(const std::string& controls, const std::string& script = "") {
    const std::string path = env->dir + "/form.xml";
    std::ofstream(path) << "<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>" << controls
                        << "</self></controls><script><![CDATA[\n"
                        << script << "\n]]></script></F>";
    form = static_cast<CStdFormContainer*>(CreateMainForm());
    form->SetApplication(&app);
    const int opened = form->Open(host, path.c_str());
    Pump();
    return opened == 1;
  }
  template <class T>
  T* Find(const char* name) {
    return dynamic_cast<T*>(form->FindControl(name));
  }
  // Focus into the control, as a click would put it there.
  void Focus(CCtrlBase* control) {
    ::SetFocus(control->GetHwnd());
    Pump();
  }
  // Binds the control's TextField to the field as the form does after loading.
  template <class T>
  void Bind(T* control, BoundField& bound) {
    control->SetBind("TextField", bound.field);
    control->FindBindables();
  }

  EditEnvironment* env = nullptr;
  FakeApplication app;
  HWND host = nullptr;
  CStdFormContainer* form = nullptr;
};

// Handlers that append "Name:Event(arg);" to the control's Tooltip.
inline std::string RecordingHandlers(const char* name) {
  std::string n(name);
  auto one = [&](const char* event, const char* args, const char* shown) {
    return "def " + n + "_" + event + "(self" + args + "):\n    self.Tooltip = (self.Tooltip or '') + '" + event +
           "' + " + shown + " + ';'\n";
  };
  return one("OnChange", ", text", "'(' + text + ')'") + one("OnMaxLen", "", "''") + one("OnEnter", "", "''") +
         one("OnSetFocus", "", "''") + one("OnKillFocus", "", "''");
}

}  // namespace edit_test
