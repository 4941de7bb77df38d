// The real-time road end to end on 127.0.0.1: the test trading server pushes quotes for the codes
// of a 100-row board; the channel manager's socket channel hands them to this program's real-time
// manager window; the update control writes each into the board's fields, and the grid bound to
// them paints the changed cells at the manager's ticks (RealTimeInterval 16 ms, a display frame, or
// REALTIME_INTERVAL_MS). Where the time goes: each tick's lateness after its period, and the
// time a tick takes to write the changes into the board and paint them, with its processor time
// and how many ticks the kernel interrupted or made fault in pages.
// Latency: from the server's send (a monotonic-clock stamp in every push) to the paint of the
// price cell that shows it, and from the push's arrival in this program to the same paint, at
// 10,000 pushes a second: median and 99th percentile. A push counts as painted when the grid draws
// its row's price cell with its price or a later one of its code; a push to a row in view that
// is never painted fails the benchmark. Throughput: the server pushes as fast as it can; pushes
// applied a second and paints a second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Field.h"
#include "CellType.h"
#include "FieldType.h"
#include "LivetickImpl.h"
#include "LivetickPlugIn.h"
#include "Memory/MemoryImpl.h"
#include "MirrowCtrl.h"
#include "ParserCat.h"
#include "RecordInfo.h"
#include "XMLParser.h"
#include "child_process.h"
#include "manager_folder.h"
#include "own_session.h"
#include "platform/win.h"
#include "support/FakeFormCtrl.h"
#include "support/NullScript.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCodes = 100;
constexpr const char* kPushKey = "S12";  // registration number 12 of the key code S

// What this thread spent: its processor time in microseconds, the times the kernel took the
// processor from it and the page faults it took, to tell a slow tick's own work from its waits.
struct ThreadUse {
  long long cpuMicros = 0;
  long preempted = 0;
  long faults = 0;
  static ThreadUse Now() {
    ThreadUse use;
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    use.cpuMicros = static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000;
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    use.preempted = usage.ru_nivcsw;
    use.faults = usage.ru_minflt + usage.ru_majflt;
    return use;
  }
};

// Microseconds of the monotonic clock, the clock of the server's {sent} stamps.
long long NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// The update control, noting the send stamp, arrival and price of every push it applies, and the
// paints of the board's price cells: a push is painted when its row's cell is drawn with its
// price or with a later push's price of the same code (the newer value has taken its place).
class TimedControl : public CLivetickImpl {
 public:
  int ProcessRealData(const char* type, const char* key, const char* market,
                      CArray<CRecordInfo*, CRecordInfo*>& records) override {
    const int applied = CLivetickImpl::ProcessRealData(type, key, market, records);
    if (!applied) return 0;
    ++m_applied;
    const long row = std::atol(key) - 100000;
    if (row < 0 || row >= kCodes) return applied;
    // A price equal to the cell's leaves the field as it is, and nothing is painted for it.
    std::string price = records[0]->GetField(1)->GetAtStr(0);
    if (price == m_value[row]) return applied;
    m_value[row] = price;
    m_pending[row].push_back({std::atoll(records[0]->GetField(2)->GetAtStr(0)), NowMicros(), std::move(price)});
    return applied;
  }
  void TimerFlush() override {
    const bool any = m_flushes != m_applied;
    m_flushes = m_applied;
    // Where a push's wait goes beyond the period: how late each tick came after the end of the
    // period the one before it began (a tick from a push comes when its batch is applied).
    // The manager calls the control once per subscription (one per code) at each tick: the
    // first call starts the tick.
    const bool first = m_flushCalls++ % kCodes == 0;
    if (first) {
      const long long now = NowMicros();
      if (m_lastTick) m_tickLateMs.push_back((now - m_lastTick) / 1000.0 - m_intervalMs);
      m_lastTick = m_tickStart = now;
      m_tickUse = ThreadUse::Now();
    }
    CLivetickImpl::TimerFlush();
    // The first call applies the tick's changes to the board and the grid paints them now.
    if (first && any) {
      const ThreadUse use = ThreadUse::Now();
      m_tickCostMs.push_back((NowMicros() - m_tickStart) / 1000.0);
      m_tickCpuMs.push_back((use.cpuMicros - m_tickUse.cpuMicros) / 1000.0);
      if (use.preempted != m_tickUse.preempted) ++m_ticksPreempted;
      if (use.faults != m_tickUse.faults) ++m_ticksFaulted;
    }
    if (any) ++m_paints;
  }
  // The price cell of `row` drawn with `text`.
  void Painted(long row, const char* text) {
    if (row < 0 || row >= kCodes) return;
    m_inView[row] = true;
    std::deque<Push>& waiting = m_pending[row];
    std::size_t shown = waiting.size();
    while (shown > 0 && waiting[shown - 1].price != text) --shown;
    if (shown == 0) return;
    const long long now = NowMicros();
    for (std::size_t i = 0; i < shown; ++i) {
      m_fromSendMs.push_back((now - waiting[i].sent) / 1000.0);
      m_fromArrivalMs.push_back((now - waiting[i].arrived) / 1000.0);
    }
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(shown));
  }
  // Pushes to rows in view that no paint has shown yet.
  long Unpainted() const {
    long count = 0;
    for (int row = 0; row < kCodes; ++row)
      if (m_inView[row]) count += static_cast<long>(m_pending[row].size());
    return count;
  }
  void Reset() {
    m_applied = m_flushes = m_paints = 0;
    m_fromSendMs.clear();
    m_fromArrivalMs.clear();
    m_tickLateMs.clear();
    m_tickCostMs.clear();
    m_tickCpuMs.clear();
    m_ticksPreempted = m_ticksFaulted = 0;
    m_lastTick = m_tickStart = 0;
    for (auto& waiting : m_pending) waiting.clear();
  }

  struct Push {
    long long sent, arrived;
    std::string price;
  };
  long m_applied = 0;
  long m_flushes = 0;
  long m_paints = 0;
  std::vector<std::deque<Push>> m_pending = std::vector<std::deque<Push>>(kCodes);
  std::vector<bool> m_inView = std::vector<bool>(kCodes);
  std::vector<std::string> m_value = std::vector<std::string>(kCodes, "0");  // the board's prices
  std::vector<double> m_fromSendMs, m_fromArrivalMs;
  std::vector<double> m_tickLateMs, m_tickCostMs, m_tickCpuMs;
  long m_ticksPreempted = 0, m_ticksFaulted = 0;
  ThreadUse m_tickUse;
  long long m_lastTick = 0, m_tickStart = 0;
  long m_flushCalls = 0;
  int m_intervalMs = 16;
};

