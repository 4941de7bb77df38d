/*
 * Turns a written chord into a virtual key with modifier flags, and plays it as key and text
 * events. ParseChord strips the modifiers and leaves the last name to VirtualKey; Press sends the
 * keys and asks TypedText which character goes with them. Names that are not known give nullopt,
 * so a caller can tell a bad name from a key.
 */
#include "KeyChord.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>

#include "platform/display.h"
#include "platform/input.h"

namespace keychords {

namespace {

namespace display = orvex::display;

struct KeyName {
  const char* name;
  unsigned vk;
};

constexpr KeyName kKeys[] = {
    {"tab", VK_TAB},       {"return", VK_RETURN}, {"enter", VK_RETURN},      {"escape", VK_ESCAPE},
    {"esc", VK_ESCAPE},    {"space", VK_SPACE},   {"back", VK_BACK},         {"backspace", VK_BACK},
    {"delete", VK_DELETE}, {"del", VK_DELETE},    {"insert", VK_INSERT},     {"home", VK_HOME},
    {"end", VK_END},       {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT},     {"left", VK_LEFT},
    {"right", VK_RIGHT},   {"up", VK_UP},         {"down", VK_DOWN},         {"multiply", VK_MULTIPLY},
    {"divide", VK_DIVIDE}, {"add", VK_ADD},       {"subtract", VK_SUBTRACT}, {"shift", VK_SHIFT},
    {"ctrl", VK_CONTROL},  {"alt", VK_MENU},
};

constexpr struct {
  const char* name;
  unsigned flag;
  unsigned vk;
} kModifiers[] = {{"shift", display::kShift, VK_LSHIFT}, {"ctrl", display::kCtrl, VK_LCONTROL},
                  {"alt", display::kAlt, VK_LMENU}};

}  // namespace

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<unsigned> VirtualKey(const std::string& name) {
  const std::string lower = Lower(name);
  // Virtual key codes of letters and digits equal their upper-case ASCII codes, so "a" gives 0x41.
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0])))
    return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(lower[0])));
  // A lone "f" was taken as a letter above. "f5" gives VK_F1 + 4; "f13" and "f5x" fail the checks,
  // miss the table too and end as nullopt.
  if (lower.size() >= 2 && lower[0] == 'f') {
    int n = 0;
    auto [end, ec] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), n);
    if (ec == std::errc() && end == lower.data() + lower.size() && n >= 1 && n <= 12) return VK_F1 + n - 1;
  }
  for (const KeyName& key : kKeys)
    if (lower == key.name) return key.vk;
  return std::nullopt;
}

std::optional<Chord> ParseChord(const std::string& text) {
  Chord chord;
  std::string rest = text;
  // A plus sign splits only when something follows it: "ctrl+shift+Tab" sheds two modifiers and
  // leaves "Tab", while "ctrl+" stays whole and is refused as a key name.
  for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
    const std::string modifier = Lower(rest.substr(0, plus));
    auto it =
        std::find_if(std::begin(kModifiers), std::end(kModifiers), [&](const auto& m) { return modifier == m.name; });
    if (it == std::end(kModifiers)) return std::nullopt;
    chord.modifiers |= it->flag;
    rest = rest.substr(plus + 1);
  }
  auto vk = VirtualKey(rest);
  if (!vk) return std::nullopt;
  chord.vk = *vk;
  return chord;
}

std::string TypedText(const Chord& chord) {
  // Ctrl and Alt chords are commands, not typing, so they send no text even with Shift down.
  if (chord.modifiers & (display::kCtrl | display::kAlt)) return "";
  const bool shift = chord.modifiers & display::kShift;
  // Lower case lies 32 above upper case in ASCII: 'A' is 65, 'a' is 97.
  if (chord.vk >= 'A' && chord.vk <= 'Z') return std::string(1, static_cast<char>(shift ? chord.vk : chord.vk + 32));
  if (chord.vk >= '0' && chord.vk <= '9' && !shift) return std::string(1, static_cast<char>(chord.vk));
  static const std::pair<unsigned, const char*> typed[] = {
      {VK_SPACE, " "}, {VK_MULTIPLY, "*"}, {VK_DIVIDE, "/"}, {VK_ADD, "+"}, {VK_SUBTRACT, "-"}};
  for (const auto& [vk, text] : typed)
    if (chord.vk == vk) return text;
  return "";
}

// Modifiers go down before the key and come up after it, so the key is seen with them held. The
// held flags affect the text alone: those keys are neither pressed nor released here.
void Press(const Chord& chord, unsigned held) {
  for (const auto& m : kModifiers)
    if (chord.modifiers & m.flag) display::Key(m.vk, true);
  display::Key(chord.vk, true);
  const std::string text = TypedText(Chord{chord.vk, chord.modifiers | held});
  if (!text.empty()) display::Text(text.c_str());
  display::Key(chord.vk, false);
  for (const auto& m : kModifiers)
    if (chord.modifiers & m.flag) display::Key(m.vk, false);
}

unsigned ModifierOf(unsigned vk) {
  switch (vk) {
    case VK_SHIFT:
      return display::kShift;
    case VK_CONTROL:
      return display::kCtrl;
    case VK_MENU:
      return display::kAlt;
  }
  return 0;
}

}  // namespace keychords
