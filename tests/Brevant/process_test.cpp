// The manager as a program: it refuses to run without the launcher's arguments, routes requests
// from other processes (and only from our own programs), and exits once its client windows are
// gone. Every wait is bounded.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "api/Channel.h"
#include "platform/base.h"
#include "platform/display.h"
#include "platform/win.h"
#include "support/NoProcessLeftBehind.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kBin = ORVEX_BIN_DIR;
const std::string kManager = kBin + "/Brevant";
const std::string kClient = kBin + "/brevant_client";
constexpr const char kBrowserClass[] = "Orvex.Glimmet-RB2023A.1";

// Every manager and client a test starts is gone before the program ends.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

// Runs a program to its end (at most `ms`) with `settings` (NAME=VALUE) in place of this process's
// own, and returns what it wrote to stderr and stdout; `code` gets its exit code.
bool RunCapture(const std::vector<std::string>& args, std::string* output, int ms = 20000,
                const std::vector<std::string>& settings = {}, int* code = nullptr) {
  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view name(*entry, std::strcspn(*entry, "="));
    if (std::none_of(settings.begin(), settings.end(),
                     [&](const std::string& s) { return s.compare(0, name.size() + 1, std::string(name) + "=") == 0; }))
      environment.push_back(*entry);
  }
  for (const std::string& setting : settings) environment.push_back(const_cast<char*>(setting.c_str()));
  environment.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char buffer[4096];
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) output->append(buffer, static_cast<size_t>(n));
    ended = n <= 0;
  }
  close(pipeFds[0]);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

HANDLE Start(const std::string& commandLine, const std::string& folder) {
  std::string line = commandLine;
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &info))
    return nullptr;
  CloseHandle(info.hThread);
  return info.hProcess;
}

DWORD ExitCodeAfter(HANDLE process, DWORD ms) {
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process, ms) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  return code;
}

bool PumpUntil(const std::function<bool()>& done, int ms = 20000) { return orvex::display::PumpUntil(done, ms); }

std::string ReadAll(const fs::path& folder) {
  std::string text;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::ifstream in(entry.path());
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return text;
}

std::vector<std::string> g_replies;

LRESULT CALLBACK RequesterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->dwData == COPYDATA_CHANNEL_REPLY && data->cbData > sizeof(ChannelPacketHeader))
      g_replies.emplace_back(static_cast<const char*>(data->lpData) + sizeof(ChannelPacketHeader),
                             data->cbData - sizeof(ChannelPacketHeader) - 1);
    return 1;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(ManagerProgram, RefusesToRunWithoutTheLauncherArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"-main"}, {"-main", "-run", "-again"}, {"-run", "-main"}, {"-Main", "-run"}};
  for (const auto& args : cases) {
    std::vector<std::string> line = {kManager};
    line.insert(line.end(), args.begin(), args.end());
    std::string output;
    ASSERT_TRUE(RunCapture(line, &output)) << "still running with " << args.size() << " arguments";
    EXPECT_NE(output.find("This program can not run directly. please use launcher program."), std::string::npos)
        << output;
  }
}

