// The list-box selection and the template selection: one text out of a list.
#include <fstream>

#include "Memory/MemoryImpl.h"
#include "pemberth_fixture.h"
#include "platform/containers.h"
#include "platform/listbox.h"

using namespace pemberth_test;

namespace {

void Fill(CStringArray& array, std::initializer_list<const char*> texts) {
  for (const char* text : texts) array.Add(text);
}

// Reads the rows from the list-box window itself, so the tests compare what the user sees and in
// which order. An empty list, or LB_ERR as the count, gives an empty vector.
std::vector<CString> Rows(HWND list) {
  std::vector<CString> rows;
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[512] = {};
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    rows.push_back(text);
  }
  return rows;
}

class ListBoxSelTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_NE(Make("Pemberth.ListBoxSelDlg.1"), nullptr);
  }
  CString Chosen() {
    // The starting text tells an empty answer from no answer: if the dialog left the value alone,
    // the comparison would see "unset".
    CString value = "unset";
    EXPECT_EQ(m_pDialog->GetValueString("", value), 1);
    return value;
  }
};

TEST_F(ListBoxSelTest, OffersTheTextsInOrderWithTheFirstSelected) {
  CStringArray texts;
  // The repeated text must stay a row of its own, so the list may neither sort nor merge what it
  // is given.
  Fill(texts, {"Bid", "Ask", "Bid"});
  // The value name is arbitrary here, and the dialog must still accept the array and return 1.
  ASSERT_EQ(m_pDialog->SetValuePtr("whatever", &texts), 1);
  std::vector<CString> rows;
  int selected = -1;
  // The action is queued before DoModalDlg because that call does not return until the dialog
  // closes. It stores what it saw in the captured variables, which are checked after the run.
  OnceShown([&](HWND dialog) {
    rows = Rows(::GetDlgItem(dialog, 4012));
    selected = static_cast<int>(::SendDlgItemMessage(dialog, 4012, LB_GETCURSEL, 0, 0));
    ClickListRow(dialog, 4012, 2);
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(rows, (std::vector<CString>{"Bid", "Ask", "Bid"}));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(Chosen(), "Bid");
}

// With the texts an English installation ships, the caption is in its language.
TEST_F(ListBoxSelTest, TakesTheInstallationsLanguage) {
  CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  CStringArray texts;
  Fill(texts, {"Bid", "Ask"});
  m_pDialog->SetValuePtr("", &texts);
  CString caption;
  OnceShown([&](HWND dialog) {
    caption = TextOf(dialog);
    orvex::display::CapturePng(dialog, "list-selection-en.png");
    ClickItem(dialog, IDCANCEL);
  });
  m_pDialog->DoModalDlg();
  // The setting lives outside the fixture and TearDown does not reset it. It is cleared right
  // after the run so that later dialogs do not pick up these texts.
  CMemoryImpl::SetValue("Directory", "I18N", "");
  EXPECT_EQ(caption, "Select");
}

TEST_F(ListBoxSelTest, EmptyListOrCancelGivesAnEmptyText) {
  CStringArray none;
  m_pDialog->SetValuePtr("", &none);
  // OK with no row to choose still ends with IDOK, and the answer is an empty text.
  OnceShown([](HWND dialog) { ClickItem(dialog, IDOK); });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(Chosen(), "");

  CStringArray texts;
  Fill(texts, {"One", "Two"});
  m_pDialog->SetValuePtr("", &texts);
  OnceShown([](HWND dialog) {
    // A row is chosen before Escape, so the empty answer shows that cancelling drops the choice.
    ClickListRow(dialog, 4012, 1);
    orvex::display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(Chosen(), "");
}

// Gives the dialog a folder in which two entries qualify, b.xml and A.XML. The others each miss
// for one reason: a different extension, a place in a subfolder, or being a folder despite the
// .xml name.
class TemplateSelectTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_dir = Env().scratch / "templates";
    std::filesystem::create_directories(m_dir / "sub");
    for (const char* name : {"b.xml", "A.XML", "notes.txt", "sub/deep.xml"}) std::ofstream(m_dir / name) << "<FORM/>";
    std::filesystem::create_directories(m_dir / "folder.xml");
    CMemoryImpl::SetValue("Directory", "Template", m_dir.string().c_str());
    ASSERT_NE(Make("Pemberth.TemplateSelectDialog.1"), nullptr);
  }
  void TearDown() override {
    // The base class destroys the dialog first, and then the folder it was reading from is
    // removed.
    DialogTest::TearDown();
    std::filesystem::remove_all(m_dir);
  }
  CString Result() {
    CString value = "unset";
    EXPECT_EQ(m_pDialog->GetValueString("", value), 1);
    return value;
  }
  std::filesystem::path m_dir;
};

TEST_F(TemplateSelectTest, ListsTheFoldersXmlFilesSortedWithoutCase) {
  std::vector<CString> rows;
  OnceShown([&](HWND dialog) {
    rows = Rows(::GetDlgItem(dialog, 4023));
    Capture(dialog, "template-select");
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(rows, (std::vector<CString>{"A.XML", "b.xml"}));
  // No row was clicked, so OK takes the first one. The answer is the folder as configured, a
  // backslash and the file name in its own case.
  EXPECT_EQ(Result(), CString(m_dir.string().c_str()) + "\\A.XML");
}

TEST_F(TemplateSelectTest, DoubleClickChoosesTheEntry) {
  OnceShown([](HWND dialog) {
    const HWND list = ::GetDlgItem(dialog, 4023);
    RECT rect{};
    ::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rect));
    // Two clicks on the same spot make the double click. OK is not pressed, so the run ends only
    // if the double click itself accepts row 1, b.xml.
    orvex::display::Click(list, rect.left + 5, rect.top + 3);
    orvex::display::Click(list, rect.left + 5, rect.top + 3);
    orvex::display::PumpUntilIdle();
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(Result(), CString(m_dir.string().c_str()) + "\\b.xml");
}

TEST_F(TemplateSelectTest, MissingFolderGivesAnEmptyListAndResult) {
  // The folder is changed after SetUp made the dialog, so the dialog has to read the setting when
  // it runs, not when it is created.
  CMemoryImpl::SetValue("Directory", "Template", (m_dir / "absent").string().c_str());
  // An old value is planted so that the empty result proves it was replaced and not just absent.
  m_pDialog->SetValueString("", "old");
  int rows = -1;
  OnceShown([&](HWND dialog) {
    rows = static_cast<int>(::SendDlgItemMessage(dialog, 4023, LB_GETCOUNT, 0, 0));
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(Result(), "");
}

}  // namespace
