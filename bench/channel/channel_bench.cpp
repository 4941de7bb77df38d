// The socket channel end to end on 127.0.0.1: a trading server, the channel manager with the
// channel library, and this program as the requester and the push window. Each benchmark runs
// against the test trading server (Python) and against a C++ stand-in in this process, each
// with a manager of its own, so the channel's figures can be told from the Python server's.
// Pushes: the server pushes 100-byte records for one registered key as fast as it can; the
// figure is how many reach this program's push window per second. Round trip: one 100-byte
// request sent to the manager until its reply is in this program's window; the counters give the
// median and the 99th percentile of the single round trips.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Wendrake/FrameReceiver.h"
#include "api/Channel.h"
#include "child_process.h"
#include "cpp_server.h"
#include "manager_folder.h"
#include "own_session.h"
#include "platform/base.h"
#include "platform/display.h"
#include "platform/win.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The payload of every timed request, which both servers echo back in their reply.
const std::string kEchoed(100, 'r');

// One channel manager with the channel library as channel 104, talking to one of the servers.
struct Manager {
  const char* server = "";  // "python_server" or "cpp_server"
  fs::path folder;
  std::string title;
  e2e::ChildProcess process;
  HWND window = nullptr;
  bool registered = false;  // push window and key registered (once: a second time doubles pushes)
};

struct Bench {
  e2e::ChildProcess python;
  bench::CppServer cpp;
  Manager viaPython;
  Manager viaCpp;
  HWND self = nullptr;
  long replies = 0;
  long echoes = 0;  // replies that carried the request's payload back
  long pushes = 0;
  // When the last reply reached the window procedure: a round trip ends there, as a raw
  // socket's ends when recv returns, not after this thread has answered the manager's send.
  Clock::time_point replyAt;
};
Bench* g_bench = nullptr;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (copy->dwData != COPYDATA_CHANNEL_REPLY || copy->cbData < 277) return 0;
    const auto* header = static_cast<const ChannelPacketHeader*>(copy->lpData);
    if (header->kind < 0) {
      ++g_bench->pushes;
    } else {
      g_bench->replyAt = Clock::now();
      ++g_bench->replies;
      // A reply counts as the round trip's work only when it is the server's echo: an error
      // answered by the manager or the channel would come back sooner and measure nothing.
      const auto* bytes = static_cast<const char*>(copy->lpData);
      if (std::string_view(bytes, copy->cbData).find(kEchoed) != std::string_view::npos) ++g_bench->echoes;
    }
    return 1;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void Pump(int ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Pumps until `done` or the deadline; false on the deadline (a manager or server ended from
// outside must not leave the bench waiting for ever).
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    Pump(20);
  }
  return true;
}

constexpr auto kReplyLimit = std::chrono::seconds(10);
constexpr auto kPushBatchLimit = std::chrono::seconds(60);

std::string PythonCommand(const std::string& command) {
  g_bench->python.WriteLine(command);
  const std::string verb = command.substr(0, command.find(' '));
  return g_bench->python.WaitLine([&](const std::string& l) { return l.find(verb) != std::string::npos; }, 30000);
}

