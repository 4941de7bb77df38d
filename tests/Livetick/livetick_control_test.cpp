// The real-time controls on a stand-in form: row matching, the event sequence with and without
// the batching timer, key registration, and the insert and rolling controls' rows.
#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Field.h"
#include "FieldType.h"
#include "LivetickImpl.h"
#include "Memory/MemoryImpl.h"
#include "Parser.h"
#include "RecordInfo.h"
#include "support/FakeFormCtrl.h"
#include "support/NullScript.h"

namespace {

// Runs every event as "name(args)" into a log; answers configured by function name.
class EventScript : public NullScript {
 public:
  std::vector<std::string> events;
  std::map<std::string, CString> answers;
  CString answer;
  int HasFunction(const char*) override { return 1; }
  int CallFunctionV(const char* name, const char*, void** result, const char* format, va_list args) override {
    std::string line = name;
    line += "(";
    for (const char* f = format; *f; ++f) {
      const CString* text = va_arg(args, const CString*);
      line += (f == format ? "" : ",") + std::string(text->GetString());
    }
    events.push_back(line + ")");
    auto it = answers.find(name);
    if (it != answers.end()) {
      answer = it->second;
      *result = &answer;
    }
    return 1;
  }
  CString ValueToString(void* value) override { return *static_cast<CString*>(value); }
};

class CountingParser : public IParser {
 public:
  std::vector<std::string> sent;
  int RegisterReal(HWND, CStringArray& types, CStringArray& keys, int on) override {
    std::string line = on ? "add" : "del";
    for (INT_PTR i = 0; i < types.GetSize(); ++i) line += " " + std::string(keys[i].GetString());
    sent.push_back(line);
    return 1;
  }
  BYTE* BuildRequest(IFeedwell*) override { return nullptr; }
  int ParseReply(IFeedwell*, const char*, int) override { return 0; }
  int GetPacketLength() override { return 0; }
};

// A quote board ("DS": Code, Market, Price for six rows) and a push record (Code, Price).
struct Board {
  FakeFormCtrl form;
  EventScript script;
  CLivetickManager manager;
  CountingParser parser;
  CFeedwellImpl ds;
  CField *code, *market, *price;
  CFeedwellImpl push;
  CField *pushCode, *pushPrice;
  CArray<CRecordInfo*, CRecordInfo*> records;

  Board() {
    form.SetScriptEngine(&script);
    manager.SetParser(&parser);
    ds.SetName("DS");
    CRecordInfo* rows = ds.AddRecord("Quote", 0, TRUE);
    code = ds.AddField(rows, "Code", FIELD_STRING);
    market = ds.AddField(rows, "Market", FIELD_STRING);
    price = ds.AddField(rows, "Price", FIELD_STRING);
    for (const char* c : {"A", "B", "C", "D", "E", "C"}) {
      code->Add(c);
      market->Add("KS");
      price->Add("0");
    }
    CRecordInfo* record = push.AddRecord("Tick", 1, TRUE);
    pushCode = push.AddField(record, "Code", FIELD_STRING);
    pushPrice = push.AddField(record, "Price", FIELD_STRING);
    pushCode->SetBindingName("Code");
    pushPrice->SetBindingName("Price");
    records.Add(record);
  }
  void Hook(CLivetickImpl& control) {
    control.SetManager(&manager);
    control.SetName("RT");
    control.SetScript(&script);
    control.AddBindable("KeyField", 0);
    control.AddBindable("KeyMarket", 0);
    control.AddBindable("Price", 0);
    form.Place(&control);
    control.SetBind("KeyField", code);
    control.SetBind("KeyMarket", market);
    control.SetBind("Price", price);
    control.FindBindables();
  }
  void Push(CLivetickImpl& control, const char* key, const char* value, const char* mkt = "KS") {
    pushCode->RemoveAll();
    pushPrice->RemoveAll();
    pushCode->Add(key);
    pushPrice->Add(value);
    manager.Register("S1", key, &control, 1);
    manager.Dispatch("S1", key, mkt, records);
  }
  std::vector<std::string> Prices() {
    std::vector<std::string> out;
    for (long i = 0; i < price->GetCount(); ++i) out.push_back(price->GetAtStr(static_cast<int>(i)));
    return out;
  }
};

}  // namespace

