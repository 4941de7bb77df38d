// The chart host run as a program: a chart file fed from a price CSV with pushes and a picture,
// a form file with a chart opened through the control registry, replayed input that drags a
// scaling bar, and bad arguments and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/xmldocument.h"
#include "support/NoProcessLeftBehind.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// The chart host may start the channel manager for a chart that asks for prices.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

const fs::path kSource = ORVEX_SOURCE_DIR;
const fs::path kFixtures = fs::path(ORVEX_TEST_DIR) / "fixtures";
const fs::path kSample = kSource / "tools" / "charthost" / "samples" / "chart.xml";
const fs::path kPrices = kSource / "dist" / "Data" / "Chart" / "table.csv";

class ChartHostTest : public ProgramTest {
 protected:
  ProgramRun Host(std::vector<std::string> args) {
    return RunProgram("charthost", InstallationConfig(), std::move(args));
  }
};

int Colours(const CSurface& image) {
  std::set<std::uint32_t> seen;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) seen.insert(image.Row(y)[x] & 0xFFFFFF);
  return static_cast<int>(seen.size());
}

// The root of a saved chart element (UTF-16 with byte-order mark).
orvex::XmlNode LoadSaved(orvex::XmlDocument& doc, const fs::path& path) {
  EXPECT_TRUE(doc.Load(path.c_str())) << doc.GetErrorText().str();
  return doc.GetDocumentElement();
}

