/*
 * Checks the menu manager that CHarnishImpl builds from MainMenu.xml: how screens are found, who
 * may open them, how the window menu is filled and what a save writes back. A test points the
 * configuration at the shipped data or at a menu of its own, loads a manager and then asks or
 * edits it. The signed-in role lives in CMemoryImpl and is read when a right is asked for, so
 * tests change it without loading again. Menus with bad entries, too many items or deep nesting
 * must still leave a usable manager, with the reason in the log. Saves are judged by loading the
 * file again and by comparing its lines or bytes.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "harnish_fixture.h"
#include "platform/menu.h"

namespace {

// Takes one level of the menu in its order and does not go down into folders.
std::vector<CString> Names(const CMenuItemList& items) {
  std::vector<CString> names;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) names.push_back(items[i]->GetName());
  return names;
}

// Reads the text by position, which also works for a popup, where there is no command id to ask
// by. The buffer starts zeroed, so a failed call gives an empty text.
CString MenuString(HMENU menu, int position) {
  char text[128] = {};
  GetMenuString(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// UTF-16LE bytes of UTF-8 text, and back.
std::string Utf16Bytes(const std::string& utf8) {
  // The result has two bytes for each UTF-16 unit and no byte-order mark; the caller puts
  // "\xFF\xFE" in front.
  const std::u16string text = CString(utf8.c_str()).ToUtf16();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}
std::string Utf8Of(const std::string& utf16) {
  // The bytes are copied into a real char16_t string because a char buffer need not be aligned for
  // one. An odd last byte is dropped: five bytes give two units. The caller has to cut off the
  // byte-order mark first.
  std::u16string text(utf16.size() / 2, u'\0');
  std::memcpy(text.data(), utf16.data(), text.size() * 2);
  return CString::FromUtf16(text).str();
}

using MenuTest = HarnishTest;

TEST_F(MenuTest, TheShippedMenuFindsItsScreensByCodeFileAndCommand) {
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  // The menu that ships must load without a single entry refused.
  EXPECT_EQ(Log().find("left out"), std::string::npos) << Log();

  IMenuItemData* sample = menu->FindItem("0101", 0);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->GetTitle(), "Sample Screen");
  EXPECT_EQ(sample->GetName(), "Sample Screen");
  EXPECT_EQ(sample->GetCaption(), "[0101] Sample Screen");
  EXPECT_EQ(sample->GetFormFile(), "Main.xml");
  EXPECT_EQ(sample->GetKind(), IMenuItemData::KIND_FORM);
  EXPECT_EQ(sample->IsMultiCopy(), 0);
  EXPECT_EQ(sample->GetScreenGroup(), 1);
  EXPECT_EQ(sample->GetCommandId(), 1000u);
  EXPECT_EQ(menu->FindItem("0901", 0)->GetKind(), IMenuItemData::KIND_FORMDIALOG);
  EXPECT_EQ(menu->FindItem("9999", 0), nullptr);
  // Folders have an empty TrCode, yet an empty code must not find one of them.
  EXPECT_EQ(menu->FindItem("", 0), nullptr);

  // By file: relative to the form folder, inside it with either separator, or not at all.
  const std::string formDir = std::string(ORVEX_SOURCE_DIR) + "/dist/Form";
  // Different spellings of one file have to lead to the same item, hence the comparison with the
  // pointer sample. A path in another folder does not match just because its last part is
  // Main.xml.
  EXPECT_EQ(menu->FindItemByFile("Main.xml"), sample);
  EXPECT_EQ(menu->FindItemByFile((formDir + "/Main.xml").c_str()), sample);
  EXPECT_EQ(menu->FindItemByFile((formDir + "\\Main.xml").c_str()), sample);
  EXPECT_EQ(menu->FindItemByFile("EventsEncoded.xml")->GetTrCode(), "0103");
  EXPECT_EQ(menu->FindItemByFile("Missing.xml"), nullptr);
  EXPECT_EQ(menu->FindItemByFile("/elsewhere/Main.xml"), nullptr);

  // Command ids follow the file order across folders; the separator takes none.
  EXPECT_EQ(menu->FindItemById(1001)->GetTrCode(), "0102");
  EXPECT_EQ(menu->FindItemById(1002)->GetTrCode(), "0103");
  EXPECT_EQ(menu->FindItemById(1003)->GetTrCode(), "0104");
  EXPECT_EQ(menu->FindItemById(1004)->GetTrCode(), "0105");
  EXPECT_EQ(menu->FindItemById(1005)->GetTrCode(), "0106");
  EXPECT_EQ(menu->FindItemById(1007)->GetTrCode(), "0903");
  // 0902 stands after 0903 in the file, so its id is the higher one: ids follow position and not
  // the code.
  EXPECT_EQ(menu->FindItemById(1008)->GetTrCode(), "0902");
  EXPECT_EQ(menu->FindItemById(1009)->GetTrCode(), "0201");
  EXPECT_EQ(menu->FindItemById(1011)->GetTrCode(), "0301");
  EXPECT_EQ(menu->FindItemById(1013)->GetTrCode(), "0303");
  // The ids run from 1000 to 1013, and the next one belongs to no item.
  EXPECT_EQ(menu->FindItemById(1014), nullptr);

  const CMenuItemList& top = menu->GetItems();
  EXPECT_EQ(Names(top), (std::vector<CString>{"Screens", "Tools", "Trading"}));
  EXPECT_EQ(top[0]->GetTrCode(), "");
  EXPECT_EQ(Names(top[0]->GetChildren()),
            (std::vector<CString>{"Sample Screen", "Events", "Events (packed)", "Control Gallery",
                                  "Standard Controls", "VBScript Sample"}));
  EXPECT_EQ(sample->GetParent(), top[0]);

  CMenuItemList group;
  // The count is returned and the items go into the list, in menu order.
  EXPECT_EQ(menu->GetGroupItems(1, group), 2);
  EXPECT_EQ(Names(group), (std::vector<CString>{"Sample Screen", "Events"}));
  // 0 is the group number of an item that names none, so asking for it finds nothing instead of
  // collecting those items.
  EXPECT_EQ(menu->GetGroupItems(0, group), 0);
}

TEST_F(MenuTest, RightsFollowTheSignedInRoleAndTheRightNumber) {
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  // 0902 grants role 1 every right and role 2 Open and Inquiry; 0101 limits nothing.
  struct Case {
    const char* role;
    const char* code;
    int right;
    int held;
  };
  // An empty role and the unreadable "x" hold nothing on 0902, while 0101 without limits is open
  // even to them. Right numbers run from 1 to 8: 8 is held on the open item, but 0 and 9 are
  // refused even for role 1 on 0902. An unknown code grants nothing.
  const Case cases[] = {
      {"1", "0902", 1, 1}, {"1", "0902", 6, 1}, {"2", "0902", 2, 1}, {"2", "0902", 3, 0},
      {"3", "0902", 1, 0}, {"", "0902", 1, 0},  {"x", "0902", 1, 0}, {"", "0101", 6, 1},
      {"2", "0101", 8, 1}, {"1", "0902", 0, 0}, {"1", "0902", 9, 0}, {"1", "9999", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("role ") + c.role + " code " + c.code + " right " + std::to_string(c.right));
    // The role is changed after loading and the same manager is asked, so rights must not be fixed
    // at load time.
    CMemoryImpl::SetValue("Login", "ROLE", c.role);
    EXPECT_EQ(menu->HasRight(c.right, c.code), c.held);
  }

  // The access check also needs the item enabled; flag 1 finds only what passes it.
  CMemoryImpl::SetValue("Login", "ROLE", "2");
  IMenuItemData* review = menu->FindItem("0902", 0);
  // Role 2 holds Open on 0902, so the item passes until it is switched off. After that flag 1 no
  // longer finds it, while flag 0 still does.
  EXPECT_EQ(menu->CheckItem(review, 1), 1);
  EXPECT_EQ(menu->FindItem("0902", 1), review);
  review->SetEnable(0);
  EXPECT_EQ(menu->CheckItem(review, 1), 0);
  EXPECT_EQ(menu->FindItem("0902", 1), nullptr);
  EXPECT_EQ(menu->FindItem("0902", 0), review);
  EXPECT_EQ(menu->CheckItem(nullptr, 1), 0);

  CStringArray names;
  // With the configured names left empty there are six built-in ones.
  EXPECT_EQ(menu->GetRightNames(names), 6);
  EXPECT_EQ(names[4], "Excute");
}

TEST_F(MenuTest, RightNamesComeFromTheConfiguration) {
  // Set before the menu is loaded, because the names in its <Right> elements are looked up in this
  // list. The blank after the comma does not become part of "Edit".
  CMemoryImpl::SetValue("AccessRight", "Type", "View, Edit");
  UseMenu(R"(<Item TrCode="0001" Title="A" File="a.xml"><Right Role="5">edit</Right><Right Role="6">1,3</Right></Item>)");
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  CMemoryImpl::SetValue("Login", "ROLE", "5");
  // "edit" matches the second configured name whatever its case, so role 5 holds right 2 and not
  // right 1.
  EXPECT_EQ(menu->HasRight(1, "0001"), 0);
  EXPECT_EQ(menu->HasRight(2, "0001"), 1);
  CMemoryImpl::SetValue("Login", "ROLE", "6");
  // Rights are kept as bits counted from the top of a byte: right 1 is 0x80, right 2 is 0x40,
  // right 3 is 0x20. "1,3" therefore gives 0x80 | 0x20, although only two names are configured.
  EXPECT_EQ(menu->FindItem("0001", 0)->GetRights(6), 0x80 | 0x20);
  // TearDown clears the role but not these names, so they are put back here.
  CMemoryImpl::SetValue("AccessRight", "Type", "");
}

TEST_F(MenuTest, BadEntriesAreLoggedAndTheRestLoads) {
  // Nearly every entry breaks one rule, so a reason in the log can be traced to one item. Good
  // entries stand at the start and the end, to show that loading goes on after a refusal.
  UseMenu(R"(
    <Item TrCode="0001" Title="First" File="a.xml"/>
    <Bogus TrCode="0002" Title="Unknown element"/>
    <Item Title="No code" File="b.xml"/>
    <Item TrCode="0001" Title="Twice" File="c.xml"/>
    <Item TrCode="0003" Title="Up" File="../secret.xml"/>
    <Item TrCode="0004" Title="Absolute" File="/etc/passwd"/>
    <Item TrCode="0005" Title="Program" Kind="6" File="../../usr/bin/sh"/>
    <Item TrCode="0006" Title="Kind" Kind="7" File="d.xml"/>
    <Item TrCode="0007" Title="Command" Kind="5" File="print"/>
    <Item TrCode="0008" Title="Multi" File="e.xml" Multi="yes"/>
    <Item TrCode="00 9" Title="Blank" File="f.xml"/>
    <Item TrCode="0010" File="g.xml"/>
    <Folder>
      <Item TrCode="0011" Title="In a folder without title" File="h.xml"/>
    </Folder>
    <Folder Title="Kept">
      <Item TrCode="0012" Title="Second" File="sub/i.xml">
        <Right Role="one">Open</Right>
        <Right Role="1">Open,Fly</Right>
      </Item>
      <Item TrCode="0013" Title="Tool" Kind="6" File="Notes"/>
      <Item TrCode="0014" Title="Print" Kind="5" File="57607"/>
    </Folder>)");
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();

  const char* kept[] = {"0001", "0012", "0013", "0014"};
  for (const char* code : kept) EXPECT_NE(menu->FindItem(code, 0), nullptr) << code;
  EXPECT_EQ(menu->FindItem("0001", 0)->GetTitle(), "First");
  // Only entries that are kept take an id: 0001 has 1000 and 0012 has 1001, in spite of the
  // refused items between them. The item in the folder without a title took none either, as it
  // went with its folder.
  EXPECT_EQ(menu->FindItem("0012", 0)->GetCommandId(), 1001u);
  // The rights that could be read still limit the item.
  CMemoryImpl::SetValue("Login", "ROLE", "1");
  // From "Open,Fly" the known name stays and the unknown one is dropped, so role 1 may open and do
  // nothing more. Dropping the whole limit instead would open the item to everybody.
  EXPECT_EQ(menu->HasRight(1, "0012"), 1);
  EXPECT_EQ(menu->HasRight(2, "0012"), 0);

  const std::string log = Log();
  // A log entry names the element, then the title in quotes and the code in brackets, leaving out
  // whichever is absent.
  const char* reasons[] = {
      "<Bogus> \"Unknown element\" (0002) left out: unknown element",
      "<Item> \"No code\" left out: no TrCode",
      "<Item> \"Twice\" (0001) left out: TrCode used twice",
      "<Item> \"Up\" (0003) left out: form file outside the form folder",
      "<Item> \"Absolute\" (0004) left out: form file outside the form folder",
      "<Item> \"Program\" (0005) left out: program outside the bin folder",
      "<Item> \"Kind\" (0006) left out: unknown Kind",
      "<Item> \"Command\" (0007) left out: File is not a command number",
      "<Item> \"Multi\" (0008) left out: Multi, Group or Display is not a number",
      "<Item> \"Blank\" (00 9) left out: TrCode with blanks",
      "<Item> (0010) left out: no title",
      "<Folder> left out: no title",
      "<Right> left out: Role is not a number",
      "right \"Fly\" left out: unknown right",
  };
  for (const char* reason : reasons) EXPECT_NE(log.find(reason), std::string::npos) << reason << "\n" << log;
}

TEST_F(MenuTest, MoreThanAThousandAndOneCommandsAreRefused) {
  std::string body;
  // Codes run from C0 to C1001. Ids go from 1000 to 2000 inclusive, which is 1001 of them, so
  // C1000 gets the last and C1001 is refused.
  for (int i = 0; i < 1002; ++i) body += "<Item TrCode=\"C" + std::to_string(i) + "\" Title=\"t\" File=\"f.xml\"/>\n";
  UseMenu(body);
  auto harnish = LoadAll();
  EXPECT_EQ(harnish->GetMenuManager()->FindItem("C1000", 0)->GetCommandId(), 2000u);
  EXPECT_EQ(harnish->GetMenuManager()->FindItem("C1001", 0), nullptr);
  EXPECT_NE(Log().find("no command id left"), std::string::npos);
}

// Hostile depth: a file nested too deep is refused whole, deep folders are left out; neither
// overflows the stack (200,000 levels did).
TEST_F(MenuTest, DeeplyNestedFoldersAreBounded) {
  // Puts DEEP inside the innermost folder and TOP beside the outermost. Whether TOP is found tells
  // a file refused as a whole from one that only lost its deep folders.
  auto nested = [](int levels) {
    std::string body;
    for (int i = 0; i < levels; ++i) body += "<Folder Title=\"F" + std::to_string(i) + "\">";
    body += "<Item TrCode=\"DEEP\" Title=\"t\" File=\"f.xml\"/>";
    for (int i = 0; i < levels; ++i) body += "</Folder>";
    return body + "<Item TrCode=\"TOP\" Title=\"t\" File=\"f.xml\"/>\n";
  };
  // Far beyond the 512 levels the reader accepts, so even TOP, which is not nested at all, is
  // missing.
  UseMenu(nested(200000));
  auto refused = LoadAll();
  EXPECT_EQ(refused->GetMenuManager()->FindItem("TOP", 0), nullptr);
  EXPECT_NE(Log().find("elements nested deeper than 512 levels"), std::string::npos) << Log();

  // Twenty levels pass the reader, and the menu's own limit of 16 applies. F0 to F15 are kept; F16
  // is the first left out and takes DEEP with it.
  UseMenu(nested(20));
  auto harnish = LoadAll();
  EXPECT_NE(harnish->GetMenuManager()->FindItem("TOP", 0), nullptr);
  EXPECT_EQ(harnish->GetMenuManager()->FindItem("DEEP", 0), nullptr);
  EXPECT_NE(Log().find("<Folder> \"F16\" left out: folders nested deeper than 16"), std::string::npos) << Log();
}

TEST_F(MenuTest, MenuBarPopupsFollowTheFoldersAndGreyWhatMayNotOpen) {
  // The ids will be 1000 for Price, 1001 for Hidden, 1002 for Limited and 1003 for Top. Hidden
  // uses up its number although it is not shown.
  UseMenu(R"(
    <Folder Title="Quotes &amp; Orders">
      <Item TrCode="0001" Title="Price" File="a.xml"/>
      <Separator/>
      <Item TrCode="0002" Title="Hidden" File="b.xml" Display="0"/>
      <Item TrCode="0003" Title="Limited" File="c.xml"><Right Role="1">Open</Right></Item>
    </Folder>
    <Item TrCode="0004" Title="Top" File="d.xml"/>)");
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 57665, "E&xit");
  // The entries go behind what the bar already holds, so Exit stays at position 0. The result
  // counts the two top entries added, not the items inside the popup.
  EXPECT_EQ(menu->AddToMenu(bar), 2);
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  // A single & in a menu text marks the next letter as its shortcut, so the one in the title has
  // to be doubled to show.
  EXPECT_EQ(MenuString(bar, 1), "Quotes && Orders");
  HMENU popup = GetSubMenu(bar, 1);
  ASSERT_NE(popup, nullptr);
  // Price, the separator and Limited. Hidden has Display 0 and gets no line.
  ASSERT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(GetMenuItemID(popup, 0), 1000u);
  EXPECT_EQ(GetMenuItemID(popup, 1), 0u);
  EXPECT_EQ(GetMenuItemID(popup, 2), 1002u);
  // Nobody is signed in at this point, so Limited, which is open to role 1 only, is grey while
  // Price is not.
  EXPECT_EQ(GetMenuState(popup, 1002, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(popup, 1000, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuItemID(bar, 2), 1003u);

  // A script switches an item off, or the user signs in: Refresh brings the menu up to date.
  menu->FindItem("0001", 0)->SetEnable(0);
  CMemoryImpl::SetValue("Login", "ROLE", "1");
  // The popup was built before both changes, and Refresh has to update it in place: the handle
  // taken earlier is used again below.
  menu->Refresh();
  EXPECT_EQ(GetMenuState(popup, 1000, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(popup, 1002, MF_BYCOMMAND) & MF_GRAYED, 0u);
  DestroyMenu(bar);
  // The menus are gone by now. Refresh may still be called and has to cope with that; there is
  // nothing further to compare.
  menu->Refresh();
}

TEST_F(MenuTest, SavedMenuReadsBackWithItsEditsInsideTheDataFolder) {
  UseMenu(R"(
    <Folder Title="F" Display="0">
      <Item TrCode="0001" Title="A" Name="Alpha" Caption="A!" File="a.xml" Multi="0" Group="3">
        <Right Role="2">Open,Confirm</Right>
        <Right Role="4"/>
      </Item>
      <Separator/>
      <Item TrCode="0002" Title="Run" Kind="6" File="tools/Notes"/>
    </Folder>)");
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  IMenuItemData* a = menu->FindItem("0001", 0);
  // Three kinds of edit at once: a new code, a right for a role the file did not name, and the
  // item hidden. 0x40 is right 2.
  a->SetTrCode("0009");
  a->SetRights(7, 0x40);
  a->SetDisplayed(0);
  // The leading backslash does not make the name absolute: the file lands in the data folder and
  // replaces the menu that was loaded.
  ASSERT_EQ(menu->Save("\\MainMenu.xml"), 1);
  EXPECT_EQ(ReadBytes(Path("Data/MainMenu.xml")).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u)
      << "a UTF-8 menu stays UTF-8";
  // A name that leads out of the data folder is refused with 0, and nothing is written there.
  EXPECT_EQ(menu->Save("../Elsewhere.xml"), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("Elsewhere.xml")));

  CHarnishImpl again;
  ASSERT_EQ(again.Load(), 1);
  IMenuManager* reread = again.GetMenuManager();
  IMenuItemData* item = reread->FindItem("0009", 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetName(), "Alpha");
  EXPECT_EQ(item->GetCaption(), "A!");
  EXPECT_EQ(item->IsMultiCopy(), 0);
  EXPECT_EQ(item->GetScreenGroup(), 3);
  EXPECT_EQ(item->IsDisplayed(), 0);
  // Open is the first right, 0x80, and Confirm the sixth, 0x04.
  EXPECT_EQ(item->GetRights(2), 0x80 | 0x04);
  EXPECT_EQ(item->HasRoleRights(), 1);
  CMemoryImpl::SetValue("Login", "ROLE", "4");
  // The empty <Right> for role 4 has to survive the save as well, still granting that role
  // nothing.
  EXPECT_EQ(reread->HasRight(1, "0009"), 0);
  CMemoryImpl::SetValue("Login", "ROLE", "7");
  EXPECT_EQ(reread->HasRight(2, "0009"), 1);
  EXPECT_EQ(reread->GetItems()[0]->IsDisplayed(), 0);
  EXPECT_EQ(reread->FindItem("0002", 0)->GetKind(), IMenuItemData::KIND_PROGRAM);
  // The separator takes no id, so the second item follows the first with 1001.
  EXPECT_EQ(reread->FindItem("0002", 0)->GetCommandId(), 1001u);
}

// The installation's menu is written by hand: a save (the menu rights dialog's OK) keeps the
// file's encoding and the notes at its top, and the edit read back.
TEST_F(MenuTest, ASavedMenuKeepsItsEncodingAndTheCommentsAtItsTop) {
  const std::string xml = "<!-- What the menu holds. -->\n<!-- Kind 1 opens a form. -->\n"
                          "<MainMenu><Item TrCode=\"0001\" Title=\"\xED\x98\x84\xEC\x9E\xAC\xEA\xB0\x80\" File=\"a.xml\"/>"
                          "<!-- not at the top --></MainMenu>\n";
  struct Case {
    const char* encoding;
    std::string bytes;
    const char* starts;
  };
  // The same menu in both encodings. The UTF-16 bytes need their mark put in front, and starts
  // holds what the saved file must begin with.
  const Case cases[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml, "<?xml"},
      {"UTF-16", "\xFF\xFE" + Utf16Bytes("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + xml), "\xFF\xFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    UseData(Path("Data"));
    WriteBytes(Path("Data/MainMenu.xml"), c.bytes);
    auto harnish = LoadAll();
    IMenuManager* menu = harnish->GetMenuManager();
    menu->FindItem("0001", 0)->SetTrCode("0002");
    ASSERT_EQ(menu->Save("\\MainMenu.xml"), 1);
    const std::string saved = ReadBytes(Path("Data/MainMenu.xml"));
    EXPECT_EQ(saved.rfind(c.starts, 0), 0u);
    // A file that starts with "<" is UTF-8 already. The other is converted after its two-byte mark
    // is cut off, so the checks below can search one kind of text.
    const std::string text = c.starts[0] == '<' ? saved : Utf8Of(saved.substr(2));
    EXPECT_NE(text.find(std::string("encoding=\"") + c.encoding + "\""), std::string::npos) << text;
    const std::size_t first = text.find("<!-- What the menu holds. -->"), second = text.find("<!-- Kind 1 opens a form. -->");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // Both notes must come back in their old order and above the root element.
    EXPECT_LT(first, second);
    EXPECT_LT(second, text.find("<MainMenu")) << "the notes stay above the menu";
    EXPECT_NE(text.find("\xED\x98\x84\xEC\x9E\xAC\xEA\xB0\x80"), std::string::npos) << "the Korean title survives";
    CHarnishImpl again;
    ASSERT_EQ(again.Load(), 1);
    EXPECT_NE(again.GetMenuManager()->FindItem("0002", 0), nullptr);
  }
}

// The installation's MainMenu.xml as shipped (UTF-8, LF, two-blank indentation, a note, items
// without Multi): saved unchanged it stays byte for byte; an edit rewrites its item's lines only.
TEST_F(MenuTest, MenuRightsSavesRewriteOnlyTheItemsTheyChanged) {
  const std::string shipped = ReadBytes(std::string(ORVEX_SOURCE_DIR) + "/dist/Data/MainMenu.xml");
  const std::string file = Path("Data/MainMenu.xml");
  struct Case {
    const char* what;
    std::function<void(IMenuManager*)> edit;
    std::vector<std::string> changed;
  };
  // Each row gives an edit and the exact lines it may change, indentation included. Giving a right
  // to an item written as one closed tag has to open that tag, which is why its line is replaced
  // and an end tag added. An edit of another item touches just the attribute or role concerned.
  const Case cases[] = {
      {"an unchanged save", [](IMenuManager*) {}, {}},
      {"a right given on an item open to all",
       [](IMenuManager* menu) { menu->FindItem("0102", 0)->SetRights(1, 0x80); },
       {"-    <Item TrCode=\"0102\" Title=\"Events\" File=\"Events.xml\" Kind=\"1\" Multi=\"1\" Group=\"1\"/>",
        "+    <Item TrCode=\"0102\" Title=\"Events\" File=\"Events.xml\" Kind=\"1\" Multi=\"1\" Group=\"1\">",
        "+      <Right Role=\"1\">Open</Right>", "+    </Item>"}},
      {"a right taken from a role",
       [](IMenuManager* menu) { menu->FindItem("0902", 0)->SetRights(2, 0x80); },
       {"-        <Right Role=\"2\">Open,Inquiry</Right>", "+        <Right Role=\"2\">Open</Right>"}},
      {"one copy at a time for an item without Multi",
       [](IMenuManager* menu) { menu->FindItem("0901", 0)->SetMultiCopy(0); },
       {"-    <Item TrCode=\"0901\" Title=\"Sample Screen Dialog\" File=\"Main.xml\" Kind=\"8\"/>",
        "+    <Item TrCode=\"0901\" Title=\"Sample Screen Dialog\" File=\"Main.xml\" Kind=\"8\" Multi=\"0\"/>"}},
      {"values set to what they were, as the dialog sets every item it showed",
       [](IMenuManager* menu) {
         // 0901 has no Multi, Display or Group in the file. The values set here are what their
         // absence means, so the save must not write the attributes out.
         IMenuItemData* open = menu->FindItem("0901", 0);
         open->SetMultiCopy(1);
         open->SetDisplayed(1);
         open->SetScreenGroup(0);
         IMenuItemData* rights = menu->FindItem("0902", 0);
         rights->SetMultiCopy(0);
         rights->SetRights(1, rights->GetRights(1));
         rights->SetRights(2, rights->GetRights(2));
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The shipped file is put back for each case, so an edit is measured by itself and not on top
    // of the one before.
    WriteBytes(file, shipped);
    UseData(Path("Data"));
    auto harnish = LoadAll();
    IMenuManager* menu = harnish->GetMenuManager();
    c.edit(menu);
    ASSERT_EQ(menu->Save("\\MainMenu.xml"), 1);
    EXPECT_EQ(orvex::test::ChangedLines(shipped, ReadBytes(file)), c.changed);
  }
}

TEST_F(MenuTest, ConfiguredNamesStayInsideTheirFolders) {
  WriteBytes(Path("secret.xml"), R"(<MainMenu><Item TrCode="6666" Title="x" File="x.xml"/></MainMenu>)");
  UseData(std::string(ORVEX_SOURCE_DIR) + "/dist/Data", R"(<Value Key="MainMenu">../../secret.xml</Value>)");
  auto harnish = LoadAll();
  EXPECT_EQ(harnish->GetMenuManager()->FindItem("6666", 0), nullptr);
  // The item would also be unknown if the file had merely not been found. The log shows that the
  // configured name itself was refused.
  EXPECT_NE(Log().find("File::MainMenu names a file outside its folder"), std::string::npos);
}

TEST_F(MenuTest, ProgramsRunOnlyFromTheBinFolder) {
  // RunProgram can start this only if it is executable, so the permissions are set as well.
  WriteBytes(Path("Bin/Notes"), "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(Path("Bin/Notes"), std::filesystem::perms::owner_all);
  UseMenu(R"(<Item TrCode="0001" Title="Notes" Kind="6" File="Notes"/>
             <Item TrCode="0002" Title="Gone" Kind="6" File="Missing"/>
             <Item TrCode="0003" Title="Form" File="a.xml"/>)");
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  EXPECT_EQ(menu->RunProgram(menu->FindItem("0001", 0)), 1);
  // The name is allowed, but there is no such file in Bin, so the start fails with 0. The item
  // after it opens a form and is no program at all.
  EXPECT_EQ(menu->RunProgram(menu->FindItem("0002", 0)), 0);
  EXPECT_EQ(menu->RunProgram(menu->FindItem("0003", 0)), 0);
  // An item edited to point elsewhere is still refused when it runs.
  menu->FindItem("0001", 0)->SetFormFile("../Bin/Notes");
  // "../Bin/Notes" leads back to the very script that ran above and is refused all the same: a
  // name that climbs out of the folder is not accepted, wherever it ends. The check made at
  // loading is thus repeated at each run.
  EXPECT_EQ(menu->RunProgram(menu->FindItem("0001", 0)), 0);
  EXPECT_NE(Log().find("Program outside the bin folder refused : ../Bin/Notes"), std::string::npos);
}

}  // namespace
