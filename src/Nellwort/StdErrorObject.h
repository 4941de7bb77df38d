// CStdErrRedirect: the interpreter's error output (sys.stderr) goes to the host: each piece
// written becomes one trace record (source "Python", line -1) and is collected in a buffer of
// 10240 bytes, which Flush writes to the log as one entry after every error an engine prints.
#pragma once

#include <string>

#include "PythonRuntime.h"

class CStdErrRedirect {
 public:
  static constexpr std::size_t BufferSize = 10240;  // including the terminating NUL

  // Makes the module "mystderr" and installs a "StdErr" object as sys.stderr. On failure the
  // failed flag is set and the redirection is never tried again.
  void Install();

  // The "write" of the installed object: trace record now, buffer for the log.
  void Write(const char* text);
  // Logs the collected text as one entry, empties the buffer and clears the pending error.
  void Flush();

  static CStdErrRedirect& Instance();

 private:
  bool m_failed = false;
  bool m_installed = false;
  PyObject* m_stdErr = nullptr;    // the installed StdErr object
  std::string m_buffer;
};
