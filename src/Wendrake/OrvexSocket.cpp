#include "Wendrake/OrvexSocket.h"

#include <algorithm>
#include <cstring>

#include "Quillon/Log.h"
#include "Wendrake/Frame.h"
#include "api/Channel.h"
#include "platform/crossprocess.h"
#include "platform/win.h"

using namespace wendrake;

namespace {

using Clock = std::chrono::steady_clock;

// A delivery slower than this is logged; one that takes longer than the time-out is given up, so
// that a requester that hangs cannot stop every reply and push behind it for good.
constexpr int kSlowDeliveryMs = 500;
constexpr UINT kDeliveryTimeoutMs = 10000;
// A batch handed over is looked after this long at the latest, even when the server sends nothing
// more: its delivery time is then known (and a slow one waited for), not the gap to the next push.
constexpr int kAnswerCheckMs = kSlowDeliveryMs / 2;
constexpr auto kInvalidSocketWait = std::chrono::seconds(1);
// Windows that made a request are remembered; past this many, those that are gone are forgotten.
constexpr std::size_t kRequesterPrune = 256;
// Pushes wait for the end of their read, but no more than this many of them (or bytes).
constexpr std::size_t kMaxPushBatch = 1024;
constexpr std::size_t kMaxPushBatchBytes = 4u << 20;

int ElapsedMs(Clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

}  // namespace

OrvexSocket::OrvexSocket(StatusSink status, HWND senderWindow)
    : m_status(std::move(status)), m_senderWindow(senderWindow), m_receiver(*this) {}

OrvexSocket::~OrvexSocket() {
  StopReceiveThread();
  if (!m_queue.empty())
    ORVEX_LOG(CLog::Warning, "%d queued requests dropped: the channel is closing", static_cast<int>(m_queue.size()));
}

int OrvexSocket::Connect(unsigned port, const char* host, long timeoutSec, int family, int type) {
  const int result = CUT_WSClient::Connect(port, host, timeoutSec, family, type);
  if (result == 0) {
    std::lock_guard<std::mutex> lock(m_waitMutex);
    m_connected.notify_all();
  }
  return result;
}

int OrvexSocket::OnError(int error) {
  const int last = GetLastSocketError();
  if (error && last) ORVEX_LOG(CLog::Warning, "Connection Closed (%d, %d)", error, last);
  return CUT_WSClient::OnError(error);
}

void OrvexSocket::AddPushWindow(HWND window) {
  if (!window) return;
  std::lock_guard<std::mutex> lock(m_lock);
  m_pushWindows.push_back(window);
}

std::vector<HWND> OrvexSocket::GetPushWindows() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pushWindows;
}

void OrvexSocket::DropPushWindow(HWND window) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pushWindows.erase(std::remove(m_pushWindows.begin(), m_pushWindows.end(), window), m_pushWindows.end());
}

void OrvexSocket::AddRequester(HWND window) {
  if (!window) return;
  std::set<HWND> known;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_requesters.insert(window);
    if (m_requesters.size() < m_pruneAt) return;
    known = m_requesters;
  }
  // Asking whether a window lives may cross to its process, so it is done outside the lock.
  std::vector<HWND> gone;
  for (HWND w : known)
    if (!IsWindow(w)) gone.push_back(w);
  std::lock_guard<std::mutex> lock(m_lock);
  for (HWND w : gone) m_requesters.erase(w);
  m_pruneAt = std::max(kRequesterPrune, 2 * m_requesters.size());
}

bool OrvexSocket::IsRequester(HWND window) {
  std::lock_guard<std::mutex> lock(m_lock);
  return window && m_requesters.count(window) != 0;
}

void OrvexSocket::Enqueue(QueuedRequest request) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_queue.push_back(std::move(request));
}

bool OrvexSocket::TakeRequest(QueuedRequest* request) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_queue.empty()) return false;
  *request = std::move(m_queue.front());
  m_queue.pop_front();
  return true;
}

std::size_t OrvexSocket::QueueSize() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_queue.size();
}

