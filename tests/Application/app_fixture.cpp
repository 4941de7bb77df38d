#include "app_fixture.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Application/Application.h"
#include "Memory/MemoryImpl.h"
#include "app_protocol.h"
#include "platform/crossprocess.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "support/NoProcessLeftBehind.h"

namespace fs = std::filesystem;

namespace {

// The application starts the stand-in channel manager as it would start the real one.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

LRESULT CALLBACK InboxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case apptest::kManagerStarted:
      ++Reported().starts;
      Reported().argsOk += static_cast<int>(wp);
      return 1;
    case apptest::kManagerClosed: ++Reported().closes; return 1;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND MakeWindow(const char* className, WNDPROC proc, const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClass(&wc);
  return CreateWindowEx(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The programs and libraries of the build, except the programs the installation brings itself.
void LinkBuild(const fs::path& bin) {
  for (const fs::directory_entry& entry : fs::directory_iterator(ORVEX_BIN_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "Brevant" || name.rfind("Tarnwell", 0) == 0 || fs::exists(bin / name)) continue;
    fs::create_symlink(entry.path(), bin / name);
  }
  fs::create_symlink(STANDIN_PROGRAM, bin / "Brevant");
}

}  // namespace

ManagerReport& Reported() {
  static ManagerReport report;
  return report;
}

void AppTest::SetUp() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  // A copy in the test's temporary folder, taken away again when the test ends.
  const fs::path root = fs::temp_directory_path() / "install" / name;
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", root, fs::copy_options::recursive);
  // Programs run on the source tree's installation leave their logs there.
  fs::remove_all(root / "UserData" / "Log");
  fs::create_directories(root / "UserData" / "Log");
  LinkBuild(root / "Bin");
  m_root = root.string();
  m_bin = (root / "Bin").string();
  // The channel manager is started before the configuration file is read, so the folder it is
  // started from must be known before.
  Set("Directory", "Bin", m_bin.c_str());
  Reported() = ManagerReport{};
  m_hInbox = MakeWindow("AppTestInbox", InboxProc, apptest::kInboxTitle);
  // The stand-in manager is another process: the inbox takes its two reports from there.
  for (UINT report : {apptest::kManagerStarted, apptest::kManagerClosed}) orvex::AcceptFromOtherProcesses(m_hInbox, report);
  orvex::test::ClearAnswers();
  orvex::test::TakeQuestions();
}

void AppTest::TearDown() {
  Destroy();
  if (m_hFakeManager && IsWindow(m_hFakeManager)) DestroyWindow(m_hFakeManager);
  DestroyWindow(m_hInbox);
  for (const auto& [nameSpace, key] : m_setValues) CMemoryImpl::SetValue(nameSpace.c_str(), key.c_str(), "");
  orvex::test::ClearAnswers();
  std::error_code ignored;
  fs::remove_all(m_root, ignored);
  fs::remove(fs::path(m_root).parent_path(), ignored);  // the last test's leaves the folder empty
}

void AppTest::FakeManagerWindow() {
  if (m_hFakeManager && IsWindow(m_hFakeManager)) DestroyWindow(m_hFakeManager);
  m_hFakeManager = MakeWindow("AppTestFakeManager", DefWindowProc, apptest::kManagerTitle);
}

void AppTest::Set(const char* nameSpace, const char* key, const char* value) {
  CMemoryImpl::SetValue(nameSpace, key, value);
  m_setValues.emplace_back(nameSpace, key);
}

IApplication* AppTest::Create() {
  m_pApp = CreateApplication(Path("config.xml").c_str());
  return m_pApp;
}

void AppTest::Destroy() {
  if (m_pApp) DestroyApplication(m_pApp);
  m_pApp = nullptr;
}

void AppTest::WriteFile(const std::string& relative, const std::string& text) const {
  std::ofstream(Path(relative), std::ios::binary) << text;
}

std::string AppTest::LogText() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16] = "";
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  std::ifstream in(Path("UserData/Log/") + date + ".log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int AppTest::CountInLog(const std::string& text) const {
  const std::string log = LogText();
  int count = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
  return count;
}

bool AppTest::PumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  return true;
}
