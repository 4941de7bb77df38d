/*
 * Plays a text script of mouse, keyboard and timing steps against the grid window. Load reads the
 * file and Parse turns it into steps, checking each one's arguments first. Play then runs them in
 * order through PlayStep, which sends the input and stops the replay at the first failure.
 * PlayStep relies on the checks done by Parse and converts arguments without testing them again.
 * Steps inside a modal block are handed over as an answer, to be played when a modal window
 * appears.
 */
#include "GridReplay.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "DragDrop.h"
#include "KeyChord.h"
#include "Scene.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/messagebox.h"
#include "platform/mfc.h"

namespace gridhost {

namespace {

namespace display = orvex::display;
using keychords::Lower;
using keychords::ParseChord;

// The whole text must be a number that fits an int: "-5" passes, while "", "12px" and "+5" do not.
std::optional<int> Number(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Presses or releases every modifier in the set; the left-hand keys stand for them.
void Modifiers(unsigned modifiers, bool down) {
  if (modifiers & display::kCtrl) display::Key(VK_LCONTROL, down);
  if (modifiers & display::kShift) display::Key(VK_LSHIFT, down);
  if (modifiers & display::kAlt) display::Key(VK_LMENU, down);
}

// Words of a line; "quoted words" keep their blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // `any` records that a word has begun even if it has no characters, so "" gives an empty
  // argument. Quotes may also open mid-word: ab"c d" is the one word abc d.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// Checks the arguments of a step; empty when they fit.
std::string Check(const std::string& verb, const std::vector<std::string>& args) {
  // `first` is the index of X and `extra` the number of optional arguments after Y. For a click,
  // points(0, 1) accepts two or three arguments.
  auto points = [&](std::size_t first, std::size_t extra) {
    if (args.size() < first + 2 || args.size() > first + 2 + extra || !Number(args[first]) || !Number(args[first + 1]))
      return std::string("X and Y must be whole numbers");
    return std::string();
  };
  if (verb == "move" || verb == "dblclick") return points(0, 0);
  if (verb == "down" || verb == "up" || verb == "click") {
    if (std::string why = points(0, 1); !why.empty()) return why;
    return args.size() == 3 && Lower(args[2]) != "right" ? "the button is left (default) or right" : "";
  }
  if (verb == "wheel") return args.size() == 3 && Number(args[0]) && Number(args[1]) && Number(args[2]) ? "" : "wheel X Y NOTCHES";
  if (verb == "key" || verb == "hold" || verb == "release") {
    if (args.empty()) return "a key is needed";
    // Every name is parsed here so that PlayStep can dereference the result of ParseChord
    // directly.
    for (const std::string& a : args)
      if (!ParseChord(a)) return "unknown key \"" + a + "\"";
    return "";
  }
  // The text comes first, so the point starts at argument 1.
  if (verb == "drop") return points(1, 0).empty() ? "" : "drop TEXT X Y";
  if (verb == "run") return args.size() == 1 && Number(args[0]) && *Number(args[0]) >= 0 && *Number(args[0]) <= 60000 ? "" : "run takes 0 to 60000 milliseconds";
  if (verb == "text" || verb == "png") return args.size() == 1 ? "" : "one argument is needed";
  if (verb == "idle" || verb == "modal" || verb == "end") return args.empty() ? "" : verb + " takes no argument";
  return "unknown step \"" + verb + "\"";
}

// The window text is dragged from in a drop step: a small window of its own beside the grid's.
class CDragSource {
 public:
  ~CDragSource() {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  }
  HWND Window() {
    // Created on first use and reused by later drop steps.
    if (m_hwnd) return m_hwnd;
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    m_hwnd = ::CreateWindowEx(0, cls, "drag source", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    return m_hwnd;
  }

 private:
  HWND m_hwnd = nullptr;
};

// The drag source of the steps played now; it goes when the play ends.
std::unique_ptr<CDragSource>& DragSource() {
  // Made again on demand after Play has reset it, so each replay that drops text starts with a new
  // window.
  static std::unique_ptr<CDragSource> source;
  if (!source) source = std::make_unique<CDragSource>();
  return source;
}

}  // namespace

bool CGridReplay::Parse(const std::string& text, std::string& error) {
  // Steps collect locally, so a script with an error leaves the steps loaded earlier in place.
  std::vector<Step> steps;
  // Points at the open modal step inside `steps`. It stays valid because, until "end", new steps
  // go into that block and `steps` itself does not grow.
  Step* block = nullptr;
  std::istringstream in(text);
  std::string line;
  int number = 1;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  for (; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A # starts a comment wherever it stands in the line, before quotes are looked at.
    const std::size_t hash = line.find('#');
    std::vector<std::string> words = Words(hash == std::string::npos ? line : line.substr(0, hash));
    if (words.empty()) continue;
    // Verbs ignore case; arguments keep theirs, which matters for text and file names.
    Step step{number, Lower(words.front()), std::vector<std::string>(words.begin() + 1, words.end()), {}};
    if (std::string why = Check(step.verb, step.args); !why.empty()) return fail(why);
    if (step.verb == "modal") {
      if (block) return fail("a modal block cannot hold another");
      steps.push_back(std::move(step));
      block = &steps.back();
    } else if (step.verb == "end") {
      // "end" only closes the block and is not stored as a step.
      if (!block) return fail("end without modal");
      block = nullptr;
    } else {
      (block ? block->block : steps).push_back(std::move(step));
    }
  }
  if (block) return fail("modal without end");
  m_steps = std::move(steps);
  return true;
}

bool CGridReplay::Load(const char* path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot open ") + path;
    return false;
  }
  constexpr std::streamoff kMaxBytes = 16 << 20;  // far more steps than any session plays
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxBytes) {
    error = std::string(path) + " is larger than 16 MiB";
    return false;
  }
  in.seekg(0);
  return Parse(std::string(std::istreambuf_iterator<char>(in), {}), error);
}

// `target`: the window mouse steps aim at (the grid, or a modal window in a modal block).
bool CGridReplay::PlayStep(const Step& step, HWND grid, HWND target, std::string& error) const {
  const auto& a = step.args;
  // Dereferences without a test: Check has already made sure these arguments are whole numbers.
  auto x = [&](std::size_t i) { return *Number(a[i]); };
  bool ok = true;
  if (step.verb == "move") {
    ok = display::MouseMove(target, x(0), x(1));
  } else if (step.verb == "down" || step.verb == "up") {
    // A third argument means the right button, number 3; without it the left, number 1, is used.
    ok = display::MouseButton(target, x(0), x(1), a.size() == 3 ? 3 : 1, step.verb == "down");
  } else if (step.verb == "click") {
    ok = display::Click(target, x(0), x(1), a.size() == 3 ? 3 : 1);
  } else if (step.verb == "dblclick") {
    ok = display::Click(target, x(0), x(1)) && display::Click(target, x(0), x(1));
  } else if (step.verb == "wheel") {
    ok = display::Wheel(target, x(0), x(1), x(2));
  } else if (step.verb == "key") {
    for (const std::string& name : a) keychords::Press(*ParseChord(name));
  } else if (step.verb == "hold" || step.verb == "release") {
    const keychords::Chord chord = *ParseChord(a[0]);
    const bool down = step.verb == "hold";
    // Modifiers go down before the key and come up after it, so the key is seen with them in both
    // directions.
    if (down) Modifiers(chord.modifiers, true);
    display::Key(chord.vk, down);
    if (!down) Modifiers(chord.modifiers, false);
  } else if (step.verb == "text") {
    display::Text(a[0].c_str());
  } else if (step.verb == "run") {
    // The condition is always false, so messages are pumped for the full time given.
    display::PumpUntil([] { return false; }, x(0));
  } else if (step.verb == "idle") {
    display::PumpUntilIdle();
  } else if (step.verb == "png") {
    // Pending painting has to finish before the picture is taken. The picture is of the grid's
    // scene even when the step is in a modal block.
    display::PumpUntilIdle();
    ok = CaptureScene(grid, a[0].c_str());
  } else if (step.verb == "drop") {
    HWND from = DragSource()->Window();
    // The drag begins with a real press in the source window, pumped through first. The move and
    // release over the target are sent next, with no pumping between them and DoDragDrop.
    ok = from && display::MouseButton(from, 20, 20, 1, true);
    display::PumpUntilIdle();
    ok = ok && display::MouseMove(target, x(1), x(2)) && display::MouseButton(target, x(1), x(2), 1, false);
    // The press point again, converted to the screen coordinates passed to DoDragDrop.
    POINT start{20, 20};
    ::ClientToScreen(from, &start);
    COleDataObject data;
    data.SetText(a[0].c_str(), CF_TEXT);
    CDropSource drag;
    if (ok) drag.DoDragDrop(data, nullptr, start);
  } else if (step.verb == "modal") {
    // Nothing is played yet: the block is copied into an answer that runs once a modal window is
    // up, with that window as the target. The modal step must therefore stand before the step that
    // opens the window. By then this call has returned, so failures inside the block go to stderr
    // and do not stop the replay.
    const std::vector<Step> block = step.block;
    orvex::test::PushAnswer([this, block, grid](HWND modal) {
      std::string why;
      for (const Step& inner : block)
        if (!PlayStep(inner, grid, modal, why)) std::fprintf(stderr, "gridhost: %s\n", why.c_str());
    });
  }
  if (!ok) error = "line " + std::to_string(step.line) + ": the step could not be played";
  return ok;
}

bool CGridReplay::Play(HWND grid, std::string& error) const {
  bool ok = true;
  for (const Step& step : m_steps)
    if (!(ok = PlayStep(step, grid, grid, error))) break;
  // Done after a failure as well, so input already sent is handled and the drag source window is
  // gone before returning.
  display::PumpUntilIdle();
  DragSource().reset();
  return ok;
}

}  // namespace gridhost
