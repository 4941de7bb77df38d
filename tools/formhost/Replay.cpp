#include "Replay.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "CtrlBase.h"
#include "KeyChord.h"
#include "MessagePump.h"
#include "api/FormCtrl.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/recttracker.h"
#include "platform/win.h"
#include "platform/winthread.h"

namespace {

using Step = CReplay::Step;
namespace display = orvex::display;

using HostVerbs = std::vector<CReplay::HostVerb>;

struct Target {
  IFormCtrl* form;
  HWND window;
  CWinThread& thread;
  const HostVerbs* host = nullptr;
  unsigned held = 0;    // modifiers held down by keydown steps
  bool ended = false;  // the program was told to quit: the rest is not played
  bool inDialog = false;
  // What went wrong inside a modal block, which plays later, inside the dialog's own loop.
  std::shared_ptr<std::string> dialogError = std::make_shared<std::string>();
  // The steps being played and the next of them: a drag's own loop takes its input from here.
  const std::vector<Step>* steps = nullptr;
  std::size_t next = 0;
  // A step that failed while a drag's loop was playing it.
  std::string dragError;
  int dragLine = 0;
};

bool PlaySteps(Target& t, const std::vector<Step>& steps, std::string& why, int& line);
bool PlayStep(Target& t, const Step& step, std::string& why);
bool FeedDrag();

using keychords::Chord;
using keychords::Lower;
using keychords::ModifierOf;
using keychords::ParseChord;
using keychords::Press;

bool Fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

std::optional<int> Number(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> Button(const std::vector<std::string>& args, std::size_t at) {
  if (args.size() <= at) return 1;
  static const char* const names[] = {"left", "middle", "right"};
  const std::string name = Lower(args[at]);
  for (int i = 0; i < 3; ++i)
    if (name == names[i]) return i + 1;
  return std::nullopt;
}

// ---- checks made while reading, so that a bad file plays nothing ----

bool CheckPoint(const Step& step, std::string& why) {
  if (!Number(step.args[0]) || !Number(step.args[1])) return Fail(why, "X and Y must be whole numbers");
  if (step.args.size() > 2 && step.verb != "wheel" && !Button(step.args, 2))
    return Fail(why, "the button is left, right or middle");
  if (step.verb == "wheel" && !Number(step.args[2])) return Fail(why, "NOTCHES must be a whole number");
  return true;
}

bool CheckKeys(const Step& step, std::string& why) {
  for (const std::string& key : step.args)
    if (!ParseChord(key)) return Fail(why, "unknown key \"" + key + "\"");
  return true;
}

bool CheckAwait(const Step& step, std::string& why) {
  if (step.args.size() > 3 && (!Number(step.args[3]) || *Number(step.args[3]) < 0))
    return Fail(why, "MS must be a whole number of milliseconds");
  return true;
}

bool CheckNothing(const Step&, std::string&) { return true; }

bool CheckPump(const Step& step, std::string& why) {
  if (!Number(step.args[0]) || *Number(step.args[0]) < 0) return Fail(why, "MS must be a whole number of milliseconds");
  return true;
}

// ---- playing ----

CCtrlBase* FindControl(Target& t, const std::string& name) { return t.form->FindControl(name.c_str()); }

bool PlayMouse(Target& t, const Step& step, std::string& why) {
  const int x = *Number(step.args[0]), y = *Number(step.args[1]);
  const int button = *Button(step.args, 2);
  bool ok = true;
  if (step.verb == "move")
    ok = display::MouseMove(t.window, x, y);
  else if (step.verb == "down")
    ok = display::MouseButton(t.window, x, y, button, true);
  else if (step.verb == "up")
    ok = display::MouseButton(t.window, x, y, button, false);
  else if (step.verb == "click")
    ok = display::Click(t.window, x, y, button);
  else if (step.verb == "dblclick")
    ok = display::Click(t.window, x, y, button) && display::Click(t.window, x, y, button);
  else if (step.verb == "wheel")
    ok = display::Wheel(t.window, x, y, *Number(step.args[2]));
  if (!ok) why = "the point lies in no window of the display";
  return ok;
}

bool PlayKeys(Target& t, const Step& step, std::string&) {
  for (const std::string& key : step.args) {
    Chord chord = *ParseChord(key);
    if (step.verb == "key") {
      Press(chord, t.held);
      continue;
    }
    const bool down = step.verb == "keydown";
    display::Key(chord.vk, down);
    t.held = down ? t.held | ModifierOf(chord.vk) : t.held & ~ModifierOf(chord.vk);
  }
  return true;
}

bool PlayText(Target&, const Step& step, std::string&) {
  // A display text event holds a few bytes; long texts go in pieces cut between characters.
  const std::string& text = step.args[0];
  constexpr std::size_t kPiece = 28;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.size(), at + kPiece);
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    display::Text(text.substr(at, end - at).c_str());
    at = end;
  }
  return true;
}

