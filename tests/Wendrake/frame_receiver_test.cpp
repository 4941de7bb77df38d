#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Memory/MemoryImpl.h"
#include "Wendrake/FrameReceiver.h"
#include "Wendrake/PacketLog.h"
#include "wendrake_test_util.h"

using namespace wtest;

namespace {

struct Delivery {
  std::uint32_t window;  // the 4 window bytes read big-endian
  Bytes block;
};

class RecordingSink : public IFrameSink {
 public:
  virtual ~RecordingSink() = default;
  void OnReply(const BYTE window[4], const std::vector<BYTE>& block) override {
    replies.push_back({wendrake::ReadBE32(window), block});
  }
  void OnPush(const std::vector<BYTE>& block) override { pushes.push_back(block); }
  void OnStatus(const char* text) override { status.emplace_back(text); }

  std::vector<Delivery> replies;
  std::vector<Bytes> pushes;
  std::vector<std::string> status;
};

std::string Compressed(const std::string& text) {
  CCompressImpl zip;
  char* out = nullptr;
  int length = 0;
  EXPECT_TRUE(zip.Compress(&out, &length, text.data(), static_cast<int>(text.size())));
  std::string packed(out, length);
  std::free(out);
  return packed;
}

BOOL Feed(FrameReceiver& r, const Bytes& bytes) { return r.Feed(bytes.data(), bytes.size()); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class FrameReceiverTest : public ::testing::Test {
 protected:
  RecordingSink sink;
  FrameReceiver receiver{sink};
};

}  // namespace

TEST_F(FrameReceiverTest, SingleReplyBecomesHeaderPayloadAndZero) {
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '4', "hello", 0x0A0B0C0D)));
  ASSERT_EQ(sink.replies.size(), 1u);
  const Bytes& block = sink.replies[0].block;
  EXPECT_EQ(sink.replies[0].window, 0x0A0B0C0Du);
  ASSERT_EQ(block.size(), 276u + 5 + 1);
  EXPECT_EQ(HeaderOf(block).result, 0);
  EXPECT_EQ(HeaderOf(block).kind, 0);
  EXPECT_EQ(Text(block, 276), std::string("hello\0", 6));
  EXPECT_EQ(sink.status, std::vector<std::string>{"Recv 4 0"});
}

// Frames arrive in pieces of any size, several in one read; none is taken before it is whole.
TEST_F(FrameReceiverTest, FramesAreCutFromAStreamReadInAnyPieces) {
  const Bytes stream = Join({Frame(0xC0, '4', "one"), Frame(0xC0, '4', ""), Frame(0xC0, '4', "three")});
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{14}, stream.size()}) {
    SCOPED_TRACE(piece);
    RecordingSink s;
    FrameReceiver r(s);
    for (std::size_t at = 0; at < stream.size(); at += piece)
      ASSERT_TRUE(r.Feed(stream.data() + at, std::min(piece, stream.size() - at)));
    ASSERT_EQ(s.replies.size(), 3u);
    EXPECT_EQ(Text(s.replies[0].block, 276), std::string("one\0", 4));
    EXPECT_EQ(s.replies[1].block.size(), 277u);  // an empty reply is delivered at once, not held back
    EXPECT_EQ(Text(s.replies[2].block, 276), std::string("three\0", 6));
    EXPECT_EQ(r.Buffered(), 0u);
  }
}

