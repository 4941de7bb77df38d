// The system trading dialog's function catalog: the six groups from the I18N files, the
// description a selected function shows, the example a double click inserts, and what files
// without syntax, with repeated names or missing altogether give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuncCatalogTree.h"
#include "Memory/MemoryImpl.h"
#include "chart_dialog_fixture.h"
#include "platform/display.h"
#include "platform/edit.h"
#include "platform/styledit.h"

namespace display = orvex::display;
using namespace chartdlg_test;

namespace {

// A window holding the function tree, the message box and the formula edit as the system
// trading dialog places them; the I18N folder is `i18n` while it lives.
class CatalogHost {
 public:
  // The old folder is read before the body replaces it, so that the destructor can put it back for
  // later tests.
  explicit CatalogHost(const std::string& i18n) : m_oldI18N(CMemoryImpl::GetI18NDir()) {
    // Must come before AddIndicator, which fills the tree from the files in this folder.
    CMemoryImpl::SetValue("Directory", "I18N", i18n.c_str());
    m_host.CreateEx(0, AfxRegisterWndClass(0), "catalog", WS_POPUP | WS_VISIBLE, 40, 40, 430, 330, nullptr, nullptr);
    tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                CRect(5, 5, 425, 160), &m_host, 21193);
    message.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, CRect(5, 165, 425, 245), &m_host, 21200);
    formula.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect(5, 250, 425, 325), &m_host, 21194);
    // Links the tree to the two boxes that clicks on it write to: the description goes to
    // `message`, the inserted example to `formula`.
    tree.SetTargets(&message, &formula);
    tree.AddIndicator();
    display::PumpUntilIdle();
  }
  // Destroying the host takes its child windows with it. The old folder is restored last, when the
  // tree is gone.
  ~CatalogHost() {
    m_host.DestroyWindow();
    display::PumpUntilIdle();
    CMemoryImpl::SetValue("Directory", "I18N", m_oldI18N);
  }

  // Finds a group, or with `name` a function directly below that group, by exact text. The first
  // match wins and null means there is none.
  HTREEITEM Item(const char* group, const char* name = nullptr) {
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
      if (tree.GetItemText(item) != group) continue;
      if (!name) return item;
      for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child) == name) return child;
    }
    return nullptr;
  }
  // Joins the names with commas in tree order; a group without functions gives an empty string.
  std::string Children(const char* group) {
    std::string names;
    for (HTREEITEM child = tree.GetChildItem(Item(group)); child; child = tree.GetNextSiblingItem(child))
      names += std::string(names.empty() ? "" : ",") + tree.GetItemText(child).GetString();
    return names;
  }
  // Clicks (twice for a double click) on the item's label, scrolled into view.
  void ClickItem(HTREEITEM item, bool twice = false) {
    // Opens the group if need be and scrolls to the item. GetItemRect fails for an item that is
    // not visible.
    tree.EnsureVisible(item);
    display::PumpUntilIdle();
    RECT rect{};
    // TRUE asks for the rectangle of the text alone, so the click lands on the label and not on
    // the expand button. ASSERT can be used since the method returns void.
    ASSERT_TRUE(tree.GetItemRect(item, &rect, TRUE));
    const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    display::Click(tree.m_hWnd, x, y);
    // Sent at the same point with no pumping between, so that the two clicks count as a double
    // click.
    if (twice) display::Click(tree.m_hWnd, x, y);
    display::PumpUntilIdle();
  }
  std::string Message() { return TextOf(message.m_hWnd).GetString(); }
  std::string Formula() { return TextOf(formula.m_hWnd).GetString(); }
  HWND Window() const { return m_host.m_hWnd; }

  CFuncCatalogTree tree;
  CEdit message;
  CRichEditCtrl formula;

 private:
  CString m_oldI18N;
  CWnd m_host;
};

// The stream is a temporary and closes at the end of the statement, so the file is complete when
// the catalog reads it. The folder must exist already.
void Write(const std::filesystem::path& path, const char* text) { std::ofstream(path) << text; }

}  // namespace

class FuncCatalog : public DialogTest {};

