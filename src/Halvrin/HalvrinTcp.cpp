#include "HalvrinTcp.h"

#include <cstring>
#include <utility>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "ParseInfo.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "ciphers/Crypt.h"
#include "platform/crossprocess.h"
#include "platform/path.h"
#include "platform/replywait.h"
#include "platform/sync.h"
#include "platform/win.h"

namespace {

const char kClassId[] = "{2BB0E339-5567-4181-8129-972BB4DF602D}";
// The application's SEED cipher with Base64 text.
constexpr int kCryptSeed = 0;
constexpr int kSeedKeyText = 12;

CString ManagerTitle() {
  const CString title = CMemoryImpl::GetValue("Application::Brevant");
  return title.IsEmpty() ? CString("Brevant") : title;
}

}  // namespace

namespace halvrin {
CParserXML& RealtimeParser();
}

CHalvrinTcp::CHalvrinTcp() {
  DefineClass(kClassId, kProgID);
  m_nControlType = TYPE_CONTROL | TYPE_DATASOURCE;
  m_hReplyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CHalvrinTcp::~CHalvrinTcp() {
  if (m_hWnd) DestroyWindow();
  if (m_hReplyEvent) CloseHandle(m_hReplyEvent);
}

BOOL CHalvrinTcp::Create(HWND parent, IFormCtrl* form, UINT id) {
  CFeedwellImpl::Create(parent, form, id);
  if (m_hWnd) DestroyWindow();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | SS_CENTER;
  if (IsDesignMode()) style |= WS_VISIBLE;
  CRealRect rect = m_rcRect;
  if (form) form->AdjustZoom(rect);
  const CRect r = rect.GetRect();
  if (!CreateEx(0, "STATIC", "DSQVP", style, r.left, r.top, r.Width(), r.Height(), parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", GetClassName().c_str());
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  return TRUE;
}

IParser* CHalvrinTcp::GetRealtimeParser() { return &halvrin::RealtimeParser(); }

// ---- properties ----

void CHalvrinTcp::InitTypeLibrary() {
  CFeedwellImpl::InitTypeLibrary();
  AddProperty("Async", "Feedwell", "i", EDITOR_CHECK, "", "", &CHalvrinTcp::getAsync, &CHalvrinTcp::setAsync,
              "Async/Sync mode");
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

int CHalvrinTcp::getAsync(std::u16string& out) { return ReturnBool(out, m_nAsync); }
int CHalvrinTcp::setAsync(const std::u16string& text) {
  m_nAsync = ToInt(text);
  return 1;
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

BOOL CHalvrinTcp::Open() {
  if (!IsRunTime()) return FALSE;
  return CFeedwellImpl::Open();
}

BOOL CHalvrinTcp::Close() {
  m_bBusy = 0;
  CFeedwellImpl::Close();
  if (m_hWnd) KillTimer(kReplyTimer);
  if (!m_nAsync && m_hReplyEvent) SetEvent(m_hReplyEvent);
  return TRUE;
}

void CHalvrinTcp::Warn(const CString& text) { ORVEX_LOG(CLog::Warning, "%s", text.c_str()); }

void CHalvrinTcp::PrepareParser() {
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
}

BOOL CHalvrinTcp::SendAndReceive(int, int direction) {
  PrepareParser();
  if ((direction > 0 && m_strNextKey.IsEmpty()) || (direction < 0 && m_strPrevKey.IsEmpty())) {
    m_strLogText = "No more next data";
    Warn(m_strLogText);
    return FALSE;
  }
  if (!m_parser.BuildRequest(this)) {
    m_strLogText = "Validation Error";
    Warn(m_strLogText);
    return FALSE;
  }
  if (m_bBusy) {
    m_strLogText = "Busy";
    Warn(m_strLogText);
    return FALSE;
  }
  const std::vector<BYTE> logCopy = LogCopy();
  if (!logCopy.empty()) DumpPacket("inbuf.xml", logCopy.data(), logCopy.size());
  // The log copy reused the parser's packet: the request itself is built last.
  const BYTE* packet = m_parser.BuildRequest(this);
  if (GetAutoClear() && direction == 0) ClearOutputRecord(1);
  Open();
  if (!packet || !SendPacket(packet, m_parser.GetPacketLength())) {
    Warn(m_strLogText);
    Close();
    return FALSE;
  }
  return TRUE;
}

BOOL CHalvrinTcp::SendPacket(const BYTE* packet, int length) {
  // Looked up for every request: a manager that started or restarted since is found.
  const CString title = ManagerTitle();
  const HWND manager = ::FindWindow(nullptr, title);
  if (!manager) {
    m_strLogText = "No Channel Manager";
    ::MessageBox(m_hWnd, "No Channel Manager", "", MB_OK);
    m_bBusy = 0;
    return FALSE;
  }
  m_bBusy = 1;
  ResetEvent(m_hReplyEvent);
  ::GetWindowThreadProcessId(manager, &m_dwManagerProcess);
  COPYDATASTRUCT data{CHANNEL_DATA, static_cast<DWORD>(length), const_cast<BYTE*>(packet)};
  if (!::SendMessage(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data))) {
    m_strLogText = "The channel manager did not take the request";
    m_bBusy = 0;
    return FALSE;
  }
  if (m_nAsync) {
    // A reply that never comes must not keep the source busy for good.
    if (m_hWnd) SetTimer(kReplyTimer, m_dwWaitMs, nullptr);
    return TRUE;
  }
  orvex::ReplyWait wait;
  wait.event = m_hReplyEvent;
  wait.timeoutMs = m_dwWaitMs;
  wait.blocked = m_pFormCtrl ? m_pFormCtrl->GetFormHwnd() : nullptr;
  if (orvex::WaitForReply(wait)) return TRUE;
  m_strLogText = "Wait Time Out";
  return FALSE;
}

void CHalvrinTcp::OnTimer(UINT_PTR id) {
  if (id != kReplyTimer) return CStatic::OnTimer(id);
  KillTimer(kReplyTimer);
  if (!m_bBusy) return;
  m_strLogText = "Wait Time Out";
  Warn(m_strLogText);
  Close();
}

void CHalvrinTcp::OnDestroy() {
  KillTimer(kReplyTimer);
  CStatic::OnDestroy();
}

BOOL CHalvrinTcp::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  // Any program of the session can send to this window: only the manager asked may answer.
  const DWORD sender = orvex::GetMessageSender().processId;
  if (!m_bBusy || sender != m_dwManagerProcess) {
    ORVEX_LOG(CLog::Warning, "%s : reply from process %lu dropped (%s)", m_strName.c_str(),
              static_cast<unsigned long>(sender), m_bBusy ? "not the channel manager asked" : "no request outstanding");
    return TRUE;
  }
  if (!data || !data->lpData || data->cbData < sizeof(ChannelPacketHeader)) {
    ORVEX_LOG(CLog::Warning, "%s : reply of %u bytes dropped", m_strName.c_str(), data ? data->cbData : 0u);
    return TRUE;
  }
  ChannelPacketHeader header;
  std::memcpy(&header, data->lpData, sizeof header);
  header.message[sizeof header.message - 1] = '\0';
  const char* body = static_cast<const char*>(data->lpData) + sizeof header;
  int length = static_cast<int>(data->cbData - sizeof header);
  // Channels end the block with a zero byte that is not part of the body.
  if (length > 0 && body[length - 1] == '\0') --length;
  HandleReply(header, body, length);
  return TRUE;
}

void CHalvrinTcp::HandleReply(const ChannelPacketHeader& header, const char* body, int length) {
  SetError(static_cast<DWORD>(header.result), "");
  if (header.result < 0) {
    SetError(static_cast<DWORD>(header.result), header.message);
    OnError();
    return;
  }
  DumpPacket("outbuf.xml", body, static_cast<std::size_t>(length));
  if (header.result == 200 && m_parser.ParseReply(this, body, length)) {
    OnReceived();
    return;
  }
  SetError(static_cast<DWORD>(header.result), CParserXML::ReplyErrorText(body, length));
  OnError();
}

// ---- packet logs ----

void CHalvrinTcp::DumpPacket(const char* name, const void* bytes, std::size_t length) {
  if (CMemoryImpl::GetValue("Application", "LogPacket").CompareNoCase("Yes") != 0) return;
  CLog::CoreDump(orvex::path::Join(CMemoryImpl::GetLogDir(), name), bytes, static_cast<int>(length));
}

std::vector<BYTE> CHalvrinTcp::LogCopy() {
  if (CMemoryImpl::GetValue("Application", "LogPacket").CompareNoCase("Yes") != 0) return {};
  // Secret values (password edits) are replaced by stars for the log copy, then put back.
  std::vector<std::pair<IField*, std::vector<CString>>> saved;
  const auto& input = GetParseInfo()->GetInput();
  for (INT_PTR r = 0; r < input.GetSize(); ++r)
    for (int f = 0; f < input[r]->GetFieldCount(); ++f) {
      IField* field = input[r]->GetField(f);
      if (!field->IsSecret() || field->GetCount() == 0) continue;
      saved.emplace_back(field, std::vector<CString>());
      for (int i = 0; i < field->GetCount(); ++i) {
        saved.back().second.push_back(field->GetAtStr(i));
        field->SetAt(i, CString('*', saved.back().second.back().GetLength()));
      }
    }
  const BYTE* packet = m_parser.BuildRequest(this);
  std::vector<BYTE> copy;
  if (packet) copy.assign(packet, packet + m_parser.GetPacketLength());
  for (auto& [field, values] : saved)
    for (std::size_t i = 0; i < values.size(); ++i) field->SetAt(static_cast<int>(i), values[i]);
  return copy;
}