TEST_F(FrameReceiverTest, ReplyInThreePartsReachesTheRequesterOnce) {
  ASSERT_TRUE(Feed(receiver, Join({Frame(0x80, '4', "ab"), Frame(0x00, '4', "cd"), Frame(0x41, '4', "ef"),
                                  Frame(0x40, '4', "gh", 0x55)})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(sink.replies[0].window, 0x55u);
  EXPECT_EQ(sink.replies[0].block.size(), 276u + 8 + 1);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("abcdefgh\0", 9));
}

TEST_F(FrameReceiverTest, PartsWithoutAFirstPartAreDroppedNotDeliveredHeaderless) {
  LogCapture log;
  ASSERT_TRUE(Feed(receiver, Join({Frame(0x00, '4', "stray"), Frame(0x40, '4', "end"), Frame(0xC0, '4', "ok")})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("ok\0", 3));
  EXPECT_EQ(log.Count("without a first part dropped"), 2);
}

TEST_F(FrameReceiverTest, PushRecordsGoOutOneByOneWithTheirKeys) {
  LogCapture log;
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '5', PushRecord('S', 0x0C, "quote-1") + PushRecord('K', 0xFF, "q2"))));
  ASSERT_EQ(sink.pushes.size(), 2u);
  EXPECT_STREQ(HeaderOf(sink.pushes[0]).pushKey, "Sc");
  EXPECT_EQ(HeaderOf(sink.pushes[0]).kind, CHANNEL_KIND_PUSH);
  EXPECT_EQ(sink.pushes[0].size(), 7u + 277);
  EXPECT_EQ(Text(sink.pushes[0], 276), std::string("quote-1\0", 8));
  // A number of 0x80 and above is the byte it is: two digits inside the 4-byte key field.
  EXPECT_STREQ(HeaderOf(sink.pushes[1]).pushKey, "Kff");
  EXPECT_EQ(HeaderOf(sink.pushes[1]).result, 0);
  EXPECT_EQ(HeaderOf(sink.pushes[1]).kind, CHANNEL_KIND_PUSH);
  EXPECT_EQ(log.Count("diff packet len"), 1);
  EXPECT_TRUE(sink.status.empty());
}

TEST_F(FrameReceiverTest, PushRecordRunningPastThePayloadEndsIt) {
  LogCapture log;
  std::string payload = PushRecord('S', 1, "good") + PushRecord('S', 2, "cut-short");
  payload.resize(payload.size() - 3);
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xC0, '5', payload), Frame(0xC0, '5', PushRecord('S', 3, "next"))})));
  ASSERT_EQ(sink.pushes.size(), 2u);
  EXPECT_STREQ(HeaderOf(sink.pushes[0]).pushKey, "S1");
  EXPECT_STREQ(HeaderOf(sink.pushes[1]).pushKey, "S3");
  EXPECT_EQ(log.Count("runs past the payload"), 1);
}

TEST_F(FrameReceiverTest, CompressedPayloadsAreInflated) {
  const std::string body(5000, 'z');
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xD0, '4', Compressed(body)),
                                  Frame(0xD0, '5', Compressed(PushRecord('S', 1, "zipped")))})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), body + '\0');
  ASSERT_EQ(sink.pushes.size(), 1u);
  EXPECT_EQ(Text(sink.pushes[0], 276), std::string("zipped\0", 7));
}

// A frame whose payload will not inflate is dropped alone; the frames behind it still count.
TEST_F(FrameReceiverTest, BrokenCompressedFrameIsDroppedAndTheStreamGoesOn) {
  std::string broken = Compressed("some reply text");
  broken[broken.size() / 2] ^= 0x5A;
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xD0, '4', broken), Frame(0xC0, '4', "after")})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("after\0", 6));
  EXPECT_EQ(sink.status, (std::vector<std::string>{"Decompress Error", "Recv 4 0"}));
}

TEST_F(FrameReceiverTest, ErrorFrameAnswersWithItsTextAndTheStreamGoesOn) {
  const std::string longText(300, 'e');
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xC8, '4', std::string("no such service\0junk", 20), 0x77),
                                  Frame(0xC8, '4', longText), Frame(0xC0, '4', "next")})));
  ASSERT_EQ(sink.replies.size(), 3u);
  EXPECT_EQ(sink.replies[0].window, 0x77u);
  EXPECT_EQ(sink.replies[0].block.size(), 277u);
  EXPECT_EQ(HeaderOf(sink.replies[0].block).result, -1);
  EXPECT_STREQ(HeaderOf(sink.replies[0].block).message, "no such service");
  EXPECT_EQ(std::strlen(HeaderOf(sink.replies[1].block).message), 255u);
  EXPECT_EQ(Text(sink.replies[2].block, 276), std::string("next\0", 5));
}

