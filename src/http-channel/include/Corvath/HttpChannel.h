// HttpChannel ("Channel.HTTP.1"): the web-service channel. Each request is an HTTP POST of its
// body to a path of the configured web server (or of the server its URL names), done on a
// worker; the requester gets the status code in `result` and the response as data, or -1 and
// the reason when the server cannot be reached. "config:Host=host[:port]" moves every
// web-service channel of the process to another server.
#pragma once

#include <string>

#include "Corvath/ChannelBase.h"
#include "Corvath/WebRequest.h"

class HttpChannel : public corvath::CorvathChannel {
 public:
  static constexpr const char* kProgID = "Channel.HTTP.1";
  // Workers at a time, and requests that may wait for one.
  static constexpr std::size_t kThreads = 8;
  static constexpr std::size_t kQueued = 256;
  // A response larger than this is refused rather than handed on.
  static constexpr std::size_t kMaxResponse = 64u << 20;

  HttpChannel();
  ~HttpChannel() override;

  const char* GetProgID() override { return kProgID; }

  // The server every web-service channel of the process posts to.
  static corvath::WebServer GetServer();
  static void SetServer(const corvath::WebServer& server);

 protected:
  void OnAccepted(std::size_t length) override;
  void Serve(const std::vector<BYTE>& data, HWND requester, const std::atomic<bool>& stopping) override;
  void Refuse(HWND requester) override;

 private:
  // The reply block of one POST.
  std::vector<BYTE> Post(const corvath::WebTarget& target, const corvath::WebRequest& request,
                         const std::atomic<bool>& stopping);
};
