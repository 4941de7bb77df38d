/*
 * Appends trace lines to a log file while an environment variable switches it on, and prepares a
 * signal handler that adds one last line on a crash. Normal lines go through DebugLog, which asks
 * the C library for the local time and opens the file with stdio. The crash handler works from the
 * path and UTC offset that InstallCrashFilter stored, and appends with open and write. Both build
 * their time stamp in Prefix, which takes seconds already shifted to local time.
 */
#include "DebugLog.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dynlib.h"

namespace brevant {
namespace {

constexpr const char kFileName[] = "Brevant-debug.log";

// The crash handler may not allocate or take locks, so everything it needs is ready beforehand.
char g_crashPath[4096];
long g_crashUtcOffset = 0;

// Civil date of a day count since 1970-01-01, by arithmetic only so a signal handler may use it.
void CivilFromDays(long long days, int* year, int* month, int* day) {
  // Counts from 0000-03-01, so a year starts in March and its leap day comes last; an era is 400
  // years. Day 0 becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, which gives 1
  // January. January belongs to the March year before, so the year is 369 + 1600 + 1 = 1970.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

int Prefix(char* out, size_t size, long long localSeconds, int ms) {
  long long days = localSeconds / 86400;
  long long rest = localSeconds % 86400;
  // Division rounds toward zero, so a time before 1970 borrows a day: -1 becomes day -1 and second
  // 86399, 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int year, month, day;
  CivilFromDays(days, &year, &month, &day);
  return std::snprintf(out, size, "[%04d-%02d-%02d %02d:%02d:%02d.%03d][pid:%lu] ", year, month, day,
                       static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60),
                       ms, static_cast<unsigned long>(getpid()));
}

void AppendLine(const char* path, const char* text) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t ignored = write(fd, text, std::strlen(text));
  (void)ignored;
  close(fd);
}

void OnCrash(int signal, siginfo_t* info, void*) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char line[256];
  int n = Prefix(line, sizeof line, static_cast<long long>(now.tv_sec) + g_crashUtcOffset,
                 static_cast<int>(now.tv_nsec / 1000000));
  // snprintf returns the length it wanted, not what fitted; without this reset, line + n could
  // point past the buffer and the remaining size would wrap.
  if (n < 0 || static_cast<size_t>(n) >= sizeof line) n = 0;
  // %p writes its own "0x" on this platform, so the address is printed as a plain number.
  std::snprintf(line + n, sizeof line - n, "UNHANDLED_EXCEPTION code=0x%08X address=0x%08" PRIxPTR "\n",
                static_cast<unsigned>(signal), reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr));
  AppendLine(g_crashPath, line);
  // The handler was reset on entry; the signal now ends the process as it would have.
  raise(signal);
}

}  // namespace

bool DebugLogEnabled() {
  const char* value = std::getenv("DUZ_CHANNEL_DEBUG_LOG");
  return value && std::strcmp(value, "1") == 0;
}

CString DebugLogPath() {
  const CString folder = orvex::GetProgramFolder();
  return folder.IsEmpty() ? CString(kFileName) : folder + "/" + kFileName;
}

void DebugLog(const char* format, ...) {
  if (!DebugLogEnabled()) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  char prefix[96];
  Prefix(prefix, sizeof prefix, static_cast<long long>(seconds) + local.tm_gmtoff, ms);

  va_list args;
  va_start(args, format);
  CString text;
  text.FormatV(format, args);
  va_end(args);

  FILE* file = std::fopen(DebugLogPath(), "a");
  if (!file) return;
  std::fprintf(file, "%s%s\n", prefix, text.GetString());
  std::fclose(file);
}

void InstallCrashFilter() {
  if (!DebugLogEnabled()) return;
  std::snprintf(g_crashPath, sizeof g_crashPath, "%s", DebugLogPath().GetString());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Looking up the time zone may take locks, so the offset is read once here for the handler.
  g_crashUtcOffset = local.tm_gmtoff;

  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  // SA_SIGINFO hands OnCrash the fault address; SA_RESETHAND restores the default action, without
  // which its raise would enter the handler again.
  action.sa_flags = SA_SIGINFO | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(signal, &action, nullptr);
}

}  // namespace brevant
