#include "platform/filefind.h"

#include "fileobject.h"
#include "platform/error.h"
#include "platform/path.h"

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() = default;

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD) {
  Close();
  return orvex::files::FindMatches(pattern, m_strRoot, m_entries) ? TRUE : FALSE;
}

BOOL CFileFind::FindNextFile() {
  if (m_entries.empty()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  const auto last = static_cast<std::ptrdiff_t>(m_entries.size()) - 1;
  if (m_index < last) ++m_index;
  return m_index < last ? TRUE : FALSE;
}

void CFileFind::Close() {
  m_entries.clear();
  m_index = -1;
  m_strRoot.Empty();
}

const orvex::files::FoundEntry* CFileFind::Current() const {
  if (m_index < 0 || m_index >= static_cast<std::ptrdiff_t>(m_entries.size())) return nullptr;
  return &m_entries[static_cast<std::size_t>(m_index)];
}

CString CFileFind::GetFileName() const {
  const auto* entry = Current();
  return entry ? entry->name : CString();
}

CString CFileFind::GetFilePath() const {
  const auto* entry = Current();
  return entry ? orvex::path::Join(m_strRoot, entry->name) : CString();
}

CString CFileFind::GetFileTitle() const { return orvex::path::FileTitle(GetFileName()); }

ULONGLONG CFileFind::GetLength() const {
  const auto* entry = Current();
  return entry ? entry->size : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
  const auto* entry = Current();
  if (!entry) return FALSE;
  time = CTime(entry->writeTime);
  return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
  const auto* entry = Current();
  if (!entry || !time) return FALSE;
  *time = orvex::MakeFileTime(orvex::UnixTimeToFileTimeTicks(entry->writeTime, static_cast<int>(entry->writeNanoseconds)));
  return TRUE;
}

BOOL CFileFind::IsDirectory() const {
  const auto* entry = Current();
  return entry && entry->isDirectory;
}

BOOL CFileFind::IsDots() const {
  const auto* entry = Current();
  return entry && entry->isDirectory && (entry->name == "." || entry->name == "..");
}

BOOL CFileFind::IsHidden() const {
  const auto* entry = Current();
  return entry && entry->isHidden;
}

BOOL CFileFind::IsReadOnly() const {
  const auto* entry = Current();
  return entry && entry->isReadOnly;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
  const auto* entry = Current();
  return entry && (orvex::files::AttributesOf(*entry) & mask) != 0;
}
