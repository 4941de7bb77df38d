/*
 * Exercises the table of properties, methods and events that a script object declares about
 * itself. CSample declares entries of each kind in InitTypeLibrary and backs them with plain
 * fields, so a test can change a value through its entry and look at the field, or the other way
 * round. The tests follow that table through lookup, sharing between objects, UTF-16 accessors,
 * XML saving and loading, script calls, dumps and defaults. FakeScript stands in for the engine
 * wherever a call or a result passes through one. Several expectations are fixed positions, so
 * they depend on the order of the declarations.
 */
#include <gtest/gtest.h>

#include "Quillon/Log.h"
#include "TypeImpl.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "fake_script.h"
#include "platform/file.h"
#include "trevance_test_util.h"

namespace {

// A script object with a property of every type and editor, a read-only and a stored one,
// a secret one, a method and two events.
class CSample : public CTypeImpl {
 public:
  CSample() {
    DefineClass("{00000000-1111-2222-3333-444444444444}", "Test.Sample.1");
    SetTag("sample");
    SetName("Sample1");
  }

  CString m_text;
  int m_count = 0;
  BOOL m_flag = FALSE;
  int m_choice = 0;
  CString m_password;
  int m_setterCalls = 0;

  // The base declares first and takes positions 0 to 3, so Text is 4, Count 5, Flag 6 and Choice
  // 7. Tests below rely on these numbers; an entry inserted in between shifts them.
  void InitTypeLibrary() override {
    CTypeImpl::InitTypeLibrary();
    AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CSample::getText, &CSample::setText, "Text");
    AddProperty("Count", "Data", "i", EDITOR_TEXT, "", "", &CSample::getCount, &CSample::setCount, "Count");
    AddProperty("Flag", "Data", "b", EDITOR_CHECK, "", "", &CSample::getFlag, &CSample::setFlag, "Flag");
    AddProperty("Choice", "Data", "i", EDITOR_LIST, "One\nTwo\nThree\n", "", &CSample::getChoice, &CSample::setChoice,
                "Choice");
    // Password has accessors like the others; the secret mark set next is what makes a dump mask
    // it, while saving still writes the real value.
    AddProperty("Password", "Data", "s", EDITOR_TEXT, "", "", &CSample::getPassword, &CSample::setPassword, "");
    SetPropertySecret("Password", TRUE);
    // With no setter and the read-only editor, a write through the entry returns 0 and saving
    // leaves the property out.
    AddProperty("Version", "Data", "s", EDITOR_READONLY, "", "", &CSample::getVersion, nullptr, "");
    // With neither getter nor setter, the entry itself keeps the text, separately for each object,
    // and it is saved and loaded like the rest.
    AddProperty("Memo", "Data", "s", EDITOR_TEXT, "", "", nullptr, nullptr, "");
    AddMethod("Add", "(a, b)", "ii", &CSample::fnAdd, "Adds two numbers");
    AddEvent("OnChange", "(self, strText)", "Invoked when the text changes");
    AddEvent("OnSize", "(self, nCx, nCy)", "");
  }

  int getText(std::u16string& out) { return ReturnStr(out, m_text); }
  int setText(const std::u16string& text) {
    ++m_setterCalls;
    m_text = CString(text);
    return 1;
  }
  int getCount(std::u16string& out) { return ReturnInt(out, m_count); }
  int setCount(const std::u16string& text) {
    m_count = ToInt(text);
    return 1;
  }
  int getFlag(std::u16string& out) { return ReturnBool(out, m_flag); }
  int setFlag(const std::u16string& text) {
    m_flag = ToBool(text);
    return 1;
  }
  int getChoice(std::u16string& out) { return ReturnInt(out, m_choice); }
  int setChoice(const std::u16string& text) {
    m_choice = ToInt(text);
    return 1;
  }
  int getPassword(std::u16string& out) { return ReturnStr(out, m_password); }
  int setPassword(const std::u16string& text) {
    m_password = CString(text);
    return 1;
  }
  int getVersion(std::u16string& out) { return ReturnStr(out, "1.0"); }
  // ParseArgs unpacks the engine's argument object by the declared format, here "ii" for two ints,
  // and a failure returns 0 before any result is made. The sum goes back as an engine value
  // through result.
  int fnAdd(void* args, const char* format, void*& result) {
    int a = 0, b = 0;
    if (!GetScript()->ParseArgs(args, format, &a, &b)) return 0;
    return GetScript()->IntToValue(a + b, &result);
  }
};

