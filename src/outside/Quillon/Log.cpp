#include "Quillon/Log.h"

#include <cstdio>
#include <atomic>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>
#include <string>

#include "platform/path.h"
#include "platform/savefile.h"

namespace {

// Lines kept while no log file is known; older ones give way beyond this.
constexpr std::size_t kMaxPendingLines = 500;

struct ThreadInfo {
  int line = 0;
  std::string source;
  const void* sourceKey = nullptr;  // the caller's text: one per source file, cheap to compare
  int level = CLog::Info;
};

// One place in the code that writes lines, and how many it wrote in its current window.
struct Site {
  std::chrono::system_clock::time_point start;
  int written = 0;
  int leftOut = 0;
  int level = CLog::Info;
  std::string source;
  int line = 0;
};
using SiteKey = std::pair<const void*, int>;

thread_local ThreadInfo t_info;

struct LogState {
  std::mutex mutex;
  std::string fixedFile;  // SetLogFile with a name that is not a date
  std::string dailyDir;   // folder of the daily file
  bool showError = true;
  std::atomic<int> minLevel{CLog::Info};
  std::atomic<bool> showErrorFlag{true};  // readable without the lock
  std::FILE* file = nullptr;
  std::string openPath;
  std::string failedPath;  // reported once
  std::deque<std::string> pending;
  CLog::Clock clock;
  std::map<SiteKey, Site> sites;
  std::vector<SiteKey> withLeftOut;  // sites that have lines left out in their window

