/*
 * Shared helpers for XML list files and for names taken from the configuration. A caller reads a
 * file into an XmlDocument and later hands that same document to the writer, which is how the
 * file's own form survives a save. The text helpers turn attribute and configuration values into
 * numbers, codes and lists, and the last two functions resolve a name inside a given folder before
 * it is used. No state is kept between calls; failure shows in the return value.
 */
#include "ListFile.h"

#include <cerrno>
#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/array.h"
#include "platform/fileapi.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/window.h"

namespace harnish {

namespace {

// A folder of that name counts as no file, so ReadListFile answers Missing for it instead of
// trying to parse it.
bool FileExists(const char* path) {
  const DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

ReadResult ReadListFile(const char* path, orvex::XmlDocument& document) {
  if (!path || !*path || !FileExists(path)) {
    ORVEX_LOG(CLog::Info, "No list file : %s", path ? path : "");
    return ReadResult::Missing;
  }
  if (!document.LoadKeepingSource(path)) {
    ORVEX_LOG(CLog::Error, "Can not read list file : %s", document.GetErrorText().c_str());
    return ReadResult::Unreadable;
  }
  // Checked here so that a caller who gets Read can use the document element without testing it.
  if (document.GetDocumentElement().IsNull()) {
    ORVEX_LOG(CLog::Error, "Can not read list file : %s: no root element", path);
    return ReadResult::Unreadable;
  }
  return ReadResult::Read;
}

bool WriteListFile(orvex::XmlDocument& document, const char* path, bool keepOld) {
  if (!path || !*path) return false;
  const CString folder = orvex::path::Folder(path);
  // CreateDirectory makes one level only, so the parent of the folder has to exist already.
  if (!folder.IsEmpty() && GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES) CreateDirectory(folder, nullptr);
  // A file that could not be read is kept beside as ".bad" for the user to look at.
  if (keepOld && FileExists(path)) CopyFile(path, CString(path) + ".bad", FALSE);
  // The document is saved aside and moved over the old file only when whole.
  if (!document.SaveAsLoaded(path)) {
    ORVEX_LOG(CLog::Error, "Can not write list file : %s; the old file is kept", document.GetErrorText().c_str());
    return false;
  }
  return true;
}

void LogBadEntry(const char* file, const CString& entry, const char* reason) {
  ORVEX_LOG(CLog::Warning, "%s: %s left out: %s", file ? file : "", entry.c_str(), reason);
}

// On failure `value` is left as it was, which lets callers preset a default. "010" gives 10, while
// "0x10" fails because parsing stops at the "x".
bool ParseNumber(const char* text, long& value) {
  if (!text) return false;
  CString trimmed(text);
  trimmed.Trim();
  if (trimmed.IsEmpty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old error would make a good number
  // fail.
  errno = 0;
  const long parsed = std::strtol(trimmed.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  value = parsed;
  return true;
}

bool IsValidCode(const char* code) {
  if (!code || !*code) return false;
  int length = 0;
  // Read as unsigned, otherwise bytes from 0x80 up could be negative and fail the test against
  // blank. The length counts bytes.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(code); *p; ++p, ++length) {
    if (*p <= ' ' || *p == ',' || *p == 0x7F) return false;
  }
  return length <= 32;
}

void SplitList(const char* text, CStringArray& parts) {
  parts.RemoveAll();
  const CString list(text ? text : "");
  int start = 0;
  // "A, ,B" gives "A", drops the blank part and gives "B"; `start` is then 6, past the length of
  // 5, and the loop ends.
  while (start <= list.GetLength()) {
    int comma = list.Find(',', start);
    if (comma < 0) comma = list.GetLength();
    CString part = list.Mid(start, comma - start);
    part.Trim();
    if (!part.IsEmpty()) parts.Add(part);
    start = comma + 1;
  }
}

CString ConfiguredFile(const char* key, const char* defaultName, const CString& folder) {
  CString name = CMemoryImpl::GetValue("File", key);
  if (name.IsEmpty()) name = defaultName;
  CString full;
  // The default name passes through the same check as a configured one.
  if (!orvex::path::ConfinedJoin(folder, name, orvex::path::NameRule::RelativePath, full)) {
    ORVEX_LOG(CLog::Error, "File::%s names a file outside its folder : %s", key, name.c_str());
    return CString();
  }
  return full;
}

int RunBinProgram(const char* program) {
  const CString bin = CMemoryImpl::GetBinDir();
  CString full;
  if (!orvex::path::ConfinedJoin(bin, program, orvex::path::NameRule::RelativePath, full)) {
    ORVEX_LOG(CLog::Error, "Program outside the bin folder refused : %s", program ? program : "");
    return 0;
  }
  const CString file = orvex::FindProgramFile(full);
  if (file.IsEmpty()) {
    ORVEX_LOG(CLog::Error, "No such program : %s", full.c_str());
    return 0;
  }
  const HINSTANCE result = ShellExecute(nullptr, "open", file, nullptr, bin, SW_SHOWNORMAL);
  // ShellExecute reports success by a value above 32; the result is not a real instance handle.
  if (reinterpret_cast<INT_PTR>(result) <= 32) {
    ORVEX_LOG(CLog::Error, "Can not run program : %s", file.c_str());
    return 0;
  }
  return 1;
}

}  // namespace harnish
