// The link-form dialog: the menu tree from the application's menu manager, the "Linked Screen"
// list built from it, the refusals, moving and deleting linked screens, and Find.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Harnish/HarnishImpl.h"
#include "platform/display.h"
#include "platform/treeview.h"
#include "thessal_fixture.h"

using namespace thessal_test;

namespace {

const char kId[] = "Thessal.LinkFormDlg.1";
// Child control ids, looked up with GetDlgItem by Tree and Press, so they have to match the ids
// the dialog gives its controls.
enum { kMenuTree = 21225, kLinkTree = 21224, kAdd = 21265, kUp = 21386, kDown = 21402, kDelete = 21208,
       kSearch = 21226, kFind = 21213 };

// The tree copies the label into the local buffer, so a label longer than 255 bytes comes back
// cut. The buffer starts zeroed, which makes the result empty when the tree writes nothing.
CString ItemText(HWND tree, HTREEITEM item) {
  char buffer[256] = {};
  TVITEM tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = sizeof buffer;
  ::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
  return buffer;
}

// The root and caret codes do not depend on the item, so callers pass null with those two.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
  return reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// Searches depth first in display order: the item, then its children, then the next sibling. A
// null start gives null, which also ends the recursion below a leaf. The label has to match
// exactly, and the first match wins.
HTREEITEM FindText(HWND tree, HTREEITEM from, const char* text) {
  for (HTREEITEM item = from; item; item = Next(tree, item, TVGN_NEXT)) {
    if (ItemText(tree, item) == text) return item;
    if (HTREEITEM found = FindText(tree, Next(tree, item, TVGN_CHILD), text)) return found;
  }
  return nullptr;
}

// Each test gives Run a lambda that acts as the user. The lambda copies what is to be checked into
// locals of the test, because the trees can be read only while the modal run lasts; the list
// handed back by the dialog is kept in m_result.
class LinkFormTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(m_data.GetMenuManager()->Load(ORVEX_TEST_DIR "/fixtures/MainMenu.xml"));
    // m_app only borrows the menu manager obtained from m_data; m_data is declared before m_app
    // and so is destroyed after it.
    m_app.m_pMenuManager = m_data.GetMenuManager();
  }

  // Runs the dialog on the codes; `drive` plays the user, then the dialog ends with OK.
  int Run(const CStringArray& codes, const std::function<void()>& drive) {
    m_pDialog = Make(kId);
    EXPECT_NE(m_pDialog, nullptr);
    EXPECT_EQ(m_pDialog->SetValuePtr("Application", &m_app), 1);
    EXPECT_EQ(m_pDialog->SetValuePtr("Array", const_cast<CStringArray*>(&codes)), 1);
    // Queued before DoModalDlg, which does not return until the dialog ends. The lambda runs
    // inside that call, so the locals it captures by reference are still alive.
    OnceShown([&](HWND hwnd) {
      m_hDialog = hwnd;
      drive();
      ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const int result = m_pDialog->DoModalDlg();
    // The list has to come back whatever name is asked for. It is copied before Free because the
    // pointer comes from the dialog; a null list leaves m_result empty.
    void* list = nullptr;
    EXPECT_EQ(m_pDialog->GetValuePtr("any name", list), 1);
    m_result.RemoveAll();
    if (list) m_result.Copy(*static_cast<CStringArray*>(list));
    Free(kId, m_pDialog);
    return result;
  }

  HWND Tree(int id) const { return ::GetDlgItem(m_hDialog, id); }
  HTREEITEM LinkRoot() const { return Next(Tree(kLinkTree), nullptr, TVGN_ROOT); }
  // Sends the notification a clicked button sends to its parent. SendMessage returns only after
  // the dialog has handled it, so the trees can be read on the next line.
  void Press(int id) const {
    ::SendMessage(m_hDialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(m_hDialog, id)));
  }
  // A failed assertion leaves only this function: the calling lambda goes on with the old
  // selection, and the test is still marked as failed.
  void Select(int treeId, const char* text) const {
    const HWND tree = Tree(treeId);
    HTREEITEM item = FindText(tree, Next(tree, nullptr, TVGN_ROOT), text);
    ASSERT_NE(item, nullptr) << text;
    ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  }
  CString Selected(int treeId) const { return ItemText(Tree(treeId), Next(Tree(treeId), nullptr, TVGN_CARET)); }
  // The linked screens as the tree shows them.
  std::vector<CString> Links() const {
    // Walks only the direct children of the root, in tree order; the root's own label is not part
    // of the result.
    std::vector<CString> names;
    for (HTREEITEM item = Next(Tree(kLinkTree), LinkRoot(), TVGN_CHILD); item; item = Next(Tree(kLinkTree), item, TVGN_NEXT))
      names.push_back(ItemText(Tree(kLinkTree), item));
    return names;
  }
  static CStringArray Codes(std::initializer_list<const char*> codes) {
    CStringArray array;
    for (const char* code : codes) array.Add(code);
    return array;
  }
  std::vector<CString> Result() const { return std::vector<CString>(m_result.GetData(), m_result.GetData() + m_result.GetSize()); }

  CHarnishImpl m_data;
  TestApplication m_app;
  IComDialog* m_pDialog = nullptr;
  HWND m_hDialog = nullptr;
  CStringArray m_result;
};

