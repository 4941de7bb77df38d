// CLog: the process-wide log. A caller names its source file, line and level with SetInfo
// (remembered per thread) and then writes one printf-style line with Log; ORVEX_LOG does both.
// Lines go to the daily file "%Y%m%d.log" of the log folder, or to the file given to
// SetLogFile; lines written before any file is known are kept and written once one is.
// A place in the code that repeats itself (a peer sending junk) writes at most kRepeatLimit lines
// in kRepeatSeconds; the lines beyond are counted and one line tells how many were left out.
#pragma once

#include <chrono>
#include <cstdarg>
#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"

class CLog {
 public:
  enum Level { Info = 1, Warning = 2, Error = 4, Critical = 8, ScriptTrace = 256 };
  // Lines of one source file and line per window; script traces are never left out.
  static constexpr int kRepeatLimit = 100;
  static constexpr int kRepeatSeconds = 10;
  using StatusBarSink = std::function<void(HWND frame, const char* text)>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Source may be a full path (__FILE__); only its base name is written.
  static void SetInfo(int line, const char* source, int level);
  static void Log(const char* format, ...) ORVEX_PRINTF(1, 2);
  static void LogV(const char* format, va_list args);

  // A file named by a date ("20240131.log") is the daily log of its folder and moves on to the
  // next day's file at midnight; any other name is used as it is; "" goes back to the daily
  // file of the log folder. With showError, error and critical lines are also written to
  // stderr, and a file that cannot be opened is reported there. True when the file is open.
  // Counts of left-out lines are written to the old file, and the new one starts afresh.
  static BOOL SetLogFile(const char* path, BOOL showError);
  static BOOL GetShowError();
  // The folder of the daily log, used while no file has been set.
  static void SetLogDir(const char* folder);
  // The file lines are written to now ("" when none is known yet).
  static CString GetLogFile();
  // Lines below this level are dropped (default 1: everything).
  static void SetMinLevel(int level);
  static int GetMinLevel();
  // "Info", "Warning", "Error", "Critical", "ScriptTrace"; "" for other numbers.
  static const char* LevelName(int level);

  // The status-bar text; the sink (set by the program that owns a status bar) shows it in the
  // frame given by SetRealTime, while real-time display is on (the default).
  static void SetStatusBar(const char* text);
  static CString GetStatusBar();
  static void SetStatusBarSink(StatusBarSink sink);
  static void SetRealTime(BOOL on, HWND frame);

  // MemoryDump writes a hex dump of the bytes; CoreDump writes the bytes as they are (packet
  // bodies, readable as the XML or JSON they carry). Both replace the file.
  static BOOL MemoryDump(const char* path, const void* bytes, int length);
  static BOOL CoreDump(const char* path, const void* bytes, int length);

  // Tests replace the clock to cross midnight; null restores the system clock.
  static void SetClock(Clock clock);
};

#define ORVEX_LOG(level, ...) (CLog::SetInfo(__LINE__, __FILE__, (level)), CLog::Log(__VA_ARGS__))
