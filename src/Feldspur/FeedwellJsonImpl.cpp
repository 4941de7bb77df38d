/*
 * Asks for data through the channel manager with a JSON parser whose packet layout is chosen by
 * PacketType. PrepareParser copies the settings into the parser before each request. A reply is
 * handled entirely inside the WM_COPYDATA call: OnCopyData passes the block to TakeReply, which
 * leads to HandleReply, so no copy is made and the sender waits until the handlers are done.
 */
#include "FeedwellJsonImpl.h"

#include "FeldspurPlugIn.h"
#include "Quillon/Log.h"

namespace {
const char kClassId[] = "{27F7D396-6618-4a82-A16F-38D045DE0EA8}";
const char kProgId[] = "Feedwell.Json.1";
}  // namespace

CFeedwellJsonImpl::CFeedwellJsonImpl() {
  DefineClass(kClassId, kProgId);
  m_nControlType = TYPE_CONTROL | TYPE_DATASOURCE;
}

void CFeedwellJsonImpl::InitTypeLibrary() {
  CFeedwellSendBase::InitTypeLibrary();
  AddProperty("PacketType", "Feedwell", "s", EDITOR_LIST, "Horizontal\nVertical\nRaw", "",
              &CFeedwellJsonImpl::getPacketType, &CFeedwellJsonImpl::setPacketType, "Packet Type");
}

int CFeedwellJsonImpl::getPacketType(std::u16string& out) { return ReturnInt(out, m_nPacketType); }
int CFeedwellJsonImpl::setPacketType(const std::u16string& text) {
  // Kept as a number and given to the parser in PrepareParser, so a change counts from the next
  // request.
  m_nPacketType = ToInt(text);
  return 1;
}

IParser* CFeedwellJsonImpl::GetRealtimeParser() { return &feldspur::RealtimeJsonParser(); }

IParser* CFeedwellJsonImpl::PrepareParser() {
  feldspur::RequestSettings settings;
  settings.routing = m_strRouting;
  settings.screen = m_strScreen;
  settings.service = m_strService;
  settings.window = m_hWnd;
  m_parser.SetSettings(settings);
  m_parser.SetPacketType(m_nPacketType);
  return &m_parser;
}

BOOL CFeedwellJsonImpl::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  if (!IsFromManager()) return FALSE;
  if (!data) return TRUE;
  // The size needs no test here, since TakeReply checks the block itself.
  TakeReply(static_cast<const BYTE*>(data->lpData), static_cast<int>(data->cbData));
  return TRUE;
}

void CFeedwellJsonImpl::HandleReply(const ChannelPacketHeader& header, const char* body, int length) {
  SetError(static_cast<DWORD>(header.result), "");
  DumpPacket(FALSE, body, length);
  // The body is parsed only when the result is 0; a failed result goes straight to the error path
  // and the parser leaves the records alone.
  if (header.result == 0 && m_parser.ParseReply(this, body, length)) {
    OnReceived();
    return;
  }
  // A reply that cannot be read says so even when the channel sent no message text.
  SetError(static_cast<DWORD>(header.result), header.message[0] || header.result ? header.message : "Received data is corrupted");
  OnError();
}