TEST_F(LinkFormTest, ListsTheLinkedScreensAndKeepsCodesTheMenuLacks) {
  // In the fixture menu 0102 is Order Book and 0201 is Daily Chart, while 9999 matches nothing. So
  // the tree shows two entries, but the result holds three codes with 9999 still in the middle.
  const CStringArray codes = Codes({"0102", "9999", "0201"});
  CString root, firstMenuItem;
  std::vector<CString> links;
  EXPECT_EQ(Run(codes, [&] {
    root = ItemText(Tree(kLinkTree), LinkRoot());
    links = Links();
    firstMenuItem = ItemText(Tree(kMenuTree), Next(Tree(kMenuTree), nullptr, TVGN_ROOT));
  }), IDOK);
  EXPECT_EQ(root, "Linked Screen");
  EXPECT_EQ(links, (std::vector<CString>{"Order Book", "Daily Chart"}));
  EXPECT_EQ(firstMenuItem, "Screens");
  EXPECT_EQ(Result(), (std::vector<CString>{"0102", "9999", "0201"}));
}

// With the texts an English installation ships, no label, button or caption keeps the
// template's own Korean text.
TEST_F(LinkFormTest, TakesTheInstallationsLanguage) {
  // The texts have to be in the shared I18N folder before Run makes the dialog.
  std::filesystem::copy_file(ORVEX_SOURCE_DIR "/dist/I18N/CLinkFormDlg.xml", Env().i18nDir + "/CLinkFormDlg.xml",
                             std::filesystem::copy_options::overwrite_existing);
  // Filled by the EnumChildWindows callback, which has to be a plain function without captures and
  // so gets the vector through its LPARAM.
  std::vector<std::string> foreign;
  CString caption, find;
  Run(Codes({"0101"}), [&] {
    ::EnumChildWindows(
        m_hDialog,
        [](HWND child, LPARAM out) {
          char text[256] = "";
          ::GetWindowText(child, text, sizeof text);
          // A byte of 0x80 or above is not ASCII, which is how Korean text gives itself away. The
          // break records a control once, however many such bytes it has.
          for (const char* c = text; *c; ++c)
            if (static_cast<unsigned char>(*c) >= 0x80) {
              reinterpret_cast<std::vector<std::string>*>(out)->push_back(text);
              break;
            }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&foreign));
    char text[256] = "";
    ::GetWindowText(m_hDialog, text, sizeof text);
    caption = text;
    ::GetDlgItemText(m_hDialog, kFind, text, sizeof text);
    find = text;
    // A picture is written only when the environment variable names a folder; the checks do not
    // depend on it.
    if (const char* keep = std::getenv("THESSAL_PNG_DIR"))
      orvex::display::CapturePng(m_hDialog, (std::string(keep) + "/linked-screens-en.png").c_str());
  });
  // The folder serves the whole test program, so a file left here could change the texts of
  // dialogs in later tests.
  std::filesystem::remove(Env().i18nDir + "/CLinkFormDlg.xml");
  // gtest evaluates the streamed part only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(foreign.empty()) << foreign.front();
  EXPECT_EQ(caption, "Linked Screens");
  EXPECT_EQ(find, "Find");
}

TEST_F(LinkFormTest, AddRefusesAFolderAndAScreenAlreadyLinked) {
  // 0101 is Current Price, so adding that screen has to be refused from the start, while Order
  // Entry (0103) is new and goes in on the first try.
  const CStringArray codes = Codes({"0101"});
  std::vector<CString> links;
  Run(codes, [&] {
    Select(kMenuTree, "Screens");
    Press(kAdd);
    Select(kMenuTree, "Current Price");
    Press(kAdd);
    Select(kMenuTree, "Order Entry");
    Press(kAdd);
    // Linked before the selected screen is still linked.
    Select(kLinkTree, "Order Entry");
    // Order Entry is now the selected link, so this refusal shows that the whole list is searched
    // and not just the selected entry.
    Select(kMenuTree, "Current Price");
    Press(kAdd);
    links = Links();
  });
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(),
            (std::vector<CString>{"Can not add folder", "Already added screen", "Already added screen"}));
  EXPECT_EQ(links, (std::vector<CString>{"Current Price", "Order Entry"}));
  EXPECT_EQ(Result(), (std::vector<CString>{"0101", "0103"}));
  EXPECT_EQ(codes.GetSize(), 1) << "the caller's list is copied, not edited";
}