std::vector<BYTE> Packet(std::int32_t kind, BYTE type, const std::string& payload, bool bigEndianWindow) {
  std::vector<BYTE> p(276 + 14, 0);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(p.data());
  header->kind = kind;
  header->extra = CHANNEL_REQUEST_EXTRA;
  const std::uint32_t length = static_cast<std::uint32_t>(10 + payload.size());
  for (int i = 0; i < 4; ++i) p[276 + i] = static_cast<BYTE>(length >> (24 - 8 * i));
  p[280] = 0xC0;
  p[281] = type;
  const std::uint32_t window = HandleToULong(g_bench->self);
  for (int i = 0; i < 4; ++i)
    p[282 + i] = static_cast<BYTE>(bigEndianWindow ? window >> (24 - 8 * i) : window >> (8 * i));
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

// A data request to the servers' echo service carrying `kEchoed`.
std::vector<BYTE> EchoRequest() {
  return Packet(CHANNEL_KIND_REQUEST, '4', std::string("ROUTE\0\0\0SCR001ECHO\0\0\0\0", 22) + kEchoed, true);
}

LRESULT SendToManager(const Manager& manager, ULONG_PTR tag, const std::vector<BYTE>& data) {
  COPYDATASTRUCT copy{tag, static_cast<DWORD>(data.size()), data.empty() ? nullptr : const_cast<BYTE*>(data.data())};
  DWORD_PTR result = 0;
  if (!SendMessageTimeout(manager.window, WM_COPYDATA, reinterpret_cast<WPARAM>(g_bench->self),
                          reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, 10000, &result))
    return 0;
  return static_cast<LRESULT>(result);
}

bool StartManager(Manager& manager, const char* server, int port) {
  manager.server = server;
  manager.folder = fs::temp_directory_path() / ("orvex-channel-bench-" + std::to_string(getpid()) + "-" + server);
  manager.title = "BrevantBench-" + std::to_string(getpid()) + "-" + server;
  bench::WriteManagerFolder(manager.folder, manager.title, std::to_string(port));
  if (!manager.process.Start({std::string(ORVEX_BIN_DIR) + "/Brevant", "-main", "-run"}, manager.folder.string()))
    return false;
  for (int i = 0; i < 3000 && !manager.window; ++i) {
    manager.window = FindWindow(nullptr, manager.title.c_str());
    if (!manager.window) usleep(10000);
  }
  if (!manager.window) std::fprintf(stderr, "bench_channel: the channel manager for %s did not start\n", server);
  return manager.window != nullptr;
}

void StopManager(Manager& manager) {
  if (manager.window) PostMessage(manager.window, WM_CLOSE, 0, 0);
  manager.process.WaitExit(15000);
  std::error_code error;
  fs::remove_all(manager.folder, error);
}

bool Start() {
  // The requester's thread watches the display, as the browser's window thread does: a message
  // from another process then wakes it directly, not the process's server thread first.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!*orvex::display::DriverName()) {
    std::fprintf(stderr, "bench_channel: no display, not even off screen\n");
    return false;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "ChannelBenchWindow";
  RegisterClass(&wc);
  g_bench->self = CreateWindowEx(0, wc.lpszClassName, "bench", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!g_bench->self) return false;

  const std::string source = ORVEX_SOURCE_DIR;
  if (!g_bench->python.Start({"/usr/bin/python3", source + "/tools/trading-server/trading_server.py", "--port", "0",
                              "--push-size", "100", "--exit-on-eof", "-q"}))
    return false;
  const std::string port = g_bench->python.WaitLine([](const std::string&) { return true; }, 30000);
  if (port.empty()) {
    std::fprintf(stderr, "bench_channel: the trading server did not start\n");
    return false;
  }
  if (!g_bench->cpp.Start()) return false;
  return StartManager(g_bench->viaPython, "python_server", std::atoi(port.c_str())) &&
         StartManager(g_bench->viaCpp, "cpp_server", g_bench->cpp.Port());
}

void Stop() {
  StopManager(g_bench->viaPython);
  StopManager(g_bench->viaCpp);
  g_bench->python.WriteLine("quit");
  g_bench->python.WaitExit(5000);
  g_bench->cpp.Stop();
}

void BM_RequestRoundTrip(benchmark::State& state, Manager* manager) {
  const std::vector<BYTE> request = EchoRequest();
  std::vector<double> micros;
  std::vector<double> handover;  // until the manager has taken the request (its send returns)
  for (auto _ : state) {
    const long before = g_bench->replies, echoesBefore = g_bench->echoes;
    const auto start = Clock::now();
    if (SendToManager(*manager, CHANNEL_DATA, request) != 1) {
      state.SkipWithError("the manager refused the request");
      break;
    }
    handover.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (!PumpUntil([&] { return g_bench->replies != before; }, kReplyLimit)) {
      state.SkipWithError("no reply within 10 s");
      break;
    }
    if (g_bench->echoes != echoesBefore + 1) {
      state.SkipWithError("a reply did not carry the request back");
      break;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(g_bench->replyAt - start).count());
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  std::sort(handover.begin(), handover.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["handover_median_us"] = handover[handover.size() / 2];
}

// The floor a request's round trip is held against: 100 bytes to another process over a
// loopback TCP connection and back, with nothing in between.
class RawEcho {
 public:
  bool Start() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 || listen(listener, 1) != 0)
      return false;
    m_child = fork();
    if (m_child == 0) {
      // Only plain system calls here: the bench's other threads did not come along.
      const int fd = accept(listener, nullptr, nullptr);
      char buffer[kSize];
      for (;;) {
        std::size_t got = 0;
        while (got < kSize) {
          const ssize_t n = recv(fd, buffer + got, kSize - got, 0);
          if (n <= 0) _exit(0);
          got += static_cast<std::size_t>(n);
        }
        if (send(fd, buffer, kSize, MSG_NOSIGNAL) != static_cast<ssize_t>(kSize)) _exit(0);
      }
    }
    m_fd = m_child > 0 ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    const bool ok = m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    close(listener);
    const int on = 1;
    if (ok) setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return ok;
  }
  ~RawEcho() {
    if (m_fd >= 0) close(m_fd);
    if (m_child > 0) waitpid(m_child, nullptr, 0);
  }
  // Microseconds for one round trip, or a negative number when the echo is gone.
  double RoundTrip() {
    char buffer[kSize];
    std::memset(buffer, 'r', kSize);
    const auto start = Clock::now();
    if (send(m_fd, buffer, kSize, MSG_NOSIGNAL) != static_cast<ssize_t>(kSize)) return -1;
    std::size_t got = 0;
    while (got < kSize) {
      const ssize_t n = recv(m_fd, buffer + got, kSize - got, 0);
      if (n <= 0) return -1;
      got += static_cast<std::size_t>(n);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }

 private:
  static constexpr std::size_t kSize = 100;
  pid_t m_child = -1;
  int m_fd = -1;
};

// A request through the manager and a raw socket round trip taken in turn, so both see the same
// moment of the machine; the ratios are of the medians and of the 99th percentiles.
void BM_RoundTripAgainstRawSocket(benchmark::State& state, Manager* manager) {
  RawEcho raw;
  if (!raw.Start()) {
    state.SkipWithError("the raw echo did not start");
    return;
  }
  const std::vector<BYTE> request = EchoRequest();
  std::vector<double> viaManager;
  std::vector<double> direct;
  for (auto _ : state) {
    const double rawMicros = raw.RoundTrip();
    if (rawMicros < 0) {
      state.SkipWithError("the raw echo stopped");
      break;
    }
    direct.push_back(rawMicros);
    const long before = g_bench->replies, echoesBefore = g_bench->echoes;
    const auto start = Clock::now();
    if (SendToManager(*manager, CHANNEL_DATA, request) != 1) {
      state.SkipWithError("the manager refused the request");
      break;
    }
    if (!PumpUntil([&] { return g_bench->replies != before; }, kReplyLimit)) {
      state.SkipWithError("no reply within 10 s");
      break;
    }
    if (g_bench->echoes != echoesBefore + 1) {
      state.SkipWithError("a reply did not carry the request back");
      break;
    }
    viaManager.push_back(std::chrono::duration<double, std::micro>(g_bench->replyAt - start).count());
  }
  if (viaManager.empty() || direct.size() < viaManager.size()) return;
  std::sort(viaManager.begin(), viaManager.end());
  std::sort(direct.begin(), direct.end());
  const auto at = [](const std::vector<double>& v, std::size_t percent) { return v[v.size() * percent / 100]; };
  state.counters["median_us"] = at(viaManager, 50);
  state.counters["p99_us"] = at(viaManager, 99);
  state.counters["raw_median_us"] = at(direct, 50);
  state.counters["raw_p99_us"] = at(direct, 99);
  state.counters["median_x_raw"] = at(viaManager, 50) / at(direct, 50);
  state.counters["p99_x_raw"] = at(viaManager, 99) / at(direct, 99);
}

// Registers the bench window and one key (number 1) with the manager's channel, once.
bool RegisterForPushes(Manager& manager) {
  if (manager.registered) return true;
  SendToManager(manager, COPYDATA_REGISTER_PUSH, {});
  std::string record = "A" + std::string("005930") + std::string(16, ' ');
  record += '\0';
  record += '\1';
  SendToManager(manager, CHANNEL_DATA, Packet(CHANNEL_KIND_REGISTER, '6', record, false));
  bool ok = false;
  if (&manager == &g_bench->viaPython) {
    ok = PythonCommand("wait registrations >= 1").rfind("ok", 0) == 0;
  } else {
    ok = PumpUntil([] { return g_bench->cpp.Registrations() > 0; }, std::chrono::seconds(30));
  }
  manager.registered = ok;
  return ok;
}

void SetPushing(const Manager& manager, bool on) {
  if (&manager == &g_bench->viaPython)
    PythonCommand(on ? "rate max" : "rate 0");
  else
    g_bench->cpp.SetPushing(on);
}

// Pushes still on their way (socket buffers, the channel's receive buffer) are taken in before
// the next benchmark starts.
void DrainPushes() {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (long seen = -1; seen != g_bench->pushes && Clock::now() < deadline;) {
    seen = g_bench->pushes;
    const auto until = Clock::now() + std::chrono::milliseconds(200);
    while (Clock::now() < until) Pump(20);
  }
}

void BM_PushesPerSecond(benchmark::State& state, Manager* manager) {
  if (!RegisterForPushes(*manager)) {
    state.SkipWithError("the key was not registered");
    return;
  }
  SetPushing(*manager, true);
  const long batch = state.range(0);
  for (auto _ : state) {
    const long target = g_bench->pushes + batch;
    if (!PumpUntil([&] { return g_bench->pushes >= target; }, kPushBatchLimit)) {
      state.SkipWithError("the pushes stopped coming");
      break;
    }
  }
  SetPushing(*manager, false);
  state.SetItemsProcessed(state.iterations() * batch);
  DrainPushes();
}

// What a process has cost so far, summed over its threads: CPU time and the times a thread went
// to sleep, each a wake-up later (being taken off a busy core is not counted: that is the load's).
struct ProcessCost {
  double cpuSeconds = 0;
  long long sleeps = 0;
};

ProcessCost CostOf(DWORD pid) {
  ProcessCost cost;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double runNs = 0;
    if (schedstat >> runNs) cost.cpuSeconds += runNs / 1e9;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) cost.sleeps += std::atoll(line.c_str() + line.find(':') + 1);
  }
  return cost;
}

