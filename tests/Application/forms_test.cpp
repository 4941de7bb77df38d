// Forms of the application: the login's two form dialogs, and forms opened, found by TR code
// and closed through the application object.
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

// Every screen's script shares the process's one interpreter: a screen that keeps what it takes
// until MemoryError holds only its share of the bound, and a screen opened beside it loads.
TEST_F(ApplicationForms, AScreenThatTakesAllTheMemoryItCanLeavesTheOthersTheirs) {
  Set("Application", "ScriptMemoryLimit", "256");
  WriteFile("Form/Hoard.xml",
            "<Form Name=\"Hoard\" Width=\"200\" Height=\"80\" ScriptLanguage=\"0\"><controls><self></self></controls>"
            "<script><![CDATA[\nkept = []\ndef Hoard_OnLoad(self, arg):\n    try:\n        while True:\n"
            "            kept.append(' ' * 100000)\n    except MemoryError:\n"
            "        Application.Trace('hoard holds %d' % len(kept))\n]]></script></Form>");
  WriteFile("Form/Second.xml",
            "<Form Name=\"Second\" Width=\"200\" Height=\"80\" ScriptLanguage=\"0\"><controls><self></self></controls>"
            "<script><![CDATA[\ndef Second_OnLoad(self, arg):\n"
            "    Application.Trace('second loaded %d' % len(' ' * 20000000))\n]]></script></Form>");
  IFormCtrl* hoard = OpenFormEx(m_pApp, m_hParent, "Hoard.xml");
  ASSERT_NE(hoard, nullptr);
  ASSERT_EQ(CountInLog("hoard holds "), 1) << LogText();
  IFormCtrl* second = OpenFormEx(m_pApp, m_hParent, "Second.xml");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CountInLog("second loaded 20000000"), 1) << LogText();
  EXPECT_EQ(CountInLog("MemoryError"), 0) << LogText();
  m_pApp->CloseForm(second);
  m_pApp->CloseForm(hoard);
}

TEST_F(ApplicationForms, AFormThatDoesNotOpenIsNeitherGivenNorKept) {
  EXPECT_EQ(OpenFormEx(m_pApp, m_hParent, "NoSuchForm.xml"), nullptr);
  EXPECT_EQ(m_pApp->GetForms()->GetSize(), 0);
}
