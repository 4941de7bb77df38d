/*
 * Forwards web-service requests as HTTP POSTs and returns the response to the requesting window.
 * Serve unpacks a request and resolves its target against the current server; the target is either
 * a command that changes that server or an address for Post to call. The server is shared by all
 * instances of the channel, so it is copied in and out under a mutex and no lock is held during a
 * transfer.
 */
#include "Corvath/HttpChannel.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstdlib>
#include <mutex>

#include "Corvath/Curl.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"

using namespace corvath;

namespace {

constexpr long kConnectSeconds = 10;
constexpr long kStallSeconds = 30;

std::mutex g_serverMutex;
WebServer g_server;

std::vector<BYTE> Failure(const char* message) { return ReplyBlock(-1, message, nullptr, 0, true); }

}  // namespace

HttpChannel::HttpChannel() : CorvathChannel("http", kThreads, kQueued) {
  std::lock_guard<std::mutex> lock(g_serverMutex);
  // Only an empty host is filled from the configuration, so a server set by a command survives the
  // creation of another channel.
  if (!g_server.host.IsEmpty()) return;
  g_server.host = CMemoryImpl::GetValue("WebService", "Host");
  g_server.port = std::atoi(CMemoryImpl::GetValue("WebService", "Port"));
}

HttpChannel::~HttpChannel() { Stop(); }

WebServer HttpChannel::GetServer() {
  std::lock_guard<std::mutex> lock(g_serverMutex);
  return g_server;
}

void HttpChannel::SetServer(const WebServer& server) {
  std::lock_guard<std::mutex> lock(g_serverMutex);
  g_server = server;
}

void HttpChannel::OnAccepted(std::size_t) { Status(StampedText("Send")); }

void HttpChannel::Refuse(HWND requester) { Reply(requester, Failure("too many web-service requests at once")); }

void HttpChannel::Serve(const std::vector<BYTE>& data, HWND requester, const std::atomic<bool>& stopping) {
  WebRequest request;
  CString why;
  if (!ReadWebRequest(data.data(), data.size(), &request, &why)) {
    ORVEX_LOG(CLog::Error, "Channel.HTTP.1 : request refused: %s", why.c_str());
    Reply(requester, Failure(CString("invalid request: ") + why));
    return;
  }
  const WebTarget target = ResolveTarget(request.target, GetServer());
  if (target.isCommand) {
    // The command changes a copy, which is then stored for later requests on every channel.
    // Nothing is sent to the network; the requester gets 200 and the message "config".
    WebServer server = GetServer();
    ApplyConfigCommand(request.target, &server);
    SetServer(server);
    ORVEX_LOG(CLog::Info, "web service server now %s:%d", server.host.c_str(), server.port);
    Reply(requester, ReplyBlock(200, "config", nullptr, 0, true));
    return;
  }
  const std::vector<BYTE> reply = Post(target, request, stopping);
  // A stop aborts the transfer, so the reply would report a failure the server did not cause.
  if (stopping) return;
  Reply(requester, reply);
}

std::vector<BYTE> HttpChannel::Post(const WebTarget& target, const WebRequest& request,
                                    const std::atomic<bool>& stopping) {
  if (!IsPlainHost(target.server.host)) {
    CString message;
    message.Format("Couldn't resolve host name: \"%s\" is no host name", target.server.host.c_str());
    return Failure(message);
  }
  CurlEasy curl(stopping, kConnectSeconds, kStallSeconds);
  if (!curl) return Failure("out of memory");
  const int port = target.server.port > 0 ? target.server.port : 80;
  CString url;
  url.Format("http://%s:%d/", target.server.host.c_str(), port);
  // The path goes on the request line as the requester wrote it, only made safe to send.
  const std::string path = target.path.empty() ? std::string(1, '/') : EscapePath(target.path.c_str(), false);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // The URL above holds only host and port. Giving the path separately keeps libcurl from tidying
  // it, as it would with "/a/../b". Loose escaping turns "/a b?x=%41" into "/a%20b?x=%41".
  curl_easy_setopt(curl.get(), CURLOPT_REQUEST_TARGET, path.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Web Service Client");
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  // libcurl keeps only the pointer, so the body must stay unchanged until Perform returns. The
  // explicit size lets it contain zero bytes.
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));

  // The requester's headers first; libcurl's own form type and "Expect" are left out unless
  // the requester sends them.
  curl_slist* headers = nullptr;
  bool typeGiven = false;
  bool expectGiven = false;
  for (const std::string& line : HeaderLines(request.headers)) {
    // Header names ignore case, so "content-type:" from the requester counts as well.
    typeGiven |= strncasecmp(line.c_str(), "content-type:", 13) == 0;
    expectGiven |= strncasecmp(line.c_str(), "expect:", 7) == 0;
    headers = curl_slist_append(headers, line.c_str());
  }
  // A name with nothing after the colon tells libcurl to leave that header out; it does not send
  // an empty one.
  if (!typeGiven) headers = curl_slist_append(headers, "Content-Type:");
  if (!expectGiven) headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);

  std::string response;
  curl.WriteTo(&response, kMaxResponse);
  const int code = curl.Perform();
  // The handle refers to this list during the transfer, so it is freed only after Perform.
  curl_slist_free_all(headers);
  if (code != CURLE_OK) {
    // The only sink here is OnWriteText, which reports a write error just when the response would
    // pass kMaxResponse; the clearer text replaces libcurl's.
    const CString reason = code == CURLE_WRITE_ERROR ? CString("the response is too large") : curl.ErrorText(code);
    ORVEX_LOG(CLog::Warning, "Channel.HTTP.1 : POST to %s:%d failed: %s", target.server.host.c_str(), port,
              reason.c_str());
    return Failure(reason);
  }
  Status(StampedText("Receive"));
  const long status = curl.ResponseCode();
  // An error status such as 404 or 500 is no failure here: it becomes the result, and the body
  // goes along for the requester to judge. If libcurl reports no status, 200 is used.
  return ReplyBlock(status > 0 ? static_cast<int>(status) : 200, "", response.data(), response.size(), true);
}
