// The MFC shapes: run-time classes, CWnd handlers and handle maps, reflection, the
// PreTranslateMessage walk, the application loop, modal dialogs and the answered message boxes.
#include "platform/mfc.h"
#include "win_fixture.h"

using namespace wintest;
namespace display = orvex::display;

namespace {

// Application object whose loop the tests drive directly through PumpMessage and Run. It notes
// each idle count before handing over to CWinApp, whose return value decides whether another idle
// call follows.
class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("Test application") {}
  std::vector<LONG> idleCounts;
  BOOL OnIdle(LONG count) override {
    idleCounts.push_back(count);
    return CWinApp::OnIdle(count);
  }
};
// Being global, it is constructed before the tests run and is shared by them, so state such as
// idleCounts and m_pMainWnd must be reset by the test that uses it.
TestApp theApp;

class Shape : public CObject {
  DECLARE_DYNCREATE(Shape)
};
// The macro records the class name and its base. IsKindOf follows these base links, and creation
// by name looks the class up by the recorded name.
IMPLEMENT_DYNCREATE(Shape, CObject)
class Circle : public Shape {
  DECLARE_DYNCREATE(Circle)
};
IMPLEMENT_DYNCREATE(Circle, Shape)

TEST(RuntimeClass, KindsAndCreationByName) {
  Circle circle;
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(Shape)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
  Shape shape;
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(Circle)));
  // The downcast checks the run-time class and gives null on a mismatch, where a static cast would
  // yield a wrongly typed pointer.
  EXPECT_EQ(DYNAMIC_DOWNCAST(Circle, &shape), nullptr);
  // The caller owns an object made by name, hence the unique_ptr. An unknown name gives null, as
  // checked below.
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("Circle"));
  ASSERT_TRUE(made);
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "Circle");
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
  EXPECT_TRUE(RUNTIME_CLASS(CDialog)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
}

// Records the order in which the handlers run. The tests keep it on the stack, so its
// PostNcDestroy only sets a flag and must not delete the object.
class Painted : public CWnd {
 public:
  std::vector<std::string> calls;
  bool deleted = false;
  CSize size;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    calls.push_back("create");
    return CWnd::OnCreate(cs);
  }
  void OnSize(UINT, int cx, int cy) override {
    calls.push_back("size");
    size = CSize(cx, cy);
  }
  void OnPaint() override {
    calls.push_back("paint");
    // Constructing the paint DC validates the window. Without it WM_PAINT would return endlessly
    // and "paint" would be logged more than once.
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(0, 128, 0));
  }
  void PostNcDestroy() override { deleted = true; }
};

class MfcWindows : public WinTest {};

TEST_F(MfcWindows, HandlersRunAndTheObjectLetsGoOnDestroy) {
  Painted wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "mfc", WS_POPUP | WS_VISIBLE, 10, 10, 120, 80,
                           nullptr, nullptr));
  display::PumpUntilIdle();
  EXPECT_EQ(wnd.calls, (std::vector<std::string>{"create", "size", "paint"}));
  // A WS_POPUP window without border or caption has no frame, so its client area equals the 120 by
  // 80 passed to CreateEx.
  EXPECT_EQ(wnd.size, CSize(120, 80));
  EXPECT_EQ(display::Capture(wnd.m_hWnd)->GetPixel(60, 40), RGB(0, 128, 0));
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  // The handle is saved first, because destroying the window clears m_hWnd and the map lookup
  // below still needs the old value.
  HWND hwnd = wnd.m_hWnd;
  wnd.DestroyWindow();
  EXPECT_TRUE(wnd.deleted);
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

  // A window nobody attached gets a temporary object.
  HWND plain = TopLevel(0, 0, 10, 10, WS_POPUP);
  // FromHandle makes a wrapper when no permanent object exists, and returns the same one until the
  // temporary map is emptied. After DeleteTempMap the temp pointer must not be used.
  CWnd* temp = CWnd::FromHandle(plain);
  EXPECT_EQ(temp->m_hWnd, plain);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(CWnd::FromHandle(plain), temp);
  CWnd::DeleteTempMap();
  EXPECT_TRUE(IsWindow(plain));  // the temporary object never owned the window
  EXPECT_STREQ(AfxRegisterWndClass(CS_DBLCLKS), AfxRegisterWndClass(CS_DBLCLKS));
  // Other processes read class names: a handle (an address here) must not show in one.
  HCURSOR cursor = ::LoadCursor(nullptr, IDC_ARROW);
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<void*>(cursor));
  const std::string withCursor = AfxRegisterWndClass(0, cursor);
  // Adding 2 skips the "0x" prefix of the printed address, so the search is for the digits alone.
  // The cursor must still influence the name, which the next check confirms.
  EXPECT_EQ(withCursor.find(address + 2), std::string::npos) << withCursor;
  EXPECT_STRNE(withCursor.c_str(), AfxRegisterWndClass(0));
}

