// The font, print and page setup dialogs answered by the queue and on screen, the print loop
// into a PDF file (checked with pdfinfo and pdftoppm), copies and page ranges, and the preview.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "owner_fixture.h"
#include "platform/fontalias.h"
#include "platform/fontdialog.h"
#include "platform/printpreview.h"
#include "platform/stdcontrols.h"

using namespace ownertest;
namespace display = orvex::display;
namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
  pclose(p);
  return out;
}

// The value of a "Key: value" line of pdfinfo.
std::string PdfField(const std::string& info, const std::string& key) {
  size_t at = info.find("\n" + key + ":");
  if (at == std::string::npos && info.compare(0, key.size() + 1, key + ":") == 0) at = 0;
  else if (at == std::string::npos) return "";
  else ++at;
  size_t start = info.find_first_not_of(' ', at + key.size() + 1);
  size_t end = info.find('\n', start);
  return info.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string PdfInfo(const std::string& pdf, const std::string& key) {
  return PdfField(Shell("pdfinfo '" + pdf + "'"), key);
}

class Printing : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    orvex::test::TakeMessageBoxTexts();
    orvex::print::SetCurrentSettings(PrintSettings{});
    m_dir = fs::path(::testing::TempDir()) / ("printing_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    OwnerTest::TearDown();
  }
  std::string File(const char* name) const { return (m_dir / name).string(); }

  // A document of `pages` pages: a band across the page whose height grows with the page
  // number, and the page number in big letters; the calls are recorded.
  CPrintHooks Document(UINT pages) {
    CPrintHooks hooks;
    hooks.docName = "Two pages";
    hooks.prepare = [this, pages](CPrintInfo* info) {
      m_calls.push_back("prepare");
      m_wasPreview = info->m_bPreview;
      info->SetMaxPage(pages);
      return orvex::print::DoPreparePrinting(info);
    };
    hooks.begin = [this](CDC*, CPrintInfo*) { m_calls.push_back("begin"); };
    hooks.print = [this](CDC* dc, CPrintInfo* info) {
      m_calls.push_back("page " + std::to_string(info->m_nCurPage));
      dc->SetBkMode(TRANSPARENT);
      CRect r = info->m_rectDraw;
      int band = r.Height() / 10 * static_cast<int>(info->m_nCurPage);
      dc->FillSolidRect(CRect(r.left, r.top, r.right, r.top + band), RGB(0, 0, 0));
      CFont font;
      font.CreatePointFont(480, "Arial", dc);
      CFont* old = dc->SelectObject(&font);
      CString text;
      text.Format("Page %u", info->m_nCurPage);
      dc->SetTextColor(RGB(200, 0, 0));
      dc->TextOut(r.left + r.Width() / 10, r.top + r.Height() * 8 / 10, text);
      dc->SelectObject(old);
    };
    hooks.end = [this](CDC*, CPrintInfo*) { m_calls.push_back("end"); };
    return hooks;
  }

  fs::path m_dir;
  std::vector<std::string> m_calls;
  BOOL m_wasPreview = FALSE;
};

// The share of a rows band of an image that is dark.
double DarkShare(const CSurface& image, int rowFrom, int rowTo) {
  int dark = 0, all = 0;
  for (int y = rowFrom; y < rowTo; ++y)
    for (int x = image.Width() / 4; x < image.Width() * 3 / 4; ++x, ++all) {
      COLORREF c = image.GetPixel(x, y);
      dark += GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60;
    }
  return all ? double(dark) / all : 0;
}

// ---- Font dialog ---------------------------------------------------------------------------

TEST_F(Printing, FontFacesComeFromTheInstalledFontsAndTheAliases) {
  std::vector<FontFaceInfo> faces = ListFontFaces();
  auto has = [&](const char* name, bool fixed) {
    for (const FontFaceInfo& f : faces)
      if (f.name == name) return f.fixedPitch == fixed;
    return false;
  };
  EXPECT_TRUE(has("NanumGothic", false));
  EXPECT_TRUE(has("NanumGothicCoding", true));
  EXPECT_TRUE(has("Arial", false));       // drawn with DejaVu Sans
  EXPECT_TRUE(has("Courier New", true));  // drawn with NanumGothicCoding
  EXPECT_TRUE(has("굴림", false));
}

