// CTransfer: the update engine's way to the server. FTP keeps one logged-in connection for a whole
// run (passive mode, five seconds to connect, paths below the login folder); HTTP and HTTPS fetch
// each file by GET, the server's certificate checked by the system's rules and the authorities of
// "Application" "CAFile". A transfer runs on a worker thread while the calling thread goes on
// handling its window messages, so the updater's dialog repaints and its Cancel stops a transfer
// in the middle.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/cstring.h"

namespace corvath {
class CurlEasy;
}

namespace tazzel {

struct TransferResult {
  int code = 0;     // libcurl's code; 0 when an answer came
  long status = 0;  // the HTTP status or the FTP reply code of that answer
  CString reason;   // why it failed, in words
  bool ok = false;
};

class CTransfer {
 public:
  // `pump` handles the calling thread's waiting messages while a transfer runs.
  CTransfer(const std::atomic<bool>& cancel, std::function<void()> pump);
  ~CTransfer();
  CTransfer(const CTransfer&) = delete;
  CTransfer& operator=(const CTransfer&) = delete;

  // Logs in to the FTP server; the connection stays open for the following receives.
  TransferResult ConnectFtp(const CString& host, int port, const CString& user, const CString& password);
  bool IsFtpOpen() const { return m_ftpOpen; }
  // The file `remote` (relative to the login folder) into `out`.
  TransferResult FtpReceive(const CString& remote, std::FILE* out);
  void Close();

  // GET of `url` (http:// or https://) into `out`; only status 200 counts.
  TransferResult HttpGet(const CString& url, std::FILE* out);

 private:
  corvath::CurlEasy& Handle(long connectSeconds);
  TransferResult Perform(std::FILE* out);

  const std::atomic<bool>& m_cancel;
  std::function<void()> m_pump;
  std::unique_ptr<corvath::CurlEasy> m_curl;
  CString m_ftpBase;  // "ftp://host:port/"
  bool m_ftpOpen = false;
};

}  // namespace tazzel
