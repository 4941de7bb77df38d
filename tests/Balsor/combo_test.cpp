// The combo control: items from .cmb and .ini data files of the INI folder and from bound
// fields, sorting, type-ahead through the form's pre-translation, the selected key written to
// its field and handed to OnSelchange, and the script methods.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FeedwellImpl.h"
#include "Field.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "StdComboCtrl.h"
#include "balsor_test_util.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/wnd.h"
#include "support/LogCapture.h"

namespace {

// The INI folder of the configuration, made fresh for each test.
struct IniFolder {
  std::string path;
  IniFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "combo-ini-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    CMemoryImpl::SetValue("Directory", "Ini", path.c_str());
  }
  ~IniFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
  }
};

// Counts the script's events in the combo's Tooltip, which C++ reads back.
const char kHandlers[] =
    "def Combo1_OnSelchange(self, idx, key):\n"
    "    self.Tooltip = (self.Tooltip or '') + 'sel %d %s;' % (idx, key)\n"
    "def Combo1_OnEnter(self):\n"
    "    self.Tooltip = (self.Tooltip or '') + 'enter;'\n";

// A run-time form with the data source "DS" (record "Rec": Texts, Values, Selected) and one
// combo on it. The form's window is taken by a CWnd so that the combo's notifications and
// owner-draw requests come back to it, as on a real form.
struct ComboForm {
  ScriptedForm host;
  CWnd pane;
  CFeedwellImpl ds;
  CField* texts = nullptr;
  CField* values = nullptr;
  CField* selected = nullptr;
  std::unique_ptr<CStdComboCtrl> combo;

  explicit ComboForm(bool runTime = true) : host(runTime) {
    pane.SubclassWindow(host.form.GetWindow());
    ds.SetName("DS");
    CRecordInfo* rec = ds.AddRecord("Rec", 0, TRUE);
    texts = ds.AddField(rec, "Texts", FIELD_STRING);
    values = ds.AddField(rec, "Values", FIELD_STRING);
    selected = ds.AddField(rec, "Selected", FIELD_STRING);
    ds.SetFormCtrl(&host.form);
    host.form.AddControl(&ds);
    host.RunScript(kHandlers);
  }
  ~ComboForm() {
    if (combo) host.form.RemoveControl(combo.get());
    combo.reset();
    pane.UnsubclassWindow();
  }

  // Loads the element, places the combo, binds the given items and runs the form's after-load
  // steps.
  CStdComboCtrl& Open(const char* element, bool bindFields = false) {
    combo = std::make_unique<CStdComboCtrl>();
    combo->SetName("Combo1");
    combo->SetFormCtrl(&host.form);
    combo->LoadFastXML(element);
    EXPECT_TRUE(host.form.Place(combo.get()));
    combo->SetBind("Selected", selected);
    if (bindFields) {
      combo->SetBind("Texts", texts);
      combo->SetBind("Values", values);
    }
    combo->FindBindables();
    combo->AfterLoad();
    return *combo;
  }
  CString Events() { return GetProp(*combo, "Tooltip"); }
  CString Selected() { return selected->GetAtStr(0); }
  // Runs script text at module level, where the combo is a global name.
  bool Script(const char* code) { return host.RunScript(code); }
};

std::vector<std::string> Items(const CStringArray& list) {
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list[i].str());
  return out;
}

// What the list window holds, in its order.
std::vector<std::string> WindowItems(CStdComboCtrl& combo) {
  std::vector<std::string> out;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    out.push_back(text.str());
  }
  return out;
}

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

using Strings = std::vector<std::string>;

}  // namespace

