// BrevantDlg: the channel manager's main window, a dialog that stays hidden. It loads the channel
// plug-ins of the plug-in list, routes every WM_COPYDATA request by its tag (the channel number)
// to the plug-in's window as a ChannelRequest, hands push windows (tags 200 and up) to every
// channel, shows the channels' status texts, and closes itself once its client programs are gone.
// Programs find it by its title only once its channels are loaded, and only programs of its own
// installation find it; a request it took and could not hand on is answered with an error.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ProgramWatch.h"
#include "TrayIcon.h"
#include "api/Channel.h"
#include "platform/dialogtemplate.h"
#include "platform/listbox.h"
#include "platform/mfc.h"
#include "platform/xmlnode.h"

class BrevantDlg : public CDialog {
 public:
  enum { IDD = 102 };
  enum : UINT {
    IDC_STATUS_LIST = 1001,
    IDC_DUMP_LIST = 1004,
  };
  enum : UINT {
    kWatchClose = WM_APP + 2,  // the close watch found nobody: close unless a client came meanwhile
  };
  enum : UINT {
    kWatchTimer = 1000,
    kRecheckTimer = 1001,
    kAboutCommand = 16,
    kRemoteSupportStart = 32771,
    kRemoteSupportEnd = 32774,
  };

  explicit BrevantDlg(CWnd* parent = nullptr);
  ~BrevantDlg() override;

  // The client programs' window classes: the designer, and the browser under both names a
  // deployment's browser may register.
  static const char* const kDesignerClass;
  static const char* const kBrowserClasses[2];

  // The icon in the desktop's tray, with the tip the channels set last.
  const TrayIcon& GetTray() const { return m_tray; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnWindowPosChanging(WINDOWPOS* pos) override;
  void OnDestroy() override;

 private:
  // One channel object and the library entry that destroys it.
  struct PlugIn {
    IChannelPlugIn* object = nullptr;
    PFN_DestroyPlugIn destroy = nullptr;
    DWORD channel = 0;
  };

  int LoadPlugIn();
  bool LoadOnePlugIn(const orvex::XmlNode& element);
  void UnloadPlugIns();

  LRESULT OnCopyData(HWND requester, const COPYDATASTRUCT* data);
  LRESULT RouteRequest(DWORD tag, HWND requester, const void* data, DWORD size);
  void RegisterPush(HWND window);
  void DropRequest(DWORD_PTR tag, const char* why);
  LRESULT OnStatusText(const char* text);
  LRESULT CountOtherUsers();
  // Requests posted to the channels that they did not take before the end get an error reply.
  void AnswerUntakenRequests();
  // A reply with result -1 and `text` in its header, as a channel answers a request it cannot send.
  void AnswerWithError(HWND requester, const char* text);
  void HandTipOn(const char* tip);
  void OnTrayNotify(LPARAM event);
  // The request's lines in the dump list, from what MaskCredentials left of its bytes.
  void AddDump(const std::vector<BYTE>& shown);

  void Recheck();
  void OnWatchClose();
  // A browser or designer window of our installation; those of other installations use their own
  // manager.
  static HWND FindClientWindow(const char* windowClass);
  static HWND FindBrowser();
  // Counts a program that uses the manager as a client from now on.
  void AddClient(DWORD processId);
  // A status line at the top (request lines) or at the end (the channels' texts); beyond
  // kStatusMaxLines the oldest line goes.
  void AddStatusLine(const char* text, bool atTop);
  void RemoteSupport(bool start);

  HICON m_hIcon = nullptr;
  TrayIcon m_tray;
  CListBox m_statusList;
  CListBox m_dumpList;
  std::unordered_map<DWORD, IChannelPlugIn*> m_channels;
  std::vector<PlugIn> m_plugIns;  // every object created, destroyed when the window goes
  brevant::ProgramWatch m_watch;
  brevant::ClientProcesses m_clients;
  bool m_hidden = true;
  bool m_ready = false;
  bool m_closing = false;  // the dialog is ending: requests are refused
  UINT_PTR m_timer = 0;
  HWND m_lastBrowser = reinterpret_cast<HWND>(-1);  // the browser the close watch saw last
  std::string m_lastTip;  // the tray tip last set: the connection's state
  DWORD_PTR m_statusLinesAdded = 0;  // each status line's item data: its number, for its age
  int m_topStatusLines = 0;          // lines inserted at the top of the status list still there
};
