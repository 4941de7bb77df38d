// The XML data source's reply reader: any body fills the record its root names or is refused,
// and the fault text is found or not, without reading outside the body.
#include "ParserXML.h"
#include "Quillon/Log.h"
#include "reply_records.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CLog::SetLogFile("/dev/null", false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the body's length: a read past it is the sanitizer's to see.
  const std::string body(reinterpret_cast<const char*>(data), size);
  CParserXML::ReplyErrorText(body.data(), static_cast<int>(body.size()));
  fuzz::CheckReply(
      [&](CFeedwellImpl& ds) {
        CParserXML parser;
        return parser.ParseReply(&ds, body.data(), static_cast<int>(body.size()));
      },
      false);
  return 0;
}