int OrvexSocket::SendInFlight(HWND requester, const char* frame, int length) {
  // Entered before it leaves: its reply may come before this thread would get to it afterwards.
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_inFlight.push_back({requester, GetConnectionNumber()});
  }
  unsigned connection = 0;
  const int sent = Send(frame, length, &connection);
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto it = m_inFlight.rbegin(); it != m_inFlight.rend(); ++it) {
    if (it->requester != requester) continue;
    if (sent == length)
      it->connection = connection;
    else
      m_inFlight.erase(std::next(it).base());
    break;
  }
  return sent;
}

std::size_t OrvexSocket::InFlight() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_inFlight.size();
}

void OrvexSocket::Answered(HWND requester) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto it = m_inFlight.begin(); it != m_inFlight.end(); ++it) {
    if (it->requester != requester) continue;
    m_inFlight.erase(it);
    return;
  }
}

void OrvexSocket::AnswerLost(unsigned connectionNumber) {
  std::vector<HWND> lost;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
      if (it->connection != connectionNumber) {
        ++it;
        continue;
      }
      lost.push_back(it->requester);
      it = m_inFlight.erase(it);
    }
  }
  for (HWND requester : lost) {
    ORVEX_LOG(CLog::Warning, "request from window %08x answered: connection lost", HandleToULong(requester));
    ReplyHeaderOnly(requester, -1, "connection lost");
  }
}

void OrvexSocket::FilterRegistration(std::vector<BYTE>& packet, std::vector<CString>& status) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_table.Filter(packet, status, m_holdRegistrations);
}

void OrvexSocket::HoldRegistrations() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_holdRegistrations = true;
}

std::vector<std::vector<BYTE>> OrvexSocket::ReRegistrations(std::vector<CString>& status) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_holdRegistrations = false;
  return m_table.ReRegister(status);
}

void OrvexSocket::Status(const char* text) {
  if (m_status) m_status(text);
}

void OrvexSocket::ReplyHeaderOnly(HWND requester, int result, const char* message) {
  if (!requester) return;
  std::vector<BYTE> block(kHeaderSize + 1, 0);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(block.data());
  header->result = result;
  std::strncpy(header->message, message, sizeof header->message - 1);
  Deliver(requester, block, "too long delay2..:%d/%d(%d)");
}

BOOL OrvexSocket::Deliver(HWND window, const std::vector<BYTE>& block, const char* delayText) {
  COPYDATASTRUCT data{COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(block.size()), const_cast<BYTE*>(block.data())};
  const auto start = Clock::now();
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeout(window, WM_COPYDATA, reinterpret_cast<WPARAM>(m_senderWindow),
                                          reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, kDeliveryTimeoutMs, &answer);
  const int elapsed = ElapsedMs(start);
  if (elapsed > kSlowDeliveryMs) ORVEX_LOG(CLog::Warning, delayText, elapsed, kSlowDeliveryMs, static_cast<int>(block.size()));
  if (sent) return TRUE;
  // A requester that closed before its reply came is no fault: it gets nothing, as it asked.
  if (!IsWindow(window))
    ORVEX_LOG(CLog::Info, "%d bytes for window %08x dropped: the window is gone", static_cast<int>(block.size()),
              HandleToULong(window));
  else
    ORVEX_LOG(CLog::Error, "%d bytes for window %08x dropped: no answer in time", static_cast<int>(block.size()),
              HandleToULong(window));
  return FALSE;
}

// The server echoes the window bytes the data source wrote: big-endian in data requests, the
// machine's order in registrations. Only a window that asked on this socket may be named.
void OrvexSocket::OnReply(const BYTE window[4], const std::vector<BYTE>& block) {
  const HWND native = ULongToHwnd(ReadLE32(window));
  const HWND bigEndian = ULongToHwnd(ReadBE32(window));
  const HWND target = IsRequester(native) ? native : IsRequester(bigEndian) ? bigEndian : nullptr;
  if (!target) {
    ORVEX_LOG(CLog::Error, "reply of %d bytes dropped: window %08x made no request here", static_cast<int>(block.size()),
              ReadBE32(window));
    return;
  }
  // Pushes that came before the reply are delivered before it.
  FlushPushes();
  Answered(target);
  Deliver(target, block, "too long delay2..:%d/%d(%d)");
}

