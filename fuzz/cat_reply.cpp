// The CAT reply parser: any body fills the records or is refused before anything grows.
#include "ParserCat.h"
#include "QuietLog.h"
#include "reply_records.h"

ORVEX_FUZZ_LOG_NOWHERE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckReply([&](CFeedwellImpl& ds) {
    CParserCat parser;
    return parser.ParseReply(&ds, reinterpret_cast<const char*>(data), static_cast<int>(size));
  });
  return 0;
}
