// Every drawing tool through the chart host, as a user draws it: picked by its kind, placed with
// the mouse, dragged by an end, moved by the arrow keys (Ctrl snaps to bars), cloned through the
// context menu, the clone dragged off the chart, saved, more bars pushed, reloaded. Each step is
// checked on the saved chart and on the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/xmldocument.h"
#include "support/NoProcessLeftBehind.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

const fs::path kSamples = fs::path(ORVEX_SOURCE_DIR) / "tools" / "charthost" / "samples";
const fs::path kPrices = fs::path(ORVEX_SOURCE_DIR) / "dist" / "Data" / "Chart" / "table.csv";

struct Pt {
  int x, y;
  Pt operator+(Pt o) const { return {x + o.x, y + o.y}; }
};

// ---- the saved chart ----

struct Anchor {
  long date = 0, time = 0;
  double offset = 0, value = 0;
};

struct SavedTool {
  int kind = 0;
  Anchor start, end;
  std::string startText, endText;
};

Anchor ReadAnchor(const std::string& text) {
  Anchor a;
  EXPECT_EQ(std::sscanf(text.c_str(), "%ld,%ld,%lf,%lf", &a.date, &a.time, &a.offset, &a.value), 4) << text;
  return a;
}

// The tools of the price pane of the saved chart (UTF-16 with byte-order mark).
std::vector<SavedTool> SavedTools(const fs::path& path) {
  orvex::XmlDocument doc;
  EXPECT_TRUE(doc.Load(path.c_str())) << path << ": " << doc.GetErrorText().str();
  std::vector<SavedTool> tools;
  orvex::XmlNode pane = doc.GetDocumentElement().GetFirstChildElement("SHEET").GetFirstChildElement("SUBFRAME");
  for (const orvex::XmlNode& line : pane.SelectChildren("TRENDLINE")) {
    SavedTool tool;
    tool.kind = std::atoi(line.GetAttribute("LINETYPE").str().c_str());
    tool.startText = line.GetFirstChildElement("STARTPOSINFO").GetText().str();
    tool.endText = line.GetFirstChildElement("ENDPOSINFO").GetText().str();
    tool.start = ReadAnchor(tool.startText);
    tool.end = ReadAnchor(tool.endText);
    tools.push_back(tool);
  }
  return tools;
}

// The bars of the price file by date and time: 0 for the newest, counting back.
class Bars {
 public:
  explicit Bars(const fs::path& csv) {
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    for (int n = 0; std::getline(in, line); ++n) {
      long date = 0, time = 0;
      if (std::sscanf(line.c_str(), "%ld,%ld", &date, &time) == 2) m_back[{date, time}] = n;
    }
  }
  // Bars back from the newest of the anchor's place: its bar and its offset.
  double Back(const Anchor& a) const {
    auto found = m_back.find({a.date, a.time});
    EXPECT_NE(found, m_back.end()) << a.date << " " << a.time;
    return found == m_back.end() ? -1e9 : found->second + a.offset;
  }

 private:
  std::map<std::pair<long, long>, int> m_back;
};

// ---- pictures ----

constexpr COLORREF kToolColour = RGB(255, 0, 255);

// A pixel of the tool: its colour, or the darker shade it has while selected.
bool IsTool(const CSurface& image, int x, int y, COLORREF colour) {
  const COLORREF c = image.GetPixel(x, y);
  if (c == colour) return true;
  auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  return near(GetRValue(c), GetRValue(colour) * 7 / 10) && near(GetGValue(c), GetGValue(colour) * 7 / 10) &&
         near(GetBValue(c), GetBValue(colour) * 7 / 10);
}

// The price pane's graph area (left of the value axis, above the volume pane).
constexpr int kPaneRight = 570, kPaneBottom = 256;

std::vector<bool> ToolMask(const CSurface& image, COLORREF colour) {
  std::vector<bool> mask(static_cast<std::size_t>(kPaneRight * kPaneBottom));
  for (int y = 0; y < kPaneBottom; ++y)
    for (int x = 0; x < kPaneRight; ++x) mask[y * kPaneRight + x] = IsTool(image, x, y, colour);
  return mask;
}

