// The idle count of the main frame restarted by key and mouse input anywhere on the desktop, also
// while another program has the focus.
#include "MainFrm.h"

#include "Quillon/Log.h"
#include "api/Application.h"
#include "platform/error.h"
#include "platform/rawinput.h"

void CMainFrame::WatchInput(bool on) {
  const DWORD flags = on ? RIDEV_INPUTSINK : RIDEV_REMOVE;
  const HWND target = on ? m_hWnd : nullptr;
  const RAWINPUTDEVICE devices[2] = {{1, 6, flags, target}, {1, 2, flags, target}};
  if (!::RegisterRawInputDevices(devices, 2, sizeof devices[0]))
    ORVEX_LOG(CLog::Warning, "RegisterRawInputDevices Error %d", static_cast<int>(::GetLastError()));
}

void CMainFrame::OnRawInput(LPARAM input) {
  RAWINPUTHEADER header{};
  UINT size = sizeof header;
  if (::GetRawInputData(reinterpret_cast<HRAWINPUT>(input), RID_HEADER, &header, &size, sizeof header) == UINT(-1))
    return;
  IApplication* application = GetApplication();
  if (application && (header.dwType == RIM_TYPEMOUSE || header.dwType == RIM_TYPEKEYBOARD)) application->SetTick(0);
}
