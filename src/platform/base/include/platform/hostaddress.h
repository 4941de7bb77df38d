// The address of this computer as a person asking for remote support reads it out: the first
// IPv4 address its host name resolves to.
#pragma once

#include "platform/cstring.h"

namespace orvex {
// Dotted form ("192.168.0.7"), or "" when the name has no IPv4 address.
CString GetFirstIPv4Address();
}  // namespace orvex
