// A suite's copy of dist/ starts as the installation ships: the client writes its user data into
// dist/UserData while a developer runs it (./run.sh), and a suite that copied those files along
// would start on that developer's screens, places and start screen instead of none.
#pragma once

#include <filesystem>
#include <system_error>

namespace orvex::test {

// Takes out of a copy of dist/UserData what the client writes there while it runs (the list of
// dist/UserData/.gitignore): the logs and temporary files, the chart folders, the start screen,
// the screens last open and the windows' places, the user's menus and hot keys.
inline void ForgetWhatRunsWrote(const std::filesystem::path& userData) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  for (const char* folder : {"Log", "Temp"}) {
    fs::remove_all(userData / folder, ignored);
    fs::create_directories(userData / folder, ignored);
  }
  fs::remove_all(userData / "Chart", ignored);
  for (const char* file : {"StartScreen.xml", "LastFormLayout.xml", "CastimerLayout.xml", "CastimerPaneLayout.xml",
                           "UserMenu.xml", "UserHotKey.xml"})
    fs::remove(userData / file, ignored);
}

}  // namespace orvex::test
