// CUpdateEngine: one update run against one server of the server list. It fetches the server's
// version table (FTP, or HTTP and HTTPS when the address begins "http"), compares the CRC-32 of
// every listed file of the installation with it, downloads what differs into the temporary
// folder, checks each download against the table and puts them all in place together, keeps the
// new table, and finally installs a newer launcher or updater waiting in the Launcher folder.
// Nothing the server names is written outside the installation folder, and a run that fails
// leaves the installation as it was. The owner (the updater dialog) shows the lines and progress.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace tazzel {
class CStagedInstall;
class CTransfer;
}  // namespace tazzel

// What the engine needs of its owner. AddLogLine shows one line (the engine also writes it to the
// log file); StepProgress also lets the owner's windows handle their waiting messages.
class IUpdateOwner {
 public:
  virtual ~IUpdateOwner() = default;
  virtual void AddLogLine(const char* text) = 0;
  virtual void SetProgressRange(int count) = 0;
  virtual void StepProgress(int position) = 0;
  // Lets the owner's windows handle the messages waiting for them (while a transfer runs).
  virtual void PumpMessages() {}
  // Set by the person's Cancel; a transfer in progress stops at once.
  virtual const std::atomic<bool>& CancelFlag() const = 0;
  virtual int ShowMessage(const char* text, const char* caption, UINT type) = 0;
};

// One MAINVER entry of the version table.
struct CVersionEntry {
  CString name;
  CString path;
  CString rerun;
  CString crc;
};

// One outdated file: PATH + "/" + NAME as the table names it (".bz" kept) and the CRC it must have.
struct CDownloadItem {
  int number = 0;
  CString path;
  CString crc;
};

class CUpdateEngine {
 public:
  // How a successful run ended: normally, or with a program of the installation replaced, after
  // which the updater ends and the user starts again.
  enum class End { kNone, kLauncherReplaced, kUpdaterReplaced };

  // The installation is the folder of the updater's own program file, or `appFolder` when one is
  // given (tests and benchmarks).
  explicit CUpdateEngine(const CString& appFolder = CString());
  ~CUpdateEngine();
  CUpdateEngine(const CUpdateEngine&) = delete;
  CUpdateEngine& operator=(const CUpdateEngine&) = delete;

  void SetOwner(IUpdateOwner* owner) { m_pOwner = owner; }
  void SetVersionFile(const char* name);
  void SetServer(const char* address, const char* user, const char* password, const char* root, int port);
  // TRUE when the installation is up to date afterwards (nothing to do, or every file installed).
  BOOL Run();
  End GetEnd() const { return m_end; }

  const CString& GetAppFolder() const { return m_strAppFolder; }
  const std::vector<CDownloadItem>& GetItems() const { return m_items; }

  static constexpr const char* kDefaultVersionFile = "MainVerTbl.xml";

 private:
  void Init();
  void Clear();
  int ConnectFtp();
  void CloseFtp();
  int FetchVersionTable();
  int Compare();
  bool IsPassedOver(const CVersionEntry& entry, const CString& localCrc) const;
  bool DownloadAll();
  bool DownloadItem(const CDownloadItem& item);
  bool Fetch(const CString& remotePath, std::FILE* out, CString* reason);
  bool InstallAll();
  bool KeepVersionTable();
  bool SelfCheck();
  bool ReplaceProgram(const char* copyName, const char* programName);
  void ReportSystemError(const char* text, int error);
  // Shows a line and writes it to the log file at the place and level given by CLog::SetInfo.
  void Say(const char* format, ...) ORVEX_PRINTF(2, 3);
  bool Cancelled() const;

  IUpdateOwner* m_pOwner = nullptr;
  CString m_strAppFolder;
  CString m_strTempFolder;
  CString m_strVersionFile = kDefaultVersionFile;
  CString m_strLocalTable;
  CString m_strTempTable;
  CString m_strRemoteTable;

  CString m_strAddress;
  CString m_strUser;
  CString m_strPassword;
  CString m_strRoot;
  int m_nPort = 21;
  bool m_bHttp = false;

  std::map<CString, CVersionEntry> m_entries;  // by PATH + "/" + NAME
  std::vector<CDownloadItem> m_items;
  std::unique_ptr<tazzel::CStagedInstall> m_install;
  std::unique_ptr<tazzel::CTransfer> m_transfer;
  std::atomic<bool> m_noCancel{false};
  End m_end = End::kNone;
};
