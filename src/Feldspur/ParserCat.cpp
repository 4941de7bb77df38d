/*
 * Writes input records as text in which a delimiter ends every value, and reads replies of the
 * same form into the output records. Each record starts with its row count, followed by its values
 * row by row, with constant fields left out. For a reply, Tokenize cuts the body, CountRows checks
 * all the counts against the tokens, and only then does ReadRecord fill the fields. ReadRecord
 * checks nothing itself, so that order must stay.
 */
#include "ParserCat.h"

#include <algorithm>
#include <cctype>

#include "Feedwell.h"
#include "FeedwellChannelSource.h"
#include "Field.h"
#include "ParseInfo.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "platform/codepage.h"

namespace {

// A record count: decimal digits only. Anything else means the reply is out of step with the
// records it should fill.
bool ReadCount(const CString& token, int& count) {
  // Nine digits at most, because 999999999 still fits an int and a longer number might not.
  if (token.IsEmpty() || token.GetLength() > 9) return false;
  for (int i = 0; i < token.GetLength(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  count = std::atoi(token.c_str());
  return true;
}

}  // namespace

void CParserCat::SetDelimiter(const char* delimiter) {
  // The delimiter must never be empty: Tokenize would match it at every position and never move
  // on.
  m_strDelimiter = delimiter && *delimiter ? delimiter : "|";
}

// The result is 1 even when no manager is running and nothing was sent.
int CParserCat::RegisterReal(HWND window, CStringArray& types, CStringArray& keys, int on) {
  CPacketData packet;
  feldspur::BuildRegistration(packet, window, types, keys, on);
  if (HWND manager = feedwell::FindChannelManager())
    feedwell::SendToManager(manager, window, packet.GetData(), packet.GetLength());
  return 1;
}

// The result points into m_packet, so the caller must not free it, and the next request built
// overwrites it. Null means the source has no parse info or a record could not be written.
BYTE* CParserCat::BuildRequest(IFeedwell* source) {
  CParseInfo* info = source ? source->GetParseInfo() : nullptr;
  if (!info) return nullptr;
  feldspur::BeginDataRequest(m_packet, m_settings);
  const auto& input = info->GetInput();
  for (INT_PTR r = 0; r < input.GetSize(); ++r)
    if (!WriteRecord(source, input[r])) return nullptr;
  feldspur::FinishFrame(m_packet);
  return const_cast<BYTE*>(m_packet.GetData());
}

BOOL CParserCat::WriteRecord(IFeedwell* source, CRecordInfo* record) {
  if (!record || record->GetFieldCount() == 0) return FALSE;
  // The first field decides the row count for the whole record. Two rows of fields a and b with
  // the delimiter "|" become "000002|a1|b1|a2|b2|".
  const int rows = static_cast<int>(record->GetField(0)->GetCount());
  CString count;
  count.Format("%06d", rows);
  m_packet.AppendText(count);
  m_packet.AppendText(m_strDelimiter);
  for (int r = 0; r < rows; ++r) {
    for (int f = 0; f < record->GetFieldCount(); ++f) {
      IField* field = record->GetField(f);
      if (field->IsConst()) continue;
      if (field->GetCount() <= r) {
        ORVEX_LOG(CLog::Warning, "short of field %s", field->GetFieldFullName().c_str());
        // An empty value holds the place of the missing one, so that the values after it keep
        // their positions.
        m_packet.AppendText(m_strDelimiter);
        continue;
      }
      const CString value = field->GetFmtAt(r);
      // The format has no escape: a delimiter inside a value would shift every later field.
      if (value.Find(m_strDelimiter) >= 0) {
        source->ValidError(field, value);
        return FALSE;
      }
      const int length = static_cast<int>(field->GetFieldLength());
      m_packet.AppendText(value, length > 0 ? length : -1, '\0');
      m_packet.AppendText(m_strDelimiter);
    }
  }
  return TRUE;
}

std::vector<CString> CParserCat::Tokenize(const char* body, int length) const {
  std::vector<CString> tokens;
  if (!body || length <= 0) return tokens;
  // The body is in the code page while the delimiter is held as UTF-8, so it is converted before
  // bytes are compared.
  const std::string delimiter = orvex::Utf8ToCodePage(std::string_view(m_strDelimiter.c_str()));
  const std::string_view text(body, static_cast<std::size_t>(length));
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, delimiter.size(), delimiter) == 0) {
      // Only text closed by a delimiter becomes a token: "a|b|c" gives a and b, and "a||" gives a
      // and an empty token.
      tokens.push_back(orvex::CodePageToUtf8(text.substr(start, i - start)));
      i += delimiter.size();
      start = i;
      continue;
    }
    // A delimiter byte inside a double-byte character is part of the character.
    i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return tokens;
}

