// LogCapture: sends the process log to a scratch file while alive, so a test can read the lines
// the code under test wrote.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Quillon/Log.h"

// The constructor points the static CLog target at a file in a new unique folder, and each reader
// loads that file afresh, so later lines show up too. Captures must not overlap: the second takes
// the log over from the first.
class LogCapture {
 public:
  LogCapture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-log-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_dir = pattern;
    m_path = m_dir + "/capture.log";
    CLog::SetLogFile(m_path.c_str(), FALSE);
  }
  ~LogCapture() {
    CLog::SetLogFile("", FALSE);
    std::error_code ec;
    // With an error code given, a failed removal doesn't throw out of the destructor.
    std::filesystem::remove_all(m_dir, ec);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const {
    std::ifstream in(m_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }
  int Count(const std::string& text) const {
    const std::string all = Text();
    int count = 0;
    // Resumes after the whole match, so "aa" counts twice in "aaaa"; an empty text would never
    // advance.
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++count;
    return count;
  }

 private:
  std::string m_dir;
  std::string m_path;
};
