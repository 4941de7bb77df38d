// The download channel's request reader, its form-folder rule and its URL split: fields never
// run past their bounds, and nothing outside the form folder passes.
#include "Corvath/DownloadRequest.h"
#include "FuzzSupport.h"
#include "Memory/MemoryImpl.h"
#include "api/Channel.h"
#include "platform/path.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CMemoryImpl::SetValue("Directory", "Form", "/inst/Form");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvath::DownloadJob job;
  CString why;
  if (!corvath::ReadDownloadRequest(data, size, &job, &why)) return 0;
  if (job.server.GetLength() > 100 || job.user.GetLength() > 17 || job.password.GetLength() > 19 ||
      job.remote.GetLength() > 261 || job.local.GetLength() > 261)
    fuzz::Finding("a field longer than its place in the record");
  if (corvath::IsInsideFormFolder(job.local)) {
    const CString path = orvex::path::Normalize(job.local) + "/";
    if (path.Left(11) != "/inst/Form/" || path.Find("/../") >= 0 || path.Find("/./") >= 0)
      fuzz::Finding("a path outside the form folder passed its rule");
  }
  const corvath::DownloadUrl url = corvath::SplitDownloadUrl(job.server + job.remote);
  if (url.path.IsEmpty() || url.path[0] != '/' || url.path.Find("//") >= 0) fuzz::Finding("a path not made whole");
  return 0;
}