// Walks the table by index, so the result shows the order as well as the names.
std::vector<CString> EntryNames(CTypeImpl& object) {
  std::vector<CString> names;
  for (int i = 0; i < object.GetTypeCount(); ++i) names.push_back(object.GetNameOfIdx(i));
  return names;
}

// Saves the object as a form would: byte-order mark, declaration, element.
std::string SaveToFile(CTypeImpl& object, const std::string& path) {
  // The byte-order mark has to be the first thing in the file, then the declaration, then the
  // element. The file is closed before it is read back.
  CFile file;
  EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  CXMLData::StartUniCode(file);
  CXMLData::WriteString(file, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", 0);
  EXPECT_EQ(object.SaveXML(file, 0), 1);
  file.Close();
  return ReadBytes(path);
}

}  // namespace

TEST(TypeImpl, EntriesAreListedInDeclarationOrderAfterTheBase) {
  CSample sample;
  const std::vector<CString> expected = {"Name", "ClassName", "ClassID", "Dump", "Text", "Count", "Flag",
                                         "Choice", "Password", "Version", "Memo", "Add", "OnChange", "OnSize"};
  EXPECT_EQ(EntryNames(sample), expected);
  EXPECT_EQ(sample.GetIdxOfName("Count"), 5);
  // Names are matched with their case, and an unknown one gives -1.
  EXPECT_EQ(sample.GetIdxOfName("count"), -1);
  EXPECT_EQ(sample.GetTypeInfo("Missing"), nullptr);
  // An index past the end or below zero gives null, as an unknown name does.
  EXPECT_EQ(sample.GetTypeInfo(99), nullptr);
  EXPECT_EQ(sample.GetTypeInfo(-1), nullptr);

  const CTypeInfo* choice = sample.GetTypeInfo("Choice");
  ASSERT_NE(choice, nullptr);
  EXPECT_TRUE(choice->IsProperty());
  EXPECT_EQ(choice->GetTypeLetter(), 'i');
  EXPECT_EQ(choice->GetEditor(), EDITOR_LIST);
  EXPECT_EQ(choice->GetChoices(), "One\nTwo\nThree\n");
  const CTypeInfo* add = sample.GetTypeInfo("Add");
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->IsMethod());
  EXPECT_EQ(add->GetFormat(), "ii");
  EXPECT_EQ(add->GetSignature(), "(a, b)");
  EXPECT_TRUE(sample.GetTypeInfo("OnSize")->IsEvent());
  EXPECT_TRUE(sample.GetTypeInfo("Version")->IsReadOnly());
  EXPECT_TRUE(sample.GetTypeInfo("Memo")->IsStored());
  EXPECT_EQ(sample.GetClassNameA(), "Test.Sample.1");
}

TEST(TypeImpl, RedeclaredEntryKeepsItsPlaceAndDeletedEntryIsGone) {
  CSample sample;
  // Declaring a name again replaces category, type, editor and accessors in place: Count stays at
  // 5 but is now read-only.
  sample.AddProperty("Count", "Other", "s", EDITOR_READONLY, "", "", &CSample::getText, nullptr, "again");
  EXPECT_EQ(sample.GetIdxOfName("Count"), 5);
  EXPECT_EQ(sample.GetTypeInfo("Count")->GetCategory(), "Other");
  EXPECT_TRUE(sample.GetTypeInfo("Count")->IsReadOnly());

  const int before = sample.GetTypeCount();
  // The first deletion returns 1 and the second 0, as the name is gone by then. Choice moves from
  // 7 to 6, which the name lookup has to follow.
  EXPECT_EQ(sample.DeleteProperty("Flag"), 1);
  EXPECT_EQ(sample.DeleteProperty("Flag"), 0);
  EXPECT_EQ(sample.GetTypeCount(), before - 1);
  EXPECT_EQ(sample.GetIdxOfName("Flag"), -1);
  EXPECT_EQ(sample.GetIdxOfName("Choice"), 6);  // later entries moved up and are still found
  EXPECT_EQ(sample.GetTypeInfo(6)->GetName(), "Choice");
}

