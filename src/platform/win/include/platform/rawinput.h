// Raw input: a window registers for the keyboard or the mouse and is sent WM_INPUT for each key
// or mouse input on the display, also input to other programs when it asks for that
// (RIDEV_INPUTSINK). The report says only which kind of device it came from.
#pragma once

#include "platform/types.h"

struct HRAWINPUT__ {
  int unused;
};
using HRAWINPUT = HRAWINPUT__*;

struct RAWINPUTDEVICE {
  USHORT usUsagePage;  // 1: generic desktop
  USHORT usUsage;      // 2: mouse, 6: keyboard
  DWORD dwFlags;
  HWND hwndTarget;
};

#define RIDEV_REMOVE 0x00000001
#define RIDEV_INPUTSINK 0x00000100

// WM_INPUT's wParam
#define RIM_INPUT 0
#define RIM_INPUTSINK 1

#define RIM_TYPEMOUSE 0
#define RIM_TYPEKEYBOARD 1
#define RIM_TYPEHID 2

#define RID_HEADER 0x10000005
#define RID_INPUT 0x10000003

struct RAWINPUTHEADER {
  DWORD dwType;
  DWORD dwSize;
  HANDLE hDevice;
  WPARAM wParam;
};

// FALSE, with the error number for GetLastError, when the display cannot report such input.
BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size);
// RID_HEADER or RID_INPUT give the header; with `data` null, *size is set to what it needs.
// (UINT)-1 for a report that is gone or a buffer too small.
UINT GetRawInputData(HRAWINPUT input, UINT command, void* data, UINT* size, UINT headerSize);
