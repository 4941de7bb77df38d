// CStdWebCtrl ("Standard.WebControl.1"): a web page inside a form. At run time it is a web view
// (CHtmlView: the page of WebKit in a process of its own, embedded in the control's window) that
// navigates to its URL and lets scripts go back, go forward, reload and stop, and raises
// OnNavComplete when a document completes. In the designer it is a sunken static text of the URL.
#pragma once

#include <string>

#include "CtrlBase.h"
#include "platform/htmlview.h"

class CStdWebCtrl : public CHtmlView, public CCtrlBase {
 public:
  CStdWebCtrl();
  ~CStdWebCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getURL(std::u16string& out);
  virtual int setURL(const std::u16string& text);

  int fnGoBack(void* args, const char* format, void*& result);
  int fnGoFoward(void* args, const char* format, void*& result);
  int fnReload(void* args, const char* format, void*& result);
  int fnStop(void* args, const char* format, void*& result);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void ReposWindow(const CRealRect& rect) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDocumentComplete(LPCSTR url) override;
  void OnPageStateChange(PageState state, LPCSTR detail) override;

 private:
  CString m_strURL = "about:blank";
};
