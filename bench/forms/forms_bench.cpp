// Opening a form file and painting it the first time, for a form of 200 controls (groups of a
// panel holding eight panels and a timer, written by tools/formgen), for the layout of the Qt
// peer's 200-control form (labels, edits, buttons, combos, check boxes, radios and group panels,
// each with its own font; converted from the peer's .ui by tools/formgen) and, for the part every
// form pays, for a form without controls. "Warm": the same process opens the form again and
// again, so the libraries, the control registry, the painter and Python are loaded already; each
// iteration reads the file, creates the form and its controls, runs the script and paints until
// the message loop is idle (closing the form is not timed). "FirstInProcess": a fresh process per
// iteration makes the application, loads the forms library and the host window untimed, then
// times its first open and paint (what the peer calls its cold open). "First": a fresh formhost
// process per iteration opens the form headless and writes its picture, as the first screen of a
// program start would (loading the program, its libraries and Python included).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CtrlBase.h"
#include "FormLibrary.h"
#include "HostWindow.h"
#include "Memory/MemoryImpl.h"
#include "MessagePump.h"
#include "Quillon/Log.h"
#include "XMLParser.h"
#include "Zellow/CompressImpl.h"
#include "api/FormCtrl.h"
#include "platform/dynlib.h"
#include "platform/tabctrl.h"
#include "platform/winapp.h"
#include "support/FakeApplication.h"
#include "painted.h"

extern char** environ;

namespace {

const std::string kConfig = std::string(ORVEX_SOURCE_DIR) + "/dist/config.xml";
std::string BenchForm(const std::string& name) { return std::string(ORVEX_BENCH_FOLDER) + "/" + name + ".xml"; }
const std::string kScratch = (std::filesystem::temp_directory_path() / "orvex-bench-forms").string();

// One process-wide set-up for the warm case, made on first use and ended before exit.
struct Warm {
  CMemoryImpl memory;
  CWinApp app{"bench_forms"};
  CCompressImpl compress;
  FakeApplication application;
  CFormLibrary library;
  CHostWindow host;
  // The application's own script engine, which the program makes at start: it keeps the script
  // runtime up between forms.
  IScript* appEngine = nullptr;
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
    appEngine = application.GetScript("Python");
    app.m_pMainWnd = &host;
    host.ShowWindow(SW_SHOW);
  }
  ~Warm() {
    if (host.m_hWnd) host.DestroyWindow();
    if (appEngine) application.ReleaseScript(appEngine, "Python");
  }
};
std::unique_ptr<Warm> g_warm;

// Opens the form in the host and pumps until everything has painted; the form, or null.
IFormCtrl* OpenAndPaint(Warm& w, const std::string& path) {
  IFormCtrl* form = w.library.Create();
  form->SetApplication(&w.application);
  if (!form->Open(w.host.m_hWnd, path.c_str())) {
    w.library.Destroy(form);
    return nullptr;
  }
  RECT rect{0, 0, 0, 0};
  form->FindControl(nullptr)->GetRect(&rect);
  w.host.SetForm(form);
  w.host.SetClientSize(rect.right, rect.bottom);
  formhost::PumpUntilIdle(w.app);
  return form;
}

// The controls a form file holds: the elements of every pane of a <controls> element, a
// container's own included. 0 when the file cannot be read.
int ControlsInFile(const std::string& path) {
  CXMLParser parser;
  if (!parser.Open(path.c_str(), 1)) return 0;
  int count = 0;
  auto elements = [](orvex::XmlNode node, auto visit) {
    for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
      if (child.GetNodeType() == orvex::XML_NODE_ELEMENT) visit(child);
  };
  auto walk = [&](orvex::XmlNode node, auto& self) -> void {
    elements(node, [&](orvex::XmlNode child) {
      if (child.GetNodeName() != "controls") return self(child, self);
      elements(child, [&](orvex::XmlNode pane) {
        elements(pane, [&](orvex::XmlNode control) {
          ++count;
          self(control, self);
        });
      });
    });
  };
  walk(parser.GetRoot(), walk);
  return count;
}

// The controls the open form made, itself left out.
int ControlsMade(IFormCtrl* form) {
  CStringArray tags, names;
  form->FindControl(nullptr)->GetControlList(tags, names);
  return static_cast<int>(names.GetSize()) - 1;
}

// Empty when the open form made every control of its file; else what it lacks. A form whose
// control libraries are not found opens without them and would be timed as an empty form.
std::string MissingControls(IFormCtrl* form, const std::string& path) {
  const int want = ControlsInFile(path), made = ControlsMade(form);
  if (made == want) return std::string();
  return "the form made " + std::to_string(made) + " of the " + std::to_string(want) + " controls of " + path +
         " (see " + kScratch + "/warm.log)";
}

