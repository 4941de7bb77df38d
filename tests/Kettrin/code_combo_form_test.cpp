// The code combo on a form of the forms library, closed the way the browser closes a screen (its
// window destroyed, then the form handed back): the code the user chose is in LastCode.xml, and
// the next run's form opens on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CodeTables.h"
#include "Memory/MemoryImpl.h"
#include "QvCodeComboCtrl.h"
#include "StdContainerManager.h"
#include "StdFormContainer.h"
#include "platform/display.h"
#include "support/FakeApplication.h"
#include "support/FormsEnvironment.h"

namespace {

// The registry holds the combo; the INI, user-data and form folders are the scratch folder.
struct Environment : orvex::test::FormsEnvironment<CWnd> {
  Environment()
      : FormsEnvironment("test_Kettrin", "kettrin-form", "", [](const std::string& root) {
          const std::string registry = root + "/registry.xml";
          std::ofstream(registry) << "<Controls><Standard>"
                                     "<Code ProgID=\"QvControl.CodeComboCtrl.1\" ModuleDLL=\"Kettrin.dll\"/>"
                                     "</Standard></Controls>";
          CMemoryImpl::SetValue("File", "Fennick", registry.c_str());
          for (const char* folder : {"Ini", "UserData", "Form"}) CMemoryImpl::SetValue("Directory", folder, root.c_str());
          std::ofstream(root + "/stock.cmb", std::ios::binary) << "000660=Beta\x7f\x7f\n00593=Long\x7f\x7f\n";
        }) {}
  static Environment& Get() {
    static Environment environment;
    return environment;
  }
};

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CodeComboOnAForm : public ::testing::Test {
 protected:
  void SetUp() override {
    env = &Environment::Get();
    // A fresh run of the program: nothing read or kept yet.
    kettrin::ForgetCodeTables();
    kettrin::TheLastCodes().Clear();
    std::filesystem::remove(env->root + "/LastCode.xml");
    host = ::CreateWindowEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    ::SetActiveWindow(host);
    std::ofstream(env->root + "/form.xml") << "<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                                              "<Code Name=\"Code1\" Left=\"10\" Top=\"10\" Width=\"180\" Height=\"200\" "
                                              "CodeFile=\"stock.cmb\"/></self></controls></F>";
  }
  void TearDown() override {
    Close();
    ::DestroyWindow(host);
    Pump();
    kettrin::TheLastCodes().Clear();
  }
  CQvCodeComboCtrl* Open() {
    form = static_cast<CStdFormContainer*>(CreateMainForm());
    form->SetApplication(&app);
    if (form->Open(host, (env->root + "/form.xml").c_str()) != 1) return nullptr;
    Pump();
    return dynamic_cast<CQvCodeComboCtrl*>(form->FindControl("Code1"));
  }
  // As the application closes a form.
  void Close() {
    if (form) DestroyMainForm(form);
    form = nullptr;
  }
  static CString Shown(CQvCodeComboCtrl* combo) {
    CString text;
    combo->GetWindowText(text);
    return text;
  }

  Environment* env = nullptr;
  FakeApplication app;
  HWND host = nullptr;
  CStdFormContainer* form = nullptr;
};

}  // namespace

TEST_F(CodeComboOnAForm, TheCodeChosenIsKeptWhenTheFormClosesAndShownAtTheNextOpen) {
  CQvCodeComboCtrl* combo = Open();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(Shown(combo), "");
  combo->SetFocus();
  Pump();
  orvex::display::Text("00593");
  Pump();
  ASSERT_EQ(Shown(combo), "00593");

  Close();
  const std::string bytes = ReadFile(env->root + "/LastCode.xml");
  const std::string expected = "<code file='stock.cmb'>00593</code>";
  std::string wide;  // UTF-16LE as written
  for (char c : expected) wide += std::string{c, '\0'};
  EXPECT_NE(bytes.find(wide), std::string::npos) << "LastCode.xml holds no code for stock.cmb";

  // The next run of the program reads the file afresh.
  kettrin::TheLastCodes().Clear();
  combo = Open();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Shown(combo), "00593");
  EXPECT_EQ(combo->GetCurSel(), 1);
}
