// What an idle form costs with a web control open, beside the same form without it: the form
// opened as the program opens it (dist/config.xml, the forms library, a host window), the page
// (a data: address, no server) left to settle, then the program's message loop left alone for a
// while. Counters per second of that while: the browser's processor time and wake-ups (voluntary
// context switches), and the processor time of the web page host's process group (the host and
// WebKit's processes). Needs an X display (run under tests/e2e/browser/run_under_xvfb.sh).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CtrlBase.h"
#include "FormLibrary.h"
#include "HostWindow.h"
#include "Memory/MemoryImpl.h"
#include "MessagePump.h"
#include "StdWebCtrl.h"
#include "api/FormCtrl.h"
#include "own_session.h"
#include "platform/display.h"
#include "platform/winapp.h"
#include "support/FakeApplication.h"
#include "support/ProcessTable.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string kConfig = std::string(ORVEX_SOURCE_DIR) + "/dist/config.xml";
constexpr int kIdleSeconds = 10;

const char kPage[] = "data:text/html,<body style='background:%2300c000'><h1>Idle page</h1><input></body>";

struct Host {
  CMemoryImpl memory;
  CWinApp app{"bench_webview"};
  FakeApplication application;
  CFormLibrary library;
  CHostWindow host;
  std::string error;
  Host() {
    CString why;
    if (!memory.Init(kConfig.c_str())) error = "cannot load " + kConfig;
    else if (!library.Load("Holdane.dll", why)) error = why.str();
    else if (!host.CreateHost("bench_webview")) error = "cannot make the host window";
    if (!error.empty()) return;
    // The application's own script engine, which the program makes at start.
    if (!application.GetScript("Python")) error = "no Python script engine";
    app.m_pMainWnd = &host;
    host.ShowWindow(SW_SHOW);
  }
  ~Host() {
    if (host.m_hWnd) host.DestroyWindow();
  }
};

std::string WriteForm(bool web) {
  const std::string path = (std::filesystem::temp_directory_path() / (web ? "bench-webview-web.xml" : "bench-webview-plain.xml")).string();
  std::ofstream(path) << "<F Name=\"F\" Width=\"500\" Height=\"400\"><controls><self>"
                      << "<Label Name=\"L\" Left=\"10\" Top=\"330\" Width=\"200\" Height=\"20\" Text=\"idle\"/>"
                      << (web ? std::string("<Web Name=\"W\" Left=\"10\" Top=\"10\" Width=\"400\" Height=\"300\" URL=\"") + kPage + "\"/>" : "")
                      << "</self></controls></F>";
  return path;
}

// Processor time (user and system) of every process of the group, in seconds.
double GroupCpu(pid_t group) {
  if (group <= 0) return 0;
  unsigned long long ticks = 0;
  for (const ProcessEntry& p : Processes())
    if (p.group == group) ticks += p.ticks;
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Usage {
  double cpu = 0;
  long wakeups = 0;
};

Usage Self() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return Usage{static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                   static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
               u.ru_nvcsw};
}

// The program's loop, left alone for `seconds`.
void Idle(Host& h, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  formhost::PumpUntil(h.app, [&] { return Clock::now() >= end; }, seconds * 1000 + 1000);
}

void BM_IdleForm(benchmark::State& state, bool web) {
  static Host h;
  if (!h.error.empty()) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  if (web && std::strcmp(orvex::display::DriverName(), "x11") != 0) {
    state.SkipWithError("no X display");
    return;
  }
  for (auto _ : state) {
    IFormCtrl* form = h.library.Create();
    if (form) form->SetApplication(&h.application);
    if (!form || !form->Open(h.host.m_hWnd, WriteForm(web).c_str())) {
      state.SkipWithError("the form did not open");
      return;
    }
    pid_t group = 0;
    if (web) {
      auto* control = dynamic_cast<CStdWebCtrl*>(form->FindControl("W"));
      const bool shown = control && formhost::PumpUntil(h.app, [&] { return !control->GetLocationURL().IsEmpty(); }, 60000);
      if (!shown) {
        state.SkipWithError("the page did not complete");
        return;
      }
      group = control->GetHostProcessId();
    }
    Idle(h, 2);  // the page's first paints and the host's start-up settle
    const Usage before = Self();
    const double hostBefore = GroupCpu(group);
    const auto start = Clock::now();
    Idle(h, kIdleSeconds);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage after = Self();
    state.SetIterationTime(seconds);
    state.counters["browser_cpu_ms_per_s"] = (after.cpu - before.cpu) * 1000 / seconds;
    state.counters["wakeups_per_s"] = static_cast<double>(after.wakeups - before.wakeups) / seconds;
    state.counters["host_cpu_ms_per_s"] = (GroupCpu(group) - hostBefore) * 1000 / seconds;
    h.library.Destroy(form);
    formhost::PumpUntilIdle(h.app);
  }
}

BENCHMARK_CAPTURE(BM_IdleForm, without_web_control, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleForm, with_web_control, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string session = bench::EnterOwnSession("webview", argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!session.empty()) std::filesystem::remove_all(session, ec);
  return 0;
}