// A control of the window layer (a plain window procedure) that reports clicks to its parent.
LRESULT NotifyingControl(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_USER + 50 plays the part of a click. The command carries the control ID in the low word and
  // code 7 in the high word, so control 11 sends 0x0007000B.
  if (msg == WM_USER + 50)
    return SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), 7), reinterpret_cast<LPARAM>(hwnd));
  return DefWindowProc(hwnd, msg, wp, lp);
}

// Collects the IDs of commands that reach it with code 7 and reports them as handled. Other codes
// take the normal CWnd route.
class Parent : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override {
    if (code == 7) {
      commands.push_back(id);
      return TRUE;
    }
    return CWnd::OnCmdMsg(id, code, extra, info);
  }
};

// Returning TRUE from OnChildNotify ends the handling of the notification, so the parent's
// OnCmdMsg is not asked about it.
class SelfHandlingControl : public CWnd {
 public:
  int own = 0;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_COMMAND && HIWORD(wParam) == 7) {
      ++own;
      return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
};

TEST_F(MfcWindows, NotificationsAreReflectedToTheControlFirst) {
  WNDCLASS wc{};
  wc.lpfnWndProc = NotifyingControl;
  wc.lpszClassName = "NotifyingControl";
  RegisterClass(&wc);
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  HWND c1 = CreateWindowEx(0, "NotifyingControl", "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, reinterpret_cast<HMENU>(11),
                           nullptr, nullptr);
  HWND c2 = CreateWindowEx(0, "NotifyingControl", "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, reinterpret_cast<HMENU>(12),
                           nullptr, nullptr);
  SelfHandlingControl control;
  // Only control 11 gets a C++ object. Control 12 stays a bare window with nothing to reflect to,
  // so its command goes straight to the parent.
  ASSERT_TRUE(control.SubclassDlgItem(11, &parent));
  SendMessage(c1, WM_USER + 50, 0, 0);
  SendMessage(c2, WM_USER + 50, 0, 0);
  // Both controls were triggered once: 11 was consumed by its own object, and 12 is the only ID
  // the parent saw.
  EXPECT_EQ(control.own, 1);
  EXPECT_EQ(parent.commands, (std::vector<UINT>{12}));
  // Unsubclassed, the control's notification goes to the parent again.
  control.UnsubclassWindow();
  SendMessage(c1, WM_USER + 50, 0, 0);
  EXPECT_EQ(parent.commands, (std::vector<UINT>{12, 11}));
  // The parent object lives on the stack, so its window is destroyed, children included, before
  // the object goes out of scope.
  parent.DestroyWindow();
}

class EatsEscape : public CWnd {
 public:
  // TRUE means the message is used up: PumpMessage then neither translates nor dispatches it.
  BOOL PreTranslateMessage(MSG* msg) override {
    return msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
  }
};

