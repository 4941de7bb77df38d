// The dialog libraries: the library a dialog ID names, loaded from the bin folder once per ID,
// a failed load logged and answered with no dialog, and every library freed at the end.
#include <filesystem>

#include "api/ComDialog.h"
#include "app_fixture.h"
#include "platform/dynlib.h"

namespace {

class DialogLibraries : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    FakeManagerWindow();
    ASSERT_NE(Create(), nullptr);
  }
};

int LiveDialogs() {
  const HMODULE library = GetModuleHandle("AppTestDialog.dll");
  auto live = library ? reinterpret_cast<int (*)()>(GetProcAddress(library, "AppTestLiveDialogs")) : nullptr;
  return live ? live() : -1;
}

}  // namespace

TEST_F(DialogLibraries, ALibraryThatDoesNotLoadIsLoggedAndGivesNoDialog) {
  WriteFile("Bin/libBrokenDialog.so", "not a library");
  // A folder in the ID's first part never reaches a library outside the bin folder, even one
  // that would load.
  std::filesystem::create_directory(Path("Bin/sub"));
  std::filesystem::create_symlink(std::filesystem::read_symlink(Path("Bin/libAppTestDialog.so")),
                                  Path("Bin/sub/libAppTestDialog.so"));
  const struct {
    const char* id;
    const char* file;
  } cases[] = {
      {"Missing.Any.1", "MissingDialog.dll"},
      {"Broken.Any.1", "BrokenDialog.dll"},
      {"sub/AppTest.One.1", "sub/AppTestDialog.dll"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m_pApp->CreateComDialog(c.id, 1, nullptr), nullptr) << c.id;
    EXPECT_EQ(CountInLog(std::string("Can not Load Dll : ") + c.file), 1) << c.id << "\n" << LogText();
  }
  // Nothing is cached for a failure: the next request tries again.
  EXPECT_EQ(m_pApp->CreateComDialog("Missing.Any.1", 1, nullptr), nullptr);
  EXPECT_EQ(CountInLog("Can not Load Dll : MissingDialog.dll"), 2);
}

TEST_F(DialogLibraries, DialogsOfSeveralIdsGoBackToTheirLibraryWhichIsFreedAtTheEnd) {
  IComDialog* one = m_pApp->CreateComDialog("AppTest.One.1", 1, nullptr);
  IComDialog* two = m_pApp->CreateComDialog("AppTest.Two.1", 1, nullptr);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(m_pApp->CreateComDialog("AppTest.Other.1", 1, nullptr), nullptr) << "an ID the library does not serve";
  EXPECT_EQ(LiveDialogs(), 2);
  m_pApp->DestroyComDialog("AppTest.One.1", one, 1);
  m_pApp->DestroyComDialog("AppTest.Two.1", two, 1);
  EXPECT_EQ(LiveDialogs(), 0);
  EXPECT_EQ(CountInLog("Can not Load Dll"), 0) << LogText();

  Destroy();
  EXPECT_EQ(GetModuleHandle("AppTestDialog.dll"), nullptr);
}
