#include "ParserJson.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "Feedwell.h"
#include "Field.h"
#include "ParseInfo.h"
#include "ParserCat.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "platform/codepage.h"

namespace {

enum class ValueKind { Text, Signed, Unsigned, Real };

// Field type codes to the JSON form of their values.
ValueKind KindOf(int type) {
  switch (type) {
    case FIELD_LONG: case FIELD_SHORT: case FIELD_CONST_LONG: case FIELD_CONST_SHORT: return ValueKind::Signed;
    case FIELD_ULONG: case FIELD_USHORT: return ValueKind::Unsigned;
    case FIELD_FLOAT: case FIELD_DOUBLE: case FIELD_CONST_FLOAT: case FIELD_CONST_DOUBLE: return ValueKind::Real;
    default: return ValueKind::Text;  // strings, characters, and codes outside the table
  }
}

std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string EmptyValue(int type) {
  switch (KindOf(type)) {
    case ValueKind::Text: return "\"\"";
    case ValueKind::Real: return "0.0";
    default: return "0";
  }
}

// Deeper replies are refused (no reply nests more than a few levels).
constexpr int kMaxJsonDepth = 256;

// A Raw reply ended inside the record's layout.
int ShortRaw(CRecordInfo* record) {
  ORVEX_LOG(CLog::Warning, "%s Short of Data", record->GetName().c_str());
  return 0;
}

}  // namespace

int CParserJson::RegisterReal(HWND window, CStringArray& types, CStringArray& keys, int on) {
  return CParserCat().RegisterReal(window, types, keys, on);
}

// ---- request ----

std::string CParserJson::ValueText(IField* field, int row) {
  if (field->GetCount() <= row) {
    ORVEX_LOG(CLog::Warning, "short of Input data %s", field->GetFieldFullName().c_str());
    return EmptyValue(field->GetType());
  }
  char number[64];
  switch (KindOf(field->GetType())) {
    case ValueKind::Signed:
      std::snprintf(number, sizeof number, "%ld", field->GetAtLong(row));
      return number;
    case ValueKind::Unsigned:
      // The field keeps unsigned values in a long; its low 32 bits are the number.
      std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(static_cast<std::uint32_t>(field->GetAtULong(row))));
      return number;
    case ValueKind::Real:
      std::snprintf(number, sizeof number, "%.5f", field->GetAtDouble(row));
      return number;
    default:
      return Quoted(field->GetFmtAt(row));
  }
}

BYTE* CParserJson::BuildRequest(IFeedwell* source) {
  CParseInfo* info = source ? source->GetParseInfo() : nullptr;
  if (!info) return nullptr;
  feldspur::BeginDataRequest(m_packet, m_settings);
  const auto& input = info->GetInput();
  if (m_nPacketType == PACKET_RAW) {
    for (INT_PTR r = 0; r < input.GetSize(); ++r) WriteRaw(input[r]);
  } else {
    // One object per input record, one after the other. Texts in the process are UTF-8
    // already: the JSON goes out as it is.
    std::string json;
    for (INT_PTR r = 0; r < input.GetSize(); ++r) {
      json += "{";
      WriteJson(input[r], json);
      json += "}";
    }
    m_packet.AppendBytes(json.data(), static_cast<int>(json.size()));
  }
  feldspur::FinishFrame(m_packet);
  return const_cast<BYTE*>(m_packet.GetData());
}

BOOL CParserJson::WriteJson(CRecordInfo* record, std::string& json) const {
  json += Quoted(record->GetName()) + ":";
  if (m_nPacketType == PACKET_VERTICAL) WriteVertical(record, json);
  else WriteHorizontal(record, json);
  return TRUE;
}

void CParserJson::WriteHorizontal(CRecordInfo* record, std::string& json) const {
  auto object = [&](int row) {
    json += "{";
    bool first = true;
    for (int f = 0; f < record->GetFieldCount(); ++f) {
      IField* field = record->GetField(f);
      if (field->IsConst()) continue;
      if (!first) json += ",";
      first = false;
      json += Quoted(field->GetFieldName()) + ":" + ValueText(field, row);
    }
    json += "}";
  };
  const int rows = record->GetFieldCount() ? static_cast<int>(record->GetField(0)->GetCount()) : 0;
  if (record->GetArray()) {
    if (rows > 0) object(0);
    else json += "{}";
    return;
  }
  json += "[";
  for (int r = 0; r < rows; ++r) {
    if (r > 0) json += ",";
    object(r);
  }
  json += "]";
}

