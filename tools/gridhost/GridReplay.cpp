#include "GridReplay.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/display.h"
#include "platform/input.h"

namespace gridhost {

namespace {

namespace display = orvex::display;

struct Chord {
  unsigned vk = 0;
  unsigned modifiers = 0;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::optional<unsigned> KeyCode(const std::string& name) {
  static const std::pair<const char*, unsigned> names[] = {
      {"left", VK_LEFT},     {"right", VK_RIGHT},   {"up", VK_UP},         {"down", VK_DOWN},
      {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT}, {"home", VK_HOME},     {"end", VK_END},
      {"tab", VK_TAB},       {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"space", VK_SPACE},
      {"back", VK_BACK},     {"delete", VK_DELETE}, {"insert", VK_INSERT}, {"shift", VK_SHIFT},
      {"ctrl", VK_CONTROL},  {"alt", VK_MENU}};
  const std::string key = Lower(name);
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
    return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(key[0])));
  int f = 0;
  if (key.size() > 1 && key[0] == 'f' && std::from_chars(key.data() + 1, key.data() + key.size(), f).ec == std::errc() &&
      f >= 1 && f <= 12)
    return VK_F1 + f - 1;
  for (const auto& [n, vk] : names)
    if (key == n) return vk;
  return std::nullopt;
}

std::optional<Chord> ParseChord(const std::string& text) {
  Chord chord;
  std::string rest = text;
  for (std::size_t plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size(); plus = rest.find('+')) {
    const std::string modifier = Lower(rest.substr(0, plus));
    if (modifier == "shift")
      chord.modifiers |= display::kShift;
    else if (modifier == "ctrl")
      chord.modifiers |= display::kCtrl;
    else if (modifier == "alt")
      chord.modifiers |= display::kAlt;
    else
      return std::nullopt;
    rest = rest.substr(plus + 1);
  }
  auto vk = KeyCode(rest);
  if (!vk) return std::nullopt;
  chord.vk = *vk;
  return chord;
}

std::optional<int> Number(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void Modifiers(unsigned modifiers, bool down) {
  if (modifiers & display::kCtrl) display::Key(VK_LCONTROL, down);
  if (modifiers & display::kShift) display::Key(VK_LSHIFT, down);
  if (modifiers & display::kAlt) display::Key(VK_LMENU, down);
}

// Words of a line; "quoted words" keep their blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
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
  auto points = [&](std::size_t extra) {
    if (args.size() < 2 || args.size() > 2 + extra || !Number(args[0]) || !Number(args[1]))
      return std::string("X and Y must be whole numbers");
    return std::string();
  };
  if (verb == "move" || verb == "dblclick") return points(0);
  if (verb == "down" || verb == "up" || verb == "click") {
    if (std::string why = points(1); !why.empty()) return why;
    return args.size() == 3 && Lower(args[2]) != "right" ? "the button is left (default) or right" : "";
  }
  if (verb == "wheel") return args.size() == 3 && Number(args[0]) && Number(args[1]) && Number(args[2]) ? "" : "wheel X Y NOTCHES";
  if (verb == "key" || verb == "hold" || verb == "release") {
    if (args.empty()) return "a key is needed";
    for (const std::string& a : args)
      if (!ParseChord(a)) return "unknown key \"" + a + "\"";
    return "";
  }
  if (verb == "text" || verb == "png") return args.size() == 1 ? "" : "one argument is needed";
  if (verb == "idle") return args.empty() ? "" : "idle takes no argument";
  return "unknown step \"" + verb + "\"";
}

}  // namespace

bool CGridReplay::Parse(const std::string& text, std::string& error) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t hash = line.find('#');
    std::vector<std::string> words = Words(hash == std::string::npos ? line : line.substr(0, hash));
    if (words.empty()) continue;
    Step step{number, Lower(words.front()), std::vector<std::string>(words.begin() + 1, words.end())};
    if (std::string why = Check(step.verb, step.args); !why.empty()) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    steps.push_back(std::move(step));
  }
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

bool CGridReplay::Play(HWND grid, std::string& error) const {
  for (const Step& step : m_steps) {
    const auto& a = step.args;
    bool ok = true;
    if (step.verb == "move") {
      ok = display::MouseMove(grid, *Number(a[0]), *Number(a[1]));
    } else if (step.verb == "down" || step.verb == "up") {
      ok = display::MouseButton(grid, *Number(a[0]), *Number(a[1]), a.size() == 3 ? 3 : 1, step.verb == "down");
    } else if (step.verb == "click") {
      ok = display::Click(grid, *Number(a[0]), *Number(a[1]), a.size() == 3 ? 3 : 1);
    } else if (step.verb == "dblclick") {
      ok = display::Click(grid, *Number(a[0]), *Number(a[1])) && display::Click(grid, *Number(a[0]), *Number(a[1]));
    } else if (step.verb == "wheel") {
      ok = display::Wheel(grid, *Number(a[0]), *Number(a[1]), *Number(a[2]));
    } else if (step.verb == "key") {
      for (const std::string& name : a) {
        const Chord chord = *ParseChord(name);
        Modifiers(chord.modifiers, true);
        display::Key(chord.vk, true);
        display::Key(chord.vk, false);
        Modifiers(chord.modifiers, false);
      }
    } else if (step.verb == "hold" || step.verb == "release") {
      const Chord chord = *ParseChord(a[0]);
      const bool down = step.verb == "hold";
      if (down) Modifiers(chord.modifiers, true);
      display::Key(chord.vk, down);
      if (!down) Modifiers(chord.modifiers, false);
    } else if (step.verb == "text") {
      display::Text(a[0].c_str());
    } else if (step.verb == "idle") {
      display::PumpUntilIdle();
    } else if (step.verb == "png") {
      display::PumpUntilIdle();
      ok = display::CapturePng(grid, a[0].c_str(), true);
    }
    if (!ok) {
      error = "line " + std::to_string(step.line) + ": the step could not be played";
      return false;
    }
  }
  display::PumpUntilIdle();
  return true;
}

}  // namespace gridhost
