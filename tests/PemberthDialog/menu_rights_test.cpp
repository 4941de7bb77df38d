// The menu rights dialog: roles from RoleList.xml become grid rows, an item's rights and settings
// are edited in the controls, OK writes them into the menu and MainMenu.xml (which the next
// start's menus honour), Cancel leaves both as they were, and only an administering role edits.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Harnish/HarnishImpl.h"
#include "Memory/MemoryImpl.h"
#include "MenuRightsManagementDlg.h"
#include "UGGrid.h"
#include "pemberth_fixture.h"
#include "platform/combobox.h"
#include "platform/menu.h"
#include "platform/treeview.h"
#include "support/FakeApplication.h"

using namespace pemberth_test;

namespace {

constexpr int kTree = 21225;
constexpr int kGrid = 200;

// Binary mode keeps line ends and any byte-order mark, so two reads can be compared byte for byte.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The saved menu as text, from UTF-16LE with a byte-order mark or from UTF-8.
std::string ReadMenuFile(const std::filesystem::path& path) {
  const std::string bytes = ReadAll(path);
  // Without the two mark bytes the content is taken as UTF-8 and returned unchanged. With them,
  // the rest is read as 16-bit units: a file of 10 bytes holds (10 - 2) / 2 = 4 units.
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return bytes;
  return CString::FromUtf16(std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2))
      .str();
}

// Lets the dialog reach the menu through the application object. The pointer is borrowed from the
// fixture's CHarnishImpl, which has to outlive the dialog's use of it.
class MenuApplication : public FakeApplication {
 public:
  IMenuManager* GetMenuManager() override { return menu; }
  IMenuManager* menu = nullptr;
};

// "Events" is the whole title of 0102 and part of the title of 0901, so a repeated search has a
// second match to move to. No item has rights yet, and the comment before the root is there to see
// whether saving keeps it.
const char* kMenu =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- The screens of the desk. -->\n<MainMenu>\n"
    "<Folder Title=\"Screens\">\n"
    "<Item TrCode=\"0101\" Title=\"Sample Screen\" File=\"Main.xml\" Kind=\"1\"/>\n"
    "<Item TrCode=\"0102\" Title=\"Events\" File=\"Events.xml\" Kind=\"1\" Group=\"4\"/>\n"
    "</Folder>\n"
    "<Folder Title=\"Tools\">\n"
    "<Item TrCode=\"0901\" Title=\"Review Events\" File=\"Events.xml\" Kind=\"1\"/>\n"
    "</Folder>\n</MainMenu>\n";

// The entries after Trader are irregular on purpose: one has no value, one has two names and an
// unknown element, and one has no name at all.
const char* kRoles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Roles>\n"
    "<!-- the trading desk -->\n"
    "<Role><name>Trader</name><value>2</value><defcheck>0</defcheck></Role>\n"
    "<Role><name>Viewer</name></Role>\n"
    "<Role><name>First</name><name>Admin</name><value>1</value><other>x</other></Role>\n"
    "<Role><value>9</value></Role>\n"
    "</Roles>\n";

// Each test gets fresh copies of the menu and role files and a menu loaded from them. The files
// and settings must be in place before Load, and the menu manager must exist before the
// application is handed to the dialog.
class MenuRightsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_data = Env().scratch / "menu-rights";
    std::filesystem::remove_all(m_data);
    std::filesystem::create_directories(m_data);
    std::ofstream(m_data / "MainMenu.xml") << kMenu;
    std::ofstream(m_data / "RoleList.xml") << kRoles;
    m_oldData = CMemoryImpl::GetValue("Directory", "Data");
    CMemoryImpl::SetValue("Directory", "Data", m_data.string().c_str());
    CMemoryImpl::SetValue("AccessRight", "Type", "Open,Inquiry,Replace,Delete,Excute,Confirm");
    CMemoryImpl::SetValue("AccessRight", "AdminRoles", "1,7");
    // Role 1 is in the AdminRoles list "1,7", so by default the tests run as a role that may edit.
    CMemoryImpl::SetValue("Login", "ROLE", "1");
    m_harnish = std::make_unique<CHarnishImpl>();
    ASSERT_TRUE(m_harnish->Load());
    m_app.menu = m_harnish->GetMenuManager();
    ASSERT_NE(Make("Pemberth.MenuRightsManagementDlg.1"), nullptr);
    m_pDialog->SetValuePtr("Application", &m_app);
  }
  void TearDown() override {
    // The dialog is destroyed first, while the application and menu it was given still exist. Then
    // the shared settings are put back for the tests that follow.
    DialogTest::TearDown();
    CMemoryImpl::SetValue("Directory", "Data", m_oldData);
    CMemoryImpl::SetValue("Login", "ROLE", "");
  }
  CMenuRightsManagementDlg& Dialog() { return *dynamic_cast<CMenuRightsManagementDlg*>(m_pDialog); }

  static CUGCtrl& Grid(HWND dialog) { return *dynamic_cast<CUGCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, kGrid))); }
  static CTreeCtrl& Tree(HWND dialog) { return *static_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, kTree))); }
  // Types the text and presses the search button. Searching again for the same text goes on to the
  // next match, and leaving an item makes the dialog store its edits.
  static void Search(HWND dialog, const char* text) {
    TypeInto(dialog, 21226, text);
    ClickItem(dialog, 21213);
  }
  // The cell's rectangle is clicked in the inner window m_CUGGrid, which draws the cells, not in
  // the outer control. Column 0 holds the role name, so the rights start at column 1, and row 0 is
  // the first role.
  static void ClickCell(HWND dialog, int col, long row) {
    CUGCtrl& grid = Grid(dialog);
    RECT rect{};
    grid.GetCellRect(col, row, &rect);
    orvex::display::Click(grid.m_CUGGrid->m_hWnd, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    orvex::display::PumpUntilIdle();
  }

  std::filesystem::path m_data;
  CString m_oldData;
  std::unique_ptr<CHarnishImpl> m_harnish;
  MenuApplication m_app;
};

