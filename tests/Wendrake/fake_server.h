// A trading-server stand-in on 127.0.0.1 for the in-process channel tests: takes connections,
// cuts what the channel sends into frames, and writes whatever bytes a test gives it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "wendrake_test_util.h"

namespace wtest {

class FakeServer {
 public:
  struct Received {
    int connection;  // 1 for the first connection taken, 2 for the next ...
    // The whole frame, its 4 length bytes included.
    Bytes frame;
  };

  // The port is left at zero, so the kernel picks a free one and getsockname reads it back. The
  // socket listens before the thread starts, so a test can connect as soon as the constructor
  // returns.
  FakeServer() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    listen(m_listener, 8);
    m_acceptor = std::thread([this] { AcceptMain(); });
  }

  // Shutting down the clients wakes readers blocked in recv, and shutting down the listener ends
  // accept. The lock is released before the join because a reader may still need it to store a
  // frame.
  ~FakeServer() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (int fd : m_clients) shutdown(fd, SHUT_RDWR);
    }
    shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    close(m_listener);
  }

  int Port() const { return m_port; }

  std::vector<Received> Frames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
  }
  std::size_t FrameCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames.size();
  }
  // Counts closed connections too: entries stay in m_clients, so connection numbers keep their
  // meaning.
  std::size_t Connections() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clients.size();
  }
  // Closes connection n (1-based) from the server's side.
  void Close(int connection) {
    // Only shuts the socket down; AcceptMain closes it later, so its descriptor cannot be reused
    // while a reader still holds it. at() throws for a connection not yet taken.
    std::lock_guard<std::mutex> lock(m_mutex);
    shutdown(m_clients.at(connection - 1), SHUT_RDWR);
  }
  // Writes to connection n (1-based).
  void Write(int connection, const Bytes& bytes) {
    int fd;
    {
      // Held for the lookup only: send can block, and the readers need this mutex meanwhile.
      std::lock_guard<std::mutex> lock(m_mutex);
      fd = m_clients.at(connection - 1);
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
      // One send may take only part of the bytes. MSG_NOSIGNAL makes a closed peer an error return
      // instead of a SIGPIPE that ends the test process.
      const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  }

 private:
  void AcceptMain() {
    for (;;) {
      const int fd = accept(m_listener, nullptr, nullptr);
      if (fd < 0) break;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_clients.push_back(fd);
      const int number = static_cast<int>(m_clients.size());
      m_readers.emplace_back([this, fd, number] { ReadMain(fd, number); });
    }
    // Readers finish before their descriptors are closed.
    for (auto& t : m_readers) t.join();
    for (int fd : m_clients) close(fd);
  }

  void ReadMain(int fd, int number) {
    Bytes buffer;
    BYTE chunk[65536];
    for (;;) {
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      buffer.insert(buffer.end(), chunk, chunk + n);
      // The length counts the bytes behind itself: 12 means a frame of 16 bytes. One read may hold
      // several frames or end inside one, so the rest waits in buffer.
      while (buffer.size() >= 4 && buffer.size() >= 4 + wendrake::ReadBE32(buffer.data())) {
        const std::size_t size = 4 + wendrake::ReadBE32(buffer.data());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back({number, Bytes(buffer.begin(), buffer.begin() + size)});
        buffer.erase(buffer.begin(), buffer.begin() + size);
        }
    }
  }

  int m_listener = -1;
  int m_port = 0;
  std::thread m_acceptor;
  std::vector<std::thread> m_readers;
  std::mutex m_mutex;
  // Guarded by m_mutex; connection n is at index n - 1.
  std::vector<int> m_clients;
  std::vector<Received> m_frames;
};

}  // namespace wtest
