// The fixture of the end-to-end tests of the installation's sample screens: a copy of dist/ in
// the test's folder whose configuration points the channel manager at a test trading server
// started on 127.0.0.1, with that server's counters. A failed run keeps its folder to look at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "child_process.h"

namespace e2e {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class InstalledScreenTest : public ::testing::Test {
 protected:
  // `area` names the folder of the suite's runs and the channel manager's window.
  explicit InstalledScreenTest(std::string area) : m_area(std::move(area)) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    m_folder = fs::absolute(fs::path("e2e_" + m_area) / ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    // A copy of the installation, so that its log and user files stay in the test's folder.
    fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", m_folder / "inst", fs::copy_options::recursive);
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                "--port", "0", "--keys-from", (m_folder / "inst" / "config.xml").string(),
                                "--exit-on-eof", "-q"}));
    const std::string port = m_server.WaitLine([](const std::string&) { return true; });
    ASSERT_FALSE(port.empty()) << "the trading server did not start";
    // The channel manager the form host starts reads this configuration from its working folder.
    std::string config = ReadText(m_folder / "inst" / "config.xml");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Brevant">[^<]*<)"),
                                "<Value Key=\"Brevant\">" + m_area + " screen test " + std::to_string(getpid()) + "<");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Port">9100<)"), "<Value Key=\"Port\">" + port + "<");
    std::ofstream(m_folder / "inst" / "config.xml", std::ios::trunc) << config;
  }

  void TearDown() override {
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
    if (!HasFailure()) std::filesystem::remove_all(m_folder.parent_path());
  }

  // The server's counter `name` (from its status line).
  int Counter(const std::string& name) {
    m_server.WriteLine("status");
    const std::string status = m_server.WaitLineWith("ok status");
    std::smatch match;
    return std::regex_search(status, match, std::regex(" " + name + "=(\\d+)")) ? std::stoi(match[1]) : -1;
  }

  std::string m_area;
  std::filesystem::path m_folder;
  ChildProcess m_server;
};

}  // namespace e2e
