// A 10 MB file downloaded through the download channel beside the curl program on the same
// servers (the test web server over HTTP and the test FTP server, both Python, on 127.0.0.1).
// The channel case is what a form download costs the channel: the request posted to the
// channel's window, the transfer on its worker into a temporary file, the file made durable and
// renamed into place, and the reply sent back to the requester window. The curl case starts the
// program and waits for it to write the same file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Memory/MemoryImpl.h"
#include "api/Channel.h"
#include "platform/mfc.h"
#include "platform/win.h"
#include "test_servers.h"

extern "C" IChannelPlugIn* CreatePlugIn(const char* progId);
extern "C" void DestroyPlugIn(IChannelPlugIn* plugIn);
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFileSize = 10u << 20;

int g_replies = 0;
int g_lastResult = 0;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (copy->cbData >= sizeof(ChannelPacketHeader)) g_lastResult = static_cast<const ChannelPacketHeader*>(copy->lpData)->result;
    ++g_replies;
    return 1;
  }
  if (msg == WM_SETTEXT) return 1;
  return DefWindowProc(hwnd, msg, wp, lp);
}

struct Setup {
  fs::path folder = fs::absolute("bench_download_files");
  web_test::ServerProcess web, ftp;
  CWnd owner;
  HWND ownerWnd = nullptr, requester = nullptr;
  IChannelPlugIn* channel = nullptr;
  bool ready = false;

  Setup() {
    fs::remove_all(folder);
    fs::create_directories(folder / "served" / "Form");
    fs::create_directories(folder / "inst" / "Form");
    std::string data(kFileSize, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(folder / "served" / "Form" / "big.bin", std::ios::binary) << data;
    const std::string served = (folder / "served").string();
    if (!web.Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0",
                    "--root", served, "-q"}))
      return;
    if (!ftp.Start({"/usr/bin/python3", web_test::FtpServerScript(), "--port", "0",
                    "--root", served, "--user", "tester", "--password", "secret", "-q"}))
      return;
    CMemoryImpl::SetValue("Directory", "Form", (folder / "inst" / "Form").c_str());
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "DownloadBenchWindow";
    RegisterClass(&wc);
    ownerWnd = CreateWindowEx(0, wc.lpszClassName, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    requester = CreateWindowEx(0, wc.lpszClassName, "requester", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    owner.Attach(ownerWnd);
    channel = CreatePlugIn("Channel.FTP.1");
    ready = channel && channel->Init(&owner);
  }
  ~Setup() {
    if (channel) DestroyPlugIn(channel);
    owner.Detach();
    DestroyWindow(ownerWnd);
    DestroyWindow(requester);
    fs::remove_all(folder);
  }
  std::string Local() const { return (folder / "inst" / "Form" / "big.bin").string(); }
};

Setup& S() {
  static Setup setup;
  return setup;
}

bool ChannelDownload(const std::string& server, int port) {
  FormDownloadRequest request{};
  std::strncpy(request.server, server.c_str(), sizeof request.server - 1);
  std::strncpy(request.user, "tester", sizeof request.user - 1);
  std::strncpy(request.password, "secret", sizeof request.password - 1);
  request.port = port;
  std::strncpy(request.remote, "/Form/big.bin", sizeof request.remote - 1);
  std::strncpy(request.local, S().Local().c_str(), sizeof request.local - 1);
  request.mode = 1;
  auto* posted = new ChannelRequest;
  posted->length = sizeof request;
  posted->requester = S().requester;
  posted->data = static_cast<BYTE*>(std::malloc(sizeof request));
  std::memcpy(posted->data, &request, sizeof request);
  const int before = g_replies;
  PostMessage(S().channel->GetHwnd(), WM_CHANNEL_REQUEST, reinterpret_cast<WPARAM>(posted), 0);
  while (g_replies == before) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  return g_lastResult == 0 && fs::file_size(S().Local()) == kFileSize;
}

bool CurlDownload(const std::string& url) {
  std::vector<std::string> args = {"/usr/bin/curl", "-s", "-f", "--noproxy", "*", "-o", S().Local(), url};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::file_size(S().Local()) == kFileSize;
}

template <class Download>
void Run(benchmark::State& state, Download download) {
  if (!S().ready) {
    state.SkipWithError("the servers or the channel did not start");
    return;
  }
  for (auto _ : state) {
    if (!download()) {
      state.SkipWithError("the download failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_ChannelHttpDownload10MB(benchmark::State& state) {
  Run(state, [] { return ChannelDownload("http://127.0.0.1:" + std::to_string(S().web.Port()), 0); });
}
void BM_CurlHttpDownload10MB(benchmark::State& state) {
  Run(state, [] { return CurlDownload("http://127.0.0.1:" + std::to_string(S().web.Port()) + "/Form/big.bin"); });
}
void BM_ChannelFtpDownload10MB(benchmark::State& state) {
  Run(state, [] { return ChannelDownload("127.0.0.1", S().ftp.Port()); });
}
void BM_CurlFtpDownload10MB(benchmark::State& state) {
  Run(state, [] { return CurlDownload("ftp://tester:secret@127.0.0.1:" + std::to_string(S().ftp.Port()) + "/Form/big.bin"); });
}

BENCHMARK(BM_ChannelHttpDownload10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlHttpDownload10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChannelFtpDownload10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlFtpDownload10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
