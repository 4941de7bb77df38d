// The grid host's replay steps: any text is either taken whole or refused at the line that does
// not parse, with that line's number.
#include <string>

#include "FuzzSupport.h"
#include "GridReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gridhost::CGridReplay replay;
  std::string error;
  if (!replay.Parse(std::string(fuzz::Bytes(data, size)), error) && error.rfind("line ", 0) != 0)
    fuzz::Finding("a refusal without the line");
  return 0;
}
