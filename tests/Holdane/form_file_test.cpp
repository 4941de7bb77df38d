// Form files: the plain and the encoded form open into the same window and save the same file,
// a save and reload loses nothing, and damaged or unknown input fails or is passed over cleanly.
#include <cstring>

#include "holdane_test_util.h"

using namespace holdane_test;

namespace {

class FormFile : public FormTest {};

bool SamePixels(HWND a, HWND b) {
  auto first = orvex::display::Capture(a, true);
  auto second = orvex::display::Capture(b, true);
  if (!first || !second || first->Width() != second->Width() || first->Height() != second->Height()) return false;
  for (int y = 0; y < first->Height(); ++y)
    if (std::memcmp(first->Row(y), second->Row(y), sizeof(*first->Row(y)) * first->Width()) != 0) return false;
  return true;
}

const char kScript[] =
    "marker = \"end of section ]]> inside a string\"\n"
    "Btn1.Note(\"script\")\n"
    "\n"
    "def Form1_OnLoad(self, arg):\n"
    "    Btn1.Note(\"OnLoad \" + arg)\n"
    "\n"
    "def Btn1_OnClick(self):\n"
    "    Btn3.Text = \"clicked \" + Form1.GetTrCode()";

}  // namespace

TEST_F(FormFile, PlainAndEncodedFormsGiveTheSameWindowAndTheSameSavedFile) {
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  const std::string fromPlain = SavePlain("from-plain.xml");
  // Kept open beside the second form, so that both windows can be compared.
  CStdFormContainer* plainForm = form;
  form = nullptr;

  const std::string encoded = env->root + "/encoded.xml";
  ASSERT_TRUE(EncodeWithPython(Fixture("sample.xml"), encoded));
  ASSERT_EQ(ReadBytes(encoded).substr(0, 8), "OrvexXML");
  ASSERT_EQ(OpenFile(encoded), 1);
  EXPECT_EQ(SavePlain("from-encoded.xml"), fromPlain);
  EXPECT_TRUE(SamePixels(plainForm->GetFormHwnd(), form->GetFormHwnd()));
  DestroyMainForm(plainForm);

  // What the writer puts first: the byte-order mark and the UTF-16 declaration.
  const std::string head("\xFF\xFE<\0?\0x\0m\0l\0", 10);
  EXPECT_EQ(fromPlain.substr(0, 10), head);
}

TEST_F(FormFile, SaveAndReloadLoseNothing) {
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  EXPECT_EQ(form->GetScriptText(), kScript);
  const std::string first = SavePlain("first.xml");

  // Another reader of the saved file sees the same texts.
  const std::string check =
      "import sys, xml.dom.minidom as m\n"
      "d = m.parse(sys.argv[1]).documentElement\n"
      "script = ''.join(n.data for n in d.getElementsByTagName('script')[0].childNodes if n.nodeType == n.CDATA_SECTION_NODE)\n"
      "names = [e.getAttribute('Name') for e in d.getElementsByTagName('*') if e.hasAttribute('Name')]\n"
      "print(d.tagName); print(d.getAttribute('Title')); print(repr(script)); print('|'.join(names))\n"
      "print(d.getElementsByTagName('linked')[0].firstChild.data)\n";
  WriteBytes(env->root + "/check.py", check);
  const std::string seen = RunOutput("/usr/bin/python3 '" + env->root + "/check.py' '" + env->root + "/first.xml'");
  EXPECT_EQ(seen,
            "Form1\n"
            "Quotes \"q\" & ampersands <x>\n"
            "'marker = \"end of section ]]> inside a string\"\\nBtn1.Note(\"script\")\\n\\ndef Form1_OnLoad(self, arg):\\n"
            "    Btn1.Note(\"OnLoad \" + arg)\\n\\ndef Btn1_OnClick(self):\\n    Btn3.Text = \"clicked \" + Form1.GetTrCode()'\n"
            "Btn1|Lbl\"&1|Pnl1|Btn2|Lbl2|Btn3|Btn4\n"
            "T100,T200\n");

  ASSERT_EQ(OpenFile(env->root + "/first.xml"), 1);
  EXPECT_EQ(form->GetScriptText(), kScript);
  EXPECT_NE(Find("Lbl\"&1"), nullptr);
  EXPECT_NE(form->GetPane("extra"), nullptr);
  EXPECT_EQ(SavePlain("second.xml"), first);
}