void OrvexSocket::OnPush(const std::vector<BYTE>& block) {
  m_pushBytes.insert(m_pushBytes.end(), block.begin(), block.end());
  m_pushEnds.push_back(m_pushBytes.size());
  if (m_pushEnds.size() >= kMaxPushBatch || m_pushBytes.size() >= kMaxPushBatchBytes) FlushPushes();
}

// One hand-over per window for all the pushes of a read: across processes a thread wake-up per
// push would cost more than everything else the channel does with it. The answer is not waited
// for: the receive thread goes back to the socket and takes it in before the next batch, by when it
// has mostly come, so a batch costs the receive thread one wake-up, not two. One batch at most is
// outstanding, so a slow window still holds the channel back.
void OrvexSocket::FlushPushes() {
  TakePushAnswers();
  if (m_pushEnds.empty()) return;
  std::vector<COPYDATASTRUCT> blocks;
  blocks.reserve(m_pushEnds.size());
  std::size_t begin = 0;
  for (std::size_t end : m_pushEnds) {
    blocks.push_back({COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(end - begin), m_pushBytes.data() + begin});
    begin = end;
  }
  const UINT count = static_cast<UINT>(blocks.size());
  const std::vector<HWND> windows = GetPushWindows();
  // With no push window (the program that took the pushes has ended, and its registrations are
  // still on their way to the server) the pushes have nowhere to go: an expected stretch, said
  // once until a push window comes.
  if (windows.empty() && !m_saidNoPushWindow)
    ORVEX_LOG(CLog::Info, "%u pushes dropped: no push window; pushes are dropped until one is set", count);
  m_saidNoPushWindow = windows.empty();
  m_handedAt = Clock::now();
  m_handedCount = count;
  for (HWND window : windows) {
    UINT handled = 0;
    const ULONG_PTR ticket =
        orvex::BeginCopyDataBatch(window, m_senderWindow, blocks.data(), count, kDeliveryTimeoutMs, &handled);
    if (ticket)
      m_handed.push_back({window, ticket});
    else if (handled < count)
      PushesNotTaken(window, count, handled);
  }
  m_pushBytes.clear();
  m_pushEnds.clear();
}

void OrvexSocket::TakePushAnswers() {
  if (m_handed.empty()) return;
  const std::vector<Handed> handed = std::move(m_handed);
  m_handed.clear();
  for (const Handed& h : handed) {
    const UINT handled = orvex::FinishCopyDataBatch(h.ticket);
    if (handled < m_handedCount) PushesNotTaken(h.window, m_handedCount, handled);
  }
  const int elapsed = ElapsedMs(m_handedAt);
  if (elapsed > kSlowDeliveryMs)
    ORVEX_LOG(CLog::Warning, "too long delay1..:%d/%d(%d)", elapsed, kSlowDeliveryMs, static_cast<int>(m_handedCount));
}

// A push window that has gone (its program ended) is an expected end: it leaves the list, once.
void OrvexSocket::PushesNotTaken(HWND window, UINT count, UINT handled) {
  if (IsWindow(window)) {
    ORVEX_LOG(CLog::Error, "%u of %u pushes for window %08x dropped: no answer in time", count - handled, count,
              HandleToULong(window));
    return;
  }
  ORVEX_LOG(CLog::Info, "push window %08x is gone: %u pushes dropped, no more pushes for it", HandleToULong(window),
            count - handled);
  DropPushWindow(window);
}

void OrvexSocket::ServeSentMessagesUntil(const std::atomic<bool>& done) {
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
}

void OrvexSocket::StartReceiveThread() {
  if (m_receiveThread.joinable()) return;
  m_stop = false;
  m_receiveDone = false;
  m_receiveThread = std::thread([this] { ReceiveMain(); });
}

void OrvexSocket::StopReceiveThread() {
  if (!m_receiveThread.joinable()) return;
  m_stop = true;
  Abort();
  {
    std::lock_guard<std::mutex> lock(m_waitMutex);
    m_connected.notify_all();
  }
  ServeSentMessagesUntil(m_receiveDone);
  m_receiveThread.join();
}

