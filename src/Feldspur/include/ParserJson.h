// CParserJson: the parser of the JSON data source. The input records go out as JSON in one of
// three packet types and the reply is read in the same type:
//   Horizontal  {"rec":[{"f":v,...},...]}  (a single record: {"rec":{"f":v,...}})
//   Vertical    {"rec":{"f":[v,...],...}}  (a single record: {"rec":{"f":v,...}})
//   Raw         fixed-width values, an array record led by a four-digit row count
// Several input records are members of one object. Registration packets are the CAT ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PacketData.h"
#include "Parser.h"
#include "RequestPacket.h"

class CRecordInfo;
class IField;
namespace Json {
class Value;
}

enum : int { PACKET_HORIZONTAL = 0, PACKET_VERTICAL = 1, PACKET_RAW = 2 };

class CParserJson : public IParser {
 public:
  CParserJson() = default;
  ~CParserJson() override = default;

  int RegisterReal(HWND window, CStringArray& types, CStringArray& keys, int on) override;
  BYTE* BuildRequest(IFeedwell* source) override;
  // A body that is not a JSON document (Horizontal, Vertical) or shorter than its layout (Raw)
  // fails.
  int ParseReply(IFeedwell* source, const char* body, int length) override;
  int GetPacketLength() override { return m_packet.GetLength(); }

  void SetSettings(const feldspur::RequestSettings& settings) { m_settings = settings; }
  void SetPacketType(int type) { m_nPacketType = type; }
  int GetPacketType() const { return m_nPacketType; }

  // A JSON value as field text: null, arrays and objects give "".
  static CString ValueToText(const Json::Value& value);
  // The field's value at the row as JSON text, by the field's type.
  static std::string ValueText(IField* field, int row);

 private:
  BOOL WriteJson(CRecordInfo* record, std::string& json) const;
  void WriteHorizontal(CRecordInfo* record, std::string& json) const;
  void WriteVertical(CRecordInfo* record, std::string& json) const;
  void WriteRaw(CRecordInfo* record);
  int ParseDocument(IFeedwell* source, const char* body, int length);
  int ParseRaw(IFeedwell* source, const char* body, int length);
  // The row count of each record of a Raw reply; FALSE (logged) when a count is not a number or
  // the reply is shorter than the counts ask for.
  static BOOL CountRawRows(const CArray<CRecordInfo*, CRecordInfo*>& output, std::string_view text,
                           std::vector<int>& rows);
  static std::size_t RawWidth(IField* field);
  void ReadHorizontal(CRecordInfo* record, const Json::Value& root);
  void ReadVertical(CRecordInfo* record, const Json::Value& root);

  feldspur::RequestSettings m_settings;
  int m_nPacketType = PACKET_HORIZONTAL;
  CPacketData m_packet;
};
