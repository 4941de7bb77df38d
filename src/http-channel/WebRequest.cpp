/*
 * Cuts the block of a web-service request into texts and works out which server and path they
 * mean. The target text from ReadWebRequest is what ResolveTarget reads; when that sets
 * `isCommand`, the same text is in the form ApplyConfigCommand takes. HeaderLines splits the extra
 * header text. The functions share no state: results go out through return values and the pointers
 * passed in.
 */
#include "Corvath/WebRequest.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "api/Channel.h"

namespace corvath {

namespace {

constexpr char kHttp[] = "http://";
constexpr char kConfig[] = "config:";
// Both prefixes have seven characters, so one length serves every compare and cut below.
constexpr std::size_t kPrefixLength = 7;

// The zero-terminated text at `offset`, ending at the block's end when no zero comes first.
bool TextAt(const BYTE* data, std::size_t length, std::int64_t offset, std::string* out) {
  // The sign is tested first because a negative offset would turn into a huge unsigned one. An
  // offset equal to `length` is refused too, as no byte lies there.
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= length) return false;
  const char* start = reinterpret_cast<const char*>(data) + offset;
  const std::size_t room = length - static_cast<std::size_t>(offset);
  out->assign(start, strnlen(start, room));
  return true;
}

bool AllDigits(const CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

bool ReadWebRequest(const BYTE* data, std::size_t length, WebRequest* out, CString* why) {
  *out = WebRequest();
  if (!data || length < sizeof(ChannelPacketHeader)) {
    why->Format("a request of %d bytes is shorter than its header", static_cast<int>(length));
    return false;
  }
  ChannelPacketHeader header;
  // Copied rather than cast, because `data` need not be aligned for the header type.
  std::memcpy(&header, data, sizeof header);
  // A block of exactly the header's size is valid and leaves the body empty.
  if (length > sizeof header) TextAt(data, length, sizeof header, &out->body);
  if (!TextAt(data, length, header.pathOffset, &out->target) || !TextAt(data, length, header.extra, &out->headers)) {
    why->Format("offsets %d and %d do not both lie inside the request of %d bytes", header.pathOffset, header.extra,
                static_cast<int>(length));
    return false;
  }
  return true;
}

WebTarget ResolveTarget(const std::string& text, const WebServer& configured) {
  WebTarget target;
  target.server = configured;
  if (text.size() > kPrefixLength && text.compare(0, kPrefixLength, kConfig) == 0) {
    target.isCommand = true;
    return target;
  }
  target.path = text;
  if (text.size() <= kPrefixLength || text.compare(0, kPrefixLength, kHttp) != 0) return target;
  const std::size_t slash = text.find('/', kPrefixLength);
  if (slash == std::string::npos) return target;  // no path: the whole text is the path
  CString host(text.substr(kPrefixLength, slash - kPrefixLength).c_str());
  target.path = text.substr(slash);
  // A port written in the URL is the server's port (the host text alone is the name).
  const int colon = host.ReverseFind(':');
  // "web:8080" gives host "web" and port 8080, and "[::1]:80" gives "[::1]" and 80. "[::1]" stays
  // whole, since "1]" after its last colon is not all digits.
  if (colon > 0 && AllDigits(host.Mid(colon + 1)) && host.Find(']') < colon) {
    target.server.port = std::atoi(host.Mid(colon + 1));
    host = host.Left(colon);
  }
  // Without a written port, the configured server's port stays in force.
  target.server.host = host;
  return target;
}

void ApplyConfigCommand(const std::string& text, WebServer* server) {
  if (text.compare(0, kPrefixLength, kConfig) != 0) return;
  const std::string command = text.substr(kPrefixLength);
  const std::size_t equals = command.find('=');
  // The whole name up to "=" must equal "Host", case included.
  if (equals == std::string::npos || command.compare(0, equals, "Host") != 0) return;
  const CString value(command.substr(equals + 1).c_str());
  const int colon = value.Find(':');
  if (colon <= 0) {
    server->host = value;
    return;
  }
  server->host = value.Left(colon);
  // "web:8080" sets port 8080; "web:" sets 0, which stands for the scheme's port.
  server->port = std::atoi(value.Mid(colon + 1));
}

std::vector<std::string> HeaderLines(const std::string& text) {
  std::vector<std::string> lines;
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    // At the last line `end` is the text's size, so `start` passes it and the loop ends.
    start = end + 1;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    std::string name = Trim(line.substr(0, colon));
    // Names are compared in lower case, but the line keeps its spelling: "A: 1" followed by "a: 2"
    // yields just "A: 1".
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool known = false;
    for (const std::string& n : names) known |= n == name;
    if (known) continue;
    names.push_back(name);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace corvath
