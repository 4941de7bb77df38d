// The form host as the form designer, driven by replays as a person drives it: drags and rubber
// bands run the designer's own loop with the replay's presses, moves and releases even when the
// replay lets the loop run between them; the palette arms the control type that the next click or
// band creates; the File menu saves the form, a save that fails keeps the old file, and a changed
// form asks before its window closes; the Design menu inserts a control template chosen in the
// template selection (from the installation's template folder) and edits the menu's rights, which
// only an administering role may do. What OK changed reaches the saved form or MainMenu.xml, whose
// other lines stay as they were; Cancel changes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdiapi.h"
#include "platform/surface.h"
#include "platform/xmldocument.h"
#include "support/ChangedLines.h"
#include "support/NoProcessLeftBehind.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();
const fs::path kDist = fs::path(ORVEX_SOURCE_DIR) / "dist";
const fs::path kFixtures = fs::path(ORVEX_TEST_DIR) / "fixtures";
// In the request generator opened on request.xml's data source: the middle of the grid's
// "FieldName" column, and the middle of Bid's row (the sixth: input, InRec, Code, output, Out).
constexpr int kFieldNameX = 534, kBidY = 167;

// Every named element of a saved form that has a place, by its name.
std::map<std::string, std::string> Describe(const fs::path& form,
                                            const std::function<std::string(const orvex::XmlNode&)>& describe) {
  orvex::XmlDocument doc;
  EXPECT_TRUE(doc.Load(form.string().c_str())) << doc.GetErrorText().str();
  std::map<std::string, std::string> named;
  std::function<void(const orvex::XmlNode&)> walk = [&](const orvex::XmlNode& node) {
    for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      if (child.HasAttribute("Name") && child.HasAttribute("Left")) named[child.GetAttribute("Name").str()] = describe(child);
      walk(child);
    }
  };
  walk(doc.GetDocumentNode());
  return named;
}

// Their left and top, "left,top".
std::map<std::string, std::string> Places(const fs::path& form) {
  return Describe(form, [](const orvex::XmlNode& e) { return (e.GetAttribute("Left") + "," + e.GetAttribute("Top")).str(); });
}

// Their type and rectangle, "Type left,top widthxheight".
std::map<std::string, std::string> Boxes(const fs::path& form) {
  return Describe(form, [](const orvex::XmlNode& e) {
    return (e.GetNodeName() + " " + e.GetAttribute("Left") + "," + e.GetAttribute("Top") + " " + e.GetAttribute("Width") +
            "x" + e.GetAttribute("Height"))
        .str();
  });
}

class Designer : public ProgramTest {
 protected:
  // The installation's configuration with its own copy of the data folder (the menu and the
  // role list), and the signed-in role `role` ("" for none).
  fs::path Config(const std::string& role) {
    const fs::path config = InstallationConfig();
    if (!fs::exists(Temp("Data"))) fs::copy(kDist / "Data", Temp("Data"), fs::copy_options::recursive);
    std::string text = ReadFileBytes(config);
    text = orvex::test::SetConfigValue(text, "Data", Temp("Data").string());
    text = orvex::test::ReplaceAll(text, R"(<NameSpace Name="Login">)",
                                   "<NameSpace Name=\"Login\"><Value Key=\"ROLE\">" + role + "</Value>");
    const fs::path own = Temp("designer-" + role + ".xml");
    std::ofstream(own, std::ios::binary | std::ios::trunc) << text;
    return own;
  }
  ProgramRun Design(const std::string& events, const char* saved, const std::string& role = "1") {
    std::ofstream(Temp("events.txt"), std::ios::trunc) << events;
    return RunProgram("formhost", Config(role),
                      {(kFixtures / "design.xml").string(), "--design", "--events", Temp("events.txt").string(), "--save",
                       Temp(saved).string()});
  }
  // The form file opened for design with the replay and the further arguments (a --png or a
  // --save makes the run end after the replay).
  ProgramRun Edit(const fs::path& form, const std::string& events, std::vector<std::string> args) {
    std::ofstream(Temp("events.txt"), std::ios::trunc) << events;
    args.insert(args.begin(), {form.string(), "--design", "--events", Temp("events.txt").string()});
    return RunProgram("formhost", Config("1"), args);
  }
  // A copy of design.xml to edit and save.
  fs::path OwnForm(const char* name) {
    fs::copy_file(kFixtures / "design.xml", Temp(name), fs::copy_options::overwrite_existing);
    return Temp(name);
  }
  std::string Picture(const char* name) { return Temp(name).string(); }
  void Keep(const char* name) {
    if (const char* keep = std::getenv("FORMHOST_PNG_DIR"))
      fs::copy_file(Temp(name), fs::path(keep) / name, fs::copy_options::overwrite_existing);
  }
};

