// Damaged and hostile forms: controls without a name or with a taken one are kept (loaded,
// saved, renamed from a script), a control destroyed by a script goes only after the event that
// asked for it and leaves nothing behind that reaches freed memory, nesting and geometry are
// bounded, and a form that does not open says why.
#include <cstdlib>

#include "holdane_test_util.h"

using namespace holdane_test;

namespace {

// Tests here open a form from inline XML or a written file through FormTest, then check the live
// controls, the captured log lines and, for generated names, the saved text. A LogCapture is
// constructed before the load or rename whose messages it has to catch. PaneNames reads a pane in
// stored order, so a comparison covers position as well as presence. GoneRecorder puts the end of
// one watched object into the same log the test controls write to, which lets a test check the
// order of an event and a destruction.
class FormSafety : public FormTest {
 protected:
  std::vector<std::string> PaneNames(const char* pane = "self") {
    std::vector<std::string> names;
    for (CCtrlBase* control : form->GetPane(pane)->m_arrCtrl) names.push_back(control->GetName().str());
    return names;
  }
};

// Records the objects that go away, in the shared log of the test controls.
struct GoneRecorder {
  // The destructor removes the same function and self pair that is added here, so no callback
  // reaches this stack object after the test body ends.
  GoneRecorder() { CTypeImpl::AddGoneListener(&Gone, this); }
  ~GoneRecorder() { CTypeImpl::RemoveGoneListener(&Gone, this); }
  // Only the address is compared; the object is on its way out and is not dereferenced.
  static void Gone(ITypeImpl* object, void* self) {
    if (object == static_cast<GoneRecorder*>(self)->watched) HoldaneTestLog().push_back("gone");
  }
  ITypeImpl* watched = nullptr;
};

// Each Panel is the only child of the one before: Nested(2) gives F > P > P, and Nested(0) an
// empty form. The shared name P is no clash, since the panels sit in different panes.
std::string Nested(int levels) {
  std::string xml = "<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>";
  for (int i = 0; i < levels; ++i) xml += "<Panel Name=\"P\" Width=\"100\" Height=\"100\"><controls><self>";
  for (int i = 0; i < levels; ++i) xml += "</self></controls></Panel>";
  return xml + "</self></controls></F>";
}

// Follows the first control of each self pane. A first child that is no container still counts
// once, then the failed cast ends the loop: a form holding one button has depth 1.
int Depth(CCtrlContainerBase* container) {
  int depth = 0;
  while (container && container->GetPane("self") && !container->GetPane("self")->m_arrCtrl.IsEmpty()) {
    container = dynamic_cast<CCtrlContainerBase*>(container->GetPane("self")->m_arrCtrl[0]);
    ++depth;
  }
  return depth;
}

}  // namespace

TEST_F(FormSafety, UnnamedAndTwiceNamedControlsAreKeptThroughLoadSaveAndReload) {
  LogCapture log;
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Label Width=\"20\" Height=\"20\"/>"
                     "<Button Name=\"A\" Width=\"20\" Height=\"20\"/>"
                     "<Button Name=\"A\" Left=\"30\" Width=\"20\" Height=\"20\"/>"
                     "<Button Left=\"60\" Width=\"20\" Height=\"20\"/>"
                     "<Label Name=\"L\" Left=\"90\" Width=\"20\" Height=\"20\"/>"
                     "</self></controls></F>"),
            1);
  // A generated name is the element's tag plus its 1-based place in the pane: the second A is the
  // third control and becomes Button3, the unnamed button after it Button4. The first A keeps its
  // name.
  const std::vector<std::string> names{"Label1", "A", "Button3", "Button4", "L"};
  EXPECT_EQ(PaneNames(), names);
  for (const std::string& name : names) EXPECT_NE(Find(name.c_str()), nullptr) << name;
  // Left tells the two buttons apart: 30 belongs to the second A, so the later one was renamed.
  EXPECT_EQ(Find("Button3")->GetRealRect().left(), 30);
  EXPECT_TRUE(log.Contains("Label  in pane self has no name; it is named Label1"));
  EXPECT_TRUE(log.Contains("Button A in pane self has the name of another control; it is named Button3"));

  // Taken before OpenFile, which destroys this form. Equal text from the second save means the
  // generated names were written out and the reload changed nothing more.
  const std::string saved = SavePlain("saved.xml");
  ASSERT_EQ(OpenFile(env->root + "/saved.xml"), 1);
  EXPECT_EQ(PaneNames(), names);
  EXPECT_EQ(SavePlain("saved-again.xml"), saved);
}

