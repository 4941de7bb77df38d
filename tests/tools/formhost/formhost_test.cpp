// The form host run as a program on the bundled sample forms: every sample opens headless
// without errors and draws something, the encoded sample gives what its plain twin gives, and a
// replayed input file changes exactly what the form's script says it changes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/surface.h"
#include "platform/xmldocument.h"
#include "support/NoProcessLeftBehind.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDist = fs::path(ORVEX_SOURCE_DIR) / "dist";
// The form host starts the channel manager; neither may outlive the tests.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();
const fs::path kFixtures = fs::path(ORVEX_TEST_DIR) / "fixtures";

std::string ReadFile(const fs::path& path) { return ReadFileBytes(path); }

using HostRun = ProgramRun;

class FormHostTest : public ProgramTest {
 protected:
  // formhost with the bundled configuration, its own log file, and the arguments.
  HostRun Host(std::vector<std::string> args) { return RunProgram("formhost", InstallationConfig(), std::move(args)); }
};

// The installation's application script traces once when it loads; any other trace comes from
// a form and is a fault, unless the form's script is meant to trace.
::testing::AssertionResult LogIsClean(const HostRun& run, bool tracesExpected = false) {
  std::istringstream lines(run.log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Application script loaded") != std::string::npos) continue;
    if (tracesExpected && line.find("[ScriptTrace] ScriptTrace") != std::string::npos) continue;
    for (const char* level : {"[Error]", "[Critical]", "[ScriptTrace]"})
      if (line.find(level) != std::string::npos)
        return ::testing::AssertionFailure() << "the log has " << level << " lines:\n" << run.log;
  }
  return ::testing::AssertionSuccess();
}

// Something is drawn (in the whole picture, or in the part left, top, width, height): several
// colours, and a fair share of pixels not in the commonest one.
::testing::AssertionResult HasInk(const CSurface& image, int left = 0, int top = 0, int width = -1, int height = -1) {
  if (width < 0) width = image.Width();
  if (height < 0) height = image.Height();
  std::map<std::uint32_t, int> counts;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) ++counts[image.Row(y)[x] & 0xFFFFFF];
  int commonest = 0;
  for (const auto& [colour, count] : counts) commonest = std::max(commonest, count);
  const int total = width * height;
  if (counts.size() >= 4 && total - commonest >= total / 50) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << counts.size() << " colours, " << total - commonest << " of " << total
                                       << " pixels off the background";
}

// Every element with a Name, by that name: its element name and attributes.
struct Element {
  std::string tag;
  std::map<std::string, std::string> attributes;
};
using Elements = std::map<std::string, Element>;

void Collect(const orvex::XmlNode& node, Elements& out) {
  for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
    if (child.HasAttribute("Name")) {
      Element& e = out[child.GetAttribute("Name").str()];
      e.tag = child.GetNodeName().str();
      for (const orvex::XmlNode& a : child.GetAttributes())
        e.attributes[a.GetNodeName().str()] = a.GetNodeValue().str();
    }
    Collect(child, out);
  }
}

Elements ReadForm(const fs::path& path) {
  orvex::XmlDocument doc;
  EXPECT_TRUE(doc.Load(path.c_str())) << doc.GetErrorText().str();
  Elements elements;
  Collect(doc.GetDocumentNode(), elements);
  return elements;
}

TEST_F(FormHostTest, EverySampleOpensHeadlessWithoutErrorsAndDraws) {
  int samples = 0;
  for (const auto& entry : fs::directory_iterator(kDist / "Form")) {
    if (entry.path().extension() != ".xml") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++samples;
    const fs::path png = Temp(entry.path().stem().string() + ".png");
    const HostRun run = Host({entry.path().string(), "--png", png.string()});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(LogIsClean(run));
    auto image = CSurface::LoadPng(png.c_str());
    ASSERT_NE(image, nullptr) << run.output;
    EXPECT_TRUE(HasInk(*image));
  }
  EXPECT_GE(samples, 3);
}