TEST(LivetickUpdate, PushWritesOnlyTheRowsOfItsKeyAndMarket) {
  Board b;
  CLivetickImpl control;
  b.Hook(control);
  b.Push(control, "C", "101");
  EXPECT_EQ(b.Prices(), (std::vector<std::string>{"0", "0", "101", "0", "0", "101"}));
  EXPECT_TRUE(b.price->IsRealTimeChanged(2));
  b.market->SetAt(5, "KQ");
  b.Push(control, "C", "102");
  EXPECT_EQ(b.Prices(), (std::vector<std::string>{"0", "0", "102", "0", "0", "101"}));
  b.script.events.clear();
  b.Push(control, "Z", "1");  // no row: no events
  EXPECT_TRUE(b.script.events.empty());

  // Keys changed by a script: a new key is found at once, and a key moved to another row is
  // found there once the keys are registered again.
  b.code->SetAt(3, "Q");
  b.Push(control, "Q", "7");
  EXPECT_EQ(b.Prices()[3], "7");
  b.code->SetAt(0, "C");
  b.code->SetAt(2, "X");
  control.RegisterKeys(1);
  b.Push(control, "C", "103", "");
  EXPECT_EQ(b.Prices(), (std::vector<std::string>{"103", "0", "102", "7", "0", "103"}));
}

TEST(LivetickUpdate, BatchedUpdatesFireTheAfterEventOncePerTimerTick) {
  Board b;
  CLivetickImpl control;
  b.Hook(control);
  b.Push(control, "A", "1");
  b.Push(control, "B", "2");
  b.Push(control, "C", "3");
  EXPECT_EQ(b.script.events.size(), 6u);
  b.manager.OnTimer();
  b.manager.OnTimer();  // nothing pending any more
  ASSERT_EQ(b.script.events.size(), 7u);
  EXPECT_EQ(b.script.events.back(), "RT_OnAfterLivetick(S1,C)");
  EXPECT_EQ(b.script.events[4], "RT_OnBeforeLivetick(S1,C)");

  b.script.events.clear();
  control.setRealTimer(u"0");
  b.Push(control, "D", "4");
  EXPECT_EQ(b.script.events, (std::vector<std::string>{"RT_OnBeforeLivetick(S1,D)", "RT_OnRealUpdating(S1,D)",
                                                        "RT_OnAfterLivetick(S1,D)"}));
}

TEST(LivetickUpdate, KeysRegisterUpToTheFirstEmptyValueAndLeaveWithTheControl) {
  Board b;
  b.code->SetAt(2, "");
  {
    CLivetickImpl control;
    b.Hook(control);
    control.RegisterKeys(1);
    ASSERT_EQ(b.parser.sent, std::vector<std::string>{"add A B"});
    b.ds.SendRegRealPacket(0);  // the data source reaches the control through SetLivetick
    EXPECT_EQ(b.parser.sent.back(), "del A B");
    control.RegisterKeys(1);
  }
  EXPECT_EQ(b.parser.sent.back(), "del A B");
  EXPECT_EQ(b.parser.sent.size(), 4u);
}

