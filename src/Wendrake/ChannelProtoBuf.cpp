#include "Wendrake/ChannelProtoBuf.h"

#include "Quillon/Log.h"
#include "Wendrake/PacketLog.h"

namespace {

// Process-wide, as the channel library keeps them: a second channel of this kind connects on
// its first request only while none has ever connected, and starts no reconnect thread of its own.
std::atomic<bool> g_firstConnectDone{false};
std::atomic<bool> g_reconnectRunning{false};

constexpr auto kReRegisterDelay = std::chrono::seconds(2);
constexpr auto kReconnectPeriod = std::chrono::seconds(5);

}  // namespace

ChannelProtoBuf::ChannelProtoBuf() = default;

// Threads are told to stop and joined (never left running over a freed object); while joining,
// this thread serves what they may be sending to its windows.
ChannelProtoBuf::~ChannelProtoBuf() {
  {
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_stopping = true;
  }
  m_stopSignal.notify_all();
  if (m_pSocket) m_pSocket->Abort();
  std::thread reconnect;
  {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    reconnect = std::move(m_reconnectThread);
  }
  if (reconnect.joinable()) {
    OrvexSocket::ServeSentMessagesUntil(m_reconnectDone);
    reconnect.join();
  }
  if (m_pSocket) m_pSocket->StopReceiveThread();
  m_pSocket.reset();
  if (m_hWnd) DestroyWindow();
}

void ChannelProtoBuf::MakeSockets() {
  m_pSocket = std::make_unique<OrvexSocket>(StatusSink(), m_hWnd);
  m_pSocket->AddPushWindow(m_realWnd);
  m_pSocket->SetLostHandler([this] { OnConnectionLost(); });
  PacketLog::OpenCommLog();
}

BOOL ChannelProtoBuf::Connect() {
  if (!m_pSocket) return FALSE;
  std::vector<CString> status;
  const CString host = GetHost();
  const int port = GetPort();
  BOOL connected = FALSE;
  {
    std::lock_guard<std::mutex> lock(m_connectMutex);
    if (m_pSocket->HasReceiveThread()) {
      if (SaysEachAttempt()) ORVEX_LOG(CLog::Info, "double connect.:%s(%d)\n", static_cast<const char*>(host), port);
      status.push_back("double connect..");
    }
    if (m_pSocket->IsConnected()) {
      ORVEX_LOG(CLog::Info, "CloseSocket.");
      m_pSocket->CloseConnection();
    }
    const int error = m_pSocket->Connect(port, host, 10);
    if (error) {
      if (SaysEachAttempt())
        ORVEX_LOG(CLog::Warning, "connect failed...:%s(%d)-%d\n", static_cast<const char*>(host), port, error);
      m_retrying = true;
      m_connectFailed = true;
      status.push_back(ServerStatus(kTipDisconnected));
    } else {
      ORVEX_LOG(CLog::Info, "connect success...:%s(%d)\n", static_cast<const char*>(host), port);
      m_retrying = false;
      status.push_back(ServerStatus(kTipConnected));
      g_firstConnectDone = true;
      if (!m_pSocket->HasReceiveThread()) {
        ORVEX_LOG(CLog::Info, "Run Recv Thread.");
        m_pSocket->StartReceiveThread();
      }
      connected = TRUE;
    }
  }
  Status(status);
  // Requests that waited for this connection leave now; after a failure, those that waited too
  // long are answered.
  WakeQueue();
  // Also after a failed first connect: the thread keeps trying, so the channel recovers once
  // the server is up.
  StartReconnectThread();
  return connected;
}

void ChannelProtoBuf::StartReconnectThread() {
  std::lock_guard<std::mutex> lock(m_threadMutex);
  if (m_reconnectThread.joinable() || m_stopping) return;
  ORVEX_LOG(CLog::Info, "Run Reconn Thread.");
  m_reconnectDone = false;
  m_reconnecting = true;
  m_reconnectThread = std::thread([this] {
    ReconnectMain();
    // Nothing restores this socket any more: what waits for it is answered.
    m_reconnecting = false;
    WakeQueue();
    m_reconnectDone = true;
  });
}

void ChannelProtoBuf::WakeQueue() {
  if (!m_stopping && m_pSocket->QueueSize()) PostMessage(WM_CHANNEL_SEND, 0, 2);
}

