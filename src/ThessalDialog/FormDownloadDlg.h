// CFormDownloadDlg ("Thessal.DlgFormDownload.1"): brings a form file up to date before it
// opens. "UpdateForm" compares the file's CRC-32 with the version table the updater installed
// and, when the form is missing or differs, asks the channel manager's download channel to
// fetch it from the update servers in turn, showing "Checking Version Information..." and
// holding off the caller's input while it waits. The new copy replaces the old only when it
// arrived whole and matches the table; otherwise the old form stays. "Clear" forgets the server
// list. The version table and the server list are read once per process.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ThessalDialog/ComDialogBase.h"
#include "ThessalDialog/UpdateFiles.h"
#include "api/Channel.h"

class CFormDownloadDlg : public CComDialogBase {
 public:
  enum { IDD = 5003, IDC_MESSAGE = 5006 };
  // How long one download may take before the dialog stops waiting for it.
  static constexpr DWORD kWaitMs = 30000;

  explicit CFormDownloadDlg(CWnd* parent);
  ~CFormDownloadDlg() override;

  // "Parent": the value points to the caller's window handle.
  int SetValuePtr(const char* name, void* value) override;
  // "UpdateForm": the full path of the form about to open (always TRUE); "Clear".
  int SetValueString(const char* name, const char* value) override;
  // The dialog is never shown on its own.
  int DoModalessDlg(CWnd*) override { return -1; }

  // The part of a full path from its "Form" folder on, "/"-separated; "" when it has none.
  static CString RelativeFormPath(const char* fullPath);
  // Forgets both process-wide caches (for tests: another installation).
  static void ResetCaches();
  // Tests shorten the wait.
  void SetWaitMs(DWORD ms) { m_dwWaitMs = ms; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  enum class Outcome { kNotSent, kNoAnswer, kDone, kFailed };

  void UpdateForm(const char* fullPath);
  bool IsCurrent() const;
  void ChooseServer();
  // One request to the download channel for the current server and the wait for its reply.
  Outcome RequestDownload();
  // Fills the request record; false (logged) when a text does not fit its field.
  bool FillRequest(const orvex::update::UpdateServer& server, FormDownloadRequest* request) const;
  // After a good reply: the downloaded copy matches the table and takes the form's place.
  bool InstallDownload();
  void ShowWindowOnce();
  void OnReply(const COPYDATASTRUCT* data);

  CString m_strFullPath;
  CString m_strRelative;
  HWND m_hParent = nullptr;
  HANDLE m_hReplyEvent = nullptr;
  CString m_strServer;
  int m_nServer = 0;
  DWORD m_dwWaitMs = kWaitMs;

  // The request in flight: the manager's process answers it, once.
  bool m_bWaiting = false;
  DWORD m_dwManagerProcess = 0;
  int m_nResult = 0;
  CString m_strMessage;
};
