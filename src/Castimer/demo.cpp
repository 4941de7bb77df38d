// castimer-demo: the browser on the test trading server, as the README's run command shows it.
// It starts the browser on the installation of the working folder, signs in by keys as the
// demo user (the login form takes them as a user types them), brings back the screens the user
// left open last time (unless the user chose a start screen of their own), opens those of the
// given TR codes that are not among them side by side and waits until each has had data from
// the server. With --pictures it then waits for the market to move the prices the screens show
// (and says how long that took), saves pictures of the main window and of each screen and ends
// (scripts/start uses that where there is no display); without, the browser stays for the user
// until its window closes, and its exit saves the screens then open for the next run.
//
//   castimer-demo [--pictures DIR] [--user NAME --password TEXT] SERVER TRCODE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BrowserMessages.h"
#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "CtrlBase.h"
#include "Feedwell.h"
#include "FormLayoutMgr.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "ParseInfo.h"
#include "RecordInfo.h"
#include "api/Application.h"
#include "api/Field.h"
#include "api/FormCtrl.h"
#include "platform/display.h"
#include "platform/fileapi.h"
#include "platform/messagebox.h"
#include "platform/usage.h"
#include "platform/win.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the sign-in and the first data may take on a loaded machine.
constexpr auto kSignInTime = std::chrono::seconds(60);
constexpr int kDataTimeMs = 60000;

struct Options {
  std::string pictures;
  std::string user = "demo";
  std::string password = "demo1234";
  std::string server;
  std::vector<std::string> codes;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = arg == "--pictures" || arg == "--user" || arg == "--password";
    if (valued && i + 1 >= argc) return false;
    if (arg == "--pictures") options.pictures = argv[++i];
    else if (arg == "--user") options.user = argv[++i];
    else if (arg == "--password") options.password = argv[++i];
    else if (options.server.empty()) options.server = arg;
    else options.codes.push_back(arg);
  }
  return !options.server.empty() && !options.codes.empty();
}

