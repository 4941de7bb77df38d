// The updater's suite: installations in scratch folders, update servers published from a folder
// of files with tools/update-server/publish.py (Python's own CRC and bzip2), the test web and FTP
// servers of tools/, and an owner that records what the engine shows.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ThessalDialog/UpdateFiles.h"
#include "UpdateEngine.h"
#include "platform/win.h"
#include "test_servers.h"

extern char** environ;

namespace update_test {

namespace fs = std::filesystem;

inline std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string Crc(const std::string& text) {
  return orvex::update::CrcText(orvex::update::Crc32(text.data(), text.size())).c_str();
}

// Every regular file below `folder` with its content, by "/"-separated relative path.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = Read(entry.path());
  return files;
}

// The installation's files, without the temporary folder (which keeps the last table fetched).
inline std::map<std::string, std::string> Installed(const fs::path& app) {
  std::map<std::string, std::string> files = Snapshot(app);
  std::erase_if(files, [](const auto& file) { return file.first.rfind("Temp/", 0) == 0; });
  return files;
}

// Runs a program with its arguments (no shell) to its end; its exit code, -1 when it could not start.
inline int RunToEnd(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Publishes the files of `source` as an update server's content in `server`.
inline bool Publish(const fs::path& source, const fs::path& server, const std::vector<std::string>& compress = {}) {
  std::vector<std::string> args = {"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/update-server/publish.py",
                                   source.string(), server.string()};
  for (const std::string& pattern : compress) args.insert(args.end(), {"--compress", pattern});
  return RunToEnd(args) == 0;
}

struct TableEntry {
  std::string name;
  std::string path;
  std::string crc;
};

inline std::string Table(const std::vector<TableEntry>& entries) {
  std::string text = "<MAINVERTBL>\n";
  for (const TableEntry& e : entries)
    text += "  <MAINVER NAME=\"" + e.name + "\" PATH=\"" + e.path + "\">" + e.crc + "</MAINVER>\n";
  return text + "</MAINVERTBL>\n";
}

// A folder of the test's own, gone with it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvex-update-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return m_path; }
  fs::path operator/(const std::string& name) const { return m_path / name; }

 private:
  fs::path m_path;
};

// What the engine showed: its lines, the progress, the boxes; a hook sees each line as it comes.
class RecordingOwner : public IUpdateOwner {
 public:
  void AddLogLine(const char* text) override {
    lines.emplace_back(text);
    if (onLine) onLine(lines.back());
  }
  void SetProgressRange(int count) override { range = count; }
  void StepProgress(int position) override { positions.push_back(position); }
  const std::atomic<bool>& CancelFlag() const override { return cancel; }
  int ShowMessage(const char* text, const char*, UINT) override {
    boxes.emplace_back(text);
    return IDOK;
  }

  bool Has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  bool HasStart(const std::string& start) const {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
  std::string All() const {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
  }

  std::vector<std::string> lines;
  int range = -1;
  std::vector<int> positions;
  std::vector<std::string> boxes;
  std::atomic<bool> cancel{false};
  std::function<void(const std::string&)> onLine;
};

inline std::string WebServerScript() { return web_test::WebServerScript(); }

}  // namespace update_test