TEST_F(MfcWindows, PreTranslateWalksFromTheTargetUpThroughItsParents) {
  EatsEscape parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  HWND child = Child(parent.m_hWnd, 1, 0, 0, 10, 10);
  // Both keys are addressed to the child, which has no C++ object of its own that could filter
  // them. Escape can be stopped only if the walk goes on to the parent.
  PostMessage(child, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessage(child, WM_KEYDOWN, VK_SPACE, 0);
  // Each call handles one message and returns FALSE only for WM_QUIT. The swallowed Escape
  // therefore still counts as a successful pump, and two calls cover the two keys.
  ASSERT_TRUE(theApp.PumpMessage());
  ASSERT_TRUE(theApp.PumpMessage());
  EXPECT_EQ(MessagesOf(child, {WM_KEYDOWN}).size(), 1u);
  EXPECT_EQ(Last(child, WM_KEYDOWN)->wp, static_cast<WPARAM>(VK_SPACE));
  parent.DestroyWindow();
}

TEST_F(MfcWindows, ApplicationLoopIdlesAndEndsWithQuit) {
  theApp.idleCounts.clear();
  // A timer without a window runs its procedure when the loop dispatches the tick. It kills itself
  // so that it cannot quit a later loop, and the 5 becomes the result of Run.
  SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostQuitMessage(5);
  });
  EXPECT_EQ(theApp.Run(), 5);
  // Idle work runs while the queue is empty, until OnIdle has nothing more to do.
  EXPECT_EQ(theApp.idleCounts, (std::vector<LONG>{0, 1}));
}

class Answered : public CDialog {
 public:
  bool initialized = false;
  BOOL OnInitDialog() override {
    initialized = true;
    return CDialog::OnInitDialog();
  }
};

TEST_F(MfcWindows, ModalLoopEndsByEndDialogAndDisablesItsOwner) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  // The outer dialog is given no parent, so the window it disables has to be found through the
  // application's main window.
  theApp.m_pMainWnd = &owner;
  Answered outer, inner;
  int loops = 0;
  // It starts as TRUE, so the later check for FALSE can pass only if the hook ran and saw the
  // owner disabled.
  BOOL ownerEnabledInside = TRUE;
  // The hook is called once per modal loop with the dialog being run, and stands in for the user.
  // The outer call starts the inner dialog, which ends with 7, and only then is the outer one
  // ended with 42, giving two loops.
  orvex::test::SetModalLoopHook([&](CWnd* wnd) {
    ++loops;
    if (wnd == &outer) {
      ownerEnabledInside = owner.IsWindowEnabled();
      EXPECT_EQ(inner.DoModal(), 7);  // a nested modal loop
      outer.EndDialog(42);
    } else {
      EXPECT_FALSE(outer.IsWindowEnabled());  // the inner dialog's owner is the outer one
      static_cast<CDialog*>(wnd)->EndDialog(7);
    }
  });
  inner.m_pParentWnd = &outer;
  EXPECT_EQ(outer.DoModal(), 42);
  EXPECT_EQ(loops, 2);
  EXPECT_TRUE(outer.initialized);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(owner.IsWindowEnabled());
  // The dialog's window is gone when DoModal returns, while the C++ object and its members, such
  // as initialized, remain readable.
  EXPECT_EQ(outer.m_hWnd, nullptr);

  // Escape reaches the dialog as IDCANCEL through its key translation.
  Answered escaped;
  orvex::test::SetModalLoopHook([&](CWnd*) { display::KeyPress(VK_ESCAPE); });
  EXPECT_EQ(escaped.DoModal(), IDCANCEL);

  // A quit ends the loop unanswered, even after an earlier dialog left an answer behind, and
  // stays posted for the program's own loop.
  Answered quitting;
  orvex::test::SetModalLoopHook([&](CWnd*) { PostQuitMessage(3); });
  EXPECT_EQ(quitting.DoModal(), -1);
  MSG quit;
  // The quit has to be taken out of the queue here, or the next message loop on this thread would
  // end at once.
  EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 3u);
  // The hook and m_pMainWnd both outlive the test, while what they refer to is on its stack, so
  // both are cleared before returning.
  orvex::test::SetModalLoopHook(nullptr);
  theApp.m_pMainWnd = nullptr;
  owner.DestroyWindow();
}

