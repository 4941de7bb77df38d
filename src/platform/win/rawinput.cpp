// Raw input: the windows registered for the keyboard or the mouse, told of input on the display
// by the desk connection. Pointer motion comes by the hundred a second: a window has at most one
// report of each kind waiting, and the report is done once read or handled by default.
#include "platform/rawinput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/error.h"
#include "platform/win.h"
#include "rawinput_internal.h"
#include "x11desk.h"

namespace {

struct Registration {
  HWND target;
  DWORD type;  // RIM_TYPEMOUSE or RIM_TYPEKEYBOARD
  bool sink;   // also while another program has the focus
};

struct Waiting {
  std::uintptr_t handle;
  HWND target;
  DWORD type;
};

struct RawInput {
  std::mutex m;
  std::vector<Registration> registrations;
  std::vector<Waiting> waiting;
  std::uintptr_t next = 0;
};

RawInput& R() {
  static auto* state = new RawInput;  // the desk connection's thread may report at exit
  return *state;
}

bool Wants(const std::vector<Registration>& list, DWORD type) {
  return std::any_of(list.begin(), list.end(), [&](const Registration& r) { return r.type == type; });
}

// Whether a window of the target's process is the one the user works in.
bool InForeground(HWND target) {
  const HWND active = ::GetForegroundWindow();
  DWORD activeProcess = 0, targetProcess = 0;
  return active && ::GetWindowThreadProcessId(active, &activeProcess) &&
         ::GetWindowThreadProcessId(target, &targetProcess) && activeProcess == targetProcess;
}

void Report(bool keyboard) {
  const DWORD type = keyboard ? RIM_TYPEKEYBOARD : RIM_TYPEMOUSE;
  std::vector<Registration> targets;
  {
    RawInput& r = R();
    std::lock_guard<std::mutex> lock(r.m);
    targets = r.registrations;
  }
  for (const Registration& registration : targets) {
    if (registration.type != type || !::IsWindow(registration.target)) continue;
    const bool foreground = InForeground(registration.target);
    if (!foreground && !registration.sink) continue;
    std::uintptr_t handle = 0;
    {
      RawInput& r = R();
      std::lock_guard<std::mutex> lock(r.m);
      const auto same = [&](const Waiting& w) { return w.target == registration.target && w.type == type; };
      if (std::any_of(r.waiting.begin(), r.waiting.end(), same)) continue;
      handle = ++r.next ? r.next : ++r.next;
      r.waiting.push_back(Waiting{handle, registration.target, type});
    }
    ::PostMessage(registration.target, WM_INPUT, foreground ? RIM_INPUT : RIM_INPUTSINK,
                  static_cast<LPARAM>(handle));
  }
}

bool Register(std::vector<Registration>& list, const RAWINPUTDEVICE& device) {
  if (device.usUsagePage != 1 || (device.usUsage != 2 && device.usUsage != 6)) return false;
  const DWORD type = device.usUsage == 2 ? RIM_TYPEMOUSE : RIM_TYPEKEYBOARD;
  const HWND target = device.hwndTarget;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Registration& r) { return r.type == type && (!target || r.target == target); }),
             list.end());
  if (device.dwFlags & RIDEV_REMOVE) return true;
  if (!::IsWindow(target)) return false;
  list.push_back(Registration{target, type, (device.dwFlags & RIDEV_INPUTSINK) != 0});
  return true;
}

}  // namespace

BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size) {
  if (!devices || size != sizeof(RAWINPUTDEVICE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<Registration> list;
  {
    RawInput& r = R();
    std::lock_guard<std::mutex> lock(r.m);
    list = r.registrations;
  }
  for (UINT i = 0; i < count; ++i)
    if (!Register(list, devices[i])) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  const bool mouse = Wants(list, RIM_TYPEMOUSE), keyboard = Wants(list, RIM_TYPEKEYBOARD);
  // Without an X display there is no other program's input: this process's own is still routed.
  if ((mouse || keyboard) && !orvex::win::desk::WatchInput(mouse, keyboard, &Report) && orvex::win::desk::Open()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!mouse && !keyboard) orvex::win::desk::WatchInput(false, false, nullptr);
  RawInput& r = R();
  std::lock_guard<std::mutex> lock(r.m);
  r.registrations = std::move(list);
  return TRUE;
}

UINT GetRawInputData(HRAWINPUT input, UINT command, void* data, UINT* size, UINT headerSize) {
  if (!size || headerSize != sizeof(RAWINPUTHEADER) || (command != RID_HEADER && command != RID_INPUT)) return UINT(-1);
  RawInput& r = R();
  std::lock_guard<std::mutex> lock(r.m);
  const auto found = std::find_if(r.waiting.begin(), r.waiting.end(), [&](const Waiting& w) {
    return w.handle == reinterpret_cast<std::uintptr_t>(input);
  });
  if (found == r.waiting.end()) return UINT(-1);
  if (!data) {
    *size = sizeof(RAWINPUTHEADER);
    return 0;
  }
  if (*size < sizeof(RAWINPUTHEADER)) return UINT(-1);
  RAWINPUTHEADER header{found->type, sizeof(RAWINPUTHEADER), nullptr, 0};
  std::memcpy(data, &header, sizeof header);
  r.waiting.erase(found);
  return sizeof header;
}

namespace orvex::win {

void RawInputHandled(LPARAM input) {
  RawInput& r = R();
  std::lock_guard<std::mutex> lock(r.m);
  r.waiting.erase(std::remove_if(r.waiting.begin(), r.waiting.end(),
                                 [&](const Waiting& w) { return w.handle == static_cast<std::uintptr_t>(input); }),
                  r.waiting.end());
}

}  // namespace orvex::win
