// What the parts of the cross-process layer share: the frames on the session sockets (both ends
// run on this machine, so numbers travel in host order), reading and writing them, the slots of
// the session folder and the server that listens on ours.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ipc.h"
#include "platform/crossprocess.h"

namespace orvex::win::ipc {

// SendBatch: WM_COPYDATA blocks for one window, each as a u64 tag, a u32 size and the bytes; the
// reply carries the number handled in lParam and each procedure's result (i64) as its payload.
enum class Kind : std::uint16_t { Send = 1, Notify, Post, Reply, Find, Info, SendBatch };
// Refused: the message cannot cross at all; NotAccepted: the window takes that number only from
// its own process; Full: the window's thread has too many messages of other processes waiting.
enum class Status : std::uint32_t { Ok = 0, NoWindow, Refused, NotAccepted, Full };

// Frame flags
constexpr std::uint16_t kNullPointer = 1;  // Send: the pointer parameter was NULL
constexpr std::uint16_t kHasClass = 2;     // Find: the payload's first text is a class name
constexpr std::uint16_t kHasTitle = 4;     // Find: the payload's second text is a title

struct Frame {
  std::uint32_t size = 0;  // payload bytes behind the frame
  std::uint16_t kind = 0;
  std::uint16_t flags = 0;
  std::uint32_t seq = 0;      // a reply carries the seq of its question
  std::uint32_t hwnd = 0;     // target window; Find: search after it; Reply to Find: the window found
  std::uint32_t message = 0;
  std::uint32_t status = 0;   // Reply: a Status
  std::uint64_t wParam = 0;   // Reply to Info: the window's thread id
  std::int64_t lParam = 0;    // Reply: the result; Reply to Info: the process's installation key
  std::uint64_t tag = 0;      // WM_COPYDATA: dwData; Find: the asker's installation key; Reply to Info: the process id
};
static_assert(sizeof(Frame) == 48);

// A peer that announces more than this is cut off rather than trusted with our memory: the
// largest message our programs exchange is a channel's reply (64 MiB and its header).
constexpr std::uint32_t kMaxPayload = 96u << 20;
constexpr std::uint32_t kMaxBatch = 65536;              // blocks in one SendBatch
constexpr std::size_t kBatchEntryHead = 12;             // u64 tag, u32 size

// What other processes may make this one hold unread: the bytes of frames still arriving and of
// messages waiting for their window procedure. One peer may hold one whole frame; all peers
// together twice that. Small frames count only against their peer, so that peers holding large
// ones cannot stop the ordinary traffic; a peer that passes a limit is cut off.
constexpr std::size_t kMaxPeerHeld = kMaxPayload;
constexpr std::size_t kMaxHeldTotal = std::size_t{2} * kMaxPayload;
constexpr std::size_t kSmallFrame = 64 * 1024;

// The bytes one peer holds now.
struct PeerAllowance {
  std::atomic<std::size_t> held{0};
};

// Bytes taken from a peer's allowance (and, for a large frame, from the one of all peers) for
// one frame; given back when the charge goes, that is once the message has been handled.
class Charge {
 public:
  Charge() = default;
  Charge(std::shared_ptr<PeerAllowance> peer, bool large) : m_peer(std::move(peer)), m_large(large) {}
  Charge(Charge&& other) noexcept { *this = std::move(other); }
  Charge& operator=(Charge&& other) noexcept;
  ~Charge() { Release(); }

  // False, with nothing taken, when a limit would be passed. A charge without a peer takes
  // everything (the answers this process reads are bounded by kMaxPayload alone).
  bool Add(std::size_t bytes);

 private:
  void Release();

  std::shared_ptr<PeerAllowance> m_peer;
  bool m_large = false;
  std::size_t m_bytes = 0;
};

// All peers' large frames together, now.
std::size_t HeldByAllPeers();

// The process at the other end of a connection to our server, as handlers are told of it, and
// the slots it was found to hold. A slot stays with its process until that process ends, and the
// connection cannot outlive it, so what was found holds as long as this does.
struct RemoteSender : MessageSender {
  bool Holds(std::uint32_t slot) const {
    std::lock_guard<std::mutex> lock(m);
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
  }
  void Found(std::uint32_t slot) const {
    std::lock_guard<std::mutex> lock(m);
    if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
  }

