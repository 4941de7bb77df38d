// CHostWindow: the top-level window the form host shows one form in, standing where the
// browser's child frame and view will stand: the form fills its client area (the form follows
// when the window is resized), the form's status lines and screen requests are echoed on the
// console, and closing the window ends the message loop.
#pragma once

#include <functional>

#include "platform/wnd.h"

class IFormCtrl;

class CHostWindow : public CWnd {
 public:
  // Hidden, resizable, with a caption.
  BOOL CreateHost(const char* title);
  // The form, sized to the client area from now on (through its own rectangle, as the browser
  // sizes its forms); it keeps its top-left corner. Null lets go of it.
  void SetForm(IFormCtrl* form);
  // Sizes the window so that its client area is width x height (below its menu bar, if any).
  void SetClientSize(int width, int height);

  // Sees the commands of the window's menu first; TRUE when it took the command.
  std::function<BOOL(UINT id)> m_onCommand;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnDestroy() override;

 private:
  void FitForm(int cx, int cy);

  IFormCtrl* m_pForm = nullptr;
};
