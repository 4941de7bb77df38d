// CParserCat: the parser of the CAT data source. Requests carry the input records as delimited
// text (a six-digit row count, then each row's values at their field lengths, every item
// followed by the delimiter); replies are delimited tokens that fill the output records, each
// record's rows preceded by their count. Also builds the real-time registration packet that
// the JSON parser shares.
#pragma once

#include <string>
#include <vector>

#include "PacketData.h"
#include "Parser.h"
#include "RequestPacket.h"

class CRecordInfo;

class CParserCat : public IParser {
 public:
  CParserCat() = default;
  ~CParserCat() override = default;

  int RegisterReal(HWND window, CStringArray& types, CStringArray& keys, int on) override;
  BYTE* BuildRequest(IFeedwell* source) override;
  int ParseReply(IFeedwell* source, const char* body, int length) override;
  int GetPacketLength() override { return m_packet.GetLength(); }

  void SetSettings(const feldspur::RequestSettings& settings) { m_settings = settings; }
  // The default "|" stands for an empty text.
  void SetDelimiter(const char* delimiter);
  const CString& GetDelimiter() const { return m_strDelimiter; }

  // The reply body (code-page bytes) cut into UTF-8 tokens at the delimiter; text after the
  // last delimiter is no token.
  std::vector<CString> Tokenize(const char* body, int length) const;

 private:
  BOOL WriteRecord(IFeedwell* source, CRecordInfo* record);
  // The row count of each record the tokens fill; FALSE (logged) when a count is not a number or
  // asks for more tokens than the reply holds.
  static BOOL CountRows(const CArray<CRecordInfo*, CRecordInfo*>& output, const std::vector<CString>& tokens,
                        std::vector<int>& rows);
  // Appends the rows (their tokens checked to be there).
  static void ReadRecord(CRecordInfo* record, const std::vector<CString>& tokens, std::size_t& next, int rows);

  feldspur::RequestSettings m_settings;
  CString m_strDelimiter = "|";
  CPacketData m_packet;
};
