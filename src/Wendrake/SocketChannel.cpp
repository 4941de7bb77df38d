#include "Wendrake/SocketChannel.h"

#include <cstring>
#include <memory>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "Wendrake/ConfigCommand.h"
#include "Wendrake/Frame.h"
#include "Wendrake/PacketLog.h"
#include "Wendrake/SendEncryption.h"
#include "platform/static.h"
#include "platform/thread.h"

using namespace wendrake;

namespace {

constexpr int kSendAttempts = 10;
constexpr DWORD kSendRetryMs = 50;
constexpr UINT kChannelWindowId = 100;
// A request that could not leave within this time is answered "connect fail" and never sent:
// well inside the 30 s a data source waits, so that the screen learns it did not go while it
// still listens, and nothing leaves after the user was told it had not.
constexpr auto kQueueLimit = std::chrono::seconds(10);
constexpr UINT_PTR kQueueTimer = 1;
constexpr UINT kQueueTimerMs = 1000;

void LogDropped(const QueuedRequest& request, const char* reason) {
  ORVEX_LOG(CLog::Warning, "request of %d bytes from window %08x not sent: %s", static_cast<int>(request.packet.size()),
            HandleToULong(request.requester), reason);
}

}  // namespace

SocketChannel::SocketChannel()
    : m_host(CMemoryImpl::GetValue("OrvexService", "Host")),
      m_port(std::atoi(CMemoryImpl::GetValue("OrvexService", "Port"))) {}

SocketChannel::~SocketChannel() = default;

CString SocketChannel::GetHost() {
  std::lock_guard<std::mutex> lock(m_serverMutex);
  return m_host;
}

int SocketChannel::GetPort() {
  std::lock_guard<std::mutex> lock(m_serverMutex);
  return m_port;
}

BOOL SocketChannel::Init(CWnd* owner) {
  if (!owner || !owner->m_hWnd) return FALSE;
  m_owner = owner->m_hWnd;
  if (!CreateEx(0, "STATIC", "qvtcp", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_SUNKEN, 0, 0, 0, 0, m_owner,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kChannelWindowId))))
    return FALSE;
  m_windowThread = GetWindowThreadProcessId(m_hWnd, nullptr);
  MakeSockets();
  return TRUE;
}

void SocketChannel::SetRealHandle(HWND window) {
  m_realWnd = window;
  if (OrvexSocket* socket = PushSocket()) socket->AddPushWindow(window);
  Status("SetRealHandle");
}

void SocketChannel::Status(const char* text) {
  // Connection changes also go to the log, where they outlive the manager's status list: the
  // connection coming or going, not each attempt while the server stays away.
  if (std::strncmp(text, "TRAY:", 5) == 0 && (IsNewTip(text + 5) || PacketLog::IsEnabled()))
    ORVEX_LOG(CLog::Info, "status %s", text);
  if (!m_owner) return;
  if (GetCurrentThreadId() == m_windowThread) {
    ::SendMessage(m_owner, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return;
  }
  // One message takes every text queued before it is handled: a text that finds others waiting
  // goes with them and wakes the window's thread no more.
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(m_statusMutex);
    first = m_statusQueue.empty();
    m_statusQueue.emplace_back(text);
  }
  if (first) PostMessage(WM_CHANNEL_STATUS);
}

// Each word once between two connections: while the server stays away, "Reconnect" and
// "Disconnected" come again with every attempt.
bool SocketChannel::IsNewTip(const char* tip) {
  const char* mark = std::strchr(tip, '>');
  const std::string word(tip, mark ? mark : tip + std::strlen(tip));
  if (word == kTipConnected) {
    std::lock_guard<std::mutex> lock(m_statusMutex);
    m_said.clear();
  }
  return IsNewSinceConnected(word);
}

bool SocketChannel::IsNewSinceConnected(const std::string& what) {
  std::lock_guard<std::mutex> lock(m_statusMutex);
  return m_said.insert(what).second;
}

