// A view's print and preview commands: the print dialog (answered by the queue) names the PDF
// file, the view's hooks run in order and the file has the view's pages (pdfinfo); the preview
// takes the middle of the MDI desktop and gives it back when closed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "mfc_fixture.h"
#include "platform/doctemplate.h"
#include "platform/document.h"
#include "platform/printpreview.h"
#include "platform/testhook.h"
#include "platform/view.h"

using namespace mfctest;
namespace fs = std::filesystem;

namespace {

class Report : public CDocument {
  DECLARE_DYNCREATE(Report)
};
IMPLEMENT_DYNCREATE(Report, CDocument)

class ReportView : public CView {
  DECLARE_DYNCREATE(ReportView)

 public:
  // Static because the document template creates the view, so the tests hold no pointer to it. It
  // outlives each view and has to be cleared between runs.
  static std::vector<std::string> s_calls;

  void OnDraw(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(255, 255, 255));
  }
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    // Logged before DoPreparePrinting brings up the dialog, so a cancelled print still leaves this
    // one entry.
    s_calls.push_back(info->m_bPreview ? "prepare preview" : "prepare");
    // Set before the dialog runs, so that the job has a known end: pages 1 and 2.
    info->SetMaxPage(2);
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { s_calls.push_back("begin"); }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    s_calls.push_back("page " + std::to_string(info->m_nCurPage));
    dc->FillSolidRect(&info->m_rectDraw, RGB(0, 0, 0));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { s_calls.push_back("end"); }
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info) override {
    s_calls.push_back("end preview");
    // The base class does the actual closing of the preview, so this override only adds its log
    // entry.
    CView::OnEndPrintPreview(dc, info);
  }
};
IMPLEMENT_DYNCREATE(ReportView, CView)
std::vector<std::string> ReportView::s_calls;

// Returns what the command writes to standard output, or an empty string if it can't be started.
std::string Shell(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

int PageCount(const std::string& pdf) {
  std::string info = Shell("pdfinfo '" + pdf + "'");
  size_t at = info.find("Pages:");
  // Skips the 6 characters of "Pages:", and atoi passes over the blanks that follow, so "Pages:
  // 2" gives 2. Without that label, as when pdfinfo fails, the answer is -1.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class Printing : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    // The template's child frames are made inside the application's main window, so this must be
    // set before OpenDocumentFile. Desktop::TearDown clears it again.
    AfxGetThread()->m_pMainWnd = m_frame;
    // Settings belong to the process, so each test starts from defaults rather than from what an
    // earlier one chose.
    orvex::print::SetCurrentSettings(PrintSettings{});
    // One template serves all the tests in this fixture, while each test opens its own document
    // from it.
    static auto* tmpl = new CMultiDocTemplate(0, RUNTIME_CLASS(Report), RUNTIME_CLASS(CMDIChildWnd),
                                              RUNTIME_CLASS(ReportView));
    m_doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_TRUE(m_doc);
    Pump();
    // Drops whatever opening the document logged, so the tests compare only their own calls.
    ReportView::s_calls.clear();
    // The process id keeps test programs running at the same time from sharing a file.
    m_pdf = (fs::path(::testing::TempDir()) / ("mfc_print_" + std::to_string(::getpid()) + ".pdf")).string();
    fs::remove(m_pdf);
  }
  void TearDown() override {
    // The document closes its views and child frame while the MDI frame still exists, hence before
    // Desktop::TearDown. The null check covers a SetUp that stopped early.
    if (m_doc && ::IsWindow(m_hwnd)) m_doc->OnCloseDocument();
    fs::remove(m_pdf);
    Desktop::TearDown();
  }

  CDocument* m_doc = nullptr;
  std::string m_pdf;
};

TEST_F(Printing, PrintCommandWritesTheViewsPagesToThePdfNamedInTheDialog) {
  // Queued before the command, because the dialog opens and takes its answer while SendMessage is
  // still running.
  orvex::test::PushAnswer(("file=" + m_pdf).c_str());
  ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_PRINT, 0);
  Pump();
  EXPECT_EQ(ReportView::s_calls, (std::vector<std::string>{"prepare", "begin", "page 1", "page 2", "end"}));
  ASSERT_TRUE(fs::exists(m_pdf));
  EXPECT_EQ(PageCount(m_pdf), 2);

  // Cancelled in the dialog: nothing is printed and no file is written.
  fs::remove(m_pdf);
  ReportView::s_calls.clear();
  orvex::test::PushAnswer("cancel");
  ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_PRINT, 0);
  Pump();
  // The dialog comes before OnBeginPrinting, so a cancel leaves neither "begin" nor "end".
  EXPECT_EQ(ReportView::s_calls, std::vector<std::string>{"prepare"});
  EXPECT_FALSE(fs::exists(m_pdf));
}

TEST_F(Printing, PreviewTakesTheDesktopsMiddleUntilClosed) {
  ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  Pump();
  ASSERT_TRUE(m_frame->IsInPreview());
  HWND preview = ::GetDlgItem(m_hwnd, AFX_IDW_PREVIEW_PANE);
  ASSERT_TRUE(preview);
  EXPECT_TRUE(::IsWindowVisible(preview));
  EXPECT_FALSE(::IsWindowVisible(Client()));
  EXPECT_FALSE(m_frame->GetTabRow().IsWindowVisible());
  CRect client;
  m_frame->GetClientRect(&client);
  EXPECT_EQ(RectIn(preview, m_hwnd), client);
  // Stops the test here if nothing was logged, since front() on an empty vector is undefined.
  ASSERT_FALSE(ReportView::s_calls.empty());
  EXPECT_EQ(ReportView::s_calls.front(), "prepare preview");

  // Closing the frame while previewing only ends the preview.
  ::SendMessage(m_hwnd, WM_CLOSE, 0, 0);
  Pump();
  ASSERT_TRUE(::IsWindow(m_hwnd));
  EXPECT_FALSE(m_frame->IsInPreview());
  // The preview window is destroyed, not just hidden, while the frame that received WM_CLOSE
  // stays.
  EXPECT_FALSE(::IsWindow(preview));
  EXPECT_TRUE(::IsWindowVisible(Client()));
  EXPECT_TRUE(m_frame->GetTabRow().IsWindowVisible());
  EXPECT_EQ(ReportView::s_calls.back(), "end preview");
}

}  // namespace
