// Shared pieces of the control library tests: controls built on the bases (with a child window
// of their own, or windowless), a form with a real Python engine, and a message pump that waits
// for a condition.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "CtrlBase.h"
#include "CtrlBindableBase.h"
#include "IScript.h"
#include "platform/win.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"
#include "platform/memfile.h"

inline const char* TestWindowClass() {
  static const char* name = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "OrvexTestCtrl";
    RegisterClass(&wc);
    return "OrvexTestCtrl";
  }();
  return name;
}

// A control as a control library makes one: Create takes the form's engine, scales the
// rectangle by the zoom and makes its window (windowless controls only keep the parent window).
template <class Base>
class TestCtrl : public Base {
 public:
  int updates = 0;
  int liveticks = 0;
  int lastFull = -1;

  explicit TestCtrl(const char* name = "Ctrl1", bool windowless = false) {
    this->SetName(name);
    if (windowless) this->m_nControlType |= TYPE_WINDOWLESS;
  }
  ~TestCtrl() override {
    if (this->m_hCtrlWnd) ::DestroyWindow(this->m_hCtrlWnd);
  }

  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override {
    this->m_pFormCtrl = form;
    if (form) {
      this->SetScript(form->GetScript());
      form->AdjustZoom(this->m_rcRect);
    }
    if (this->GetControlType() & TYPE_WINDOWLESS) {
      this->m_hParentWnd = parent;
      return TRUE;
    }
    const CRealRect& r = this->m_rcRect;
    this->m_hCtrlWnd = ::CreateWindowEx(0, TestWindowClass(), "", WS_CHILD | WS_VISIBLE, r.left(), r.top(), r.Width(),
                                        r.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                        nullptr, nullptr);
    return this->m_hCtrlWnd != nullptr;
  }
  int Update() override {
    ++updates;
    return Base::Update();
  }
  int Livetick(int full) override {
    ++liveticks;
    lastFull = full;
    return 1;
  }

  // Test access to the protected mode tests.
  BOOL DesignMode() const { return this->IsDesignMode(); }
};

using PlainCtrl = TestCtrl<CCtrlBase>;

// A form whose engine is a real Python engine of the fake application. runTime false: the
// engine's ready flag is cleared as the design-mode form clears it.
struct ScriptedForm {
  FakeApplication app;
  IScript* engine = nullptr;
  FakeFormCtrl form;

  explicit ScriptedForm(bool runTime = true, int width = 400, int height = 300) : form(width, height) {
    engine = app.GetScript("Python");
    form.SetScriptEngine(engine);
    form.SetApplication(&app);
    if (engine && !runTime) engine->SetInitialized(0);
  }
  // Loads and runs the script with the ready flag set, then puts the flag back.
  bool RunScript(const char* code) {
    if (!engine) return false;
    const int ready = engine->IsInitialized();
    engine->SetInitialized(1);
    const bool ok = engine->LoadScript(code) && engine->Run(nullptr);
    engine->SetInitialized(ready);
    return ok;
  }
};

// Dispatches messages until the condition holds or the time is up; waits for messages between.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  MSG msg;
  while (!done()) {
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
  }
  return true;
}

// Sets a script property through the object's script surface, as a script or LoadXML would.
inline int SetProp(CTypeImpl& object, const char* name, const char* value) {
  CTypeInfo* entry = object.GetTypeInfo(name);
  return entry ? entry->setPropAsString(&object, CString(value).ToUtf16()) : 0;
}

inline CString GetProp(CTypeImpl& object, const char* name) {
  CTypeInfo* entry = object.GetTypeInfo(name);
  return entry ? entry->GetPropText(&object) : CString("<none>");
}

// What a SaveXML-family call wrote, decoded from UTF-16LE.
template <class Write>
CString Written(Write write) {
  CMemFile file;
  write(file);
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  return CString(text);
}