TEST(ComboCtrl, CmbFileGivesKeyAndTextAndSkipsNegativeKeysWithALogLine) {
  IniFolder ini;
  ini.Write("cities.cmb",
            "-1=Hidden\x7f\n"
            "01=Seoul\x7fx\x7f\n"
            "05=Busan\n"
            "\n"
            "no equals sign\n"
            "-7\n"
            "12=Daegu\x7f\r\n");
  struct Case {
    const char* showTextOnly;
    Strings shown;
  };
  const Case cases[] = {
      {"0", {"01:Seoul", "05:", ":", ":", "12:Daegu"}},
      {"1", {"Seoul", "", "", "", "Daegu"}},
  };
  for (const Case& c : cases) {
    ComboForm form;
    LogCapture log;
    const std::string element =
        std::string(R"(<Combo ItemType="1" DataFile="cities.cmb" ShowTextOnly=")") + c.showTextOnly + R"(" />)";
    CStdComboCtrl& combo = form.Open(element.c_str());
    EXPECT_EQ(Items(combo.GetDisplayList()), c.shown) << c.showTextOnly;
    EXPECT_EQ(Items(combo.GetKeyList()), (Strings{"01", "05", "", "", "12"}));
    EXPECT_EQ(WindowItems(combo), c.shown);
    EXPECT_TRUE(log.Contains("cities.cmb: line 1 skipped")) << log.Text();
    EXPECT_TRUE(log.Contains("cities.cmb: line 6 skipped"));
  }
}

TEST(ComboCtrl, CmbLinesLongerThanAPieceAreTakenAsSeveralLines) {
  IniFolder ini;
  ini.Write("long.cmb", "7=" + std::string(509, 'x') + "8=Tail\x7f\n");
  ComboForm form;
  CStdComboCtrl& combo = form.Open(R"(<Combo DataFile="long.cmb" />)");
  EXPECT_EQ(Items(combo.GetKeyList()), (Strings{"7", "8"}));
  EXPECT_EQ(combo.GetDisplayList()[1], "8:Tail");
}

TEST(ComboCtrl, IniFileUsesTheFirstSectionOtherThanMinor) {
  IniFolder ini;
  ini.Write("codes.ini", "[MINOR]\nm=Minor\x7f\n[CODES]\n1=One\x7f\n-2=Minus\x7f\n[MORE]\n3=Three\x7f\n");
  ini.Write("lower.ini", "[minor]\nm=Minor\x7f\n[CODES]\n1=One\x7f\n");
  struct Case {
    const char* file;
    Strings keys;
  };
  const Case cases[] = {
      {"codes.ini", {"1", "-2"}},  // no negative-key rule for INI files
      {"lower.ini", {"m"}},
  };
  for (const Case& c : cases) {
    ComboForm form;
    const std::string element = std::string(R"(<Combo DataFile=")") + c.file + R"(" />)";
    EXPECT_EQ(Items(form.Open(element.c_str()).GetKeyList()), c.keys) << c.file;
  }
}

TEST(ComboCtrl, DataFileNameChoosesTheReaderAndStaysInsideTheIniFolder) {
  IniFolder ini;
  ini.Write("codes.CMB", "1=One\x7f\n");
  ini.Write("codes.txt", "1=One\x7f\n");
  std::filesystem::create_directories(ini.path + "/sub");
  ini.Write("sub/nested.cmb", "2=Two\x7f\n");
  const std::string outside = ini.path + "-outside.cmb";
  std::ofstream(outside, std::ios::binary) << "9=Secret\x7f\n";
  struct Case {
    std::string file;
    size_t items;
    bool refused;
  };
  const Case cases[] = {
      {"codes.CMB", 1, false},
      {"codes.txt", 0, false},
      {"sub\\nested.cmb", 1, false},
      {"missing.cmb", 0, false},
      {"../" + std::filesystem::path(outside).filename().string(), 0, true},
      {outside, 0, true},
  };
  for (const Case& c : cases) {
    ComboForm form;
    LogCapture log;
    const std::string element = R"(<Combo DataFile=")" + c.file + R"(" />)";
    EXPECT_EQ(static_cast<size_t>(form.Open(element.c_str()).GetKeyList().GetSize()), c.items) << c.file;
    EXPECT_EQ(log.Contains("is outside the INI folder"), c.refused) << c.file;
  }
  std::filesystem::remove(outside);
}

TEST(ComboCtrl, SortKeepsKeysWithTheirTextsAndTheWindowInTheSameOrder) {
  IniFolder ini;
  ini.Write("letters.cmb", "B=b\x7f\nA=a\x7f\nC=c\x7f\na=lower\x7f\n");
  ComboForm form;
  CStdComboCtrl& combo = form.Open(R"(<Combo DataFile="letters.cmb" Sort="1" />)");
  // Byte order: upper case before lower case, where the window's own sort would mix them.
  const Strings shown{"A:a", "B:b", "C:c", "a:lower"};
  EXPECT_EQ(Items(combo.GetDisplayList()), shown);
  EXPECT_EQ(Items(combo.GetKeyList()), (Strings{"A", "B", "C", "a"}));
  EXPECT_EQ(WindowItems(combo), shown);

  // An appended item takes the window's sorted place; the key goes with it.
  ASSERT_TRUE(form.Script("Combo1.Append('Ab', 'x')\nCombo1.Tooltip = Combo1.GetKey(1) + ',' + Combo1.GetKey(0)\n"));
  EXPECT_EQ(form.Events(), "Ab,A");
  EXPECT_EQ(WindowItems(combo)[1], "Ab:x");
}

TEST(ComboCtrl, SortStringPairsNeedsTwoItemsAndHandlesEveryOrder) {
  CStringArray shown, keys;
  shown.Add("x");
  keys.Add("1");
  ::SetLastError(0);
  EXPECT_FALSE(SortStringPairs(shown, keys, 1, TRUE));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  const std::vector<Strings> inputs = {
      {"d", "c", "b", "a"}, {"a", "b", "c", "d"}, {"b", "b", "a", "b", "a"}, {"m", "z", "a", "q", "c", "x", "e"}};
  for (const Strings& input : inputs) {
    for (BOOL ascending : {TRUE, FALSE}) {
      CStringArray s, k;
      for (const std::string& v : input) {
        s.Add(v.c_str());
        k.Add(("k" + v).c_str());
      }
      ASSERT_TRUE(SortStringPairs(s, k, static_cast<int>(s.GetSize()), ascending));
      Strings sorted = input;
      std::sort(sorted.begin(), sorted.end());
      if (!ascending) std::reverse(sorted.begin(), sorted.end());
      EXPECT_EQ(Items(s), sorted);
      for (INT_PTR i = 0; i < s.GetSize(); ++i) EXPECT_EQ(k[i], "k" + s[i]);
    }
  }
}

TEST(ComboCtrl, FillsFromBoundFieldsOnUpdateAndWritesTheKey) {
  ComboForm form;
  for (const char* t : {"Seoul", "Busan", "Daegu"}) form.texts->Add(t);
  for (const char* v : {"01", "05"}) form.values->Add(v);  // one key short
  CStdComboCtrl& combo = form.Open(R"(<Combo ItemType="2" />)", true);
  EXPECT_EQ(form.Selected(), "");  // cleared when the fields are taken

  combo.Update();
  EXPECT_EQ(Items(combo.GetDisplayList()), (Strings{"01:Seoul", "05:Busan", ":Daegu"}));
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(form.Selected(), "01");
  EXPECT_EQ(form.Events(), "") << "an update raises no event";

  // New data with fewer items: the selection beyond them is dropped.
  form.texts->RemoveAll();
  form.values->RemoveAll();
  form.texts->Add("Only");
  form.values->Add("09");
  SetProp(combo, "CurItem", "2");
  combo.Update();
  EXPECT_EQ(GetProp(combo, "CurItem"), "-1");
  EXPECT_EQ(combo.GetCount(), 1);
}

TEST(ComboCtrl, TypedPrefixSearchesAndAWholeKeyCommitsTheItem) {
  IniFolder ini;
  ini.Write("cities.cmb", "00=Zero\x7f\n01=Seoul\x7f\n05=Busan\x7f\nA=Alpha\x7f\n");
  ComboForm form;
  CStdComboCtrl& combo = form.Open(R"(<Combo DataFile="cities.cmb" />)");
  combo.SetFocus();
  PumpTranslated();

  Type("0");
  EXPECT_TRUE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetSearchBuffer(), "0");
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(form.Events(), "") << "a prefix only moves the list";

  Type("1");
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetSearchBuffer(), "");
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(form.Selected(), "01");
  EXPECT_EQ(form.Events(), "sel 1 01;");

  Type("a");  // searched as upper case, and "A" is a whole key
  EXPECT_EQ(form.Selected(), "A");
  EXPECT_EQ(form.Events(), "sel 1 01;sel 3 A;");

  // Choosing the item that is already selected raises nothing.
  SetProp(combo, "CurItem", "3");
  EXPECT_EQ(form.Events(), "sel 1 01;sel 3 A;");
}