// Run from a copy in a folder of its own, so the debug log beside the program is the test's.
TEST(ManagerProgram, DebugLogTracesTheStartAndACrash) {
  const TempFolder scratch;
  const fs::path folder = scratch.path();
  fs::copy_file(kManager, folder / "Brevant");
  fs::copy(kBin + "/res", folder / "res", fs::copy_options::recursive);
  std::ofstream(folder / "config.xml") << "<Configuration><NameSpace Name=\"Application\">"
                                          "<Value Key=\"Brevant\">BrevantDebugLog</Value></NameSpace></Configuration>\n";
  setenv("LD_LIBRARY_PATH", kBin.c_str(), 1);
  setenv("DUZ_CHANNEL_DEBUG_LOG", "1", 1);
  DWORD pid = 0;
  std::string line = "\"" + (folder / "Brevant").string() + "\" -main -run";
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const BOOL started =
      CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info);
  unsetenv("DUZ_CHANNEL_DEBUG_LOG");
  unsetenv("LD_LIBRARY_PATH");
  ASSERT_TRUE(started);
  CloseHandle(info.hThread);
  pid = info.dwProcessId;
  // The window is found while its dialog is still starting: the crash waits for the start's end.
  const bool up = PumpUntil([&] {
    std::ifstream in(folder / "Brevant-debug.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FindWindow(nullptr, "BrevantDebugLog") != nullptr && log.find("OnInitDialog complete") != std::string::npos;
  });
  kill(static_cast<pid_t>(pid), SIGSEGV);
  const DWORD code = ExitCodeAfter(info.hProcess, 20000);
  CloseHandle(info.hProcess);
  ASSERT_TRUE(up);
  EXPECT_EQ(code, 128u + SIGSEGV);

  std::ifstream in(folder / "Brevant-debug.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string prefix = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\[pid:)" + std::to_string(pid) + R"(\] )";
  for (const std::string& text :
       {std::string("InitInstance start argc=3 arg1=-main arg2=-run"), std::string("OnInitDialog complete timer=1000"),
        std::string("UNHANDLED_EXCEPTION code=0x0000000B address=0x")}) {
    EXPECT_TRUE(std::regex_search(log, std::regex(prefix + std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                                                                  R"(\$&)"))))
        << text << "\n" << log;
  }
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(address=0x[0-9a-f]{8,}\n)"))) << log;
}

// A manager in a folder of its own: configuration, plug-in list with the fake channel as 7, log.
// It is started by this test, which therefore counts as its client while it runs.
class RunningManager : public ::testing::Test {
 protected:
  static constexpr const char* kTitle = "BrevantUnderTest";

  // The program the manager is started with: this test's process (empty), or a client program
  // mode that starts it ("start": and exits at once; "host": and stays until it is closed);
  // "none": the test starts it itself.
  virtual std::string Starter() const { return ""; }

