// Opening a form file and painting it the first time, for a form of 200 controls (groups of a
// panel holding eight panels and a timer, written by tools/formgen) and, for the part every form
// pays, for a form without controls. "Warm": the same process
// opens the form again and again, so the libraries, the control registry, the painter and Python
// are loaded already; each iteration reads the file, creates the form and its controls, runs the
// script and paints until the message loop is idle (closing the form is not timed). "First": a
// fresh formhost process per iteration opens the form headless and writes its picture, as the
// first screen of a program start would (loading the program, its libraries and Python included).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CtrlBase.h"
#include "FormLibrary.h"
#include "HostWindow.h"
#include "Memory/MemoryImpl.h"
#include "MessagePump.h"
#include "Quillon/Log.h"
#include "Zellow/CompressImpl.h"
#include "api/FormCtrl.h"
#include "platform/dynlib.h"
#include "platform/winapp.h"
#include "support/FakeApplication.h"

extern char** environ;

namespace {

const std::string kConfig = std::string(ORVEX_SOURCE_DIR) + "/dist/config.xml";
std::string BenchForm(int controls) {
  return std::string(ORVEX_BENCH_FOLDER) + "/Bench" + std::to_string(controls) + ".xml";
}
const std::string kScratch = (std::filesystem::temp_directory_path() / "orvex-bench-forms").string();

// One process-wide set-up for the warm case, made on first use and ended before exit.
struct Warm {
  CMemoryImpl memory;
  CWinApp app{"bench_forms"};
  CCompressImpl compress;
  FakeApplication application;
  CFormLibrary library;
  CHostWindow host;
  std::string error;

  Warm() {
    CString why;
    if (!memory.Init(kConfig.c_str()))
      error = "cannot load " + kConfig;
    else if (!library.Load("Holdane.dll", why))
      error = why.str();
    else if (!host.CreateHost("bench_forms"))
      error = "cannot make the host window";
    if (!error.empty()) return;
    application.SetCompress(&compress);
    app.m_pMainWnd = &host;
    host.ShowWindow(SW_SHOW);
  }
  ~Warm() {
    if (host.m_hWnd) host.DestroyWindow();
  }
};
std::unique_ptr<Warm> g_warm;

void BM_OpenAndPaintWarm(benchmark::State& state) {
  const std::string path = BenchForm(static_cast<int>(state.range(0)));
  if (!g_warm) g_warm = std::make_unique<Warm>();
  Warm& w = *g_warm;
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  for (auto _ : state) {
    IFormCtrl* form = w.library.Create();
    form->SetApplication(&w.application);
    if (!form->Open(w.host.m_hWnd, path.c_str())) {
      w.library.Destroy(form);
      state.SkipWithError("the form did not open");
      break;
    }
    RECT rect{0, 0, 0, 0};
    form->FindControl(nullptr)->GetRect(&rect);
    w.host.SetForm(form);
    w.host.SetClientSize(rect.right, rect.bottom);
    formhost::PumpUntilIdle(w.app);
    state.PauseTiming();
    w.host.SetForm(nullptr);
    w.library.Destroy(form);
    formhost::PumpUntilIdle(w.app);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAndPaintWarm)->ArgName("controls")->Arg(200)->Arg(0)->Unit(benchmark::kMillisecond);

int RunFormHost(const std::string& form) {
  std::vector<std::string> args = {orvex::GetProgramFolder().str() + "/formhost",
                                   form,
                                   "--config",
                                   kConfig,
                                   "--png",
                                   kScratch + "/first.png",
                                   "--log",
                                   kScratch + "/first.log"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_OpenAndPaintFirst(benchmark::State& state) {
  const std::string path = BenchForm(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (RunFormHost(path) != 0) {
      state.SkipWithError("formhost failed; see the log in the scratch folder");
      break;
    }
  }
}
BENCHMARK(BM_OpenAndPaintFirst)->ArgName("controls")->Arg(200)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Headless, here and in the formhost children.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::filesystem::create_directories(kScratch);
  CLog::SetLogFile((kScratch + "/warm.log").c_str(), FALSE);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_warm.reset();
  return 0;
}
