// The data-source base: fields found by full or partial name, the subscription list, the push
// triggers that reach subscribed controls, definitions from request files and forms, sorting,
// and the hooks a reply runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

#include "FeedwellImpl.h"
#include "Field.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "api/BindInfo.h"
#include "api/Bindable.h"
#include "platform/file.h"
#include "support/LogCapture.h"

namespace {

// A subscriber that records what the source told it.
class Listener : public IBindable {
 public:
  virtual ~Listener() = default;
  // Answer to IsNeedUpdate. Setting it to 0 makes UpdateField pass this listener by, while
  // UpdateFieldReal still reaches it.
  int needUpdate = 1;
  // Every notification in order of arrival. The tests compare the whole list, so an extra or
  // misplaced call fails as surely as one that does not come.
  std::vector<std::string> calls;
  // The source that last called DeleteBind. The source may already be destroyed when a test reads
  // this, so it is compared as an address and not dereferenced.
  IFeedwell* deletedSource = nullptr;

  void SetFeedwell(IFeedwell*) override {}
  int GetBindables(CBindInfo&) override { return 0; }
  int SetBind(IFeedwell*) override { return 0; }
  int SetBind(const char*, IField*) override { return 0; }
  IField* GetBind(const char*) override { return nullptr; }
  // Unsubscribes from inside the notification, as a bound control does. The source is therefore
  // walking its subscribers while its list shrinks, and has to cope with that.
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
  // Code is in both Query and Quote, and Price in both Quote and Ticks, so a name without its
  // record is ambiguous and shows the search order. The last argument of AddRecord picks the list:
  // FALSE for input, TRUE for output.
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
  // A name without its record gives the first match: Price finds the field of Quote, which was
  // added before Ticks. Every part given has to match, so a wrong source name or a fourth part
  // finds nothing instead of falling back to a shorter name.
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
  // The control type is a set of bits, so the test looks at the data source bit alone and leaves
  // room for others.
  EXPECT_TRUE(source.ds.GetControlType() & TYPE_DATASOURCE);
}

TEST(Feedwell, ParseInfoListsInputAndOutputRecordsInOrder) {
  QuoteSource source;
  CParseInfo* info = source.ds.GetParseInfo();
  // The counts are asserted, not just expected, because the lines below index into both lists.
  ASSERT_EQ(info->GetInput().GetSize(), 1);
  ASSERT_EQ(info->GetOutput().GetSize(), 2);
  EXPECT_EQ(info->GetInput()[0]->GetName(), "Query");
  EXPECT_EQ(info->GetOutput()[0]->GetName(), "Quote");
  EXPECT_EQ(info->GetOutput()[1]->GetName(), "Ticks");
  EXPECT_EQ(info->GetOutput()[0]->GetFieldCount(), 2);
  EXPECT_EQ(info->GetOutput()[0]->GetField(1), static_cast<IField*>(source.price));
  // Field indexes start at 0, so 2 is one past the end of the two fields of Quote. Such an index
  // gives null.
  EXPECT_EQ(info->GetOutput()[0]->GetField(2), nullptr);
  EXPECT_EQ(info->GetOutput()[0]->GetFeedwell(), static_cast<IFeedwell*>(&source.ds));
  EXPECT_EQ(source.ds.FindRecord("Ticks"), info->GetOutput()[1]);
}

TEST(Feedwell, PushesReachSubscribersThatWantThem) {
  // Declared before the source so that they are destroyed after it: a dying source still calls
  // DeleteBind on its subscribers.
  Listener wants, satisfied, gone;
  QuoteSource source;
  satisfied.needUpdate = 0;
  source.ds.Subscribe(&wants, 1);
  source.ds.Subscribe(&wants, 1);  // once is enough
  source.ds.Subscribe(&satisfied, 1);
  source.ds.Subscribe(&gone, 1);
  source.ds.Subscribe(&gone, 0);
  // Two remain: wants counts once despite subscribing twice, satisfied is there, and gone has left
  // again.
  EXPECT_EQ(source.ds.GetSubscriberCount(), 2);

  source.price->SetAt(0, "100");
  // For each subscriber the source first asks IsNeedUpdate, and calls BeforeUpdate and then
  // UpdateBinded only if the answer is not 0. That is why satisfied does not even see
  // BeforeUpdate.
  source.ds.UpdateField();
  EXPECT_EQ(wants.calls, (std::vector<std::string>{"BeforeUpdate", "UpdateBinded"}));
  EXPECT_TRUE(satisfied.calls.empty());
  EXPECT_TRUE(gone.calls.empty());
  EXPECT_FALSE(source.price->IsModified()) << "the push has been delivered";

  // This path asks nobody whether an update is needed: satisfied is called although it answers 0,
  // and without BeforeUpdate. The argument arrives unchanged.
  source.ds.UpdateFieldReal(1);
  EXPECT_EQ(satisfied.calls, (std::vector<std::string>{"UpdateRealBinded 1"}));
}

TEST(Feedwell, ClearOutputEmptiesTheReplyFieldsOnly) {
  QuoteSource source;
  source.queryCode->SetAt(0, "005930");
  // Row 3 is written while the field is still empty, whereas tickPrice grows by Add. The clear has
  // to bring both down to a count of 0.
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
    // Kept for comparing after the block has ended, when the source itself is gone.
    address = &source.ds;
    source.ds.Subscribe(&listener, 1);
  }
  EXPECT_EQ(listener.deletedSource, address);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"DeleteBind"}));
}

