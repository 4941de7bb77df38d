#include "Zellow/CompressImpl.h"

#include <bzlib.h>

#include <cstdlib>
#include <cstring>

namespace {

void Clear(char** out, int* outLength) {
  if (out) *out = nullptr;
  if (outLength) *outLength = 0;
}

// Grows a malloc buffer; false when the limit would be passed or memory runs out.
bool Grow(char*& buffer, std::size_t& capacity, std::size_t limit) {
  if (capacity >= limit) return false;
  std::size_t next = capacity < 64 * 1024 ? 64 * 1024 : capacity * 2;
  if (next > limit) next = limit;
  char* grown = static_cast<char*>(std::realloc(buffer, next));
  if (!grown) return false;
  buffer = grown;
  capacity = next;
  return true;
}

}  // namespace

BOOL CCompressImpl::Compress(char** out, int* outLength, const char* in, int inLength, int blockSize) {
  Clear(out, outLength);
  if (!out || !outLength || (!in && inLength > 0) || inLength < 0) return FALSE;
  if (blockSize < 1 || blockSize > 9) blockSize = 9;
  // bzip2's documented worst case: 1% larger plus 600 bytes.
  unsigned int capacity = static_cast<unsigned int>(inLength) + static_cast<unsigned int>(inLength) / 100 + 601;
  char* buffer = static_cast<char*>(std::malloc(capacity));
  if (!buffer) return FALSE;
  m_lastError = BZ2_bzBuffToBuffCompress(buffer, &capacity, const_cast<char*>(in ? in : ""),
                                         static_cast<unsigned int>(inLength), blockSize, 0, 0);
  if (m_lastError != BZ_OK) {
    std::free(buffer);
    return FALSE;
  }
  m_lastError = 0;
  *out = buffer;
  *outLength = static_cast<int>(capacity);
  return TRUE;
}

BOOL CCompressImpl::Decompress(char** out, int* outLength, const char* in, int inLength) {
  return Inflate(out, outLength, in, inLength, m_maxOutput);
}

BOOL CCompressImpl::DecompressAtMost(char** out, int* outLength, const char* in, int inLength, std::size_t maxOutput) {
  return Inflate(out, outLength, in, inLength, maxOutput < m_maxOutput ? maxOutput : m_maxOutput);
}

BOOL CCompressImpl::Inflate(char** out, int* outLength, const char* in, int inLength, std::size_t maxOutput) {
  Clear(out, outLength);
  if (!out || !outLength || !in || inLength <= 0) {
    m_lastError = BZ_PARAM_ERROR;
    return FALSE;
  }
  bz_stream stream;
  std::memset(&stream, 0, sizeof stream);
  m_lastError = BZ2_bzDecompressInit(&stream, 0, 0);
  if (m_lastError != BZ_OK) return FALSE;

  const std::size_t limit = maxOutput < static_cast<std::size_t>(INT32_MAX) ? maxOutput : INT32_MAX;
  char* buffer = nullptr;
  std::size_t capacity = 0;
  std::size_t produced = 0;
  stream.next_in = const_cast<char*>(in);
  stream.avail_in = static_cast<unsigned int>(inLength);
  int rc = BZ_OK;
  while (rc == BZ_OK) {
    if (produced == capacity && !Grow(buffer, capacity, limit)) {
      rc = CCompressImpl::kLimitExceeded;
      break;
    }
    stream.next_out = buffer + produced;
    stream.avail_out = static_cast<unsigned int>(capacity - produced);
    rc = BZ2_bzDecompress(&stream);
    produced = capacity - stream.avail_out;
    // No progress with input left means the stream is cut short.
    if (rc == BZ_OK && stream.avail_in == 0 && stream.avail_out > 0) rc = BZ_UNEXPECTED_EOF;
  }
  BZ2_bzDecompressEnd(&stream);
  if (rc != BZ_STREAM_END || stream.avail_in != 0) {
    m_lastError = rc == BZ_STREAM_END ? BZ_DATA_ERROR : rc;
    std::free(buffer);
    return FALSE;
  }
  m_lastError = 0;
  if (!buffer) buffer = static_cast<char*>(std::malloc(1));
  *out = buffer;
  *outLength = static_cast<int>(produced);
  return TRUE;
}