// Empty when the open painted the whole form: nothing left to paint in the host or any window in
// it, and none of the marker colour `marker` filled the host with before the open; else what is
// left. A form that made its controls but did not paint them would be timed without its paint.
std::string Unpainted(Warm& w, const bench::PaintMarker& marker) {
  if (!marker.Works()) return "the host's pixels could not be marked before the open";
  auto pending = [](HWND top) {
    if (::GetUpdateRect(top, nullptr, FALSE)) return true;
    bool any = false;
    ::EnumChildWindows(top, [](HWND child, LPARAM found) {
      if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) *reinterpret_cast<bool*>(found) = true;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&any));
    return any;
  };
  if (pending(w.host.m_hWnd)) return "the form was left to paint after the timed open";
  const std::unique_ptr<CSurface> shown = orvex::display::Capture(w.host.m_hWnd, true);
  const int left = shown ? marker.Left(*shown) : -1;
  if (left == 0) return std::string();
  const std::string picture = kScratch + "/unpainted.png";
  if (shown) shown->SavePng(picture.c_str());
  return "the open left " + std::to_string(left) + " pixels of the form unpainted (" + picture + ")";
}

void Close(Warm& w, IFormCtrl* form) {
  w.host.SetForm(nullptr);
  w.library.Destroy(form);
  formhost::PumpUntilIdle(w.app);
}

CSize FormSize(const std::string& path);

void BM_OpenAndPaintWarm(benchmark::State& state, const std::string& name) {
  const std::string path = BenchForm(name);
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("no " + path).c_str());
    return;
  }
  if (!g_warm) g_warm = std::make_unique<Warm>();
  Warm& w = *g_warm;
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  // Each open's own time, so that the median of single opens can be set beside the peer's,
  // which is one: on a busy machine the mean of an iteration count carries the opens that lost
  // the CPU midway, the median of single opens does not.
  // Before each open the host, at the form's size, is filled with a marker colour, which the
  // open's paint must cover.
  const CSize size = FormSize(path);
  w.host.SetClientSize(size.cx, size.cy);
  formhost::PumpUntilIdle(w.app);
  const bench::PaintMarker marker(w.host.m_hWnd);
  marker.Plant();
  std::vector<double> opens;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    IFormCtrl* form = OpenAndPaint(w, path);
    const auto end = std::chrono::steady_clock::now();
    if (!form) {
      state.SkipWithError("the form did not open");
      break;
    }
    state.PauseTiming();
    opens.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    std::string missing = MissingControls(form, path);
    if (missing.empty()) missing = Unpainted(w, marker);
    Close(w, form);
    if (!missing.empty()) {
      state.SkipWithError(missing.c_str());
      break;
    }
    marker.Plant();
    state.ResumeTiming();
  }
  if (opens.empty()) return;
  std::sort(opens.begin(), opens.end());
  state.counters["open_median_ms"] = opens[opens.size() / 2];
  state.counters["open_min_ms"] = opens.front();
}
BENCHMARK_CAPTURE(BM_OpenAndPaintWarm, bench_200, std::string("Bench200"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAndPaintWarm, qt_peer_200, std::string("QtPeer200"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAndPaintWarm, empty, std::string("Bench0"))->Unit(benchmark::kMillisecond);

// A form of one tab control with `tabs` tabs, each page holding a button: the cost of opening it
// (a page window and a pane per tab) and painting it grows with the number of tabs, linearly.
std::string TabForm(int tabs) {
  const std::string path = kScratch + "/Tabs" + std::to_string(tabs) + ".xml";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "<Form Name=\"Tabs\" Width=\"640\" Height=\"400\"><controls><self>"
      << "<Tab Name=\"Pages\" Left=\"10\" Top=\"10\" Width=\"620\" Height=\"380\" TabCount=\"" << tabs
      << "\"><controls>";
  for (int i = 0; i < tabs; ++i)
    out << "<Tab" << i << " Name=\"Page " << i << "\"><Button Name=\"B" << i
        << "\" Left=\"10\" Top=\"10\" Width=\"80\" Height=\"22\"/></Tab" << i << ">";
  out << "</controls></Tab></self></controls></Form>";
  return path;
}

void BM_OpenTabControlWarm(benchmark::State& state) {
  const int tabs = static_cast<int>(state.range(0));
  const std::string path = TabForm(tabs);
  if (!g_warm) g_warm = std::make_unique<Warm>();
  Warm& w = *g_warm;
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  for (auto _ : state) {
    IFormCtrl* form = OpenAndPaint(w, path);
    CCtrlBase* pages = form ? form->FindControl("Pages") : nullptr;
    // Measured only when every tab was made, with its page and the page's control.
    const bool whole = pages && ::SendMessage(pages->GetHwnd(), TCM_GETITEMCOUNT, 0, 0) == tabs &&
                       form->FindControl(("B" + std::to_string(tabs - 1)).c_str());
    state.PauseTiming();
    if (form) Close(w, form);
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the tab control did not open with all its tabs");
      break;
    }
  }
  state.SetComplexityN(tabs);
}
BENCHMARK(BM_OpenTabControlWarm)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The size a form file gives its form (Width and Height of the <Form> element); 0 x 0 when the
// file cannot be read.
CSize FormSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;  // the form files are UTF-16LE; the attributes wanted are ASCII
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
  const std::size_t form = text.find("<Form ");
  auto value = [&](const char* name) {
    const std::size_t at = text.find(name, form);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + std::strlen(name));
  };
  return form == std::string::npos ? CSize(0, 0) : CSize(value(" Width=\""), value(" Height=\""));
}

