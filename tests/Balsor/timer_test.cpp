// The control library's entry points and the timer control, loaded and bound by name as the
// control factory does, with Python handlers for the timer's event.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SdtControlManager.h"
#include "StdTimerCtrl.h"
#include "balsor_test_util.h"
#include "platform/dynlib.h"
#include "support/LogCapture.h"

namespace {

const char kTimer[] = "Standard.TimerCtrl.1";

// Both pointers stay null when the library cannot be loaded, and GetProcAddress gives null for an
// entry point it does not find, so the tests check create before relying on it.
struct ControlLibrary {
  PFN_CreateFormControl create = nullptr;
  PFN_DestroyFormControl destroy = nullptr;
};

const ControlLibrary& Library() {
  // The static is filled once, on the first call, and later calls return the same pointers. The
  // module is not freed here, so the pointers stay usable for the rest of the run.
  static const ControlLibrary library = [] {
    ControlLibrary l;
    HMODULE module = LoadLibrary("Balsor.dll");
    if (module) {
      l.create = reinterpret_cast<PFN_CreateFormControl>(GetProcAddress(module, "CreateFormControl"));
      l.destroy = reinterpret_cast<PFN_DestroyFormControl>(GetProcAddress(module, "DestroyFormControl"));
    }
    return l;
  }();
  return library;
}

// Steps down from the interface through CTypeImpl to the timer class. Nothing is checked at run
// time, so the object must be one made under kTimer.
CStdTimerCtrl* AsTimer(ITypeImpl* object) { return static_cast<CStdTimerCtrl*>(static_cast<CTypeImpl*>(object)); }

// The handler counts its calls in the timer's Tooltip, which C++ reads back.
const char kHandler[] =
    "def Timer1_OnTimer(self):\n"
    "    self.Tooltip = str(int(self.Tooltip or '0') + 1)\n";

// A timer made by the library, loaded from its element and placed on the form.
struct PlacedTimer {
  // Owned by this struct: the pointer as the library returned it, which is also the one handed
  // back to destroy.
  ITypeImpl* object = nullptr;
  // The same object seen as its class; null when creation failed, so tests check it straight after
  // construction.
  CStdTimerCtrl* timer = nullptr;

  PlacedTimer(ScriptedForm& host, const char* element) {
    object = Library().create(kTimer);
    if (!object) return;
    timer = AsTimer(object);
    // The name has to match the prefix of Timer1_OnTimer in kHandler, or the ticks would not reach
    // that function.
    timer->SetName("Timer1");
    timer->SetFormCtrl(&host.form);
    timer->LoadFastXML(element);
    host.form.Place(timer);
  }
  // The object goes back to the library that made it instead of being deleted here. Tests declare
  // the form before this struct, so the timer is destroyed while its form still exists.
  ~PlacedTimer() {
    if (object) Library().destroy(kTimer, object);
  }
};

// Dispatches messages until a WM_TIMER for the window has been dispatched.
bool DispatchUntilTimerTick(HWND window, int timeoutMs = 5000) {
  // Set only after DispatchMessage returns, so on true the window has already handled the tick.
  // The inner loop stops there and leaves later messages queued; ticks of other windows are
  // dispatched but do not count. False means the time ran out.
  bool ticked = false;
  return PumpUntil(
      [&] {
        MSG msg;
        while (!ticked && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
          ::DispatchMessage(&msg);
          ticked = msg.message == WM_TIMER && msg.hwnd == window;
        }
        return ticked;
      },
      timeoutMs);
}

}  // namespace

TEST(TimerCtrl, FiresOnTimerInAPythonHandlerAtRunTimeAndIsDestroyedByTheLibrary) {
  ASSERT_NE(Library().create, nullptr);
  ScriptedForm host;
  ASSERT_NE(host.engine, nullptr);
  ASSERT_TRUE(host.RunScript(kHandler));
  HWND window = nullptr;
  {
    // The inner block ends the timer's life before the last check, which is why the window handle
    // is copied out.
    PlacedTimer placed(host, R"(<Timer Interval="1" Enable="1" />)");
    ASSERT_NE(placed.timer, nullptr);
    window = placed.timer->GetHwnd();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_FALSE(::IsWindowVisible(window));  // hidden at run time
    EXPECT_TRUE(placed.timer->IsRunning());
    // The Tooltip starts empty, which the handler reads as 0, so its first call writes "1".
    EXPECT_TRUE(PumpUntil([&] { return GetProp(*placed.timer, "Tooltip") == "1"; }, 5000));
  }
  EXPECT_FALSE(::IsWindow(window));
}

TEST(TimerCtrl, NeverRunsItsHandlerInDesignMode) {
  ScriptedForm host(false);
  ASSERT_TRUE(host.RunScript(kHandler));
  // The same element starts the timer at run time in the test above; here Enable="1" must leave it
  // stopped.
  PlacedTimer placed(host, R"(<Timer Interval="1" Enable="1" />)");
  ASSERT_NE(placed.timer, nullptr);
  EXPECT_TRUE(::IsWindowVisible(placed.timer->GetHwnd()));  // the designer shows the box
  EXPECT_FALSE(placed.timer->IsRunning());

  // Setting an interval starts the platform timer even in the designer; its ticks run nothing.
  SetProp(*placed.timer, "Interval", "1");
  ASSERT_TRUE(placed.timer->IsRunning());
  // Waiting for a real tick gives the next check its meaning: without one, the Tooltip would be
  // empty anyway.
  ASSERT_TRUE(DispatchUntilTimerTick(placed.timer->GetHwnd()));
  EXPECT_EQ(GetProp(*placed.timer, "Tooltip"), "");
}