// A class whose declarations follow the object's state (as a control declares drag events only
// when it takes drops), and one that takes entries of its base away as it declares.
class CVaried : public CSample {
 public:
  explicit CVaried(bool drops) : m_drops(drops) {}
  // This override reads m_drops, so it gives the right table only when it runs on a finished
  // object: a virtual call from the CSample constructor would reach CSample's version, before
  // m_drops is set.
  void InitTypeLibrary() override {
    CSample::InitTypeLibrary();
    // Memo can be taken away only after the base has declared it, hence the call to the base
    // first.
    DeleteProperty("Memo");
    if (m_drops) AddEvent("OnDrop", "(self)", "");
    AddProperty("Last", "Data", "s", EDITOR_TEXT, "", "", nullptr, nullptr, "");
  }
  bool m_drops;
};

TEST(TypeImpl, ObjectsOfAClassShareOneTableAndKeepTheirOwnValues) {
  CSample first, second, third;
  // Objects with equal declarations use one table. What differs between them, such as stored text
  // or a hidden mark, is held per object, and the lines below change one object and look at
  // another.
  EXPECT_TRUE(second.SharesTypeTableWith(first));
  EXPECT_TRUE(third.SharesTypeTableWith(first));
  EXPECT_EQ(EntryNames(second), EntryNames(first));
  // Stored text, secret and hidden marks, defaults and later declarations stay with their object.
  second.GetTypeInfo("Memo")->setPropAsString(&second, u"second's");
  EXPECT_EQ(first.GetTypeInfo("Memo")->GetPropText(&first), "");
  EXPECT_TRUE(second.GetTypeInfo("Password")->IsSecret());
  EXPECT_TRUE(first.GetTypeInfo("Password")->IsSecret());
  // Hiding an entry of one object does not reach the other, although both still use the same table
  // at this point.
  second.GetTypeInfo("Text")->SetHidden(true);
  EXPECT_FALSE(first.GetTypeInfo("Text")->IsHidden());
  // A declaration made on one object gives that object a table of its own; the first neither sees
  // Extra nor loses anything. The stored Memo text and the hidden mark of the second must survive
  // the change of table.
  second.AddProperty("Extra", "Data", "s", EDITOR_TEXT, "", "", nullptr, nullptr, "");
  EXPECT_FALSE(second.SharesTypeTableWith(first));
  EXPECT_EQ(first.GetIdxOfName("Extra"), -1);
  EXPECT_EQ(second.GetTypeInfo("Memo")->GetPropText(&second), "second's") << "kept across its own table";
  EXPECT_TRUE(second.GetTypeInfo("Text")->IsHidden());
  // Deleting works the same way: the third object loses Flag, while the first still finds it at 6.
  EXPECT_EQ(third.DeleteProperty("Flag"), 1);
  EXPECT_EQ(first.GetIdxOfName("Flag"), 6);
  // A new object still matches the first after two others have gone their own way, so the class's
  // table was not altered by them.
  EXPECT_TRUE(CSample().SharesTypeTableWith(first));

  const std::vector<CString> plain = {"Name", "ClassName", "ClassID", "Dump", "Text", "Count", "Flag", "Choice",
                                      "Password", "Version", "Add", "OnChange", "OnSize", "Last"};
  std::vector<CString> dropping = plain;
  // OnDrop is declared just before Last, so it is inserted one place ahead of the end.
  dropping.insert(dropping.end() - 1, "OnDrop");
  CVaried a(false), b(true), c(false), d(true);
  // The order of these calls matters: a is the first CVaried to be asked and so sets the table
  // that c shares. Both b and d declare OnDrop as well and differ from it, and d gets a table
  // apart from b even though their entries are alike.
  EXPECT_EQ(EntryNames(a), plain);
  EXPECT_EQ(EntryNames(b), dropping);
  EXPECT_EQ(EntryNames(c), plain);
  EXPECT_EQ(EntryNames(d), dropping);
  EXPECT_TRUE(c.SharesTypeTableWith(a));
  EXPECT_FALSE(b.SharesTypeTableWith(a));
  EXPECT_FALSE(d.SharesTypeTableWith(b)) << "declared otherwise than the class's first";
  EXPECT_EQ(d.GetTypeInfo("OnDrop")->GetKind(), CTypeInfo::kEvent);
}

