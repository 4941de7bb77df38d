/*
 * Keeps one TCP connection to a named host, and reports failures as Winsock error codes although
 * it works on POSIX sockets. The connection is a shared object behind a mutex: each sender or
 * reader takes its own reference, then does its system calls without the lock, so closing or
 * replacing the connection never pulls the descriptor from under a call in progress. Connect
 * publishes a connection once it is fully set up, and closing unpublishes it and shuts it down to
 * wake blocked threads. After a failed call, the calling thread reads the cause with
 * GetLastSocketError.
 */
#include "Wendrake/WSClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Per thread, so a reader's failure cannot overwrite the code a sender is about to look up.
thread_local int t_lastError = 0;

// A send that the peer does not take within this time gives up, so a stalled server cannot hold
// the sending thread for ever.
constexpr int kSendTimeoutSec = 10;
// Connect looks at the abort flag between polls, so an abort during a connection attempt is
// noticed after about this long at the latest.
constexpr int kPollSliceMs = 100;

// Codes without a case pass through as plain errno values. EAGAIN becomes the non-fatal
// WSAEWOULDBLOCK, which is why Send turns it into ETIMEDOUT first.
int FromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case ENETDOWN: return WSAENETDOWN;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case EPIPE:
    case ECONNRESET: return WSAECONNRESET;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH:
    case ENETUNREACH: return WSAEHOSTUNREACH;
    default: return error;
  }
}

int Fail(int error) {
  t_lastError = error;
  return error;
}

void SetBlocking(SOCKET fd, bool blocking) {
  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

}  // namespace

// Runs when the last reference goes, so the descriptor number cannot be reused by another socket
// while a thread is still in send or recv on it. It also cleans up after each early return in
// Connect.
CUT_WSClient::Connection::~Connection() {
  if (fd != INVALID_SOCKET) close(fd);
}

CUT_WSClient::~CUT_WSClient() { CloseConnection(); }

// Fatal means the connection cannot be used again. Other codes, such as WSAEINTR and
// WSAEWOULDBLOCK, leave it open, and SocketChannel::SendQueue may then try the same frame again.
bool CUT_WSClient::IsFatal(int error) {
  switch (error) {
    case WSAENOTSOCK:
    case WSAEOPNOTSUPP:
    case WSAENETDOWN:
    case WSAENETRESET:
    case WSAECONNABORTED:
    case WSAECONNRESET:
    case WSAENOTCONN:
    case WSAESHUTDOWN:
    case WSAETIMEDOUT:
    case WSANOTINITIALISED: return true;
    default: return false;
  }
}

int CUT_WSClient::Connect(unsigned port, const char* host, long timeoutSec, int family, int type) {
  CloseConnection();
  if (m_aborted) return Fail(WSAEINTR);
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = type;
  addrinfo* found = nullptr;
  char service[16];
  std::snprintf(service, sizeof service, "%u", port);
  if (!host || !*host || getaddrinfo(host, service, &hints, &found) != 0 || !found) return Fail(WSAHOST_NOT_FOUND);
  auto connection = std::make_shared<Connection>();
  connection->fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  if (connection->fd == INVALID_SOCKET) {
    freeaddrinfo(found);
    return Fail(FromErrno(errno));
  }
  SetBlocking(connection->fd, false);
  int rc = connect(connection->fd, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  if (rc != 0 && errno != EINPROGRESS) return Fail(FromErrno(errno));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSec);
  // Skipped when connect succeeded at once. Until the end of this function the new socket is known
  // to this thread alone, so CloseConnection cannot interrupt the wait; the abort flag and the
  // deadline do.
  while (rc != 0) {
    if (m_aborted) return Fail(WSAEINTR);
    if (std::chrono::steady_clock::now() >= deadline) return Fail(WSAETIMEDOUT);
    pollfd p{connection->fd, POLLOUT, 0};
    if (poll(&p, 1, kPollSliceMs) <= 0) continue;
    // A socket turns writable when the attempt ends, whether it worked or failed; SO_ERROR tells
    // which.
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(connection->fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error) return Fail(FromErrno(error));
    rc = 0;
  }
  // Send relies on a blocking socket: there EAGAIN means the send timeout ran out. On a
  // non-blocking one, a briefly full buffer would look the same and close the connection.
  SetBlocking(connection->fd, true);
  const int on = 1;
  setsockopt(connection->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const timeval sendTimeout{kSendTimeoutSec, 0};
  setsockopt(connection->fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);

  std::lock_guard<std::mutex> lock(m_mutex);
  connection->number = ++m_connections;
  m_connection = std::move(connection);
  t_lastError = 0;
  return 0;
}

int CUT_WSClient::CloseConnection() {
  std::shared_ptr<Connection> old;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    old.swap(m_connection);
  }
  // Wakes a reader blocked on it; the descriptor closes when its last user lets go.
  if (old) shutdown(old->fd, SHUT_RDWR);
  return 0;
}

