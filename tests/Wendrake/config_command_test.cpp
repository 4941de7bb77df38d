/*
 * Runs a table of command texts through ConfigCommand::Parse and checks each optional value
 * together with its has-flag; a value is compared only where the row expects one.
 */
#include <gtest/gtest.h>

#include "Wendrake/ConfigCommand.h"

TEST(ConfigCommand, ReadsTheServerAndTheQuotedValues) {
  struct Case {
    const char* text;
    const char* ip;  // null: no ip value
    const char* qk;  // null: no qk value
    const char* host;  // null: host unchanged
    int port;          // -1: port unchanged
  } cases[] = {
      {R"({"ip":"10.1.2.3:7000"})", "10.1.2.3:7000", nullptr, "10.1.2.3", 7000},
      {R"({"ip":"10.1.2.3:7000","qk":"ABCD5FGHIJKLMN"})", "10.1.2.3:7000", "ABCD5FGHIJKLMN", "10.1.2.3", 7000},
      {R"({"qk":"Q1","ip":"host.example"})", "host.example", "Q1", "host.example", -1},
      {"000001|192.168.0.9:9100", nullptr, nullptr, "192.168.0.9", 9100},
      {"nothing to see", nullptr, nullptr, nullptr, -1},
      {"", nullptr, nullptr, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ConfigCommand command = ConfigCommand::Parse(c.text);
    EXPECT_EQ(command.hasIp, c.ip != nullptr);
    if (c.ip) {
      EXPECT_STREQ(command.ip, c.ip);
    }
    EXPECT_EQ(command.hasQk, c.qk != nullptr);
    if (c.qk) {
      EXPECT_STREQ(command.qk, c.qk);
    }
    EXPECT_EQ(command.hasHost, c.host != nullptr);
    if (c.host) {
      EXPECT_STREQ(command.host, c.host);
    }
    EXPECT_EQ(command.hasPort, c.port >= 0);
    if (c.port >= 0) {
      EXPECT_EQ(command.port, c.port);
    }
  }
}
