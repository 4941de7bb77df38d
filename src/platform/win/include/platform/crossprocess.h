// Windows of other processes of the user session. Window handles are unique across them, and
// FindWindow, IsWindow, GetWindowText, GetWindowThreadProcessId, SendMessage(Timeout),
// SendNotifyMessage and PostMessage reach their windows. What crosses: WM_COPYDATA (the receiver
// gets its own copy of the block, valid during the call), WM_SETTEXT, and messages whose
// parameters are plain numbers (WM_CLOSE, WM_COMMAND, WM_USER and up). Other messages carry
// pointers and are refused. Only processes of our own user can connect at all; this header
// tells a handler which of them sent the message, so it can refuse programs that are not ours.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

namespace orvex {

struct MessageSender {
  DWORD processId = 0;
  DWORD userId = 0;
  CString programPath;  // the sender's program file
};

// The sender of the message this thread handles now: the other process for a message sent from
// there (SendMessage, SendMessageTimeout, SendNotifyMessage), else this process. A message
// posted from another process cannot be told apart from our own posts; it carries plain numbers.
MessageSender GetMessageSender();
// True when the sender runs as our user a program from our own program folder.
bool IsOwnProgram(const MessageSender& sender);

}  // namespace orvex
