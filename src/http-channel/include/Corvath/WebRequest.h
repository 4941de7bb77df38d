// What a request to the web-service channel asks, read from its block without trusting it: the
// body at offset 276, the URL, path or command text at `pathOffset` and the extra request-header
// text at `extra`, each a zero-terminated text inside the block. Also where the text sends the
// request, and the channel's configuration command ("config:Host=host[:port]").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace corvath {

struct WebRequest {
  std::string body;
  std::string target;   // URL, path or command
  std::string headers;  // extra request-header lines
};

// False, with the reason, for a block shorter than its header or offsets outside the block.
bool ReadWebRequest(const BYTE* data, std::size_t length, WebRequest* out, CString* why);

struct WebServer {
  CString host;
  int port = 0;  // 0: the scheme's port
};

struct WebTarget {
  bool isCommand = false;
  WebServer server;
  std::string path;  // the request target as sent on the request line
};

// Where the text sends the POST, starting from the configured server: a text of at most seven
// characters and any text but "http://..." and "config:..." is a path on the configured server;
// "http://host[:port]/path" names the server (a port written there counts); "config:..." of more
// than seven characters is a configuration command.
WebTarget ResolveTarget(const std::string& text, const WebServer& configured);

// Applies "config:Host=value" to `server`; other names and texts without "=" change nothing.
// A value "host:port" sets both, any other value (no ":", or ":" first) only the host.
void ApplyConfigCommand(const std::string& text, WebServer* server);

// The extra header text as lines "Name: value"; a name given twice keeps its first line.
std::vector<std::string> HeaderLines(const std::string& text);

}  // namespace corvath