// The manager's CPU time and wake-ups per push with the C++ server pushing at a steady rate
// (0: none at all), one second a round.
void BM_ManagerCostPerPush(benchmark::State& state) {
  Manager& manager = g_bench->viaCpp;
  DWORD pid = 0;
  if (!RegisterForPushes(manager) || !GetWindowThreadProcessId(manager.window, &pid) || !pid) {
    state.SkipWithError("the key was not registered");
    return;
  }
  const long rate = state.range(0);
  if (rate > 0) g_bench->cpp.SetPushing(true, rate);
  Pump(50);  // the first pushes are on their way before the count starts
  double cpu = 0, seconds = 0;
  long long sleeps = 0;
  long pushes = 0;
  for (auto _ : state) {
    const long before = g_bench->pushes;
    const ProcessCost start = CostOf(pid);
    const auto began = Clock::now();
    while (Clock::now() - began < std::chrono::seconds(1)) Pump(20);
    const ProcessCost end = CostOf(pid);
    seconds += std::chrono::duration<double>(Clock::now() - began).count();
    cpu += end.cpuSeconds - start.cpuSeconds;
    sleeps += end.sleeps - start.sleeps;
    pushes += g_bench->pushes - before;
  }
  if (rate > 0) g_bench->cpp.SetPushing(false);
  DrainPushes();
  if (seconds <= 0) return;
  // Fewer than half the pushes asked for: the figure would be of a stalled feed.
  if (pushes < static_cast<long>(rate * seconds / 2)) {
    state.SkipWithError("the pushes did not come at the rate asked for");
    return;
  }
  state.counters["pushes_per_s"] = pushes / seconds;
  state.counters["wakeups_per_s"] = static_cast<double>(sleeps) / seconds;
  state.counters["manager_cpu_pct"] = 100 * cpu / seconds;
  if (pushes > 0) {
    state.counters["cpu_us_per_push"] = 1e6 * cpu / pushes;
    state.counters["wakeups_per_push"] = static_cast<double>(sleeps) / pushes;
  }
}