// A configuration of another name, in a folder with no config.xml and the program folder none
// either: the host and the channel manager it starts both read it, and nothing says at the end
// that a configuration could not be loaded.
TEST_F(FormHostTest, TheConfigurationGivenIsTheOnlyOneReadUpToTheEnd) {
  const fs::path config = InstallationConfig();
  ASSERT_FALSE(fs::exists(config.parent_path() / "config.xml"));
  const HostRun run = Host({(kDist / "Form/Controls.xml").string(), "--png", Temp("controls.png").string()});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.find("Cannot load the configuration"), std::string::npos) << run.output;
  // The manager logs into the log folder of the configuration it read: the test's own.
  std::string managerLog;
  for (const auto& entry : fs::directory_iterator(Temp("UserData/Log"))) managerLog += ReadFile(entry.path());
  EXPECT_NE(managerLog.find("uses the manager"), std::string::npos) << managerLog;
  EXPECT_EQ(managerLog.find("Cannot load the configuration"), std::string::npos) << managerLog;
}

TEST_F(FormHostTest, EncodedSampleGivesThePictureAndSaveOfItsPlainTwin) {
  const HostRun plain = Host({(kDist / "Form/Events.xml").string(), "--png", Temp("plain.png").string(), "--save",
                              Temp("plain.xml").string()});
  const HostRun encoded = Host({(kDist / "Form/EventsEncoded.xml").string(), "--png", Temp("encoded.png").string(),
                                "--save", Temp("encoded.xml").string()});
  ASSERT_EQ(plain.code, 0) << plain.output;
  ASSERT_EQ(encoded.code, 0) << encoded.output;
  EXPECT_EQ(ReadFile(Temp("plain.png")), ReadFile(Temp("encoded.png")));
  EXPECT_EQ(ReadFile(Temp("plain.xml")), ReadFile(Temp("encoded.xml")));
}

TEST_F(FormHostTest, ReplayedKeysChangeWhatTheScriptSaysAndNothingElse) {
  const std::vector<std::string> common = {(kDist / "Form/Events.xml").string(), "--arg", "from the test", "--size",
                                           "500x300"};
  std::vector<std::string> before = common, after = common;
  before.insert(before.end(), {"--save", Temp("before.xml").string()});
  after.insert(after.end(), {"--events", (kFixtures / "events.txt").string(), "--save", Temp("after.xml").string()});
  const HostRun first = Host(before);
  const HostRun second = Host(after);
  ASSERT_EQ(first.code, 0) << first.output;
  ASSERT_EQ(second.code, 0) << second.output;
  EXPECT_TRUE(LogIsClean(second));

  Elements old = ReadForm(Temp("before.xml"));
  Elements now = ReadForm(Temp("after.xml"));
  // What loading and sizing did, in both runs.
  EXPECT_EQ(old["Lamp"].attributes["Tooltip"], "from the test");
  EXPECT_EQ(old["Size"].attributes["Tooltip"], "500 x 300 at 100%");

  // What the keys did.
  const std::map<std::pair<std::string, std::string>, std::string> changed = {{{"Frame", "BorderType"}, "3"},
                                                                              {{"Lamp", "BackColor"}, "#D62828"}};
  ASSERT_TRUE(now.count("Added1"));
  EXPECT_EQ(now["Added1"].tag, old["Lamp"].tag);
  EXPECT_EQ(now["Added1"].attributes["Left"], "16");
  EXPECT_EQ(now["Added1"].attributes["BorderType"], "1");
  now.erase("Added1");
  for (const auto& [key, value] : changed) old[key.first].attributes[key.second] = value;
  for (const auto& [name, element] : old) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(now.count(name));
    EXPECT_EQ(now[name].tag, element.tag);
    EXPECT_EQ(now[name].attributes, element.attributes);
  }
  EXPECT_EQ(now.size(), old.size());
}