// A dialog opened without a parent from inside another one (a picker opened from a dialog)
// belongs to that dialog: it is disabled meanwhile, and it is the active window again when the
// picker closes, not the main window behind it.
TEST_F(MfcWindows, DialogWithoutParentBelongsToTheDialogItWasOpenedFrom) {
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  theApp.m_pMainWnd = &main;
  Answered outer, picker;
  HWND outerWindow = nullptr, pickerOwner = nullptr, activeAfterPicker = nullptr;
  BOOL outerEnabledInside = TRUE;
  orvex::test::SetModalLoopHook([&](CWnd* wnd) {
    if (wnd == &outer) {
      // The handle is copied while the dialog is open, because m_hWnd is null again by the time
      // the checks after DoModal compare against it.
      outerWindow = outer.m_hWnd;
      EXPECT_EQ(picker.DoModal(), 7);
      // The active window is read between the picker's closing and the outer dialog's end, the
      // only moment that shows which window got activation back.
      activeAfterPicker = GetActiveWindow();
      outer.EndDialog(1);
      return;
    }
    pickerOwner = ::GetWindow(picker.m_hWnd, GW_OWNER);
    outerEnabledInside = outer.IsWindowEnabled();
    picker.EndDialog(7);
  });
  // Only the outer dialog gets an explicit parent. The picker's is left unset, so its owner must
  // be derived from the dialog that is open at the time.
  outer.m_pParentWnd = &main;
  EXPECT_EQ(outer.DoModal(), 1);
  orvex::test::SetModalLoopHook(nullptr);
  EXPECT_EQ(pickerOwner, outerWindow);
  EXPECT_FALSE(outerEnabledInside);
  EXPECT_EQ(activeAfterPicker, outerWindow);
  EXPECT_EQ(GetActiveWindow(), main.m_hWnd);
  EXPECT_TRUE(main.IsWindowEnabled());
  theApp.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(MfcWindows, MessageBoxesTakeQueuedAnswers) {
  // Texts gathered by earlier message boxes are discarded first, so that the count of 2 below
  // covers only this test.
  orvex::test::TakeMessageBoxTexts();
  orvex::test::PushMessageBoxAnswer(IDNO);
  EXPECT_EQ(AfxMessageBox("Select Index First!", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox("No Data to save"), IDOK);  // no answer queued: the default button
  auto texts = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Select Index First!");
}

TEST(Clipboard, TextRoundTripsInBothFormats) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // one opener at a time
  EmptyClipboard();
  const char text[] = "복사 copy";
  // sizeof includes the terminating zero, which CF_TEXT data needs. A movable block is a handle
  // and not a pointer, so it must be locked before the copy.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
  memcpy(GlobalLock(mem), text, sizeof(text));
  GlobalUnlock(mem);
  // On success the clipboard owns the block, which is why it is not freed here.
  EXPECT_EQ(SetClipboardData(CF_TEXT, mem), mem);
  CloseClipboard();
  // Only CF_TEXT was stored. The Unicode format is offered by conversion from it, and reading it
  // back checks that the Korean characters survive.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto* wide = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  ASSERT_TRUE(wide);
  EXPECT_EQ(std::u16string(wide), u"복사 copy");
  CloseClipboard();
  // The helpers are called while the clipboard is closed, since an opener still holding it would
  // keep others out.
  EXPECT_EQ(orvex::GetClipboardText(), "복사 copy");
  orvex::SetClipboardText("다른");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "다른");
  CloseClipboard();
}

}  // namespace