TEST(ComboCtrl, FindKeySelectsEveryMatchAndGetKeyChecksItsIndex) {
  IniFolder ini;
  ini.Write("dup.cmb", "1=a\x7f\n2=b\x7f\n1=c\x7f\n");
  ComboForm form;
  form.Open(R"(<Combo DataFile="dup.cmb" />)");
  ASSERT_TRUE(form.Script("n = Combo1.FindKey('1')\nCombo1.Tooltip = Combo1.Tooltip + 'found %d' % n\n"));
  EXPECT_EQ(form.Events(), "sel 0 1;sel 2 1;found 2");
  EXPECT_EQ(form.Selected(), "1");

  ASSERT_TRUE(form.Script("Combo1.Tooltip = '%d,%d' % (Combo1.FindKey('nope'), Combo1.CurItem)\n"));
  EXPECT_EQ(form.Events(), "-1,2");
  ASSERT_TRUE(form.Script("Combo1.Tooltip = '%d,%d' % (Combo1.FindKey('nope', 1), Combo1.CurItem)\n"));
  EXPECT_EQ(form.Events(), "-1,-1");

  struct Case {
    const char* call;
    const char* logged;
  };
  const Case cases[] = {
      {"Combo1.GetKey()", "combobox fnGetText index error [low limit]"},
      {"Combo1.GetKey(3)", "combobox fnGetText index error [up limit]"},
      {"Combo1.GetValue()", "combobox fnGetValue index error [low limit]"},
      {"Combo1.GetValue(9)", "combobox fnGetValue index error [up limit]"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    const std::string code = std::string("try:\n    ") + c.call + "\nexcept Exception:\n    pass\n";
    form.Script(code.c_str());
    EXPECT_TRUE(log.Contains(c.logged)) << c.call;
  }
}

TEST(ComboCtrl, ScriptMethodsKeepTheListAndTheKeysEqual) {
  ComboForm form;
  CStdComboCtrl& combo = form.Open(R"(<Combo ItemType="0" />)");
  LogCapture log;
  ASSERT_TRUE(form.Script(
      "Combo1.Append('k1', 'one')\n"
      "Combo1.InsertAt(0, 'k0', 'zero')\n"
      "Combo1.Append('k2', 'two')\n"
      "Combo1.RemoveAt(1)\n"
      "for bad in ((Combo1.InsertAt, (5, 'x', 'y')), (Combo1.RemoveAt, (-1,))):\n"
      "    try:\n"
      "        bad[0](*bad[1])\n"
      "    except Exception:\n"
      "        pass\n"
      "Combo1.Tooltip = '%d %s %s' % (Combo1.GetCount(), Combo1.GetKey(1), Combo1.GetValue(0))\n"));
  EXPECT_EQ(form.Events(), "2 k2 k0:zero");
  EXPECT_EQ(Items(combo.GetKeyList()), (Strings{"k0", "k2"}));
  EXPECT_EQ(WindowItems(combo), (Strings{"k0:zero", "k2:two"}));
  EXPECT_TRUE(log.Contains("combobox fnInsertAt index error"));
  EXPECT_TRUE(log.Contains("combobox fnRemoveAt index error"));

  ASSERT_TRUE(form.Script("Combo1.RemoveAll()\nCombo1.Tooltip = str(Combo1.GetCount())\n"));
  EXPECT_EQ(form.Events(), "0");
  EXPECT_EQ(combo.GetKeyList().GetSize(), 0);
}

TEST(ComboCtrl, EnterOnAClosedListRaisesOnEnter) {
  ComboForm form;
  CStdComboCtrl& combo = form.Open(R"(<Combo ItemType="0" WhenEnterMoveToNext="0" />)");
  combo.SetFocus();
  orvex::display::KeyPress(VK_RETURN);
  PumpTranslated();
  EXPECT_EQ(form.Events(), "enter;");
  EXPECT_EQ(::GetFocus(), combo.GetSafeHwnd());
}

TEST(ComboCtrl, DesignModeShowsTheFileButWritesAndRaisesNothing) {
  IniFolder ini;
  ini.Write("cities.cmb", "01=Seoul\x7f\n");
  ComboForm form(false);
  CStdComboCtrl& combo = form.Open(R"(<Combo DataFile="cities.cmb" CurItem="0" />)");
  EXPECT_EQ(combo.GetCount(), 1);
  EXPECT_EQ(form.selected->GetCount(), 0);
  EXPECT_EQ(form.Events(), "");
  // A dropped field always brings up the choice of item.
  CPoint point;
  EXPECT_EQ(combo.FindBindablesByPoint(point), "Selected [ " + form.selected->GetFieldFullName() + " ] ,Texts,Values");
}
