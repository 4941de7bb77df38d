// CFileFind: walks the entries of a folder that match a wildcard ("forms/*.xml", "*.*").
// As with MFC, FindFile only starts the walk: call FindNextFile before reading each entry;
// it returns FALSE when the entry it moved to is the last one.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/systime.h"
#include "platform/time.h"
#include "platform/types.h"

namespace orvex::files {
struct FoundEntry;
}

class CFileFind {
 public:
  CFileFind();
  virtual ~CFileFind();
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // NULL looks for "*.*" in the current folder. FALSE when nothing matches (see GetLastError).
  virtual BOOL FindFile(LPCSTR pattern = nullptr, DWORD flags = 0);
  virtual BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;  // the pattern's folder joined with the name
  CString GetFileTitle() const;
  CString GetRoot() const { return m_strRoot; }
  ULONGLONG GetLength() const;
  BOOL GetLastWriteTime(CTime& time) const;
  BOOL GetLastWriteTime(FILETIME* time) const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;  // "." or ".."
  BOOL IsHidden() const;
  BOOL IsReadOnly() const;
  BOOL MatchesMask(DWORD mask) const;  // FILE_ATTRIBUTE_ bits

 private:
  const orvex::files::FoundEntry* Current() const;

  std::vector<orvex::files::FoundEntry> m_entries;
  std::ptrdiff_t m_index = -1;
  CString m_strRoot;
};