// design.xml: B1 at (20, 20) 80 x 24, B2 at (20, 60), L at (20, 100), the panel P at (150, 20).
TEST_F(Designer, ReplayedDragsRunTheDesignersLoopStepByStep) {
  const std::string events =
      "click 30 30\nidle\n"
      // A move in steps, the loop running between them, with a picture half-way.
      "down 50 35\nidle\nmove 60 45\nidle\npng " + Picture("dragging.png") + "\nmove 150 150\nidle\nup 150 150\nidle\n"
      // A rubber band around B2 and L, then both moved by a key.
      "down 10 55\nidle\nmove 20 70\nidle\nmove 130 125\nidle\nup 130 125\nidle\nkey ctrl+Right\nidle\n"
      // A drag the replay lets go of before its release: it ends as cancelled.
      "click 30 65\nidle\ndown 40 70\nidle\nmove 200 180\nidle\n";
  const ProgramRun run = Design(events, "dragged.xml");
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  std::map<std::string, std::string> places = Places(Temp("dragged.xml"));
  EXPECT_EQ(places["B1"], "120,135");
  EXPECT_EQ(places["B2"], "25,60");
  EXPECT_EQ(places["L"], "25,100");
  EXPECT_EQ(places["P"], "150,20");
  // Half-way the frame of B1 has followed the pointer by 10 pixels: below the button, its
  // inverted edge runs down x = 30 to y = 53, where nothing was drawn before.
  auto picture = CSurface::LoadPng(Picture("dragging.png").c_str());
  ASSERT_TRUE(picture);
  const auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 150; };
  int frame = 0, beside = 0;
  for (int y = 46; y < 54; ++y) {
    frame += dark(picture->GetPixel(30, y));
    beside += dark(picture->GetPixel(26, y));
  }
  EXPECT_EQ(frame, 8);
  EXPECT_EQ(beside, 0);
  Keep("dragging.png");
}

// The Design menu from the keyboard (Alt+D, then the entry's letter) and the template selection
// listing the installation's control templates: OK inserts the chosen one's controls.
TEST_F(Designer, InsertTemplateAddsTheChosenTemplatesControlsAndCancelAddsNone) {
  const auto events = [&](const char* close) {
    return "modal\n  idle\n  png " + Picture("template-select.png") + "\n  focus 4023\n  key Down\n  idle\n  " + close +
           "\nend\nkey alt+D\nkey I\nidle\n";
  };
  const ProgramRun inserted = Design(events("key Return"), "inserted.xml");
  ASSERT_EQ(inserted.code, 0) << inserted.output << inserted.log;
  std::map<std::string, std::string> places = Places(Temp("inserted.xml"));
  EXPECT_EQ(places["Symbol"], "96,12") << "SymbolEntry.xml, the second of the list";
  EXPECT_EQ(places["SymbolLabel"], "12,12");
  EXPECT_EQ(places.count("Order"), 0u);
  Keep("template-select.png");

  const ProgramRun cancelled = Design(events("key Escape"), "cancelled.xml");
  ASSERT_EQ(cancelled.code, 0) << cancelled.output << cancelled.log;
  places = Places(Temp("cancelled.xml"));
  EXPECT_EQ(places.count("Symbol"), 0u);
  EXPECT_EQ(places.size(), 6u) << "F, B1, B2, L, P and Inner, and nothing more";
}

// The rights of "Events" (0102) for the Administrator, the first row of the rights grid: its
// Open right is ticked, then OK or Cancel. MainMenu.xml changes after OK only.
TEST_F(Designer, MenuRightsOpenFromTheDesignMenuForAdministratorsOnly) {
  const auto events = [&](const char* close) {
    return "modal\n  focus 21226\n  text 0102\n  idle\n  focus 21213\n  key Space\n  idle\n  click 491 58\n  idle\n  png " +
           Picture("menu-rights.png") + "\n  focus " + close + "\n  key Space\nend\nkey ctrl+M\nidle\n";
  };
  const fs::path menu = Temp("Data") / "MainMenu.xml";
  const ProgramRun kept = Design(events("2"), "kept.xml");
  ASSERT_EQ(kept.code, 0) << kept.output << kept.log;
  const std::string before = ReadFileBytes(kDist / "Data" / "MainMenu.xml");
  EXPECT_EQ(ReadFileBytes(menu), before) << "Cancel saves nothing";

  const ProgramRun saved = Design(events("1"), "saved.xml");
  ASSERT_EQ(saved.code, 0) << saved.output << saved.log;
  orvex::XmlDocument doc;
  ASSERT_TRUE(doc.Load(menu.string().c_str())) << doc.GetErrorText().str();
  std::string rights;
  std::function<void(const orvex::XmlNode&)> walk = [&](const orvex::XmlNode& node) {
    for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      if (child.GetNodeName() == "Item" && child.GetAttribute("TrCode") == "0102")
        for (orvex::XmlNode right = child.GetFirstChildElement("Right"); right; right = right.GetNextSiblingElement("Right"))
          rights += (right.GetAttribute("Role") + "=" + right.GetText() + ";").str();
      walk(child);
    }
  };
  walk(doc.GetDocumentNode());
  EXPECT_EQ(rights, "1=Open;");
  // The rest of the hand-written file is as it was, byte for byte: only the item's lines changed.
  EXPECT_EQ(orvex::test::ChangedLines(before, ReadFileBytes(menu)),
            (std::vector<std::string>{
                "-    <Item TrCode=\"0102\" Title=\"Events\" File=\"Events.xml\" Kind=\"1\" Multi=\"1\" Group=\"1\"/>",
                "+    <Item TrCode=\"0102\" Title=\"Events\" File=\"Events.xml\" Kind=\"1\" Multi=\"1\" Group=\"1\">",
                "+      <Right Role=\"1\">Open</Right>", "+    </Item>"}));
  Keep("menu-rights.png");

  // Nobody signed in: the designer is asked to sign in first; cancelled, nothing opens.
  fs::copy_file(kDist / "Data" / "MainMenu.xml", menu, fs::copy_options::overwrite_existing);
  const ProgramRun signIn =
      Design("modal\n  png " + Picture("sign-in.png") + "\n  key Escape\nend\nkey ctrl+M\nidle\n", "unsigned.xml", "");
  ASSERT_EQ(signIn.code, 0) << signIn.output << signIn.log;
  EXPECT_TRUE(fs::exists(Temp("sign-in.png"))) << "no sign-in was asked for";
  EXPECT_EQ(ReadFileBytes(menu), before);
  Keep("sign-in.png");

  // A trader may not: the dialog says so and saves nothing.
  fs::copy_file(kDist / "Data" / "MainMenu.xml", menu, fs::copy_options::overwrite_existing);
  const ProgramRun refused = Design("answer IDOK\nkey ctrl+M\nidle\n", "refused.xml", "2");
  ASSERT_EQ(refused.code, 0) << refused.output << refused.log;
  EXPECT_EQ(ReadFileBytes(menu), before);
}