void CParserJson::WriteVertical(CRecordInfo* record, std::string& json) const {
  json += "{";
  bool first = true;
  for (int f = 0; f < record->GetFieldCount(); ++f) {
    IField* field = record->GetField(f);
    if (field->IsConst() || field->GetCount() == 0) continue;
    if (!first) json += ",";
    first = false;
    json += Quoted(field->GetFieldName()) + ":";
    // A single record holds one row: its first value, so that the member stays valid JSON.
    if (record->GetArray()) {
      json += ValueText(field, 0);
      continue;
    }
    json += "[";
    for (int r = 0; r < field->GetCount(); ++r) json += (r > 0 ? "," : "") + ValueText(field, r);
    json += "]";
  }
  json += "}";
}

void CParserJson::WriteRaw(CRecordInfo* record) {
  int rows = record->GetFieldCount() ? static_cast<int>(record->GetField(0)->GetCount()) : 0;
  if (record->GetArray()) {
    rows = 1;
  } else {
    CString count;
    count.Format("%04d", rows);
    m_packet.AppendText(count);
  }
  for (int r = 0; r < rows; ++r) {
    for (int f = 0; f < record->GetFieldCount(); ++f) {
      IField* field = record->GetField(f);
      if (field->IsConst()) continue;
      const int length = static_cast<int>(field->GetFieldLength());
      if (field->GetCount() <= r) {
        ORVEX_LOG(CLog::Warning, "short of field %s", field->GetFieldFullName().c_str());
        m_packet.AppendText("", length, '\0');
        continue;
      }
      m_packet.AppendText(field->GetFmtAt(r), length, '\0');
    }
  }
}

// ---- reply ----

CString CParserJson::ValueToText(const Json::Value& value) {
  char number[64];
  switch (value.type()) {
    case Json::intValue:
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value.asInt64()));
      return number;
    case Json::uintValue:
      std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(value.asUInt64()));
      return number;
    case Json::realValue:
      std::snprintf(number, sizeof number, "%.16g", value.asDouble());
      return number;
    case Json::stringValue: return CString(value.asString().c_str());
    case Json::booleanValue: return value.asBool() ? "1" : "0";
    default: return CString();
  }
}

int CParserJson::ParseReply(IFeedwell* source, const char* body, int length) {
  CParseInfo* info = source ? source->GetParseInfo() : nullptr;
  if (!info) return 1;
  return m_nPacketType == PACKET_RAW ? ParseRaw(source, body, length) : ParseDocument(source, body, length);
}

int CParserJson::ParseDocument(IFeedwell* source, const char* body, int length) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  builder["stackLimit"] = kMaxJsonDepth;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  const char* begin = body ? body : "";
  bool parsed = false;
  // The reader throws on nesting past its stack limit; a reply never ends the program.
  try {
    parsed = reader->parse(begin, begin + (body && length > 0 ? length : 0), &root, &errors);
  } catch (const std::exception& e) {
    errors = e.what();
  }
  if (!parsed) {
    ORVEX_LOG(CLog::Warning, "Invalid JSON reply : %s", errors.c_str());
    return 0;
  }
  if (!root.isObject()) {
    ORVEX_LOG(CLog::Warning, "JSON reply is not an object");
    return 0;
  }
  const auto& output = source->GetParseInfo()->GetOutput();
  for (INT_PTR r = 0; r < output.GetSize(); ++r) {
    if (m_nPacketType == PACKET_VERTICAL) ReadVertical(output[r], root);
    else ReadHorizontal(output[r], root);
  }
  return 1;
}