// The texts travel in the queue, not in the message, so a stray message of this number from
// elsewhere carries nothing that could be misread.
void SocketChannel::PassStatusOn() {
  for (;;) {
    CString text;
    {
      std::lock_guard<std::mutex> lock(m_statusMutex);
      if (m_statusQueue.empty()) return;
      text = m_statusQueue.front();
      m_statusQueue.pop_front();
    }
    ::SendMessage(m_owner, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(text)));
  }
}

CString SocketChannel::ServerStatus(const char* word) {
  CString text;
  text.Format("TRAY:%s>%s:%d", word, static_cast<const char*>(GetHost()), GetPort());
  return text;
}

void SocketChannel::Status(const std::vector<CString>& texts) {
  for (const CString& text : texts) Status(text);
}

LRESULT SocketChannel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHANNEL_REQUEST: OnChannelRequest(reinterpret_cast<ChannelRequest*>(wParam)); return 0;
    case WM_CHANNEL_REQUEST_NOW: return TakeRequestNow(reinterpret_cast<ChannelRequest*>(wParam)) ? 1 : 0;
    case WM_CHANNEL_SEND:
      if (OrvexSocket* socket = SocketToSend(wParam)) SendQueue(*socket, wParam);
      return 0;
    case WM_CHANNEL_STATUS: PassStatusOn(); return 0;
    case WM_TIMER:
      if (wParam != kQueueTimer) break;
      OnQueueTimer();
      return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// The manager's record is copied and freed at once, so no path can leak or free it twice.
void SocketChannel::OnChannelRequest(ChannelRequest* raw) {
  if (m_postsComing > 0) --m_postsComing;
  std::unique_ptr<ChannelRequest, void (*)(ChannelRequest*)> owned(raw, FreeChannelRequest);
  if (!raw) return;
  QueuedRequest request;
  request.requester = raw->requester;
  request.queued = std::chrono::steady_clock::now();
  if (raw->length > 0 && raw->data) request.packet.assign(raw->data, raw->data + raw->length);
  owned.reset();
  if (request.packet.size() < kHeaderSize) {
    LogDropped(request, "shorter than its header");
    return;
  }
  HandleRequest(std::move(request));
}

// Inside the requester's send: only a request that goes straight out on a connection already up
// is taken; one that would connect, wait in the queue or be answered at once is left to the post.
bool SocketChannel::TakeRequestNow(ChannelRequest* raw) {
  if (!raw) return false;
  // Left here means posted by the manager: until that post is handled, nothing overtakes it.
  const auto leave = [&] {
    ++m_postsComing;
    return false;
  };
  if (m_postsComing > 0 || !raw->data || raw->length < static_cast<std::int32_t>(kHeaderSize) ||
      raw->length > kMaxWriteAtOnce)
    return leave();
  QueuedRequest request;
  request.requester = raw->requester;
  request.queued = std::chrono::steady_clock::now();
  request.packet.assign(raw->data, raw->data + raw->length);
  if (!IsSendableFrame(request) || IsConfigCommand(request) || !CanWriteAtOnce(request)) return leave();
  FreeChannelRequest(raw);
  HandleRequest(std::move(request));
  return true;
}

bool SocketChannel::IsSendableFrame(const QueuedRequest& request) {
  const auto& p = request.packet;
  if (p.size() < kPacketPayloadStart) return false;
  const std::uint32_t length = ReadBE32(p.data() + kPacketFrameStart);
  return length >= kMinFrameLength && length <= kMaxFrameLength && length == p.size() - kPacketFrameStart - 4;
}

bool SocketChannel::IsConfigCommand(const QueuedRequest& request) {
  const std::size_t at = kPacketFrameStart + kFrameService;
  return request.packet.size() >= at + 6 && std::memcmp(request.packet.data() + at, "config", 6) == 0;
}

