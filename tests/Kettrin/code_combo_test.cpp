// The stock-code combo on a run-time form: typing narrows and commits codes, the committed code
// goes to the bound field, OnSelchange and LastCode.xml, the search button asks the search form,
// and the script methods check their indexes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CodeTables.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "Memory/MemoryImpl.h"
#include "QvCodeComboCtrl.h"
#include "RecordInfo.h"
#include "balsor_test_util.h"
#include "button_fixture.h"
#include "platform/display.h"
#include "platform/wnd.h"
#include "support/LogCapture.h"

namespace {

// The INI and user-data folders of the configuration, made fresh for each test.
struct Folders {
  std::string path;
  Folders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "codecombo-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    CMemoryImpl::SetValue("Directory", "Ini", path.c_str());
    CMemoryImpl::SetValue("Directory", "UserData", path.c_str());
    kettrin::ForgetCodeTables();
    kettrin::TheLastCodes().Clear();
    Write("stock.cmb",
          "000660=Beta\x7f\x7f\n"
          "0059=Short\x7f\x7f\n"
          "00593=Long\x7f\x7f\n"
          "000990=Gamma\x7fx\x7f\n");
  }
  ~Folders() {
    kettrin::ForgetCodeTables();
    kettrin::TheLastCodes().Clear();
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
  }
};

const char kHandlers[] =
    "def Code1_OnSelchange(self, idx, key):\n"
    "    self.Tooltip = (self.Tooltip or '') + 'sel %d %s;' % (idx, key)\n"
    "def Code1_OnEnter(self):\n"
    "    self.Tooltip = (self.Tooltip or '') + 'enter;'\n";

// A run-time form with the data source "DS" (record "Rec", field "Code") and one code combo.
struct CodeForm {
  ScriptedForm host;
  CWnd pane;
  CFeedwellImpl ds;
  CField* code = nullptr;
  std::unique_ptr<CQvCodeComboCtrl> combo;

  explicit CodeForm(const char* extraScript = "") {
    // The painter the forms library hands every control draws the search button.
    if (!CCtrlBase::m_pBrushwright) CCtrlBase::m_pBrushwright = button_test::Painter();
    pane.SubclassWindow(host.form.GetWindow());
    ds.SetName("DS");
    CRecordInfo* rec = ds.AddRecord("Rec", 0, TRUE);
    code = ds.AddField(rec, "Code", FIELD_STRING);
    ds.SetFormCtrl(&host.form);
    host.form.AddControl(&ds);
    host.RunScript((std::string(kHandlers) + extraScript).c_str());
  }
  ~CodeForm() { Close(); }

  CQvCodeComboCtrl& Open(const char* element) {
    combo = std::make_unique<CQvCodeComboCtrl>();
    combo->SetName("Code1");
    combo->SetFormCtrl(&host.form);
    combo->LoadFastXML(element);
    EXPECT_TRUE(host.form.Place(combo.get()));
    combo->SetBind("Code", code);
    combo->FindBindables();
    combo->AfterLoad();
    combo->AfterCallOnLoad();
    return *combo;
  }
  // Destroys the combo, as closing the form does.
  void Close() {
    if (!combo) return;
    host.form.RemoveControl(combo.get());
    combo.reset();
    pane.UnsubclassWindow();
  }
  CString Events() { return GetProp(*combo, "Tooltip"); }
  CString Field() { return code->GetAtStr(0); }
  CString Shown() {
    CString text;
    combo->GetWindowText(text);
    return text;
  }
};

// The program's loop: every message passes the windows' PreTranslateMessage first.
void PumpTranslated() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

void Type(const char* text) {
  orvex::display::Text(text);
  PumpTranslated();
}

void Press(unsigned key) {
  orvex::display::KeyPress(key);
  PumpTranslated();
}

}  // namespace

TEST(CodeCombo, ListShowsCodesWithNamesAndTypingCommitsOnlyAnUnambiguousCode) {
  Folders folders;
  CodeForm form;
  CQvCodeComboCtrl& combo = form.Open(R"(<Code Width="180" Height="200" CodeFile="stock.cmb" />)");
  ASSERT_EQ(combo.GetCount(), 4);
  combo.SetFocus();
  PumpTranslated();

  Type("005");
  EXPECT_TRUE(combo.GetDroppedState());
  EXPECT_EQ(form.Shown(), "005");
  Type("9");
  EXPECT_TRUE(combo.GetDroppedState()) << "00593 follows 0059: still open";
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(form.Shown(), "0059");
  EXPECT_EQ(form.Events(), "");
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  combo.GetComboBoxInfo(&info);
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(info.hwndList, "shots/code-combo-list.png");  // for a person to look at

  Type("3");
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(form.Field(), "00593");
  EXPECT_EQ(form.Events(), "sel 2 00593;");
  EXPECT_EQ(kettrin::TheLastCodes().Get("stock.cmb"), "00593");

  // A sixth character that starts no code opens the list without a selection; a seventh
  // character with MaxLen 6 changes nothing.
  combo.SetEditSel(5, 5);
  Type("1");
  EXPECT_TRUE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), -1);
  Type("2");
  EXPECT_EQ(form.Shown(), "005931");
  EXPECT_EQ(form.Events(), "sel 2 00593;");
}

