/*
 * Cuts a byte stream into frames and turns their payloads into header-plus-body blocks for the
 * sink. A reader either fills ReadPointer up to ReadRoom and calls Received, or hands its bytes to
 * Feed, which does the same in pieces. ProcessBuffered takes out complete frames and keeps the
 * rest for the next read; after a wrong length it searches for a compressed payload. ProcessFrame
 * inflates and sorts by type, and ProcessReply joins replies that come in parts. Nothing here
 * locks, so calls must not overlap.
 */
#include "Wendrake/FrameReceiver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Quillon/Log.h"
#include "Wendrake/Frame.h"
#include "Wendrake/PacketLog.h"
#include "api/Channel.h"

using namespace wendrake;

namespace {

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
// A push record's head holds the key letter at byte 4, the key number at 5 and the body length,
// big-endian, at 6 and 7.
constexpr std::size_t kPushRecordHead = 8;

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

void SetResult(std::vector<BYTE>& block, std::int32_t result, const char* message, std::size_t messageLength) {
  WriteLE32(block.data() + offsetof(ChannelPacketHeader, result), static_cast<std::uint32_t>(result));
  // At most 255 bytes are copied and no zero is written behind them: the block must already be
  // zero-filled, as ProcessError makes it.
  const std::size_t n = messageLength < 255 ? messageLength : 255;
  std::memcpy(block.data() + offsetof(ChannelPacketHeader, message), message, n);
}

}  // namespace

FrameReceiver::FrameReceiver(IFrameSink& sink) : m_sink(sink), m_buffer(kBufferSize) {
  m_compressor.SetMaxOutput(kMaxReply);
}

std::size_t FrameReceiver::ReadRoom() const {
  // Zero tells the reader that the buffer is too full to go on; the subtraction below then never
  // has to deal with a small rest.
  if (m_fill >= kBufferSize - kReadReserve) return 0;
  const std::size_t room = kBufferSize - m_fill;
  return room < kReadSize ? room : kReadSize;
}

BOOL FrameReceiver::Received(std::size_t count) {
  // The bytes are already in the buffer when this is called; the limit only keeps m_fill from
  // passing its end.
  if (count > kBufferSize - m_fill) count = kBufferSize - m_fill;
  m_fill += count;
  if (count) m_lastBytes = std::chrono::steady_clock::now();
  return ProcessBuffered();
}

BOOL FrameReceiver::Feed(const BYTE* data, std::size_t count) {
  while (count) {
    const std::size_t room = ReadRoom();
    // FALSE here, or from Received, leaves the rest of data unprocessed.
    if (!room) return FALSE;
    const std::size_t n = count < room ? count : room;
    std::memcpy(ReadPointer(), data, n);
    if (!Received(n)) return FALSE;
    data += n;
    count -= n;
  }
  return TRUE;
}

void FrameReceiver::Reset() {
  // The buffer keeps its memory, and m_resyncFrom needs no reset, since it is set anew whenever a
  // search begins.
  m_fill = 0;
  m_resync = false;
  m_assembly.clear();
  m_assembling = false;
}

// Frames are taken while a whole head is buffered; a frame of length 10 is complete with its
// head. A wrong length starts a search for the next compressed payload, which goes on over the
// bytes of later reads until it finds one or the buffer is full.
BOOL FrameReceiver::ProcessBuffered() {
  std::size_t pos = 0;
  for (;;) {
    if (m_resync) {
      const std::size_t magic = FindResyncPoint(m_resyncFrom);
      if (magic == kNotFound) {
        // The last bytes may be the start of the magic: they are searched again with the next.
        m_resyncFrom = std::max(m_resyncFrom, m_fill >= kCompressedMagicSize ? m_fill - kCompressedMagicSize + 1 : 0);
        ORVEX_LOG(CLog::Info, "reset buf:4:%d", static_cast<int>(m_fill - pos));
        break;
      }
      ORVEX_LOG(CLog::Warning, "resynchronised: %d bytes dropped", static_cast<int>(magic - kFrameHeadSize - pos));
      // The magic opens a payload, so the frame starts one head earlier; the loop then checks that
      // frame's length like any other and searches on if it is wrong too.
      pos = magic - kFrameHeadSize;
      m_resync = false;
    }
    if (m_fill - pos < kFrameHeadSize) break;
    const std::uint32_t length = ReadBE32(m_buffer.data() + pos);
    if (length < kMinFrameLength || length > kMaxFrameLength) {
      ORVEX_LOG(CLog::Warning, "wrong packet len:%u.", length);
      ORVEX_LOG(CLog::Info, "reset buf:4-1:%d", static_cast<int>(m_fill - pos));
      // The bytes at pos are known bad, so the next frame starts one byte further at least.
      m_resync = true;
      m_resyncFrom = pos + kFrameHeadSize + 1;
      m_resyncSince = std::chrono::steady_clock::now();
      continue;
    }
    // The length does not count its own 4 bytes: length 10 means 14 bytes in all. An incomplete
    // frame stays buffered until more arrives.
    if (m_fill - pos < std::size_t{length} + 4) break;
    ProcessFrame(m_buffer.data() + pos, std::size_t{length} + 4);
    pos += std::size_t{length} + 4;
  }
  if (pos) {
    // The unfinished rest moves to the front, so that the next call can start at 0. The two ranges
    // may overlap, which memcpy does not allow.
    std::memmove(m_buffer.data(), m_buffer.data() + pos, m_fill - pos);
    m_fill -= pos;
    // The search position is an offset in the buffer and has to move with the bytes: 115 becomes
    // 15 when 100 are dropped.
    m_resyncFrom = m_resyncFrom > pos ? m_resyncFrom - pos : 0;
  }
  // With the buffer this full ReadRoom gives 0 and no magic could ever arrive, so everything is
  // dropped and FALSE tells the caller that the stream is lost.
  if (m_resync && m_fill >= kBufferSize - kReadReserve) {
    ORVEX_LOG(CLog::Error, "reset buf:4:%d: no compressed frame to resynchronise on", static_cast<int>(m_fill));
    m_fill = 0;
    m_resync = false;
    return FALSE;
  }
  return TRUE;
}