// A connection replaced by a newer one is no loss; one closed by another thread is. Either way
// what was sent on it will not be answered any more.
void OrvexSocket::ConnectionEnded(const std::shared_ptr<Connection>& connection) {
  const bool current = CloseIfCurrent(connection);
  FlushPushes();
  m_receiver.Reset();
  AnswerLost(connection->number);
  if (!m_stop && m_lost && (current || !IsConnected())) m_lost();
}

void OrvexSocket::ReceiveMain() {
  unsigned lastConnection = 0;
  bool reported = false;
  while (!m_stop) {
    const auto connection = CurrentConnection();
    if (!connection) {
      if (!reported) ORVEX_LOG(CLog::Info, "invalid socket.");
      reported = true;
      std::unique_lock<std::mutex> lock(m_waitMutex);
      m_connected.wait_for(lock, kInvalidSocketWait, [&] { return m_stop || IsConnected(); });
      continue;
    }
    reported = false;
    if (connection->number != lastConnection) {
      if (lastConnection) AnswerLost(lastConnection);
      m_receiver.Reset();
      lastConnection = connection->number;
    }
    const std::size_t room = m_receiver.ReadRoom();
    if (!room) {
      // Cannot happen while whole frames are taken out after every read; never spin on it.
      ORVEX_LOG(CLog::Error, "receive buffer full: connection closed");
      ConnectionEnded(connection);
      continue;
    }
    // A frame begun waits only so long for the rest of it; a batch handed over is looked after.
    int timeoutMs = -1;
    if (m_receiver.Buffered()) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_receiver.WaitingSince());
      timeoutMs = static_cast<int>(std::max<long long>((m_frameTimeout - waited).count(), 0));
    }
    bool forAnswers = false;
    if (!m_handed.empty()) {
      const int checkIn = std::max(kAnswerCheckMs - ElapsedMs(m_handedAt), 0);
      forAnswers = timeoutMs < 0 || checkIn < timeoutMs;
      if (forAnswers) timeoutMs = checkIn;
    }
    const int n = CUT_WSClient::Receive(connection, reinterpret_cast<char*>(m_receiver.ReadPointer()),
                                        static_cast<int>(room), timeoutMs);
    if (n == kTimedOut && forAnswers) {
      TakePushAnswers();
      continue;
    }
    if (n == kTimedOut) {
      if (m_receiver.Resynchronising())
        ORVEX_LOG(CLog::Error, "no frame to resynchronise on in %d ms (%d bytes): connection closed",
                  static_cast<int>(m_frameTimeout.count()), static_cast<int>(m_receiver.Buffered()));
      else
        ORVEX_LOG(CLog::Error, "a frame stayed incomplete for %d ms (%d bytes): connection closed",
                  static_cast<int>(m_frameTimeout.count()), static_cast<int>(m_receiver.Buffered()));
      ConnectionEnded(connection);
      continue;
    }
    if (n > 0) {
      if (!m_receiver.Received(static_cast<std::size_t>(n))) {
        ORVEX_LOG(CLog::Error, "the server's frames cannot be followed: connection closed");
        ConnectionEnded(connection);
      }
      FlushPushes();
      continue;
    }
    if (m_stop) break;
    if (n == 0) {
      if (connection == CurrentConnection()) ORVEX_LOG(CLog::Warning, "connection closed by the server");
      ConnectionEnded(connection);
      continue;
    }
    const int error = GetLastSocketError();
    ORVEX_LOG(CLog::Warning, "recv 0:wsa error=%d", error);
    if (IsFatal(error)) {
      ORVEX_LOG(CLog::Warning, "wsa error=%d", error);
      ORVEX_LOG(CLog::Warning, "addToRecvBuf error.stop thread.");
      OnError(WSAECONNRESET);
      ConnectionEnded(connection);
    } else {
      ORVEX_LOG(CLog::Info, "wsa error, but continue=%d", error);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  TakePushAnswers();
  m_receiveDone = true;
}