int CParserCat::ParseReply(IFeedwell* source, const char* body, int length) {
  CParseInfo* info = source ? source->GetParseInfo() : nullptr;
  // With no parse info there is nothing to fill, and the reply counts as read.
  if (!info) return 1;
  const auto& output = info->GetOutput();
  const std::vector<CString> tokens = Tokenize(body, length);
  // Checked whole before any field grows: a count the data does not hold refuses the reply and
  // leaves the records as they were.
  std::vector<int> rows;
  if (!CountRows(output, tokens, rows)) return 0;
  std::size_t next = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Steps over the count token, whose value is already in rows.
    ++next;
    ReadRecord(output[static_cast<INT_PTR>(r)], tokens, next, rows[r]);
  }
  // Surplus tokens are only logged; the records are filled and the reply still succeeds.
  if (next < tokens.size()) ORVEX_LOG(CLog::Warning, "%d tokens left after the last record", int(tokens.size() - next));
  return 1;
}

BOOL CParserCat::CountRows(const CArray<CRecordInfo*, CRecordInfo*>& output, const std::vector<CString>& tokens,
                           std::vector<int>& rows) {
  std::size_t next = 0;
  // Running out of tokens between records is no error: the remaining records get no entry in rows
  // and are not filled, so an empty body passes too.
  for (INT_PTR r = 0; r < output.GetSize() && next < tokens.size(); ++r) {
    CRecordInfo* record = output[r];
    int count = 0;
    if (!ReadCount(tokens[next], count)) {
      ORVEX_LOG(CLog::Warning, "%s Bad Count", record->GetName().c_str());
      return FALSE;
    }
    ++next;
    rows.push_back(count);
    if (count <= 0 || record->GetFieldCount() == 0) continue;
    std::vector<IField*> filled;
    for (int f = 0; f < record->GetFieldCount(); ++f)
      if (!record->GetField(f)->IsConst()) filled.push_back(record->GetField(f));
    const std::size_t left = tokens.size() - next;
    // A record of constant fields only takes no tokens; its rows are still no more than the reply's.
    const std::size_t needed = static_cast<std::size_t>(count) * std::max<std::size_t>(filled.size(), 1);
    if (needed > (filled.empty() ? tokens.size() : left)) {
      // Names the field at which the data ended: 2 rows of 3 fields need 6 tokens, and with 4 left
      // the index is 4 % 3 = 1, the second field.
      IField* shortField = filled.empty() ? record->GetField(0) : filled[left % filled.size()];
      ORVEX_LOG(CLog::Warning, "%s Short of Data", shortField->GetFieldFullName().c_str());
      return FALSE;
    }
    next += filled.empty() ? 0 : needed;
  }
  return TRUE;
}

void CParserCat::ReadRecord(CRecordInfo* record, const std::vector<CString>& tokens, std::size_t& next, int rows) {
  if (rows <= 0 || record->GetFieldCount() == 0) return;
  // New rows go behind those already there: with 10 rows present and 5 in the reply, rows 10 to 14
  // are filled. Constant fields grow as well, so that all fields keep the same count.
  const int base = static_cast<int>(record->GetField(0)->GetCount());
  for (int f = 0; f < record->GetFieldCount(); ++f) record->GetField(f)->SetCount(base + rows);
  for (int j = 0; j < rows; ++j) {
    for (int f = 0; f < record->GetFieldCount(); ++f) {
      IField* field = record->GetField(f);
      // Read without a range check, because CountRows has proved that the tokens are there. The
      // caller's next moves along and ends at the following record's count.
      if (!field->IsConst()) field->SetAt(base + j, tokens[next++]);
    }
  }
}
