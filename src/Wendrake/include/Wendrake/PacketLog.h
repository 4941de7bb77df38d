// Where the socket channel's packet traces go. They are off unless "Application" "LogPacket" is
// "Yes"; then the communication log "comm.log" and the frame dumps land in the folder "pkt" of
// the log folder (they hold server data, so they stay in the user's own folder). Dump files are
// numbered by one counter for the whole process.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class PacketLog {
 public:
  static BOOL IsEnabled();
  // The folder of the traces; made when missing.
  static CString Folder();
  // Moves the log to comm.log of the trace folder, when traces are on.
  static void OpenCommLog();
  // A hex dump of the bytes in a file named by `pattern` ("pkt-diff%06d.txt") and the next
  // counter value, when traces are on: at most kMaxDumps files of 64 KiB for the process.
  static void Dump(const char* pattern, const void* bytes, int length);
  static constexpr int kMaxDumps = 100;
};
