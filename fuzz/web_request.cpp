// The web-service channel's request reader: any block with any offsets gives a request whose
// texts lie inside the block, or a refusal; where the text points and the extra headers follow.
#include <cstring>

#include "Corvath/WebRequest.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvath::WebRequest request;
  CString why;
  if (!corvath::ReadWebRequest(data, size, &request, &why)) return 0;
  if (request.body.size() > size || request.target.size() > size || request.headers.size() > size)
    fuzz::Finding("a text longer than the block");
  const corvath::WebTarget target = corvath::ResolveTarget(request.target, {"host", 80});
  if (!target.isCommand && request.target.find(target.path) == std::string::npos)
    fuzz::Finding("the path is not a part of the request's text");
  corvath::WebServer server{"host", 80};
  corvath::ApplyConfigCommand(request.target, &server);
  for (const std::string& line : corvath::HeaderLines(request.headers))
    if (line.find('\n') != std::string::npos || line.find(':') == std::string::npos) fuzz::Finding("a header line broke");
  return 0;
}
