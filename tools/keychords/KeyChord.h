// Keys as the tools' replay files name them: "Return", "F5", "A", "ctrl+shift+Tab" (modifiers in
// front of the key's own name, any letter case), and their pressing through the display, with
// the text a keyboard would give the key.
#pragma once

#include <optional>
#include <string>

namespace keychords {

struct Chord {
  unsigned vk = 0;
  unsigned modifiers = 0;  // orvex::display::kShift, kCtrl, kAlt
};

std::string Lower(std::string text);
// The virtual key of a name: letters, digits, F1-F12 and the names of the table.
std::optional<unsigned> VirtualKey(const std::string& name);
std::optional<Chord> ParseChord(const std::string& text);
// The character a chord types, as a keyboard's text input gives it; "" for keys that type none.
std::string TypedText(const Chord& chord);
// Presses and releases the chord with its modifiers and its text; `held`: modifiers already
// down, which change the character typed.
void Press(const Chord& chord, unsigned held = 0);
// The modifier flag of a modifier key (0 for other keys).
unsigned ModifierOf(unsigned vk);

}  // namespace keychords
