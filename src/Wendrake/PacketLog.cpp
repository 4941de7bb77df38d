#include "Wendrake/PacketLog.h"

#include <atomic>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/fileapi.h"

namespace {

std::atomic<int> g_dumpCounter{0};
// A peer that sends junk frame after frame must not fill the disk: so many files, so much of
// each frame, then no more dumps for the rest of the process.
constexpr int kMaxDumpBytes = 64 * 1024;

}  // namespace

BOOL PacketLog::IsEnabled() { return CMemoryImpl::GetValue("Application", "LogPacket").CompareNoCase("Yes") == 0; }

CString PacketLog::Folder() {
  const CString folder = CMemoryImpl::GetLogDir() + "/pkt";
  CreateDirectory(CMemoryImpl::GetLogDir(), nullptr);
  CreateDirectory(folder, nullptr);
  return folder;
}

void PacketLog::OpenCommLog() {
  if (!IsEnabled()) return;
  const CString path = Folder() + "/comm.log";
  CLog::SetLogFile(path, TRUE);
  ORVEX_LOG(CLog::Info, "SetLogFile(%s):20260810a", static_cast<const char*>(path));
}

void PacketLog::Dump(const char* pattern, const void* bytes, int length) {
  if (!IsEnabled()) return;
  const int number = g_dumpCounter.fetch_add(1);
  if (number == PacketLog::kMaxDumps) ORVEX_LOG(CLog::Warning, "%d packet dumps written: no more for this run", PacketLog::kMaxDumps);
  if (number >= PacketLog::kMaxDumps) return;
  CString name;
  name.Format(pattern, number);
  CLog::MemoryDump(Folder() + "/" + name, bytes, length < kMaxDumpBytes ? length : kMaxDumpBytes);
}
