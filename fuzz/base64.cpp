// Base64: any text either decodes within the capacity it announces or is refused; what decodes
// encodes back to text that decodes to the same bytes.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ciphers/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int length = static_cast<int>(text.size());
  std::vector<BYTE> decoded(static_cast<std::size_t>(CBase64::DecodedCapacity(length)) + 1);
  int capacity = static_cast<int>(decoded.size()) - 1;
  if (!CBase64::Decode(text.c_str(), length, decoded.data(), &capacity)) return 0;
  if (capacity < 0 || capacity > CBase64::DecodedCapacity(length)) fuzz::Finding("decoded past the capacity");
  std::string again(static_cast<std::size_t>(CBase64::EncodedLength(capacity)) + 1, '\0');
  if (!CBase64::Encode(decoded.data(), capacity, again.data(), static_cast<int>(again.size())))
    fuzz::Finding("decoded bytes do not encode");
  std::vector<BYTE> twice(decoded.size());
  int twiceCapacity = static_cast<int>(twice.size());
  if (!CBase64::Decode(again.c_str(), static_cast<int>(again.size()) - 1, twice.data(), &twiceCapacity) ||
      twiceCapacity != capacity || !std::equal(twice.begin(), twice.begin() + capacity, decoded.begin()))
    fuzz::Finding("encoded text does not decode to the same bytes");
  return 0;
}
