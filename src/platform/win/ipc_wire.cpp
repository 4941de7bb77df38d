// Frames on the session sockets: which messages may cross, reading and writing.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "ipc_internal.h"

namespace orvex::win::ipc {

// Decides which window messages may cross between processes, and moves frames over sockets.
// Incoming bytes pass through a staging buffer, but once a frame is open and the buffer is empty,
// the rest of its payload is read straight into its own storage. That storage grows in steps as
// data arrives, and each step is first charged to the peer, so a frame that announces a big size
// does not reserve it at once. Writing sends header and payload together and waits, up to a
// deadline, while the socket is full.
Carry CarryOf(UINT msg) {
  switch (msg) {
    case WM_COPYDATA: return Carry::CopyData;
    case WM_SETTEXT: return Carry::Text;
    case WM_NULL:
    case WM_CLOSE:
    case WM_QUIT:
    case WM_COMMAND:
    case WM_SYSCOMMAND: return Carry::Numbers;
  }
  // The programs' own messages. Registered messages (0xC000 and up) are numbered per process
  // here, so their numbers mean nothing elsewhere; other system messages carry pointers.
  return msg >= WM_USER && msg < 0xC000 ? Carry::Numbers : Carry::Refused;
}

namespace {

// Counts the bytes of large charges only; other charges count against their peer alone.
std::atomic<std::size_t> g_heldTotal{0};
// The first room made for a payload that arrives in pieces.
constexpr std::size_t kFirstRoom = 64 * 1024;
constexpr std::size_t kStagingSize = 64 * 1024;

}  // namespace

std::size_t HeldByAllPeers() { return g_heldTotal.load(); }

// Gives back what this charge holds before taking over the other's bytes. The other's count drops
// to zero, so its own Release does not return the same bytes again.
Charge& Charge::operator=(Charge&& other) noexcept {
  if (this == &other) return *this;
  Release();
  m_peer = std::move(other.m_peer);
  m_large = other.m_large;
  m_bytes = other.m_bytes;
  other.m_bytes = 0;
  return *this;
}

// Adds first and checks the result, so two threads charging at once cannot both pass on an old
// total. A refusal takes the same bytes out again and leaves m_bytes as it was. Without a peer
// nothing is counted.
bool Charge::Add(std::size_t bytes) {
  if (!m_peer) return true;
  if (m_peer->held.fetch_add(bytes) + bytes > kMaxPeerHeld) {
    m_peer->held.fetch_sub(bytes);
    return false;
  }
  if (m_large && g_heldTotal.fetch_add(bytes) + bytes > kMaxHeldTotal) {
    g_heldTotal.fetch_sub(bytes);
    m_peer->held.fetch_sub(bytes);
    return false;
  }
  m_bytes += bytes;
  return true;
}

void Charge::Release() {
  if (!m_peer || !m_bytes) return;
  m_peer->held.fetch_sub(m_bytes);
  if (m_large) g_heldTotal.fetch_sub(m_bytes);
  m_bytes = 0;
}

// Doubles the room up to the frame's announced size: a payload of 150000 bytes gets 65536, then
// 131072, then 150000. Only the increase is charged, and before the resize, so a refused charge
// allocates nothing.
bool FrameReader::Grow(std::size_t needed) {
  const std::size_t room = m_payload.size();
  if (needed <= room) return true;
  const std::size_t next = std::min<std::size_t>(std::max({needed, room * 2, kFirstRoom}), m_frame.size);
  if (!m_charge.Add(next - room)) {
    m_overrun = true;
    return false;
  }
  m_payload.resize(next);
  return true;
}

// Returns true after one read that brought bytes. On false, `open` tells a socket that is merely
// empty for now from one that has ended, failed or gone over its limit.
bool FrameReader::Fill(int fd, bool& open) {
  if (m_buffer.empty()) m_buffer.resize(kStagingSize);
  for (;;) {
    ssize_t n;
    std::size_t wanted;
    if (m_haveFrame && m_begin == m_end) {
      // A large payload is read straight into place, in the room that has been made for it.
      if (!Grow(m_payloadHave + 1)) {
        open = false;
        return false;
      }
      wanted = m_payload.size() - m_payloadHave;
      n = read(fd, m_payload.data() + m_payloadHave, wanted);
      if (n > 0) m_payloadHave += static_cast<std::size_t>(n);
    } else {
      if (m_begin == m_end) {
        m_begin = m_end = 0;
      } else if (m_end == m_buffer.size()) {
        // Unread bytes that reach the buffer's end slide to the front: a read without room would
        // ask for 0 bytes, and its 0 would look like the end of the stream.
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
      }
      wanted = m_buffer.size() - m_end;
      n = read(fd, m_buffer.data() + m_end, wanted);
      if (n > 0) m_end += static_cast<std::size_t>(n);
    }
    if (n > 0) {
      m_drained = static_cast<std::size_t>(n) < wanted;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    return false;
  }
}

namespace {

bool WaitWritable(int fd, Clock::time_point deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline != Clock::time_point::max()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      // The cast above cuts fractions off, so 2.7 ms left becomes 2 and waits 3 rather than waking
      // early. Long waits go in slices of a minute.
      timeout = static_cast<int>(std::min<long long>(left + 1, 60 * 1000));
    }
    pollfd p{fd, POLLOUT, 0};
    const int rc = poll(&p, 1, timeout);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    if (p.revents & POLLOUT) return true;
  }
}

}  // namespace

// On false a part of the frame may already be sent, so the stream no longer stands at a frame
// boundary.
bool WriteFrame(int fd, const Frame& frame, std::string_view payload, Clock::time_point deadline) {
  iovec parts[2] = {{const_cast<Frame*>(&frame), sizeof frame},
                    {const_cast<char*>(payload.data()), payload.size()}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = payload.empty() ? 1 : 2;
  while (message.msg_iovlen > 0) {
    const ssize_t n = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitWritable(fd, deadline)) continue;
      return false;
    }
    auto sent = static_cast<std::size_t>(n);
    // The socket may take less than offered. If the header and 10 bytes of a 100-byte payload went
    // out, the header's part is dropped and the payload's part moves on by 10, with 90 left.
    while (message.msg_iovlen > 0 && sent >= message.msg_iov->iov_len) {
      sent -= message.msg_iov->iov_len;
      ++message.msg_iov;
      --message.msg_iovlen;
    }
    if (message.msg_iovlen > 0) {
      message.msg_iov->iov_base = static_cast<char*>(message.msg_iov->iov_base) + sent;
      message.msg_iov->iov_len -= sent;
    }
  }
  return true;
}

}  // namespace orvex::win::ipc