// The request generator as a designer opens it: the form's data source selected, then Ctrl+R.
// A click on Bid's "FieldName" cell in the record layout selects Bid's row and focuses that cell
// (it shows in the focus colour), typed keys edit it, and Save takes the edit into the form.
TEST_F(Designer, ARecordLayoutRowTakesAClickAndTypedKeysEditItsCell) {
  const std::string events = "click 50 30\nidle\nmodal\n  idle\n  png " + Picture("request-opened.png") +
                             "\n  click " + std::to_string(kFieldNameX) + " " + std::to_string(kBidY) + "\n  idle\n  png " +
                             Picture("request-clicked.png") + "\n  text Offer\n  key Return\n  idle\n  png " +
                             Picture("request-typed.png") + "\n  focus 4026\n  key Space\nend\nkey ctrl+R\nidle\n";
  const ProgramRun run = Edit(kFixtures / "request.xml", events, {"--save", Temp("request-saved.xml").string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  Keep("request-opened.png");
  Keep("request-clicked.png");
  Keep("request-typed.png");
  orvex::XmlDocument saved;
  ASSERT_TRUE(saved.Load(Temp("request-saved.xml").string().c_str())) << saved.GetErrorText().str();
  std::vector<std::string> fields;
  std::function<void(const orvex::XmlNode&)> walk = [&](const orvex::XmlNode& node) {
    for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      if (child.GetNodeName() == "field") fields.push_back(child.GetAttribute("Name").str());
      walk(child);
    }
  };
  walk(saved.GetDocumentNode());
  EXPECT_EQ(fields, (std::vector<std::string>{"Code", "Offer", "Ask"}));
  auto clicked = CSurface::LoadPng(Picture("request-clicked.png").c_str());
  ASSERT_TRUE(clicked);
  EXPECT_EQ(clicked->GetPixel(kFieldNameX + 30, kBidY), RGB(255, 41, 204)) << "the clicked cell has the focus colour";
}

// The palette lists the control factory's types at the left of the form, 18 pixels a row:
// "Pointer", "Standard", Timer, Combo, Tree, Button, Label ... Its middle lies 66 pixels left of
// the form's client area.
std::string PaletteRow(int row) { return "click -66 " + std::to_string(1 + row * 18 + 9) + "\nidle\n"; }
constexpr int kPaletteWidth = 132;
constexpr int kButtonRow = 5;
constexpr int kLabelRow = 6;

// Button armed, then a click: a button of its default size where the click was, named Button1,
// and the tool disarmed. Label armed, then bands with Shift held make labels of the bands' sizes
// and keep it armed; a click without Shift makes one more, snapped to the guide line 8 pixels
// from the left edge, and disarms it: the next click selects.
TEST_F(Designer, ThePaletteArmsATypeThatTheNextClickOrBandCreates) {
  const std::string events = PaletteRow(kButtonRow) + "click 204 156\nidle\nclick 240 185\nidle\n" +
                             PaletteRow(kLabelRow) +
                             "keydown shift\n"
                             "down 30 128\nidle\nmove 40 138\nidle\nmove 110 160\nidle\nup 110 160\nidle\n"
                             "down 130 150\nidle\nmove 140 160\nidle\nmove 190 190\nidle\nup 190 190\nidle\n"
                             "keyup shift\n"
                             "click 13 170\nidle\npng " + Picture("created.png") + "\nclick 30 30\nidle\n";
  const ProgramRun run =
      Edit(kFixtures / "design.xml", events, {"--png", Picture("palette.png"), "--save", Temp("made.xml").string()});
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  std::map<std::string, std::string> boxes = Boxes(Temp("made.xml"));
  const std::map<std::string, std::string> made = {{"Button1", "Button 204,156 50x22"},
                                                   {"Label1", "Label 30,128 80x32"},
                                                   {"Label2", "Label 130,150 60x40"},
                                                   {"Label3", "Label 8,170 50x22"}};
  for (const auto& [name, box] : made) EXPECT_EQ(boxes[name], box) << name;
  EXPECT_EQ(boxes.size(), 6u + made.size()) << "F, B1, B2, L, P, Inner and the four made, nothing more";
  EXPECT_EQ(run.log.find("[Error]"), std::string::npos) << run.log;
  Keep("palette.png");
  Keep("created.png");

  // An armed type shows selected on the palette; "Pointer" once it is disarmed.
  const ProgramRun armed = Edit(kFixtures / "design.xml", PaletteRow(kLabelRow), {"--png", Picture("armed.png")});
  ASSERT_EQ(armed.code, 0) << armed.output;
  const auto highlighted = [](const char* picture, int row) {
    auto image = CSurface::LoadPng(picture);
    return image && image->GetPixel(4, 1 + row * 18 + 2) == ::GetSysColor(COLOR_HIGHLIGHT);
  };
  EXPECT_TRUE(highlighted(Picture("armed.png").c_str(), kLabelRow));
  EXPECT_FALSE(highlighted(Picture("armed.png").c_str(), 0));
  EXPECT_TRUE(highlighted(Picture("palette.png").c_str(), 0));
  EXPECT_FALSE(highlighted(Picture("palette.png").c_str(), kLabelRow));
  Keep("armed.png");
}

// B1 moved by Ctrl+Right and the form saved from the File menu (Alt+F, S): reopened, B1 is where
// it was moved to. Save As writes the next edit to another file and leaves the first as it was.
TEST_F(Designer, TheFileMenuSavesTheFormAndSaveAsWritesAnotherFile) {
  const fs::path form = OwnForm("form.xml");
  const ProgramRun saved =
      Edit(form, "click 30 30\nidle\nkey ctrl+Right\nidle\nkey alt+F\nkey S\nidle\n", {"--png", Picture("saving.png")});
  ASSERT_EQ(saved.code, 0) << saved.output << saved.log;
  EXPECT_EQ(Places(form)["B1"], "25,20");

  const ProgramRun copied = Edit(form, "click 30 70\nidle\nkey ctrl+Down\nidle\nanswer copy.xml\nkey alt+F\nkey A\nidle\n",
                                 {"--png", Picture("copying.png")});
  ASSERT_EQ(copied.code, 0) << copied.output << copied.log;
  EXPECT_EQ(Places(form)["B2"], "20,60");
  EXPECT_EQ(Places(Temp("copy.xml"))["B2"], "20,65");
  EXPECT_EQ(Places(Temp("copy.xml"))["B1"], "25,20");

  // Reopened for design, as a person looks at it.
  const ProgramRun reopened = Edit(form, "idle\n", {"--png", Picture("reopened.png")});
  ASSERT_EQ(reopened.code, 0) << reopened.output;
  EXPECT_EQ(reopened.log.find("[Error]"), std::string::npos) << reopened.log;
  Keep("reopened.png");
}

// The form keeps its own size in the designer's view whatever the window's: a window smaller than
// the form shows scroll bars, and the wheel brings the controls it cuts off into reach; a larger
// one leaves the form as it is. Save writes the form's own Width and Height.
TEST_F(Designer, TheFormKeepsItsSizeInTheWindowAndTheViewReachesWhatTheWindowCutsOff) {
  struct Case {
    const char* what;
    const char* form;
    const char* size;
    std::string events;  // selects a control and nudges it right
    const char* picture;  // of the window's client area after the events
    std::map<std::string, std::string> boxes;
  };
  const Case cases[] = {
      {"a window smaller than the form", "wide.xml", "288x278",
       "wheel 100 100 -20\nidle\nclick 30 360\nidle\nkey ctrl+Right\nidle\n", "scrolled.png",
       {{"F", "F 0,0 480x398"}, {"Low", "Button 25,350 60x24"}, {"Corner", "Button 400,350 60x24"}}},
      {"the same window, untouched", "wide.xml", "288x278", "idle\n", "cut.png", {{"F", "F 0,0 480x398"}}},
      {"a window larger than the form", "design.xml", "700x500", "click 30 30\nidle\nkey ctrl+Right\nidle\n",
       "wider.png", {{"F", "F 0,0 300x200"}, {"B1", "Button 25,20 80x24"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = Edit(kFixtures / c.form, c.events,
                                {"--size", c.size, "--png", Picture(c.picture), "--save", Temp("sized.xml").string()});
    ASSERT_EQ(run.code, 0) << run.output << run.log;
    std::map<std::string, std::string> boxes = Boxes(Temp("sized.xml"));
    for (const auto& [name, box] : c.boxes) EXPECT_EQ(boxes[name], box) << name;
    Keep(c.picture);
  }
  // The untouched window shows both bars of the view, right of the form and below it, with the
  // track of the palette's own bar.
  auto cut = CSurface::LoadPng(Picture("cut.png").c_str());
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->Width(), kPaletteWidth + 288);
  const COLORREF track = cut->GetPixel(kPaletteWidth - 9, 250);
  EXPECT_EQ(cut->GetPixel(kPaletteWidth + 288 - 9, 250), track) << "no vertical bar";
  EXPECT_EQ(cut->GetPixel(kPaletteWidth + 200, 278 - 9), track) << "no horizontal bar";
  EXPECT_NE(cut->GetPixel(kPaletteWidth + 200, 150), track) << "the form is not there";
}

// Files may grow no larger than `bytes` while it lives; past that a write fails with EFBIG
// instead of ending the program that makes it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{static_cast<rlim_t>(bytes), m_old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldSignal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  void (*m_oldSignal)(int) = nullptr;
};

// A save the disk refuses (no file may grow beyond 64 KB, as a full disk refuses it): the old
// file stays whole, and a box says so before the designer goes on; --save fails and says so.
TEST_F(Designer, AFailedSaveKeepsTheOldFileAndSaysSo) {
  // A form with a long script: written as UTF-16 it is far larger than the limit below, which
  // leaves room for the run's pictures and log.
  std::string padding;
  for (int i = 0; i < 1000; ++i) padding += "# a note kept with the form's script, line " + std::to_string(i) + "\n";
  const fs::path form = Temp("form.xml");
  std::ofstream(form, std::ios::binary) << orvex::test::ReplaceAll(ReadFileBytes(kFixtures / "design.xml"),
                                                                   "F.Title = \"script ran\"\n",
                                                                   "F.Title = \"script ran\"\n" + padding);
  const std::string before = ReadFileBytes(form);
  ASSERT_GT(before.size(), 40000u);
  const std::string events = "click 30 30\nidle\nkey ctrl+Right\nidle\nmodal\n  png " + Picture("refused.png") +
                             "\n  key Return\nend\nkey ctrl+S\nidle\n";
  std::ofstream(Temp("events.txt"), std::ios::trunc) << events;
  const fs::path config = Config("1");
  ProgramRun run;
  {
    // The program inherits the limit; this process writes nothing meanwhile.
    const FileSizeLimit limit(64 * 1024);
    run = RunProgram("formhost", config,
                     {form.string(), "--design", "--events", Temp("events.txt").string(), "--png",
                      Picture("after-refusal.png")});
  }
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  EXPECT_EQ(ReadFileBytes(form), before);
  EXPECT_TRUE(fs::exists(Temp("refused.png"))) << "no box was shown";
  EXPECT_NE(run.log.find("Cannot save the form to " + form.string() + ": File too large"), std::string::npos)
      << run.log;
  Keep("refused.png");

  // --save over the form after the same edit: refused the same way, the program fails and says why.
  ProgramRun saved;
  {
    const FileSizeLimit limit(64 * 1024);
    saved = Edit(form, "click 30 30\nidle\nkey ctrl+Right\nidle\n", {"--save", form.string()});
  }
  EXPECT_EQ(saved.code, 1) << saved.output << saved.log;
  EXPECT_NE(saved.output.find("cannot save the form to " + form.string() + ": File too large"), std::string::npos)
      << saved.output;
  EXPECT_TRUE(ReadFileBytes(form) == before) << "the form was cut short";
  for (const auto& entry : fs::directory_iterator(Temp("")))
    EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos) << entry.path();
}

// GuideLines > Save... and Template > Save as form template on the installation as shipped: the
// files land in the user's template folders, which are made when they are missing.
TEST_F(Designer, GuideLinesAndFormTemplatesSaveIntoTheInstallationsTemplateFolders) {
  const std::string events =
      "answer \"GuideLines>Save...\"\nanswer Mine.xml\nclick 250 180 right\nidle\n"
      "answer \"Template>Save as form template\"\nanswer MyForm.xml\nclick 250 180 right\nidle\n";
  const fs::path templates = Temp("UserData") / "Template";
  for (const bool shipped : {true, false}) {
    SCOPED_TRACE(shipped ? "the folders as shipped" : "the folders removed");
    Config("1");
    if (!shipped) {
      fs::remove_all(templates / "GuideLines");
      fs::remove_all(templates / "Forms");
    }
    const ProgramRun run = Edit(kFixtures / "design.xml", events, {"--png", Picture("templates.png")});
    ASSERT_EQ(run.code, 0) << run.output << run.log;
    EXPECT_EQ(run.log.find("[Error]"), std::string::npos) << run.log;
    const std::string lines = ReadFileBytes(templates / "GuideLines" / "Mine.xml");
    const std::string form = ReadFileBytes(templates / "Forms" / "MyForm.xml");
    EXPECT_EQ(lines.rfind("\xff\xfe<\0?\0x\0m\0l\0", 0), 0u) << "a UTF-16 guide-line file";
    EXPECT_NE(lines.find(std::string("<\0G\0u\0i\0d\0e\0L\0i\0n\0e\0s\0", 20)), std::string::npos);
    EXPECT_NE(form.find(std::string("<\0F\0 \0N\0a\0m\0e\0", 14)), std::string::npos) << "the form template";
    fs::remove(templates / "GuideLines" / "Mine.xml");
    fs::remove(templates / "Forms" / "MyForm.xml");
  }
}

// ---- under a window manager ----

std::string Command(const std::string& line) {
  std::string out;
  if (FILE* pipe = popen((line + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The X display and window manager of the suite's openbox run (none in its offscreen run), and
// xdotool to work them as a person does.
bool OnX() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return std::getenv("DISPLAY") && driver && std::string(driver) == "x11" && !Command("command -v xdotool").empty();
}

// The program's visible top-level windows, as the window manager knows them.
std::vector<std::string> WindowsOf(pid_t pid) {
  std::vector<std::string> ids;
  std::istringstream lines(Command("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name ."));
  for (std::string id; std::getline(lines, id);)
    if (!id.empty()) ids.push_back(id);
  return ids;
}

bool WaitUntil(const std::function<bool()>& done, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

class DesignerWindow : public Designer {
 protected:
  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    Designer::TearDown();
  }
  // formhost on the form, shown until its window is closed.
  void Start(const fs::path& form, const std::string& events) {
    // The window shows before the replay has played: a close sent in between would find the form
    // as it was. The replay's last picture says that every step before it is done.
    const std::string done = Temp("replayed.png").string();
    std::ofstream(Temp("events.txt"), std::ios::trunc) << events << "png " << done << "\n";
    std::vector<std::string> args = {(fs::path(ORVEX_BIN_DIR) / "formhost").string(), "--config", Config("1").string(),
                                     "--log", Temp("window-log.txt").string(), form.string(), "--design", "--events",
                                     Temp("events.txt").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, Temp("window-out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
    ASSERT_EQ(posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // One look at the windows both counts them and names the main one: a replay's dialog may come
    // and go in between.
    ASSERT_TRUE(WaitUntil([&] {
      return ReadFileBytes(Temp("window-out.txt")).find("formhost: wrote " + done) != std::string::npos;
    })) << ReadFileBytes(Temp("window-out.txt"));
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitUntil([&] { return (windows = WindowsOf(m_pid)).size() == 1; }))
        << ReadFileBytes(Temp("window-out.txt"));
    m_main = windows.front();
  }
  // Alt+F4 on the main window, as a person closes it through the window manager.
  void CloseMain() {
    Command("xdotool windowactivate --sync " + m_main + " key alt+F4");
  }
  // Closing the window asks to save the changed form: Escape (Cancel) keeps the window and the
  // file as it was (`before`); then Enter (Yes) saves the form and the program ends.
  void CloseAskingCancelThenYes(const fs::path& form, const std::string& before) {
    CloseMain();
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(m_pid).size() == 2; })) << "no question was asked";
    Answer("Escape");
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(m_pid).size() == 1; }));
    EXPECT_EQ(Ended(), -1) << "Cancel closed the window";
    EXPECT_EQ(ReadFileBytes(form), before);
    CloseMain();
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(m_pid).size() == 2; }));
    Answer("Return");
    int code = -1;
    ASSERT_TRUE(WaitUntil([&] { return (code = Ended()) >= 0; })) << "Yes did not close the window";
    EXPECT_EQ(code, 0);
  }
  // The exit code once the program has ended; -1 while it runs.
  int Ended() {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return -1;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  // The X server's own mouse at (x, y) of the main window's client area.
  std::string InWindow(int x, int y) {
    return " mousemove --window " + m_main + " " + std::to_string(x) + " " + std::to_string(y);
  }
  // ... at (x, y) of the form's client area, as a person moves it: the form lies right of the
  // palette and below the menu bar, which take what the window has beyond the form's 300 x 200.
  std::string At(int x, int y) {
    std::istringstream shell(Command("xdotool getwindowgeometry --shell " + m_main));
    int width = 0, height = 0;
    for (std::string line; std::getline(shell, line);) {
      if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    return InWindow(x + width - 300, y + height - 200);
  }
  // xdotool's commands, given to the main window once it is active.
  void Do(const std::string& commands) { Command("xdotool windowactivate --sync " + m_main + " " + commands); }
  void Answer(const char* key) {
    const std::vector<std::string> windows = WindowsOf(m_pid);
    for (const std::string& id : windows)
      if (id != m_main) Command("xdotool windowactivate --sync " + id + " key " + key);
  }

  pid_t m_pid = -1;
  std::string m_main;
};

// A changed form asks before its window closes: Escape keeps the window and the file as they
// are; Enter (Yes) saves the form and the window closes. An unchanged form closes at once.
TEST_F(DesignerWindow, ClosingAChangedFormAsksToSaveItFirst) {
  if (!OnX()) GTEST_SKIP() << "needs the X display and window manager of the suite's openbox run";
  const fs::path form = OwnForm("closing.xml");
  const std::string before = ReadFileBytes(form);
  Start(form, "click 30 30\nidle\nkey ctrl+Right\nidle\n");
  ASSERT_NO_FATAL_FAILURE(CloseAskingCancelThenYes(form, before));
  EXPECT_EQ(Places(form)["B1"], "25,20");

  Start(form, "idle\n");
  CloseMain();
  std::size_t most = 1;
  ASSERT_TRUE(WaitUntil([&] {
    if (m_pid > 0) most = std::max(most, WindowsOf(m_pid).size());
    return Ended() >= 0;
  })) << "the unchanged form did not close";
  EXPECT_EQ(most, 1u) << "the unchanged form asked";
}

// Every binding path of the designer changes the form, so closing the window asks: after
// "Delete Binding..." (the bound item chosen in the list box, then OK) and after OK in the binding
// dialog ("Livetick Setting..."). Cancel keeps the window and the file as they were; Yes saves
// the change.
TEST_F(DesignerWindow, EveryBindingPathMarksTheFormChanged) {
  if (!OnX()) GTEST_SKIP() << "needs the X display and window manager of the suite's openbox run";
  const fs::path form = Temp("quote.xml");
  fs::copy_file(kDist / "Form" / "Quote.xml", form, fs::copy_options::overwrite_existing);
  const auto binds = [](const fs::path& file) {
    int count = 0;
    std::function<void(const orvex::XmlNode&)> walk = [&](const orvex::XmlNode& node) {
      for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
        count += child.GetNodeName() == "bind";
        walk(child);
      }
    };
    orvex::XmlDocument doc;
    EXPECT_TRUE(doc.Load(file.string().c_str()));
    walk(doc.GetDocumentNode());
    return count;
  };
  const int before = binds(form);
  ASSERT_GT(before, 2);
  const std::string original = ReadFileBytes(form);
  // The real-time control RT lies at (400, 8), 32 x 20; the replay ends with a picture, the sign
  // that the program has played it.
  struct Path {
    const char* what;
    std::string events;
    int bindsSaved;
  };
  const Path paths[] = {
      {"Delete Binding...",
       "click 410 15\nidle\nanswer \"Delete Binding...\"\nmodal\n  focus 4012\n  key Down\n  idle\n  png " +
           Picture("unbind-list.png") + "\n  key Return\nend\nclick 410 15 right\nidle\n",
       before - 1},
      {"OK in the binding dialog",
       "answer \"Livetick Setting...\"\nmodal\n  idle\n  png " + Picture("binding-dialog.png") +
           "\n  focus 1\n  key Space\nend\nclick 410 15 right\nidle\n",
       before},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.what);
    std::ofstream(form, std::ios::binary | std::ios::trunc) << original;
    Start(form, path.events);
    ASSERT_NO_FATAL_FAILURE(CloseAskingCancelThenYes(form, original));
    EXPECT_EQ(binds(form), path.bindsSaved);
  }
  Keep("unbind-list.png");
  Keep("binding-dialog.png");
}