bool PlayFocus(Target& t, const Step& step, std::string& why) {
  if (t.inDialog) {
    const std::optional<int> id = Number(step.args[0]);
    const HWND item = id ? ::GetDlgItem(t.window, *id) : nullptr;
    if (!item) return Fail(why, "the dialog has no control " + step.args[0]);
    ::SetFocus(item);
    return true;
  }
  CCtrlBase* control = FindControl(t, step.args[0]);
  if (!control) return Fail(why, "no control named \"" + step.args[0] + "\"");
  HWND window = control == t.form->FindControl(nullptr) ? t.window : control->GetHwnd();
  if (!window) return Fail(why, "\"" + step.args[0] + "\" has no window");
  ::SetFocus(window);
  return true;
}

bool PlayIdle(Target& t, const Step&, std::string&) {
  t.ended = !formhost::PumpUntilIdle(t.thread);
  return true;
}

bool QuitPosted() {
  MSG msg;
  return ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

bool PlayPump(Target& t, const Step& step, std::string&) {
  formhost::PumpUntil(t.thread, [] { return false; }, *Number(step.args[0]));
  t.ended = QuitPosted();
  return true;
}

bool PlayPng(Target& t, const Step& step, std::string& why) {
  if (!display::CapturePng(t.window, step.args[0].c_str(), !t.inDialog)) return Fail(why, "cannot write " + step.args[0]);
  // Said at once, so that a program driving the form from outside knows the moment it shows.
  std::printf("formhost: wrote %s\n", step.args[0].c_str());
  std::fflush(stdout);
  return true;
}

bool PlayAwait(Target& t, const Step& step, std::string& why) {
  const std::string& name = step.args[0];
  const std::string& property = step.args[1];
  const std::string& wanted = step.args[2];
  const int timeoutMs = step.args.size() > 3 ? *Number(step.args[3]) : 5000;
  CString now;
  auto reads = [&] {
    CCtrlBase* control = FindControl(t, name);
    CTypeInfo* info = control ? control->GetTypeInfo(property.c_str()) : nullptr;
    now = info && info->IsProperty() ? info->GetPropText(control) : CString();
    return control && info && now == wanted.c_str();
  };
  if (formhost::PumpUntil(t.thread, reads, timeoutMs)) return true;
  if (QuitPosted()) return t.ended = true;
  CCtrlBase* control = FindControl(t, name);
  if (!control)
    why = "no control named \"" + name + "\"";
  else if (!control->GetTypeInfo(property.c_str()))
    why = "\"" + name + "\" has no property " + property;
  else
    why = name + "." + property + " reads \"" + now.str() + "\", not \"" + wanted + "\", after " +
          std::to_string(timeoutMs) + " ms";
  return false;
}

bool PlayAnswer(Target&, const Step& step, std::string&) {
  orvex::test::PushAnswer(CString(step.args[0].c_str()));
  return true;
}

bool PlayModal(Target& t, const Step& step, std::string&) {
  const std::vector<Step> inner = step.inner;
  IFormCtrl* form = t.form;
  CWinThread* thread = &t.thread;
  std::shared_ptr<std::string> error = t.dialogError;
  orvex::test::PushAnswer(orvex::ModalAction([inner, form, thread, error](HWND dialog) {
    Target inside{.form = form, .window = dialog, .thread = *thread};
    inside.inDialog = true;
    inside.dialogError = error;
    std::string why;
    int line = 0;
    if (!PlaySteps(inside, inner, why, line) && error->empty()) *error = "line " + std::to_string(line) + ": " + why;
  }));
  return true;
}

struct Verb {
  const char* name;
  std::size_t minArgs;
  std::size_t maxArgs;
  bool (*check)(const Step&, std::string&);
  bool (*play)(Target&, const Step&, std::string&);
};

constexpr std::size_t kMany = 1000;
constexpr Verb kVerbs[] = {
    {"move", 2, 2, CheckPoint, PlayMouse},     {"down", 2, 3, CheckPoint, PlayMouse},
    {"up", 2, 3, CheckPoint, PlayMouse},       {"click", 2, 3, CheckPoint, PlayMouse},
    {"dblclick", 2, 3, CheckPoint, PlayMouse}, {"wheel", 3, 3, CheckPoint, PlayMouse},
    {"key", 1, kMany, CheckKeys, PlayKeys},    {"keydown", 1, 1, CheckKeys, PlayKeys},
    {"keyup", 1, 1, CheckKeys, PlayKeys},      {"text", 1, 1, CheckNothing, PlayText},
    {"focus", 1, 1, CheckNothing, PlayFocus},  {"idle", 0, 0, CheckNothing, PlayIdle},
    {"await", 3, 4, CheckAwait, PlayAwait},    {"png", 1, 1, CheckNothing, PlayPng},
    {"pump", 1, 1, CheckPump, PlayPump},       {"answer", 1, 1, CheckNothing, PlayAnswer},
    {"modal", 0, 0, CheckNothing, PlayModal},
};

const Verb* FindVerb(const std::string& name) {
  for (const Verb& verb : kVerbs)
    if (name == verb.name) return &verb;
  return nullptr;
}

// Blank-separated tokens; "..." holds blanks, with \" and \\ inside. false for an open quote.
bool Tokens(const std::string& line, std::vector<std::string>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string token;
    if (line[i] != '"') {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) token += line[i++];
      out.push_back(token);
      continue;
    }
    for (++i;; ++i) {
      if (i >= line.size()) return false;
      if (line[i] == '"') break;
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
      token += line[i];
    }
    ++i;
    out.push_back(token);
  }
  return true;
}

}  // namespace

