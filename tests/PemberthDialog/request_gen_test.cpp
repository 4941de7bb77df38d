// The request generator in file mode: lines pasted into a record become fields, Save As writes
// a request file that an independent XML reader takes (byte-order mark, stylesheet line), and
// "Java Bean Src" puts the class skeleton on the clipboard.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ListGrid.h"
#include "RequestGenDlg.h"
#include "Memory/MemoryImpl.h"
#include "pemberth_fixture.h"
#include "platform/clipboard.h"
#include "platform/input.h"

using namespace pemberth_test;

namespace {

class RequestGenTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_dir = Env().scratch / "request";
    std::filesystem::create_directories(m_dir / "a");
    std::ofstream(m_dir / "a" / "b.XML") << "<x/>";
    m_oldDir = CMemoryImpl::GetValue("Directory", "Request");
    CMemoryImpl::SetValue("Directory", "Request", m_dir.string().c_str());
    ASSERT_NE(Make("Pemberth.RequestGenDlg.1"), nullptr);
  }
  void TearDown() override {
    DialogTest::TearDown();
    CMemoryImpl::SetValue("Directory", "Request", m_oldDir);
  }
  static CListGrid& Grid(HWND dialog) { return *static_cast<CListGrid*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, 4004))); }
  static void SelectRow(CListGrid& grid, int row) {
    grid.SetFocus();
    for (int other = 0; other < grid.GetItemCount(); ++other) grid.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
    grid.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    orvex::display::PumpUntilIdle();
  }

  std::filesystem::path m_dir;
  CString m_oldDir;
};

TEST_F(RequestGenTest, PastedFieldsAreSavedAsARequestFileAndAsBeanSource) {
  const std::filesystem::path saved = m_dir / "x.xml";
  std::vector<CString> labels;
  CString bean;
  OnceShown([&](HWND dialog) {
    CListGrid& grid = Grid(dialog);
    ClickItem(dialog, 3);  // ADD: a new, empty definition
    EXPECT_EQ(grid.GetItemText(0, 0), "input");
    SelectRow(grid, 0);
    orvex::display::KeyPress(VK_INSERT);  // a record under "input"
    orvex::display::PumpUntilIdle();
    orvex::display::KeyPress(VK_ADD);  // the root had nothing to show before: open it
    orvex::display::PumpUntilIdle();
    SelectRow(grid, 1);
    orvex::SetClipboardText("Code\tCode\tString\nName\tx\tStringLonger\nQty\tQty\tLong\nBad\tline\nFour\ta\tb\tc\n");
    orvex::display::KeyPress('V', orvex::display::kCtrl);
  });
  OnceShown([&](HWND dialog) {
    CListGrid& grid = Grid(dialog);
    orvex::display::KeyPress(VK_ADD);
    orvex::display::PumpUntilIdle();
    for (int row = 0; row < grid.GetItemCount(); ++row) labels.push_back(grid.GetItemText(row, 2) + ":" + grid.GetItemText(row, 3));
    Capture(dialog, "request-generator-pasted");
    TypeInto(dialog, 4001, "Quote request");
    orvex::test::PushAnswer(CString(saved.string().c_str()));
    ClickItem(dialog, 4021);
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, 4005);
    bean = orvex::GetClipboardText();
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(labels, (std::vector<CString>{":", "Array:Don't Care", "Code:String", "Name:String", "Qty:Long", ":"}));

  const std::string script =
      "import sys, xml.etree.ElementTree as ET\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "assert data[:2] == b'\\xff\\xfe', 'byte-order mark'\n"
      "text = data[2:].decode('utf-16-le')\n"
      "lines = text.split('\\r\\n')\n"
      "assert lines[0] == '<?xml version=\"1.0\" encoding=\"UTF-16\"?>', lines[0]\n"
      "assert lines[1] == \"<?xml-stylesheet href='tableio.xsl' type='text/xsl'?>\", lines[1]\n"
      "root = ET.fromstring('<r>' + '\\r\\n'.join(lines[2:]) + '</r>')\n"
      "names = [f.get('Name') for f in root.iter('field')]\n"
      "assert names == ['Code', 'Name', 'Qty'], names\n"
      "assert root.find('.//definition').get('Name') == 'Quote request'\n";
  const std::filesystem::path check = Env().scratch / "check_request.py";
  std::ofstream(check) << script;
  EXPECT_EQ(std::system(("python3 " + check.string() + " " + saved.string()).c_str()), 0);

  const CString expected =
      "import javax.persistence.Entity;\r\nimport javax.persistence.Table;\r\n\r\n@Entity\r\n"
      "@Table(name = \"<your table name>\")\r\n\r\npublic class <yout databean name> {\r\n// input \r\n"
      "\tprivate String Code \t\t = \"\";\r\n\tprivate String Name \t\t = \"\";\r\n\tprivate String Qty \t\t = \"\";\r\n"
      "// output \r\n\r\n}\r\n";
  EXPECT_EQ(bean, expected);
}

}  // namespace
