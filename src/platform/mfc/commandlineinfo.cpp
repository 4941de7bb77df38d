#include "platform/commandlineinfo.h"

// Flags this class does not know are left to derived classes; the first plain argument is the
// file to open.
void CCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL) {
  if (flag || !param || !*param || !m_strFileName.IsEmpty()) return;
  m_strFileName = param;
  m_nShellCommand = FileOpen;
}