  void SetUp() override {
    m_folder = m_scratch.path();
    fs::create_directories(m_folder / "Log");
    std::ofstream(m_folder / "config.xml")
        << "<Configuration>\n"
           "  <NameSpace Name=\"Application\"><Value Key=\"Brevant\">" << kTitle << "</Value></NameSpace>\n"
           "  <NameSpace Name=\"Directory\"><Value Key=\"Bin\">" << kBin << "</Value>"
           "<Value Key=\"Log\">Log</Value></NameSpace>\n"
           "  <NameSpace Name=\"File\"><Value Key=\"ChannelPlugIn\">plugins.xml</Value></NameSpace>\n"
           "</Configuration>\n";
    std::ofstream(m_folder / "plugins.xml")
        << "<ChannelPlugIn><Data>"
           "<PlugIn Channel=\"7\" ProgID=\"Fake.Channel.1\" ModuleDLL=\"BrevantFakeChannel.dll\"/>"
           "</Data></ChannelPlugIn>\n";
    WNDCLASS wc{};
    wc.lpfnWndProc = RequesterProc;
    wc.lpszClassName = "BrevantProcessRequester";
    RegisterClass(&wc);
    m_requester = CreateWindowEx(0, "BrevantProcessRequester", "requester", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    g_replies.clear();
    if (Starter() == "none") return;
    if (Starter().empty()) {
      m_manager = Start("\"" + kManager + "\" -main -run", m_folder.string());
      ASSERT_NE(m_manager, nullptr);
    } else {
      m_starter = Start("\"" + kClient + "\" " + Starter() + " \"" + m_folder.string() + "\" " + kTitle, "");
      ASSERT_NE(m_starter, nullptr);
    }
    ASSERT_TRUE(PumpUntil([&] { return (m_window = FindWindow(nullptr, kTitle)) != nullptr; }));
    GetWindowThreadProcessId(m_window, &m_managerPid);

  }

  void TearDown() override {
    if (m_requester) DestroyWindow(m_requester);
    for (HANDLE process : {m_client, m_starter, m_manager}) {
      if (!process) continue;
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
    // A manager that is not our child is ended by its number, should a test have left it running.
    if (!m_manager && m_managerPid && FindWindow(nullptr, kTitle)) kill(static_cast<pid_t>(m_managerPid), SIGKILL);
  }

  // True once the manager's process has ended (one another program started is not ours to wait
  // for: its entry is looked at, a zombie counts as ended).
  bool ManagerEnds(int ms) {
    const std::string stat = "/proc/" + std::to_string(m_managerPid) + "/stat";
    return PumpUntil(
        [&] {
          std::ifstream in(stat);
          const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
          const std::size_t end = text.rfind(')');
          return end == std::string::npos || text.compare(end, 4, ") Z ") == 0;
        },
        ms);
  }

  LRESULT Send(ULONG_PTR tag, const std::string& bytes, HWND requester) {
    COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
    return SendMessage(m_window, WM_COPYDATA, reinterpret_cast<WPARAM>(requester), reinterpret_cast<LPARAM>(&data));
  }

  // Runs brevant_client with `args` to its end; its exit code, or STILL_ACTIVE.
  DWORD Client(const std::string& args, DWORD ms = 60000) {
    HANDLE process = Start("\"" + kClient + "\" " + args, "");
    if (!process) return STILL_ACTIVE;
    const DWORD code = ExitCodeAfter(process, ms);
    if (code == STILL_ACTIVE) TerminateProcess(process, 1);
    CloseHandle(process);
    return code;
  }
  std::string Config() const { return "\"" + (m_folder / "config.xml").string() + "\" "; }

  // Exit code of brevant_client run from `program` asking for channel `tag`.
  DWORD ClientRequest(const std::string& program, int tag) {
    HANDLE process = Start("\"" + program + "\" request " + kTitle + " " + std::to_string(tag), "");
    if (!process) return STILL_ACTIVE;
    const DWORD code = ExitCodeAfter(process, 20000);
    CloseHandle(process);
    return code;
  }

  TempFolder m_scratch;
  fs::path m_folder;
  HANDLE m_manager = nullptr;
  HANDLE m_starter = nullptr;
  DWORD m_managerPid = 0;
  HANDLE m_client = nullptr;
  HWND m_window = nullptr;
  HWND m_requester = nullptr;
};

TEST_F(RunningManager, RoutesRequestsFromOurProgramsOnly) {
  EXPECT_EQ(Send(7, "across processes", m_requester), 1);
  ASSERT_TRUE(PumpUntil([] { return !g_replies.empty(); }));
  EXPECT_EQ(g_replies[0], "across processes");
  EXPECT_EQ(Send(9, "nobody", m_requester), 0);
  // The requester named must be the sender's own window.
  EXPECT_EQ(Send(7, "someone else's window", m_window), 0);

  EXPECT_EQ(ClientRequest(kClient, 7), 1u);
  // The same client copied out of our program folder is a stranger.
  const fs::path foreign = m_folder / "brevant_client";
  fs::copy_file(kClient, foreign, fs::copy_options::overwrite_existing);
  setenv("LD_LIBRARY_PATH", kBin.c_str(), 1);
  EXPECT_EQ(ClientRequest(foreign.string(), 7), 0u);
  unsetenv("LD_LIBRARY_PATH");
  PumpUntil([&] { return ReadAll(m_folder / "Log").find("is not one of our programs") != std::string::npos; }, 10000);
  EXPECT_NE(ReadAll(m_folder / "Log").find("is not one of our programs"), std::string::npos);
}

// Started by a program that is gone at once (as a launcher would), the manager serves whoever
// comes, and closes when they are gone.
class ManagerStartedElsewhere : public RunningManager {
 protected:
  std::string Starter() const override { return "start"; }
};

TEST_F(ManagerStartedElsewhere, ExitsOnceTheBrowserItSawIsGone) {
  m_client = Start("\"" + kClient + "\" window " + kBrowserClass, "");
  ASSERT_NE(m_client, nullptr);
  HWND browser = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (browser = FindWindow(kBrowserClass, nullptr)) != nullptr; }));
  // The manager logs the browser window once it sees it.
  char seen[32];
  std::snprintf(seen, sizeof seen, "hWndMain=%08x", static_cast<unsigned>(HandleToULong(browser)));
  ASSERT_TRUE(PumpUntil([&] { return ReadAll(m_folder / "Log").find(seen) != std::string::npos; }));
  EXPECT_NE(FindWindow(nullptr, kTitle), nullptr);

  PostMessage(browser, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(m_client, 10000), 0u);
  // One tick (2 s) plus five re-checks half a second apart.
  EXPECT_TRUE(ManagerEnds(30000));
  EXPECT_NE(ReadAll(m_folder / "Log").find("WM_CLOSE!!!(5)"), std::string::npos);
  EXPECT_EQ(ReadAll(m_folder / "Log").find(seen, ReadAll(m_folder / "Log").find(seen) + 1), std::string::npos)
      << "the browser window is logged when it changes, not at every tick";
}

