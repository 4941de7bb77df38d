/*
 * Brings an installation in line with the version table of a server. Run connects, Compare fetches
 * the table and lists the files whose CRC differs, DownloadAll fetches and checks them in the
 * temporary folder, and InstallAll moves them into place together. After that the table is kept
 * and SelfCheck may replace the launcher or the updater. m_entries holds the table, m_items the
 * files to fetch, and m_install the temporary files until it is reset. SetServer has to be called
 * before Run. The owner, if there is one, shows lines and progress and supplies the cancel flag.
 */
#include "UpdateEngine.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "Corvath/LocalFile.h"
#include "Firewall.h"
#include "Quillon/Log.h"
#include "StagedInstall.h"
#include "ThessalDialog/UpdateFiles.h"
#include "UpdateFileOps.h"
#include "UpdateTransfer.h"
#include "XmlDomDocument.h"
#include "platform/dynlib.h"
#include "platform/messagebox.h"
#include "platform/path.h"

using tazzel::CStagedInstall;
using tazzel::TransferResult;

// A line of the run, shown by the owner and written to the log file under the caller's place: the
// log's limit on lines repeated from one place then holds back a long file list, never the lines
// that tell how the run ended.
#define ENGINE_LOG(level, ...) (CLog::SetInfo(__LINE__, __FILE__, (level)), Say(__VA_ARGS__))

