// Documents, views and templates in the MDI desktop: making a document with its frame and view,
// a document that refuses to start, two views of one document, command routing through view,
// document, frame and application, command UI, closing with and without saving, and the main
// frame's close ending the application.
#include "mfc_fixture.h"
#include "platform/commandlineinfo.h"
#include "platform/doctemplate.h"
#include "platform/document.h"
#include "platform/menu.h"
#include "platform/testhook.h"
#include "platform/view.h"

using namespace mfctest;

namespace {

// One command for each handler: the view takes the first, the document the second, and the third
// gets no command handler, just an answer to the menu update that greys it.
constexpr UINT kViewCommand = 33001;
constexpr UINT kDocCommand = 33002;
constexpr UINT kGreyCommand = 33003;

class Note : public CDocument {
  DECLARE_DYNCREATE(Note)

 public:
  // Counting in the constructor and destructor lets the tests see that a document really is
  // destroyed, not merely closed.
  Note() { ++s_alive; }
  ~Note() override { --s_alive; }
  // A test sets s_refuse to make a new document fail at its start; SetUp clears it so that it does
  // not carry over into the next test.
  BOOL OnNewDocument() override { return s_refuse ? FALSE : CDocument::OnNewDocument(); }
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override {
    if (id == kDocCommand && code == CN_COMMAND) {
      ++commands;
      return TRUE;
    }
    // The constant is unsigned in MFC and the code is an int, so the cast avoids a comparison of
    // mixed signs. For this code, extra points to the CCmdUI of the menu item.
    if (id == kGreyCommand && code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
      static_cast<CCmdUI*>(extra)->Enable(FALSE);
      return TRUE;
    }
    return CDocument::OnCmdMsg(id, code, extra, info);
  }

  static int s_alive;
  static bool s_refuse;
  int commands = 0;
};
IMPLEMENT_DYNCREATE(Note, CDocument)
int Note::s_alive = 0;
bool Note::s_refuse = false;

class NoteView : public CView {
  DECLARE_DYNCREATE(NoteView)

 public:
  void OnDraw(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    // A plain green fill lets a test tell from one pixel that this view was painted.
    dc->FillSolidRect(&r, RGB(0, 128, 0));
  }
  void OnInitialUpdate() override {
    ++initialUpdates;
    CView::OnInitialUpdate();
  }
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    // The call is recorded before the base class runs, so both the sender and the hint can be
    // checked.
    updates.push_back({sender, hint});
    CView::OnUpdate(sender, hint, object);
  }
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override {
    if (id == kViewCommand && code == CN_COMMAND) {
      ++commands;
      return TRUE;
    }
    return CView::OnCmdMsg(id, code, extra, info);
  }

  int initialUpdates = 0;
  int commands = 0;
  std::vector<std::pair<CView*, LPARAM>> updates;
};
IMPLEMENT_DYNCREATE(NoteView, CView)

CMultiDocTemplate* Template() {
  // The static initialiser runs once, so the application receives one template however many tests
  // ask for it. By MFC convention the application then owns it.
  static CMultiDocTemplate* tmpl = [] {
    auto* t = new CMultiDocTemplate(0, RUNTIME_CLASS(Note), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
    // The fields are separated by line breaks: an empty window title first, then "Note" as the
    // name from which new documents are titled.
    t->SetDocStrings("\nNote\n");
    AfxGetApp()->AddDocTemplate(t);
    return t;
  }();
  return tmpl;
}

class Documents : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    Template();
    Note::s_refuse = false;
    // Makes the test frame the main window, which is where AfxGetMainWnd and the command routing
    // look for it.
    AfxGetThread()->m_pMainWnd = m_frame;
  }
  void TearDown() override {
    // Documents are closed while the desktop still exists, and the count is checked after it has
    // gone, so a document left behind by any of these tests fails that test.
    Template()->CloseAllDocuments(FALSE);
    Desktop::TearDown();
    EXPECT_EQ(Note::s_alive, 0);
  }
  Note* ActiveNote() { return static_cast<Note*>(m_frame->GetActiveDocument()); }
  // Returns null when the handle has no permanent frame object, so callers assert on the result
  // where a view must exist.
  NoteView* ViewOf(HWND child) {
    auto* frame = static_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
    return frame ? static_cast<NoteView*>(frame->GetActiveView()) : nullptr;
  }
  int Children() { return m_frame->GetTabRow().GetTabCount(); }
};

