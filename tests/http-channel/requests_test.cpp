// The readers of what requesters send: the web-service request block and where its text points,
// the configuration command, the extra headers, the download request record, download URLs and
// the form-folder rule. No server is needed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Corvath/DownloadRequest.h"
#include "Corvath/WebRequest.h"
#include "Memory/MemoryImpl.h"
#include "api/Channel.h"
#include "corvath_test_util.h"

using namespace corvath;
using corvath_test::WebPacket;

namespace {

// Overwrites the two offsets in place, both counted from the start of the block: where the path
// begins and where the extra headers begin. The packet must already hold a whole header.
void SetOffsets(std::vector<BYTE>& packet, int path, int extra) {
  auto* header = reinterpret_cast<ChannelPacketHeader*>(packet.data());
  header->pathOffset = path;
  header->extra = extra;
}

}  // namespace

TEST(WebRequest, ReadsBodyPathAndHeadersAtTheirOffsets) {
  const auto packet = WebPacket("<x/>", "/svc", "SOAPAction: a");
  WebRequest request;
  CString why;
  ASSERT_TRUE(ReadWebRequest(packet.data(), packet.size(), &request, &why)) << why;
  EXPECT_EQ(request.body, "<x/>");
  EXPECT_EQ(request.target, "/svc");
  EXPECT_EQ(request.headers, "SOAPAction: a");
}

TEST(WebRequest, OffsetsOutsideTheBlockAreRefusedAndTextsStopAtItsEnd) {
  auto packet = WebPacket("body", "/p", "");
  WebRequest request;
  CString why;
  // Each pair has at least one offset that must be refused: negative, equal to the block's size
  // and so one past its last byte, or the largest int, which would overflow if anything were added
  // to it before the comparison.
  for (auto [path, extra] : {std::pair{-1, 290}, std::pair{290, static_cast<int>(packet.size())},
                             std::pair{0x7fffffff, 290}, std::pair{290, -276}}) {
    SetOffsets(packet, path, extra);
    EXPECT_FALSE(ReadWebRequest(packet.data(), packet.size(), &request, &why)) << path << " " << extra;
  }
  // The packet itself is longer; the size passed in is what counts.
  EXPECT_FALSE(ReadWebRequest(packet.data(), 100, &request, &why));
  EXPECT_NE(why.Find("shorter than its header"), -1) << why;
  // No terminating zero: the text ends where the block ends.
  std::vector<BYTE> open(sizeof(ChannelPacketHeader), 0);
  for (char c : std::string("/open")) open.push_back(static_cast<BYTE>(c));
  // Both offsets point at the first byte after the header, where the body starts too, so body and
  // path read the same five characters.
  SetOffsets(open, sizeof(ChannelPacketHeader), sizeof(ChannelPacketHeader));
  ASSERT_TRUE(ReadWebRequest(open.data(), open.size(), &request, &why));
  EXPECT_EQ(request.body, "/open");
  EXPECT_EQ(request.target, "/open");
}

TEST(WebRequest, TheTextDecidesServerAndPath) {
  const WebServer configured{"conf.host", 8080};
  struct Case {
    const char* text;
    bool command;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"", false, "conf.host", 8080, ""},
      {"/a", false, "conf.host", 8080, "/a"},
      {"config:", false, "conf.host", 8080, "config:"},  // seven characters: a path
      {"config:Host=x", true, "conf.host", 8080, ""},
      {"/svc/Quote.asmx", false, "conf.host", 8080, "/svc/Quote.asmx"},
      {"http://web.example/svc?a=1", false, "web.example", 8080, "/svc?a=1"},
      {"http://web.example:81/svc", false, "web.example", 81, "/svc"},
      {"http://web.example", false, "conf.host", 8080, "http://web.example"},
      {"HTTP://web.example/x", false, "conf.host", 8080, "HTTP://web.example/x"},
  };
  for (const Case& c : cases) {
    const WebTarget target = ResolveTarget(c.text, configured);
    EXPECT_EQ(target.isCommand, c.command) << c.text;
    // For a command only the flag is checked; the host, port and path in its row are fillers.
    if (c.command) continue;
    EXPECT_EQ(target.server.host, c.host) << c.text;
    EXPECT_EQ(target.server.port, c.port) << c.text;
    EXPECT_EQ(target.path, c.path) << c.text;
  }
}

