// The library's entry points, bound by name by the channel manager.
#include <cstring>

#include "Wendrake/ChannelProtoBuf.h"
#include "Wendrake/ChannelProtoBufDual.h"

extern "C" {

__attribute__((visibility("default"))) IChannelPlugIn* CreatePlugIn(const char* progId) {
  if (!progId) return nullptr;
  // Construction may throw, and no exception may leave through the C interface, so the caller gets
  // null instead.
  try {
    if (std::strcmp(progId, ChannelProtoBuf::kProgID) == 0) return new ChannelProtoBuf;
    if (std::strcmp(progId, ChannelProtoBufDual::kProgID) == 0) return new ChannelProtoBufDual;
  } catch (...) {
  }
  return nullptr;
}

__attribute__((visibility("default"))) void DestroyPlugIn(IChannelPlugIn* plugIn) {
  if (!plugIn) return;
  const char* progId = plugIn->GetProgID();
  if (!progId) return;
  // Deletes a plug-in only if its id text matches one of the two classes CreatePlugIn makes;
  // others are left alone.
  if (std::strcmp(progId, ChannelProtoBuf::kProgID) == 0 || std::strcmp(progId, ChannelProtoBufDual::kProgID) == 0)
    delete plugIn;
}

}  // extern "C"
