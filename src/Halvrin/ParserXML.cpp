#include "ParserXML.h"

#include <cstdlib>
#include <cstring>

#include "Feedwell.h"
#include "Field.h"
#include "ParseInfo.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "XMLParser.h"
#include "api/Channel.h"
#include "ciphers/Crypt.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";

// Texts in the process are UTF-8, as the declaration says; only the reserved characters change.
std::string Escaped(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += *p;
    }
  }
  return out;
}

bool Load(CXMLParser& parser, const char* body, int length) {
  return body && length > 0 && parser.loadXML(std::string(body, static_cast<std::size_t>(length)).c_str()) &&
         !parser.GetRoot().IsNull();
}

}  // namespace

bool CParserXML::AppendField(IFeedwell* source, IField* field, std::string& text) {
  if (field->GetCount() == 0) {
    ORVEX_LOG(CLog::Warning, "short of data (%s,%d,%d)", field->GetFieldFullName().c_str(), 0,
              static_cast<int>(field->GetCount()));
    return true;
  }
  const char* value = field->GetAtStr(0);
  if (!field->IsValidData(value)) {
    source->ValidError(field, value);
    return false;
  }
  std::string written = value ? value : "";
  if (m_nEncrypt == XML_ENCRYPT_SEED) {
    char* cipher = nullptr;
    int cipherLength = 0;
    // The terminating zero is enciphered with the value.
    if (!m_pCrypt || !m_pCrypt->Encrypt(written.c_str(), static_cast<int>(written.size()) + 1, &cipher, &cipherLength)) {
      ORVEX_LOG(CLog::Error, "%s cannot be enciphered: %s", field->GetFieldFullName().c_str(),
                m_pCrypt ? "the cipher refused it" : "no SEED cipher");
      return false;
    }
    written.assign(cipher, static_cast<std::size_t>(cipherLength));
    std::free(cipher);
  }
  text += "<field name=\"" + Escaped(field->GetFieldName()) + "\">" + Escaped(written.c_str()) + "</field>\n";
  return true;
}

BYTE* CParserXML::BuildRequest(IFeedwell* source) {
  CParseInfo* info = source ? source->GetParseInfo() : nullptr;
  if (!info) return nullptr;
  std::string text = kDeclaration;
  text += "<request>";
  text += "<url>" + Escaped(m_strUrl) + "</url>\n";
  text += "<method>" + Escaped(m_strMethod) + "</method>\n";
  const auto& input = info->GetInput();
  if (input.GetSize() > 0 && input[0]->GetFieldCount() > 0) {
    text += "<args>\n";
    for (INT_PTR r = 0; r < input.GetSize(); ++r) {
      CRecordInfo* record = input[r];
      for (int f = 0; f < record->GetFieldCount(); ++f) {
        IField* field = record->GetField(f);
        if (field->IsConst()) continue;
        if (!AppendField(source, field, text)) return nullptr;
      }
      record->SetArray(0);
    }
    text += "</args>\n";
  }
  text += "</request>";

  m_packet.assign(sizeof(ChannelPacketHeader), 0);
  m_packet.insert(m_packet.end(), text.begin(), text.end());
  m_packet.push_back(0);
  // No path and no extra headers: both offsets name the final zero byte.
  auto* header = reinterpret_cast<ChannelPacketHeader*>(m_packet.data());
  header->extra = header->pathOffset = static_cast<std::int32_t>(m_packet.size() - 1);
  return m_packet.data();
}

int CParserXML::ParseReply(IFeedwell* source, const char* body, int length) {
  if (!source || !source->GetParseInfo()) return 0;
  CXMLParser parser;
  if (!Load(parser, body, length)) return 0;
  const orvex::XmlNode root = parser.GetRoot();
  source->SetNextKey("");
  source->SetPrevKey("");
  const CString prefix = source->GetFeedwellName() + "." + root.GetNodeName() + ".";
  for (orvex::XmlNode child = root.GetFirstChildElement(); child; child = child.GetNextSiblingElement())
    if (IField* field = source->GetField(prefix + child.GetNodeName())) field->Add(child.GetText());
  source->SetError(0, "");
  return 1;
}

CString CParserXML::ReplyErrorText(const char* body, int length) {
  CXMLParser parser;
  if (!Load(parser, body, length)) return "xml parsing error";
  // Blanks between elements are no nodes here, as in the documents' own parser.
  orvex::XmlNode node = parser.GetRoot().GetFirstChildElement();
  for (int level = 0; level < 2 && node; ++level) node = node.GetFirstChildElement();
  for (orvex::XmlNode child = node.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
    const CString name = child.GetNodeName();
    if (name == "faultstring" || name == "errorMsg") return child.GetText();
  }
  return "";
}
