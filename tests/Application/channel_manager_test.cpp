// The application object's life: its daily log, the channel-manager program it starts and
// closes, and the tick shared by every application object of the process.
#include <filesystem>

#include "Application/Application.h"
#include "Quillon/Log.h"
#include "app_fixture.h"
#include "app_protocol.h"
#include "platform/win.h"

using ApplicationLife = AppTest;

TEST_F(ApplicationLife, OpensTheDailyLogOfTheConfiguredFolderAndLogsTheConfigurationFile) {
  FakeManagerWindow();
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(CountInLog(Path("config.xml")), 1) << LogText();
}

TEST_F(ApplicationLife, ShowErrorNoInAnyCaseKeepsErrorsOffTheConsole) {
  FakeManagerWindow();
  const struct {
    const char* value;
    BOOL showError;
  } cases[] = {{"No", FALSE}, {"no", FALSE}, {"Yes", TRUE}, {"", TRUE}};
  for (const auto& c : cases) {
    Set("Application", "ShowError", c.value);
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(CLog::GetShowError(), c.showError) << "ShowError \"" << c.value << "\"";
    Destroy();
  }
}

TEST_F(ApplicationLife, StartsTheChannelManagerWhenItsWindowIsAbsentAndClosesItAtExit) {
  ASSERT_EQ(FindWindow(nullptr, apptest::kManagerTitle), nullptr);
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(PumpUntil([] { return Reported().starts == 1; })) << "the stand-in never reported";
  EXPECT_EQ(Reported().argsOk, 1) << "started with \"-main -run\"";
  ASSERT_NE(FindWindow(nullptr, apptest::kManagerTitle), nullptr);

  Destroy();
  // The close is sent, so the program has handled it when DestroyApplication returns.
  EXPECT_EQ(Reported().closes, 1);
  EXPECT_EQ(FindWindow(nullptr, apptest::kManagerTitle), nullptr);
}

TEST_F(ApplicationLife, AManagerStartedJustBeforeTheEndIsWaitedForAndClosed) {
  ASSERT_EQ(FindWindow(nullptr, apptest::kManagerTitle), nullptr);
  ASSERT_NE(Create(), nullptr);
  Destroy();  // at once: the manager has not made its window yet
  EXPECT_EQ(Reported().closes, 1) << "the manager does not live on alone";
  EXPECT_EQ(FindWindow(nullptr, apptest::kManagerTitle), nullptr);
}

// The manager another program started is that program's: this application neither starts a
// second one nor closes it.
TEST_F(ApplicationLife, AManagerAlreadyRunningIsNeitherStartedAgainNorClosedAtExit) {
  FakeManagerWindow();
  ASSERT_NE(Create(), nullptr);
  Destroy();
  EXPECT_TRUE(IsWindow(m_hFakeManager)) << "the application closed a manager it did not start";
  EXPECT_EQ(Reported().starts, 0);
  EXPECT_EQ(Reported().closes, 0);
}

TEST_F(ApplicationLife, TheDesignerBesideItKeepsTheChannelManagerRunning) {
  WriteFile("Bin/Tarnwell", "#!/bin/sh\n");
  std::filesystem::permissions(Path("Bin/Tarnwell"), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  FakeManagerWindow();
  ASSERT_NE(Create(), nullptr);
  Destroy();
  EXPECT_TRUE(IsWindow(m_hFakeManager));
}

TEST_F(ApplicationLife, TheTickIsSharedByEveryApplicationObject) {
  FakeManagerWindow();
  IApplication* first = Create();
  IApplication* second = CreateApplication(Path("config.xml").c_str());
  ASSERT_NE(second, nullptr);
  first->SetTick(5);
  EXPECT_EQ(second->GetTick(), 5);
  second->SetTick(0);
  DestroyApplication(second);
}
