// The manager's parts that need no window: the close watch's decisions, the dump lines, the
// starring of credentials and where plug-in libraries may come from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DumpList.h"
#include "PlugInList.h"
#include "ProgramWatch.h"
#include "api/Channel.h"

namespace {

using brevant::ProgramWatch;
using Step = ProgramWatch::Step;

TEST(ProgramWatch, NeverClosesBeforeAClientWasSeen) {
  ProgramWatch watch;
  // An absence counts only once a client has been present, so a manager started first isn't told
  // to close while it is still waiting for one.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(watch.OnTick(false, false), Step::kNone);
  EXPECT_FALSE(watch.Seen());
}

TEST(ProgramWatch, ClosesAfterFiveMissesAndOneMoreWait) {
  // Either client alone, designer or browser, is enough to arm the watch, so the whole sequence
  // runs once for each.
  for (bool designerSeen : {true, false}) {
    ProgramWatch watch;
    EXPECT_EQ(watch.OnTick(designerSeen, !designerSeen), Step::kNone);
    EXPECT_EQ(watch.OnTick(false, false), Step::kRecheck);
    // Each failed recheck adds one miss and still answers kWait, up to and including miss number
    // kRechecks. Only the call after that closes, so the last miss gets its full wait too.
    for (int miss = 1; miss <= ProgramWatch::kRechecks; ++miss) {
      EXPECT_EQ(watch.Recheck(false), Step::kWait);
      EXPECT_EQ(watch.Misses(), miss);
    }
    // The last wait is over: closed even if the browser turned up just now.
    EXPECT_EQ(watch.Recheck(true), Step::kClose);
  }
}

TEST(ProgramWatch, BrowserBackWithinTheRechecksKeepsTheManager) {
  ProgramWatch watch;
  watch.OnTick(false, true);
  // An ASSERT, because the rechecks below only mean something once the tick has opened a round of
  // them.
  ASSERT_EQ(watch.OnTick(false, false), Step::kRecheck);
  EXPECT_EQ(watch.Recheck(false), Step::kWait);
  EXPECT_EQ(watch.Recheck(false), Step::kWait);
  EXPECT_EQ(watch.Recheck(true), Step::kResume);
  // Resuming leaves the count at the two misses it had; it is back to 0 by the time the next round
  // opens.
  EXPECT_EQ(watch.Misses(), 2);
  // The next disappearance starts counting afresh.
  EXPECT_EQ(watch.OnTick(false, true), Step::kNone);
  ASSERT_EQ(watch.OnTick(false, false), Step::kRecheck);
  EXPECT_EQ(watch.Misses(), 0);
}

TEST(DumpLines, SixteenBytesPerLineThenTheRest) {
  struct Case {
    std::string data;
    std::vector<std::string> lines;  // after the time line
  };
  // The width of the hex column: 16 bytes take 16 * 2 digits + 15 spaces = 47, and 5 more spaces
  // set off the text. A rest line is always written, so empty data or an exact multiple of 16 ends
  // in a line of just these 52 spaces.
  const std::string blank(52, ' ');
  const Case cases[] = {
      {"", {blank}},
      {"0123456789ABCDEF", {"30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46     0123456789ABCDEF", blank}},
      {std::string("AB\0\x7F\xFF", 5), {"41 42 00 7F FF                                      AB..."}},
      {"0123456789ABCDEFx",
       {"30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46     0123456789ABCDEF",
        "78                                                  x"}},
  };
  // tm counts years from 1900 and months from 0, so 124 and 0 give 2024-01.
  std::tm time{};
  time.tm_year = 124;
  time.tm_mon = 0;
  time.tm_mday = 31;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 7;
  for (const Case& c : cases) {
    // The length goes along with the pointer, so the zero byte in the third case is dumped as 00
    // and doesn't end the data.
    const auto lines = brevant::FormatDump(reinterpret_cast<const BYTE*>(c.data.data()),
                                           static_cast<int>(c.data.size()), time);
    // Must stop the test on a mismatch, as the loop below indexes lines by the expected count; the
    // extra one is the time line.
    ASSERT_EQ(lines.size(), c.lines.size() + 1) << c.data;
    EXPECT_EQ(lines[0], "2024-01-31 09:05:07");
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(std::string(lines[i + 1]), c.lines[i]) << c.data;
  }
}

TEST(DumpLines, DownloadPasswordIsStarredWholeAndNothingElseChanges) {
  FormDownloadRequest request{};
  std::strcpy(request.user, "orvex");
  std::strcpy(request.password, "pw");
  request.port = 21;
  const auto* bytes = reinterpret_cast<const BYTE*>(&request);
  const auto masked = brevant::MaskCredentials(bytes, sizeof request, true);
  ASSERT_EQ(masked.size(), sizeof request);
  const size_t at = offsetof(FormDownloadRequest, password);
  for (size_t i = 0; i < sizeof request; ++i) {
    // The whole array is starred, not just the two characters of "pw", so the dump doesn't give
    // away the password's length.
    const bool inPassword = i >= at && i < at + sizeof request.password;
    EXPECT_EQ(masked[i], inPassword ? '*' : bytes[i]) << i;
  }
  // A short block is starred as far as it reaches.
  EXPECT_EQ(brevant::MaskCredentials(bytes, 120, true).back(), '*');
}

// The sign-in's user and password are values like any other: only what routes a request shows.
TEST(DumpList, RequestValuesAreStarredAndRegistrationsShown) {
  // Behind the header come 36 bytes that stay readable, with "LOGIN" at offset 28; the body
  // follows them and is starred one for one, which keeps the block's length.
  std::vector<BYTE> signIn(sizeof(ChannelPacketHeader) + 36, 0);
  signIn[sizeof(ChannelPacketHeader) + 5] = '4';
  std::memcpy(signIn.data() + sizeof(ChannelPacketHeader) + 28, "LOGIN", 5);
  const std::string body = R"({"In":{"UserId":"demo","Password":"demo1234"}})";
  signIn.insert(signIn.end(), body.begin(), body.end());
  const auto shown = brevant::MaskCredentials(signIn.data(), static_cast<int>(signIn.size()), false);
  EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + sizeof(ChannelPacketHeader) + 36, signIn.begin()));
  EXPECT_EQ(std::string(shown.begin() + sizeof(ChannelPacketHeader) + 36, shown.end()), std::string(body.size(), '*'));

  std::vector<BYTE> registration = signIn;
  // Only the kind differs from the sign-in above, so it alone decides that the same bytes come
  // back unchanged.
  reinterpret_cast<ChannelPacketHeader*>(registration.data())->kind = CHANNEL_KIND_REGISTER;
  EXPECT_EQ(brevant::MaskCredentials(registration.data(), static_cast<int>(registration.size()), false), registration);
  // Another channel's request (a text behind the header) shows its header only.
  std::vector<BYTE> web(sizeof(ChannelPacketHeader), 0);
  // At 27 characters this is shorter than the 36 bytes a sign-in shows, yet none of it may stay
  // readable.
  const std::string text = "user=demo&password=demo1234";
  web.insert(web.end(), text.begin(), text.end());
  const auto webShown = brevant::MaskCredentials(web.data(), static_cast<int>(web.size()), false);
  EXPECT_EQ(std::string(webShown.begin() + sizeof(ChannelPacketHeader), webShown.end()), std::string(text.size(), '*'));
}

TEST(PlugInModules, OnlyBareFileNamesLoadFromTheBinFolder) {
  struct Case {
    const char* module;
    const char* path;  // nullptr: refused
  };
  const Case cases[] = {
      {"Wendrake.dll", "/opt/orvex/bin/Wendrake.dll"},
      {"../Wendrake.dll", nullptr},
      {"plugins/Wendrake.dll", nullptr},
      {"plugins\\Wendrake.dll", nullptr},
      {"/tmp/Wendrake.dll", nullptr},
      {"..", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    CString path;
    EXPECT_EQ(brevant::ModulePath("/opt/orvex/bin", c.module, &path), c.path != nullptr) << c.module;
    // A refused module must leave the path empty as well as return false; each case starts with
    // its own empty CString, so no earlier result carries over.
    EXPECT_EQ(path, c.path ? c.path : "") << c.module;
  }
}

}  // namespace