// A double-click on a screen of the menu tree adds it; on a folder it only opens the folder.
TEST_F(LinkFormTest, DoubleClickOnAScreenAddsIt) {
  std::vector<CString> links;
  Run(Codes({}), [&] {
    // The folder comes first: its double-click must add nothing and, unlike the Add button, raise
    // no message.
    for (const char* name : {"Charts", "Daily Chart"}) {
      Select(kMenuTree, name);
      const HWND tree = Tree(kMenuTree);
      // TVM_GETITEMRECT takes the item in the rectangle's first bytes.
      RECT rect{};
      const HTREEITEM item = Next(tree, nullptr, TVGN_CARET);
      std::memcpy(&rect, &item, sizeof item);
      // TRUE asks for the rectangle of the label alone, so its centre lies on the text and not on
      // empty space beside it.
      ASSERT_TRUE(::SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
      const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
      orvex::display::Click(tree, x, y);
      // The second click at the same point makes the double-click; pumping afterwards lets the
      // dialog handle it before the next name is selected.
      orvex::display::Click(tree, x, y);
      orvex::display::PumpUntilIdle();
    }
    links = Links();
  });
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
  EXPECT_EQ(links, (std::vector<CString>{"Daily Chart"}));
  EXPECT_EQ(Result(), (std::vector<CString>{"0201"}));
}

// Up on the first and Down on the last change nothing; list and tree keep one order, also
// when a screen is added after a selected one.
TEST_F(LinkFormTest, UpDownAddAfterAndDeleteKeepListAndTreeInStep) {
  const CStringArray codes = Codes({"0101", "0102", "0103"});
  struct Step {
    int tree;
    const char* select;
    int button;
    std::vector<CString> links;
  };
  // The steps build on each other: each expected list is the one before it with one action
  // applied. Daily Chart lands last because the link selected at that moment, Current Price, is
  // the last one.
  const std::vector<Step> steps = {
      {kLinkTree, "Current Price", kUp, {"Current Price", "Order Book", "Order Entry"}},
      {kLinkTree, "Order Entry", kDown, {"Current Price", "Order Book", "Order Entry"}},
      {kLinkTree, "Order Book", kUp, {"Order Book", "Current Price", "Order Entry"}},
      {kLinkTree, "Current Price", kDown, {"Order Book", "Order Entry", "Current Price"}},
      {kMenuTree, "Daily Chart", kAdd, {"Order Book", "Order Entry", "Current Price", "Daily Chart"}},
      {kLinkTree, "Order Book", kDelete, {"Order Entry", "Current Price", "Daily Chart"}},
  };
  std::vector<std::vector<CString>> seen;
  CString selectedAfterMove;
  Run(codes, [&] {
    for (const Step& step : steps) {
      Select(step.tree, step.select);
      Press(step.button);
      seen.push_back(Links());
      // The conversion to std::string compares the characters; two const char pointers would
      // compare addresses. Only the fourth step meets both conditions.
      if (step.button == kDown && step.select == std::string("Current Price")) selectedAfterMove = Selected(kLinkTree);
    }
  });
  // Has to stop the test on a mismatch, since the loop below indexes both vectors with the same i.
  ASSERT_EQ(seen.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(seen[i], steps[i].links) << "step " << i;
  EXPECT_EQ(selectedAfterMove, "Current Price") << "the moved screen stays selected";
  EXPECT_EQ(Result(), (std::vector<CString>{"0103", "0101", "0201"}));
}

// Find starts after the selection (at the top when nothing follows it) and stops at the end.
TEST_F(LinkFormTest, FindWalksTheMenuTreeFromTheSelectionWithoutWrapping) {
  std::vector<CString> found;
  CString afterMiss;
  Run(Codes({}), [&] {
    ::SetDlgItemText(m_hDialog, kSearch, "Chart");
    // Three presses reach the three labels containing "Chart". Price Chart is the last item, so
    // nothing follows it and the fourth press begins at the top, giving Charts again.
    for (int i = 0; i < 4; ++i) {
      Press(kFind);
      found.push_back(Selected(kMenuTree));
    }
    // Current Price stands above Daily Chart, with Price Chart still below. The search therefore
    // runs to the end without a match, and the selection must stay where it was.
    Select(kMenuTree, "Daily Chart");
    ::SetDlgItemText(m_hDialog, kSearch, "Current");
    Press(kFind);
    afterMiss = Selected(kMenuTree);
  });
  EXPECT_EQ(found, (std::vector<CString>{"Charts", "Daily Chart", "Price Chart", "Charts"}));
  EXPECT_EQ(afterMiss, "Daily Chart") << "a search that reaches the end does not start over";
}

}  // namespace