// Linked Screen > Config Linked Screen... on the form changes the form: "Events" (0102), the
// second screen of the menu's first folder, chosen by the keys and added, then OK. Closing the window asks; Cancel keeps the window and the file
// as they were, Yes saves the list with the form.
TEST_F(DesignerWindow, ConfiguringTheLinkedScreensMarksTheFormChanged) {
  if (!OnX()) GTEST_SKIP() << "needs the X display and window manager of the suite's openbox run";
  const fs::path form = OwnForm("linked.xml");
  const std::string before = ReadFileBytes(form);
  Start(form, "answer \"Linked Screen>Config Linked Screen...\"\nmodal\n  focus 21225\n  key Down Right Down Down\n"
              "  idle\n  focus 21265\n  key Space\n  idle\n  png " + Picture("linked-dialog.png") +
              "\n  focus 1\n  key Space\nend\nclick 250 180 right\nidle\n");
  ASSERT_NO_FATAL_FAILURE(CloseAskingCancelThenYes(form, before));
  orvex::XmlDocument saved;
  ASSERT_TRUE(saved.Load(form.string().c_str())) << saved.GetErrorText().str();
  EXPECT_EQ(saved.GetDocumentElement().GetFirstChildElement("linked").GetText(), "0102");
  Keep("linked-dialog.png");
}