TEST_F(FrameReceiverTest, LengthBoundsAreTenToOneMebibyte) {
  const std::string biggest(1048576 - 10, 'b');
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '4', biggest)));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(sink.replies[0].block.size(), 276u + biggest.size() + 1);

  for (std::uint32_t wrong : {9u, 1048577u, 0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(wrong);
    RecordingSink s;
    FrameReceiver r(s);
    Bytes head = Frame(0xC0, '4', "abcd");
    wendrake::WriteBE32(head.data(), wrong);
    EXPECT_FALSE(Feed(r, head));
    EXPECT_TRUE(s.replies.empty());
    EXPECT_EQ(r.Buffered(), 0u);
  }
}

// After a wrong length the receiver picks up at the next compressed frame buffered behind it,
// also when the bad frame itself is a compressed one (its magic must not be found again).
TEST_F(FrameReceiverTest, WrongLengthResynchronisesOnTheNextCompressedFrame) {
  Bytes bad = Frame(0xD0, '4', Compressed("lost"));
  wendrake::WriteBE32(bad.data(), 5);
  ASSERT_TRUE(Feed(receiver, Join({bad, Frame(0xD0, '4', Compressed("found")), Frame(0xC0, '4', "plain")})));
  ASSERT_EQ(sink.replies.size(), 2u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("found\0", 6));
  EXPECT_EQ(Text(sink.replies[1].block, 276), std::string("plain\0", 6));
}

TEST_F(FrameReceiverTest, GarbageWithoutAFrameToFollowGivesUpTheStream) {
  Bytes garbage(64);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<BYTE>(0xA7 * i + 0x3D);
  EXPECT_FALSE(Feed(receiver, garbage));
  receiver.Reset();
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '4', "fresh")));
  EXPECT_EQ(sink.replies.size(), 1u);
}

TEST_F(FrameReceiverTest, ResetForgetsHalfAFrameAndHalfAReply) {
  const Bytes frame = Frame(0xC0, '4', "half");
  ASSERT_TRUE(Feed(receiver, Join({Frame(0x80, '4', "first part")})));
  ASSERT_TRUE(receiver.Feed(frame.data(), frame.size() / 2));
  receiver.Reset();
  ASSERT_TRUE(Feed(receiver, Join({Frame(0x40, '4', "end"), Frame(0xC0, '4', "whole")})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("whole\0", 6));
}

TEST_F(FrameReceiverTest, OtherTypesAreReportedAndDropped) {
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xC0, '7', "???"), Frame(0xC0, '4', "ok")})));
  EXPECT_EQ(sink.status, (std::vector<std::string>{"Recv 7 0", "Recv 4 0"}));
  EXPECT_EQ(sink.replies.size(), 1u);
}

// Frame dumps are written only when packet logs are asked for, and a peer that sends odd frame
// after frame cannot fill the disk with them: so many files of at most 64 KiB, then none.
TEST_F(FrameReceiverTest, PacketDumpsAreOptInAndBounded) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "wendrake_dumps";
  fs::remove_all(folder);
  CMemoryImpl::SetValue("Directory", "Log", folder.c_str());
  const Bytes twoRecords = Frame(0xC0, '5', PushRecord('S', 1, "a") + PushRecord('S', 1, "b"));
  CMemoryImpl::SetValue("Application", "LogPacket", "No");
  ASSERT_TRUE(Feed(receiver, twoRecords));
  EXPECT_FALSE(fs::exists(folder / "pkt"));

  CMemoryImpl::SetValue("Application", "LogPacket", "Yes");
  const std::string big(30000, 'q');
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '5', PushRecord('S', 1, big) + PushRecord('S', 1, big) + PushRecord('S', 1, big))));
  for (int i = 0; i < PacketLog::kMaxDumps + 50; ++i) ASSERT_TRUE(Feed(receiver, twoRecords));
  int files = 0;
  std::uintmax_t largest = 0;
  for (const auto& entry : fs::directory_iterator(folder / "pkt")) {
    ++files;
    largest = std::max(largest, entry.file_size());
  }
  EXPECT_EQ(files, PacketLog::kMaxDumps);
  EXPECT_LT(largest, 64u * 1024 * 5) << "a hex dump of at most 64 KiB";
  CMemoryImpl::SetValue("Application", "LogPacket", "No");
  fs::remove_all(folder);
}
