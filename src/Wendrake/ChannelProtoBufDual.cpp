/*
 * Serves one channel over two connections to the same server: registrations go out on B, which
 * also has the push window, and other requests on A. MakeSockets has to come before HandleRequest,
 * which uses both sockets unchecked. Connect treats the pair as one: it closes what is open,
 * connects A and then B, and succeeds only if both do.
 */
#include "Wendrake/ChannelProtoBufDual.h"

#include "Quillon/Log.h"
#include "Wendrake/PacketLog.h"

namespace {
constexpr WPARAM kSocketA = 0;
constexpr WPARAM kSocketB = 1;
}  // namespace

ChannelProtoBufDual::ChannelProtoBufDual() = default;

ChannelProtoBufDual::~ChannelProtoBufDual() {
  // Both receive threads are stopped before either socket is destroyed, and the window goes last,
  // because the sockets were given its handle.
  for (OrvexSocket* socket : {m_pSocketA.get(), m_pSocketB.get()}) {
    if (socket) socket->StopReceiveThread();
  }
  m_pSocketA.reset();
  m_pSocketB.reset();
  if (m_hWnd) DestroyWindow();
}

void ChannelProtoBufDual::MakeSockets() {
  m_pSocketA = std::make_unique<OrvexSocket>(StatusSink(), m_hWnd);
  m_pSocketB = std::make_unique<OrvexSocket>(StatusSink(), m_hWnd);
  m_pSocketB->AddPushWindow(m_realWnd);
  PacketLog::OpenCommLog();
}

BOOL ChannelProtoBufDual::Connect() {
  if (!m_pSocketA || !m_pSocketB) return FALSE;
  const CString host = GetHost();
  const int port = GetPort();
  std::lock_guard<std::mutex> lock(m_connectMutex);
  // Both are closed even if just one was lost, so the pair always starts anew together.
  for (OrvexSocket* socket : {m_pSocketA.get(), m_pSocketB.get()}) {
    if (socket->IsConnected()) socket->CloseConnection();
  }
  // B had a connection before: the server knew its keys on that one only.
  const bool pushesBefore = m_bConnectedBefore;
  // If A fails, B is not tried. If B fails, A stays open until the next Connect closes it.
  if (m_pSocketA->Connect(port, host, 10) || m_pSocketB->Connect(port, host, 10)) {
    ORVEX_LOG(CLog::Warning, "connect failed...:%s(%d)\n", static_cast<const char*>(host), port);
    // While this is set, HandleRequest no longer connects by itself, so requests do not each wait
    // for an attempt.
    m_connectFailed = true;
    return FALSE;
  }
  ORVEX_LOG(CLog::Info, "connect success...:%s(%d)\n", static_cast<const char*>(host), port);
  for (OrvexSocket* socket : {m_pSocketA.get(), m_pSocketB.get()}) {
    if (!socket->HasReceiveThread()) socket->StartReceiveThread();
  }
  m_bConnectedBefore = true;
  // B's server side starts empty on a new connection: it hears the keys again (on the first
  // connection the registrations themselves tell it).
  if (pushesBefore) QueueReRegistrations(*m_pSocketB, kSocketB);
  return TRUE;
}

void ChannelProtoBufDual::HandleRequest(QueuedRequest request) {
  const bool registration = IsRegistration(request);
  OrvexSocket& socket = registration ? *m_pSocketB : *m_pSocketA;
  if (!registration && IsConfigCommand(request)) {
    RunConfigCommand(request, *m_pSocketA, false);
    return;
  }
  if (!IsSendableFrame(request)) {
    RefuseUnsendable(*m_pSocketA, request);
    return;
  }
  // Connected first, so that a re-registration the connect makes is not sent again with this.
  if (!m_connectFailed && (!m_pSocketA->IsConnected() || !m_pSocketB->IsConnected())) {
    ORVEX_LOG(CLog::Info, "4-first connect");
    // After a failed connect a registration goes on to the filter and the queue; another request
    // is answered with the error at once, so its window does not wait.
    if (!Connect() && !registration) {
      ORVEX_LOG(CLog::Error, "request of %d bytes from window %08x answered: connect fail",
                static_cast<int>(request.packet.size()), HandleToULong(request.requester));
      m_pSocketA->ReplyHeaderOnly(request.requester, -1, "connect fail");
      return;
    }
  }
  if (registration) {
    std::vector<CString> status;
    socket.FilterRegistration(request.packet, status);
    Status(status);
    // The filter can empty the packet, which means that nothing is left to send.
    if (request.packet.empty()) return;
  }
  // The socket and the number passed with it must name the same connection, here as in Connect.
  Queue(socket, std::move(request), registration ? kSocketB : kSocketA);
}
