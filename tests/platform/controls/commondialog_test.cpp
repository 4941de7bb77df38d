// File and colour dialogs: queued answers go through the same checks as typed ones (default
// extension, existing files, overwrite prompt), and the dialogs on screen take typed input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "owner_fixture.h"
#include "platform/colordialog.h"
#include "platform/filedialog.h"
#include "platform/stdcontrols.h"

using namespace ownertest;
namespace display = orvex::display;
namespace fs = std::filesystem;

namespace {

class FileDialogs : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    m_dir = fs::temp_directory_path() / ("filedialog_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "sub");
    for (const char* f : {"a.txt", "b.csv", ".hidden.txt", "Z.txt", "sub/c.txt"}) std::ofstream(m_dir / f) << "x";
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    OwnerTest::TearDown();
  }
  CString Dir() const { return CString(m_dir.string()); }
  fs::path m_dir;
};

}  // namespace

TEST_F(FileDialogs, QueuedNamesGetExtensionAndChecks) {
  CString dir = Dir();
  CFileDialog save(FALSE, "txt", "NoName", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                   "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", CWnd::FromHandle(m_owner));
  save.m_ofn.lpstrInitialDir = dir;
  save.m_ofn.lpstrTitle = "File Save As...";
  // "a" means a.txt, which exists: the prompt says no, so the next queued name is taken.
  orvex::test::PushAnswer("a");
  orvex::test::PushAnswer("IDNO");
  orvex::test::PushAnswer("report");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), dir + "/report.txt");
  EXPECT_EQ(save.GetFileName(), "report.txt");
  EXPECT_EQ(save.GetFileExt(), "txt");
  EXPECT_EQ(save.GetFileTitle(), "report");
  EXPECT_EQ(save.m_ofn.nFileOffset, dir.GetLength() + 1);
  auto asked = orvex::test::TakeQuestions();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].kind, "FileSave");
  EXPECT_EQ(asked[0].caption, "File Save As...");
  EXPECT_EQ(asked[0].choices, "Text Files (*.txt)|All Files (*.*)");
  EXPECT_EQ(asked[1].text, "a.txt already exists.\nDo you want to replace it?");

  // Open: a missing file is refused; with nothing more queued the dialog gives up.
  CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||");
  open.m_ofn.lpstrInitialDir = dir;
  orvex::test::PushAnswer("missing.txt");
  orvex::test::PushAnswer("IDOK");
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  orvex::test::PushAnswer("sub/c.txt");  // relative to the shown folder
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), dir + "/sub/c.txt");
  orvex::test::PushAnswer("cancel");
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, TooSmallBufferFailsWithItsError) {
  char small[8] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.lpstrFile = small;
  ofn.nMaxFile = sizeof(small);
  CString dir = Dir();
  ofn.lpstrInitialDir = dir;
  orvex::test::PushAnswer("a.txt");
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST_F(FileDialogs, TypedNamesBrowseFoldersAndPickAFile) {
  CString dir = Dir();
  char file[512] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = m_owner;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof(file);
  ofn.lpstrInitialDir = dir;
  ofn.lpstrFilter = "Text (*.txt)\0*.txt\0Comma separated\0*.csv\0";
  ofn.Flags = OFN_FILEMUSTEXIST;
  std::vector<CString> listed;
  orvex::test::PushAnswer([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, lst1);
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char item[128];
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
      listed.push_back(item);
    }
    display::Text("sub");  // a folder name enters the folder
    display::KeyPress(VK_RETURN);
  });
  orvex::test::PushAnswer([](HWND dialog) {
    char shown[512];
    GetDlgItemText(dialog, stc2, shown, sizeof(shown));
    EXPECT_TRUE(CString(shown).Right(4) == "/sub") << shown;
    display::Text("c");  // no default extension is set: "c" does not exist
    display::KeyPress(VK_RETURN);
  });
  orvex::test::PushAnswer("IDOK");  // "File not found"
  orvex::test::PushAnswer([](HWND dialog) {
    SetDlgItemText(dialog, edt1, "");
    display::Text("c.txt");
    display::KeyPress(VK_RETURN);
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(CString(file), dir + "/sub/c.txt");
  EXPECT_EQ(listed, (std::vector<CString>{"sub/", "a.txt", "Z.txt"}));  // folders first, then the type's files
  EXPECT_EQ(ofn.nFilterIndex, 1u);
}

// By mouse only: double-click a folder to enter it, "Up" to come back to its parent (the folder
// left stays picked), double-click a file to take it.
TEST_F(FileDialogs, MouseEntersAFolderAndGoesUpAgain) {
  CString dir = Dir();
  char file[512] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = m_owner;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof(file);
  const CString sub = dir + "/sub";
  ofn.lpstrInitialDir = sub;
  ofn.lpstrFilter = "Text (*.txt)\0*.txt\0";
  auto clickCentre = [](HWND window) {
    RECT r;
    GetClientRect(window, &r);
    display::Click(window, r.right / 2, r.bottom / 2);
  };
  auto doubleClickItem = [](HWND list, int index) {
    RECT r;
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    for (int i = 0; i < 2; ++i) display::Click(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  CString shown;
  int picked = -1;
  orvex::test::PushAnswer([&](HWND dialog) { clickCentre(GetDlgItem(dialog, psh5)); });
  orvex::test::PushAnswer([&](HWND dialog) {
    char text[512] = "";
    GetDlgItemText(dialog, stc2, text, sizeof text);
    shown = text;
    picked = static_cast<int>(SendDlgItemMessage(dialog, lst1, LB_GETCURSEL, 0, 0));
    doubleClickItem(GetDlgItem(dialog, lst1), 2);  // "Z.txt", after "sub/" and "a.txt"
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(shown, dir);
  EXPECT_EQ(picked, 0) << "the folder just left";
  EXPECT_EQ(CString(file), dir + "/Z.txt");
}

TEST_F(FileDialogs, ColourAnswersAndTheFullDialog) {
  CColorDialog dlg(RGB(1, 2, 3), CC_FULLOPEN, CWnd::FromHandle(m_owner));
  for (auto [answer, color] : {std::pair{"#FF8000", RGB(255, 128, 0)}, std::pair{"10, 20, 30", RGB(10, 20, 30)},
                               std::pair{"RGB(0,0,255)", RGB(0, 0, 255)}}) {
    orvex::test::PushAnswer(answer);
    ASSERT_EQ(dlg.DoModal(), IDOK) << answer;
    EXPECT_EQ(dlg.GetColor(), color) << answer;
  }
  orvex::test::PushAnswer("not a colour");
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  auto asked = orvex::test::TakeQuestions();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].kind, "Color");
  EXPECT_EQ(asked[0].text, "#010203");  // the starting colour

  // On screen: the fields show the colour; typed values become the colour and a custom one.
  COLORREF custom[16] = {};
  CHOOSECOLOR cc{sizeof(cc), m_owner, nullptr, RGB(12, 34, 56), custom, CC_RGBINIT | CC_FULLOPEN, 0, nullptr, nullptr};
  orvex::test::PushAnswer([](HWND dialog) {
    BOOL ok;
    EXPECT_EQ(GetDlgItemInt(dialog, 0x2C3, &ok, FALSE), 34u);
    SetDlgItemText(dialog, 0x2C2, "200");
    SetDlgItemText(dialog, 0x2C3, "100");
    SetDlgItemText(dialog, 0x2C4, "50");
    SendDlgItemMessage(dialog, 0x2C8, BM_CLICK, 0, 0);  // Add to Custom Colors
    SetFocus(GetDlgItem(dialog, 0x2C4));                 // from a field, Enter is OK
    display::KeyPress(VK_RETURN);
  });
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
  EXPECT_EQ(custom[0], RGB(200, 100, 50));
}