TEST_F(ChartHostTest, ChartFileWithPricesPushesAndAPicture) {
  const fs::path png = Temp("chart.png"), saved = Temp("chart.xml");
  const ProgramRun run = Host({kSample.string(), "--csv", kPrices.string(), "--push", "6", "--push-ms", "0", "--png",
                            png.string(), "--save", saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  EXPECT_NE(run.output.find("250 bars loaded into Prices"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("push 6:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("bars 251"), std::string::npos) << "the fifth push opens a bar\n" << run.output;
  auto image = CSurface::LoadPng(png.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 640);
  EXPECT_EQ(image->Height(), 400);
  EXPECT_GE(Colours(*image), 4);
  orvex::XmlDocument doc;
  orvex::XmlNode chart = LoadSaved(doc, saved);
  EXPECT_EQ(chart.GetNodeName(), "Chart");
  orvex::XmlNode sheet = chart.GetFirstChildElement("SHEET");
  ASSERT_FALSE(sheet.IsNull());
  EXPECT_EQ(sheet.GetFirstChildElement("NAME").GetText(), "Daily");
  EXPECT_EQ(sheet.SelectChildren("SUBFRAME").size(), 2u);
  std::error_code none;  // no folder, nothing left
  for (const auto& entry : fs::directory_iterator(Temp("UserData/Temp"), none))
    EXPECT_EQ(entry.path().filename().string().rfind("charthost-", 0), std::string::npos) << "left behind";
}

TEST_F(ChartHostTest, AFormOpensItsChartThroughTheControlRegistry) {
  const fs::path png = Temp("form.png"), saved = Temp("form.xml");
  const ProgramRun run = Host({(kFixtures / "chart_form.xml").string(), "--layout", "2", "--png", png.string(), "--save",
                            saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  auto image = CSurface::LoadPng(png.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 420);
  EXPECT_EQ(image->Height(), 272);
  orvex::XmlDocument doc;
  orvex::XmlNode chart = LoadSaved(doc, saved);
  EXPECT_EQ(chart.GetAttribute("Name"), "Prices");
  EXPECT_EQ(chart.SelectChildren("SHEET").size(), 2u) << "layout 2 shows two sheets";
  EXPECT_EQ(chart.GetFirstChildElement("SHEETPAGER").GetFirstChildElement("VISIBLECNT").GetText(), "2");
}

TEST_F(ChartHostTest, ReplayedInputDragsTheBarBetweenPanes) {
  const fs::path saved = Temp("dragged.xml");
  const ProgramRun run = Host({kSample.string(), "--events", (kFixtures / "drag_bar.events").string(), "--save",
                            saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  orvex::XmlDocument doc;
  orvex::XmlNode sheet = LoadSaved(doc, saved).GetFirstChildElement("SHEET");
  std::vector<std::string> rects;
  for (const orvex::XmlNode& frame : sheet.SelectChildren("SUBFRAME"))
    rects.push_back(frame.GetFirstChildElement("RECT").GetText().str());
  EXPECT_EQ(rects, (std::vector<std::string>{"0,0,640,200", "0,200,640,380"}));
}

// A press that ends away from where it began leaves nothing pressed behind: with the pane
// dialogs open to the user, the bar between the panes dragged up, a volume bar dragged into the
// bottom strip and the scroll bar's zoom button clicked once open no dialog and keep the panes.
TEST_F(ChartHostTest, AClickAfterDragsIntoTheBottomStripIsAClick) {
  std::string chart = ReadFileBytes(kSample);
  const std::string tag = "<Chart Name=\"Chart1\" Width=\"640\" Height=\"400\"";
  ASSERT_NE(chart.find(tag), std::string::npos);
  chart.replace(chart.find(tag), tag.size(), tag + " DisableFlag=\"0x8000\"");
  const fs::path file = Temp("dialogs.xml"), events = Temp("drags.events"), saved = Temp("drags.xml"),
                 png = Temp("drags.png");
  std::ofstream(file, std::ios::binary) << chart;
  std::ofstream(events) << "move 320 260\ndown 320 260\nidle\nmove 320 230\nmove 320 200\nup 320 200\nidle\n"
                        << "move 301 352\ndown 301 352\nidle\nmove 301 370\nmove 301 390\nup 301 390\nidle\n"
                        << "click 467 390\nidle\npng " << png.string() << "\n";
  const ProgramRun run = Host({file.string(), "--csv", kPrices.string(), "--events", events.string(), "--save",
                               saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  EXPECT_EQ(run.output.find("Dialog \""), std::string::npos) << "no dialog opened\n" << run.output;
  orvex::XmlDocument doc;
  orvex::XmlNode sheet = LoadSaved(doc, saved).GetFirstChildElement("SHEET");
  std::vector<std::string> panes;
  for (const orvex::XmlNode& frame : sheet.SelectChildren("SUBFRAME"))
    for (const orvex::XmlNode& graph : frame.SelectChildren("GRAPH"))
      if (graph.GetAttribute("DATATYPE") == "Volume") panes.push_back(frame.GetFirstChildElement("RECT").GetText().str());
  EXPECT_EQ(panes, (std::vector<std::string>{"0,200,640,380"})) << "the volume stays in its pane";
}

TEST_F(ChartHostTest, TheFormScriptDrivesTheChartAndGetsItsPriceReports) {
  const fs::path png = Temp("script.png");
  const ProgramRun run = Host({(kFixtures / "script_form.xml").string(), "--tool", "cross", "--events",
                            (kFixtures / "cross_tool.events").string(), "--png", png.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  for (const char* line : {"flag 0x0\n", "flag 0x1\n", "set 1\n", "missing ''\n", "sheet 0 visible 0\n",
                           "layout 4 pager 4\n", "event OnBeginReportPrice\n", "event OnReportPrice 2023"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("MessageBox"), std::string::npos) << "a missing path asks nobody\n" << run.output;
  auto image = CSurface::LoadPng(png.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 560);
  EXPECT_GE(Colours(*image), 4);
}

TEST_F(ChartHostTest, ASheetSavedAsATemplateLoadsIntoTheOtherSheetAndLooksTheSame) {
  const fs::path png = Temp("template.png");
  const ProgramRun run = Host({(kFixtures / "template_form.xml").string(), "--png", png.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  for (const char* line : {"save 1\n", "load 1\n", "panes True back #FFF0D0\n", "chart 1\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  const fs::path folder = Temp("UserData") / "Chart" / "SheetTemplate";
  EXPECT_TRUE(fs::exists(folder / "daily.xml"));
  EXPECT_TRUE(fs::exists(folder / "whole" / "TMPL0.xml") && fs::exists(folder / "whole" / "TMPL1.xml"));
  // Side by side, the loaded sheet draws what the saved one draws, its panes and prices alike.
  auto image = CSurface::LoadPng(png.c_str());
  ASSERT_NE(image, nullptr);
  const int half = image->Width() / 2;
  int same = 0, total = 0;
  for (int y = 0; y < image->Height() - 20; ++y)
    for (int x = 4; x < half - 4; ++x, ++total) same += (image->Row(y)[x] & 0xFFFFFF) == (image->Row(y)[x + half] & 0xFFFFFF);
  EXPECT_GT(same, total * 9 / 10) << same << " of " << total;
  EXPECT_GE(Colours(*image), 6);
}

// The replay's tool step picks on the tool bar as the user does: a line tool picked after the
// cross ends the cross (no more price reports, not even when prices arrive), and the line is drawn.
// A tool the tool bar does not offer cannot be picked.
TEST_F(ChartHostTest, PickingALineAfterTheCrossEndsTheCross) {
  const fs::path events = Temp("tools.events"), saved = Temp("tools.xml");
  std::ofstream(events) << "tool cross\nmove 60 90\nidle\nmove 100 100\nidle\nmove 140 110\nidle\n"
                           "tool 704\npush 1\ndown 150 180\nmove 220 140\nmove 300 100\nup 300 100\nidle\n";
  const ProgramRun run = Host({(kSource / "tools" / "charthost" / "samples" / "tools.xml").string(), "--csv",
                               kPrices.string(), "--events", events.string(), "--save", saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  const std::size_t pushed = run.output.find("push 1:");
  ASSERT_NE(pushed, std::string::npos) << run.output;
  EXPECT_LT(run.output.find("event OnReportPrice"), pushed) << "the cross reported\n" << run.output;
  EXPECT_EQ(run.output.find("event OnReportPrice", pushed), std::string::npos) << "and then ended\n" << run.output;
  orvex::XmlDocument doc;
  std::vector<std::string> kinds;
  for (const orvex::XmlNode& line :
       LoadSaved(doc, saved).GetFirstChildElement("SHEET").GetFirstChildElement("SUBFRAME").SelectChildren("TRENDLINE"))
    kinds.push_back(line.GetAttribute("LINETYPE").str());
  EXPECT_EQ(kinds, (std::vector<std::string>{"704"}));

  std::ofstream(events) << "tool 709\n";
  const ProgramRun missing = Host({kSample.string(), "--events", events.string(), "--png", Temp("m.png").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.output.find("no button for tool 709"), std::string::npos) << missing.output;
}

// Order lines as a trader arms them: a buy line and a sell line picked on the tool bar and placed
// between the last two closes (100,100 and 103,100), the buy line's volume set through its menu's
// "TrendLine Option...", the sell line's through a double click on it, both in the order form.
// Ten pushes move the close across both lines: each signals once, with its order, and greys.
TEST_F(ChartHostTest, OrderLinesArmedThroughTheOrderFormSignalOnceWhenPricesCrossThem) {
  const fs::path events = Temp("orders.events"), placed = Temp("placed.xml"), armed = Temp("armed.png"),
                 form = Temp("form.png"), crossed = Temp("crossed.png");
  // The order form's volume edit and its OK button, in the form dialog's client area.
  const std::string order = "modal\n  png " + form.string() +
                            "\n  click 200 57\n  key End shift+Home\n  text VOLUME\n  click 140 252\nend\n";
  auto volume = [&](const char* v) {
    std::string text = order;
    text.replace(text.find("VOLUME"), 6, v);
    return text;
  };
  std::ofstream(events) << "tool 733\nclick 200 80\nidle\ntool 734\nclick 200 95\nidle\nsave " << placed.string()
                        << "\n"
                        << "answer \"TrendLine Option...\"\n" << volume("10") << "click 300 80 right\nidle\n"
                        << volume("5") << "dblclick 300 95\nidle\n"
                        << "png " << armed.string() << "\npush 10\npng " << crossed.string() << "\n";
  const ProgramRun run = Host({(kSource / "tools" / "charthost" / "samples" / "tools.xml").string(), "--csv",
                               kPrices.string(), "--events", events.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  // Both lines lie between the closes the first push starts from and reaches.
  orvex::XmlDocument doc;
  std::vector<double> values;
  for (const orvex::XmlNode& line :
       LoadSaved(doc, placed).GetFirstChildElement("SHEET").GetFirstChildElement("SUBFRAME").SelectChildren("TRENDLINE")) {
    const std::string anchor = line.GetFirstChildElement("STARTPOSINFO").GetText().str();
    values.push_back(std::atof(anchor.substr(anchor.rfind(',') + 1).c_str()));
  }
  ASSERT_EQ(values.size(), 2u);
  for (double v : values) {
    EXPECT_GT(v, 100100);
    EXPECT_LT(v, 103100);
  }
  std::vector<std::string> signals;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("event On", 0) == 0 && line.find("Signal") != std::string::npos) signals.push_back(line);
  std::sort(signals.begin(), signals.end());
  EXPECT_EQ(signals, (std::vector<std::string>{"event OnBuySignal ,,10,0,0,0,0,0", "event OnSellSignal ,,0,5,IOK"}))
      << run.output;
  // Armed, the lines show their side's colour left of the bars (no candle reaches that far
  // down there); crossed, they are grey.
  auto before = CSurface::LoadPng(armed.c_str()), after = CSurface::LoadPng(crossed.c_str());
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  auto count = [](const CSurface& image, int row, bool red) {
    int n = 0;
    for (int y = row - 2; y <= row + 2; ++y)
      for (int x = 130; x < 240; ++x) {
        const COLORREF c = image.GetPixel(x, y);
        const int strong = red ? GetRValue(c) : GetBValue(c), others = red ? GetGValue(c) + GetBValue(c) : GetRValue(c) + GetGValue(c);
        n += strong > 100 && others < 80;
      }
    return n;
  };
  EXPECT_GT(count(*before, 80, true), 100) << "the red buy line";
  EXPECT_GT(count(*before, 95, false), 100) << "the blue sell line";
  EXPECT_EQ(count(*after, 80, true), 0) << "grey once signalled";
  EXPECT_EQ(count(*after, 95, false), 0);
}

// The order form refuses a volume below one share or above what an order holds (2147483647), as
// a period field refuses a negative period: a message, and the form stays open until the user
// gives a volume or cancels; a line without a volume opens the form on one share. Six buy lines
// between the last two closes, each given a volume by a double click and typing in the form (or
// OK alone): those refused stay unarmed when the prices cross them, the others signal with their
// volume, the largest one whole.
TEST_F(ChartHostTest, AnOrderLineIsArmedOnlyWithAVolumeAnOrderCanHold) {
  struct Case {
    int y;
    const char* volume;  // null: OK on the volume the form opened with
    bool refused;
  };
  const Case cases[] = {{77, "-5", true},           {82, "0", true},          {87, nullptr, false},
                        {92, "10", false},          {97, "2147483648", true}, {102, "2147483647", false}};
  const fs::path events = Temp("volumes.events");
  std::ostringstream steps;
  for (const Case& c : cases) steps << "tool 733\nclick 200 " << c.y << "\nidle\n";
  for (const Case& c : cases) {
    // The volume edit, its text typed over; then OK, and after a refusal the box's OK and Cancel.
    steps << "modal\n";
    if (c.volume) steps << "  click 200 57\n  key End shift+Home\n  text " << c.volume << "\n";
    if (c.refused) steps << "  answer IDOK\n  click 140 252\n  idle\n  click 236 252\n";
    else steps << "  click 140 252\n";
    steps << "end\ndblclick 300 " << c.y << "\nidle\n";
  }
  steps << "push 10\n";
  std::ofstream(events) << steps.str();
  const ProgramRun run = Host({(kSource / "tools" / "charthost" / "samples" / "tools.xml").string(), "--csv",
                               kPrices.string(), "--events", events.string()});
  ASSERT_EQ(run.code, 0) << "every refusal showed its message\n" << run.output << run.log;
  std::vector<std::string> signals;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("event On", 0) == 0) signals.push_back(line);
  std::sort(signals.begin(), signals.end());
  EXPECT_EQ(signals, (std::vector<std::string>{"event OnBuySignal ,,1,0,0,0,0,0", "event OnBuySignal ,,10,0,0,0,0,0",
                                               "event OnBuySignal ,,2147483647,0,0,0,0,0"}))
      << run.output;
}

TEST_F(ChartHostTest, ViewShowsTheNewestBarsAndIsSaved) {
  const fs::path saved = Temp("view.xml");
  const ProgramRun run = Host({kSample.string(), "--csv", kPrices.string(), "--view", "40", "--tool", "cross", "--save",
                            saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  orvex::XmlDocument doc;
  orvex::XmlNode axis = LoadSaved(doc, saved).GetFirstChildElement("SHEET").GetFirstChildElement("XAXIS");
  EXPECT_EQ(axis.GetFirstChildElement("SHOWCOUNT").GetText(), "40");
}

TEST_F(ChartHostTest, TheGalleryKeepsItsScalesAndStylesThroughASave) {
  const fs::path saved = Temp("gallery.xml");
  const ProgramRun run = Host({(kSource / "tools" / "charthost" / "samples" / "gallery.xml").string(), "--csv",
                            kPrices.string(), "--save", saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("Fail"), std::string::npos) << run.log;
  orvex::XmlDocument doc;
  orvex::XmlNode sheet = LoadSaved(doc, saved).GetFirstChildElement("SHEET");
  std::vector<std::string> axes, styles;
  for (const orvex::XmlNode& axis : sheet.SelectChildren("YAXIS"))
    axes.push_back(axis.GetFirstChildElement("APPLYLOG").GetText().str() +
                   axis.GetFirstChildElement("INVERSION").GetText().str());
  EXPECT_EQ(axes, (std::vector<std::string>{"10", "01", "00", "00"})) << "log on the first axis, inverted second";
  for (const orvex::XmlNode& frame : sheet.SelectChildren("SUBFRAME"))
    for (const orvex::XmlNode& graph : frame.SelectChildren("GRAPH"))
      styles.push_back(graph.GetAttribute("DATATYPE").str());
  EXPECT_EQ(styles, (std::vector<std::string>{"Candle", "BaseLine", "Candle", "Oscillator", "Amount"}));
}

TEST_F(ChartHostTest, BadArgumentsAndFilesAreRefused) {
  EXPECT_EQ(Host({}).code, 2);
  EXPECT_EQ(Host({kSample.string(), "--layout", "5"}).code, 2);
  EXPECT_EQ(Host({kSample.string(), "--view", "2"}).code, 2);
  EXPECT_EQ(Host({kSample.string(), "--tool", "pen"}).code, 2);
  EXPECT_EQ(Host({kSample.string(), "--size", "10x10", "--png", Temp("x.png").string()}).code, 2);
  const ProgramRun missing = Host({Temp("none.xml").string(), "--png", Temp("y.png").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.output.find("does not read as XML"), std::string::npos) << missing.output;
  const ProgramRun rows = Host({kSample.string(), "--csv", (kFixtures / "bad_rows.csv").string(), "--png",
                             Temp("z.png").string()});
  ASSERT_EQ(rows.code, 0) << rows.output;
  EXPECT_NE(rows.output.find("3 rows that are not eight numbers a chart can draw were skipped"), std::string::npos) << rows.output;
  EXPECT_NE(rows.output.find("2 bars loaded"), std::string::npos) << rows.output;
}

}  // namespace

TEST_F(ChartHostTest, TheGraphKindSamplesShowEveryKindThroughPushesAndASave) {
  struct Sample {
    const char* file;
    const char* layout;
    std::vector<std::string> kinds;
  };
  const Sample samples[] = {
      {"kinds.xml", "4", {"PointAndFigure", "ThreeLineBreak", "Tower", "Candle", "VolumeAtPrice"}},
      {"kinds2.xml", "4", {"CandleVolume", "EquiVolume", "Candle", "Ichimoku", "ReverseCurve"}},
      {"signals.xml", "2", {"Candle", "EventSignal", "Candle", "CandlePattern"}},
  };
  for (const Sample& sample : samples) {
    const fs::path png = Temp("kinds.png"), saved = Temp("kinds.xml");
    const ProgramRun run = Host({(kSource / "tools" / "charthost" / "samples" / sample.file).string(), "--csv",
                                 kPrices.string(), "--layout", sample.layout, "--push", "3", "--push-ms", "0", "--png",
                                 png.string(), "--save", saved.string()});
    ASSERT_EQ(run.code, 0) << sample.file << run.output << run.log;
    EXPECT_EQ(run.log.find("Fail"), std::string::npos) << sample.file << run.log;
    orvex::XmlDocument doc;
    std::vector<std::string> kinds;
    for (const orvex::XmlNode& sheet : LoadSaved(doc, saved).SelectChildren("SHEET"))
      for (const orvex::XmlNode& frame : sheet.SelectChildren("SUBFRAME"))
        for (const orvex::XmlNode& graph : frame.SelectChildren("GRAPH")) kinds.push_back(graph.GetAttribute("DATATYPE").str());
    EXPECT_EQ(kinds, sample.kinds) << sample.file;
    auto image = CSurface::LoadPng(png.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_GT(Colours(*image), 20) << sample.file << ": every sheet draws its kind";
  }
}

// A graph's properties through the chart's dialog, played by a user: a double click on the
// moving average's legend opens them; a colour from the chooser and a base line, OK, and the
// chart draws both and saves them. Opened again and cancelled after deleting the base line,
// the chart keeps it.
TEST_F(ChartHostTest, GraphPropertiesChangeTheLineAndAddABaseLine) {
  const fs::path png = Temp("properties.png"), saved = Temp("properties.xml");
  const ProgramRun run = Host({(kFixtures / "property_chart.xml").string(), "--csv", kPrices.string(), "--events",
                               (kFixtures / "graph_properties.events").string(), "--png", png.string(), "--save",
                               saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  orvex::XmlDocument doc;
  orvex::XmlNode frame = LoadSaved(doc, saved).GetFirstChildElement("SHEET").GetFirstChildElement("SUBFRAME");
  orvex::XmlNode average;
  for (const orvex::XmlNode& graph : frame.SelectChildren("GRAPH"))
    if (graph.GetAttribute("DATATYPE") == "MA") average = graph.GetFirstChildElement("CHARTDATA");
  ASSERT_FALSE(average.IsNull());
  orvex::XmlNode line = average.GetFirstChildElement("CHARTPROPERTY").GetFirstChildElement("SUBGRAPH");
  EXPECT_EQ(line.GetFirstChildElement("COLOR1").GetText(), "#00C800");
  orvex::XmlNode level = average.GetFirstChildElement("BASELINES").GetFirstChildElement("SUBLINE");
  EXPECT_EQ(level.GetFirstChildElement("TITLE").GetText(), "Level");
  EXPECT_EQ(std::atof(level.GetFirstChildElement("VALUE").GetText()), 95000.0);
  auto image = CSurface::LoadPng(png.c_str());
  ASSERT_NE(image, nullptr);
  // The selected graph draws in a darker shade of its colour: count pixels that are plainly green.
  int green = 0;
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x) {
      const COLORREF c = image->GetPixel(x, y);
      green += GetGValue(c) >= 100 && GetRValue(c) < 40 && GetBValue(c) < 40;
    }
  EXPECT_GT(green, 200) << "the average in its new colour";
}

namespace {

// A strategy file as the system-trading dialog stores it (UTF-16 with byte-order mark).
void WriteStrategy(const fs::path& path, const std::string& python) {
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<SYSTEM>\n" + python + "</SYSTEM>\n";
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << "\xFF\xFE";
  for (char c : text) out << c << '\0';  // ASCII only
}

}  // namespace

// The strategy sample's chart with a breakout strategy of its own: the prices' last close is
// 103,100 and the pushes walk it up past 104,000 on the second push; that bar signals a buy
// once, however often the later pushes change it, and the arrows are drawn.
TEST_F(ChartHostTest, AStrategyBuysOnceWhenAPushBreaksOut) {
  const fs::path config = InstallationConfig();
  WriteStrategy(Temp("UserData/Chart/SystemTrading/Strategy/MACross.xml"),
                "<PYTHONBUY><![CDATA[c > 104000]]></PYTHONBUY>\n<PYTHONBUYSETT><![CDATA[c < 104000]]></PYTHONBUYSETT>\n"
                "<PYTHONSELL><![CDATA[c < 0]]></PYTHONSELL>\n<PYTHONSELLSETT><![CDATA[c < 0]]></PYTHONSELLSETT>\n");
  const fs::path png = Temp("systrade.png");
  const ProgramRun run =
      RunProgram("charthost", config,
                 {(kSource / "tools" / "charthost" / "samples" / "systrade.xml").string(), "--csv", kPrices.string(),
                  "--view", "40", "--push", "8", "--push-ms", "0", "--png", png.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  std::vector<std::string> events;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("event On", 0) == 0 && line.find("Signal") != std::string::npos) events.push_back(line);
  EXPECT_EQ(events, (std::vector<std::string>{"event OnBuySignal ,,0,0,0,0,0,0"})) << run.output;
  auto image = CSurface::LoadPng(png.c_str());
  ASSERT_NE(image, nullptr);
  int buyArrow = 0;  // the catalog's colour of the buy line, #E67800
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x) buyArrow += (image->Row(y)[x] & 0xFFFFFF) == 0xE67800;
  EXPECT_GT(buyArrow, 10) << "buy arrows under the bars";
}

namespace {

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pixels of text (darker than the light backgrounds) in a rectangle of the picture.
int DarkPixels(const CSurface& image, int left, int top, int right, int bottom) {
  int dark = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, image.Height()); ++y)
    for (int x = std::max(left, 0); x < std::min(right, image.Width()); ++x) {
      const std::uint32_t c = image.Row(y)[x];
      dark += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 450;
    }
  return dark;
}

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) out.push_back(std::atoi(part.c_str()));
  return out;
}

}  // namespace

// The pager's next arrow twice makes the third sheet current; saved, reloaded and saved again,
// the chart shows the same sheet and writes the same bytes.
TEST_F(ChartHostTest, TheCurrentSheetComesBackAfterASaveAndAReload) {
  const fs::path first = Temp("first.xml"), second = Temp("second.xml"), events = Temp("sheets.events");
  std::ofstream(events) << "click 95 290\nidle\nclick 95 290\nidle\nsave " << first.string() << "\nreload "
                        << first.string() << "\nsave " << second.string() << "\n";
  const ProgramRun run =
      Host({(kFixtures / "three_sheets.xml").string(), "--events", events.string(), "--png", Temp("sheets.png").string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  orvex::XmlDocument doc;
  orvex::XmlNode chart = LoadSaved(doc, first);
  EXPECT_EQ(chart.GetAttribute("VisibleSheet"), "2");
  EXPECT_EQ(chart.GetFirstChildElement("SHEETPAGER").GetFirstChildElement("VISIBLESTART").GetText(), "2");
  const std::string saved = Bytes(first);
  EXPECT_FALSE(saved.empty());
  EXPECT_EQ(Bytes(second), saved) << "save, reload, save writes the same";
}

// An indicator added at run time to the chart screen's layout (its panes show their scales on the
// right only) gets its scale in the column its pane shows: the new pane's right column carries
// label text, and the axis is saved on the right.
TEST_F(ChartHostTest, AnIndicatorAddedAtRunTimeShowsItsScale) {
  const fs::path png = Temp("added.png"), saved = Temp("added.xml");
  const ProgramRun run = Host({(kFixtures / "screen_chart.xml").string(), "--csv", kPrices.string(), "--events",
                               (kFixtures / "add_indicator.events").string(), "--png", png.string(), "--save",
                               saved.string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  orvex::XmlDocument doc;
  orvex::XmlNode sheet = LoadSaved(doc, saved).GetFirstChildElement("SHEET");
  const std::vector<orvex::XmlNode> frames = sheet.SelectChildren("SUBFRAME");
  ASSERT_EQ(frames.size(), 3u) << "RSI in a pane of its own";
  orvex::XmlNode added, graph;
  for (const orvex::XmlNode& frame : frames)
    if (frame.GetFirstChildElement("GRAPH").GetAttribute("DATATYPE") == "RSI") added = frame;
  ASSERT_FALSE(added.IsNull());
  graph = added.GetFirstChildElement("GRAPH");
  EXPECT_EQ(added.GetFirstChildElement("AXISVISIBLITY").GetText().str().substr(0, 3), "0,0") << "no left column";
  int aligned = 0;
  for (const orvex::XmlNode& axis : sheet.SelectChildren("YAXIS"))
    if (axis.GetAttribute("IDX") == graph.GetAttribute("YAXIS")) {
      EXPECT_EQ(axis.GetFirstChildElement("ALIGN").GetText(), "2") << "the shown column";
      ++aligned;
    }
  EXPECT_EQ(aligned, 1);
  const std::vector<int> pane = Numbers(added.GetFirstChildElement("RECT").GetText().str());
  ASSERT_EQ(pane.size(), 4u);
  auto image = CSurface::LoadPng(png.c_str());
  ASSERT_NE(image, nullptr);
  // The right column of the new pane, right of the axis's ticks.
  EXPECT_GT(DarkPixels(*image, image->Width() - 50, pane[1] + 2, image->Width() - 2, pane[3] - 2), 20)
      << "the new pane's scale labels";
}

// The special kinds as the chart host shows them: the newest point-and-figure column, the newest
// three-line-break brick and the newest candle of the candle-volume and equi-volume charts stand
// next to their axis's right span, at the right edge of their pane (the far end of its grid
// lines), the whole axis shown or only the newest 20 slots.
TEST_F(ChartHostTest, TheNewestColumnsStandAtTheRightEdgeOfTheirPanes) {
  // Up and down marks, and the default theme's grid lines.
  constexpr std::uint32_t kUp = 0xD80000, kDown = 0x0040C8, kGrid = 0xD0E2D2;
  struct Pane {
    const char* kind;
    int left, right;  // the sheet's quarter of the picture (layout 4)
    // The empty slots right of the newest mark the pane may show: its right span, and the half
    // slot a candle stands in from its slot's right edge (a column fills its slot).
    double gap;
    bool candles;  // one mark a bar, the bars side by side: a slot is the axis's average
  };
  const struct {
    const char* file;
    Pane panes[2];
  } samples[] = {
      {"kinds.xml", {{"point and figure", 0, 640, 1.5, false}, {"three-line break", 640, 1280, 1.5, false}}},
      {"kinds2.xml", {{"candle volume", 0, 640, 3.0, true}, {"equi-volume", 640, 1280, 3.0, true}}},
  };
  constexpr int kBars = 250, kRightSpan = 2;  // the prices file's bars; the candle samples' span
  for (const auto& sample : samples)
    for (const char* view : {"", "20"}) {
      const fs::path png = Temp("columns.png");
      std::vector<std::string> args{(kSource / "tools" / "charthost" / "samples" / sample.file).string(), "--csv",
                                    kPrices.string(), "--layout", "4", "--png", png.string()};
      if (*view) args.insert(args.end(), {"--view", view});
      const ProgramRun run = Host(args);
      ASSERT_EQ(run.code, 0) << run.output << run.log;
      auto image = CSurface::LoadPng(png.c_str());
      ASSERT_NE(image, nullptr);
      for (const Pane& pane : sample.panes) {
        SCOPED_TRACE(std::string(pane.kind) + (*view ? ", the newest 20 slots" : ", the whole axis"));
        // The columns: runs of x that hold a mark; the grid's far end.
        std::vector<bool> marked(static_cast<std::size_t>(pane.right), false);
        int gridStart = pane.right, gridEnd = pane.left;
        for (int y = 20; y < 380; ++y)
          for (int x = pane.left; x < pane.right; ++x) {
            const std::uint32_t pixel = image->Row(y)[x] & 0xFFFFFF;
            if (pixel == kUp || pixel == kDown) marked[static_cast<std::size_t>(x)] = true;
            if (pixel == kGrid) gridStart = std::min(gridStart, x), gridEnd = std::max(gridEnd, x);
          }
        std::vector<int> starts;
        int newest = -1;
        for (int x = pane.left; x < pane.right; ++x) {
          if (!marked[static_cast<std::size_t>(x)]) continue;
          if (x == pane.left || !marked[static_cast<std::size_t>(x) - 1]) starts.push_back(x);
          newest = x;
        }
        ASSERT_GE(newest, 0) << "columns drawn";
        // The width of a slot: the pane over the 20 slots shown, over every bar and the span, or
        // the columns' own spacing (bricks side by side make one run).
        const double slot = *view          ? (gridEnd - gridStart) / 20.0
                            : pane.candles ? (gridEnd - gridStart) / static_cast<double>(kBars + kRightSpan)
                                           : static_cast<double>(starts.back() - starts.front()) /
                                                 static_cast<double>(starts.size() - 1);
        ASSERT_GT(slot, 1.0);
        EXPECT_LE(gridEnd - newest, pane.gap * slot) << "newest mark ends at " << newest << ", the pane at " << gridEnd
                                                     << ", a slot is " << slot << " pixels";
      }
    }
}
