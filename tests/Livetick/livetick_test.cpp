// The real-time update manager (subscriptions, registration flush, push dispatch, timer) and the
// chart control's bar arithmetic and bar building.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Field.h"
#include "FieldType.h"
#include "LivetickBars.h"
#include "LivetickManager.h"
#include "Parser.h"
#include "RecordInfo.h"
#include "api/Channel.h"

namespace {

// Records every registration packet; a push body "key,market,price" fills the push source.
class FakeParser : public IParser {
 public:
  std::vector<std::string> sent;
  int RegisterReal(HWND, CStringArray& types, CStringArray& keys, int on) override {
    std::string line = on ? "add" : "del";
    for (INT_PTR i = 0; i < types.GetSize(); ++i)
      line += std::string(" ") + types[i].GetString() + "." + keys[i].GetString();
    sent.push_back(line);
    return 1;
  }
  BYTE* BuildRequest(IFeedwell*) override { return nullptr; }
  int ParseReply(IFeedwell* source, const char* body, int length) override {
    std::string text(body, length);
    if (text == "garbage") return 0;
    CRecordInfo* record = source->GetParseInfo()->GetOutput()[0];
    size_t start = 0;
    for (int f = 0; f < record->GetFieldCount(); ++f) {
      size_t comma = text.find(',', start);
      std::string value = text.substr(start, comma - start);
      if (!value.empty()) record->GetField(f)->Add(value.c_str());
      start = comma == std::string::npos ? text.size() : comma + 1;
    }
    return 1;
  }
  int GetPacketLength() override { return 0; }
};

struct Control final : CLivetickReceiver {
  std::string name;
  std::vector<std::string>* log;
  Control(const char* n, std::vector<std::string>* l) : name(n), log(l) {}
  int HandleRealData(const char* type, const char* key, const char* market,
                     CArray<CRecordInfo*, CRecordInfo*>& records) override {
    CRecordInfo* record = records[0];
    log->push_back(name + " " + type + "." + key + " " + market + " " +
                   record->GetField(2)->GetAtStr(0));
    return 1;
  }
  void TimerFlush() override { log->push_back(name + " timer"); }
};

std::unique_ptr<CLivetickSource> QuoteSource() {
  auto source = std::make_unique<CLivetickSource>();
  CRecordInfo* record = source->AddRecord("Quote", 1, TRUE);
  source->AddField(record, "Code", FIELD_STRING)->SetBindingName("KeyField");
  source->AddField(record, "Market", FIELD_STRING)->SetBindingName("MarketField");
  source->AddField(record, "Price", FIELD_STRING)->SetBindingName("Price");
  return source;
}

std::vector<BYTE> Push(const char* pushKey, int kind, const std::string& body) {
  ChannelPacketHeader header{};
  std::memcpy(header.pushKey, pushKey, std::min(std::strlen(pushKey), sizeof header.pushKey));
  header.kind = kind;
  std::vector<BYTE> packet(sizeof header + body.size());
  std::memcpy(packet.data(), &header, sizeof header);
  std::memcpy(packet.data() + sizeof header, body.data(), body.size());
  return packet;
}

}  // namespace

TEST(LivetickManager, OneRegistrationPerKeyWhateverTheNumberOfControls) {
  CLivetickManager manager;
  FakeParser parser;
  std::vector<std::string> log;
  Control a("a", &log), b("b", &log);

  EXPECT_TRUE(manager.Register("S1", "005930", &a, 1));
  EXPECT_TRUE(manager.Register("S1", "005930", &b, 1));
  EXPECT_FALSE(manager.Register("S1", "005930", &a, 1));  // already registered: nothing sent
  manager.Flush(1);
  EXPECT_TRUE(parser.sent.empty());  // no parser yet: the key waits
  manager.SetParser(&parser);
  FakeParser other;
  manager.SetParser(&other);  // the first parser stays
  manager.Flush(1);
  ASSERT_EQ(parser.sent, std::vector<std::string>{"add S1.005930"});

  EXPECT_TRUE(manager.Register("S1", "005930", &a, 0));
  manager.Flush(0);
  EXPECT_EQ(parser.sent.size(), 1u);  // b still wants it
  EXPECT_FALSE(manager.Register("S1", "005930", &a, 0));
  EXPECT_FALSE(manager.Register("S1", "000660", &a, 0));
  manager.UnregisterControl(&b);
  EXPECT_EQ(parser.sent.back(), "del S1.005930");
  EXPECT_TRUE(other.sent.empty());
}

