// The input box on screen: the prompt, OK and Cancel beside it, the edit below, in a small dialog
// window run in the boxes' modal loop; installed as the window system's input box. The edit has
// the focus with its text selected, Enter presses OK and Escape Cancel.
#include <algorithm>
#include <string>

#include "messagebox_internal.h"
#include "platform/dialogtemplate.h"
#include "platform/stdcontrols.h"

namespace {

// Builds a small prompt window, waits for an answer and hands the typed text back. ShowPrompt
// keeps a Prompt on its stack; CreatePrompt attaches it to the window, and PromptProc records the
// answer in it. The modal loop watches result and stops when it is no longer 0, after which the
// window is destroyed. Prompt must therefore outlive the window.
constexpr int kMargin = 11;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 6;
constexpr int kPromptWidth = 280;
constexpr int kEditHeight = 22;
constexpr int kEditId = 1000;

// The box's state, kept in the window's user data while it is open.
struct Prompt {
  CString text;
  RECT textRect{};
  HWND edit = nullptr;
  // Stays 0 while the box is open; IDOK or IDCANCEL ends the modal loop.
  int result = 0;
  // Copied out when OK is pressed, since the edit is gone by the time ShowPrompt reads the answer.
  CString typed;
  WNDPROC next = nullptr;
};

// One extra character makes room for the terminator that GetWindowText writes; building from
// c_str() then drops it.
CString EditText(HWND edit) {
  std::string text(static_cast<std::size_t>(GetWindowTextLength(edit)) + 1, '\0');
  GetWindowText(edit, text.data(), static_cast<int>(text.size()));
  return CString(text.c_str());
}

LRESULT PromptProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtr(hwnd, DWLP_USER));
  // Messages can arrive before the state is attached, and there is no next procedure to call yet.
  if (!prompt) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // Other commands, such as the edit's change notices, go on to the next procedure.
      if (HIWORD(wp) != BN_CLICKED || (id != IDOK && id != IDCANCEL)) break;
      if (id == IDOK) prompt->typed = EditText(prompt->edit);
      prompt->result = id;
      return 0;
    }
    case WM_CLOSE:
      prompt->result = IDCANCEL;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      orvex::modal::DrawBoxText(dc, prompt->text, prompt->textRect);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return CallWindowProc(prompt->next, hwnd, msg, wp, lp);
}

HWND CreatePrompt(Prompt& prompt, HWND owner, const CString& caption, const CString& start, const POINT* at) {
  // 11 + 280 + 11 + 75 + 11 = 388.
  const int width = kMargin + kPromptWidth + kMargin + kButtonWidth + kMargin;
  const int textHeight = std::min(static_cast<int>(orvex::modal::TextSize(prompt.text, kPromptWidth).cy), 400);
  // The edit starts below the taller of the prompt and the two stacked buttons. A one-line prompt
  // leaves the buttons in charge: 11 + (2 * 23 + 6) + 11 = 74.
  const int editTop = kMargin + std::max(textHeight, 2 * kButtonHeight + kGap) + kMargin;
  const int height = editTop + kEditHeight + kMargin;
  prompt.textRect = RECT{kMargin, kMargin, kMargin + kPromptWidth, kMargin + textHeight};

  HWND hwnd = orvex::modal::CreateBoxWindow(caption, width, height, WS_EX_DLGMODALFRAME, owner, at, &prompt,
                                            &PromptProc, &prompt.next);
  if (!hwnd) return nullptr;
  const int buttonLeft = width - kMargin - kButtonWidth;
  prompt.edit = orvex::modal::Control(hwnd, WC_EDIT, start, WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kEditId,
                                      kMargin, editTop, width - 2 * kMargin, kEditHeight, WS_EX_CLIENTEDGE);
  orvex::modal::Control(hwnd, WC_BUTTON, "OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, buttonLeft, kMargin,
                        kButtonWidth, kButtonHeight);
  orvex::modal::Control(hwnd, WC_BUTTON, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, buttonLeft,
                        kMargin + kButtonHeight + kGap, kButtonWidth, kButtonHeight);
  SendMessage(hwnd, DM_SETDEFID, IDOK, 0);
  if (prompt.edit) {
    SetFocus(prompt.edit);
    // Selects the whole text, so typing replaces the suggested value.
    SendMessage(prompt.edit, EM_SETSEL, 0, -1);
  }
  return hwnd;
}

// Returns true after OK only. On cancel or failure *value is left as it was; on entry it supplies
// the starting text, so it must not be null.
bool ShowPrompt(HWND owner, LPCSTR text, LPCSTR caption, CString* value, const POINT* at) {
  HWND top = orvex::modal::OwnerFor(owner);
  const CString title = caption && *caption ? CString(caption) : CString("Input");
  orvex::ModalQuestion question{"InputBox", title, text ? text : "", "OK|Cancel", ""};
  if (orvex::modal::Unanswerable(question)) return false;
  // Taken before the box moves the focus, and given back later if that window still exists.
  HWND focus = GetFocus();
  Prompt prompt;
  prompt.text = text ? text : "";
  HWND hwnd = CreatePrompt(prompt, top, title, *value, at);
  if (!hwnd) return false;
  orvex::modal::Run(hwnd, top, question, [&] { return prompt.result != 0; }, [&] { prompt.result = IDCANCEL; });
  DestroyWindow(hwnd);
  if (focus && IsWindow(focus)) SetFocus(focus);
  if (prompt.result != IDOK) return false;
  *value = prompt.typed;
  return true;
}

// The comma expression installs the handler during static initialisation.
const bool g_installed = (orvex::SetInputBoxHandler(&ShowPrompt), true);

}  // namespace
