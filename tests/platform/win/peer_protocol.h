// What the tests and their helper program ipc_peer agree on: the window class, the messages the
// helper answers, the copy-data tags, and the block pattern and checksum used to compare blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win.h"

namespace ipcpeer {

constexpr const char* kClass = "OrvexIpcPeer";

// Answered by the helper's window
constexpr UINT kAddOne = WM_USER + 1;        // returns wParam + 1
constexpr UINT kAskBack = WM_USER + 2;       // sends kAddOne(wParam) to window lParam, returns that + 1000
constexpr UINT kDone = WM_USER + 3;          // the other peer has finished sending
constexpr UINT kRecordPost = WM_USER + 6;    // posted: remembers wParam
constexpr UINT kReportPosts = WM_USER + 11;  // posted: sends kPostsReport to window wParam
// Notifies kHold to window wParam, answers 1 (ReplyMessage), then sends kAfterAnswer to wParam:
// a channel manager that takes a request and whose channel then delivers the reply.
constexpr UINT kAnswerThenSend = WM_USER + 14;
// Received by the test's window
constexpr UINT kPostsReport = WM_USER + 12;  // wParam: the remembered values as decimal digits
constexpr UINT kHanging = WM_USER + 13;      // the helper is about to hang in its handler
constexpr UINT kHold = WM_USER + 15;         // notified by kAnswerThenSend before its answer
constexpr UINT kAfterAnswer = WM_USER + 16;  // sent by kAnswerThenSend after its answer
constexpr UINT kAnnounce = WM_USER + 100;    // wParam: the helper's window, lParam: its pid
constexpr UINT kNotAccepted = WM_USER + 20;  // a number the helper's window does not accept from others

// WM_COPYDATA tags
constexpr ULONG_PTR kTagBlock = 1;         // returns Checksum of the block
constexpr ULONG_PTR kTagSenderPid = 2;     // returns the sending process id
constexpr ULONG_PTR kTagSenderIsOurs = 3;  // returns 1 when the sender is one of our programs
constexpr ULONG_PTR kTagHang = 4;          // notifies kHanging to wParam's window, then never returns
constexpr ULONG_PTR kTagPostSender = 5;    // returns the process id that posted the last kRecordPost
constexpr ULONG_PTR kTagPrivateSeen = 6;   // returns how many private messages reached the targets
constexpr ULONG_PTR kTagTargets = 7;       // from the helper: the target windows, 32-bit handles
constexpr ULONG_PTR kTagSequence = 8;      // returns how many kTagSequence blocks came before
constexpr ULONG_PTR kTagFromSender = 9;    // returns 1 when wParam's window is the sender's

// The messages a foreign program throws at the helper's targets: the controls' own and the
// programs' messages that carry pointers (the browser's 1025, 1026, 1030, 1031, the data
// sources' 2024, which frees its lParam).
constexpr UINT kPointerMessages[] = {WM_USER + 1, WM_USER + 2, WM_USER + 6, WM_USER + 7, 2024};

inline std::string Pattern(std::size_t size, unsigned seed) {
  std::string block(size, '\0');
  for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
  return block;
}

// FNV-1a over the bytes
inline LRESULT Checksum(const void* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return static_cast<LRESULT>(hash);
}

}  // namespace ipcpeer