TEST(LivetickManager, DestroyedControlReleasesOnlyKeysNoOneElseWants) {
  CLivetickManager manager;
  FakeParser parser;
  manager.SetParser(&parser);
  std::vector<std::string> log;
  Control a("a", &log), b("b", &log);
  manager.Register("S1", "A", &a, 1);
  manager.Register("S1", "B", &a, 1);
  manager.Register("S1", "B", &b, 1);
  manager.Register("S2", "*", &a, 1);
  manager.Flush(1);
  manager.UnregisterControl(&a);
  ASSERT_EQ(parser.sent.size(), 2u);
  EXPECT_EQ(parser.sent[1], "del S1.A S2.*");
  EXPECT_EQ(manager.SubscriberCount("S1", "B"), 1u);
}

TEST(LivetickManager, PushesReachExactKeyThenStarControlsAndDropWhatDoesNotParse) {
  CLivetickManager manager;
  FakeParser parser;
  manager.AddSource("S1", QuoteSource());
  manager.AddSource("7", QuoteSource());
  std::vector<std::string> log;
  Control exact("exact", &log), star("star", &log), other("other", &log), byKind("kind", &log);
  manager.Register("S1", "*", &star, 1);
  manager.Register("S1", "005930", &exact, 1);
  manager.Register("S1", "000660", &other, 1);
  manager.Register("7", "005930", &byKind, 1);

  EXPECT_EQ(manager.OnPush(Push("S1", -1, "005930  ,KS ,100").data(), 276 + 16), 0);  // no parser
  manager.SetParser(&parser);
  auto push = Push("S1", -1, "005930  ,KS ,100");
  EXPECT_EQ(manager.OnPush(push.data(), push.size()), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"exact S1.005930 KS 100", "star S1.005930 KS 100"}));

  log.clear();
  push = Push("", 7, "005930,,200");  // an ordinary kind is looked up as its decimal text
  EXPECT_EQ(manager.OnPush(push.data(), push.size()), 1);
  EXPECT_EQ(log, std::vector<std::string>{"kind 7.005930  200"});

  log.clear();
  for (const auto& packet : {Push("S9", -1, "005930,,1"), Push("S1", -1, "garbage"),
                             Push("S1", -1, ",KS,1")}) {  // unknown key, no parse, no key value
    EXPECT_EQ(manager.OnPush(packet.data(), packet.size()), 0);
  }
  EXPECT_EQ(manager.OnPush(push.data(), 100), 0);  // shorter than a header
  EXPECT_TRUE(log.empty());
  // A full four-character key has no terminator in the header.
  EXPECT_EQ(CLivetickManager::PushKeyOf(Push("S123", -1, "").data(), 276), "S123");
}

TEST(LivetickManager, TimerReachesEveryControlOncePerSubscription) {
  CLivetickManager manager;
  std::vector<std::string> log;
  Control a("a", &log), b("b", &log);
  manager.Register("S1", "A", &a, 1);
  manager.Register("S1", "B", &a, 1);
  manager.Register("S1", "B", &b, 1);
  manager.OnTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"a timer", "a timer", "b timer"}));
}

