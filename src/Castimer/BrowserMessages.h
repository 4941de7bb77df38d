// The messages the browser's windows exchange with forms, scripts and each other.
#pragma once

#include "platform/crossprocess.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "platform/types.h"

enum : UINT {
  WM_BROWSER_OPENITEM = WM_USER + 1,     // wParam TR code text, lParam argument text or null
  WM_BROWSER_FORMMESSAGE = WM_USER + 2,  // wParam the text for the message line
  WM_BROWSER_REFRESHUSERMENU = WM_USER + 4,
  WM_BROWSER_ATTACHFORM = WM_USER + 7,   // wParam IFormCtrl*, lParam title text
  WM_BROWSER_STARTED = WM_USER + 8,
};

// The TR-code box on the tool bar and the two menu trees in their panes.
enum : UINT { ID_TRCODE_BOX = 32775, ID_MENUTREE = 4101, ID_USERMENUTREE = 4102 };

// The message line of a form dialog that holds a screen.
enum : int { ID_FORMDIALOG_MESSAGELINE = 101 };

// Menu-item and tool-bar command ranges of the main frame.
enum : UINT { ID_MENUITEM_FIRST = 1000, ID_MENUITEM_LAST = 2000, ID_TOOLITEM_FIRST = 3000, ID_TOOLITEM_LAST = 4000 };

// The messages above carry pointers into this process; another process that sends one carries
// numbers that point nowhere here.
inline bool SentFromOtherProcess() { return orvex::GetMessageSender().processId != ::GetCurrentProcessId(); }