TEST_F(ManagerStartedElsewhere, ExitsOnceTheProgramsThatSentRequestsAreGone) {
  EXPECT_EQ(ClientRequest(kClient, 7), 1u);
  EXPECT_TRUE(ManagerEnds(30000)) << "the manager outlived its only client";
}

// A program that starts the manager and opens no browser window (the form host): the manager
// goes when that program goes, whether or not it ever sent a request.
class ManagerStartedByAHost : public RunningManager {
 protected:
  std::string Starter() const override { return "host"; }
};

TEST_F(ManagerStartedByAHost, ExitsOnceTheProgramThatStartedItIsGone) {
  HWND host = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (host = FindWindow("BrevantTestHost", nullptr)) != nullptr; }));
  // Well past a tick: the host lives, so the manager stays.
  PumpUntil([] { return false; }, 2500);
  ASSERT_NE(FindWindow(nullptr, kTitle), nullptr);
  PostMessage(host, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(m_starter, 10000), 0u);
  EXPECT_TRUE(ManagerEnds(30000)) << "the manager outlived the program that started it";
}

// Programs that make the application object, as the browser and the form host do: it starts the
// manager of their installation and closes only the one it started, once nobody else uses it.
class ManagerOfApplications : public RunningManager {
 protected:
  std::string Starter() const override { return "none"; }
};

// A screen that asks for its data as it opens sends the moment the application is made: the
// manager the application started takes the request and the channel answers, start after start.
TEST_F(ManagerOfApplications, ARequestSentAsTheManagerStartsIsAnswered) {
  EXPECT_EQ(Client("app " + Config() + kTitle + " 15", 240000), 0u)
      << "requests sent as the manager started went unanswered (see the client's lines above)";
  EXPECT_EQ(FindWindow(nullptr, kTitle), nullptr) << "a manager outlived the application that started it";
}

// A second program of the installation uses the manager a first one started, and ends: the
// manager is not its to close. The first then ends too, and the manager with it.
TEST_F(ManagerOfApplications, OnlyTheProgramThatStartedTheManagerClosesIt) {
  m_starter = Start("\"" + kClient + "\" apphost " + Config() + kTitle, "");
  ASSERT_NE(m_starter, nullptr);
  HWND host = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (host = FindWindow("BrevantTestHost", nullptr)) != nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return (m_window = FindWindow(nullptr, kTitle)) != nullptr; })) << ReadAll(m_folder / "Log");
  GetWindowThreadProcessId(m_window, &m_managerPid);

  EXPECT_EQ(Client("appuse " + Config() + kTitle), 0u);
  EXPECT_TRUE(IsWindow(m_window)) << "the second program closed the first one's manager\n" << ReadAll(m_folder / "Log");
  // Asked from a program of its own: this test's requests would keep the manager for the test.
  EXPECT_EQ(ClientRequest(kClient, 7), 1u) << "the manager no longer routes";

  PostMessage(host, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(m_starter, 30000), 0u);
  EXPECT_TRUE(ManagerEnds(10000)) << "the program that started the manager did not close it";
}