TEST_F(Documents, FileNewMakesDocumentFrameAndViewUnlessTheDocumentRefuses) {
  ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_NEW, 0);
  Pump();
  ASSERT_EQ(Children(), 1);
  HWND child = Active();
  CString title;
  CWnd::FromHandle(child)->GetWindowText(title);
  EXPECT_EQ(title.Left(4), "Note");  // the document name and a number that counts new documents
  EXPECT_EQ(title, ActiveNote()->GetTitle());
  NoteView* view = ViewOf(child);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->initialUpdates, 1);
  EXPECT_EQ(view->GetDocument(), ActiveNote());
  EXPECT_EQ(::GetFocus(), view->m_hWnd);
  EXPECT_EQ(PixelOf(view->m_hWnd, 5, 5), RGB(0, 128, 0));

  Note::s_refuse = true;
  ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_NEW, 0);
  Pump();
  EXPECT_EQ(Children(), 1);
  // The refused document must be destroyed again, along with anything made for it: the count goes
  // back to 1 and the first child stays active.
  EXPECT_EQ(Note::s_alive, 1);
  EXPECT_EQ(Active(), child);
}

TEST_F(Documents, TwoViewsOfOneDocumentAreNumberedAndUpdatedTogether) {
  Note* doc = static_cast<Note*>(Template()->OpenDocumentFile(nullptr));
  ASSERT_TRUE(doc);
  HWND first = Active();
  CFrameWnd* second = Template()->CreateNewFrame(doc, nullptr);
  ASSERT_TRUE(second);
  // CreateNewFrame only builds the frame and view. This call gives the view its initial update and
  // shows the frame.
  Template()->InitialUpdateFrame(second, doc);
  Pump();
  CString a, b;
  CWnd::FromHandle(first)->GetWindowText(a);
  second->GetWindowText(b);
  EXPECT_EQ(a, doc->GetTitle() + ":1");
  EXPECT_EQ(b, doc->GetTitle() + ":2");

  NoteView* one = ViewOf(first);
  auto* two = static_cast<NoteView*>(second->GetActiveView());
  // The initial updates have already been recorded, so both lists are emptied to leave just the
  // call under test.
  one->updates.clear();
  two->updates.clear();
  // The sender is skipped, as it has already made the change itself; the other view receives the
  // sender and the hint 7.
  doc->UpdateAllViews(one, 7);
  EXPECT_TRUE(one->updates.empty());
  ASSERT_EQ(two->updates.size(), 1u);
  EXPECT_EQ(two->updates[0], std::make_pair(static_cast<CView*>(one), LPARAM(7)));
  doc->SetTitle("Renamed");
  second->GetWindowText(b);
  EXPECT_EQ(b, "Renamed:2");

  // The first frame closes alone; the last one takes the document with it.
  ::SendMessage(first, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Note::s_alive, 1);
  second->GetWindowText(b);
  // With one frame left the number goes, so the title is the bare document name.
  EXPECT_EQ(b, "Renamed");
  ::SendMessage(second->m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Note::s_alive, 0);
  EXPECT_EQ(Children(), 0);
}

TEST_F(Documents, CommandsReachViewThenDocumentAndMenusAskThem) {
  Template()->OpenDocumentFile(nullptr);
  Pump();
  Note* doc = ActiveNote();
  NoteView* view = ViewOf(Active());
  ::SendMessage(m_hwnd, WM_COMMAND, kViewCommand, 0);
  ::SendMessage(m_hwnd, WM_COMMAND, kDocCommand, 0);
  // Both commands were sent to the main frame. Each count is exactly 1, so the route stops at the
  // first handler.
  EXPECT_EQ(view->commands, 1);
  EXPECT_EQ(doc->commands, 1);

  HMENU popup = ::CreatePopupMenu();
  ::AppendMenu(popup, MF_STRING, kViewCommand, "View");
  ::AppendMenu(popup, MF_STRING, kGreyCommand, "Grey");
  ::SendMessage(m_hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
  EXPECT_FALSE(::GetMenuState(popup, 0, MF_BYPOSITION) & MF_GRAYED) << "no handler: the item keeps its state";
  EXPECT_TRUE(::GetMenuState(popup, 1, MF_BYPOSITION) & MF_GRAYED);
  ::DestroyMenu(popup);

  // ID_FILE_CLOSE is the document's: it closes it with its frame.
  ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_CLOSE, 0);
  Pump();
  EXPECT_EQ(Children(), 0);
  EXPECT_EQ(Note::s_alive, 0);
}

