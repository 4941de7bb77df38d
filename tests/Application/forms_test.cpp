// Forms of the application: the login's two form dialogs, and forms opened, found by TR code
// and closed through the application object.
#include <cstdlib>
#include <string>
#include <vector>

#include "Application/Application.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "app_fixture.h"
#include "platform/messagebox.h"
#include "platform/win.h"

namespace {

class ApplicationForms : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    FakeManagerWindow();
    ASSERT_NE(Create(), nullptr);
    ASSERT_NE(m_pApp->GetMenuManager()->Load(Path("Data/MainMenu.xml").c_str()), 0);
    m_hParent = CreateWindowEx(0, "STATIC", "AppTestParent", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                               nullptr);
  }
  void TearDown() override {
    Destroy();
    DestroyWindow(m_hParent);
    AppTest::TearDown();
  }

  // The captions of the modal dialogs shown since the last call, in order.
  static std::vector<std::string> Shown() {
    std::vector<std::string> captions;
    for (const orvex::ModalQuestion& question : orvex::test::TakeQuestions())
      if (question.kind == "Dialog") captions.emplace_back(question.caption.GetString());
    return captions;
  }

  // Screens' scripts may take 256 MB together. Filling that is what a hoarding screen does, and
  // on a loaded machine it may take longer than the default script time limit: a stop there would
  // end the hoard early and say nothing about memory, so the limit stays far from the work.
  void BoundScriptMemoryOnly() {
    Set("Application", "ScriptMemoryLimit", "256");
    Set("Application", "ScriptTimeLimit", "600");
  }

  HWND m_hParent = nullptr;
};

using Captions = std::vector<std::string>;

}  // namespace

TEST_F(ApplicationForms, LoginShowsTheLoginFormThenTheCodeDownloadFormAsModalDialogs) {
  orvex::test::PushAnswer("IDOK");
  orvex::test::PushAnswer("IDOK");
  EXPECT_EQ(m_pApp->Login(nullptr), 1);
  EXPECT_EQ(Shown(), (Captions{"Login", "CodeDown"}));
}

TEST_F(ApplicationForms, CancellingTheLoginFormEndsBeforeTheCodeDownloadForm) {
  orvex::test::PushAnswer("IDCANCEL");
  EXPECT_EQ(m_pApp->Login(nullptr), 0);
  EXPECT_EQ(Shown(), (Captions{"Login"}));
  orvex::test::PushAnswer("IDOK");
  orvex::test::PushAnswer("IDCANCEL");
  EXPECT_EQ(m_pApp->Login(nullptr), 0);
  EXPECT_EQ(Shown(), (Captions{"Login", "CodeDown"}));
}

// A form that closes itself as it starts (the reply to its start's request came at once, say)
// ends its dialog with the code it gives, not as cancelled.
TEST_F(ApplicationForms, AFormClosingItselfAsItStartsEndsItsDialogWithItsCode) {
  WriteFile("Form/CodeDown.xml",
            "<Form Name=\"CodeDown\" Width=\"200\" Height=\"80\" ScriptLanguage=\"0\"><controls><self></self></controls>"
            "<script><![CDATA[\ndef CodeDown_OnLoad(self, arg):\n    CodeDown.Close(True, \"\")\n]]></script></Form>");
  orvex::test::PushAnswer("IDOK");
  EXPECT_EQ(m_pApp->Login(nullptr), 1);
  EXPECT_EQ(Shown(), (Captions{"Login"}));
}

TEST_F(ApplicationForms, OfflineWorkSkipsTheLogin) {
  Set("Application", "OffLine", "1");
  EXPECT_EQ(m_pApp->Login(nullptr), 1);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ApplicationForms, OpenFormExOpensAFormOfTheFormFolderFoundByItsTrCodeUntilClosed) {
  IFormCtrl* form = OpenFormEx(m_pApp, m_hParent, "Main.xml");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetTrCode(), CString("0101"));
  EXPECT_NE(form->GetFormHwnd(), nullptr);
  IFormCtrl* found = nullptr;
  ASSERT_EQ(m_pApp->FindForm("0101", found), 1);
  EXPECT_EQ(found, form);
  EXPECT_EQ(m_pApp->RedrawForms(), 1);

  m_pApp->CloseForm(form);
  EXPECT_EQ(m_pApp->GetForms()->GetSize(), 0);
  EXPECT_EQ(m_pApp->FindForm("0101", found), 0);
  EXPECT_EQ(found, nullptr);
}

TEST_F(ApplicationForms, FindFormGivesTheFirstOpenedOfOneTrCode) {
  IFormCtrl* first = m_pApp->OpenForm(m_hParent, Path("Form/Events.xml").c_str(), 1, "a", "7777", nullptr);
  IFormCtrl* second = m_pApp->OpenForm(m_hParent, Path("Form/Main.xml").c_str(), 1, nullptr, "7777", nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetMenuItem(), nullptr) << "a TR code given: the menu is not asked";
  IFormCtrl* found = nullptr;
  ASSERT_EQ(m_pApp->FindForm("7777", found), 1);
  EXPECT_EQ(found, first);
  m_pApp->CloseForm(first);
  ASSERT_EQ(m_pApp->FindForm("7777", found), 1);
  EXPECT_EQ(found, second);
  m_pApp->CloseForm(second);
}

