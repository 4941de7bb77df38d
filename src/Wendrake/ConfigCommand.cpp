/*
 * Reads a server address and a key out of a command text without a JSON parser. Parse takes the
 * quoted ip and qk values from the original text, then strips quotes and braces from a copy to
 * split host and port.
 */
#include "Wendrake/ConfigCommand.h"

#include <cstdlib>

namespace {

// The text between the two double quotes that follow the colon after the quoted name.
bool QuotedValue(const CString& text, const char* quotedName, CString* value) {
  const int name = text.Find(quotedName);
  if (name < 0) return false;
  const int colon = text.Find(':', name);
  if (colon < 0) return false;
  // The search starts at the colon, so the quotes around the name itself are not taken for the
  // value's.
  const int open = text.Find('"', colon);
  if (open < 0) return false;
  const int close = text.Find('"', open + 1);
  if (close < 0) return false;
  *value = text.Mid(open + 1, close - open - 1);
  return true;
}

void SplitServer(const CString& rest, ConfigCommand* command) {
  command->hasHost = true;
  const int colon = rest.Find(':');
  if (colon < 0) {
    command->host = rest;
    return;
  }
  command->host = rest.Left(colon);
  command->hasPort = true;
  // atoi stops at the first character that is no digit: from {"ip":"host:7000","qk":"x"} it gets
  // "7000,qk:x" and returns 7000. Text without leading digits gives 0 with hasPort still true.
  command->port = std::atoi(rest.Mid(colon + 1));
}

}  // namespace

ConfigCommand ConfigCommand::Parse(const char* text) {
  ConfigCommand command;
  const CString original(text ? text : "");
  command.hasIp = QuotedValue(original, "\"ip\"", &command.ip);
  command.hasQk = QuotedValue(original, "\"qk\"", &command.qk);

  CString plain = original;
  plain.Remove('"');
  plain.Remove('{');
  plain.Remove('}');
  const int ip = plain.Find("ip:");
  if (ip >= 0) {
    SplitServer(plain.Mid(ip + 3), &command);
    return command;
  }
  // This form is tried only when no ip: was found; if neither is there, hasHost and hasPort keep
  // their initial values.
  const int prefixed = plain.Find("000001|");
  if (prefixed >= 0) SplitServer(plain.Mid(prefixed + 7), &command);
  return command;
}