// The board's price column draws through this type: it tells the control what each paint showed.
class PaintWatch : public CUGCellType {
 public:
  TimedControl* control = nullptr;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override {
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, current);
    if (control && cell) control->Painted(row, cell->GetText());
  }
};

struct Road {
  fs::path folder;
  std::string title;
  e2e::ChildProcess server;
  e2e::ChildProcess manager;
  HWND managerWindow = nullptr;
  NullScript script;
  std::unique_ptr<FakeFormCtrl> form;
  CFeedwellImpl board;
  CField* code = nullptr;
  CField* price = nullptr;
  CMirrowCtrl* grid = nullptr;
  CParserCat parser;
  std::unique_ptr<TimedControl> control;
  PaintWatch watch;
  int intervalMs = 16;
};
Road* g_road = nullptr;

std::string Server(const std::string& command) {
  g_road->server.WriteLine(command);
  const std::string verb = command.substr(0, command.find(' '));
  return g_road->server.WaitLine([&](const std::string& l) { return l.find(verb) != std::string::npos; }, 40000);
}

// Waits up to `ms` for a message, then handles what is there, a bounded number so that a queue
// that never runs empty still lets the caller look at the clock.
void Pump(int ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  MSG msg;
  for (int n = 0; n < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&msg);
}

void PumpFor(std::chrono::milliseconds time) {
  for (const auto end = Clock::now() + time; Clock::now() < end;) Pump(5);
}

bool StartProcesses(Road& road) {
  const std::string source = ORVEX_SOURCE_DIR;
  if (!road.server.Start({"/usr/bin/python3", source + "/tools/trading-server/trading_server.py", "--port", "0",
                          "--push-format", "000001|{key}|{price}|{sent}|", "--exit-on-eof", "-q"}))
    return false;
  const std::string port = road.server.WaitLine([](const std::string&) { return true; }, 30000);
  if (port.empty()) return false;
  road.folder = fs::temp_directory_path() / ("orvex-realtime-bench-" + std::to_string(getpid()));
  road.title = "BrevantRealtimeBench-" + std::to_string(getpid());
  bench::WriteManagerFolder(road.folder, road.title, port);
  if (!road.manager.Start({std::string(ORVEX_BIN_DIR) + "/Brevant", "-main", "-run"}, road.folder.string()))
    return false;
  for (int i = 0; i < 1500 && !road.managerWindow; ++i) {
    road.managerWindow = FindWindow(nullptr, road.title.c_str());
    if (!road.managerWindow) Pump(10);
  }
  return road.managerWindow != nullptr;
}

