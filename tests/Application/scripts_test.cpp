// Script engines of the application: the engine library per language, the application script
// with its start hook, and the two global objects every engine gets.
#include <filesystem>
#include <string>
#include <vector>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "TypeImpl.h"
#include "app_fixture.h"
#include "platform/messagebox.h"
#include "platform/win.h"

namespace {

// Every test here starts with an application object but no script engine: Create makes none, so a
// test decides itself when the first GetScript call happens and can change files or settings
// before it.
class ApplicationScripts : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The window has to stand before Create, which looks for the manager's window and starts the
    // manager program when it finds none.
    FakeManagerWindow();
    ASSERT_NE(Create(), nullptr);
  }
};

}  // namespace

TEST_F(ApplicationScripts, TheApplicationScriptRunsOnceAndServesItsStartHook) {
  // Must come before the first GetScript: that call brings the application script and its global
  // objects into being, and until then the lookup gives null.
  EXPECT_EQ(m_pApp->GetScriptObject("Application", "Python"), nullptr) << "nothing before the first engine";
  IScript* first = m_pApp->GetScript("Python");
  IScript* second = m_pApp->GetScript("Python");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Two engines were given out but the script's trace appears once, so the second GetScript reuses
  // the application script that the first one loaded.
  EXPECT_EQ(CountInLog("Application script loaded"), 1) << LogText();

  ITypeImpl* application = m_pApp->GetScriptObject("Application", "Python");
  ASSERT_NE(application, nullptr);
  // The Application object has an engine of its own, apart from those given out by GetScript. The
  // start hook is defined there, so it is called on this engine and not on first or second.
  IScript* own = application->GetScript();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, first);
  EXPECT_NE(own->CallFunction("Application_OnStart", "Application", nullptr, nullptr), 0);
  EXPECT_EQ(CountInLog("Application started"), 1) << LogText();

  EXPECT_EQ(m_pApp->ReleaseScript(first, "Python"), 1);
  EXPECT_EQ(m_pApp->ReleaseScript(second, "Python"), 1);
}

TEST_F(ApplicationScripts, ScriptObjectsAreFoundByNameInAnyCase) {
  IScript* engine = m_pApp->GetScript("Python");
  ASSERT_NE(engine, nullptr);
  EXPECT_NE(m_pApp->GetScriptObject("application", "Python"), nullptr);
  ITypeImpl* memory = m_pApp->GetScriptObject("memory", "Python");
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->GetClassName(), CString("Global.Memory.1"));
  // A name that is not one of the global objects gives null, even while an engine exists.
  EXPECT_EQ(m_pApp->GetScriptObject("Form", "Python"), nullptr);
  m_pApp->ReleaseScript(engine, "Python");
}

TEST_F(ApplicationScripts, AFormEngineReachesTheConfigurationAndTheApplication) {
  IScript* engine = m_pApp->GetScript("Python");
  ASSERT_NE(engine, nullptr);
  // The part of the key before "::" is the section and the rest the name, so the script's
  // 'AppTest::Greeting' is read back below as GetValue("AppTest", "Greeting").
  engine->LoadScript(
      "memory.SetValue('AppTest::Greeting', 'hello ' + memory.GetValue('Application::Name'))\n"
      "memory.NewMemory('AppTestSpace', False)\n"
      "Application.Trace('forms=[%s]' % Application.GetForms('*'))\n");
  engine->Run(nullptr);
  EXPECT_EQ(CMemoryImpl::GetValue("AppTest", "Greeting"), "hello Orvex");
  // The store is reached through the class and not through this test's application object, so the
  // value is emptied by hand.
  CMemoryImpl::SetValue("AppTest", "Greeting", "");
  // No form is open, so GetForms gives an empty text; the brackets in the trace make that visible.
  EXPECT_EQ(CountInLog("forms=[]"), 1) << LogText();
  m_pApp->ReleaseScript(engine, "Python");
}

TEST_F(ApplicationScripts, AMissingApplicationScriptIsLoggedAndEnginesStillWork) {
  // Removing the file after Create is early enough, because it is looked for only when the first
  // engine is asked for.
  std::filesystem::remove(Path("Data/Python.script"));
  IScript* engine = m_pApp->GetScript("Python");
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(CountInLog("No application script file : " + Path("Data/Python.script")), 1) << LogText();
  m_pApp->ReleaseScript(engine, "Python");
}

