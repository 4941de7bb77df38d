// The packet both request parsers write for the socket channel: the 276-byte channel header, the
// frame head (length, flags, type, the requesting window) and the routing fields of a data
// request.
#pragma once

#include "PacketData.h"
#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace feldspur {

// Frame head bytes.
constexpr BYTE kFlagsPlain = 0xC0;
constexpr BYTE kFlagsEncrypt = 0xC4;
constexpr char kTypeData = '4';
constexpr char kTypeRegister = '6';
// Where the frame starts (its length field) and where a data request's body starts.
constexpr int kFrameOffset = 276;
constexpr int kFrameHeadLength = 14;
constexpr int kBodyOffset = 312;
constexpr int kRegisterRecordsOffset = 290;

struct RequestSettings {
  CString routing;
  CString screen;
  CString service;
  HWND window = nullptr;
  BOOL encrypt = FALSE;
};

// Header (extra 52) and frame head of a data request, up to the body at kBodyOffset.
void BeginDataRequest(CPacketData& packet, const RequestSettings& settings);
// Writes the frame length (packet length minus 280) now that the packet is whole.
void FinishFrame(CPacketData& packet);
// A registration packet (kind 201, type "6"): one 25-byte record per entry of types.
void BuildRegistration(CPacketData& packet, HWND window, const CStringArray& types, const CStringArray& keys, int on);

}  // namespace feldspur
