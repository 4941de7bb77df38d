// A channel manager that an end-to-end test starts before the form host: replayed input comes
// faster than any user, and a request sent before the manager shows its window finds none. The
// form host then uses this manager instead of starting its own.
#pragma once

#include <string>

#include "child_process.h"
#include "platform/window.h"

namespace e2e {

class RunningManager {
 public:
  // Starts the manager in `folder`, whose config.xml names its window `title`; false when no
  // window shows within 15 s.
  bool Start(const std::string& folder, const std::string& title) {
    m_title = title;
    if (!m_process.Start({std::string(ORVEX_BIN_DIR) + "/Brevant", "-main", "-run"}, folder)) return false;
    for (int waited = 0; waited < 15000 && !FindWindow(nullptr, m_title.c_str()); waited += 20)
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    return FindWindow(nullptr, m_title.c_str()) != nullptr;
  }

  // Closes the window if the form host left it open; the exit code, or -1 when it did not end.
  int Stop() {
    if (HWND manager = FindWindow(nullptr, m_title.c_str())) PostMessage(manager, WM_CLOSE, 0, 0);
    return m_process.WaitExit(15000);
  }

 private:
  std::string m_title;
  ChildProcess m_process;
};

}  // namespace e2e