TEST_F(Documents, ModifiedDocumentAsksBeforeItsFrameCloses) {
  Template()->OpenDocumentFile(nullptr);
  Pump();
  HWND child = Active();
  ActiveNote()->SetModifiedFlag();
  // The answer is queued first because SendMessage returns only after the closing prompt has been
  // dealt with.
  orvex::test::PushAnswer("IDCANCEL");
  ::SendMessage(child, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(::IsWindow(child));
  orvex::test::PushAnswer("IDNO");
  ::SendMessage(child, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(::IsWindow(child));
  EXPECT_EQ(Note::s_alive, 0);
}

TEST_F(Documents, OpeningAMissingFileLeavesNothingOpen) {
  // The failed open reports its error in a message box, which takes this answer.
  orvex::test::PushAnswer("IDOK");
  EXPECT_EQ(Template()->OpenDocumentFile("/nonexistent/note.dat"), nullptr);
  Pump();
  EXPECT_EQ(Children(), 0);
  EXPECT_EQ(Note::s_alive, 0);
}

TEST_F(Documents, ClosingTheMainFrameAsksAboutChangesThenClosesDocumentsAndEndsTheLoop) {
  Template()->OpenDocumentFile(nullptr);
  Template()->OpenDocumentFile(nullptr);
  Pump();
  // Just one of the two documents is modified, so each attempt to close asks once and needs one
  // answer. After the cancel both documents must still be alive.
  ActiveNote()->SetModifiedFlag();
  orvex::test::PushAnswer("IDCANCEL");
  ::SendMessage(m_hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(::IsWindow(m_hwnd));
  EXPECT_EQ(Note::s_alive, 2);
  orvex::test::PushAnswer("IDNO");
  ::SendMessage(m_hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(m_hwnd));
  EXPECT_EQ(Note::s_alive, 0);
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  MSG msg;
  // Using WM_QUIT at both ends of the filter takes the quit message alone and leaves other
  // messages in the queue.
  EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace

namespace {

// Keeps the flags it is given, as a program's own command line class does.
class FlagsInfo : public CCommandLineInfo {
 public:
  // Flags arrive without their dash, so "-main" is kept as "main". The base class still sees each
  // argument, since it sets the file name and the shell command.
  void ParseParam(LPCSTR param, BOOL flag, BOOL last) override {
    if (flag) flags.push_back(param);
    CCommandLineInfo::ParseParam(param, flag, last);
  }
  std::vector<std::string> flags;
};

TEST_F(Documents, ShellCommandOfTheArgumentsOpensANewDocumentUnlessAFileIsNamed) {
  CWinApp* app = AfxGetApp();
  const char* flagsOnly[] = {"prog", "-main", "-offline"};
  app->m_argc = 3;
  // The application keeps a pointer to this local array, so it must be cleared before the test
  // returns.
  app->m_argv = const_cast<char**>(flagsOnly);
  FlagsInfo info;
  app->ParseCommandLine(info);
  EXPECT_EQ(info.flags, (std::vector<std::string>{"main", "offline"}));
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
  // A document that refuses to start leaves the desktop empty, and the start goes on.
  Note::s_refuse = true;
  // The result is TRUE even though no document came up, since a TRUE here is what lets a program
  // carry on starting.
  EXPECT_TRUE(app->ProcessShellCommand(info));
  Pump();
  EXPECT_EQ(Children(), 0);
  EXPECT_EQ(Note::s_alive, 0);

  const char* withFile[] = {"prog", "/tmp/no such note"};
  app->m_argc = 2;
  app->m_argv = const_cast<char**>(withFile);
  FlagsInfo fileInfo;
  app->ParseCommandLine(fileInfo);
  EXPECT_EQ(fileInfo.m_nShellCommand, CCommandLineInfo::FileOpen);
  // The path contains spaces but is one element of argv, so it must come through whole.
  EXPECT_EQ(fileInfo.m_strFileName, "/tmp/no such note");
  app->m_argc = 0;
  app->m_argv = nullptr;
}

}  // namespace
