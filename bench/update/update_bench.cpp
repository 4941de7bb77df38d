// The updater program (Tazzel) run to its end as a script runs it (offscreen, nobody at the
// dialog; the outcome in its exit code), against the test web server on 127.0.0.1 serving 200
// files of 32 KB, a quarter of them bzip2-compressed. A fresh installation gets every file
// (fetched, unpacked, checked against the table, put in place together, the table kept); an
// installation already up to date only fetches the table and reads the CRC of every file. Beside
// them the curl program fetches the same 200 files from the same server into a folder, one
// program for all, without checking or unpacking anything.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_servers.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 200;
constexpr std::size_t kFileSize = 32u << 10;

int Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The relative path of file i as installed.
std::string FileName(int i) { return (i % 4 == 0 ? "Bin/lib" : "Data/file") + std::to_string(i) + ".dat"; }

struct Setup {
  fs::path folder = fs::absolute("bench_update_files");
  fs::path app = folder / "inst";
  web_test::ServerProcess web;
  std::vector<std::string> served;  // the files as the server holds them
  bool ready = false;

  Setup() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("no_proxy", "*", 1);
    fs::remove_all(folder);
    for (int i = 0; i < kFiles; ++i) {
      std::string data(kFileSize, '\0');
      for (std::size_t j = 0; j < data.size(); ++j) data[j] = static_cast<char>(((j + i) * 2654435761u) >> (j % 7 + 9));
      Write(folder / "source" / FileName(i), data);
      served.push_back(FileName(i) + (i % 4 == 0 ? ".bz" : ""));
    }
    if (Run({"/usr/bin/python3", ORVEX_SOURCE_DIR "/tools/update-server/publish.py", (folder / "source").string(),
             (folder / "server").string(), "--compress", "Bin/*"}) != 0)
      return;
    if (!web.Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root", (folder / "server").string(),
                    "-q"}))
      return;
    fs::create_directories(app / "Bin/res");
    fs::copy_file(ORVEX_BIN_DIR "/Tazzel", app / "Tazzel");
    fs::copy(ORVEX_BIN_DIR "/res/Tazzel", app / "Bin/res/Tazzel");
    Write(app / "Bin/Castimer", "#!/bin/sh\nexit 0\n");
    fs::permissions(app / "Bin/Castimer", fs::perms::owner_all);
    Write(app / "config.xml", "<Configuration><NameSpace Name=\"Application\"><Value Key=\"ShowError\">No</Value>"
                              "<Value Key=\"LogLevel\">4</Value></NameSpace></Configuration>\n");
    Write(app / "Data/AutoUpdate.xml", "<AutoUpdate><server name=\"Bench\">http://127.0.0.1:" +
                                           std::to_string(web.Port()) + "</server></AutoUpdate>\n");
    ready = true;
  }
  ~Setup() {
    web.Stop();
    fs::remove_all(folder);
  }

  // Back to an installation that has none of the files.
  void Empty() const {
    for (int i = 0; i < kFiles; ++i) fs::remove(app / FileName(i));
    fs::remove(app / "MainVerTbl.xml");
  }
  bool UpToDate() const {
    for (int i = 0; i < kFiles; ++i)
      if (!fs::exists(app / FileName(i)) || fs::file_size(app / FileName(i)) != kFileSize) return false;
    return true;
  }
  int Updater() const { return Run({(app / "Tazzel").string(), "-main", "-run"}); }
};

Setup& S() {
  static Setup setup;
  return setup;
}

void BM_UpdaterFreshInstallation(benchmark::State& state) {
  if (!S().ready) return state.SkipWithError("the server or the installation could not be made");
  for (auto _ : state) {
    state.PauseTiming();
    S().Empty();
    state.ResumeTiming();
    if (S().Updater() != 0 || !S().UpToDate()) return state.SkipWithError("the update failed");
  }
}

void BM_UpdaterNothingNew(benchmark::State& state) {
  if (!S().ready) return state.SkipWithError("the server or the installation could not be made");
  if (!S().UpToDate() && (S().Updater() != 0 || !S().UpToDate())) return state.SkipWithError("the update failed");
  for (auto _ : state)
    if (S().Updater() != 0) return state.SkipWithError("the run failed");
}

void BM_CurlFetchEveryFile(benchmark::State& state) {
  if (!S().ready) return state.SkipWithError("the server or the installation could not be made");
  const fs::path out = S().folder / "curl";
  std::vector<std::string> args = {"/usr/bin/curl", "-s", "-f", "--noproxy", "*", "--create-dirs"};
  const std::string base = "http://127.0.0.1:" + std::to_string(S().web.Port()) + "/";
  for (const std::string& file : S().served) args.insert(args.end(), {"-o", (out / file).string(), base + file});
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    if (Run(args) != 0) return state.SkipWithError("curl failed");
  }
}

BENCHMARK(BM_UpdaterFreshInstallation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdaterNothingNew)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlFetchEveryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