// The board's data source with its codes, the grid bound to it as a form file binds it, and
// the update control hooked to the codes.
bool BuildScreen(Road& road) {
  CMemoryImpl::SetValue("Application::Brevant", road.title.c_str());
  // A display frame by default; REALTIME_INTERVAL_MS tries another period.
  const char* interval = std::getenv("REALTIME_INTERVAL_MS");
  road.intervalMs = interval && std::atoi(interval) > 0 ? std::atoi(interval) : 16;
  CMemoryImpl::SetValue("Application", "RealTimeInterval", std::to_string(road.intervalMs).c_str());
  if (!livetick::EnsureManagerWindow()) return false;  // also the push window of the channel
  CLivetickManager& manager = TheLivetickManager();
  manager.SetParser(&road.parser);
  auto push = std::make_unique<CLivetickSource>();
  CRecordInfo* tick = push->AddRecord("Tick", 1, TRUE);
  push->AddField(tick, "Code", FIELD_STRING)->SetBindingName("KeyField");
  push->AddField(tick, "Price", FIELD_STRING)->SetBindingName("Price");
  push->AddField(tick, "Sent", FIELD_STRING)->SetBindingName("Sent");
  manager.AddSource(kPushKey, std::move(push));

  road.form = std::make_unique<FakeFormCtrl>(420, 480);
  road.form->SetScriptEngine(&road.script);
  road.board.SetName("DS");
  CRecordInfo* quote = road.board.AddRecord("Quote", 0, TRUE);
  road.code = road.board.AddField(quote, "Code", FIELD_STRING);
  road.price = road.board.AddField(quote, "Price", FIELD_STRING);
  for (int i = 0; i < kCodes; ++i) {
    road.code->Add(std::to_string(100000 + i).c_str());
    road.price->Add("0");
  }
  road.form->Place(&road.board, 1001);

  CXMLParser xml;
  if (!xml.loadXML("<Grid Name=\"Board\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"460\" Cols=\"2\" Rows=\"20\"><binds>"
                   "<bind key=\"0;0;Text\" value=\"DS.Quote.Code\" /><bind key=\"1;0;Text\" value=\"DS.Quote.Price\" />"
                   "</binds></Grid>"))
    return false;
  road.grid = new CMirrowCtrl;
  road.grid->SetTag("Grid");
  road.grid->LoadXML(xml.GetRoot());
  road.form->SetLoading(1);
  road.form->Place(road.grid, 1002);
  road.grid->LoadXMLChild(xml.GetRoot());
  road.grid->FindBindables();
  road.form->SetLoading(0);
  road.grid->AfterLoad();
  road.board.SetIsNeedFullUpdate(1);
  road.board.UpdateField();
  if (road.grid->GetNumberRows() != kCodes || !::IsWindowVisible(road.grid->GetSafeHwnd())) return false;

  road.control = std::make_unique<TimedControl>();
  TimedControl& control = *road.control;
  control.m_intervalMs = road.intervalMs;
  road.watch.control = &control;
  const long watchType = road.grid->AddCellType(&road.watch);
  CUGCell priceColumn;
  road.grid->GetColDefault(1, &priceColumn);
  priceColumn.SetCellType(static_cast<int>(watchType));
  road.grid->SetColDefault(1, &priceColumn);
  control.SetName("RT");
  control.SetScript(&road.script);
  control.AddBindable("KeyField", 0);
  control.AddBindable("Price", 0);
  road.form->Place(&control, 1003);
  control.SetBind("KeyField", road.code);
  control.SetBind("Price", road.price);
  control.FindBindables();
  for (int i = 0; i < kCodes; ++i) manager.Register(kPushKey, road.code->GetAtStr(i), &control, 1);
  manager.Flush(1);
  return Server("wait registrations >= " + std::to_string(kCodes) + " 30").rfind("ok", 0) == 0;
}

