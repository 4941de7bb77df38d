// CStdWebCtrl ("Standard.WebControl.1"): a web page inside a form. No web browser can be embedded
// on this platform: the control keeps its URL and the addresses it went through (GoBack and
// GoFoward move along them) and shows the address; a click on it, or Enter, opens the page in
// the desktop's web browser. In the designer it shows the address alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CtrlBase.h"
#include "platform/wnd.h"

class CStdWebCtrl : public CWnd, public CCtrlBase {
 public:
  // What opens a page in the desktop's browser; tests put their own in place. TRUE when started.
  using Opener = std::function<BOOL(const CString& url)>;
  static void SetOpener(Opener opener);
  // Only web addresses are handed to the browser: http and https, no blanks, quotes or
  // backslashes.
  static BOOL IsWebAddress(const CString& url);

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

  // Opens the URL in the desktop's browser; FALSE for an address that is not a web address.
  BOOL OpenInBrowser();
  const std::vector<CString>& GetHistory() const { return m_history; }

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }

 private:
  void Navigate(const CString& url);
  void ShowUrl();

  CString m_strURL = "about:blank";
  std::vector<CString> m_history;
  int m_nAt = -1;  // the place in the history
  CRect m_rcLink;
};
