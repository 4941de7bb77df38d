// The program behind an embedded web page (webview-host): started for a site (platform/embed.h),
// told where to go over a socket of its own, and heard on a thread of its own, which posts a
// message to a window when reports wait. The program and everything it starts (the page's own
// processes) make one process group, ended whole when the host is stopped or destroyed; the
// program itself ends when the browser does.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace orvex::display {

struct PageReport {
  std::string word;  // orvex::page's report words, or kGone
  CString arg;
};

class PageHost {
 public:
  // The report made here when the program has ended or broke the protocol.
  static constexpr std::string_view kGone = "gone";

  PageHost() = default;
  ~PageHost();
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  // The program, beside the platform's libraries.
  static CString ProgramPath();
  // Starts the program for the site; `message` is posted to `notify` when reports wait and none
  // is posted yet. False, with the reason in `why`, when it cannot start.
  bool Start(unsigned long siteId, HWND notify, UINT message, CString* why);
  // Ends the program and its group and waits for it.
  void Stop();
  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  // One command line; false when the program is gone or the argument is longer than an address.
  bool Send(std::string_view word, std::string_view arg = {});
  std::vector<PageReport> TakeReports();

 private:
  void Read();
  void Push(PageReport report);

  pid_t m_pid = 0;
  int m_socket = -1;
  HWND m_notify = nullptr;
  UINT m_message = 0;
  std::thread m_reader;
  std::mutex m_mutex;
  std::condition_variable m_room;
  std::deque<PageReport> m_reports;
  bool m_posted = false;
  bool m_stopping = false;
};

}  // namespace orvex::display