// The child side of FirstInProcess: everything but the form is made untimed, then the first open
// and paint of the process is timed. Prints the microseconds; the exit code says whether it worked.
int FirstOpenChild(const char* path, const char* before) {
  g_warm = std::make_unique<Warm>();
  if (!g_warm->error.empty()) return 1;
  if (before) {
    IFormCtrl* first = OpenAndPaint(*g_warm, before);
    if (!first) return 1;
    Close(*g_warm, first);
  }
  // The paint target is made before the clock starts, as the peer makes its image untimed.
  const CSize size = FormSize(path);
  g_warm->host.SetClientSize(size.cx, size.cy);
  formhost::PumpUntilIdle(g_warm->app);
  const bench::PaintMarker marker(g_warm->host.m_hWnd);
  marker.Plant();
  const auto start = std::chrono::steady_clock::now();
  IFormCtrl* form = OpenAndPaint(*g_warm, path);
  const auto end = std::chrono::steady_clock::now();
  if (!form) return 1;
  std::string missing = MissingControls(form, path);
  if (missing.empty()) missing = Unpainted(*g_warm, marker);
  if (!missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count()));
  std::fflush(stdout);
  Close(*g_warm, form);
  g_warm.reset();
  return 0;
}

// Runs this program as a FirstOpenChild; the microseconds it printed, or a negative number.
long long RunFirstOpenChild(const std::string& form, const std::string& before) {
  const std::string self = orvex::GetProgramFolder().str() + "/bench_forms";
  std::string command = "'" + self + "' --first-open '" + form + "'";
  if (!before.empty()) command += " '" + before + "'";
  command += " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  long long microseconds = -1;
  if (std::fscanf(pipe, "%lld", &microseconds) != 1) microseconds = -1;
  return pclose(pipe) == 0 ? microseconds : -1;
}

// before: a form opened and closed untimed first ("" for none), so that what any first screen
// starts (the script runtime, the control registry and libraries, the painter) is running.
void BM_OpenAndPaintFirstInProcess(benchmark::State& state, const std::string& name, const std::string& before) {
  const std::string path = BenchForm(name);
  for (auto _ : state) {
    const long long microseconds = RunFirstOpenChild(path, before.empty() ? before : BenchForm(before));
    if (microseconds < 0) {
      state.SkipWithError("the child did not open the form or did not make all its controls");
      break;
    }
    state.SetIterationTime(static_cast<double>(microseconds) / 1e6);
  }
}
BENCHMARK_CAPTURE(BM_OpenAndPaintFirstInProcess, bench_200, std::string("Bench200"), std::string())
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_OpenAndPaintFirstInProcess, qt_peer_200, std::string("QtPeer200"), std::string())
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_OpenAndPaintFirstInProcess, qt_peer_200_after_empty, std::string("QtPeer200"),
                  std::string("Bench0"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int RunFormHost(const std::string& form) {
  std::error_code ignored;
  std::filesystem::remove(kScratch + "/first.log", ignored);  // the log of this run alone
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

void BM_OpenAndPaintFirst(benchmark::State& state, const std::string& name) {
  const std::string path = BenchForm(name);
  for (auto _ : state) {
    if (RunFormHost(path) != 0) {
      state.SkipWithError("formhost failed; see the log in the scratch folder");
      break;
    }
    std::ifstream log(kScratch + "/first.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (text.find("cannot be made") != std::string::npos) {
      state.SkipWithError(("formhost did not make every control; see " + kScratch + "/first.log").c_str());
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_OpenAndPaintFirst, bench_200, std::string("Bench200"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenAndPaintFirst, qt_peer_200, std::string("QtPeer200"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenAndPaintFirst, empty, std::string("Bench0"))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Headless, here and in the formhost children.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::filesystem::create_directories(kScratch);
  CLog::SetLogFile((kScratch + "/warm.log").c_str(), FALSE);
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--first-open") == 0)
    return FirstOpenChild(argv[2], argc == 4 ? argv[3] : nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_warm.reset();
  return 0;
}
