// The form host as the form designer, driven by replays as a person drives it: drags and rubber
// bands run the designer's own loop with the replay's presses, moves and releases even when the
// replay lets the loop run between them; the Design menu inserts a control template chosen in the
// template selection (from the installation's template folder) and edits the menu's rights, which
// only an administering role may do. What OK changed reaches the saved form or MainMenu.xml;
// Cancel changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/xmldocument.h"
#include "support/NoProcessLeftBehind.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();
const fs::path kDist = fs::path(ORVEX_SOURCE_DIR) / "dist";
const fs::path kFixtures = fs::path(ORVEX_TEST_DIR) / "fixtures";

// Named elements of a saved form: their left and top, "left,top".
std::map<std::string, std::string> Places(const fs::path& form) {
  orvex::XmlDocument doc;
  EXPECT_TRUE(doc.Load(form.string().c_str())) << doc.GetErrorText().str();
  std::map<std::string, std::string> places;
  std::function<void(const orvex::XmlNode&)> walk = [&](const orvex::XmlNode& node) {
    for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      if (child.HasAttribute("Name") && child.HasAttribute("Left"))
        places[child.GetAttribute("Name").str()] = (child.GetAttribute("Left") + "," + child.GetAttribute("Top")).str();
      walk(child);
    }
  };
  walk(doc.GetDocumentNode());
  return places;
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

}  // namespace
