/*
 * Tests the process-wide log: which file a line goes to, how it is laid out, which lines are
 * dropped or held back, and how status texts and memory dumps come out. The fixture replaces the
 * log's clock with its own now, so tests cross midnight or let a repeat window pass by changing a
 * variable instead of waiting. Most checks write a few lines and read the file back. Because
 * settings are static, SetUp and TearDown both return the log to its starting state.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <latch>
#include <sstream>
#include <thread>
#include <vector>

#include "Quillon/Log.h"
#include "configtestutil.h"

namespace {

// Builds a time point from local calendar fields, since the log's dates and times are checked as
// local ones. Years count from 1900 and months from 0, so 2024 and 1 become 124 and 0. With
// tm_isdst at -1, mktime works out daylight saving itself.
std::chrono::system_clock::time_point LocalTimePoint(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Splits at newlines. A last line without a newline still counts, and an empty text gives no
// lines, so size() is the number of log entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLog();
    // The lambda reads now through this at every call, so assigning to now takes effect at the
    // next log line.
    CLog::SetClock([this] { return now; });
  }
  void TearDown() override {
    // The clock refers to the fixture and must be removed before the fixture is destroyed.
    CLog::SetClock(nullptr);
    ResetLog();
  }
  // Two seconds before midnight on the last day of a month, so a small step changes both day and
  // month in the file name.
  std::chrono::system_clock::time_point now = LocalTimePoint(2024, 1, 31, 23, 59, 58);
  ScratchDir dir;
};

TEST_F(LogTest, DailyFileCarriesTheDateAndEachLineTheSourceBaseName) {
  CLog::SetLogDir((dir / "Log").c_str());
  // The logging macro must stay on the very next line, because the expected text contains that
  // line's number.
  const int line = __LINE__ + 1;
  ORVEX_LOG(CLog::Warning, "quote %d of %s", 7, "삼성");
  const std::string file = dir / "Log/20240131.log";
  EXPECT_EQ(CLog::GetLogFile(), file.c_str());
  const std::vector<std::string> lines = Lines(ReadText(file));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "23:59:58.000 [Warning] log_test.cpp(" + std::to_string(line) + ") quote 7 of 삼성");

  // Crossing midnight moves on to the next day's file.
  now = LocalTimePoint(2024, 2, 1, 0, 0, 1);
  // SetInfo supplies line, source and level for the Log call that follows. The folders are cut
  // from a path with backslashes too, leaving ShChart.
  CLog::SetInfo(12, "C:\\src\\Chart\\ShChart", CLog::Error);
  testing::internal::CaptureStderr();
  CLog::Log("Argument Parsing Error\n");
  const std::string echoed = testing::internal::GetCapturedStderr();
  // The message brings its own newline, and the log must not add a second one.
  EXPECT_EQ(ReadText(dir / "Log/20240201.log"), "00:00:01.000 [Error] ShChart(12) Argument Parsing Error\n");
  EXPECT_EQ(echoed, "00:00:01.000 [Error] ShChart(12) Argument Parsing Error\n") << "errors reach the console";
  EXPECT_EQ(Lines(ReadText(file)).size(), 1u);
}

TEST_F(LogTest, LogFileNamedByDateIsTheDailyLogOfItsFolder) {
  // The application opens "<Log>\%Y%m%d.log" itself, with a backslash.
  ASSERT_TRUE(CLog::SetLogFile((dir.path() + "\\20240131.log").c_str(), FALSE));
  ORVEX_LOG(CLog::Info, "config.xml");
  // Midnight exactly already belongs to the new day, so the next line opens 20240201.log.
  now = LocalTimePoint(2024, 2, 1, 0, 0, 0);
  testing::internal::CaptureStderr();
  ORVEX_LOG(CLog::Error, "quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "showError off keeps errors off the console";
  EXPECT_NE(ReadText(dir / "20240131.log").find("[Info] log_test.cpp("), std::string::npos);
  EXPECT_NE(ReadText(dir / "20240201.log").find("quiet"), std::string::npos);

  // Any other name is one fixed file.
  ASSERT_TRUE(CLog::SetLogFile((dir / "comm.log").c_str(), FALSE));
  ORVEX_LOG(CLog::Info, "fixed");
  now = LocalTimePoint(2024, 2, 2, 0, 0, 0);
  ORVEX_LOG(CLog::Info, "still fixed");
  // Both lines are in one file although the clock moved on by a day between them.
  EXPECT_EQ(Lines(ReadText(dir / "comm.log")).size(), 2u);
}

TEST_F(LogTest, LinesWrittenBeforeAnyFileIsKnownAreKept) {
  // A file that cannot be created keeps lines back until a usable one is given.
  EXPECT_FALSE(CLog::SetLogFile("/proc/no-such-dir/early.log", FALSE));
  ORVEX_LOG(CLog::Warning, "early line");
  ASSERT_TRUE(CLog::SetLogFile((dir / "late.log").c_str(), FALSE));
  ORVEX_LOG(CLog::Info, "late line");
  const std::vector<std::string> lines = Lines(ReadText(dir / "late.log"));
  // The held-back line comes first, so the order of logging survives the change of file.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("early line"), std::string::npos);
  EXPECT_NE(lines[1].find("late line"), std::string::npos);
}

TEST_F(LogTest, TwoThreadsKeepTheirOwnSourceAndLevel) {
  ASSERT_TRUE(CLog::SetLogFile((dir / "threads.log").c_str(), FALSE));
  // Each thread logs from a single place, so going past the repeat limit would leave lines out and
  // spoil the counts below.
  constexpr int kLines = CLog::kRepeatLimit;
  std::latch start(2);
  auto writer = [&](const char* source, int level, const char* tag) {
    CLog::SetInfo(100, source, level);
    // Both threads have called SetInfo before either one logs. If source and level were shared,
    // the later call would label the lines of both.
    start.arrive_and_wait();
    for (int i = 0; i < kLines; ++i) CLog::Log("%s %d", tag, i);
  };
  std::thread a(writer, "/src/Grid/MirrowCtrl.cpp", CLog::Warning, "grid");
  std::thread b(writer, "/src/Grid/CellType.cpp", CLog::Critical, "cell");
  a.join();
  b.join();
  int grid = 0;
  int cell = 0;
  for (const std::string& line : Lines(ReadText(dir / "threads.log"))) {
    if (line.find(" grid ") != std::string::npos) {
      ++grid;
      EXPECT_NE(line.find("[Warning] MirrowCtrl.cpp(100) grid "), std::string::npos) << line;
    } else {
      // Any line without the grid tag lands here, so a garbled line fails the check or upsets the
      // counts.
      ++cell;
      EXPECT_NE(line.find("[Critical] CellType.cpp(100) cell "), std::string::npos) << line;
    }
  }
  EXPECT_EQ(grid, kLines);
  EXPECT_EQ(cell, kLines);
}

// A peer sending junk makes one place log again and again: past the limit its lines are counted,
// and the count is written once the window has passed, at that place's level.
TEST_F(LogTest, RepeatedLinesOfOnePlaceAreLeftOutAndCounted) {
  ASSERT_TRUE(CLog::SetLogFile((dir / "repeat.log").c_str(), FALSE));
  // Calls through this lambda all log from one source line, which makes them one place for the
  // repeat limit.
  const auto junk = [](int i) { ORVEX_LOG(CLog::Error, "junk frame %d", i); };
  for (int i = 0; i < CLog::kRepeatLimit + 250; ++i) junk(i);
  ORVEX_LOG(CLog::Info, "another place");
  CLog::SetInfo(-1, "ScriptTrace", CLog::ScriptTrace);
  for (int i = 0; i < CLog::kRepeatLimit + 5; ++i) CLog::Log("trace %d", i);
  std::vector<std::string> lines = Lines(ReadText(dir / "repeat.log"));
  // The limit's worth of junk lines, 1 line from another place, and the limit plus 5 traces make
  // twice the limit plus 6. The 250 surplus junk lines are missing, while the traces are not
  // limited at all.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * CLog::kRepeatLimit + 6));
  EXPECT_NE(lines[CLog::kRepeatLimit - 1].find("junk frame " + std::to_string(CLog::kRepeatLimit - 1)), std::string::npos);
  EXPECT_NE(lines[CLog::kRepeatLimit].find("another place"), std::string::npos);

  now += std::chrono::seconds(CLog::kRepeatSeconds);
  junk(1000);
  lines = Lines(ReadText(dir / "repeat.log"));
  // Two more lines than before: the count of 250, written when the same place logs again after the
  // window, and then the new junk line.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * CLog::kRepeatLimit + 8));
  EXPECT_NE(lines[lines.size() - 2].find("[Error] log_test.cpp("), std::string::npos) << lines[lines.size() - 2];
  EXPECT_NE(lines[lines.size() - 2].find(") 250 more lines from here were left out"), std::string::npos);
  EXPECT_NE(lines.back().find("junk frame 1000"), std::string::npos);

  // Moving to another file writes what was left out so far, and counts start again.
  now += std::chrono::seconds(CLog::kRepeatSeconds);
  // A new window has begun, so exactly 3 lines exceed the limit, and changing the file writes that
  // count to the old file.
  for (int i = 0; i < CLog::kRepeatLimit + 3; ++i) junk(i);
  ASSERT_TRUE(CLog::SetLogFile((dir / "next.log").c_str(), FALSE));
  EXPECT_NE(ReadText(dir / "repeat.log").find(") 3 more lines from here were left out"), std::string::npos);
  junk(7);
  EXPECT_NE(ReadText(dir / "next.log").find("junk frame 7"), std::string::npos);
}

TEST_F(LogTest, LevelsFormatsAndOddInput) {
  ASSERT_TRUE(CLog::SetLogFile((dir / "levels.log").c_str(), FALSE));
  CLog::SetMinLevel(CLog::Warning);
  ORVEX_LOG(CLog::Info, "dropped");
  ORVEX_LOG(CLog::Warning, "kept");
  CLog::SetInfo(-1, "ScriptTrace", CLog::ScriptTrace);
  // The percent sign is in the argument, not the format, and must come through untouched.
  CLog::Log("%s", "100% plain");
  CLog::SetMinLevel(CLog::Info);
  // A level without a name is written as its number in the brackets.
  ORVEX_LOG(16, "unnamed level");
  // Long enough to show that a line is not cut at a smaller buffer size.
  const std::string longText(3000, 'x');
  ORVEX_LOG(CLog::Info, "%s", longText.c_str());
  // A null format is the caller's mistake the log must survive; the compiler rightly warns of it.
  const char* noFormat = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
  CLog::Log(noFormat);
#pragma GCC diagnostic pop
  const std::vector<std::string> lines = Lines(ReadText(dir / "levels.log"));
  // The dropped Info line is absent, which leaves the Warning, the trace, level 16, the long text
  // and the null format. The trace passes although the minimum was Warning at that point.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("[Warning]"), std::string::npos);
  EXPECT_NE(lines[1].find("[ScriptTrace] ScriptTrace(-1) 100% plain"), std::string::npos);
  EXPECT_NE(lines[2].find("[16] "), std::string::npos);
  EXPECT_NE(lines[3].find(longText), std::string::npos);
  EXPECT_NE(lines[4].find("(no text)"), std::string::npos);
  EXPECT_STREQ(CLog::LevelName(CLog::Critical), "Critical");
}

TEST_F(LogTest, StatusBarTextReachesTheSinkWhileRealTimeIsOn) {
  std::vector<std::pair<HWND, std::string>> shown;
  CLog::SetStatusBarSink([&](HWND frame, const char* text) { shown.emplace_back(frame, text); });
  const HWND frame = ULongToHwnd(0x1234);
  CLog::SetRealTime(TRUE, frame);
  CLog::SetStatusBar("Ready");
  CLog::SetRealTime(FALSE, frame);
  CLog::SetStatusBar("Left : 1");
  CLog::SetRealTime(TRUE, frame);
  // The sink holds a reference to shown, so it is taken away before shown goes out of scope.
  CLog::SetStatusBarSink(nullptr);
  CLog::SetStatusBar("no sink");
  // Ready alone arrived: Left : 1 was set with real time off, and the last text had no sink.
  // GetStatusBar still returns that last text.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, frame);
  EXPECT_EQ(shown[0].second, "Ready");
  EXPECT_EQ(CLog::GetStatusBar(), "no sink");
}

TEST_F(LogTest, DumpsWriteHexOrTheBytesThemselves) {
  const char raw[] = "<r>\x01\xFF한</r> and more";
  // The explicit length drops the closing zero byte and leaves 21 bytes: a full row of 16 and a
  // second row of 5.
  const std::string bytes(raw, sizeof raw - 1);
  ASSERT_TRUE(CLog::MemoryDump((dir / "pkt0.txt").c_str(), bytes.data(), static_cast<int>(bytes.size())));
  // Offsets are in hexadecimal, so the second row starts at 10. The bytes 01 and FF and the three
  // UTF-8 bytes of 한 print as dots, and the short row is padded to keep the text column aligned.
  EXPECT_EQ(ReadText(dir / "pkt0.txt"),
            "00000000  3C 72 3E 01 FF ED 95 9C 3C 2F 72 3E 20 61 6E 64  |<r>.....</r> and|\n"
            "00000010  20 6D 6F 72 65                                   | more|\n");
  ASSERT_TRUE(CLog::CoreDump((dir.path() + "\\inbuf.xml").c_str(), bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_EQ(ReadText(dir / "inbuf.xml"), bytes);
  // CoreDump does not create a missing folder. A negative length and a null buffer are refused as
  // well.
  EXPECT_FALSE(CLog::CoreDump((dir / "none/x.bin").c_str(), "x", 1));
  EXPECT_FALSE(CLog::MemoryDump((dir / "neg.txt").c_str(), "x", -1));
  EXPECT_FALSE(CLog::CoreDump((dir / "null.txt").c_str(), nullptr, 4));
}

}  // namespace