void CReplay::AddVerb(HostVerb verb) {
  verb.name = Lower(verb.name);
  m_hostVerbs.push_back(std::move(verb));
}

const CReplay::HostVerb* CReplay::FindHostVerb(const std::string& name) const {
  for (const HostVerb& verb : m_hostVerbs)
    if (verb.name == name) return &verb;
  return nullptr;
}

BOOL CReplay::Load(const char* path, CString& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error.Format("cannot read %s", path);
    return FALSE;
  }
  return Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), error);
}

BOOL CReplay::Parse(const std::string& text, CString& error) {
  m_steps.clear();
  std::vector<Step> steps;
  Step* block = nullptr;  // the open modal block
  std::size_t start = 0;
  for (int line = 1; start <= text.size(); ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string content = text.substr(start, end - start);
    start = end + 1;
    if (!content.empty() && content.back() == '\r') content.pop_back();
    std::vector<std::string> tokens;
    if (!Tokens(content, tokens)) {
      error.Format("line %d: a quote is not closed", line);
      return FALSE;
    }
    if (tokens.empty() || tokens[0][0] == '#') continue;
    Step step{line, Lower(tokens[0]), std::vector<std::string>(tokens.begin() + 1, tokens.end()), {}};
    if (step.verb == "end" && step.args.empty()) {
      if (!block) {
        error.Format("line %d: end without modal", line);
        return FALSE;
      }
      block = nullptr;
      continue;
    }
    const Verb* verb = FindVerb(step.verb);
    const HostVerb* own = verb ? nullptr : FindHostVerb(step.verb);
    const std::size_t values = step.args.size();
    std::string why;
    if (!verb && !own)
      why = "unknown step \"" + tokens[0] + "\"";
    else if (verb ? values < verb->minArgs || values > verb->maxArgs : values < own->minArgs || values > own->maxArgs)
      why = "wrong number of values";
    else if (verb)
      verb->check(step, why);
    else if (own->check)
      own->check(step.args, why);
    if (why.empty() && block && (step.verb == "modal" || own))
      why = step.verb == "modal" ? "a modal block cannot hold another" : "\"" + step.verb + "\" cannot be played in a dialog";
    if (!why.empty()) {
      error.Format("line %d: %s", line, why.c_str());
      return FALSE;
    }
    std::vector<Step>& into = block ? block->inner : steps;
    into.push_back(std::move(step));
    if (into.back().verb == "modal") block = &into.back();
  }
  if (block) {
    error.Format("line %d: modal without end", block->line);
    return FALSE;
  }
  m_steps = std::move(steps);
  return TRUE;
}

