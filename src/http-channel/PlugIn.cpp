// The library's entry points, bound by name by the channel manager.
#include <cstring>
#include <new>

#include "Corvath/FtpChannel.h"
#include "Corvath/HttpChannel.h"

extern "C" {

__attribute__((visibility("default"))) IChannelPlugIn* CreatePlugIn(const char* progId) {
  if (!progId) return nullptr;
  // The nothrow form turns a failed allocation into null, so null here means no id, an unknown id
  // or no memory.
  if (std::strcmp(progId, HttpChannel::kProgID) == 0) return new (std::nothrow) HttpChannel;
  if (std::strcmp(progId, FtpChannel::kProgID) == 0) return new (std::nothrow) FtpChannel;
  return nullptr;
}

__attribute__((visibility("default"))) void DestroyPlugIn(IChannelPlugIn* plugIn) {
  if (!plugIn) return;
  const char* progId = plugIn->GetProgID();
  if (!progId) return;
  // An object that reports another id is left alone, since only these two classes are made by
  // CreatePlugIn.
  if (std::strcmp(progId, HttpChannel::kProgID) == 0 || std::strcmp(progId, FtpChannel::kProgID) == 0) delete plugIn;
}

}  // extern "C"
