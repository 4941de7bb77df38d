// The request generator. File mode: the tree of request files, lines pasted into a record
// becoming fields, Save As writing a request file that an independent XML reader takes, a later
// Save writing that same file, the class skeleton on the clipboard, and a definition that may
// not be saved. Live mode: the data source's definition edited in place, Close putting it back.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FeedwellImpl.h"
#include "ListGrid.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "RequestGenDlg.h"
#include "XMLParser.h"
#include "pemberth_fixture.h"
#include "platform/clipboard.h"
#include "platform/input.h"
#include "platform/treeview.h"

using namespace pemberth_test;
namespace fs = std::filesystem;
namespace display = orvex::display;

namespace {

constexpr int kTree = 4002;
constexpr int kGrid = 4004;
constexpr int kAdd = 3;
constexpr int kDel = 4;
constexpr int kBean = 4005;
constexpr int kInsert = 4023;
constexpr int kSaveAs = 4021;
constexpr int kSave = 4026;

// InRec starts without fields, so what a test later finds there came from a paste. Opened, this
// gives five grid rows: 0 input, 1 InRec, 2 output, 3 OutRec, 4 Price; the tests address rows by
// these numbers.
const char kQuoteDefinition[] =
    "<?xml version=\"1.0\"?>\n"
    "<definition Name=\"Quote\" Description=\"one quote\">\n"
    "  <input><record Name=\"InRec\" Single=\"1\"></record></input>\n"
    "  <output><record Name=\"OutRec\" Single=\"0\"><field Name=\"Price\" Type=\"2\" Length=\"9\"/></record></output>\n"
    "</definition>\n";

// Three good lines and three that add nothing: two parts, four parts, an empty line.
const char kPastedLines[] = "Code\tCode\tString\r\nName\tx\tStringLonger\r\nQty\tQty\tLong\r\nBad\tline\r\nFour\ta\tb\tc\r\n\r\n";

// FromHandlePermanent finds just the C++ object the dialog has attached to the control and makes
// no temporary wrapper. The reference is therefore good only while the dialog window is open,
// inside an OnceShown step.
CListGrid& Grid(HWND dialog) { return *static_cast<CListGrid*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, kGrid))); }
CTreeCtrl& Tree(HWND dialog) { return *static_cast<CTreeCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, kTree))); }

// The grid's rows as "label|name|type" (columns 0, 2 and 3).
std::vector<std::string> Rows(CListGrid& grid) {
  std::vector<std::string> rows;
  for (int row = 0; row < grid.GetItemCount(); ++row)
    rows.push_back((grid.GetItemText(row, 0) + "|" + grid.GetItemText(row, 2) + "|" + grid.GetItemText(row, 3)).str());
  return rows;
}

void SelectRow(CListGrid& grid, int row) {
  // Keys go to the window with the focus, so the grid takes it before a test presses Ctrl+V or
  // Delete. The loop then clears the other rows, which leaves the key one clear target.
  grid.SetFocus();
  for (int other = 0; other < grid.GetItemCount(); ++other) grid.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
  grid.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  display::PumpUntilIdle();
}

// The child of `parent` with that text, or null.
HTREEITEM ChildNamed(CTreeCtrl& tree, HTREEITEM parent, const char* text) {
  for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
    if (tree.GetItemText(item) == text) return item;
  return nullptr;
}

