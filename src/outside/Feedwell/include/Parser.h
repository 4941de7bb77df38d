// IParser: the request builder and reply parser of one kind of data source (CAT, JSON ...). A
// data source owns one for its requests; each data-source library also keeps one process-wide
// parser per kind for real-time registration and pushes.
#pragma once

#include "platform/array.h"
#include "platform/types.h"

class IFeedwell;

// The operations in their fixed slot order; keep it.
class IParser {
 public:
  // Sends a registration (on 1) or a release (on 0) of the keys for the window; types and keys
  // are parallel lists. 1 when a packet was made.
  virtual int RegisterReal(HWND window, CStringArray& types, CStringArray& keys, int on) = 0;
  // The request packet for the source's input records: a 276-byte ChannelPacketHeader and the
  // body; owned by the parser until its next build (GetPacketLength gives its size). Null when
  // the input does not make a request.
  virtual BYTE* BuildRequest(IFeedwell* source) = 0;
  // Fills the source's output records from the reply body (without the header); 0 on failure.
  virtual int ParseReply(IFeedwell* source, const char* body, int length) = 0;
  virtual ~IParser() = default;
  virtual int GetPacketLength() = 0;
};
