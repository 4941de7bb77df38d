/*
 * Carries out FTP and HTTP transfers through one reused libcurl handle. The public calls check the
 * address, set the handle's options and pass it to Perform, which runs the transfer on a worker
 * thread while the calling thread pumps messages and waits. FTP needs a successful ConnectFtp
 * before FtpReceive, and an HTTP request or Close ends that permission. Failures come back in the
 * result with a reason in words.
 */
#include "UpdateTransfer.h"

#include <curl/curl.h>

#include <thread>

#include "Corvath/Curl.h"
#include "Corvath/DownloadRequest.h"
#include "platform/messages.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace tazzel {

namespace {

constexpr long kFtpConnectSeconds = 5;
constexpr long kHttpConnectSeconds = 10;
// A server that sends nothing for this long is given up.
constexpr long kStallSeconds = 30;
// The longest a waiting message may wait to be handled while a transfer runs.
constexpr DWORD kPumpMs = 50;
constexpr const char kAgent[] = "Web Service Client";
// Posted to the waiting thread when a transfer has ended; taken off its queue unhandled.
constexpr UINT kTransferDone = WM_APP + 0x1D3;

// Reports a request turned down before anything is sent, in the same form as a failed transfer.
TransferResult Refusal(const CString& reason) {
  TransferResult result;
  result.code = CURLE_URL_MALFORMAT;
  result.reason = reason;
  return result;
}

}  // namespace

// The flag is kept by reference, so it must outlive this object.
CTransfer::CTransfer(const std::atomic<bool>& cancel, std::function<void()> pump)
    : m_cancel(cancel), m_pump(std::move(pump)) {}

CTransfer::~CTransfer() = default;

// The connect time counts only when the handle is made; a handle already there keeps its own.
// ConnectFtp closes first and so gets its five seconds.
corvath::CurlEasy& CTransfer::Handle(long connectSeconds) {
  if (!m_curl) m_curl = std::make_unique<corvath::CurlEasy>(m_cancel, connectSeconds, kStallSeconds);
  return *m_curl;
}

void CTransfer::Close() {
  m_curl.reset();
  m_ftpOpen = false;
  m_ftpBase.Empty();
}

// Needs a handle made by Handle. A null `out` asks for no body, which is how ConnectFtp only logs
// in. NOBODY is set both ways because the handle keeps its options between transfers.
TransferResult CTransfer::Perform(std::FILE* out) {
  corvath::CurlEasy& curl = *m_curl;
  TransferResult result;
  if (!curl) {
    result.code = CURLE_OUT_OF_MEMORY;
    result.reason = "out of memory";
    return result;
  }
  if (out) {
    curl.WriteTo(out);
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 0L);
  } else {
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  }
  // The transfer runs beside this thread, which keeps its windows alive meanwhile. An event alone
  // cannot end a message wait at once: the worker's message to this thread does.
  const HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  const DWORD waiter = GetCurrentThreadId();
  std::thread worker([&] {
    result.code = curl.Perform();
    // The event is set before the message is posted, so a thread woken by the message finds the
    // transfer ended.
    SetEvent(done);
    PostThreadMessage(waiter, kTransferDone, 0, 0);
  });
  while (WaitForSingleObject(done, 0) != WAIT_OBJECT_0) {
    if (m_pump) m_pump();
    MsgWaitForMultipleObjects(1, &done, FALSE, kPumpMs, QS_ALLINPUT);
  }
  // After the join `result.code` can be read without a lock, and the worker's message has been
  // posted, so the loop below can take it away before it wakes a later wait.
  worker.join();
  CloseHandle(done);
  MSG wake;
  while (PeekMessage(&wake, nullptr, kTransferDone, kTransferDone, PM_REMOVE)) {
  }
  result.status = curl.ResponseCode();
  if (result.code != CURLE_OK) result.reason = curl.ErrorText(result.code);
  // Buffered bytes may first meet a full disk here, turning a completed transfer into a failure.
  // An earlier transfer error keeps its own code and reason.
  if (out && std::fflush(out) != 0 && result.code == CURLE_OK) {
    result.code = CURLE_WRITE_ERROR;
    result.reason = "the file cannot be written";
  }
  result.ok = result.code == CURLE_OK;
  return result;
}

TransferResult CTransfer::ConnectFtp(const CString& host, int port, const CString& user, const CString& password) {
  Close();
  if (!corvath::IsPlainHost(host)) return Refusal(CString("\"") + host + "\" is no host name");
  m_ftpBase.Format("ftp://%s:%d/", host.c_str(), port);
  corvath::CurlEasy& curl = Handle(kFtpConnectSeconds);
  if (curl) {
    curl_easy_setopt(curl.get(), CURLOPT_URL, m_ftpBase.c_str());
    if (!user.IsEmpty()) {
      curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.c_str());
      curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.c_str());
    }
    // Each file is asked for by its whole path: no change of folder on the server between files.
    curl_easy_setopt(curl.get(), CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl.get(), CURLOPT_TRANSFERTEXT, 0L);
  }
  TransferResult result = Perform(nullptr);
  m_ftpOpen = result.ok;
  // Dropping the handle after a failed login makes later FtpReceive calls refuse at once.
  if (!result.ok) Close();
  return result;
}

TransferResult CTransfer::FtpReceive(const CString& remote, std::FILE* out) {
  if (!m_ftpOpen) return Refusal("no FTP connection");
  // The base already ends in a slash; a second one would make libcurl read the path from the
  // server's root instead of the login folder. "/data/a.bz" is therefore asked for as "data/a.bz".
  const char* path = remote.c_str();
  while (*path == '/') ++path;
  const CString url = m_ftpBase + corvath::EscapePath(path, true).c_str();
  curl_easy_setopt(m_curl->get(), CURLOPT_URL, url.c_str());
  return Perform(out);
}

TransferResult CTransfer::HttpGet(const CString& url, std::FILE* out) {
  if (url.Left(7).CompareNoCase("http://") != 0 && url.Left(8).CompareNoCase("https://") != 0)
    return Refusal(CString("\"") + url + "\" is no HTTP address");
  const corvath::DownloadUrl parts = corvath::SplitDownloadUrl(url);
  if (!corvath::IsPlainHost(parts.host) || parts.port <= 0 || parts.port > 65535)
    return Refusal(CString("\"") + url + "\" names no server");
  // The shared handle is about to get HTTP options, so FTP needs a new ConnectFtp afterwards.
  m_ftpOpen = false;
  corvath::CurlEasy& curl = Handle(kHttpConnectSeconds);
  if (curl) {
    CString address;
    // The address is rebuilt from the parts just checked, so libcurl gets the very host and port
    // that passed.
    address.Format("%s://%s:%d%s", parts.secure ? "https" : "http", parts.host.c_str(), parts.port,
                   corvath::EscapePath(parts.path, false).c_str());
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, kAgent);
    // libcurl does not copy this list, so it is built once and kept for the life of the process.
    static curl_slist* const headers = [] {
      curl_slist* list = curl_slist_append(nullptr, "Content-Type: text/html; charset=utf-8");
      return curl_slist_append(list, "Cache-Control: no-cache");
    }();
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl.UseConfiguredAuthorities();
  }
  TransferResult result = Perform(out);
  // An error page can arrive as a complete transfer: a 404 then fails here with "HTTP 404", and
  // `out` may already hold the page's text.
  if (result.ok && result.status != 200) {
    result.ok = false;
    result.reason.Format("HTTP %ld", result.status);
  }
  return result;
}

}  // namespace tazzel
