// The simple print control: a layout built by a form script (columns, fonts, header, body, tail
// and field items from a data source), the refusals it logs, and the pages it prints to PDF as
// the form's print control, read back with pdfinfo and pdftotext.
#include "StdSimplePrint.h"

#include <cstdio>
#include <fstream>

#include "Feedwell.h"
#include "Field.h"
#include "edit_form_fixture.h"
#include "platform/printdc.h"
#include "platform/printinfo.h"
#include "support/LogCapture.h"

using namespace edit_test;

namespace {

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class SimplePrint : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    std::ofstream(env->dir + "/Prices.xml")
        << "<definition Name=\"Prices\"><output><record Name=\"Ticks\" Single=\"0\">"
           "<field Name=\"Price\" Type=\"1\" Length=\"8\" /></record></output></definition>";
    CMemoryImpl::SetValue("Directory", "Request", env->dir.c_str());
  }
  // The form with its print control; `layout` runs when Enter is pressed in the edit "Go".
  CStdSimplePrint* OpenOne(const std::string& layout) {
    const std::string script = "def Go_OnEnter(self):\n" + layout;
    if (!Open("<Cat Name=\"DS\" DefFile=\"Prices.xml\"/>"
              "<SimplePrint Name=\"P\" Left=\"10\" Top=\"10\" Width=\"360\" Height=\"200\"/>"
              "<Edit Name=\"Go\" Top=\"260\" WhenEnterMoveToNext=\"0\"/>",
              script))
      return nullptr;
    form->GetTypeInfo("PrintControl")->setPropAsString(form, u"P");
    // The page is the control's own: the form draws no head or foot over it.
    form->GetTypeInfo("CustomHeadTail")->setPropAsString(form, u"1");
    return Find<CStdSimplePrint>("P");
  }
  void Prices(int count) {
    IField* field = form->FindControl("DS")->AsFeedwell()->GetField("DS.Ticks.Price");
    ASSERT_NE(field, nullptr);
    for (int i = 0; i < count; ++i) field->Add(std::to_string(70000 + i * 100).c_str());
  }
  void Run() {
    Focus(form->FindControl("Go"));
    Press(VK_RETURN);
  }
};

TEST_F(SimplePrint, ScriptCallsBuildTheLayoutAndBadOnesAreRefused) {
  LogCapture log;
  CStdSimplePrint* print = OpenOne(
      "    P.BeginPaint()\n"
      "    P.TabItem('BT', 0, 0, 'before any tab')\n"
      "    P.SetTab(5, 0, '100,50,80')\n"
      "    P.SetFont('Arial', 12, 1, 1)\n"
      "    P.TabItem('BT', 3, 0, 'last column')\n"
      "    P.TabItem('BT', 4, 0, 'no such column')\n"
      "    P.TabItem('BTB', 0, 1, 'wide', -1, 0, 5, 1, '#FFFF00')\n"
      "    P.TabItem('bt', 0, 2, 'lower case kind')\n"
      "    P.TabItem('BF', 1, 9, 'DS.Ticks.Price')\n"
      "    P.TabItem('BF', 1, 9, 'Price')\n"
      "    P.TabItem('BF', 1, 9, 'Nobody.Price')\n"
      "    P.TabItem('BF', 1, 9, 'Go.Text')\n"
      "    P.TabItem('BF', 1, 9, 'DS.Ticks.Volume')\n");
  ASSERT_NE(print, nullptr);
  Prices(3);
  Run();
  EXPECT_EQ(print->GetColumns(), (std::vector<int>{0, 100, 150, 230}));
  const auto& body = print->GetBody();
  ASSERT_EQ(body.size(), 5u);
  EXPECT_EQ(body[0].left, 235);
  EXPECT_EQ(body[0].right, 236);
  EXPECT_EQ(body[0].font, "Arial,0,12,700,0,1,0");
  EXPECT_EQ(body[1].right, 230 + 5 + 1);  // the span cut at the last position
  EXPECT_EQ(body[1].back, RGB(255, 255, 0));
  for (int i = 0; i < 3; ++i) {  // one item per value, each on its own row
    EXPECT_EQ(body[2 + i].row, i);
    EXPECT_EQ(body[2 + i].text, std::to_string(70000 + i * 100).c_str());
  }
  for (const char* line : {"Invalid column index", "invalid item type (use HT,BT,TT,HTB,BTB,TTB,BF,BFB)",
                           "no control name", "Invalid control name", "control is not feedwell", "field not found"})
    EXPECT_TRUE(log.Contains(line)) << line;
  EXPECT_EQ(CStdSimplePrint::FontText("Arial", 12, TRUE, TRUE), "Arial,0,12,700,0,1,0");
}

TEST_F(SimplePrint, PrintsEveryPageWithHeaderAndTailToPdf) {
  CStdSimplePrint* print = OpenOne(
      "    P.BeginPaint()\n"
      "    P.SetTab(0, 0, '120,200')\n"
      "    P.SetFont('DejaVu Sans', 11, 1)\n"
      "    P.TabItem('HTB', 0, 0, 'Daily ticks', 0, 0, 2, 1, '#DDDDDD')\n"
      "    P.SetFont('DejaVu Sans', 9, 0)\n"
      "    P.TabItem('BF', 1, 0, 'DS.Ticks.Price', 1)\n"
      "    P.TabItem('TT', 0, 0, 'Orvex tick report')\n");
  ASSERT_NE(print, nullptr);
  Prices(120);
  Run();
  ASSERT_EQ(print->GetBody().size(), 120u);

  const std::string pdf = env->dir + "/print.pdf";
  PrintSettings settings;
  settings.dpi = 300;
  settings.outputFile = pdf.c_str();
  CDC dc;
  ASSERT_TRUE(dc.Attach(CreatePrinterDC(settings)));
  ASSERT_GT(dc.StartDoc("simple print"), 0);
  CPrintInfo info;
  form->OnPreparePrinting(&info);
  form->OnBeginPrinting(&dc, &info);
  const UINT pages = info.GetMaxPage();
  EXPECT_GT(pages, 1u);
  for (UINT page = 1; page <= pages; ++page) {
    ASSERT_GT(dc.StartPage(), 0);
    info.m_nCurPage = page;
    form->OnPrint(&dc, &info);
    ASSERT_GT(dc.EndPage(), 0);
  }
  form->OnEndPrinting(&dc, &info);
  ASSERT_GT(dc.EndDoc(), 0);
  dc.DeleteDC();
  // Rows per page from the page height: every value printed once, on pages that all fill up.
  const int rows = print->GetRowsPerPage();
  EXPECT_EQ(pages, static_cast<UINT>((120 + rows - 1) / rows));

  const std::string described = Output("pdfinfo '" + pdf + "' 2>&1");
  const std::size_t at = described.find("Pages:");
  ASSERT_NE(at, std::string::npos) << described;
  EXPECT_EQ(std::stoi(described.substr(at + 6)), static_cast<int>(pages));
  const std::string text = Output("pdftotext -layout '" + pdf + "' -");
  for (int i = 0; i < 120; ++i) EXPECT_NE(text.find(std::to_string(70000 + i * 100)), std::string::npos) << i;
  std::size_t headers = 0, tails = 0;
  for (std::size_t at = 0; (at = text.find("Daily ticks", at)) != std::string::npos; ++at) ++headers;
  for (std::size_t at = 0; (at = text.find("Orvex tick report", at)) != std::string::npos; ++at) ++tails;
  EXPECT_EQ(headers, pages);
  EXPECT_EQ(tails, pages);
}

}  // namespace
