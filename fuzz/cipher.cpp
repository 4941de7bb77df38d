// The ciphers' decrypt: SEED and AES, with and without Base64, on any input: a result or a
// refusal, never a read or write outside the buffers. The first byte picks the cipher.
#include <cstdlib>

#include "FuzzSupport.h"
#include "ciphers/CipherholdImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CCipherholdImpl manager;
  if (size < 1) return 0;
  static const int kKinds[] = {CCipherholdImpl::kSeed, CCipherholdImpl::kAes, CCipherholdImpl::kSeedNoBase64,
                               CCipherholdImpl::kAesNoBase64};
  ICrypt* crypt = manager.GetCrypt(kKinds[data[0] % 4]);
  crypt->SetKey("0123456789abcdef");
  char* out = nullptr;
  int outLength = 0;
  if (crypt->Decrypt(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1), &out, &outLength)) {
    if (!out || outLength <= 0 || static_cast<std::size_t>(outLength) > size) fuzz::Finding("a decrypt result of a wrong length");
    volatile char last = out[outLength - 1];
    (void)last;
    std::free(out);
  } else if (out || outLength) {
    fuzz::Finding("a refused decrypt left a buffer");
  }
  return 0;
}
