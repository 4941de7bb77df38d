// A desktop of the test's own for what the program hands to the desktop's programs: the XDG
// folders point into `root`, so the machine's own programs and choices are not seen, and a
// spreadsheet program may be registered for workbooks that only writes down the file it was
// given. The folders of the process come back when it goes.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace orvex::test {

class ScratchDesktop {
 public:
  static constexpr const char* kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

  explicit ScratchDesktop(const std::filesystem::path& root) : m_root(root) {
    std::filesystem::remove_all(root);
    for (const char* folder : {"data/applications", "sysdata", "config", "sysconfig"})
      std::filesystem::create_directories(root / folder);
    Set("XDG_DATA_HOME", root / "data");
    Set("XDG_DATA_DIRS", root / "sysdata");
    Set("XDG_CONFIG_HOME", root / "config");
    Set("XDG_CONFIG_DIRS", root / "sysconfig");
    // The generic opener: no desktop environment's own is asked.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
      Unset(name);
  }
  ~ScratchDesktop() {
    for (const auto& [name, value] : m_saved)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  ScratchDesktop(const ScratchDesktop&) = delete;
  ScratchDesktop& operator=(const ScratchDesktop&) = delete;

  // A spreadsheet program, the desktop's default for workbooks, that records the file it opens.
  void RegisterSpreadsheet() {
    const std::filesystem::path program = m_root / "sheet-program";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << Recorded().string() << ".part\"\nmv \""
                           << Recorded().string() << ".part\" \"" << Recorded().string() << "\"\n";
    ::chmod(program.c_str(), 0755);
    std::ofstream(m_root / "data/applications/orvex-test-sheet.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test Sheet\nExec=" << program.string() << " %f\nMimeType="
        << kWorkbookType << ";\n";
    std::ofstream(m_root / "config/mimeapps.list") << "[Default Applications]\n" << kWorkbookType << "=orvex-test-sheet.desktop\n";
  }
  // No display to show a program on: the desktop's opener then finds no way to open a file.
  void WithoutDisplay() {
    Unset("DISPLAY");
    Unset("WAYLAND_DISPLAY");
  }
  // Where the spreadsheet program writes the name of the file it was given.
  std::filesystem::path Recorded() const { return m_root / "opened.txt"; }
  // The file the program was given; empty before it ran.
  std::string Opened() const {
    std::ifstream in(Recorded());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  void Remember(const std::string& name) {
    if (m_saved.count(name)) return;
    const char* value = std::getenv(name.c_str());
    m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  void Set(const std::string& name, const std::filesystem::path& value) {
    Remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Remember(name);
    ::unsetenv(name.c_str());
  }

  std::filesystem::path m_root;
  std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace orvex::test