void DoubleClickItem(CTreeCtrl& tree, HTREEITEM item) {
  tree.EnsureVisible(item);
  CRect rect;
  // TRUE asks for the rectangle of the label alone, which keeps the clicks off the expand button;
  // two quick clicks at one point make the double click.
  tree.GetItemRect(item, &rect, TRUE);
  display::Click(tree.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
  display::Click(tree.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
  display::PumpUntilIdle();
}

// A UTF-16 file with byte-order mark as the process's text, or "" when it is not one.
std::string ReadUtf16File(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that is missing or cannot be opened leaves the bytes empty and so ends in the "" below;
  // a test searching the text then fails there.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return {};
  std::u16string wide;
  // Low byte first: 0x51 0x00 gives 0x51 | (0x00 << 8), the letter Q. The casts to unsigned char
  // stop a byte such as 0xE9 from being sign-extended over the high byte, and a lone last byte is
  // dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return CString(wide).str();
}

class RequestGenTest : public DialogTest {
 protected:
  // The two folder settings are kept here and put back in TearDown, so that other tests find them
  // unchanged. They are replaced before Make, so the dialog is created with the new ones in place.
  void SetUp() override {
    DialogTest::SetUp();
    m_dir = Env().scratch / "request";
    m_elsewhere = Env().scratch / "elsewhere";
    fs::remove_all(m_dir);
    fs::remove_all(m_elsewhere);
    fs::create_directories(m_dir / "a");
    fs::create_directories(m_dir / "quotes");
    fs::create_directories(m_elsewhere);
    // Each stream is a temporary that closes at the end of its statement, so the text is written
    // out before a dialog reads it.
    std::ofstream(m_dir / "a" / "b.XML") << kQuoteDefinition;
    std::ofstream(m_dir / "quotes" / "quote.xml") << kQuoteDefinition;
    std::ofstream(m_dir / "notes.txt") << "not a request";
    std::ofstream(m_dir / ".hidden.xml") << kQuoteDefinition;
    std::ofstream(m_dir / "emptyform.xml") << "<definition Name=\"\" Description=\"\"><input/><output/></definition>";
    m_oldDir = CMemoryImpl::GetValue("Directory", "Request");
    m_oldImageDir = CMemoryImpl::GetValue("Directory", "Image");
    CMemoryImpl::SetValue("Directory", "Request", m_dir.string().c_str());
    CMemoryImpl::SetValue("Directory", "Image", ORVEX_SOURCE_DIR "/dist/Image");  // the tree's pictures
    orvex::test::TakeMessageBoxTexts();
    orvex::test::TakeQuestions();
    ASSERT_NE(Make("Pemberth.RequestGenDlg.1"), nullptr);
  }
  void TearDown() override {
    DialogTest::TearDown();
    CMemoryImpl::SetValue("Directory", "Request", m_oldDir);
    CMemoryImpl::SetValue("Directory", "Image", m_oldImageDir);
    fs::remove_all(m_dir);
    fs::remove_all(m_elsewhere);
  }
  // Ctrl+V on the selected row, played by the dialog's own loop as the user's keys are.
  static void PasteOnRow(int row, const char* text) {
    // The step runs later, inside DoModalDlg, when this function has returned, so row and text are
    // captured by value. Of text just the pointer is copied: the characters must outlive the
    // dialog, as literals and constants do.
    OnceShown([=](HWND dialog) {
      SelectRow(Grid(dialog), row);
      orvex::SetClipboardText(text);
      display::KeyPress('V', display::kCtrl);
    });
  }

  fs::path m_dir;
  fs::path m_elsewhere;
  CString m_oldDir;
  CString m_oldImageDir;
};

TEST_F(RequestGenTest, TreeListsFoldersAndXmlFilesAndOpensOnlyLowerCaseXml) {
  std::vector<std::string> tops;
  std::vector<std::string> afterUpperCase, afterFolder, afterQuote;
  CString name, description;
  // Steps given to OnceShown wait until DoModalDlg shows the dialog. That call blocks until the
  // dialog ends, so the locals captured by reference are still alive, and the results are checked
  // after it.
  OnceShown([&](HWND dialog) {
    CTreeCtrl& tree = Tree(dialog);
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(root), "XML File List");
    for (HTREEITEM item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item))
      tops.push_back(tree.GetItemText(item).str());
    HTREEITEM folder = ChildNamed(tree, root, "a");
    HTREEITEM upper = ChildNamed(tree, folder, "b.XML");
    ASSERT_NE(upper, nullptr);
    int image = -1, selected = -1;
    tree.GetItemImage(folder, image, selected);
    EXPECT_EQ(image, 1);
    tree.GetItemImage(upper, image, selected);
    EXPECT_EQ(image, 2);
    EXPECT_EQ(tree.GetItemData(upper), 1u);

    DoubleClickItem(tree, upper);  // "\a\b.XML" fails the ".xml" test: nothing opens
    afterUpperCase = Rows(Grid(dialog));
    DoubleClickItem(tree, folder);
    afterFolder = Rows(Grid(dialog));
    // The answer is queued before the click because the message box is modal: the click would
    // otherwise wait on a box that nobody answers.
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, kSave);  // "\a" is a folder: no file can be written under its name
    DoubleClickItem(tree, ChildNamed(tree, ChildNamed(tree, root, "quotes"), "quote.xml"));
    afterQuote = Rows(Grid(dialog));
    name = TextOf(::GetDlgItem(dialog, 4001));
    description = TextOf(::GetDlgItem(dialog, 1001));
    Capture(dialog, "request-generator-tree");
    ExpectLabelsOnFace(dialog);
    TypeInto(dialog, 1001, "two quotes");
    ClickItem(dialog, kSave);  // back into the file it came from

    ClickItem(dialog, kDel);  // the open file's item leaves the tree, the file stays
    EXPECT_EQ(ChildNamed(tree, ChildNamed(tree, root, "quotes"), "quote.xml"), nullptr);
    tree.SelectItem(root);
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, kDel);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, (std::vector<std::string>{"a", "emptyform.xml", "quotes"}));
  EXPECT_TRUE(afterUpperCase.empty());
  EXPECT_TRUE(afterFolder.empty());
  // Single="1" in the definition reads "Single", Single="0" reads "Array", and Type="2" reads
  // "Long"; the headings input and output have neither name nor type.
  EXPECT_EQ(afterQuote, (std::vector<std::string>{"input||", "record|Single|Don't Care", "output||",
                                                  "record|Array|Don't Care", "field|Price|Long"}));
  EXPECT_EQ(name, "Quote");
  EXPECT_EQ(description, "one quote");
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(),
            (std::vector<CString>{"The request file \\a could not be written; the old file is kept. Is a directory",
                                  "Select file "}));
  // The fixture wrote this file in plain bytes, so a byte-order mark proves that Save rewrote it.
  // That it can be read here also proves that removing the item from the tree left the file on
  // disk.
  const std::string saved = ReadUtf16File(m_dir / "quotes" / "quote.xml");
  EXPECT_NE(saved.find("<definition Name=\"Quote\" Description=\"two quotes\">"), std::string::npos) << saved;
}