TEST(LivetickManager, ConfigurationMakesOnePushSourcePerKeyAfterEntryZero) {
  CLivetickManager manager;
  manager.LoadConfiguration("none,S1,S2", "None,Quote,Trade", ",quote.xml,trade.xml");
  EXPECT_NE(manager.FindSource("S1"), nullptr);
  EXPECT_NE(manager.FindSource("S2"), nullptr);
  EXPECT_EQ(manager.FindSource("none"), nullptr);
  CLivetickSource* s1 = manager.FindSource("S1");
  manager.LoadConfiguration("none,S1,S3", "None,Quote,Other", ",quote.xml");  // short list
  EXPECT_EQ(manager.FindSource("S1"), s1);  // kept as it was
  EXPECT_EQ(manager.FindSource("S3"), nullptr);
}

TEST(LivetickBars, TimesAndBarTimes) {
  using livetick::BarTime;
  struct Case {
    long time, term;
    int n;
    long bar;
  };
  // Market opens 09:30:00; the seconds are raised by 59 before dividing by the term.
  const Case cases[] = {
      {93000, 100, 0, 93000},    {93001, 100, 0, 93100},     {93100, 100, 0, 93100},
      {93101, 100, 0, 93200},    {93100, 500, 0, 93000},     {93402, 500, 0, 93500},
      {9310199, 100, 0, 93200},  // hundredths are dropped
      {93100, 100, 1, 93200},    {93100, 100, 3, 93400},     {235930, 100, 0, 0},
      {999999, 100, 0, 999999},  {3100000, 100, 0, 3100000}, {2100000, 100, 0, 2100000},
      {93130, 0, 0, 93130},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarTime(c.time, c.n, 34200, c.term), c.bar) << c.time << " term " << c.term;
  EXPECT_EQ(livetick::TimeSeconds(3015), 30 * 60 + 15);
  EXPECT_EQ(livetick::TimeSeconds(93015), 9 * 3600 + 30 * 60 + 15);
  EXPECT_EQ(livetick::TimeSeconds(9301599), 9 * 3600 + 30 * 60 + 15);
}

namespace {

// Chart fields and a push record of Time, Price, LastTick and Money.
struct Chart {
  CFeedwellImpl chart;
  CFeedwellImpl push;
  CField *time, *price, *volume, *money;
  CLivetickBarBuilder bars;
  Chart(long term, int action = CLivetickBarBuilder::Time) {
    CRecordInfo* rows = chart.AddRecord("Bars", 0, TRUE);
    bars.chartTime = chart.AddField(rows, "Time", FIELD_STRING);
    bars.chartOpen = chart.AddField(rows, "Open", FIELD_STRING);
    bars.chartHigh = chart.AddField(rows, "High", FIELD_STRING);
    bars.chartLow = chart.AddField(rows, "Low", FIELD_STRING);
    bars.chartClose = chart.AddField(rows, "Close", FIELD_STRING);
    bars.chartVolume = chart.AddField(rows, "Volume", FIELD_STRING);
    bars.chartMoney = chart.AddField(rows, "Money", FIELD_STRING);
    CRecordInfo* record = push.AddRecord("Tick", 1, TRUE);
    time = push.AddField(record, "t", FIELD_STRING);
    price = push.AddField(record, "p", FIELD_STRING);
    volume = push.AddField(record, "v", FIELD_STRING);
    money = push.AddField(record, "m", FIELD_STRING);
    time->SetBindingName("Time");
    price->SetBindingName("PRICE");  // names compare without case
    volume->SetBindingName("LastTick");
    money->SetBindingName("Money");
    bars.term = term;
    bars.action = action;
    bars.SetStartTime(93000);
    CRecordInfo* records[] = {record};
    bars.TakePushFields(records, 1);
  }
  void Tick(long t, double p, long v = 1) {
    for (CField* f : {time, price, volume, money}) f->RemoveAll();
    time->Add(std::to_string(t).c_str());
    price->Add(std::to_string(p).c_str());
    volume->Add(std::to_string(v).c_str());
    money->Add(std::to_string(v * p).c_str());
    EXPECT_EQ(bars.Apply(), 1);
  }
  std::vector<long> Times() {
    std::vector<long> out;
    for (long i = 0; i < bars.chartTime->GetCount(); ++i) out.push_back(bars.chartTime->GetAtLong(i));
    return out;
  }
};

}  // namespace