BOOL CReplay::Play(IFormCtrl* form, CWinThread& thread, CString& error) const {
  if (!form || !::IsWindow(form->GetFormHwnd())) {
    error = "the form has no window";
    return FALSE;
  }
  Target target{.form = form, .window = form->GetFormHwnd(), .thread = thread, .host = &m_hostVerbs};
  std::string why;
  int line = 0;
  const std::size_t waiting = orvex::test::PendingAnswers();
  CRectTracker::SetInputFeed(&FeedDrag);
  bool ok = PlaySteps(target, m_steps, why, line);
  CRectTracker::SetInputFeed(nullptr);
  if (ok && !target.ended) PlayIdle(target, Step{}, why);
  if (ok && !target.dialogError->empty()) {
    ok = false;
    why = "in a modal block: " + *target.dialogError;
  }
  if (ok && !target.ended && orvex::test::PendingAnswers() > waiting) {
    orvex::test::ClearAnswers();
    error = "an answer or a modal block was never asked for";
    return FALSE;
  }
  if (!ok) error.Format("line %d: %s", line, why.c_str());
  return ok ? TRUE : FALSE;
}

namespace {

bool PlayHost(Target& t, const Step& step, std::string& why) {
  for (const CReplay::HostVerb& verb : *t.host) {
    if (verb.name != step.verb) continue;
    if (!verb.play(step.args, t.form, why)) return false;
    t.window = t.form ? t.form->GetFormHwnd() : nullptr;
    if (!::IsWindow(t.window)) return Fail(why, "the form has no window");
    return true;
  }
  return Fail(why, "unknown step");
}

// The replay whose steps a drag's loop plays; the innermost one when a modal block plays.
Target*& Playing() {
  static thread_local Target* playing = nullptr;
  return playing;
}

bool IsInput(const std::string& verb) {
  static const char* const kInput[] = {"move", "down", "up", "click", "dblclick", "wheel", "key", "keydown", "keyup", "text"};
  return std::any_of(std::begin(kInput), std::end(kInput), [&](const char* v) { return verb == v; });
}

// A pressed button can start a drag, whose loop runs until the release and takes the mouse and
// the keys from the display itself, as it does a user's: while it runs, the next steps are played
// from inside it, each time it has handled what it was given. Steps that run the message loop
// (idle, pump) mark where it may handle it; an await reads its property once, as it reads now.
bool FeedDrag() {
  Target* t = Playing();
  if (!t || !t->steps || !t->dragError.empty() || t->ended) return false;
  bool fed = false;
  while (t->next < t->steps->size()) {
    const Step& step = (*t->steps)[t->next];
    if (step.verb == "idle" || step.verb == "pump") {
      ++t->next;
      if (fed) return true;
      continue;
    }
    ++t->next;
    std::string why;
    bool ok = true;
    if (step.verb == "await") {
      CCtrlBase* control = FindControl(*t, step.args[0]);
      CTypeInfo* info = control ? control->GetTypeInfo(step.args[1].c_str()) : nullptr;
      ok = info && info->IsProperty() && info->GetPropText(control) == step.args[2].c_str();
      if (!ok) why = step.args[0] + "." + step.args[1] + " does not read \"" + step.args[2] + "\" during the drag";
    } else {
      ok = PlayStep(*t, step, why);
    }
    if (!ok) {
      t->dragError = "(" + step.verb + ") " + why;
      t->dragLine = step.line;
      return fed;
    }
    fed = fed || IsInput(step.verb);
  }
  return fed;
}

bool PlayStep(Target& t, const Step& step, std::string& why) {
  const Verb* verb = FindVerb(step.verb);
  return verb ? verb->play(t, step, why) : PlayHost(t, step, why);
}

bool PlaySteps(Target& t, const std::vector<Step>& steps, std::string& why, int& line) {
  Target* outer = Playing();
  Playing() = &t;
  t.steps = &steps;
  t.next = 0;
  bool ok = true;
  while (ok && t.next < steps.size()) {
    const Step& step = steps[t.next++];
    line = step.line;
    if (!PlayStep(t, step, why)) {
      why = "(" + step.verb + ") " + why;
      ok = false;
    } else if (!t.dragError.empty()) {
      why = t.dragError;
      line = t.dragLine;
      ok = false;
    } else if (!t.dialogError->empty() || t.ended) {
      break;  // reported by the caller
    }
  }
  Playing() = outer;
  return ok;
}

}  // namespace
