// WinInetDownloader: one GET of an HTTP or HTTPS URL into a local file, as the download channel
// uses it for "https://" servers. The server's certificate is checked by the system's rules
// (and the authorities of "Application" "CAFile"); nothing switches the check off. Only a
// status of 200 counts; on any failure the local file keeps what it held before.
#pragma once

#include <atomic>

#include "Corvath/DownloadRequest.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace corvath {

// What one GET gave: the transfer's libcurl code (0: the answer came), the HTTP status and the
// reason of a failed transfer.
struct GetResult {
  int code = 0;
  long status = 0;
  CString reason;
  bool Succeeded() const { return code == 0 && status == 200; }
};

// Fetches `url` into `local` (written beside it first, then renamed into place).
GetResult HttpGet(const DownloadUrl& url, const CString& local, const std::atomic<bool>& stopping);

class WinInetDownloader {
 public:
  explicit WinInetDownloader(const std::atomic<bool>& stopping) : m_stopping(stopping) {}

  BOOL Download(const char* url, const char* local);
  // The HTTP status of an answer other than 200, else the transfer's error number.
  DWORD GetLastError() const { return m_dwLastError; }
  // Why the last download failed, in words ("" when the server answered).
  const CString& GetReason() const { return m_strReason; }

 private:
  const std::atomic<bool>& m_stopping;
  DWORD m_dwLastError = 0;
  CString m_strReason;
};

}  // namespace corvath