TEST(WebRequest, ConfigCommandSetsHostAndPort) {
  // Only "Host=" in this exact case changes anything. A host without a port keeps the old 80, and
  // in ":90" the colon has no host before it, so the whole text becomes the host's name.
  struct Case {
    const char* text;
    const char* host;
    int port;
  } cases[] = {
      {"config:Host=10.0.0.5:8080", "10.0.0.5", 8080},
      {"config:Host=webhost", "webhost", 80},
      {"config:Host=:90", ":90", 80},
      {"config:Port=90", "old", 80},
      {"config:Host", "old", 80},
      {"config:host=x", "old", 80},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh server, so a change made by one cannot hide a failure in the
    // next.
    WebServer server{"old", 80};
    ApplyConfigCommand(c.text, &server);
    EXPECT_EQ(server.host, c.host) << c.text;
    EXPECT_EQ(server.port, c.port) << c.text;
  }
}

TEST(WebRequest, HeaderLinesKeepTheFirstOfEachName) {
  // Names are compared without regard to case, so "soapaction: b" is dropped as a repeat of the
  // first line. Lines with no colon or with nothing before it are dropped too.
  EXPECT_EQ(HeaderLines("SOAPAction: a\r\nContent-Type: text/xml\r\nsoapaction: b\r\nno colon\r\n: x\r\n"),
            (std::vector<std::string>{"SOAPAction: a", "Content-Type: text/xml"}));
  EXPECT_TRUE(HeaderLines("").empty());
}

TEST(DownloadRequest, FieldsAreReadWithinTheirBounds) {
  FormDownloadRequest raw;
  // This fills the numbers as well as the texts, so port, mode and user have to be set after it.
  std::memset(&raw, 'x', sizeof raw);  // no field terminated
  raw.port = 2121;
  raw.mode = 0;
  std::memcpy(raw.user, "tester", 7);
  DownloadJob job;
  CString why;
  ASSERT_TRUE(ReadDownloadRequest(reinterpret_cast<BYTE*>(&raw), sizeof raw, &job, &why));
  // With no zero to stop at, each text ends at the bound of its own field and does not run on into
  // the next one. The user, which has a zero after six letters, stops there although x's follow
  // it.
  EXPECT_EQ(job.server.GetLength(), 100);
  EXPECT_EQ(job.password.GetLength(), 19);
  EXPECT_EQ(job.remote.GetLength(), 261);
  EXPECT_EQ(job.local.GetLength(), 261);
  EXPECT_EQ(job.user, "tester");
  EXPECT_EQ(job.port, 2121);
  EXPECT_EQ(job.mode, 0);
  // A record one byte short is refused whole.
  EXPECT_FALSE(ReadDownloadRequest(reinterpret_cast<BYTE*>(&raw), sizeof raw - 1, &job, &why));
}

TEST(DownloadRequest, UrlsSplitIntoServerPortAndPath) {
  // Here the scheme is read in any case, unlike in ResolveTarget. A text without a scheme is not
  // secure and yet gets port 443. Runs of slashes shrink to one, so //dir//f.xml becomes
  // /dir/f.xml, and a missing path becomes "/".
  struct Case {
    const char* url;
    bool secure;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"https://host:8443//dir//f.xml", true, "host", 8443, "/dir/f.xml"},
      {"HTTPS://host/a.xml", true, "host", 443, "/a.xml"},
      {"http://host/a.xml", false, "host", 80, "/a.xml"},
      {"https://host", true, "host", 443, "/"},
      {"host/x///y", false, "host", 443, "/x/y"},
  };
  for (const Case& c : cases) {
    const DownloadUrl url = SplitDownloadUrl(c.url);
    EXPECT_EQ(url.secure, c.secure) << c.url;
    EXPECT_EQ(url.host, c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.path, c.path) << c.url;
  }
}

TEST(DownloadRequest, OnlyFilesInsideTheFormFolderMayTravel) {
  CMemoryImpl::SetValue("Directory", "Form", "/inst/Form");
  // Doubled slashes and a backslash are accepted as separators below the folder.
  for (const char* inside : {"/inst/Form/a.xml", "/inst/Form/Sub/b.xml", "/inst/Form//Sub\\c.xml"})
    EXPECT_TRUE(IsInsideFormFolder(inside)) << inside;
  // The folder itself is not inside itself, and /inst/Formx shows that a matching start must end
  // at a separator. The path with "/./" is refused although it would lead to a file inside, and a
  // relative path is refused too.
  for (const char* outside : {"/inst/Form", "/inst/Form/", "/inst/Formx/a.xml", "/inst/Form/../config.xml",
                              "/inst/Form/Sub/../../x", "/etc/passwd", "Form/a.xml", "/inst/Form/./a.xml", ""})
    EXPECT_FALSE(IsInsideFormFolder(outside)) << outside;
  // The setting is shared by the whole process, so it is emptied for the tests that follow. The
  // checks above do not end the test when they fail, so this line is still reached.
  CMemoryImpl::SetValue("Directory", "Form", "");
}
