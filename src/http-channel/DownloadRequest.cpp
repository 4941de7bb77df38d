/*
 * Prepares download requests: it unpacks the fixed-size record into a job, tests whether a local
 * path lies below the form folder, and splits a web address into its parts. It works on text and
 * bytes only and opens no file or connection.
 */
#include "Corvath/DownloadRequest.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "Memory/MemoryImpl.h"
#include "api/Channel.h"
#include "platform/path.h"

namespace corvath {

namespace {

template <std::size_t N>
CString Field(const char (&field)[N]) {
  // A text that fills its field has no closing zero, so the search for one stops at the field's
  // end.
  return CString(field, static_cast<int>(strnlen(field, N)));
}

}  // namespace

bool ReadDownloadRequest(const BYTE* data, std::size_t length, DownloadJob* out, CString* why) {
  *out = DownloadJob();
  if (!data || length < sizeof(FormDownloadRequest)) {
    why->Format("a download request of %d bytes is shorter than its %d-byte record", static_cast<int>(length),
                static_cast<int>(sizeof(FormDownloadRequest)));
    return false;
  }
  FormDownloadRequest request;
  std::memcpy(&request, data, sizeof request);
  out->server = Field(request.server);
  out->user = Field(request.user);
  out->password = Field(request.password);
  out->port = request.port;
  out->remote = Field(request.remote);
  out->local = Field(request.local);
  out->mode = request.mode;
  return true;
}

bool IsInsideFormFolder(const CString& local) {
  const CString folder = orvex::path::Normalize(CMemoryImpl::GetFormDir());
  const CString path = orvex::path::Normalize(local);
  if (folder.IsEmpty() || !orvex::path::IsAbsolute(path)) return false;
  // The closing slash keeps a folder "/forms" from matching "/forms2/a.gif". The path must also be
  // longer than the prefix, so the folder itself is refused.
  const CString prefix = folder.Right(1) == "/" ? folder : folder + "/";
  if (path.GetLength() <= prefix.GetLength() || path.Left(prefix.GetLength()) != prefix) return false;
  return orvex::path::IsConfinedName(path.Mid(prefix.GetLength()), orvex::path::NameRule::RelativePath) &&
         path.Find("/./") < 0 && path.Right(2) != "/." && path.Mid(prefix.GetLength()) != ".";
}

DownloadUrl SplitDownloadUrl(const char* url, bool* hasPort) {
  DownloadUrl out;
  CString text(url ? url : "");
  out.port = 443;
  if (text.Left(8).CompareNoCase("https://") == 0) {
    out.secure = true;
    text = text.Mid(8);
  } else if (text.Left(7).CompareNoCase("http://") == 0) {
    out.port = 80;
    text = text.Mid(7);
  }
  const int slash = text.Find('/');
  out.host = slash < 0 ? text : text.Left(slash);
  out.path = slash < 0 ? CString("/") : text.Mid(slash);
  if (hasPort) *hasPort = false;
  const int colon = out.host.Find(':');
  if (colon >= 0) {
    out.port = std::atoi(out.host.Mid(colon + 1));
    out.host = out.host.Left(colon);
    if (hasPort) *hasPort = true;
  }
  while (out.path.Find("//") >= 0) out.path.Replace("//", "/");
  return out;
}

}  // namespace corvath