std::size_t FrameReceiver::FindResyncPoint(std::size_t from) const {
  // A frame's head stands before its payload: the magic cannot come sooner.
  for (std::size_t i = std::max(from, kFrameHeadSize); i + kCompressedMagicSize <= m_fill; ++i) {
    if (std::memcmp(m_buffer.data() + i, kCompressedMagic, kCompressedMagicSize) == 0) return i;
  }
  return kNotFound;
}

void FrameReceiver::ProcessFrame(const BYTE* frame, std::size_t size) {
  const BYTE flags = frame[kFrameFlags];
  const BYTE type = frame[kFrameType];
  // This points into the receive buffer, whose bytes move once the frames are done, so a sink must
  // not keep the pointer.
  const BYTE* window = frame + kFrameWindow;
  const BYTE* payload = frame + kFrameHeadSize;
  std::size_t payloadSize = size - kFrameHeadSize;

  // Errors are handled before inflating: their payload is read as plain text whatever the
  // compressed flag says.
  if (flags & kFlagError) {
    ORVEX_LOG(CLog::Warning, "err....:%d", static_cast<int>(payloadSize));
    ProcessError(window, payload, payloadSize);
    return;
  }
  // It is declared outside the if because payload points into this memory until the function
  // returns.
  std::unique_ptr<char, FreeDeleter> inflated;
  if (flags & kFlagCompressed) {
    char* out = nullptr;
    int outLength = 0;
    if (!m_compressor.Decompress(&out, &outLength, reinterpret_cast<const char*>(payload),
                                 static_cast<int>(payloadSize))) {
      ORVEX_LOG(CLog::Error, "decompress error(%d)", m_compressor.GetLastError());
      PacketLog::Dump("pkt-decerr%06d.txt", frame, static_cast<int>(size));
      m_sink.OnStatus("Decompress Error");
      return;
    }
    // The decompressor's output belongs to this function from here on and is released with free.
    inflated.reset(out);
    payload = reinterpret_cast<const BYTE*>(out);
    payloadSize = static_cast<std::size_t>(outLength);
  }
  if (flags & kFlagEncryptAsked) ORVEX_LOG(CLog::Warning, "decrypt not implemented.:%d", static_cast<int>(payloadSize));

  if (type == kTypePush) {
    ProcessPush(payload, payloadSize);
    return;
  }
  char status[32];
  std::snprintf(status, sizeof status, "Recv %c %d", type, 0);
  if (type == kTypeData) {
    // The status line is the manager's window thread's work: it follows the reply's delivery, so
    // that the requester's wake-up comes first.
    ProcessReply(flags, window, payload, payloadSize);
    m_sink.OnStatus(status);
    return;
  }
  m_sink.OnStatus(status);
  ORVEX_LOG(CLog::Warning, "frame of type %02x dropped (%d bytes)", type, static_cast<int>(payloadSize));
}