namespace {

// A screen that keeps what it takes until MemoryError, and a screen that takes `megabytes` as it
// loads.
constexpr const char* kHoardForm =
    "<Form Name=\"Hoard\" Width=\"200\" Height=\"80\" ScriptLanguage=\"0\"><controls><self></self></controls>"
    "<script><![CDATA[\nkept = []\ndef Hoard_OnLoad(self, arg):\n    try:\n        while True:\n"
    "            kept.append(' ' * 100000)\n    except MemoryError:\n"
    "        Application.Trace('hoard holds %d' % len(kept))\n]]></script></Form>";

std::string LoaderForm(const char* name, int megabytes) {
  return std::string("<Form Name=\"") + name +
         "\" Width=\"200\" Height=\"80\" ScriptLanguage=\"0\"><controls><self></self></controls>"
         "<script><![CDATA[\ndef " + name + "_OnLoad(self, arg):\n    Application.Trace('" + name +
         " loaded %d' % len(' ' * " + std::to_string(megabytes * 1000000) + "))\n]]></script></Form>";
}

// What each hoard said it holds, in the order they said it.
std::vector<int> HoardsHeld(const std::string& log) {
  std::vector<int> held;
  const std::string said = "hoard holds ";
  for (std::size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1))
    held.push_back(std::atoi(log.c_str() + at + said.size()));
  return held;
}

}  // namespace

// Every screen's script shares the process's one interpreter: a screen that keeps what it takes
// until MemoryError holds only its share of the bound, and a screen opened beside it loads.
TEST_F(ApplicationForms, AScreenThatTakesAllTheMemoryItCanLeavesTheOthersTheirs) {
  BoundScriptMemoryOnly();
  WriteFile("Form/Hoard.xml", kHoardForm);
  WriteFile("Form/Second.xml", LoaderForm("Second", 20));
  IFormCtrl* hoard = OpenFormEx(m_pApp, m_hParent, "Hoard.xml");
  ASSERT_NE(hoard, nullptr);
  ASSERT_EQ(CountInLog("hoard holds "), 1) << LogText();
  IFormCtrl* second = OpenFormEx(m_pApp, m_hParent, "Second.xml");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CountInLog("Second loaded 20000000"), 1) << LogText();
  EXPECT_EQ(CountInLog("MemoryError"), 0) << LogText();
  m_pApp->CloseForm(second);
  m_pApp->CloseForm(hoard);
}

// However many screens take all they can one after another, none takes the room of the screens
// opened after it: a fifth screen loads beside four such, and what they held is free again once
// they close, for a screen that takes all it can to take as much as the first did.
TEST_F(ApplicationForms, ScreensThatTakeAllTheMemoryTheyCanLeaveRoomForTheNextAndGiveItBackAsTheyClose) {
  BoundScriptMemoryOnly();
  WriteFile("Form/Hoard.xml", kHoardForm);
  WriteFile("Form/Later.xml", LoaderForm("Later", 5));
  std::vector<IFormCtrl*> hoards;
  for (int i = 0; i < 4; ++i) {
    hoards.push_back(OpenFormEx(m_pApp, m_hParent, "Hoard.xml"));
    ASSERT_NE(hoards.back(), nullptr);
    ASSERT_EQ(CountInLog("hoard holds "), i + 1) << LogText();
  }
  IFormCtrl* later = OpenFormEx(m_pApp, m_hParent, "Later.xml");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(CountInLog("Later loaded 5000000"), 1) << LogText();
  EXPECT_EQ(CountInLog("MemoryError"), 0) << LogText();
  m_pApp->CloseForm(later);
  for (IFormCtrl* hoard : hoards) m_pApp->CloseForm(hoard);

  IFormCtrl* again = OpenFormEx(m_pApp, m_hParent, "Hoard.xml");
  ASSERT_NE(again, nullptr);
  const std::vector<int> held = HoardsHeld(LogText());
  ASSERT_EQ(held.size(), 5u) << LogText();
  for (int each : held) EXPECT_GT(each, 0) << LogText();
  EXPECT_NEAR(held[4], held[0], held[0] / 10) << LogText();
  m_pApp->CloseForm(again);
}