namespace {

constexpr char kTempFolder[] = "Temp";
constexpr char kLauncherFolder[] = "Launcher";
constexpr char kFirewallName[] = "Brindlow";
constexpr int kMaxMessage = 260;

bool EndsWithBz(const CString& path) { return path.GetLength() >= 3 && path.Right(3).CompareNoCase(".bz") == 0; }

CString WithoutBz(const CString& path) { return EndsWithBz(path) ? path.Left(path.GetLength() - 3) : path; }

// PATH + "/" + NAME without the separator an empty PATH leaves in front.
CString Relative(const CString& path) {
  // An empty path with the name "a.dll" arrives as "/a.dll" and leaves as "a.dll".
  CString relative = orvex::path::Normalize(path);
  while (!relative.IsEmpty() && relative[0] == '/') relative = relative.Mid(1);
  return relative;
}

// The table's CRC text as a number; false when it is none.
bool ParseCrc(const CString& text, std::uint32_t* crc) {
  // Eight hexadecimal digits are the most that fit in 32 bits.
  if (text.IsEmpty() || text.GetLength() > 8) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 16);
  // strtoul alone would accept "-1" as a huge number and read "12G4" as 12, so signs and leftover
  // characters are refused here.
  if (!end || *end || text[0] == '-' || text[0] == '+') return false;
  *crc = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

CUpdateEngine::CUpdateEngine(const CString& appFolder)
    : m_strAppFolder(appFolder.IsEmpty() ? orvex::GetProgramFolder() : appFolder) {
  Init();
}

CUpdateEngine::~CUpdateEngine() {
  CloseFtp();
  Clear();
}

void CUpdateEngine::Init() {
  // The temporary folder is set before SetVersionFile, which builds the path of the downloaded
  // table from it.
  m_strTempFolder = orvex::path::Join(m_strAppFolder, kTempFolder);
  SetVersionFile(kDefaultVersionFile);
  char program[4096] = "";
  GetModuleFileName(nullptr, program, sizeof program);
  AddFirewallAuthorizedApplication(program, kFirewallName);
  MakeDirectoryPath(m_strTempFolder);
}

void CUpdateEngine::Clear() {
  m_entries.clear();
  m_items.clear();
}

void CUpdateEngine::SetVersionFile(const char* name) {
  m_strVersionFile = name ? name : "";
  m_strLocalTable = orvex::path::Join(m_strAppFolder, m_strVersionFile);
  m_strTempTable = orvex::path::Join(m_strTempFolder, m_strVersionFile);
  // The leading slash joins the name to the server root: "/pub" and "list.xml" give
  // "/pub/list.xml".
  m_strRemoteTable = "/" + m_strVersionFile;
}

void CUpdateEngine::SetServer(const char* address, const char* user, const char* password, const char* root,
                              int port) {
  m_strAddress = address ? address : "";
  m_strUser = user ? user : "";
  m_strPassword = password ? password : "";
  m_strRoot = root ? root : "";
  // A port outside 1 to 65535 becomes 21, the standard FTP port; 70000 does, for example.
  m_nPort = port > 0 && port < 65536 ? port : 21;
  // An "https" address passes this test too. In HTTP mode the address is the start of each URL,
  // and the port, user and password set here are not used.
  m_bHttp = m_strAddress.Left(4) == "http";
}

BOOL CUpdateEngine::Run() {
  m_end = End::kNone;
  IUpdateOwner* owner = m_pOwner;
  // The callback keeps the owner's pointer, so the owner must outlive the transfer. Without an
  // owner, m_noCancel takes the place of its flag.
  m_transfer = std::make_unique<tazzel::CTransfer>(owner ? owner->CancelFlag() : m_noCancel, [owner] {
    if (owner) owner->PumpMessages();
  });
  if (ConnectFtp() != 0) return FALSE;
  // The lists of an earlier run are dropped, or their files would be counted and fetched again.
  Clear();
  const int count = Compare();
  if (count < 0) {
    ENGINE_LOG(CLog::Error, "upgrade error. ");
    CloseFtp();
    return FALSE;
  }
  if (count == 0) {
    ENGINE_LOG(CLog::Info, "No upgrade is required. ");
    CloseFtp();
    // A run that replaced the launcher ended before it could look at the updater's copy.
    SelfCheck();
    return TRUE;
  }
  if (m_pOwner) m_pOwner->SetProgressRange(count);
  ENGINE_LOG(CLog::Info, "start download");
  // Installing starts only after DownloadAll has succeeded, so a failed or cancelled download
  // leaves the installed files untouched.
  const bool installed = DownloadAll() && InstallAll();
  CloseFtp();
  // Destroying the plan deletes the temporary files it still holds.
  m_install.reset();
  if (!installed) {
    ENGINE_LOG(CLog::Warning, "The installation is unchanged.");
    return FALSE;
  }
  ENGINE_LOG(CLog::Info, "Download completed");
  // The result is not used: Compare works from a newly fetched table and the files themselves, so
  // a copy that could not be kept does not undo the run.
  KeepVersionTable();
  ENGINE_LOG(CLog::Info, "upgrade completed [%d file(s)]", count);
  SelfCheck();
  return TRUE;
}

int CUpdateEngine::ConnectFtp() {
  // HTTP needs no session opened beforehand.
  if (m_bHttp) return 0;
  if (m_strAddress.IsEmpty()) return 1;
  ENGINE_LOG(CLog::Info, "Connection download server...");
  const TransferResult result = m_transfer->ConnectFtp(m_strAddress, m_nPort, m_strUser, m_strPassword);
  if (!result.ok) {
    ORVEX_LOG(CLog::Error, "FTP server %s:%d: %s", m_strAddress.c_str(), m_nPort, result.reason.c_str());
    ENGINE_LOG(CLog::Error, "Download server connection fail.");
    // Run takes 0 as connected, so a failure that carries code 0 is returned as 1.
    return result.code ? result.code : 1;
  }
  ENGINE_LOG(CLog::Info, "Download server connected");
  return 0;
}

void CUpdateEngine::CloseFtp() {
  // There is no transfer before the first Run, yet the destructor calls this as well.
  if (m_transfer) m_transfer->Close();
}

bool CUpdateEngine::Fetch(const CString& remotePath, std::FILE* out, CString* reason) {
  const TransferResult result =
      m_bHttp ? m_transfer->HttpGet(m_strAddress + remotePath, out) : m_transfer->FtpReceive(remotePath, out);
  if (result.ok) return true;
  *reason = result.reason;
  // A transfer that broke (rather than a refusal by the server) is shown as it happened.
  if (m_bHttp && result.code != 0 && !Cancelled() && m_pOwner)
    m_pOwner->ShowMessage(result.reason.Left(kMaxMessage), nullptr, MB_OK | MB_ICONERROR);
  return false;
}

int CUpdateEngine::FetchVersionTable() {
  // The name becomes part of a local path, so anything but a bare file name is refused before a
  // file is opened.
  if (!orvex::path::IsConfinedName(m_strVersionFile, orvex::path::NameRule::BareFileName)) {
    ORVEX_LOG(CLog::Error, "The version file name \"%s\" is no file name", m_strVersionFile.c_str());
    return 1;
  }
  MakeDirectoryPath(m_strTempFolder);
  corvath::LocalFile file(m_strTempTable);
  std::FILE* out = file.Open();
  if (!out) {
    ORVEX_LOG(CLog::Error, "%s cannot be written: %s", m_strTempTable.c_str(), std::strerror(errno));
    return 1;
  }
  CString reason;
  if (!Fetch(m_strRoot + m_strRemoteTable, out, &reason)) {
    ORVEX_LOG(CLog::Error, "%s%s from %s: %s", m_strRoot.c_str(), m_strRemoteTable.c_str(), m_strAddress.c_str(),
              reason.c_str());
    return 1;
  }
  // Commit is reached only after a complete transfer.
  return file.Commit() ? 0 : 1;
}

int CUpdateEngine::Compare() {
  ENGINE_LOG(CLog::Info, "downloading remote crc file");
  if (FetchVersionTable() != 0) {
    ENGINE_LOG(CLog::Error, "Cannot get version file(%s) from server", m_strRemoteTable.c_str());
    return -1;
  }
  CXmlDomDocument document;
  if (!document.Load(m_strTempTable)) {
    ENGINE_LOG(CLog::Error, "version file open error");
    return -1;
  }
  std::vector<orvex::update::VersionEntry> entries;
  orvex::update::ReadVersionEntries(document.GetDocumentElement(),
                                    [](const orvex::update::VersionEntry& e) { return !e.name.IsEmpty(); }, &entries);
  document.Close();
  // The key is path and name together, so a file listed twice keeps its last entry.
  for (auto& e : entries) m_entries[e.path + "/" + e.name] = CVersionEntry{e.name, e.path, e.rerun, e.crc};

  ENGINE_LOG(CLog::Info, "checking file crc");
  for (const auto& [path, entry] : m_entries) {
    // The table's CRC describes the unpacked file, so "bin/Tool.dll.bz" is compared with the
    // installed "bin/Tool.dll".
    const CString local = WithoutBz(orvex::path::Join(m_strAppFolder, Relative(path)));
    // The server's table decides nothing outside the installation.
    if (!tazzel::IsSafeEntryPath(entry.path, entry.name) ||
        !tazzel::StaysInside(m_strAppFolder, orvex::path::Folder(local))) {
      ENGINE_LOG(CLog::Warning, "Invalid Path : %s", path.c_str());
      continue;
    }
    // The value starts at 0, and IsPassedOver reads the text "0" as a file that is not installed.
    std::uint32_t crc = 0;
    orvex::update::FileCrc32(local, &crc);
    const CString localCrc = orvex::update::CrcText(crc);
    // This compares text, so the table has to write its CRCs in the form CrcText gives.
    if (localCrc == entry.crc || IsPassedOver(entry, localCrc)) continue;
    m_items.push_back(CDownloadItem{static_cast<int>(m_items.size()), path, entry.crc});
  }
  return static_cast<int>(m_items.size());
}

// The designer program and its dialog library are updated only where they are installed.
bool CUpdateEngine::IsPassedOver(const CVersionEntry& entry, const CString& localCrc) const {
  if (localCrc == "0" &&
      (entry.name.CompareNoCase("Tarnwell.exe.bz") == 0 || entry.name.CompareNoCase("PemberthDialog.dll.bz") == 0))
    return true;
  // Unlike the two names above, this one is passed over whatever its CRC.
  return entry.name.CompareNoCase("Voltrane.exe.bz") == 0;
}

bool CUpdateEngine::DownloadAll() {
  m_install = std::make_unique<CStagedInstall>(m_strAppFolder);
  int position = 0;
  for (const CDownloadItem& item : m_items) {
    // Skipped forms are counted too, because the progress range is the size of the whole list:
    // with three items and a form in second place, the owner gets steps 1 and 3.
    ++position;
    // Forms are fetched by the browser when they are opened.
    if (Relative(item.path).Left(5).CompareNoCase("Form/") == 0) continue;
    ENGINE_LOG(CLog::Info, "Downloading : %s", item.path.c_str());
    if (!DownloadItem(item)) return false;
    if (m_pOwner) m_pOwner->StepProgress(position);
    if (Cancelled()) {
      ENGINE_LOG(CLog::Warning, "User Cancel : %s", item.path.c_str());
      return false;
    }
  }
  return true;
}

bool CUpdateEngine::DownloadItem(const CDownloadItem& item) {
  const CString relative = Relative(item.path);
  // The temporary folder mirrors the installation. With "/app" as the application folder,
  // "/bin/Tool.dll.bz" is fetched to a unique name beside "/app/Temp/bin/Tool.dll.bz" and ends up
  // as "/app/bin/Tool.dll".
  const CString temporary = orvex::path::Join(m_strTempFolder, relative);
  const CString folder = orvex::path::Folder(temporary);
  CString part;
  std::FILE* out = nullptr;
  if (tazzel::StaysInside(m_strAppFolder, folder) && MakeDirectoryPath(folder))
    out = tazzel::CreateUniqueFile(temporary, ".part", &part);
  if (!out) {
    // Saved at once, since the logging calls may change errno.
    const int error = errno;
    ENGINE_LOG(CLog::Error, "Download Error : %s", item.path.c_str());
    ENGINE_LOG(CLog::Error, "  %s: %s", folder.c_str(), std::strerror(error));
    return false;
  }
  // Registered right after its creation, so each later return can leave the deletion to the plan.
  m_install->AddScratch(part);
  CString reason;
  const bool fetched = Fetch(m_strRoot + "/" + relative, out, &reason);
  // Closing writes out buffered data, which the unpacking and the CRC check below read from disk
  // by name.
  std::fclose(out);
  if (!fetched) {
    if (Cancelled()) {
      ENGINE_LOG(CLog::Warning, "User Cancel : %s", item.path.c_str());
    } else {
      ENGINE_LOG(CLog::Error, "Download Error : %s", item.path.c_str());
      ENGINE_LOG(CLog::Error, "  %s", reason.c_str());
    }
    return false;
  }
  CString staged = part;
  if (EndsWithBz(relative)) {
    CString unpacked;
    // The file is created only to claim a unique name and is closed at once; BunzipFile is then
    // given that name.
    if (std::FILE* file = tazzel::CreateUniqueFile(WithoutBz(temporary), ".new", &unpacked)) std::fclose(file);
    if (!unpacked.IsEmpty()) m_install->AddScratch(unpacked);
    if (unpacked.IsEmpty() || !BunzipFile(unpacked, part)) {
      ENGINE_LOG(CLog::Error, "Uncompress File Error : %s", item.path.c_str());
      return false;
    }
    m_install->DropScratch(part);
    staged = unpacked;
  }
  // A download is installed only when it is the file the table describes.
  std::uint32_t expected = 0;
  std::uint32_t crc = 0;
  // Here the CRCs are compared as numbers, and a table text that ParseCrc refuses rejects the
  // download.
  if (!ParseCrc(item.crc, &expected) || orvex::update::FileCrc32(staged, &crc) != 0 || crc != expected) {
    ENGINE_LOG(CLog::Error, "CRC Error : %s", item.path.c_str());
    ENGINE_LOG(CLog::Error, "  the table says %s, the file has %s", item.crc.c_str(), orvex::update::CrcText(crc).c_str());
    return false;
  }
  // Add takes the file off the scratch list, so from here on it is deleted only if it is never
  // moved into place.
  m_install->Add(staged, WithoutBz(orvex::path::Join(m_strAppFolder, relative)), item.path);
  return true;
}

bool CUpdateEngine::InstallAll() {
  CString failed;
  int error = 0;
  // When Commit fails it has already rolled back, so only the report is left to do. It hands over
  // the errno of the failed step, which the rollback could have overwritten.
  if (m_install->Commit(&failed, &error)) return true;
  ReportSystemError("MoveFile", error);
  ENGINE_LOG(CLog::Error, "Move File Error : %s", failed.c_str());
  return false;
}

bool CUpdateEngine::KeepVersionTable() {
  // A copy is made, so the downloaded table also stays in the temporary folder.
  if (tazzel::ReplaceWithCopy(m_strTempTable, m_strLocalTable, 0644)) return true;
  ORVEX_LOG(CLog::Warning, "The version table %s cannot be kept: %s", m_strLocalTable.c_str(), std::strerror(errno));
  return false;
}

// A newer launcher or updater waits in the Launcher folder: it replaces the program, and the user
// starts again.
bool CUpdateEngine::SelfCheck() {
  struct Program {
    const char* copy;
    const char* program;
    const char* message;
    End end;
  };
  static const Program programs[] = {
      {"Orvex.bin", "Orvex.exe", "Lancher program is modified, please rerun", End::kLauncherReplaced},
      {"Tazzel.bin", "Tazzel.exe", "Brindlow program is modified, please rerun", End::kUpdaterReplaced},
  };
  // The first replacement ends the loop, so one call replaces at most one program, the launcher
  // before the updater. m_end tells which it was.
  for (const Program& p : programs) {
    if (!ReplaceProgram(p.copy, p.program)) continue;
    ENGINE_LOG(CLog::Info, "%s", p.message);
    if (m_pOwner) m_pOwner->ShowMessage(p.message, nullptr, MB_OK);
    m_end = p.end;
    return true;
  }
  return false;
}

bool CUpdateEngine::ReplaceProgram(const char* copyName, const char* programName) {
  const CString copy = orvex::path::Join(orvex::path::Join(m_strAppFolder, kLauncherFolder), copyName);
  const CString program = tazzel::ProgramFile(m_strAppFolder, programName);
  std::uint32_t copyCrc = 0;
  std::uint32_t programCrc = 0;
  orvex::update::FileCrc32(copy, &copyCrc);
  orvex::update::FileCrc32(program, &programCrc);
  // A copy with CRC 0 counts as absent. Equal CRCs mean the program is already the waiting one,
  // which keeps later runs from replacing it again and asking for another restart.
  if (copyCrc == 0 || copyCrc == programCrc) return false;
  // Mode 0755 keeps the new program executable.
  if (!tazzel::ReplaceWithCopy(copy, program, 0755)) {
    ENGINE_LOG(CLog::Error, "%s cannot be replaced with %s/%s: %s", orvex::path::FileName(program).c_str(), kLauncherFolder,
        copyName, std::strerror(errno));
    return false;
  }
  ORVEX_LOG(CLog::Info, "%s replaced with %s", program.c_str(), copy.c_str());
  return true;
}

// The error number is a parameter because errno may have changed since the failure.
void CUpdateEngine::ReportSystemError(const char* text, int error) {
  const CString line = CString::Formatted("%s : %s", text, std::strerror(error));
  if (m_pOwner) m_pOwner->ShowMessage(line, "Error", MB_OK | MB_ICONERROR);
  ENGINE_LOG(CLog::Error, "%s", line.c_str());
}

void CUpdateEngine::Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString line;
  line.FormatV(format, args);
  va_end(args);
  // The finished line goes through "%s", as a percent sign in a file name would otherwise be read
  // as a format.
  CLog::Log("%s", line.c_str());
  if (m_pOwner) m_pOwner->AddLogLine(line);
}

// The flag is read anew at each call; without an owner a run cannot be cancelled.
bool CUpdateEngine::Cancelled() const { return m_pOwner && m_pOwner->CancelFlag(); }
