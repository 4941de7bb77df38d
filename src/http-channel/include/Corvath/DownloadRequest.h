// The download channel's request (a FormDownloadRequest, 668 bytes, no header in front) read
// without trusting it, where its file may go on this machine, and how its HTTP and HTTPS URLs
// split into server and path.
#pragma once

#include <cstddef>

#include "platform/cstring.h"
#include "platform/types.h"

namespace corvath {

struct DownloadJob {
  CString server;    // FTP host, or a URL beginning "http"
  CString user;
  CString password;  // never logged
  int port = 0;
  CString remote;
  CString local;
  int mode = 1;      // non-zero: server to local file; 0: local file to server
};

// False, with the reason, for a block shorter than the record. Texts end at their field's end
// when no zero comes first.
bool ReadDownloadRequest(const BYTE* data, std::size_t length, DownloadJob* out, CString* why);

// True when `local` names a file inside the form folder (the only place downloads may write and
// uploads may read): an absolute path below it, without "." or ".." components.
bool IsInsideFormFolder(const CString& local);

struct DownloadUrl {
  bool secure = false;  // "https://"
  CString host;
  int port = 0;
  CString path;         // begins with "/", no "//" left in it
};

// "https://" (any case) gives port 443, "http://" port 80, neither port 443 with the whole text
// as server and path; the server is the text up to the first "/", a ":port" in it replaces the
// scheme's port (`hasPort` tells whether one was written), and every "//" of the path becomes "/".
DownloadUrl SplitDownloadUrl(const char* url, bool* hasPort = nullptr);

}  // namespace corvath