  std::string statusText;
  CLog::StatusBarSink sink;
  bool realTime = true;
  HWND frame = nullptr;
};

LogState& State() {
  static LogState* state = new LogState;  // never destroyed: threads may log during exit
  return *state;
}

std::string Normalize(const char* path) {
  std::string out = orvex::path::Normalize(path).str();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDailyName(const std::string& name) {
  if (name.size() != 12 || name.compare(8, 4, ".log") != 0) return false;
  for (int i = 0; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

std::chrono::system_clock::time_point Now(const LogState& s) {
  return s.clock ? s.clock() : std::chrono::system_clock::now();
}

std::tm LocalTime(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return tm;
}

std::string Formatted(const char* pattern, const std::tm& tm) {
  char buffer[64];
  const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
  return std::string(buffer, n);
}

std::string TargetPath(const LogState& s, const std::tm& now) {
  if (!s.fixedFile.empty()) return s.fixedFile;
  if (s.dailyDir.empty()) return "";
  return s.dailyDir + "/" + Formatted("%Y%m%d", now) + ".log";
}

void CloseFile(LogState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.openPath.clear();
}

// Opens the file lines belong in now (crossing midnight changes it); false when there is none.
bool EnsureOpen(LogState& s, const std::tm& now) {
  const std::string path = TargetPath(s, now);
  if (path.empty()) return false;
  if (s.file && path == s.openPath) return true;
  CloseFile(s);
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  s.file = std::fopen(path.c_str(), "ab");
  if (!s.file) {
    if (s.showError && s.failedPath != path) std::fprintf(stderr, "log: cannot open %s\n", path.c_str());
    s.failedPath = path;
    return false;
  }
  s.openPath = path;
  for (const std::string& line : s.pending) std::fputs(line.c_str(), s.file);
  s.pending.clear();
  return true;
}

void Emit(LogState& s, const std::tm& now, const std::string& line, int level) {
  if (EnsureOpen(s, now)) {
    std::fputs(line.c_str(), s.file);
    std::fflush(s.file);
  } else {
    s.pending.push_back(line);
    if (s.pending.size() > kMaxPendingLines) s.pending.pop_front();
  }
  if (s.showError && (level == CLog::Error || level == CLog::Critical)) std::fputs(line.c_str(), stderr);
}

std::string Head(std::chrono::system_clock::time_point now, int level) {
  const std::tm tm = LocalTime(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char head[64];
  const char* name = CLog::LevelName(level);
  std::snprintf(head, sizeof head, "%s.%03d [%s] ", Formatted("%H:%M:%S", tm).c_str(), static_cast<int>(millis),
                *name ? name : std::to_string(level).c_str());
  return head;
}

constexpr auto kRepeatWindow = std::chrono::seconds(CLog::kRepeatSeconds);

void WriteLeftOut(LogState& s, std::chrono::system_clock::time_point now, Site& site) {
  const std::string line = Head(now, site.level) + site.source + "(" + std::to_string(site.line) + ") " +
                           std::to_string(site.leftOut) + " more lines from here were left out (more than " +
                           std::to_string(CLog::kRepeatLimit) + " in " + std::to_string(CLog::kRepeatSeconds) +
                           " s)\n";
  Emit(s, LocalTime(now), line, site.level);
  site.leftOut = 0;
}

// Tells the counts of the sites whose window has passed (all of them with `all`).
void ReportLeftOut(LogState& s, std::chrono::system_clock::time_point now, bool all) {
  if (s.withLeftOut.empty()) return;
  std::vector<SiteKey> waiting;
  for (const SiteKey& key : s.withLeftOut) {
    Site& site = s.sites[key];
    if (!all && now >= site.start && now - site.start < kRepeatWindow) {
      waiting.push_back(key);
      continue;
    }
    WriteLeftOut(s, now, site);
    site.written = 0;
    site.start = now;
  }
  s.withLeftOut.swap(waiting);
}

// Counts the line against its site; false when it is to be left out.
bool Admit(LogState& s, std::chrono::system_clock::time_point now) {
  if (t_info.level == CLog::ScriptTrace) return true;
  Site& site = s.sites[SiteKey{t_info.sourceKey, t_info.line}];
  if (site.written == 0 || now < site.start || now - site.start >= kRepeatWindow) {
    site.start = now;
    site.written = 0;
  }
  if (++site.written <= CLog::kRepeatLimit) return true;
  if (site.leftOut++ == 0) {
    site.level = t_info.level;
    site.source = t_info.source;
    site.line = t_info.line;
    s.withLeftOut.push_back(SiteKey{t_info.sourceKey, t_info.line});
  }
  return false;
}

std::string FormatText(const char* format, va_list args) {
  if (!format) return "(no text)";
  va_list copy;
  va_copy(copy, args);
  char small[512];
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return format;
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(n);
  return text;
}

// Written aside and moved over the old dump only when whole.
bool WriteWholeFile(const char* path, const std::string& bytes) {
  return path && *path && orvex::SaveFileReplacing(Normalize(path).c_str(), bytes);
}

}  // namespace

void CLog::SetInfo(int line, const char* source, int level) {
  try {
    t_info.line = line;
    t_info.source = BaseName(source ? source : "");
    t_info.sourceKey = source;
    t_info.level = level;
  } catch (...) {
  }
}

void CLog::Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(format, args);
  va_end(args);
}

void CLog::LogV(const char* format, va_list args) {
  try {
    LogState& s = State();
    if (t_info.level < s.minLevel) return;
    const std::lock_guard<std::mutex> lock(s.mutex);
    const auto now = Now(s);
    ReportLeftOut(s, now, false);
    if (!Admit(s, now)) return;
    std::string text = FormatText(format, args);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string line = Head(now, t_info.level) + t_info.source + "(" + std::to_string(t_info.line) + ") " + text + "\n";
    Emit(s, LocalTime(now), line, t_info.level);
  } catch (...) {
  }
}

BOOL CLog::SetLogFile(const char* path, BOOL showError) {
  try {
    LogState& s = State();
    const std::lock_guard<std::mutex> lock(s.mutex);
    const std::string normalized = Normalize(path);
    ReportLeftOut(s, Now(s), true);
    s.sites.clear();
    s.showError = showError != FALSE;
    s.showErrorFlag = s.showError;
    CloseFile(s);
    s.failedPath.clear();
    if (normalized.empty()) {
      s.fixedFile.clear();
    } else if (IsDailyName(BaseName(normalized))) {
      s.fixedFile.clear();
      s.dailyDir = std::filesystem::path(normalized).parent_path().string();
    } else {
      s.fixedFile = normalized;
    }
    return EnsureOpen(s, LocalTime(Now(s))) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

void CLog::SetLogDir(const char* folder) {
  try {
    LogState& s = State();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.dailyDir = Normalize(folder);
    if (!s.fixedFile.empty()) return;
    CloseFile(s);
    // Lines written before any folder was known belong in it now.
    if (!s.pending.empty()) EnsureOpen(s, LocalTime(Now(s)));
  } catch (...) {
  }
}

CString CLog::GetLogFile() {
  LogState& s = State();
  const std::lock_guard<std::mutex> lock(s.mutex);
  return CString(TargetPath(s, LocalTime(Now(s))));
}

BOOL CLog::GetShowError() { return State().showErrorFlag ? TRUE : FALSE; }

void CLog::SetMinLevel(int level) { State().minLevel = level; }
int CLog::GetMinLevel() { return State().minLevel; }

const char* CLog::LevelName(int level) {
  switch (level) {
    case Info: return "Info";
    case Warning: return "Warning";
    case Error: return "Error";
    case Critical: return "Critical";
    case ScriptTrace: return "ScriptTrace";
    default: return "";
  }
}

void CLog::SetStatusBar(const char* text) {
  try {
    LogState& s = State();
    StatusBarSink sink;
    HWND frame = nullptr;
    {
      const std::lock_guard<std::mutex> lock(s.mutex);
      s.statusText = text ? text : "";
      if (s.realTime) sink = s.sink;
      frame = s.frame;
    }
    // Called outside the lock: the sink may log or set the text again.
    if (sink) sink(frame, text ? text : "");
  } catch (...) {
  }
}

CString CLog::GetStatusBar() {
  LogState& s = State();
  const std::lock_guard<std::mutex> lock(s.mutex);
  return CString(s.statusText);
}

void CLog::SetStatusBarSink(StatusBarSink sink) {
  LogState& s = State();
  const std::lock_guard<std::mutex> lock(s.mutex);
  s.sink = std::move(sink);
}

void CLog::SetRealTime(BOOL on, HWND frame) {
  LogState& s = State();
  const std::lock_guard<std::mutex> lock(s.mutex);
  s.realTime = on != FALSE;
  s.frame = frame;
}

BOOL CLog::MemoryDump(const char* path, const void* bytes, int length) {
  if (!bytes || length < 0) return FALSE;
  try {
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string out;
    char piece[16];
    for (int row = 0; row < length; row += 16) {
      std::snprintf(piece, sizeof piece, "%08X ", row);
      out += piece;
      std::string ascii;
      for (int i = row; i < row + 16; ++i) {
        if (i < length) {
          std::snprintf(piece, sizeof piece, " %02X", data[i]);
          out += piece;
          ascii += (data[i] >= 0x20 && data[i] < 0x7F) ? static_cast<char>(data[i]) : '.';
        } else {
          out += "   ";
        }
      }
      out += "  |" + ascii + "|\n";
    }
    return WriteWholeFile(path, out) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

BOOL CLog::CoreDump(const char* path, const void* bytes, int length) {
  if (!bytes || length < 0) return FALSE;
  try {
    return WriteWholeFile(path, std::string(static_cast<const char*>(bytes), length)) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

void CLog::SetClock(Clock clock) {
  LogState& s = State();
  const std::lock_guard<std::mutex> lock(s.mutex);
  s.clock = std::move(clock);
}
