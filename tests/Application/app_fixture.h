// An installation of its own for each test (dist/ copied into a scratch folder, its Bin folder
// links to the built libraries, the stand-in channel manager as "Brevant"), the test's inbox
// window that the stand-in reports to, and the application made from the installation's
// config.xml.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/Application.h"
#include "platform/types.h"

class AppTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of this process titled "Brevant": the application then finds its channel manager
  // running and starts nothing; not having started it, it leaves it open at its end.
  void FakeManagerWindow();
  // Configuration values set before the application loads its file win over the file's; they
  // are unset again after the test.
  void Set(const char* nameSpace, const char* key, const char* value);
  IApplication* Create();
  void Destroy();

  std::string Path(const std::string& relative) const { return m_root + "/" + relative; }
  void WriteFile(const std::string& relative, const std::string& text) const;
  // The application's daily log, as written so far.
  std::string LogText() const;
  int CountInLog(const std::string& text) const;

  // Runs this thread's messages until `done` holds; false when 20 s pass first.
  static bool PumpUntil(const std::function<bool()>& done);

  std::string m_root;
  std::string m_bin;
  IApplication* m_pApp = nullptr;
  HWND m_hInbox = nullptr;
  HWND m_hFakeManager = nullptr;
  std::vector<std::pair<std::string, std::string>> m_setValues;
};

// What the stand-in channel manager told the inbox.
struct ManagerReport {
  int starts = 0;
  int argsOk = 0;
  int closes = 0;
};
ManagerReport& Reported();
