// The channels' use of libcurl: one easy handle per transfer with the settings every transfer
// shares (no proxy guessing beyond the environment's, no redirects followed, no signals, abort
// when the channel stops or the peer stalls), and the small text helpers URLs need.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/cstring.h"

typedef void CURL;

namespace corvath {

// Owns one easy handle. Every transfer gets its own, so threads share nothing.
class CurlEasy {
 public:
  // `stopping` aborts a transfer in progress; `stallSeconds` aborts one that moves less than a
  // byte a second for that long (0: never).
  CurlEasy(const std::atomic<bool>& stopping, long connectSeconds, long stallSeconds);
  ~CurlEasy();
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  CURL* get() const { return m_curl; }
  explicit operator bool() const { return m_curl != nullptr; }
  // Runs the transfer; the libcurl code (0 on success).
  int Perform();
  // The reason of the last failure: the detailed text when libcurl gave one, else the code's.
  CString ErrorText(int code) const;
  // The HTTP status or FTP reply code of the last answer, 0 when none came.
  long ResponseCode() const;
  // Trusted certificate authorities besides the system's ("Application" "CAFile").
  void UseConfiguredAuthorities();
  // Writes the body to `file`; more than `limit` bytes fails the transfer.
  void WriteTo(std::FILE* file);
  void WriteTo(std::string* text, std::size_t limit);

 private:
  static int OnProgress(void* self, long long, long long, long long, long long);
  static std::size_t OnWriteFile(char* data, std::size_t size, std::size_t count, void* file);
  static std::size_t OnWriteText(char* data, std::size_t size, std::size_t count, void* self);

  CURL* m_curl = nullptr;
  const std::atomic<bool>& m_stopping;
  char m_error[256] = {};
  std::string* m_text = nullptr;
  std::size_t m_limit = 0;
};

// Percent-encodes the bytes a URL path cannot carry as they are (controls, blanks, bytes above
// 0x7E and the characters that end a path). With `strict` every byte but letters, digits,
// "-._~" and "/" is encoded (FTP paths, which have no query part).
std::string EscapePath(const char* path, bool strict);
// A host text that can stand in a URL as it is: letters, digits, ".-_", or a bracketed address.
bool IsPlainHost(const char* host);

}  // namespace corvath