TEST(TypeImpl, AccessorsExchangeUtf16Text) {
  CSample sample;
  CTypeInfo* text = sample.GetTypeInfo("Text");
  EXPECT_EQ(text->setPropAsString(&sample, u"한글 \"x\""), 1);
  EXPECT_EQ(sample.m_text, "한글 \"x\"");
  EXPECT_EQ(text->getPropAsString(&sample), u"한글 \"x\"");

  CTypeInfo* flag = sample.GetTypeInfo("Flag");
  flag->setPropAsString(&sample, u"True");  // what a script makes of a boolean
  // The setter turns "True" into a flag and the getter writes the flag as a digit, so the text
  // read back is "1" and not what was set.
  EXPECT_EQ(flag->GetPropText(&sample), "1");

  CTypeInfo* version = sample.GetTypeInfo("Version");
  EXPECT_EQ(version->setPropAsString(&sample, u"2.0"), 0);
  EXPECT_EQ(version->GetPropText(&sample), "1.0");

  CTypeInfo* memo = sample.GetTypeInfo("Memo");
  EXPECT_EQ(memo->setPropAsString(&sample, u"kept"), 1);
  EXPECT_EQ(memo->GetPropText(&sample), "kept");
}

TEST(TypeImpl, MethodEntryCallsTheHandlerWithTheEnginesArguments) {
  CSample sample;
  FakeScript script;
  sample.SetScript(&script);
  // The fake engine holds the arguments as text; fnAdd parses them as 2 and 40, and the sum 42
  // shows up as the last value the engine was asked to make.
  script.args = {"2", "40"};
  void* result = nullptr;
  const CTypeInfo* add = sample.GetTypeInfo("Add");
  EXPECT_EQ(add->CallMethod(&sample, nullptr, add->GetFormat(), result), 1);
  EXPECT_EQ(script.lastString, "42");
  EXPECT_TRUE(script.published.empty());  // storing an engine publishes nothing by itself
}

TEST(TypeImpl, SaveThenLoadRestoresEveryProperty) {
  ScratchDir dir;
  CSample saved;
  // The text holds each kind of character that XML treats specially. Tab, carriage return and line
  // feed matter most: a parser turns them into blanks when they stand raw in an attribute, so they
  // come back only if written as character references.
  saved.m_text = "a \"quoted\" & <tagged> '한글'\tline\r\nnext";
  saved.m_count = -17;
  saved.m_flag = TRUE;
  saved.m_choice = 2;
  saved.m_password = "secret&1";
  saved.GetTypeInfo("Memo")->setPropAsString(&saved, u"memo > text");
  saved.SetName("Edit 1");

  const std::string bytes = SaveToFile(saved, dir / "sample.xml");
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the UTF-16 little-endian byte-order mark.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_TRUE(XmllintAccepts(dir / "sample.xml"));

  CXMLParser parser;
  ASSERT_TRUE(parser.Open((dir / "sample.xml").c_str(), 1));
  const orvex::XmlNode root = parser.GetRoot();
  EXPECT_EQ(root.GetNodeName(), "sample");
  EXPECT_FALSE(root.HasAttribute("Version"));    // read-only: not written
  EXPECT_FALSE(root.HasAttribute("ClassName"));

  // Loading goes into a new object, so the values compared below can only have come from the file.
  CSample loaded;
  EXPECT_EQ(loaded.LoadXML(root), 1);
  EXPECT_EQ(loaded.GetName(), "Edit 1");
  EXPECT_EQ(loaded.m_text, saved.m_text);
  EXPECT_EQ(loaded.m_count, -17);
  EXPECT_EQ(loaded.m_flag, TRUE);
  EXPECT_EQ(loaded.m_choice, 2);
  EXPECT_EQ(loaded.m_password, "secret&1");
  EXPECT_EQ(loaded.GetTypeInfo("Memo")->GetPropText(&loaded), "memo > text");
  // Every attribute written was matched to a property again, so none is left over as unknown.
  EXPECT_TRUE(loaded.GetExtraAttributes().empty());
}

