// The browser's layout files (form layouts, the main window's position, the start screen): any
// file gives entries a window can take, and what was read writes back to a file that reads the
// same.
#include <cstdint>

#include "FormLayoutFile.h"
#include "FuzzSupport.h"
#include "Harnish/StartScreen.h"

namespace {

// Shared by the form entries and the main window. Both ends of the range pass, so 1048576 is
// accepted and 1048577 is not; a showCmd of 0 (SW_HIDE) fails.
bool Within(const castimer::LayoutPlacement& p) {
  constexpr int kFar = 1 << 20;
  for (int v : {p.normal.left, p.normal.top, p.normal.right, p.normal.bottom, p.minPosition.x, p.minPosition.y,
                p.maxPosition.x, p.maxPosition.y})
    if (v < -kFar || v > kFar) return false;
  return p.showCmd >= 1 && p.showCmd <= 11;
}

// The rectangle is compared even when hasRect is false on both sides; minPosition and maxPosition
// are not compared.
bool Same(const castimer::FormLayoutEntry& a, const castimer::FormLayoutEntry& b) {
  return a.trCode == b.trCode && a.screen == b.screen && a.zoom == b.zoom && a.hasRect == b.hasRect &&
         a.placement.flags == b.placement.flags && a.placement.showCmd == b.placement.showCmd &&
         ::EqualRect(&a.placement.normal, &b.placement.normal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  castimer::FormLayoutRead read;
  // A refusal skips only this block; the same bytes still go to the two readers below.
  if (castimer::ReadFormLayout(bytes, read)) {
    for (const castimer::FormLayoutEntry& entry : read.entries) {
      if (entry.trCode.IsEmpty()) fuzz::Finding("an entry without a TR code");
      // -1 is accepted beside 1 to 4, but 0 is not.
      if (entry.screen != -1 && (entry.screen < 1 || entry.screen > 4)) fuzz::Finding("a screen beyond 1 to 4");
      // 0 is accepted although it lies outside 10 to 200; 9 and 201 are findings.
      if (entry.zoom != 0 && (entry.zoom < 10 || entry.zoom > 200)) fuzz::Finding("a zoom no form takes");
      if (!Within(entry.placement)) fuzz::Finding("a placement beyond the bounds");
    }
    castimer::FormLayoutRead again;
    // The damaged flag is checked on this second read only: the input may be damaged and still
    // give entries, but the writer's own output may not. Equal counts also let the loop below
    // index both lists with one i.
    if (!castimer::ReadFormLayout(castimer::WriteFormLayout(read.entries), again) || again.damaged ||
        again.entries.size() != read.entries.size())
      fuzz::Finding("a written layout reads differently");
    for (std::size_t i = 0; i < again.entries.size(); ++i)
      if (!Same(again.entries[i], read.entries[i])) fuzz::Finding("an entry reads back differently");
  }

  castimer::MainWindowPosition position;
  if (castimer::ReadMainWindowPosition(bytes, position)) {
    // Unlike a form entry, the main window has no -1 exception for its screen.
    if (!Within(position.placement) || position.screen < 1 || position.screen > 4)
      fuzz::Finding("a main window position beyond the bounds");
    castimer::MainWindowPosition back;
    if (!castimer::ReadMainWindowPosition(castimer::WriteMainWindowPosition(position), back) ||
        back.screen != position.screen || !::EqualRect(&back.placement.normal, &position.placement.normal))
      fuzz::Finding("a written position reads differently");
  }

  // This reader takes a path, not bytes, so the input goes through a scratch file.
  const std::string path = fuzz::WriteScratch("StartScreen.xml", bytes);
  harnish::StartScreen start;
  if (harnish::ReadStartScreen(path.c_str(), start)) {
    harnish::StartScreen back;
    // The write replaces the input file, and || runs it before the read, so back comes from the
    // written text.
    if (!harnish::WriteStartScreen(path.c_str(), start) || !harnish::ReadStartScreen(path.c_str(), back) ||
        back.mode != start.mode || back.trCode != start.trCode)
      fuzz::Finding("a written start screen reads differently");
  }
  return 0;
}