TEST_F(RequestGenTest, PastedFieldsAreSavedAsARequestFileAndAsBeanSource) {
  const fs::path chosen = m_elsewhere / "x.xml";
  std::vector<std::string> rows;
  CString bean;
  // The path is relative to the Request folder and uses backslashes. Set before the dialog runs,
  // it opens the file at the start without a double click.
  m_pDialog->SetValueString("", "\\quotes\\quote.xml");
  // Queued ahead of the step that reads the rows: the dialog's loop has to handle the Ctrl+V
  // between the two steps.
  PasteOnRow(1, kPastedLines);
  OnceShown([&](HWND dialog) {
    rows = Rows(Grid(dialog));
    Capture(dialog, "request-generator-pasted");
    TypeInto(dialog, 4001, "Quote request");
    orvex::test::PushAnswer(CString(chosen.string().c_str()));
    ClickItem(dialog, kSaveAs);
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, kBean);
    bean = orvex::GetClipboardText();
    // Saved once under another folder, the definition goes on being saved there.
    TypeInto(dialog, 4001, "Renamed");
    ClickItem(dialog, kSave);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  // The fields go into InRec in the order pasted, ahead of output. StringLonger is taken as
  // String, and the lines without exactly three parts leave no row.
  EXPECT_EQ(rows, (std::vector<std::string>{"input||", "record|Single|Don't Care", "field|Code|String",
                                            "field|Name|String", "field|Qty|Long", "output||",
                                            "record|Array|Don't Care", "field|Price|Long"}));

  // The script compares the two header lines literally and parses from the third on. Type 1 stands
  // for String and 2 for Long. A failed assert ends Python with a non-zero status, which makes the
  // std::system check fail.
  const std::string script =
      "import sys, xml.etree.ElementTree as ET\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "assert data[:2] == b'\\xff\\xfe', 'byte-order mark'\n"
      "lines = data[2:].decode('utf-16-le').split('\\r\\n')\n"
      "assert lines[0] == '<?xml version=\"1.0\" encoding=\"UTF-16\"?>', lines[0]\n"
      "assert lines[1] == \"<?xml-stylesheet href='tableio.xsl' type='text/xsl'?>\", lines[1]\n"
      "root = ET.fromstring('\\r\\n'.join(lines[2:]))\n"
      "assert root.tag == 'definition' and root.get('Name') == sys.argv[2], root.attrib\n"
      "fields = [(f.get('Name'), f.get('Type')) for f in root.find('input').iter('field')]\n"
      "assert fields == [('Code', '1'), ('Name', '1'), ('Qty', '2')], fields\n"
      "assert [f.get('Name') for f in root.find('output').iter('field')] == ['Price']\n";
  const fs::path check = Env().scratch / "check_request.py";
  std::ofstream(check) << script;
  EXPECT_EQ(std::system(("/usr/bin/python3 " + check.string() + " " + chosen.string() + " Renamed").c_str()), 0);
  EXPECT_FALSE(fs::exists(m_dir / "x.xml")) << "nothing of that name is written into the request folder";

  // Each field becomes a String, even Qty, which is a Long, and the table and class names stay
  // placeholders instead of taking the definition's name.
  const CString expected =
      "import javax.persistence.Entity;\r\nimport javax.persistence.Table;\r\n\r\n@Entity\r\n"
      "@Table(name = \"<your table name>\")\r\n\r\npublic class <yout databean name> {\r\n// input \r\n"
      "\tprivate String Code \t\t = \"\";\r\n\tprivate String Name \t\t = \"\";\r\n\tprivate String Qty \t\t = \"\";\r\n"
      "// output \r\n\tprivate String Price \t\t = \"\";\r\n\r\n}\r\n";
  EXPECT_EQ(bean, expected);
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), (std::vector<CString>{"Source copy to clipboard"}));
}

