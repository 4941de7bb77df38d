/*
 * Runs one GET through its own curl handle into a LocalFile and reports the outcome as a
 * GetResult. Each early return leaves the file uncommitted, so its destructor removes the
 * temporary file and the target is untouched. Download wraps this and keeps the reason and error
 * number for its getters.
 */
#include "Corvath/WinInetDownloader.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>

#include "Corvath/Curl.h"
#include "Corvath/LocalFile.h"

namespace corvath {

namespace {

// Like the other transfers of the channel: a stalled server is given up after this long.
constexpr long kConnectSeconds = 10;
constexpr long kStallSeconds = 30;

}  // namespace

GetResult HttpGet(const DownloadUrl& url, const CString& local, const std::atomic<bool>& stopping) {
  GetResult result;
  // The host goes into the address unescaped, so it must pass this check first.
  if (!IsPlainHost(url.host)) {
    result.code = CURLE_URL_MALFORMAT;
    result.reason.Format("\"%s\" is no host name", url.host.c_str());
    return result;
  }
  LocalFile file(local);
  std::FILE* out = file.Open();
  if (!out) {
    result.code = CURLE_WRITE_ERROR;
    result.reason.Format("cannot write %s: %s", file.TemporaryPath().c_str(), std::strerror(errno));
    return result;
  }
  // Declared after `file`, so the handle is destroyed before the stream it writes to is closed.
  CurlEasy curl(stopping, kConnectSeconds, kStallSeconds);
  if (!curl) {
    result.code = CURLE_OUT_OF_MEMORY;
    result.reason = "out of memory";
    return result;
  }
  CString address;
  address.Format("%s://%s:%d%s", url.secure ? "https" : "http", url.host.c_str(), url.port,
                 EscapePath(url.path, false).c_str());
  curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "VS6_WinInet_Downloader");
  curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
  curl.UseConfiguredAuthorities();
  curl.WriteTo(out);
  result.code = curl.Perform();
  result.status = curl.ResponseCode();
  if (result.code != CURLE_OK) {
    result.reason = curl.ErrorText(result.code);
    return result;
  }
  // An answer such as 404 is no transfer error: `code` stays 0 and `reason` empty, and the caller
  // must look at `status`.
  if (result.status != 200) return result;
  if (!file.Commit()) {
    result.code = CURLE_WRITE_ERROR;
    result.reason.Format("cannot write %s: %s", local.c_str(), std::strerror(errno));
  }
  return result;
}

BOOL WinInetDownloader::Download(const char* url, const char* local) {
  const GetResult result = HttpGet(SplitDownloadUrl(url), local, m_stopping);
  m_strReason = result.reason;
  if (result.code != 0) {
    // This field holds a libcurl code here but an HTTP status below, 200 after a success.
    m_dwLastError = static_cast<DWORD>(result.code);
    return FALSE;
  }
  m_dwLastError = static_cast<DWORD>(result.status);
  return result.status == 200;
}

}  // namespace corvath
