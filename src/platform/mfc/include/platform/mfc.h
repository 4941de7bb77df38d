// The MFC-shaped layer in one include: objects and run-time classes, command targets, the
// application and its message loop, windows, window DCs and dialogs, over the window system and
// the drawing layer.
#pragma once

#include "platform/cmdtarget.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/object.h"
#include "platform/win.h"
#include "platform/winapp.h"
#include "platform/windowdc.h"
#include "platform/winthread.h"
#include "platform/wnd.h"