// The data source reports each reply: the registrations follow its rows, a key kept by both
// replies is not sent again, and a key the script registered is left to the script.
TEST(LivetickUpdate, RepliesOfTheKeySourceRegisterTheirRowsKeys) {
  Board b;
  CLivetickImpl control;
  b.Hook(control);
  b.manager.Register("", "E", &control, 1);  // as RT.RegRealTime does, under the control's type
  b.manager.Flush(1);
  b.parser.sent.clear();
  b.ds.OnReceived();
  EXPECT_EQ(b.parser.sent, std::vector<std::string>{"add A B C D"});

  b.code->RemoveAll();
  for (const char* c : {"B", "C", "F"}) b.code->Add(c);
  b.ds.OnReceived();
  EXPECT_EQ(b.parser.sent, (std::vector<std::string>{"add A B C D", "del A D", "add F"}));

  b.ds.SetError(1, "failed");
  b.ds.OnError();  // an error that left the rows as they were changes nothing
  EXPECT_EQ(b.parser.sent.size(), 3u);
  b.code->RemoveAll();
  b.ds.OnError();
  EXPECT_EQ(b.parser.sent.back(), "del B C F");
  EXPECT_TRUE(b.manager.IsRegistered("", "E", &control));
}

// Two controls on one key source (a price board and its chart): a reply registers the rows'
// keys for each, so pushes reach both; a control that goes is asked no more, the other still is.
TEST(LivetickUpdate, EveryControlOnTheKeySourceFollowsItsReplies) {
  Board b;
  CLivetickImpl first;
  b.Hook(first);
  {
    CLivetickImpl second;
    b.Hook(second);
    b.ds.OnReceived();
    EXPECT_EQ(b.parser.sent, std::vector<std::string>{"add A B C D E"});
    for (CLivetickImpl* control : {&first, &second}) {
      EXPECT_TRUE(b.manager.IsRegistered("", "A", control));
      EXPECT_TRUE(b.manager.IsRegistered("", "E", control));
    }
    b.pushCode->Add("C");
    b.pushPrice->Add("101");
    EXPECT_EQ(b.manager.Dispatch("", "C", "KS", b.records), 2);
  }
  EXPECT_TRUE(b.manager.IsRegistered("", "A", &first));
  b.code->RemoveAll();
  b.code->Add("Q");
  b.ds.OnReceived();
  EXPECT_TRUE(b.manager.IsRegistered("", "Q", &first));
  EXPECT_FALSE(b.manager.IsRegistered("", "A", &first));
  EXPECT_EQ(b.parser.sent.back(), "add Q");
}

TEST(LivetickInsert, EveryPushBecomesTheFirstRow) {
  Board b;
  CLivetickInsertCtrl control;
  b.Hook(control);
  control.AddBindable("BaseRecordField", 0);
  control.SetBind("BaseRecordField", b.code);
  control.AddBindable("Code", 0);
  control.SetBind("Code", b.code);
  b.Push(control, "N", "7");
  EXPECT_EQ(b.code->GetCount(), 7);
  EXPECT_STREQ(b.code->GetAtStr(0), "N");
  EXPECT_STREQ(b.price->GetAtStr(0), "7");
  EXPECT_STREQ(b.market->GetAtStr(0), "");
  b.Push(control, "N", "8", "KQ");  // another market than the board's
  EXPECT_EQ(b.code->GetCount(), 7);
}

TEST(LivetickRolling, RingOfRowsWithFilter) {
  Board b;
  CLivetickRollingCtrl control;
  b.Hook(control);
  control.setRollingCount(u"3");
  b.Push(control, "A", "1");
  b.Push(control, "A", "2");
  b.Push(control, "A", "3");
  b.Push(control, "A", "4");  // the fourth accepted push overwrites row 0
  EXPECT_EQ(b.Prices(), (std::vector<std::string>{"4", "2", "3", "0", "0", "0"}));
  // A filter refusing the code is asked about the price next; refusing both skips the record.
  b.script.answers["RT_OnFilter"] = "0";
  b.Push(control, "A", "5");
  EXPECT_EQ(b.Prices()[1], "2");
  b.script.answers["RT_OnFilter"] = "True";
  b.Push(control, "A", "6");
  EXPECT_EQ(b.Prices()[1], "6");
  control.setRollingCount(u"0");  // no ring: nothing written, nothing divided by zero
  b.Push(control, "A", "7");
  EXPECT_EQ(b.Prices(), (std::vector<std::string>{"4", "6", "3", "0", "0", "0"}));
}

