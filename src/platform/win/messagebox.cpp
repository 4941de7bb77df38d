// Message boxes: queued test answers come first, then the installed handler draws the box.
// The answer queue is shared by every modal thing of the process.
#include "platform/messagebox.h"

#include "backend.h"
#include "platform/display.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <variant>

namespace {

using Answer = std::variant<CString, orvex::ModalAction>;
// How long an unanswered modal thing on a headless display may still end by itself (a timer, a
// worker thread) before it is given up. Timers such as a caret's keep waking the loop, so the
// time counts from the first idle moment, not from the last message.
constexpr auto kGrace = std::chrono::seconds(2);

// What the process shares about its modal boxes, guarded by `m`. Answers leave from the front in
// the order they were pushed; texts and questions pile up until a test takes them.
struct BoxState {
  std::mutex m;
  orvex::MessageBoxHandler handler;
  orvex::InputBoxHandler inputHandler;
  std::deque<Answer> answers;
  std::vector<CString> texts;
  std::vector<orvex::ModalQuestion> questions;
};
// Created on first use and never deleted, so a box opened while static objects are being destroyed
// still finds its state.
BoxState& Box() {
  static auto* state = new BoxState;
  return *state;
}

// The default-button bits are looked at only for as many buttons as the box has. MB_YESNOCANCEL
// with MB_DEFBUTTON2 fails the test for the third button, passes the one for the second and gives
// IDNO. A type not listed gives IDOK.
int DefaultAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return (type & MB_DEFBUTTON2) ? IDCANCEL : IDOK;
    case MB_YESNO: return (type & MB_DEFBUTTON2) ? IDNO : IDYES;
    case MB_YESNOCANCEL: return (type & MB_DEFBUTTON3) ? IDCANCEL : (type & MB_DEFBUTTON2) ? IDNO : IDYES;
    case MB_RETRYCANCEL: return (type & MB_DEFBUTTON2) ? IDCANCEL : IDRETRY;
    case MB_ABORTRETRYIGNORE: return (type & MB_DEFBUTTON3) ? IDIGNORE : (type & MB_DEFBUTTON2) ? IDRETRY : IDABORT;
  }
  return IDOK;
}

const char* ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return "OK|Cancel";
    case MB_ABORTRETRYIGNORE: return "Abort|Retry|Ignore";
    case MB_YESNOCANCEL: return "Yes|No|Cancel";
    case MB_YESNO: return "Yes|No";
    case MB_RETRYCANCEL: return "Retry|Cancel";
  }
  return "OK";
}

struct IdName {
  int id;
  const char* name;
};
// Read in both directions: NameOfId goes from number to name, AnswerToId from name to number.
constexpr IdName kIds[] = {{IDOK, "OK"},       {IDCANCEL, "CANCEL"}, {IDABORT, "ABORT"}, {IDRETRY, "RETRY"},
                           {IDIGNORE, "IGNORE"}, {IDYES, "YES"},       {IDNO, "NO"},       {8, "CLOSE"},
                           {9, "HELP"}};

// An id outside the table becomes its decimal text, such as "1001", which AnswerToId reads back as
// the same number.
CString NameOfId(int id) {
  for (const IdName& n : kIds)
    if (n.id == id) return CString("ID") + n.name;
  CString out;
  out.Format("%d", id);
  return out;
}

// Called when the loop of modalWindow has run dry. The first call sets a deadline two seconds
// ahead and later calls keep it, since emplace leaves an existing entry alone. It then waits out
// the rest: a message that arrives gives false, so the loop can handle it, and silence until the
// deadline gives true.
bool GraceOver(HWND modalWindow) {
  using Clock = std::chrono::steady_clock;
  thread_local std::map<HWND, Clock::time_point> deadlines;
  auto now = Clock::now();
  // Windows that closed before their time ran out leave an entry behind; it goes once it is old
  // and the window no longer exists.
  std::erase_if(deadlines, [&](const auto& d) { return d.second + kGrace < now && !IsWindow(d.first); });
  auto [it, fresh] = deadlines.emplace(modalWindow, now + kGrace);
  if (now >= it->second) {
    deadlines.erase(it);
    return true;
  }
  auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(it->second - now).count();
  if (MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(leftMs), QS_ALLINPUT) != WAIT_TIMEOUT) return false;
  deadlines.erase(it);
  return true;
}

