// FtpChannel ("Channel.FTP.1"): the download channel. Each request moves one file on a worker:
// from an FTP server (or to it: an upload), or from an HTTP or HTTPS server. Downloads land in
// the form folder only, through a temporary file renamed on success; uploads send only files
// of the form folder. The requester gets a header-only reply: `result` 0 on success, a negative
// number and "Download server error(%d) : %s" on every failure.
#pragma once

#include "Corvath/ChannelBase.h"
#include "Corvath/DownloadRequest.h"

class FtpChannel : public corvath::CorvathChannel {
 public:
  static constexpr const char* kProgID = "Channel.FTP.1";
  static constexpr std::size_t kThreads = 4;
  static constexpr std::size_t kQueued = 64;

  FtpChannel();
  ~FtpChannel() override;

  const char* GetProgID() override { return kProgID; }

  // The FTP server of requests that name none ("FtpService" Host, User, Pass, Port).
  struct Settings {
    CString host;
    CString user;
    CString password;
    int port = 21;
  };
  static Settings GetSettings();

  // What one request comes to: 0 on success, else the error number and its text. Runs the
  // transfer; public for the tests and the benchmark.
  struct Outcome {
    int error = 0;
    CString text;
  };
  static Outcome Transfer(const corvath::DownloadJob& job, const std::atomic<bool>& stopping);
  // The reply's result and message for an outcome.
  static void Describe(const Outcome& outcome, int* result, CString* message);

 protected:
  void Serve(const std::vector<BYTE>& data, HWND requester, const std::atomic<bool>& stopping) override;
  void Refuse(HWND requester) override;

 private:
  static Outcome Ftp(const corvath::DownloadJob& job, const std::atomic<bool>& stopping);
  static Outcome Web(const corvath::DownloadJob& job, const std::atomic<bool>& stopping);
};