// Closes only the connection the caller used. If another thread has already replaced or removed
// it, nothing is touched and the result is false.
bool CUT_WSClient::CloseIfCurrent(const std::shared_ptr<Connection>& connection) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connection != connection) return false;
    m_connection.reset();
  }
  shutdown(connection->fd, SHUT_RDWR);
  return true;
}

BOOL CUT_WSClient::IsConnected() { return CurrentConnection() != nullptr; }

std::shared_ptr<CUT_WSClient::Connection> CUT_WSClient::CurrentConnection() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connection;
}

SOCKET CUT_WSClient::GetSocket() {
  const auto connection = CurrentConnection();
  return connection ? connection->fd : INVALID_SOCKET;
}

bool CUT_WSClient::HasRoomFor(std::size_t bytes) {
  const auto connection = CurrentConnection();  // held, so its descriptor stays ours meanwhile
  if (!connection) return false;
  int queued = 0;
  if (ioctl(connection->fd, TIOCOUTQ, &queued) != 0 || queued < 0) return false;
  // No send buffer is smaller than this much data (the kernel's floor is twice it, half of any
  // buffer being its own bookkeeping): an ordinary request on a quiet connection is known to fit
  // without asking for the buffer's size, which is one system call fewer on every request. A
  // connection gone bad fails the write, which then takes the way a refused write takes.
  constexpr std::size_t kSmallestRoom = 2048;
  if (static_cast<std::size_t>(queued) + bytes <= kSmallestRoom) return true;
  pollfd p{connection->fd, POLLOUT, 0};
  if (poll(&p, 1, 0) != 1 || (p.revents & (POLLERR | POLLHUP)) || !(p.revents & POLLOUT)) return false;
  int buffer = 0;
  socklen_t size = sizeof buffer;
  if (getsockopt(connection->fd, SOL_SOCKET, SO_SNDBUF, &buffer, &size) != 0) return false;
  // With a reported buffer of 87040 bytes the limit is 43520: 3000 bytes queued leave room for
  // 40000 more, but not for 41000.
  return static_cast<std::size_t>(queued) + bytes <= static_cast<std::size_t>(buffer) / 2;
}

unsigned CUT_WSClient::GetConnectionNumber() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connection ? m_connection->number : 0;
}

int CUT_WSClient::Send(const char* data, int length, unsigned* connectionNumber) {
  const auto connection = CurrentConnection();
  if (!connection) {
    Fail(WSAENOTCONN);
    return -1;
  }
  // Set before the first byte goes out, so the caller knows which connection was used even when
  // the send fails.
  if (connectionNumber) *connectionNumber = connection->number;
  int written = 0;
  while (written < length) {
    const ssize_t n = send(connection->fd, data + written, length - written, MSG_NOSIGNAL);
    if (n > 0) {
      written += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int error = n == 0 ? WSAECONNRESET : FromErrno(errno == EAGAIN ? ETIMEDOUT : errno);
    // Closed here, where the failed connection is known: a caller closing "the" connection
    // later could hit the one a reconnect has made meanwhile.
    if (written > 0 || IsFatal(error)) CloseIfCurrent(connection);
    Fail(written > 0 ? WSAECONNABORTED : error);
    return -1;
  }
  t_lastError = 0;
  return written;
}

int CUT_WSClient::Receive(char* buffer, int maxLength, long) {
  const auto connection = CurrentConnection();
  if (!connection) {
    Fail(WSAENOTCONN);
    return -1;
  }
  return Receive(connection, buffer, maxLength);
}

int CUT_WSClient::Receive(const std::shared_ptr<Connection>& connection, char* buffer, int maxLength, int timeoutMs) {
  // A negative timeout skips the poll and lets recv block. An interrupted poll starts again with
  // the full timeout.
  while (timeoutMs >= 0) {
    pollfd p{connection->fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready > 0) break;
    if (ready == 0) return kTimedOut;
    if (errno != EINTR || m_aborted) {
      Fail(FromErrno(errno));
      return -1;
    }
  }
  for (;;) {
    const ssize_t n = recv(connection->fd, buffer, maxLength, 0);
    // Zero means the stream has ended; it is returned as it is, with the last error cleared, so
    // callers must tell it from -1 and kTimedOut.
    if (n >= 0) {
      t_lastError = 0;
      return static_cast<int>(n);
    }
    if (errno == EINTR && !m_aborted) continue;
    Fail(FromErrno(errno));
    return -1;
  }
}

int CUT_WSClient::GetLastSocketError() { return t_lastError; }

int CUT_WSClient::OnError(int error) {
  if (IsFatal(error)) CloseConnection();
  return error;
}

void CUT_WSClient::Abort() {
  // Set before closing, so a reader woken by the shutdown already sees it and does not retry after
  // EINTR.
  m_aborted = true;
  CloseConnection();
}
