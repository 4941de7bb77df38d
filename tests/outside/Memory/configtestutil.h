// Scratch folders for the configuration and log tests: the store and the log are process-wide,
// so every test works in a folder of its own and never writes beside the fixtures.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Quillon/Log.h"

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-config-XXXXXX").string();
    m_path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  // A copy of tests/outside/Memory/fixtures, so logs and folders land in the scratch folder.
  void CopyFixtures() const {
    std::filesystem::copy(std::string(ORVEX_TEST_DIR) + "/fixtures", m_path,
                          std::filesystem::copy_options::recursive);
  }

 private:
  std::string m_path;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// No log file, no log folder, every level: what a process starts with. A folder left set would
// be re-created by the next line after its scratch folder is gone.
inline void ResetLog() {
  CLog::SetLogDir("");
  CLog::SetLogFile("", TRUE);
  CLog::SetMinLevel(CLog::Info);
}
