/*
 * Checks the lists a CHarnishImpl loads beside its menu: the user menu, the hot keys, the links
 * between screens and the tool bar. The user's own lists are edited through their interfaces,
 * written to UserData and read back by a second manager, so the comparison is with what reached
 * the file and not with objects still in memory. The tool bar is read from a file the test writes
 * into Data. The written files and the log are checked as well, because entries left out are named
 * there with a reason. Screens are looked up in the menu by TrCode, so expected titles follow the
 * menu in dist/Data.
 */
#include <string>
#include <vector>

#include "harnish_fixture.h"

namespace {

using ListsTest = HarnishTest;

// The entries below a user-menu entry as "name" for screens and "name[...]" for groups.
std::string Outline(IUserMenuItem* group) {
  // Walks the children in order and calls itself for groups, so Daily holding two screens gives
  // "Daily[Sample Screen,Events]". Commas go between neighbours, and an entry without children
  // gives an empty text.
  std::string text;
  CUserMenuItemList& children = group->GetChildren();
  for (INT_PTR i = 0; i < children.GetSize(); ++i) {
    if (!text.empty()) text += ",";
    text += children[i]->GetName().str();
    // An empty TrCode is what tells a group from a screen here, so an empty group would still show
    // as "Old[]".
    if (children[i]->GetTrCode().IsEmpty()) text += "[" + Outline(children[i]) + "]";
  }
  return text;
}

// What the options dialog does to add a screen of the menu under a group.
IUserMenuItem* AddScreen(IUserMenu* userMenu, IUserMenuItem* group, IMenuItemData* screen) {
  // NewItem only makes the entry. It has a place in the menu once it is linked both ways, as a
  // child of the group and with the group as its parent.
  IUserMenuItem* entry = userMenu->NewItem();
  entry->SetMenuItem(screen);
  entry->SetTrCode(screen->GetTrCode());
  entry->SetTitle(screen->GetTitle());
  entry->SetParent(group);
  group->GetChildren().Add(entry);
  return entry;
}

// Makes a group the way AddScreen makes a screen, but without a menu item or a TrCode, which is
// what Outline recognises it by. The new entry is returned so that another group or screen can go
// inside it.
IUserMenuItem* AddGroup(IUserMenu* userMenu, IUserMenuItem* parent, const char* title) {
  IUserMenuItem* group = userMenu->NewItem();
  group->SetMenuItem(nullptr);
  group->SetTitle(title);
  group->SetParent(parent);
  parent->GetChildren().Add(group);
  return group;
}

TEST_F(ListsTest, UserMenuEditsSurviveSaveAndReload) {
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  IUserMenu* userMenu = harnish->GetUserMenu();
  IUserMenuItem* root = userMenu->GetRoot();
  EXPECT_EQ(root->GetChildren().GetSize(), 0);
  // The root and entries that stand for a screen count as fixed, while a group the user made does
  // not, as the checks on daily and sample show.
  EXPECT_EQ(root->IsFixed(), 1);

  IUserMenuItem* daily = AddGroup(userMenu, root, "Daily");
  IUserMenuItem* sample = AddScreen(userMenu, daily, menu->FindItem("0101", 0));
  AddScreen(userMenu, daily, menu->FindItem("0102", 0));
  IUserMenuItem* old = AddGroup(userMenu, root, "Old");
  // A group inside a group, so that saving and loading have to go down more than one level.
  AddScreen(userMenu, AddGroup(userMenu, old, "Older"), menu->FindItem("0103", 0));
  AddScreen(userMenu, root, menu->FindItem("0901", 0));
  userMenu->NewItem();  // made and never placed: not saved
  EXPECT_EQ(daily->IsFixed(), 0);
  EXPECT_EQ(sample->IsFixed(), 1);
  EXPECT_EQ(sample->GetName(), "Sample Screen");
  EXPECT_EQ(sample->GetParent(), daily);

  // The options dialog marks, saves when its page closes; the browser then commits.
  userMenu->SetModified(1);
  // Saving writes the file but leaves the modified mark standing. The first Commit then answers 1
  // and the second 0, so one change is reported once.
  ASSERT_EQ(userMenu->Save(), 1);
  EXPECT_EQ(userMenu->IsModified(), 1);
  EXPECT_EQ(userMenu->Commit(), 1);
  EXPECT_EQ(userMenu->Commit(), 0);
  // Utf16File gives an empty text for a file without the byte-order mark, so this also fails if
  // the list is written in another encoding.
  EXPECT_NE(Utf16File(Path("UserData/UserMenu.xml")).find("<Item TrCode=\"0101\" Title=\"Sample Screen\""),
            std::string::npos);

  // Entries keep the order they were added in, at each level. The entry that was made but not
  // placed is missing.
  const std::string expected = "Daily[Sample Screen,Events],Old[Older[Events (packed)]],Sample Screen Dialog";
  auto reloaded = LoadAll();
  IUserMenuItem* reRoot = reloaded->GetUserMenu()->GetRoot();
  EXPECT_EQ(Outline(reRoot), expected);
  IUserMenuItem* reSample = reRoot->GetChildren()[0]->GetChildren()[0];
  // The entry has to be tied to the menu item of the manager that loaded it, so the pointer is
  // compared with reloaded's own menu and not with that of the first manager.
  EXPECT_EQ(reSample->GetMenuItem(), reloaded->GetMenuManager()->FindItem("0101", 0));
  EXPECT_EQ(reSample->GetParent(), reRoot->GetChildren()[0]);

  // Deleting a group takes what is inside it; renaming a group is kept by the next save.
  IUserMenu* reMenu = reloaded->GetUserMenu();
  // Index 1 is "Old", between "Daily" and the screen placed on the root. With it go "Older" and
  // the screen in that.
  reMenu->DeleteItem(reRoot->GetChildren()[1]);
  reRoot->GetChildren()[0]->SetTitle("Every day");
  reMenu->DeleteItem(reRoot);  // the root stays
  ASSERT_EQ(reMenu->Save(), 1);
  // The manager made by LoadAll lives until the end of this statement, long enough for Outline to
  // walk its entries. A root pointer kept from such a call would dangle on the next line.
  EXPECT_EQ(Outline(LoadAll()->GetUserMenu()->GetRoot()), "Every day[Sample Screen,Events],Sample Screen Dialog");
}

TEST_F(ListsTest, UserMenuKeepsScreensTheMenuLostAndAnUnreadableFile) {
  WriteBytes(Path("UserData/UserMenu.xml"),
             R"(<UserMenu><Item TrCode="0101" Title="x"/><Item TrCode="7777" Title="Gone"/><Item Title="No code"/></UserMenu>)");
  auto harnish = LoadAll();
  // A code the menu knows takes its name from the menu, so the title "x" gives way to "Sample
  // Screen". The unknown 7777 has only the title in the file to go by and keeps it.
  EXPECT_EQ(Outline(harnish->GetUserMenu()->GetRoot()), "Sample Screen,Gone");
  EXPECT_NE(Log().find("<Item> \"No code\" left out: no usable TrCode"), std::string::npos);
  ASSERT_EQ(harnish->GetUserMenu()->Save(), 1);
  // The next save has to write 7777 again, or one session with a smaller menu would cost the user
  // the entry.
  EXPECT_NE(Utf16File(Path("UserData/UserMenu.xml")).find("TrCode=\"7777\""), std::string::npos);

  // A file the user broke by hand is set aside, not overwritten.
  WriteBytes(Path("UserData/UserMenu.xml"), "<UserMenu><Item");
  // Broken XML gives an empty user menu, and saving that must not destroy what the user had typed.
  // Once Save has returned, the old bytes are in UserMenu.xml.bad.
  auto broken = LoadAll();
  EXPECT_EQ(broken->GetUserMenu()->GetRoot()->GetChildren().GetSize(), 0);
  ASSERT_EQ(broken->GetUserMenu()->Save(), 1);
  EXPECT_EQ(ReadBytes(Path("UserData/UserMenu.xml.bad")), "<UserMenu><Item");
}

TEST_F(ListsTest, HotKeysOverrideTheInstallationsAndReload) {
  auto harnish = LoadAll();
  IMenuManager* menu = harnish->GetMenuManager();
  IHotKeys* keys = harnish->GetHotKeys();
  // No user file exists yet, so these answers come from the installation's keys. FindHotKey hands
  // out the menu's own item, or null for a key without a screen.
  EXPECT_EQ(keys->FindHotKey("S"), menu->FindItem("0101", 0));
  EXPECT_EQ(keys->FindHotKey("F6"), menu->FindItem("0201", 0));
  EXPECT_EQ(keys->FindHotKey("F5"), nullptr) << "no key opens a developer's sample screen";
  EXPECT_EQ(keys->FindHotKey("F2"), menu->FindItem("0301", 0));
  EXPECT_EQ(keys->FindHotKey("A"), nullptr);

  struct Case {
    const char* key;
    int accepted;
  };
  // Letters and function keys are taken in either case. F1, F11, F12, two letters, an empty name
  // and a digit are refused with 0.
  const Case cases[] = {{"A", 1}, {"z", 1}, {"F8", 1}, {"f10", 1}, {"F1", 0},
                        {"F11", 0}, {"F12", 0}, {"AB", 0}, {"", 0}, {"1", 0}};
  for (const Case& c : cases) EXPECT_EQ(keys->SetHotKey(c.key, menu->FindItem("0103", 0)), c.accepted) << c.key;
  // The first top entry of the menu is a folder, which has no TrCode to store for a key.
  EXPECT_EQ(keys->SetHotKey("A", menu->GetItems()[0]), 0) << "a folder is no screen";
  // Set as "A" and found as "a": the case of a key's name does not matter when looking it up
  // either.
  EXPECT_EQ(keys->FindHotKey("a"), menu->FindItem("0103", 0));
  // A null screen clears a key. S belongs to the installation, so clearing it is a change that
  // must be stored; F8 was given a screen only a few lines above, so clearing it leaves nothing to
  // store.
  EXPECT_EQ(keys->SetHotKey("S", nullptr), 1);
  EXPECT_EQ(keys->SetHotKey("F8", nullptr), 1);
  keys->SetModified(1);
  ASSERT_EQ(keys->Save(), 1);
  EXPECT_EQ(keys->Commit(), 1);

  // Only what differs from the installation's keys is the user's.
  const std::string saved = Utf16File(Path("UserData/UserHotKey.xml"));
  EXPECT_NE(saved.find("<Key Name=\"A\" TrCode=\"0103\""), std::string::npos) << saved;
  // The empty TrCode records that the user took the key away. Without this entry the
  // installation's S would come back at the next load.
  EXPECT_NE(saved.find("<Key Name=\"S\" TrCode=\"\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Name=\"F6\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Name=\"F8\""), std::string::npos) << saved;

  auto reloaded = LoadAll();
  IHotKeys* again = reloaded->GetHotKeys();
  EXPECT_EQ(again->FindHotKey("A")->GetTrCode(), "0103");
  EXPECT_EQ(again->FindHotKey("Z")->GetTrCode(), "0103");
  EXPECT_EQ(again->FindHotKey("F10")->GetTrCode(), "0103");
  EXPECT_EQ(again->FindHotKey("S"), nullptr);
  ASSERT_NE(again->FindHotKey("F6"), nullptr);
  EXPECT_EQ(again->FindHotKey("F6")->GetTrCode(), "0201");

  // The browser loading the two files once more changes nothing, nor does its next save.
  ASSERT_EQ(again->Load((std::string(ORVEX_SOURCE_DIR) + "/dist/Data/UserHotKey.xml").c_str()), 1);
  // The installation's file is read first and the user's after it. The save that follows must give
  // the same text as before, with neither repeated entries nor installation keys copied into the
  // user's file.
  ASSERT_EQ(again->Load(Path("UserData/UserHotKey.xml").c_str()), 1);
  ASSERT_EQ(again->Save(), 1);
  EXPECT_EQ(Utf16File(Path("UserData/UserHotKey.xml")), saved);
  EXPECT_EQ(again->FindHotKey("A")->GetTrCode(), "0103");
}

TEST_F(ListsTest, FormLinksAreStoredPerScreenAndReload) {
  auto harnish = LoadAll();
  IFormLinks* links = harnish->GetFormLinks();
  // A screen without links gives null and not an empty list, so callers have to check before they
  // use the result.
  EXPECT_EQ(links->GetLinks("0101"), nullptr);
  CStringArray codes;
  codes.Add("0102");
  codes.Add("bad code");
  codes.Add("0901");
  // There is no Save call in this test: SetLinks writes the file itself, which is why the next
  // manager can read the links. "bad code" does not fail the call; it is missing from the list
  // read back.
  ASSERT_EQ(links->SetLinks("0101", codes), 1);
  // The array is used again for another screen. The links of 0101 must not change with it, as the
  // reload confirms.
  codes.RemoveAll();
  codes.Add("0101");
  ASSERT_EQ(links->SetLinks("0103", codes), 1);
  EXPECT_EQ(links->SetLinks("", codes), 0);

  auto reloaded = LoadAll();
  IFormLinks* again = reloaded->GetFormLinks();
  const CStringArray* linked = again->GetLinks("0101");
  ASSERT_NE(linked, nullptr);
  ASSERT_EQ(linked->GetSize(), 2);
  EXPECT_EQ((*linked)[0], "0102");
  EXPECT_EQ((*linked)[1], "0901");
  ASSERT_NE(again->GetLinks("0103"), nullptr);

  // An empty list removes the screen's links from the file too.
  ASSERT_EQ(again->SetLinks("0101", CStringArray()), 1);
  EXPECT_EQ(LoadAll()->GetFormLinks()->GetLinks("0101"), nullptr);
}

// The installation's UserFormLink.xml (UTF-8, LF, a note at its top): "My Linked Screen" saved
// without a change leaves it byte for byte; each change rewrites the lines of its own screen only.
TEST_F(ListsTest, MyLinkedScreenRewritesOnlyTheLinesOfTheScreenItChanged) {
  const std::string file = Path("UserData/UserFormLink.xml");
  const std::string shipped = ReadBytes(std::string(ORVEX_SOURCE_DIR) + "/dist/UserData/UserFormLink.xml");
  // The last check compares the text above <FormLinks>, so the shipped file must really have a
  // note there.
  ASSERT_NE(shipped.find("<!--"), std::string::npos);
  WriteBytes(file, shipped);
  const auto codes = [](std::initializer_list<const char*> list) {
    CStringArray array;
    for (const char* code : list) array.Add(code);
    return array;
  };
  struct Step {
    const char* what;
    const char* screen;
    CStringArray list;
    std::vector<std::string> changed;  // against the file before the step
  };
  // The steps work on one file in turn, so their order matters: 0103 can be unlinked in the fourth
  // because the second linked it. The expected lines carry "+" or "-" and the exact tabs of the
  // file, and a step that changes nothing expects an empty list.
  const Step steps[] = {
      {"an unchanged save", "0101", codes({}), {}},
      {"two screens linked to 0101", "0101", codes({"0102", "0103"}),
       {"+\t<Link TrCode=\"0101\">", "+\t\t<Screen>0102</Screen>", "+\t\t<Screen>0103</Screen>", "+\t</Link>"}},
      {"one screen linked to 0201", "0201", codes({"0101"}),
       {"+\t<Link TrCode=\"0201\">", "+\t\t<Screen>0101</Screen>", "+\t</Link>"}},
      {"0103 unlinked from 0101", "0101", codes({"0102"}), {"-\t\t<Screen>0103</Screen>"}},
      {"0101 saved with what it has", "0101", codes({"0102"}), {}},
      {"0201 unlinked", "0201", codes({}),
       {"-\t<Link TrCode=\"0201\">", "-\t\t<Screen>0101</Screen>", "-\t</Link>"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::string before = ReadBytes(file);
    // A new manager for each step reads the file as the step before left it, so nothing can be
    // carried over in memory.
    auto harnish = LoadAll();
    ASSERT_EQ(harnish->GetFormLinks()->SetLinks(step.screen, step.list), 1);
    EXPECT_EQ(orvex::test::ChangedLines(before, ReadBytes(file)), step.changed);
  }
  // Only the beginning is compared, up to <FormLinks>, because 0101 is still linked to 0102 after
  // the last step. rfind with position 0 answers 0 when the file starts with that text.
  EXPECT_EQ(ReadBytes(file).rfind(shipped.substr(0, shipped.find("<FormLinks>")), 0), 0u)
      << "the declaration and the note stay as they were";
}

TEST_F(ListsTest, ToolBarGroupsNumberTheirButtonsAndLeaveOutBadOnes) {
  WriteBytes(Path("Bin/Notes"), "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(Path("Bin/Notes"), std::filesystem::perms::owner_all);
  WriteBytes(Path("Data/ToolBar.xml"), R"(<ToolBar>
    <Group Name="One">
      <Tool Caption="Price" Icon="price.bmp" Style="1" Kind="0" TrCode="0101"/>
      <Tool Caption="Up" Icon="../x.bmp" Kind="0" TrCode="0102"/>
      <Tool Caption="Notes" Kind="2" Program="Notes"/>
    </Group>
    <Tool Caption="Loose" Kind="0" TrCode="0101"/>
    <Group Name="Two">
      <Tool Caption="Shell" Kind="2" Program="/bin/sh"/>
      <Tool Caption="Nothing" Kind="1"/>
      <Tool Caption="No code" Kind="0"/>
      <Tool Caption="Events" Kind="0" TrCode="0102"/>
    </Group>
  </ToolBar>)");
  // UseData moves the whole data folder to the scratch one, so the shipped menu has to be there
  // too for 0101 and 0102 to be known screens. WriteBytes has already created the folder.
  std::filesystem::copy_file(std::string(ORVEX_SOURCE_DIR) + "/dist/Data/MainMenu.xml", Path("Data/MainMenu.xml"));
  UseData(Path("Data"));
  auto harnish = LoadAll();
  IToolBar* bar = harnish->GetToolBar();
  ASSERT_EQ(bar->GetGroupCount(), 2);
  EXPECT_EQ(bar->GetGroupName(1), "Two");
  // "One" keeps Price and Notes, "Two" keeps only Events, and "Loose" does not make a group of its
  // own.
  ASSERT_EQ(bar->GetItemCount(0), 2);
  ASSERT_EQ(bar->GetItemCount(1), 1);
  IToolItem* price = bar->GetItem(0, 0);
  // Ids start at 3000 and run on across the groups, counting only the buttons that were kept:
  // Price 3000, Notes 3001, Events 3002.
  EXPECT_EQ(price->GetId(), 3000u);
  EXPECT_EQ(price->GetCaption(), "Price");
  EXPECT_EQ(price->GetIconFile(), "price.bmp");
  EXPECT_EQ(price->GetStyle(), IToolItem::STYLE_CAPTION);
  EXPECT_EQ(price->GetTrCode(), "0101");
  // Events has no Style attribute, and such a button gets both icon and caption.
  EXPECT_EQ(bar->GetItem(1, 0)->GetStyle(), IToolItem::STYLE_ICON_CAPTION);
  EXPECT_EQ(bar->FindItem(3002)->GetCaption(), "Events");
  EXPECT_EQ(bar->FindItem(3003), nullptr);
  // There are two groups, so index 2 is past the end and gives null.
  EXPECT_EQ(bar->GetItem(2, 0), nullptr);

  IToolItem* notes = bar->FindItem(3001);
  EXPECT_EQ(notes->GetKind(), IToolItem::KIND_PROGRAM);
  EXPECT_EQ(bar->RunProgram(notes), 1);
  // Price opens a screen, and RunProgram refuses a button of another kind than a program.
  EXPECT_EQ(bar->RunProgram(price), 0);

  const std::string log = Log();
  const char* reasons[] = {"\"Up\" left out: icon outside the image folder",
                           "\"Loose\" left out: not inside a <Group>",
                           "\"Shell\" left out: program outside the bin folder",
                           "\"Nothing\" left out: unknown Kind", "\"No code\" left out: no usable TrCode"};
  for (const char* reason : reasons) EXPECT_NE(log.find(reason), std::string::npos) << reason << "\n" << log;
}

}  // namespace
