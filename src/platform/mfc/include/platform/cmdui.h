// CCmdUI: the question "is this command enabled, checked, what is its text" asked of the command
// targets for a menu item or a window standing for a command. A target answers in
// OnCmdMsg(id, CN_UPDATE_COMMAND_UI, cmdUI, nullptr) by calling Enable/SetCheck/SetText and
// returning TRUE. Items nobody answers for keep the state they have.
#pragma once

#include "platform/cmdtarget.h"
#include "platform/cstring.h"

class CMenu;
class CWnd;

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;     // position in the menu
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;  // a window standing for the command (button, bar item)
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);  // 0 unchecked, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(LPCSTR text);
  // A handler that wants the next target to answer too.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks `target` (which routes on through its chain); TRUE when a handler answered.
  BOOL DoUpdate(CCmdTarget* target);
};