TEST(LivetickUpdate, RealTypeBeyondTheConfiguredFilesLeavesTheItemsAlone) {
  CMemoryImpl::SetValue("Livetick", "Files", ",quote.xml");
  Board b;
  CLivetickImpl control;
  b.Hook(control);
  EXPECT_FALSE(control.setRealType(u"2"));
  EXPECT_EQ(control.GetBindableItems().GetSize(), 3);
  EXPECT_EQ(control.GetBind("Price"), static_cast<IField*>(b.price));
  std::u16string type;
  control.getRealType(type);
  EXPECT_EQ(type, u"0");
  EXPECT_TRUE(control.setRealType(u"0"));
}

TEST(LivetickUpdate, RealTypeOffersTheDefinitionsFieldsAndRegistersUnderItsPushKey) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "livetick-request";
  std::filesystem::create_directories(folder);
  {
    std::ofstream file(folder / "quote.xml");
    file << "<definition Name=\"Quote\"><output><record Name=\"Tick\" Single=\"1\">"
            "<field Name=\"Code\" Type=\"1\" Binding=\"Code\"/><field Name=\"Price\" Type=\"1\" Binding=\"Price\"/>"
            "</record></output></definition>";
  }
  CMemoryImpl::SetValue("Directory", "Request", folder.string().c_str());
  CMemoryImpl::SetValue("Livetick", "Keys", "0,S1");
  CMemoryImpl::SetValue("Livetick", "Files", ",quote.xml");
  Board b;
  CLivetickImpl control;
  control.SetManager(&b.manager);
  EXPECT_TRUE(control.setRealType(u"1"));
  const CStringArray& items = control.GetBindableItems();
  ASSERT_EQ(items.GetSize(), 4);
  EXPECT_EQ(items[0], "Code");
  EXPECT_EQ(items[1], "Price");
  EXPECT_EQ(items[2], "KeyField");
  EXPECT_EQ(control.GetTypeText(), "S1");
  std::filesystem::remove_all(folder);
  CMemoryImpl::SetValue("Directory", "Request", "");
}

TEST(LivetickChart, PushesOfTheBoardsMarketBuildBarsInTheBoundChartFields) {
  Board b;
  CRecordInfo* bars = b.ds.AddRecord("Bars", 0, TRUE);
  CField* time = b.ds.AddField(bars, "Time", FIELD_STRING);
  CField* close = b.ds.AddField(bars, "Close", FIELD_STRING);
  CField* pushTime = b.push.AddField(b.records[0], "Time", FIELD_STRING);
  pushTime->SetBindingName("Time");
  CLivetickChartCtrl control;
  control.AddBindable("ChartTime", 0);
  control.AddBindable("ChartClose", 0);
  control.SetBind("ChartTime", time);
  control.SetBind("ChartClose", close);
  b.Hook(control);
  control.setTerm(u"100");
  const struct {
    const char* time;
    const char* price;
    const char* market;
  } pushes[] = {{"93000", "10", "KS"}, {"93030", "11", "KS"}, {"93045", "50", "KQ"}, {"93101", "12", "KS"}};
  for (const auto& p : pushes) {
    pushTime->RemoveAll();
    pushTime->Add(p.time);
    b.Push(control, "A", p.price, p.market);
  }
  ASSERT_EQ(time->GetCount(), 3);  // the other market's push is left out
  EXPECT_STREQ(time->GetAtStr(0), "93200");
  EXPECT_STREQ(time->GetAtStr(1), "93100");
  EXPECT_DOUBLE_EQ(close->GetAtDouble(1), 11);

  b.manager.UnregisterControl(&control);
  CLivetickChartCtrl unbound;  // time bars without ChartTime: nothing applied, no events
  b.Hook(unbound);
  b.script.events.clear();
  b.Push(unbound, "A", "13");
  EXPECT_TRUE(b.script.events.empty());
}