TEST(TypeImpl, UnknownAttributesAreKeptAndWrittenBack) {
  ScratchDir dir;
  CSample sample;
  // Future and Later name no property and are kept in order of appearance. Version is a known name
  // but read-only, so its "9" is neither kept as an extra nor written back.
  ASSERT_EQ(sample.LoadFastXML("<sample Future=\"x &amp; y\" Text=\"t\" Version=\"9\" Later=\"2\"/>"), 1);
  EXPECT_EQ(sample.m_text, "t");
  ASSERT_EQ(sample.GetExtraAttributes().size(), 2u);
  EXPECT_EQ(sample.GetExtraAttributes()[0].first, "Future");

  SaveToFile(sample, dir / "again.xml");
  CXMLParser parser;
  ASSERT_TRUE(parser.Open((dir / "again.xml").c_str()));
  const orvex::XmlNode root = parser.GetRoot();
  // The entity was decoded on loading and must be escaped once on saving; escaping it twice would
  // give "x &amp; y" here.
  EXPECT_EQ(root.GetAttribute("Future"), "x & y");
  EXPECT_EQ(root.GetAttribute("Later"), "2");
  EXPECT_FALSE(root.HasAttribute("Version"));
}

TEST(TypeImpl, ChildrenAreWrittenInsideTheElementOneLevelDeeper) {
  class CWithChild : public CSample {
   public:
    // The indent arrives already one deeper than the parent's: SaveXML is called with 1, and the
    // child line is expected with two tabs.
    int SaveXMLChild(CFile& file, int indent) override {
      return CXMLData::WriteString(file, "<child/>\r\n", indent);
    }
  } object;
  ScratchDir dir;
  CFile file;
  ASSERT_TRUE(file.Open((dir / "child.xml").c_str(), CFile::modeCreate | CFile::modeWrite));
  CXMLData::StartUniCode(file);
  EXPECT_EQ(object.SaveXML(file, 1), 1);
  file.Close();
  // Skips the two bytes of the byte-order mark and halves the rest to count UTF-16 units. The
  // temporary that ReadBytes returns lives until the end of this whole declaration, so the pointer
  // into it is valid while the text is copied.
  const CString text = CString::FromUtf16(
      std::u16string(reinterpret_cast<const char16_t*>(ReadBytes(dir / "child.xml").data() + 2),
                     (ReadBytes(dir / "child.xml").size() - 2) / 2));
  EXPECT_EQ(text.Left(8), "\t<sample");
  EXPECT_NE(text.Find("\r\n\t\t<child/>\r\n\t</sample>\r\n"), -1);
}

TEST(TypeImpl, EventCallRunsTheObjectsHandlerWhileTheEngineIsReady) {
  CSample sample;
  FakeScript script;
  script.answer = "handled";
  sample.SetScript(&script);

  CString text = "new text";
  CString result;
  // The handler's name is the object's name, an underscore and the event's name. In the format an
  // "s" takes a pointer to a CString, hence &text, while an "i" takes a plain int.
  EXPECT_EQ(sample.EventCall("OnChange", &result, "s", &text), 1);
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(script.calls[0].function, "Sample1_OnChange");
  EXPECT_EQ(script.calls[0].self, "Sample1");
  EXPECT_EQ(script.calls[0].format, "s");
  EXPECT_EQ(script.calls[0].values, std::vector<std::string>{"new text"});
  EXPECT_EQ(result, "handled");
  // The result is copied out as text and the engine's value is then released, once per call; a
  // missing release would show in this count.
  EXPECT_EQ(script.deleted, 1);

  EXPECT_EQ(sample.EventCall("OnSize", nullptr, "ii", 640, 480), 1);
  EXPECT_EQ(script.calls[1].values, (std::vector<std::string>{"640", "480"}));
  EXPECT_EQ(script.deleted, 2);  // the result nobody asked for is released too

  script.defines = false;
  EXPECT_EQ(sample.EventCall("OnSize", nullptr, "ii", 1, 2), 0);
  EXPECT_EQ(script.calls.size(), 2u);  // an event without a handler is not an engine call (no error trace)

  script.defines = true;
  script.ready = 0;
  EXPECT_EQ(sample.EventCall("OnChange", nullptr, "s", &text), 0);
  EXPECT_EQ(script.calls.size(), 2u);  // nothing reached the engine in design mode

  // Without an engine the call returns 0 instead of reaching for one.
  CSample detached;
  EXPECT_EQ(detached.EventCall("OnChange", nullptr, "s", &text), 0);
}

