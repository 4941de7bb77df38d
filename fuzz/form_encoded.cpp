// The form loader on encoded form files ("OrvexXML", two free bytes, a bzip2 stream of the
// UTF-16 text less its first 10 bytes). The input is the text the stream holds; the target
// compresses it the way encoded forms are made, so every input reaches the decoder.
#include <cstdlib>
#include <string>

#include "FormHost.h"
#include "FuzzSupport.h"
#include "Zellow/CompressImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCompressImpl compressor;
  char* stream = nullptr;
  int length = 0;
  if (!compressor.Compress(&stream, &length, reinterpret_cast<const char*>(data), static_cast<int>(size), 1)) return 0;
  std::string file = "OrvexXML\x07\x2a";
  if (length > 10) file.append(stream + 10, static_cast<std::size_t>(length - 10));
  std::free(stream);
  fuzz::OpenSaveReopen(file);
  return 0;
}