int Count(const std::vector<bool>& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

bool NearTool(const CSurface& image, Pt p, COLORREF colour, int radius = 3) {
  for (int y = p.y - radius; y <= p.y + radius; ++y)
    for (int x = p.x - radius; x <= p.x + radius; ++x)
      if (x >= 0 && y >= 0 && x < image.Width() && y < image.Height() && IsTool(image, x, y, colour)) return true;
  return false;
}

// How far left the tool of `after` lies from the tool of `before`: the shift that covers most of
// it (up to 3 px up or down as well: the value scale may change with the bars), and the share
// covered.
std::pair<int, double> ShiftLeft(const std::vector<bool>& before, const std::vector<bool>& after) {
  int best = 0, bestCover = -1;
  for (int dx = 0; dx <= 30; ++dx)
    for (int dy = -3; dy <= 3; ++dy) {
      int cover = 0;
      for (int y = std::max(0, -dy); y < std::min(kPaneBottom, kPaneBottom - dy); ++y)
        for (int x = dx; x < kPaneRight; ++x) cover += before[y * kPaneRight + x] && after[(y + dy) * kPaneRight + x - dx];
      if (cover > bestCover) best = dx, bestCover = cover;
    }
  return {best, static_cast<double>(bestCover) / std::max(1, Count(before))};
}

// ---- the kinds ----

// How a kind is drawn in the price pane: pressed at `press` and released at `release` (the same
// point for a click); the end anchor grabbed at `grab` and dropped at `drop` (kinds of one
// anchor have none); `body` a point of the tool after that, where it is taken as a whole.
struct Kind {
  int kind;
  Pt press, release;
  bool hasEnd;
  Pt grab, drop;
  Pt body;
  COLORREF colour = kToolColour;
  bool spansPane = false;  // drawn over the pane's whole width: bars arriving do not move it
};

// The usual two-anchor drawing: from (150, 180) to (300, 100), the end then dragged to (340, 120).
constexpr Pt kFrom{150, 180}, kTo{300, 100}, kEndDrop{340, 120}, kMiddle{245, 150};

Kind TwoPoint(int kind, Pt body = kMiddle) { return {kind, kFrom, kTo, true, kTo, kEndDrop, body}; }
// Kinds placed by a click, whose end starts 50 px right of and above it.
Kind Clicked(int kind, Pt body) { return {kind, kFrom, kFrom, true, kFrom + Pt{50, -50}, Pt{220, 100}, body}; }
Kind OnePoint(int kind, Pt body, COLORREF colour = kToolColour, bool spans = false) {
  return {kind, kFrom, kTo, false, {}, {}, body, colour, spans};
}

const Kind kKinds[] = {
    OnePoint(701, {200, 100}, kToolColour, true),
    OnePoint(702, {300, 60}),
    OnePoint(703, {200, 100}),
    TwoPoint(704),
    TwoPoint(705, {245, 120}),
    TwoPoint(706, {245, 120}),
    TwoPoint(708),
    TwoPoint(709),
    TwoPoint(711),
    TwoPoint(714),
    Clicked(719, {185, 140}),
    Clicked(720, {150, 180}),
    TwoPoint(725),
    TwoPoint(728),
    OnePoint(733, {200, 100}, RGB(255, 0, 0), true),
    OnePoint(734, {200, 100}, RGB(0, 0, 255), true),
};

class DrawingToolTest : public ProgramTest {
 protected:
  std::string Pic(int step) { return Temp("step" + std::to_string(step) + ".png").string(); }
  std::string Xml(int step) { return Temp("step" + std::to_string(step) + ".xml").string(); }
  std::unique_ptr<CSurface> Picture(int step) {
    auto image = CSurface::LoadPng(Pic(step).c_str());
    EXPECT_NE(image, nullptr) << Pic(step);
    return image;
  }

  // The user's session with one kind, as a replay of the chart host.
  std::string Session(const Kind& k) {
    std::ostringstream s;
    auto at = [](Pt p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    auto shot = [&](int step) { s << "idle\npng " << Pic(step) << "\nsave " << Xml(step) << "\n"; };
    auto drag = [&](Pt from, Pt to) {
      s << "down " << at(from) << "\nmove " << at(from + Pt{(to.x - from.x) / 2, (to.y - from.y) / 2}) << "\nmove "
        << at(to) << "\nup " << at(to) << "\n";
    };
    s << "color #FF00FF\ntool " << k.kind << "\n";
    drag(k.press, k.release);
    shot(1);
    if (k.hasEnd) drag(k.grab, k.drop);
    shot(2);
    s << "key Left\n";
    shot(3);
    s << "key ctrl+Right\n";
    shot(4);
    s << "key Up\n";
    shot(5);
    s << "answer \"Clone TrendLine\"\nclick " << at(k.body) << " right\n";
    shot(6);
    const Pt clone = k.body + Pt{15, 15};
    s << "down " << at(clone) << "\nmove " << at(clone + Pt{20, 0}) << "\nmove 400 " << clone.y << "\nmove 660 "
      << clone.y << "\nup 660 " << clone.y << "\n";
    shot(7);
    s << "push 10\nreload " << Xml(7) << "\n";
    shot(8);
    return s.str();
  }
};

void PrintTo(const Kind& k, std::ostream* out) { *out << "kind " << k.kind; }

class EveryKind : public DrawingToolTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(EveryKind, IsPlacedEditedClonedDeletedAndReloadedOnItsDates) {
  const Kind& k = GetParam();
  const Bars bars(kPrices);
  const fs::path events = Temp("session.events");
  std::ofstream(events) << Session(k);
  const ProgramRun run = RunProgram("charthost", InstallationConfig(),
                                    {(kSamples / "tools.xml").string(), "--csv", kPrices.string(), "--events",
                                     events.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;

  // Placed: one tool of the kind, drawn where the mouse left it.
  const std::vector<SavedTool> placed = SavedTools(Xml(1));
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].kind, k.kind);
  auto picture = Picture(1);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(NearTool(*picture, k.release, k.colour)) << "drawn at the release";

  // Dragged by an end: that anchor follows the mouse, the other stays (the press that places a
  // shape drags its start, so the grabbed end is either).
  const SavedTool dragged = SavedTools(Xml(2)).at(0);
  if (k.hasEnd) {
    const bool startStays = dragged.startText == placed[0].startText, endStays = dragged.endText == placed[0].endText;
    EXPECT_NE(startStays, endStays) << dragged.startText << " / " << dragged.endText;
    picture = Picture(2);
    EXPECT_TRUE(NearTool(*picture, k.drop, k.colour)) << "the end where it was dropped";
  }

  // Left: one bar back, keeping the offset from the bar; Ctrl+Right: one bar on, onto the bar.
  const SavedTool left = SavedTools(Xml(3)).at(0), snapped = SavedTools(Xml(4)).at(0), up = SavedTools(Xml(5)).at(0);
  for (auto [before, after, snap] : {std::tuple{dragged.start, left.start, snapped.start},
                                     std::tuple{dragged.end, left.end, snapped.end}}) {
    EXPECT_DOUBLE_EQ(bars.Back(after), bars.Back(before) + 1);
    EXPECT_NEAR(after.offset, before.offset, 1e-9);
    EXPECT_EQ(snap.offset, 0.0);
    EXPECT_DOUBLE_EQ(bars.Back(snap), std::floor(bars.Back(after) + 0.5) - 1);
  }
  // Up: both anchors rise by the same amount.
  EXPECT_GT(up.start.value, snapped.start.value);
  EXPECT_NEAR(up.end.value - snapped.end.value, up.start.value - snapped.start.value, 1e-6);
  const int before = Count(ToolMask(*Picture(5), k.colour));

  // Cloned through the menu: a second tool of the kind, 15 px right of and below the first.
  const std::vector<SavedTool> cloned = SavedTools(Xml(6));
  ASSERT_EQ(cloned.size(), 2u) << "the clone is saved with the chart";
  EXPECT_EQ(cloned[1].kind, k.kind);
  EXPECT_EQ(cloned[0].startText, up.startText);
  EXPECT_LT(bars.Back(cloned[1].start), bars.Back(cloned[0].start)) << "right is newer";
  EXPECT_LT(cloned[1].start.value, cloned[0].start.value) << "below is lower";
  picture = Picture(6);
  const int withClone = Count(ToolMask(*picture, k.colour));
  EXPECT_GT(withClone, before);
  EXPECT_TRUE(NearTool(*picture, k.body + Pt{15, 15}, k.colour));

  // The clone dragged off the chart is gone; the first tool stays where it was.
  const std::vector<SavedTool> kept = SavedTools(Xml(7));
  ASSERT_EQ(kept.size(), 1u) << "dragged off the chart, the clone is deleted";
  EXPECT_EQ(kept[0].startText, up.startText);
  EXPECT_EQ(kept[0].endText, up.endText);
  const std::vector<bool> mask7 = ToolMask(*Picture(7), k.colour);
  EXPECT_LT(Count(mask7), withClone);
  EXPECT_GT(Count(mask7), 0);

  // Two more bars, the chart reloaded: the same dates, the tool drawn two bars further left.
  const std::vector<SavedTool> reloaded = SavedTools(Xml(8));
  ASSERT_EQ(reloaded.size(), 1u);
  EXPECT_EQ(reloaded[0].startText, kept[0].startText);
  EXPECT_EQ(reloaded[0].endText, kept[0].endText);
  EXPECT_NE(run.output.find("252 bars loaded into Prices"), std::string::npos) << run.output;
  const auto [shift, cover] = ShiftLeft(mask7, ToolMask(*Picture(8), k.colour));
  EXPECT_GT(cover, 0.7) << "shift " << shift;
  if (!k.spansPane) {
    EXPECT_GE(shift, 5);
    EXPECT_LE(shift, 14);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

}  // namespace