namespace {

// Screens that keep what they take until their language's out-of-memory error, and loaders that
// make a text of 2 MB as they load, in each language a form may choose.
struct LanguageForms {
  const char* language;
  const char* hoard;   // script of the form "Hoard<language>"
  const char* loader;  // script of the form "Loader<language>"
};

const LanguageForms kLanguageForms[] = {
    {"0",
     "kept = []\ndef HoardPython_OnLoad(self, arg):\n    try:\n        while True:\n            kept.append(' ' * 100000)\n"
     "    except MemoryError:\n        Application.Trace('hoard holds %d' % len(kept))\n",
     "def LoaderPython_OnLoad(self, arg):\n    Application.Trace('loader made %d' % len(' ' * 2000000))\n"},
    {"2",
     "var kept = [];\nfunction HoardJScript_OnLoad(self, arg) {\n  try {\n    for (;;) kept.push(' '.repeat(100000) + kept.length);\n"
     "  } catch (e) {\n    Application.Trace('hoard holds ' + kept.length + ' ' + e.message);\n  }\n}\n",
     "function LoaderJScript_OnLoad(self, arg) {\n  Application.Trace('loader made ' + ' '.repeat(2000000).length);\n}\n"},
    {"1",
     "Dim kept()\nSub HoardVBScript_OnLoad(self, arg)\n  ReDim kept(0)\n  On Error Resume Next\n  Do\n"
     "    ReDim Preserve kept(UBound(kept) + 1)\n    kept(UBound(kept)) = Space(50000)\n  Loop Until Err.Number <> 0\n"
     "  Application.Trace \"hoard holds \" & UBound(kept) & \" \" & Err.Description\nEnd Sub\n",
     "Sub LoaderVBScript_OnLoad(self, arg)\n  Application.Trace \"loader made \" & Len(Space(1000000)) * 2\nEnd Sub\n"},
};

std::string ScriptForm(const std::string& name, const char* language, const char* script) {
  return "<Form Name=\"" + name + "\" Width=\"200\" Height=\"80\" ScriptLanguage=\"" + language +
         "\"><controls><self></self></controls><script><![CDATA[\n" + script + "]]></script></Form>";
}

const char* LanguageName(const char* number) {
  return std::string(number) == "0" ? "Python" : std::string(number) == "2" ? "JScript" : "VBScript";
}

}  // namespace

// Every script language a form may choose takes its memory from the one bound: screens in all
// three languages, opened one after another and each taking all it can until its language's error,
// leave 1, 5 and 12 of them open, and a screen in any language opened then still loads; closed,
// they give all they held back.
TEST_F(ApplicationForms, ScreensOfEveryLanguageTakeTheirMemoryFromOneBoundAndGiveItBack) {
  BoundScriptMemoryOnly();
  for (const LanguageForms& forms : kLanguageForms) {
    const std::string language = LanguageName(forms.language);
    WriteFile("Form/Hoard" + language + ".xml", ScriptForm("Hoard" + language, forms.language, forms.hoard));
    WriteFile("Form/Loader" + language + ".xml", ScriptForm("Loader" + language, forms.language, forms.loader));
  }
  std::vector<IFormCtrl*> hoards;
  int loaded = 0;
  for (const int open : {1, 5, 12}) {
    while (static_cast<int>(hoards.size()) < open) {
      const std::string language = LanguageName(kLanguageForms[hoards.size() % 3].language);
      hoards.push_back(OpenFormEx(m_pApp, m_hParent, ("Hoard" + language + ".xml").c_str()));
      ASSERT_NE(hoards.back(), nullptr);
      ASSERT_EQ(CountInLog("hoard holds "), static_cast<int>(hoards.size())) << language << ": " << LogText();
    }
    for (const LanguageForms& forms : kLanguageForms) {
      const std::string language = LanguageName(forms.language);
      IFormCtrl* loader = OpenFormEx(m_pApp, m_hParent, ("Loader" + language + ".xml").c_str());
      ASSERT_NE(loader, nullptr);
      EXPECT_EQ(CountInLog("loader made 2000000"), ++loaded) << language << " beside " << open << " greedy screens";
      m_pApp->CloseForm(loader);
    }
  }
  const std::vector<int> held = HoardsHeld(LogText());
  for (int each : held) EXPECT_GT(each, 0) << LogText();
  EXPECT_EQ(CountInLog("Out of memory"), 8) << "the JScript and VBScript screens meet their language's error";
  for (IFormCtrl* hoard : hoards) m_pApp->CloseForm(hoard);

  // Closed, the screens gave back what they held: the first three, opened again in their order,
  // take as much as they did.
  std::vector<IFormCtrl*> again;
  for (std::size_t l = 0; l < 3; ++l) {
    const std::string language = LanguageName(kLanguageForms[l].language);
    again.push_back(OpenFormEx(m_pApp, m_hParent, ("Hoard" + language + ".xml").c_str()));
    ASSERT_NE(again.back(), nullptr);
    const std::vector<int> now = HoardsHeld(LogText());
    ASSERT_EQ(now.size(), 13 + l) << LogText();
    EXPECT_NEAR(now.back(), held[l], held[l] / 10) << language;
  }
  for (IFormCtrl* hoard : again) m_pApp->CloseForm(hoard);
}

TEST_F(ApplicationForms, AFormThatDoesNotOpenIsNeitherGivenNorKept) {
  EXPECT_EQ(OpenFormEx(m_pApp, m_hParent, "NoSuchForm.xml"), nullptr);
  EXPECT_EQ(m_pApp->GetForms()->GetSize(), 0);
}