// A name typed in Korean goes through the input method's composition into the field as in any
// edit; it steers neither the list nor the committed code.
TEST(CodeCombo, KoreanIsComposedIntoTheFieldAsInEveryEdit) {
  Folders folders;
  CodeForm form;
  CQvCodeComboCtrl& combo = form.Open(R"(<Code Width="180" Height="200" CodeFile="stock.cmb" />)");
  combo.SetFocus();
  PumpTranslated();
  for (const char* syllable : {"카", "카", "오"}) {
    orvex::display::Composition(syllable);
    PumpTranslated();
    Type(syllable);
  }
  EXPECT_EQ(form.Shown(), "카카오");
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(form.Field(), "");
  EXPECT_EQ(form.Events(), "");
}

TEST(CodeCombo, EscapeEnterAndLostFocusGoBackToTheCommittedCode) {
  Folders folders;
  CodeForm form;
  CQvCodeComboCtrl& combo = form.Open(R"(<Code Width="180" Height="200" CodeFile="stock.cmb" CurItem="0" />)");
  EXPECT_EQ(form.Field(), "000660") << "CurItem commits at load";
  combo.SetFocus();
  PumpTranslated();
  combo.SetEditSel(0, -1);

  Type("00");
  ASSERT_TRUE(combo.GetDroppedState());
  Press(VK_ESCAPE);
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 0);

  Press(VK_RETURN);  // closed list: only OnEnter
  EXPECT_EQ(form.Events(), "sel 0 000660;enter;");

  combo.SetEditSel(0, -1);
  Type("005");
  Press(VK_RETURN);  // open list: the first code starting with the text
  EXPECT_EQ(form.Field(), "0059");

  combo.SetEditSel(0, -1);
  Type("0006");
  ::SetFocus(form.host.form.GetWindow());
  PumpTranslated();
  EXPECT_EQ(form.Shown(), "0059") << "an uncommitted text is dropped";
}

// Enter on a text that names no listed code (typed with the list open, or put into the field by
// an input method with the list closed) hands it to the form as typed: the field takes it, the
// text stays, and the form hears Enter, so that the server can say what it makes of it.
TEST(CodeCombo, EnterOnATextTheListLacksHandsItToTheFormAsTyped) {
  Folders folders;
  CodeForm form;
  CQvCodeComboCtrl& combo = form.Open(R"(<Code Width="180" Height="200" CodeFile="stock.cmb" CurItem="0" />)");
  combo.SetFocus();
  PumpTranslated();
  combo.SetEditSel(0, -1);
  Type("999999");
  ASSERT_TRUE(combo.GetDroppedState());
  Press(VK_RETURN);
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(form.Field(), "999999");
  EXPECT_EQ(form.Shown(), "999999");
  EXPECT_EQ(form.Events(), "sel 0 000660;enter;");

  combo.SetWindowText("카카오");
  Press(VK_RETURN);
  EXPECT_EQ(form.Field(), "카카오");
  EXPECT_EQ(form.Events(), "sel 0 000660;enter;enter;");

  // A listed code typed after it commits as before.
  combo.SetEditSel(0, -1);
  Type("000660");
  EXPECT_EQ(form.Field(), "000660");
  EXPECT_EQ(form.Events(), "sel 0 000660;enter;enter;sel 0 000660;");
}

TEST(CodeCombo, LowerCaseTypesUpperCaseAndBackspaceSearchesAgain) {
  Folders folders;
  folders.Write("letters.cmb", "AB=1\x7f\nABC=2\x7f\nB=3\x7f\n");
  CodeForm form;
  CQvCodeComboCtrl& combo = form.Open(R"(<Code Width="180" Height="200" CodeFile="letters.cmb" />)");
  combo.SetFocus();
  PumpTranslated();
  Type("ab");
  EXPECT_EQ(form.Shown(), "AB");
  EXPECT_TRUE(combo.GetDroppedState());
  Press(VK_BACK);
  EXPECT_EQ(form.Shown(), "A");
  EXPECT_EQ(combo.GetCurSel(), 0);
  Type("b");
  Type("c");
  EXPECT_EQ(form.Field(), "ABC");
}