TEST_F(Printing, FontDialogAnsweredByTheQueueGivesALogFont) {
  LOGFONT initial{};
  initial.lfHeight = -13;
  std::strcpy(initial.lfFaceName, "Arial");
  CFontDialog dlg(&initial, CF_EFFECTS | CF_SCREENFONTS, nullptr, CWnd::FromHandle(m_owner));
  orvex::test::PushAnswer("face=Courier New; size=12; bold=yes; underline=yes; color=#FF0000");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  LOGFONT lf;
  dlg.GetCurrentFont(&lf);
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(lf.lfHeight, -16);  // 12 points at 96 dots per inch
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_FALSE(lf.lfItalic);
  EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);
  EXPECT_EQ(dlg.GetSize(), 120);
  EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
  EXPECT_EQ(dlg.GetStyleName(), "Bold");
  auto asked = orvex::test::TakeQuestions();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, "Font");
  EXPECT_EQ(asked[0].text, "face=Arial; size=9.8; bold=no; italic=no; underline=no; strikeout=no; color=#000000");

  // Sizes are measured on the printer when there is one: 10 points at 300 dots per inch.
  PrintSettings settings;
  settings.dpi = 300;
  CDC printer;
  printer.Attach(::CreatePrinterDC(settings));
  CFontDialog onPaper(nullptr, CF_PRINTERFONTS, &printer);
  orvex::test::PushAnswer("face=Arial; size=10");
  ASSERT_EQ(onPaper.DoModal(), IDOK);
  EXPECT_EQ(onPaper.m_lf.lfHeight, -42);
  printer.DeleteDC();

  // Refused answers: out of the allowed sizes, a face that does not exist, words it does not know.
  CHOOSEFONT cf{};
  LOGFONT out{};
  cf.lStructSize = sizeof(cf);
  cf.lpLogFont = &out;
  cf.Flags = CF_LIMITSIZE | CF_FORCEFONTEXIST;
  cf.nSizeMin = 8;
  cf.nSizeMax = 12;
  for (const char* answer : {"face=Arial; size=20", "face=NoSuchFont; size=10", "face=Arial; weight=heavy"}) {
    orvex::test::PushAnswer(answer);
    EXPECT_FALSE(ChooseFont(&cf)) << answer;
  }
  orvex::test::PushAnswer("cancel");
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(Printing, FontDialogOnScreenTakesTheChosenFace) {
  CFontDialog dlg(nullptr, CF_EFFECTS | CF_SCREENFONTS | CF_FIXEDPITCHONLY, nullptr, CWnd::FromHandle(m_owner));
  int listed = 0;
  orvex::test::PushAnswer([&](HWND dialog) {
    HWND faces = GetDlgItem(dialog, cmb1);
    listed = static_cast<int>(SendMessage(faces, CB_GETCOUNT, 0, 0));
    int at = static_cast<int>(SendMessage(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Courier New")));
    SendMessage(faces, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, 3, 0);  // Bold Italic
    SetDlgItemText(dialog, cmb3, "14");
    SendDlgItemMessage(dialog, chx1, BM_CLICK, 0, 0);
    fs::create_directories("shots");
    display::CapturePng(dialog, "shots/fontdialog.png");  // for a person to look at
    SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_GT(listed, 2);
  EXPECT_EQ(dlg.GetFaceName(), "Courier New");
  EXPECT_TRUE(dlg.IsBold());
  EXPECT_TRUE(dlg.IsItalic());
  EXPECT_TRUE(dlg.IsStrikeOut());
  EXPECT_EQ(dlg.GetSize(), 140);
  EXPECT_EQ(dlg.m_lf.lfHeight, -19);
}

// ---- Print and page setup dialogs ----------------------------------------------------------

TEST_F(Printing, PrintDialogAnsweredByTheQueueMakesThePrinterDC) {
  CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, CWnd::FromHandle(m_owner));
  dlg.m_pd.nMinPage = 1;
  dlg.m_pd.nMaxPage = 5;
  std::string file = File("queued.pdf");
  orvex::test::PushAnswer(("file=" + file + "; paper=Letter; orientation=landscape; dpi=300; pages=2-3; copies=2; collate=yes").c_str());
  ASSERT_EQ(dlg.DoModal(), IDOK);
  HDC dc = dlg.GetPrinterDC();
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3300);  // 11 inches across: landscape letter
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2550);
  DeleteDC(dc);
  EXPECT_TRUE(dlg.PrintRange());
  EXPECT_EQ(dlg.GetFromPage(), 2);
  EXPECT_EQ(dlg.GetToPage(), 3);
  EXPECT_EQ(dlg.GetCopies(), 2);
  EXPECT_TRUE(dlg.GetCollate());
  EXPECT_EQ(dlg.GetPortName(), CString(file.c_str()));
  EXPECT_EQ(dlg.GetDeviceName(), "PDF file");
  EXPECT_EQ(dlg.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);

  // The choice is the application's printer now: the next dialog starts from it.
  CPrintDialog next(FALSE);
  ASSERT_TRUE(next.GetDefaults());
  PrintSettings taken = next.GetPrintSettings();
  EXPECT_EQ(taken.paperSize, DMPAPER_LETTER);
  EXPECT_EQ(taken.dpi, 300);
  EXPECT_EQ(taken.outputFile, CString(file.c_str()));
  DeleteDC(next.GetPrinterDC());

  // Pages outside the document, an unknown paper, and no file at all are refused.
  orvex::print::SetCurrentSettings(PrintSettings{});
  for (const char* answer : {"file=/tmp/x.pdf; pages=4-9", "file=/tmp/x.pdf; paper=Folio", "IDOK", "paper=A4"}) {
    CPrintDialog refused(FALSE, PD_ALLPAGES);
    refused.m_pd.nMaxPage = 5;
    orvex::test::PushAnswer(answer);
    EXPECT_EQ(refused.DoModal(), IDCANCEL) << answer;
  }
  auto asked = orvex::test::TakeQuestions();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].kind, "Print");

  // Print setup chooses the printer's paper without a file or a DC.
  CPrintDialog setup(TRUE);
  orvex::test::PushAnswer("paper=B5; orientation=landscape; dpi=1200");
  ASSERT_EQ(setup.DoModal(), IDOK);
  EXPECT_EQ(setup.GetPrinterDC(), nullptr);
  EXPECT_EQ(orvex::print::CurrentSettings().paperSize, DMPAPER_B5);
  EXPECT_EQ(orvex::print::CurrentSettings().dpi, 1200);
  EXPECT_EQ(orvex::test::TakeQuestions().back().kind, "PrintSetup");

  // Device names whose offsets point outside their memory are not read: the printer's own file
  // is taken instead.
  orvex::print::SetCurrentSettings(PrintSettings{DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT, 300, file.c_str()});
  PRINTDLG pd{};
  pd.lStructSize = sizeof(pd);
  pd.hDevNames = GlobalAlloc(GHND, sizeof(DEVNAMES) + 4);
  auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  names->wDriverOffset = names->wDeviceOffset = sizeof(DEVNAMES);
  names->wOutputOffset = 4000;
  GlobalUnlock(pd.hDevNames);
  orvex::test::PushAnswer("IDOK");
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(orvex::print::SettingsFrom(nullptr, static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames))).outputFile,
            CString(file.c_str()));
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(Printing, PrintDialogOnScreenChecksWhatIsTyped) {
  CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, CWnd::FromHandle(m_owner));
  dlg.m_pd.nMaxPage = 9;
  std::string file = File("typed.pdf");
  // OK without a file name, or with a file in a folder that is not there, says so and keeps the
  // dialog open.
  orvex::test::PushAnswer([](HWND dialog) { SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0); });
  orvex::test::PushAnswer("IDOK");
  const std::string missing = File("no such folder") + "\\out.pdf";
  orvex::test::PushAnswer([&](HWND dialog) {
    SetDlgItemText(dialog, edt4, missing.c_str());
    SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
  });
  orvex::test::PushAnswer("IDOK");
  orvex::test::PushAnswer([&](HWND dialog) {
    SetDlgItemText(dialog, edt4, file.c_str());
    SendDlgItemMessage(dialog, rad5, BM_CLICK, 0, 0);
    SetFocus(GetDlgItem(dialog, edt1));
    SetDlgItemText(dialog, edt1, "3");  // typing a page picks the range
    SetDlgItemText(dialog, edt2, "4");
    SetDlgItemText(dialog, edt3, "3");
    fs::create_directories("shots");
    display::CapturePng(dialog, "shots/printdialog.png");  // for a person to look at
    SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  auto texts = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Enter the name of the PDF file to print to.");
  EXPECT_EQ(texts[1], "The folder \"" + File("no such folder") + "\" does not exist.");
  EXPECT_EQ(dlg.GetPortName(), CString(file.c_str()));
  EXPECT_EQ(dlg.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_TRUE(dlg.PrintRange());
  EXPECT_EQ(dlg.GetFromPage(), 3);
  EXPECT_EQ(dlg.GetToPage(), 4);
  EXPECT_EQ(dlg.GetCopies(), 3);
  DeleteDC(dlg.GetPrinterDC());
}

// A document that does not count its pages runs to page 65535: both page fields show it whole.
TEST_F(Printing, PageFieldsShowTheLastPossiblePageWhole) {
  CPrintDialog dlg(FALSE, PD_PAGENUMS | PD_NOSELECTION, CWnd::FromHandle(m_owner));
  dlg.m_pd.nFromPage = 65535;
  dlg.m_pd.nToPage = 65535;
  std::vector<std::pair<int, int>> widths;  // text, then room, of each field
  orvex::test::PushAnswer([&](HWND dialog) {
    for (int id : {edt1, edt2}) {
      HWND field = GetDlgItem(dialog, id);
      char text[16] = {};
      GetWindowText(field, text, sizeof text);
      EXPECT_STREQ(text, "65535");
      RECT room{};
      SendMessage(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
      HDC dc = GetDC(field);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(field, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32(dc, text, 5, &extent);
      SelectObject(dc, old);
      ReleaseDC(field, dc);
      widths.emplace_back(extent.cx, room.right - room.left);
    }
    fs::create_directories("shots");
    display::CapturePng(dialog, "shots/printdialog-65535.png");
    SendDlgItemMessage(dialog, IDCANCEL, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(widths.size(), 2u);
  for (auto [text, room] : widths) {
    EXPECT_GT(text, 0);
    EXPECT_LE(text, room);
  }
}

TEST_F(Printing, PageSetupGivesPaperAndMarginsInTheCallersUnits) {
  CPageSetupDialog dlg(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS, CWnd::FromHandle(m_owner));
  dlg.m_psd.rtMargin = RECT{2000, 2000, 2000, 2000};
  orvex::test::PushAnswer("paper=A5; orientation=landscape; margins=10,15,10,15");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPaperSize(), CSize(21000, 14800));
  RECT margins;
  dlg.GetMargins(&margins, nullptr);
  EXPECT_EQ(margins.left, 1000);
  EXPECT_EQ(margins.top, 1500);
  EXPECT_EQ(dlg.GetDevMode()->dmPaperSize, DMPAPER_A5);
  CPageSetupDialog inches(PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES);
  inches.m_psd.rtMargin = RECT{1000, 1000, 1000, 1000};  // one inch
  orvex::test::PushAnswer("IDOK");
  ASSERT_EQ(inches.DoModal(), IDOK);
  EXPECT_EQ(inches.GetPaperSize().cx, 8268);  // A5 landscape across, in thousandths of an inch
  inches.GetMargins(&margins, nullptr);
  EXPECT_EQ(margins.left, 1000);
  orvex::test::PushAnswer("margins=150,0,150,0");  // wider than the paper
  EXPECT_EQ(inches.DoModal(), IDCANCEL);
}

// ---- The print loop ------------------------------------------------------------------------

TEST_F(Printing, TwoPageDocumentBecomesATwoPagePdf) {
  std::string pdf = File("two.pdf");
  orvex::test::PushAnswer(("file=" + pdf + "; paper=A4; dpi=150").c_str());
  ASSERT_TRUE(orvex::print::PrintDocument(Document(2), m_owner));
  EXPECT_EQ(m_calls, (std::vector<std::string>{"prepare", "begin", "page 1", "page 2", "end"}));
  EXPECT_FALSE(m_wasPreview);
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
  EXPECT_EQ(PdfInfo(pdf, "Title"), "Two pages");
  // The page images: the band of page 2 is twice as deep as that of page 1.
  std::string prefix = File("page");
  Shell("pdftoppm -r 30 -png '" + pdf + "' '" + prefix + "'");
  auto page1 = CSurface::LoadPng((prefix + "-1.png").c_str());
  auto page2 = CSurface::LoadPng((prefix + "-2.png").c_str());
  ASSERT_TRUE(page1 && page2);
  int h = page1->Height();
  EXPECT_GT(DarkShare(*page1, h * 2 / 100, h * 8 / 100), 0.95);  // inside the band
  EXPECT_LT(DarkShare(*page1, h * 12 / 100, h * 18 / 100), 0.05);  // below it
  EXPECT_GT(DarkShare(*page2, h * 12 / 100, h * 18 / 100), 0.95);
  EXPECT_LT(DarkShare(*page2, h * 22 / 100, h * 28 / 100), 0.05);
  fs::create_directories("shots");
  fs::copy_file(prefix + "-1.png", "shots/printed-page-1.png", fs::copy_options::overwrite_existing);
  fs::copy_file(prefix + "-2.png", "shots/printed-page-2.png", fs::copy_options::overwrite_existing);
}

TEST_F(Printing, RangesCopiesAndFailures) {
  struct Case {
    const char* answer;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {"pages=2-3", {"page 2", "page 3"}},
      {"pages=1-2; copies=2; collate=yes", {"page 1", "page 2", "page 1", "page 2"}},
      {"pages=1-2; copies=2; collate=no", {"page 1", "page 1", "page 2", "page 2"}},
  };
  for (const Case& c : cases) {
    m_calls.clear();
    orvex::test::PushAnswer(("file=" + File("range.pdf") + "; " + c.answer).c_str());
    ASSERT_TRUE(orvex::print::PrintDocument(Document(4), m_owner)) << c.answer;
    std::vector<std::string> pages(m_calls.begin() + 2, m_calls.end() - 1);
    EXPECT_EQ(pages, c.pages) << c.answer;
    EXPECT_EQ(PdfInfo(File("range.pdf"), "Pages"), std::to_string(c.pages.size())) << c.answer;
  }
  // Cancelled: nothing begins and no file is written.
  m_calls.clear();
  orvex::test::PushAnswer("cancel");
  EXPECT_FALSE(orvex::print::PrintDocument(Document(2), m_owner));
  EXPECT_EQ(m_calls, std::vector<std::string>{"prepare"});
  // A file in a missing folder is refused by the dialog; one that cannot be made when printing
  // without the dialog fails the job before it begins, and the user is told.
  m_calls.clear();
  orvex::test::PushAnswer("file=/nonexistent/folder/x.pdf");
  EXPECT_FALSE(orvex::print::PrintDocument(Document(2), m_owner));
  EXPECT_EQ(m_calls, std::vector<std::string>{"prepare"});
  m_calls.clear();
  orvex::print::SetCurrentSettings(PrintSettings{DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT, 100, "/nonexistent/folder/x.pdf"});
  orvex::test::TakeMessageBoxTexts();
  orvex::test::PushMessageBoxAnswer(IDOK);
  EXPECT_FALSE(orvex::print::PrintDocument(Document(2), m_owner, TRUE));
  EXPECT_EQ(m_calls, (std::vector<std::string>{"prepare", "end"}));
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(),
            std::vector<CString>{"The PDF file \"/nonexistent/folder/x.pdf\" cannot be written."});
  // A document that does not count its pages prints one; DoPreparePrinting outside a job fails.
  CPrintHooks unknown = Document(2);
  unknown.prepare = [](CPrintInfo* info) { return orvex::print::DoPreparePrinting(info); };
  m_calls.clear();
  orvex::test::PushAnswer(("file=" + File("one.pdf")).c_str());
  ASSERT_TRUE(orvex::print::PrintDocument(unknown, m_owner));
  EXPECT_EQ(m_calls, (std::vector<std::string>{"begin", "page 1", "end"}));
  CPrintInfo stray;
  EXPECT_FALSE(orvex::print::DoPreparePrinting(&stray));
  // A direct print takes the application's printer without asking.
  orvex::print::SetCurrentSettings(PrintSettings{DMPAPER_A5, 0, 0, DMORIENT_PORTRAIT, 100, File("direct.pdf").c_str()});
  orvex::test::TakeQuestions();
  ASSERT_TRUE(orvex::print::PrintDocument(Document(1), m_owner, TRUE));
  EXPECT_TRUE(orvex::test::TakeQuestions().empty());
  EXPECT_EQ(PdfInfo(File("direct.pdf"), "Page size"), "419.528 x 595.276 pts");
}

// ---- The preview ---------------------------------------------------------------------------

TEST_F(Printing, PreviewShowsThePagesAndPagesThroughThem) {
  CPrintPreviewWnd* preview = CPrintPreviewWnd::Open(Document(3), nullptr, m_owner);
  ASSERT_TRUE(preview);
  HWND hwnd = preview->m_hWnd;
  display::PumpUntilIdle();
  EXPECT_TRUE(m_wasPreview);
  EXPECT_EQ(preview->GetPageCount(), 3u);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  EXPECT_TRUE(orvex::test::TakeQuestions().empty());  // a preview asks nothing
  // A page image at screen scale, shaped like A4, drawn by the document.
  CSurface* page = preview->GetPageImage(1);
  ASSERT_TRUE(page);
  EXPECT_NEAR(double(page->Width()) / page->Height(), 210.0 / 297.0, 0.01);
  EXPECT_LT(page->Width(), 1000);
  int h = page->Height();
  EXPECT_GT(DarkShare(*page, h * 2 / 100, h * 8 / 100), 0.95);
  EXPECT_LT(DarkShare(*page, h * 12 / 100, h * 18 / 100), 0.05);
  fs::create_directories("shots");
  orvex::display::CapturePng(hwnd, "shots/preview.png");

  // Next by button and by key; the last page turns Next off.
  SendDlgItemMessage(hwnd, AFX_ID_PREVIEW_NEXT, BM_CLICK, 0, 0);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  SetFocus(hwnd);
  display::KeyPress(VK_NEXT);
  display::PumpUntilIdle();
  EXPECT_EQ(preview->GetCurrentPage(), 3u);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, AFX_ID_PREVIEW_NEXT)));
  EXPECT_GT(DarkShare(*preview->GetPageImage(3), h * 22 / 100, h * 28 / 100), 0.95);
  // Two pages side by side, then a closer look.
  SendDlgItemMessage(hwnd, AFX_ID_PREVIEW_PREV, BM_CLICK, 0, 0);
  SendDlgItemMessage(hwnd, AFX_ID_PREVIEW_NUMPAGE, BM_CLICK, 0, 0);
  EXPECT_EQ(preview->GetPagesShown(), 2);
  CRect left = preview->GetPageRect(0), right = preview->GetPageRect(1);
  EXPECT_GT(right.left, left.right);
  EXPECT_EQ(right.top, left.top);
  display::PumpUntilIdle();
  orvex::display::CapturePng(hwnd, "shots/preview-two.png");
  SendDlgItemMessage(hwnd, AFX_ID_PREVIEW_ZOOMIN, BM_CLICK, 0, 0);
  EXPECT_EQ(preview->GetZoom(), 1);
  EXPECT_GT(preview->GetPageRect(0).Width(), left.Width() * 3 / 2);
  // Escape closes it: the document hears the end, the window goes.
  SetFocus(hwnd);
  display::KeyPress(VK_ESCAPE);
  display::PumpUntilIdle();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(m_calls.back(), "end");
}

TEST_F(Printing, PreviewInAFrameAndPrintingFromIt) {
  std::vector<BOOL> modes;
  HWND frame = m_owner;
  CPrintPreviewWnd* preview =
      CPrintPreviewWnd::Open(Document(2), frame, m_owner, [&](BOOL on) { modes.push_back(on); });
  ASSERT_TRUE(preview);
  HWND pane = GetDlgItem(frame, AFX_IDW_PREVIEW_PANE);
  EXPECT_EQ(pane, preview->m_hWnd);
  EXPECT_EQ(modes, std::vector<BOOL>{TRUE});
  // Print from the preview: the preview closes and the print dialog asks.
  std::string pdf = File("from-preview.pdf");
  orvex::test::PushAnswer(("file=" + pdf).c_str());
  m_calls.clear();
  SendDlgItemMessage(pane, AFX_ID_PREVIEW_PRINT, BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(pane));
  EXPECT_EQ(modes, (std::vector<BOOL>{TRUE, FALSE}));
  EXPECT_EQ(m_calls, (std::vector<std::string>{"end", "prepare", "begin", "page 1", "page 2", "end"}));
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  // A preview that goes with its owner window still ends the document's printing.
  HWND owner = CreateWindowEx(0, OwnerClass(), "owner 2", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  HWND orphan = CPrintPreviewWnd::Open(Document(2), nullptr, owner)->m_hWnd;
  m_calls.clear();
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_EQ(m_calls, std::vector<std::string>{"end"});
  // A document that declines leaves no preview.
  CPrintHooks declines = Document(1);
  declines.prepare = [](CPrintInfo*) { return FALSE; };
  EXPECT_EQ(CPrintPreviewWnd::Open(declines, nullptr, m_owner), nullptr);
}

}  // namespace