// The script sample is one screen written in Python, JScript and VBScript: the same input gives
// the same controls, the same picture and the same trace lines in every language.
TEST_F(FormHostTest, ScriptSampleBehavesAlikeInEveryLanguage) {
  struct Outcome {
    Elements elements;
    std::string picture;
    std::vector<std::string> traces;
  };
  std::map<std::string, Outcome> outcomes;
  for (const char* language : {"Python", "JScript", "VBScript"}) {
    SCOPED_TRACE(language);
    const std::string name = language;
    const HostRun run = Host({(kDist / ("Form/ScriptSample" + name + ".xml")).string(), "--arg", "from the test", "--events",
                              (kFixtures / "script-sample.txt").string(), "--png", Temp(name + ".png").string(), "--save",
                              Temp(name + ".xml").string()});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(LogIsClean(run, true));
    Outcome& outcome = outcomes[name];
    outcome.elements = ReadForm(Temp(name + ".xml"));
    outcome.elements.erase("ScriptSample");  // its language and title differ by design
    outcome.picture = ReadFile(Temp(name + ".png"));
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);)
      if (line.find("[ScriptTrace] ScriptTrace") != std::string::npos) outcome.traces.push_back(line.substr(line.find(')') + 2));
  }
  const Outcome& python = outcomes["Python"];
  // The picture is what the input did, not how long the run took: a run that lingers after its
  // input, longer than a caret's blink, with the price field's caret shown, draws the same.
  std::ofstream(Temp("lingering.txt")) << ReadFile(kFixtures / "script-sample.txt") << "pump 600\n";
  const HostRun lingering = Host({(kDist / "Form/ScriptSamplePython.xml").string(), "--arg", "from the test", "--events",
                                  Temp("lingering.txt").string(), "--png", Temp("lingering.png").string()});
  ASSERT_EQ(lingering.code, 0) << lingering.output;
  EXPECT_TRUE(ReadFile(Temp("lingering.png")) == python.picture) << "the pictures differ";
  EXPECT_EQ(python.elements.at("Result").attributes.at("Text"), "5,7.5 (2 values, last 7.5)");
  EXPECT_EQ(python.elements.at("Total").attributes.at("Text"), "Sum 12.5, history 2");
  EXPECT_EQ(python.traces, (std::vector<std::string>{"Application script loaded", "Added 5", "Added 7.5"}));
  for (const char* language : {"JScript", "VBScript"}) {
    SCOPED_TRACE(language);
    const Outcome& other = outcomes[language];
    ASSERT_EQ(other.elements.size(), python.elements.size());
    for (const auto& [name, element] : python.elements) EXPECT_EQ(other.elements.at(name).attributes, element.attributes) << name;
    EXPECT_TRUE(other.picture == python.picture) << "the pictures differ";
    EXPECT_EQ(other.traces, python.traces);
  }
}