void SocketChannel::RunConfigCommand(QueuedRequest& request, OrvexSocket& replySocket, bool storeKeys) {
  request.packet.back() = 0;
  const std::size_t textAt = kPacketFrameStart + kFrameBody;
  const char* text = request.packet.size() > textAt ? reinterpret_cast<const char*>(request.packet.data() + textAt) : "";
  // The command may carry the key selector, so the log names its size, not its text.
  ORVEX_LOG(CLog::Info, "config command (%d characters)", static_cast<int>(std::strlen(text)));
  const ConfigCommand command = ConfigCommand::Parse(text);
  if (storeKeys) {
    if (command.hasIp) {
      ORVEX_LOG(CLog::Info, "IP:%s", static_cast<const char*>(command.ip));
      CMemoryImpl::SetValue("OrvexService", "IP2", command.ip);
    }
    if (command.hasQk) {
      ORVEX_LOG(CLog::Info, "QK:(%d characters)", command.qk.GetLength());
      CMemoryImpl::SetValue("OrvexService", "QK", command.qk);
    }
    ORVEX_LOG(CLog::Info, "==================");
  }
  {
    std::lock_guard<std::mutex> lock(m_serverMutex);
    if (command.hasHost) m_host = command.host;
    if (command.hasPort) m_port = command.port;
  }
  ORVEX_LOG(CLog::Info, "config changed...%s:%d", static_cast<const char*>(GetHost()), GetPort());
  m_connectFailed = false;
  replySocket.ReplyHeaderOnly(request.requester, 0, "config changed");
}

void SocketChannel::Queue(OrvexSocket& socket, QueuedRequest request, WPARAM which) {
  const int length = static_cast<int>(request.packet.size());
  socket.AddRequester(request.requester);
  socket.Enqueue(std::move(request));
  // On the window's own thread the queue leaves at once, in order, behind what waits in it: a
  // message to ourselves would only cost a turn of the message loop before the write. Other
  // threads leave the sending to the window's thread.
  if (GetCurrentThreadId() == m_windowThread)
    SendQueue(socket, which);
  else
    PostMessage(WM_CHANNEL_SEND, which, 2);
  CString text;
  text.Format("OnRequest (%d Byte)", length);
  Status(text);
}

void SocketChannel::QueueReRegistrations(OrvexSocket& socket, WPARAM which) {
  std::vector<CString> status;
  std::vector<std::vector<BYTE>> packets = socket.ReRegistrations(status);
  Status(status);
  for (auto& packet : packets) {
    QueuedRequest request;
    request.packet = std::move(packet);
    request.queued = std::chrono::steady_clock::now();
    socket.Enqueue(std::move(request));
    PostMessage(WM_CHANNEL_SEND, which, 2);
  }
}

