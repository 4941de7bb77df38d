// WM_COPYDATA between two processes beside a raw Unix-socket exchange in the same program. The
// program starts itself a second time as the echo process ("--echo <socket path>"), which shows
// a window answering WM_COPYDATA and serves the raw socket from a thread of its own.
// Round trip: one block out, one small answer back (the LRESULT; 8 bytes on the raw socket).
// The same round trip to a shown window, whose thread is the echo process's display thread and
// waits for the display's events as well as for messages.
// One way: how many blocks the receiving window takes in when it is fed without pause. A
// WM_COPYDATA send always waits for its handler, so four threads send at once (as the channel
// worker threads do); the raw stream is one writer that asks for an answer every 64 blocks.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/base.h"
#include "platform/win.h"

namespace {

constexpr const char* kEchoClass = "IpcBenchEcho";
constexpr const char* kShownClass = "IpcBenchEchoShown";
constexpr std::uint32_t kWantsAnswer = 1;

struct RawHeader {
  std::uint32_t size;
  std::uint32_t flags;
};

bool ReadAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  return address;
}

// --- the echo process ---

LRESULT CALLBACK EchoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    return data ? static_cast<LRESULT>(data->cbData) : 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(hwnd, msg, wp, lp);
}

void ServeRaw(int listener) {
  const int fd = accept(listener, nullptr, nullptr);
  std::string block;
  RawHeader header;
  while (ReadAll(fd, &header, sizeof header)) {
    block.resize(header.size);
    if (!ReadAll(fd, block.data(), header.size)) break;
    if (!(header.flags & kWantsAnswer)) continue;
    const std::int64_t answer = header.size;
    if (!WriteAll(fd, &answer, sizeof answer)) break;
  }
  close(fd);
}

