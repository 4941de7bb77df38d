// Designer dialogs as the form designer uses them: the form host opens a form for design. The
// real-time update control's "Livetick Setting..." opens the binding dialog, fields are dragged
// onto the control's items, and the saved form keeps what OK bound and nothing of a cancelled
// run. Ctrl+R opens the request generator on the selected data source: a record inserted there
// stays after Escape and is gone again after Close, which leaves the bindings to its fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// The form host starts the channel manager; neither may outlive the tests.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();
const fs::path kFixtures = fs::path(ORVEX_TEST_DIR) / "fixtures";

// The OK (or Cancel) button of the binding dialog, in its client area.
constexpr const char* kOk = "click 611 342";
constexpr const char* kCancel = "click 719 342";

class DesignerSession : public ProgramTest {
 protected:
  // The installation's configuration with the push definition of the fixture as RealType 1.
  fs::path Config() {
    const fs::path config = InstallationConfig();
    fs::create_directories(Temp("Request"));
    fs::copy_file(kFixtures / "QuoteTick.xml", Temp("Request/QuoteTick.xml"), fs::copy_options::overwrite_existing);
    std::string text = ReadFileBytes(config);
    text = orvex::test::SetConfigValue(text, "Request", Temp("Request").string());
    text = orvex::test::SetConfigValue(text, "Files", ",QuoteTick.xml");
    std::ofstream(config, std::ios::binary | std::ios::trunc) << text;
    return config;
  }
  // The binding dialog's session: Bid dragged onto the item Bid, Code onto KeyField, then `close`.
  std::string Events(const char* close) {
    return std::string("answer \"Livetick Setting...\"\nmodal\n") +
           "down 470 135\nmove 485 137\nmove 60 115\nup 60 115\nidle\n"
           "down 470 95\nmove 485 97\nmove 60 95\nup 60 95\nidle\n"
           "png " + Temp("binding.png").string() + "\n" + close + "\nend\nclick 160 30 right\nidle\n";
  }
  ProgramRun Design(const fs::path& form, const std::string& events, const char* saved) {
    std::vector<std::string> args{form.string(), "--design", "--save", Temp(saved).string()};
    if (!events.empty()) {
      std::ofstream(Temp("events.txt"), std::ios::trunc) << events;
      args.insert(args.end(), {"--events", Temp("events.txt").string()});
    }
    return RunProgram("formhost", Config(), args);
  }
  // The bindings the saved form gives the control RT, item to field.
  std::map<std::string, std::string> Binds(const char* saved) {
    orvex::XmlDocument doc;
    EXPECT_TRUE(doc.Load(Temp(saved).c_str())) << doc.GetErrorText().str();
    std::map<std::string, std::string> binds;
    Collect(doc.GetDocumentNode(), binds);
    return binds;
  }
  void Collect(const orvex::XmlNode& node, std::map<std::string, std::string>& binds) {
    for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      if (child.GetNodeName() == "Livetick" && child.GetAttribute("Name") == "RT") {
        orvex::XmlNode list = child.GetFirstChildElement("binds");
        for (orvex::XmlNode bind = list ? list.GetFirstChildElement() : list; bind; bind = bind.GetNextSiblingElement())
          binds[bind.GetAttribute("key").str()] = bind.GetAttribute("value").str();
      }
      Collect(child, binds);
    }
  }
};

TEST_F(DesignerSession, OkBindsTheDraggedFieldsAndTheSavedFormKeepsThem) {
  const ProgramRun run = Design(kFixtures / "binding-form.xml", Events(kOk), "bound.xml");
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  const std::map<std::string, std::string> bound{{"Bid", "Quote.Out.Bid"}, {"KeyField", "Quote.InRec.Code"}};
  EXPECT_EQ(Binds("bound.xml"), bound);
  auto picture = CSurface::LoadPng(Temp("binding.png").c_str());
  ASSERT_TRUE(picture) << "the dialog was not pictured";
  if (const char* keep = std::getenv("ORVEX_TEST_SHOTS"))
    fs::copy_file(Temp("binding.png"), fs::path(keep) / "designer-binding.png", fs::copy_options::overwrite_existing);

  // Opened again for design and saved untouched, the form still binds the same.
  const ProgramRun again = Design(Temp("bound.xml"), "", "again.xml");
  ASSERT_EQ(again.code, 0) << again.output;
  EXPECT_EQ(Binds("again.xml"), bound);
}

TEST_F(DesignerSession, CancelBindsNothing) {
  const ProgramRun run = Design(kFixtures / "binding-form.xml", Events(kCancel), "cancelled.xml");
  ASSERT_EQ(run.code, 0) << run.output << run.log;
  EXPECT_TRUE(Binds("cancelled.xml").empty());
}

// The request generator on the data source Quote: Insert on the "input" row adds a record,
// then `close` ends the dialog.
std::string RequestGeneratorEvents(const std::string& picture, const char* close) {
  return std::string("click 40 20\nidle\nmodal\nclick 300 71\nkey Insert\nidle\npng ") + picture + "\n" + close +
         "\nend\nkey ctrl+R\nidle\n";
}

// The names of the input records of the data source Quote in a saved form.
std::vector<std::string> InputRecords(const fs::path& saved) {
  orvex::XmlDocument doc;
  EXPECT_TRUE(doc.Load(saved.string().c_str())) << doc.GetErrorText().str();
  std::vector<std::string> names;
  std::function<void(const orvex::XmlNode&)> walk = [&](const orvex::XmlNode& node) {
    for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      if (child.GetNodeName() == "Cat" && child.GetAttribute("Name") == "Quote") {
        orvex::XmlNode input = child.GetFirstChildElement("definition").GetFirstChildElement("input");
        for (orvex::XmlNode record = input.GetFirstChildElement("record"); record;
             record = record.GetNextSiblingElement("record"))
          names.push_back(record.GetAttribute("Name").str());
      }
      walk(child);
    }
  };
  walk(doc.GetDocumentNode());
  return names;
}

TEST_F(DesignerSession, RequestGeneratorKeepsAnInsertedRecordAfterEscapeAndPutsItBackOnClose) {
  const ProgramRun kept =
      Design(kFixtures / "binding-form.xml", RequestGeneratorEvents(Temp("requestgen.png").string(), "answer IDOK\nkey Escape"),
             "kept.xml");
  ASSERT_EQ(kept.code, 0) << kept.output << kept.log;
  EXPECT_EQ(InputRecords(Temp("kept.xml")), (std::vector<std::string>{"InRec", ""}));
  ASSERT_TRUE(CSurface::LoadPng(Temp("requestgen.png").string().c_str())) << "the dialog was not pictured";
  if (const char* keep = std::getenv("ORVEX_TEST_SHOTS"))
    fs::copy_file(Temp("requestgen.png"), fs::path(keep) / "designer-request-generator.png",
                  fs::copy_options::overwrite_existing);

  // Fields bound first; then the Close button, and OK in its question: the definition is as it
  // was, and the control stays bound to its fields.
  const ProgramRun restored = Design(
      kFixtures / "binding-form.xml",
      Events(kOk) + RequestGeneratorEvents(Temp("closed.png").string(), "answer IDOK\nclick 850 446"), "restored.xml");
  ASSERT_EQ(restored.code, 0) << restored.output << restored.log;
  EXPECT_EQ(InputRecords(Temp("restored.xml")), (std::vector<std::string>{"InRec"}));
  const std::map<std::string, std::string> bound{{"Bid", "Quote.Out.Bid"}, {"KeyField", "Quote.InRec.Code"}};
  EXPECT_EQ(Binds("restored.xml"), bound);
}

}  // namespace