 private:
  mutable std::mutex m;
  mutable std::vector<std::uint32_t> slots;
};

// How the parameters of a message cross to another process.
enum class Carry { Numbers, CopyData, Text, Refused };
Carry CarryOf(UINT msg);
// Messages whose meaning each window gives itself (WM_USER to 0xBFFF): they cross only to a
// window that accepts that number from other processes.
inline bool IsPrivateMessage(UINT msg) { return msg >= WM_USER && msg < 0xC000; }

// Collects frames from a non-blocking socket. A payload's buffer grows with the bytes that have
// arrived (never with what a header announces), each step charged to the reader's allowance.
class FrameReader {
 public:
  FrameReader() = default;
  explicit FrameReader(std::shared_ptr<PeerAllowance> allowance) : m_allowance(std::move(allowance)) {}

  // Reads what has arrived and hands each whole frame to `take(frame, payload, charge)`, where
  // the charge holds the payload's bytes until it goes; false when the peer has closed, broken
  // the format or passed its limits (`Overrun` tells). Call it when the socket is readable.
  template <typename Take>
  bool Pump(int fd, Take take);
  bool Overrun() const { return m_overrun; }

 private:
  bool Fill(int fd, bool& open);
  // Room for `needed` bytes of the payload: the buffer at least doubles, up to the announced size.
  bool Grow(std::size_t needed);

  std::shared_ptr<PeerAllowance> m_allowance;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  Frame m_frame;
  bool m_haveFrame = false;
  std::string m_payload;  // its size is the room made so far
  std::size_t m_payloadHave = 0;
  Charge m_charge;
  bool m_drained = false;
  bool m_overrun = false;
};

// Writes a frame and its payload, waiting for room until `deadline` (Clock::time_point::max():
// without end); false on time-out or when the peer has gone.
bool WriteFrame(int fd, const Frame& frame, std::string_view payload, Clock::time_point deadline);

// Slots: handle = slot << kSlotShift | index << 2. Slots 1..kLastSlot keep handles below 2^31,
// so they stay positive in the 32-bit fields and decimal texts that carry them.
constexpr int kSlotShift = 22;
constexpr std::uint32_t kLastSlot = 511;
constexpr DWORD kSlotSize = DWORD{1} << kSlotShift;
inline std::uint32_t SlotOf(HWND hwnd) { return Key(hwnd) >> kSlotShift; }

// Claims a free slot for this process and listens on its socket; 0 when none can be had.
std::uint32_t ClaimSlot(int* listenFd);
bool IsOwnSlot(std::uint32_t slot);
// A connection to the process holding `slot`, or -1 (a slot whose process died is cleaned).
int ConnectSlot(std::uint32_t slot);
// Slots that have a socket, ascending, without our own.
std::vector<std::uint32_t> ListForeignSlots();

// Makes the server take connections on `listenFd` (its thread starts with the first one).
void ServeListener(int listenFd);

template <typename Take>
bool FrameReader::Pump(int fd, Take take) {
  for (;;) {
    while (true) {
      if (!m_haveFrame) {
        if (m_end - m_begin < sizeof(Frame)) break;
        std::memcpy(&m_frame, m_buffer.data() + m_begin, sizeof(Frame));
        m_begin += sizeof(Frame);
        if (m_frame.size > kMaxPayload) {
          m_overrun = true;
          return false;
        }
        m_haveFrame = true;
        m_payload.clear();
        m_payloadHave = 0;
        m_charge = Charge(m_allowance, m_frame.size > kSmallFrame);
      }
      const std::size_t chunk = std::min<std::size_t>(m_frame.size - m_payloadHave, m_end - m_begin);
      if (!Grow(m_payloadHave + chunk)) return false;
      std::memcpy(m_payload.data() + m_payloadHave, m_buffer.data() + m_begin, chunk);
      m_begin += chunk;
      m_payloadHave += chunk;
      if (m_payloadHave < m_frame.size) break;
      m_haveFrame = false;
      m_payload.resize(m_frame.size);
      take(m_frame, std::move(m_payload), std::move(m_charge));
      m_payload = std::string();
      m_charge = Charge();
    }
    // A short read emptied the socket; more will show up as readable again.
    if (m_drained) {
      m_drained = false;
      return true;
    }
    bool open = true;
    if (!Fill(fd, open)) return open;
  }
}

}  // namespace orvex::win::ipc