TEST_F(FormSafety, RenamingKeepsEveryControlInItsPane) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Label Width=\"20\" Height=\"20\"/><Button Name=\"A\"/><Button Name=\"B\"/>"
                     "</self></controls><script><![CDATA[\n"
                     "def Rename(text):\n"
                     "    old, new = text.split(',')\n"
                     "    globals()[old].Name = new\n"
                     "    return globals()[old].Name\n"
                     "]]></script></F>"),
            1);
  LogCapture log;
  // Kept across the renames, so that the lookup of C can be shown to give the same object and not
  // a new one.
  CCtrlBase* b = Find("B");
  // Rename returns the name read back after the attempt, so a refused rename shows up as the old
  // name.
  EXPECT_EQ(Call("Rename", "B,A"), "B");  // another control's name
  EXPECT_EQ(Call("Rename", "B,"), "B");   // no name
  EXPECT_TRUE(log.Contains("B cannot be renamed to \"A\": another control of its pane has that name"));
  // The script still reaches the control through its old global B to return the new name, while
  // FindControl no longer knows B.
  EXPECT_EQ(Call("Rename", "B,C"), "C");
  EXPECT_EQ(Find("C"), b);
  EXPECT_EQ(Find("B"), nullptr);
  EXPECT_EQ(PaneNames(), (std::vector<std::string>{"Label1", "A", "C"}));
  // The unnamed control's entry is its own: a rename of another control does not take it over.
  EXPECT_NE(Find("Label1"), nullptr);
}

TEST_F(FormSafety, AControlDestroyedInItsOwnEventGoesAfterTheEventAndScriptsFindItGone) {
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Button Name=\"Btn1\" Left=\"10\" Top=\"10\" Width=\"60\" Height=\"20\"/>"
                     "</self></controls><script><![CDATA[\n"
                     "kept = Btn1\n"
                     "def Btn1_OnClick(self):\n"
                     "    F.DestoryControl('Btn1')\n"
                     "def Touch():\n"
                     "    try:\n"
                     "        return kept.Text\n"
                     "    except AttributeError:\n"
                     "        return 'gone'\n"
                     "]]></script></F>"),
            1);
  GoneRecorder recorder;
  CCtrlBase* button = Find("Btn1");
  // Set after the load, because the button exists only then. It is stored as an ITypeImpl pointer,
  // the type that Gone receives.
  recorder.watched = static_cast<CTypeImpl*>(button);
  // The load has already written entries; only those after this mark are compared.
  const std::size_t mark = HoldaneTestLog().size();
  ASSERT_TRUE(orvex::display::Click(button->GetHwnd(), 5, 5));
  Pump();
  EXPECT_EQ(Find("Btn1"), nullptr);
  const auto& log = HoldaneTestLog();
  EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(mark), log.end()),
            (std::vector<std::string>{"clicked Btn1", "gone"}));
  // The script bound kept while loading, so its reference outlives the control; reading Text
  // through it has to raise AttributeError.
  EXPECT_EQ(Call("Touch"), "gone");
  EXPECT_EQ(form->GetTabOrderList().GetSize(), 0);
}

TEST_F(FormSafety, NestingAndGeometryAreBounded) {
  LogCapture log;
  ASSERT_EQ(OpenText(Nested(150)), 1);
  // The form itself takes one of the 64 levels, which leaves 63 of the 150 panels.
  EXPECT_EQ(Depth(form), 63);
  EXPECT_TRUE(log.Contains("Panel P is left out: controls are nested deeper than 64 containers"));

  // Left 2147483647 plus Width 40 would overflow an int. The extreme values are refused one by
  // one: Left and Top stay 0 while Width 40 is kept.
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Button Name=\"B\" Left=\"2147483647\" Top=\"-2147483648\" Width=\"40\" Height=\"2147483647\"/>"
                     "</self></controls></F>"),
            1);
  const CRealRect& r = Find("B")->GetRealRect();
  EXPECT_EQ(r.left(), 0);
  EXPECT_EQ(r.top(), 0);
  EXPECT_EQ(r.Width(), 40);
  EXPECT_TRUE(log.Contains("B : property Height was not accepted"));
  form->SetZoom(2000);
  EXPECT_EQ(form->GetZoom(), 100);
  form->SetZoom(200);
  EXPECT_EQ(form->GetZoom(), 200);

  // 10000 pixels fit at 100%, so the form opens, but 200% would make it 20000 wide, above the
  // 16384 limit.
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"10000\" Height=\"200\"/>"), 1);
  form->SetZoom(200);
  EXPECT_EQ(form->GetZoom(), 100);
  EXPECT_TRUE(log.Contains("Zoom 200% refused: the form is 20000 x 400 pixels at 200% zoom"));
}

