/*
 * Feeds hand-built byte streams to FrameReceiver and checks what reaches its IFrameSink: replies
 * with their window, push records and status lines. Tests join frames into one stream, pass it on
 * in one or several reads, and look at what the recording sink has kept in order of arrival. In
 * the flag byte 0x80 opens a reply, 0x40 ends it, 0x10 marks a compressed payload and 0x08 an
 * error, so 0xC0 is a reply complete in one frame. Delivered blocks begin with a 276-byte header
 * and end with a zero byte.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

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

// Keeps copies of all it is given, so a test can look at the results after Feed has returned.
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

// Compress hands back a buffer that the caller must free. The string is built with its length
// because packed bytes may contain zeros.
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
  // Declared before receiver, which is constructed with it: members are initialised in this order.
  RecordingSink sink;
  FrameReceiver receiver{sink};
};

}  // namespace

TEST_F(FrameReceiverTest, SingleReplyBecomesHeaderPayloadAndZero) {
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '4', "hello", 0x0A0B0C0D)));
  ASSERT_EQ(sink.replies.size(), 1u);
  const Bytes& block = sink.replies[0].block;
  EXPECT_EQ(sink.replies[0].window, 0x0A0B0C0Du);
  // Header, the five bytes of "hello" and the closing zero: 282 bytes.
  ASSERT_EQ(block.size(), 276u + 5 + 1);
  EXPECT_EQ(HeaderOf(block).result, 0);
  EXPECT_EQ(HeaderOf(block).kind, 0);
  // The length is given so that the closing zero is compared too; a plain literal would stop
  // before it.
  EXPECT_EQ(Text(block, 276), std::string("hello\0", 6));
  EXPECT_EQ(sink.status, std::vector<std::string>{"Recv 4 0"});
}

// Frames arrive in pieces of any size, several in one read; none is taken before it is whole.
TEST_F(FrameReceiverTest, FramesAreCutFromAStreamReadInAnyPieces) {
  const Bytes stream = Join({Frame(0xC0, '4', "one"), Frame(0xC0, '4', ""), Frame(0xC0, '4', "three")});
  // One byte at a time splits every field, 7 and 14 cut at changing places within the frames, and
  // the last size brings all three frames in a single read.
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
    // Nothing may stay behind once the last frame has been taken.
    EXPECT_EQ(r.Buffered(), 0u);
  }
}

TEST_F(FrameReceiverTest, ReplyInThreePartsReachesTheRequesterOnce) {
  // The frame with 0x41 does not end the reply although 0x40 is set: with the low bit also set,
  // more follows. Ending there would deliver "abcdef" and leave "gh" without a first part. The
  // window delivered is the one on the closing frame, 0x55.
  ASSERT_TRUE(Feed(receiver, Join({Frame(0x80, '4', "ab"), Frame(0x00, '4', "cd"), Frame(0x41, '4', "ef"),
                                  Frame(0x40, '4', "gh", 0x55)})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(sink.replies[0].window, 0x55u);
  EXPECT_EQ(sink.replies[0].block.size(), 276u + 8 + 1);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("abcdefgh\0", 9));
}

TEST_F(FrameReceiverTest, PartsWithoutAFirstPartAreDroppedNotDeliveredHeaderless) {
  LogCapture log;
  // Both the middle part and the closing part are dropped, each with its own log line, and the
  // complete reply behind them is not affected.
  ASSERT_TRUE(Feed(receiver, Join({Frame(0x00, '4', "stray"), Frame(0x40, '4', "end"), Frame(0xC0, '4', "ok")})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("ok\0", 3));
  EXPECT_EQ(log.Count("without a first part dropped"), 2);
}

TEST_F(FrameReceiverTest, PushRecordsGoOutOneByOneWithTheirKeys) {
  LogCapture log;
  // Two records share one frame, and each becomes a block of its own with its own header. The
  // frame is logged once because its first record is shorter than the payload. Unlike replies,
  // pushes leave no status line.
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '5', PushRecord('S', 0x0C, "quote-1") + PushRecord('K', 0xFF, "q2"))));
  ASSERT_EQ(sink.pushes.size(), 2u);
  EXPECT_EQ(HeaderOf(sink.pushes[0]).kind, CHANNEL_KIND_PUSH);
  EXPECT_EQ(sink.pushes[0].size(), 7u + 277);
  EXPECT_EQ(Text(sink.pushes[0], 276), std::string("quote-1\0", 8));
  // The second key, "K255", fills the whole 4-byte field; a zero result shows that no digit or
  // terminator has spilled out of it.
  EXPECT_EQ(HeaderOf(sink.pushes[1]).result, 0);
  EXPECT_EQ(HeaderOf(sink.pushes[1]).kind, CHANNEL_KIND_PUSH);
  EXPECT_EQ(log.Count("diff packet len"), 1);
  EXPECT_TRUE(sink.status.empty());
}

// The key number is written in decimal, as the registration's type names it ("S12" registers
// number 12): every number a byte holds fits the 4-byte field, the rest of which is zero.
TEST_F(FrameReceiverTest, PushKeyNamesTheRegisteredTypeForEveryNumber) {
  const struct {
    BYTE number;
    const char* key;
  } cases[] = {{0, "S0\0\0"}, {5, "S5\0\0"}, {9, "S9\0\0"}, {10, "S10\0"}, {12, "S12\0"},
               {99, "S99\0"}, {100, "S100"}, {255, "S255"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.number));
    // The sink is shared by all rows, so earlier pushes must go before the count is checked.
    sink.pushes.clear();
    ASSERT_TRUE(Feed(receiver, Frame(0xC0, '5', PushRecord('S', c.number, "q"))));
    ASSERT_EQ(sink.pushes.size(), 1u);
    // Compared over exactly four bytes: "S100" and "S255" leave no room for a terminator, so
    // string functions would read on past the field.
    EXPECT_EQ(std::string(HeaderOf(sink.pushes[0]).pushKey, 4), std::string(c.key, 4));
    EXPECT_EQ(HeaderOf(sink.pushes[0]).result, 0) << "the key stays inside its field";
  }
}

TEST_F(FrameReceiverTest, PushRecordRunningPastThePayloadEndsIt) {
  LogCapture log;
  std::string payload = PushRecord('S', 1, "good") + PushRecord('S', 2, "cut-short");
  // Cuts three bytes off the second record before the frame is built. The frame's own length is
  // therefore right and only the record's length reaches too far, which is why the next frame is
  // still found and delivers S3.
  payload.resize(payload.size() - 3);
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xC0, '5', payload), Frame(0xC0, '5', PushRecord('S', 3, "next"))})));
  ASSERT_EQ(sink.pushes.size(), 2u);
  EXPECT_STREQ(HeaderOf(sink.pushes[0]).pushKey, "S1");
  EXPECT_STREQ(HeaderOf(sink.pushes[1]).pushKey, "S3");
  EXPECT_EQ(log.Count("runs past the payload"), 1);
}

TEST_F(FrameReceiverTest, CompressedPayloadsAreInflated) {
  const std::string body(5000, 'z');
  // The push payload is packed as a whole, so it has to be inflated before its records can be
  // split.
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
  // Damages one byte in the middle and keeps the size, so the frame length still leads to the next
  // frame.
  broken[broken.size() / 2] ^= 0x5A;
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xD0, '4', broken), Frame(0xC0, '4', "after")})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("after\0", 6));
  // The broken frame reports only the error; "Recv 4 0" belongs to the frame after it.
  EXPECT_EQ(sink.status, (std::vector<std::string>{"Decompress Error", "Recv 4 0"}));
}

TEST_F(FrameReceiverTest, ErrorFrameAnswersWithItsTextAndTheStreamGoesOn) {
  const std::string longText(300, 'e');
  // The message ends at the first zero, so "junk" is left out. An error frame still answers the
  // requester: it keeps its window and gives a block of header and closing zero only, 277 bytes,
  // with result -1.
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xC8, '4', std::string("no such service\0junk", 20), 0x77),
                                  Frame(0xC8, '4', longText), Frame(0xC0, '4', "next")})));
  ASSERT_EQ(sink.replies.size(), 3u);
  EXPECT_EQ(sink.replies[0].window, 0x77u);
  EXPECT_EQ(sink.replies[0].block.size(), 277u);
  EXPECT_EQ(HeaderOf(sink.replies[0].block).result, -1);
  EXPECT_STREQ(HeaderOf(sink.replies[0].block).message, "no such service");
  // The 300 characters are cut to 255, which leaves the message terminated.
  EXPECT_EQ(std::strlen(HeaderOf(sink.replies[1].block).message), 255u);
  EXPECT_EQ(Text(sink.replies[2].block, 276), std::string("next\0", 5));
}

TEST_F(FrameReceiverTest, LengthBoundsAreTenToOneMebibyte) {
  // The length field counts 10 more head bytes besides the payload, so this payload brings it to
  // exactly 1048576, the largest value accepted.
  const std::string biggest(1048576 - 10, 'b');
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '4', biggest)));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(sink.replies[0].block.size(), 276u + biggest.size() + 1);

  // The values just outside both bounds, then zero and extremes that would turn negative or wrap
  // if handled as signed or added to in 32 bits.
  for (std::uint32_t wrong : {9u, 1048577u, 0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(wrong);
    RecordingSink s;
    FrameReceiver r(s);
    Bytes head = Frame(0xC0, '4', "abcd");
    wendrake::WriteBE32(head.data(), wrong);
    // A wrong length is no failure of Feed: it returns true and starts the search for the next
    // usable frame.
    EXPECT_TRUE(Feed(r, head));
    EXPECT_TRUE(s.replies.empty());
    EXPECT_TRUE(r.Resynchronising());
  }
}

// After a wrong length the receiver picks up at the next compressed frame buffered behind it,
// also when the bad frame itself is a compressed one (its magic must not be found again).
TEST_F(FrameReceiverTest, WrongLengthResynchronisesOnTheNextCompressedFrame) {
  Bytes bad = Frame(0xD0, '4', Compressed("lost"));
  wendrake::WriteBE32(bad.data(), 5);
  // Once "found" has been taken the stream is in step again, so the plain frame behind it is read
  // normally. "lost" is never delivered.
  ASSERT_TRUE(Feed(receiver, Join({bad, Frame(0xD0, '4', Compressed("found")), Frame(0xC0, '4', "plain")})));
  ASSERT_EQ(sink.replies.size(), 2u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("found\0", 6));
  EXPECT_EQ(Text(sink.replies[1].block, 276), std::string("plain\0", 6));
}

// The search after a wrong length goes on over later reads: a server that sends a bad frame and
// then the reply again compressed is followed, however the bytes are cut into reads (the magic
// itself split included).
TEST_F(FrameReceiverTest, ResynchronisationGoesOnInLaterReads) {
  Bytes bad = Frame(0xC0, '4', "broken-reply");
  wendrake::WriteBE32(bad.data(), 0xFFFFFF00u);
  const Bytes resend = Frame(0xD0, '4', Compressed("the reply"));
  // Where the resent frame is split: an empty read, inside the 4 length bytes, right after the
  // 14-byte head, shortly behind it, and one byte before the end. No reply may appear before the
  // second read completes the frame.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{14}, std::size_t{17}, resend.size() - 1}) {
    SCOPED_TRACE(cut);
    RecordingSink s;
    FrameReceiver r(s);
    ASSERT_TRUE(Feed(r, bad));
    ASSERT_TRUE(r.Feed(resend.data(), cut));
    EXPECT_TRUE(s.replies.empty());
    ASSERT_TRUE(r.Feed(resend.data() + cut, resend.size() - cut));
    // An uncompressed frame is taken only if the search has really ended, so this checks the
    // return to normal reading.
    ASSERT_TRUE(Feed(r, Frame(0xC0, '4', "next")));
    ASSERT_EQ(s.replies.size(), 2u);
    EXPECT_EQ(Text(s.replies[0].block, 276), std::string("the reply\0", 10));
    EXPECT_EQ(Text(s.replies[1].block, 276), std::string("next\0", 5));
    EXPECT_FALSE(r.Resynchronising());
  }
}

// Without a compressed frame to follow, the search ends when the buffer is full: the caller
// then gives the connection up, and a new connection starts clean.
TEST_F(FrameReceiverTest, GarbageWithoutAFrameToFollowGivesUpTheStreamWhenTheBufferIsFull) {
  Bytes garbage(64 * 1024);
  // A fixed pattern, so every run sees the same bytes. It starts 3D E4 8B 32, which as a length is
  // far above 1 MiB and begins the search at once.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<BYTE>(0xA7 * i + 0x3D);
  BOOL ok = TRUE;
  int reads = 0;
  // The limit of 100 ends the loop even if Feed never reports failure.
  while (ok && reads < 100) {
    ok = Feed(receiver, garbage);
    ++reads;
  }
  EXPECT_FALSE(ok);
  // Giving up earlier would also be wrong: the buffer has to fill to within its read reserve
  // first.
  EXPECT_GE(reads, static_cast<int>((FrameReceiver::kBufferSize - FrameReceiver::kReadReserve) / garbage.size()));
  receiver.Reset();
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '4', "fresh")));
  EXPECT_EQ(sink.replies.size(), 1u);
}

// How long the bytes have waited: a frame begun since its last byte came; a search after a wrong
// length since it began, whatever bytes come meanwhile.
TEST_F(FrameReceiverTest, WaitingSinceTheLastByteOfAFrameOrTheStartOfTheSearch) {
  const Bytes frame = Frame(0xC0, '4', "a reply in pieces");
  // Only 10 of the frame's bytes are fed in all, so it stays unfinished and the waiting time keeps
  // its meaning.
  ASSERT_TRUE(receiver.Feed(frame.data(), 5));
  const auto first = receiver.WaitingSince();
  // Long enough for the clock to move, so that a renewed time can be told from the old one.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(receiver.Feed(frame.data() + 5, 5));
  EXPECT_GT(receiver.WaitingSince(), first);

  Bytes bad = Frame(0xC0, '4', "junk");
  wendrake::WriteBE32(bad.data(), 0xFFFFFFF0u);
  RecordingSink s;
  FrameReceiver r(s);
  ASSERT_TRUE(Feed(r, bad));
  const auto searching = r.WaitingSince();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Bytes that do not end the search must not renew its start time, or a steady stream of them
  // would keep the wait from ever growing old.
  ASSERT_TRUE(Feed(r, Frame(0xC0, '4', "uncompressed, skipped")));
  EXPECT_TRUE(r.Resynchronising());
  EXPECT_EQ(r.WaitingSince(), searching);
}

TEST_F(FrameReceiverTest, ResetForgetsHalfAFrameAndHalfAReply) {
  const Bytes frame = Frame(0xC0, '4', "half");
  // Leaves both kinds of state behind: a reply whose first part is complete, and 9 bytes of an
  // unfinished frame.
  ASSERT_TRUE(Feed(receiver, Join({Frame(0x80, '4', "first part")})));
  ASSERT_TRUE(receiver.Feed(frame.data(), frame.size() / 2));
  receiver.Reset();
  // If the reply had survived Reset, "end" would complete it; if the 9 bytes had, these frames
  // would be read as their continuation. Instead "end" is dropped and only "whole" arrives.
  ASSERT_TRUE(Feed(receiver, Join({Frame(0x40, '4', "end"), Frame(0xC0, '4', "whole")})));
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(Text(sink.replies[0].block, 276), std::string("whole\0", 6));
}

TEST_F(FrameReceiverTest, OtherTypesAreReportedAndDropped) {
  // Type 7 gets a status line like a reply but no block, and the reply behind it is still read.
  ASSERT_TRUE(Feed(receiver, Join({Frame(0xC0, '7', "???"), Frame(0xC0, '4', "ok")})));
  EXPECT_EQ(sink.status, (std::vector<std::string>{"Recv 7 0", "Recv 4 0"}));
  EXPECT_EQ(sink.replies.size(), 1u);
}

// Frame dumps are written only when packet logs are asked for, and a peer that sends odd frame
// after frame cannot fill the disk with them: so many files of at most 64 KiB, then none.
TEST_F(FrameReceiverTest, PacketDumpsAreOptInAndBounded) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "wendrake_dumps";
  // Files left by an earlier run would be counted below.
  fs::remove_all(folder);
  CMemoryImpl::SetValue("Directory", "Log", folder.c_str());
  // A record shorter than its payload is what makes the receiver dump a frame, so two records in
  // one frame are enough.
  const Bytes twoRecords = Frame(0xC0, '5', PushRecord('S', 1, "a") + PushRecord('S', 1, "b"));
  CMemoryImpl::SetValue("Application", "LogPacket", "No");
  ASSERT_TRUE(Feed(receiver, twoRecords));
  EXPECT_FALSE(fs::exists(folder / "pkt"));

  CMemoryImpl::SetValue("Application", "LogPacket", "Yes");
  const std::string big(30000, 'q');
  // Three records of 30000 bytes make a payload of over 90000, more than the 64 KiB that one dump
  // may cover.
  ASSERT_TRUE(Feed(receiver, Frame(0xC0, '5', PushRecord('S', 1, big) + PushRecord('S', 1, big) + PushRecord('S', 1, big))));
  // Goes 50 frames past the limit; the frames are still accepted, only their dumps stop.
  for (int i = 0; i < PacketLog::kMaxDumps + 50; ++i) ASSERT_TRUE(Feed(receiver, twoRecords));
  int files = 0;
  std::uintmax_t largest = 0;
  for (const auto& entry : fs::directory_iterator(folder / "pkt")) {
    ++files;
    largest = std::max(largest, entry.file_size());
  }
  EXPECT_EQ(files, PacketLog::kMaxDumps);
  // Hex text takes several characters for each byte; the bound allows just under five.
  EXPECT_LT(largest, 64u * 1024 * 5) << "a hex dump of at most 64 KiB";
  // The setting is shared by the whole process, so it is switched off again for the tests that
  // follow.
  CMemoryImpl::SetValue("Application", "LogPacket", "No");
  fs::remove_all(folder);
}
