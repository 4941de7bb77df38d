// CCmdTarget: an object that command ids are routed to. A class handles the commands it knows
// in OnCmdMsg (a switch on the id) and passes the rest to its base class.
#pragma once

#include "platform/object.h"

// nCode values of OnCmdMsg besides control notification codes; OnCmdMsg takes the code as int,
// so the update code is an int too and compares without casts.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // True when the command was handled. `extra` and `handlerInfo` carry what the sender adds.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);

  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();
};