TEST_F(FormSafety, AFormThatDoesNotOpenSaysWhy) {
  const std::string deep = [] {
    std::string xml;
    for (int i = 0; i < 600; ++i) xml += "<a>";
    for (int i = 0; i < 600; ++i) xml += "</a>";
    return xml;
  }();
  std::string damaged = ReadBytes(Fixture("sample.xml"));
  const std::string encoded = env->root + "/encoded.xml";
  ASSERT_TRUE(EncodeWithPython(Fixture("sample.xml"), encoded));
  damaged = ReadBytes(encoded);
  // XOR with a nonzero value is sure to change the byte, and the middle of the file lies past the
  // magic, so the file is still taken as encoded and bzip2 reports BZ_DATA_ERROR, -4.
  damaged[damaged.size() / 2] ^= 0x55;
  // 17 MB of text in a file of a few kilobytes.
  const std::string bomb = env->root + "/bomb.xml";
  // 9<<20 letters of two bytes each make 18874368 bytes, above the limit of 16777216. Run is
  // qualified because testing::Test has a member of that name, which would hide the helper.
  ASSERT_EQ(holdane_test::Run("/usr/bin/python3 -c \"import bz2,sys; b=bz2.compress(b'\\xff\\xfe'+b'<\\0F\\0>\\0'+b'A\\0'*(9<<20),1); "
                "open(sys.argv[1],'wb').write(b'OrvexXML\\0\\0'+b[10:])\" '" + bomb + "'"),
            0);
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {env->root + "/missing.xml", "could not be found"},
      {WriteForm("text.xml", "just text"), "the XML cannot be read: line 1, column 1:"},
      {WriteForm("damaged.xml", damaged), "the encoded body is damaged (bzip2 error -4)"},
      {WriteForm("deep.xml", deep), "elements nested deeper than 512 levels"},
      {bomb, "the encoded body expands beyond the 16777216 bytes a form may have"},
      {WriteForm("wide.xml", "<F Name=\"F\" Width=\"30000\" Height=\"30000\"/>"),
       "the form is 30000 x 30000 pixels at 100% zoom, larger than the 16384 x 16384 a window can have"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so that a message from an earlier one cannot satisfy the
    // check.
    LogCapture log;
    NewForm();
    EXPECT_EQ(form->Open(host, c.path.c_str()), 0) << c.path;
    EXPECT_NE(form->GetOpenError().Find(c.why), -1) << form->GetOpenError().GetString();
    EXPECT_TRUE(log.Contains(("Form " + c.path + " did not open: ").c_str())) << c.path;
  }
}

TEST_F(FormSafety, AScriptThatNeverReturnsIsStoppedAndTheFormGoesOn) {
  // Set before the form opens, since F_OnLoad runs during the load. That OpenText returns at all
  // shows the endless loop was cut off.
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "0.2");
  ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"300\" Height=\"200\"><controls><self>"
                     "<Button Name=\"B\" Left=\"10\" Top=\"10\" Width=\"60\" Height=\"20\"/>"
                     "</self></controls><script><![CDATA[\n"
                     "def F_OnLoad(self, arg):\n"
                     "    while True:\n"
                     "        pass\n"
                     "def B_OnClick(self):\n"
                     "    B.Text = 'clicked'\n"
                     "]]></script></F>"),
            1);
  CMemoryImpl::SetValue("Application", "ScriptTimeLimit", "");
  // The handler belongs to the same script that was stopped, so the new text shows that its
  // functions can still be called.
  ASSERT_TRUE(orvex::display::Click(Find("B")->GetHwnd(), 5, 5));
  Pump();
  EXPECT_EQ(Prop(Find("B"), "Text"), "clicked");
}