bool ChannelProtoBuf::WaitAlive(std::chrono::milliseconds time, bool untilLost) {
  std::unique_lock<std::mutex> lock(m_stopMutex);
  m_stopSignal.wait_for(lock, time, [&] { return m_stopping.load() || (untilLost && m_lost); });
  return !m_stopping;
}

// The periodic check stays as the fallback; a loss the receive thread has seen is acted on at
// once, so a dropped connection costs no idle wait before the reconnect.
void ChannelProtoBuf::OnConnectionLost() {
  Status(ServerStatus(kTipDisconnected));
  {
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_lost = true;
  }
  m_stopSignal.notify_all();
}

void ChannelProtoBuf::ReconnectMain() {
  ORVEX_LOG(CLog::Info, "ReconnMain check.");
  if (g_reconnectRunning.exchange(true)) {
    ORVEX_LOG(CLog::Info, "already run.");
    return;
  }
  ORVEX_LOG(CLog::Info, "ReconnMain.");
  do {
    {
      std::lock_guard<std::mutex> lock(m_stopMutex);
      m_lost = false;
    }
    const BOOL connected = m_pSocket->IsConnected();
    // A check that finds the connection up is said with the packet log only: every 5 s it would
    // bury what the log is for.
    if (!connected || PacketLog::IsEnabled()) {
      ORVEX_LOG(CLog::Info, "m_pSocket=%08x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_pSocket.get())));
      ORVEX_LOG(CLog::Info, "m_pSocket->IsConnected()=%08x", static_cast<unsigned>(connected));
    }
    if (connected) continue;
    const bool say = SaysEachAttempt();
    Status(ServerStatus(kTipReconnect));
    if (say) ORVEX_LOG(CLog::Info, "CloseConnection()");
    m_pSocket->CloseConnection();
    // From here until the re-registration the table only collects what forms register.
    m_pSocket->HoldRegistrations();
    if (say) ORVEX_LOG(CLog::Info, "Connect...");
    if (!Connect()) {
      if (say) ORVEX_LOG(CLog::Info, "Retry Connect.");
      continue;
    }
    if (!WaitAlive(kReRegisterDelay, true)) break;
    // Lost again meanwhile: the next connection replays the table, so nothing is queued twice.
    if (m_pSocket->IsConnected()) QueueReRegistrations(*m_pSocket, 0);
  } while (WaitAlive(kReconnectPeriod, true));
  g_reconnectRunning = false;
}

// While the server stays away the attempts every 5 s are alike: the first is said, the others
// with the packet log only, until a connection is made.
bool ChannelProtoBuf::SaysEachAttempt() const { return !m_retrying || PacketLog::IsEnabled(); }

bool ChannelProtoBuf::CanWriteAtOnce(const QueuedRequest& request) {
  return !m_stopping && m_pSocket && m_pSocket->QueueSize() == 0 && m_pSocket->HasRoomFor(request.packet.size());
}

void ChannelProtoBuf::HandleRequest(QueuedRequest request) {
  const std::int32_t kind = reinterpret_cast<const ChannelPacketHeader*>(request.packet.data())->kind;
  if (kind == CHANNEL_KIND_REGISTER) {
    std::vector<CString> status;
    m_pSocket->FilterRegistration(request.packet, status);
    Status(status);
    if (request.packet.empty()) return;
  }
  if (kind != CHANNEL_KIND_REGISTER && IsConfigCommand(request)) {
    RunConfigCommand(request, *m_pSocket, true);
    return;
  }
  if (!IsSendableFrame(request)) {
    RefuseUnsendable(*m_pSocket, request);
    return;
  }
  if (!m_connectFailed && !m_pSocket->IsConnected()) {
    ORVEX_LOG(CLog::Info, "4-first connect");
    if (!g_firstConnectDone) {
      ORVEX_LOG(CLog::Info, "4-1>first connect");
      Status(ServerStatus(kTipConnecting));
      if (!Connect()) {
        ORVEX_LOG(CLog::Error, "request of %d bytes from window %08x answered: connect fail",
                  static_cast<int>(request.packet.size()), HandleToULong(request.requester));
        m_pSocket->ReplyHeaderOnly(request.requester, -1, "connect fail");
        return;
      }
    }
  }
  Queue(*m_pSocket, std::move(request), 0);
}
