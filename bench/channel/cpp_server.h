// A trading-server stand-in in C++ for the channel bench, so that the figures can be told apart
// from the Python server's own speed: it echoes data requests as single replies, remembers the
// registrations of its one client, and while pushing is on writes 100-byte push records for the
// first registered key as fast as the connection takes them, many frames per write.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class CppServer {
 public:
  static constexpr std::size_t kPushData = 100;
  static constexpr int kFramesPerWrite = 256;

  CppServer() = default;
  CppServer(const CppServer&) = delete;
  CppServer& operator=(const CppServer&) = delete;
  ~CppServer() { Stop(); }

  bool Start() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 || listen(m_listener, 4) != 0)
      return false;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptMain(); });
    m_pusher = std::thread([this] { PushMain(); });
    return true;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) return;
      m_stop = true;
      if (m_client >= 0) shutdown(m_client, SHUT_RDWR);
    }
    m_wake.notify_all();
    if (m_listener >= 0) shutdown(m_listener, SHUT_RDWR);
    if (m_acceptor.joinable()) m_acceptor.join();
    if (m_pusher.joinable()) m_pusher.join();
    if (m_listener >= 0) close(m_listener);
  }

  int Port() const { return m_port; }
  std::size_t Registrations() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registered ? 1 : 0;
  }
  // `perSecond` 0: as fast as the connection takes them; otherwise paced on a 1 ms tick, the
  // pushes due written together, as a feed sends what a moment brought.
  void SetPushing(bool on, long perSecond = 0) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_pushing = on;
      m_rate = perSecond;
    }
    m_wake.notify_all();
  }

 private:
  static void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  static std::uint32_t BE32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  }
  static void Head(std::vector<std::uint8_t>& out, std::uint32_t payload, std::uint8_t type, const std::uint8_t* window) {
    PutBE32(out, 10 + payload);
    out.push_back(0xC0);
    out.push_back(type);
    out.insert(out.end(), window, window + 4);
    out.insert(out.end(), 4, 0);
  }

  // Writes only while `fd` is still the client's, so a closed descriptor is never written to.
  bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    {
      std::lock_guard<std::mutex> current(m_mutex);
      if (m_client != fd) return false;
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }

  void AcceptMain() {
    for (;;) {
      const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      const int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop) {
          close(fd);
          return;
        }
        m_client = fd;
        m_registered = false;
        ++m_generation;
      }
      ReadMain(fd);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_client = -1;
        m_registered = false;
      }
      std::lock_guard<std::mutex> writing(m_writeMutex);
      close(fd);
    }
  }

  void ReadMain(int fd) {
    std::vector<std::uint8_t> buffer;
    std::uint8_t chunk[65536];
    for (;;) {
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      buffer.insert(buffer.end(), chunk, chunk + n);
      std::size_t at = 0;
      while (buffer.size() - at >= 14 && buffer.size() - at >= 4 + std::size_t{BE32(buffer.data() + at)}) {
        const std::size_t size = 4 + BE32(buffer.data() + at);
        OnFrame(fd, buffer.data() + at, size);
        at += size;
      }
      buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }

  void OnFrame(int fd, const std::uint8_t* frame, std::size_t size) {
    const std::uint8_t type = frame[5];
    if (type == '4') {
      std::vector<std::uint8_t> reply;
      const std::size_t body = size > 36 ? size - 36 : 0;
      Head(reply, static_cast<std::uint32_t>(body), '4', frame + 6);
      reply.insert(reply.end(), frame + 36, frame + 36 + body);
      WriteAll(fd, reply);
      return;
    }
    if (type != '6' || size < 14 + 25) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memcpy(m_window, frame + 6, 4);
    m_number = frame[14 + 24];  // low byte of the first record's number (below 10 here)
    m_registered = true;
    m_wake.notify_all();
  }

  void PushMain() {
    std::vector<std::uint8_t> batch;
    unsigned batchFor = 0;
    for (;;) {
      int fd = -1;
      long rate = 0;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stop || (m_pushing && m_registered && m_client >= 0); });
        if (m_stop) return;
        fd = m_client;
        rate = m_rate;
        if (batchFor != m_generation) batch = PushBatch();
        batchFor = m_generation;
      }
      if (rate > 0) {
        PacedPushes(fd, batch, rate);
        continue;
      }
      if (!WriteAll(fd, batch)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(10), [&] { return m_stop || m_client != fd; });
      }
    }
  }

  // Until pushing stops or the rate changes: each millisecond the pushes due since the start.
  void PacedPushes(int fd, const std::vector<std::uint8_t>& batch, long rate) {
    const std::size_t frame = batch.size() / kFramesPerWrite;
    const auto start = std::chrono::steady_clock::now();
    long long sent = 0;
    std::vector<std::uint8_t> due;
    for (auto tick = start;;) {
      tick += std::chrono::milliseconds(1);
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_until(lock, tick, [&] { return m_stop || !m_pushing || m_rate != rate || m_client != fd; }))
          return;
      }
      const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      long long count = static_cast<long long>(elapsed * static_cast<double>(rate)) - sent;
      count = std::min<long long>(count, kFramesPerWrite);
      if (count <= 0) continue;
      due.assign(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(frame * static_cast<std::size_t>(count)));
      if (!WriteAll(fd, due)) return;
      sent += count;
    }
  }

  std::vector<std::uint8_t> PushBatch() const {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < kFramesPerWrite; ++i) {
      Head(out, 8 + kPushData, '5', m_window);
      PutBE32(out, static_cast<std::uint32_t>(i));
      out.push_back('S');
      out.push_back(m_number);
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(kPushData));
      out.insert(out.end(), kPushData, 'p');
    }
    return out;
  }

  int m_listener = -1;
  int m_port = 0;
  std::thread m_acceptor;
  std::thread m_pusher;
  std::mutex m_mutex;
  std::mutex m_writeMutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  bool m_pushing = false;
  long m_rate = 0;  // pushes a second; 0: as fast as the connection takes them
  bool m_registered = false;
  int m_client = -1;
  unsigned m_generation = 0;  // counts connections, so each gets pushes naming its own window
  std::uint8_t m_window[4] = {};
  std::uint8_t m_number = 0;
};

}  // namespace bench
