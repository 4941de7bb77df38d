// CCompressImpl: the compressor of form files and packets (bzip2). Output buffers are made with
// malloc and belong to the caller, who frees them with free(). Decompression stops at a size
// limit so that a hostile stream cannot exhaust memory.
#pragma once

#include <cstddef>

#include "platform/types.h"

class CCompressImpl {
 public:
  static constexpr std::size_t kDefaultMaxOutput = 256u * 1024u * 1024u;
  // GetLastError after output beyond the limit.
  static constexpr int kLimitExceeded = -100;

  CCompressImpl() = default;
  virtual ~CCompressImpl() = default;

  // bzip2 stream of the input at the block size (1..9, in units of 100,000 bytes).
  virtual BOOL Compress(char** out, int* outLength, const char* in, int inLength, int blockSize = 9);
  // The whole decompressed stream; FALSE (out null, length 0) for a damaged or truncated stream,
  // trailing bytes after the stream, or output beyond the limit.
  virtual BOOL Decompress(char** out, int* outLength, const char* in, int inLength);
  // The same under a limit of the caller's, when it is below the compressor's own.
  BOOL DecompressAtMost(char** out, int* outLength, const char* in, int inLength, std::size_t maxOutput);

  void SetMaxOutput(std::size_t bytes) { m_maxOutput = bytes; }
  std::size_t GetMaxOutput() const { return m_maxOutput; }
  // libbz2's error code of the last failure (0 when the last call succeeded; kLimitExceeded).
  int GetLastError() const { return m_lastError; }

 private:
  BOOL Inflate(char** out, int* outLength, const char* in, int inLength, std::size_t maxOutput);

  std::size_t m_maxOutput = kDefaultMaxOutput;
  int m_lastError = 0;
};