TEST_F(FuncCatalog, ShippedCatalogDescribesAndInsertsFunctions) {
  // Runs on the shipped files, so the groups, names and texts expected here have to change along
  // with them.
  CatalogHost host(ORVEX_SOURCE_DIR "/dist/I18N");
  std::string groups;
  for (HTREEITEM item = host.tree.GetRootItem(); item; item = host.tree.GetNextSiblingItem(item))
    groups += std::string(groups.empty() ? "" : ",") + host.tree.GetItemText(item).GetString();
  EXPECT_EQ(groups,
            "LineStudy,CandlePattern-UpTrend,CandlePattern-DownTrend,CandlePattern-UpReverse,CandlePattern-DownReverse,"
            "operator");
  EXPECT_EQ(host.Children("CandlePattern-UpTrend"), "Doji,SpinningTop,WhiteMarubozu,WhiteCandle");

  // A single click fills the message box; the formula is left for the double click further down.
  host.ClickItem(host.Item("LineStudy", "RSI"));
  EXPECT_EQ(host.Message(),
            "Name : Relative Strength Index\nSyntax : RSI(x, n)\nExample : RSI(c, 14) > 70\n"
            "Overview : The share of rises in all moves over n bars, 0 to 100: above 70 overbought, below 30 oversold.");
  host.formula.SetWindowText("buy = ");
  // "buy = " is six characters long, so this puts the caret at its end, where the example is to be
  // inserted.
  host.formula.SetSel(6, 6);
  host.ClickItem(host.Item("operator", "CROSSUP"), true);
  EXPECT_EQ(host.Formula(), "buy = CROSSUP(MA(c, 5), MA(c, 20))");
  // rfind with position 0 tests whether the message begins with this text; the rest of it is left
  // open.
  EXPECT_EQ(host.Message().rfind("Name : Cross Up\n", 0), 0u) << host.Message();
  // One undo takes the whole insertion back.
  host.formula.Undo();
  EXPECT_EQ(host.Formula(), "buy = ");
  SavePng(host.Window(), "func_catalog");
}

TEST_F(FuncCatalog, FilesWithoutSyntaxRepeatedNamesAndMissingFiles) {
  // A folder of its own holds just the three files written below, so the other groups find nothing
  // to read.
  const std::filesystem::path dir = std::filesystem::path(I18NDir()) / "catalog";
  std::filesystem::create_directories(dir);
  Write(dir / "Indicator.xml",
        "<FUNCTIONS><NODE NAME='X' FULLNAME='Ex'><OVERVIEW>no syntax</OVERVIEW></NODE><other NAME='Y'/>"
        "<node name='Z'><function>Z(a)</function><example>Z(1)</example></node></FUNCTIONS>");
  Write(dir / "CandlePattern1.xml", "<I><NODE NAME='Doji' FULLNAME='First'/></I>");
  Write(dir / "CandlePattern2.xml", "<I><NODE NAME='Doji' FULLNAME='Second'/></I>");
  {
    CatalogHost host(dir.string());
    // <other> is no function entry, so Y is left out. Z shows that tag and attribute names may be
    // in lower case.
    EXPECT_EQ(host.Children("LineStudy"), "X,Z");
    EXPECT_EQ(host.Children("CandlePattern-DownTrend"), "Doji");
    EXPECT_EQ(host.Children("operator"), "");  // dataop.xml is missing
    EXPECT_EQ(host.Children("CandlePattern-UpReverse"), "");

    host.ClickItem(host.Item("LineStudy", "X"));
    // Without a syntax or an example, the name with "()" stands in for both: X gives "X()" twice.
    EXPECT_EQ(host.Message(), "Name : Ex\nSyntax : X()\nExample : X()\nOverview : no syntax");
    host.ClickItem(host.Item("LineStudy", "X"), true);
    EXPECT_EQ(host.Formula(), "X()");
    // The second file's Doji is described by the first file's entry.
    host.ClickItem(host.Item("CandlePattern-DownTrend", "Doji"));
    // Descriptions are looked up by name over the files, and the first match wins. Without an
    // overview its label stays, with nothing after it.
    EXPECT_EQ(host.Message(), "Name : First\nSyntax : Doji()\nExample : Doji()\nOverview : ");
    // A group changes neither box.
    host.ClickItem(host.Item("LineStudy"), true);
    EXPECT_EQ(host.Message(), "Name : First\nSyntax : Doji()\nExample : Doji()\nOverview : ");
    EXPECT_EQ(host.Formula(), "X()");
  }
  // Comes after the inner block, so the window is gone and the old folder is set again before the
  // files are removed.
  std::filesystem::remove_all(dir);
}
