/*
 * Serves file transfer requests on the channel's worker threads. Serve unpacks the record,
 * Transfer checks the local path and picks Ftp or Web by the server text, and the outcome travels
 * back as a number and a message made by Describe. Mode 0 sends a file to an FTP server; other
 * modes fetch one. The default server settings are shared by all instances of the channel and are
 * read as a copy under their mutex.
 */
#include "Corvath/FtpChannel.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Corvath/Curl.h"
#include "Corvath/LocalFile.h"
#include "Corvath/WinInetDownloader.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/thread.h"

using namespace corvath;

namespace {

constexpr long kFtpConnectSeconds = 5;
constexpr long kStallSeconds = 30;
constexpr int kOpenRetries = 20;
constexpr DWORD kOpenRetryMs = 50;
// Error numbers of refusals made before any transfer (the transfers use libcurl's numbers).
constexpr int kRefused = 1000;

std::mutex g_settingsMutex;
FtpChannel::Settings g_settings;

FtpChannel::Outcome Refusal(const char* text) { return {kRefused, text}; }

// The file must be readable once written: another program may hold it for a moment.
bool Readable(const CString& path) {
  // Makes up to 21 attempts with 20 pauses of 50 ms between them, so a file that stays locked
  // costs about one second.
  for (int attempt = 0; attempt <= kOpenRetries; ++attempt) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      std::fclose(file);
      return true;
    }
    if (attempt < kOpenRetries) Sleep(kOpenRetryMs);
  }
  return false;
}

}  // namespace

FtpChannel::FtpChannel() : CorvathChannel("ftp", kThreads, kQueued) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  // The first channel to find a host configured fills the shared settings; later ones keep them.
  // While the host is empty, each new channel reads the configuration again.
  if (!g_settings.host.IsEmpty()) return;
  g_settings.host = CMemoryImpl::GetValue("FtpService", "Host");
  g_settings.user = CMemoryImpl::GetValue("FtpService", "User");
  g_settings.password = CMemoryImpl::GetValue("FtpService", "Pass");
  const CString port = CMemoryImpl::GetValue("FtpService", "Port");
  // An absent port leaves the one already in the settings.
  if (!port.IsEmpty()) g_settings.port = std::atoi(port);
}

FtpChannel::~FtpChannel() { Stop(); }

FtpChannel::Settings FtpChannel::GetSettings() {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  return g_settings;
}

void FtpChannel::Refuse(HWND requester) {
  int result = 0;
  CString message;
  Describe(Refusal("too many downloads at once"), &result, &message);
  Reply(requester, ReplyBlock(result, message, nullptr, 0, false));
}

void FtpChannel::Serve(const std::vector<BYTE>& data, HWND requester, const std::atomic<bool>& stopping) {
  DownloadJob job;
  CString why;
  Outcome outcome;
  if (!ReadDownloadRequest(data.data(), data.size(), &job, &why)) {
    ORVEX_LOG(CLog::Error, "Channel.FTP.1 : request refused: %s", why.c_str());
    outcome = Refusal(why);
  } else {
    Status(job.server + job.remote);
    outcome = Transfer(job, stopping);
  }
  // No answer is sent during a stop, since the stop itself may have broken off the transfer.
  if (stopping) return;
  int result = 0;
  CString message;
  Describe(outcome, &result, &message);
  if (result != 0) ORVEX_LOG(CLog::Warning, "Channel.FTP.1 : %s %s: %s", job.server.c_str(), job.remote.c_str(), message.c_str());
  Reply(requester, ReplyBlock(result, message, nullptr, 0, false));
}

// Every failure answers a negative number, so that no requester takes it for a success.
void FtpChannel::Describe(const Outcome& outcome, int* result, CString* message) {
  // Success needs both a zero error and an empty text. "file is locked" comes with error 0 and so
  // answers -1, a libcurl error 28 answers -28, and a refusal answers -1000. The message keeps the
  // number as it was before the sign changed.
  if (outcome.error == 0 && outcome.text.IsEmpty()) {
    *result = 0;
    message->Empty();
    return;
  }
  *result = outcome.error > 0 ? -outcome.error : (outcome.error < 0 ? outcome.error : -1);
  message->Format("Download server error(%d) : %s", outcome.error, outcome.text.c_str());
}

