#include "RequestPacket.h"

#include <cstdlib>
#include <cstring>

#include "api/Channel.h"
#include "platform/win.h"

namespace feldspur {

namespace {

void AppendHeader(CPacketData& packet, std::int32_t kind, std::int32_t extra) {
  ChannelPacketHeader header{};
  header.kind = kind;
  header.extra = extra;
  packet.AppendBytes(&header, sizeof header);
}

// The window as the 32-bit number that crosses processes.
std::uint32_t WindowNumber(HWND window) { return static_cast<std::uint32_t>(HandleToLong(window)); }

}  // namespace

void BeginDataRequest(CPacketData& packet, const RequestSettings& settings) {
  packet.Clear();
  AppendHeader(packet, CHANNEL_KIND_REQUEST, CHANNEL_REQUEST_EXTRA);
  packet.AppendInt32(0);  // frame length, written by FinishFrame
  const BYTE head[2] = {settings.encrypt ? kFlagsEncrypt : kFlagsPlain, static_cast<BYTE>(kTypeData)};
  packet.AppendBytes(head, 2);
  packet.AppendInt32(static_cast<LONG>(WindowNumber(settings.window)));
  packet.AppendInt32(0);
  packet.AppendText(settings.routing, 8);
  packet.AppendText(settings.screen, 6);
  packet.AppendText(settings.service, 8);
}

void FinishFrame(CPacketData& packet) {
  const int end = packet.GetLength();
  packet.SetPosition(kFrameOffset);
  packet.AppendInt32(end - kFrameOffset - 4);
  packet.SeekToEnd();
}

void BuildRegistration(CPacketData& packet, HWND window, const CStringArray& types, const CStringArray& keys, int on) {
  packet.Clear();
  AppendHeader(packet, CHANNEL_KIND_REGISTER, 0);
  packet.AppendInt32(0);
  const BYTE head[2] = {kFlagsPlain, static_cast<BYTE>(kTypeRegister)};
  packet.AppendBytes(head, 2);
  // Registrations carry the window in the machine's own (little-endian) order.
  const std::uint32_t number = WindowNumber(window);
  const BYTE little[4] = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                          static_cast<BYTE>(number >> 24)};
  packet.AppendBytes(little, 4);
  packet.AppendInt32(0);
  for (INT_PTR i = 0; i < types.GetSize(); ++i) {
    packet.AppendText(on ? "A" : "D", 1);
    packet.AppendText(i < keys.GetSize() ? keys[i] : CString(), 22, ' ');
    const CString& type = types[i];
    packet.AppendInt16(static_cast<SHORT>(type.GetLength() > 1 ? std::atoi(type.c_str() + 1) : 0));
  }
  FinishFrame(packet);
}

}  // namespace feldspur