TEST(CodeCombo, LastCodeComesBackOnTheNextOpen) {
  Folders folders;
  {
    CodeForm form;
    CQvCodeComboCtrl& combo = form.Open(R"(<Code Width="180" Height="200" CodeFile="stock.cmb" />)");
    combo.SetFocus();
    PumpTranslated();
    Type("00593");
  }
  // The next run of the program reads the file again.
  kettrin::TheLastCodes().Clear();
  std::ifstream in(folders.path + "/LastCode.xml", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(bytes.find(std::string("f\0i\0l\0e\0=\0'\0s\0t\0o\0c\0k\0", 22)), std::string::npos);

  CodeForm form;
  form.Open(R"(<Code Width="180" Height="200" CodeFile="stock.cmb" />)");
  EXPECT_EQ(form.Shown(), "00593");
  EXPECT_EQ(form.Field(), "00593");

  SetProp(*form.combo, "ShowCodeName", "1");
  form.combo->Invalidate();
  orvex::display::CapturePng(form.host.form.GetWindow(), "shots/code-combo-name.png");  // for a person to look at

  CodeForm off;
  off.Open(R"(<Code Width="180" Height="200" CodeFile="stock.cmb" LoadLastCode="0" />)");
  EXPECT_EQ(off.Shown(), "");
}

TEST(CodeCombo, SearchButtonAsksTheScriptFirstThenTheSearchForm) {
  Folders folders;
  CodeForm form;
  CQvCodeComboCtrl& combo = form.Open(R"(<Code Width="180" Height="200" CodeFile="stock.cmb" CurItem="1" />)");
  CString args, formFile;
  form.host.app.SetDialogHandler("Thessal.FormDialog.1", [&](FakeComDialog& dialog) {
    args = dialog.String("Args");
    formFile = dialog.String("Form");
    dialog.m_strResult = "00593";
    return 1;
  });
  const CRect button = combo.GetSearchButtonRect();
  ASSERT_FALSE(button.IsRectEmpty());
  orvex::display::Click(combo.GetSafeHwnd(), button.CenterPoint().x, button.CenterPoint().y);
  PumpTranslated();
  EXPECT_EQ(args, "stock.cmb,1,0059");
  EXPECT_TRUE(formFile.Right(14) == "CodeSearch.xml") << formFile.c_str();
  EXPECT_EQ(form.Field(), "00593");
  EXPECT_FALSE(combo.GetDroppedState());

  // A script that answers the search decides alone.
  ASSERT_TRUE(form.host.RunScript("def Code1_OnSearch(self, idx, key):\n    return '000660'\n"));
  orvex::display::Click(combo.GetSafeHwnd(), button.CenterPoint().x, button.CenterPoint().y);
  PumpTranslated();
  EXPECT_EQ(form.Field(), "000660");
  EXPECT_EQ(form.host.app.CreatedDialogs().size(), 1u);
}

TEST(CodeCombo, ScriptMethodsFindCodesAndCheckIndexes) {
  Folders folders;
  folders.Write("dup.cmb", "A=1\x7f\nB=2\x7f\nA=3\x7f\n");
  CodeForm form;
  form.Open(R"(<Code Width="180" Height="200" CodeFile="dup.cmb" />)");
  ASSERT_TRUE(form.host.RunScript("n = Code1.FindKey('A')\nCode1.Tooltip = Code1.Tooltip + '%d %d;' % (n, Code1.CurItem)\n"));
  EXPECT_EQ(form.Events(), "sel 0 A;sel 2 A;2 2;") << "every match commits; the last one stays";
  ASSERT_TRUE(form.host.RunScript("Code1.Tooltip = '%d %s %s %d' % (Code1.FindKey('a'), Code1.GetKey(1), "
                                  "Code1.GetValue(0), Code1.GetCount())\n"));
  EXPECT_EQ(form.Events(), "-1 B 1 3");

  LogCapture log;
  form.host.RunScript("Code1.GetKey(5)\n");
  EXPECT_TRUE(log.Contains("combobox fnGetText index error [up limit]"));
  form.host.RunScript("Code1.GetValue(7)\n");
  EXPECT_TRUE(log.Contains("combobox fnGetValue index error [up limit]"));
}

TEST(CodeCombo, ACodeFileOutsideTheIniFolderOrNotCmbGivesAnEmptyList) {
  Folders folders;
  folders.Write("stock.ini", "1=One\x7f\n");
  for (const char* element : {R"(<Code Width="180" Height="200" CodeFile="../stock.cmb" />)", R"(<Code Width="180" Height="200" CodeFile="stock.ini" />)",
                              R"(<Code Width="180" Height="200" CodeFile="missing.cmb" />)"}) {
    CodeForm form;
    EXPECT_EQ(form.Open(element).GetCount(), 0) << element;
  }
}
