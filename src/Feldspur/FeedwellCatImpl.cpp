/*
 * Asks for data in delimiter-separated text through the channel manager and takes replies that may
 * be compressed. PrepareParser copies the settings into the parser before a request. A reply comes
 * in at OnCopyData, which puts it, decompressed where needed, into a heap block and posts that to
 * the source's own window. WindowProc then passes the block to TakeReply, which leads to
 * HandleReply, and frees it. Each handled reply ends in OnReceived or OnError, and the form is
 * told through QueryNotify when a request goes out and when it closes.
 */
#include "FeedwellCatImpl.h"

#include <cstdlib>
#include <cstring>

#include "Zellow/CompressImpl.h"
#include "FeldspurPlugIn.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "ciphers/Crypt.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{132ECE50-1C86-42d3-93D4-5BB67C5697A6}";
const char kProgId[] = "Feedwell.Cat.1";
// The AES cipher without its Base64 step.
constexpr int kCryptAesRaw = 103;
}  // namespace

CFeedwellCatImpl::CFeedwellCatImpl() {
  DefineClass(kClassId, kProgId);
  m_nControlType = TYPE_CONTROL | TYPE_DATASOURCE;
}

void CFeedwellCatImpl::InitTypeLibrary() {
  CFeedwellSendBase::InitTypeLibrary();
  AddProperty("Delimiter", "Feedwell", "s", EDITOR_TEXT, "", "", &CFeedwellCatImpl::getDelimiter,
              &CFeedwellCatImpl::setDelimiter, "Delimiter");
  AddProperty("Encrypt", "Feedwell", "b", EDITOR_CHECK, "", "", &CFeedwellCatImpl::getEncrypt,
              &CFeedwellCatImpl::setEncrypt, "");
}

int CFeedwellCatImpl::setName(const std::u16string& name) {
  const int result = CFeedwellSendBase::setName(name);
  // Before Create there is no window, and the name is only stored.
  if (m_hWnd) SetWindowText(m_strName);
  return result;
}

int CFeedwellCatImpl::getDelimiter(std::u16string& out) { return ReturnStr(out, m_strDelimiter); }
// An empty text is stored as it is; the parser turns it into "|" when the next request is
// prepared.
int CFeedwellCatImpl::setDelimiter(const std::u16string& text) {
  m_strDelimiter = CString(text);
  return 1;
}
int CFeedwellCatImpl::getEncrypt(std::u16string& out) { return ReturnBool(out, m_bEncrypt); }
int CFeedwellCatImpl::setEncrypt(const std::u16string& text) {
  m_bEncrypt = ToInt(text);
  return 1;
}

// Real-time registration uses the parser shared by the whole plug-in, so it does not depend on
// this source's delimiter or routing.
IParser* CFeedwellCatImpl::GetRealtimeParser() { return &feldspur::RealtimeCatParser(); }

IParser* CFeedwellCatImpl::PrepareParser() {
  feldspur::RequestSettings settings;
  settings.routing = m_strRouting;
  settings.screen = m_strScreen;
  settings.service = m_strService;
  settings.window = m_hWnd;
  settings.encrypt = m_bEncrypt != 0;
  m_parser.SetSettings(settings);
  m_parser.SetDelimiter(m_strDelimiter);
  // The shared cipher gets the configured key; the channel enciphers, not the data source.
  IApplication* application = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  ICrypt* crypt = application ? application->GetCrypt(kCryptAesRaw) : nullptr;
  const CString key = CMemoryImpl::GetValue("Feedwell", "CatKey");
  // Only a key of 16 characters, the AES-128 key length, is set; with any other length the cipher
  // is left as it was.
  if (crypt && key.GetLength() == 16) crypt->SetKey(key);
  return &m_parser;
}

void CFeedwellCatImpl::OnSent() {
  if (m_pFormCtrl) m_pFormCtrl->QueryNotify(1);
}