TEST(TypeImpl, DumpMasksSecretValuesInResultAndLog) {
  ScratchDir dir;
  const std::string logPath = dir / "dump.log";
  CLog::SetLogFile(logPath.c_str(), FALSE);
  CSample sample;
  FakeScript script;
  sample.SetScript(&script);
  sample.m_text = "visible";
  sample.m_password = "hunter2";
  void* result = nullptr;
  // One dump goes to two places, the script's result and the log, so the secret is looked for in
  // both.
  EXPECT_EQ(sample.fnDump(nullptr, "", result), 1);
  CLog::SetLogFile("", FALSE);

  EXPECT_NE(script.lastString.find("Text : visible"), std::string::npos);
  // The mask is eight asterisks while the value has seven characters, so it does not give the
  // length away.
  EXPECT_NE(script.lastString.find("Password : ********"), std::string::npos);
  EXPECT_EQ(script.lastString.find("hunter2"), std::string::npos);
  const std::string log = ReadBytes(logPath);
  EXPECT_NE(log.find("visible"), std::string::npos);
  EXPECT_EQ(log.find("hunter2"), std::string::npos);

  // A property can be made secret later (an edit switched to password mode).
  EXPECT_EQ(sample.SetPropertySecret("Text", TRUE), 1);
  // Add is a method, and only a property can be marked, so the answer is 0.
  EXPECT_EQ(sample.SetPropertySecret("Add", TRUE), 0);
  sample.fnDump(nullptr, "", result);
  EXPECT_EQ(script.lastString.find("visible"), std::string::npos);
}

TEST(TypeImpl, ClearToDefaultRestoresTheRecordedValue) {
  CSample sample;
  EXPECT_EQ(sample.ClearTypeInfoToDefault("Count"), 0);  // nothing recorded yet
  sample.m_count = 5;
  sample.m_text = "start";
  // Records the current values, 5 and "start", as the defaults. Before this call there is nothing
  // to go back to and clearing returns 0.
  EXPECT_EQ(sample.LoadDefaultValue(), 1);
  sample.m_count = 99;
  sample.m_text = "changed";
  EXPECT_EQ(sample.ClearTypeInfoToDefault("Count"), 1);
  // Clearing by position does the same as clearing by name.
  EXPECT_EQ(sample.ClearTypeInfoToDefault(sample.GetIdxOfName("Text")), 1);
  EXPECT_EQ(sample.m_count, 5);
  EXPECT_EQ(sample.m_text, "start");
  EXPECT_EQ(sample.ClearTypeInfoToDefault("Version"), 0);  // read-only: no default
  EXPECT_EQ(sample.ClearTypeInfoToDefault("Missing"), 0);
}

TEST(TypeImpl, TextToNumberHelpers) {
  struct Case {
    std::u16string text;
    int number;
    BOOL flag;
  };
  // ToInt skips leading blanks, takes a sign and stops at the first character that is no digit, so
  // "  -7abc" gives -7; numbers beyond the range are held at INT_MAX or INT_MIN. ToBool also knows
  // the word true in any of the cases shown, which is why "True" is 0 as a number but TRUE as a
  // flag.
  const Case cases[] = {
      {u"42", 42, TRUE},     {u"  -7abc", -7, TRUE},   {u"+3", 3, TRUE},         {u"", 0, FALSE},
      {u"abc", 0, FALSE},    {u"0", 0, FALSE},         {u"True", 0, TRUE},       {u" false ", 0, FALSE},
      {u"TRUE", 0, TRUE},    {u"99999999999", INT_MAX, TRUE}, {u"-99999999999", INT_MIN, TRUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CTypeImpl::ToInt(c.text), c.number) << CString(c.text).c_str();
    EXPECT_EQ(CTypeImpl::ToBool(c.text), c.flag) << CString(c.text).c_str();
  }
  std::u16string out;
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  CTypeImpl::ReturnInt(out, -2147483647 - 1);
  EXPECT_EQ(out, u"-2147483648");
  // Any nonzero flag is written as "1", here for 5.
  CTypeImpl::ReturnBool(out, 5);
  EXPECT_EQ(out, u"1");
}
