// What the parts of the cross-process layer share: the frames on the session sockets (both ends
// run on this machine, so numbers travel in host order), reading and writing them, the slots of
// the session folder and the server that listens on ours.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ipc.h"

namespace orvex::win::ipc {

// SendBatch: WM_COPYDATA blocks for one window, each as a u64 tag, a u32 size and the bytes; the
// reply carries the number handled in lParam and each procedure's result (i64) as its payload.
enum class Kind : std::uint16_t { Send = 1, Notify, Post, Reply, Find, Info, SendBatch };
// Refused: the message cannot cross at all; NotAccepted: the window takes that number only from
// its own process.
enum class Status : std::uint32_t { Ok = 0, NoWindow, Refused, NotAccepted };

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
  std::int64_t lParam = 0;    // Reply: the result
  std::uint64_t tag = 0;      // WM_COPYDATA: dwData; Reply to Info: the process id
};
static_assert(sizeof(Frame) == 48);

// A peer that announces more than this is cut off rather than trusted with our memory.
constexpr std::uint32_t kMaxPayload = 256u << 20;
constexpr std::uint32_t kMaxBatch = 65536;              // blocks in one SendBatch
constexpr std::size_t kBatchEntryHead = 12;             // u64 tag, u32 size

// How the parameters of a message cross to another process.
enum class Carry { Numbers, CopyData, Text, Refused };
Carry CarryOf(UINT msg);
// Messages whose meaning each window gives itself (WM_USER to 0xBFFF): they cross only to a
// window that accepts that number from other processes.
inline bool IsPrivateMessage(UINT msg) { return msg >= WM_USER && msg < 0xC000; }

// Collects frames from a non-blocking socket, reading large payloads straight into place.
class FrameReader {
 public:
  // Reads what has arrived and hands each whole frame to `take(frame, payload)`; false when the
  // peer has closed or broken the format. Call it when the socket is readable.
  template <typename Take>
  bool Pump(int fd, Take take);

 private:
  bool Fill(int fd, bool& open);

  std::vector<char> m_buffer = std::vector<char>(64 * 1024);
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  Frame m_frame;
  bool m_haveFrame = false;
  std::string m_payload;
  std::size_t m_payloadHave = 0;
  bool m_drained = false;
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
        if (m_frame.size > kMaxPayload) return false;
        m_haveFrame = true;
        m_payload.resize(m_frame.size);
        m_payloadHave = 0;
      }
      const std::size_t chunk = std::min<std::size_t>(m_frame.size - m_payloadHave, m_end - m_begin);
      std::memcpy(m_payload.data() + m_payloadHave, m_buffer.data() + m_begin, chunk);
      m_begin += chunk;
      m_payloadHave += chunk;
      if (m_payloadHave < m_frame.size) break;
      m_haveFrame = false;
      take(m_frame, std::move(m_payload));
      m_payload.clear();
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