FtpChannel::Outcome FtpChannel::Transfer(const DownloadJob& job, const std::atomic<bool>& stopping) {
  // Only files of the form folder travel: a download may not write, nor an upload read, elsewhere.
  if (!IsInsideFormFolder(job.local)) return Refusal(CString("the local file is outside the form folder: ") + job.local);
  // For web transfers the server field carries the scheme too, and this prefix covers both http
  // and https.
  const bool web = job.server.Left(4) == "http";
  if (job.mode == 0 && web) return Refusal("files are sent to FTP servers only");
  const Outcome outcome = web ? Web(job, stopping) : Ftp(job, stopping);
  // An upload leaves no new local file, so only a finished download goes on to the reading test.
  if (outcome.error != 0 || job.mode == 0) return outcome;
  if (!Readable(job.local)) return {0, "file is locked"};
  return {};
}

FtpChannel::Outcome FtpChannel::Ftp(const DownloadJob& job, const std::atomic<bool>& stopping) {
  Settings server = GetSettings();
  // A server named in the request replaces the settings as a whole, so the configured user and
  // password do not go to a host the request chose.
  if (!job.server.IsEmpty()) server = {job.server, job.user, job.password, job.port};
  if (!IsPlainHost(server.host)) return Refusal(CString("no FTP server: \"") + server.host + "\" is no host name");
  CurlEasy curl(stopping, kFtpConnectSeconds, kStallSeconds);
  if (!curl) return {CURLE_OUT_OF_MEMORY, "out of memory"};

  // Paths are taken below the user's home folder on the server.
  const char* remote = job.remote.c_str();
  while (*remote == '/') ++remote;
  CString url;
  // Strict escaping keeps characters such as ';', '?' and '%' part of the file name instead of
  // letting libcurl read them as URL syntax. A port of 0 or less becomes 21.
  url.Format("ftp://%s:%d/%s", server.host.c_str(), server.port > 0 ? server.port : 21, EscapePath(remote, true).c_str());
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  if (!server.user.IsEmpty()) {
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, server.password.c_str());
  }
  // Binary mode: a text transfer could change line ends and damage the file.
  curl_easy_setopt(curl.get(), CURLOPT_TRANSFERTEXT, 0L);

  if (job.mode == 0) {
    std::FILE* in = std::fopen(job.local.c_str(), "rb");
    if (!in) return {CURLE_READ_ERROR, CString("cannot read ") + job.local + ": " + std::strerror(errno)};
    struct stat info {};
    fstat(fileno(in), &info);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    // No read callback is set, so libcurl reads from this FILE with fread; it has to stay open
    // until Perform returns.
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, in);
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    // Tries to enter a folder again even if creating it failed, which helps when two workers
    // create the same folder at once.
    curl_easy_setopt(curl.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const int code = curl.Perform();
    std::fclose(in);
    return {code, code ? curl.ErrorText(code) : CString()};
  }

  // The data goes to the temporary path first. Each failure returns before Commit, so an
  // incomplete transfer is not committed as the requested file.
  LocalFile file(job.local);
  std::FILE* out = file.Open();
  if (!out) return {CURLE_WRITE_ERROR, CString("cannot write ") + file.TemporaryPath() + ": " + std::strerror(errno)};
  curl.WriteTo(out);
  const int code = curl.Perform();
  if (code != CURLE_OK) return {code, curl.ErrorText(code)};
  if (!file.Commit()) return {CURLE_WRITE_ERROR, CString("cannot write ") + job.local + ": " + std::strerror(errno)};
  return {};
}

FtpChannel::Outcome FtpChannel::Web(const DownloadJob& job, const std::atomic<bool>& stopping) {
  const CString url = job.server + job.remote;
  if (url.Left(8).CompareNoCase("https://") == 0) {
    WinInetDownloader downloader(stopping);
    if (downloader.Download(url, job.local)) return {};
    CString text;
    text.Format("HTTPS Download Error (WinInet Code: %lu)", static_cast<unsigned long>(downloader.GetLastError()));
    if (!downloader.GetReason().IsEmpty()) text += ": " + downloader.GetReason();
    // The downloader's own code appears only in the text; the requester gets -1 as the number.
    return {-1, text};
  }
  // A port written in the URL counts; else the request's, unless that is only FTP's default.
  bool hasPort = false;
  DownloadUrl parts = SplitDownloadUrl(url, &hasPort);
  if (!hasPort && job.port > 0 && job.port != 21) parts.port = job.port;
  const GetResult result = HttpGet(parts, job.local, stopping);
  if (result.code != 0) return {result.code, result.reason};
  // Anything but 200 is a failure, redirects included: a 404 reaches the requester as -404 with
  // the text "http 404 Error".
  if (result.status != 200) return {static_cast<int>(result.status), CString::Formatted("http %ld Error", result.status)};
  return {};
}