// ---- definitions, sorting and the reply hooks ----

namespace {

// There is no XML declaration at the front, so the same text can follow one in a file, sit inside
// a form's element or be parsed alone. LenType 2 goes with FixedCount, LenType 1 with the field
// named in LenField.
const char kDefinition[] = R"(<definition Name="Quote" Description="one quote">
  <input>
    <record Name="Query" Single="1" LenType="2" FixedCount="3">
      <field Name="Code" Type="1" Length="6" Valid="^[0-9]+$" />
      <field Name="Kind" Type="10" Length="1" Const="K" />
    </record>
  </input>
  <output>
    <record Name="Ticks" Single="0" LenType="1" LenField="Query.Code">
      <field Name="Price" Type="2" Length="8" Format="#,##0" Binding="Price" Description="last price" />
    </record>
  </output>
</definition>)";

// A request folder of its own, named in the configuration while the test runs.
struct RequestFolder {
  std::filesystem::path path;
  RequestFolder() {
    // The process id keeps test processes that run at the same time out of each other's folders.
    path = std::filesystem::temp_directory_path() / ("feedwell-req-" + std::to_string(getpid()));
    std::filesystem::create_directories(path / "sub");
    CMemoryImpl::NewNameSpace("Directory", FALSE);
    CMemoryImpl::SetValue("Directory", "Request", path.string().c_str());
  }
  // Runs also when a failed ASSERT leaves the test early, so neither the setting nor the files
  // reach the next test.
  ~RequestFolder() {
    CMemoryImpl::SetValue("Directory", "Request", "");
    std::filesystem::remove_all(path);
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a source reads it. Of subfolders, only sub exists.
  void Write(const char* name, const std::string& text) { std::ofstream(path / name) << text; }
};

// Shared by the tests that load kDefinition from a file, from a form and from a saved copy, so all
// three must give the same result. A failed ASSERT here returns from this function only; the
// calling test goes on.
void ExpectQuoteDefinition(CFeedwellImpl& ds) {
  CParseInfo* info = ds.GetParseInfo();
  ASSERT_EQ(info->GetInput().GetSize(), 1);
  ASSERT_EQ(info->GetOutput().GetSize(), 1);
  CRecordInfo* query = info->GetInput()[0];
  EXPECT_EQ(query->GetName(), "Query");
  EXPECT_NE(query->GetArray(), 0);
  ASSERT_EQ(query->GetFieldCount(), 2);
  EXPECT_EQ(query->GetField(0)->GetFieldLength(), 6);
  EXPECT_EQ(CString(query->GetField(0)->GetValidRE()), "^[0-9]+$");
  EXPECT_TRUE(query->GetField(1)->IsConst());
  EXPECT_EQ(CString(query->GetField(1)->GetConstValue()), "K");
  IField* price = ds.GetField("Ticks.Price");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->GetType(), FIELD_LONG);
  EXPECT_EQ(CString(price->GetFieldFormat()), "#,##0");
  EXPECT_EQ(CString(price->GetBindingName()), "Price");
  EXPECT_EQ(CString(price->GetFieldDescription()), "last price");
  EXPECT_EQ(info->GetOutput()[0]->GetArray(), 0);
  // The length rules: a fixed count, and a field of another record.
  EXPECT_EQ(query->GetLengthType(), CRecordInfo::LENGTH_FIXED);
  EXPECT_EQ(query->GetFixedCount(), 3);
  EXPECT_EQ(query->GetLengthField(), nullptr);
  CRecordInfo* ticks = info->GetOutput()[0];
  EXPECT_EQ(ticks->GetLengthType(), CRecordInfo::LENGTH_FIELD);
  EXPECT_EQ(ticks->GetLengthFieldName(), "Query.Code");
  // LenField names its field as record and field. Here it leads from an output record to the very
  // field object of an input record, not to a copy.
  EXPECT_EQ(ticks->GetLengthField(), query->GetField(0));
}

}  // namespace

