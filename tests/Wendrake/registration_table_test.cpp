/*
 * Checks how RegistrationTable keeps several users of one server registration apart. Filter counts
 * adds and deletes for each key and rewrites the request in place, so that only the first add and
 * the last delete go out; an emptied packet means there is nothing to send. ReRegister builds
 * requests from the same table for a new connection, and a held Filter call covers the time before
 * that replay.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Wendrake/RegistrationTable.h"
#include "wendrake_test_util.h"

using namespace wtest;

namespace {

// Cuts the payload into its 25-byte records. A shorter rest at the end is not returned, so tests
// for torn packets check the size as well.
std::vector<std::string> Records(const Bytes& packet) {
  std::vector<std::string> out;
  for (std::size_t at = wendrake::kPacketPayloadStart; at + 25 <= packet.size(); at += 25)
    out.push_back(Text(packet, at).substr(0, 25));
  return out;
}

// Builds the table's own key: the number, a comma and the key padded with blanks to 22 characters,
// so "005930" gets 16 of them.
std::string Entry(int number, const std::string& key) {
  std::string k = key;
  k.resize(22, ' ');
  return std::to_string(number) + "," + k;
}

bool HasLineEndingIn(const std::vector<CString>& status, const char* ending) {
  for (const CString& s : status) {
    const std::string text = static_cast<const char*>(s);
    // The size is tested first because the subtraction would wrap for a line shorter than the
    // ending.
    if (text.size() >= std::strlen(ending) && text.compare(text.size() - std::strlen(ending), std::string::npos, ending) == 0)
      return true;
  }
  return false;
}

class RegistrationTableTest : public ::testing::Test {
 protected:
  // Works on a copy because the table changes the packet it is given, and clears status so that it
  // holds the lines of the latest call only.
  Bytes Filter(const Bytes& packet) {
    Bytes p = packet;
    status.clear();
    table.Filter(p, status);
    return p;
  }
  RegistrationTable table;
  std::vector<CString> status;
};

}  // namespace

// The count goes 1, 2, 1, 0 through this test, and only the steps from 0 to 1 and from 1 to 0
// reach the server.
TEST_F(RegistrationTableTest, TwoWindowsShareOneServerRegistration) {
  const Bytes add = Registration({Record('A', "005930", 1)});
  EXPECT_EQ(Records(Filter(add)), std::vector<std::string>{Record('A', "005930", 1)});
  EXPECT_TRUE(Filter(add).empty());
  EXPECT_TRUE(HasLineEndingIn(status, " Already Reg"));
  EXPECT_EQ(table.Count(Entry(1, "005930").c_str()), 2);

  const Bytes remove = Registration({Record('D', "005930", 1)});
  EXPECT_TRUE(Filter(remove).empty());
  EXPECT_TRUE(HasLineEndingIn(status, " Used other program"));
  EXPECT_EQ(Records(Filter(remove)), std::vector<std::string>{Record('D', "005930", 1)});
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_TRUE(Filter(remove).empty());  // never registered any more: dropped quietly
}

TEST_F(RegistrationTableTest, RebuiltRequestKeepsOnlyNewKeysAndItsLengthFits) {
  Filter(Registration({Record('A', "B", 2)}));
  const Bytes empty = Registration({});
  const Bytes request = Registration({Record('A', "A", 2), Record('A', "B", 2), Record('A', "C", 3)});
  const Bytes out = Filter(request);
  EXPECT_EQ(Records(out), (std::vector<std::string>{Record('A', "A", 2), Record('A', "C", 3)}));
  // Two records of 25 bytes are left, so the length grows by 50 over an empty request, from 10 to
  // 60. It counts what follows the 276-byte header and the 4 length bytes, hence 340 - 280.
  EXPECT_EQ(wendrake::ReadBE32(out.data() + 276), wendrake::ReadBE32(empty.data() + 276) + 50);
  EXPECT_EQ(wendrake::ReadBE32(out.data() + 276), out.size() - 280);
  // Header and frame head stay as the requester wrote them.
  EXPECT_EQ(Text(out).substr(0, 276), Text(request).substr(0, 276));
  EXPECT_EQ(Text(out).substr(280, 10), Text(request).substr(280, 10));
}

TEST_F(RegistrationTableTest, LastRecordDecidesForTheWholeRequest) {
  Filter(Registration({Record('A', "X", 1), Record('A', "Y", 1)}));
  // The request ends in a delete, so its add for X is handled and sent as a delete too, which
  // empties the table.
  const Bytes out = Filter(Registration({Record('A', "X", 1), Record('D', "Y", 1)}));
  EXPECT_EQ(Records(out), (std::vector<std::string>{Record('D', "X", 1), Record('D', "Y", 1)}));
  EXPECT_EQ(table.Size(), 0u);
}

TEST_F(RegistrationTableTest, TornRecordsAndEmptyRequestsSendNothingBroken) {
  Bytes torn = Registration({Record('A', "K", 1)});
  // Ten stray bytes are too few for a record. They are cut off, and the packet shrinks from 325 to
  // 315 bytes.
  torn.resize(torn.size() + 10, 'z');
  const Bytes out = Filter(torn);
  EXPECT_EQ(Records(out), std::vector<std::string>{Record('A', "K", 1)});
  EXPECT_EQ(out.size(), 290u + 25);
  EXPECT_TRUE(Filter(Registration({})).empty());
  // 200 bytes do not even hold the header, so nothing is sent.
  EXPECT_TRUE(Filter(Bytes(200, 0)).empty());
}

TEST_F(RegistrationTableTest, ReRegisterReplaysNumbersZeroToNineteenOnce) {
  std::vector<CString> none;
  EXPECT_TRUE(table.ReRegister(none).empty());  // nothing sent yet, nothing to replay

  // Numbers 0 and 19 are the edges of the replayed range and 20 is the first one outside it. The
  // blanks inside a key must survive, although keys are padded with blanks.
  Filter(Registration({Record('A', "AAA", 0), Record('A', "KEY WITH BLANK", 0), Record('A', "*", 0),
                       Record('A', "B", 19), Record('A', "C", 20), Record('A', "*", 7)}));
  Filter(Registration({Record('A', "AAA", 0)}));  // counted twice, replayed once
  std::vector<CString> replayStatus;
  const auto requests = table.ReRegister(replayStatus);
  // Plain keys are grouped by number, one request for each; every "*" key gets a request of its
  // own after them. C with number 20 is missing.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(Records(requests[0]), (std::vector<std::string>{Record('A', "AAA", 0), Record('A', "KEY WITH BLANK", 0)}));
  EXPECT_EQ(Records(requests[1]), std::vector<std::string>{Record('A', "B", 19)});
  EXPECT_EQ(Records(requests[2]), std::vector<std::string>{Record('A', "*", 0)});
  EXPECT_EQ(Records(requests[3]), std::vector<std::string>{Record('A', "*", 7)});
  for (const Bytes& r : requests) {
    EXPECT_EQ(wendrake::ReadBE32(r.data() + 276), r.size() - 280);
    EXPECT_EQ(HeaderOf(r).kind, CHANNEL_KIND_REGISTER);
  }
  // AAA, KEY WITH BLANK, B, C and the two "*" entries: the same key under another number is a
  // separate entry.
  EXPECT_EQ(table.Size(), 6u);  // replaying changes no count
  EXPECT_EQ(table.Count(Entry(0, "AAA").c_str()), 2);
}

// Between a new connection and its re-registration, keys of the replayed numbers go only into
// the table (the replay sends them, once); numbers from 20 on, never replayed, still go out.
TEST_F(RegistrationTableTest, HeldRegistrationsWaitForTheReplay) {
  Filter(Registration({Record('A', "OLD", 1), Record('A', "GONE", 2)}));
  Bytes held = Registration({Record('A', "NEW", 3), Record('A', "LATE", 25)});
  // With the third argument true, NEW is counted but taken out of the packet, since sending it now
  // and again in the replay would register it twice.
  table.Filter(held, status, true);
  EXPECT_EQ(Records(held), std::vector<std::string>{Record('A', "LATE", 25)});
  Bytes deleted = Registration({Record('D', "GONE", 2)});
  table.Filter(deleted, status, true);
  EXPECT_TRUE(deleted.empty()) << "the new connection never had it";
  std::vector<CString> replayStatus;
  const auto requests = table.ReRegister(replayStatus);
  // GONE left the table before the replay, and LATE has already gone out, so only OLD and NEW
  // remain.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(Records(requests[0]), std::vector<std::string>{Record('A', "OLD", 1)});
  EXPECT_EQ(Records(requests[1]), std::vector<std::string>{Record('A', "NEW", 3)});
}