void StopAll(Road& road) {
  road.watch.control = nullptr;
  road.control.reset();
  if (road.grid) {
    road.form->RemoveControl(road.grid);
    delete road.grid;
  }
  if (road.managerWindow) PostMessage(road.managerWindow, WM_CLOSE, 0, 0);
  road.manager.WaitExit(15000);
  road.server.WriteLine("quit");
  road.server.WaitExit(5000);
  std::error_code error;
  fs::remove_all(road.folder, error);
}

// Pushes still on their way are taken in before the next benchmark.
void Drain(TimedControl& control) {
  for (long seen = -1; seen != control.m_applied;) {
    seen = control.m_applied;
    PumpFor(std::chrono::milliseconds(300));
  }
}

double Percentile(std::vector<double> values, int percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

// `rate` pushes a second ("max": as fast as the server can); each iteration a second of them.
void BM_ServerToPaintedCell(benchmark::State& state, const char* rate) {
  TimedControl& control = *g_road->control;
  if (Server(std::string("rate ") + rate).rfind("ok", 0) != 0) {
    state.SkipWithError("the server took no rate");
    return;
  }
  PumpFor(std::chrono::seconds(1));  // warm: the first pushes meet cold caches and a busy queue
  control.Reset();
  const auto start = Clock::now();
  for (auto _ : state) PumpFor(std::chrono::seconds(1));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  Server("rate 0");
  const long applied = control.m_applied, paints = control.m_paints;
  const std::vector<double> fromSend = control.m_fromSendMs, fromArrival = control.m_fromArrivalMs;
  const std::vector<double> tickLate = control.m_tickLateMs, tickCost = control.m_tickCostMs;
  const std::vector<double> tickCpu = control.m_tickCpuMs;
  const long preempted = control.m_ticksPreempted, faulted = control.m_ticksFaulted;
  Drain(control);
  // Once the pushes stop, the last tick paints what is left: a push to a row in view still
  // unpainted is one the screen lost.
  if (const long unpainted = control.Unpainted()) {
    state.SkipWithError((std::to_string(unpainted) + " pushes to rows in view were never painted").c_str());
    return;
  }
  if (fromSend.size() * 20 < static_cast<std::size_t>(applied)) {
    state.SkipWithError("the grid painted too few of the pushed prices (fewer than one in 20)");
    return;
  }
  state.counters["applied/s"] = applied / seconds;
  state.counters["paints/s"] = paints / seconds;
  state.counters["painted"] = static_cast<double>(fromSend.size());
  state.counters["p50_ms"] = Percentile(fromSend, 50);
  state.counters["p99_ms"] = Percentile(fromSend, 99);
  state.counters["max_ms"] = Percentile(fromSend, 100);
  state.counters["arrival_p50_ms"] = Percentile(fromArrival, 50);
  state.counters["arrival_p99_ms"] = Percentile(fromArrival, 99);
  state.counters["arrival_max_ms"] = Percentile(fromArrival, 100);
  state.counters["interval_ms"] = control.m_intervalMs;
  state.counters["tick_late_p50_ms"] = Percentile(tickLate, 50);
  state.counters["tick_late_p99_ms"] = Percentile(tickLate, 99);
  state.counters["tick_paint_p50_ms"] = Percentile(tickCost, 50);
  state.counters["tick_paint_p99_ms"] = Percentile(tickCost, 99);
  // The tick's own processor time, and the share of painting ticks the kernel interrupted or
  // that took a page fault.
  state.counters["tick_cpu_p50_ms"] = Percentile(tickCpu, 50);
  state.counters["tick_cpu_p99_ms"] = Percentile(tickCpu, 99);
  if (!tickCost.empty()) {
    state.counters["ticks_preempted_pct"] = 100.0 * static_cast<double>(preempted) / static_cast<double>(tickCost.size());
    state.counters["ticks_faulted_pct"] = 100.0 * static_cast<double>(faulted) / static_cast<double>(tickCost.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string session = bench::EnterOwnSession("realtime", argv);
  if (session.empty()) return 1;
  benchmark::Initialize(&argc, argv);
  Road road;
  g_road = &road;
  const bool ready = StartProcesses(road) && BuildScreen(road);
  if (!ready) {
    std::fprintf(stderr, "bench_realtime_live: could not start the server, the channel manager and the screen\n");
  } else {
    benchmark::RegisterBenchmark("BM_ServerToPaintedCell/10000_per_s", BM_ServerToPaintedCell, "10000")
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ServerToPaintedCell/max", BM_ServerToPaintedCell, "max")
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
  }
  StopAll(road);
  std::error_code error;
  fs::remove_all(session, error);
  return ready ? 0 : 1;
}
