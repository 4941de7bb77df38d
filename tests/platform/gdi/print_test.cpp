/*
 * Prints through a printer DC and checks the result from outside. The first test compares device
 * capabilities with paper size times resolution. The second writes a PDF in the order StartDoc,
 * StartPage, EndPage, EndDoc, then has pdfinfo and pdftoppm read it back, so both tools must be on
 * the path. The last one aborts a document and expects no file to remain.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gdi_fixture.h"
#include "platform/printdc.h"

namespace {

// Collects the command's standard output piece by piece until it ends. The exit status is dropped,
// and a failed popen gives an empty string, just like a command that prints nothing, so callers
// have to check the text.
std::string Shell(const std::string& command) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
  pclose(p);
  return out;
}

std::string TempPath(const char* name) { return std::string(::testing::TempDir()) + name; }

TEST(PrinterDcTest, AnswersInPrinterUnits) {
  PrintSettings settings;
  settings.dpi = 300;
  HDC hdc = CreatePrinterDC(settings);
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 300);
  // The default paper is upright A4: 210 mm / 25.4 * 300 = 2480 and 297 mm / 25.4 * 300 = 3508.
  EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 3508);
  EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALWIDTH), 2480);
  EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALOFFSETX), 0);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
  CDC dc;
  dc.Attach(hdc);
  EXPECT_TRUE(dc.IsPrinting());
  // measuring works before the document starts
  HFONT font = CreateFont(-100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  dc.SelectObject(CFont::FromHandle(font));
  EXPECT_GT(dc.GetTextExtent(CString("Hello")).cx, 150);
  dc.SelectStockObject(SYSTEM_FONT);
  DeleteObject(font);
  // Neither the settings nor this call names an output file, so the document can't start.
  EXPECT_EQ(dc.StartDoc("no output file"), SP_ERROR);
  dc.DeleteDC();

  settings.orientation = DMORIENT_LANDSCAPE;
  settings.paperSize = DMPAPER_LETTER;
  settings.dpi = 600;
  HDC landscape = CreatePrinterDC(settings);
  // Letter is 8.5 x 11 inches; turned on its side at 600 dpi that is 11 * 600 = 6600 by 8.5 * 600
  // = 5100.
  EXPECT_EQ(GetDeviceCaps(landscape, HORZRES), 6600);
  EXPECT_EQ(GetDeviceCaps(landscape, VERTRES), 5100);
  DeleteDC(landscape);
  settings.paperSize = 999;
  EXPECT_EQ(CreatePrinterDC(settings), nullptr);
}

TEST(PrinterDcTest, WritesATwoPagePdf) {
  std::string pdf = TempPath("gdi-two-pages.pdf");
  // A file left by an earlier run could otherwise pass for this run's output.
  std::remove(pdf.c_str());
  PrintSettings settings;
  settings.dpi = 300;
  settings.outputFile = pdf.c_str();
  HDC hdc = CreatePrinterDC(settings);
  DOCINFO info{sizeof(DOCINFO), "인쇄 시험", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(hdc, &info), 0);
  ASSERT_GT(StartPage(hdc), 0);
  RECT block{300, 300, 900, 600};
  FillRect(hdc, &block, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HFONT font = CreateFont(-60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "굴림");
  SelectObject(hdc, font);
  TextOut(hdc, 300, 700, "Page 1 한글", static_cast<int>(std::strlen("Page 1 한글")));
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(StartPage(hdc), 0);
  SelectObject(hdc, GetStockObject(GRAY_BRUSH));
  Ellipse(hdc, 600, 600, 1800, 1800);
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  DeleteDC(hdc);

  std::string facts = Shell("pdfinfo '" + pdf + "'");
  std::size_t pages = facts.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << facts;
  // The 6 skips the length of "Pages:"; atoi passes over the blanks that follow.
  EXPECT_EQ(std::atoi(facts.c_str() + pages + 6), 2) << facts;
  EXPECT_NE(facts.find("595.276 x 841.89 pts (A4)"), std::string::npos) << facts;
  EXPECT_NE(facts.find("인쇄 시험"), std::string::npos) << facts;

  std::string prefix = TempPath("gdi-page");
  // At 30 dpi a preview pixel covers ten printer units, so the block from 300 to 900 lands on
  // columns 30 to 90.
  Shell("pdftoppm -r 30 -png '" + pdf + "' '" + prefix + "'");
  auto page1 = CSurface::LoadPng((prefix + "-1.png").c_str());
  auto page2 = CSurface::LoadPng((prefix + "-2.png").c_str());
  // Removed before the assertion, so a failed load leaves no files behind.
  for (const std::string& file : {pdf, prefix + "-1.png", prefix + "-2.png"}) std::remove(file.c_str());
  ASSERT_TRUE(page1 && page2);
  EXPECT_EQ(page1->GetPixel(60, 45), RGB(0, 0, 0)) << "the block at 1-3 x 1-2 inches";
  EXPECT_EQ(page1->GetPixel(20, 20), RGB(255, 255, 255));
  EXPECT_EQ(page1->GetPixel(100, 45), RGB(255, 255, 255));
  // The ellipse runs from 600 to 1800, so its centre at 1200 becomes 120.
  EXPECT_EQ(page2->GetPixel(120, 120), RGB(128, 128, 128)) << "the ellipse's centre";
  EXPECT_EQ(page2->GetPixel(60, 45), RGB(255, 255, 255));
}

TEST(PrinterDcTest, AbortDocRemovesTheFile) {
  std::string pdf = TempPath("gdi-aborted.pdf");
  PrintSettings settings;
  HDC hdc = CreatePrinterDC(settings);
  // Here the path comes with the document info instead of the settings.
  DOCINFO info{sizeof(DOCINFO), "x", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(hdc, &info), 0);
  StartPage(hdc);
  EXPECT_GT(AbortDoc(hdc), 0);
  EXPECT_EQ(std::fopen(pdf.c_str(), "rb"), nullptr);
  EXPECT_EQ(EndPage(hdc), SP_ERROR);
  DeleteDC(hdc);
}

}  // namespace
