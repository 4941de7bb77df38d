// Waiting on the user-interface thread for a reply another thread or process will send: the
// thread goes on handling its messages (the reply arrives as one of them), while the keys and
// mouse input aimed at one window and the windows inside it are held off. The wait cursor shows
// and that window holds the mouse capture until the wait ends.
#pragma once

#include <functional>

#include "platform/messages.h"
#include "platform/types.h"

namespace orvex {

struct ReplyWait {
  HANDLE event = nullptr;   // set when the reply is in
  DWORD timeoutMs = 30000;  // the wait then ends without it
  HWND blocked = nullptr;   // key-down and mouse messages to it or inside it are dropped
  std::function<bool(const MSG&)> alsoDrop;  // further messages to drop unhandled
};

// True when the event was set within the time.
bool WaitForReply(const ReplyWait& wait);

}  // namespace orvex
