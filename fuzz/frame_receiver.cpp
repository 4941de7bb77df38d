// The socket channel's frame receiver: any byte stream from a server, cut into reads of any size,
// gives only whole blocks (a header, the data, one zero byte), push keys inside their field, a
// buffer that never runs past its size, and after a refused stream a receiver that starts clean.
// Input: the first byte picks the read size (1 to 256 bytes, 0 for 32 KiB), the rest is the stream.
#include <cstddef>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "Quillon/Log.h"
#include "Wendrake/FrameReceiver.h"
#include "api/Channel.h"

namespace {

class CheckingSink : public IFrameSink {
 public:
  virtual ~CheckingSink() = default;
  void OnReply(const BYTE*, const std::vector<BYTE>& block) override { CheckBlock(block); }
  void OnPush(const std::vector<BYTE>& block) override {
    CheckBlock(block);
    ChannelPacketHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    if (header.kind != CHANNEL_KIND_PUSH) fuzz::Finding("a push without the push kind");
    if (header.result != 0) fuzz::Finding("a push key ran past its field");
  }
  void OnStatus(const char* text) override {
    if (!text || std::strlen(text) > 64) fuzz::Finding("an odd status text");
  }

 private:
  static void CheckBlock(const std::vector<BYTE>& block) {
    if (block.size() < sizeof(ChannelPacketHeader) + 1) fuzz::Finding("a block shorter than its header");
    if (block.back() != 0) fuzz::Finding("a block without its closing zero");
    if (block.size() > sizeof(ChannelPacketHeader) + FrameReceiver::kMaxReply + 1) fuzz::Finding("a block too large");
    const auto* header = reinterpret_cast<const ChannelPacketHeader*>(block.data());
    if (!std::memchr(header->message, 0, sizeof header->message)) fuzz::Finding("a message without its end");
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CLog::SetMinLevel(CLog::ScriptTrace + 1);  // the receiver's log lines only cost time here
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = data[0] ? data[0] : FrameReceiver::kReadSize;
  // One receiver for the process (its buffer is 3 MiB), clean for every input as after a reconnect.
  static CheckingSink sink;
  static FrameReceiver receiver(sink);
  receiver.Reset();
  for (std::size_t at = 1; at < size;) {
    const std::size_t room = receiver.ReadRoom();
    if (room == 0) fuzz::Finding("no room to read although whole frames were taken out");
    const std::size_t n = std::min({step, room, size - at});
    std::memcpy(receiver.ReadPointer(), data + at, n);
    at += n;
    if (!receiver.Received(n)) {
      if (receiver.Buffered() != 0) fuzz::Finding("a refused stream left bytes behind");
      receiver.Reset();
    }
    if (receiver.Buffered() > FrameReceiver::kBufferSize) fuzz::Finding("the buffer ran past its size");
  }
  return 0;
}