TEST(TimerCtrl, EnableAndIntervalStartAndStopIt) {
  ScriptedForm host;
  PlacedTimer placed(host, R"(<Timer />)");
  ASSERT_NE(placed.timer, nullptr);
  EXPECT_EQ(GetProp(*placed.timer, "Interval"), "1");
  EXPECT_EQ(GetProp(*placed.timer, "Enable"), "0");
  EXPECT_FALSE(placed.timer->IsRunning()) << "a timer with its defaults waits for Enable";

  struct Step {
    const char* property;
    const char* value;
    bool running;
  };
  // The steps build on each other. After Interval=0, Enable=1 cannot start the timer, nor can
  // Interval=-2; Interval=2 then starts it and Enable=0 stops it again.
  const Step steps[] = {
      {"Enable", "1", true},    {"Enable", "0", false},  {"Interval", "3", true},  // Enable off, yet it runs
      {"Interval", "0", false}, {"Enable", "1", false},  {"Interval", "-2", false},
      {"Interval", "2", true},  {"Enable", "0", false},
  };
  for (const Step& step : steps) {
    SetProp(*placed.timer, step.property, step.value);
    EXPECT_EQ(placed.timer->IsRunning() != FALSE, step.running) << step.property << "=" << step.value;
  }
}

TEST(TimerCtrl, TicksWhileTheFormLoadsRaiseNoEvent) {
  ScriptedForm host;
  ASSERT_TRUE(host.RunScript(kHandler));
  PlacedTimer placed(host, R"(<Timer />)");
  ASSERT_NE(placed.timer, nullptr);
  HWND window = placed.timer->GetHwnd();

  // The timer is not enabled, so the only ticks are the two sent by hand, and SendMessage returns
  // after each is handled. The second, with loading off, gives "1" and so proves that the handler
  // was reachable during the first.
  host.form.SetLoading(1);
  ::SendMessage(window, WM_TIMER, CStdTimerCtrl::kTimerId, 0);
  EXPECT_EQ(GetProp(*placed.timer, "Tooltip"), "");
  host.form.SetLoading(0);
  ::SendMessage(window, WM_TIMER, CStdTimerCtrl::kTimerId, 0);
  EXPECT_EQ(GetProp(*placed.timer, "Tooltip"), "1");
}

TEST(ControlLibrary, MakesTheControlsItHasByExactProgIdAndLogsTheRest) {
  ASSERT_NE(Library().create, nullptr);
  const char* const progIds[] = {
      "Standard.TreeCtrl.1",       "Standard.ButtonCtrl.1",      "Standard.EditCtrl.1",
      "Standard.CurEditCtrl.1",    "Standard.LabelCtrl.1",       "Standard.ComboCtrl.1",
      "Standard.TimerCtrl.1",      "Standard.ActiveXWrap.1",     "Standard.CheckBoxCtrl.1",
      "Standard.WebControl.1",     "Standard.DateTimeCtrl.1",    "Standard.DateTimeEdit.1",
      "Standard.SubForm.1",        "Standard.ImageCtrl.1",       "Standard.MaskEditCtrl.1",
      "Standard.SimplePrint.1",    "Standard.ProgressCtrl.1",    "Standard.SliderCtrl.1",
      "Standard.RadioBoxCtrl.1",   "Standard.ShapeCtrl.1",       "Standard.BarChartCtrl.1",
      "Standard.AnalogMeterCtrl.1", "Standard.SpinEditCtrl.1",   "Standard.ColorPickerCtrl.1",
      "Standard.MarqueeCtrl.1",    "standard.timerctrl.1",       "Standard.TimerCtrl.2",
  };
  for (const char* progId : progIds) {
    // A new capture for each id, so that an error logged for one cannot satisfy the check of
    // another.
    LogCapture log;
    ITypeImpl* object = Library().create(progId);
    // The expected result comes from IsKnown, not from a fixed table: creation, log and IsKnown
    // must agree on each id. The checks after the loop pin one known and one unknown id.
    const bool built = SdtControlManager::IsKnown(progId);
    EXPECT_EQ(object != nullptr, built) << progId;
    EXPECT_EQ(log.Contains(std::string(progId) + " Control Create Error"), !built) << progId;
    if (object) {
      // Some script types carry a class name of their own; the ActiveX wrapper takes its
      // hosted control's from the control factory.
      const std::map<std::string, std::string> own = {{"Standard.ComboCtrl.1", "Standard.ComboBoxCtrl.1"},
                                                      {"Standard.BarChartCtrl.1", "Standard.BarChart.1"},
                                                      {"Standard.ActiveXWrap.1", ""}};
      // Ids missing from the map must report their own prog id as class name.
      const auto it = own.find(progId);
      const std::string className = it == own.end() ? std::string(progId) : it->second;
      EXPECT_EQ(object->GetClassName(), className.c_str());
      Library().destroy(progId, object);
    }
  }
  EXPECT_TRUE(SdtControlManager::IsKnown(kTimer));
  EXPECT_FALSE(SdtControlManager::IsKnown("standard.timerctrl.1"));
  EXPECT_EQ(Library().create(nullptr), nullptr);
}

TEST(ControlLibrary, DestroyWithAnUnknownProgIdLeavesTheObjectAlive) {
  ScriptedForm host;
  PlacedTimer placed(host, R"(<Timer />)");
  ASSERT_NE(placed.timer, nullptr);
  // An unknown id, an id in the wrong case and a null object must each do nothing. The timer is
  // destroyed once, under its right id, when placed goes out of scope.
  Library().destroy("Standard.NoSuchCtrl.1", placed.object);
  Library().destroy("standard.timerctrl.1", placed.object);
  Library().destroy(kTimer, nullptr);
  EXPECT_TRUE(::IsWindow(placed.timer->GetHwnd()));
  EXPECT_EQ(GetProp(*placed.timer, "Interval"), "1");
}