TEST_F(MenuRightsTest, RolesOfTheListBecomeRowsAndRightNamesHeadTheColumns) {
  // The names are cut to four after the dialog was made, so the headings show that the setting is
  // read when the dialog runs. The two right columns left over keep empty headings.
  CMemoryImpl::SetValue("AccessRight", "Type", "Open,Inquiry,Replace,Delete");
  std::vector<CString> rows, headings;
  OnceShown([&](HWND dialog) {
    CUGCtrl& grid = Grid(dialog);
    for (long row = 0; row < grid.GetNumberRows(); ++row) rows.push_back(grid.QuickGetText(0, row));
    for (int col = 0; col < grid.GetNumberCols(); ++col) headings.push_back(grid.QuickGetText(col, -1));
    const auto& roles = Dialog().GetRoles();
    // Four rows but three roles: the entry with two names adds a row for each name, while the role
    // itself is kept under the last one, Admin. The entry without a name adds neither.
    ASSERT_EQ(roles.size(), 3u);
    EXPECT_EQ(roles.at("Trader")->m_nValue, 2);
    EXPECT_EQ(roles.at("Trader")->m_nDefCheck, 0);
    // Viewer has neither a value nor a defcheck in the file, so these are the defaults: -1 and 1.
    EXPECT_EQ(roles.at("Viewer")->m_nValue, -1);
    EXPECT_EQ(roles.at("Viewer")->m_nDefCheck, 1);
    EXPECT_EQ(roles.at("Admin")->m_nValue, 1);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(rows, (std::vector<CString>{"Trader", "Viewer", "First", "Admin"}));
  EXPECT_EQ(headings, (std::vector<CString>{"Role", "Open", "Inquiry", "Replace", "Delete", "", ""}));
}

// With the texts an English installation ships, the caption is in its language.
TEST_F(MenuRightsTest, TakesTheInstallationsLanguage) {
  CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  CString caption;
  OnceShown([&](HWND dialog) {
    caption = TextOf(dialog);
    orvex::display::CapturePng(dialog, "menu-rights-en.png");
    ClickItem(dialog, IDCANCEL);
  });
  m_pDialog->DoModalDlg();
  CMemoryImpl::SetValue("Directory", "I18N", "");
  EXPECT_EQ(caption, "Menu Rights");
}

TEST_F(MenuRightsTest, OkWritesTheRightsToMainMenuAndTheNextStartHonoursThem) {
  CString found, shownGroup;
  OnceShown([&](HWND dialog) {
    Search(dialog, "Events");  // "0102 Events", not the later "Review Events"
    found = Tree(dialog).GetItemText(Tree(dialog).GetSelectedItem());
    shownGroup = TextOf(::GetDlgItem(dialog, 1004));
    // Clicking a cell in these columns switches the right on for the role of that row. Columns 1,
    // 2 and 6 stand for the first, second and sixth names in the AccessRight setting.
    ClickCell(dialog, 1, 0);  // Trader: Open
    ClickCell(dialog, 2, 0);  // Trader: Inquiry
    ClickCell(dialog, 6, 0);  // Trader: Confirm
    ::SendDlgItemMessage(dialog, 4010, CB_SETCURSEL, 7, 0);  // FORMDLG
    TypeInto(dialog, 1004, "12");
    Capture(dialog, "menu-rights-trader");
    ExpectLabelsOnFace(dialog);
    Search(dialog, "Events");  // moves on to "Review Events": the edits above are kept
    EXPECT_EQ(Tree(dialog).GetItemText(Tree(dialog).GetSelectedItem()), "Review Events");
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(found, "Events");
  // The file says Group="4", and the edit shows it filled up to three digits.
  EXPECT_EQ(shownGroup, "004");
  IMenuItemData* events = m_app.menu->FindItem("0102", 0);
  ASSERT_NE(events, nullptr);
  // Rights are looked up by the role's value, 2 for Trader, not by its grid row. The first name is
  // bit 0x80 and each later one is half the bit before: Open 0x80, Inquiry 0x40 and Confirm, the
  // sixth, 0x04, together 0xC4.
  EXPECT_EQ(events->GetRights(2), 0x80 | 0x40 | 0x04);
  EXPECT_EQ(events->GetKind(), IMenuItemData::KIND_FORMDIALOG);
  EXPECT_EQ(events->GetScreenGroup(), 12);
  EXPECT_FALSE(m_app.menu->FindItem("0901", 0)->HasRoleRights()) << "an item only visited stays open to all";

  const std::string saved = ReadMenuFile(m_data / "MainMenu.xml");
  // A reverse search from position 0 can match only at the very start, so this is a test for the
  // prefix.
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << "the menu stays UTF-8\n" << saved;
  // If the comment had been lost, find would return npos, the largest value, and this comparison
  // would fail too.
  EXPECT_LT(saved.find("<!-- The screens of the desk. -->"), saved.find("<MainMenu")) << saved;
  EXPECT_NE(saved.find("<Right Role=\"2\">Open,Inquiry,Confirm</Right>"), std::string::npos) << saved;
  // The type list counts from 0 and Kind from 1, so entry 7 is saved as 8.
  EXPECT_NE(saved.find("Kind=\"8\""), std::string::npos) << saved;

  // The browser's next start: the menu bar greys the item for every role but the trader.
  struct Case {
    const char* role;
    UINT grayed;
  };
  // Once an item names rights for some role, a role it does not name is shut out. That holds even
  // for role 1, which may administer the rights.
  for (const Case& c : {Case{"2", 0u}, Case{"1", UINT(MF_GRAYED)}}) {
    CMemoryImpl::SetValue("Login", "ROLE", c.role);
    // A second CHarnishImpl loads the saved file, so this checks what was written and not the menu
    // the dialog changed in memory.
    CHarnishImpl next;
    ASSERT_TRUE(next.Load());
    HMENU bar = ::CreateMenu();
    next.GetMenuManager()->AddToMenu(bar);
    const UINT id = next.GetMenuManager()->FindItem("0102", 0)->GetCommandId();
    EXPECT_EQ(::GetMenuState(::GetSubMenu(bar, 0), id, MF_BYCOMMAND) & MF_GRAYED, c.grayed) << "role " << c.role;
    ::DestroyMenu(bar);
  }
}

// Cancel has two kinds of edits to drop: those of 0101, stored in the dialog when the search moved
// on, and those of 0102, still in the controls.
TEST_F(MenuRightsTest, CancelLeavesTheMenuAndItsFileAsTheyWere) {
  const std::string before = ReadAll(m_data / "MainMenu.xml");
  OnceShown([&](HWND dialog) {
    Search(dialog, "0101");
    ClickCell(dialog, 1, 0);
    TypeInto(dialog, 1002, "Other.xml");
    Search(dialog, "0102");  // the edits of 0101 are stored by the dialog, not yet the menu
    ClickCell(dialog, 3, 1);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  IMenuItemData* sample = m_app.menu->FindItem("0101", 0);
  EXPECT_EQ(sample->GetFormFile(), "Main.xml");
  EXPECT_FALSE(sample->HasRoleRights());
  EXPECT_FALSE(m_app.menu->FindItem("0102", 0)->HasRoleRights());
  EXPECT_EQ(ReadAll(m_data / "MainMenu.xml"), before);
}

TEST_F(MenuRightsTest, ATypeTheBrowserCannotOpenIsRefusedOnOk) {
  OnceShown([&](HWND dialog) {
    Search(dialog, "0101");
    ::SendDlgItemMessage(dialog, 4010, CB_SETCURSEL, 2, 0);  // DLL
    // The answer has to be queued before OK, because the refusal opens a message box inside that
    // click. The dialog then stays open, so the second click is needed to end the run, which is
    // why the result is IDCANCEL.
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, IDOK);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Menu item \"Sample Screen\": the browser cannot open items of type DLL.");
  EXPECT_EQ(m_app.menu->FindItem("0101", 0)->GetKind(), IMenuItemData::KIND_FORM);
}

TEST_F(MenuRightsTest, ARoleThatMayNotAdministerRightsEditsNothing) {
  const std::string before = ReadAll(m_data / "MainMenu.xml");
  // Role 2 exists but is not in AdminRoles, and the empty role stands for nobody logged in. No
  // action is queued for the dialog: the message box is all that may open, and DoModalDlg returns
  // IDCANCEL after it.
  for (const char* role : {"2", ""}) {
    CMemoryImpl::SetValue("Login", "ROLE", role);
    orvex::test::PushMessageBoxAnswer(IDOK);
    EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL) << "role " << role;
    const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Your role may not change the menu or its rights.");
  }
  EXPECT_EQ(ReadAll(m_data / "MainMenu.xml"), before);
}

}  // namespace