void FrameReceiver::ProcessError(const BYTE* window, const BYTE* payload, std::size_t size) {
  m_block.assign(kHeaderSize + 1, 0);
  // The text need not end in a zero; the search stays within size, and without a zero the whole
  // payload is the message.
  const void* end = std::memchr(payload, 0, size);
  const std::size_t textLength = end ? static_cast<const BYTE*>(end) - payload : size;
  SetResult(m_block, -1, reinterpret_cast<const char*>(payload), textLength);
  m_sink.OnReply(window, m_block);
}

void FrameReceiver::StartBlock(std::vector<BYTE>& block, const BYTE* payload, std::size_t size) {
  // The zeroed header gives a result of 0 and an empty message until someone sets them. The
  // payload must not lie in block itself, as assign overwrites it.
  block.assign(kHeaderSize, 0);
  block.insert(block.end(), payload, payload + size);
}

void FrameReceiver::ProcessPush(const BYTE* payload, std::size_t size) {
  std::size_t offset = 0;
  // Several records can share one payload: with bodies of 5 and 9 bytes, the first takes 13, the
  // second 17, and a payload of 30 is used up. Fewer than 8 bytes at the end are no record.
  while (offset + kPushRecordHead <= size) {
    const BYTE* record = payload + offset;
    const std::size_t n = ReadBE16(record + 6);
    if (offset + kPushRecordHead + n > size) {
      ORVEX_LOG(CLog::Warning, "push record of %d bytes runs past the payload (%d of %d left): dropped",
                static_cast<int>(n), static_cast<int>(size - offset - kPushRecordHead), static_cast<int>(size));
      // Without a valid length the start of the next record is unknown, so the rest is given up;
      // records before it have been delivered.
      break;
    }
    StartBlock(m_block, record + kPushRecordHead, n);
    m_block.push_back(0);
    // The number in decimal, as registrations write it ("S12" registers number 12); "S255" fills
    // the 4 bytes and ends at the zero result behind them.
    char key[5] = {};
    std::snprintf(key, sizeof key, "%c%u", record[4], static_cast<unsigned>(record[5]));
    std::memcpy(m_block.data() + offsetof(ChannelPacketHeader, pushKey), key, 4);
    WriteLE32(m_block.data() + offsetof(ChannelPacketHeader, kind), static_cast<std::uint32_t>(CHANNEL_KIND_PUSH));
    m_sink.OnPush(m_block);
    offset += kPushRecordHead + n;
  }
  // This check only logs. It reports any payload that is not exactly one record, so the 30 bytes
  // above are dumped too, although both records were delivered.
  const std::size_t first = size >= kPushRecordHead ? ReadBE16(payload + 6) : 0;
  if (size < kPushRecordHead || size - first != kPushRecordHead) {
    ORVEX_LOG(CLog::Info, "diff packet len:%d,real len:%d\n", static_cast<int>(first), static_cast<int>(size));
    PacketLog::Dump("pkt-diff%06d.txt", payload, static_cast<int>(size));
  }
}

void FrameReceiver::ProcessReply(BYTE flags, const BYTE* window, const BYTE* payload, std::size_t size) {
  const bool first = flags & kFlagFirst;
  const bool last = flags & kFlagLast;
  // A reply in one frame uses m_block, so a reply being put together in m_assembly survives it.
  if (first && last) {
    StartBlock(m_block, payload, size);
    m_block.push_back(0);
    m_sink.OnReply(window, m_block);
    return;
  }
  if (first) {
    if (m_assembling) ORVEX_LOG(CLog::Warning, "unfinished reply of %d bytes dropped: a new first part came",
                                static_cast<int>(m_assembly.size()));
    StartBlock(m_assembly, payload, size);
    m_assembling = true;
    return;
  }
  if (!m_assembling) {
    ORVEX_LOG(CLog::Warning, "reply part of %d bytes without a first part dropped", static_cast<int>(size));
    return;
  }
  // The 1 is for the closing zero. After a drop the remaining parts find m_assembling false and
  // are dropped as well, until a new first part comes.
  if (m_assembly.size() + size + 1 > kHeaderSize + kMaxReply) {
    ORVEX_LOG(CLog::Error, "reply of more than %d bytes dropped", static_cast<int>(kMaxReply));
    m_assembly.clear();
    m_assembling = false;
    return;
  }
  m_assembly.insert(m_assembly.end(), payload, payload + size);
  // A part marked last is still not the end while the more flag is set.
  if (!last || (flags & kFlagMore)) return;
  m_assembly.push_back(0);
  // The window is taken from the final part; those of the earlier parts are not kept.
  m_sink.OnReply(window, m_assembly);
  m_assembling = false;
  // A large reply does not keep its memory after it is delivered.
  if (m_assembly.capacity() > kReadSize * 32)
    std::vector<BYTE>().swap(m_assembly);
  else
    m_assembly.clear();
}
