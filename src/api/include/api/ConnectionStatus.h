// The trading connection's state as the socket channel reports it: a status text "TRAY:" +
// word + ">" + host + ":" + port to the channel manager, whose tray tip is the text after
// "TRAY:". The manager hands each tip on to the browser's main window (WM_COPYDATA tagged
// COPYDATA_CONNECTION_STATUS, the tip as NUL-terminated text), where the status bar shows it.
#pragma once

#include <cstring>
#include <string>

#define COPYDATA_CONNECTION_STATUS 8766

// The longest tip that is handed on, terminating NUL included (the tray tip's own limit).
constexpr std::size_t kConnectionTipSize = 128;

enum class ConnectionState { kUnknown, kConnecting, kConnected, kDisconnected };

// The words of the tips; "Connecting" before a first connect, "Reconnect" before each attempt
// after a loss.
inline constexpr const char* kTipConnecting = "Connecting";
inline constexpr const char* kTipReconnect = "Reconnect";
inline constexpr const char* kTipConnected = "Connected";
inline constexpr const char* kTipDisconnected = "Disconnected";

struct ConnectionStatus {
  ConnectionState state = ConnectionState::kUnknown;
  std::string server;  // "host:port"
};

// Reads a tip ("Connected>127.0.0.1:9100"); a tip of another kind reads as kUnknown.
inline ConnectionStatus ReadConnectionTip(const char* tip) {
  ConnectionStatus status;
  const char* mark = tip ? std::strchr(tip, '>') : nullptr;
  if (!mark) return status;
  const std::string word(tip, mark);
  struct Row {
    const char* word;
    ConnectionState state;
  };
  static constexpr Row rows[] = {{kTipConnecting, ConnectionState::kConnecting},
                                 {kTipReconnect, ConnectionState::kConnecting},
                                 {kTipConnected, ConnectionState::kConnected},
                                 {kTipDisconnected, ConnectionState::kDisconnected}};
  for (const Row& row : rows)
    if (word == row.word) status.state = row.state;
  if (status.state != ConnectionState::kUnknown) status.server = mark + 1;
  return status;
}
