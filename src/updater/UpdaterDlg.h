// CUpdaterDlg: the updater's one window ("BrindlowF"). It lists the update servers of
// AutoUpdate.xml, runs the update engine against them in turn from the selected one until one
// brings the installation up to date (the first run starts by itself as soon as the window
// shows), shows the engine's lines and progress, and then ends and starts the browser with that
// server's name. When every server failed the person may pick one and press "Upgrade" again; where
// nobody can (a display nobody watches) the dialog ends instead, so that scripts run it to its end.
#pragma once

#include <atomic>
#include <vector>

#include "UpdateEngine.h"
#include "platform/combobox.h"
#include "platform/dialogtemplate.h"
#include "platform/listbox.h"
#include "platform/mfc.h"
#include "platform/progress.h"

class CUpdaterDlg : public CDialog, public IUpdateOwner {
 public:
  enum { IDD = 102 };
  enum : UINT {
    IDC_UPGRADE = 1000,
    IDC_PROGRESS = 1001,
    IDC_REMOTE_SUPPORT = 1002,
    IDC_SERVER = 1003,
    IDC_LOG = 1004,
  };
  // How the dialog ended.
  enum class Outcome {
    kOpen,                // still running
    kBrowserStarted,      // up to date, the browser started
    kProgramReplaced,     // a new launcher or updater was put in place: start again
    kBrowserNotStarted,   // up to date, but the browser would not start
    kCancelled,           // Cancel, Escape or a close request
    kNoServerWorked,      // every server failed and nobody can choose again
  };

  // The installation is the folder of the program, or `appFolder` when one is given.
  explicit CUpdaterDlg(const CString& appFolder = CString(), CWnd* parent = nullptr);
  ~CUpdaterDlg() override;

  Outcome GetOutcome() const { return m_outcome; }
  // Every line the log list showed, also after the window has gone.
  const std::vector<CString>& GetLogLines() const { return m_lines; }
  const CString& GetAppFolder() const { return m_engine.GetAppFolder(); }

  // IUpdateOwner
  void AddLogLine(const char* text) override;
  void SetProgressRange(int count) override;
  void StepProgress(int position) override;
  void PumpMessages() override;
  const std::atomic<bool>& CancelFlag() const override { return m_cancel; }
  int ShowMessage(const char* text, const char* caption, UINT type) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  void OnOK() override {}
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnPaint() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  enum class RunResult { kSucceeded, kFailed, kNoAddress };

  void LoadServerList();
  void Say(const char* text);
  void OnUpgrade();
  RunResult RunSelected();
  BOOL LaunchBrowser();
  void OnRemoteSupport();

  CUpdateEngine m_engine;
  CComboBox m_server;
  CListBox m_log;
  CProgressCtrl m_progress;
  CString m_strServer;  // the combo's text
  // Parallel to the combo's entries.
  std::vector<CString> m_names;
  std::vector<CString> m_users;
  std::vector<CString> m_passwords;
  std::vector<CString> m_roots;
  std::vector<int> m_ports;
  std::vector<CString> m_versionFiles;
  std::vector<CString> m_lines;
  std::atomic<bool> m_cancel{false};
  bool m_bRunning = false;
  Outcome m_outcome = Outcome::kOpen;
  HICON m_hIcon = nullptr;
};
