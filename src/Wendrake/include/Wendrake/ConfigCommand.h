// ConfigCommand: the text of a request whose service is "config", a command for the socket
// channel itself (after a login the forms tell it the trading server's address and key
// selector). Parsing only; the channel decides what to store.
#pragma once

#include "platform/cstring.h"

struct ConfigCommand {
  // The quoted values named "ip" and "qk" ({"ip":"10.1.2.3:7000","qk":"..."}).
  bool hasIp = false;
  CString ip;
  bool hasQk = false;
  CString qk;
  // The server from "ip:host:port" or "000001|host:port" once quotes and braces are gone.
  bool hasHost = false;
  CString host;
  bool hasPort = false;
  int port = 0;

  static ConfigCommand Parse(const char* text);
};