// Resizing the designer's window through the window manager leaves the form's own size: widened,
// the form stays as it is; narrowed, the view's scroll bars, clicked with the X server's own mouse,
// bring Corner at the form's far end into reach, where it is selected and nudged. Ctrl+S writes
// the form's Width and Height as they were.
TEST_F(DesignerWindow, ResizingTheWindowLeavesTheFormsSizeAndTheBarsReachItsFarEnd) {
  if (!OnX()) GTEST_SKIP() << "needs the X display and window manager of the suite's openbox run";
  const fs::path form = Temp("wide.xml");
  fs::copy_file(kFixtures / "wide.xml", form, fs::copy_options::overwrite_existing);
  Start(form, "idle\n");
  const auto geometry = [&] {
    std::istringstream shell(Command("xdotool getwindowgeometry --shell " + m_main));
    std::pair<int, int> size{0, 0};
    for (std::string line; std::getline(shell, line);) {
      if (line.rfind("WIDTH=", 0) == 0) size.first = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) size.second = std::stoi(line.substr(7));
    }
    return size;
  };
  const auto [width, height] = geometry();
  const auto resize = [&](int w, int h) {
    Command("xdotool windowsize " + m_main + " " + std::to_string(w) + " " + std::to_string(h));
    return WaitUntil([&] { return geometry() == std::make_pair(w, h); });
  };
  const auto saved = [&](const char* corner) {
    return WaitUntil([&] {
      std::map<std::string, std::string> boxes = Boxes(form);
      return boxes["Corner"] == corner && boxes["F"] == "F 0,0 480x398";
    });
  };

  ASSERT_TRUE(resize(width + 240, height + 160));
  const std::string before = ReadFileBytes(form);
  Do("key ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(form) != before; })) << "Ctrl+S saved nothing";
  EXPECT_TRUE(saved("Button 400,350 60x24")) << ReadFileBytes(form);

  // Narrowed to 250 x 200 of view beside the palette.
  const int w = kPaletteWidth + 250, h = height - 398 + 200;
  ASSERT_TRUE(resize(w, h));
  constexpr int kBar = 17;
  // The page areas just short of the far arrows, clicked until each bar is at its end.
  Do("mousemove --window " + m_main + " " + std::to_string(w - kBar / 2) + " " + std::to_string(h - 2 * kBar - 4) +
     " click --repeat 12 --delay 120 1");
  Do("mousemove --window " + m_main + " " + std::to_string(w - 2 * kBar - 4) + " " + std::to_string(h - kBar / 2) +
     " click --repeat 12 --delay 120 1");
  // The form's bottom-right end now meets the view's, left of and above the bars: Corner's middle
  // (430, 362) lies 50 and 36 pixels inside it.
  Do("mousemove --window " + m_main + " " + std::to_string(w - kBar - 50) + " " + std::to_string(h - kBar - 36) +
     " click 1 key ctrl+Right key ctrl+s");
  EXPECT_TRUE(saved("Button 405,350 60x24")) << ReadFileBytes(form);
  CloseMain();
  int code = -1;
  ASSERT_TRUE(WaitUntil([&] { return (code = Ended()) >= 0; })) << "the saved form did not close";
  EXPECT_EQ(code, 0);
}