TEST_F(FormFile, WriterTrimsTheScriptAndWritesLinkedScreensOnlyWhenThereAreAny) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"100\" Height=\"100\"><controls><self/></controls></F>"), 1);
  // Without a script element the engine's header stays the script and nothing runs.
  EXPECT_EQ(form->GetScriptText().Find("# author"), 0);
  form->SetScriptText("x = 1\n\n  \n");
  const std::string saved = SavePlain("trimmed.xml");
  const CString text = CString::FromUtf16(reinterpret_cast<const char16_t*>(saved.data() + 2), (saved.size() - 2) / 2);
  EXPECT_NE(text.Find("\t<script>\r\n<![CDATA[x = 1]]>\r\n\t</script>\r\n"), -1) << text.c_str();
  EXPECT_EQ(text.Find("<linked>"), -1);
  EXPECT_EQ(form->GetScriptText(), "x = 1");
  EXPECT_NE(text.Find("<self >\n"), -1);
}

TEST_F(FormFile, DamagedFilesDoNotOpen) {
  const std::string encoded = env->root + "/good-encoded.xml";
  ASSERT_TRUE(EncodeWithPython(Fixture("sample.xml"), encoded));
  const std::string good = ReadBytes(encoded);
  std::string corrupt = good;
  for (std::size_t i = 40; i < 60 && i < corrupt.size(); ++i) corrupt[i] = static_cast<char>(~corrupt[i]);

  struct Case {
    const char* name;
    std::string bytes;
    bool compressor;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), true},
      {"corrupt body", corrupt, true},
      {"magic and two bytes only", "OrvexXML\x01\x02", true},
      {"shorter than its header", "OrvexXML", true},
      {"plain text that is no XML", "<Form1><controls>", true},
      {"encoded without a compressor", good, false},
  };
  for (const Case& c : cases) {
    app.hasCompressor = c.compressor;
    EXPECT_EQ(OpenFile(WriteForm("bad.xml", c.bytes)), 0) << c.name;
    CloseForm();
  }
  app.hasCompressor = true;
  EXPECT_EQ(OpenFile(env->root + "/missing.xml"), 0);
  EXPECT_EQ(OpenFile(""), 0);
  // A plain file shorter than the magic is still plain XML.
  EXPECT_EQ(OpenFile(WriteForm("tiny.xml", "<a/>")), 1);
}

// Unknown classes, and a registered one whose library is not found (a program copied out of its
// folder), leave their controls out with a line naming each; the rest of the form opens.
TEST_F(FormFile, UnknownControlIsLoggedAndTheRestOpens) {
  LogCapture log;
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Button Name=\"A\" Width=\"50\" Height=\"20\"/>"
                     "<Gizmo Name=\"G\"/>"
                     "<!-- nor does a comment -->"
                     "<button Name=\"Lower\"/>"
                     "<Gauge Name=\"Needle\"/>"
                     "<Button Name=\"B\" Top=\"30\" Width=\"50\" Height=\"20\"/>"
                     "</self></controls></F>"),
            1);
  EXPECT_TRUE(log.Contains("Unregistred control Gizmo"));
  EXPECT_TRUE(log.Contains("Unregistred control button"));
  for (const char* line : {"Control \"G\" of class Gizmo in pane self cannot be made",
                           "Control \"Lower\" of class button in pane self cannot be made",
                           "Control \"Needle\" of class Gauge in pane self cannot be made"})
    EXPECT_TRUE(log.Contains(line)) << line;
  ASSERT_NE(Find("A"), nullptr);
  ASSERT_NE(Find("B"), nullptr);
  EXPECT_EQ(Find("G"), nullptr);
  EXPECT_EQ(Find("Needle"), nullptr);
  // Elements that made no control used no identifier.
  EXPECT_EQ(::GetDlgCtrlID(Find("A")->GetHwnd()), 1000);
  EXPECT_EQ(::GetDlgCtrlID(Find("B")->GetHwnd()), 1001);
}

TEST_F(FormFile, IdentifiersCountPerContainerAndFormsCountAcrossTheProcess) {
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  // Btn1, the windowless label, the panel, Btn3; inside the panel Btn2 starts again.
  EXPECT_EQ(::GetDlgCtrlID(Find("Btn3")->GetHwnd()), 1003);
  EXPECT_EQ(::GetDlgCtrlID(Find("Btn2")->GetHwnd()), 1000);
  const int firstForm = ::GetDlgCtrlID(form->GetFormHwnd());
  EXPECT_GE(firstForm, 12000);
  ASSERT_EQ(OpenFile(Fixture("sample.xml")), 1);
  EXPECT_EQ(::GetDlgCtrlID(form->GetFormHwnd()), firstForm + 1);
}
