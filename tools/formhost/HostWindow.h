// CHostWindow: the top-level window the form host shows one form in, standing where the
// browser's child frame and view will stand: the form fills its client area (the form follows
// when the window is resized), the form's status lines and screen requests are echoed on the
// console, and closing the window ends the message loop. The designer puts its palette at the
// left and the form in a scroll view beside it: there the form keeps its own size, which the
// form tells the view, and the view's bars reach what the window cuts off.
#pragma once

#include <functional>

#include "platform/wnd.h"

class CScrollView;
class IFormCtrl;

class CHostWindow : public CWnd {
 public:
  // Hidden, resizable, with a caption.
  BOOL CreateHost(const char* title);
  // `pane`, a child of this window, takes a column `width` wide down the left of the client area;
  // the form then lives in the scroll view beside it and keeps its own size. FALSE when the view
  // could not be made.
  BOOL SetLeftPane(CWnd* pane, int width);
  // Where the form's window goes: the view beside the left pane, else this window.
  HWND FormParent() const;
  // The form. Without the view it is sized to its area from now on (through its own rectangle,
  // as the browser sizes its forms) and keeps its top-left corner. Null lets go of it.
  void SetForm(IFormCtrl* form);
  // Sizes the window so that the form's area is width x height (beside the left pane and below
  // the menu bar, if there are any).
  void SetClientSize(int width, int height);

  // Sees the commands of the window's menu first; TRUE when it took the command.
  std::function<BOOL(UINT id)> m_onCommand;
  // Asked when the window is to be closed; FALSE keeps it open.
  std::function<BOOL()> m_canClose;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnDestroy() override;

 private:
  void Layout(int cx, int cy);
  void FitForm(int cx, int cy);

  IFormCtrl* m_pForm = nullptr;
  CWnd* m_pLeftPane = nullptr;
  int m_nLeftWidth = 0;
  // A view deletes itself when its window goes.
  CScrollView* m_pView = nullptr;
};