TEST(LivetickBars, OneMinuteBarsCloseOnTheMinute) {
  Chart c(100);
  c.Tick(93000, 10);
  EXPECT_EQ(c.Times(), std::vector<long>{93000});
  c.Tick(93001, 12);
  c.Tick(93030, 9);
  c.Tick(93100, 11, 2);
  EXPECT_EQ(c.Times(), (std::vector<long>{93100, 93000}));
  EXPECT_DOUBLE_EQ(c.bars.chartOpen->GetAtDouble(0), 12);
  EXPECT_DOUBLE_EQ(c.bars.chartHigh->GetAtDouble(0), 12);
  EXPECT_DOUBLE_EQ(c.bars.chartLow->GetAtDouble(0), 9);
  EXPECT_DOUBLE_EQ(c.bars.chartClose->GetAtDouble(0), 11);
  EXPECT_DOUBLE_EQ(c.bars.chartVolume->GetAtDouble(0), 4);
  EXPECT_DOUBLE_EQ(c.bars.chartMoney->GetAtDouble(0), 12 + 9 + 22);
  EXPECT_STREQ(c.bars.chartClose->GetAtStr(0), "11.000000");
  c.Tick(93101, 13);
  EXPECT_EQ(c.Times(), (std::vector<long>{93200, 93100, 93000}));
  EXPECT_EQ(c.bars.remains, 93200);
}

TEST(LivetickBars, FiveMinuteBarKeepsTheFirstMinute) {
  Chart c(500);
  c.Tick(93000, 10);
  c.Tick(93100, 11);
  EXPECT_EQ(c.Times(), std::vector<long>{93000});
}

TEST(LivetickBars, EmptyMinutesAreFilledWithThePushPrice) {
  Chart c(100);
  c.bars.fillEmpty = 1;
  c.Tick(93030, 10);
  c.Tick(93430, 15, 3);
  EXPECT_EQ(c.Times(), (std::vector<long>{93500, 93400, 93300, 93200, 93100}));
  EXPECT_STREQ(c.bars.chartVolume->GetAtStr(1), "0");
  EXPECT_STREQ(c.bars.chartClose->GetAtStr(2), "15.000000");
  EXPECT_STREQ(c.bars.chartVolume->GetAtStr(0), "3");
}

TEST(LivetickBars, TickBarsTakeTermPushes) {
  Chart c(3, CLivetickBarBuilder::Tick);
  for (int i = 1; i <= 7; ++i) c.Tick(93000 + i, i);
  // Pushes 1, 4 and 7 opened bars.
  ASSERT_EQ(c.bars.chartOpen->GetCount(), 3);
  EXPECT_DOUBLE_EQ(c.bars.chartOpen->GetAtDouble(0), 7);
  EXPECT_DOUBLE_EQ(c.bars.chartOpen->GetAtDouble(1), 4);
  EXPECT_DOUBLE_EQ(c.bars.chartClose->GetAtDouble(1), 6);
  EXPECT_DOUBLE_EQ(c.bars.chartOpen->GetAtDouble(2), 1);
}

TEST(LivetickBars, ClosedMarkStopsTimeBarsAndUnboundTimeAppliesNothing) {
  Chart c(100);
  c.bars.chartTime->Add("999999");
  c.bars.chartClose->Add("1");
  c.Tick(93500, 20);
  EXPECT_EQ(c.Times(), std::vector<long>{999999});
  EXPECT_STREQ(c.bars.chartClose->GetAtStr(0), "1");
  c.bars.chartTime = nullptr;
  c.time->Add("93600");
  EXPECT_EQ(c.bars.Apply(), 0);
}
