// CHtmlView: a web page in a window. The view's window holds one child window, the browser, over
// which the display embeds the page of a program of its own (platform/embed.h, pagehost.h):
// WebKit in another process, so a page that crashes or hangs leaves the browser answering. When
// the page cannot be shown (it failed to load, crashed, stopped answering, or there is no X
// display) the browser window is hidden and the view says why in its place.
#pragma once

#include <memory>

#include "platform/wnd.h"

namespace orvex::display {
class EmbedSite;
class PageHost;
}  // namespace orvex::display

class CHtmlView : public CWnd {
 public:
  enum class PageState { Shown, Failed, Crashed, Hung, Gone, NoDisplay, NoHost };

  CHtmlView();
  ~CHtmlView() override;

  // The view's window and its browser inside; the page host starts at once.
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  // Flags, target frame, headers and post data are not supported: navigation is by address only.
  void Navigate2(LPCSTR url, DWORD flags = 0, LPCSTR targetFrame = nullptr, LPCSTR headers = nullptr,
                 LPVOID postData = nullptr, DWORD postLength = 0);
  void GoBack();
  void GoForward();
  void Refresh();
  void Stop();
  // The address of the document last completed.
  CString GetLocationURL() const { return m_strLocation; }
  CWnd& GetBrowserWindow();
  // Ends the page host and the browser window; the view's window stays.
  void DestroyBrowser();

  PageState GetPageState() const { return m_nState; }
  // What the view shows in the page's place in that state ("" for Shown).
  static const char* StateText(PageState state);
  // The page host's process (0 when none), for tests that end it.
  int GetHostProcessId() const;

 protected:
  // A document finished loading (never for one that failed).
  virtual void OnDocumentComplete(LPCSTR url) {}
  // The page went out of sight for `state`, or came back (Shown); `detail` names the address.
  virtual void OnPageStateChange(PageState state, LPCSTR detail) {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnDestroy() override;

 private:
  class CBrowserWnd;

  void Send(const char* word, const char* arg = nullptr);
  bool EnsureHost();
  void TakeReports();
  void SetState(PageState state, LPCSTR detail = nullptr);
  void LeavePage(bool forward);

  std::unique_ptr<CBrowserWnd> m_pBrowser;
  std::unique_ptr<orvex::display::EmbedSite> m_pSite;
  std::unique_ptr<orvex::display::PageHost> m_pHost;
  PageState m_nState = PageState::Shown;
  CString m_strLocation;
  CString m_strDetail;    // what the state's message names
  CString m_strAsked;     // the address last asked for
};