TEST_F(RequestGenTest, ANewDefinitionIsSavedAsAFileAndOnlyOnceItPassesItsCheck) {
  const fs::path chosen = m_elsewhere / "new.xml";
  OnceShown([&](HWND dialog) {
    ClickItem(dialog, kAdd);
    SelectRow(Grid(dialog), 0);
    // Insert asks what to add: a record, unnamed, under "input".
    orvex::test::PushAnswer([](HWND prompt) {
      ::SetDlgItemText(prompt, 1000, "record");
      Capture(prompt, "name-prompt");
      ClickItem(prompt, IDOK);
    });
    ClickItem(dialog, kInsert);
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, kSave);
    EXPECT_FALSE(fs::exists(chosen));
    // Named, the record passes, and Save asks where the new definition goes.
    CFeedwellImpl* holder = dynamic_cast<CFeedwellImpl*>(Grid(dialog).GetFeedwell());
    ASSERT_NE(holder, nullptr);
    holder->GetParseInfo()->GetInput()[0]->SetName("Query");
    orvex::test::PushAnswer(CString(chosen.string().c_str()));
    ClickItem(dialog, kSave);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(),
            (std::vector<CString>{"The definition cannot be saved: Record 1 of the input needs a name without a dot."}));
  int saveDialogs = 0;
  // Each comparison adds 1 or 0, so the prompt of Insert is passed over. Two Save clicks with one
  // FileSave question mean that the check comes before the file is asked for.
  for (const orvex::ModalQuestion& question : orvex::test::TakeQuestions()) saveDialogs += question.kind == "FileSave";
  EXPECT_EQ(saveDialogs, 1) << "the refused Save asked for no file";
  const std::string text = ReadUtf16File(chosen);
  EXPECT_NE(text.find("<record Name=\"Query\""), std::string::npos) << text;
}

// A data source handed in: its definition, with the request file it names, edited in place.
class LiveRequestGenTest : public RequestGenTest {
 protected:
  void SetUp() override {
    // The base part must run first: it sets the Request folder against which setDefFile resolves
    // the path.
    RequestGenTest::SetUp();
    m_source.SetName("DS");
    ASSERT_EQ(m_source.setDefFile(u"\\quotes\\quote.xml"), 1);
    m_pDialog->SetValuePtr("Feedwell", static_cast<IFeedwell*>(&m_source));
  }
  std::string Definition() {
    CMemFile file;
    m_source.SaveDefinition(file, 0);
    std::string text(static_cast<std::size_t>(file.GetLength()), '\0');
    // Saving leaves the position at the end, so reading without this rewind would give nothing.
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(text.size()));
    return text;
  }

  CFeedwellImpl m_source;
};

