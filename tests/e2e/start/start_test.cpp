// scripts/start (what ./run.sh runs after the build) as a newcomer runs it without a display: the
// test trading server on a free port with its market moving, the browser signed in as demo with
// the quote board and the chart live (with the desktop, and without it), pictures of both once
// their prices have moved, nothing left running afterwards and nothing written into the build
// folder; and Ctrl+C in the terminal (SIGINT to the script's process group) ends everything it
// started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/win.h"
#include "support/NoProcessLeftBehind.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

using Clock = std::chrono::steady_clock;

// The script with its output on a pipe, in a process group of its own as a shell's job is, with
// no display, on the installation `installation`.
class StartScript {
 public:
  bool Start(const fs::path& installation) {
    int out[2];
    if (pipe2(out, O_CLOEXEC)) return false;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
          entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || entry.rfind("ORVEX_INSTALLATION=", 0) == 0 ||
          entry.rfind("ORVEX_BUILD_DIR=", 0) == 0)
        continue;
      env.push_back(entry);
    }
    env.push_back("ORVEX_INSTALLATION=" + installation.string());
    env.push_back("ORVEX_BUILD_DIR=" + fs::path(ORVEX_BIN_DIR).parent_path().string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = std::string(ORVEX_SOURCE_DIR) + "/scripts/start";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const int rc = posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    m_out = out[0];
    return rc == 0;
  }
  ~StartScript() {
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
      kill(-m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
  }

  // Reads the output until a line holds `text`; false when the script ends or the time runs out.
  bool WaitFor(const std::string& text, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (m_output.find(text) != std::string::npos) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{m_out, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      char chunk[4096];
      const ssize_t n = read(m_out, chunk, sizeof chunk);
      if (n <= 0) return m_output.find(text) != std::string::npos;
      m_output.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // The exit code once it ended (128 + signal), reading what it says meanwhile; -1 on time-out.
  int WaitExit(int ms) {
    WaitFor("\x01never said", ms);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) return -1;
      usleep(20000);
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_t Pid() const { return m_pid; }
  const std::string& Output() const { return m_output; }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_output;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Colours {
  int red = 0;
  int blue = 0;
  int heading = 0;  // the theme's "Grid Heading Back": a grid's heading row and column
};

Colours CountColours(const fs::path& png) {
  Colours counted;
  const std::unique_ptr<CSurface> image = CSurface::LoadPng(png.c_str());
  if (!image) return counted;
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x) {
      const std::uint32_t p = image->Row(y)[x];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      counted.red += r > 150 && g < 90 && b < 90;
      counted.blue += b > 150 && r < 90 && g < 120;
      counted.heading += r == 200 && g == 228 && b == 204;
    }
  return counted;
}

class StartScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    m_installation = fs::path(testing::TempDir()) / ("installation-" + std::to_string(getpid()));
    fs::remove_all(m_installation);
    fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", m_installation, fs::copy_options::recursive);
    m_scratchBefore = Scratch();
  }
  void TearDown() override { fs::remove_all(m_installation); }

  // The run state the script keeps: in a temporary folder of its own, taken away at the end, and
  // never in the build folder (where it once made its run copy and the update site).
  static std::set<std::string> Scratch() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(ORVEX_BIN_DIR).parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("live.", 0) == 0 || name.rfind("update-", 0) == 0) names.insert(name);
    }
    for (const auto& entry : fs::directory_iterator(testing::TempDir())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("orvex-", 0) == 0) names.insert("tmp/" + name);
    }
    return names;
  }

  fs::path m_installation;
  std::set<std::string> m_scratchBefore;
};

}  // namespace

// With the desktop, and without it (MDI=NO), where each screen is a window of its own.
class LiveRoad : public StartScriptTest, public testing::WithParamInterface<bool> {};

