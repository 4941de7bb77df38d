// The in-memory data-source base: fields found by full or partial name, the subscription list,
// and the push triggers that reach subscribed controls.
#include <gtest/gtest.h>

#include <vector>

#include "BindInfo.h"
#include "Bindable.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "RecordInfo.h"

namespace {

// A subscriber that records what the source told it.
class Listener : public IBindable {
 public:
  virtual ~Listener() = default;
  int needUpdate = 1;
  std::vector<std::string> calls;
  IFeedwell* deletedSource = nullptr;

  void SetFeedwell(IFeedwell*) override {}
  int GetBindables(CBindInfo&) override { return 0; }
  int SetBind(IFeedwell*) override { return 0; }
  int SetBind(const char*, IField*) override { return 0; }
  IField* GetBind(const char*) override { return nullptr; }
  int DeleteBind(IFeedwell* source) override {
    deletedSource = source;
    calls.push_back("DeleteBind");
    source->Subscribe(this, 0);
    return 0;
  }
  int DeleteBind(IField*) override { return 0; }
  int DeleteBind(const char*) override { return 0; }
  int UpdateBinded() override {
    calls.push_back("UpdateBinded");
    return 1;
  }
  int UpdateRealBinded(int full) override {
    calls.push_back("UpdateRealBinded " + std::to_string(full));
    return 1;
  }
  int IsNeedUpdate() override { return needUpdate; }
  void BeforeUpdate() override { calls.push_back("BeforeUpdate"); }
};

// "DS": input record "Query" (Code), output records "Quote" (Code, Price) and "Ticks" (Price).
struct QuoteSource {
  CFeedwellImpl ds;
  CField* queryCode;
  CField* quoteCode;
  CField* price;
  CField* tickPrice;
  QuoteSource() {
    ds.SetName("DS");
    CRecordInfo* query = ds.AddRecord("Query", 1, FALSE);
    queryCode = ds.AddField(query, "Code", FIELD_STRING);
    CRecordInfo* quote = ds.AddRecord("Quote", 1, TRUE);
    quoteCode = ds.AddField(quote, "Code", FIELD_STRING);
    price = ds.AddField(quote, "Price", FIELD_LONG);
    CRecordInfo* ticks = ds.AddRecord("Ticks", 0, TRUE);
    tickPrice = ds.AddField(ticks, "Price", FIELD_LONG);
  }
};

}  // namespace

TEST(Feedwell, FindsFieldsByFullNameRecordAndFieldOrFieldAlone) {
  QuoteSource source;
  struct Case {
    const char* name;
    IField* expected;
  };
  const Case cases[] = {
      {"DS.Quote.Price", source.price},
      {"DS.Ticks.Price", source.tickPrice},
      {"Quote.Code", source.quoteCode},
      {"Code", source.queryCode},  // input records are searched first
      {"Price", source.price},
      {"Other.Quote.Price", nullptr},
      {"DS.Nope.Price", nullptr},
      {"DS.Quote.Nope", nullptr},
      {"DS.Quote.Price.Extra", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(source.ds.GetField(c.name), c.expected) << c.name;
  EXPECT_EQ(source.ds.GetField(nullptr), nullptr);

  EXPECT_EQ(source.price->GetFieldFullName(), "DS.Quote.Price");
  EXPECT_EQ(source.price->GetFeedwell(), static_cast<IFeedwell*>(&source.ds));
  EXPECT_EQ(source.ds.GetFeedwellName(), "DS");
  EXPECT_EQ(source.ds.AsFeedwell(), static_cast<IFeedwell*>(&source.ds));
  EXPECT_TRUE(source.ds.GetControlType() & TYPE_DATASOURCE);
}

TEST(Feedwell, ParseInfoListsInputAndOutputRecordsInOrder) {
  QuoteSource source;
  CParseInfo* info = source.ds.GetParseInfo();
  ASSERT_EQ(info->GetInput().GetSize(), 1);
  ASSERT_EQ(info->GetOutput().GetSize(), 2);
  EXPECT_EQ(info->GetInput()[0]->GetName(), "Query");
  EXPECT_EQ(info->GetOutput()[0]->GetName(), "Quote");
  EXPECT_EQ(info->GetOutput()[1]->GetName(), "Ticks");
  EXPECT_EQ(info->GetOutput()[0]->GetFieldCount(), 2);
  EXPECT_EQ(info->GetOutput()[0]->GetField(1), static_cast<IField*>(source.price));
  EXPECT_EQ(info->GetOutput()[0]->GetField(2), nullptr);
  EXPECT_EQ(info->GetOutput()[0]->GetFeedwell(), static_cast<IFeedwell*>(&source.ds));
  EXPECT_EQ(source.ds.FindRecord("Ticks"), info->GetOutput()[1]);
}

TEST(Feedwell, PushesReachSubscribersThatWantThem) {
  Listener wants, satisfied, gone;
  QuoteSource source;
  satisfied.needUpdate = 0;
  source.ds.Subscribe(&wants, 1);
  source.ds.Subscribe(&wants, 1);  // once is enough
  source.ds.Subscribe(&satisfied, 1);
  source.ds.Subscribe(&gone, 1);
  source.ds.Subscribe(&gone, 0);
  EXPECT_EQ(source.ds.GetSubscriberCount(), 2);

  source.price->SetAt(0, "100");
  source.ds.UpdateField();
  EXPECT_EQ(wants.calls, (std::vector<std::string>{"BeforeUpdate", "UpdateBinded"}));
  EXPECT_TRUE(satisfied.calls.empty());
  EXPECT_TRUE(gone.calls.empty());
  EXPECT_FALSE(source.price->IsModified()) << "the push has been delivered";

  source.ds.UpdateFieldReal(1);
  EXPECT_EQ(satisfied.calls, (std::vector<std::string>{"UpdateRealBinded 1"}));
}

TEST(Feedwell, ClearOutputEmptiesTheReplyFieldsOnly) {
  QuoteSource source;
  source.queryCode->SetAt(0, "005930");
  source.price->SetAt(3, "70000");
  source.tickPrice->Add("1");
  source.ds.ClearOutput();
  EXPECT_EQ(source.queryCode->GetCount(), 1);
  EXPECT_EQ(source.price->GetCount(), 0);
  EXPECT_EQ(source.tickPrice->GetCount(), 0);
}

TEST(Feedwell, ASourceBeingDestroyedReleasesItsSubscribersFirst) {
  Listener listener;
  IFeedwell* address = nullptr;
  {
    QuoteSource source;
    address = &source.ds;
    source.ds.Subscribe(&listener, 1);
  }
  EXPECT_EQ(listener.deletedSource, address);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"DeleteBind"}));
}
