// The start-up chain as users run it: the launcher of an installation starts its updater, which
// brings the installation up to date from the update server (HTTP, HTTPS or FTP on 127.0.0.1) and
// starts the browser (here a stand-in that writes down its arguments). The outcome is read as a
// script would: exit codes and the installation's log file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/NoProcessLeftBehind.h"
#include "test_servers.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

auto* const g_processes = orvex::test::NoProcessLeftBehind::Install();

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Publish(const fs::path& source, const fs::path& server) {
  std::vector<std::string> args = {"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/update-server/publish.py",
                                   source.string(), server.string(), "--compress", "Bin/*", "--compress", "Launcher/*"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The name of a program that has ended and not been waited for yet.
std::string ProgramName(pid_t pid) {
  std::string name = Read("/proc/" + std::to_string(pid) + "/comm");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

struct ChainRun {
  int launcher = -1;
  int updater = -1;
  std::vector<std::string> browser;  // the browser's arguments; empty when it was not started
  std::string log;                   // the lines this run added to the installation's log
};

class StartupChain : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvex-chain-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_scratch = pattern;
    m_app = m_scratch / "Orvex Installation";
    Write(m_scratch / "source/Data/MainMenu.xml", "<menu>메뉴</menu>");
    Write(m_scratch / "source/Bin/libSample.so", std::string(300000, 's') + "end");
    Write(m_scratch / "source/Image/logo.bmp", "BM logo");
    Write(m_scratch / "source/Form/0101.xml", "<form/>");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_scratch, ec);
  }

  // A fresh installation: the launcher, the updater with its layouts, the browser stand-in, the
  // configuration and the server list; nothing else.
  void MakeInstallation(const std::string& servers, const std::string& caFile = "") {
    fs::create_directories(m_app / "Bin/res/Tazzel");
    fs::copy_file(ORVEX_BIN_DIR "/Orvex", m_app / "Orvex");
    fs::copy_file(ORVEX_BIN_DIR "/Tazzel", m_app / "Tazzel");
    for (const auto& entry : fs::directory_iterator(ORVEX_BIN_DIR "/res/Tazzel"))
      fs::copy_file(entry.path(), m_app / "Bin/res/Tazzel" / entry.path().filename());
    Write(m_app / "Bin/Castimer",
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > browser-args.part && mv browser-args.part browser-args.txt\n");
    fs::permissions(m_app / "Bin/Castimer", fs::perms::owner_all);
    Write(m_app / "config.xml", "<Configuration><NameSpace Name=\"Application\"><Value Key=\"ShowError\">No</Value>"
                                "<Value Key=\"CAFile\">" + caFile + "</Value></NameSpace></Configuration>\n");
    Write(m_app / "Data/AutoUpdate.xml", "<AutoUpdate>\n" + servers + "</AutoUpdate>\n");
  }

  // The server's content: the source folder, and a table entry that points outside.
  void PublishSource() {
    const fs::path server = m_scratch / "server";
    ASSERT_TRUE(Publish(m_scratch / "source", server));
    std::string table = Read(server / "MainVerTbl.xml");
    table.insert(table.find("</MAINVERTBL>"), "  <MAINVER NAME=\"evil.txt\" PATH=\"../escape\">1</MAINVER>\n");
    Write(server / "MainVerTbl.xml", table);
  }

  std::string LogText() const {
    std::string text;
    if (!fs::exists(m_app / "UserData/Log")) return text;
    for (const auto& entry : fs::directory_iterator(m_app / "UserData/Log")) text += Read(entry.path());
    return text;
  }

  // Starts the launcher and waits for the chain to end: the launcher, the updater it started (ours
  // to wait for once the launcher has gone) and the browser the updater started.
  ChainRun RunChain() {
    ChainRun run;
    const std::size_t logBefore = LogText().size();
    fs::remove(m_app / "browser-args.txt");
    const std::string launcher = (m_app / "Orvex").string();
    char* argv[] = {const_cast<char*>(launcher.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.launcher = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (run.updater < 0 && std::chrono::steady_clock::now() < deadline) {
      siginfo_t info{};
      if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid > 0) {
        const bool updater = ProgramName(info.si_pid) == "Tazzel";
        waitpid(info.si_pid, &status, 0);
        if (updater) run.updater = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        continue;
      }
      usleep(10000);
    }
    run.log = LogText().substr(logBefore);
    if (run.log.find("The browser is started") == std::string::npos) return run;
    const fs::path args = m_app / "browser-args.txt";
    while (!fs::exists(args) && std::chrono::steady_clock::now() < deadline) usleep(10000);
    std::istringstream in(Read(args));
    for (std::string line; std::getline(in, line);) run.browser.push_back(line);
    return run;
  }

  fs::path m_scratch;
  fs::path m_app;
};

// A fresh installation is brought to the server's version and the browser started with the
// server's name; the next start finds nothing new and starts the browser at once.
TEST_F(StartupChain, FreshInstallationIsUpdatedAndStartedOverEachProtocol) {
  PublishSource();
  web_test::ServerProcess http;
  ASSERT_TRUE(http.Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root",
                          m_scratch.string(), "-q"}));
  ASSERT_TRUE(web_test::MakeCertificate(m_scratch));
  web_test::ServerProcess https;
  ASSERT_TRUE(https.Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root",
                           m_scratch.string(), "--tls-cert", (m_scratch / "cert.pem").string(), "--tls-key",
                           (m_scratch / "key.pem").string(), "-q"}));
  web_test::ServerProcess ftp;
  ASSERT_TRUE(ftp.Start({"/usr/bin/python3", web_test::FtpServerScript(), "--port", "0", "--root",
                         (m_scratch / "server").string(), "--user", "updater", "--password", "pass word", "-q"}));
  struct Case {
    const char* name;
    std::string entry;
  };
  const Case cases[] = {
      {"Web Site", "<server name=\"Web Site\" root=\"/server\">http://127.0.0.1:" + std::to_string(http.Port()) +
                       "</server>\n"},
      {"Secure Site", "<serverhttp name=\"Secure Site\" root=\"/server\">https://127.0.0.1:" +
                          std::to_string(https.Port()) + "</serverhttp>\n"},
      {"File Site", "<server name=\"File Site\" id=\"updater\" password=\"pass word\" port=\"" +
                        std::to_string(ftp.Port()) + "\">127.0.0.1</server>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_app);
    MakeInstallation(c.entry, (m_scratch / "cert.pem").string());
    const ChainRun first = RunChain();
    EXPECT_EQ(first.launcher, 0);
    EXPECT_EQ(first.updater, 0) << first.log;
    EXPECT_EQ(first.browser, (std::vector<std::string>{"-main", std::string("-") + c.name}));
    EXPECT_EQ(Read(m_app / "Data/MainMenu.xml"), "<menu>메뉴</menu>");
    EXPECT_EQ(Read(m_app / "Bin/libSample.so"), std::string(300000, 's') + "end");
    EXPECT_EQ(Read(m_app / "Image/logo.bmp"), "BM logo");
    EXPECT_FALSE(fs::exists(m_app / "Form/0101.xml"));
    EXPECT_EQ(Read(m_app / "MainVerTbl.xml"), Read(m_scratch / "server/MainVerTbl.xml"));
    EXPECT_NE(first.log.find("Invalid Path : ../escape/evil.txt"), std::string::npos) << first.log;
    EXPECT_FALSE(fs::exists(m_scratch / "escape"));

    Write(m_app / "Form/0101.xml", "<form/>");  // as the browser fetches it when it opens
    const ChainRun second = RunChain();
    EXPECT_EQ(second.updater, 0) << second.log;
    EXPECT_NE(second.log.find("No upgrade is required."), std::string::npos) << second.log;
    EXPECT_EQ(second.log.find("Downloading"), std::string::npos) << second.log;
    EXPECT_EQ(second.browser, first.browser);
  }
}

