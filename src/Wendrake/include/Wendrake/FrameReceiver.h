// FrameReceiver: one socket's receive side. Bytes read from the server go into a 3 MiB buffer;
// every whole frame is taken out and processed: error frames, decompression, pushes cut into
// their records, replies (multi-part ones assembled), each handed to the sink as the block a
// window receives (ChannelPacketHeader, data, one zero byte). Every length, count and offset is
// checked against what was received; what cannot be followed is reported, never read past.
// After a frame length out of range the stream is searched for the head of a compressed payload,
// also in the bytes of later reads; the caller bounds how long that may take, and how long a frame
// begun may go without a byte (WaitingSince).
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "Zellow/CompressImpl.h"
#include "platform/types.h"

class IFrameSink {
 public:
  // A reply for the window named by the frame's 4 window bytes (as they came).
  virtual void OnReply(const BYTE window[4], const std::vector<BYTE>& block) = 0;
  // One push record, for every push window.
  virtual void OnPush(const std::vector<BYTE>& block) = 0;
  // A status text for the channel manager's window.
  virtual void OnStatus(const char* text) = 0;

 protected:
  ~IFrameSink() = default;
};

class FrameReceiver {
 public:
  static constexpr std::size_t kBufferSize = 3u << 20;
  static constexpr std::size_t kReadSize = 32768;
  static constexpr std::size_t kReadReserve = 8192;
  // A reply assembled from parts, or a decompressed payload, may not grow beyond this.
  static constexpr std::size_t kMaxReply = 64u << 20;

  explicit FrameReceiver(IFrameSink& sink);
  FrameReceiver(const FrameReceiver&) = delete;
  FrameReceiver& operator=(const FrameReceiver&) = delete;

  // Where the next read goes, and how much it may take: at most 32 KiB, nothing while the buffer
  // is within 8 KiB of full.
  BYTE* ReadPointer() { return m_buffer.data() + m_fill; }
  std::size_t ReadRoom() const;
  // Takes `count` bytes just read into ReadPointer and processes every whole frame. FALSE when
  // the stream cannot be followed any more (the buffer filled up while searching for a compressed
  // frame to resynchronise on): the caller closes the connection.
  BOOL Received(std::size_t count);
  // Copies bytes in and processes them as reads of at most ReadRoom would.
  BOOL Feed(const BYTE* data, std::size_t count);
  // Forgets buffered bytes and a half-assembled reply: a new connection starts clean.
  void Reset();

  std::size_t Buffered() const { return m_fill; }
  // While bytes wait (Buffered() is not 0): since the search after a wrong length began, or else
  // since the last read brought bytes to the frame begun.
  std::chrono::steady_clock::time_point WaitingSince() const { return m_resync ? m_resyncSince : m_lastBytes; }
  bool Resynchronising() const { return m_resync; }

 private:
  BOOL ProcessBuffered();
  std::size_t FindResyncPoint(std::size_t from) const;
  void ProcessFrame(const BYTE* frame, std::size_t size);
  void ProcessError(const BYTE* window, const BYTE* payload, std::size_t size);
  void ProcessPush(const BYTE* payload, std::size_t size);
  void ProcessReply(BYTE flags, const BYTE* window, const BYTE* payload, std::size_t size);
  void StartBlock(std::vector<BYTE>& block, const BYTE* payload, std::size_t size);

  IFrameSink& m_sink;
  std::vector<BYTE> m_buffer;
  std::size_t m_fill = 0;
  bool m_resync = false;         // searching for a compressed frame after a wrong length
  std::size_t m_resyncFrom = 0;  // where the search goes on (what is before was searched)
  std::chrono::steady_clock::time_point m_resyncSince;
  std::chrono::steady_clock::time_point m_lastBytes;
  std::vector<BYTE> m_assembly;
  bool m_assembling = false;
  std::vector<BYTE> m_block;  // reused for single replies and pushes
  CCompressImpl m_compressor;
};