void Pump(CWinApp& app) {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (app.PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The login form and the code download are modal: one action drives whichever of them waits,
// a step at a time, queueing itself again so that their own loops take the keys and the
// replies in between. The user's name and password are typed once the channel manager the
// application started is up; the code download closes by itself.
void SignIn(const Options& options, Clock::time_point deadline, bool typed = false) {
  orvex::test::PushAnswer([options, deadline, typed](HWND dialog) {
    if (GetMainFrame() || Clock::now() > deadline) return;
    CString caption;
    CWnd::FromHandle(dialog)->GetWindowText(caption);
    bool done = typed;
    const CString manager = CMemoryImpl::GetValue("Application::Brevant");
    if (!typed && caption == "Login" && ::FindWindow(nullptr, manager.IsEmpty() ? CString("Brevant") : manager)) {
      orvex::display::Text(options.user.c_str());
      orvex::display::KeyPress(VK_TAB);
      orvex::display::Text(options.password.c_str());
      orvex::display::KeyPress(VK_RETURN);
      done = true;
    } else {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    SignIn(options, deadline, done);
  });
}

// Counts the replies of one screen's data sources.
void CountReply(IFeedwell*, void* counter) { ++*static_cast<int*>(counter); }

// A screen of the demo: its form, in a child frame of the desktop or, without the desktop
// (MDI=NO), in a window of its own.
struct Screen {
  std::string code;
  IFormCtrl* form = nullptr;
  bool restored = false;  // open before the demo looked: the last desk, or the start screen
  int replies = 0;
};

// The forms open now, newest last.
std::vector<IFormCtrl*> OpenForms() {
  std::vector<IFormCtrl*> forms;
  CArray<IFormCtrl*, IFormCtrl*>* all = GetApplication() ? GetApplication()->GetForms() : nullptr;
  for (INT_PTR i = 0; all && i < all->GetSize(); ++i) forms.push_back((*all)[i]);
  return forms;
}

bool IsOpen(IFormCtrl* form) {
  const std::vector<IFormCtrl*> forms = OpenForms();
  return form && std::find(forms.begin(), forms.end(), form) != forms.end();
}

// The newest open screen of the TR code that is not among `before`; null when there is none.
IFormCtrl* OpenScreen(const std::string& code, const std::vector<IFormCtrl*>& before = {}) {
  const std::vector<IFormCtrl*> forms = OpenForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if ((*it)->GetTrCode() == code.c_str() && std::find(before.begin(), before.end(), *it) == before.end()) return *it;
  return nullptr;
}

// The window that holds the screen: its child frame, or the window it stands in on its own.
HWND HolderOf(IFormCtrl* form) {
  const HWND window = form ? form->GetFormHwnd() : nullptr;
  if (!::IsWindow(window)) return nullptr;
  if (CChildFrame* frame = CChildFrame::FromWindow(window)) return frame->m_hWnd;
  return ::GetAncestor(window, GA_ROOT);
}

// On the terminal that started the demo, and on the browser's message line.
void Tell(CMainFrame* main, const char* text) {
  std::fprintf(stderr, "castimer-demo: %s\n", text);
  main->SetMessageText(text);
}

// The desk the user left at the last exit comes back as it was left, as a start screen that
// reopens the last screens would bring it: a start screen the user chose in the options (the
// browser has opened it already) is theirs and stays the only one.
void ReopenLastDesk(CMainFrame* main) {
  if (::GetFileAttributes(harnish::StartScreenFile()) != INVALID_FILE_ATTRIBUTES) return;
  const CString layout = castimer::UserDataFile("LastFormLayout.xml");
  if (::GetFileAttributes(layout) == INVALID_FILE_ATTRIBUTES) return;
  if (LoadFormLayout(main, layout, GetApplication()))
    std::printf("castimer-demo: reopened the screens of the last session (UserData/LastFormLayout.xml)\n");
  else
    Tell(main, "The screens of the last session could not be reopened: UserData/LastFormLayout.xml holds no layout");
}

// The screen's form while it is open: the user may close a screen while the demo waits.
IFormCtrl* FormOf(const Screen& screen) { return IsOpen(screen.form) ? screen.form : nullptr; }

// The prices the screens show: every value of their data sources' output fields named "Price"
// or "Close".
std::string PricesShown(const Screen& screen) {
  std::string shown;
  IFormCtrl* form = FormOf(screen);
  if (!form) return shown;
  CArray<IFeedwell*, IFeedwell*> sources;
  form->GetFeedwell(sources);
  for (INT_PTR s = 0; s < sources.GetSize(); ++s) {
    CParseInfo* info = sources[s]->GetParseInfo();
    for (INT_PTR r = 0; info && r < info->GetOutput().GetSize(); ++r) {
      const CRecordInfo* record = info->GetOutput()[r];
      for (int f = 0; f < record->GetFieldCount(); ++f) {
        IField* field = record->GetField(f);
        if (std::strcmp(field->GetFieldName(), "Price") != 0 && std::strcmp(field->GetFieldName(), "Close") != 0)
          continue;
        for (int i = 0; i < field->GetCount(); ++i) (shown += field->GetAtStr(i)) += ' ';
      }
    }
  }
  return shown;
}

std::string PricesShown(const std::vector<Screen>& screens) {
  std::string shown;
  for (const Screen& screen : screens) shown += PricesShown(screen);
  return shown;
}

// A screen of the last desk may have had its data while the desk was still opening, before
// anyone counted.
bool HasData(const Screen& screen) { return screen.replies || (screen.restored && !PricesShown(screen).empty()); }

bool SavePicture(HWND window, const std::string& path) {
  const bool ok = orvex::display::CapturePng(window, path.c_str());
  std::printf("castimer-demo: %s %s\n", ok ? "wrote" : "could not write", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  static const char kUsage[] =
      "usage: castimer-demo [--pictures DIR] [--user NAME --password TEXT] SERVER TRCODE...\n"
      "Starts the browser on the installation of the working folder for SERVER, signs in (demo /\n"
      "demo1234 unless told) and opens the screens of the TR codes; with --pictures it saves\n"
      "pictures of them in DIR once the prices moved and ends.\n";
  orvex::AnswerHelp(argc, argv, kUsage);
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!options.pictures.empty()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::string serverArg = "-" + options.server;
  char* startArgs[] = {const_cast<char*>("Castimer"), const_cast<char*>("-main"), const_cast<char*>(serverArg.c_str()),
                       nullptr};
  CCastimerApp app;
  app.m_argc = 3;
  app.m_argv = startArgs;
  SignIn(options, Clock::now() + kSignInTime);
  if (!app.InitInstance()) {
    std::fprintf(stderr, "castimer-demo: the browser did not sign in as %s; see the log in UserData/Log\n",
                 options.user.c_str());
    orvex::test::ClearAnswers();
    castimer::ReleaseApplication();
    return 1;
  }
  orvex::test::ClearAnswers();
  CMainFrame* main = GetMainFrame();
  // On a display the main window keeps the place it opened in, inside the work area; pictures
  // have no screen to keep to and show the board and the chart side by side.
  // Without the desktop the main window is the strip across the top, as it is on a display.
  if (!options.pictures.empty() && main->IsMDIMode()) main->SetWindowPos(nullptr, 0, 0, 1660, 660, SWP_NOZORDER);
  Pump(app);
  ReopenLastDesk(main);
  Pump(app);

  // The screens the desk lacks side by side, each screen counting its replies from now on.
  std::vector<Screen> screens(options.codes.size());
  int left = 0;
  for (std::size_t i = 0; i < options.codes.size(); ++i) {
    Screen& screen = screens[i];
    screen.code = options.codes[i];
    screen.form = OpenScreen(screen.code);
    screen.restored = screen.form != nullptr;
    if (!screen.restored) {
      // Without the desktop the screen opens in a window of its own: the form, not the active
      // child frame, tells that it opened.
      const std::vector<IFormCtrl*> before = OpenForms();
      main->SendMessage(WM_BROWSER_OPENITEM, reinterpret_cast<WPARAM>(screen.code.c_str()), 0);
      screen.form = OpenScreen(screen.code, before);
    }
    IFormCtrl* form = FormOf(screen);
    const HWND holder = HolderOf(form);
    if (!form || !holder) {
      std::fprintf(stderr, "castimer-demo: the screen %s did not open\n", screen.code.c_str());
      continue;
    }
    CArray<IFeedwell*, IFeedwell*> sources;
    form->GetFeedwell(sources);
    for (INT_PTR s = 0; s < sources.GetSize(); ++s) sources[s]->AddOnReceiveCallBack(CountReply, &screen.replies);
    if (screen.restored) continue;
    CRect rect;
    ::GetWindowRect(holder, &rect);
    // Side by side as far as the desktop holds them (without it, the area below the strip).
    const RECT desk{left, 0, left + rect.Width(), rect.Height()};
    const RECT place = main->PlaceOfScreen(holder, main->DeskToWindow(holder, desk));
    ::SetWindowPos(holder, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    left += rect.Width();
    Pump(app);
  }
  const HWND frame = main->m_hWnd;
  const bool live = orvex::display::PumpUntil(
      [&] {
        if (!::IsWindow(frame)) return true;  // the user closed it meanwhile
        for (const Screen& screen : screens) {
          if (!screen.form) return false;   // it did not open
          if (!FormOf(screen)) continue;    // the user closed it meanwhile
          if (!HasData(screen)) return false;
        }
        // The status bar has heard from the channel manager too.
        return main->GetConnectionState() == ConnectionState::kConnected;
      },
      kDataTimeMs);
  if (!live) {
    for (const Screen& screen : screens)
      if (!HasData(screen)) std::fprintf(stderr, "castimer-demo: no data from the server for %s\n", screen.code.c_str());
  }
  if (!::IsWindow(frame)) {
    castimer::ReleaseApplication();
    return 0;
  }
  // What the replies changed is painted before anything is looked at. Moving a screen aside can
  // leave a strip of stale pixels on the screen it covered; the pictures show the windows drawn
  // afresh.
  ::RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  orvex::display::PumpUntilIdle();

  bool ok = live;
  if (!options.pictures.empty() && live) {
    const std::string first = PricesShown(screens);
    const auto since = Clock::now();
    if (orvex::display::PumpUntil([&] { return !::IsWindow(frame) || PricesShown(screens) != first; }, kDataTimeMs) &&
        ::IsWindow(frame)) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
      std::printf("castimer-demo: the prices moved %lld ms after the first data\n", static_cast<long long>(ms));
    } else {
      std::fprintf(stderr, "castimer-demo: the prices did not move within %d s\n", kDataTimeMs / 1000);
    }
    if (!::IsWindow(frame)) {
      castimer::ReleaseApplication();
      return 0;
    }
    ::RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    orvex::display::PumpUntilIdle();
  }
  if (!options.pictures.empty()) {
    ok = SavePicture(main->m_hWnd, options.pictures + "/castimer-live.png") && ok;
    for (const Screen& screen : screens)
      if (const HWND holder = HolderOf(FormOf(screen))) {
        // A screen of the last desk may lie under another one: its picture shows it on top.
        ::SetWindowPos(holder, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        orvex::display::PumpUntilIdle();
        ok = SavePicture(holder, options.pictures + "/castimer-" + screen.code + ".png") && ok;
      }
    app.m_pMainWnd = nullptr;
    main->DestroyWindow();
  } else {
    std::printf("castimer-demo: signed in as %s%s; close the window to end\n", options.user.c_str(),
                live ? ", the screens are live" : "");
    app.Run();
  }
  castimer::ReleaseApplication();
  return ok ? 0 : 1;
}
