// A per-application settings file in place of the registry profile of CWinApp:
// $XDG_CONFIG_HOME/orvex/<app>.ini (~/.config when the variable is unset), with sections of
// name=value lines. Every write saves the file at once (through a temporary file and a rename).
#pragma once

#include <map>
#include <mutex>

#include "platform/cstring.h"
#include "platform/types.h"

class CProfileStore {
 public:
  // The application name must be a bare file name; otherwise nothing is read or written.
  explicit CProfileStore(LPCSTR appName);
  // A store kept in the given file.
  CProfileStore(LPCSTR appName, LPCSTR filePath);

  static CString DefaultPath(LPCSTR appName);
  CString GetFilePath() const { return m_path; }

  CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
  // A value that does not start with a number gives the default.
  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
  // A NULL value removes the entry; a NULL entry removes the whole section.
  BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
  BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);

 private:
  using Section = std::map<CString, CString>;

  void LoadOnce();
  bool Save() const;

  CString m_path;
  bool m_loaded = false;
  std::map<CString, Section> m_sections;
  std::mutex m_lock;
};