int RunEcho(const char* socketPath) {
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressOf(socketPath);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0) {
    return 1;
  }
  std::thread(ServeRaw, listener).detach();
  WNDCLASS wc{};
  wc.lpfnWndProc = EchoProc;
  wc.lpszClassName = kEchoClass;
  RegisterClass(&wc);
  wc.lpszClassName = kShownClass;
  RegisterClass(&wc);
  const std::string title = "echo " + std::to_string(getppid());
  // The first thread to show a window becomes the display thread: keep it apart from the hidden
  // window's, so that one's figures stay those of a plain thread.
  std::thread shown([title] {
    CreateWindowEx(0, kShownClass, title.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                   nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  });
  CreateWindowEx(0, kEchoClass, title.c_str(), WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  shown.join();
  unlink(socketPath);
  return 0;
}

// --- the measuring process ---

struct Echo {
  HANDLE process = nullptr;
  HWND window = nullptr;
  HWND shown = nullptr;
  HWND self = nullptr;
  int raw = -1;
  std::string socketPath;
};

Echo g_echo;

bool StartEcho(const char* program) {
  char folder[] = "/tmp/orvex-ipc-bench-XXXXXX";
  if (!mkdtemp(folder)) return false;
  g_echo.socketPath = std::string(folder) + "/raw.sock";
  std::string line = "\"" + std::string(program) + "\" --echo \"" + g_echo.socketPath + "\"";
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) return false;
  CloseHandle(info.hThread);
  g_echo.process = info.hProcess;
  const std::string title = "echo " + std::to_string(getpid());
  for (int i = 0; i < 1000 && !(g_echo.window && g_echo.shown); ++i) {
    g_echo.window = FindWindow(kEchoClass, title.c_str());
    g_echo.shown = FindWindow(kShownClass, title.c_str());
    if (!(g_echo.window && g_echo.shown)) WaitForSingleObject(g_echo.process, 10);
  }
  g_echo.raw = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressOf(g_echo.socketPath);
  if (!g_echo.window || !g_echo.shown || connect(g_echo.raw, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "IpcBenchSender";
  RegisterClass(&wc);
  g_echo.self = CreateWindowEx(0, "IpcBenchSender", "sender", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  return true;
}

void StopEcho() {
  if (g_echo.raw >= 0) close(g_echo.raw);
  if (g_echo.shown) SendMessage(g_echo.shown, WM_CLOSE, 0, 0);
  if (g_echo.window) SendMessage(g_echo.window, WM_CLOSE, 0, 0);
  if (g_echo.process && WaitForSingleObject(g_echo.process, 5000) != WAIT_OBJECT_0) TerminateProcess(g_echo.process, 1);
  rmdir(orvex::path::Folder(g_echo.socketPath.c_str()));
}

bool SendCopyData(const std::string& block, HWND to = g_echo.window) {
  COPYDATASTRUCT data{1, static_cast<DWORD>(block.size()), const_cast<char*>(block.data())};
  return SendMessage(to, WM_COPYDATA, reinterpret_cast<WPARAM>(g_echo.self),
                     reinterpret_cast<LPARAM>(&data)) == static_cast<LRESULT>(block.size());
}

bool SendRaw(const std::string& block, std::uint32_t flags) {
  const RawHeader header{static_cast<std::uint32_t>(block.size()), flags};
  if (!WriteAll(g_echo.raw, &header, sizeof header) || !WriteAll(g_echo.raw, block.data(), block.size())) return false;
  if (!(flags & kWantsAnswer)) return true;
  std::int64_t answer = 0;
  return ReadAll(g_echo.raw, &answer, sizeof answer) && answer == static_cast<std::int64_t>(block.size());
}

void Finish(benchmark::State& state, bool ok) {
  if (!ok) state.SkipWithError("the echo process did not answer");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_CopyDataRoundTrip(benchmark::State& state) {
  const std::string block(static_cast<std::size_t>(state.range(0)), 'x');
  bool ok = true;
  for (auto _ : state) ok = SendCopyData(block) && ok;
  Finish(state, ok);
}

void BM_CopyDataRoundTripToDisplayThread(benchmark::State& state) {
  const std::string block(static_cast<std::size_t>(state.range(0)), 'x');
  bool ok = true;
  for (auto _ : state) ok = SendCopyData(block, g_echo.shown) && ok;
  Finish(state, ok);
}

void BM_RawSocketRoundTrip(benchmark::State& state) {
  const std::string block(static_cast<std::size_t>(state.range(0)), 'x');
  bool ok = true;
  for (auto _ : state) ok = SendRaw(block, kWantsAnswer) && ok;
  Finish(state, ok);
}

void BM_CopyDataOneWay(benchmark::State& state) {
  const std::string block(static_cast<std::size_t>(state.range(0)), 'y');
  bool ok = true;
  for (auto _ : state) ok = SendCopyData(block) && ok;
  Finish(state, ok);
}

void BM_RawSocketOneWay(benchmark::State& state) {
  const std::string block(static_cast<std::size_t>(state.range(0)), 'y');
  bool ok = true;
  std::int64_t count = 0;
  for (auto _ : state) ok = SendRaw(block, ++count % 64 == 0 ? kWantsAnswer : 0) && ok;
  ok = SendRaw(block, kWantsAnswer) && ok;  // everything sent has arrived
  Finish(state, ok);
}

// Wall-clock time throughout: the time spent waiting for the other process is the point.
BENCHMARK(BM_CopyDataRoundTrip)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_CopyDataRoundTripToDisplayThread)->Arg(64)->UseRealTime();
BENCHMARK(BM_RawSocketRoundTrip)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_CopyDataOneWay)->Arg(64)->Arg(4096)->Threads(4)->UseRealTime();
BENCHMARK(BM_RawSocketOneWay)->Arg(64)->Arg(4096)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--echo") == 0) return RunEcho(argv[2]);
  if (!StartEcho(argv[0])) {
    std::fprintf(stderr, "bench_ipc: the echo process did not start\n");
    StopEcho();
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopEcho();
  return 0;
}