void SocketChannel::SendQueue(OrvexSocket& socket, WPARAM which) {
  const std::size_t count = socket.QueueSize();
  bool waiting = false;  // once one request waits, those behind it wait too, so the order stays
  for (std::size_t i = 0; i < count; ++i) {
    if (PacketLog::IsEnabled()) ORVEX_LOG(CLog::Info, "%s:%d", "SocketChannel", __LINE__);
    QueuedRequest request;
    if (!socket.TakeRequest(&request)) break;
    if (std::chrono::steady_clock::now() - request.queued > kQueueLimit) {
      GiveUp(socket, request, "connect fail", "waited too long for the connection");
      continue;
    }
    // Between a lost connection and the end of the reconnect (the server may already have
    // accepted it) there is nothing to send on.
    if (waiting || !socket.IsConnected()) {
      waiting |= NotSent(socket, std::move(request), which, "no connection");
      continue;
    }
    std::vector<BYTE> frame(request.packet.begin() + kPacketFrameStart, request.packet.end());
    CString reason;
    if (!SendEncryption::Apply(frame, KeySettings::Read(), &reason)) {
      GiveUp(socket, request, "encrypt fail", reason);
      continue;
    }
    // Registrations get no reply; data requests wait for theirs.
    const bool answered = !IsRegistration(request);
    int error = 0;
    bool sent = false;
    for (int attempt = 0; attempt < kSendAttempts && !sent; ++attempt) {
      const char* bytes = reinterpret_cast<const char*>(frame.data());
      const int length = static_cast<int>(frame.size());
      sent = (answered ? socket.SendInFlight(request.requester, bytes, length) : socket.Send(bytes, length)) == length;
      if (sent) break;
      error = CUT_WSClient::GetLastSocketError();
      if (CUT_WSClient::IsFatal(error)) break;
      if (error) {
        socket.OnError(error);
        Sleep(kSendRetryMs);
      }
    }
    if (sent) continue;
    CString why;
    why.Format("not sent (error %d)", error);
    // A fatal error has closed the connection it came from (never a newer one): the server read
    // no whole frame, so the request may go again on the next connection.
    if (CUT_WSClient::IsFatal(error)) {
      ORVEX_LOG(CLog::Warning, "Connection Closed (%d)", error);
      waiting |= NotSent(socket, std::move(request), which, why);
    } else {
      GiveUp(socket, request, "connect fail", why);
    }
  }
}

void SocketChannel::RefuseUnsendable(OrvexSocket& socket, const QueuedRequest& request) {
  ORVEX_LOG(CLog::Error, "request of %d bytes from window %08x refused: its frame length does not match",
            static_cast<int>(request.packet.size()), HandleToULong(request.requester));
  if (!IsRegistration(request)) socket.ReplyHeaderOnly(request.requester, -1, "bad request");
}

bool SocketChannel::IsRegistration(const QueuedRequest& request) {
  return reinterpret_cast<const ChannelPacketHeader*>(request.packet.data())->kind == CHANNEL_KIND_REGISTER;
}

bool SocketChannel::NotSent(OrvexSocket& socket, QueuedRequest request, WPARAM which, const char* reason) {
  if (IsRegistration(request) || !AwaitsConnection(which)) {
    GiveUp(socket, request, "connect fail", reason);
    return false;
  }
  if (!request.waiting)
    ORVEX_LOG(CLog::Info, "request of %d bytes from window %08x waits for the connection (%s)",
              static_cast<int>(request.packet.size()), HandleToULong(request.requester), reason);
  request.waiting = true;
  // Back at the end: this pass takes each request it found once, so the order stays.
  socket.Enqueue(std::move(request));
  WatchQueue();
  return true;
}

void SocketChannel::WatchQueue() {
  if (m_hWnd) SetTimer(kQueueTimer, kQueueTimerMs, nullptr);
}

void SocketChannel::OnQueueTimer() {
  bool waiting = false;
  OrvexSocket* done = nullptr;
  for (WPARAM which : {WPARAM{0}, WPARAM{1}}) {
    OrvexSocket* socket = SocketToSend(which);
    if (!socket || socket == done) continue;
    done = socket;
    if (socket->QueueSize()) SendQueue(*socket, which);
    waiting = waiting || socket->QueueSize() != 0;
  }
  if (!waiting) KillTimer(kQueueTimer);
}

void SocketChannel::GiveUp(OrvexSocket& socket, const QueuedRequest& request, const char* answer, const char* reason) {
  if (IsRegistration(request)) {
    ORVEX_LOG(CLog::Info, "registration of %d bytes not sent (%s): registered again on the next connection",
              static_cast<int>(request.packet.size()), reason);
    return;
  }
  // While the server stays away a screen asking on a timer has a request end so every few
  // seconds: its requester is answered each time, the log says it once until the next connection.
  if (IsNewSinceConnected(reason) || PacketLog::IsEnabled()) LogDropped(request, reason);
  socket.ReplyHeaderOnly(request.requester, -1, answer);
}
