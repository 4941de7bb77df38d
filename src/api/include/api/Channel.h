// The channel road between requesters, the channel manager (Brevant) and the channel plug-ins:
// the WM_COPYDATA tags, the 276-byte packet header that starts every reply and push, the request
// record the manager posts to a channel window, the download channel's request record, the
// channel plug-in interface and the two entry points a channel library exports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/types.h"

class CWnd;

// WM_COPYDATA tags (dwData), compared as unsigned numbers. Tags below COPYDATA_REGISTER_PUSH are
// channel numbers of requests sent to the manager.
#define COPYDATA_CHANNEL_REPLY 100   // channel to requester or push window: header + data
#define COPYDATA_REGISTER_PUSH 200   // this tag and every larger one: register the sender for pushes

// Channel numbers in use.
#define CHANNEL_DOWNLOAD 102
#define CHANNEL_DATA 104

// Posted by the manager to a channel window: wParam a ChannelRequest*, lParam 0.
#define WM_CHANNEL_REQUEST 1025  // WM_USER + 1

// Sent by the manager to a channel window from inside the requester's send, for every request,
// before it would post it: wParam a ChannelRequest*, lParam 0. A channel that can write the
// request out at once, with no wait on the network (connected, nothing queued before it, room in
// the socket), takes it and answers 1: the record is then the channel's, as after the post. Any
// other answer leaves it with the manager, which posts it as WM_CHANNEL_REQUEST; a channel takes
// none at once while a request it left is still on its way to it, so the order stays. Channels
// that do not know the message answer 0.
#define WM_CHANNEL_REQUEST_NOW 1026  // WM_USER + 2

// Sent by a program to the manager's window before it closes the manager it started: the answer
// is how many other programs use the manager now (their windows or their requests), so that the
// manager is closed only when nobody else needs it. wParam and lParam 0.
#define WM_CHANNEL_MANAGER_USERS 1088  // WM_USER + 64

// ChannelPacketHeader::kind values.
#define CHANNEL_KIND_REQUEST 0
#define CHANNEL_KIND_REGISTER 201  // real-time registration packet (socket channel)
#define CHANNEL_KIND_PUSH (-1)     // the push key stands as text in pushKey

// What the data sources write into extra of an ordinary request.
#define CHANNEL_REQUEST_EXTRA 52

// Starts every reply and push (and the data-source requests); data follows at offset 276.
// Integers are little-endian; the layout is fixed because it crosses processes.
#pragma pack(push, 1)
struct ChannelPacketHeader {
  char pushKey[4];           // pushes: key character + key number in decimal, zero-terminated
                             // when shorter than the field
  std::int32_t result;       // replies: 0 success, otherwise per channel
  std::int32_t kind;         // CHANNEL_KIND_*
  char message[256];         // replies: zero-terminated text of at most 255 characters
  std::int32_t extra;        // replies: non-zero = compressed data; requests: 52, or the
                             // web-service offset of the extra request-header text
  std::int32_t pathOffset;   // web-service requests: offset of the URL/path text in the packet
};
#pragma pack(pop)

static_assert(sizeof(ChannelPacketHeader) == 276);
static_assert(offsetof(ChannelPacketHeader, pushKey) == 0);
static_assert(offsetof(ChannelPacketHeader, result) == 4);
static_assert(offsetof(ChannelPacketHeader, kind) == 8);
static_assert(offsetof(ChannelPacketHeader, message) == 12);
static_assert(offsetof(ChannelPacketHeader, extra) == 268);
static_assert(offsetof(ChannelPacketHeader, pathOffset) == 272);

// The download channel's request: the whole data of a CHANNEL_DOWNLOAD request, no header in
// front. Texts are single-byte and NUL-terminated within their fields.
#pragma pack(push, 1)
struct FormDownloadRequest {
  char server[100];        // FTP host, or a URL beginning "http"
  char user[17];
  char password[19];       // never logged or shown in the clear
  std::int32_t port;
  char remote[261];
  char local[261];
  char reserved[2];
  std::int32_t mode;       // 1 download (server to local file), 0 upload
};
#pragma pack(pop)

static_assert(sizeof(FormDownloadRequest) == 668);
static_assert(offsetof(FormDownloadRequest, user) == 100);
static_assert(offsetof(FormDownloadRequest, password) == 117);
static_assert(offsetof(FormDownloadRequest, port) == 136);
static_assert(offsetof(FormDownloadRequest, remote) == 140);
static_assert(offsetof(FormDownloadRequest, local) == 401);
static_assert(offsetof(FormDownloadRequest, mode) == 664);

// One routed request, posted to the channel window as WM_CHANNEL_REQUEST. It never leaves the
// manager's process (channel windows are children of the manager's window), so it keeps natural
// alignment: 20 bytes on a 32-bit build, 32 on a 64-bit one. The manager makes it with new and
// the data with malloc; from the post on both belong to the channel, which frees them with
// FreeChannelRequest on every path.
struct ChannelRequest {
  std::int32_t length = 0;     // byte count of data
  HWND requester = nullptr;    // the window that gets the reply; null: no reply is sent
  BYTE reserved[8] = {};
  BYTE* data = nullptr;        // heap copy of the incoming block, null when length is 0
};

inline void FreeChannelRequest(ChannelRequest* request) {
  if (!request) return;
  std::free(request->data);
  delete request;
}

// A channel object: also a window, a child of the manager's main window made by Init.
// The operations in their fixed slot order; keep it.
class IChannelPlugIn {
 public:
  // Creates the channel window as a child of owner; non-zero on success.
  virtual BOOL Init(CWnd* owner) = 0;
  // The target of WM_CHANNEL_REQUEST.
  virtual HWND GetHwnd() = 0;
  // "Channel.ProtoBuf.1", "Channel.ProtoBufDual.1", "Channel.FTP.1", "Channel.HTTP.1".
  virtual const char* GetProgID() = 0;
  // The window that receives server pushes from now on; channels without pushes ignore it.
  virtual void SetRealHandle(HWND window) = 0;
  // Behind the four operations so their slots stay first. Only the creating library's
  // DestroyPlugIn deletes a channel object.
  virtual ~IChannelPlugIn() = default;
};

// Entry points of a channel library, bound by name.
// CreatePlugIn: a new object for a ProgID the library knows (exact, case-sensitive), else null.
// DestroyPlugIn: deletes the object when its ProgID is one of the library's; leaves others alone.
using PFN_CreatePlugIn = IChannelPlugIn* (*)(const char* progId);
using PFN_DestroyPlugIn = void (*)(IChannelPlugIn* plugIn);
