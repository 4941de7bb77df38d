// ProgramTest: runs the host programs of the build (formhost, charthost) as a person would from
// a shell, each run in a scratch folder of the test with its own log file: the exit code, what it
// printed (standard output and error together) and its log.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ConfigText.h"
#include "support/ShippedUserData.h"

extern char** environ;

struct ProgramRun {
  int code = -1;
  std::string output;  // stdout and stderr together
  std::string log;
};

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "program-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  std::filesystem::path Temp(const std::string& name) const { return m_dir / name; }

  // The bundled installation's configuration, written to the test's folder with the folders and
  // lists of dist/ named in full, and the user's folder (logs, temporary files, the user's lists)
  // a copy in the test's folder: the programs write nothing into the checkout.
  std::filesystem::path InstallationConfig() {
    namespace fs = std::filesystem;
    const fs::path config = Temp("installation.xml");
    if (fs::exists(config)) return config;
    const fs::path dist = fs::path(ORVEX_SOURCE_DIR) / "dist";
    fs::copy(dist / "UserData", Temp("UserData"), fs::copy_options::recursive);
    orvex::test::ForgetWhatRunsWrote(Temp("UserData"));
    std::string text = ReadFileBytes(dist / "config.xml");
    const auto set = [&](const std::string& key, const std::string& relative, const fs::path& to) {
      text = orvex::test::ReplaceAll(text, "<Value Key=\"" + key + "\">" + relative + "<",
                                     "<Value Key=\"" + key + "\">" + to.string() + "<");
    };
    for (const char* key : {"Form", "Data", "Image", "Ini", "I18N"}) set(key, key, dist / key);
    set("Request", "Data/Request", dist / "Data/Request");
    set("Fennick", "Bin/Fennick.xml", dist / "Bin/Fennick.xml");
    set("ChannelPlugIn", "Bin/ChannelPlugIns.xml", dist / "Bin/ChannelPlugIns.xml");
    set("UserData", "UserData", Temp("UserData"));
    set("Log", "UserData/Log", Temp("UserData/Log"));
    set("Temp", "UserData/Temp", Temp("UserData/Temp"));
    std::ofstream(config, std::ios::binary) << text;
    return config;
  }

  // The program of the bin folder with "--config CONFIG --log LOG" and the arguments, run in the
  // test's folder. Programs it starts in turn (the channel manager) are handed the same
  // configuration, so they too keep their logs and user files in the test's folder.
  ProgramRun RunProgram(const char* program, const std::filesystem::path& config, std::vector<std::string> args) {
    const std::filesystem::path log = Temp("log" + std::to_string(++m_runs) + ".txt");
    const std::filesystem::path out = Temp("out" + std::to_string(m_runs) + ".txt");
    args.insert(args.begin(), {(std::filesystem::path(ORVEX_BIN_DIR) / program).string(), "--config", config.string(),
                               "--log", log.string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
    ProgramRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = ReadFileBytes(out);
    run.log = ReadFileBytes(log);
    return run;
  }

  std::filesystem::path m_dir;
  int m_runs = 0;
};
