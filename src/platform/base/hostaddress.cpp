#include "platform/hostaddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

namespace orvex {

CString GetFirstIPv4Address() {
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) != 0) return CString();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return CString();
  char text[INET_ADDRSTRLEN] = "";
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
  freeaddrinfo(found);
  return ok ? CString(text) : CString();
}

}  // namespace orvex
