// The JSON reply parser in its three packet types (the first byte picks one): any body fills the
// records or is refused without changing them.
#include "ParserJson.h"
#include "QuietLog.h"
#include "reply_records.h"

ORVEX_FUZZ_LOG_NOWHERE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int type = data[0] % 3;
  fuzz::CheckReply(
      [&](CFeedwellImpl& ds) {
        CParserJson parser;
        parser.SetPacketType(type);
        return parser.ParseReply(&ds, reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
      },
      type != PACKET_VERTICAL);
  return 0;
}