BOOL CFeedwellCatImpl::Close() {
  // Tested before the base's Close, which ends the busy state. The second close after an answer
  // finds the source idle and does not notify again, and a request sent by the answer's handlers
  // keeps its notice because it is still out.
  if (m_bBusy && !AskedAgainWhileAnswering() && m_pFormCtrl) m_pFormCtrl->QueryNotify(0);
  return CFeedwellSendBase::Close();
}

// FALSE means the message is not from the manager; TRUE means it was dealt with, even when the
// reply was dropped.
BOOL CFeedwellCatImpl::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  if (!IsFromManager()) return FALSE;
  // Asked before any decompressing, so that a reply nobody expects costs no work.
  if (!TakesReply()) return TRUE;
  if (!data || !data->lpData || data->cbData < sizeof(ChannelPacketHeader)) {
    ORVEX_LOG(CLog::Warning, "%s : reply of %u bytes dropped", m_strName.c_str(), data ? data->cbData : 0u);
    return TRUE;
  }
  // Copied out because the received bytes need not be aligned for the structure.
  ChannelPacketHeader header;
  std::memcpy(&header, data->lpData, sizeof header);
  const char* payload = static_cast<const char*>(data->lpData) + sizeof header;
  const int payloadLength = static_cast<int>(data->cbData - sizeof header);
  BYTE* block = nullptr;
  int length = 0;
  if (header.extra != 0) {
    IApplication* application = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
    CCompressImpl* compress = application ? application->GetCompress() : nullptr;
    char* plain = nullptr;
    int plainLength = 0;
    if (!compress) {
      SetError(static_cast<DWORD>(-9999), "Decompress is null");
      OnError();
      return TRUE;
    }
    // The body alone is compressed: a channel's trailing zero byte is not part of the stream.
    const int streamLength = payloadLength > 0 && payload[payloadLength - 1] == '\0' ? payloadLength - 1 : payloadLength;
    if (!compress->Decompress(&plain, &plainLength, payload, streamLength)) {
      SetError(9999, "Decompress Error");
      OnError();
      return TRUE;
    }
    // The length counts the header and the plain body, not the zero byte added behind them: a
    // plain body of 100 bytes gives header size + 100, and one byte more is allocated. The header
    // goes over unchanged, so its extra field stays non-zero although the body is now plain.
    length = static_cast<int>(sizeof header) + plainLength;
    block = static_cast<BYTE*>(std::malloc(length + 1));
    std::memcpy(block, &header, sizeof header);
    std::memcpy(block + sizeof header, plain, plainLength);
    block[length] = 0;
    // The decompressed buffer belongs to the caller and is released with free.
    std::free(plain);
  } else {
    length = static_cast<int>(data->cbData);
    // The copy is needed because WM_COPYDATA data is valid only while the message is handled, and
    // the reply is read later.
    block = static_cast<BYTE*>(std::malloc(length));
    std::memcpy(block, data->lpData, length);
  }
  // A posted block belongs to the message and is freed in WindowProc; when posting fails it is
  // freed here. Posting lets the manager's send return before the screen's handlers run.
  if (!PostMessage(WM_FEEDWELL_REPLY, static_cast<WPARAM>(length), reinterpret_cast<LPARAM>(block))) std::free(block);
  return TRUE;
}

LRESULT CFeedwellCatImpl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_FEEDWELL_REPLY) return CFeedwellSendBase::WindowProc(message, wParam, lParam);
  BYTE* block = reinterpret_cast<BYTE*>(lParam);
  TakeReply(block, static_cast<int>(wParam));
  std::free(block);
  return 0;
}

void CFeedwellCatImpl::HandleReply(const ChannelPacketHeader& header, const char* body, int length) {
  SetError(static_cast<DWORD>(header.result), "");
  DumpPacket(FALSE, body, length);
  if (header.result != 0) {
    SetError(static_cast<DWORD>(header.result), header.message);
    OnError();
    return;
  }
  if (m_parser.ParseReply(this, body, length)) {
    OnReceived();
    return;
  }
  // A refused reply leaves the records untouched, so the old rows are emptied here and the
  // subscribers updated; otherwise they would stand beside the error as if current.
  ClearOutputRecord(1);
  SetError(static_cast<DWORD>(header.result), "Received data is corrupted");
  OnError();
}