TEST_P(LiveRoad, WithoutADisplaySavesPicturesOfTheLiveScreensAndLeavesNothingRunning) {
  if (!GetParam()) {
    const fs::path config = m_installation / "config.xml";
    std::string text = ReadText(config);
    const std::string open = "<NameSpace Name=\"Application\">\n";
    ASSERT_NE(text.find(open), std::string::npos);
    text.insert(text.find(open) + open.size(), "    <Value Key=\"MDI\">NO</Value>\n");
    std::ofstream(config, std::ios::binary | std::ios::trunc) << text;
  }
  StartScript script;
  ASSERT_TRUE(script.Start(m_installation));
  ASSERT_EQ(script.WaitExit(180000), 0) << script.Output();
  const std::string& said = script.Output();
  EXPECT_NE(said.find("start: the test trading server on 127.0.0.1:"), std::string::npos) << said;
  EXPECT_EQ(said.find("did not open"), std::string::npos) << said;
  // The market moves by itself: the screens' prices change soon after the first data.
  std::smatch moved;
  ASSERT_TRUE(std::regex_search(said, moved, std::regex("the prices moved (\\d+) ms after the first data"))) << said;
  EXPECT_LE(std::stol(moved[1]), 5000) << said;
  const fs::path pictures = m_installation / "UserData" / "Temp";
  for (const char* name : {"castimer-live.png", "castimer-0303.png", "castimer-0302.png"}) {
    EXPECT_TRUE(fs::exists(pictures / name)) << name << "\n" << said;
    EXPECT_NE(said.find((pictures / name).string()), std::string::npos) << said;
  }
  // The board's prices are red and blue as they rise and fall; the chart's candles too.
  const Colours board = CountColours(pictures / "castimer-0303.png");
  EXPECT_GT(board.red + board.blue, 200) << "the board shows no prices";
  // The last desk has the chart over the board: the board's picture shows the board itself, its
  // heading row and code column whole (about 44,000 pixels; 1,800 show beside the chart).
  EXPECT_GT(board.heading, 20000) << "the board's picture shows another window over it";
  const Colours chart = CountColours(pictures / "castimer-0302.png");
  EXPECT_GT(chart.red, 300) << "the chart shows no rising candles";
  EXPECT_GT(chart.blue, 300) << "the chart shows no falling candles";
  // The script waited for everything it started: the server, the browser, the channel manager.
  EXPECT_TRUE(orvex::test::NoProcessLeftBehind::LiveChildren().empty());
  EXPECT_EQ(Scratch(), m_scratchBefore);
  // The browser's log went to the installation's user data.
  EXPECT_FALSE(fs::is_empty(m_installation / "UserData" / "Log"));
  if (const char* keep = std::getenv("ORVEX_TEST_SHOTS"))
    for (const char* name : {"castimer-live.png", "castimer-0303.png", "castimer-0302.png"})
      fs::copy_file(pictures / name, fs::path(keep) / ((GetParam() ? "" : "strip-") + std::string(name)),
                    fs::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Desk, LiveRoad, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Desktop" : "WithoutIt"; });

TEST_F(StartScriptTest, CtrlCEndsEverythingTheScriptStarted) {
  StartScript script;
  ASSERT_TRUE(script.Start(m_installation));
  ASSERT_TRUE(script.WaitFor("start: the test trading server on 127.0.0.1:", 60000)) << script.Output();
  // Ctrl+C once the browser has started its channel manager, while the screens wait for data.
  const std::string manager = "Brevant " + std::to_string(script.Pid());
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!::FindWindow(nullptr, manager.c_str()) && Clock::now() < deadline)
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  ASSERT_NE(::FindWindow(nullptr, manager.c_str()), nullptr) << script.Output();
  // Meanwhile the run keeps its state in a temporary folder of its own, not in the build folder.
  std::set<std::string> during = Scratch();
  for (const std::string& name : m_scratchBefore) during.erase(name);
  ASSERT_EQ(during.size(), 1u) << ::testing::PrintToString(during);
  EXPECT_EQ(during.begin()->rfind("tmp/orvex-live.", 0), 0u) << *during.begin();
  ASSERT_EQ(kill(-script.Pid(), SIGINT), 0);
  EXPECT_EQ(script.WaitExit(60000), 130) << script.Output();
  EXPECT_TRUE(orvex::test::NoProcessLeftBehind::LiveChildren().empty()) << script.Output();
  EXPECT_EQ(::FindWindow(nullptr, manager.c_str()), nullptr);
  EXPECT_EQ(Scratch(), m_scratchBefore);
}