// The program that started the manager ends while another one still uses it: the manager stays
// for that one, and goes by itself once that one has gone too.
TEST_F(ManagerOfApplications, TheStarterLeavesTheManagerToAProgramStillUsingIt) {
  m_client = Start("\"" + kClient + "\" apphost " + Config() + kTitle, "");
  ASSERT_NE(m_client, nullptr);
  HWND first = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (first = FindWindow("BrevantTestHost", nullptr)) != nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return (m_window = FindWindow(nullptr, kTitle)) != nullptr; }));
  GetWindowThreadProcessId(m_window, &m_managerPid);
  // The second program finds the manager running and uses it.
  m_starter = Start("\"" + kClient + "\" apphost " + Config() + kTitle, "");
  ASSERT_NE(m_starter, nullptr);
  HWND second = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    second = FindWindowEx(nullptr, first, "BrevantTestHost", nullptr);
    if (!second) second = FindWindowEx(nullptr, nullptr, "BrevantTestHost", nullptr);
    return second && second != first;
  }));

  PostMessage(first, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(m_client, 30000), 0u);
  EXPECT_TRUE(IsWindow(m_window)) << "the starter closed the manager another program uses";
  EXPECT_EQ(ClientRequest(kClient, 7), 1u) << "the manager no longer routes";

  PostMessage(second, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(m_starter, 30000), 0u);
  // The manager's own watch: one tick and five re-checks.
  EXPECT_TRUE(ManagerEnds(30000)) << "the manager outlived every program that used it\n" << ReadAll(m_folder / "Log");
}

// Managers on real X displays (Xvfb, each on a display number of its choosing), while this
// process stays off screen: a desktop of its own.
class ManagerOnAnXDisplay : public ManagerOfApplications {
 protected:
  void SetUp() override {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is missing (scripts/install-deps installs it)";
    ManagerOfApplications::SetUp();
  }

  // Starts one more Xvfb; its display name, or "" when it did not start.
  std::string StartDisplay() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string fd = std::to_string(pipeFds[1]);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "640x480x24"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t xvfb = 0;
    const bool spawned = posix_spawn(&xvfb, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned) m_xvfbs.push_back(xvfb);
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    char buffer[32];
    while (spawned && number.find('\n') == std::string::npos && poll(&ready, 1, 20000) > 0) {
      const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) return "";
    return ":" + number.substr(0, number.find('\n'));
  }

  // What a program shown on `display` is given.
  static std::vector<std::string> On(const std::string& display) {
    return {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display};
  }

  // Starts the manager on `display` and waits until a program there finds its window; this
  // process cannot, being on no display.
  bool StartManagerOn(const std::string& display) {
    const std::string oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    const std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", display.c_str(), 1);
    m_manager = Start("\"" + kManager + "\" -main -run", m_folder.string());
    oldDriver.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    oldDisplay.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", oldDisplay.c_str(), 1);
    if (!m_manager) return false;
    std::string found;
    int code = -1;
    if (!RunCapture({kClient, "find", kTitle}, &found, 30000, On(display), &code) || code != 0) return false;
    unsigned long handle = 0, pid = 0;
    if (std::sscanf(found.c_str(), "%lu %lu", &handle, &pid) != 2) return false;
    m_window = ULongToHwnd(static_cast<DWORD>(handle));
    m_managerPid = static_cast<DWORD>(pid);
    return m_managerPid == GetProcessId(m_manager);
  }

  void TearDown() override {
    RunningManager::TearDown();
    for (pid_t xvfb : m_xvfbs) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
  }

  // Times its threads went to sleep so far, each a wake-up to come.
  long long Sleeps() const {
    long long total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(m_managerPid) + "/task", error)) {
      std::ifstream status(task.path() / "status");
      for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atoll(line.c_str() + line.find(':') + 1);
    }
    return total;
  }

  std::vector<pid_t> m_xvfbs;
};

