// CUT_WSClient: the TCP client the socket channel is built on (IPv4 stream sockets): connect with
// a time-out, send a whole block, blocking receive, close, and an error handler. Errors are
// numbered as the channel's log lines and retry rules know them (10054 connection reset, 10057
// not connected, ...). A connection is shared by the threads that use it, so closing it from one
// thread while another reads or writes never hands them a reused descriptor.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/types.h"

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;

// The error numbers the channel tells apart.
enum WSAError : int {
  WSAEINTR = 10004,
  WSAEWOULDBLOCK = 10035,
  WSAENOTSOCK = 10038,
  WSAEOPNOTSUPP = 10045,
  WSAENETDOWN = 10050,
  WSAENETRESET = 10052,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOTCONN = 10057,
  WSAESHUTDOWN = 10058,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAEHOSTUNREACH = 10065,
  WSANOTINITIALISED = 10093,
  WSAHOST_NOT_FOUND = 11001,
};

class CUT_WSClient {
 public:
  CUT_WSClient() = default;
  virtual ~CUT_WSClient();
  CUT_WSClient(const CUT_WSClient&) = delete;
  CUT_WSClient& operator=(const CUT_WSClient&) = delete;

  // 0 once connected (an earlier connection is replaced), otherwise the error number. Waits at
  // most timeoutSec; Abort cuts the wait short.
  virtual int Connect(unsigned port, const char* host, long timeoutSec = 10, int family = AF_INET,
                      int type = SOCK_STREAM);
  virtual int CloseConnection();
  virtual BOOL IsConnected();
  // The whole block, or -1 (GetLastSocketError tells why). A block cut off halfway closes the
  // connection, since the peer can no longer tell where the next one starts; so does a fatal
  // error. `connectionNumber` (may be null) gets the number of the connection it went on.
  virtual int Send(const char* data, int length, unsigned* connectionNumber = nullptr);
  // Bytes read, 0 when the peer closed, -1 on error. Waits for data; CloseConnection and Abort
  // end the wait.
  virtual int Receive(char* buffer, int maxLength, long timeoutSec = 0);
  SOCKET GetSocket();
  // True when a connection is up and its send buffer has room for `bytes` now, so that a Send of
  // them does not wait for the peer to read.
  bool HasRoomFor(std::size_t bytes);
  // The error of this thread's last failed call.
  static int GetLastSocketError();
  // Called with an error the caller gives up on; a fatal one closes the connection.
  virtual int OnError(int error);
  // Ends waits in Connect and Receive for good: the object is going away.
  void Abort();
  // Counts connections made, so a reader can tell a new connection from the one it read before.
  unsigned GetConnectionNumber();

  static bool IsFatal(int error);

 protected:
  struct Connection {
    SOCKET fd = INVALID_SOCKET;
    unsigned number = 0;
    ~Connection();
  };
  std::shared_ptr<Connection> CurrentConnection();
  // Closes `connection` when it is still the current one (a newer one stays); true when it was.
  bool CloseIfCurrent(const std::shared_ptr<Connection>& connection);
  // As Receive, waiting at most `timeoutMs` (-1: without end) for data: kTimedOut when none came.
  static constexpr int kTimedOut = -2;
  int Receive(const std::shared_ptr<Connection>& connection, char* buffer, int maxLength, int timeoutMs = -1);
  bool IsAborted() const { return m_aborted.load(); }

 private:
  std::mutex m_mutex;
  std::shared_ptr<Connection> m_connection;
  unsigned m_connections = 0;
  std::atomic<bool> m_aborted{false};
};