// The caller must hold the mutex of Box(). Record does not take it, because std::mutex cannot be
// locked twice by one thread.
void Record(orvex::ModalQuestion question, const CString& answer) {
  question.answer = answer;
  Box().questions.push_back(std::move(question));
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  orvex::ModalQuestion question{"MessageBox", caption ? caption : "", text ? text : "", ButtonsOf(type), ""};
  {
    // Noted before any answer is looked for, so boxes shown by a handler are listed too. The lock
    // ends with this block because TakeQueuedAnswer takes the same mutex.
    std::lock_guard<std::mutex> lock(Box().m);
    Box().texts.emplace_back(question.text);
  }
  CString answer;
  if (orvex::TakeQueuedAnswer(question, &answer)) {
    // AnswerToId gives 0 for a text that names no button, and the box then falls back to its
    // default button.
    if (int id = orvex::AnswerToId(answer)) return id;
    std::fprintf(stderr, "message box \"%s\": the queued answer \"%s\" names no button; taking the default\n",
                 question.text.GetString(), answer.GetString());
    return DefaultAnswer(type);
  }
  orvex::MessageBoxHandler handler;
  {
    // The handler is copied and called without the lock: while it shows a box it may need the
    // queue, which the same mutex guards.
    std::lock_guard<std::mutex> lock(Box().m);
    handler = Box().handler;
  }
  if (handler) return handler(owner, text, caption, type);
  std::fprintf(stderr, "message box (%s): %s\n", caption ? caption : "", text ? text : "");
  return DefaultAnswer(type);
}

bool InputBox(HWND owner, LPCSTR prompt, LPCSTR caption, CString* text, const POINT* at) {
  // Gives the handler a string to write to when the caller passed none.
  CString typed = text ? *text : CString();
  orvex::ModalQuestion question{"InputBox", caption ? caption : "", prompt ? prompt : "", "OK|Cancel", ""};
  CString answer;
  if (orvex::TakeQueuedAnswer(question, &answer)) {
    // Only the two buttons' names press them: any other text is what was typed.
    if (answer.CompareNoCase("IDCANCEL") == 0) return false;
    // "IDOK" accepts the text as it stands, while an answer such as "12" replaces it. Both return
    // true.
    if (answer.CompareNoCase("IDOK") != 0 && text) *text = answer;
    return true;
  }
  orvex::InputBoxHandler handler;
  {
    std::lock_guard<std::mutex> lock(Box().m);
    handler = Box().inputHandler;
  }
  if (handler) return handler(owner, prompt, caption, text ? text : &typed, at);
  std::fprintf(stderr, "input box (%s): %s: nothing shows it; cancelled\n", caption ? caption : "", prompt ? prompt : "");
  return false;
}

// A warning sound has no place to go on a headless run and must never hold up the caller.
// The sound of each kind is the display's one bell: desktops here have no system sounds.
BOOL MessageBeep(UINT) {
  orvex::win::backend::Bell();
  return TRUE;
}

namespace orvex {

void SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(Box().m);
  Box().handler = std::move(handler);
}

void SetInputBoxHandler(InputBoxHandler handler) {
  std::lock_guard<std::mutex> lock(Box().m);
  Box().inputHandler = std::move(handler);
}

// Takes only a text at the front. An action there stays queued for OnModalIdle, so nothing behind
// it is used out of turn.
bool TakeQueuedAnswer(const ModalQuestion& question, CString* answer) {
  std::lock_guard<std::mutex> lock(Box().m);
  auto& answers = Box().answers;
  if (answers.empty() || !std::holds_alternative<CString>(answers.front())) return false;
  *answer = std::get<CString>(answers.front());
  answers.pop_front();
  Record(question, *answer);
  return true;
}