// A saved form (UTF-16) with the values that follow the clock taken out: date-time edits start at
// the current minute and save what they show, and the gallery's lamp changes colour on a timer, so
// two runs differ there when a minute turns, or the timer fires, between them.
std::string WithoutClock(const std::string& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  static constexpr std::pair<std::u16string_view, std::u16string_view> kTimed[] = {
      {u"<DateTimeEdit ", u" Text=\""}, {u"<Shape Name=\"Lamp\" ", u" BackColor=\""}};
  for (const auto& [tag, attribute] : kTimed) {
    for (std::size_t at = text.find(tag); at != std::u16string::npos; at = text.find(tag, at + 1)) {
      const std::size_t value = text.find(attribute, at);
      if (value == std::u16string::npos || value > text.find(u'>', at)) continue;
      const std::size_t from = value + attribute.size();
      text.erase(from, text.find(u'"', from) - from);
    }
  }
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

TEST_F(FormHostTest, ReportSamplePrintsItsPagesAndContainerSamplesSaveBackUnchanged) {
  const HostRun printed = Host({(kDist / "Form/Report.xml").string(), "--print", Temp("report.pdf").string()});
  ASSERT_EQ(printed.code, 0) << printed.output;
  EXPECT_NE(printed.output.find("printed 3 pages"), std::string::npos) << printed.output;
  FILE* pipe = popen(("pdfinfo '" + Temp("report.pdf").string() + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string info;
  char buffer[512];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) info.append(buffer, n);
  pclose(pipe);
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  // A form without a print control that counts its pages prints one.
  const HostRun single = Host({(kDist / "Form/Events.xml").string(), "--print", Temp("events.pdf").string()});
  EXPECT_NE(single.output.find("printed 1 page to"), std::string::npos) << single.output;

  for (const char* sample : {"Containers.xml", "Report.xml", "Gallery.xml"}) {
    SCOPED_TRACE(sample);
    const std::string once = Temp(std::string("once-") + sample).string();
    const std::string twice = Temp(std::string("twice-") + sample).string();
    ASSERT_EQ(Host({(kDist / "Form" / sample).string(), "--save", once}).code, 0);
    ASSERT_EQ(Host({once, "--save", twice}).code, 0);
    EXPECT_EQ(WithoutClock(ReadFile(once)), WithoutClock(ReadFile(twice)));
  }
}

TEST_F(FormHostTest, SubFormsShowTheirMenuScreensAndFormsLoadedWhileTheFormOpens) {
  // The gallery's "Screens" sub-form (612,40, 376 x 232) lists two menu codes: with the menu the
  // browser reads, its tabs and its first screen are there.
  const HostRun gallery = Host({(kDist / "Form/Gallery.xml").string(), "--png", Temp("gallery.png").string()});
  ASSERT_EQ(gallery.code, 0) << gallery.output;
  EXPECT_EQ(gallery.log.find("SubForm"), std::string::npos) << gallery.log;
  auto picture = CSurface::LoadPng(Temp("gallery.png").c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(HasInk(*picture, 620, 80, 360, 180));

  // A form that loads its sub-form's form in OnLoad shows it; one whose file is missing says why.
  std::ofstream(Temp("onload.xml")) << "<F Name=\"F\" Width=\"480\" Height=\"320\"><controls><self>"
                                       "<SubForm Name=\"S\" Left=\"10\" Top=\"10\" Width=\"460\" Height=\"300\"/>"
                                       "<SubForm Name=\"Gone\" Width=\"5\" Height=\"5\"/>"
                                       "</self></controls><script><![CDATA[\n"
                                       "def F_OnLoad(self, arg):\n"
                                       "    S.LoadForm('Controls.xml')\n"
                                       "    Gone.LoadForm('Missing.xml')\n"
                                       "]]></script></F>";
  const HostRun loaded = Host({Temp("onload.xml").string(), "--png", Temp("onload.png").string()});
  ASSERT_EQ(loaded.code, 0) << loaded.output;
  picture = CSurface::LoadPng(Temp("onload.png").c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(HasInk(*picture, 20, 20, 440, 280));
  EXPECT_NE(loaded.log.find("Missing.xml did not open: "), std::string::npos) << loaded.log;
  EXPECT_NE(loaded.log.find("SubForm Gone: cannot open the form"), std::string::npos) << loaded.log;
}

// The gallery's "Send order" names the side whose radio button is checked: its script reads
// CheckState as the number the property is. Buy (150, 312), Sell (214, 312) and Send (8, 342) lie
// in the Entry panel at (12, 40).
TEST_F(FormHostTest, TheGallerysSendOrderNamesTheCheckedSide) {
  const std::string send = "click 60 396\nidle\n", buy = "click 170 362\nidle\n", sell = "click 236 362\nidle\n";
  const struct {
    std::string events;
    const char* said;
  } cases[] = {
      {send, "Order buy 005930 x 10 at "},
      {sell + send, "Order sell 005930 x 10 at "},
      {sell + buy + send, "Order buy 005930 x 10 at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    std::ofstream(Temp("send.txt"), std::ios::trunc) << c.events;
    const HostRun run = Host({(kDist / "Form/Gallery.xml").string(), "--events", Temp("send.txt").string(), "--save",
                              Temp("sent.xml").string()});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(ReadForm(Temp("sent.xml"))["Status"].attributes["Text"].rfind(c.said, 0), 0u)
        << ReadForm(Temp("sent.xml"))["Status"].attributes["Text"];
  }
}

TEST_F(FormHostTest, FormClosingItselfEndsTheReplayThere) {
  std::ofstream(Temp("close.txt")) << "key 3\nkey Q\nidle\nkey 5\n";
  const std::string events = (kDist / "Form/Events.xml").string();
  const HostRun saved = Host({events, "--events", Temp("close.txt").string(), "--save", Temp("closed.xml").string()});
  ASSERT_EQ(saved.code, 0) << saved.output;
  EXPECT_EQ(ReadForm(Temp("closed.xml"))["Frame"].attributes["BorderType"], "3");
  const HostRun pictured = Host({events, "--events", Temp("close.txt").string(), "--png", Temp("c.png").string()});
  EXPECT_EQ(pictured.code, 1);
  EXPECT_NE(pictured.output.find("closed its window"), std::string::npos) << pictured.output;
}

TEST_F(FormHostTest, ZoomSizesTheWindowToTheZoomedForm) {
  const HostRun run = Host({(kDist / "Form/Events.xml").string(), "--zoom", "150", "--png", Temp("zoom.png").string()});
  ASSERT_EQ(run.code, 0) << run.output;
  auto image = CSurface::LoadPng(Temp("zoom.png").c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 600);
  EXPECT_EQ(image->Height(), 360);
}

TEST_F(FormHostTest, FailuresEndWithTheirExitCodeAndSayWhy) {
  const std::string events = (kDist / "Form/Events.xml").string();
  {
    std::ofstream(Temp("bad.txt")) << "idle\nkey Tab Nosuchkey\n";
    std::ofstream(Temp("late.txt")) << "await Lamp BackColor #000000 50\n";
    std::ofstream(Temp("huge.xml")) << "<Form Name=\"F\" Width=\"30000\" Height=\"30000\"/>";
  }
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{events, "--zoom"}, 2, "--zoom needs a value"},
      {{events, "--size", "800"}, 2, "--size takes"},
      {{Temp("missing.xml").string(), "--png", Temp("m.png").string()}, 1, "did not open: The file could not be found"},
      // It used to crash painting; it says why it does not open instead.
      {{Temp("huge.xml").string(), "--png", Temp("h.png").string()}, 1,
       "did not open: the form is 30000 x 30000 pixels at 100% zoom, larger than the 16384 x 16384"},
      {{events, "--events", Temp("bad.txt").string(), "--png", Temp("b.png").string()}, 2, "line 2: unknown key"},
      {{events, "--events", Temp("late.txt").string(), "--png", Temp("l.png").string()}, 1, "after 50 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const HostRun run = Host(c.args);
    EXPECT_EQ(run.code, c.code) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  EXPECT_FALSE(fs::exists(Temp("l.png")));
}

}  // namespace

// A form author's session in the design mode: the saved form differs from the form saved
// untouched at run time by exactly the edits, and it reopens at run time.
TEST_F(FormHostTest, DesignSessionSavesExactlyTheEditsAndTheFormReopensAtRunTime) {
  const std::string form = (kFixtures / "design.xml").string();
  const HostRun untouched = Host({form, "--design", "--save", Temp("untouched.xml").string()});
  const HostRun edited = Host({form, "--design", "--events", (kFixtures / "design-events.txt").string(), "--png",
                               Temp("design.png").string(), "--save", Temp("edited.xml").string()});
  ASSERT_EQ(untouched.code, 0) << untouched.output;
  ASSERT_EQ(edited.code, 0) << edited.output;
  EXPECT_TRUE(LogIsClean(edited));
  Elements old = ReadForm(Temp("untouched.xml"));
  Elements now = ReadForm(Temp("edited.xml"));
  // No script ran while the form was designed.
  EXPECT_EQ(old["F"].attributes.count("Title") ? old["F"].attributes["Title"] : "", "");

  ASSERT_TRUE(now.count("Button1"));
  EXPECT_EQ(now["Button1"].attributes["Left"], "35");
  EXPECT_EQ(now["Button1"].attributes["Top"], "30");
  EXPECT_EQ(now["Button1"].attributes["Text"], "One");
  EXPECT_EQ(now["Button1"].attributes["TabOrder"], "1");
  now.erase("Button1");
  EXPECT_FALSE(now.count("B2"));
  old.erase("B2");
  old["B1"].attributes["Left"] = "25";
  old["Inner"].attributes["TabOrder"] = "1";
  old["B1"].attributes["TabOrder"] = "2";
  for (const auto& [name, element] : old) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(now.count(name));
    EXPECT_EQ(now[name].attributes, element.attributes);
  }
  EXPECT_EQ(now.size(), old.size());

  const HostRun reopened = Host({Temp("edited.xml").string(), "--png", Temp("runtime.png").string(), "--save",
                                 Temp("runtime.xml").string()});
  ASSERT_EQ(reopened.code, 0) << reopened.output;
  EXPECT_EQ(ReadForm(Temp("runtime.xml"))["F"].attributes["Title"], "script ran");
  if (const char* keep = std::getenv("FORMHOST_PNG_DIR")) {
    fs::copy_file(Temp("design.png"), fs::path(keep) / "design.png", fs::copy_options::overwrite_existing);
    fs::copy_file(Temp("runtime.png"), fs::path(keep) / "runtime.png", fs::copy_options::overwrite_existing);
  }
}

// The designer's dialogs answered by a replay's modal blocks: with the grid shown, the grid
// configuration's "12px" gives a 12-pixel grid that a dragged control snaps to, Cancel keeps the
// 8-pixel grid, the first theme colour picked for a grid cell is saved as "res:0", and the
// binding chosen in the list-box selection is the one deleted.
TEST_F(FormHostTest, DesignDialogsTakeTheReplaysInputAndCancelChangesNothing) {
  auto replay = [&](const char* name, const std::string& dialogKeys, const char* picture) {
    std::ofstream(Temp(name)) << "answer \"Grid>Show/Hide\"\nclick 250 180 right\nidle\n"
                                 "answer \"Grid>Configure...\"\nmodal\n  focus 1000\n  key ctrl+A\n  text 12px\n  idle\n"
                                 "  focus 1001\n  key ctrl+A\n  text 12\n  idle\n  png "
                              << Temp(picture).string() << "\n" << dialogKeys
                              << "\nend\nclick 250 180 right\nidle\n"
                                 "click 30 30\nidle\ndown 50 30\nmove 55 35\nmove 63 43\nup 63 43\nidle\n";
    return Temp(name).string();
  };
  const std::string form = (kFixtures / "design.xml").string();
  const HostRun twelve = Host({form, "--design", "--events", replay("ok.txt", "  key Return", "grid-dialog.png"),
                               "--png", Temp("grid-form.png").string(), "--save", Temp("ok.xml").string()});
  ASSERT_EQ(twelve.code, 0) << twelve.output;
  Elements moved = ReadForm(Temp("ok.xml"));
  EXPECT_EQ(moved["B1"].attributes["Left"], "24") << "20 + 13 snapped down to the 12-pixel grid";
  EXPECT_EQ(moved["B1"].attributes["Top"], "24");

  const HostRun cancelled = Host({form, "--design", "--events", replay("cancel.txt", "  key Escape", "cancelled.png"),
                                  "--save", Temp("cancel.xml").string()});
  ASSERT_EQ(cancelled.code, 0) << cancelled.output;
  Elements kept = ReadForm(Temp("cancel.xml"));
  EXPECT_EQ(kept["B1"].attributes["Left"], "32") << "the 8-pixel grid stays";

  std::ofstream(Temp("grid.xml")) << "<F Name=\"F\" Left=\"0\" Top=\"0\" Width=\"320\" Height=\"200\"><controls><self>"
                                     "<Grid Name=\"G\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"120\" Rows=\"3\" "
                                     "Cols=\"3\" HeadRows=\"1\" DefRowHeight=\"20\"/></self></controls></F>";
  std::ofstream(Temp("colour.txt")) << "click 60 45\nidle\nfocus G\nidle\nanswer \"Cells>Back Color\"\nmodal\n"
                                       "  focus 4000\n  key Home\n  idle\n  png "
                                    << Temp("colour-dialog.png").string()
                                    << "\n  key Return\nend\nclick 60 45 right\nidle\n";
  const HostRun coloured = Host({Temp("grid.xml").string(), "--design", "--events", Temp("colour.txt").string(),
                                 "--save", Temp("coloured.xml").string()});
  ASSERT_EQ(coloured.code, 0) << coloured.output;
  orvex::XmlDocument saved;
  ASSERT_TRUE(saved.Load(Temp("coloured.xml").c_str()));
  std::vector<std::string> cellColours;
  std::function<void(const orvex::XmlNode&)> walk = [&](const orvex::XmlNode& node) {
    for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      if (child.GetNodeName() == "cell" && child.HasAttribute("backcolor"))
        cellColours.push_back(child.GetAttribute("backcolor").str());
      walk(child);
    }
  };
  walk(saved.GetDocumentNode());
  EXPECT_EQ(cellColours, std::vector<std::string>{"res:0"});

  // "Delete Binding..." offers the grid's bindings in the list-box selection; the second goes.
  std::ofstream(Temp("bound.xml")) << "<Form Name=\"F\" Left=\"0\" Top=\"0\" Width=\"360\" Height=\"160\"><controls><self>"
                                      "<Cat Name=\"QuoteDS\" Left=\"300\" Top=\"8\" Width=\"48\" Height=\"20\" "
                                      "DefFile=\"Quote.xml\" Service=\"CATQ\"/>"
                                      "<Grid Name=\"Board\" Left=\"12\" Top=\"12\" Width=\"280\" Height=\"120\" "
                                      "Cols=\"2\" Rows=\"2\"><binds><bind key=\"0;0;Text\" value=\"QuoteDS.Ticks.Price\"/>"
                                      "<bind key=\"1;0;Text\" value=\"QuoteDS.Quote.Name\"/></binds></Grid>"
                                      "</self></controls></Form>";
  std::ofstream(Temp("unbind.txt")) << "click 40 40\nidle\nfocus Board\nidle\nanswer \"Delete Binding...\"\nmodal\n"
                                       "  focus 4012\n  key Down\n  idle\n  png "
                                    << Temp("list-dialog.png").string() << "\n  key Return\nend\nclick 40 40 right\nidle\n";
  const HostRun unbound = Host({Temp("bound.xml").string(), "--design", "--events", Temp("unbind.txt").string(),
                                "--save", Temp("unbound.xml").string()});
  ASSERT_EQ(unbound.code, 0) << unbound.output;
  std::vector<std::string> binds;
  std::function<void(const orvex::XmlNode&)> collectBinds = [&](const orvex::XmlNode& node) {
    for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      if (child.GetNodeName() == "bind") binds.push_back(child.GetAttribute("key").str());
      collectBinds(child);
    }
  };
  orvex::XmlDocument unboundForm;
  ASSERT_TRUE(unboundForm.Load(Temp("unbound.xml").c_str()));
  collectBinds(unboundForm.GetDocumentNode());
  EXPECT_EQ(binds, std::vector<std::string>{"0;0;Text"});
  if (const char* keep = std::getenv("FORMHOST_PNG_DIR"))
    for (const char* picture : {"grid-dialog.png", "grid-form.png", "colour-dialog.png", "list-dialog.png"})
      fs::copy_file(Temp(picture), fs::path(keep) / picture, fs::copy_options::overwrite_existing);
}
