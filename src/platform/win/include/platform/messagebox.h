// Message boxes and the answer queue of every modal thing. The box itself is drawn by the controls
// layer, which installs its handler; tests queue answers so that no box, common dialog, dialog or
// popup menu raised deep inside the code can block a run.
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
// A box asking for one line of text: the prompt, an edit that starts with `*text`, OK and Cancel.
// True with the text as typed after OK (or Enter); false after Cancel (Escape, the close box).
// `at` places its top-left corner (screen pixels); without it the box is centred on its owner.
// A queued test answer is taken as the text typed, except "IDOK" (the text as it starts) and
// "IDCANCEL".
bool InputBox(HWND owner, LPCSTR prompt, LPCSTR caption, CString* text, const POINT* at = nullptr);

namespace orvex {
// The real box; until one is installed a box answers with its default button and logs its text.
using MessageBoxHandler = std::function<int(HWND owner, LPCSTR text, LPCSTR caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
// The real input box, installed as the message box is; until then an input box is cancelled.
using InputBoxHandler = std::function<bool(HWND owner, LPCSTR prompt, LPCSTR caption, CString* text, const POINT* at)>;
void SetInputBoxHandler(InputBoxHandler handler);

// What a modal thing (message box, common dialog, dialog, popup menu) asked, as tests see it.
struct ModalQuestion {
  CString kind;     // "MessageBox", "InputBox", "FileOpen", "FileSave", "Color", "Dialog", "Menu"
  CString caption;
  CString text;
  CString choices;  // the buttons, filter or items offered, '|' between them
  CString answer;   // what the test's queue answered; empty when nothing did
};
// A queued action drives the modal thing's real window once its loop has nothing else to do.
using ModalAction = std::function<void(HWND modalWindow)>;

// Modal things call these. A thing that opens takes a queued text answer at once; a running loop
// that goes idle runs a queued action. Answers are taken in the order the things ask.
bool TakeQueuedAnswer(const ModalQuestion& question, CString* answer);
enum class ModalIdle { kActed, kWait, kGiveUp };
// kActed: an action ran; kWait: somebody may still answer; kGiveUp: nobody can (a headless
// display with nothing queued), so the loop ends at once with its cancel answer.
ModalIdle OnModalIdle(HWND modalWindow, const ModalQuestion& question);
// Logs that nobody can answer `question` and records it unanswered; the thing then ends at once.
void ReportUnanswered(const ModalQuestion& question);
// True when the next queued answer is an action (the thing should open for real to take it).
bool ActionQueued();
// True when no person can answer a box: the display is headless or missing.
bool Unattended();
// The command id an answer names: "IDOK", "OK", "ok", "IDYES", "cancel", "6" ...; 0 when none.
int AnswerToId(const CString& answer);

namespace test {
// Answers for the modal things to come, first in first out: a text ("IDYES", "cancel", a file
// name, a colour "#RRGGBB", a menu command or item text) or an action that drives the window.
void PushAnswer(const CString& answer);
void PushAnswer(ModalAction action);
void PushMessageBoxAnswer(int answer);
void ClearAnswers();
void ClearMessageBoxAnswers();
size_t PendingAnswers();
// The questions asked since the last call, oldest first (the call clears the list).
std::vector<ModalQuestion> TakeQuestions();
// Texts of the boxes raised since the last call, oldest first (the call clears the list).
std::vector<CString> TakeMessageBoxTexts();
}  // namespace test
}  // namespace orvex