TEST_F(ApplicationScripts, ALanguageWithoutItsLibraryGivesNoEngine) {
  Set("Script_AppTestLanguage", "ScriptDLL", "NoSuchEngine.dll");
  EXPECT_EQ(m_pApp->GetScript("AppTestLanguage"), nullptr);
  EXPECT_EQ(m_pApp->ReleaseScript(nullptr, "AppTestLanguage"), 0);
  EXPECT_EQ(m_pApp->GetScript("Cobol"), nullptr);
  // One line for each call above: GetScript and ReleaseScript of AppTestLanguage, then GetScript
  // of Cobol. Releasing needs the library too, so it logs the failure as well.
  EXPECT_EQ(CountInLog("Critical Error : Can't find script dll"), 3) << LogText();
}

namespace {

// Global because a window procedure has no way to the fixture; a test clears it before use.
std::vector<std::string> g_globalMessages;

LRESULT CALLBACK FormLikeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Both parameters carry text pointers, so they are copied into a string while the message is
  // being handled.
  if (msg != WM_USER + 6) return DefWindowProc(hwnd, msg, wp, lp);
  g_globalMessages.push_back(std::string(reinterpret_cast<const char*>(wp)) + "=" +
                             reinterpret_cast<const char*>(lp));
  return 1;
}

// A script's call of `expression`, traced as "result=<value>".
std::string Evaluate(IScript* engine, const std::string& expression) {
  // The counter gives each call its own marker, such as "result1=" and "result2=", so a log count
  // concerns one call only. The "=" keeps "result1=" from matching inside "result11=".
  static int round = 0;
  const std::string marker = "result" + std::to_string(++round) + "=";
  // The comma after the expression makes a tuple of one, so that a result which is itself a tuple
  // is still formatted as a single value.
  engine->LoadScript(("Application.Trace('" + marker + "%s' % (" + expression + ",))\n").c_str());
  engine->Run(nullptr);
  return marker;
}

}  // namespace

TEST_F(ApplicationScripts, SendMessageReachesEachListedWindowOfThisProgram) {
  WNDCLASS wc{};
  wc.lpfnWndProc = FormLikeProc;
  wc.lpszClassName = "AppTestFormLike";
  RegisterClass(&wc);
  HWND a = CreateWindowEx(0, wc.lpszClassName, "a", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowEx(0, wc.lpszClassName, "b", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  IScript* engine = m_pApp->GetScript("Python");
  ASSERT_NE(engine, nullptr);
  g_globalMessages.clear();
  // The number in the middle is neither window's handle. It must not keep the list from going on
  // to b, nor add a message.
  const std::string handles = std::to_string(HandleToULong(a)) + ",999999," + std::to_string(HandleToULong(b));
  const std::string marker = Evaluate(engine, "Application.SendMessage('" + handles + "', 'type', 'text')");
  EXPECT_EQ(CountInLog(marker + "None"), 1) << LogText();
  EXPECT_EQ(g_globalMessages, (std::vector<std::string>{"type=text", "type=text"}));
  m_pApp->ReleaseScript(engine, "Python");
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(ApplicationScripts, RunDialogShowsFormsOfTheFormFolderOnly) {
  IScript* engine = m_pApp->GetScript("Python");
  ASSERT_NE(engine, nullptr);
  // Empties the record of earlier questions, so that what is taken below comes from this test's
  // calls alone.
  orvex::test::TakeQuestions();
  // The file exists, but its path leads out of the form folder: the call gives None and no dialog
  // is shown.
  const std::string refused = Evaluate(engine, "Application.RunDialog('../config.xml')");
  EXPECT_EQ(CountInLog(refused + "None"), 1) << LogText();
  EXPECT_TRUE(orvex::test::TakeQuestions().empty());

  // The dialog is modal and holds up the script until it is answered, so the answer is queued
  // before the call.
  orvex::test::PushAnswer("IDOK");
  Evaluate(engine, "Application.RunDialog('login.xml', 'args')");
  const std::vector<orvex::ModalQuestion> shown = orvex::test::TakeQuestions();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, CString("Login"));
  m_pApp->ReleaseScript(engine, "Python");
}