// The designer worked with the X server's own mouse and keyboard: Label armed on the palette, a
// click makes Label1 at its default size; Button armed, two bands with Shift held make Button1
// and Button2 of the bands' sizes and keep it armed until "Pointer" is clicked. L goes 24 times
// up by Ctrl+Up, 20 pixels past the form's top, and 24 times down by Ctrl+Down, exactly back;
// once more right, then File > Save. The saved form closes without asking and opens again as it was saved.
TEST_F(DesignerWindow, APersonsMouseAndKeysArmTypesMakeControlsNudgeAndSave) {
  if (!OnX()) GTEST_SKIP() << "needs the X display and window manager of the suite's openbox run";
  const fs::path form = OwnForm("person.xml");
  Start(form, "idle\n");
  const auto palette = [&](int row) { return At(-66, 1 + row * 18 + 9) + " click 1"; };
  const auto band = [&](int x0, int y0, int x1, int y1) {
    return At(x0, y0) + " mousedown 1" + At(x0 + 10, y0 + 10) + " sleep 0.1" + At(x1, y1) + " sleep 0.1 mouseup 1";
  };
  Do(palette(kLabelRow) + At(30, 150) + " click 1");
  Do(palette(kButtonRow) + " keydown shift" + band(150, 150, 200, 190) + band(220, 150, 280, 180) + " keyup shift");
  Do(palette(0) + At(40, 110) + " click 1");
  std::string keys = " key --delay 20";
  for (const char* key : {"ctrl+Up", "ctrl+Down"})
    for (int i = 0; i < 24; ++i) keys += std::string(" ") + key;
  Do(keys + " ctrl+Right");
  // File, then its first entry, Save, on the menu that opens below it.
  Do(InWindow(15, 10) + " click 1");
  std::vector<std::string> windows;
  ASSERT_TRUE(WaitUntil([&] { return (windows = WindowsOf(m_pid)).size() == 2; })) << "the File menu did not open";
  for (const std::string& id : windows)
    if (id != m_main) Command("xdotool mousemove --window " + id + " 20 10 click 1");

  const std::map<std::string, std::string> made = {{"Label1", "Label 30,150 50x22"},
                                                   {"Button1", "Button 150,150 50x40"},
                                                   {"Button2", "Button 220,150 60x30"},
                                                   {"L", "Label 25,100 100x20"},
                                                   {"B1", "Button 20,20 80x24"}};
  const auto saved = [&](const fs::path& file) {
    std::map<std::string, std::string> boxes = Boxes(file);
    for (const auto& [name, box] : made)
      if (boxes[name] != box) return false;
    return boxes.size() == 6u + 3u;
  };
  if (!WaitUntil([&] { return saved(form); })) {
    for (const auto& [name, box] : Boxes(form)) ADD_FAILURE() << "saved: " << name << " " << box;
    FAIL() << ReadFileBytes(Temp("window-out.txt"));
  }
  CloseMain();
  std::size_t most = 1;
  int code = -1;
  ASSERT_TRUE(WaitUntil([&] {
    if (m_pid > 0) most = std::max(most, WindowsOf(m_pid).size());
    return (code = Ended()) >= 0;
  })) << "the saved form did not close";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(most, 1u) << "the saved form asked to be saved";
  EXPECT_EQ(ReadFileBytes(Temp("window-log.txt")).find("[Error]"), std::string::npos);

  // Opened again for design, and saved from there unchanged: the same controls in the same places.
  const ProgramRun reopened =
      Edit(form, "idle\n", {"--png", Picture("reopened-by-hand.png"), "--save", Temp("again.xml").string()});
  ASSERT_EQ(reopened.code, 0) << reopened.output << reopened.log;
  EXPECT_TRUE(saved(Temp("again.xml"))) << ReadFileBytes(Temp("again.xml"));
  Keep("reopened-by-hand.png");
}

}  // namespace
