// The bzip2 reader: damaged, cut and trailing-garbage streams are refused, and nothing grows
// past the output limit the caller set.
#include <cstdlib>

#include "FuzzSupport.h"
#include "Zellow/CompressImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCompressImpl compressor;
  compressor.SetMaxOutput(1 << 20);
  char* out = nullptr;
  int outLength = 0;
  if (compressor.Decompress(&out, &outLength, reinterpret_cast<const char*>(data), static_cast<int>(size))) {
    if (!out || outLength < 0 || static_cast<std::size_t>(outLength) > compressor.GetMaxOutput())
      fuzz::Finding("decompressed past the limit");
    std::free(out);
  } else if (out || outLength) {
    fuzz::Finding("a refused stream left a buffer");
  }
  return 0;
}