TEST_F(LiveRequestGenTest, CloseAsksAndPutsTheFirstDefinitionBack) {
  const std::string before = Definition();
  // Kept as an identity: comparing the address later tells whether the fields were replaced. After
  // a restore it may point to a dead object, so it is compared and not dereferenced.
  IField* price = m_source.GetField("OutRec.Price");
  bool hidden = false, stillOpen = false;
  std::vector<std::string> rows;
  PasteOnRow(1, kPastedLines);
  OnceShown([&](HWND dialog) {
    hidden = !::IsWindowVisible(::GetDlgItem(dialog, kAdd)) && !::IsWindowVisible(::GetDlgItem(dialog, kDel)) &&
             !::IsWindowVisible(::GetDlgItem(dialog, kSaveAs)) && !::IsWindowVisible(::GetDlgItem(dialog, kInsert));
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, 4001)), "Quote");
    // With three fields pasted, the five rows have become eight: 2 to 4 are the new fields, 5
    // output, 6 OutRec and 7 Price.
    SelectRow(Grid(dialog), 7);
    display::KeyPress(VK_DELETE);  // Price leaves OutRec
  });
  OnceShown([&](HWND dialog) {
    rows = Rows(Grid(dialog));
    Capture(dialog, "request-generator-live");
    orvex::test::PushMessageBoxAnswer(IDCANCEL);
    ClickItem(dialog, IDCANCEL);
    stillOpen = ::IsWindowVisible(dialog);
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(stillOpen) << "Cancel in the box keeps the dialog";
  EXPECT_EQ(rows.size(), 7u) << "three fields pasted, one deleted";
  EXPECT_EQ(Definition(), before);
  EXPECT_EQ(m_source.GetParseInfo()->GetInput()[0]->GetFieldCount(), 0);
  EXPECT_NE(m_source.GetField("OutRec.Price"), price) << "the fields were made again from the snapshot";
  std::u16string type;
  m_source.getType(type);
  EXPECT_EQ(type, u"0");
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), (std::vector<CString>(2, "Do you want to close this dialog without save ??")));
}

TEST_F(LiveRequestGenTest, CloseWithoutChangesLeavesTheSourceItsOwnFields) {
  IField* price = m_source.GetField("OutRec.Price");
  OnceShown([&](HWND dialog) {
    // Close asks even when nothing changed; OK must then skip the restore, as that would replace
    // the fields with new objects.
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(m_source.GetField("OutRec.Price"), price) << "controls bound to the fields stay bound";
}

TEST_F(LiveRequestGenTest, EscapeAndSaveKeepTheChanges) {
  struct Case {
    const char* how;
    std::function<void(HWND)> end;
    const char* name;  // the definition's name afterwards
  };
  // The two endings differ in the name: Escape keeps the pasted field but not the text typed into
  // the name box, while Save takes over both.
  const Case cases[] = {
      {"Escape, OK",
       [](HWND) {
         orvex::test::PushMessageBoxAnswer(IDOK);
         display::KeyPress(VK_ESCAPE);
       },
       "Quote"},
      {"Save", [](HWND dialog) { ClickItem(dialog, kSave); }, "Live name"},
  };
  for (const Case& c : cases) {
    // The source is loaded afresh for each case; otherwise the InRec.Code left by Escape would let
    // the Save case pass without a paste.
    ASSERT_EQ(m_source.setDefFile(u"\\quotes\\quote.xml"), 1);
    IComDialog* dialog = Dialogs().create("Pemberth.RequestGenDlg.1", nullptr);
    dialog->SetValuePtr("Feedwell", static_cast<IFeedwell*>(&m_source));
    PasteOnRow(1, "Code\tCode\tString\n");
    OnceShown([&](HWND window) {
      TypeInto(window, 4001, "Live name");
      c.end(window);
    });
    // Both endings give IDCANCEL, Save too, and no click on Close follows it: with a source handed
    // in, Save itself ends the dialog.
    EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL) << c.how;
    Dialogs().destroy("Pemberth.RequestGenDlg.1", dialog);
    EXPECT_NE(m_source.GetField("InRec.Code"), nullptr) << c.how;
    EXPECT_EQ(m_source.GetDefName(), c.name) << c.how;
  }
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), (std::vector<CString>{"Do you want to close this dialog??"}));
}

TEST(RequestGenSource, ADefinitionWithoutOutputEndsTheSkeletonAfterTheOutputLine) {
  CFeedwellImpl source;
  source.AddField(source.AddRecord("In", 1, FALSE), "Code", FIELD_STRING);
  const CString text = CRequestGenDlg::MakeBeanSource(&source);
  const CString tail = "// input \r\n\tprivate String Code \t\t = \"\";\r\n// output \r\n\r\n}\r\n";
  // Just the end is compared, the head being covered by the test of the pasted fields. With no
  // output fields the output line is followed directly by the blank line and the brace.
  EXPECT_EQ(text.Right(tail.GetLength()), tail) << text.c_str();
  EXPECT_TRUE(CRequestGenDlg::MakeBeanSource(nullptr).IsEmpty());
}

}  // namespace
