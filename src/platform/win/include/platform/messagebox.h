// Message boxes. The box itself is drawn by the controls layer, which installs its handler;
// tests queue answers so that no box raised deep inside the code can block a run.
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"

#include "platform/types.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);

namespace orvex {
// The real box; until one is installed a box answers with its default button and logs its text.
using MessageBoxHandler = std::function<int(HWND owner, LPCSTR text, LPCSTR caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

namespace test {
// Answers for the next boxes, first in first out; each box raised records its text.
void PushMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();
// Texts of the boxes raised since the last call, oldest first (the call clears the list).
std::vector<CString> TakeMessageBoxTexts();
}  // namespace test
}  // namespace orvex
