#include "HalvrinTcp.h"

#include <cstring>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "ciphers/Crypt.h"

namespace {

const char kClassId[] = "{2BB0E339-5567-4181-8129-972BB4DF602D}";
// The application's SEED cipher with Base64 text.
constexpr int kCryptSeed = 0;
constexpr int kSeedKeyText = 12;

}  // namespace

namespace halvrin {
CParserXML& RealtimeParser();
}

CHalvrinTcp::CHalvrinTcp() {
  DefineClass(kClassId, kProgID);
  m_nControlType = TYPE_CONTROL | TYPE_DATASOURCE;
}

IParser* CHalvrinTcp::GetRealtimeParser() { return &halvrin::RealtimeParser(); }

// ---- properties ----

void CHalvrinTcp::InitTypeLibrary() {
  CFeedwellChannelSource::InitTypeLibrary();
  AddProperty("QueryType", "Feedwell", "i", EDITOR_LIST, "xml-rpc\nhttp-xml\njson-rpc\n", "", &CHalvrinTcp::getQueryType,
              &CHalvrinTcp::setQueryType, "Query Type");
  AddProperty("URL", "Feedwell", "s", EDITOR_TEXT, "", "", &CHalvrinTcp::getURL, &CHalvrinTcp::setURL, "URL");
  AddProperty("Method", "Feedwell", "s", EDITOR_TEXT, "", "", &CHalvrinTcp::getMethod, &CHalvrinTcp::setMethod,
              "Query Action");
  AddProperty("NameSpace", "Feedwell", "s", EDITOR_TEXT, "", "", &CHalvrinTcp::getNameSpace, &CHalvrinTcp::setNameSpace,
              "Name Sapce");
  AddProperty("EnCrypt", "Feedwell", "i", EDITOR_LIST, "None\nSeed\n", "", &CHalvrinTcp::getEnCrypt,
              &CHalvrinTcp::setEnCrypt, "Encrypt Mode Action");
}

int CHalvrinTcp::getQueryType(std::u16string& out) { return ReturnInt(out, m_nQueryType); }
int CHalvrinTcp::setQueryType(const std::u16string& text) {
  m_nQueryType = ToInt(text);
  return 1;
}
int CHalvrinTcp::getURL(std::u16string& out) { return ReturnStr(out, m_strUrl); }
int CHalvrinTcp::setURL(const std::u16string& text) {
  m_strUrl = CString(text);
  return 1;
}
int CHalvrinTcp::getMethod(std::u16string& out) { return ReturnStr(out, m_strMethod); }
int CHalvrinTcp::setMethod(const std::u16string& text) {
  m_strMethod = CString(text);
  return 1;
}
int CHalvrinTcp::getNameSpace(std::u16string& out) { return ReturnStr(out, m_strNameSpace); }
int CHalvrinTcp::setNameSpace(const std::u16string& text) {
  m_strNameSpace = CString(text);
  return 1;
}
int CHalvrinTcp::getEnCrypt(std::u16string& out) { return ReturnInt(out, m_nEncrypt); }
int CHalvrinTcp::setEnCrypt(const std::u16string& text) {
  m_nEncrypt = ToInt(text);
  return 1;
}

// ---- the request road ----

bool CHalvrinTcp::SeedKey(char key[16]) {
  const CString text = CMemoryImpl::GetValue("WebService", "SeedKey");
  if (text.IsEmpty() || text.GetLength() > kSeedKeyText) return false;
  std::memset(key, 0, 16);
  std::memcpy(key, text.c_str(), static_cast<std::size_t>(text.GetLength()));
  return true;
}

IParser* CHalvrinTcp::PrepareParser() {
  IApplication* application = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  ICrypt* crypt = application ? application->GetCrypt(kCryptSeed) : nullptr;
  char key[16];
  if (crypt && SeedKey(key)) {
    crypt->SetKey(key);
  } else if (m_nEncrypt == XML_ENCRYPT_SEED) {
    ORVEX_LOG(CLog::Error, "%s : no SEED %s (\"WebService\" \"SeedKey\", at most %d characters)", m_strName.c_str(),
              crypt ? "key" : "cipher", kSeedKeyText);
    crypt = nullptr;
  }
  m_parser.SetCrypt(crypt);
  m_parser.SetMethod(m_strMethod);
  m_parser.SetUrl(m_strUrl);
  m_parser.SetEncryptMode(m_nEncrypt);
  return &m_parser;
}

BOOL CHalvrinTcp::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  // Any program of the session can send to this window: only the manager asked may answer.
  if (IsFromManager() && data) TakeReply(static_cast<const BYTE*>(data->lpData), static_cast<int>(data->cbData));
  return TRUE;
}

void CHalvrinTcp::HandleReply(const ChannelPacketHeader& header, const char* body, int length) {
  SetError(static_cast<DWORD>(header.result), "");
  if (header.result < 0) {
    SetError(static_cast<DWORD>(header.result), header.message);
    OnError();
    return;
  }
  DumpPacket(FALSE, body, length);
  if (header.result == 200 && m_parser.ParseReply(this, body, length)) {
    OnReceived();
    return;
  }
  SetError(static_cast<DWORD>(header.result), CParserXML::ReplyErrorText(body, length));
  OnError();
}