// Called by a modal loop that has no message left. It runs at most one queued action per call;
// failing that, it asks the loop to wait, or to give up once the grace time of a headless run is
// over.
ModalIdle OnModalIdle(HWND modalWindow, const ModalQuestion& question) {
  ModalAction action;
  {
    std::lock_guard<std::mutex> lock(Box().m);
    auto& answers = Box().answers;
    if (!answers.empty() && std::holds_alternative<ModalAction>(answers.front())) {
      action = std::get<ModalAction>(answers.front());
      answers.pop_front();
      Record(question, "(action)");
    }
  }
  // Run after the lock is released, as an action may push further answers or open another box.
  if (action) {
    action(modalWindow);
    return ModalIdle::kActed;
  }
  if (!Unattended() || !GraceOver(modalWindow)) return ModalIdle::kWait;
  ReportUnanswered(question);
  return ModalIdle::kGiveUp;
}

// The question is still recorded, with an empty answer, so a test can see that it came up.
void ReportUnanswered(const ModalQuestion& question) {
  std::fprintf(stderr,
               "%s \"%s\" (%s) is waiting for an answer that nobody can give on a headless display: "
               "queue one with orvex::test::PushAnswer before it opens; ending it unanswered\n",
               question.kind.GetString(), question.caption.GetString(), question.text.GetString());
  std::lock_guard<std::mutex> lock(Box().m);
  Record(question, "");
}

bool ActionQueued() {
  std::lock_guard<std::mutex> lock(Box().m);
  return !Box().answers.empty() && std::holds_alternative<ModalAction>(Box().answers.front());
}

// An empty driver name counts as headless too.
bool Unattended() {
  const char* driver = display::DriverName();
  return !*driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Ignores case, outer blanks and a leading "ID", so " idyes ", "Yes" and "6" all give IDYES. Text
// that is neither a known name nor a whole positive number, such as "7x" or "-3", gives 0.
int AnswerToId(const CString& answer) {
  CString upper = answer;
  upper.Trim();
  upper.MakeUpper();
  if (upper.Left(2) == "ID") upper = upper.Mid(2);
  for (const IdName& n : kIds)
    if (upper == n.name) return n.id;
  char* end = nullptr;
  long value = std::strtol(upper.GetString(), &end, 10);
  return (!upper.IsEmpty() && end && !*end && value > 0) ? static_cast<int>(value) : 0;
}

namespace test {

void PushAnswer(const CString& answer) {
  std::lock_guard<std::mutex> lock(Box().m);
  Box().answers.emplace_back(answer);
}

void PushAnswer(ModalAction action) {
  std::lock_guard<std::mutex> lock(Box().m);
  Box().answers.emplace_back(std::move(action));
}

void PushMessageBoxAnswer(int answer) { PushAnswer(NameOfId(answer)); }

// Drops the waiting answers only; recorded questions and texts stay until they are taken.
void ClearAnswers() {
  std::lock_guard<std::mutex> lock(Box().m);
  Box().answers.clear();
}

void ClearMessageBoxAnswers() { ClearAnswers(); }

size_t PendingAnswers() {
  std::lock_guard<std::mutex> lock(Box().m);
  return Box().answers.size();
}

// The swap empties the record, so each question is handed out once.
std::vector<ModalQuestion> TakeQuestions() {
  std::lock_guard<std::mutex> lock(Box().m);
  std::vector<ModalQuestion> out;
  out.swap(Box().questions);
  return out;
}

std::vector<CString> TakeMessageBoxTexts() {
  std::lock_guard<std::mutex> lock(Box().m);
  std::vector<CString> out;
  out.swap(Box().texts);
  return out;
}

}  // namespace test
}  // namespace orvex