TEST(FeedwellDefinition, DefFileLoadsARequestFileOfTheRequestFolder) {
  RequestFolder folder;
  folder.Write("sub/quote.xml", std::string("<?xml version=\"1.0\"?>\n") + kDefinition);
  Listener listener;
  CFeedwellImpl ds;
  ds.SetName("DS");
  // The backslashes are taken as folder separators and the leading one as the request folder
  // itself, so this opens sub/quote.xml in it. getDefFile below returns the name as it was set,
  // not the converted path.
  EXPECT_EQ(ds.setDefFile(u"\\sub\\quote.xml"), 1);
  ExpectQuoteDefinition(ds);
  std::u16string text;
  ds.getDefFile(text);
  EXPECT_EQ(text, u"\\sub\\quote.xml");

  ds.Subscribe(&listener, 1);
  struct Case {
    const char16_t* name;
    // An empty name is accepted with 1 because it asks for no definition. The others give 0: one
    // climbs out of the folder, one is an absolute path, one does not exist.
    int result;
  } refused[] = {{u"..\\outside.xml", 0}, {u"/etc/passwd", 0}, {u"missing.xml", 0}, {u"", 1}};
  for (const Case& c : refused) {
    // Each round starts from a loaded definition; otherwise the check for no records left would
    // pass without anything having been removed. The name with a forward slash works as well.
    ASSERT_EQ(ds.setDefFile(u"sub/quote.xml"), 1);
    EXPECT_EQ(ds.setDefFile(c.name), c.result);
    EXPECT_EQ(ds.GetParseInfo()->GetInput().GetSize(), 0) << "no records are left of the old definition";
  }
  EXPECT_EQ(listener.deletedSource, static_cast<IFeedwell*>(&ds)) << "bindings end before the fields go";
}

TEST(FeedwellDefinition, InlineDefinitionIsReadFromTheFormAndWrittenBack) {
  CFeedwellImpl ds;
  ds.SetName("DS");
  CXMLParser form;
  ASSERT_TRUE(form.loadXML((std::string("<Cat Name=\"DS\">") + kDefinition + "</Cat>").c_str()));
  // As the form's container reads a control: its attributes, then its children.
  ASSERT_TRUE(ds.LoadXML(form.GetRoot()));
  ASSERT_TRUE(ds.LoadXMLChild(form.GetRoot()));
  ExpectQuoteDefinition(ds);

  const auto saved = std::filesystem::temp_directory_path() / ("feedwell-save-" + std::to_string(getpid()) + ".xml");
  {
    // The block destroys the file object before the parser opens the same path.
    CFile file;
    ASSERT_TRUE(file.Open(saved.string().c_str(), CFile::modeCreate | CFile::modeWrite));
    CXMLData::StartUniCode(file);
    ASSERT_TRUE(ds.SaveXMLChild(file, 0));
  }
  CXMLParser parser;
  ASSERT_TRUE(parser.Open(saved.string().c_str()));
  CFeedwellImpl copy;
  copy.SetName("DS");
  // What SaveXMLChild wrote has the definition as its root, without the Cat element around it, so
  // the root goes straight to LoadDefinition.
  ASSERT_TRUE(copy.LoadDefinition(parser.GetRoot()));
  ExpectQuoteDefinition(copy);
  std::filesystem::remove(saved);
}