// A new launcher and a new updater travel in the Launcher folder; each takes effect at the next
// start, and the start after that reaches the browser with the new programs in place.
TEST_F(StartupChain, NewLauncherAndUpdaterTakeEffectOnTheNextRuns) {
  const std::string newLauncher = Read(ORVEX_BIN_DIR "/Orvex") + "\nlauncher 2";
  const std::string newUpdater = Read(ORVEX_BIN_DIR "/Tazzel") + "\nupdater 2";
  Write(m_scratch / "source/Launcher/Orvex.bin", newLauncher);
  Write(m_scratch / "source/Launcher/Tazzel.bin", newUpdater);
  PublishSource();
  web_test::ServerProcess http;
  ASSERT_TRUE(http.Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root",
                          m_scratch.string(), "-q"}));
  MakeInstallation("<server name=\"Local\" root=\"/server\">http://127.0.0.1:" + std::to_string(http.Port()) +
                   "</server>\n");

  const ChainRun first = RunChain();
  EXPECT_EQ(first.updater, 0) << first.log;
  EXPECT_NE(first.log.find("Lancher program is modified, please rerun"), std::string::npos) << first.log;
  EXPECT_TRUE(first.browser.empty());
  EXPECT_EQ(Read(m_app / "Orvex"), newLauncher);

  const ChainRun second = RunChain();
  EXPECT_EQ(second.launcher, 0) << "the new launcher runs";
  EXPECT_EQ(second.updater, 0) << second.log;
  EXPECT_NE(second.log.find("Brindlow program is modified, please rerun"), std::string::npos) << second.log;
  EXPECT_TRUE(second.browser.empty());
  EXPECT_EQ(Read(m_app / "Tazzel"), newUpdater);

  const ChainRun third = RunChain();
  EXPECT_EQ(third.updater, 0) << third.log;
  EXPECT_EQ(third.log.find("modified"), std::string::npos) << third.log;
  EXPECT_EQ(third.browser, (std::vector<std::string>{"-main", "-Local"}));
}

// A script sees a failed update in the updater's exit code and its log; nothing was installed.
TEST_F(StartupChain, AFailedUpdateEndsWithItsCodeAndChangesNothing) {
  PublishSource();
  Write(m_scratch / "server/Image/logo.bmp", "not the file the table describes");
  web_test::ServerProcess http;
  ASSERT_TRUE(http.Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root",
                          m_scratch.string(), "-q"}));
  MakeInstallation("<server name=\"Local\" root=\"/server\">http://127.0.0.1:" + std::to_string(http.Port()) +
                   "</server>\n");
  Write(m_app / "Data/MainMenu.xml", "old menu");
  const ChainRun run = RunChain();
  EXPECT_EQ(run.launcher, 0);
  EXPECT_EQ(run.updater, 3) << run.log;
  EXPECT_NE(run.log.find("CRC Error : Image/logo.bmp"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("The installation is unchanged."), std::string::npos) << run.log;
  EXPECT_TRUE(run.browser.empty());
  EXPECT_EQ(Read(m_app / "Data/MainMenu.xml"), "old menu");
  EXPECT_FALSE(fs::exists(m_app / "Bin/libSample.so"));
  EXPECT_FALSE(fs::exists(m_app / "MainVerTbl.xml"));
}

}  // namespace