void CParserJson::ReadHorizontal(CRecordInfo* record, const Json::Value& root) {
  const Json::Value& member = root.get(record->GetName().c_str(), Json::Value::nullSingleton());
  if (!member.isArray() && !member.isObject()) {
    ORVEX_LOG(CLog::Warning, "Record not found : %s", record->GetName().c_str());
    return;
  }
  const int rows = member.isArray() ? static_cast<int>(member.size()) : 1;
  for (int j = 0; j < rows; ++j) {
    const Json::Value& row = member.isArray() ? member[j] : member;
    if (!row.isObject()) ORVEX_LOG(CLog::Warning, "%s row %d is not an object", record->GetName().c_str(), j);
    for (int f = 0; f < record->GetFieldCount(); ++f) {
      IField* field = record->GetField(f);
      if (j == 0) field->SetCount(rows);
      if (field->IsConst()) continue;
      field->SetAt(j, row.isObject() ? ValueToText(row.get(field->GetFieldName(), Json::Value::nullSingleton())) : CString());
    }
  }
}

void CParserJson::ReadVertical(CRecordInfo* record, const Json::Value& root) {
  const Json::Value& member = root.get(record->GetName().c_str(), Json::Value::nullSingleton());
  if (member.isNull()) return;
  if (!member.isObject()) {
    ORVEX_LOG(CLog::Warning, "%s : Object type is expected ", record->GetName().c_str());
    return;
  }
  for (int f = 0; f < record->GetFieldCount(); ++f) {
    IField* field = record->GetField(f);
    const Json::Value& values = member.get(field->GetFieldName(), Json::Value::nullSingleton());
    if (record->GetArray()) {
      field->SetCount(1);
      if (!field->IsConst()) field->SetAt(0, ValueToText(values));
      continue;
    }
    if (!values.isArray() && !values.isNull()) {
      ORVEX_LOG(CLog::Warning, "%s : Array type is expected ", record->GetName().c_str());
      continue;
    }
    const int rows = static_cast<int>(values.size());
    field->SetCount(rows);
    if (field->IsConst()) continue;
    for (int j = 0; j < rows; ++j) field->SetAt(j, ValueToText(values[j]));
  }
}

int CParserJson::ParseRaw(IFeedwell* source, const char* body, int length) {
  const std::string_view text(body ? body : "", body && length > 0 ? static_cast<std::size_t>(length) : 0);
  const auto& output = source->GetParseInfo()->GetOutput();
  // Checked whole before any field changes: a reply shorter than the layout its counts ask for
  // is refused with the records as they were.
  std::vector<int> rows;
  if (!CountRawRows(output, text, rows)) return 0;
  std::size_t at = 0;
  for (INT_PTR r = 0; r < output.GetSize(); ++r) {
    CRecordInfo* record = output[r];
    if (!record->GetArray()) at += 4;
    for (int j = 0; j < rows[static_cast<std::size_t>(r)]; ++j) {
      for (int f = 0; f < record->GetFieldCount(); ++f) {
        IField* field = record->GetField(f);
        if (j == 0) field->SetCount(rows[static_cast<std::size_t>(r)]);
        if (field->IsConst()) continue;
        std::string_view value = text.substr(at, RawWidth(field));
        at += value.size();
        // Zero bytes pad a value to its length; they are not part of it.
        value = value.substr(0, value.find('\0'));
        field->SetAt(j, orvex::CodePageToUtf8(value));
      }
    }
  }
  return 1;
}

std::size_t CParserJson::RawWidth(IField* field) { return static_cast<std::size_t>(std::max<long>(field->GetFieldLength(), 0)); }

BOOL CParserJson::CountRawRows(const CArray<CRecordInfo*, CRecordInfo*>& output, std::string_view text,
                               std::vector<int>& rows) {
  std::size_t at = 0;
  for (INT_PTR r = 0; r < output.GetSize(); ++r) {
    CRecordInfo* record = output[r];
    int count = 1;
    if (!record->GetArray()) {
      if (text.size() - at < 4) return ShortRaw(record);
      count = 0;
      for (char c : text.substr(at, 4)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
          ORVEX_LOG(CLog::Warning, "%s Bad Count", record->GetName().c_str());
          return FALSE;
        }
        count = count * 10 + (c - '0');
      }
      at += 4;
    }
    std::size_t row = 0;
    for (int f = 0; f < record->GetFieldCount(); ++f)
      if (!record->GetField(f)->IsConst()) row += RawWidth(record->GetField(f));
    if (row * static_cast<std::size_t>(count) > text.size() - at) return ShortRaw(record);
    at += row * static_cast<std::size_t>(count);
    rows.push_back(count);
  }
  return TRUE;
}