TEST(FeedwellSort, RowsOfARecordMoveTogether) {
  CFeedwellImpl ds;
  CRecordInfo* rows = ds.AddRecord("Rows", 0, TRUE);
  CField* name = ds.AddField(rows, "Name", FIELD_STRING);
  CField* price = ds.AddField(rows, "Price", FIELD_LONG);
  for (const char* v : {"b", "a", "c"}) name->Add(v);
  // The rows are b/10, a/9 and c/100. Sorted as text the prices would come out as 10, 100, 9, so
  // the expected 9, 10, 100 shows a comparison by value, and the names show that whole rows moved.
  for (const char* v : {"10", "9", "100"}) price->Add(v);
  auto values = [](CField* f) {
    std::vector<std::string> out;
    for (int i = 0; i < f->GetCount(); ++i) out.emplace_back(f->GetAtStr(i));
    return out;
  };
  ASSERT_TRUE(ds.SortRecord(price, 1));
  EXPECT_EQ(values(price), (std::vector<std::string>{"9", "10", "100"})) << "numbers sort as numbers";
  EXPECT_EQ(values(name), (std::vector<std::string>{"a", "b", "c"}));
  // The other overload takes the record and the index of the key field, here 0 for Name. The last
  // argument is the direction: 1 sorts upwards, 0 downwards.
  ASSERT_TRUE(ds.SortRecord(rows, 0, 0));
  EXPECT_EQ(values(name), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(values(price), (std::vector<std::string>{"100", "10", "9"}));
  CFeedwellImpl other;
  EXPECT_FALSE(other.SortRecord(price, 1)) << "a field of another source";
}

TEST(FeedwellReply, ReceiveAndErrorTellSubscribersAndCallbacksThenClose) {
  Listener listener;
  QuoteSource source;
  source.ds.Subscribe(&listener, 1);
  std::vector<std::string> calls;
  // Captures nothing, so it can serve as a plain callback function; the list to write to comes in
  // through the data pointer. It notes whether the source is still open at the moment of the call.
  auto record = [](IFeedwell* ds, void* data) {
    static_cast<std::vector<std::string>*>(data)->push_back(std::string("cb open=") +
                                                          (static_cast<CFeedwellImpl*>(ds)->IsOpen() ? "1" : "0"));
  };
  source.ds.AddOnReceiveCallBack(record, &calls);
  source.ds.AddOnErrorCallBack(record, &calls);
  source.ds.Open();
  source.ds.OnReceived();
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"BeforeUpdate", "UpdateBinded"}));
  EXPECT_FALSE(source.ds.IsOpen());
  source.ds.Open();
  // SetError only stores the code and text; the callbacks run in OnError, which therefore comes
  // second.
  source.ds.SetError(static_cast<DWORD>(-1), "connect fail");
  source.ds.OnError();
  // One entry comes from the receive callback and one from the error callback, so neither hook ran
  // the other's callback.
  EXPECT_EQ(calls, (std::vector<std::string>{"cb open=1", "cb open=1"})) << "callbacks run before the close";
  EXPECT_FALSE(source.ds.IsOpen());
  EXPECT_EQ(source.ds.GetErrorText(), "connect fail");
}

// A screen that asks on a timer while the server is away fails the same way again and again: the
// log says so once, until a request succeeds; the error callbacks run every time.
TEST(FeedwellReply, AFailureThatRepeatsIsLoggedOnceUntilASuccess) {
  QuoteSource source;
  int errors = 0;
  source.ds.AddOnErrorCallBack([](IFeedwell*, void* count) { ++*static_cast<int*>(count); }, &errors);
  LogCapture log;
  const auto fail = [&](const char* text) {
    source.ds.SetError(static_cast<DWORD>(-1), text);
    source.ds.OnError();
  };
  for (int i = 0; i < 3; ++i) fail("unreachable");
  fail("refused");
  fail("unreachable");
  source.ds.OnReceived();
  fail("unreachable");
  EXPECT_EQ(errors, 6);
  // The first three failures give one line. After refused the same text counts as new and gives
  // the second, and after the success it gives the third. A failure is thus compared with the one
  // just before it, not with all earlier ones.
  EXPECT_EQ(log.Count("DS : -1 unreachable"), 3) << log.Text();
  EXPECT_EQ(log.Count("DS : -1 refused"), 1);
}

