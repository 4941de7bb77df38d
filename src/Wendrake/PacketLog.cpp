#include "Wendrake/PacketLog.h"

#include <atomic>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/fileapi.h"

namespace {
std::atomic<int> g_dumpCounter{0};
}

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
  CString name;
  name.Format(pattern, g_dumpCounter.fetch_add(1));
  CLog::MemoryDump(Folder() + "/" + name, bytes, length);
}