// The channel's own share of a push: cutting 100-byte push records out of the byte stream and
// making each the block a push window receives, without any window message.
class CountingSink : public IFrameSink {
 public:
  virtual ~CountingSink() = default;
  void OnReply(const BYTE*, const std::vector<BYTE>&) override {}
  void OnPush(const std::vector<BYTE>& block) override { bytes += block.size(); }
  void OnStatus(const char*) override {}
  std::size_t bytes = 0;
};

void BM_ReceiverPushRecords(benchmark::State& state) {
  std::vector<BYTE> stream;
  const std::string data(100, 'p');
  for (int i = 0; i < 1000; ++i) {
    std::vector<BYTE> frame(14 + 8 + data.size(), 0);
    const std::uint32_t length = static_cast<std::uint32_t>(frame.size() - 4);
    for (int b = 0; b < 4; ++b) frame[b] = static_cast<BYTE>(length >> (24 - 8 * b));
    frame[4] = 0xC0;
    frame[5] = '5';
    frame[18] = 'S';
    frame[19] = 1;
    frame[21] = static_cast<BYTE>(data.size());
    std::memcpy(frame.data() + 22, data.data(), data.size());
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  CountingSink sink;
  FrameReceiver receiver(sink);
  for (auto _ : state) receiver.Feed(stream.data(), stream.size());
  benchmark::DoNotOptimize(sink.bytes);
  state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

BENCHMARK(BM_ReceiverPushRecords);

int main(int argc, char** argv) {
  const std::string session = bench::EnterOwnSession("channel", argv);
  if (session.empty()) return 1;
  benchmark::Initialize(&argc, argv);
  Bench bench;
  g_bench = &bench;
  if (!Start()) {
    std::fprintf(stderr, "bench_channel: could not start the server and the channel manager\n");
    Stop();
    return 1;
  }
  for (Manager* manager : {&bench.viaPython, &bench.viaCpp}) {
    benchmark::RegisterBenchmark((std::string("BM_RequestRoundTrip/") + manager->server).c_str(), BM_RequestRoundTrip,
                                 manager)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_PushesPerSecond/") + manager->server).c_str(), BM_PushesPerSecond,
                                 manager)
        ->Arg(10000)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_RoundTripAgainstRawSocket/cpp_server", BM_RoundTripAgainstRawSocket, &bench.viaCpp)
      ->Iterations(2000)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_ManagerCostPerPush/cpp_server", BM_ManagerCostPerPush)
      ->ArgName("per_s")
      ->Arg(0)
      ->Arg(100)
      ->Arg(10000)
      ->Arg(100000)
      ->Iterations(3)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  Stop();
  benchmark::Shutdown();
  std::error_code error;
  fs::remove_all(session, error);
  return 0;
}