TEST(FeedwellDefinition, CheckFieldItemRefusesWhatCouldNotBeFoundOrSent) {
  struct Case {
    const char* name;
    // Breaks one thing in a freshly built source, so the message can come from that change alone.
    std::function<void(QuoteSource&)> spoil;
    const char* problem;  // empty: the definition passes
  };
  const Case cases[] = {
      {"as built", [](QuoteSource&) {}, ""},
      {"unnamed record", [](QuoteSource& s) { s.ds.AddRecord("", 0, FALSE); }, "Record 2 of the input needs a name"},
      {"dotted record", [](QuoteSource& s) { s.ds.FindRecord("Ticks")->SetName("Ti.cks"); }, "Record 2 of the output"},
      {"record in both lists",
       [](QuoteSource& s) { s.ds.AddRecord("Query", 0, TRUE); }, "Record Query is defined twice."},
      {"unnamed field", [](QuoteSource& s) { s.quoteCode->SetFieldName(""); }, "Field 1 of record Quote needs a name"},
      {"field twice",
       [](QuoteSource& s) { s.ds.AddField(s.ds.FindRecord("Quote"), "Price", FIELD_LONG); },
       "Field Quote.Price is defined twice."},
      {"no type", [](QuoteSource& s) { s.price->SetType(0); }, "Field Quote.Price has no type."},
      {"type past the table", [](QuoteSource& s) { s.price->SetType(15); }, "Field Quote.Price has no type."},
      {"counted by a missing field",
       [](QuoteSource& s) {
         CRecordInfo* ticks = s.ds.FindRecord("Ticks");
         // Quote has only Code and Price, so the name Quote.Count leads nowhere.
         ticks->SetLengthType(CRecordInfo::LENGTH_FIELD);
         ticks->SetLengthFieldName("Quote.Count");
       },
       "Record Ticks is counted by a field that does not exist."},
  };
  for (const Case& c : cases) {
    QuoteSource source;
    c.spoil(source);
    CString problem;
    EXPECT_EQ(source.ds.CheckFieldItem(&problem), *c.problem ? 0 : 1) << c.name;
    // The message has to begin with the given text, so a case may state just its start. Positions
    // in messages count from 1: the record added after Query is record 2 of the input.
    if (*c.problem) EXPECT_EQ(problem.Find(c.problem), 0) << c.name << ": " << problem.c_str();
    else EXPECT_TRUE(problem.IsEmpty()) << problem.c_str();
  }
  // The counterpart to the last case: a length field that exists passes, even in another record.
  // The problem argument may be left out.
  QuoteSource counted;
  counted.ds.FindRecord("Ticks")->SetLengthType(CRecordInfo::LENGTH_FIELD);
  counted.ds.FindRecord("Ticks")->SetLengthFieldName("Quote.Code");
  EXPECT_EQ(counted.ds.CheckFieldItem(), 1);
}

TEST(FeedwellDefinition, AReloadedDefinitionKeepsTheBindingsOfFieldsItStillHas) {
  // A control with items bound to Query.Code and Ticks.Price; what it is bound to afterwards.
  struct Bound : Listener {
    std::vector<std::pair<CString, IField*>> items;
    std::vector<std::pair<std::string, IField*>> rebound;
    // Names and fields are parallel arrays, so both get an entry for every item, with a null field
    // for an item that is bound to nothing.
    int GetBindables(CBindInfo& info) override {
      for (const auto& [item, field] : items) {
        info.m_arrNames.Add(item);
        info.m_arrFields.Add(field);
      }
      return 1;
    }
    int SetBind(const char* item, IField* field) override {
      rebound.emplace_back(item, field);
      return 1;
    }
  };
  CFeedwellImpl ds;
  ds.SetName("DS");
  CXMLParser first;
  ASSERT_TRUE(first.loadXML(kDefinition));
  ASSERT_TRUE(ds.LoadDefinition(first.GetRoot()));
  Bound control;
  // These pointers belong to the first definition and are not valid after the reload. The source
  // has to note the names of the bound fields before it drops them.
  control.items = {{"Code", ds.GetField("Query.Code")}, {"Last", ds.GetField("Ticks.Price")}, {"Free", nullptr}};
  ds.Subscribe(&control, 1);

  // The same definition without the field Code.
  std::string text = kDefinition;
  // Cuts from the start of the Code element up to the start of Kind. Ticks still names Query.Code
  // as its length field, and the definition loads all the same.
  text.erase(text.find("<field Name=\"Code\""), text.find("<field Name=\"Kind\"") - text.find("<field Name=\"Code\""));
  CXMLParser second;
  ASSERT_TRUE(second.loadXML(text.c_str()));
  ASSERT_TRUE(ds.LoadDefinition(second.GetRoot()));
  ASSERT_NE(ds.GetField("Ticks.Price"), nullptr);
  EXPECT_EQ(control.calls, (std::vector<std::string>{"DeleteBind"})) << "the old fields were let go first";
  // Only Last is bound again, and to the new field object found by name. Code has no field to
  // return to, and Free had none before.
  EXPECT_EQ(control.rebound, (std::vector<std::pair<std::string, IField*>>{{"Last", ds.GetField("Ticks.Price")}}));
}
