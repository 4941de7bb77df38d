// The library's entry points and what every dialog inherits from the base: how Exit ends a
// run, a modeless dialog that deletes itself, and the translated dialog texts.
#include <fstream>
#include <iterator>

#include "Quillon/Log.h"

#include "ThessalDialog/ComDialogBase.h"
#include "platform/dialogtemplate.h"
#include "platform/stdcontrols.h"
#include "thessal_fixture.h"

using namespace thessal_test;

namespace {

class BaseTest : public DialogTest {};

TEST_F(BaseTest, ServesItsDialogsByExactIdAndNothingElse) {
  ASSERT_NE(Dialogs().create, nullptr);
  ASSERT_NE(Dialogs().destroy, nullptr);
  for (const char* id : {"Thessal.FormDialog.1", "Thessal.PromptDialog.1", "Thessal.LinkFormDlg.1",
                         "Thessal.DlgEnvOption.1", "Thessal.DlgFormDownload.1"}) {
    IComDialog* dialog = Make(id);
    ASSERT_NE(dialog, nullptr) << id;
    EXPECT_NE(dialog->AsCDialog(), nullptr);
    Free(id, dialog);
  }
  // Other letter case, other libraries' IDs, nothing.
  for (const char* id : {"thessal.formdialog.1",
                         "Thessal.FormDialog.2", "Vantrel.ChartSet.1", "", static_cast<const char*>(nullptr)})
    EXPECT_EQ(Make(id), nullptr) << (id ? id : "null");
}

// Exit stores the text and the pointer; 1 confirms, any other code is what the modal run returns.
TEST_F(BaseTest, ExitEndsAModalRunWithItsCode) {
  struct Case {
    int code;
    int result;
  };
  for (const Case& c : {Case{1, IDOK}, Case{2, IDCANCEL}, Case{7, 7}}) {
    IComDialog* dialog = Make("Thessal.FormDialog.1");
    int marker = 0;
    OnceShown([&](HWND) { dialog->Exit(c.code, "x", &marker); });
    EXPECT_EQ(dialog->DoModalDlg(), c.result) << c.code;
    auto* base = static_cast<CComDialogBase*>(dialog->AsCDialog());
    EXPECT_EQ(base->GetRetString(), "x");
    EXPECT_EQ(base->GetRetData(), &marker);
    Free("Thessal.FormDialog.1", dialog);
  }
}

// Every dialog shows the program's main icon (Image/MainIcon.bmp) on its caption, and lets it go
// when it closes.
TEST_F(BaseTest, DialogsShowTheMainIconOnTheirCaption) {
  CMemoryImpl::SetValue("Directory", "Image", ORVEX_SOURCE_DIR "/dist/Image");
  IComDialog* dialog = Make("Thessal.PromptDialog.1");
  HICON icon = nullptr;
  COLORREF centre = CLR_INVALID, corner = CLR_INVALID;
  OnceShown([&](HWND hwnd) {
    icon = reinterpret_cast<HICON>(::SendMessage(hwnd, WM_GETICON, ICON_SMALL, 0));
    CSurface pixels(16, 16);
    HDC dc = CreateSurfaceDC(&pixels, POINT{0, 0}, nullptr);
    RECT all{0, 0, 16, 16};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    ::DeleteDC(dc);
    centre = pixels.GetPixel(8, 8);
    corner = pixels.GetPixel(0, 0);
    orvex::display::KeyPress(VK_RETURN);
  });
  EXPECT_EQ(dialog->DoModalDlg(), IDOK);
  Free("Thessal.PromptDialog.1", dialog);
  CMemoryImpl::SetValue("Directory", "Image", "");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(centre, RGB(40, 120, 215)) << "the blue square of the bundled icon";
  EXPECT_EQ(corner, RGB(255, 255, 255)) << "its magenta is transparent";
  EXPECT_FALSE(::DestroyIcon(icon)) << "already gone with the dialog";
}

// A dialog of another library built on the base, as the chart and designer dialogs are.
class TextsDialog : public CComDialogBase {
 public:
  TextsDialog(bool* deleted) : CComDialogBase(6000, nullptr), m_pDeleted(deleted) {}
  ~TextsDialog() override { *m_pDeleted = true; }
  int m_nLoaded = -1;

 protected:
  BOOL OnInitDialog() override {
    CComDialogBase::OnInitDialog();
    m_nLoaded = LoadI18NResource("TextsDialog");
    return TRUE;
  }

 private:
  bool* m_pDeleted;
};

std::vector<CString> Items(HWND control, UINT count, UINT get) {
  std::vector<CString> items;
  const int n = static_cast<int>(::SendMessage(control, count, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buffer[256] = {};
    ::SendMessage(control, get, i, reinterpret_cast<LPARAM>(buffer));
    items.emplace_back(buffer);
  }
  return items;
}

// Hexadecimal IDs (0 the dialog), names of elements and attributes in any case, and TEXT and
// FUNCTION carried from one item to the next.
TEST_F(BaseTest, TranslatedTextsReachTheDialogAndItsControls) {
  orvex::res::AddFolder(ORVEX_TEST_DIR "/res");
  std::ofstream(Env().i18nDir + "/TextsDialog.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
         "<ITEM ID=\"0\" TEXT=\"Translated\" FUNCTION=\"SetWindowText\"/>\n"
         "<ITEM ID=\"3E9\" TEXT=\"Label\"/>\n"
         "<ITEM ID=\"3EA\" TEXT=\"one,two\" FUNCTION=\"CommboText\"/>\n"
         "<ITEM ID=\"3EB\" FUNCTION=\"ListBixText\"/>\n"
         "<item id=\"3ec\" text=\"lower\" function=\"SetWindowText\"/>\n"
         "</root>\n";
  bool deleted = false;
  auto* dialog = new TextsDialog(&deleted);
  ASSERT_TRUE(dialog->DoModalessDlg(nullptr));
  const HWND hwnd = dialog->GetHwnd();
  EXPECT_EQ(dialog->m_nLoaded, 1);
  EXPECT_EQ(TextOf(hwnd), "Translated");
  EXPECT_EQ(TextOf(::GetDlgItem(hwnd, 1001)), "Label");
  EXPECT_EQ(Items(::GetDlgItem(hwnd, 1002), CB_GETCOUNT, CB_GETLBTEXT), (std::vector<CString>{"one", "two"}));
  EXPECT_EQ(Items(::GetDlgItem(hwnd, 1003), LB_GETCOUNT, LB_GETTEXT), (std::vector<CString>{"one", "two"}));
  EXPECT_EQ(TextOf(::GetDlgItem(hwnd, 1004)), "lower");
  EXPECT_EQ(dialog->LoadI18NResource("NoSuchDialog"), 0);
  EXPECT_EQ(TextOf(hwnd), "Translated");

  // A shown modeless dialog closes from the message loop and deletes itself with its window.
  dialog->Exit(1, "done", nullptr);
  EXPECT_FALSE(deleted);
  orvex::display::PumpUntil([&] { return deleted; }, 2000);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