// An idle manager on a real X display sleeps until something comes: its window stays hidden, and
// it must still wait on the display connection rather than look at it every millisecond.
TEST_F(ManagerOnAnXDisplay, WakesAFewTimesASecondWhenIdle) {
  const std::string display = StartDisplay();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  ASSERT_TRUE(StartManagerOn(display)) << "the manager's window did not show on " << display;

  // Its own timers wake it about ten times a second; a wait that polls would be near a thousand.
  const long long before = Sleeps();
  const auto start = std::chrono::steady_clock::now();
  PumpUntil([] { return false; }, 2000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(static_cast<double>(Sleeps() - before) / seconds, 100.0);
}

// Programs of one user and one session folder on two displays: the manager started on one is
// found and serves requests there only. A program on the other display, or on none, finds no
// manager and cannot reach the one it is told of by its handle: as it finds none it starts its
// own, as the browser does.
TEST_F(ManagerOnAnXDisplay, IsFoundAndReachedOnlyFromItsOwnDisplay) {
  const std::string mine = StartDisplay(), other = StartDisplay();
  ASSERT_FALSE(mine.empty()) << "Xvfb did not start";
  ASSERT_FALSE(other.empty()) << "the second Xvfb did not start";
  ASSERT_TRUE(StartManagerOn(mine)) << "the manager's window did not show on " << mine;

  const struct {
    std::vector<std::string> settings;
    int answer;  // brevant_client's exit: 1 served, 2 no manager found
  } cases[] = {
      {On(mine), 1},
      {On(mine + ".0"), 1},
      {On("unix" + mine), 1},
      {On(other), 2},
      {On(mine + ".1"), 2},  // another screen of the display
      {{"SDL_VIDEODRIVER=offscreen", "DISPLAY=" + mine}, 2},
  };
  for (const auto& c : cases) {
    const std::string as = c.settings[0] + " " + c.settings[1];
    std::string said;
    int code = -1;
    ASSERT_TRUE(RunCapture({kClient, "request", kTitle, "7"}, &said, 30000, c.settings, &code)) << as;
    EXPECT_EQ(code, c.answer) << as << "\n" << said;
  }

  // Told of its handle, this process (on no display) still cannot reach it.
  EXPECT_EQ(FindWindow(nullptr, kTitle), nullptr);
  EXPECT_FALSE(IsWindow(m_window));
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(m_window, &pid), 0u);
  char text[64] = "";
  EXPECT_EQ(GetWindowText(m_window, text, sizeof text), 0);
  EXPECT_EQ(Send(7, "from another desktop", m_requester), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeout(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result), 0);
  EXPECT_FALSE(PostMessage(m_window, WM_CLOSE, 0, 0));
  EXPECT_FALSE(SendNotifyMessage(m_window, WM_CLOSE, 0, 0));
  const std::string block = "a batch";
  COPYDATASTRUCT batch{7, static_cast<DWORD>(block.size()), const_cast<char*>(block.data())};
  EXPECT_EQ(orvex::SendCopyDataBatch(m_window, m_requester, &batch, 1, 2000, nullptr), 0u);
  EXPECT_EQ(WaitForSingleObject(m_manager, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the manager ended";
}

// Two installations of one user side by side, each with a configuration whose manager has the
// usual title: the programs of each start and use a manager of their own, and the launcher of one
// closes only that one's manager.
TEST(TwoInstallations, EachHasItsOwnChannelManagerAndItsLauncherClosesOnlyThatOne) {
  const TempFolder scratch;
  struct Installation {
    fs::path folder;
    HANDLE host = nullptr;
    HWND hostWindow = nullptr;
    HWND manager = nullptr;
  } installations[2];
  for (int i = 0; i < 2; ++i) {
    Installation& it = installations[i];
    it.folder = fs::path(scratch.path()) / (i == 0 ? "first" : "second");
    fs::create_directories(it.folder / "Log");
    std::ofstream(it.folder / "config.xml")
        << "<Configuration>\n"
           "  <NameSpace Name=\"Directory\"><Value Key=\"Bin\">" << kBin << "</Value><Value Key=\"Log\">Log</Value>"
           "</NameSpace>\n"
           "  <NameSpace Name=\"File\"><Value Key=\"ChannelPlugIn\">plugins.xml</Value></NameSpace>\n"
           "</Configuration>\n";
    std::ofstream(it.folder / "plugins.xml")
        << "<ChannelPlugIn><Data>"
           "<PlugIn Channel=\"7\" ProgID=\"Fake.Channel.1\" ModuleDLL=\"BrevantFakeChannel.dll\"/>"
           "</Data></ChannelPlugIn>\n";
    // Each program makes the application object of its installation, asks its manager and stays.
    std::vector<HWND> before;
    for (HWND h = nullptr; (h = FindWindowEx(nullptr, h, "BrevantTestHost", nullptr));) before.push_back(h);
    it.host = Start("\"" + kClient + "\" apphost \"" + (it.folder / "config.xml").string() + "\" Brevant", "");
    ASSERT_NE(it.host, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      for (HWND h = nullptr; (h = FindWindowEx(nullptr, h, "BrevantTestHost", nullptr));)
        if (std::find(before.begin(), before.end(), h) == before.end()) it.hostWindow = h;
      return it.hostWindow != nullptr;
    }));
  }
  // Two managers of one title, one per installation, each serving the program of its own.
  std::vector<HWND> managers;
  for (HWND h = nullptr; (h = FindWindowEx(nullptr, h, nullptr, "Brevant"));) managers.push_back(h);
  ASSERT_EQ(managers.size(), 2u);
  for (Installation& it : installations) {
    DWORD hostPid = GetProcessId(it.host);
    const std::string line = "client program " + std::to_string(hostPid) + " uses the manager";
    ASSERT_TRUE(PumpUntil([&] { return ReadAll(it.folder / "Log").find(line) != std::string::npos; }))
        << it.folder << "\n" << ReadAll(it.folder / "Log");
    for (const Installation& other : installations)
      if (&other != &it) EXPECT_EQ(ReadAll(other.folder / "Log").find(line), std::string::npos) << "served by the other";
  }
  // Which is whose: a manager works in its installation's folder.
  for (HWND manager : managers) {
    DWORD pid = 0;
    GetWindowThreadProcessId(manager, &pid);
    for (Installation& it : installations)
      if (fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd") == fs::canonical(it.folder)) it.manager = manager;
  }
  ASSERT_NE(installations[0].manager, nullptr);
  ASSERT_NE(installations[1].manager, nullptr);

  // The first installation's launcher, beside a stand-in updater, closes its manager only.
  fs::copy_file(ORVEX_BIN_DIR "/Orvex", installations[0].folder / "Orvex");
  std::ofstream(installations[0].folder / "Tazzel") << "#!/bin/sh\ntouch \"$(dirname \"$0\")/updater-started\"\n";
  fs::permissions(installations[0].folder / "Tazzel", fs::perms::owner_all);
  HANDLE launcher = Start("\"" + (installations[0].folder / "Orvex").string() + "\"", "");
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(ExitCodeAfter(launcher, 30000), 0u);
  CloseHandle(launcher);
  EXPECT_TRUE(PumpUntil([&] { return fs::exists(installations[0].folder / "updater-started"); }, 10000));
  EXPECT_FALSE(IsWindow(installations[0].manager)) << "the launcher left its installation's manager";
  EXPECT_TRUE(IsWindow(installations[1].manager)) << "the launcher closed the other installation's manager";

  for (Installation& it : installations) {
    PostMessage(it.hostWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeAfter(it.host, 30000), 0u);
    CloseHandle(it.host);
  }
  // The second program started its manager and closed it at its end.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(installations[1].manager); }, 15000));
}

}  // namespace
