// The lines between the web view and its page host: every byte of an address comes back as it
// went, a line cannot be split or run on without end, and what is not a line of the protocol is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/pageprotocol.h"

namespace {

using orvex::page::DecodeLine;
using orvex::page::EncodeLine;

TEST(PageProtocol, AddressesComeBackAsTheyWent) {
  const std::string args[] = {"", "about:blank", "http://127.0.0.1:8080/a b?x=1&y=2#z", "a\\nb", "line\nbreak",
                              "cr\rlf\n", std::string("nul\0byte", 8), "\\", "\xED\x95\x9C\xEA\xB8\x80"};
  for (const std::string& arg : args) {
    const std::string line = EncodeLine("go", arg);
    ASSERT_EQ(line.find('\n'), line.size() - 1) << arg;  // one line, whatever the address holds
    std::string word, back;
    ASSERT_TRUE(DecodeLine(std::string_view(line).substr(0, line.size() - 1), &word, &back)) << arg;
    EXPECT_EQ(word, "go");
    EXPECT_EQ(back, arg);
  }
}

TEST(PageProtocol, WhatIsNotALineOfTheProtocolIsRefused) {
  const std::string bad[] = {"", " leading", "go a\\", "go a\\x", "go \\t",
                             "go " + std::string(orvex::page::kMaxLine, 'a')};
  for (const std::string& line : bad) {
    std::string word, arg;
    EXPECT_FALSE(DecodeLine(line, &word, &arg)) << line.substr(0, 20);
  }
}

TEST(PageProtocol, SplittingKeepsAPartLineAndRefusesOneWithoutEnd) {
  std::string buffer = "ready\ncomplete http://a/\ncli";
  std::string seen;
  EXPECT_TRUE(orvex::page::SplitLines(buffer, [&](std::string_view line) { seen += std::string(line) + "|"; }));
  EXPECT_EQ(seen, "ready|complete http://a/|");
  EXPECT_EQ(buffer, "cli");
  buffer += std::string(orvex::page::kMaxLine, 'k');
  EXPECT_FALSE(orvex::page::SplitLines(buffer, [](std::string_view) {}));
}

}  // namespace
