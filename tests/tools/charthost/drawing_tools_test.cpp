// Every drawing tool through the chart host, as a user draws it: picked on the tool bar, placed
// with the mouse, dragged by an end, moved by the arrow keys (Ctrl snaps to bars), cloned through the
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

// A saved tool's kind and points: the POSINFO list of the tools of many points, else the start
// and end anchors.
struct SavedTool {
  int kind = 0;
  std::vector<std::string> texts;
  std::vector<Anchor> points;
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
    for (const orvex::XmlNode& point : line.SelectChildren("POSINFO")) tool.texts.push_back(point.GetText().str());
    if (tool.texts.empty())
      for (const char* anchor : {"STARTPOSINFO", "ENDPOSINFO"})
        tool.texts.push_back(line.GetFirstChildElement(anchor).GetText().str());
    for (const std::string& text : tool.texts) tool.points.push_back(ReadAnchor(text));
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

// The price pane's graph area (left of the value axis, above the volume pane).
constexpr int kPaneRight = 570, kPaneBottom = 256;

// What the tools draw in the pane: the pixels that differ from a picture of the bare chart.
using Mask = std::vector<bool>;

Mask ToolMask(const CSurface& image, const CSurface& bare) {
  Mask mask(static_cast<std::size_t>(kPaneRight * kPaneBottom));
  for (int y = 0; y < kPaneBottom; ++y)
    for (int x = 0; x < kPaneRight; ++x) mask[y * kPaneRight + x] = image.GetPixel(x, y) != bare.GetPixel(x, y);
  return mask;
}

int Count(const Mask& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

bool NearTool(const Mask& mask, Pt p, int radius = 3) {
  for (int y = std::max(0, p.y - radius); y <= std::min(kPaneBottom - 1, p.y + radius); ++y)
    for (int x = std::max(0, p.x - radius); x <= std::min(kPaneRight - 1, p.x + radius); ++x)
      if (mask[y * kPaneRight + x]) return true;
  return false;
}

// How far left the tool of `after` lies from the tool of `before`: the shift that covers most of
// it (up to 3 px up or down as well: the value scale may change with the bars), and the share
// covered.
std::pair<int, double> ShiftLeft(const Mask& before, const Mask& after) {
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
// point: a click); the end anchor grabbed at `grab` and dropped at `drop` (none for the kinds of
// one anchor); `body` a point of the tool after that, where the menu is opened to clone it, and
// `cloneBody` a point of the clone that is not on the first tool (by default `body` 15 px right
// and down), where the clone is dragged off the chart.
struct Kind {
  int kind;
  Pt press, release;
  bool hasEnd;
  Pt grab, drop;
  Pt body;
  Pt cloneBody;
  bool spansPane = false;  // drawn over the pane's whole width: bars arriving do not move it
  bool cornerGrab = false;  // the end is grabbed at a corner that takes one coordinate of each anchor
  double cover = 0.7;       // how much of the reloaded tool lies where it lay, moved by the new bars
  Pt shown{};               // where the dropped end shows, when not at `drop`
  Pt third{};               // the tools of three clicks: press, release and this are clicked
  bool clickToSelect = false;  // placed unselected: a click on `body` selects it for the keys
};

// The usual two-anchor drawing: from (150, 180) to (300, 100), the end then dragged to (340, 120).
constexpr Pt kFrom{150, 180}, kTo{300, 100}, kEndDrop{340, 120}, kMiddle{245, 150}, kClone{15, 15};

Kind TwoPoint(int kind, Pt body = kMiddle) { return {kind, kFrom, kTo, true, kTo, kEndDrop, body, body + kClone}; }
// Kinds placed by a click, whose end starts 50 px right of and above it.
Kind Clicked(int kind, Pt body) { return {kind, kFrom, kFrom, true, kFrom + Pt{50, -50}, Pt{220, 100}, body, body + kClone}; }
Kind OnePoint(int kind, Pt body, bool spans = false) {
  return {kind, kFrom, kTo, false, {}, {}, body, body + kClone, spans};
}

const Kind kKinds[] = {
    OnePoint(701, {200, 100}, true),
    OnePoint(702, {300, 60}),
    // The cross line is what a click places with the cross tool; the chart then returns to the
    // selection, and a click on the line selects it.
    {703, kFrom, kFrom, false, {}, {}, {250, 180}, {265, 195}, true, false, 0.7, {}, {}, true},
    TwoPoint(704),
    TwoPoint(705, {245, 120}),
    TwoPoint(706, {245, 120}),
    Clicked(707, {192, 157}),
    // The cycle's end is taken at the middle of the pane's height; its lines elsewhere.
    {710, kFrom, kTo, true, {300, 128}, {340, 128}, {151, 40}, {166, 55}},
    TwoPoint(708),
    TwoPoint(709),
    TwoPoint(711),
    TwoPoint(712, {245, 179}),
    // The time zones' press moves both anchors of a zone placed by a click.
    OnePoint(713, {353, 60}),
    TwoPoint(714),
    OnePoint(715, {300, 100}),
    OnePoint(716, {300, 100}),
    // A regression clone is fitted to its own bars, close to the first line: it is taken right of
    // the first one's range.
    {717, kFrom, kTo, true, kTo, kEndDrop, {250, 159}, {350, 96}},
    {718, kFrom, kTo, true, kTo, kEndDrop, {250, 159}, {350, 96}},
    Clicked(719, {185, 140}),
    Clicked(720, {150, 180}),
    // The grid fills the pane: the small change of the value scale that the new bars bring moves
    // its far lines.
    {722, kFrom, kFrom, true, kFrom + Pt{50, -50}, Pt{220, 100}, {191, 132}, {206, 147}, true, false, 0.25},
    // The range levels stand at the high and low of the bars between the anchors, so the clone's
    // rows are not 15 px below the first's.
    {723, kFrom, kTo, true, kTo, kEndDrop, {245, 151}, {300, 143}},
    {724, kFrom, kTo, true, kTo, kEndDrop, {245, 151}, {300, 143}},
    TwoPoint(725, {245, 168}),
    {726, kFrom, kTo, true, kTo, kEndDrop, {250, 159}, {350, 96}},
    {727, kFrom, kTo, true, kTo, kEndDrop, {250, 159}, {350, 96}},
    TwoPoint(728),
    {729, kFrom, kTo, true, {340, 160}, {360, 200}, {225, 140}, {240, 155}, false, false, 0.7, {}, {340, 160}},
    {730, kFrom, kTo, true, {340, 160}, {360, 200}, {232, 165}, {247, 180}, false, false, 0.7, {}, {340, 160}},
    // A pen stroke through three points, taken whole.
    {731, {100, 60}, {250, 50}, false, {}, {}, {175, 55}, {190, 70}},
    // The text box takes presses over its whole inside (the clone is taken below the first box),
    // and its width follows its text: the corner dropped at (330, 110) shows at (314, 110).
    {732, kFrom, kFrom, true, {166, 180}, {330, 110}, {230, 150}, {250, 190}, false, true, 0.7, {314, 110}},
    OnePoint(733, {200, 100}, true),
    OnePoint(734, {200, 100}, true),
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
  // What the tools draw at a step, against the bare chart of step `bare`.
  Mask Drawn(int step, int bare = 0) {
    auto image = Picture(step), base = Picture(bare);
    if (!image || !base) return Mask(static_cast<std::size_t>(kPaneRight * kPaneBottom));
    return ToolMask(*image, *base);
  }

  // The user's session with one kind, as a replay of the chart host: a picture and the saved
  // chart after each step.
  std::string Session(const Kind& k) {
    std::ostringstream s;
    auto at = [](Pt p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    auto shot = [&](int step) { s << "idle\npng " << Pic(step) << "\nsave " << Xml(step) << "\n"; };
    auto drag = [&](Pt from, Pt to) {
      s << "down " << at(from) << "\nmove " << at(from + Pt{(to.x - from.x) / 2, (to.y - from.y) / 2}) << "\nmove "
        << at(to) << "\nup " << at(to) << "\n";
    };
    s << "png " << Pic(0) << "\ncolor #FF00FF\ntool " << k.kind << "\n";
    if (k.third.x)
      s << "click " << at(k.press) << "\nidle\nclick " << at(k.release) << "\nidle\nclick " << at(k.third) << "\n";
    else
      drag(k.press, k.release);
    if (k.clickToSelect) s << "idle\nclick " << at(k.body) << "\n";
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
    const Pt clone = k.cloneBody;
    s << "down " << at(clone) << "\nmove " << at(clone + Pt{20, 0}) << "\nmove 400 " << clone.y << "\nmove 660 "
      << clone.y << "\nup 660 " << clone.y << "\n";
    shot(7);
    s << "push 10\nreload " << Xml(7) << "\n";
    shot(8);
    // The bare chart on the same bars, for the picture of the reloaded one.
    s << "reload " << (kSamples / "tools.xml").string() << "\n";
    shot(9);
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
  EXPECT_TRUE(NearTool(Drawn(1), k.release)) << "drawn at the release";

  // Dragged by an end: that anchor follows the mouse, the other stays (the press that places a
  // shape drags its start, so the grabbed end is either).
  const SavedTool dragged = SavedTools(Xml(2)).at(0);
  if (k.hasEnd) {
    int moved = 0;
    for (std::size_t i = 0; i < dragged.texts.size(); ++i) moved += dragged.texts[i] != placed[0].texts.at(i);
    EXPECT_EQ(moved, k.cornerGrab ? 2 : 1) << "points that moved";
    EXPECT_TRUE(NearTool(Drawn(2), k.shown.x ? k.shown : k.drop)) << "the end where it was dropped";
  }

  // Left: one bar back, keeping the offset from the bar; Ctrl+Right: one bar on, onto the bar.
  const SavedTool left = SavedTools(Xml(3)).at(0), snapped = SavedTools(Xml(4)).at(0), up = SavedTools(Xml(5)).at(0);
  ASSERT_EQ(left.points.size(), dragged.points.size());
  ASSERT_EQ(snapped.points.size(), dragged.points.size());
  for (std::size_t i = 0; i < dragged.points.size(); ++i) {
    const Anchor &before = dragged.points[i], &after = left.points[i], &snap = snapped.points[i];
    EXPECT_DOUBLE_EQ(bars.Back(after), bars.Back(before) + 1);
    EXPECT_NEAR(after.offset, before.offset, 1e-9);
    EXPECT_EQ(snap.offset, 0.0);
    EXPECT_DOUBLE_EQ(bars.Back(snap), std::floor(bars.Back(after) + 0.5) - 1);
  }
  // Up: both anchors rise by the same amount, a row of the pane (about 99 here), not the price
  // unit of 1.
  const double rise = up.points[0].value - snapped.points[0].value;
  EXPECT_GT(rise, 50);
  for (std::size_t i = 0; i < up.points.size(); ++i) EXPECT_NEAR(up.points[i].value - snapped.points[i].value, rise, 1e-6);
  const int alone = Count(Drawn(5));

  // Cloned through the menu: a second tool of the kind, right of and below the first.
  const std::vector<SavedTool> cloned = SavedTools(Xml(6));
  ASSERT_EQ(cloned.size(), 2u) << "the clone is saved with the chart";
  EXPECT_EQ(cloned[1].kind, k.kind);
  EXPECT_EQ(cloned[0].texts, up.texts);
  EXPECT_LT(bars.Back(cloned[1].points[0]), bars.Back(cloned[0].points[0])) << "right is newer";
  EXPECT_LT(cloned[1].points[0].value, cloned[0].points[0].value) << "below is lower";
  const Mask withClone = Drawn(6);
  EXPECT_GT(Count(withClone), alone);
  // Within a bar's width: the cycle lines are drawn on the bar their anchor truncates to and
  // grabbed on the bar it rounds to.
  EXPECT_TRUE(NearTool(withClone, k.cloneBody, 6));

  // The clone dragged off the chart is gone; the first tool stays where it was.
  const std::vector<SavedTool> kept = SavedTools(Xml(7));
  ASSERT_EQ(kept.size(), 1u) << "dragged off the chart, the clone is deleted";
  EXPECT_EQ(kept[0].texts, up.texts);
  const Mask keptDrawn = Drawn(7);
  EXPECT_LT(Count(keptDrawn), Count(withClone));
  EXPECT_GT(Count(keptDrawn), 0);

  // Two more bars, the chart reloaded: the same dates, the tool drawn two bars further left.
  const std::vector<SavedTool> reloaded = SavedTools(Xml(8));
  ASSERT_EQ(reloaded.size(), 1u);
  EXPECT_EQ(reloaded[0].texts, kept[0].texts);
  EXPECT_NE(run.output.find("252 bars loaded into Prices"), std::string::npos) << run.output;
  const auto [shift, cover] = ShiftLeft(keptDrawn, Drawn(8, 9));
  EXPECT_GT(cover, k.cover) << "shift " << shift;
  if (!k.spansPane) {
    EXPECT_GE(shift, 5);
    EXPECT_LE(shift, 14);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

}  // namespace
