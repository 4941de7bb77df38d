// Message boxes: the installed handler draws them; queued test answers come first.
#include "platform/messagebox.h"

#include "platform/messages.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

struct BoxState {
  std::mutex m;
  orvex::MessageBoxHandler handler;
  std::deque<int> answers;
  std::vector<CString> texts;
};
BoxState& Box() {
  static auto* state = new BoxState;
  return *state;
}

int DefaultAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return (type & MB_DEFBUTTON2) ? IDCANCEL : IDOK;
    case MB_YESNO: return (type & MB_DEFBUTTON2) ? IDNO : IDYES;
    case MB_YESNOCANCEL: return (type & MB_DEFBUTTON3) ? IDCANCEL : (type & MB_DEFBUTTON2) ? IDNO : IDYES;
    case MB_RETRYCANCEL: return (type & MB_DEFBUTTON2) ? IDCANCEL : IDRETRY;
    case MB_ABORTRETRYIGNORE: return IDABORT;
  }
  return IDOK;
}

}  // namespace


int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  orvex::MessageBoxHandler handler;
  {
    BoxState& b = Box();
    std::lock_guard<std::mutex> lock(b.m);
    b.texts.emplace_back(text ? text : "");
    if (!b.answers.empty()) {
      int answer = b.answers.front();
      b.answers.pop_front();
      return answer;
    }
    handler = b.handler;
  }
  if (handler) return handler(owner, text, caption, type);
  std::fprintf(stderr, "message box (%s): %s\n", caption ? caption : "", text ? text : "");
  return DefaultAnswer(type);
}

BOOL MessageBeep(UINT) { return TRUE; }

namespace orvex {

void SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(Box().m);
  Box().handler = std::move(handler);
}

namespace test {

void PushMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> lock(Box().m);
  Box().answers.push_back(answer);
}

void ClearMessageBoxAnswers() {
  std::lock_guard<std::mutex> lock(Box().m);
  Box().answers.clear();
}

std::vector<CString> TakeMessageBoxTexts() {
  std::lock_guard<std::mutex> lock(Box().m);
  std::vector<CString> out;
  out.swap(Box().texts);
  return out;
}

}  // namespace test
}  // namespace orvex
